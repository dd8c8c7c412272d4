#pragma once

// What the files of the confidence score's criteria share: the rounding of
// points, whole days between instants and the conversions of money to
// centavos and back.
#include "core/utils/money_cents.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::client_score::criteria_parts {

inline constexpr qint64 kDayMs = 86'400'000LL;
// An amount counts as something above this.
inline constexpr double kMoneyEpsilon = 0.009;
// Ceilings of quotients of money: binary noise must not add a visit or a day.
inline constexpr double kCeilSlack = 1e-9;

inline qint64 centsOf(double reais) { return moneyCents(reais).value_or(0); }
inline double reaisOf(qint64 cents) { return static_cast<double>(cents) / 100.0; }

inline QDate localDay(const QDateTime &at) { return at.toLocalTime().date(); }

// Whole 24-hour units from `from` to `to`, the fraction dropped (negative
// when `to` is earlier).
inline qint64 wholeDays(const QDateTime &from, const QDateTime &to) {
    return (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / kDayMs;
}

inline int toInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline int roundedInt(double value) {
    const double rounded = std::round(value);
    if (!std::isfinite(rounded)) {
        return 0;
    }
    return toInt(static_cast<qint64>(std::clamp(rounded, -9.0e18, 9.0e18)));
}

inline int roundedWithin(double value, int low, int high) { return std::clamp(roundedInt(value), low, high); }

// Rounded up, within int.
inline int ceilInt(double value) {
    const double up = std::ceil(value - kCeilSlack);
    if (!std::isfinite(up) || up >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return std::max(0, static_cast<int>(up));
}

inline QString oneDecimal(double value) { return QString::number(std::round(value * 10.0) / 10.0, 'f', 1); }
inline QString noDecimals(double value) { return QString::number(static_cast<qint64>(std::round(value))); }

}  // namespace qv::client_score::criteria_parts
