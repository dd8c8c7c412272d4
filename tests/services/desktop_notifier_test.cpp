#include "async_helpers.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "services/notifications/desktop_notifier.h"
#include "test_environment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::test;

namespace {

struct XmlElement {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

// Every element of a document in order, failing the test on malformed XML.
QList<XmlElement> parseElements(const QString &xml) {
    QList<XmlElement> elements;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            elements.append({reader.name().toString(), reader.attributes(), {}});
        } else if (reader.isCharacters() && !elements.isEmpty()) {
            elements.last().text += reader.text();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml.toStdString();
    return elements;
}

QStringList names(const QList<XmlElement> &elements) {
    QStringList out;
    for (const XmlElement &e : elements) {
        out << e.name;
    }
    return out;
}

}  // namespace

TEST(ToastXmlTest, EscapingKeepsEntitiesSingleAndRemovesLineBreaks) {
    const std::pair<QString, QString> cases[] = {
        {"a & b", "a &amp; b"},
        {"<tag>", "&lt;tag&gt;"},
        {"\"x\" 'y'", "&quot;x&quot; &apos;y&apos;"},
        {"&lt;", "&amp;lt;"},
        {"linha 1\r\nlinha 2\nfim", "linha 1  linha 2 fim"},
    };
    for (const auto &[input, expected] : cases) {
        EXPECT_EQ(escapeToastXml(input), expected) << input.toStdString();
    }
}

TEST(ToastXmlTest, CustomDocumentHasTheDeclarationImageAndBothTexts) {
    const QString message = QStringLiteral("2 itens <b>recuperados</b> & salvos\n\"ok\"");
    const QString uri = toastIconUri(QStringLiteral("/tmp/ícone & cia/reciclar.png"));
    const QString xml = buildToastXml(kDesktopToastTitle, message, uri);

    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"));
    EXPECT_TRUE(xml.contains("&lt;b&gt;recuperados&lt;/b&gt;"));
    const QList<XmlElement> elements = parseElements(xml);
    ASSERT_EQ(names(elements), (QStringList{"toast", "visual", "binding", "image", "text", "text"}));
    EXPECT_EQ(elements[0].attributes.value("activationType"), QStringLiteral("protocol"));
    EXPECT_EQ(elements[2].attributes.value("template"), QStringLiteral("ToastGeneric"));
    EXPECT_EQ(elements[3].attributes.value("placement"), QStringLiteral("appLogoOverride"));
    EXPECT_EQ(elements[3].attributes.value("hint-crop"), QStringLiteral("circle"));
    EXPECT_EQ(elements[3].attributes.value("src"), uri);
    EXPECT_TRUE(uri.startsWith("file:///tmp/"));
    EXPECT_EQ(elements[4].text, kDesktopToastTitle);
    EXPECT_EQ(elements[5].text, QStringLiteral("2 itens <b>recuperados</b> & salvos \"ok\""));
}

TEST(ToastXmlTest, MinimalDocumentHasNoDeclarationAndNoImage) {
    const QString xml = buildMinimalToastXml(kDesktopToastTitle, QStringLiteral("a<b"));
    EXPECT_TRUE(xml.startsWith("<toast activationType=\"protocol\">"));
    const QList<XmlElement> elements = parseElements(xml);
    ASSERT_EQ(names(elements), (QStringList{"toast", "visual", "binding", "text", "text"}));
    EXPECT_EQ(elements[4].text, QStringLiteral("a<b"));
    EXPECT_EQ(kDesktopToastTitle, QString::fromUtf8("\xE2\x99\xBB\xEF\xB8\x8F Quarvex \xC2\xB7 Itens recuperados"));
}

namespace {

// The toast facility's side: records every call and fails the steps it is told to.
struct ToastLog {
    struct Call {
        QString kind;  // "xml" or "generic"
        QString xml;
        QString title, body;
        std::optional<QString> image;
        QString tag, group;
        QVariantMap payload;
    };
    QList<Call> calls;
    int initializations = 0;
    bool failInitialize = false;
    bool failXml = false;
    bool failGeneric = false;
    bool failFallback = false;
};

class FakeToastClient final : public ToastClient {
public:
    explicit FakeToastClient(ToastLog &log) : m_log(log) {}
    void initialize() override {
        ++m_log.initializations;
        if (m_log.failInitialize) {
            throw std::runtime_error("no toast service");
        }
    }
    void showXml(const QString &xml, const QString &tag, const QString &group, const QVariantMap &payload) override {
        m_log.calls.append({"xml", xml, {}, {}, {}, tag, group, payload});
        const bool fallback = tag.endsWith("_fb");
        if ((fallback && m_log.failFallback) || (!fallback && m_log.failXml)) {
            throw std::runtime_error("xml refused");
        }
    }
    void showGeneric(const QString &title, const QString &body, const std::optional<QString> &image,
                     const QString &tag, const QString &group, const QVariantMap &payload) override {
        m_log.calls.append({"generic", {}, title, body, image, tag, group, payload});
        if (m_log.failGeneric) {
            throw std::runtime_error("template refused");
        }
    }

private:
    ToastLog &m_log;
};

class ToastNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    ToastIconSources sources() const {
        ToastIconSources s;
        s.workingDir = folder.filePath("cwd");
        s.assetDir = folder.filePath("assets");
        s.tempRoot = folder.filePath("tmp");
        QDir().mkpath(s.tempRoot);
        s.loadAsset = [this](const QString &asset) -> std::optional<QByteArray> {
            const auto it = bundled.constFind(asset);
            return it == bundled.constEnd() ? std::nullopt : std::optional<QByteArray>(*it);
        };
        return s;
    }

