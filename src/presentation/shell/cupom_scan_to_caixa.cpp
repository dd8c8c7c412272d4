#include "presentation/shell/cupom_scan_to_caixa.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <exception>
#include <memory>

namespace qv {
namespace {

using namespace std::chrono_literals;
using Texts = CupomScanToCaixaTexts;

constexpr auto kNotRecognisedDuration = 4000ms;

QString failureText(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

// With ref the payment opens in place; without it the cash desk opens for the
// code.
QCoro::Task<> openScannedCode(QPointer<QWidget> context, AppScope *ref, QString code) {
    if (!context) {
        co_return;
    }
    if (ref) {
        auto paying = openCaixaPaymentByCode(context.data(), std::move(code), *ref);
        co_await std::move(paying);
    } else {
        auto going = navigateCupomScanToCaixa(context.data(), std::move(code));
        co_await std::move(going);
    }
}

}  // namespace

QCoro::Task<std::optional<QString>> showCupomScanToCaixaDialog(QWidget *context) {
    auto *body = new QWidget;
    body->setMinimumWidth(440);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *help = new QLabel(Texts::kHelp, body);
    help->setObjectName(QStringLiteral("cupomScanHelp"));
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: #616161;"));
    layout->addWidget(help);
    auto *label = new QLabel(Texts::kFieldLabel, body);
    layout->addWidget(label);
    layout->addSpacing(-12);
    auto *field = new QLineEdit(body);
    field->setObjectName(QStringLiteral("cupomScanField"));
    field->setPlaceholderText(Texts::kFieldHint);
    field->setAccessibleName(Texts::kFieldLabel);
    field->addAction(QuarvIcon(QuarvGlyph::receiptLong).toQIcon(18, QColor(0x61, 0x61, 0x61)),
                     QLineEdit::LeadingPosition);
    label->setBuddy(field);
    layout->addWidget(field);
    QPointer<QLineEdit> fieldRef(field);

    // The dialog is known only once built; the field and the buttons reach it
    // through this. A blank text keeps it open.
    auto self = std::make_shared<QPointer<QuarvDialog>>();
    auto submit = [self, fieldRef] {
        if (!*self || !fieldRef) {
            return;
        }
        const QString code = fieldRef->text().trimmed();
        if (!code.isEmpty()) {
            closeQuarvDialog(*self, QVariant(code));
        }
    };

    QuarvDialog::Config config;
    config.type = QuarvDialogType::payment;
    config.title = Texts::kTitle;
    config.details = body;
    config.maxWidth = 440 + 48;
    config.actions = {
        {.label = Texts::kCancel, .value = QVariant(false), .primary = false, .destructive = false},
        {.label = Texts::kOpen, .value = QVariant(true), .primary = true, .destructive = false},
    };
    config.onAction = [self, submit](const QuarvDialogAction &action) {
        if (action.value.toBool()) {
            submit();
        } else if (*self) {
            closeQuarvDialog(*self);
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));
    *self = dialog;
    QObject::connect(field, &QLineEdit::returnPressed, dialog, submit);
    // Once the dialog is on screen, the field takes the focus (a reader types
    // into whatever has it).
    QTimer::singleShot(0, field, [fieldRef] {
        if (fieldRef && fieldRef->isVisible() && fieldRef->isEnabled()) {
            fieldRef->setFocus(Qt::OtherFocusReason);
        }
    });
    field->setFocus();

    QuarvRouteOptions route;
    route.barrierDismissible = true;
    route.useRootNavigator = true;
    auto shown = showQuarvDialogRoute(context, dialog, route);
    const std::optional<QVariant> answer = co_await std::move(shown);
    const QString code = quarvValueAs<QString>(answer).value_or(QString()).trimmed();
    if (code.isEmpty()) {
        co_return std::nullopt;
    }
    co_return code;
}

QCoro::Task<> navigateCupomScanToCaixa(QWidget *contextWidget, QString code) {
    const QPointer<QWidget> context(contextWidget);
    const QString location = CaixaPaymentByCode::scanLocation(code, Clock::current().nowMs());
    if (!context) {
        co_return;
    }
    if (location.isEmpty()) {
        QuarvFeedback::showInfoSnack(context, Texts::kNotRecognised, kNotRecognisedDuration);
        co_return;
    }
    std::exception_ptr failure;
    try {
        Router *router = Router::of(context);
        if (!router) {
            throw std::runtime_error("navegação indisponível");
        }
        router->go(location);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && context) {
        QuarvFeedback::showErrorSnack(context, Texts::kOpenFailed + failureText(failure));
    }
}

QCoro::Task<> openCupomScanToCaixa(QWidget *contextWidget, OpenCaixaCode open) {
    const QPointer<QWidget> context(contextWidget);
    // The wedge service lives in the state container's root; holding it keeps
    // the pause flag reachable until it is lowered again.
    const std::shared_ptr<GlobalCupomWedgeService> wedge = AppScope::root().share<GlobalCupomWedgeService>();
    wedge->setPaused(true);
    std::exception_ptr failure;
    try {
        auto asking = showCupomScanToCaixaDialog(context.data());
        const std::optional<QString> code = co_await std::move(asking);
        if (code && !code->trimmed().isEmpty() && context && open) {
            auto opening = open(code->trimmed());
            co_await std::move(opening);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    wedge->setPaused(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> openCupomScanToCaixa(QWidget *contextWidget, AppScope *ref) {
    const QPointer<QWidget> context(contextWidget);
    auto scan = openCupomScanToCaixa(contextWidget, [context, ref](QString code) { return openScannedCode(context, ref, std::move(code)); });
    co_await std::move(scan);
}

}  // namespace qv
