/*
 * Checks the PDF writer and its QR and company header helpers in two ways. Pure results, such as
 * encoded bytes, text widths, fitted rectangles, wrapped lines and QR matrices, are compared
 * directly. Drawn pages are saved, written to a temporary folder and read back with command line
 * tools as text, font lists or pixels, and those tests are skipped when a tool they use is
 * missing. Each test has its own writer: a page is added first, drawing goes to the page added
 * last, and save() yields the bytes. Positions are in points from the top left corner.
 */
#include "pdf_tools.h"
#include "qt_printers.h"

#include "domain/entities/company_profile.h"
#include "utils/images/qr_code_image.h"
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/pdf/pdf_writer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// With alpha the background is fully transparent around an opaque bar, so the encoded image has
// both kinds of pixel. JPEG and BMP are only requested without alpha.
QByteArray encodedImage(const char *format, bool alpha = false) {
    QImage image(40, 20, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(5, 5, 30, 10), Qt::darkGreen);
    // Ends the painting before the image is encoded, so the painter is no longer active on it.
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// A test names just the tools it uses, so a missing zbarimg skips the QR test and leaves the
// others running.
bool toolsMissing(std::initializer_list<QString> tools) {
    for (const QString &tool : tools) {
        if (!PdfTools::available(tool)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(PdfWriter, WinAnsiKeepsPortugueseAndDropsTheRest) {
    // One byte per character: "ç" is E7 and "ã" is E3, where UTF-8 would need two bytes each.
    EXPECT_EQ(PdfWriter::toWinAnsi(u"Ação R$ 1,00"_s), QByteArray("A\xe7\xe3o R$ 1,00"));
    // Sanitised first: curly quotes and dashes become plain ones.
    EXPECT_EQ(PdfWriter::toWinAnsi(u"\u201Cok\u201D \u2013 x"_s), QByteArray("\"ok\" - x"));
    // The euro sign and the bullet exist in the code page; an emoji and a
    // Cyrillic letter do not; a tab is a space; control characters go.
    EXPECT_EQ(PdfWriter::toWinAnsi(u"\u20AC\u2022\U0001F600\u0416\t\u0001a"_s), QByteArray("\x80\x95 a"));
}

TEST(PdfWriter, StandardFacesAreNotEmbeddedAndTextReadsBack) {
    if (toolsMissing({u"pdffonts"_s, u"pdftotext"_s, u"pdfinfo"_s})) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    PdfWriter writer;
    // The two pages differ in size, a receipt of 80 mm and an A4 sheet, because the size belongs
    // to the page and not to the document.
    writer.addPage(QSizeF(mmToPt(80), mmToPt(100)));
    writer.drawText(10, 10, u"Courier ção"_s, PdfFace::courier, 9);
    writer.drawText(10, 30, u"Courier bold"_s, PdfFace::courierBold, 9);
    writer.drawText(10, 50, u"Helvetica"_s, PdfFace::helvetica, 9);
    writer.drawText(10, 70, u"Helvetica bold \u201Caspas\u201D"_s, PdfFace::helveticaBold, 9);
    writer.addPage(QSizeF(mmToPt(210), mmToPt(297)));
    writer.drawText(10, 10, u"Segunda página"_s, PdfFace::helvetica, 12);
    const QByteArray pdf = writer.save();
    ASSERT_TRUE(pdf.startsWith("%PDF-"));

    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), u"faces.pdf"_s, pdf);
    const auto fonts = PdfTools::fonts(path);
    ASSERT_TRUE(fonts);
    QStringList names;
    for (const auto &[name, embedded] : *fonts) {
        names << name;
        // These four belong to the standard PDF fonts that a reader supplies itself, so the file
        // may name them without carrying them.
        EXPECT_FALSE(embedded) << name;
    }
    // Sorted so that the test does not depend on the order in which the tool lists the fonts.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Courier"_s, u"Courier-Bold"_s, u"Helvetica"_s, u"Helvetica-Bold"_s}));

    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    // 80 mm x 72 / 25.4 = 226.77 points, the width of the first page.
    EXPECT_NEAR(size->first, 226.77, 0.01);
    const auto first = PdfTools::text(path, 1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->contains(u"Courier ção"_s)) << *first;
    // The curly quotes of the input read back as straight ones, the same clean-up that toWinAnsi
    // shows.
    EXPECT_TRUE(first->contains(u"Helvetica bold \"aspas\""_s)) << *first;
    const auto second = PdfTools::text(path, 2);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->contains(u"Segunda página"_s));
}

TEST(PdfWriter, MeasuresCourierAtSixTenthsOfTheSize) {
    // No page is added: measuring text does not need one.
    PdfWriter writer;
    // Ten characters x 0.6 x 10 points = 60. The wrapping test relies on the same ratio.
    EXPECT_NEAR(writer.textWidth(u"0123456789"_s, PdfFace::courier, 10), 60.0, 1e-6);
    EXPECT_GT(writer.textWidth(u"WWW"_s, PdfFace::helveticaBold, 10), writer.textWidth(u"iii"_s, PdfFace::helvetica, 10));
    // Only lower bounds, and both values are positive: the descent is a distance below the
    // baseline, not a negative offset.
    EXPECT_GT(writer.ascent(PdfFace::helvetica, 10), 5.0);
    EXPECT_GT(writer.descent(PdfFace::helvetica, 10), 0.5);
}

TEST(PdfWriter, LoadsPngAndReencodesOtherFormats) {
    PdfWriter writer;
    writer.addPage(QSizeF(200, 200));
    // Whatever the source format, the loaded image must report the original 40 x 20 pixels, since
    // the size handed to fitCentered comes from there.
    for (const char *format : {"PNG", "JPEG", "BMP"}) {
        const auto image = writer.loadImage(encodedImage(format));
        ASSERT_TRUE(image) << format;
        EXPECT_EQ(image->width, 40) << format;
        EXPECT_EQ(image->height, 20) << format;
        writer.drawImage(*image, PdfWriter::fitCentered(QSizeF(image->width, image->height), QRectF(0, 0, 50, 50)));
    }
    const auto transparent = writer.loadImage(encodedImage("PNG", true));
    EXPECT_TRUE(transparent);
    EXPECT_FALSE(writer.loadImage(QByteArrayLiteral("not an image")));
    // Begins with the genuine PNG signature and then breaks off, so looking at the first bytes is
    // not enough to accept an image.
    EXPECT_FALSE(writer.loadImage(QByteArrayLiteral("\x89PNG\r\n\x1a\nbroken")));
    // The two rejected images must leave the document in a state that can still be saved.
    EXPECT_TRUE(writer.save().startsWith("%PDF-"));
}

TEST(PdfWriter, FitCenteredKeepsProportions) {
    // The smaller ratio decides: min(100/200, 100/100) = 0.5 gives 100 x 50, and the 50 points
    // left over are split into 25 above and 25 below.
    EXPECT_EQ(PdfWriter::fitCentered(QSizeF(200, 100), QRectF(0, 0, 100, 100)), QRectF(0, 25, 100, 50));
    // Here the ratio is min(100/50, 100/100) = 1, and the spare width of 50 moves the left edge to
    // 10 + 25 = 35. The box's own offset is kept.
    EXPECT_EQ(PdfWriter::fitCentered(QSizeF(50, 100), QRectF(10, 10, 100, 100)), QRectF(35, 10, 50, 100));
    // A source without width has no usable ratio and gives an empty rectangle.
    EXPECT_TRUE(PdfWriter::fitCentered(QSizeF(0, 100), QRectF(0, 0, 10, 10)).isEmpty());
}

// The code is judged as a scanner would see it: the page is rendered to an image and decoded, and
// the payload must return unchanged as the only code found.
TEST(PdfWriter, QrCodeReadsBackFromTheRenderedPage) {
    if (toolsMissing({u"pdftoppm"_s, u"zbarimg"_s})) {
        GTEST_SKIP() << "pdftoppm or zbarimg missing";
    }
    const QString payload = u"00020126360014br.gov.bcb.pix0114+55119876543215204000053039865802BR"_s;
    PdfWriter writer;
    writer.addPage(QSizeF(mmToPt(80), mmToPt(80)));
    // Leaves 15 mm of blank page on every side, as a QR code needs a light margin to be
    // recognised.
    ASSERT_TRUE(writer.drawQrCode(payload, QRectF(mmToPt(15), mmToPt(15), mmToPt(50), mmToPt(50))));
    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), u"qr.pdf"_s, writer.save());
    const auto texts = PdfTools::qrTexts(path, dir.path());
    ASSERT_TRUE(texts);
    EXPECT_EQ(*texts, QStringList{payload});
}

