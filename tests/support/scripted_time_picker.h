#pragma once

#include "presentation/widgets/date_picker/pt_br_time_picker.h"

#include <QList>
#include <QTime>

#include <optional>

namespace qv::test {

// Stands in for the clock dial: answers `time` at once (none: cancelled), or
// the next of `times` while any is left, and remembers what it was opened at.
// Put in place with putInScope<PtBrTimePicker, ScriptedTimePicker>().
class ScriptedTimePicker final : public PtBrTimePicker {
public:
    QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QTime initial) override {
        return pickTimeWith(context, initial, {});
    }
    QCoro::Task<std::optional<QTime>> pickTimeWith(QWidget *, QTime initial, PtBrTimePickerOptions options) override {
        ++asked;
        said.append(options);
        shown.append(initial);
        std::optional<QTime> answer = times.isEmpty() ? time : std::optional<QTime>(times.takeFirst());
        co_return answer;
    }
    std::optional<QTime> time;
    QList<QTime> times;
    QList<QTime> shown;  // the time each dial opened at, in order
    QList<PtBrTimePickerOptions> said;  // what each dial said, in order
    int asked = 0;
};

}  // namespace qv::test
