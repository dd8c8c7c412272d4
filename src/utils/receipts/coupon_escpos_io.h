#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// The attributes of one ESC/POS text line; every line sets all of them.
struct EscPosTextStyle {
    int align = 0;  // 0 left, 1 centre
    bool bold = false;
    bool compact = false;
    bool doubleHeight = false;
    bool doubleStrike = false;
    bool doubleWidth = false;
    bool underline = false;
};

// How the parts of a receipt stream write into it: raw bytes, and one line of
// text with its attributes (the stream makes the text printable).
using EscPosWriteBytes = std::function<void(const QByteArray &bytes)>;
using EscPosWriteText = std::function<void(const QString &text, const EscPosTextStyle &style)>;

// Paper width in dots: 384 on 58 mm paper, 576 otherwise.
inline constexpr int kEscPosDotsMm58 = 384;
inline constexpr int kEscPosDotsDefault = 576;

// The image as a GS v 0 raster bit image under the given justification (ESC a):
// grayscale, a dot printed where the red channel is below 170; transparent
// parts count as white paper. With lineFeed, an LF follows.
QByteArray escPosRasterImageBytes(const QImage &image, int justification = 0, bool lineFeed = true);
void appendEscPosRasterImage(const EscPosWriteBytes &writeBytes, const QImage &image, int justification = 0,
                             bool lineFeed = true);

struct CouponData;
enum class CouponFormat;

// Sizes of the stream's images, in printer dots.
inline constexpr int kEscPosLogoBox = 144;
inline constexpr int kEscPosHeaderLineHeight = 24;
inline constexpr int kEscPosHeaderRightMargin = 6;
// Dots between the logo and the company lines beside it.
inline constexpr int kEscPosHeaderTextGap = 6;
inline constexpr int kEscPosRasterQrModule = 3;
int escPosPaperDots(CouponFormat format);

// The receipt's logo as a 144 x 144 PNG, from the first source that has one:
// the record's bytes, the file at its logo path, the company logo, then the
// application's icons. The chosen source is final: bytes that do not decode
// give none. Never fails.
QCoro::Task<std::optional<QByteArray>> resolveEscPosLogoBytes(CouponData data);
// The image resized to exactly 144 x 144 (the aspect ratio is not kept) as
// PNG; none when the bytes do not decode. Cached per process by the bytes.
std::optional<QByteArray> normalizeLogoToEscPosBox(const QByteArray &bytes);
// The logo as a 144 x 144 raster at the left, then LF; nothing when the bytes
// do not decode. True when it was written.
bool appendEscPosLogo(const EscPosWriteBytes &writeBytes, const QByteArray &bytes);
// The logo at the left and the company name (bold) and header lines
// right-aligned beside it, as one image of the paper's width. True when it was
// written; false, with nothing written, without a logo or without a line.
QCoro::Task<bool> appendEscPosCompanyHeaderBlock(CouponData data, CouponFormat format, EscPosWriteBytes writeBytes);
// One drawn row of the header beside the logo.
struct EscPosHeaderRow {
    QString text;
    bool bold = false;
};
// The header's lines (the first is the company name, every row of it bold)
// wrapped to the column the logo leaves: from 6 dots right of the logo to 6
// dots before the paper's edge. A word wider than the column is broken.
QList<EscPosHeaderRow> escPosCompanyHeaderRows(const QStringList &lines, CouponFormat format);
// The image of the header block (null without a decodable logo or a line):
// as high as its rows (24 dots each) or the logo, whichever is taller.
QImage escPosCompanyHeaderImage(const QByteArray &logoBytes, const QStringList &lines, CouponFormat format);

// The printer's own QR (model 2, level M) of the text's UTF-8 bytes, centred;
// the module size clamped to 3..16. No LF follows.
void appendEscPosNativeQr(const EscPosWriteBytes &writeBytes, const QString &text, int moduleSize);
// The QR (byte mode, level L, smallest version) of the text as an image, no
// quiet zone, moduleSize (2..5) dots per module; null when the text does not
// fit a QR code.
QImage buildQrRasterImage(const QString &text, int moduleSize);
// The QR of the trimmed text as a centred raster; "QR indisponivel (dados
// longos)" when it does not fit. Nothing for an empty text.
void appendEscPosQrPayload(const EscPosWriteBytes &writeBytes, const QString &text);

// The text drawn with the receipt font (Liberation Sans, 24-dot lines, no
// antialiasing), right-aligned to rightEdge, the top of the line at top.
void drawEscPosBitmapText(QImage &canvas, const QString &text, int rightEdge, int top);
// The dots the text's ink takes when drawn so (from its right edge back to
// its leftmost ink).
int escPosBitmapTextWidth(const QString &text);
// The family of the packaged receipt font; empty when it could not be loaded
// (the text then falls back to the platform's default font).
QString escPosFontFamilyName();

// Where the logo's application icons come from (":/assets/<name>" by default);
// tests hand in their own, an empty function restores the default.
void setEscPosLogoAssetLoader(std::function<std::optional<QByteArray>(const QString &asset)> loader);

}  // namespace qv
