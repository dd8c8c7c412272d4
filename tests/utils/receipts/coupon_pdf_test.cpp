/*
 * Renders coupons to PDF and reads the files back with command-line tools, checking page sizes,
 * fonts, word positions and the QR codes that can be scanned. These tests start from the sample
 * built by purchase, change a few fields, render a roll or an A4 page, and store it in a temporary
 * directory for PdfTools to read; they skip themselves when a tool they need is not installed. The
 * others check page formats, job names, height estimates and column counts as plain values,
 * without making a PDF.
 */
#include "async_helpers.h"
#include "pdf_tools.h"
#include "qt_printers.h"
#include "service_test_fixture.h"

#include "utils/order_deep_link.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_payment_details.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_pdf.h"
#include "utils/receipts/coupon_termo.h"
#include "utils/receipts/cupom_termico_builder.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Takes the texts as they are to be printed. The total is not worked out from quantity and price,
// so a caller that wants a consistent line must pass figures that agree.
CouponLine itemLine(const QString &material, const QString &quantity, const QString &unit, const QString &total) {
    CouponLine line;
    line.material = material;
    line.quantity = quantity;
    line.unitPrice = unit;
    line.total = total;
    return line;
}

// A purchase of `count` lines paid by PIX to a CPF key, with its order code.
CouponData purchase(int count = 3) {
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.headerLines = {u"CNPJ: 11.222.333/0001-81"_s, u"Curitiba/PR"_s};
    data.operation = u"compra"_s;
    data.orderNumber = u"4587"_s;
    data.authenticationCode = u"AB12CD"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    for (int i = 0; i < count; ++i) {
        // Numbered from 1, so that each line can be found by its own name in the page's text.
        data.lines.append(itemLine(u"Cobre misto %1"_s.arg(i + 1), u"12,50 KG"_s, u"R$ 38,00"_s, u"R$ 475,00"_s));
    }
    data.itemCount = count;
    // Each line is 12,50 × 38,00 = 475,00, so the coupon's total agrees with its lines: three
    // lines give 1425,00.
    data.total = 475.0 * count;
    data.counterpartyLabel = u"Fornecedor"_s;
    data.counterpartyValue = u"José Ferreira"_s;
    data.pixKey = u"12345678909"_s;
    data.pixKeyType = u"cpf"_s;
    data.pixBeneficiaryName = u"José Ferreira"_s;
    data.pixCpfCnpj = u"12345678909"_s;
    data.pixIncludeAmountInQr = true;
    // Off in the sample, so the roll tests that expect a logo have to turn it on.
    data.companyStyle.showLogo = false;
    return data;
}

// Keeps the format's defaults and replaces only the authentication display. Without a second
// argument both the order's QR code and its printed code are asked for.
CouponLayoutSettings layoutFor(CouponFormat format, CouponAuthDisplay display = CouponAuthDisplay::qrAndCode) {
    return CouponLayoutSettings::defaultsFor(format).copyWith(display);
}

QByteArray pngLogo() {
    QImage image(60, 40, QImage::Format_RGB32);
    // Qt::darkGreen is (0, 128, 0), a colour that RollLogoHeaderWrapsBesideTheLogo searches for on
    // the rendered page. Another colour here needs new limits there.
    image.fill(Qt::darkGreen);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

bool missing(std::initializer_list<QString> tools) {
    return std::any_of(tools.begin(), tools.end(), [](const QString &tool) { return !PdfTools::available(tool); });
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave the helper and let the test run on.
#define SKIP_WITHOUT(...)                                             \
    if (missing({__VA_ARGS__})) {                                     \
        GTEST_SKIP() << "poppler-utils or zbar-tools not installed"; \
    }

class CouponPdfFiles : public ::testing::Test {
protected:
    // Tests that need two PDFs side by side must give them different names, since all go to the
    // same directory. The header check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    QString write(const QByteArray &pdf, const QString &name = u"cupom.pdf"_s) {
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        return PdfTools::writeFile(dir.path(), name, pdf);
    }
    // Text that could not be extracted becomes an empty string, so a search for expected words
    // then fails as an ordinary check with no need to test an optional first.
    QString allText(const QString &path) { return PdfTools::text(path).value_or(QString()); }

    // Deleted with its contents when the fixture is destroyed; GoogleTest makes a new fixture for
    // each test, so no PDF is left over for the next one.
    QTemporaryDir dir;
};

}  // namespace

// ---- page formats, estimates, names ----

