/*
 * Checks purchase, sale and partner lines together with the weight discount a line can carry. The
 * lines are aggregates built with designated initialisers: a member left out takes its default,
 * and the key is a fresh random one unless given. Changed copies come from copyWith, which keeps
 * whatever is not named. The discount tests follow the path of a value: a stored or typed word is
 * parsed into a kind, then the kind and its two weights become either fields for the service or a
 * text for the receipt.
 */
#include "domain/entities/sale_line.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

using namespace qv;

// Rounding works on the binary value of the product, not on the decimal digits as typed, which is
// why two amounts that both look like half a cent can go different ways in the table.
TEST(LinesTest, TotalIsRoundedToCentsAsTheTwoDecimalTextReads) {
    struct Case {
        double quantity;
        double unitPrice;
        double total;
    };
    const Case cases[] = {
        {3.333, 1.50, 5.0},   // 4.9995 rounds up at the second decimal
        {10.0, 2.5, 25.0},
        {0.1, 3.0, 0.3},
        {1.0, 1.005, 1.0},    // 1.005 is 1.00499... in binary
        {2.0, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        // Both line types run through the same table, so a change of rounding in one of them alone
        // fails here.
        const PurchaseLine purchase{.material = "Cobre", .quantity = c.quantity, .unitPrice = c.unitPrice};
        const SaleLine sale{.material = "Cobre", .quantity = c.quantity, .unitPrice = c.unitPrice};
        EXPECT_DOUBLE_EQ(purchase.total(), c.total) << c.quantity << " x " << c.unitPrice;
        EXPECT_DOUBLE_EQ(sale.total(), c.total);
    }
    // Sums of two rounded totals are not rounded again.
    const PurchaseLine line{.material = "Cobre", .quantity = 3.333, .unitPrice = 1.5};
    // Each total is already 5.0, so the sum is 10.0, while the raw amounts would add up to 9.999.
    EXPECT_DOUBLE_EQ(line.total() + line.total(), 10.0);
}

TEST(LinesTest, NewLinesGetTheirOwnRandomKeyAndEqualityCoversEveryField) {
    const PurchaseLine a{.material = "Cobre"};
    const PurchaseLine b{.material = "Cobre"};
    // The pattern fixes the version digit 4 and the variant digit 8, 9, a or b, and accepts lower
    // case without braces only.
    const QRegularExpression uuid4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuid4.match(a.id).hasMatch()) << a.id.toStdString();
    EXPECT_NE(a.id, b.id);
    // The key takes part in equality: two new lines with the same content still differ, and only a
    // copy, which keeps the key, compares equal.
    EXPECT_NE(a, b);

    PurchaseLine copy = a;
    EXPECT_EQ(copy, a);
    copy.tipoDesconto = ItemPesoDescontoTipo::tara;
    EXPECT_NE(copy, a);

    const PartnerLine p1{.id = "k", .material = "Ferro", .quantity = 10, .purchaseUnitPrice = 2, .saleUnitPrice = 3};
    PartnerLine p2 = p1;
    EXPECT_EQ(p1, p2);
    p2.materialId = 4;
    EXPECT_NE(p1, p2);
}

TEST(LinesTest, CopyWithReplacesGivenFieldsAndKeepsTheKeys) {
    const PurchaseLine line{.id = "line-1",
                            .material = "Cobre",
                            .quantity = 2,
                            .unitPrice = 30,
                            .saleUnitPrice = 35,
                            .serverItemId = 91,
                            .pesoBruto = 12,
                            .descontoPeso = 2,
                            .tipoDesconto = ItemPesoDescontoTipo::tara};
    // Only the material id is named in the argument; the other members stay unset there, which
    // copyWith takes as "keep the line's own value".
    const PurchaseLine withId = line.copyWith({.materialId = 7});
    EXPECT_EQ(withId.materialId, 7);
    EXPECT_EQ(withId.id, "line-1");
    EXPECT_EQ(withId.serverItemId, 91);
    // Comparing with a line changed by hand covers all the fields at once, so one that copyWith
    // forgot to carry over would fail here.
    PurchaseLine expected = line;
    expected.materialId = 7;
    EXPECT_EQ(withId, expected);

    // Nothing given keeps everything, so a discount once set stays.
    EXPECT_EQ(line.copyWith({}), line);
    // The kind of discount can change without its weight: tara becomes impureza while descontoPeso
    // stays 2.
    const PurchaseLine changed =
        line.copyWith({.material = "Cobre mel", .quantity = 3, .tipoDesconto = ItemPesoDescontoTipo::impureza});
    EXPECT_EQ(changed.material, "Cobre mel");
    EXPECT_EQ(changed.quantity, 3);
    EXPECT_EQ(changed.unitPrice, 30);
    EXPECT_EQ(changed.tipoDesconto, ItemPesoDescontoTipo::impureza);
    EXPECT_EQ(changed.descontoPeso, 2);

    // A sale line's stored item id can be replaced; its key cannot.
    const SaleLine sale{.id = "s-1", .material = "Ferro", .quantity = 1, .unitPrice = 2, .serverItemId = 5};
    const SaleLine moved = sale.copyWith({.serverItemId = 6, .pesoBruto = 9});
    EXPECT_EQ(moved.id, "s-1");
    EXPECT_EQ(moved.serverItemId, 6);
    EXPECT_EQ(moved.pesoBruto, 9);
    EXPECT_EQ(sale.copyWith({}), sale);
}

