#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "presentation/widgets/date_picker/pt_br_time_picker.h"

#include <optional>

namespace qv {

// The date and time an operation is finalized with: the purchase's and the
// sale's finalize dialogs, the load registration and the cash desk's
// confirmation change it through "Alterar" (the day from `pickDate`, the time
// from this picker).

// "05/03/2025  09:07".
QString finalizeDateText(const QDateTime &dateTime);

// The time picker of "Alterar" is the program's one time picker.
using FinalizeDateTimePicker = PtBrTimePicker;

// The held date and time after the pickers: the picked day with the picked
// time, or with the held one when the time was not picked; no seconds.
QDateTime finalizeCombineDateTime(const QDateTime &held, QDate picked, std::optional<QTime> pickedTime);

}  // namespace qv
