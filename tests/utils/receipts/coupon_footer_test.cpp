/*
 * Checks the coupon footer from its message templates down to the printer bytes. The template
 * tests build, recognise and split footer texts, while the print tests run
 * appendCouponFooterEscPosBlock with two callbacks that record text and raster writes in one
 * ordered list. Icons come through a loader set for the whole process, so each test that prints
 * installs its own loader first. The last test checks the star drawing and the raster encoding
 * directly.
 */
#include "async_helpers.h"

#include "utils/receipts/coupon_footer_escpos.h"
#include "utils/receipts/coupon_footer_templates.h"
#include "utils/receipts/coupon_shared.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// What a footer block wrote, in order: text lines as "T|align|bold|text",
// raster images as "IMG|width|height", line feeds as "LF".
struct FooterRecording {
    // Text and byte writes go into the same list, so a test can check their order relative to each
    // other.
    QStringList events;
    QList<QByteArray> rasters;

    EscPosWriteText text() {
        // The callback keeps a pointer to this recording, which must therefore stay in place until
        // printing has finished.
        return [this](const QString &line, const EscPosTextStyle &style) {
            // The printed line is inserted last; inserted earlier, a "%2" inside it would be taken
            // for a placeholder by the next arg call.
            events.append(u"T|%1|%2|%3"_s.arg(style.align).arg(style.bold ? 1 : 0).arg(line));
        };
    }
    EscPosWriteBytes bytes() {
        return [this](const QByteArray &data) {
            // Whatever isn't a lone line feed is read as a raster command, so such data must hold
            // at least the 11 header bytes.
            if (data == "\n") {
                events.append(u"LF"_s);
                return;
            }
            // ESC a n, GS v 0 m xL xH yL yH
            const int rowBytes = static_cast<uchar>(data[7]) | (static_cast<uchar>(data[8]) << 8);
            const int height = static_cast<uchar>(data[9]) | (static_cast<uchar>(data[10]) << 8);
            events.append(u"IMG|%1|%2"_s.arg(rowBytes * 8).arg(height));
            rasters.append(data);
        };
    }
};

