// The client form's record, snapshot and masks, and the payee labels, without widgets.
#include "presentation/features/clients/state/client_form_record.h"
#include "presentation/features/clients/state/client_payee_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace client_form_record_test {

// A complete stored record whose values are picked for the cases below: some fields are empty,
// "tabela_precos" names a table that none of the tests offer, "pagamento_id" is a literal "0", and
// "apelido" must survive a payee change. Tests that need another value insert over a copy, since
// QMap::insert replaces an existing key.
QMap<QString, QString> wholeDetail() {
    return {{u"id"_s, u"17"_s},         {u"nome"_s, u"Ana"_s},          {u"codigo"_s, u"A-9"_s},
            {u"documento"_s, u""_s},    {u"telefone"_s, u"41999990000"_s}, {u"email"_s, u"ana@x.com"_s},
            {u"endereco"_s, u"Rua 1"_s}, {u"cidade"_s, u""_s},           {u"estado"_s, u"PR"_s},
            {u"cep"_s, u""_s},          {u"observacao"_s, u""_s},       {u"tipo"_s, u"fornecedor"_s},
            {u"imagem"_s, u""_s},       {u"chave_pix"_s, u"ana@pix"_s}, {u"tipo_chave_pix"_s, u"email"_s},
            {u"genero"_s, u"Não binário"_s}, {u"cliente_desde"_s, u""_s}, {u"apelido"_s, u"Aninha"_s},
            {u"tabela_precos"_s, u"Sumida"_s}, {u"pagamento_id"_s, u"0"_s}, {u"pagamento_nome"_s, u"Beto"_s},
            {u"saldo_conta_corrente"_s, u"-50"_s}};
}

// The list row for the same client: id and code agree with wholeDetail(), but the payee is 12
// where the record holds "0". That difference shows which of the two sources a function reads.
ContactSummary anaRow() {
    return ContactSummary{.nome = u"Ana"_s, .id = u"17"_s, .codigo = u"A-9"_s, .pagamentoId = 12};
}

TEST(ClientFormRecord, MasksWriteTheirSeparatorsAsSoonAsTheDigitBeforeThemIsTyped) {
    struct Case {
        QString typed;
        QString shown;
    };
    // Up to eleven digits group as 3-3-3-2, and a twelfth character regroups everything as
    // 2-3-3-4-2, so "111222333445" moves from 111.222.333-44 to 11.122.233/3445. The hyphen of the
    // longer form is not written after the twelfth character. A letter picks the longer form even
    // in short input and is upper-cased, as "12abc" shows. Separators already in the text are
    // stripped before counting.
    const Case documents[] = {
        {u"11122233344"_s, u"111.222.333-44"_s}, {u"111"_s, u"111."_s},
        {u"111222333"_s, u"111.222.333-"_s},     {u"111222333445"_s, u"11.122.233/3445"_s},
        {u"12abc"_s, u"12.ABC"_s},               {u"111.222.333-445566"_s, u"11.122.233/3445-56"_s},
        {u""_s, u""_s},
    };
    for (const Case &c : documents) {
        EXPECT_EQ(client_form::cpfCnpjFormatEditUpdate({}, TextEditingValue::collapsedAtEnd(c.typed)).text, c.shown)
            << c.typed.toStdString();
    }
    // A fifteenth character is dropped.
    EXPECT_EQ(client_form::cpfCnpjFormatEditUpdate({}, TextEditingValue::collapsedAtEnd(u"11.222.333/0001-445"_s)).text,
              u"11.222.333/0001-44"_s);

    // Ten digits split 4-4 after the area code. The eleventh moves the hyphen one digit to the
    // right, from 3333-4444 to 98765-4321, and a twelfth digit is dropped.
    const Case phones[] = {
        {u"41"_s, u"(41) "_s},           {u"4"_s, u"(4"_s},
        {u"413333"_s, u"(41) 3333-"_s},  {u"4133334444"_s, u"(41) 3333-4444"_s},
        {u"41987654321"_s, u"(41) 98765-4321"_s}, {u"419876543210"_s, u"(41) 98765-4321"_s},
        {u""_s, u""_s},
    };
    for (const Case &c : phones) {
        const TextEditingValue shown = client_form::phoneFormatEditUpdate({}, TextEditingValue::collapsedAtEnd(c.typed));
        EXPECT_EQ(shown.text, c.shown) << c.typed.toStdString();
        // The caret has to follow the text as separators lengthen it: typing "41" gives five
        // characters, so the caret belongs at 5, not at 2.
        EXPECT_EQ(shown.selectionExtent, shown.text.size());
    }
}

