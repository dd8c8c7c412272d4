/*
 * Writes PDF documents through libharu, loaded at run time into a table of function pointers.
 * Callers give positions in points from the page's top left corner; the drawing code subtracts
 * them from the page height, since y grows upwards in a PDF. State holds the document, the current
 * page, one cached font per face and the first error. Drawing does nothing without a page, so
 * addPage comes first. A libharu error doesn't interrupt drawing: the callback records it and
 * save() throws it, while image loading clears its own failures and reports them by its result.
 */
#include "utils/pdf/pdf_writer.h"

#include "core/errors/user_facing_exception.h"
#include "core/platform/optional_library.h"
#include "utils/images/qr_code_image.h"
#include "utils/receipts/coupon_text_sanitize.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibrary>

#include <hpdf.h>

#include <algorithm>
#include <array>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Windows-1252 bytes 0x80..0x9F and the characters they stand for (0 where the
// code page leaves the byte unassigned).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The name libharu knows a standard font by. State::font asks here only for faces without a file
// of their own, so the Open Sans cases aren't reached from there.
const char *faceName(PdfFace face) {
    switch (face) {
    case PdfFace::courier:
        return "Courier";
    case PdfFace::courierBold:
        return "Courier-Bold";
    case PdfFace::helvetica:
        return "Helvetica";
    case PdfFace::helveticaBold:
    case PdfFace::openSansBold:
        return "Helvetica-Bold";
    case PdfFace::helveticaOblique:
        return "Helvetica-Oblique";
    case PdfFace::openSans:
        return "Helvetica";
    }
    return "Helvetica";
}

// The TrueType file of an embedded face; empty for a standard one.
QString embeddedFaceFile(PdfFace face) {
    switch (face) {
    case PdfFace::openSans:
        return u"OpenSans-Regular.ttf"_s;
    case PdfFace::openSansBold:
        return u"OpenSans-Bold.ttf"_s;
    default:
        return {};
    }
}

// A PNG the writer takes as it is: well formed (Qt decodes it whole), 8 bits
// per channel and not interlaced. libharu's loader aborts the program on a
// damaged file, so nothing unchecked reaches it; every other PNG is re-encoded.
bool isPlainPng(const QByteArray &bytes) {
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 of length, 4 of type, 13 of
    // data, 4 of CRC. That puts the type at 12, the bit depth at 24 and the interlace method at
    // 28, and the size check keeps those reads in range.
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.size() < 33 || bytes.mid(12, 4) != "IHDR") {
        return false;
    }
    const int bitDepth = static_cast<unsigned char>(bytes.at(24));
    const int interlace = static_cast<unsigned char>(bytes.at(28));
    if (bitDepth != 8 || interlace != 0) {
        return false;
    }
    QImage probe;
    return probe.loadFromData(bytes, "PNG") && !probe.isNull();
}

// The image re-encoded as a plain 8-bit PNG (alpha kept).
QByteArray reencodePng(const QByteArray &bytes) {
    QImage image;
    // No format is named, so any picture Qt can read, not just a PNG, comes out as a PNG. Bytes it
    // can't decode give an empty array, which loadImage takes as failure.
    if (!image.loadFromData(bytes) || image.isNull()) {
        return {};
    }
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return {};
    }
    return out;
}

