#pragma once

// A material's picture made small before upload: decoded (JPEG, PNG, WEBP),
// its larger side brought down to 1280 pixels with a bicubic filter, and
// re-encoded as a JPEG of at most 8 MiB. A picture that cannot be decoded, or
// stays above the limit, is refused with the text to show; nothing is sent.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

struct MaterialImageLimits {
    // A chosen file above this is refused before it is read.
    static constexpr qint64 kMaxPickedBytes = 31'457'280;
    // The normalised JPEG may not exceed this.
    static constexpr qint64 kMaxNormalizedBytes = 8'388'608;
    // Pictures above this are normalised off the user-interface thread.
    static constexpr qint64 kForegroundMaxBytes = 524'288;
    static constexpr int kLargerSide = 1280;
    static constexpr int kFallbackLargerSide = 960;
};

struct MaterialImageTexts {
    static inline const QString unsupported =
        QStringLiteral("Formato de imagem não suportado. Use JPG, PNG ou WEBP.");
    static inline const QString tooLarge = QStringLiteral("A imagem selecionada excede o limite de 30 MB.");
    static inline const QString unreadable = QStringLiteral("Não foi possível ler a imagem selecionada.");
    static inline const QString processing = QStringLiteral("Não foi possível processar a imagem selecionada.");
    static inline const QString processedTooLarge = QStringLiteral("A imagem processada excede o limite de 8 MB.");
    static inline const QString selectFailed =
        QStringLiteral("Não foi possível selecionar a imagem. Tente novamente.");
};

// What a normalisation gave: the JPEG, or the text that refuses the picture.
struct MaterialImageResult {
    QByteArray jpeg;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The size of a picture whose larger side becomes `larger` (each side
// rounded, at least 1); the same size when it is not larger than that.
QSize materialImageBoundedSize(QSize size, int larger);

// Scales with libswscale's bicubic filter; the result is RGB32.
QImage scaleMaterialImageBicubic(const QImage &image, QSize size);

// Decodes, bounds and encodes the bytes (see the file comment). Never throws.
MaterialImageResult normalizeMaterialImageBytes(const QByteArray &bytes);

// The same, in a background worker when the bytes are above
// kForegroundMaxBytes, else right here.
QCoro::Task<MaterialImageResult> normalizeMaterialImage(QByteArray bytes);

// The name a picked picture is sent under: its last extension replaced by
// ".jpg" ("foto.final.png" is "foto.final.jpg", ".png" is "material.jpg").
QString normalizeMaterialImageFilename(const QString &name);

}  // namespace qv
