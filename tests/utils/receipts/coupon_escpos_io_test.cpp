/*
 * Checks the images and QR codes that a coupon sends to an ESC/POS printer. The functions under
 * test hand their bytes to a writer callback; ioCollect gathers them, ioFindRaster picks the
 * raster command out of the stream and ioImageOfRaster turns it back into pixels. The first tests
 * cover raster bits and the logo, the middle ones the company header drawn beside the logo, where
 * ioInk and ioWholeLineInk count dots to prove that no text is lost. The last ones cover QR codes,
 * both as printer commands and as images.
 */
#include "async_helpers.h"

#include "utils/receipts/coupon_escpos_io.h"
#include "utils/receipts/coupon_format.h"
#include "utils/receipts/coupon_shared.h"

#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// PNG is lossless, so the colours drawn in a test are the ones the code under test decodes.
QByteArray ioPng(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage ioFilled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The parts of one raster command as read from the stream. Width is in bytes of eight dots, height
// in dots.
struct IoRaster {
    // The n of the ESC a n just before the raster: 0 is left, 1 is centre.
    int justification = -1;
    int rowBytes = 0;
    int height = 0;
    QByteArray data;
    qsizetype end = 0;  // index after the raster data
};

// The first GS v 0 raster at or after `from`, with the ESC a before it.
std::optional<IoRaster> ioFindRaster(const QByteArray &bytes, qsizetype from = 0) {
    // The length is given because the command's fourth byte is zero.
    const qsizetype at = bytes.indexOf(QByteArray("\x1D\x76\x30\x00", 4), from);
    // The first test covers both a command that was not found (-1) and one without room for the
    // three bytes of ESC a before it. The second makes sure the eight header bytes can be read.
    if (at < 3 || at + 8 > bytes.size()) {
        return std::nullopt;
    }
    IoRaster raster;
    raster.justification = bytes[at - 1];
    // Sizes are sent low byte first. The casts matter because char may be signed: a height of 146
    // is the byte 92 in hex and would otherwise read as -110.
    raster.rowBytes = static_cast<uchar>(bytes[at + 4]) | (static_cast<uchar>(bytes[at + 5]) << 8);
    raster.height = static_cast<uchar>(bytes[at + 6]) | (static_cast<uchar>(bytes[at + 7]) << 8);
    // mid stops at the end of the stream, so data can be shorter than the header promises. The end
    // below is counted from the bytes really taken.
    raster.data = bytes.mid(at + 8, raster.rowBytes * raster.height);
    raster.end = at + 8 + raster.data.size();
    return raster;
}

// Rebuilds the picture with the high bit of each byte as the leftmost dot. The width is a multiple
// of eight, so any padding dots of a row are part of the image.
QImage ioImageOfRaster(const IoRaster &raster) {
    QImage image(raster.rowBytes * 8, raster.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.rowBytes * 8; ++x) {
            if (static_cast<uchar>(raster.data[y * raster.rowBytes + x / 8]) & (0x80 >> (x % 8))) {
                image.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
    }
    return image;
}

// The dark dots of the image inside the area.
int ioInk(const QImage &image, const QRect &area) {
    // right() and bottom() of a QRect are the last dots inside it, hence the <=. The limit of 170
    // is the one at which the raster turns gray into paper.
    int dots = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            dots += qGray(image.pixel(x, y)) < 170 ? 1 : 0;
        }
    }
    return dots;
}

// The dots of a header line drawn whole on a canvas wide enough for any line,
// bold as the header draws it (twice, one dot apart).
int ioWholeLineInk(const QString &text, bool bold) {
    QImage wide(4000, kEscPosHeaderLineHeight, QImage::Format_RGB32);
    wide.fill(Qt::white);
    // 3990 is where the text ends; it is drawn leftwards from there, which leaves nearly the whole
    // canvas for it.
    drawEscPosBitmapText(wide, text, 3990, 0);
    if (bold) {
        drawEscPosBitmapText(wide, text, 3989, 0);
    }
    return ioInk(wide, wide.rect());
}

// The writer may be called several times for one item; the pieces are joined in the order they
// come.
QByteArray ioCollect(const std::function<void(const EscPosWriteBytes &)> &write) {
    QByteArray out;
    write([&out](const QByteArray &bytes) { out.append(bytes); });
    return out;
}

}  // namespace