// The functions of libharu used here, as members named without their
// "HPDF_" prefix. The program does not link it: it is loaded the first time a
// document is written.
#define QV_HPDF_FUNCTIONS(X) \
    X(AddPage) \
    X(Font_GetAscent) \
    X(Font_GetDescent) \
    X(Font_TextWidth) \
    X(Free) \
    X(GetFont) \
    X(GetStreamSize) \
    X(Image_GetHeight) \
    X(Image_GetWidth) \
    X(LoadPngImageFromMem) \
    X(LoadRawImageFromMem) \
    X(LoadTTFontFromFile) \
    X(New) \
    X(Page_BeginText) \
    X(Page_Clip) \
    X(Page_ClosePath) \
    X(Page_CurveTo) \
    X(Page_DrawImage) \
    X(Page_EndPath) \
    X(Page_EndText) \
    X(Page_Fill) \
    X(Page_GRestore) \
    X(Page_GSave) \
    X(Page_LineTo) \
    X(Page_MoveTo) \
    X(Page_Rectangle) \
    X(Page_SetFontAndSize) \
    X(Page_SetGrayFill) \
    X(Page_SetGrayStroke) \
    X(Page_SetRGBFill) \
    X(Page_SetRGBStroke) \
    X(Page_SetHeight) \
    X(Page_SetLineWidth) \
    X(Page_SetWidth) \
    X(Page_Stroke) \
    X(Page_TextOut) \
    X(ReadFromStream) \
    X(ResetError) \
    X(ResetStream) \
    X(SaveToStream) \
    X(SetCompressionMode) \
    X(SetInfoAttr)

// One pointer for each name in the list above. decltype takes the type from hpdf.h without needing
// the symbol at link time, so calls through the table are still checked against the real
// signatures. A function used anywhere below must be in the list.
struct HpdfApi {
#define QV_HPDF_MEMBER(name) decltype(&::HPDF_##name) name = nullptr;
    QV_HPDF_FUNCTIONS(QV_HPDF_MEMBER)
#undef QV_HPDF_MEMBER
};

HpdfApi g_hpdf;

// Resolves into a local table and copies it to g_hpdf only when every function was found, so the
// shared table is never half filled. The macro expands to a chain of && calls, which stops at the
// first missing name.
bool resolveHpdf(QLibrary &library, QString *why) {
    HpdfApi api;
    using L = OptionalLibrary;
    const bool all = true
#define QV_HPDF_RESOLVE(name) &&L::resolve(library, "HPDF_" #name, api.name, why)
        QV_HPDF_FUNCTIONS(QV_HPDF_RESOLVE)
#undef QV_HPDF_RESOLVE
        ;
    if (all) {
        g_hpdf = api;
    }
    return all;
}

// libharu, or none when the machine lacks it. Debian names the file after the
// release (libhpdf-2.3.0.so); elsewhere it is libhpdf.so or hpdf.dll.
const HpdfApi *hpdfLibrary() {
    static OptionalLibrary library(
        {{QStringLiteral("hpdf-" HPDF_VERSION_TEXT)}, {QStringLiteral("hpdf")}, {QStringLiteral("libhpdf")}},
        resolveHpdf);
    return library.ensureLoaded() ? &g_hpdf : nullptr;
}

// The library once a document exists (only a loaded library makes one).
const HpdfApi &hpdf() { return g_hpdf; }

const QString kPdfLibraryMissing =
    QStringLiteral("A biblioteca de PDF (libharu) não está instalada neste computador.");

// A fill or stroke paint: a gray level, or an RGB colour when one is given.
// Grays keep the gray operators, so documents drawn in grays stay as they were.
struct Paint {
    double gray = 0;
    std::optional<QColor> color;
};

void setFill(HPDF_Page page, const Paint &paint) {
    if (paint.color) {
        hpdf().Page_SetRGBFill(page, static_cast<HPDF_REAL>(paint.color->redF()),
                               static_cast<HPDF_REAL>(paint.color->greenF()),
                               static_cast<HPDF_REAL>(paint.color->blueF()));
    } else {
        hpdf().Page_SetGrayFill(page, static_cast<HPDF_REAL>(paint.gray));
    }
}

void setStroke(HPDF_Page page, const Paint &paint) {
    if (paint.color) {
        hpdf().Page_SetRGBStroke(page, static_cast<HPDF_REAL>(paint.color->redF()),
                                 static_cast<HPDF_REAL>(paint.color->greenF()),
                                 static_cast<HPDF_REAL>(paint.color->blueF()));
    } else {
        hpdf().Page_SetGrayStroke(page, static_cast<HPDF_REAL>(paint.gray));
    }
}

