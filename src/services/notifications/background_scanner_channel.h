#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qv {

class AppScope;

// The runner has no handler for the channel (a host without the scanner hook).
class MissingChannelImplementation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The runner answered a call with an error.
class ChannelCallError : public std::runtime_error {
public:
    ChannelCallError(QString code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(std::move(code)) {}
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// The named method channel between the application and the native runner that
// watches the barcode reader in the background. Calls go both ways; arguments
// and results are plain values (numbers, texts, booleans, maps, lists).
class BackgroundScannerChannel {
public:
    static inline const QString kName = QStringLiteral("quarvex/background_scanner");

    // Application to runner.
    static inline const QString kStart = QStringLiteral("start");
    static inline const QString kStop = QStringLiteral("stop");
    static inline const QString kSetPaused = QStringLiteral("setPaused");
    static inline const QString kBringToFront = QStringLiteral("bringToFront");
    // Runner to application.
    static inline const QString kOnScan = QStringLiteral("onScan");
    static inline const QString kOnActivation = QStringLiteral("onActivation");

    virtual ~BackgroundScannerChannel() = default;

    // Whether a host side answers the channel at all: false where the native
    // hook is missing, so nothing read in the background can ever arrive.
    virtual bool hasHostSide() const { return true; }

    // Calls a method of the runner and gives its result (invalid when none).
    // Throws MissingChannelImplementation or ChannelCallError.
    virtual QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) = 0;

    using MethodCallHandler = std::function<QCoro::Task<>(QString method, QVariant arguments)>;
    // Receives the runner's calls (an empty handler removes it).
    virtual void setMethodCallHandler(MethodCallHandler handler) = 0;

    // The channel of the state container's root (the null one unless a host
    // or a test put another in its place).
    static BackgroundScannerChannel &instance();
    static std::shared_ptr<BackgroundScannerChannel> createDefault(AppScope &scope);
};

// A host without the native hook (Linux, and any runner that does not carry it):
// every call reports the missing implementation, nothing ever arrives.
class NullBackgroundScannerChannel final : public BackgroundScannerChannel {
public:
    bool hasHostSide() const override { return false; }
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) override;
    void setMethodCallHandler(MethodCallHandler handler) override;
};

// Lets screens pause the background hook (while they read the scanner
// themselves) without knowing the scanner.
class ScannerPauseBridge {
public:
    using Hook = std::function<void(bool paused)>;
    static void setHook(Hook hook);
    static bool hasHook();
    static void notify(bool paused);
};

// Whether the text holds a transaction id of this system (a payment code).
bool isWindowsBackgroundScannerPayload(const QString &text);
// Whether a scanned text belongs to the tenant: the id's tenant equals it, or
// both reduce to the same tenant (a client code is the tenant id plus 1000).
bool shouldOpenCaixaFromBackgroundScan(std::optional<qint64> tenantCode, const QString &text);

// The application's side of the background scanner: starts and stops the hook
// for the yard's tenant, pauses it on request, and opens the cash-desk payment
// of a payment code read while another window is in front.
class WindowsBackgroundScanner : public QObject {
    Q_OBJECT
public:
    using IsEnabled = std::function<bool()>;
    using OpenPayment = std::function<QCoro::Task<>(QString code)>;

    static constexpr std::chrono::milliseconds kOpenPaymentDelay{80};

    // channel: nullptr uses the process's channel.
    explicit WindowsBackgroundScanner(BackgroundScannerChannel *channel = nullptr, QObject *parent = nullptr);
    ~WindowsBackgroundScanner() override;

    // The process's scanner (created on first use).
    static WindowsBackgroundScanner &instance();

    // Keeps the callbacks (a later bind replaces them); the first bind also
    // installs the channel handler and the pause bridge.
    void bind(IsEnabled isEnabled, OpenPayment openPayment);
    // Starts or stops the hook to match the setting, the user and the tenant.
    QCoro::Task<> sync();

    QCoro::Task<> start(qint64 tenantCode);
    QCoro::Task<> stop();
    QCoro::Task<> setPaused(bool paused);
    QCoro::Task<> bringQuarvexWindowToFront();

    bool bound() const { return m_bound; }
    bool running() const { return m_running; }

private:
    static QCoro::Task<> dispatch(QPointer<WindowsBackgroundScanner> scanner, QString method, QVariant arguments);
    QCoro::Task<> handleMethodCall(QString method, QVariant arguments);
    QCoro::Task<> handleScan(QString code, bool tenantMatch);
    QCoro::Task<> bringForwardAndOpen(QString code);

    BackgroundScannerChannel *m_channel = nullptr;
    bool m_bound = false;
    bool m_running = false;
    IsEnabled m_isEnabled;
    OpenPayment m_openPayment;
};

}  // namespace qv