// Makes a PNG with an opaque red block in the middle half and transparent margins; at 40 x 60 the
// block covers x 10 to 29 and y 15 to 44.
QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = height / 4; y < 3 * height / 4; ++y) {
        for (int x = width / 4; x < 3 * width / 4; ++x) {
            image.setPixel(x, y, qRgba(200, 30, 30, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The block runs as a task and is finished by the time the recording is returned. The defaults are
// the 80 mm paper with its 48 columns.
FooterRecording printFooter(const QString &footer, CouponFormat format = CouponFormat::mm80, int width = 48) {
    FooterRecording recording;
    runTask(appendCouponFooterEscPosBlock(footer, format, width, recording.bytes(), recording.text()));
    return recording;
}

}  // namespace

TEST(CouponFooterTemplates, BuildDetectAndSplit) {
    // A blank link leaves the bare sentence with no trailing space. For Instagram, leading @ signs
    // are stripped and one is put back, so "@" alone counts as no handle.
    EXPECT_EQ(CouponFooterTemplates::buildGoogleMapsMessage(u"  "_s), u"★★★★★\nAvalie-nos no Google Maps"_s);
    EXPECT_EQ(CouponFooterTemplates::buildGoogleMapsMessage(u" https://g.page/x "_s),
              u"★★★★★\nAvalie-nos no Google Maps https://g.page/x"_s);
    EXPECT_EQ(CouponFooterTemplates::normalizeInstagramHandle(u" @@ferro.sul "_s), u"ferro.sul"_s);
    EXPECT_EQ(CouponFooterTemplates::buildInstagramMessage(u"@"_s), u"Siga-nos no Instagram"_s);
    EXPECT_EQ(CouponFooterTemplates::buildInstagramMessage(u"@@ferro"_s), u"Siga-nos no Instagram @ferro"_s);
    // When a text holds both templates, Google Maps takes precedence.
    EXPECT_EQ(CouponFooterTemplates::detectKind(u"x Avalie-nos no Google Maps Siga-nos no Instagram"_s),
              CouponFooterTemplateKind::googleMaps);
    EXPECT_EQ(CouponFooterTemplates::detectKind(u"Siga-nos no Instagram"_s), CouponFooterTemplateKind::instagram);
    // Lines are trimmed, and those that are blank or made only of star marks are dropped.
    EXPECT_EQ(CouponFooterTemplates::textForEscPosPrint(u" a \n\n * ★ ☆ \n b"_s), u"a\nb"_s);

    const QString slogan = defaultFooterMessageFor(u"compra"_s);
    const QString maps = CouponFooterTemplates::buildGoogleMapsMessage({});
    struct Row {
        QString text;
        QString leading;
        QString custom;
    };
    // A known slogan or the text before a template becomes the leading part, and the custom part
    // loses its star line. The Maps template alone is custom, while the Instagram one alone stays
    // leading, and so does a whole text with neither a known slogan nor a template.
    const std::vector<Row> rows = {
        {u"  "_s, QString(), QString()},
        {slogan, slogan, QString()},
        {slogan + u"\n\n"_s + maps, slogan, u"Avalie-nos no Google Maps"_s},
        {slogan + u"\n\nVolte sempre"_s, slogan, u"Volte sempre"_s},
        {maps, QString(), u"Avalie-nos no Google Maps"_s},
        {u"Obrigado!\n\nSiga-nos no Instagram @x"_s, u"Obrigado!"_s, u"Siga-nos no Instagram @x"_s},
        {u"Siga-nos no Instagram @x"_s, u"Siga-nos no Instagram @x"_s, QString()},
        {u"Documento gerado eletronicamente.\n\nVolte"_s, u"Documento gerado eletronicamente.\n\nVolte"_s, QString()},
    };
    for (const Row &row : rows) {
        const auto [leading, custom] = CouponFooterTemplates::splitSloganAndCustom(row.text);
        EXPECT_EQ(leading, row.leading) << row.text.toStdString();
        EXPECT_EQ(custom, row.custom) << row.text.toStdString();
    }
}

TEST(CouponFooterEscPos, ProductFooterWithTheGoogleMapsTemplate) {
    setCouponFooterAssetLoader([](const QString &asset) -> std::optional<QByteArray> {
        if (asset == kCouponFooterGoogleMapsAsset) {
            return pngOf(40, 60);
        }
        return std::nullopt;
    });
    const QString footer = defaultFooterMessageFor(u"venda"_s) + u"\n\n"_s +
                           CouponFooterTemplates::buildGoogleMapsMessage(u"g.page/x"_s);
    const FooterRecording printed = printFooter(footer);
    const QString web = couponProductWebAddress();
    // The slogan is printed as the product block, closed by a dashed line over all 48 columns,
    // before the template's own text. The stars are missing from the text events because they are
    // drawn in the raster.
    EXPECT_EQ(printed.events, (QStringList{u"T|1|0|Emitido via Quarvex Desktop."_s, u"T|0|0|"_s, u"T|1|1|"_s + web,
                                           u"T|1|0|Controle total do seu pátio na palma da sua mão"_s,
                                           u"T|1|0|"_s + QString(48, u'-'), u"T|0|0|"_s,
                                           u"T|1|0|Avalie-nos no Google Maps g.page/x"_s, u"T|0|0|"_s,
                                           u"IMG|576|92"_s, u"LF"_s}));
    ASSERT_EQ(printed.rasters.size(), 1);
    // The length is given because the bytes contain a zero, and the literal is split because
    // "\x1B" directly followed by "a" would be read as one longer hex escape.
    EXPECT_EQ(printed.rasters[0].left(4), QByteArray("\x1B" "a" "\x00" "\x1D", 4));
}

TEST(CouponFooterEscPos, PlainAndMissingAssets) {
    setCouponFooterAssetLoader([](const QString &) { return std::nullopt; });
    // A plain text prints its trimmed, non-blank lines centred, without the product block.
    EXPECT_EQ(printFooter(u" Volte sempre \n\n Obrigado "_s).events,
              (QStringList{u"T|1|0|Volte sempre"_s, u"T|1|0|Obrigado"_s}));
    EXPECT_TRUE(printFooter(u"   "_s).events.isEmpty());

    // The template alone: its star line is dropped, no separator.
    const FooterRecording maps = printFooter(CouponFooterTemplates::buildGoogleMapsMessage({}), CouponFormat::mm58, 32);
    // Stops the test here if the count is wrong, since the checks below index into the list.
    ASSERT_EQ(maps.events.size(), 4);
    EXPECT_EQ(maps.events.mid(0, 2), (QStringList{u"T|1|0|Avalie-nos no Google Maps"_s, u"T|0|0|"_s}));
    EXPECT_TRUE(maps.events[2].startsWith(u"IMG|384|"_s));  // the stars still print without the icon

    // Unlike the Maps template, this one has nothing to draw without its icon, so neither a raster
    // nor a line feed follows.
    const FooterRecording insta = printFooter(u"Siga-nos no Instagram @ferro"_s);
    EXPECT_EQ(insta.events, (QStringList{u"T|1|0|Siga-nos no Instagram @ferro"_s, u"T|0|0|"_s}));

    setCouponFooterAssetLoader([](const QString &asset) -> std::optional<QByteArray> {
        return asset == kCouponFooterInstagramAsset ? std::optional<QByteArray>(pngOf(100, 50)) : std::nullopt;
    });
    const FooterRecording withIcon = printFooter(u"Siga-nos no Instagram @ferro"_s);
    ASSERT_EQ(withIcon.events.size(), 4);
    // 0.55 x 576 = 317 wide, half as high, centred on the paper.
    EXPECT_EQ(withIcon.events[2], u"IMG|576|159"_s);
    EXPECT_EQ(withIcon.events[3], u"LF"_s);
}

TEST(CouponFooterEscPos, StarsAndRaster) {
    using namespace coupon_footer_detail;
    // A 66-pixel star has its centre at 33 and an outer radius of 30.36, so the tip lies at y =
    // 2.64: row 4 is black and row 1 is still white.
    const QImage star = buildStarBitmap(66);
    EXPECT_EQ(star.size(), QSize(66, 66));
    EXPECT_EQ(qRed(star.pixel(33, 33)), 0);       // centre inside
    EXPECT_EQ(qRed(star.pixel(33, 4)), 0);        // the top tip reaches 33 - 30.36
    EXPECT_EQ(qRed(star.pixel(33, 1)), 255);      // beyond the outer radius
    EXPECT_EQ(qRed(star.pixel(2, 2)), 255);
    // Five stars of 66 and four gaps of 7 make 330 + 28 = 358.
    EXPECT_EQ(buildFiveStarsRow(7, 66).size(), QSize(358, 66));
    EXPECT_NEAR(starVertices(33, 33, 30.36, 0.42 * 30.36).first().y(), 33 - 30.36, 1e-9);
    // Even a width of zero gives one dash.
    EXPECT_EQ(dashedLine(0), u"-"_s);

    QImage white(1, 1, QImage::Format_RGB32);
    white.fill(Qt::white);
    // One pixel still takes a whole byte: 3 alignment bytes, 8 raster header bytes and 1 data byte
    // make 12.
    EXPECT_EQ(escPosRasterImageBytes(white, 0, false), QByteArray("\x1B" "a" "\x00" "\x1D" "v0" "\x00" "\x01\x00\x01\x00" "\x00", 12));
    white.fill(Qt::black);
    // The leftmost pixel is the highest bit, so one black dot is 0x80; the last argument adds the
    // line feed.
    EXPECT_EQ(escPosRasterImageBytes(white, 1, true).right(2), QByteArray("\x80\n"));
    QImage nine(9, 1, QImage::Format_RGB32);
    nine.fill(Qt::white);
    nine.setPixel(8, 0, qRgb(169, 169, 169));
    nine.setPixel(0, 0, qRgb(170, 170, 170));
    // Grey 170 stays white and 169 prints. The ninth pixel opens a second byte, which gives 0x00
    // 0x80.
    EXPECT_EQ(escPosRasterImageBytes(nine, 0, false).right(2), QByteArray("\x00\x80", 2));
}