// The outline of a rectangle (page coordinates, y upwards) with corners of
// radius r, each a quarter circle drawn as one Bezier curve.
void roundedRectPath(HPDF_Page page, double left, double bottom, double right, double top, double r) {
    // Distance of the Bezier control points from the arc's ends that makes the curve follow a
    // quarter circle. With r = 10, k is 5.523: the bottom right corner leaves (right - 10,
    // bottom), is pulled by (right - 4.477, bottom) and (right, bottom + 4.477), and ends at
    // (right, bottom + 10). The path runs counterclockwise from the bottom edge.
    const double k = r * 0.5523;
    const auto f = [](double v) { return static_cast<HPDF_REAL>(v); };
    hpdf().Page_MoveTo(page, f(left + r), f(bottom));
    hpdf().Page_LineTo(page, f(right - r), f(bottom));
    hpdf().Page_CurveTo(page, f(right - r + k), f(bottom), f(right), f(bottom + r - k), f(right), f(bottom + r));
    hpdf().Page_LineTo(page, f(right), f(top - r));
    hpdf().Page_CurveTo(page, f(right), f(top - r + k), f(right - r + k), f(top), f(right - r), f(top));
    hpdf().Page_LineTo(page, f(left + r), f(top));
    hpdf().Page_CurveTo(page, f(left + r - k), f(top), f(left), f(top - r + k), f(left), f(top - r));
    hpdf().Page_LineTo(page, f(left), f(bottom + r));
    hpdf().Page_CurveTo(page, f(left), f(bottom + r - k), f(left + r - k), f(bottom), f(left + r), f(bottom));
    hpdf().Page_ClosePath(page);
}

}  // namespace

// The libharu side of the writer. Its address is given to libharu as the error callback's user
// data, so it must outlive the document; the destructor frees the document in its body, before
// this object goes.
struct PdfWriter::State {
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    // Indexed by the numeric value of PdfFace and filled on first use. A new face needs another
    // slot here, or font() would index past the end.
    std::array<HPDF_Font, 7> fonts{};
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;

    // Runs inside the failing libharu call and returns, so that call still reports failure by its
    // own result. Only the first error is kept, as later ones are often just its consequences.
    static void HPDF_STDCALL onError(HPDF_STATUS error, HPDF_STATUS detail, void *self) {
        auto *state = static_cast<State *>(self);
        if (state->error == HPDF_OK) {
            state->error = error;
            state->detail = detail;
        }
    }

    // Needs a document. Gives null when the face's file is missing or can't be loaded; text in
    // that face then measures 0 and isn't drawn. A null slot isn't remembered as a failure, so the
    // next call tries again. The encoding must stay WinAnsi to match the bytes toWinAnsi makes.
    HPDF_Font font(PdfFace face) {
        auto &slot = fonts[static_cast<std::size_t>(face)];
        if (!slot) {
            const QString path = PdfWriter::embeddedFacePath(face);
            if (path.isEmpty()) {
                slot = hpdf().GetFont(doc, faceName(face), "WinAnsiEncoding");
            } else if (QFileInfo(path).isFile()) {
                // Embedded whole, so any reader shows the same glyphs.
                const char *name = hpdf().LoadTTFontFromFile(doc, QFile::encodeName(path).constData(), HPDF_TRUE);
                slot = name ? hpdf().GetFont(doc, name, "WinAnsiEncoding") : nullptr;
            }
        }
        return slot;
    }

    // Clears an error a caller chose to recover from.
    void forgetError() {
        // Both records have to go: one left here would make save() throw, and one left in libharu
        // could make its later calls fail.
        error = HPDF_OK;
        detail = 0;
        hpdf().ResetError(doc);
    }
};

PdfWriter::PdfWriter() : m_state(std::make_unique<State>()) {
    // Without the library every call does nothing and save() says why.
    if (!hpdfLibrary()) {
        return;
    }
    m_state->doc = hpdf().New(&State::onError, m_state.get());
    if (m_state->doc) {
        hpdf().SetCompressionMode(m_state->doc, HPDF_COMP_ALL);
    }
}

