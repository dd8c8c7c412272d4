#include "presentation/features/caixa/caixa_payment_by_code.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/routing/app_router.h"
#include "presentation/routing/router.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/access/access_control.h"
#include "utils/order_deep_link.h"
#include "utils/pix/pix_txid.h"

#include <QPointer>
#include <QWidget>

namespace qv {

QString CaixaPaymentByCode::scanLocation(const QString &text, qint64 nowMs) {
    const std::optional<QString> route = resolveQrCodeToAppRoute(text);
    if (!route) {
        return {};
    }
    return *route + QStringLiteral("&_scan=") + QString::number(nowMs);
}

QCoro::Task<> openCaixaPaymentByCode(QWidget *context, QString code, AppScope &scope) {
    const QPointer<QWidget> screen(context);
    const std::optional<UserAccount> user = scope.get<AuthController>().state().user;
    if (!accessControlProvider(scope).canAccessCaixa(user)) {
        QuarvFeedback::showInfoSnack(screen, CaixaPaymentByCode::kNoPermission);
        co_return;
    }
    const QString text = code.trimmed();
    if (text.isEmpty()) {
        co_return;
    }
    if (!tryParseQuarvexPixFromQr(text) && looksLikePixEmvPayload(text)) {
        QuarvFeedback::showInfoSnack(screen, CaixaPaymentByCode::kForeignPix);
        co_return;
    }
    const QString location = CaixaPaymentByCode::scanLocation(text, Clock::current().nowMs());
    if (!location.isEmpty()) {
        appRouterProvider(scope).go(location);
    }
}

QCoro::Task<> navigateCupomScanToCaixaWithRouter(Router &router, QString code) {
    const QString location = CaixaPaymentByCode::scanLocation(code, Clock::current().nowMs());
    if (!location.isEmpty()) {
        router.go(location);
    }
    co_return;
}

}  // namespace qv