TEST(CouponEscPosImages, RasterBitsAndThreshold) {
    const QByteArray black = escPosRasterImageBytes(ioFilled(1, 1, Qt::black));
    // After the command come the width of 1 byte and the height of 1 row, low byte first, and then
    // the data: 80 in hex is the single dot in the high bit.
    EXPECT_TRUE(black.contains(QByteArray("\x1D\x76\x30\x00\x01\x00\x01\x00\x80", 9)));
    EXPECT_TRUE(black.startsWith(QByteArray("\x1B\x61\x00", 3)));
    EXPECT_TRUE(black.endsWith('\n'));
    const QByteArray white = escPosRasterImageBytes(ioFilled(1, 1, Qt::white));
    EXPECT_TRUE(white.contains(QByteArray("\x1D\x76\x30\x00\x01\x00\x01\x00\x00", 9)));

    // Gray 170 stays paper, 169 is ink; the leftmost pixel is the high bit,
    // and a 10-pixel row takes two bytes.
    QImage row(10, 1, QImage::Format_RGB32);
    row.fill(Qt::white);
    row.setPixel(0, 0, qRgb(169, 169, 169));
    row.setPixel(1, 0, qRgb(170, 170, 170));
    row.setPixel(9, 0, qRgb(0, 0, 0));
    const std::optional<IoRaster> raster = ioFindRaster(escPosRasterImageBytes(row));
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->rowBytes, 2);
    // Pixel 0 sets the high bit of the first byte, 80 in hex. Pixel 9 is the second dot of the
    // second byte, 40 in hex, and the six unused bits stay zero.
    EXPECT_EQ(raster->data, QByteArray("\x80\x40", 2));
}

TEST(CouponEscPosImages, LogoIsStretchedToTheBox) {
    // A picture three times as wide as it is high, so the square result shows that the proportions
    // are not kept.
    const QByteArray logo = ioPng(ioFilled(300, 100, Qt::black));
    const QByteArray out = ioCollect([&](const EscPosWriteBytes &write) { appendEscPosLogo(write, logo); });
    const std::optional<IoRaster> raster = ioFindRaster(out);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->justification, 0);
    // 144 dots at eight to a byte make 18 bytes a row.
    EXPECT_EQ(raster->rowBytes, 18);
    EXPECT_EQ(raster->height, 144);
    EXPECT_EQ(raster->data, QByteArray(18 * 144, '\xFF'));
    EXPECT_EQ(out.size(), raster->end + 1);  // then LF

    const std::optional<QByteArray> normalized = normalizeLogoToEscPosBox(logo);
    ASSERT_TRUE(normalized);
    EXPECT_EQ(QImage::fromData(*normalized).size(), QSize(144, 144));
    // Bytes that are no image write nothing and normalise to none.
    EXPECT_TRUE(ioCollect([](const EscPosWriteBytes &write) { appendEscPosLogo(write, "not an image"); }).isEmpty());
    EXPECT_FALSE(normalizeLogoToEscPosBox("not an image"));
}

TEST(CouponEscPosImages, LogoSourcesInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"logo.png"_s);
    {
        // The inner block closes the file, and so writes it out completely, before it is read
        // below.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ioPng(ioFilled(10, 20, Qt::red)));
    }
    CouponData data;
    // The spaces around the path are trimmed before the file is opened.
    data.logoPath = u"  "_s + path + u" "_s;
    const std::optional<QByteArray> fromFile = runTask(resolveEscPosLogoBytes(data));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(QImage::fromData(*fromFile).size(), QSize(144, 144));

    // The record's own bytes come first and are final, even when they are no
    // image: the file is not read then.
    data.logoBytes = QByteArray("broken");
    EXPECT_FALSE(runTask(resolveEscPosLogoBytes(data)));
}