PdfWriter::~PdfWriter() {
    if (m_state->doc) {
        hpdf().Free(m_state->doc);
    }
}

void PdfWriter::setTitle(const QString &title) {
    if (!m_state->doc) {
        return;
    }
    const QByteArray bytes = toWinAnsi(title);
    hpdf().SetInfoAttr(m_state->doc, HPDF_INFO_TITLE, bytes.constData());
}

// Makes the new page the target of all drawing from now on. Its size is kept because each y is
// flipped against its height. If libharu gives no page, the current page becomes null and drawing
// is skipped until another is added, with size and count unchanged.
void PdfWriter::addPage(QSizeF size) {
    if (!m_state->doc) {
        return;
    }
    m_state->page = hpdf().AddPage(m_state->doc);
    if (!m_state->page) {
        return;
    }
    hpdf().Page_SetWidth(m_state->page, static_cast<HPDF_REAL>(size.width()));
    hpdf().Page_SetHeight(m_state->page, static_cast<HPDF_REAL>(size.height()));
    m_pageSize = size;
    ++m_pageCount;
}

// Empty for a standard face. The path is only put together here; whether the file exists is
// checked in State::font.
QString PdfWriter::embeddedFacePath(PdfFace face) {
    const QString file = embeddedFaceFile(face);
    if (file.isEmpty()) {
        return {};
    }
#ifdef Q_OS_WIN
    // Shipped beside the program.
    const QString folder = QCoreApplication::applicationDirPath();
#else
    const QString folder = u"/usr/share/fonts/truetype/open-sans"_s;
#endif
    return QDir(folder).filePath(file);
}

// Lets a caller fail before drawing, because drawText leaves text out silently when its font is
// missing. The first test tells a missing library from a document or font that couldn't be made,
// so each gets its own message.
void PdfWriter::requireFace(PdfFace face) {
    if (!m_state->doc && !hpdfLibrary()) {
        throw UserFacingException(kPdfLibraryMissing);
    }
    if (!m_state->doc || !m_state->font(face)) {
        throw UserFacingException(u"Não foi possível carregar a fonte do PDF (%1)."_s.arg(embeddedFaceFile(face)));
    }
}

// Turns text into one byte per character for the fonts' WinAnsi encoding. Bytes equal the code for
// ASCII and for U+00A0 to U+00FF, so "é" becomes E9; the rest is looked up in kCp1252High, where
// "€" is entry 0 and becomes 80, and U+2013 is entry 22 and becomes 96. Tabs and line breaks
// become spaces. Characters the code page lacks, if sanitize leaves them, are dropped, as are
// other control characters.
QByteArray PdfWriter::toWinAnsi(const QString &text) {
    const QString clean = coupon_text::sanitize(text);
    QByteArray out;
    out.reserve(clean.size());
    for (const QChar c : clean) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r') {
            out.append(' ');
        } else if ((u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF)) {
            // Codes 80 to 9F are left out of these ranges because in Unicode they are control
            // characters, while the same bytes in the code page are printable ones.
            out.append(static_cast<char>(u));
        } else if (u > 0xFF) {
            for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
                if (kCp1252High[i] == u) {
                    out.append(static_cast<char>(0x80 + i));
                    break;
                }
            }
        }
    }
    return out;
}

double PdfWriter::textWidth(const QString &text, PdfFace face, double size) const {
    HPDF_Font font = m_state->doc ? m_state->font(face) : nullptr;
    const QByteArray bytes = toWinAnsi(text);
    if (!font || bytes.isEmpty()) {
        return 0.0;
    }
    // libharu measures in thousandths of the font size: 5000 units at size 8 are 40 points. The
    // same converted bytes are measured here and drawn by drawText, so a dropped character takes
    // no room in either.
    const HPDF_TextWidth width =
        hpdf().Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()), static_cast<HPDF_UINT>(bytes.size()));
    return width.width * size / 1000.0;
}

