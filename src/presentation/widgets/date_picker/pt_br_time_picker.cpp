/*
 * Asks the operator for a time of day in hours and minutes. The free pickTime fills in a missing
 * opening time, cuts it to the minute and awaits the PtBrTimePicker shared by the root AppScope,
 * then cuts the answer the same way. Both virtual methods of the default picker end in
 * showTimeDial, whose OK handler stores the time in a shared optional before closing the dialog;
 * cancelling leaves that optional empty.
 */
#include "presentation/widgets/date_picker/pt_br_time_picker.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

#include <memory>

namespace qv {

QCoro::Task<std::optional<QTime>> PtBrTimePicker::pickTime(QWidget *context, QTime initial) {
    // Not a coroutine itself: it passes on the task of showTimeDial, with empty options standing
    // for the default labels.
    return showTimeDial(context, initial, {});
}

QCoro::Task<std::optional<QTime>> PtBrTimePicker::pickTimeWith(QWidget *context, QTime initial,
                                                               PtBrTimePickerOptions options) {
    if (options == PtBrTimePickerOptions{}) {
        return pickTime(context, initial);
    }
    return showTimeDial(context, initial, std::move(options));
}

// coroutine guard: not needed, a free-standing dial: it touches no widget
// after the wait.
QCoro::Task<std::optional<QTime>> PtBrTimePicker::showTimeDial(QWidget *context, QTime initial,
                                                               PtBrTimePickerOptions options) {
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("ptBrTimePickerFrame"));
    // A dialog of its own size, not the window's width.
    box->setMaximumWidth(kPtBrTimePickerMaxWidth);
    box->setAutoFillBackground(true);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(8);
    if (!options.helpText.isEmpty()) {
        auto *help = new QLabel(options.helpText, box);
        help->setObjectName(QStringLiteral("ptBrTimePickerHelp"));
        help->setWordWrap(true);
        col->addWidget(help);
    }
    auto *edit = new QTimeEdit(initial, box);
    edit->setObjectName(QStringLiteral("ptBrTimePicker"));
    // "HH" is the 24-hour field whatever the locale's own time format is.
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    col->addWidget(edit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // A blank label from the caller falls back to the default, so the button is not left without a
    // caption.
    auto *cancel = new QPushButton(options.cancelText.isEmpty() ? QStringLiteral("Cancelar") : options.cancelText, box);
    cancel->setObjectName(QStringLiteral("ptBrTimePickerCancel"));
    // Without this, Cancel would become the default button while it has the focus; OK is to keep
    // that role.
    cancel->setAutoDefault(false);
    auto *ok = new QPushButton(options.confirmText.isEmpty() ? QStringLiteral("OK") : options.confirmText, box);
    ok->setObjectName(QStringLiteral("ptBrTimePickerConfirm"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    col->addLayout(buttons);
    // Held by the handlers and the coroutine together, so the time can still be read after the
    // dialog's widgets are gone.
    auto picked = std::make_shared<std::optional<QTime>>();
    QObject::connect(cancel, &QPushButton::clicked, box, [box] { closeQuarvDialog(box); });
    QObject::connect(ok, &QPushButton::clicked, box, [box, edit, picked] {
        *picked = edit->time();
        closeQuarvDialog(box, QVariant(true));
    });
    // editingFinished comes on Enter and also when the field loses the focus. The focus test lets
    // Enter confirm, while moving to Cancel does not count as an answer.
    QObject::connect(edit, &QAbstractSpinBox::editingFinished, box, [ok, edit] {
        if (edit->hasFocus()) {
            ok->click();
        }
    });
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
    auto showing = showQuarvDialogRoute(context, box);
    const std::optional<QVariant> closed = co_await std::move(showing);
    Q_UNUSED(closed);
    co_return std::optional<QTime>(*picked);
}

// coroutine guard: not needed, a free-standing function: it holds the picker
// entry itself and touches no widget after the wait.
QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QTime initial, PtBrTimePickerOptions options) {
    if (!initial.isValid()) {
        const QTime now = Clock::current().now().time();
        initial = QTime(now.hour(), now.minute());
    }
    // Also cuts an opening time given by the caller: 14:35:20 opens as 14:35.
    initial = QTime(initial.hour(), initial.minute());
    const std::shared_ptr<PtBrTimePicker> picker = AppScope::root().share<PtBrTimePicker>();
    auto picking = picker->pickTimeWith(context, initial, std::move(options));
    std::optional<QTime> picked = co_await std::move(picking);
    if (picked && !picked->isValid()) {
        picked.reset();
    }
    // A replaced picker may answer with seconds, so the cut is repeated on the way out.
    if (picked) {
        picked = QTime(picked->hour(), picked->minute());
    }
    co_return picked;
}

}  // namespace qv
