/*
 * Checks the text helpers of the supplies screens against tables of input and expected output:
 * money, quantities and unit labels, the recurrence of an expense record, and the tab labels for
 * narrow and wide layouts. The functions are called directly and share no state, so the tests can
 * run in any order. Table rows stream their input or name into the failure message, which tells
 * the failing row.
 */
#include "presentation/features/supplies/state/supplies_format.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace qv {
namespace {

TEST(SuppliesFormatTest, MoneyQuantityAndUnitTexts) {
    struct MoneyCase {
        double value;
        const char *text;
    };
    for (const MoneyCase &c : {MoneyCase{1234.5, "R$ 1.234,50"}, MoneyCase{-12, "-R$ 12,00"}, MoneyCase{0, "R$ 0,00"},
                               MoneyCase{0.005, "R$ 0,01"}, MoneyCase{1e6, "R$ 1.000.000,00"}}) {
        // No-break spaces are turned into plain ones first, so the table can hold ordinary spaces.
        // Half a cent rounds up: 0.005 gives 0,01.
        EXPECT_EQ(formatSuppliesMoeda(c.value).replace(QChar(0x00A0), u' '), QString::fromUtf8(c.text)) << c.value;
    }
    struct QuantityCase {
        double value;
        const char *text;
    };
    // Decimals are dropped when the value is whole after rounding to two places: 10.004 shows as
    // 10, while 2.5 keeps both places as 2,50.
    for (const QuantityCase &c : {QuantityCase{3.0, "3"}, QuantityCase{2.5, "2,50"}, QuantityCase{1.234, "1,23"},
                                  QuantityCase{1500, "1.500"}, QuantityCase{10.0, "10"}, QuantityCase{10.004, "10"},
                                  QuantityCase{-4, "-4"}}) {
        EXPECT_EQ(formatSuppliesQuantidade(c.value), QString::fromUtf8(c.text)) << c.value;
    }
    struct UnitCase {
        const char *unit;
        const char *label;
    };
    // A blank or purely numeric unit, with comma or point, falls back to "un". One letter is
    // enough to keep it, so "1kg" becomes "1KG".
    for (const UnitCase &c : {UnitCase{"  ", "un"}, UnitCase{"", "un"}, UnitCase{"3", "un"}, UnitCase{"2,5", "un"},
                              UnitCase{"0.75", "un"}, UnitCase{"kg", "KG"}, UnitCase{"par", "PAR"},
                              UnitCase{"m²", "M²"}, UnitCase{"1kg", "1KG"}, UnitCase{" cx ", "CX"}}) {
        EXPECT_EQ(rotuloUnidadeSuprimentos(QString::fromUtf8(c.unit)), QString::fromUtf8(c.label)) << c.unit;
    }
}

TEST(SuppliesFormatTest, RecurrenceTest) {
    struct Case {
        const char *name;
        QJsonObject despesa;
        bool recorrente;
    };
    // The accepted texts are case-sensitive: "t" counts and "T" does not. The note is searched for
    // the word in any case, so even a negated note counts as recurring.
    const QList<Case> cases{
        {"t", {{"recorrente", "t"}}, true},
        {"T", {{"recorrente", "T"}}, false},
        {"sim", {{"recorrente", "sim"}}, false},
        {"true text", {{"recorrente", "true"}}, true},
        {"1 text", {{"recorrente", "1"}}, true},
        {"number 1", {{"recorrente", 1}}, true},
        {"number 2", {{"recorrente", 2}}, false},
        {"bool", {{"recorrente", true}}, true},
        {"false", {{"recorrente", false}}, false},
        {"alias id", {{"recorrenteId", 7}}, true},
        {"empty id wins over alias", {{"recorrente_id", ""}, {"recorrenteId", 7}}, false},
        {"null id reads alias", {{"recorrente_id", QJsonValue::Null}, {"recorrenteId", 7}}, true},
        {"blank id", {{"recorrente_id", "  "}}, false},
        {"note", {{"observacao", "Despesa RECORRENTE mensal"}}, true},
        {"not recurring note", {{"observacao", "não recorrente"}}, true},
        {"nothing", {}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(despesaRecorrente(c.despesa), c.recorrente) << c.name;
    }
}

TEST(SuppliesFormatTest, TabLabelsByWidth) {
    // The limit is exclusive: 600 already gets the long labels.
    EXPECT_TRUE(suppliesTabsCompact(599));
    EXPECT_FALSE(suppliesTabsCompact(600));
    EXPECT_EQ(suppliesTabLabels(true), (QStringList{"Despesas", "Estoque", "Retiradas"}));
    EXPECT_EQ(suppliesTabLabels(false), (QStringList{"Despesas", "Itens em estoque", "Histórico de Retiradas"}));
}

}  // namespace
}  // namespace qv