double PdfWriter::ascent(PdfFace face, double size) const {
    HPDF_Font font = m_state->doc ? m_state->font(face) : nullptr;
    // Without a font, fixed shares of the size stand in, here and in descent, so a layout still
    // gets usable heights.
    return font ? hpdf().Font_GetAscent(font) * size / 1000.0 : size * 0.75;
}

double PdfWriter::descent(PdfFace face, double size) const {
    HPDF_Font font = m_state->doc ? m_state->font(face) : nullptr;
    // libharu gives the descent as a negative number below the baseline; the sign is turned so
    // callers get a positive distance, -200 at size 10 giving 2 points.
    return font ? -hpdf().Font_GetDescent(font) * size / 1000.0 : size * 0.25;
}

// Fills each line with as many words as fit, paragraph by paragraph. Runs of white space shrink to
// one space. Every paragraph gives at least one line, so an empty text returns one empty string,
// and blank lines survive. With room for 5 characters of a fixed-width face, "ab cdefghijklm"
// becomes "ab", "cdefg", "hijkl" and "m".
QStringList PdfWriter::wrapText(const QString &text, PdfFace face, double size, double width) const {
    QStringList out;
    const QStringList paragraphs = text.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        const QStringList words = paragraph.simplified().split(u' ', Qt::SkipEmptyParts);
        QString line;
        for (QString word : words) {
            const QString joined = line.isEmpty() ? word : line + u' ' + word;
            if (textWidth(joined, face, size) <= width) {
                line = joined;
                continue;
            }
            if (!line.isEmpty()) {
                out.append(line);
                line.clear();
            }
            // A word wider than the line: as many characters as fit, at least one.
            while (textWidth(word, face, size) > width && word.size() > 1) {
                // Starting at 1 makes each round use up a character, so the loop ends even when
                // the width is narrower than a single one.
                qsizetype fit = 1;
                while (fit < word.size() && textWidth(word.left(fit + 1), face, size) <= width) {
                    ++fit;
                }
                out.append(word.left(fit));
                word = word.mid(fit);
            }
            // What is left of a split word stays open as the current line, so the next word can
            // still join it.
            line = word;
        }
        out.append(line);
    }
    return out;
}

void PdfWriter::drawText(double x, double top, const QString &text, PdfFace face, double size) {
    HPDF_Page page = m_state->page;
    const QByteArray bytes = toWinAnsi(text);
    if (!page || bytes.isEmpty()) {
        return;
    }
    HPDF_Font font = m_state->font(face);
    if (!font) {
        return;
    }
    // PDF text is placed by its baseline, callers place it by its top. On a page 841.89 high, a
    // top of 24 and an ascent of 8 give a baseline at y = 809.89.
    const double baseline = m_pageSize.height() - top - ascent(face, size);
    // Text is painted with the page's fill colour. It is set for each text, because a new page
    // starts with black again whatever colour the writer holds.
    setFill(page, Paint{m_textGray, m_textColor});
    hpdf().Page_BeginText(page);
    hpdf().Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
    hpdf().Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(baseline), bytes.constData());
    hpdf().Page_EndText(page);
}

void PdfWriter::drawTextAligned(double x, double top, double width, const QString &text, PdfFace face, double size,
                                PdfAlign align) {
    double left = x;
    if (align != PdfAlign::left) {
        // The room left beside the text. With x = 20, width 100 and a text of 60 it is 40, so
        // centred text starts at 40 and right-aligned text at 60. It is negative for a text that
        // is too wide, which then sticks out on both sides when centred and on the left when
        // right-aligned.
        const double free = width - textWidth(text, face, size);
        left = align == PdfAlign::center ? x + free / 2.0 : x + free;
    }
    drawText(left, top, text, face, size);
}

