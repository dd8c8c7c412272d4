/*
 * Sets the limits the shared normaliser applies to a material's picture, and derives the JPEG name
 * the result is sent under.
 */
#include "presentation/features/materials/utils/material_image_normalizer.h"

#include <QRegularExpression>

namespace qv {

ImageNormalizeOptions materialImageOptions() {
    ImageNormalizeOptions options;
    options.largerSide = MaterialImageLimits::kLargerSide;
    options.qualities = {60, 50};
    options.maxBytes = MaterialImageLimits::kMaxNormalizedBytes;
    options.fallbackLargerSide = MaterialImageLimits::kFallbackLargerSide;
    options.fallbackQuality = 45;
    return options;
}

QCoro::Task<ImageNormalizeResult> normalizeMaterialImage(QByteArray bytes) {
    auto normalizing = normalizeImage(std::move(bytes), materialImageOptions());
    co_return co_await std::move(normalizing);
}

QString normalizeMaterialImageFilename(const QString &name) {
    static const QRegularExpression lastExtension(QStringLiteral("\\.[^.]*$"));
    QString base = name.trimmed();
    base.remove(lastExtension);
    // Trimmed again because cutting the extension can expose a blank: "foto .png" leaves "foto ",
    // sent as "foto.jpg".
    base = base.trimmed();
    if (base.isEmpty()) {
        base = QStringLiteral("material");
    }
    return base + QStringLiteral(".jpg");
}

}  // namespace qv
