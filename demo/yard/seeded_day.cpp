/*
 * Maps a working-day time onto the part of today already past.
 */
#include "seeded_day.h"

#include <algorithm>

namespace qv::test {

QDateTime seededMomentToday(int hour, int minute) {
    constexpr qint64 kDayEnd = 18 * 3600;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date(), QTime(0, 0));
    const qint64 seeded = std::min<qint64>(qint64(hour) * 3600 + qint64(minute) * 60, kDayEnd);
    const qint64 gone = midnight.secsTo(now);
    if (gone >= kDayEnd) {
        return midnight.addSecs(seeded);
    }
    // At 12:00, 09:00 becomes 32400 * 43200 / 64800 = 21600 seconds, so 06:00.
    return midnight.addSecs(seeded * gone / kDayEnd);
}

}  // namespace qv::test
