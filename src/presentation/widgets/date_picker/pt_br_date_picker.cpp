/*
 * Asks the operator for a day, or for a period through two calendars in turn. The free pickDate
 * settles the bounds and the opening day, hands them to the PtBrDatePicker shared by the root
 * AppScope, and checks the answer before returning it. The default picker builds a calendar, bare
 * or framed, whose signal handlers write the chosen day into a shared optional before they close
 * the dialog; that optional, not the dialog's own result, is the answer. pickDateRange awaits
 * pickDate twice, the second time bounded below by the first answer.
 */
#include "presentation/widgets/date_picker/pt_br_date_picker.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

namespace qv {

QDate ptBrDatePickerFirstDay() { return QDate(2020, 1, 1); }

// Counts days, not a calendar year: 10 March 2023 gives 9 March 2024, because 29 February lies
// between.
QDate ptBrDatePickerLastDay(QDate today) { return today.addDays(365); }

namespace {

// The calendar with its help text above and its two buttons below.
QWidget *framedCalendar(QCalendarWidget *calendar, const PtBrDatePickerOptions &options,
                        const std::shared_ptr<std::optional<QDate>> &picked) {
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("ptBrDatePickerFrame"));
    frame->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    if (!options.helpText.isEmpty()) {
        auto *help = new QLabel(options.helpText, frame);
        help->setObjectName(QStringLiteral("ptBrDatePickerHelp"));
        column->addWidget(help);
    }
    calendar->setParent(frame);
    column->addWidget(calendar);
    // Both buttons hang on confirmText: without it cancelText is not shown, and a framed calendar
    // with just a help text is answered like the bare one.
    if (!options.confirmText.isEmpty()) {
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(options.cancelText, frame);
        cancel->setObjectName(QStringLiteral("ptBrDatePickerCancel"));
        cancel->setAutoDefault(false);
        auto *confirm = new QPushButton(options.confirmText, frame);
        confirm->setObjectName(QStringLiteral("ptBrDatePickerConfirm"));
        confirm->setAutoDefault(false);
        buttons->addWidget(cancel);
        buttons->addWidget(confirm);
        column->addLayout(buttons);
        QObject::connect(cancel, &QPushButton::clicked, frame, [frame] { closeQuarvDialog(frame); });
        // The day is stored before the close, because the waiting coroutine reads picked as soon
        // as the dialog is done.
        QObject::connect(confirm, &QPushButton::clicked, frame, [frame, calendar, picked] {
            *picked = calendar->selectedDate();
            closeQuarvDialog(frame, QVariant(true));
        });
    }
    return frame;
}

}  // namespace

// coroutine guard: not needed, a free-standing default: it touches no widget
// after the wait.
QCoro::Task<std::optional<QDate>> PtBrDatePicker::pickDate(QWidget *parent, QDate first, QDate last, QDate initial,
                                                           PtBrDatePickerOptions options) {
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("ptBrDatePicker"));
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The bounds go in before the selected day, so that the day is held against this range and not
    // the widget's default one.
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(initial);
    // Owned jointly by this coroutine and the signal handlers. It stays empty when the dialog
    // closes without a choice, and that is what a cancel returns.
    auto picked = std::make_shared<std::optional<QDate>>();
    QWidget *content = options.isPlain() ? static_cast<QWidget *>(calendar) : framedCalendar(calendar, options, picked);
    // A dialog of its own size, not the window's width.
    content->setMaximumWidth(kPtBrDatePickerMaxWidth);
    // Connected in the framed layout too, so Enter or a double click takes a day there without the
    // confirm button.
    QObject::connect(calendar, &QCalendarWidget::activated, calendar, [calendar, picked](QDate date) {
        *picked = date;
        closeQuarvDialog(calendar, QVariant(true));
    });
    // The keyboard moves through the days at once.
    QTimer::singleShot(0, calendar, [calendar] { calendar->setFocus(Qt::OtherFocusReason); });
    auto showing = showQuarvDialogRoute(parent, content);
    const std::optional<QVariant> closed = co_await std::move(showing);
    Q_UNUSED(closed);
    co_return std::optional<QDate>(*picked);
}

// coroutine guard: not needed, a free-standing function: it holds the picker
// entry itself and touches no widget after the wait.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate initial, QDate first, QDate last,
                                           PtBrDatePickerOptions options) {
    // Read once, so the default last day and the default opening day rest on the same date even
    // around midnight.
    const QDate today = Clock::current().now().date();
    if (!first.isValid()) {
        first = ptBrDatePickerFirstDay();
    }
    if (!last.isValid()) {
        last = ptBrDatePickerLastDay(today);
    }
    // Reversed bounds shrink to the single day first: 10 May to 3 May offers 10 May alone. This
    // also keeps std::clamp below defined, which needs its low bound not above its high one.
    if (last < first) {
        last = first;
    }
    if (!initial.isValid()) {
        initial = today;
    }
    initial = std::clamp(initial, first, last);
    const std::shared_ptr<PtBrDatePicker> picker = AppScope::root().share<PtBrDatePicker>();
    auto picking = picker->pickDate(parent, first, last, initial, std::move(options));
    std::optional<QDate> picked = co_await std::move(picking);
    // The picker can be replaced, so its answer is not taken on trust: an invalid day or one
    // outside the range counts as cancelled.
    if (picked && (!picked->isValid() || *picked < first || *picked > last)) {
        picked.reset();
    }
    co_return picked;
}

// coroutine guard: the parent is held by a QPointer across the first wait
// and nothing of it is touched once it is gone.
QCoro::Task<std::optional<PickedDateRange>> pickDateRange(QWidget *parent, QDate initialStart, QDate initialEnd,
                                                          QDate first, QDate last, PtBrDateRangePickerOptions options) {
    const QPointer<QWidget> guard(parent);
    auto picking = pickDate(parent, initialStart, first, last, options.start);
    const std::optional<QDate> start = co_await std::move(picking);
    // A null parent is accepted from the start; the period is given up here just when a parent was
    // passed and has been destroyed during the first calendar.
    if (!start || (parent && !guard)) {
        co_return std::nullopt;
    }
    if (!initialEnd.isValid() || initialEnd < *start) {
        initialEnd = *start;
    }
    // The first answer becomes the lower bound, so the end cannot come before the start; a period
    // of one day is possible.
    auto ending = pickDate(guard.data(), initialEnd, *start, last, options.end);
    const std::optional<QDate> end = co_await std::move(ending);
    if (!end) {
        co_return std::nullopt;
    }
    co_return PickedDateRange{*start, *end};
}

}  // namespace qv
