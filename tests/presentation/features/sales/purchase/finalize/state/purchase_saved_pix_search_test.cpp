/*
 * Checks the pure functions behind the search for saved payment records, with JSON rows as input
 * and no service. Text is reduced to folded, compact and digit-only forms, and a row matches a
 * query through these forms. prepareSavedPixRow turns each JSON row into a listed row, which the
 * filter selects by mode and query and the title and subtitle functions describe. Answers from two
 * requests are merged by an identity computed for each row, so one payee is not listed twice.
 */
#include "presentation/features/sales/purchase/finalize/state/purchase_saved_pix_search.h"

#include "core/utils/number_text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

QJsonObject savedSearchObj(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

QList<SavedPixRow> savedSearchPrepared(const QList<QJsonObject> &maps) {
    QList<SavedPixRow> out;
    for (const QJsonObject &m : maps) out.append(prepareSavedPixRow(m));
    return out;
}

}  // namespace

TEST(PurchaseSavedPixSearchTest, SearchFormsFoldCaseAccentsAndMasks) {
    // Outer spaces go, and an inner run of spaces or a tab becomes one space. The compact form
    // also drops spaces and punctuation, which is what lets "josedaconc" find "Jose da Conceicao".
    EXPECT_EQ(normalizeSearchText(u"  JOSÉ   da\tConceição  "_s), u"jose da conceicao"_s);
    EXPECT_EQ(normalizeSearchCompact(u"Ana-Maria, Ltda."_s), u"anamarialtda"_s);
    EXPECT_EQ(digitsOnly(u"123.456.789-09"_s), u"12345678909"_s);

    const QJsonObject row = savedSearchObj(R"({"id": 3, "nome_completo": "Jose da Conceicao", "chave_pix": "12345678909",
                                    "tipo_chave_pix": "cpf", "cpf_cnpj": "12345678909", "telefone": "11987654321"})");
    struct Case {
        QString query;
        bool matches;
    };
    // A masked query is compared by its digits: "(11) 98765" becomes 1198765, the start of the
    // stored 11987654321.
    const Case cases[] = {
        {u"JOSÉ DA"_s, true},             // capitals and accents
        {u"123.456.789-09"_s, true},      // masked document against digits
        {u"(11) 98765"_s, true},          // masked phone
        {u"josedaconc"_s, true},          // compact form
        {u"maria"_s, false},
        {u"   "_s, true},                 // an empty query matches everything
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pixSavedRowMatchesQuery(row, c.query), c.matches) << c.query.toStdString();
    }
}

TEST(PurchaseSavedPixSearchTest, RowsAreListedByModeAndQuery) {
    const QJsonObject pixRow = savedSearchObj(R"({"id": 1, "nome_completo": "Ana", "chave_pix": "ana@x.com", "tipo_pagamento": "pix"})");
    const QJsonObject bankRow = savedSearchObj(R"({"id": 2, "nome_completo": "Bruno", "tipo_pagamento": "banco",
                                        "banco_codigo": "001", "banco_nome": "Banco do Brasil", "agencia": "1234", "conta": "567"})");
    // A key and a complete account, no payment type: a bank account here.
    const QJsonObject combined = savedSearchObj(R"({"id": 3, "nome_completo": "Carla", "chave_pix": "carla@x.com",
                                         "banco_codigo": "341", "agencia": "1", "conta": "22"})");
    // A name with neither key nor account cannot be paid, so this row is missing from all three
    // modes below.
    const QJsonObject unusable = savedSearchObj(R"({"id": 4, "nome_completo": "Davi"})");
    const QList<SavedPixRow> rows = savedSearchPrepared({pixRow, bankRow, combined, unusable});

    auto ids = [](const QList<SavedPixRow> &list) {
        // A missing id becomes 0, which none of the expected lists contains, so it would show up
        // as a mismatch.
        QList<qint64> out;
        for (const SavedPixRow &r : list) out.append(r.record->payeeId.value_or(0));
        return out;
    };
    // The combined row counts as an account, so bank mode lists it and pix mode does not. General
    // mode lists whatever can be paid, and its query also reaches the bank's name.
    EXPECT_EQ(ids(filterSavedPixRows(rows, SavedPixSearchMode::bank, QString())), (QList<qint64>{2, 3}));
    EXPECT_EQ(ids(filterSavedPixRows(rows, SavedPixSearchMode::pix, QString())), (QList<qint64>{1}));
    EXPECT_EQ(ids(filterSavedPixRows(rows, SavedPixSearchMode::general, QString())), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(ids(filterSavedPixRows(rows, SavedPixSearchMode::general, u"brasil"_s)), (QList<qint64>{2}));

    EXPECT_EQ(savedRowSubtitle(rows[2]), u"Toque para escolher PIX ou conta bancária"_s);
    EXPECT_TRUE(savedRowSubtitle(rows[1]).startsWith(u"Banco do Brasil · Ag: "_s));
    EXPECT_EQ(savedRowSubtitle(rows[0]), u"E-mail: ana@x.com"_s);
    // The summary exists only for a row with both a key and an account. Its key stays empty
    // because the choice between the two is still open, while the payee id is already set.
    const std::optional<PixInfo> summary = savedRowCombinedPaymentSummary(combined);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->type, u"PIX e conta bancária"_s);
    EXPECT_EQ(summary->payeeId, 3);
    EXPECT_TRUE(summary->key.isEmpty());
    EXPECT_FALSE(savedRowCombinedPaymentSummary(pixRow));

    const SavedPixRow blank = prepareSavedPixRow(savedSearchObj(R"({"chave_pix": "ana@x.com"})"));
    EXPECT_EQ(savedRowTitle(blank), u"(Sem nome)"_s);
}

