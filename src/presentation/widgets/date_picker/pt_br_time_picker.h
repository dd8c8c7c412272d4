#pragma once

#include <QTime>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The one clock of the program's time fields: hours and minutes, always on
// the 24-hour dial ("HH:mm"), whatever the system's locale says.

// The picker behind `pickTime`: an entry of the state container, so that
// tests put a scripted one in its place. None when the operator cancels.
class PtBrTimePicker {
public:
    virtual ~PtBrTimePicker() = default;
    virtual QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QTime initial);
};

// Lets the operator pick a time of day, opened at `initial` (now, to the
// minute, when invalid). The answer has no seconds; none when cancelled.
QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QTime initial);

}  // namespace qv
