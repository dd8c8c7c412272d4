#pragma once

#include "presentation/widgets/input/cupom_wedge_detector.h"
#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace qv {

class Router;

// The process-wide watcher of keyboard-wedge barcode readers, which opens the
// payment of a receipt scanned on any screen. While attached, the
// application's key hook hands it every key press after the Enter guard; its
// detector turns a reader's burst into a code, and the code is opened through
// the payment callback, or through the router's cash desk when there is none.
// From the acceptance until 500 ms after the opening has finished the
// detector is paused, so the keys of another scan build no second burst.
class GlobalCupomWedgeService {
public:
    using IsEnabled = std::function<bool()>;
    using OpenPayment = std::function<QCoro::Task<>(QString code)>;
    using RouterGetter = std::function<Router *()>;

    GlobalCupomWedgeService() = default;
    ~GlobalCupomWedgeService();
    GlobalCupomWedgeService(const GlobalCupomWedgeService &) = delete;
    GlobalCupomWedgeService &operator=(const GlobalCupomWedgeService &) = delete;

    // The service in the state container's root.
    static GlobalCupomWedgeService &instance();

    static constexpr std::chrono::milliseconds kResumeDelay{500};

    // Keeps the callbacks (replacing earlier ones), creates the detector once
    // and has the key hook hand it the key presses; attaching again keeps one
    // registration and the detector's state.
    void ensureAttached(IsEnabled isEnabled, OpenPayment open, RouterGetter router);
    // Stops watching keys, drops the callbacks and resets the detector;
    // nothing when not attached.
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

    // One key press: consumed only when it is the Enter of an accepted (or
    // swallowed) burst. While scanning is not enabled, and while a password
    // field or a typed-code field has the focus (focusIsPrivate), every key
    // resets the detector and nothing is consumed.
    bool onKeyEvent(QKeyEvent *event);
    CupomWedgeDetector *detector() const { return m_detector.get(); }

private:
    void onScan(const QString &code);
    QCoro::Task<> openCode(QString code);
    static QCoro::Task<> openAfterFrame(std::shared_ptr<GlobalCupomWedgeService> self, QString code);

    std::unique_ptr<CupomWedgeDetector> m_detector;
    bool m_attached = false;
    bool m_paused = false;
    IsEnabled m_isEnabled;
    OpenPayment m_open;
    RouterGetter m_router;
};

}  // namespace qv