TEST(CouponEscPosImages, CompanyHeaderImage) {
    const QByteArray logo = ioPng(ioFilled(50, 50, Qt::black));
    const QStringList four{u"Sucata Boa"_s, u"Rua A, 1"_s, u"Curitiba"_s, u"(41) 3333-4444"_s};
    const QImage mm80 = escPosCompanyHeaderImage(logo, four, CouponFormat::mm80);
    // 80 mm paper has 576 dots. Four lines are lower than the logo, so the height is the logo's
    // 144 dots plus 2.
    EXPECT_EQ(mm80.size(), QSize(576, 146));
    const QStringList seven = four + QStringList{u"a"_s, u"b"_s, u"c"_s};
    // Seven lines are taller than the logo: 7 x 24 + 2 = 170.
    EXPECT_EQ(escPosCompanyHeaderImage(logo, seven, CouponFormat::mm80).size(), QSize(576, 170));
    // Without lines, or with a logo that cannot be read, there is no header image at all.
    EXPECT_TRUE(escPosCompanyHeaderImage(logo, {}, CouponFormat::mm80).isNull());
    EXPECT_TRUE(escPosCompanyHeaderImage("broken", four, CouponFormat::mm80).isNull());

    // The dot positions below depend on the letter shapes, so the font has to be this one.
    EXPECT_EQ(escPosFontFamilyName(), u"Liberation Sans"_s);
    // On 58 mm the text ends 6 dots from the right edge; the logo sits at the
    // bottom left; nothing is gray (no antialiasing).
    const QImage mm58 = escPosCompanyHeaderImage(logo, four, CouponFormat::mm58).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(mm58.size(), QSize(384, 146));
    int rightmost = -1;
    for (int y = 0; y < mm58.height(); ++y) {
        // Starts right of the logo box, so only text counts.
        for (int x = 144; x < mm58.width(); ++x) {
            const QRgb pixel = mm58.pixel(x, y);
            EXPECT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
            if (pixel == qRgb(0, 0, 0)) {
                rightmost = std::max(rightmost, x);
            }
        }
    }
    // The last dot the text may use is 384 - 6 - 1 = 377. The check below lets it end up to three
    // dots earlier, as a glyph need not fill its full advance.
    EXPECT_LE(rightmost, 384 - 6 - 1);
    EXPECT_GE(rightmost, 384 - 6 - 4);
    // The logo takes the bottom 144 of 146 rows, so row 145 is its last and row 1 is still blank
    // paper above it.
    EXPECT_EQ(mm58.pixel(0, 145), qRgb(0, 0, 0));
    EXPECT_EQ(mm58.pixel(0, 1), qRgb(255, 255, 255));
    // The same input draws the same dots.
    EXPECT_EQ(escPosCompanyHeaderImage(logo, four, CouponFormat::mm58).convertToFormat(QImage::Format_RGB32), mm58);

    CouponData data;
    // The name reaches the builder with outer spaces and the header lines with a blank entry among
    // them.
    data.companyName = u"  Sucata Boa "_s;
    data.headerLines = {u"Rua A, 1"_s, u"  "_s, u"Curitiba"_s};
    data.logoBytes = logo;
    QByteArray out;
    const EscPosWriteBytes write = [&out](const QByteArray &bytes) { out.append(bytes); };
    EXPECT_TRUE(runTask(appendEscPosCompanyHeaderBlock(data, CouponFormat::mm80, write)));
    const std::optional<IoRaster> raster = ioFindRaster(out);
    ASSERT_TRUE(raster);
    // 576 dots / 8 = 72 bytes a row.
    EXPECT_EQ(raster->rowBytes, 72);
    EXPECT_EQ(raster->height, 146);
    // A new logo prints the new one, not the image kept for the old.
    data.logoBytes = ioPng(ioFilled(50, 50, Qt::white));
    // A second buffer, because out still holds the first header for the comparison.
    QByteArray second;
    const EscPosWriteBytes writeSecond = [&second](const QByteArray &bytes) { second.append(bytes); };
    EXPECT_TRUE(runTask(appendEscPosCompanyHeaderBlock(data, CouponFormat::mm80, writeSecond)));
    EXPECT_NE(second, out);
    const QImage whiteLogo = ioImageOfRaster(*ioFindRaster(second));
    EXPECT_EQ(whiteLogo.pixel(0, 145), qRgb(255, 255, 255));
    EXPECT_EQ(ioImageOfRaster(*raster).pixel(0, 145), qRgb(0, 0, 0));

    data.logoBytes = QByteArray("broken");
    out.clear();
    // False comes with nothing written, so no half header is left in the stream.
    EXPECT_FALSE(runTask(appendEscPosCompanyHeaderBlock(data, CouponFormat::mm80, write)));
    EXPECT_TRUE(out.isEmpty());
}

