// The checks and texts of a sale's finalization that hold no widget.
#include "presentation/features/sales/sale/finalize/state/sale_finalize_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// The catalogue holds its id as text while a sale line holds a number, so a match by id has to
// bridge the two.
MaterialItem catalogued(const QString &id, const QString &name, double salePrice) {
    MaterialItem item;
    item.id = id;
    item.name = name;
    item.salePrice = salePrice;
    item.status = u"Ativo"_s;
    return item;
}

// Passing no id leaves the material's text as the only way to find its catalogue price.
SaleLine line(const QString &material, std::optional<qint64> id, double unitPrice) {
    SaleLine sale;
    sale.material = material;
    sale.materialId = id;
    sale.quantity = 1;
    sale.unitPrice = unitPrice;
    return sale;
}

TEST(SalePriceDivergence, OnlyPricesMoreThanNineThousandthsAwayDiverge) {
    SalesState state;
    state.materials = {catalogued(u"1"_s, u"Cobre"_s, 10.0), catalogued(u"2"_s, u"Ferro"_s, 0)};
    // Against a table price of 10, 10.01 and 9.98 diverge, so the direction does not matter, while
    // 10.005 is close enough. Ferro has a table price of 0 and is skipped even at 99. Desconhecido
    // has no catalogue entry to compare with.
    state.sales = {line(u"Cobre"_s, 1, 10.01), line(u"cobre "_s, std::nullopt, 10.005), line(u"Ferro"_s, 2, 99),
                   line(u"Outro nome"_s, 1, 9.98), line(u"Desconhecido"_s, std::nullopt, 5)};
    const QList<SalePriceDivergence> found = collectSalePriceDivergences(state);
    // A fatal check, because at() below needs both entries to exist.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0), (SalePriceDivergence{.material = u"Cobre"_s, .informado = 10.01, .tabela = 10.0}));
    // Found by id although its text names nothing.
    EXPECT_EQ(found.at(1).material, u"Outro nome"_s);
}

TEST(SalePriceDivergence, TheDetailListsTenAndCountsTheRest) {
    QList<SalePriceDivergence> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.append({.material = u"M"_s + QString::number(i), .informado = 11, .tabela = 10});
    }
    const QStringList rows = saleDivergenceRows(twelve);
    // Ten rows for the first ten entries plus one closing row, which counts 12 - 10 = 2 more.
    ASSERT_EQ(rows.size(), 11);
    EXPECT_TRUE(rows.first().startsWith(u"- M0: informado R$"_s)) << rows.first().toStdString();
    EXPECT_TRUE(rows.first().contains(u" | tabela R$"_s));
    EXPECT_EQ(rows.last(), u"- ... e mais 2 item(ns)"_s);
}

TEST(SaleFinalizeChecklist, AskedForManyLinesOrFourWithAClient) {
    struct Case {
        int lines;
        std::optional<QString> client;
        bool enabled;
        bool asked;
    };
    // With a client, 3 lines do not ask and 4 do. Without one, 4 are still too few and 6 are
    // enough. A client of blanks counts as no client, and with the setting off even 9 lines do not
    // ask.
    const QList<Case> cases{{3, u"Ana"_s, true, false}, {4, u"Ana"_s, true, true},     {5, u"Ana"_s, true, true},
                            {4, std::nullopt, true, false}, {4, u"  "_s, true, false}, {6, std::nullopt, true, true},
                            {9, u"Ana"_s, false, false}};
    for (const Case &c : cases) {
        SalesState state;
        state.selectedClient = c.client;
        for (int i = 0; i < c.lines; ++i) {
            state.sales.append(line(u"Cobre"_s, 1, 10));
        }
        EXPECT_EQ(requiresSaleFinalizeChecklist(c.enabled, state), c.asked)
            << c.lines << " lines, client " << c.client.value_or(u"-"_s).toStdString();
    }
}

TEST(SaleStockWarnings, ReadsEachWarningLeniently) {
    // The missing amount comes as a number, as text with a decimal comma, or as text that is no
    // number. The id comes under either spelling, as a number or as text. The last entry is not an
    // object.
    const QJsonObject response{
        {"requires_confirmation", true},
        {"warnings", QJsonArray{QJsonObject{{"material", " Cobre "}, {"missing", 3.5}, {"material_id", 1}},
                                QJsonObject{{"missing", "2,25"}, {"materialId", "9"}},
                                QJsonObject{{"material", ""}, {"missing", "x"}}, QJsonValue(7)}}};
    const QList<SaleStockWarning> warnings = saleStockWarnings(response);
    // The bare 7 is dropped, but an object without usable values is kept, so a warning is not lost
    // because its fields are poor.
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_EQ(warnings.at(0), (SaleStockWarning{.material = u"Cobre"_s, .missing = 3.5, .materialId = 1}));
    EXPECT_EQ(warnings.at(1), (SaleStockWarning{.material = u"Material não identificado"_s, .missing = 2.25,
                                                .materialId = 9}));
    EXPECT_EQ(warnings.at(2).missing, 0);
    // Amounts are written with two decimals and a comma, and there is no line break after the last
    // row.
    EXPECT_EQ(saleStockWarningDetails(warnings),
              u"- Cobre: falta 3,50\n- Material não identificado: falta 2,25\n- Material não identificado: falta 0,00"_s);
    // Text in place of the array gives an empty list, not an error.
    EXPECT_TRUE(saleStockWarnings(QJsonObject{{"warnings", "none"}}).isEmpty());
}

