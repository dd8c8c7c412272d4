/*
 * Proves that the pictures packed into the program open, and that receipts really use them. The
 * first test only decodes them. The others print a footer or a header through capturing callbacks,
 * or build an A4 PDF, and look for the picture in the result. Ink on the roll is measured by
 * counting set bits in the raster bytes, so a picture shows as a jump in that count. The asset
 * loaders are shared by the whole process, so tests that depend on them put the default back by
 * setting an empty function.
 */
#include "async_helpers.h"
#include "pdf_tools.h"
#include "service_test_fixture.h"

#include "utils/images/packaged_assets.h"
#include "utils/preferences/company_preferences.h"
#include "utils/receipts/coupon_escpos_io.h"
#include "utils/receipts/coupon_footer_escpos.h"
#include "utils/receipts/coupon_footer_templates.h"
#include "utils/receipts/coupon_pdf.h"
#include "utils/receipts/coupon_pdf_faces.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A missing resource and bytes that do not decode both end as a null QImage, so one isNull() check
// covers the two failures.
QImage packagedImage(const std::optional<QByteArray> &bytes) {
    return bytes ? QImage::fromData(*bytes) : QImage();
}

// Every ":/assets/" path the program reads: the receipts' logo lookup (A4 and
// roll), the company's default receipt logos, the desktop notice's icons and
// the receipt footers' icons.
TEST(PackagedAssets, EveryPathTheProgramReadsOpensAsAPicture) {
    // The two footer constants carry their own folder and need only ":/" in front, while the
    // company's default logos below are named relative to "assets/".
    QStringList paths = {u":/assets/api_online/quarvex_icone.png"_s, u":/assets/reciclar_300x300.png"_s,
                         u":/assets/windows/runner/resources/reciclar_300x300.png"_s,
                         u":/"_s + kCouponFooterGoogleMapsAsset, u":/"_s + kCouponFooterInstagramAsset};
    for (const QString &asset : CompanyPreferences::defaultCouponLogoAssets()) {
        paths << u":/assets/"_s + asset;
    }
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QImage image = packagedImage(readPackagedResource(path));
        // The fatal form leaves the test at the first picture that does not open; the trace above
        // names its path.
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(qMin(image.width(), image.height()), 64) << "big enough to print";
    }
    // A path that is not packed gives no value at all, which keeps a missing file apart from an
    // empty one.
    EXPECT_FALSE(readPackagedResource(u":/assets/nao_existe.png"_s).has_value());
}

// Counts the dark dots of an ESC/POS raster (GS v 0 after ESC a n).
int rasterInkDots(const QByteArray &raster) {
    int dots = 0;
    // The picture starts at byte 11: 3 bytes of ESC a n, then 8 of GS v 0 with its mode, width and
    // height. Each set bit is one dot. The cast to uchar comes before the widening, because a
    // signed 0x80 would be sign-extended and count 25 bits instead of 1.
    for (qsizetype i = 11; i < raster.size(); ++i) {
        dots += std::popcount(static_cast<unsigned>(static_cast<uchar>(raster[i])));
    }
    return dots;
}

struct FooterRasterPrint {
    QList<QByteArray> rasters;
};

// Runs the footer block to its end and keeps only the writes that are graphics; the text lines go
// to the second callback, which drops them.
FooterRasterPrint printFooterRasters(const QString &footer) {
    FooterRasterPrint print;
    runTask(appendCouponFooterEscPosBlock(
        footer, CouponFormat::mm80, 48,
        [&print](const QByteArray &bytes) {
            // GS stands at index 3, right after the three alignment bytes, and more than 11 bytes
            // means that at least one byte of picture follows the header.
            if (bytes.size() > 11 && bytes.at(3) == '\x1D') {
                print.rasters.append(bytes);
            }
        },
        [](const QString &, const EscPosTextStyle &) {}));
    return print;
}

TEST(PackagedAssets, BothFooterTemplatesPrintTheirIcon) {
    setCouponFooterAssetLoader({});
    const QString maps = CouponFooterTemplates::buildGoogleMapsMessage(u"g.page/sucata"_s);
    const QString insta = CouponFooterTemplates::buildInstagramMessage(u"@sucata"_s);
    const FooterRasterPrint mapsPrinted = printFooterRasters(maps);
    const FooterRasterPrint instaPrinted = printFooterRasters(insta);

    // Without the pictures: the stars alone, and no graphic for Instagram.
    setCouponFooterAssetLoader([](const QString &) { return std::nullopt; });
    const FooterRasterPrint starsOnly = printFooterRasters(maps);
    const FooterRasterPrint noCamera = printFooterRasters(insta);
    // Put back before the first ASSERT, since a failing one leaves the test at once and later
    // tests would inherit the loader that finds nothing.
    setCouponFooterAssetLoader({});

    ASSERT_EQ(mapsPrinted.rasters.size(), 1);
    ASSERT_EQ(starsOnly.rasters.size(), 1);
    // The stars are in both prints and cancel out, so the 500 dots of margin can only come from
    // the pin. A single raster in each print also shows that the pin is drawn into the stars' own
    // graphic.
    EXPECT_GT(rasterInkDots(mapsPrinted.rasters[0]), rasterInkDots(starsOnly.rasters[0]) + 500) << "the pin beside the stars";
    ASSERT_EQ(instaPrinted.rasters.size(), 1) << "the camera is printed";
    EXPECT_GT(rasterInkDots(instaPrinted.rasters[0]), 1000);
    EXPECT_TRUE(noCamera.rasters.isEmpty());
}

