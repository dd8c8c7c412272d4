#pragma once

#include <QByteArray>
#include <QImage>

namespace qv {

// The text as a QR code (error correction M, 8-bit mode): black modules of
// `moduleSize` pixels on white with a quiet zone of `margin` modules. A null
// image when the text is empty or does not fit.
QImage renderQrCodeImage(const QByteArray &text, int moduleSize = 8, int margin = 4);

}  // namespace qv
