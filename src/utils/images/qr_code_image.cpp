#include "utils/images/qr_code_image.h"

#include <qrencode.h>

#include <memory>

namespace qv {

QImage renderQrCodeImage(const QByteArray &text, int moduleSize, int margin) {
    if (text.isEmpty() || moduleSize < 1 || margin < 0) {
        return {};
    }
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char *>(text.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) {
        return {};
    }
    const int modules = code->width;
    const int side = (modules + 2 * margin) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if ((code->data[y * modules + x] & 1) == 0) {
                continue;
            }
            for (int dy = 0; dy < moduleSize; ++dy) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine((y + margin) * moduleSize + dy));
                for (int dx = 0; dx < moduleSize; ++dx) {
                    line[(x + margin) * moduleSize + dx] = qRgb(0, 0, 0);
                }
            }
        }
    }
    return image;
}

}  // namespace qv
