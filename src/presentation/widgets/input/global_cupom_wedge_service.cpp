/*
 * Carries a burst of reader keys from the key hook to an opened payment. onKeyEvent feeds the
 * detector, whose callback reaches onScan; that pauses scanning and spawns openAfterFrame, which
 * waits for one turn of the event loop, runs openCode and lifts the pause after kResumeDelay.
 * openCode reads the callbacks given to ensureAttached only when it runs, so a detach before that
 * point leaves the code with nothing to open through.
 */
#include "presentation/widgets/input/global_cupom_wedge_service.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/input/app_key_hook.h"
#include "services/notifications/background_scanner_channel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

namespace qv {

GlobalCupomWedgeService &GlobalCupomWedgeService::instance() {
    return AppScope::root().get<GlobalCupomWedgeService>();
}

GlobalCupomWedgeService::~GlobalCupomWedgeService() { detach(); }

void GlobalCupomWedgeService::ensureAttached(IsEnabled isEnabled, OpenPayment open, RouterGetter router) {
    m_isEnabled = std::move(isEnabled);
    m_open = std::move(open);
    m_router = std::move(router);
    if (!m_detector) {
        // Both lambdas capture this, which holds because the detector is a member and dies with
        // the service. The pause is passed as a function, not as a value, so each call sees the
        // current m_paused.
        m_detector = std::make_unique<CupomWedgeDetector>([this](const QString &code) { onScan(code); },
                                                          [this] { return m_paused; });
    }
    // Replaces an earlier registration: one handler whatever the number of attaches.
    AppKeyHook::instance().setWedgeHandler([this](QKeyEvent *event) { return onKeyEvent(event); });
    m_attached = true;
}

void GlobalCupomWedgeService::detach() {
    if (!m_attached) {
        return;
    }
    m_attached = false;
    if (AppKeyHook *hook = AppScope::root().find<AppKeyHook>()) {
        hook->setWedgeHandler({});
    }
    if (m_detector) {
        m_detector->reset();
    }
    m_isEnabled = nullptr;
    m_open = nullptr;
    m_router = nullptr;
}

void GlobalCupomWedgeService::setPaused(bool paused) {
    m_paused = paused;
    ScannerPauseBridge::notify(paused);
}

bool GlobalCupomWedgeService::onKeyEvent(QKeyEvent *event) {
    // A password or a code a person types is theirs, however fast it comes
    // (a password manager types as fast as a reader).
    if (!m_isEnabled || !m_isEnabled() || CupomWedgeDetector::focusIsPrivate(QApplication::focusWidget())) {
        // Dropping the half-built burst keeps characters typed before the change from joining
        // later ones in one code.
        if (m_detector) {
            m_detector->reset();
        }
        return false;
    }
    return m_detector && m_detector->handleKeyEvent(event);
}

void GlobalCupomWedgeService::onScan(const QString &code) {
    // The pause starts here and not after the wait, because more keys may be delivered before the
    // frame timer fires; handleScannedCode refuses codes during it too.
    setPaused(true);
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // After the key has been handled and the frame drawn; the coroutine keeps
    // the service alive.
    spawn(openAfterFrame(AppScope::root().share<GlobalCupomWedgeService>(), code));
}

QCoro::Task<> GlobalCupomWedgeService::openAfterFrame(std::shared_ptr<GlobalCupomWedgeService> self, QString code) {
    QTimer frame;
    frame.setSingleShot(true);
    frame.start(0);
    co_await qCoro(frame).waitForTimeout();
    std::exception_ptr failure;
    try {
        co_await self->openCode(std::move(code));
    } catch (...) {
        // Kept for later so that the pause is lifted even when the opening throws; leaving at once
        // would keep m_paused set. A handler cannot co_await either, so the delay has to follow
        // outside it.
        failure = std::current_exception();
    }
    // The application's end ends the pause too, so no wait outlives it.
    const bool resumed = co_await Clock::current().sleepWhileAlive(kResumeDelay, QCoreApplication::instance());
    if (!resumed) {
        co_return;
    }
    self->setPaused(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> GlobalCupomWedgeService::openCode(QString code) {
    if (m_open) {
        // The local copy keeps the callable and its captures alive across the await, while detach
        // or a new ensureAttached may overwrite m_open.
        const OpenPayment open = m_open;
        co_await open(code);
        co_return;
    }
    Router *router = m_router ? m_router() : nullptr;
    if (!router) {
        debugPrint(QStringLiteral("[CupomWedge] router indispon\u00edvel"));
        co_return;
    }
    co_await navigateCupomScanToCaixaWithRouter(*router, code);
}

QCoro::Task<> GlobalCupomWedgeService::handleScannedCode(QString code) {
    if (!m_attached || m_paused || !m_isEnabled || !m_isEnabled()) {
        co_return;
    }
    co_await openCode(std::move(code));
}

}  // namespace qv