TEST(ClientFormRecord, AnEditKeepsWhatTheFormDoesNotShowAndSavesThePhoneAsDigits) {
    const QMap<QString, QString> stored = wholeDetail();
    // An ASSERT, because the expectations below mean nothing if the record does not count as
    // complete.
    ASSERT_TRUE(client_form::isCompleteDetail(stored));
    // The date argument fills in for the empty "cliente_desde". The empty argument after it means
    // that no table is assigned, which leaves the record's own table to be checked against the
    // offered names.
    client_form::Opening opening = client_form::openingValues(anaRow(), stored, u"2026-01-15"_s, {},
                                                              {u"Padrão"_s, u"Ouro"_s});
    ClientFormValues &v = opening.values;
    EXPECT_EQ(v.clienteDesde, u"2026-01-15"_s);
    EXPECT_EQ(v.tabela, u"Padrão"_s) << "a stored table no longer offered";
    // The row says 12 here, so this also proves that the complete record is read before the row.
    EXPECT_EQ(v.pagamentoId, 0) << "a stored 0 stays 0";
    EXPECT_EQ(v.genero, u"Não binário"_s);
    EXPECT_EQ(v.tipo, u"fornecedor"_s);
    EXPECT_FALSE(v.autoCodigo);
    EXPECT_EQ(opening.pagamentoNome, u"Beto"_s);

    // The two masked fields are saved differently: the phone loses its mask, while the document is
    // only trimmed and keeps its dots and hyphen.
    v.telefone = u"(41) 98765-4321"_s;
    v.documento = u" 390.533.447-05 "_s;
    const auto record = client_form::record(v, stored);
    EXPECT_EQ(record.value(u"telefone"_s), u"41987654321"_s);
    EXPECT_EQ(record.value(u"documento"_s), u"390.533.447-05"_s);
    EXPECT_EQ(record.value(u"email"_s), u"ana@x.com"_s);
    EXPECT_EQ(record.value(u"endereco"_s), u"Rua 1"_s);
    EXPECT_EQ(record.value(u"chave_pix"_s), u"ana@pix"_s);
    EXPECT_EQ(record.value(u"tipo_chave_pix"_s), u"email"_s);
    EXPECT_EQ(record.value(u"estado"_s), u"PR"_s);
    // value() also returns nullopt for a missing key, so contains() is needed to prove that the
    // field is sent as an explicit null.
    EXPECT_TRUE(record.contains(u"cidade"_s));
    EXPECT_EQ(record.value(u"cidade"_s), std::nullopt) << "none where the record holds none";
    // A stored "0" goes back out as "0" and is not turned into the "" that a new record sends for
    // no payee.
    EXPECT_EQ(record.value(u"pagamento_id"_s), u"0"_s);
    EXPECT_EQ(record.value(u"genero"_s), u"Não binário"_s);

    // A new record sends the hidden fields as null and no payee as "".
    const client_form::Opening fresh = client_form::openingValues(std::nullopt, {}, u"2026-01-15"_s, {}, {u"Padrão"_s});
    EXPECT_TRUE(fresh.values.autoCodigo);
    EXPECT_EQ(fresh.values.tipo, u"cliente"_s);
    EXPECT_EQ(fresh.values.tabela, u"Padrão"_s);
    const auto created = client_form::record(fresh.values, {});
    EXPECT_EQ(created.value(u"email"_s), std::nullopt);
    EXPECT_EQ(created.value(u"pagamento_id"_s), u""_s);
}