TEST(CouponPdfPages, FixedPageFormats) {
    // A point is 1/72 inch, so millimetres become points by × 72 / 25.4: 210 mm gives 595.28, 297
    // mm gives 841.89 and the 20 mm margins give 56.69.
    const CouponPageFormat a4 = couponPageFormat(CouponFormat::a4);
    EXPECT_NEAR(a4.width, 595.275590551181, 1e-9);
    EXPECT_NEAR(a4.height, 841.8897637795275, 1e-9);
    EXPECT_NEAR(a4.marginLeft, 56.69291338582677, 1e-9);
    EXPECT_NEAR(a4.marginBottom, 56.69291338582677, 1e-9);
    // Rolls have a fixed height here too, 320 mm for the wide one and 280 mm for the narrow one,
    // and the wide one has no left margin.
    const CouponPageFormat roll80 = couponPageFormat(CouponFormat::mm80);
    EXPECT_NEAR(roll80.width, 226.77165354330708, 1e-9);
    EXPECT_NEAR(roll80.height, mmToPt(320), 1e-9);
    EXPECT_EQ(roll80.marginLeft, 0);
    const CouponPageFormat roll58 = couponPageFormat(CouponFormat::mm58);
    EXPECT_NEAR(roll58.width, mmToPt(58), 1e-9);
    EXPECT_NEAR(roll58.height, mmToPt(280), 1e-9);
}

TEST(CouponPdfPages, JobNames) {
    struct Case {
        QString operation;
        QString order;
        CouponFormat format;
        QString expected;
    };
    // The order keeps letters, digits and hyphens with their case: "#12/3" becomes "123" and "A-77
    // b" becomes "A-77b". When nothing is left, or there was no order, "pedido" takes its place.
    // The operation is lowercased and its run of blanks becomes a single hyphen.
    const Case cases[] = {
        {u"venda"_s, u"#12/3"_s, CouponFormat::a4, u"cupom-venda-123-a4"_s},
        {u"venda"_s, u"#/!"_s, CouponFormat::mm58, u"cupom-venda-pedido-mm58"_s},
        {u"venda"_s, QString(), CouponFormat::mm58, u"cupom-venda-pedido-mm58"_s},
        {u"Compra  de Sucata"_s, u"A-77 b"_s, CouponFormat::mm80, u"cupom-compra-de-sucata-A-77b-mm80"_s},
    };
    for (const Case &c : cases) {
        CouponData data;
        data.operation = c.operation;
        data.orderNumber = c.order;
        EXPECT_EQ(buildJobName(data, c.format), c.expected) << c.order;
    }
}

TEST(CouponPdfPages, ThermalHeightEstimate) {
    CouponData one;
    // One line with no order number, so the figures below are the base heights of the three
    // variants, without any authentication block.
    one.lines = {itemLine(u"Cobre"_s, u"1 KG"_s, u"R$ 1,00"_s, u"R$ 1,00"_s)};
    CouponLayoutSettings none = layoutFor(CouponFormat::mm80, CouponAuthDisplay::none);
    // Set by hand so that the QR code's share of the heights below is a known 40, whatever the
    // format's default is.
    none.qrCodeSizeMm = 40;
    EXPECT_DOUBLE_EQ(estimateThermalHeight(one, CouponTemplateVariant::standard, none), 206);
    EXPECT_DOUBLE_EQ(estimateThermalHeight(one, CouponTemplateVariant::compact, none), 173);
    EXPECT_DOUBLE_EQ(estimateThermalHeight(one, CouponTemplateVariant::tabular, none), 202);

    CouponData coded = one;
    // An order number is enough for the authentication block to count; no authentication code is
    // set.
    coded.orderNumber = u"12"_s;
    struct Case {
        CouponAuthDisplay display;
        bool restricted;
        double added;
    };
    // The QR code adds its size plus 12 and the printed code adds 14, so both together make 206 +
    // 66 = 272. A restricted purchase counts the QR code even when the display is none, giving 206
    // + 52 = 258, because its roll prints that code regardless.
    const Case cases[] = {
        {CouponAuthDisplay::qrAndCode, false, 40 + 12 + 14},
        {CouponAuthDisplay::codeOnly, false, 14},
        {CouponAuthDisplay::qrOnly, false, 40 + 12},
        {CouponAuthDisplay::none, false, 0},
        {CouponAuthDisplay::none, true, 40 + 12},
    };
    for (const Case &c : cases) {
        CouponLayoutSettings settings = none.copyWith(c.display);
        CouponData data = coded;
        data.restrictedPurchase = c.restricted;
        EXPECT_DOUBLE_EQ(estimateThermalHeight(data, CouponTemplateVariant::standard, settings), 206 + c.added)
            << couponAuthDisplayName(c.display).toStdString() << c.restricted;
    }
}

TEST(CouponPdfPages, VisualLinesCountDetailsAndThePaidBlock) {
    CouponData data;
    CouponLine line = itemLine(u"Cobre"_s, u"1 KG"_s, u"R$ 1,00"_s, u"R$ 1,00"_s);
    line.detailLines = {u"Tara 2 KG"_s, u"Impureza 1 KG"_s};
    data.lines = {line, itemLine(u"Latao"_s, u"1 KG"_s, u"R$ 1,00"_s, u"R$ 1,00"_s)};
    const CouponLayoutSettings settings = layoutFor(CouponFormat::mm80);
    // Two item lines plus the two detail lines of the first one make 4.
    EXPECT_EQ(estimateCouponVisualLineCount(data, settings), 4);
    data.alreadyPaid = true;
    const int paid = static_cast<int>(buildCouponPaidStatusLines(data).size());
    // Were there no status lines, the check below would only prove the constant 2 and say nothing
    // about the paid block.
    ASSERT_GT(paid, 0);
    // The paid block adds its own status lines and two more on top of the 4 counted before.
    EXPECT_EQ(estimateCouponVisualLineCount(data, settings), 4 + paid + 2);
}

