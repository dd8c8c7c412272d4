#include "services/notifications/desktop_notifier.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "utils/images/packaged_assets.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <qcoro/qcorosignal.h>

#include <exception>

#ifdef Q_OS_WIN
#include "services/notifications/desktop_notifier_win.h"
#endif

namespace qv {
namespace {

const QString kRunnerIcon = QStringLiteral("windows/runner/resources/reciclar_300x300.png");
const QString kRunnerIconSmall = QStringLiteral("windows/runner/resources/reciclar.png");
const QString kOnlineIcon = QStringLiteral("api_online/quarvex_icone.png");

const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotificationsInterface = QStringLiteral("org.freedesktop.Notifications");

QString toastTag() { return QStringLiteral("qv_") + QString::number(Clock::current().nowMs()); }

QString bindingXml(const QString &title, const QString &message, const std::optional<QString> &imageUri) {
    QString binding;
    if (imageUri) {
        binding += QStringLiteral("<image placement=\"appLogoOverride\" hint-crop=\"circle\" src=\"%1\"/>")
                       .arg(escapeToastXml(*imageUri));
    }
    binding += QStringLiteral("<text>%1</text><text>%2</text>").arg(escapeToastXml(title), escapeToastXml(message));
    return QStringLiteral("<toast activationType=\"protocol\"><visual><binding template=\"ToastGeneric\">%1"
                          "</binding></visual></toast>")
        .arg(binding);
}

// Body text for servers that read markup: the few entities they know.
QString escapeMarkup(const QString &text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

void logToast(const QString &message, const QString &reason) {
    debugPrint(QStringLiteral("[DesktopToast] ") + kDesktopToastTitle + QStringLiteral(": ") + message +
               (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QStringLiteral(")")));
}

}  // namespace

QString escapeToastXml(const QString &text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

QString buildToastXml(const QString &title, const QString &message, const std::optional<QString> &imageUri) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + bindingXml(title, message, imageUri);
}

QString buildMinimalToastXml(const QString &title, const QString &message) {
    return bindingXml(title, message, std::nullopt);
}

QString toastIconUri(const QString &path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

// ---- the container's notifier ----

DesktopNotifier &DesktopNotifier::instance() { return AppScope::root().get<DesktopNotifier>(); }

std::shared_ptr<DesktopNotifier> DesktopNotifier::createDefault(AppScope &) {
#ifdef Q_OS_WIN
    return std::make_shared<WindowsDesktopNotifications>([] { return createWindowsToastClient(); });
#else
    return std::make_shared<FreedesktopDesktopNotifier>();
#endif
}

QCoro::Task<> showDesktopToast(QString message) {
    try {
        co_await DesktopNotifier::instance().show(std::move(message));
    } catch (...) {
        // Notifications are a courtesy: nothing reaches the caller.
    }
}

// ---- icon ----

ToastIconSources ToastIconSources::defaults() {
    ToastIconSources sources;
    sources.workingDir = QDir::currentPath();
    sources.assetDir = QCoreApplication::instance()
                           ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"))
                           : QString();
    sources.loadAsset = [](const QString &asset) -> std::optional<QByteArray> {
        return readPackagedResource(QStringLiteral(":/assets/") + asset);
    };
    sources.tempRoot = QDir::tempPath();
    return sources;
}

ToastIconResolver::ToastIconResolver(ToastIconSources sources) : m_sources(std::move(sources)) {}

std::optional<QString> ToastIconResolver::resolveAppIconPath() {
    try {
        if (m_cachedIconPath && QFileInfo::exists(*m_cachedIconPath)) {
            return m_cachedIconPath;
        }
        QStringList candidates;
        if (!m_sources.workingDir.isEmpty()) {
            candidates << QDir(m_sources.workingDir).filePath(kRunnerIcon)
                       << QDir(m_sources.workingDir).filePath(kRunnerIconSmall);
        }
        if (!m_sources.assetDir.isEmpty()) {
            candidates << QDir(m_sources.assetDir).filePath(kOnlineIcon)
                       << QDir(m_sources.assetDir).filePath(kRunnerIcon);
        }
        for (const QString &candidate : candidates) {
            if (QFileInfo(candidate).isFile()) {
                m_cachedIconPath = candidate;
                return m_cachedIconPath;
            }
        }
        for (const QString &asset : {kRunnerIcon, kOnlineIcon}) {
            const std::optional<QByteArray> bytes =
                m_sources.loadAsset ? m_sources.loadAsset(asset) : std::nullopt;
            if (!bytes || m_sources.tempRoot.isEmpty()) {
                continue;
            }
            QTemporaryDir dir(QDir(m_sources.tempRoot).filePath(QStringLiteral("quarvex_toast_XXXXXX")));
            if (!dir.isValid()) {
                continue;
            }
            dir.setAutoRemove(false);
            const QString path = dir.filePath(QFileInfo(asset).fileName());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.flush()) {
                continue;
            }
            file.close();
            m_cachedIconPath = path;
            return m_cachedIconPath;
        }
    } catch (...) {
    }
    return std::nullopt;
}

// ---- toast client path ----

WindowsDesktopNotifications::WindowsDesktopNotifications(ClientFactory factory, ToastIconSources sources)
    : m_factory(std::move(factory)), m_icons(std::move(sources)) {}

void WindowsDesktopNotifications::ensureInitialized() {
    if (m_initialized) {
        return;
    }
    try {
        if (!m_client && m_factory) {
            m_client = m_factory();
        }
        if (!m_client) {
            return;
        }
        m_client->initialize();
        m_initialized = true;
        m_icons.resolveAppIconPath();
    } catch (...) {
        // Tried again at the next toast.
    }
}

QCoro::Task<> WindowsDesktopNotifications::show(QString message) {
    ensureInitialized();
    if (!m_client) {
        co_return;
    }
    const std::optional<QString> icon = m_icons.resolveAppIconPath();
    const QString tag = toastTag();
    const QVariantMap payload;
    if (icon) {
        try {
            m_client->showXml(buildToastXml(kDesktopToastTitle, message, toastIconUri(*icon)), tag,
                              kDesktopToastGroup, payload);
            co_return;
        } catch (...) {
        }
    }
    try {
        m_client->showGeneric(kDesktopToastTitle, message, icon, tag, kDesktopToastGroup, payload);
        co_return;
    } catch (...) {
    }
    try {
        m_client->showXml(buildMinimalToastXml(kDesktopToastTitle, message), tag + QStringLiteral("_fb"),
                          kDesktopToastGroup, payload);
    } catch (...) {
    }
}

// ---- freedesktop path ----

FreedesktopDesktopNotifier::FreedesktopDesktopNotifier(QDBusConnection connection, ToastIconSources sources)
    : m_connection(std::move(connection)), m_icons(std::move(sources)) {}

QCoro::Task<bool> FreedesktopDesktopNotifier::supportsBodyMarkup() {
    if (m_bodyMarkup) {
        co_return *m_bodyMarkup;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                                             kNotificationsInterface,
                                                             QStringLiteral("GetCapabilities"));
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(m_connection.asyncCall(call));
    co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QStringList> reply = *watcher;
    if (reply.isError()) {
        co_return false;
    }
    m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
    co_return *m_bodyMarkup;
}

QCoro::Task<> FreedesktopDesktopNotifier::show(QString message) {
    if (!m_connection.isConnected()) {
        logToast(message, QStringLiteral("sem barramento de sessão"));
        co_return;
    }
    const std::optional<QString> icon = m_icons.resolveAppIconPath();
    const QString tag = toastTag();
    const bool markup = co_await supportsBodyMarkup();

    QVariantMap hints;
    if (icon) {
        hints.insert(QStringLiteral("image-path"), toastIconUri(*icon));
    }
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("quarvex"));
    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                                       kNotificationsInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Quarvex") << (tag == m_lastTag ? m_lastId : 0u) << icon.value_or(QString()) << kDesktopToastTitle
         << (markup ? escapeMarkup(message) : message) << QStringList() << hints << -1;

    auto watcher = std::make_unique<QDBusPendingCallWatcher>(m_connection.asyncCall(call));
    co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        logToast(message, reply.error().message());
        co_return;
    }
    m_lastTag = tag;
    m_lastId = reply.value();
}

// ---- recording ----

QCoro::Task<> RecordingDesktopNotifier::show(QString message) {
    m_shown.append({kDesktopToastTitle, message});
    co_return;
}

}  // namespace qv
