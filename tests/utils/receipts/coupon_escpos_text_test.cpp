/*
 * Checks the text helpers that lay out a printed coupon: how many columns each paper format has,
 * how two-column, right-aligned and wrapped lines fill them, and how keys, contacts and weights
 * are written out. The helpers are called directly with literal inputs and the tests share no
 * state, so they can run in any order. Widths are counted in characters, and most results are
 * compared whole, so the padding spaces are part of what is expected.
 */
#include "utils/receipts/coupon_escpos_text.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(CouponEscPosText, ColumnsPerFormat) {
    EXPECT_EQ(escpos_text::lineWidthForFormat(CouponFormat::a4), 64);
    EXPECT_EQ(escpos_text::lineWidthForFormat(CouponFormat::mm80), 48);
    EXPECT_EQ(escpos_text::lineWidthForFormat(CouponFormat::mm58), 32);
    // Beside a QR code the order text gets fewer columns than the full line: 40 of 64, 34 of 48
    // and 21 of 32.
    EXPECT_EQ(escpos_text::maxOrderInfoCharsForQr(CouponFormat::a4), 40);
    EXPECT_EQ(escpos_text::maxOrderInfoCharsForQr(CouponFormat::mm80), 34);
    EXPECT_EQ(escpos_text::maxOrderInfoCharsForQr(CouponFormat::mm58), 21);
}

TEST(CouponEscPosText, TwoColumnLines) {
    struct Case {
        QString left;
        QString right;
        int width;
        QString expected;
    };
    const QString weight = u"Peso total: "_s + u"1.234.567.890,123456 KG"_s;  // 12 + 23 characters
    const Case cases[] = {
        // The left part is cut so one space and the right part fit exactly.
        {weight, u"Itens: 12"_s, 32, weight.left(22) + u' ' + u"Itens: 12"_s},
        {u"Cobre"_s, u"R$ 10,00"_s, 20, u"Cobre"_s + QString(7, u' ') + u"R$ 10,00"_s},
        // A right text of the width or more is all there is.
        {u"Cobre"_s, QString(40, u'9'), 32, QString(32, u'9')},
        // One column short of the width: left, a space, right, cut.
        {u"AB"_s, QString(31, u'x'), 32, (u"AB "_s + QString(31, u'x')).left(32)},
        {u"  Cobre  "_s, u"  1  "_s, 10, u"Cobre    1"_s},
    };
    // Both parts are trimmed before the gap is computed: "Cobre" and "1" in 10 columns leave 4
    // spaces. The right part has priority, so the left one gives way when they don't both fit, and
    // the size check holds the line within the paper.
    for (const Case &c : cases) {
        const QString line = escpos_text::composeItemValueLine(c.left, c.right, c.width);
        EXPECT_EQ(line, c.expected) << c.left.toStdString();
        EXPECT_LE(line.size(), c.width);
    }
}

TEST(CouponEscPosText, AlignmentAndReservedColumns) {
    // The text is trimmed first, then padded on the left: 5 letters in 10 columns get 5 spaces.
    // Text that is too long keeps its beginning, and fit never pads a short text.
    EXPECT_EQ(escpos_text::alignRight(u"  Total  "_s, 10), u"     Total"_s);
    EXPECT_EQ(escpos_text::alignRight(u"abcdefghijkl"_s, 5), u"abcde"_s);
    EXPECT_EQ(escpos_text::fit(u"abc"_s, 5), u"abc"_s);
    EXPECT_EQ(escpos_text::repeat(u"-"_s, 4), u"----"_s);
    for (const int width : {32, 48, 64}) {
        const QString line = escpos_text::composeCompanyBrandLine(u"Sucata Boa"_s, width);
        EXPECT_EQ(line.size(), width);
        EXPECT_TRUE(line.startsWith(QString(6, u' ')));
        EXPECT_TRUE(line.endsWith(u"Sucata Boa"_s));
    }
    // A long name keeps the 6 reserved columns and is cut in the other 26.
    EXPECT_EQ(escpos_text::composeCompanyBrandLine(QString(40, u'N'), 32), QString(6, u' ') + QString(26, u'N'));
    // Narrow widths keep 2 (header lines) and 4 (brand) columns for the text.
    EXPECT_EQ(escpos_text::composeRightWithReservedLeft(u"abcdef"_s, 5), u"   ab"_s);
    // In 5 columns the brand line reserves just 1 column, because 4 must stay for the name; the
    // header line above reserves 3 and keeps 2.
    EXPECT_EQ(escpos_text::composeCompanyBrandLine(u"abcdef"_s, 5), u" abcd"_s);
}