// The company's lines beside the logo wrap at the column the logo leaves, from
// 6 dots right of the logo to 6 dots before the paper's edge: drawn beside a
// blank logo, no ink lies left of that column or past it, and every dot of
// each line drawn whole is on the image (nothing clipped). Every row of the
// name is bold, and the image is as tall as its rows.
TEST(CouponEscPosImages, TheHeaderBesideTheLogoWrapsInTheColumnItLeaves) {
    // With a white logo, any ink in the image comes from the text.
    const QByteArray blank = ioPng(ioFilled(50, 50, Qt::white));
    const QString cnpj = u"CNPJ: 11.222.333/0001-81"_s;
    const struct {
        const char *what;
        CouponFormat format;
        QStringList lines;
    } cases[] = {
        {"a long name on 58 mm", CouponFormat::mm58,
         {u"Sucata Sul Comercio de Metais Ltda"_s, cnpj, u"Rua das Industrias, 1500 - Curitiba/PR"_s}},
        {"a word wider than the column", CouponFormat::mm58, {u"ReciclagemMetalurgicaParanaenseLtda"_s, cnpj}},
        {"more rows than the logo is tall", CouponFormat::mm80,
         {u"Sucata Sul Comercio de Metais e Aparas Paranaense Ltda"_s, cnpj, u"IE: 123.45678-90"_s,
          u"Rua das Industrias, 1500"_s, u"Cidade Industrial"_s, u"Curitiba/PR"_s, u"(41) 3333-4444"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int paper = escPosPaperDots(c.format);
        // On 58 mm the column runs from dot 144 + 6 = 150 up to, but not including, 384 - 6 = 378,
        // which leaves 228 dots for the text. On 80 mm it ends before 570 and has 420.
        const int columnLeft = kEscPosLogoBox + 6;
        const int columnRight = paper - 6;  // the first dot past the column

        const QList<EscPosHeaderRow> rows = escPosCompanyHeaderRows(c.lines, c.format);
        QStringList nameRows;
        int ink = 0;
        for (const EscPosHeaderRow &row : rows) {
            // Bold is drawn a second time one dot aside, so a bold row needs one dot more than its
            // measured width.
            EXPECT_LE(escPosBitmapTextWidth(row.text) + (row.bold ? 1 : 0), columnRight - columnLeft)
                << row.text.toStdString();
            if (row.bold) {
                nameRows.append(row.text);
            }
        }
        EXPECT_GT(nameRows.size(), 1) << "the name takes more than one row";
        // Wrapping may only take away spaces or cut inside a word, so with the spaces removed the
        // bold rows must add up to the name: nothing lost and no other line bold.
        EXPECT_EQ(nameRows.join(QString()).remove(u' '), QString(c.lines[0]).remove(u' ')) << "every row of the name is bold";
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            // Only the first line, the name, is bold, so it alone is counted with the second pass.
            ink += ioWholeLineInk(c.lines[i], i == 0);
        }

        const QImage image = escPosCompanyHeaderImage(blank, c.lines, c.format).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.width(), paper);
        // The taller of text and logo decides the height, plus 2 dots.
        EXPECT_EQ(image.height(), std::max(kEscPosHeaderLineHeight * static_cast<int>(rows.size()), kEscPosLogoBox) + 2);
        EXPECT_EQ(ioInk(image, QRect(0, 0, columnLeft, image.height())), 0) << "nothing covers the logo";
        EXPECT_EQ(ioInk(image, QRect(columnRight, 0, paper - columnRight, image.height())), 0);
        const int drawn = ioInk(image, image.rect());
        // Spaces carry no ink, so breaking a line hardly changes the count, while clipped letters
        // would lower it.
        EXPECT_NEAR(drawn, ink, ink * 0.01) << "the lines are drawn whole";
    }
}

