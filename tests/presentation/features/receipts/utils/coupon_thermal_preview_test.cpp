/*
 * Checks the thermal receipt preview in its two steps: buildContent() turns the receipt and its
 * options into lines, codes and flags, and layOut() places them as items with rectangles on the
 * paper. Most tests start from one sample receipt and change the field they are about. Codes are
 * checked by counting the QR items of the layout, so a flag that is set but not drawn would be
 * noticed. The size functions and the footer search are also tested on their own, without a
 * receipt.
 */
#include "qt_printers.h"

#include "presentation/features/receipts/utils/coupon_thermal_preview.h"
#include "utils/receipts/receipt_font.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::thermal_preview;
using namespace Qt::StringLiterals;

namespace {

// A complete purchase with one line, 12.50 × 35.00 = 437.50. The authentication code equals the
// order number, which a later test uses to compare the two sources of the order code. The logo is
// off, so a test that needs one has to turn it on.
CouponData thermalPixReceipt() {
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.operation = u"compra"_s;
    data.orderNumber = u"4587"_s;
    data.authenticationCode = u"4587"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    CouponLine line;
    line.material = u"Cobre"_s;
    line.quantity = u"12,50 KG"_s;
    line.unitPrice = u"R$ 35,00"_s;
    line.total = u"R$ 437,50"_s;
    data.lines = {line};
    data.itemCount = 1;
    data.total = 437.5;
    data.pixKey = u"12345678909"_s;
    data.pixKeyType = u"cpf"_s;
    data.pixBeneficiaryName = u"José Ferreira"_s;
    data.footerMessage = defaultFooterMessageFor(u"compra"_s);
    data.companyStyle.showLogo = false;
    return data;
}

// The layout asks for both the QR and the written code, so the order code is drawn unless a test
// changes the layout or turns codes off.
Input thermalInputFor(const CouponData &data, CouponFormat format = CouponFormat::mm80) {
    Input input;
    input.data = data;
    input.format = format;
    input.layout = CouponLayoutSettings::defaultsFor(format).copyWith(CouponAuthDisplay::qrAndCode);
    return input;
}

int thermalQrItems(const Layout &layout) {
    return static_cast<int>(std::count_if(layout.items.begin(), layout.items.end(),
                                          [](const Item &item) { return item.kind == Item::Kind::qr; }));
}

}  // namespace

TEST(CouponThermalPreview, FontAndQrSizesFollowThePaper) {
    // `pix` is the size of the payment code, `order` that of the order code and `compactOrder` the
    // order code on a compact receipt. The order code is 0.72 of the PIX code, for A4 160 × 0.72 =
    // 115.2, while a compact receipt enlarges it beyond the PIX code, to 200.
    struct Row {
        CouponFormat format;
        double font, pix, order, compactOrder;
    };
    const Row rows[] = {
        {CouponFormat::mm58, 10.73, 124.3, 89.5, 146.9},
        {CouponFormat::mm80, 9.79, 144.96, 104.37, 181.2},
        {CouponFormat::a4, 10.42, 160, 115.2, 200},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(couponFormatName(row.format).toStdString());
        EXPECT_NEAR(fontSize(row.format), row.font, 0.005);
        EXPECT_NEAR(qrSize(row.format, false, false), row.pix, 0.01);
        EXPECT_NEAR(qrSize(row.format, true, false), row.order, 0.01);
        EXPECT_NEAR(qrSize(row.format, true, true), row.compactOrder, 0.01);
        // A compact receipt keeps its PIX code's size.
        EXPECT_NEAR(qrSize(row.format, false, true), row.pix, 0.01);
    }
}

TEST(CouponThermalPreview, AFullLineOfColumnsFitsThePaper) {
    for (const CouponFormat format : {CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4}) {
        const QFont font = receiptFont(fontSize(format), true);
        // A row of zeros as long as the format's column count is measured with the real font and
        // shrunk by columnScale(), as drawn text is by its scale. The 20 units taken off the paper
        // are the margins of 10 on both sides, and 0.5 is slack for rounding.
        const double line = QFontMetricsF(font).horizontalAdvance(QString(columns(format), u'0')) *
                            columnScale(font, fontSize(format));
        EXPECT_LE(line, paperWidth(format) - 20 + 0.5) << couponFormatName(format).toStdString();
    }
}