TEST(CouponPdfPages, RollColumnsAndFontFitTheWidth) {
    // The change from 32 to 48 columns happens at exactly 70 mm, and 70 itself belongs to the
    // wider layout.
    EXPECT_EQ(CupomTermicoBuilder::columnsForRollWidthMm(70.0), 48);
    EXPECT_EQ(CupomTermicoBuilder::columnsForRollWidthMm(69.9), 32);
    EXPECT_EQ(CupomTermicoBuilder::columnsForRollWidthMm(58.0), 32);
    // Every column on the page: columns × 0.6 × size equals the usable width.
    for (const double widthMm : {80.0, 58.0}) {
        const int columns = CupomTermicoBuilder::columnsForRollWidthMm(widthMm);
        // Courier's characters are all 0.6 of the font size wide. An 80 mm roll is 226.77 pt, so
        // 48 columns need 226.77 / 28.8 = 7.87 pt; a 58 mm roll is 164.41 pt, so 32 columns need
        // 164.41 / 19.2 = 8.56 pt.
        const double size = thermalFontSizeFor(mmToPt(widthMm), columns);
        EXPECT_NEAR(columns * 0.6 * size, mmToPt(widthMm), 1e-9);
    }
}

// ---- roll pages ----

TEST_F(CouponPdfFiles, RollOf80mmFitsItsPageInCourierWithBothQrCodes) {
    SKIP_WITHOUT(u"pdfinfo"_s, u"pdffonts"_s, u"pdftotext"_s, u"pdftoppm"_s, u"zbarimg"_s);
    const CouponData data = purchase(4);
    const QString path = write(renderThermalCoupon(CouponTemplateVariant::standard, data,
                                                   layoutFor(CouponFormat::mm80), 80, std::nullopt, 2));
    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->first, 226.77, 0.01);

    const auto fonts = PdfTools::fonts(path);
    ASSERT_TRUE(fonts);
    QStringList names;
    for (const auto &[name, embedded] : *fonts) {
        names << name;
        // Courier and Courier-Bold belong to the standard PDF fonts, which a viewer supplies
        // itself, so the file can name them without carrying them.
        EXPECT_FALSE(embedded) << name;
    }
    // The list is reduced and sorted because the comparison below is by position, while the order
    // and number of font entries in the file do not matter.
    names.removeDuplicates();
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Courier"_s, u"Courier-Bold"_s}));

    const auto words = PdfTools::words(path);
    ASSERT_TRUE(words);
    bool total = false;
    for (const PdfTools::Word &word : *words) {
        total = total || word.text.contains(u"total"_s, Qt::CaseInsensitive);
        EXPECT_GE(word.xMin, 0.0) << word.text;
        // The 0.01 leaves room for rounding in the reported coordinates; a word that really runs
        // off the roll goes over by far more.
        EXPECT_LE(word.xMax, word.pageWidth + 0.01) << word.text;
    }
    EXPECT_TRUE(total);

    const auto codes = PdfTools::qrTexts(path, dir.path());
    ASSERT_TRUE(codes);
    EXPECT_TRUE(codes->contains(buildCouponPixEmvPayload(data))) << *codes;
    EXPECT_TRUE(codes->contains(OrderDeepLink::buildAuthQrPayload(u"AB12CD"_s, u"4587"_s))) << *codes;
    // Together with the two checks above this means the payment and the order codes are there and
    // nothing else scans.
    EXPECT_EQ(codes->size(), 2);
}

TEST_F(CouponPdfFiles, RollLogoHeaderStaysInCourier) {
    SKIP_WITHOUT(u"pdffonts"_s, u"pdftotext"_s);
    CouponData data = purchase(1);
    // Needed besides the logo bytes passed to the renderer, since purchase switches the logo off.
    data.companyStyle.showLogo = true;
    const QString path = write(renderThermalCoupon(CouponTemplateVariant::standard, data,
                                                   layoutFor(CouponFormat::mm58), 58, pngLogo(), 2));
    const auto fonts = PdfTools::fonts(path);
    ASSERT_TRUE(fonts);
    for (const auto &[name, embedded] : *fonts) {
        EXPECT_TRUE(name.startsWith(u"Courier"_s)) << name;
    }
    const QString text = allText(path);
    EXPECT_EQ(text.count(u"Sucata Boa Vista"_s), 1) << text;  // the logo's row, not the text header too
}