// Tries the bytes as they are when they are a plain PNG, then a re-encoded copy. A failed load is
// cleared from the error state, so a bad picture gives nullopt here and doesn't make save() throw.
// The handle in the result belongs to this writer's document and must not be used with another
// writer or after this one is gone.
std::optional<PdfImage> PdfWriter::loadImage(const QByteArray &bytes) {
    if (!m_state->doc || bytes.isEmpty()) {
        return std::nullopt;
    }
    HPDF_Image image = nullptr;
    if (isPlainPng(bytes)) {
        image = hpdf().LoadPngImageFromMem(m_state->doc, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()),
                                           static_cast<HPDF_UINT>(bytes.size()));
        if (!image) {
            m_state->forgetError();
        }
    }
    if (!image) {
        const QByteArray png = reencodePng(bytes);
        if (png.isEmpty()) {
            return std::nullopt;
        }
        image = hpdf().LoadPngImageFromMem(m_state->doc, reinterpret_cast<const HPDF_BYTE *>(png.constData()),
                                           static_cast<HPDF_UINT>(png.size()));
        if (!image) {
            m_state->forgetError();
            return std::nullopt;
        }
    }
    return PdfImage{image, static_cast<int>(hpdf().Image_GetWidth(image)), static_cast<int>(hpdf().Image_GetHeight(image))};
}

void PdfWriter::drawImage(const PdfImage &image, const QRectF &rect) {
    if (!m_state->page || !image.handle || rect.isEmpty()) {
        return;
    }
    // libharu places an image by its lower left corner, so it is the rectangle's bottom edge that
    // is flipped.
    hpdf().Page_DrawImage(m_state->page, static_cast<HPDF_Image>(image.handle), static_cast<HPDF_REAL>(rect.x()),
                          static_cast<HPDF_REAL>(m_pageSize.height() - rect.bottom()),
                          static_cast<HPDF_REAL>(rect.width()), static_cast<HPDF_REAL>(rect.height()));
}

void PdfWriter::drawImageCropped(const PdfImage &image, const QRectF &box) {
    HPDF_Page page = m_state->page;
    if (!page || !image.handle || box.isEmpty() || image.width <= 0 || image.height <= 0) {
        return;
    }
    // The larger ratio makes the image cover the box. An image of 200 x 100 in a box of 50 x 50
    // has ratios 0.25 and 0.5; at 0.5 it is 100 x 50, and centring leaves 25 points to cut off on
    // the left and right.
    const double scale = std::max(box.width() / image.width, box.height() / image.height);
    const QSizeF size(image.width * scale, image.height * scale);
    const QRectF target(box.center().x() - size.width() / 2.0, box.center().y() - size.height() / 2.0, size.width(),
                        size.height());
    // A clip can only be narrowed, not lifted, so the saved state is what brings the full page
    // back for later drawing.
    hpdf().Page_GSave(page);
    hpdf().Page_Rectangle(page, static_cast<HPDF_REAL>(box.x()), static_cast<HPDF_REAL>(m_pageSize.height() - box.bottom()),
                          static_cast<HPDF_REAL>(box.width()), static_cast<HPDF_REAL>(box.height()));
    // Clip only marks the path as the clipping area; EndPath then ends it without painting and
    // puts the clip in force, so it has to come before the image.
    hpdf().Page_Clip(page);
    hpdf().Page_EndPath(page);
    drawImage(image, target);
    hpdf().Page_GRestore(page);
}

// The whole image inside the box, where drawImageCropped fills the box and cuts. An image of 200 x
// 100 in a box of 50 x 50 becomes 50 x 25, set 12.5 points below the box's top. Images smaller
// than the box are enlarged. An empty size or box gives an empty rectangle, which drawImage skips.
QRectF PdfWriter::fitCentered(QSizeF imageSize, const QRectF &box) {
    if (imageSize.isEmpty() || box.isEmpty()) {
        return {};
    }
    const QSizeF fitted = imageSize.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.x() + (box.width() - fitted.width()) / 2.0, box.y() + (box.height() - fitted.height()) / 2.0,
            fitted.width(), fitted.height()};
}

