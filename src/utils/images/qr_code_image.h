#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

enum class QrErrorLevel { low, medium, quartile, high };

// The module matrix of a QR code: size × size modules, row by row, true for a
// dark module. Without the quiet zone.
struct QrMatrix {
    int size = 0;
    std::vector<bool> modules;

    bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y) * size + x]; }
};

// The code of the bytes in 8-bit (byte) mode, the smallest version that holds
// them; none when they do not fit any version or the text is empty.
std::optional<QrMatrix> encodeQrBytes(const QByteArray &data, QrErrorLevel level = QrErrorLevel::medium);
// The code of the text's UTF-8 bytes.
std::optional<QrMatrix> encodeQrText(const QString &text, QrErrorLevel level = QrErrorLevel::medium);

// Black modules on white, `scale` pixels each, with a white border of
// `quietZone` modules. Grayscale 8-bit.
QImage qrMatrixImage(const QrMatrix &matrix, int scale = 4, int quietZone = 4);

// The bytes as a QR code (error correction M): black modules of `moduleSize`
// pixels on white with a quiet zone of `margin` modules. A null image when the
// text is empty or does not fit.
QImage renderQrCodeImage(const QByteArray &text, int moduleSize = 8, int margin = 4);

}  // namespace qv
