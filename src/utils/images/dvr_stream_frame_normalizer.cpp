/*
 * Turns a captured frame into a landscape JPEG. Empty input gives no value, while any failure to
 * read or write returns the original bytes, so a result is not proof of a JPEG.
 */
#include "utils/images/dvr_stream_frame_normalizer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

namespace qv {

std::optional<QByteArray> DvrStreamFrameNormalizer::prepararJpegCaptura(const QByteArray &bytes) {
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    QBuffer input;
    input.setData(bytes);
    if (!input.open(QIODevice::ReadOnly)) {
        return bytes;
    }
    QImageReader reader(&input);
    reader.setAutoTransform(true);  // the image's own orientation tag
    QImage image = reader.read();
    if (image.isNull()) {
        return bytes;
    }
    // Compared after the orientation tag is applied: 480 by 640 is turned clockwise to 640 by 480,
    // and a square image stays as it is.
    if (image.width() < image.height()) {
        image = image.transformed(QTransform().rotate(90));
    }
    QByteArray encoded;
    QBuffer output(&encoded);
    if (!output.open(QIODevice::WriteOnly)) {
        return bytes;
    }
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image) || encoded.isEmpty()) {
        return bytes;
    }
    return encoded;
}

}  // namespace qv
