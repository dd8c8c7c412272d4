/*
 * Formats a date and time for display and merges a picked day and time into a held one, cutting
 * the result to whole minutes.
 */
#include "presentation/widgets/date_picker/finalize_date_time_picker.h"

namespace qv {

QString finalizeDateText(const QDateTime &dateTime) {
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return QStringLiteral("%1/%2/%3  %4:%5")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QDateTime finalizeCombineDateTime(const QDateTime &held, QDate picked, std::optional<QTime> pickedTime) {
    const QTime base = pickedTime.value_or(held.time());
    // A held 09:07:45 becomes 09:07:00 on the picked day.
    return QDateTime(picked, QTime(base.hour(), base.minute()));
}

}  // namespace qv
