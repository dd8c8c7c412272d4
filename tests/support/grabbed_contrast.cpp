/*
 * Finds the background and text colour of a grabbed image by counting its pixels per colour.
 * grabbedContrast takes the most frequent colour as the background, then measures each other
 * colour against it with contrastRatio, which rests on the two luminance helpers. No state
 * outlives a call.
 */
#include "grabbed_contrast.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace qv::test {

namespace {

// Undoes the sRGB curve of one 0 to 255 channel: 0 gives 0 and 255 gives 1. Values up to 10 (10 /
// 255 = 0.039) take the linear branch, 11 and above the power.
double channelLuminance(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color) {
    return 0.2126 * channelLuminance(color.red()) + 0.7152 * channelLuminance(color.green()) +
           0.0722 * channelLuminance(color.blue());
}

}  // namespace

double contrastRatio(const QColor &a, const QColor &b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the argument order does not matter and the result is at
    // least 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

GrabbedContrast grabbedContrast(const QImage &image) {
    GrabbedContrast found;
    if (image.isNull()) {
        return found;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Alpha is forced to opaque because RGB32 leaves that byte unspecified; otherwise one
            // colour could be counted under several keys.
            ++counts[line[x] | 0xFF000000u];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    found.background = QColor::fromRgb(background);
    found.text = found.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(found.background, QColor::fromRgb(it.key()));
        if (ratio > found.ratio) {
            found.ratio = ratio;
            found.text = QColor::fromRgb(it.key());
        }
    }
    return found;
}

}  // namespace qv::test
