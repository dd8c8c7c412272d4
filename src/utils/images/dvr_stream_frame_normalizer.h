#pragma once

#include <QByteArray>

#include <optional>

namespace qv {

// Turns a captured camera frame into the stored photo: upright (its own
// orientation tag applied), landscape (a portrait frame turned 90 degrees
// clockwise), JPEG of quality 90.
class DvrStreamFrameNormalizer {
public:
    // None for empty input; the input unchanged when it is no decodable image
    // or the encoding fails.
    static std::optional<QByteArray> prepararJpegCaptura(const QByteArray &bytes);
};

}  // namespace qv