// Returns false, with nothing drawn, when there is no page, the square is empty, the text can't be
// encoded or libharu refuses the image; that last error is cleared, so the document can still be
// saved.
bool PdfWriter::drawQrCode(const QString &text, const QRectF &square) {
    if (!m_state->page || square.isEmpty()) {
        return false;
    }
    const std::optional<QrMatrix> matrix = encodeQrText(text, QrErrorLevel::medium);
    if (!matrix) {
        return false;
    }
    // Several pixels per module keep the modules sharp when a viewer smooths
    // scaled images.
    const QImage raster = qrMatrixImage(*matrix, 8, 0);
    // QImage pads each scan line to a multiple of 4 bytes, so a 30-pixel line takes 32, while the
    // raw image must come without gaps. Copying width bytes from each line drops the padding and
    // relies on the raster having one byte per pixel.
    QByteArray pixels;
    pixels.reserve(raster.width() * raster.height());
    for (int y = 0; y < raster.height(); ++y) {
        pixels.append(reinterpret_cast<const char *>(raster.constScanLine(y)), raster.width());
    }
    HPDF_Image image =
        hpdf().LoadRawImageFromMem(m_state->doc, reinterpret_cast<const HPDF_BYTE *>(pixels.constData()),
                                   static_cast<HPDF_UINT>(raster.width()), static_cast<HPDF_UINT>(raster.height()),
                                   HPDF_CS_DEVICE_GRAY, 8);
    if (!image) {
        m_state->forgetError();
        return false;
    }
    drawImage(PdfImage{image, raster.width(), raster.height()}, square);
    return true;
}

// These overloads all end in fillShape or strokeShape. Radius 0 stands for square corners, and the
// gray passed along with a colour is ignored.
void PdfWriter::fillRect(const QRectF &rect, double gray) { fillShape(rect, 0, gray, std::nullopt); }

void PdfWriter::fillRect(const QRectF &rect, const QColor &color) { fillShape(rect, 0, 0, color); }

void PdfWriter::fillRoundedRect(const QRectF &rect, double radius, const QColor &color) {
    fillShape(rect, radius, 0, color);
}

void PdfWriter::strokeRect(const QRectF &rect, double lineWidth, double gray) {
    strokeShape(rect, 0, lineWidth, gray, std::nullopt);
}

void PdfWriter::strokeRect(const QRectF &rect, double lineWidth, const QColor &color) {
    strokeShape(rect, 0, lineWidth, 0, color);
}

void PdfWriter::strokeRoundedRect(const QRectF &rect, double radius, double lineWidth, double gray) {
    strokeShape(rect, radius, lineWidth, gray, std::nullopt);
}

void PdfWriter::strokeRoundedRect(const QRectF &rect, double radius, double lineWidth, const QColor &color) {
    strokeShape(rect, radius, lineWidth, 0, color);
}

// Only builds the path; the caller paints it. Callers rule out a missing page and an empty
// rectangle first, which also keeps the clamp's upper bound above 0. The radius is held to half
// the shorter side: a 40 x 10 rectangle asked for radius 8 gets 5, so its short ends become half
// circles.
void PdfWriter::shapePath(const QRectF &rect, double radius) {
    HPDF_Page page = m_state->page;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2.0);
    const double bottom = m_pageSize.height() - rect.bottom();
    if (r <= 0) {
        hpdf().Page_Rectangle(page, static_cast<HPDF_REAL>(rect.x()), static_cast<HPDF_REAL>(bottom),
                              static_cast<HPDF_REAL>(rect.width()), static_cast<HPDF_REAL>(rect.height()));
    } else {
        roundedRectPath(page, rect.left(), bottom, rect.right(), m_pageSize.height() - rect.top(), r);
    }
}

void PdfWriter::fillShape(const QRectF &rect, double radius, double gray, const std::optional<QColor> &color) {
    HPDF_Page page = m_state->page;
    if (!page || rect.isEmpty()) {
        return;
    }
    hpdf().Page_GSave(page);
    // Colours, and the line width in strokeShape, are set before the path is begun, as a PDF
    // allows no state changes between building a path and painting it. Restoring the state
    // afterwards keeps them from reaching later drawing.
    setFill(page, Paint{gray, color});
    shapePath(rect, radius);
    hpdf().Page_Fill(page);
    hpdf().Page_GRestore(page);
}

