/*
 * Encodes bytes as a QR matrix with libqrencode, resolved at run time, and paints such a matrix as
 * a grayscale image. Text and image requests both pass through encodeQrBytes, which gets the
 * function table from qrencode() and gives none when the library or the encoding fails.
 */
#include "utils/images/qr_code_image.h"

#include "core/logging/logger.h"
#include "core/platform/optional_library.h"

#include <QLibrary>

#include <qrencode.h>

#include <memory>

namespace qv {

namespace {

QRecLevel toLevel(QrErrorLevel level) {
    switch (level) {
    case QrErrorLevel::low:
        return QR_ECLEVEL_L;
    case QrErrorLevel::medium:
        return QR_ECLEVEL_M;
    case QrErrorLevel::quartile:
        return QR_ECLEVEL_Q;
    case QrErrorLevel::high:
        return QR_ECLEVEL_H;
    }
    // Reached only by a value outside the enumerators.
    return QR_ECLEVEL_M;
}

// The functions of libqrencode used here. The program does not link it: it is
// loaded the first time a code is drawn, so the start maps one library less.
struct QrencodeApi {
    decltype(&::QRcode_encodeData) encodeData = nullptr;
    decltype(&::QRcode_free) free = nullptr;
};

QrencodeApi g_qrencode;

bool resolveQrencode(QLibrary &library, QString *why) {
    // Filled locally and copied to g_qrencode only once both functions resolve, so the shared
    // table is never half set.
    QrencodeApi api;
    using L = OptionalLibrary;
    const bool all = L::resolve(library, "QRcode_encodeData", api.encodeData, why) &&
                     L::resolve(library, "QRcode_free", api.free, why);
    if (all) {
        g_qrencode = api;
    }
    return all;
}

// libqrencode, or none (said once in the log) when the machine lacks it: the
// code is then missing wherever it would be drawn, as for a text too long.
const QrencodeApi *qrencode() {
    static OptionalLibrary library(
        {{QStringLiteral("qrencode"), 4}, {QStringLiteral("qrencode")}, {QStringLiteral("libqrencode")}},
        resolveQrencode);
    QString why;
    if (library.ensureLoaded(&why)) {
        return &g_qrencode;
    }
    // The static's initialiser runs once, on the first failed load, and logs that call's reason;
    // later failures return null silently.
    static const bool told = [&why] {
        Logger(QStringLiteral("QrCode"))
            .warning(QStringLiteral("O gerador de QR Code (libqrencode) não está instalado neste computador."), why);
        return true;
    }();
    Q_UNUSED(told);
    return nullptr;
}

}  // namespace

std::optional<QrMatrix> encodeQrBytes(const QByteArray &data, QrErrorLevel level) {
    if (data.isEmpty()) {
        return std::nullopt;
    }
    const QrencodeApi *api = qrencode();
    if (!api) {
        return std::nullopt;
    }
    // The library allocates the code, so its own free function is the deleter and runs on every
    // return path. decltype only names the type and creates no link dependency. Version 0 lets the
    // library choose the smallest symbol that holds the data.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        api->encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0,
                        toLevel(level)),
        api->free);
    if (!code || code->width <= 0) {
        return std::nullopt;
    }
    QrMatrix matrix;
    matrix.size = code->width;
    matrix.modules.resize(static_cast<std::size_t>(code->width) * code->width);
    for (std::size_t i = 0; i < matrix.modules.size(); ++i) {
        // Only the lowest bit tells dark from light; the others describe the module's role. So
        // 0x03 is dark and 0x02 is light. Modules are stored row by row.
        matrix.modules[i] = (code->data[i] & 1) != 0;
    }
    return matrix;
}

std::optional<QrMatrix> encodeQrText(const QString &text, QrErrorLevel level) {
    // The length passed on counts UTF-8 bytes, not characters: "ção" takes five.
    return encodeQrBytes(text.toUtf8(), level);
}

QImage qrMatrixImage(const QrMatrix &matrix, int scale, int quietZone) {
    scale = std::max(scale, 1);
    quietZone = std::max(quietZone, 0);
    // The quiet zone is counted in modules, on both sides: 21 modules with a zone of 4 at scale 8
    // give (21 + 8) * 8 = 232 pixels, and module (0, 0) covers pixels 32 to 39 each way.
    const int side = (matrix.size + 2 * quietZone) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (!matrix.dark(x, y)) {
                continue;
            }
            for (int dy = 0; dy < scale; ++dy) {
                // Grayscale8 has one byte per pixel, but rows may be padded, so each row's start
                // comes from scanLine.
                uchar *row = image.scanLine((y + quietZone) * scale + dy);
                for (int dx = 0; dx < scale; ++dx) {
                    row[(x + quietZone) * scale + dx] = 0;
                }
            }
        }
    }
    return image;
}

QImage renderQrCodeImage(const QByteArray &text, int moduleSize, int margin) {
    const std::optional<QrMatrix> matrix = encodeQrBytes(text, QrErrorLevel::medium);
    return matrix ? qrMatrixImage(*matrix, moduleSize, margin) : QImage();
}

}  // namespace qv
