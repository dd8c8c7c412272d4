// The start program. It makes the application object and, unless another
// instance may be running, shows the main window; the rest of the program
// (libquarvex_program.so beside it, where QV_SPLIT_START builds it so) is
// loaded once that window has painted, so a person sees the window without
// waiting for Qt Network, Sql and the program's own code to be mapped.
#include "app/program_entry.h"
#include "core/app_product.h"
#include "core/clock/local_time_zone.h"
#include "core_ui/window/desktop_window.h"
#include "core_ui/window/interface_look.h"
#include "core_ui/window/quarvex_application.h"
#include "utils/startup/single_instance_endpoint.h"

#include "qv_build_config.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

#if defined(QV_SPLIT_START)
#include <QDir>
#include <QLibrary>
#include <QMessageBox>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdio>

namespace {

#if defined(QV_SPLIT_START)
// True when a listener accepts a connection at the instance's address. A
// connection on the loopback is answered at once, so this takes no time worth
// noting; it sends nothing, which the listener takes as no request.
bool somethingListensAtSingleInstanceAddress() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(qv::singleInstancePortFromEnvironment());
    address.sin_addr.s_addr = htonl(qv::singleInstanceIpv4FromEnvironment());
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The program's library, from the program's folder (or the library folder
// of an installed tree); none, with the loader's reason, when it cannot load.
QuarvexProgramStart loadProgram(QString *why) {
    const QDir programDir(QCoreApplication::applicationDirPath());
    for (const char *relative : {"libquarvex_program.so", "../lib/quarvex/libquarvex_program.so"}) {
        QLibrary library(QDir::cleanPath(programDir.absoluteFilePath(QLatin1String(relative))));
        if (!library.load()) {
            *why = library.errorString();
            continue;
        }
        // Stays loaded for the whole run (QLibrary does not unload on destruction).
        if (auto start = reinterpret_cast<QuarvexProgramStart>(library.resolve(kQuarvexProgramStartSymbol))) {
            return start;
        }
        *why = library.errorString();
    }
    return nullptr;
}
#endif

void startProgram(qv::DesktopWindow *shownWindow) {
#if defined(QV_SPLIT_START)
    QString why;
    const QuarvexProgramStart start = loadProgram(&why);
    if (!start) {
        std::fprintf(stderr, "[SEVERE] Start: the program's library did not load: %s\n", qPrintable(why));
        QMessageBox::critical(shownWindow, QGuiApplication::applicationDisplayName(),
                              QStringLiteral("Não foi possível carregar o programa. Reinstale o Quarvex.\n\n%1")
                                  .arg(why));
        QCoreApplication::exit(1);
        return;
    }
    start(shownWindow);
#else
    quarvex_program_start(shownWindow);
#endif
}

// Starts the program once the window's first paint has been handed out (or
// after a short wait, should no paint come), exactly once.
class StartAfterFirstPaint : public QObject {
public:
    explicit StartAfterFirstPaint(qv::DesktopWindow *window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
        QTimer::singleShot(250, this, [this] { startOnce(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_window && event->type() == QEvent::Paint) {
            // After this paint is done, not in the middle of it.
            QTimer::singleShot(0, this, [this] { startOnce(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void startOnce() {
        if (m_started) {
            return;
        }
        m_started = true;
        m_window->removeEventFilter(this);
        startProgram(m_window.data());
    }

    QPointer<qv::DesktopWindow> m_window;
    bool m_started = false;
};

}  // namespace

int main(int argc, char **argv) {
    qv::readLocalTimeZoneOnce();
    qv::QuarvexApplication app(argc, argv);
    qv::applyInterfaceFace();
    qv::installToolkitTranslations(&app);
    QCoreApplication::setOrganizationName(QStringLiteral("Quarvex"));
    QCoreApplication::setApplicationName(QStringLiteral("Quarvex Desktop"));
    const QString title =
        qv::AppProductConfig::materialAppTitleFor(qv::productFromSetting(QString::fromUtf8(qv::build::kProduct)));
    QGuiApplication::setApplicationDisplayName(title);
#if defined(QV_SPLIT_START)
    // A listener at the instance's address is most likely a running instance:
    // this one then shows no window, and start-up asks that one to come forward.
    if (!somethingListensAtSingleInstanceAddress()) {
        auto *window = new qv::DesktopWindow(title);
        window->showAsMainWindow();
        std::fputs("[INFO] PointBootstrap: Main window shown\n", stderr);
        std::fflush(stderr);
        new StartAfterFirstPaint(window);
        return app.exec();
    }
#endif
    // Start-up runs inside the event loop, so its exit request is not lost.
    QTimer::singleShot(0, &app, [] { startProgram(nullptr); });
    return app.exec();
}
