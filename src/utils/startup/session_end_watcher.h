#pragma once

#include <QObject>

class QSocketNotifier;

namespace qv {

// The desktop session asking the program to end, as opposed to a person
// closing its window: on Linux and other POSIX systems the SIGTERM a session's
// end sends (and the SIGINT of a terminal's Ctrl+C), taken from the signal
// handler through a pipe to the event loop; on Windows the session manager's
// commit request at log-off or shut-down. Only one watcher holds the signals;
// later ones report through the first. On POSIX only the first signal is
// taken: from then on a SIGTERM or SIGINT ends the process at once, as it
// would without a watcher, so a teardown that hangs can still be ended.
class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    explicit SessionEndWatcher(QObject *parent = nullptr);
    ~SessionEndWatcher() override;
    SessionEndWatcher(const SessionEndWatcher &) = delete;
    SessionEndWatcher &operator=(const SessionEndWatcher &) = delete;

    // Whether the session's end reaches this watcher (false when the
    // platform's hooks could not be set up).
    bool isWatching() const { return m_watching; }

Q_SIGNALS:
    // The session ends: the program should end now, asking nothing. On
    // Windows the process may be ended soon after the handlers return, so
    // what must be saved is saved from them.
    void sessionEnding();

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
    bool m_watching = false;
};

}  // namespace qv
