#pragma once

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The one calendar of the program's date fields: Portuguese (Brazil), weeks
// from Sunday, days from 1 January 2020 to a year after today unless the
// caller narrows them.

// The first day any picker offers.
QDate ptBrDatePickerFirstDay();
// The last day any picker offers: 365 days after today.
QDate ptBrDatePickerLastDay(QDate today);
// The widest the picker's dialog grows (logical pixels).
inline constexpr int kPtBrDatePickerMaxWidth = 440;

// What a calendar says around its days. Left empty, it is the bare calendar
// (a day is taken with Enter or a double click, Escape cancels); a help text
// heads it, and with a confirm label it gets the buttons cancel and confirm,
// the confirm taking the day selected.
struct PtBrDatePickerOptions {
    QString helpText;
    QString cancelText = QStringLiteral("Cancelar");
    QString confirmText;

    bool isPlain() const { return helpText.isEmpty() && confirmText.isEmpty(); }
    bool operator==(const PtBrDatePickerOptions &other) const = default;
};

// The picker behind `pickDate`: an entry of the state container, so that tests
// put a scripted one in its place. None when the operator cancels.
class PtBrDatePicker {
public:
    virtual ~PtBrDatePicker() = default;
    // `initial` arrives already inside [first, last].
    virtual QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate first, QDate last, QDate initial,
                                                       PtBrDatePickerOptions options);
};

// Lets the operator pick a day, opened at `initial` (moved into the range when
// it lies outside it). An invalid `first` is 1 January 2020, an invalid `last`
// 365 days after today. None when cancelled.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate initial, QDate first = {}, QDate last = {},
                                           PtBrDatePickerOptions options = {});

// A period of whole days, both ends included.
struct PickedDateRange {
    QDate start;
    QDate end;

    bool operator==(const PickedDateRange &other) const = default;
};

// What each of the two calendars of a period says.
struct PtBrDateRangePickerOptions {
    PtBrDatePickerOptions start;
    PtBrDatePickerOptions end;
};

// Lets the operator pick a period with two calendars, one after the other:
// the first day, opened at `initialStart`, then the last day from that first
// day on, opened at `initialEnd` (the first day when invalid or before it).
// `first` and `last` bound both as in pickDate. None when either calendar is
// cancelled or `parent` is gone before the second opens.
QCoro::Task<std::optional<PickedDateRange>> pickDateRange(QWidget *parent, QDate initialStart, QDate initialEnd = {},
                                                          QDate first = {}, QDate last = {},
                                                          PtBrDateRangePickerOptions options = {});

}  // namespace qv
