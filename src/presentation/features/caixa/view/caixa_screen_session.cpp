// The cash screen's session: asking the opening balance, opening and closing the
// session, and confirming a payment by its code.
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/caixa/view/caixa_screen_parts.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/features/caixa/state/caixa_movement_rules.h"
#include "presentation/features/caixa/state/caixa_screen_rules.h"
#include "presentation/features/caixa/view/caixa_movements_tab.h"
#include "presentation/features/caixa/view/caixa_recebimentos_tab.h"
#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using caixa_screen_parts::ScreenTexts;

// Gives the watched field the focus each time it is shown: a field focused
// before its dialog is built into the window loses the focus on the way.
class FocusWhenShown : public QObject {
public:
    // The filter is a child of the field it watches, so it is deleted with that field and the
    // caller need not keep a pointer to it.
    explicit FocusWhenShown(QWidget *field) : QObject(field), m_field(field) { field->installEventFilter(this); }

protected:
    // Reacts to Show only. Returning false lets the field handle the event as usual, so the filter
    // adds the focus without swallowing anything.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_field && event->type() == QEvent::Show) {
            m_field->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }

private:
    QWidget *m_field;
};

}  // namespace

// Builds the amount form, shows it as a dialog and waits. The result holds a value only when the
// typed text passed caixaOpeningBalance; cancelling, or the screen going away meanwhile, gives
// nullopt.
QCoro::Task<std::optional<double>> CaixaScreen::askOpeningBalance() {
    auto *details = new QWidget;
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(ScreenTexts::kOpenField, details));
    auto *field = new QLineEdit(details);
    field->setObjectName(u"caixaOpeningField"_s);
    field->setPlaceholderText(ScreenTexts::kOpenField);
    column->addWidget(field);
    auto *error = new QLabel(details);
    error->setObjectName(u"caixaOpeningError"_s);
    error->setStyleSheet(u"color: #DC2626;"_s);
    error->hide();
    column->addWidget(error);
    const QColor accent(0x3B, 0x82, 0xF6);

    // The button callback has to be in the config before the dialog built from that config exists.
    // The shared holder is captured empty and filled right after construction, so the callbacks
    // find the dialog through it. It holds a QPointer, which reads null once the dialog is
    // destroyed and does not keep it alive.
    auto holder = std::make_shared<QPointer<QuarvDialog>>();
    const QPointer<QLineEdit> fieldRef(field);
    const QPointer<QLabel> errorRef(error);
    auto submit = [holder, fieldRef, errorRef] {
        if (!*holder || !fieldRef) {
            return;
        }
        // The text is parsed at submit time. A refused text leaves the dialog open with the error
        // line shown, so the cashier can correct it; only a parsed amount closes the dialog,
        // carrying the number as its value.
        const std::optional<double> amount = caixaOpeningBalance(fieldRef->text());
        if (!amount) {
            // Nothing is sent for a text that is no amount.
            errorRef->setText(ScreenTexts::kInvalidAmount);
            errorRef->show();
            return;
        }
        closeQuarvDialog(*holder, QVariant(*amount));
    };
    QuarvDialog::Config config;
    config.type = QuarvDialogType::confirm;
    config.title = ScreenTexts::kOpen;
    config.message = ScreenTexts::kOpenMessage;
    config.accentColor = accent;
    config.details = new QuarvDialogDetailCard(accent, details);
    config.actions = {{ScreenTexts::kCancel, QVariant(false), false, false},
                      {ScreenTexts::kOpenConfirm, QVariant(true), true, false}};
    // Both buttons arrive here and are told apart by their value: true goes through the same check
    // as the Enter key, false closes the dialog without a value, which the end of the method reads
    // as no amount.
    config.onAction = [holder, submit](const QuarvDialogAction &action) {
        if (action.value.toBool()) {
            submit();
        } else if (*holder) {
            closeQuarvDialog(*holder);
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));
    *holder = dialog;
    // The dialog is the connection's context object, so Enter stops calling submit once the dialog
    // is destroyed.
    connect(field, &QLineEdit::returnPressed, dialog, submit);
    QuarvRouteOptions options;
    options.barrierDismissible = false;
    // Must be installed before the route shows the dialog, or the field's first Show event would
    // pass unseen and the focus would not be set.
    new FocusWhenShown(field);
    auto showing = showQuarvDialogRoute(this, dialog, options);
    const std::optional<std::optional<QVariant>> answer = co_await guarded(this, std::move(showing));
    // There are two levels of optional: the outer one is empty when the guarded wait gave no
    // result, the inner one when the dialog closed without a value. Both must be filled before the
    // value is read.
    if (!answer || !*answer) {
        co_return std::nullopt;
    }
    co_return quarvValueAs<double>(*answer);
}

