#include "utils/startup/session_end_watcher.h"

#include <QSocketNotifier>

#ifdef Q_OS_WIN
#include <QGuiApplication>
#include <QSessionManager>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qv {

#ifdef Q_OS_WIN

SessionEndWatcher::SessionEndWatcher(QObject *parent) : QObject(parent) {
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!gui) {
        return;
    }
    // Log-off and shut-down: Windows ends the process once its answer is
    // given, so the program ends from within the request.
    connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { Q_EMIT sessionEnding(); },
            Qt::DirectConnection);
    m_watching = true;
}

SessionEndWatcher::~SessionEndWatcher() = default;

void SessionEndWatcher::readSignals() {}

#else

namespace {

constexpr int kWatchedSignals[] = {SIGTERM, SIGINT};

// The pipe from the signal handler to the event loop: [0] read, [1] write.
int g_pipe[2] = {-1, -1};
SessionEndWatcher *g_holder = nullptr;
struct sigaction g_previous[std::size(kWatchedSignals)];

extern "C" void noteSessionEndSignal(int signal) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    // A full pipe already holds a request to end: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    // The request is taken; the program ends itself from its loop. Should
    // that hang (a close that never returns), a second SIGTERM or Ctrl+C
    // ends the process at once: every store is written when it changes, so
    // nothing stored is lost. sigaction may be called from a handler.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (const int watched : kWatchedSignals) {
        ::sigaction(watched, &fallback, nullptr);
    }
    errno = savedErrno;
}

bool ensurePipe() {
    if (g_pipe[0] >= 0) {
        return true;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    g_pipe[0] = fds[0];
    g_pipe[1] = fds[1];
    return true;
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(QObject *parent) : QObject(parent) {
    if (g_holder || !ensurePipe()) {
        return;
    }
    // What the pipe holds from an earlier watcher is old news.
    char stale[64];
    while (::read(g_pipe[0], stale, sizeof stale) > 0) {
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readSignals(); });
    struct sigaction action {};
    action.sa_handler = &noteSessionEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kWatchedSignals); ++i) {
        ::sigaction(kWatchedSignals[i], &action, &g_previous[i]);
    }
    g_holder = this;
    m_watching = true;
}

SessionEndWatcher::~SessionEndWatcher() {
    if (g_holder != this) {
        return;
    }
    // The signals end the process again as they did before.
    for (std::size_t i = 0; i < std::size(kWatchedSignals); ++i) {
        ::sigaction(kWatchedSignals[i], &g_previous[i], nullptr);
    }
    g_holder = nullptr;
}

void SessionEndWatcher::readSignals() {
    char received[64];
    bool any = false;
    for (;;) {
        const ssize_t count = ::read(g_pipe[0], received, sizeof received);
        if (count <= 0) {
            break;
        }
        any = true;
    }
    if (any) {
        Q_EMIT sessionEnding();
    }
}

#endif

}  // namespace qv
