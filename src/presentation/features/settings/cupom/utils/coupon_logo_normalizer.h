#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The logo box of the thermal receipt: 144 × 144 pixels.
inline constexpr int kCouponLogoBoxSide = 144;
// The largest picture the receipt settings take (30 MB).
inline constexpr qint64 kCouponLogoMaxBytes = 31'457'280;

// Whether the bytes decode as a picture of a common format.
bool isDecodableCouponLogo(const QByteArray &bytes);

// The picture fitted inside 144 × 144 keeping its proportions (area
// averaging; small pictures are enlarged), centred on a white RGB canvas of
// that size, as PNG. None when the bytes do not decode as a picture.
std::optional<QByteArray> normalizeLogoForEscPosBox(const QByteArray &bytes);
// The same off the UI thread.
QCoro::Task<std::optional<QByteArray>> normalizeLogoForEscPosBoxInBackground(QByteArray bytes);

}  // namespace qv
