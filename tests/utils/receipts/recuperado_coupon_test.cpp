/*
 * Pins the texts and sums of the receipts for recovered goods, built either from a cart or from a
 * saved sale. Both paths turn each line into a quantity, a unit price and a total, and then add up
 * the lines. The unit of measure decides how a line is charged and whether its weight counts:
 * kilogram lines go by weight, the others by quantity. The currency formatter is passed in by the
 * caller, so most expected prices are written with the same function. The last tests cover the
 * history summaries and the rounding of totals.
 */
#include "core/clock/clock.h"
#include "utils/receipts/recuperado_coupon.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

QString brl(double value) { return formatCouponCurrency(value); }

// Without a third argument the product has no description, which is the case that must give no
// detail lines.
ProdutoRecuperado produto(const QString &nome, const QString &unidade, std::optional<QString> descricao = {}) {
    ProdutoRecuperado p;
    p.nome = nome;
    p.descricao = std::move(descricao);
    p.unidadeMedida = unidade;
    return p;
}

}  // namespace

TEST(RecuperadoCoupon, CartLinesByKilogramAndByUnit) {
    // The numbers are quantity 1, weight 2.5 and unit price 4.00. A kilogram line is charged by
    // its weight, 2.5 × 4.00 = 10.00, and the quantity is left out. The blanks around the name are
    // trimmed.
    const RecuperadoVendaLinha kg{{}, produto(u" Cobre "_s, u"kg"_s, u"fio limpo"_s), 1, 2.5, 4.0};
    // Charged by quantity, 3 × 50.00 = 150.00, whatever the weight of 1.2. The description already
    // starts with a dash and must not get a second one.
    const RecuperadoVendaLinha units{{}, produto(u"Motor"_s, u"UN"_s, u"- revisado"_s), 3, 1.2, 50.0};
    // The unit PC is printed as UN, and a quantity that is not whole gets three decimals, "2,500"
    // instead of "3".
    const RecuperadoVendaLinha fraction{{}, produto(u"Chapa"_s, u"PC"_s), 2.5, 0, 10.0};

    const CouponLine byKg = buildRecuperadoCupomLineFromCarrinho(brl, kg);
    EXPECT_EQ(byKg.material, u"Cobre"_s);
    EXPECT_EQ(byKg.quantity, u"2,500 kg"_s);
    EXPECT_EQ(byKg.unitPrice, brl(4.0) + u"/kg"_s);
    EXPECT_EQ(byKg.total, u"R$ 10,00"_s);
    EXPECT_EQ(byKg.detailLines, QStringList{u"- fio limpo"_s});

    const CouponLine byUnit = buildRecuperadoCupomLineFromCarrinho(brl, units);
    EXPECT_EQ(byUnit.quantity, u"3 UN"_s);
    EXPECT_EQ(byUnit.unitPrice, brl(50.0) + u"/UN"_s);
    EXPECT_EQ(byUnit.total, brl(150.0));
    EXPECT_EQ(byUnit.detailLines, QStringList{u"- revisado"_s});
    EXPECT_EQ(buildRecuperadoCupomLineFromCarrinho(brl, fraction).quantity, u"2,500 UN"_s);
    EXPECT_TRUE(buildRecuperadoCupomLineFromCarrinho(brl, fraction).detailLines.isEmpty());

    const QDateTime at(QDate(2026, 5, 2), QTime(10, 15));
    const CouponData receipt =
        buildRecuperadoCouponDataFromCarrinho(brl, {kg, units}, u"  "_s, u"maria"_s, at, 88);
    EXPECT_EQ(receipt.operation, u"VENDA DE SUCATA"_s);
    EXPECT_EQ(receipt.orderNumber, u"88"_s);
    EXPECT_EQ(receipt.timestamp, at);
    // 10.00 for the copper plus 150.00 for the motors.
    EXPECT_DOUBLE_EQ(receipt.total, 160.0);
    EXPECT_EQ(receipt.itemCount, 2);
    EXPECT_DOUBLE_EQ(receipt.totalWeight.value_or(0), 2.5);  // the units are no weight
    EXPECT_EQ(receipt.counterpartyLabel, u"Cliente"_s);
    EXPECT_EQ(receipt.counterpartyValue, u"Não informado"_s);
    EXPECT_EQ(receipt.operatorName, u"maria"_s);
    EXPECT_EQ(receipt.footerMessage, buildCouponFooterMessage(u"venda"_s));
    EXPECT_FALSE(receipt.pixIncludeAmountInQr);
    EXPECT_TRUE(receipt.pixIncludeOrderTxidInQr);
    EXPECT_FALSE(receipt.printTermoResponsabilidade);
    EXPECT_FALSE(receipt.pixKey.has_value());
}