// On a 58 mm roll the company's lines beside the logo wrap in the column it
// leaves: the whole name and the CNPJ read in order, every word right of the
// logo (found on the rendered page by its colour) and inside the page.
TEST_F(CouponPdfFiles, RollLogoHeaderWrapsBesideTheLogo) {
    SKIP_WITHOUT(u"pdftotext"_s, u"pdftoppm"_s);
    CouponData data = purchase(1);
    data.companyName = u"Sucata Sul Comercio de Metais Ltda"_s;
    data.companyStyle.showLogo = true;
    const QString path = write(renderThermalCoupon(CouponTemplateVariant::standard, data,
                                                   layoutFor(CouponFormat::mm58), 58, pngLogo(), 2));

    // At 288 dots per inch a point is exactly 4 pixels, so pixel columns convert to the points
    // used by the word boxes without awkward fractions.
    constexpr int dpi = 288;
    const QString prefix = dir.filePath(u"pagina"_s);
    // Only page 1 is drawn. With -singlefile pdftoppm adds no page number to the name, which is
    // why the image is read back as the prefix plus ".png".
    ASSERT_TRUE(PdfTools::run(u"pdftoppm"_s, {u"-r"_s, QString::number(dpi), u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                                              u"-png"_s, u"-singlefile"_s, path, prefix}));
    const QImage page(prefix + u".png"_s);
    ASSERT_FALSE(page.isNull());
    int logoRight = -1;  // the logo's last column of pixels
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            // The limits are loose around (0, 128, 0) to accept blended pixels on the logo's edge,
            // yet black text fails on green and white paper fails on red and blue.
            if (pixel.green() > 90 && pixel.red() < 60 && pixel.blue() < 60) {
                logoRight = std::max(logoRight, x);
            }
        }
    }
    ASSERT_GT(logoRight, 0) << "the logo is drawn";
    // The + 1 takes the right edge of the last green column instead of its left one: column 199
    // gives 200 × 72 / 288 = 50 pt.
    const double logoRightPt = (logoRight + 1) * 72.0 / dpi;

    const auto words = PdfTools::words(path);
    ASSERT_TRUE(words);
    // Splitting at blanks matches how pdftotext reports words. The name has 6 and the two header
    // lines have 3, so 9 words are expected.
    const QStringList header = (data.companyName + u" "_s + data.headerLines.join(u' ')).split(u' ');
    // Has to stop the test, because the loop reads words by the index of the header and would run
    // past the end of a shorter list.
    ASSERT_GE(words->size(), header.size());
    QStringList read;
    for (qsizetype i = 0; i < header.size(); ++i) {
        // Relies on the company's lines being the first words of the page, so anything printed
        // above or between them shows up as a difference in read.
        const PdfTools::Word &word = words->at(i);
        read.append(word.text);
        EXPECT_GE(word.xMin, logoRightPt) << word.text.toStdString() << " covers the logo";
        EXPECT_LE(word.xMax, word.pageWidth + 0.01) << word.text.toStdString();
    }
    EXPECT_EQ(read, header);
}

TEST_F(CouponPdfFiles, PaidAndRestrictedRollsShowOnlyTheOrderQr) {
    SKIP_WITHOUT(u"pdftotext"_s, u"pdftoppm"_s, u"zbarimg"_s);
    const QString orderQr = OrderDeepLink::buildAuthQrPayload(u"AB12CD"_s, u"4587"_s);
    CouponData paid = purchase(2);
    paid.alreadyPaid = true;
    paid.paymentStatusLabel = u"PAGO"_s;
    CouponData restricted = purchase(2);
    restricted.restrictedPurchase = true;
    for (const auto &[name, data] : {std::pair{"paid", paid}, std::pair{"restricted", restricted}}) {
        // Neither shows a PIX code; the order's shows even without authDisplay asking for it when restricted.
        const CouponAuthDisplay display = data.restrictedPurchase ? CouponAuthDisplay::none : CouponAuthDisplay::qrOnly;
        const QString path = write(renderThermalCoupon(CouponTemplateVariant::standard, data,
                                                       layoutFor(CouponFormat::mm80, display), 80, std::nullopt, 2),
                                   QString::fromLatin1(name) + u".pdf"_s);
        const auto codes = PdfTools::qrTexts(path, dir.path());
        ASSERT_TRUE(codes) << name;
        // Compared as a whole list, so an extra PIX code fails the test just as a missing order
        // code does.
        EXPECT_EQ(*codes, QStringList{orderQr}) << name;
    }
    // Here the default display is used, with QR code and printed code, to check that a restricted
    // roll names no amount in that layout either.
    const QString text = allText(PdfTools::writeFile(
        dir.path(), u"r.pdf"_s,
        renderThermalCoupon(CouponTemplateVariant::standard, restricted, layoutFor(CouponFormat::mm80), 80,
                            std::nullopt, 2)));
    EXPECT_FALSE(text.contains(u"R$"_s)) << text;
}