TEST(PdfWriter, QrMatrixOfTextAndNothingForEmpty) {
    const auto matrix = encodeQrText(u"pedido 123"_s, QrErrorLevel::low);
    ASSERT_TRUE(matrix);
    EXPECT_EQ(matrix->size, 21);  // version 1
    // The finder pattern's corner modules are dark.
    EXPECT_TRUE(matrix->dark(0, 0));
    // This corner holds a finder pattern too. So does the opposite one, so the check holds
    // whichever argument is the column.
    EXPECT_TRUE(matrix->dark(matrix->size - 1, 0));
    EXPECT_FALSE(encodeQrText(QString()));
    // Two pixels per module and a margin of four modules: (21 + 2 x 4) x 2 = 58 pixels a side. The
    // first module starts at 4 x 2 = 8, so pixel (8, 8) is its dark corner and pixel (0, 0) lies
    // in the white margin.
    const QImage image = qrMatrixImage(*matrix, 2, 4);
    EXPECT_EQ(image.width(), (21 + 8) * 2);
    EXPECT_EQ(qGray(image.pixel(0, 0)), 255);
    EXPECT_EQ(qGray(image.pixel(8, 8)), 0);
}

TEST(PdfWriter, CompanyHeaderBlockIsDrawnInHelvetica) {
    if (toolsMissing({u"pdffonts"_s, u"pdftotext"_s})) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    CompanyProfile profile;
    profile.tradeName = u"Sucata Boa Vista"_s;
    profile.corporateName = u"Boa Vista Reciclagem Ltda"_s;
    profile.cnpj = u"11222333000181"_s;
    profile.city = u"Curitiba"_s;
    profile.state = u"PR"_s;
    const auto block = PdfReportCompanyHeader::bloco(profile);
    ASSERT_TRUE(block);
    PdfWriter writer;
    writer.addPage(QSizeF(mmToPt(210), mmToPt(297)));
    // draw returns the y position below the block, from which a report can go on. The bound asks
    // for more than 7 points per line on average, enough to notice lines drawn over each other.
    const double bottom = PdfReportCompanyHeader::draw(writer, *block, 40, 40);
    EXPECT_GT(bottom, 40 + block->lines.size() * 7.0);
    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), u"header.pdf"_s, writer.save());
    const auto text = PdfTools::text(path);
    ASSERT_TRUE(text);
    const QStringList lines = text->split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    // The display name must head the block. It is taken from the profile, so the test does not
    // repeat the rule that chooses between the names.
    EXPECT_EQ(lines.at(0).trimmed(), profile.displayCompanyName());
    EXPECT_TRUE(text->contains(u"Boa Vista Reciclagem Ltda"_s));
    EXPECT_TRUE(text->contains(u"CNPJ: 11.222.333/0001-81"_s));
    const auto fonts = PdfTools::fonts(path);
    ASSERT_TRUE(fonts);
    for (const auto &[name, embedded] : *fonts) {
        // The prefix admits both the regular and the bold face.
        EXPECT_TRUE(name.startsWith(u"Helvetica"_s)) << name;
    }
}

