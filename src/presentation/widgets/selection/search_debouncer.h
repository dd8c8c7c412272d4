#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace qv {

class ClockTimer;

// Delays a search until typing pauses: run() replaces any pending action, so
// only the last of a quick series runs, once, one delay after it was asked for.
class SearchDebouncer : public QObject {
    Q_OBJECT
public:
    explicit SearchDebouncer(std::chrono::milliseconds delay, QObject *parent = nullptr);
    ~SearchDebouncer() override;

    std::chrono::milliseconds delay() const { return m_delay; }
    bool isPending() const;

    void run(std::function<void()> action);
    // Cancels the pending action; it never runs.
    void dispose();

private:
    std::chrono::milliseconds m_delay;
    ClockTimer *m_timer = nullptr;
    std::function<void()> m_action;
};

}  // namespace qv
