#pragma once

// A material's picture made small before upload by the picture normaliser of
// utils/images: its larger side brought down to 1280 pixels and re-encoded as
// a JPEG of at most 8 MiB (quality 60, then 50, else 960 pixels at 45). A
// picture that cannot be decoded, is truncated, declares more than 100
// megapixels or stays above the limit is refused with the text to show;
// nothing is sent.
#include "utils/images/image_normalizer.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

struct MaterialImageLimits {
    // A chosen file above this is refused before it is read.
    static constexpr qint64 kMaxPickedBytes = 31'457'280;
    // The normalised JPEG may not exceed this.
    static constexpr qint64 kMaxNormalizedBytes = 8'388'608;
    static constexpr int kLargerSide = 1280;
    static constexpr int kFallbackLargerSide = 960;
};

struct MaterialImageTexts {
    static inline const QString unsupported = ImageNormalizeTexts::unsupported;
    static inline const QString tooLarge = QStringLiteral("A imagem selecionada excede o limite de 30 MB.");
    static inline const QString unreadable = QStringLiteral("Não foi possível ler a imagem selecionada.");
    static inline const QString processing = ImageNormalizeTexts::processing;
    static inline const QString processedTooLarge = QStringLiteral("A imagem processada excede o limite de 8 MB.");
    static inline const QString selectFailed =
        QStringLiteral("Não foi possível selecionar a imagem. Tente novamente.");
};

// The normaliser's settings for a material's picture.
ImageNormalizeOptions materialImageOptions();

// Normalises a material's picture (on a worker thread for large files or
// pictures). Never throws.
QCoro::Task<ImageNormalizeResult> normalizeMaterialImage(QByteArray bytes);

// The name a picked picture is sent under: its last extension replaced by
// ".jpg" ("foto.final.png" is "foto.final.jpg", ".png" is "material.jpg").
QString normalizeMaterialImageFilename(const QString &name);

}  // namespace qv