// Words are trimmed and matched whole, without regard to case, with the single letter and the
// plural "impurezas" accepted too. "tara1" shows that a matching start is not enough, and the
// number 1 is not taken as a kind.
TEST(LinesTest, DiscountKindParsesStoredAndTypedForms) {
    const std::vector<std::pair<QVariant, std::optional<ItemPesoDescontoTipo>>> cases = {
        {QVariant(" t "), ItemPesoDescontoTipo::tara},
        {QVariant("TARA"), ItemPesoDescontoTipo::tara},
        {QVariant("tara"), ItemPesoDescontoTipo::tara},
        {QVariant("Impureza"), ItemPesoDescontoTipo::impureza},
        {QVariant("IMPUREZAS"), ItemPesoDescontoTipo::impureza},
        {QVariant("i"), ItemPesoDescontoTipo::impureza},
        {QVariant("tara1"), std::nullopt},
        {QVariant(""), std::nullopt},
        {QVariant(), std::nullopt},
        {QVariant(1), std::nullopt},
    };
    for (const auto &[value, expected] : cases) {
        EXPECT_EQ(tryParseItemPesoDescontoTipo(value), expected) << value.toString().toStdString();
    }
    // JSON values go through the same rules, and a null one gives no kind.
    EXPECT_EQ(tryParseItemPesoDescontoTipo(QJsonValue(" impureza")), ItemPesoDescontoTipo::impureza);
    EXPECT_EQ(tryParseItemPesoDescontoTipo(QJsonValue()), std::nullopt);
    // This text names the type and the value. It is not the form sent to the service, which is the
    // bare "TARA" or "IMPUREZA".
    EXPECT_EQ(toString(ItemPesoDescontoTipo::tara), "ItemPesoDescontoTipo.tara");
    EXPECT_EQ(toString(ItemPesoDescontoTipo::impureza), "ItemPesoDescontoTipo.impureza");
}

TEST(LinesTest, DiscountFieldsForTheServiceNeedKindDiscountAndGrossWeight) {
    // The arguments are the discount, then the gross weight, then the kind. The first two are both
    // plain numbers, so swapping them would compile. Each value is written under two spellings.
    const QJsonObject full = itemPesoDescontoToApi(12.5, 300, ItemPesoDescontoTipo::tara);
    EXPECT_EQ(full, (QJsonObject{{"peso_bruto", 300},
                                 {"pesoBruto", 300},
                                 {"desconto_peso", 12.5},
                                 {"descontoPeso", 12.5},
                                 {"tipo_desconto", "TARA"},
                                 {"tipoDesconto", "TARA"}}));
    EXPECT_EQ(itemPesoDescontoToApi(1, 2, ItemPesoDescontoTipo::impureza).value("tipoDesconto"), "IMPUREZA");

    struct Case {
        std::optional<double> desconto;
        std::optional<double> bruto;
        std::optional<ItemPesoDescontoTipo> tipo;
    };
    // Each row breaks one condition: gross weight missing or zero, discount zero, negative or
    // missing, or no kind. The result is then an empty object, never a part of the fields.
    const Case empty[] = {
        {5, std::nullopt, ItemPesoDescontoTipo::tara},
        {5, 0, ItemPesoDescontoTipo::tara},
        {0, 100, ItemPesoDescontoTipo::tara},
        {-1, 100, ItemPesoDescontoTipo::tara},
        {5, 100, std::nullopt},
        {std::nullopt, 100, ItemPesoDescontoTipo::tara},
    };
    for (const Case &c : empty) {
        EXPECT_TRUE(itemPesoDescontoToApi(c.desconto, c.bruto, c.tipo).isEmpty());
    }
}

TEST(LinesTest, ReceiptDetailOfADiscount) {
    // The caller supplies the number format, here one decimal and a comma. replace() returns a
    // reference to the temporary string, but the lambda's deduced return type drops the reference,
    // so the string is returned by value.
    const auto fmt = [](double v) { return QString::number(v, 'f', 1).replace('.', ','); };
    EXPECT_EQ(itemPesoDescontoCupomDetail(12.5, fmt, 300, ItemPesoDescontoTipo::tara, "kg"),
              QString::fromUtf8("Tara: -12,5 kg · bruto 300,0 kg"));
    // Without a gross weight the detail is still given (unlike the service fields).
    EXPECT_EQ(itemPesoDescontoCupomDetail(5, fmt, std::nullopt, ItemPesoDescontoTipo::tara, "kg"),
              QString("Tara: -5,0 kg"));
    EXPECT_TRUE(itemPesoDescontoToApi(5, std::nullopt, ItemPesoDescontoTipo::tara).isEmpty());
    // A gross weight of 0 counts as not given, so the part with "bruto" is left out instead of
    // printing a zero.
    EXPECT_EQ(itemPesoDescontoCupomDetail(2, fmt, 0, ItemPesoDescontoTipo::impureza, "un"),
              QString("Impureza: -2,0 un"));
    // Without a discount or without a kind there is no text at all, which a caller can tell from
    // an empty one.
    EXPECT_EQ(itemPesoDescontoCupomDetail(0, fmt, 300, ItemPesoDescontoTipo::tara, "kg"), std::nullopt);
    EXPECT_EQ(itemPesoDescontoCupomDetail(std::nullopt, fmt, 300, ItemPesoDescontoTipo::tara, "kg"), std::nullopt);
    EXPECT_EQ(itemPesoDescontoCupomDetail(3, fmt, 300, std::nullopt, "kg"), std::nullopt);
}
