#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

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

}  // namespace qv