// A yard that has no logo of its own: the company's logo is not found on the
// service, and the receipts fall back to the product's icon.
class YardWithoutLogoTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function; the wrapper stops
        // this one as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"T1"_s, u"KEY-1"_s);
        service.on(u"GET"_s, u"/company/logo"_s, FakeReply::json(QJsonObject{{u"found"_s, false}}));
        // The three loaders are cleared so that an override left by another test cannot stand in
        // for the packaged icon.
        setCouponLogoAssetLoaderForTests({});
        setEscPosLogoAssetLoader({});
        CompanyPreferences::setLogoAssetLoaderForTests({});
        icon = packagedImage(readPackagedResource(u":/assets/api_online/quarvex_icone.png"_s));
        ASSERT_FALSE(icon.isNull());
    }

    static CouponData receipt() {
        CouponData data;
        data.companyName = u"Sucata Boa Vista"_s;
        data.operation = u"compra"_s;
        data.orderNumber = u"4587"_s;
        data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
        data.total = 475.0;
        data.itemCount = 1;
        data.companyStyle.showLogo = true;
        return data;
    }

    QImage icon;
};

TEST_F(YardWithoutLogoTest, TheA4ReceiptShowsTheProductsIcon) {
    for (const char *tool : {"pdfimages", "pdftotext"}) {
        if (!PdfTools::available(QString::fromLatin1(tool))) {
            // The skip returns from the test body, so nothing below runs without both tools.
            GTEST_SKIP() << "poppler-utils missing";
        }
    }
    const std::optional<QByteArray> logo = runTask(resolveLogoBytes(receipt()));
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(packagedImage(logo).size(), icon.size());

    const QByteArray pdf = runTask(buildA4Coupon(CouponTemplateVariant::standard, receipt(),
                                                 CouponLayoutSettings::defaultsFor(CouponFormat::a4), false));
    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), u"cupom.pdf"_s, pdf);
    EXPECT_FALSE(PdfTools::text(path, 1).value_or(QString()).contains(u"Logomarca"_s)) << "no empty logo box";
    // Restricted to page 1; each embedded image is written out as its own img-*.png.
    ASSERT_TRUE(PdfTools::run(u"pdfimages"_s, {u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path,
                                                 dir.filePath(u"img"_s)}));
    // The icon's picture is among the page's images: its size and its green tile.
    bool found = false;
    for (const QString &name : QDir(dir.path()).entryList({u"img-*.png"_s})) {
        const QImage image(dir.filePath(name));
        if (image.size() == icon.size()) {
            // One point inside the tile is compared by ranges rather than an exact colour, which
            // leaves room for small shifts on the way through the PDF.
            const QColor tile = image.pixelColor(40, 150);
            // A hit is kept once found, because other images of the page may have the icon's size,
            // such as a transparency mask exported beside its picture.
            found = found || (tile.green() > 100 && tile.red() < 60 && tile.blue() < 90);
        }
    }
    EXPECT_TRUE(found) << "the product's icon is drawn on the A4 receipt";
}

TEST_F(YardWithoutLogoTest, TheRollReceiptPrintsTheProductsIcon) {
    const std::optional<QByteArray> logo = runTask(resolveEscPosLogoBytes(receipt()));
    ASSERT_TRUE(logo.has_value());
    // SetUp has already failed if this resource does not open, so the optional holds a value here.
    // Passing the icon through the same conversion lets the comparison below be exact, byte for
    // byte.
    const std::optional<QByteArray> expected = normalizeLogoToEscPosBox(*readPackagedResource(
        u":/assets/api_online/quarvex_icone.png"_s));
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(*logo, *expected);

    QList<QByteArray> written;
    const bool printed = runTask(appendEscPosCompanyHeaderBlock(
        receipt(), CouponFormat::mm80, [&written](const QByteArray &bytes) { written.append(bytes); }));
    EXPECT_TRUE(printed);
    // Summed over all the writes, so the logo counts in full even if it is sent in several
    // rasters.
    int ink = 0;
    for (const QByteArray &bytes : written) {
        if (bytes.size() > 11 && bytes.contains("\x1D" "v0")) {
            ink += rasterInkDots(bytes);
        }
    }
    EXPECT_GT(ink, 2000) << "the icon's tile prints dark on the roll";
}

}  // namespace