TEST(PurchaseSavedPixSearchTest, MergingKeepsOneRowPerIdentity) {
    // The id is the number 1 here and the text "1" in a2. Both must give the identity id:1, or the
    // payee would appear twice.
    const QJsonObject a1 = savedSearchObj(R"({"id": 1, "nome_completo": "Ana", "chave_pix": "old@x.com"})");
    const QJsonObject b = savedSearchObj(R"({"nome_completo": "Bia Souza", "cpf_cnpj": "123.456.789-09", "chave_pix": "bia@x.com"})");
    const QJsonObject a2 = savedSearchObj(R"({"id": "1", "nome_completo": "Ana", "chave_pix": "new@x.com"})");
    // The same payee without an id, written differently.
    const QJsonObject bAgain = savedSearchObj(R"({"nome_completo": "BIA SOUZA", "cpf_cnpj": "12345678909", "chave_pix": "BIA@X.COM"})");
    const QJsonObject c = savedSearchObj(R"({"id": 5, "nome_completo": "Caio", "chave_pix": "caio@x.com"})");

    EXPECT_EQ(savedRowIdentity(a1), u"id:1"_s);
    // Without an id, the identity is built from the other fields after folding case and removing
    // the document's mask, so both spellings of Bia agree.
    EXPECT_EQ(savedRowIdentity(b), savedRowIdentity(bAgain));

    // The two lists have different precedence. Within the first, a2 takes over a1's place at index
    // 0. From the second, bAgain and a1 are dropped because their identities are already present,
    // and only c is appended. The merge therefore prefers the first list's data, even over an
    // equal row that comes later in the second.
    const QList<QJsonObject> merged = mergeSavedRows({a1, b, a2}, {bAgain, c, a1});
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged[0], a2);  // the later equal row replaces the earlier in its place
    EXPECT_EQ(merged[1], b);
    EXPECT_EQ(merged[2], c);
}

TEST(PurchaseSavedPixSearchTest, ModesGiveTheirTextsAndPaymentTypes) {
    // The mode's text is trimmed and read without regard to case, and an unknown word falls back
    // to general.
    EXPECT_EQ(savedPixSearchModeFromText(u" BANCO "_s), SavedPixSearchMode::bank);
    EXPECT_EQ(savedPixSearchModeFromText(u"pix"_s), SavedPixSearchMode::pix);
    EXPECT_EQ(savedPixSearchModeFromText(u"outro"_s), SavedPixSearchMode::general);
    EXPECT_EQ(savedPixSearchPaymentType(SavedPixSearchMode::bank), u"banco"_s);
    // General mode has no payment type, so there is no value to restrict the search by.
    EXPECT_EQ(savedPixSearchPaymentType(SavedPixSearchMode::general), std::nullopt);
    EXPECT_EQ(savedPixSearchTexts(SavedPixSearchMode::bank).title, u"Buscar conta bancaria"_s);
    EXPECT_TRUE(savedPixSearchTexts(SavedPixSearchMode::bank).registerButtonUnderSearch);
    EXPECT_EQ(savedPixSearchTexts(SavedPixSearchMode::pix).emptyListButton, u"Cadastrar novo"_s);
}