TEST(PdfWriter, WrapsTextToAWidth) {
    PdfWriter writer;
    // Courier: 6 points per character at 10 points, so 60 points hold 10.
    struct Case {
        QString text;
        QStringList lines;
    };
    // An empty text gives one empty line, not none. "cobre misto" has 11 characters, 66 points,
    // and breaks at the space. Runs of spaces shrink to one. A word of 25 letters is cut into 10,
    // 10 and 5, and the next word joins the remainder because "UVWXY z" still fits. A line feed
    // always breaks.
    const Case cases[] = {
        {QString(), {QString()}},
        {u"cobre misto"_s, {u"cobre"_s, u"misto"_s}},
        {u"aco   inox"_s, {u"aco inox"_s}},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXY z"_s, {u"ABCDEFGHIJ"_s, u"KLMNOPQRST"_s, u"UVWXY z"_s}},
        {u"um\ndois"_s, {u"um"_s, u"dois"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(writer.wrapText(c.text, PdfFace::courier, 10, 60.0), c.lines) << c.text;
    }
}

TEST(PdfWriter, RoundedBoxesAndBordersInColour) {
    if (toolsMissing({u"pdftoppm"_s})) {
        GTEST_SKIP() << "pdftoppm missing";
    }
    const QColor fill(249, 200, 100);
    const QColor border(30, 90, 200);
    PdfWriter writer;
    writer.addPage(QSizeF(200, 200));
    // A box with round corners of radius 20 and a square colour border.
    writer.fillRoundedRect(QRectF(20, 20, 100, 60), 20, fill);
    writer.strokeRect(QRectF(20, 120, 100, 40), 4, border);
    writer.strokeRoundedRect(QRectF(140, 120, 40, 40), 8, 4, border);
    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), u"boxes.pdf"_s, writer.save());
    // At 72 dots per inch one point is one pixel, so the drawing coordinates can be used as pixel
    // positions below. The -singlefile option keeps a page number out of the file name.
    ASSERT_TRUE(PdfTools::run(u"pdftoppm"_s, {u"-r"_s, u"72"_s, u"-png"_s, u"-singlefile"_s, path,
                                              dir.filePath(u"boxes"_s)}));
    const QImage page(dir.filePath(u"boxes.png"_s));
    ASSERT_FALSE(page.isNull());
    // Allows a difference of 2 per channel for rounding in the renderer.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(page.pixelColor(70, 50), fill));
    // Inside the rectangle but outside the corner's arc: left blank.
    EXPECT_TRUE(near(page.pixelColor(22, 22), Qt::white));
    // Half way down the left side, between the two arcs, the fill does reach the edge.
    EXPECT_TRUE(near(page.pixelColor(21, 50), fill));
    // The borders in the colour, their insides blank.
    EXPECT_TRUE(near(page.pixelColor(70, 120), border));
    EXPECT_TRUE(near(page.pixelColor(70, 140), Qt::white));
    EXPECT_TRUE(near(page.pixelColor(160, 120), border));
    // Where a square border would have its corner.
    EXPECT_TRUE(near(page.pixelColor(139, 119), Qt::white));
    // The stroke is centred on the rectangle's edge: 4 points wide around x = 20 and y = 120, it
    // covers 18 to 22 and 118 to 122, so this pixel just outside the rectangle is coloured. On the
    // rounded box the outer arc has radius 8 + 2 = 10 around (148, 128), and the matching pixel
    // lies about 12 away, hence blank.
    EXPECT_TRUE(near(page.pixelColor(19, 119), border));
}
