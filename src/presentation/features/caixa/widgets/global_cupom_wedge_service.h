#pragma once

#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qv {

class Router;

// The process-wide watcher of keyboard-wedge barcode readers, which opens the
// payment of a receipt scanned on any screen. The burst detection on the
// keyboard comes with the cash desk; until then the service keeps what the
// application root hands it and opens the codes given to handleScannedCode.
class GlobalCupomWedgeService {
public:
    using IsEnabled = std::function<bool()>;
    using OpenPayment = std::function<QCoro::Task<>(QString code)>;
    using RouterGetter = std::function<Router *()>;

    // The service in the state container's root.
    static GlobalCupomWedgeService &instance();

    // Keeps the callbacks (replacing earlier ones) and marks the service attached.
    void ensureAttached(IsEnabled isEnabled, OpenPayment open, RouterGetter router);
    // Drops the attachment; nothing when not attached.
    void detach();
    bool isAttached() const { return m_attached; }

    // A code the reader produced: opened through the payment callback, or
    // through the router's cash desk when there is none; nothing while
    // scanning is not enabled or the service is detached.
    QCoro::Task<> handleScannedCode(QString code);

    // The pause of the keyboard-wedge detector: while it is true no scanned
    // code is opened. Setting it also pauses or resumes the background
    // scanner (ScannerPauseBridge).
    bool paused() const { return m_paused; }
    void setPaused(bool paused);

private:
    bool m_attached = false;
    bool m_paused = false;
    IsEnabled m_isEnabled;
    OpenPayment m_open;
    RouterGetter m_router;
};

}  // namespace qv
