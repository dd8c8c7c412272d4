#include "presentation/widgets/date_picker/pt_br_date_picker.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <memory>

namespace qv {

QDate ptBrDatePickerFirstDay() { return QDate(2020, 1, 1); }

QDate ptBrDatePickerLastDay(QDate today) { return today.addDays(365); }

// coroutine guard: not needed, a free-standing default: it touches no widget
// after the wait.
QCoro::Task<std::optional<QDate>> PtBrDatePicker::pickDate(QWidget *parent, QDate first, QDate last, QDate initial) {
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("ptBrDatePicker"));
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(initial);
    auto picked = std::make_shared<std::optional<QDate>>();
    QObject::connect(calendar, &QCalendarWidget::activated, calendar, [calendar, picked](QDate date) {
        *picked = date;
        closeQuarvDialog(calendar, QVariant(true));
    });
    // The keyboard moves through the days at once.
    QTimer::singleShot(0, calendar, [calendar] { calendar->setFocus(Qt::OtherFocusReason); });
    auto showing = showQuarvDialogRoute(parent, calendar);
    const std::optional<QVariant> closed = co_await std::move(showing);
    Q_UNUSED(closed);
    co_return std::optional<QDate>(*picked);
}

// coroutine guard: not needed, a free-standing function: it holds the picker
// entry itself and touches no widget after the wait.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate initial, QDate first, QDate last) {
    const QDate today = Clock::current().now().date();
    if (!first.isValid()) {
        first = ptBrDatePickerFirstDay();
    }
    if (!last.isValid()) {
        last = ptBrDatePickerLastDay(today);
    }
    if (last < first) {
        last = first;
    }
    if (!initial.isValid()) {
        initial = today;
    }
    initial = std::clamp(initial, first, last);
    const std::shared_ptr<PtBrDatePicker> picker = AppScope::root().share<PtBrDatePicker>();
    auto picking = picker->pickDate(parent, first, last, initial);
    std::optional<QDate> picked = co_await std::move(picking);
    if (picked && (!picked->isValid() || *picked < first || *picked > last)) {
        picked.reset();
    }
    co_return picked;
}

// coroutine guard: the parent is held by a QPointer across the first wait
// and nothing of it is touched once it is gone.
QCoro::Task<std::optional<PickedDateRange>> pickDateRange(QWidget *parent, QDate initialStart, QDate initialEnd,
                                                          QDate first, QDate last) {
    const QPointer<QWidget> guard(parent);
    auto picking = pickDate(parent, initialStart, first, last);
    const std::optional<QDate> start = co_await std::move(picking);
    if (!start || (parent && !guard)) {
        co_return std::nullopt;
    }
    if (!initialEnd.isValid() || initialEnd < *start) {
        initialEnd = *start;
    }
    auto ending = pickDate(guard.data(), initialEnd, *start, last);
    const std::optional<QDate> end = co_await std::move(ending);
    if (!end) {
        co_return std::nullopt;
    }
    co_return PickedDateRange{*start, *end};
}

}  // namespace qv