    QString placeFile(const QString &relative) const {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
        return path;
    }

    WindowsDesktopNotifications notifications() {
        return WindowsDesktopNotifications([this] { return std::make_unique<FakeToastClient>(log); }, sources());
    }

    QTemporaryDir folder;
    QMap<QString, QByteArray> bundled;
    ToastLog log;
    FakeClock clock{QDateTime::fromMSecsSinceEpoch(1767225600123)};
    ScopedClock scopedClock{&clock};
};

}  // namespace

TEST_F(ToastNotificationsTest, IconToastIsTheCustomDocument) {
    const QString icon = placeFile("cwd/windows/runner/resources/reciclar_300x300.png");
    auto toasts = notifications();
    runTask(toasts.show(QStringLiteral("3 itens <recuperados>\nda venda")));

    ASSERT_EQ(log.calls.size(), 1);
    const ToastLog::Call &call = log.calls.first();
    EXPECT_EQ(call.kind, "xml");
    EXPECT_EQ(call.tag, "qv_1767225600123");
    EXPECT_EQ(call.group, "quarvex");
    EXPECT_TRUE(call.payload.isEmpty());
    EXPECT_TRUE(call.xml.startsWith("<?xml"));
    const QList<XmlElement> elements = parseElements(call.xml);
    ASSERT_EQ(elements.size(), 6);
    EXPECT_EQ(elements[3].attributes.value("src"), toastIconUri(icon));
    EXPECT_EQ(elements[5].text, QStringLiteral("3 itens <recuperados> da venda"));
    EXPECT_TRUE(call.xml.contains("&lt;recuperados&gt;"));
    EXPECT_EQ(log.initializations, 1);
}

TEST_F(ToastNotificationsTest, FallbacksRunInOrderAndNothingEscapes) {
    const QString icon = placeFile("cwd/windows/runner/resources/reciclar.png");
    auto toasts = notifications();

    log.failXml = true;
    runTask(toasts.show(QStringLiteral("m1")));
    ASSERT_EQ(log.calls.size(), 2);
    EXPECT_EQ(log.calls[1].kind, "generic");
    EXPECT_EQ(log.calls[1].title, kDesktopToastTitle);
    EXPECT_EQ(log.calls[1].body, "m1");
    EXPECT_EQ(log.calls[1].image, icon);
    EXPECT_EQ(log.calls[1].tag, log.calls[0].tag);

    log.calls.clear();
    log.failGeneric = true;
    runTask(toasts.show(QStringLiteral("m2")));
    ASSERT_EQ(log.calls.size(), 3);
    const ToastLog::Call &last = log.calls[2];
    EXPECT_EQ(last.kind, "xml");
    EXPECT_EQ(last.tag, "qv_1767225600123_fb");
    EXPECT_EQ(last.group, "quarvex");
    EXPECT_EQ(names(parseElements(last.xml)), (QStringList{"toast", "visual", "binding", "text", "text"}));
    EXPECT_FALSE(last.xml.contains("<?xml"));

    log.calls.clear();
    log.failFallback = true;
    EXPECT_NO_THROW(runTask(toasts.show(QStringLiteral("m3"))));
    EXPECT_EQ(log.calls.size(), 3);
}

