#include "services/notifications/background_scanner_channel.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/platform/window_manager.h"
#include "core/state/app_scope.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/pix/pix_txid.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QVariantHash>
#include <QVariantMap>

#include <exception>

namespace qv {
namespace {

// The pause hook and the scanner whose handlers are installed, in the state
// container's root.
struct ScannerHooks {
    ScannerPauseBridge::Hook pause;
    QPointer<WindowsBackgroundScanner> installed;
};

ScannerPauseBridge::Hook &pauseHook() { return AppScope::root().get<ScannerHooks>().pause; }

QPointer<WindowsBackgroundScanner> &installedScanner() { return AppScope::root().get<ScannerHooks>().installed; }

void log(const QString &line) { debugPrint(QStringLiteral("[BgScanner] ") + line); }

QString argumentText(const QVariant &value) {
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    return value.toString();
}

bool isMap(const QVariant &value) {
    const int type = value.typeId();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
}

QVariant mapValue(const QVariant &map, const QString &key) {
    return map.typeId() == QMetaType::QVariantHash ? map.toHash().value(key) : map.toMap().value(key);
}

qint64 reduceClientCode(qint64 code) { return code > 1000 ? code - 1000 : code; }

QCoro::Task<> bringToFrontThroughChannel(QPointer<WindowsBackgroundScanner> scanner,
                                         BackgroundScannerChannel *channel) {
    if (!scanner || !channel) {
        throw std::runtime_error("background scanner gone");
    }
    QCoro::Task<QVariant> call = channel->invokeMethod(BackgroundScannerChannel::kBringToFront);
    co_await std::move(call);
}

}  // namespace

// ---- channel ----

BackgroundScannerChannel &BackgroundScannerChannel::instance() {
    return AppScope::root().get<BackgroundScannerChannel>();
}

std::shared_ptr<BackgroundScannerChannel> BackgroundScannerChannel::createDefault(AppScope &) {
    return std::make_shared<NullBackgroundScannerChannel>();
}

QCoro::Task<QVariant> NullBackgroundScannerChannel::invokeMethod(QString method, QVariant arguments) {
    Q_UNUSED(arguments);
    throw MissingChannelImplementation(
        QStringLiteral("No implementation found for method %1 on channel %2").arg(method, kName).toStdString());
    co_return QVariant();
}

void NullBackgroundScannerChannel::setMethodCallHandler(MethodCallHandler handler) { Q_UNUSED(handler); }

// ---- pause bridge ----

void ScannerPauseBridge::setHook(Hook hook) { pauseHook() = std::move(hook); }

bool ScannerPauseBridge::hasHook() { return static_cast<bool>(pauseHook()); }

void ScannerPauseBridge::notify(bool paused) {
    const Hook hook = pauseHook();
    if (hook) {
        hook(paused);
    }
}

// ---- decisions ----

bool isWindowsBackgroundScannerPayload(const QString &text) { return tryParseQuarvexPixFromQr(text).has_value(); }

bool shouldOpenCaixaFromBackgroundScan(std::optional<qint64> tenantCode, const QString &text) {
    const std::optional<QuarvexPixTxid> txid = tryParseQuarvexPixFromQr(text);
    if (!txid || !tenantCode) {
        return false;
    }
    const qint64 a = txid->tenantCode;
    const qint64 b = *tenantCode;
    if (a <= 0 || b <= 0) {
        return false;
    }
    if (a == b) {
        return true;
    }
    const qint64 ra = reduceClientCode(a);
    const qint64 rb = reduceClientCode(b);
    return ra == rb && ra > 0;
}

// ---- scanner ----

WindowsBackgroundScanner::WindowsBackgroundScanner(BackgroundScannerChannel *channel, QObject *parent)
    : QObject(parent), m_channel(channel ? channel : &BackgroundScannerChannel::instance()) {}

WindowsBackgroundScanner::~WindowsBackgroundScanner() {
    // The channel's handler and the bring-to-front call check the scanner
    // through a QPointer; the process-wide hooks are put back only if ours.
    if (installedScanner() == this) {
        ScannerPauseBridge::setHook({});
        SingleInstanceGuard::setBringToFrontChannel({});
    }
}

WindowsBackgroundScanner &WindowsBackgroundScanner::instance() {
    return AppScope::root().get<WindowsBackgroundScanner>();
}

void WindowsBackgroundScanner::bind(IsEnabled isEnabled, OpenPayment openPayment) {
    m_isEnabled = std::move(isEnabled);
    m_openPayment = std::move(openPayment);
    if (m_bound) {
        return;
    }
    const QPointer<WindowsBackgroundScanner> self(this);
    m_channel->setMethodCallHandler([self](QString method, QVariant arguments) {
        return dispatch(self, std::move(method), std::move(arguments));
    });
    ScannerPauseBridge::setHook([self](bool paused) {
        if (self) {
            spawn(self->setPaused(paused));
        }
    });
    BackgroundScannerChannel *channel = m_channel;
    SingleInstanceGuard::setBringToFrontChannel([self, channel]() { return bringToFrontThroughChannel(self, channel); });
    installedScanner() = this;
    m_bound = true;
}

QCoro::Task<> WindowsBackgroundScanner::sync() {
    const QPointer<WindowsBackgroundScanner> self(this);
    // The cash-desk switch, read anew each time.
    const bool settingOn = co_await CouponPreferences::getWindowsBackgroundScannerEnabled();
    if (!self) {
        co_return;
    }
    if (settingOn && m_isEnabled && m_isEnabled()) {
        co_await PixTxidCache::ensureLoaded();
        if (!self) {
            co_return;
        }
        const std::optional<qint64> tenant = PixTxidCache::tenantCode();
        if (tenant && *tenant > 0) {
            co_await start(*tenant);
            co_return;
        }
        log(QStringLiteral("tenant indisponível; hook não inicia"));
    }
    co_await stop();
}

QCoro::Task<> WindowsBackgroundScanner::start(qint64 tenantCode) {
    const QPointer<WindowsBackgroundScanner> self(this);
    BackgroundScannerChannel *channel = m_channel;
    bool missing = false;
    QString failure;
    QVariant result;
    try {
        const QVariantMap arguments{{QStringLiteral("tenantCode"), tenantCode}};
        QCoro::Task<QVariant> call = channel->invokeMethod(BackgroundScannerChannel::kStart, arguments);
        result = co_await std::move(call);
    } catch (const MissingChannelImplementation &) {
        missing = true;
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (missing) {
        m_running = false;
        log(QStringLiteral("plugin ausente (runner sem hook)"));
        co_return;
    }
    if (!failure.isNull()) {
        m_running = false;
        log(QStringLiteral("start falhou: ") + failure);
        co_return;
    }
    m_running = result.typeId() == QMetaType::Bool && result.toBool();
    log(QStringLiteral("hook ") + (m_running ? QStringLiteral("ligado") : QStringLiteral("falhou")) +
        QStringLiteral(" tenant=") + QString::number(tenantCode));
}

QCoro::Task<> WindowsBackgroundScanner::stop() {
    if (!m_running && !m_bound) {
        co_return;
    }
    const QPointer<WindowsBackgroundScanner> self(this);
    BackgroundScannerChannel *channel = m_channel;
    QString failure;
    try {
        QCoro::Task<QVariant> call = channel->invokeMethod(BackgroundScannerChannel::kStop);
        co_await std::move(call);
    } catch (const MissingChannelImplementation &) {
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    if (!failure.isNull()) {
        log(QStringLiteral("stop: ") + failure);
    }
    if (self) {
        m_running = false;
    }
}

QCoro::Task<> WindowsBackgroundScanner::setPaused(bool paused) {
    if (!m_running) {
        co_return;
    }
    BackgroundScannerChannel *channel = m_channel;
    try {
        const QVariantMap arguments{{QStringLiteral("paused"), paused}};
        QCoro::Task<QVariant> call = channel->invokeMethod(BackgroundScannerChannel::kSetPaused, arguments);
        co_await std::move(call);
    } catch (...) {
    }
}

QCoro::Task<> WindowsBackgroundScanner::bringQuarvexWindowToFront() {
    BackgroundScannerChannel *channel = m_channel;
    bool viaRunner = false;
    try {
        QCoro::Task<QVariant> call = channel->invokeMethod(BackgroundScannerChannel::kBringToFront);
        co_await std::move(call);
        viaRunner = true;
    } catch (...) {
    }
    if (viaRunner) {
        co_return;
    }
    try {
        WindowManager *manager = WindowManager::instance();
        if (manager) {
            co_await manager->show();
            co_await manager->focus();
        }
    } catch (...) {
    }
}

QCoro::Task<> WindowsBackgroundScanner::handleMethodCall(QString method, QVariant arguments) {
    if (method == BackgroundScannerChannel::kOnActivation) {
        const QString code = argumentText(arguments).trimmed();
        if (!code.isEmpty()) {
            co_await bringForwardAndOpen(code);
        }
        co_return;
    }
    if (method == BackgroundScannerChannel::kOnScan) {
        QString code;
        bool tenantMatch = false;
        if (isMap(arguments)) {
            code = argumentText(mapValue(arguments, QStringLiteral("code")));
            const QVariant match = mapValue(arguments, QStringLiteral("tenantMatch"));
            tenantMatch = match.typeId() == QMetaType::Bool && match.toBool();
        } else if (arguments.typeId() == QMetaType::QString) {
            code = arguments.toString();
        }
        code = code.trimmed();
        if (!code.isEmpty()) {
            co_await handleScan(code, tenantMatch);
        }
    }
    // Anything else from the runner is not ours.
}

QCoro::Task<> WindowsBackgroundScanner::handleScan(QString code, bool tenantMatch) {
    const QPointer<WindowsBackgroundScanner> self(this);
    co_await PixTxidCache::ensureLoaded();
    if (!self) {
        co_return;
    }
    if (tenantMatch && shouldOpenCaixaFromBackgroundScan(PixTxidCache::tenantCode(), code)) {
        if (m_isEnabled && m_isEnabled() && isWindowsBackgroundScannerPayload(code)) {
            co_await bringForwardAndOpen(code);
        }
        co_return;
    }
    log(QStringLiteral("ignorado (tenant diferente ou payload inválido)"));
}

QCoro::Task<> WindowsBackgroundScanner::bringForwardAndOpen(QString code) {
    const QPointer<WindowsBackgroundScanner> self(this);
    co_await bringQuarvexWindowToFront();
    if (!self || !m_openPayment) {
        co_return;
    }
    // The window gets a moment to come forward before the payment opens.
    co_await Clock::current().sleep(kOpenPaymentDelay);
    if (!self || !m_openPayment) {
        co_return;
    }
    const OpenPayment open = m_openPayment;
    co_await open(code);
}

QCoro::Task<> WindowsBackgroundScanner::dispatch(QPointer<WindowsBackgroundScanner> scanner, QString method,
                                                 QVariant arguments) {
    if (!scanner) {
        co_return;
    }
    co_await scanner->handleMethodCall(std::move(method), std::move(arguments));
}

}  // namespace qv
