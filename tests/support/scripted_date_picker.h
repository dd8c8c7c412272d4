#pragma once

#include "presentation/widgets/date_picker/pt_br_date_picker.h"

#include <QDate>
#include <QList>
#include <QPair>

#include <optional>

namespace qv::test {

// Stands in for the calendar: answers `date` at once (none: cancelled), or
// the next of `dates` while any is left (a period's first day, then its
// last), and remembers what it was offered. Put in place with
// putInScope<PtBrDatePicker, ScriptedDatePicker>().
class ScriptedDatePicker final : public PtBrDatePicker {
public:
    QCoro::Task<std::optional<QDate>> pickDate(QWidget *, QDate first, QDate last, QDate initial,
                                               PtBrDatePickerOptions options) override {
        said.append(options);
        ++asked;
        offered = {first, last};
        shown = initial;
        std::optional<QDate> answer = dates.isEmpty() ? date : std::optional<QDate>(dates.takeFirst());
        co_return answer;
    }
    std::optional<QDate> date;
    QList<QDate> dates;
    QPair<QDate, QDate> offered;
    QDate shown;
    QList<PtBrDatePickerOptions> said;  // what each calendar said, in order
    int asked = 0;
};

}  // namespace qv::test