TEST(CouponEscPosImages, NativeQrCommands) {
    const QString text = u"12345678901234567890"_s;
    const QByteArray out = ioCollect([&](const EscPosWriteBytes &write) { appendEscPosNativeQr(write, text, 5); });
    // Centre alignment, then model 2, error correction, module size 5 and the store command, whose
    // length 17 in hex is 23: the 20 characters plus the three bytes 31 50 30. The printer needs
    // the data stored before it can print it.
    QByteArray expected("\x1B\x61\x01"
                        "\x1D\x28\x6B\x04\x00\x31\x41\x32\x00"
                        "\x1D\x28\x6B\x03\x00\x31\x45\x31"
                        "\x1D\x28\x6B\x03\x00\x31\x43\x05"
                        "\x1D\x28\x6B\x17\x00\x31\x50\x30",
                        36);
    expected.append(text.toUtf8());
    // The print command, followed by a return to left alignment so that later lines are not
    // centred.
    expected.append(QByteArray("\x1D\x28\x6B\x03\x00\x31\x51\x30\x1B\x61\x00", 11));
    EXPECT_EQ(out, expected);

    const auto moduleByte = [](int size) {
        const QByteArray bytes = ioCollect([&](const EscPosWriteBytes &write) { appendEscPosNativeQr(write, u"x"_s, size); });
        // Skips the alignment (3 bytes), the model (9) and the error correction (8) to reach the
        // eighth byte of the size command. A new command before it would shift this position.
        return static_cast<int>(bytes[3 + 9 + 8 + 7]);
    };
    // Sizes outside 3 to 16 are moved to the nearer limit instead of being sent on.
    EXPECT_EQ(moduleByte(2), 3);
    EXPECT_EQ(moduleByte(20), 16);

    // The length counts UTF-8 bytes and carries into the high byte.
    const QByteArray longText = ioCollect(
        [&](const EscPosWriteBytes &write) { appendEscPosNativeQr(write, QString(300, u'ç'), 4); });
    // The two length bytes stand directly before the 31 50 30 of the store command.
    const qsizetype store = longText.indexOf(QByteArray("\x31\x50\x30", 3));
    EXPECT_EQ(static_cast<uchar>(longText[store - 2]), (600 + 3) % 256);
    EXPECT_EQ(static_cast<uchar>(longText[store - 1]), (600 + 3) / 256);
}

TEST(CouponEscPosImages, RasterQrDecodesAndFallsBackWhenTooLong) {
    const QImage version1 = buildQrRasterImage(u"PEDIDO 42"_s, 3);
    // A code of this size has 21 modules a side: 21 x 3 = 63 dots, and 21 x 5 = 105 below. No
    // white margin is included.
    EXPECT_EQ(version1.size(), QSize(63, 63));
    EXPECT_EQ(buildQrRasterImage(u"PEDIDO 42"_s, 9).size(), QSize(105, 105));  // module clamped to 5

    const QString link = u"https://app.quarvex.com.br/cupom?token=AbC123-xyz"_s;
    const QByteArray out = ioCollect([&](const EscPosWriteBytes &write) { appendEscPosQrPayload(write, u"  "_s + link); });
    const std::optional<IoRaster> raster = ioFindRaster(out);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->justification, 1);
    EXPECT_TRUE(out.endsWith(QByteArray("\n\x1B\x61\x00", 4)));

    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (zbarimg.isEmpty()) {
        GTEST_SKIP() << "zbarimg is not installed";
    }
    const QImage printed = ioImageOfRaster(*raster);
    // A reader needs a white margin around the code and the raster brings none, so 20 dots are
    // added on each side.
    QImage bordered(printed.width() + 40, printed.height() + 40, QImage::Format_RGB32);
    bordered.fill(Qt::white);
    {
        // The block ends the painter before the image is scaled and saved.
        QPainter painter(&bordered);
        painter.drawImage(20, 20, printed);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(u"qr.png"_s);
    ASSERT_TRUE(bordered.scaled(bordered.size() * 2).save(file));
    QProcess process;
    // With --raw only the decoded text is printed, without the name of the code type before it. It
    // equals the link without the leading spaces, which shows that they were trimmed.
    process.start(zbarimg, {u"--raw"_s, u"-q"_s, file});
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), link);

    // Longer than any QR code holds: a short text instead.
    const QByteArray tooLong = ioCollect([](const EscPosWriteBytes &write) { appendEscPosQrPayload(write, QString(8000, u'a')); });
    // 3 bytes for centring, 30 characters and the line feed, and 3 bytes back to the left make 37.
    // The length is needed because the last byte is zero.
    const QByteArray fallback("\x1B\x61\x01QR indisponivel (dados longos)\n\x1B\x61\x00", 37);
    EXPECT_EQ(tooLong, fallback);
    // A blank payload writes nothing, not even the alignment commands.
    EXPECT_TRUE(ioCollect([](const EscPosWriteBytes &write) { appendEscPosQrPayload(write, u"   "_s); }).isEmpty());
}