TEST(CouponThermalPreview, TheFooterStartsBeforeItsBlankAndDashLines) {
    const auto lines = [](QStringList texts) {
        QList<ThermalTextLine> out;
        for (const QString &text : texts) {
            out.append(ThermalTextLine{text});
        }
        return out;
    };
    // The issued-by line is at index 4. Going back over the spaces, the dashes and the blank line,
    // the footer starts at 1, right after the total, so codes placed there stand above the
    // separators.
    EXPECT_EQ(indexOfFooter(lines({u"Total"_s, u""_s, u"------"_s, u"  "_s, u"Emitido via Quarvex Desktop."_s})), 1);
    // The search ignores case and does not depend on what follows "via".
    EXPECT_EQ(indexOfFooter(lines({u"Total"_s, u"EMITIDO VIA outro"_s})), 1);
    // Without an issued-by line the codes go after the last line.
    EXPECT_EQ(indexOfFooter(lines({u"Total"_s, u"------"_s, u"Obrigado"_s})), 3);
}

TEST(CouponThermalPreview, CodesOfAReceiptAndWhatTurnsThemOff) {
    const Content normal = buildContent(thermalInputFor(thermalPixReceipt()));
    ASSERT_TRUE(normal.pixPayload);
    EXPECT_TRUE(normal.pixPayload->startsWith(u"000201"_s));
    EXPECT_TRUE(normal.showOrderQr);
    EXPECT_FALSE(normal.orderQrText.isEmpty());
    // Two codes: PIX and order. The last argument is the cut option and goes with the input's
    // pixAfterCut, which is off here.
    EXPECT_EQ(thermalQrItems(layOut(normal, QString(), CouponFormat::mm80, false)), 2);

    // No code anywhere when they are off.
    Input off = thermalInputFor(thermalPixReceipt());
    off.showQrCodes = false;
    // The cut is turned on as well, so that the separate slip is also shown to carry no code.
    off.pixAfterCut = true;
    const Content none = buildContent(off);
    EXPECT_EQ(thermalQrItems(layOut(none, QString(), CouponFormat::mm80, true)), 0);

    // Key kinds without a code.
    for (const QString &kind : {u"aleatoria"_s, u"conta"_s}) {
        CouponData data = thermalPixReceipt();
        data.pixKeyType = kind;
        EXPECT_FALSE(buildContent(thermalInputFor(data)).pixPayload) << kind.toStdString();
    }

    // A receipt without authentication code takes its order number.
    CouponData noAuth = thermalPixReceipt();
    noAuth.authenticationCode.reset();
    // Without a key there is no PIX code, and the order code has to stand on its own.
    noAuth.pixKey.reset();
    const Content byNumber = buildContent(thermalInputFor(noAuth));
    EXPECT_TRUE(byNumber.showOrderQr);
    // Both texts come from "4587", once as the authentication code and once as the order number,
    // so they must be equal.
    EXPECT_EQ(byNumber.orderQrText, normal.orderQrText);
}

TEST(CouponThermalPreview, ARestrictedPurchaseHasNoPixCodeNoLogoAndNoCompanyBlock) {
    CouponData data = thermalPixReceipt();
    data.restrictedPurchase = true;
    data.companyStyle.showLogo = true;
    // The logo is requested and has bytes, so its absence below can come just from the
    // restriction. The bytes are no valid picture, which does not matter as long as nobody needs
    // the logo.
    data.logoBytes = QByteArrayLiteral("\x89PNG not read");
    Input input = thermalInputFor(data);
    input.layout = CouponLayoutSettings::defaultsFor(CouponFormat::mm80);  // code only
    const Content content = buildContent(input);
    EXPECT_FALSE(content.pixPayload);
    EXPECT_FALSE(content.showLogoHeader);
    EXPECT_FALSE(needsCompanyLogo(input));
    // Compact: the order code is shown even with the code-only layout.
    EXPECT_TRUE(content.showOrderQr);
    EXPECT_TRUE(content.compact);
    // The company name must be gone from the text lines too, not just from the logo header.
    for (const ThermalTextLine &line : content.lines) {
        EXPECT_FALSE(line.text.contains(u"Sucata Boa Vista"_s)) << line.text.toStdString();
    }
}