TEST_F(CouponPdfFiles, BankAccountPrintsTheBankBlockInsteadOfAQr) {
    SKIP_WITHOUT(u"pdftotext"_s, u"pdftoppm"_s, u"zbarimg"_s);
    CouponData data = purchase(1);
    // No key is left to build a PIX code from; the account fields set below are what the roll
    // prints in its place.
    data.pixKey.reset();
    data.pixKeyType = u"conta"_s;
    data.bankName = u"Banco do Brasil"_s;
    data.bankAgency = u"1234"_s;
    data.bankAccount = u"56789-0"_s;
    const QString path = write(renderThermalCoupon(CouponTemplateVariant::standard, data,
                                                   layoutFor(CouponFormat::mm80, CouponAuthDisplay::none), 80,
                                                   std::nullopt, 2));
    const QString text = allText(path);
    // The roll prints this block in capitals without accents, so the bank's name comes out
    // uppercased. The account's type was never set and is printed as not informed instead of being
    // left out.
    EXPECT_TRUE(text.contains(u"DADOS BANCARIOS"_s)) << text;
    EXPECT_TRUE(text.contains(u"Banco: BANCO DO BRASIL"_s)) << text;
    EXPECT_TRUE(text.contains(u"Tipo conta: NAO INFORMADO"_s)) << text;
    const auto codes = PdfTools::qrTexts(path, dir.path());
    // With the order's QR code switched off too, nothing should scan. Both no result and an empty
    // list are accepted as finding no code.
    EXPECT_FALSE(codes && !codes->isEmpty());
}

// ---- A4 ----