TEST(ClientFormRecord, AnEditOpensOnTheAssignedTableBeforeTheRecordsOwn) {
    struct Case {
        const char *name;
        QString recorded;  // the record's "tabela_precos"
        QString assigned;  // the assignment the list shows; empty: none
        QString opened;
    };
    // The second case guards against reading an assigned default table as no assignment. In the
    // last one neither name is offered, so the form falls back to "Padrão".
    const QList<Case> cases = {
        {"the assignment wins over the record", u"Padrão"_s, u"Atacado"_s, u"Atacado"_s},
        {"an assigned Padrão wins too", u"Atacado"_s, u"Padrão"_s, u"Padrão"_s},
        {"without an assignment, the record", u"Atacado"_s, {}, u"Atacado"_s},
        {"a table no longer offered", u"Sumida"_s, u"Extinta"_s, u"Padrão"_s},
    };
    const QStringList names{u"Padrão"_s, u"Atacado"_s};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QString> stored = wholeDetail();
        stored.insert(u"tabela_precos"_s, c.recorded);
        EXPECT_EQ(client_form::openingValues(anaRow(), stored, u"2026-01-15"_s, c.assigned, names).values.tabela,
                  c.opened);
    }
    // A new record has no assignment to follow.
    EXPECT_EQ(client_form::openingValues(std::nullopt, {}, u"2026-01-15"_s, u"Atacado"_s, names).values.tabela,
              u"Padrão"_s);
}

TEST(ClientFormRecord, OnlyTheWholeRecordOfTheSameClientCountsAsStored) {
    QMap<QString, QString> summaryOnly{{u"nome"_s, u"Ana"_s}, {u"id"_s, u"17"_s}, {u"codigo"_s, u"A-9"_s}};
    EXPECT_FALSE(client_form::isCompleteDetail(summaryOnly));
    EXPECT_FALSE(client_form::isCompleteDetail({}));

    QMap<QString, QString> other = wholeDetail();
    // Id and code must both differ for the record to be rejected. Further down the id stays 18 and
    // only the code is set back to the row's, which is enough for a match.
    other.insert(u"id"_s, u"18"_s);
    other.insert(u"codigo"_s, u"B-1"_s);
    EXPECT_FALSE(client_form::detailMatches(other, anaRow()));
    other.insert(u"codigo"_s, u"A-9"_s);
    EXPECT_TRUE(client_form::detailMatches(other, anaRow())) << "the code alone matches";
    EXPECT_TRUE(client_form::detailMatches(other, ContactSummary{.nome = u"Ana"_s})) << "a row without id and code";

    // The key is the id, then the code, then the name, taking the first one the row has. Code and
    // name are trimmed.
    EXPECT_EQ(client_form::rowKey(anaRow()), u"17"_s);
    EXPECT_EQ(client_form::rowKey(ContactSummary{.nome = u" Ana "_s, .codigo = u" A-9"_s}), u"A-9"_s);
    EXPECT_EQ(client_form::rowKey(ContactSummary{.nome = u" Ana "_s}), u"Ana"_s);
}

TEST(ClientFormRecord, TheSnapshotChangesWithEveryShownValueAndTheAutomaticCodeFlag) {
    ClientFormValues v;
    v.nome = u"Ana"_s;
    v.autoCodigo = true;
    const QString base = client_form::snapshot(v);
    // Eleven separators mean twelve fields, with the automatic code flag last. A field added to
    // the snapshot changes this count.
    EXPECT_EQ(base.count(QChar(0x0001)), 11);
    EXPECT_TRUE(base.endsWith(QChar(0x0001) + u"true"_s));

    ClientFormValues blank = v;
    blank.nome = u"Ana "_s;
    EXPECT_NE(client_form::snapshot(blank), base) << "taken untrimmed";
    ClientFormValues manual = v;
    manual.autoCodigo = false;
    EXPECT_NE(client_form::snapshot(manual), base);
    ClientFormValues payee = v;
    payee.pagamentoId = 3;
    EXPECT_NE(client_form::snapshot(payee), base);

    // Checks run in the order name, code, start date, and the first failure gives the message. A
    // name of spaces counts as missing.
    EXPECT_EQ(client_form::validate(ClientFormValues{.nome = u"  "_s})->message, u"Informe o nome."_s);
    EXPECT_EQ(client_form::validate(ClientFormValues{.nome = u"Ana"_s})->message, u"Código obrigatório."_s);
    EXPECT_EQ(client_form::validate(ClientFormValues{.nome = u"Ana"_s, .codigo = u"1"_s})->message,
              u"Informe a data de início."_s);
}