TEST(CouponThermalPreview, PixAfterTheCutMovesTheSampleDataToItsOwnSlip) {
    CouponData data = thermalPixReceipt();
    // With a reveal address set, a third code would be possible; the count of two further down
    // shows that it is left out.
    data.secureRevealQrUrl = u"https://exemplo.test/r/1"_s;
    Input input = thermalInputFor(data);
    input.pixAfterCut = true;
    const Content content = buildContent(input);
    // Fatal, because the block is dereferenced from here on.
    ASSERT_TRUE(content.pixBlock);
    // The slip shows sample PIX data, whatever the receipt had.
    EXPECT_EQ(content.pixBlock->pixKey, u"00.000.000/0001-00"_s);
    EXPECT_EQ(content.pixBlock->pixBeneficiaryName, u"Sucata Boa Vista"_s);
    // The body may hold neither the sample key nor the receipt's own: the payment data has moved
    // to the slip.
    for (const ThermalTextLine &line : content.lines) {
        EXPECT_FALSE(line.text.contains(u"00.000.000/0001-00"_s)) << line.text.toStdString();
        EXPECT_FALSE(line.text.contains(u"12345678909"_s)) << line.text.toStdString();
    }
    const Layout layout = layOut(content, QString(), CouponFormat::mm80, true);
    // The slip's PIX and order codes; no reveal code anywhere.
    EXPECT_EQ(thermalQrItems(layout), 2);
    // The lambda is called at once and collects the text items in drawing order, leaving out codes
    // and paper.
    const auto texts = [&] {
        QStringList out;
        for (const Item &item : layout.items) {
            if (item.kind == Item::Kind::text) {
                out.append(item.text);
            }
        }
        return out;
    }();
    EXPECT_TRUE(texts.contains(u"✂ CORTE DO PAPEL"_s));
    EXPECT_TRUE(texts.contains(u"Chave PIX: 00.000.000/0001-00"_s));
    EXPECT_TRUE(texts.contains(u"Contato: (41) 99999-0000"_s));
    // The caption of the reveal code must be missing along with the code itself.
    EXPECT_FALSE(texts.contains(u"Dados do cupom (exige senha)"_s));

    // A company without a name becomes "Empresa Exemplo".
    data.companyName = u"  "_s;
    // A name made of spaces counts as no name.
    EXPECT_EQ(withSamplePix(data).pixBeneficiaryName, u"Empresa Exemplo"_s);
}

// The company's lines beside the logo wrap at the column the logo leaves:
// every row is drawn whole inside it (none runs under the logo nor is cut at
// the column's left edge), every row of the name is bold, and the rows read
// the whole name and CNPJ.
TEST(CouponThermalPreview, TheHeaderBesideTheLogoWrapsInItsColumn) {
    // A real encoded picture this time, since the logo header has to be laid out.
    QImage blank(60, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    blank.save(&buffer, "PNG");
    CouponData data = thermalPixReceipt();
    data.companyName = u"Sucata Sul Comercio de Metais Ltda"_s;
    data.headerLines = {u"CNPJ: 11.222.333/0001-81"_s, u"Rua das Industrias, 1500 - Curitiba/PR"_s};
    data.companyStyle.showLogo = true;
    data.logoBytes = png;

    for (const CouponFormat format : {CouponFormat::mm58, CouponFormat::mm80}) {
        SCOPED_TRACE(couponFormatName(format).toStdString());
        const Content content = buildContent(thermalInputFor(data, format));
        ASSERT_TRUE(content.showLogoHeader);
        const Layout layout = layOut(content, QString(), format, false);
        // The logo's place in the list splits the layout: the rows checked below are the items
        // right after it.
        const auto logo = std::find_if(layout.items.begin(), layout.items.end(),
                                       [](const Item &item) { return item.kind == Item::Kind::logo; });
        // Fatal, as the end iterator must not be dereferenced or moved forward.
        ASSERT_NE(logo, layout.items.end());
        // The paper comes first, and its rectangle gives the right edge that the rows are measured
        // against.
        ASSERT_EQ(layout.items.front().kind, Item::Kind::paper);
        const double paperRight = layout.items.front().rect.right() - 10;  // inside its margin
        // The header's rows follow the logo, up to the line of dashes under it.
        QStringList nameRows;
        QStringList otherRows;
        for (auto item = logo + 1; item != layout.items.end() && !item->text.startsWith(u"---"_s); ++item) {
            ASSERT_EQ(item->kind, Item::Kind::text);
            // The advance is that of the unscaled font, so it is multiplied by the item's
            // horizontal scale to get the width on paper. It has to fit the item's own rectangle,
            // with 0.01 for rounding.
            const double drawn = QFontMetricsF(item->font).horizontalAdvance(item->text) * item->xScale;
            EXPECT_LE(drawn, item->rect.width() + 0.01) << item->text.toStdString();
            EXPECT_GE(item->rect.left(), logo->rect.right()) << item->text.toStdString();
            EXPECT_LE(item->rect.right(), paperRight + 0.01);
            (item->font.bold() ? nameRows : otherRows).append(item->text);
        }
        // Joining the bold rows with single spaces must give back the name exactly, so a word that
        // was split, lost or repeated fails here, and so does a name row that is not bold.
        EXPECT_EQ(nameRows.join(u' '), data.companyName);
        EXPECT_TRUE(otherRows.join(u' ').contains(u"CNPJ: 11.222.333/0001-81"_s)) << otherRows.join(u'|').toStdString();
        // The same holds for the two header lines taken together, in their order.
        EXPECT_EQ(otherRows.join(u' '), data.headerLines.join(u' '));
        // Wrapping is demanded just on the narrow paper; at 80 mm the name may fit in one row.
        if (format == CouponFormat::mm58) {
            EXPECT_GT(nameRows.size(), 1) << "the name wraps beside the 58 mm logo";
        }
    }
}
