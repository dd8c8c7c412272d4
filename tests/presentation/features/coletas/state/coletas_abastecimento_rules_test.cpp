/*
 * Checks the rules behind a form with a price per litre, litres and a total.
 * calcularAbastecimento() takes the field just edited and the three typed texts, and gives the
 * field to fill with its text, or nothing. The readers decide which typed texts count as numbers,
 * and the decimal formatter writes results that those readers accept again. The last tests cover
 * the first unreadable field, the list of vehicle choices and the plate of a vehicle.
 */
#include "presentation/features/coletas/state/coletas_abastecimento_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

using Campo = AbastecimentoCampo;

// "valores" holds the typed texts in the order price, litres, total. An empty "esperado" means
// that no field is to be written. "name" becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores.
struct SumCase {
    const char *name;
    Campo alterado;
    AbastecimentoValores valores;
    std::optional<AbastecimentoCalculo> esperado;
};

// Empty on purpose: it only carries the SumCase parameter to the test.
class AbastecimentoSums : public testing::TestWithParam<SumCase> {};

TEST_P(AbastecimentoSums, ComputesTheThirdAmount) {
    const SumCase &c = GetParam();
    // Compares the chosen field and its text together, so a right number put in the wrong field
    // fails too.
    EXPECT_EQ(calcularAbastecimento(c.alterado, c.valores), c.esperado) << c.name;
}

// An edited price multiplies when the litres read (5.899 x 40 = 235.96) and otherwise divides the
// total (250 / 6.15 = 40.650). An edited total is divided by the price if there is one (100 / 5 =
// 20.000), else by the litres (300 / 50 = 6.000). Edited litres give the total from the price
// (6.15 x 10 = 61.50, replacing 250), or the price from the total (235.96 / 40 = 5.899). Litres
// and price are written with three places, the total with two. A zero price never divides.
INSTANTIATE_TEST_SUITE_P(
    Table, AbastecimentoSums,
    testing::Values(
        SumCase{"litres_times_price", Campo::valorLitro, {u"5,899"_s, u"40"_s, {}},
                AbastecimentoCalculo{Campo::total, u"235,96"_s}},
        SumCase{"total_over_price", Campo::valorLitro, {u"6,15"_s, {}, u"250"_s},
                AbastecimentoCalculo{Campo::litros, u"40,650"_s}},
        SumCase{"total_over_litres_keeps_three_places", Campo::total, {{}, u"50"_s, u"300"_s},
                AbastecimentoCalculo{Campo::valorLitro, u"6,000"_s}},
        SumCase{"zero_price_leaves_litres", Campo::total, {u"0"_s, {}, u"250"_s}, std::nullopt},
        SumCase{"zero_price_typed_after_total", Campo::valorLitro, {u"0"_s, {}, u"250"_s}, std::nullopt},
        // With price and total filled, typing the litres recomputes the total.
        SumCase{"price_wins_over_total", Campo::litros, {u"6,15"_s, u"10"_s, u"250"_s},
                AbastecimentoCalculo{Campo::total, u"61,50"_s}},
        SumCase{"total_typed_with_price_gives_litres", Campo::total, {u"5"_s, u"3"_s, u"100"_s},
                AbastecimentoCalculo{Campo::litros, u"20,000"_s}},
        SumCase{"litres_without_price_give_price", Campo::litros, {{}, u"40"_s, u"235,96"_s},
                AbastecimentoCalculo{Campo::valorLitro, u"5,899"_s}},
        // The results the screen writes read back as they were written.
        SumCase{"written_values_read_back", Campo::total, {u"6,000"_s, u"40,650"_s, u"243,90"_s},
                AbastecimentoCalculo{Campo::litros, u"40,650"_s}},
        // A first input that does not read picks the other branch.
        SumCase{"unreadable_litres_use_total", Campo::valorLitro, {u"6"_s, u"abc"_s, u"30"_s},
                AbastecimentoCalculo{Campo::litros, u"5,000"_s}},
        SumCase{"a_sign_is_no_input", Campo::valorLitro, {u"6"_s, u"-5"_s, {}}, std::nullopt},
        // A pump's "40.650" is read neither as forty thousand litres nor as forty.
        SumCase{"pump_points_are_no_input", Campo::valorLitro, {u"6"_s, u"40.650"_s, {}}, std::nullopt},
        // A point between thousands of reais groups them: R$ 1.500,00.
        SumCase{"grouped_total_is_fifteen_hundred", Campo::total, {u"6"_s, {}, u"1.500"_s},
                AbastecimentoCalculo{Campo::litros, u"250,000"_s}},
        SumCase{"nothing_else_filled", Campo::litros, {{}, u"40"_s, {}}, std::nullopt}),
    [](const testing::TestParamInfo<SumCase> &info) { return std::string(info.param.name); });