// Asks the amount first, then checks the desk and the user, and only then sends the opening. The
// checks come after the dialog, so they use the state held when the amount was confirmed.
QCoro::Task<> CaixaScreen::openCashSession() {
    if (isBusy()) {
        co_return;
    }
    auto asking = askOpeningBalance();
    const std::optional<std::optional<double>> amount = co_await guarded(this, std::move(asking));
    // Tests whether an amount is present, not its size: an amount of 0.0 counts as an answer and
    // goes on.
    if (!amount || !*amount) {
        co_return;
    }
    // Only a configuration that is loaded and inactive stops the opening; with no configuration
    // held, the method goes on.
    if (m_config && !m_config->active) {
        snack(ScreenTexts::kInactive);
        co_return;
    }
    const std::optional<UserAccount> user = m_scope.get<AuthController>().state().user;
    if (!user || user->userId <= 0) {
        snack(ScreenTexts::kInvalidUser);
        co_return;
    }
    setBusy(true);
    // Remembers success past the try block, so that the success snack and the reload run after the
    // busy state is cleared and an error in the reload is not reported as a failed opening.
    bool opened = false;
    try {
        auto opening = ordersLocalDataSourceProvider(m_scope).openCashSession(user->userId, user->usuarioLogin, **amount);
        const bool sessionOpened = co_await guarded(this, std::move(opening));
        if (!sessionOpened) {
            co_return;
        }
        opened = true;
    } catch (...) {
        snack(userFacingError(std::current_exception(), ScreenTexts::kOpenFailed));
    }
    setBusy(false);
    if (opened) {
        QuarvFeedback::showSuccessSnack(this, ScreenTexts::kOpened);
        auto reloading = reloadAll();
        co_await guarded(this, std::move(reloading));
    }
}

// Closes the session named by the held status. The id and the figures are checked before the
// cashier is asked, and the closing balance is sent only after an explicit yes.
QCoro::Task<> CaixaScreen::closeCashSession() {
    if (isBusy()) {
        co_return;
    }
    // The id may be a JSON number or a text. 42 and " 42 " both give 42, while a missing id or a
    // text such as "abc" gives 0, which the next check refuses.
    const qint64 sessionId = m_status.id.isDouble() ? static_cast<qint64>(m_status.id.toDouble())
                                                    : m_status.id.toString().trimmed().toLongLong();
    if (sessionId <= 0) {
        snack(ScreenTexts::kNoSessionToClose);
        co_return;
    }
    // The final balance is worked out from the figures held: after a failed
    // reload of another period they are not this desk's, so nothing is sent.
    if (m_periodFiguresUnknown) {
        snack(ScreenTexts::kCloseNeedsFigures);
        co_return;
    }
    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::critical;
    options.barrierDismissible = false;
    options.message = ScreenTexts::kCloseMessage;
    options.actions = QList<QuarvDialogAction>{{ScreenTexts::kCancel, QVariant(false), false, false},
                                               {ScreenTexts::kCloseConfirm, QVariant(true), true, true}};
    auto asking = showQuarvDialogAs<bool>(this, ScreenTexts::kCloseTitle, QuarvDialogType::warning, options);
    const std::optional<std::optional<bool>> answer = co_await guarded(this, std::move(asking));
    // A dialog closed without a value counts as a no, so the session stays open unless the confirm
    // button was pressed.
    if (!answer || !answer->value_or(false)) {
        co_return;
    }
    // Worked out after the answer, from the figures the screen holds at that moment, and before
    // the busy state and the request.
    const double finalBalance = caixaAvailableCashBalance(balanceInputs());
    setBusy(true);
    bool closed = false;
    try {
        auto closing = ordersLocalDataSourceProvider(m_scope).closeCashSession(sessionId, finalBalance);
        const bool sessionClosed = co_await guarded(this, std::move(closing));
        if (!sessionClosed) {
            co_return;
        }
        closed = true;
    } catch (...) {
        snack(userFacingError(std::current_exception(), ScreenTexts::kCloseFailed));
    }
    setBusy(false);
    if (closed) {
        QuarvFeedback::showSuccessSnack(this, ScreenTexts::kClosed);
        auto reloading = reloadAll();
        co_await guarded(this, std::move(reloading));
    }
}

// Scans a code and hands it to confirmPaymentByAuthCode, which does the rest. The busy state is
// not set here, since that method returns at once when the screen is busy.
QCoro::Task<> CaixaScreen::scanAndConfirmPayment() {
    if (isBusy()) {
        co_return;
    }
    auto scanning = AppQrScannerPage::scan(this);
    const std::optional<std::optional<QString>> text = co_await guarded(this, std::move(scanning));
    if (!text) {
        co_return;
    }
    // An empty outer optional has already ended the method. A scan that finished without a text
    // still goes on, with an empty code passed to the payment flow.
    auto confirming = confirmPaymentByAuthCode(text->value_or(QString()));
    co_await guarded(this, std::move(confirming));
}

// Runs the payment flow for one code and reloads the screen when the outcome may have changed its
// figures.
QCoro::Task<> CaixaScreen::confirmPaymentByAuthCode(QString code, std::optional<qint64> expectedPixTenant) {
    if (isBusy()) {
        co_return;
    }
    CaixaPaymentByCodeOptions options;
    // A tenant given by the caller wins over the one in the screen's arguments. The test is for
    // presence, so even a given 0 is used; the scan path gives none and takes the screen's.
    options.expectedPixTenant = expectedPixTenant ? expectedPixTenant : m_args.pixTenant;
    auto paying = openCaixaPaymentByCode(this, code, m_scope, options);
    const std::optional<CaixaPaymentByCodeResult> result = co_await guarded(this, std::move(paying));
    if (!result) {
        co_return;
    }
    // An unverified result reloads too, because the payment may have gone through and the held
    // figures could be out of date. Any other result leaves the screen as it is.
    if (*result == CaixaPaymentByCodeResult::confirmed || *result == CaixaPaymentByCodeResult::alreadyPaid ||
        *result == CaixaPaymentByCodeResult::unverified) {
        auto reloading = reloadAll();
        co_await guarded(this, std::move(reloading));
    }
}

}  // namespace qv
