#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

class AppScope;

// Fixed parts of every desktop notification.
inline const QString kDesktopToastTitle = QStringLiteral(u"\u267B\uFE0F Quarvex \u00B7 Itens recuperados");
inline const QString kDesktopToastGroup = QStringLiteral("quarvex");

// Text made safe for an XML text node or attribute; line breaks become blanks.
QString escapeToastXml(const QString &text);

// The custom toast document: with the XML declaration and the app-logo image
// when an image address is given, else the minimal one (no declaration, no
// image). Title, message and address are escaped here.
QString buildToastXml(const QString &title, const QString &message, const std::optional<QString> &imageUri);
QString buildMinimalToastXml(const QString &title, const QString &message);

// The file address an icon path is given to the toast as.
QString toastIconUri(const QString &path);

// Shows notifications outside the application window.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // One notification with the fixed title and the message as body. Never throws.
    virtual QCoro::Task<> show(QString message) = 0;

    // The notifier of the state container's root: the platform's one unless a
    // test put another in its place.
    static DesktopNotifier &instance();
    static std::shared_ptr<DesktopNotifier> createDefault(AppScope &scope);
};

// Shows one desktop notification about recovered items. Never throws.
QCoro::Task<> showDesktopToast(QString message);

// Where the notification icon is looked for.
struct ToastIconSources {
    QString workingDir;  // the process's current folder
    QString assetDir;    // the installed assets beside the executable
    // Reads an asset bundled with the application; none when it is not there.
    std::function<std::optional<QByteArray>(const QString &asset)> loadAsset;
    QString tempRoot;  // where a bundled icon is copied to when no file exists

    static ToastIconSources defaults();
};

// Finds the icon of the notifications once and keeps the path while its file exists.
class ToastIconResolver {
public:
    explicit ToastIconResolver(ToastIconSources sources = ToastIconSources::defaults());

    std::optional<QString> resolveAppIconPath();
    const std::optional<QString> &cachedIconPath() const { return m_cachedIconPath; }

private:
    ToastIconSources m_sources;
    std::optional<QString> m_cachedIconPath;
};

// The operating system's toast facility. Every call throws when it fails.
class ToastClient {
public:
    virtual ~ToastClient() = default;
    virtual void initialize() = 0;
    virtual void showXml(const QString &xml, const QString &tag, const QString &group, const QVariantMap &payload) = 0;
    // The facility's own generic template (title, body, optional image).
    virtual void showGeneric(const QString &title, const QString &body, const std::optional<QString> &imagePath,
                             const QString &tag, const QString &group, const QVariantMap &payload) = 0;
};

// Toasts through the toast client: the custom document with the icon, then the
// generic template, then the minimal document; every failure falls through to
// the next step and the last one is swallowed.
class WindowsDesktopNotifications final : public DesktopNotifier {
public:
    using ClientFactory = std::function<std::unique_ptr<ToastClient>()>;

    explicit WindowsDesktopNotifications(ClientFactory factory,
                                         ToastIconSources sources = ToastIconSources::defaults());

    QCoro::Task<> show(QString message) override;

    // Creates and initialises the client once; a failure is retried next time.
    void ensureInitialized();
    std::optional<QString> resolveAppIconPath() { return m_icons.resolveAppIconPath(); }

    bool initialized() const { return m_initialized; }
    ToastClient *client() const { return m_client.get(); }

private:
    ClientFactory m_factory;
    std::unique_ptr<ToastClient> m_client;
    bool m_initialized = false;
    ToastIconResolver m_icons;
};

// Linux: freedesktop notifications over the session bus (same title, body and
// icon); without a bus, or when the call fails, a log line.
class FreedesktopDesktopNotifier final : public DesktopNotifier {
public:
    explicit FreedesktopDesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                        ToastIconSources sources = ToastIconSources::defaults());

    QCoro::Task<> show(QString message) override;

private:
    QCoro::Task<bool> supportsBodyMarkup();

    QDBusConnection m_connection;
    ToastIconResolver m_icons;
    std::optional<bool> m_bodyMarkup;
    // A notification sent with the tag of the previous one replaces it, as toasts do.
    QString m_lastTag;
    uint m_lastId = 0;
};

// Tests: keeps every message instead of showing it.
class RecordingDesktopNotifier final : public DesktopNotifier {
public:
    struct Shown {
        QString title;
        QString message;
    };

    QCoro::Task<> show(QString message) override;
    const QList<Shown> &shown() const { return m_shown; }

private:
    QList<Shown> m_shown;
};

}  // namespace qv