TEST_F(ToastNotificationsTest, WithoutAnyIconTheGenericTemplateGoesWithoutImage) {
    auto toasts = notifications();
    runTask(toasts.show(QStringLiteral("sem ícone")));
    ASSERT_EQ(log.calls.size(), 1);
    EXPECT_EQ(log.calls[0].kind, "generic");
    EXPECT_FALSE(log.calls[0].image.has_value());
}

TEST_F(ToastNotificationsTest, FailedInitialisationKeepsTheClientAndIsRetried) {
    auto toasts = notifications();
    log.failInitialize = true;
    runTask(toasts.show(QStringLiteral("a")));
    EXPECT_FALSE(toasts.initialized());
    EXPECT_NE(toasts.client(), nullptr);
    EXPECT_EQ(log.calls.size(), 1);  // sending is still tried

    log.failInitialize = false;
    runTask(toasts.show(QStringLiteral("b")));
    runTask(toasts.show(QStringLiteral("c")));
    EXPECT_TRUE(toasts.initialized());
    EXPECT_EQ(log.initializations, 2);

    // No client at all: nothing is sent.
    WindowsDesktopNotifications none([]() -> std::unique_ptr<ToastClient> { throw std::runtime_error("x"); },
                                     sources());
    EXPECT_NO_THROW(runTask(none.show(QStringLiteral("d"))));
    EXPECT_EQ(none.client(), nullptr);
}

TEST_F(ToastNotificationsTest, IconCandidatesInOrderWithACacheThatFollowsTheFile) {
    ToastIconResolver resolver(sources());
    EXPECT_FALSE(resolver.resolveAppIconPath().has_value());

    const QString runnerAsset = placeFile("assets/windows/runner/resources/reciclar_300x300.png");
    EXPECT_EQ(resolver.resolveAppIconPath(), runnerAsset);
    const QString onlineAsset = placeFile("assets/api_online/quarvex_icone.png");
    EXPECT_EQ(resolver.resolveAppIconPath(), runnerAsset);  // cached while it exists
    QFile::remove(runnerAsset);
    EXPECT_EQ(resolver.resolveAppIconPath(), onlineAsset);

    const QString small = placeFile("cwd/windows/runner/resources/reciclar.png");
    QFile::remove(onlineAsset);
    EXPECT_EQ(resolver.resolveAppIconPath(), small);
    const QString big = placeFile("cwd/windows/runner/resources/reciclar_300x300.png");
    QFile::remove(small);
    EXPECT_EQ(resolver.resolveAppIconPath(), big);
}

TEST_F(ToastNotificationsTest, BundledIconIsCopiedToATemporaryFolder) {
    bundled.insert("api_online/quarvex_icone.png", QByteArray("icon-bytes"));
    ToastIconResolver resolver(sources());
    const std::optional<QString> path = resolver.resolveAppIconPath();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).fileName(), "quarvex_icone.png");
    EXPECT_TRUE(QFileInfo(QFileInfo(*path).absolutePath()).fileName().startsWith("quarvex_toast_"));
    EXPECT_TRUE(path->startsWith(folder.filePath("tmp")));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "icon-bytes");
    EXPECT_EQ(resolver.resolveAppIconPath(), path);  // no second copy
}

TEST(DesktopToastTest, EntryPointGoesToTheInstalledNotifier) {
    RecordingDesktopNotifier &recorder = putInScope<DesktopNotifier, RecordingDesktopNotifier>();
    runTask(showDesktopToast(QStringLiteral("Itens da compra recuperados")));
    ASSERT_EQ(recorder.shown().size(), 1);
    EXPECT_EQ(recorder.shown()[0].title, kDesktopToastTitle);
    EXPECT_EQ(recorder.shown()[0].message, "Itens da compra recuperados");
}