TEST(CouponEscPosText, WrapAndGroupedWeights) {
    // Empty text still yields one empty line, so a caller gets at least one entry. A run without
    // spaces is cut at the width: 70 characters give 32, 32 and 6.
    EXPECT_EQ(escpos_text::wrap(QString(), 32), QStringList{QString()});
    const QStringList pieces = escpos_text::wrap(QString(70, u'a'), 32);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0].size(), 32);
    EXPECT_EQ(pieces[1].size(), 32);
    EXPECT_EQ(pieces[2].size(), 6);
    // Both the parentheses and the plus sign are required; outer spaces don't matter.
    EXPECT_TRUE(escpos_text::isGroupedWeightCompositionLine(u" (12,0 + 3,5) "_s));
    EXPECT_FALSE(escpos_text::isGroupedWeightCompositionLine(u"(12,0)"_s));
    EXPECT_FALSE(escpos_text::isGroupedWeightCompositionLine(u"12,0 + 3,5"_s));
}

TEST(CouponEscPosText, PaymentPrintForms) {
    EXPECT_EQ(escpos_text::formatContactForPrint(u" 11987654321 "_s), u"(11) 98765-4321"_s);
    // Uppercasing the result makes the check indifferent to the letter case in which the address
    // is returned.
    EXPECT_EQ(escpos_text::formatContactForPrint(u"joao@sucata.com"_s).toUpper(), u"JOAO@SUCATA.COM"_s);
    // The stored type decides, whatever the key looks like.
    EXPECT_EQ(escpos_text::formatPixKeyForPrint(u"11987654321"_s, u"CPF"_s), u"119.876.543-21"_s);
    // Without a usable type an 11-digit key whose third digit is 9 is a phone.
    EXPECT_EQ(escpos_text::formatPixKeyForPrint(u"11987654321"_s, QString()), u"(11) 98765-4321"_s);
    // The stored name "Celular" settles the type although the key "x" looks like no phone; with no
    // stored type the key itself tells.
    EXPECT_EQ(escpos_text::normalizePixKeyTypeForPrint(u"Celular"_s, u"x"_s), u"telefone"_s);
    EXPECT_EQ(escpos_text::normalizePixKeyTypeForPrint(QString(), u"12.345.678/0001-95"_s), u"cnpj"_s);
    EXPECT_EQ(escpos_text::normalizePixKeyTypeForPrint(QString(), u"a@b.c"_s), u"email"_s);
    // Grams are converted to kilograms, so 1500 g becomes 1,500 KG with the three decimals asked
    // for.
    EXPECT_EQ(escpos_text::formatQuantityForCoupon(u"1500 g"_s, 3), u"1,500 KG"_s);
}

TEST(CouponEscPosText, OrderLinesTakeThePaperUnlessAQrSharesThem) {
    for (const CouponFormat format : {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58}) {
        EXPECT_EQ(escpos_text::orderInfoColumns(format, false), escpos_text::lineWidthForFormat(format));
        EXPECT_EQ(escpos_text::orderInfoColumns(format, true), escpos_text::maxOrderInfoCharsForQr(format));
    }
}

TEST(CouponEscPosText, HeaderLinesWrapWholeAndTakeTheirAlignment) {
    const QString name = u"Reciclagem Paulista de Metais Ltda"_s;  // 34 characters
    const struct {
        CompanyHeaderAlignment alignment;
        QStringList lines;
    } cases[] = {
        {CompanyHeaderAlignment::left, {u"Reciclagem Paulista de Metais"_s, u"Ltda"_s}},
        // (32 - 29) / 2 and (32 - 4) / 2 spaces, rounded down.
        {CompanyHeaderAlignment::center, {u" Reciclagem Paulista de Metais"_s, QString(14, u' ') + u"Ltda"_s}},
        {CompanyHeaderAlignment::right, {u"   Reciclagem Paulista de Metais"_s, QString(28, u' ') + u"Ltda"_s}},
    };
    for (const auto &c : cases) {
        // Lines break between words here, since "Ltda" no longer fits after the 29 characters
        // before it. Padding goes on the left only, so centred lines carry no trailing spaces, and
        // an empty name stays one empty line without padding.
        EXPECT_EQ(escpos_text::alignedHeaderLines(name, 32, c.alignment), c.lines);
    }
    EXPECT_EQ(escpos_text::alignedHeaderLines(QString(), 32, CompanyHeaderAlignment::center), QStringList{QString()});
}
