/*
 * Burns a translucent red band with two fixed lines of white text into the bottom of a photo and
 * encodes the result again as JPEG. The bytes are normalised, decoded, painted on and written to a
 * memory buffer, and the band's height follows from the decoded image's own height. Every early
 * exit still hands back bytes, so a caller gets a photo without the band instead of an error.
 */
#include "utils/images/quantidade_manual_banner.h"

#include "utils/images/dvr_stream_frame_normalizer.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Liberation Sans has Arial's metrics and is installed with the application,
// so every machine draws the band alike.
QFont fonteFaixa(int pixelSize, bool negrito) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(pixelSize);
    font.setBold(negrito);
    return font;
}

}  // namespace

int QuantidadeManualBanner::alturaFaixa(int alturaImagem) {
    // A photo 600 pixels high gets a band of 84; one of 300 would get 42 and is raised to 56; one
    // of 1080 would get 151 and is cut to 140.
    const int altura = static_cast<int>(std::lround(alturaImagem * 0.14));
    return std::clamp(altura, 56, 140);
}

QByteArray QuantidadeManualBanner::aplicar(const QByteArray &bytes) {
    if (bytes.isEmpty() || qGuiApp == nullptr) {
        return bytes;
    }
    try {
        const QByteArray normalizada = DvrStreamFrameNormalizer::prepararJpegCaptura(bytes).value_or(bytes);
        QImage image = QImage::fromData(normalizada);
        if (image.isNull()) {
            return normalizada;
        }
        // QPainter cannot paint on an indexed image, and the band's alpha of 230 needs an opaque
        // picture to blend into.
        image = image.convertToFormat(QImage::Format_RGB32);
        const int faixa = alturaFaixa(image.height());
        const int topo = image.height() - faixa;
        {
            // The painter has its own block so that it has ended, and let go of the image, before
            // the encoder reads the pixels.
            QPainter painter(&image);
            if (!painter.isActive()) {
                return bytes;
            }
            painter.fillRect(QRect(0, topo, image.width(), faixa), QColor(170, 0, 0, 230));
            painter.setPen(QColor(255, 255, 255));
            // Text is placed by its top edge, as a bitmap font is.
            const QFont titulo = fonteFaixa(24, true);
            painter.setFont(titulo);
            painter.drawText(QRect(16, topo + 10, image.width() - 16, 30), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("QUANTIDADE MANUAL"));
            const QFont detalhe = fonteFaixa(14, false);
            painter.setFont(detalhe);
            painter.drawText(QRect(16, topo + 40, image.width() - 16, 20), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("Nao capturada pela balanca conectada ao PC"));
        }
        QByteArray encoded;
        QBuffer output(&encoded);
        if (!output.open(QIODevice::WriteOnly)) {
            return bytes;
        }
        QImageWriter writer(&output, "jpeg");
        writer.setQuality(88);
        if (!writer.write(image) || encoded.isEmpty()) {
            return bytes;
        }
        return QByteArray(encoded.constData(), encoded.size());
    } catch (...) {
        return bytes;
    }
}

}  // namespace qv