TEST(SaleConfirmValues, TheDueDateAndTheExchangeDaysHoldConfirmBack) {
    SaleConfirmValues values;
    values.saleDateTime = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    EXPECT_TRUE(values.canConfirm());

    values.setOnTerm(true);
    ASSERT_TRUE(values.dueDate);
    // Putting the sale on term fills in a due date by itself, here 30 days after March 10.
    EXPECT_EQ(values.dueDate->date(), QDate(2026, 4, 9));
    // One day before the sale, so the date is refused. The same day would pass, as the message
    // says.
    values.setDueDate(QDate(2026, 3, 9));
    EXPECT_EQ(values.dueDateError, u"Vencimento deve ser igual ou posterior à data da venda."_s);
    EXPECT_FALSE(values.canConfirm());
    EXPECT_FALSE(values.result());
    // Moving the sale date back puts the due date after it again.
    values.setSaleDateTime(QDateTime(QDate(2026, 3, 8), QTime(9, 30)));
    // The error was set by the due date, yet a change of the sale date has to clear it, so both
    // setters must repeat the check.
    EXPECT_TRUE(values.canConfirm());
    values.setOnTerm(false);
    ASSERT_TRUE(values.result());
    EXPECT_FALSE(values.result()->dueDate) << "unticking drops the due date from the answer";

    values.setPermuta(true);
    // Zero, a word, an empty field and a negative number are all refused: the days must be a whole
    // number above zero.
    for (const QString &typed : {u"0"_s, u"abc"_s, u""_s, u"-3"_s}) {
        values.setDaysText(typed);
        EXPECT_EQ(values.daysError, SaleConfirmValues::kDaysError) << typed.toStdString();
        EXPECT_FALSE(values.canConfirm()) << typed.toStdString();
    }
    // No valid text has been typed yet, so 30 is the value the exchange starts with. Bad text sets
    // the error and leaves the number alone.
    EXPECT_EQ(values.permutaDays, 30) << "the last valid days stay";
    // The text is still "-3" here, so the days can only hold confirm back while the exchange is
    // ticked.
    values.setPermuta(false);
    EXPECT_TRUE(values.canConfirm()) << "clearing the exchange tick enables it again";
    values.setPermuta(true);
    values.setDaysText(u" 15 "_s);
    const std::optional<SaleConfirmResult> answer = values.result();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isPermuta);
    EXPECT_EQ(answer->permutaDays, 15);
    EXPECT_FALSE(answer->dueDate) << "an exchange without a term sends the days and no due date";
}

TEST(SaleReceiptChoice, FollowsTheSettingAndTheLastAction) {
    // A fixed setting wins over the last action, both here and for "nenhum" below. The last action
    // only counts under "perguntar", where it is the suggested choice, and preview is suggested if
    // there is none.
    EXPECT_EQ(saleReceiptChoice(u"imprimir"_s, u"none"_s).action, SaleReceiptAction::print);
    EXPECT_FALSE(saleReceiptChoice(u"imprimir"_s, std::nullopt).ask);
    const SaleReceiptChoice asked = saleReceiptChoice(u"perguntar"_s, u"none"_s);
    EXPECT_TRUE(asked.ask);
    EXPECT_EQ(asked.action, SaleReceiptAction::none);
    EXPECT_EQ(saleReceiptChoice(u"perguntar"_s, u"print"_s).action, SaleReceiptAction::print);
    EXPECT_EQ(saleReceiptChoice(u"perguntar"_s, std::nullopt).action, SaleReceiptAction::preview);
    EXPECT_EQ(saleReceiptChoice(u"nenhum"_s, u"print"_s).action, SaleReceiptAction::none);
}

TEST(SaleStoredMessages, NameTheOrderTheExchangeAndALegacyCode) {
    EXPECT_EQ(saleStoredMessage(41, false, std::nullopt), u"Venda registrada com sucesso (pedido 41)."_s);
    // The legacy code " 41 " equals the order number once trimmed, so it is not repeated. "V-9"
    // differs and is added to the message.
    EXPECT_EQ(saleStoredMessage(41, true, u" 41 "_s),
              u"Venda registrada com sucesso (pedido 41). Registrada como permuta no extrato do cliente."_s);
    EXPECT_EQ(saleStoredMessage(41, false, u"V-9"_s),
              u"Venda registrada com sucesso (pedido 41). Código legado: V-9."_s);
    EXPECT_EQ(saleStoredNegativeStockMessage(41, std::nullopt),
              u"Venda registrada com sucesso (pedido 41). Estoque pode ter ficado negativo para os materiais sem "
              u"saldo."_s);
}

}  // namespace
