#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace qv::bench {

// A JPEG with detail (gradients and edges), so the encoder and the decoder
// work as hard as on a camera's picture.
inline QByteArray detailedJpeg(int width, int height, int quality) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb((x * 255) / width, (y * 255) / height, ((x ^ y) * 7) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

}  // namespace qv::bench
