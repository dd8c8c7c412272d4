/*
 * Stretches the tests' wait limits by a factor read once from the environment and kept in a
 * static.
 */
#include "time_scale.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::test {

double timeScaleFrom(const QByteArray &value) {
    bool ok = false;
    const double scale = value.trimmed().toDouble(&ok);
    // "0", "-2", "inf" and "abc" all give 1; " 3 " gives 3.
    return ok && std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

double timeScale() {
    static const double scale = timeScaleFrom(qgetenv("QV_TEST_TIME_SCALE"));
    return scale;
}

std::chrono::milliseconds scaled(std::chrono::milliseconds limit) {
    if (limit.count() < 0) {
        return limit;  // no limit (a QProcess or socket wait of -1)
    }
    // Rounds up: 5 ms at 1.5 is 7.5, so 8. The cap at the largest int keeps scaledMs's cast in
    // range.
    const double ms = std::ceil(static_cast<double>(limit.count()) * timeScale());
    constexpr double kLongest = static_cast<double>(std::numeric_limits<int>::max());
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(std::min(ms, kLongest)));
}

int scaledMs(int limitMs) { return static_cast<int>(scaled(std::chrono::milliseconds(limitMs)).count()); }

}  // namespace qv::test
