/*
 * Shows a small form that takes a partner's name, sends it through the data source and closes with
 * that name as the result. The widgets are built before the dialog object exists, and the
 * constructor then finds them again by object name. Enter and the confirm button both lead to
 * save(), which uses setSaving() to lock the form while the request runs. The request is awaited,
 * so the code after it checks that the dialog still exists before touching it.
 */
#include "presentation/features/sales/partner/widgets/partner_quick_register_dialog.h"

#include "core/async/spawn.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs as an argument of the base constructor, when no member can be assigned yet. The object
// names set here must match the ones the constructor searches for, or the member pointers stay
// null.
QuarvFormDialog::Config partnerRegisterDialogConfig() {
    auto *content = new QWidget;
    content->setObjectName(u"partnerQuickRegisterContent"_s);
    content->setMinimumWidth(420);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(PartnerQuickRegisterDialog::kNameLabel, content);
    layout->addWidget(label);
    auto *name = new QLineEdit(content);
    name->setObjectName(u"partnerQuickRegisterName"_s);
    layout->addWidget(name);
    auto *error = new QLabel(content);
    error->setObjectName(u"partnerQuickRegisterError"_s);
    error->setStyleSheet(u"color: #d32f2f;"_s);
    error->setVisible(false);
    layout->addWidget(error);

    auto *cancel = new QuarvDialogSecondaryButton({.label = u"Cancelar"_s});
    cancel->setObjectName(u"partnerQuickRegisterCancel"_s);
    auto *confirm = new QuarvDialogPrimaryButton({.label = u"Cadastrar"_s});
    confirm->setObjectName(u"partnerQuickRegisterConfirm"_s);
    return {.type = QuarvDialogType::info,
            .title = PartnerQuickRegisterDialog::kTitle,
            .content = content,
            .actions = {cancel, confirm},
            .icon = QuarvIcon(QuarvGlyph::personAdd),
            .maxWidth = 480,
            .fitContent = true};
}

}  // namespace

PartnerQuickRegisterDialog::PartnerQuickRegisterDialog(SalesLocalDataSource dataSource, QWidget *parent)
    : QuarvFormDialog(partnerRegisterDialogConfig(), parent), m_dataSource(std::move(dataSource)) {
    setObjectName(u"partnerQuickRegisterDialog"_s);
    m_name = findChild<QLineEdit *>(u"partnerQuickRegisterName"_s);
    m_error = findChild<QLabel *>(u"partnerQuickRegisterError"_s);
    m_register = findChild<QuarvDialogPrimaryButton *>(u"partnerQuickRegisterConfirm"_s);
    m_cancel = findChild<QuarvDialogSecondaryButton *>(u"partnerQuickRegisterCancel"_s);
    // A child of the confirm button, so the ring is drawn on top of it and goes away with it.
    m_progress = new QuarvProgressRing(20, QColor(Qt::white), m_register);
    m_progress->setStrokeWidth(2);
    m_progress->setVisible(false);
    // The config gave both buttons only a label; this call attaches their handlers.
    setSaving(false);
    const QPointer<PartnerQuickRegisterDialog> self(this);
    connect(m_name, &QLineEdit::returnPressed, this, [self] {
        if (self && !self->m_saving) {
            spawn(self->save());
        }
    });
    // A zero timer fires once control is back in the event loop, after construction has ended.
    // With the field as context object, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_name, [field = m_name] { field->setFocus(Qt::OtherFocusReason); });
}

// Switches the flag, both buttons and the ring together. While saving, the handlers are empty
// functions and the confirm label is blank, leaving room for the ring.
void PartnerQuickRegisterDialog::setSaving(bool saving) {
    m_saving = saving;
    const QPointer<PartnerQuickRegisterDialog> self(this);
    m_register->setConfig({.label = saving ? QString() : u"Cadastrar"_s,
                           .onPressed = saving ? std::function<void()>()
                                               : std::function<void()>([self] {
                                                     if (self && !self->m_saving) {
                                                         spawn(self->save());
                                                     }
                                                 })});
    m_cancel->setConfig({.label = u"Cancelar"_s,
                         .onPressed = saving ? std::function<void()>() : std::function<void()>([self] {
                             if (self) {
                                 closeQuarvDialog(self);
                             }
                         })});
    // Centres the 20 pixel ring for the button's present size: a 120 by 36 button puts it at (50,
    // 8).
    m_progress->move((m_register->width() - 20) / 2, (m_register->height() - 20) / 2);
    m_progress->setVisible(saving);
}

// The flag is tested here too, because save() is public and can be called without the button or
// Enter. A name of spaces only trims to empty, shows the error and sends nothing.
QCoro::Task<> PartnerQuickRegisterDialog::save() {
    const QPointer<PartnerQuickRegisterDialog> self(this);
    if (m_saving) {
        co_return;
    }
    const QString name = m_name->text().trimmed();
    m_error->setText(name.isEmpty() ? kNameRequired : QString());
    m_error->setVisible(name.isEmpty());
    if (name.isEmpty()) {
        co_return;
    }
    setSaving(true);
    // A local copy lives in the coroutine frame, so the request does not depend on the dialog's
    // member if the dialog is destroyed meanwhile.
    SalesLocalDataSource source = m_dataSource;
    bool saved = false;
    // Holding the exception lets success and failure pass through the same check on the dialog
    // before any widget is used.
    std::exception_ptr failure;
    try {
        auto sending = source.upsertPartner(name);
        saved = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the dialog gone there is nothing to update, and a held exception ends here as well.
    if (!self) {
        co_return;
    }
    if (failure) {
        self->setSaving(false);
        // The buttons are enabled again first, then the error goes on to whoever awaits or spawned
        // the task.
        std::rethrow_exception(failure);
    }
    if (saved) {
        // Returns the name that was sent, not the field's current text. Closing may destroy the
        // dialog, hence the second check.
        closeQuarvDialog(self, QVariant(name));
        if (self) {
            self->setSaving(false);
        }
        co_return;
    }
    QuarvFeedback::showInfoSnack(self, kSaveFailed, 4s);
    self->setSaving(false);
}

// Suspends until the route ends, then converts its result to an optional string.
QCoro::Task<std::optional<QString>> openPartnerRegistrationModal(QWidget *context) {
    auto *dialog = new PartnerQuickRegisterDialog(SalesLocalDataSource());
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    auto showing = showQuarvDialogRoute(context, liftDialogAboveKeyboard(dialog), route);
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QString>(result);
}

}  // namespace qv
