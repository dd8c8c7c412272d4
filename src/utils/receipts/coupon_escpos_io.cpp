#include "utils/receipts/coupon_escpos_io.h"

#include <QPainter>

namespace qv {

QByteArray escPosRasterImageBytes(const QImage &image, int justification, bool lineFeed) {
    // Flatten onto white first: a transparent pixel is paper, not ink.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);
    const int width = gray.width();
    const int height = gray.height();
    const int rowBytes = (width + 7) / 8;

    QByteArray out;
    out.reserve(8 + rowBytes * height + 4);
    out.append('\x1B').append('a').append(static_cast<char>(justification));
    out.append('\x1D').append('v').append('0').append('\0');
    out.append(static_cast<char>(rowBytes & 0xFF)).append(static_cast<char>((rowBytes >> 8) & 0xFF));
    out.append(static_cast<char>(height & 0xFF)).append(static_cast<char>((height >> 8) & 0xFF));
    for (int y = 0; y < height; ++y) {
        const uchar *line = gray.constScanLine(y);
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            if (line[x] < 170) {
                row[x / 8] = static_cast<char>(static_cast<uchar>(row[x / 8]) | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
    }
    if (lineFeed) {
        out.append('\n');
    }
    return out;
}

void appendEscPosRasterImage(const EscPosWriteBytes &writeBytes, const QImage &image, int justification,
                             bool lineFeed) {
    writeBytes(escPosRasterImageBytes(image, justification, lineFeed));
}

}  // namespace qv