// The stroke is centred on the outline, so half of lineWidth falls outside the rectangle.
void PdfWriter::strokeShape(const QRectF &rect, double radius, double lineWidth, double gray,
                            const std::optional<QColor> &color) {
    HPDF_Page page = m_state->page;
    if (!page || rect.isEmpty()) {
        return;
    }
    hpdf().Page_GSave(page);
    setStroke(page, Paint{gray, color});
    hpdf().Page_SetLineWidth(page, static_cast<HPDF_REAL>(lineWidth));
    shapePath(rect, radius);
    hpdf().Page_Stroke(page);
    hpdf().Page_GRestore(page);
}

// Has no check for an empty area, so horizontal and vertical lines, whose bounding box is empty,
// are drawn.
void PdfWriter::drawLine(QPointF from, QPointF to, double lineWidth, double gray) {
    HPDF_Page page = m_state->page;
    if (!page) {
        return;
    }
    hpdf().Page_GSave(page);
    hpdf().Page_SetGrayStroke(page, static_cast<HPDF_REAL>(gray));
    hpdf().Page_SetLineWidth(page, static_cast<HPDF_REAL>(lineWidth));
    hpdf().Page_MoveTo(page, static_cast<HPDF_REAL>(from.x()), static_cast<HPDF_REAL>(m_pageSize.height() - from.y()));
    hpdf().Page_LineTo(page, static_cast<HPDF_REAL>(to.x()), static_cast<HPDF_REAL>(m_pageSize.height() - to.y()));
    hpdf().Page_Stroke(page);
    hpdf().Page_GRestore(page);
}

// Returns the whole document as bytes, or throws a message for the user. Errors recorded while
// drawing come out here, so callers needn't check each drawing call.
QByteArray PdfWriter::save() {
    const auto fail = [this] {
        return UserFacingException(u"Não foi possível gerar o PDF (erro 0x%1)."_s.arg(
            static_cast<qulonglong>(m_state->error), 4, 16, QLatin1Char('0')));
    };
    if (!m_state->doc) {
        throw UserFacingException(hpdfLibrary() ? u"Não foi possível gerar o PDF."_s : kPdfLibraryMissing);
    }
    // A document needs at least one page, so one without any gets a blank A4 page.
    if (m_pageCount == 0) {
        addPage(QSizeF(mmToPt(210.0), mmToPt(297.0)));
    }
    if (m_state->error != HPDF_OK) {
        throw fail();
    }
    if (hpdf().SaveToStream(m_state->doc) != HPDF_OK) {
        throw fail();
    }
    // The size is read first, then the stream is rewound so that reading begins at its first byte.
    QByteArray out;
    out.resize(static_cast<qsizetype>(hpdf().GetStreamSize(m_state->doc)));
    hpdf().ResetStream(m_state->doc);
    qsizetype filled = 0;
    while (filled < out.size()) {
        // chunk goes in as the room left and comes back as the bytes read. It is added before the
        // status is looked at, because the read that reaches the end of the stream may also
        // deliver data; that status ends the loop and isn't a failure.
        HPDF_UINT32 chunk = static_cast<HPDF_UINT32>(out.size() - filled);
        const HPDF_STATUS status =
            hpdf().ReadFromStream(m_state->doc, reinterpret_cast<HPDF_BYTE *>(out.data() + filled), &chunk);
        filled += chunk;
        if (status == HPDF_STREAM_EOF || chunk == 0) {
            break;
        }
        if (status != HPDF_OK) {
            m_state->forgetError();
            throw UserFacingException(u"Não foi possível gerar o PDF."_s);
        }
    }
    out.resize(filled);
    // Reading up to the end can leave an end-of-stream status behind, which a later save() would
    // take for a real error.
    m_state->forgetError();
    return out;
}

}  // namespace qv