TEST(RecuperadoCoupon, SavedSaleReceipt) {
    // A fixed time of "now", so that the fallback for a sale without a readable date can be
    // compared exactly.
    FakeClock clock(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
    ScopedClock scoped(&clock);

    RecuperadoVenda sale;
    sale.id = 41;
    sale.total = 99.5;
    sale.usuarioLogin = u"joao"_s;
    // Stored in UTC and printed in local time; the expected value is converted the same way, so
    // the test holds in any time zone.
    sale.criadoEm = u"2026-03-04T12:30:00Z"_s;
    RecuperadoVendaItem kilo;
    kilo.produtoNome = u" Aluminio "_s;
    kilo.unidadeMedida = u"kilo"_s;  // lower case still per kilogram
    kilo.pesoOrigem = 1.25;
    kilo.precoUnitario = 8;
    kilo.valorTotal = 10;
    RecuperadoVendaItem unit;
    unit.produtoNome = u"Portao"_s;
    unit.produtoDescricao = u"grade"_s;
    unit.quantidade = 1;
    // A unit item may carry a weight too. These 30 must stay out of the receipt's total weight,
    // which is the 1.25 of the aluminium alone.
    unit.pesoOrigem = 30;
    unit.precoUnitario = 89.5;
    unit.valorTotal = 89.5;
    sale.itens = {kilo, unit};

    const CouponData receipt = buildRecuperadoCouponDataFromVenda(brl, sale);
    EXPECT_EQ(receipt.orderNumber, u"41"_s);
    EXPECT_EQ(receipt.timestamp, QDateTime(QDate(2026, 3, 4), QTime(12, 30), Qt::UTC).toLocalTime());
    EXPECT_DOUBLE_EQ(receipt.total, 99.5);
    EXPECT_DOUBLE_EQ(receipt.totalWeight.value_or(0), 1.25);
    EXPECT_EQ(receipt.counterpartyValue, u"—"_s);  // the store's default client name
    ASSERT_EQ(receipt.lines.size(), 2);
    EXPECT_EQ(receipt.lines.at(0).quantity, u"1,250 kg"_s);
    EXPECT_EQ(receipt.lines.at(0).material, u"Aluminio"_s);
    EXPECT_EQ(receipt.lines.at(1).quantity, u"1 UN"_s);
    EXPECT_EQ(receipt.lines.at(1).detailLines, QStringList{u"- grade"_s});

    // A date that cannot be parsed and one that is absent are treated alike: the receipt takes the
    // clock's time instead of failing.
    for (const std::optional<QString> &unreadable : {std::optional<QString>(u"ontem"_s), std::optional<QString>(u""_s),
                                                     std::optional<QString>()}) {
        sale.criadoEm = unreadable;
        EXPECT_EQ(buildRecuperadoCouponDataFromVenda(brl, sale).timestamp, clock.now());
    }
}

TEST(RecuperadoCoupon, HistorySummariesAndWeights) {
    RecuperadoVendaItem kilo;
    kilo.produtoNome = u"Cobre"_s;
    // Blanks and capitals around the unit do not matter; this is still a kilogram item.
    kilo.unidadeMedida = u" KG "_s;
    kilo.pesoOrigem = 1234.5;
    RecuperadoVendaItem units;
    // No unit of measure is set here, and such an item is counted in "un".
    units.produtoNome = u"Motor"_s;
    units.quantidade = 3;
    // Copied before its changes, so it keeps the missing unit and differs only in name and
    // quantity. A blank name must leave no trailing space in the summary.
    RecuperadoVendaItem nameless = units;
    nameless.produtoNome = u"  "_s;
    nameless.quantidade = 0.5;
    RecuperadoVendaItem namelessKg = kilo;
    namelessKg.produtoNome = QString();

    EXPECT_EQ(formatRecuperadoVendaItemResumo(kilo), u"1.234,500 kg Cobre"_s);
    EXPECT_EQ(formatRecuperadoVendaItemResumo(units), u"3 un Motor"_s);
    EXPECT_EQ(formatRecuperadoVendaItemResumo(nameless), u"0,500 un"_s);
    EXPECT_EQ(formatRecuperadoVendaItemResumo(namelessKg), u"1.234,500 kg"_s);
    EXPECT_EQ(formatRecuperadoVendaItensResumo({}), u"Sem itens registrados"_s);
    EXPECT_EQ(formatRecuperadoVendaItensResumo({kilo, units}), u"1.234,500 kg Cobre, 3 un Motor"_s);
    EXPECT_EQ(formatRecuperadoPesoKg(0), u"0,000 kg"_s);

    EXPECT_DOUBLE_EQ(somarPesoTotalRecuperadoVenda({kilo, units}), 1234.5);
    // Weight 1.5 on a unit line is ignored, while line b counts its 2.25 although its quantity is
    // 0.
    const RecuperadoVendaLinha a{{}, produto(u"A"_s, u"UN"_s), 2, 1.5, 1};
    const RecuperadoVendaLinha b{{}, produto(u"B"_s, u"KG"_s), 0, 2.25, 1};
    EXPECT_DOUBLE_EQ(somarPesoTotalRecuperadoCarrinho({a, b}), 2.25);
    RecuperadoVendaItem litros;
    litros.unidadeMedida = u"L"_s;
    litros.quantidade = litros.pesoOrigem = 2.5;
    // The motors are listed twice, 3 + 3 = 6 un. Measures are added up per unit, so litres are
    // mixed neither with the pieces nor with the kilograms.
    const QuantityTotals medidas = somarMedidasRecuperadoVenda({kilo, units, litros, units});
    EXPECT_DOUBLE_EQ(medidas.kilograms, 1234.5);
    EXPECT_EQ(formatRecuperadoOutrasMedidas(medidas), u"6 un · 2,500 L"_s);
    EXPECT_EQ(formatRecuperadoOutrasMedidas({}), QString());
}

// Each line's total rounded to the centavo, the receipt's total their sum:
// 2 × 0,556 kg at R$ 38,50 is 2 × R$ 21,41, not R$ 42,81.
TEST(RecuperadoCoupon, TotalsAreTheSumOfTheRoundedLines) {
    const RecuperadoVendaLinha cobre{{}, produto(u"Cobre"_s, u"KG"_s), 0.556, 0.556, 38.5};
    const RecuperadoVendaLinha oleo{{}, produto(u"Oleo"_s, u"L"_s), 2.5, 2.5, 4.9};
    // 0.556 × 38.50 = 21.406, rounded to 21.41 and held as 2141 whole centavos.
    EXPECT_EQ(cobre.totalCentavos(), 2141);
    const CouponData cart = buildRecuperadoCouponDataFromCarrinho(brl, {cobre, cobre, oleo}, {}, {}, {}, 1);
    // 21.41 + 21.41 + 12.25, each line rounded before the sum.
    EXPECT_DOUBLE_EQ(cart.total, 55.07);
    EXPECT_EQ(cart.lines.at(2).quantity, u"2,500 L"_s);
    EXPECT_EQ(cart.lines.at(2).unitPrice, brl(4.9) + u"/L"_s);
    EXPECT_EQ(cart.lines.at(2).total, u"R$ 12,25"_s);
    // Only the two copper lines, 2 × 0.556; the 2.5 litres of oil are no weight.
    EXPECT_DOUBLE_EQ(cart.totalWeight.value_or(0), 1.112);

    // A reprint prints each item's total as the service keeps it; the total
    // is the sum of those lines, whatever the sale's own unrounded total.
    RecuperadoVenda sale;
    sale.total = 42.812;
    RecuperadoVendaItem item;
    item.unidadeMedida = u"KG"_s;
    item.quantidade = item.pesoOrigem = 0.556;
    item.precoUnitario = 38.5;
    // Printed as 21.41, so two of them make 42.82 and the sale's own 42.812 is passed over.
    item.valorTotal = 21.406;
    sale.itens = {item, item};
    const CouponData reprint = buildRecuperadoCouponDataFromVenda(brl, sale);
    EXPECT_EQ(reprint.lines.at(0).total, u"R$ 21,41"_s);
    EXPECT_DOUBLE_EQ(reprint.total, 42.82);
    // With no items there is nothing to add up, and the sale's stored total is used as it is,
    // without rounding.
    sale.itens.clear();
    EXPECT_DOUBLE_EQ(buildRecuperadoCouponDataFromVenda(brl, sale).total, 42.812);
}