namespace {

// The notification server's side on a private bus.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout = 0;
    };
    QList<Received> received;
    QStringList capabilities{"body", "body-markup"};

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout) {
        Q_UNUSED(actions);
        received.append({appName, replacesId, appIcon, summary, body, hints, timeout});
        return replacesId != 0 ? replacesId : static_cast<uint>(40 + received.size());
    }
};

// A dbus-daemon of our own, so no test touches the user's session bus.
class PrivateBus {
public:
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) {
            return;
        }
        m_process.start(daemon, {"--session", "--nofork", "--print-address=1"});
        if (!m_process.waitForStarted(5000)) {
            return;
        }
        waitUntil([&] { return m_process.canReadLine(); }, std::chrono::milliseconds(5000));
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateBus() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

}  // namespace

TEST(FreedesktopDesktopNotifierTest, WithoutABusTheToastIsLogged) {
    QStringList lines;
    const int sink = addDebugPrintSink([&](const QString &line) { lines << line; });
    FreedesktopDesktopNotifier notifier(QDBusConnection(QStringLiteral("qv-no-bus")));
    runTask(notifier.show(QStringLiteral("2 itens recuperados")));
    removeDebugPrintSink(sink);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[DesktopToast] " + kDesktopToastTitle + ": 2 itens recuperados"));
}

TEST(FreedesktopDesktopNotifierTest, NotifiesTheServerWithTitleBodyAndIcon) {
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        GTEST_SKIP() << "dbus-daemon is not available";
    }
    QDBusConnection serverConnection = QDBusConnection::connectToBus(bus.address(), "qv-test-server");
    QDBusConnection clientConnection = QDBusConnection::connectToBus(bus.address(), "qv-test-client");
    ASSERT_TRUE(serverConnection.isConnected());
    ASSERT_TRUE(clientConnection.isConnected());

    QTemporaryDir folder;
    const QString iconPath = folder.filePath("windows/runner/resources/reciclar_300x300.png");
    QDir().mkpath(QFileInfo(iconPath).absolutePath());
    QFile icon(iconPath);
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.write("png");
    icon.close();
    ToastIconSources sources;
    sources.workingDir = folder.path();

    FakeClock clock(QDateTime::fromMSecsSinceEpoch(1767225600000));
    ScopedClock scopedClock(&clock);
    FreedesktopDesktopNotifier notifier(clientConnection, sources);

    QStringList lines;
    const int sink = addDebugPrintSink([&](const QString &line) { lines << line; });
    // Nobody owns the service name yet: the failure is logged.
    runTask(notifier.show(QStringLiteral("antes")));
    EXPECT_EQ(lines.size(), 1);

    FakeNotificationServer server;
    ASSERT_TRUE(serverConnection.registerObject("/org/freedesktop/Notifications", &server,
                                                QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverConnection.registerService("org.freedesktop.Notifications"));

    runTask(notifier.show(QStringLiteral("3 itens <venda> & compra")));
    // Same millisecond, same tag: the second replaces the first.
    runTask(notifier.show(QStringLiteral("de novo")));
    removeDebugPrintSink(sink);
    EXPECT_EQ(lines.size(), 1);

    ASSERT_EQ(server.received.size(), 2);
    const auto &first = server.received[0];
    EXPECT_EQ(first.appName, "Quarvex");
    EXPECT_EQ(first.summary, kDesktopToastTitle);
    EXPECT_EQ(first.body, "3 itens &lt;venda&gt; &amp; compra");
    EXPECT_EQ(first.appIcon, iconPath);
    EXPECT_EQ(first.hints.value("image-path").toString(), toastIconUri(iconPath));
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.timeout, -1);
    EXPECT_EQ(server.received[1].replacesId, 41u);

    serverConnection.unregisterService("org.freedesktop.Notifications");
    QDBusConnection::disconnectFromBus("qv-test-server");
    QDBusConnection::disconnectFromBus("qv-test-client");
}

#include "desktop_notifier_test.moc"
