#include "presentation/shell/cupom_scan_to_caixa.h"

#include "core/state/app_scope.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "services/notifications/background_scanner_channel.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace qv {
namespace {

// Whether the scan dialog is open, in the state container's root.
struct ScanState {
    bool running = false;
};

bool &runningFlag() { return AppScope::root().get<ScanState>().running; }

QCoro::Task<> openOnCaixa(QPointer<QWidget> context, QString code) {
    if (!context) {
        co_return;
    }
    auto opening = openCaixaPaymentByCode(context.data(), std::move(code), AppScope::root());
    co_await std::move(opening);
}

}  // namespace

bool CupomScanToCaixa::isRunning() { return runningFlag(); }

QCoro::Task<> openCupomScanToCaixa(QWidget *context) {
    QPointer<QWidget> screen(context);
    auto scan = openCupomScanToCaixa(context, [screen](QString code) { return openOnCaixa(screen, std::move(code)); });
    co_await std::move(scan);
}

QCoro::Task<> openCupomScanToCaixa(QWidget *context, OpenCaixaCode open) {
    QPointer<QWidget> screen(context);
    const std::shared_ptr<ScanState> scanState = AppScope::root().share<ScanState>();
    scanState->running = true;
    ScannerPauseBridge::notify(true);
    std::exception_ptr failure;
    try {
        auto *body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *field = new QLineEdit(body);
        field->setObjectName(QStringLiteral("cupomScanField"));
        field->setPlaceholderText(CupomScanToCaixa::kFieldHint);
        field->setClearButtonEnabled(true);
        layout->addWidget(field);
        QPointer<QLineEdit> fieldRef(field);

        // The dialog is known only once built; its buttons reach it through this.
        auto self = std::make_shared<QPointer<QuarvDialog>>();
        auto answerWith = [self, fieldRef](bool confirmed) {
            if (!*self) {
                return;
            }
            if (confirmed && fieldRef) {
                closeQuarvDialog(*self, QVariant(fieldRef->text()));
            } else {
                closeQuarvDialog(*self);
            }
        };

        QuarvDialog::Config config;
        config.type = QuarvDialogType::payment;
        config.title = CupomScanToCaixa::kTitle;
        config.message = CupomScanToCaixa::kMessage;
        config.details = body;
        config.actions = {
            {.label = QStringLiteral("Cancelar"), .value = QVariant(false), .primary = false, .destructive = false},
            {.label = CupomScanToCaixa::kConfirmLabel, .value = QVariant(true), .primary = true,
             .destructive = false},
        };
        config.onAction = [answerWith](const QuarvDialogAction &action) { answerWith(action.value.toBool()); };
        auto *dialog = new QuarvDialog(std::move(config));
        *self = dialog;
        QObject::connect(field, &QLineEdit::returnPressed, dialog, [answerWith] { answerWith(true); });
        QuarvRouteOptions route;
        route.barrierDismissible = false;
        route.useRootNavigator = true;
        field->setFocus();
        auto shown = showQuarvDialogRoute(screen.data(), dialog, route);
        const std::optional<QVariant> answer = co_await std::move(shown);
        const QString code = quarvValueAs<QString>(answer).value_or(QString()).trimmed();
        if (!code.isEmpty() && screen && open) {
            auto opening = open(code);
            co_await std::move(opening);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    scanState->running = false;
    ScannerPauseBridge::notify(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace qv