TEST(ClientFormRecord, ThePayeeRecordChangesOnlyTheLinkAndTheName) {
    const QMap<QString, QString> stored = wholeDetail();
    const auto removed = client_form::payeeRecord(stored, anaRow(), std::nullopt);
    EXPECT_EQ(removed.value(u"pagamento_id"_s), u""_s);
    EXPECT_EQ(removed.value(u"email"_s), u"ana@x.com"_s);
    EXPECT_EQ(removed.value(u"telefone"_s), u"41999990000"_s);
    EXPECT_EQ(removed.value(u"apelido"_s), u"Aninha"_s);
    // A blank stored name is replaced by the row's, so a payee change does not send the client
    // without a name.
    QMap<QString, QString> nameless = stored;
    nameless.insert(u"nome"_s, u"  "_s);
    EXPECT_EQ(client_form::payeeRecord(nameless, anaRow(), 7).value(u"nome"_s), u"Ana"_s);
    EXPECT_EQ(client_form::payeeRecord(nameless, anaRow(), 7).value(u"pagamento_id"_s), u"7"_s);
}

TEST(ClientPayeeRules, LabelsFilterAndIdsReadAsTheClientFormShowsThem) {
    // The id may arrive as a JSON number, as here, or as a string, as in the next object, and both
    // must give the same kind of label.
    const QJsonObject maria{{"id", 12}, {"nome_completo", " Maria "}, {"cpf_cnpj", "111"},
                            {"chaves_pix", "maria@pix"}, {"bancos", "Banco Sul"}};
    const QJsonObject sete{{"id", "7"}};
    const QJsonObject nobody{{"telefone", "4199"}};
    EXPECT_EQ(client_payee::optionLabel(maria), u"#12 - Maria"_s);
    EXPECT_EQ(client_payee::optionLabel(sete), u"#7"_s);
    EXPECT_EQ(client_payee::optionLabel(nobody), u"Sem nome"_s);
    EXPECT_EQ(client_payee::optionSubtitle(maria), u"Doc: 111 \u2022 PIX: maria@pix \u2022 Banco: Banco Sul"_s);
    EXPECT_EQ(client_payee::optionSubtitle(sete), QString());

    const QList<QJsonObject> options{maria, sete, nobody};
    // The query is trimmed and compared without regard to case. The searches reach bank, PIX key
    // and phone, although the phone appears in neither label nor subtitle.
    EXPECT_EQ(client_payee::filter(options, u" BANCO sul"_s), QList<QJsonObject>{maria});
    EXPECT_EQ(client_payee::filter(options, u"maria@"_s), QList<QJsonObject>{maria});
    EXPECT_EQ(client_payee::filter(options, u"4199"_s), QList<QJsonObject>{nobody});
    EXPECT_EQ(client_payee::filter(options, u""_s).size(), 3);

    // A listed option's own name beats the fallback name passed in. For an id not in the list,
    // such as 30, the trimmed fallback is used, or the number alone when it is empty. Both 0 and
    // nullopt read as no payee.
    EXPECT_EQ(client_payee::selectionLabel(12, options, u"Velho"_s), u"#12 - Maria"_s);
    EXPECT_EQ(client_payee::selectionLabel(30, options, u" Velho "_s), u"#30 - Velho"_s);
    EXPECT_EQ(client_payee::selectionLabel(30, options, u""_s), u"#30"_s);
    EXPECT_EQ(client_payee::selectionLabel(0, options, u"Velho"_s), u"Nenhum"_s);
    EXPECT_EQ(client_payee::selectionLabel(std::nullopt, options, u"Velho"_s), u"Nenhum"_s);

    // Only a positive number is an id, so zero, negatives, text and blanks all parse to nullopt.
    for (const char *none : {"0", "-3", "abc", "", "  "}) {
        EXPECT_EQ(client_payee::parseId(QString::fromLatin1(none)), std::nullopt) << none;
    }
    EXPECT_EQ(client_payee::parseId(std::nullopt), std::nullopt);
    EXPECT_EQ(client_payee::parseId(u" 12 "_s), 12);

    EXPECT_EQ(client_payee::assignedMessage(std::nullopt, u"Ana"_s), u"Pagamento removido de Ana."_s);
    EXPECT_EQ(client_payee::assignedMessage(12, u"Ana"_s), u"Pagamento #12 atribuído a Ana."_s);
}

}  // namespace client_form_record_test
