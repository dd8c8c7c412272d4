/*
 * Routes a scanned code to the payment callback or, when none was given, to the router's cash
 * desk. ensureAttached() must come first, and the pause flag outlives detach(), so a later
 * attachment starts with the pause last set.
 */
#include "presentation/features/caixa/widgets/global_cupom_wedge_service.h"

#include "core/state/app_scope.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/routing/router.h"
#include "services/notifications/background_scanner_channel.h"

namespace qv {

GlobalCupomWedgeService &GlobalCupomWedgeService::instance() {
    return AppScope::root().get<GlobalCupomWedgeService>();
}

void GlobalCupomWedgeService::ensureAttached(IsEnabled isEnabled, OpenPayment open, RouterGetter router) {
    m_isEnabled = std::move(isEnabled);
    m_open = std::move(open);
    m_router = std::move(router);
    m_attached = true;
}

void GlobalCupomWedgeService::detach() {
    if (!m_attached) {
        return;
    }
    m_attached = false;
    m_isEnabled = nullptr;
    m_open = nullptr;
    m_router = nullptr;
}

void GlobalCupomWedgeService::setPaused(bool paused) {
    m_paused = paused;
    ScannerPauseBridge::notify(paused);
}

QCoro::Task<> GlobalCupomWedgeService::handleScannedCode(QString code) {
    // isEnabled is asked anew for each code, and an empty one counts as disabled.
    if (!m_attached || m_paused || !m_isEnabled || !m_isEnabled()) {
        co_return;
    }
    if (m_open) {
        // Held in a local copy because detach() or ensureAttached() may replace m_open during the
        // await, destroying captures the running coroutine still uses.
        const OpenPayment open = m_open;
        co_await open(code);
        co_return;
    }
    Router *router = m_router ? m_router() : nullptr;
    if (router) {
        co_await navigateCupomScanToCaixaWithRouter(*router, code);
    }
}

}  // namespace qv