TEST(AbastecimentoRules, FieldsReadAsEveryTypedNumber) {
    // One typed text is read twice, as litres or price and as money in cents. The two differ where
    // a point stands before three digits: "40.650" is refused as litres but is 40650 reais, so
    // 4065000 cents. Four decimals, signs, exponents, units and words are refused by both.
    const struct {
        QString typed;
        std::optional<double> litres;  // also the price of a litre
        std::optional<qint64> totalCents;
    } cases[] = {
        {u" 5,899 "_s, 5.899, std::nullopt},   // a third decimal is no amount of money
        {u"40.65"_s, 40.65, 4065},
        {u"40,650"_s, 40.65, 4065},            // a trailing zero is no decimal
        {u"40.650"_s, std::nullopt, 4065000},   // a pump's litres, or forty thousand reais
        {u"1.500"_s, std::nullopt, 150000},     // fifteen hundred reais, never one and a half
        {u"1.234,56"_s, 1234.56, 123456},
        {u"235.96"_s, 235.96, 23596},
        {u"61,5"_s, 61.5, 6150},
        {u",5"_s, 0.5, 50},
        {u"0"_s, 0.0, 0},
        {u"0,0001"_s, std::nullopt, std::nullopt},
        {u""_s, std::nullopt, std::nullopt},
        {u"  "_s, std::nullopt, std::nullopt},
        {u"1,2,3"_s, std::nullopt, std::nullopt},
        {u"1e3"_s, std::nullopt, std::nullopt},
        {u"-5"_s, std::nullopt, std::nullopt},
        {u"abc"_s, std::nullopt, std::nullopt},
        {u"nan"_s, std::nullopt, std::nullopt},
        {u"inf"_s, std::nullopt, std::nullopt},
        {u"5 l"_s, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        // An exact comparison of doubles: the reader must give the very value that the literal in
        // the table has.
        EXPECT_EQ(readAbastecimentoNumero(c.typed), c.litres) << c.typed.toStdString();
        EXPECT_EQ(readAbastecimentoTotalCentavos(c.typed), c.totalCents) << c.typed.toStdString();
    }
}

TEST(AbastecimentoRules, DecimalTextRoundsHalfAwayFromZeroWithTheDecimalComma) {
    // As a double, 2.675 lies slightly below that value, so rounding the binary number would give
    // 2,67. The expected 2,68 rounds the decimal digits instead.
    EXPECT_EQ(abastecimentoDecimalText(2.675, 2), u"2,68"_s);
    EXPECT_EQ(abastecimentoDecimalText(40.6504065, 3), u"40,650"_s);
    EXPECT_EQ(abastecimentoDecimalText(0.0005, 3), u"0,001"_s);
    // No points between the thousands, unlike the amounts meant for reading.
    EXPECT_EQ(abastecimentoDecimalText(1234567.891, 2), u"1234567,89"_s);
    // The text is "1234,500"; the trailing zeros do not stop it from being read as 1234.5.
    EXPECT_EQ(readAbastecimentoNumero(abastecimentoDecimalText(1234.5, 3)), 1234.5);
}

TEST(AbastecimentoRules, UnreadableFieldIsFoundInScreenOrder) {
    // The total fails for its third decimal; the same digits would be allowed for litres.
    EXPECT_EQ(abastecimentoCampoIlegivel({u"5"_s, u"40"_s, u"1.234,567"_s}), Campo::total);
    // Price and litres are both unreadable, and the price is reported because it comes first.
    EXPECT_EQ(abastecimentoCampoIlegivel({u"x"_s, u"y"_s, {}}), Campo::valorLitro);
    // A blank field counts as empty, not as unreadable, so the search goes on to the total.
    EXPECT_EQ(abastecimentoCampoIlegivel({u" "_s, u"40"_s, u"1e3"_s}), Campo::total);
    EXPECT_FALSE(abastecimentoCampoIlegivel({{}, u"40"_s, u"1.500"_s}).has_value());
    EXPECT_FALSE(abastecimentoCampoIlegivel({{}, u"40"_s, u"235.96"_s}).has_value());
}

TEST(AbastecimentoRules, VehicleChoicesAndPlates) {
    // Covers an id as number, as text and as words, an id used twice, and a label that is too
    // long.
    const QList<QJsonObject> veiculos{
        QJsonObject{{"id", 12}, {"rotulo", "Caminhão 1"}, {"placa", " ABC1D23 "}},
        QJsonObject{{"id", "7"}, {"placa", "XYZ9K88"}},
        QJsonObject{{"id", "sem número"}},
        QJsonObject{{"id", 12}, {"placa", "OUTRA"}},
        QJsonObject{{"id", 30}, {"rotulo", QString(60, u'a')}},
    };
    const QList<VeiculoOpcao> opcoes = veiculoOpcoes(veiculos);
    // The repeated id 12 is kept as a choice of its own: five vehicles give five options.
    ASSERT_EQ(opcoes.size(), 5);
    EXPECT_EQ(opcoes.at(0), (VeiculoOpcao{12, u"Caminhão 1"_s}));
    // The id "7" is read as a number, and the plate stands in for the missing label.
    EXPECT_EQ(opcoes.at(1), (VeiculoOpcao{7, u"XYZ9K88"_s}));
    // An id that is no number becomes 0, and with neither label nor plate the id itself is the
    // text.
    EXPECT_EQ(opcoes.at(2), (VeiculoOpcao{0, u"0"_s}));
    // The limit of 40 includes the ellipsis, so 39 of the 60 letters remain.
    EXPECT_EQ(opcoes.at(4).rotulo.size(), 40);
    EXPECT_TRUE(opcoes.at(4).rotulo.endsWith(u'…'));

    // The first vehicle of the id gives the plate, as the service wrote it.
    EXPECT_EQ(placaDoVeiculo(veiculos, 12), u" ABC1D23 "_s);
    EXPECT_EQ(placaDoVeiculo(veiculos, 7), u"XYZ9K88"_s);
    // Vehicle 30 exists but has no plate, and 99 does not exist; both give no value.
    EXPECT_FALSE(placaDoVeiculo(veiculos, 30).has_value());
    EXPECT_FALSE(placaDoVeiculo(veiculos, 99).has_value());
}

}  // namespace