TEST_F(CouponPdfFiles, A4InHelveticaWithItsQrPanels) {
    SKIP_WITHOUT(u"pdffonts"_s, u"pdftotext"_s, u"pdftoppm"_s, u"zbarimg"_s, u"pdfinfo"_s);
    CouponData data = purchase(3);
    data.operatorName = u"Marina"_s;
    // No logo is passed, so the page prints the word "Logomarca" in its place, one of the texts
    // looked for below. The term test passes a logo and expects that word to be gone.
    const QString path = write(renderA4Coupon(CouponTemplateVariant::standard, data, layoutFor(CouponFormat::a4),
                                              false, std::nullopt, 2));
    EXPECT_EQ(PdfTools::pageCount(path), 1);
    const auto fonts = PdfTools::fonts(path);
    ASSERT_TRUE(fonts);
    for (const auto &[name, embedded] : *fonts) {
        EXPECT_TRUE(name == u"Helvetica"_s || name == u"Helvetica-Bold"_s) << name;
        EXPECT_FALSE(embedded);
    }
    const QString text = allText(path);
    for (const QString &expected :
         {u"Logomarca"_s, u"Pedido: 4587"_s, u"Fornecedor: José Ferreira"_s, u"Descrição"_s, u"Unitário"_s,
          u"Cobre misto 3"_s, u"Itens: 3"_s, u"Peso total:"_s, u"Operador: Marina"_s, u"Total: R$"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text;
    }
    // A purchase has no "Comprovante de" title.
    EXPECT_FALSE(text.contains(u"Comprovante de"_s));
    const auto codes = PdfTools::qrTexts(path, dir.path(), 300);
    ASSERT_TRUE(codes);
    EXPECT_TRUE(codes->contains(buildCouponPixEmvPayload(data))) << *codes;
    EXPECT_TRUE(codes->contains(OrderDeepLink::buildAuthQrPayload(u"AB12CD"_s, u"4587"_s))) << *codes;
}

TEST_F(CouponPdfFiles, A4TermStartsOnThePageAfterTheReceipt) {
    SKIP_WITHOUT(u"pdftotext"_s, u"pdfinfo"_s);
    CouponData data = purchase(2);
    data.printTermoResponsabilidade = true;
    data.responsavelTrouxeNome = u"Carlos Lima"_s;
    const QString path = write(renderA4Coupon(CouponTemplateVariant::standard, data, layoutFor(CouponFormat::a4),
                                              false, pngLogo(), 2));
    // Stops here on another count, since the checks below read page 2 by number.
    ASSERT_EQ(PdfTools::pageCount(path), 2);
    const QString first = PdfTools::text(path, 1).value_or(QString());
    const QString second = PdfTools::text(path, 2).value_or(QString());
    // Checked on both pages: the title must be on the second and must not have started in the
    // space left below the receipt.
    EXPECT_FALSE(first.contains(u"TERMO DE RESPONSABILIDADE"_s));
    EXPECT_FALSE(first.contains(u"Logomarca"_s));  // the logo is drawn
    EXPECT_TRUE(second.contains(u"TERMO DE RESPONSABILIDADE"_s)) << second;
    EXPECT_TRUE(second.contains(u"Quem trouxe: Carlos Lima"_s)) << second;
    EXPECT_TRUE(second.contains(u"Quem recebeu: José Ferreira"_s)) << second;
    // The term lists the materials again, each with its quantity but here checked without price.
    EXPECT_TRUE(second.contains(u"Cobre misto 1 - 12,50 KG"_s)) << second;
    EXPECT_TRUE(second.contains(u"Assinatura do fornecedor"_s)) << second;
}

TEST_F(CouponPdfFiles, A4TermWithoutAConfiguredTextPrintsTheBuiltInParagraphs) {
    SKIP_WITHOUT(u"pdftotext"_s);
    // The term's settings are stored first and then carried onto the coupon by
    // applyTermoPrefsToCoupon; the renderer itself gets only the coupon.
    runTask(CouponPreferences::setPrintTermoResponsabilidade(true));
    runTask(CouponPreferences::setTermoResponsabilidadeTexto(QString()));
    const CouponData data = runTask(applyTermoPrefsToCoupon(purchase(2)));
    ASSERT_TRUE(data.printTermoResponsabilidade);
    const QString path = write(renderA4Coupon(CouponTemplateVariant::standard, data, layoutFor(CouponFormat::a4),
                                              false, std::nullopt, 2));
    // Line breaks and the spacing of wrapped lines do not count.
    const QString text = allText(path).simplified();
    for (const QString &paragraph :
         {u"Declaro, sob minha inteira responsabilidade, que sou o legítimo proprietário dos materiais ora "
          u"vendidos, que sua procedência é lícita e que assumo integral responsabilidade civil e penal pela origem "
          u"dos materiais ofertados, nos termos do § 2º do art. 3º da Lei Estadual do Paraná nº 21.154/2022."_s,
          u"Estou ciente de que a prestação de declaração falsa poderá sujeitar-me às responsabilidades civis, "
          u"penais e administrativas cabíveis."_s}) {
        EXPECT_TRUE(text.contains(paragraph)) << paragraph.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(CouponPdfFiles, A4RestrictedPurchaseCarriesNoMoney) {
    SKIP_WITHOUT(u"pdftotext"_s, u"pdftoppm"_s, u"zbarimg"_s);
    CouponData data = purchase(3);
    data.restrictedPurchase = true;
    // The term is switched on as well, so the search for "R$" covers its page along with the
    // receipt.
    data.printTermoResponsabilidade = true;
    const QString path = write(renderA4Coupon(CouponTemplateVariant::standard, data, layoutFor(CouponFormat::a4),
                                              false, std::nullopt, 2));
    const QString text = allText(path);
    EXPECT_FALSE(text.contains(u"R$"_s)) << text;
    EXPECT_FALSE(text.contains(u"Unitário"_s));
    EXPECT_FALSE(text.contains(u"Total:"_s));
    EXPECT_TRUE(text.contains(u"Sucata Boa Vista"_s));  // A4 keeps the company header
    // Who is to be paid still appears, as text with the CPF key punctuated; only the amounts and
    // the payment's QR code are held back.
    EXPECT_TRUE(text.contains(u"Beneficiário PIX: José Ferreira"_s)) << text;
    EXPECT_TRUE(text.contains(u"Chave PIX: 123.456.789-09"_s)) << text;
    const auto codes = PdfTools::qrTexts(path, dir.path(), 300);
    ASSERT_TRUE(codes);
    // The default display also asks for the order's code, and it has to be the single one on the
    // pages.
    EXPECT_EQ(*codes, QStringList{OrderDeepLink::buildAuthQrPayload(u"AB12CD"_s, u"4587"_s)});
}

TEST_F(CouponPdfFiles, A4TextInsteadOfQrAndAuthQrOnly) {
    SKIP_WITHOUT(u"pdftotext"_s, u"pdftoppm"_s, u"zbarimg"_s);
    CouponData data = purchase(2);
    // The fourth argument asks for text in place of QR codes: the authentication code then follows
    // "Pedido:" and the PIX key is written out.
    const QString textPath = write(renderA4Coupon(CouponTemplateVariant::standard, data, layoutFor(CouponFormat::a4),
                                                  true, std::nullopt, 2),
                                   u"text.pdf"_s);
    const QString text = allText(textPath);
    EXPECT_TRUE(text.contains(u"Pedido: AB12CD"_s)) << text;
    EXPECT_TRUE(text.contains(u"Chave PIX: 123.456.789-09"_s)) << text;
    const auto none = PdfTools::qrTexts(textPath, dir.path());
    EXPECT_FALSE(none && !none->isEmpty());

    // The same coupon now shrinks to the order number and its QR code, with no item count and no
    // company header. The QR flag goes back to false, as text instead of codes would leave nothing
    // to scan.
    data.printAuthQrOnly = true;
    const QString onlyPath = write(renderA4Coupon(CouponTemplateVariant::standard, data, layoutFor(CouponFormat::a4),
                                                  false, std::nullopt, 2),
                                   u"only.pdf"_s);
    const QString only = allText(onlyPath);
    EXPECT_TRUE(only.contains(u"Pedido: 4587"_s));
    EXPECT_FALSE(only.contains(u"Itens:"_s));
    EXPECT_FALSE(only.contains(u"Sucata Boa Vista"_s));
    const auto codes = PdfTools::qrTexts(onlyPath, dir.path());
    ASSERT_TRUE(codes);
    EXPECT_EQ(*codes, QStringList{OrderDeepLink::buildAuthQrPayload(u"AB12CD"_s, u"4587"_s)});
}

TEST_F(CouponPdfFiles, A4LongReceiptFlowsOntoMorePagesKeepingEveryLine) {
    SKIP_WITHOUT(u"pdftotext"_s, u"pdfinfo"_s);
    CouponData data = purchase(60);
    data.footerMessage = u"Obrigado pela preferência!"_s;
    const QString path = write(renderA4Coupon(CouponTemplateVariant::standard, data, layoutFor(CouponFormat::a4),
                                              false, std::nullopt, 2));
    EXPECT_GE(PdfTools::pageCount(path).value_or(0), 2);
    const QString text = allText(path);
    for (int i = 1; i <= 60; ++i) {
        // The character after the number matters: a plain search for "Cobre misto 1" would also be
        // met by "Cobre misto 10" and hide a lost line.
        EXPECT_TRUE(text.contains(u"Cobre misto %1 "_s.arg(i)) || text.contains(u"Cobre misto %1\n"_s.arg(i))) << i;
    }
    EXPECT_TRUE(text.contains(u"Obrigado pela preferência!"_s));
    const auto words = PdfTools::words(path);
    ASSERT_TRUE(words);
    for (const PdfTools::Word &word : *words) {
        // A line placed below the paper's edge would still be found in the text, so its position
        // is checked as well.
        EXPECT_LE(word.yMax, word.pageHeight) << word.text;
    }
}

// ---- the layout callback ----

class CouponLayoutCallbackTest : public ServiceTestFixture {};

TEST_F(CouponLayoutCallbackTest, RollTakesTheProposedWidthAndA4IgnoresIt) {
    if (missing({u"pdfinfo"_s})) {
        GTEST_SKIP() << "pdfinfo missing";
    }
    CouponData data = purchase(1);
    data.logoBytes = pngLogo();  // no lookup
    QTemporaryDir dir;
    struct Case {
        CouponFormat format;
        double proposed;
        double width;
    };
    // A proposed width of 0 means the roll's own width. 100 pt is about 35.3 mm and is raised to
    // 40 mm, while 72 mm is taken as it is. A4 stays at 210 mm whatever is proposed.
    const Case cases[] = {
        {CouponFormat::mm80, 0, mmToPt(80)},
        {CouponFormat::mm58, 0, mmToPt(58)},
        {CouponFormat::mm80, 100, mmToPt(40)},
        {CouponFormat::mm80, mmToPt(72), mmToPt(72)},
        {CouponFormat::a4, 100, mmToPt(210)},
    };
    for (const Case &c : cases) {
        const CouponLayoutCallback layout =
            couponLayoutFor(c.format, CouponTemplateVariant::standard, data, layoutFor(c.format));
        CouponPageFormat page;
        page.width = c.proposed;
        // Only the width is compared below; this height is far too small for a coupon and must not
        // stop the rendering.
        page.height = 10;
        const QByteArray pdf = runTask(layout(page));
        const auto size = PdfTools::pageSize(PdfTools::writeFile(dir.path(), u"p.pdf"_s, pdf));
        ASSERT_TRUE(size);
        EXPECT_NEAR(size->first, c.width, 0.01) << c.proposed;
    }
}

TEST_F(CouponPdfFiles, SecureReceiptAddressHidesThePaymentAndShowsItsQr) {
    SKIP_WITHOUT(u"pdftotext"_s, u"pdftoppm"_s, u"zbarimg"_s);
    CouponData data = purchase(1);
    // The blanks around the address are deliberate: the code scanned below must hold it trimmed.
    data.secureRevealQrUrl = u"  https://cupom.example/abc  "_s;
    const QString path = write(renderThermalCoupon(CouponTemplateVariant::standard, data,
                                                   layoutFor(CouponFormat::mm80, CouponAuthDisplay::none), 80,
                                                   std::nullopt, 2));
    EXPECT_TRUE(allText(path).contains(u"Dados do cupom (exige senha)"_s));
    const auto codes = PdfTools::qrTexts(path, dir.path());
    ASSERT_TRUE(codes);
    // The order's code is off through the display, and the sample's PIX key would normally give a
    // code, so a single entry shows that the payment was withheld.
    EXPECT_EQ(*codes, QStringList{u"https://cupom.example/abc"_s});
}

TEST_F(CouponPdfFiles, A4RowsShrinkOnceTheReceiptIsDense) {
    SKIP_WITHOUT(u"pdftotext"_s);
    // Display lines plus detail lines above 17 make the receipt dense: rows at
    // 0.88 of the row size instead of 0.94.
    const auto rowWordHeight = [this](int lines, int details, CouponTemplateVariant variant) {
        CouponData data = purchase(lines);
        for (int i = 0; i < details; ++i) {
            // The remainder spreads the details over the lines in turn: 8 details on 9 lines give
            // one each to the first 8.
            data.lines[i % lines].detailLines.append(u"Tara %1 KG"_s.arg(i + 1));
        }
        CouponLayoutSettings settings = layoutFor(CouponFormat::a4);
        // A fixed body size, so that only the number of lines and the variant differ between the
        // measurements.
        settings.bodyFontSize = 10;
        const QString path = write(renderA4Coupon(variant, data, settings, false, std::nullopt, 2), u"dense.pdf"_s);
        const auto words = PdfTools::words(path);
        for (const PdfTools::Word &word : words.value_or(QList<PdfTools::Word>())) {
            // The height of the first "Cobre" stands for the row's font size, as a word's box
            // grows in proportion to it. Without such a word the result is 0, which the ASSERT
            // below catches before sparse is used as a divisor.
            if (word.text == u"Cobre"_s) {
                return word.yMax - word.yMin;
            }
        }
        return 0.0;
    };
    // 9 + 8 = 17 is the last count that is not dense, and 10 + 8 = 18 the first that is.
    const double sparse = rowWordHeight(9, 8, CouponTemplateVariant::standard);
    const double dense = rowWordHeight(10, 8, CouponTemplateVariant::standard);
    const double tabular = rowWordHeight(9, 8, CouponTemplateVariant::tabular);
    ASSERT_GT(sparse, 0.0);
    // Comparing ratios leaves out the font's own box height: 0.88 / 0.94 is about 0.936.
    EXPECT_NEAR(dense / sparse, 0.88 / 0.94, 0.01);
    // Both have 17 lines, so neither is dense and the 0.9 comes from the tabular variant alone.
    EXPECT_NEAR(tabular / sparse, 0.9, 0.01);
}

// The compact A4 receipt prints each line's quantity as weighed, with its
// unit, so a kilogram line and a unit line both multiply out to their totals.
TEST_F(CouponPdfFiles, A4CompactKeepsEachLinesQuantityAndUnit) {
    SKIP_WITHOUT(u"pdftotext"_s);
    // Starts with no lines and a total of 0; lines, count and total are then filled in to agree,
    // as 25,02 + 7,50 = 32,52.
    CouponData data = purchase(0);
    data.lines = {itemLine(u"Cobre"_s, u"0,556 KG"_s, u"R$ 45,00"_s, u"R$ 25,02"_s),
                  itemLine(u"Bateria"_s, u"3 UN"_s, u"R$ 2,50"_s, u"R$ 7,50"_s)};
    data.itemCount = 2;
    data.total = 32.52;
    const QString path = write(renderA4Coupon(CouponTemplateVariant::compact, data, layoutFor(CouponFormat::a4), false,
                                              std::nullopt, 2));
    const QStringList lines = PdfTools::lines(allText(path));
    // Captures material, quantity, unit, price and total from one whole line of text. Prices must
    // have two decimals, which the cents helper below depends on.
    static const QRegularExpression row(
        uR"(^(Cobre|Bateria) ([0-9.]+(?:,[0-9]+)?) (KG|UN) R\$ ([0-9.]+,[0-9]{2}) R\$ ([0-9.]+,[0-9]{2})$)"_s);
    // Dropping both separators leaves centavos: "45,00" becomes 4500 and "1.234,56" becomes
    // 123456. The text is taken by value because remove changes it.
    const auto cents = [](QString money) { return money.remove(u'.').remove(u',').toLongLong(); };
    QStringList quantities;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch()) {
            continue;
        }
        quantities.append(m.captured(2) + u' ' + m.captured(3));
        // Quantity in thousandths times the price in centavos, back to centavos.
        QString quantity = m.captured(2);
        quantity.remove(u'.');
        const QStringList parts = quantity.split(u',');
        // The decimals are padded to three digits before being read, so "12,5" counts as 12000 +
        // 500 and not 12000 + 5. A whole quantity such as "3" has no second part and gives 3000.
        const qint64 thousandths =
            parts.first().toLongLong() * 1000 + (parts.size() > 1 ? parts.at(1).leftJustified(3, u'0').toLongLong() : 0);
        // Adding 500 before dividing rounds to the nearest centavo in whole numbers. "0,556" at
        // 45,00 gives 556 × 4500 = 2502000, so 2502; "3" at 2,50 gives 3000 × 250 = 750000, so
        // 750.
        EXPECT_EQ((thousandths * cents(m.captured(4)) + 500) / 1000, cents(m.captured(5))) << line.toStdString();
    }
    // Also proves that both rows matched the pattern; without it a page with no matching row would
    // pass the loop unchecked.
    EXPECT_EQ(quantities, (QStringList{u"0,556 KG"_s, u"3 UN"_s})) << lines.join(u'\n').toStdString();
}
