/*
 * Holds one action and one single-shot timer; run() swaps the action and restarts the timer, whose
 * timeout runs it.
 */
#include "presentation/widgets/selection/search_debouncer.h"

#include "core/clock/clock.h"

namespace qv {

SearchDebouncer::SearchDebouncer(std::chrono::milliseconds delay, QObject *parent)
    : QObject(parent), m_delay(delay), m_timer(new ClockTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        // The member is emptied before the call, so an action that itself calls run() does not
        // have its new action wiped afterwards.
        auto action = std::move(m_action);
        m_action = nullptr;
        if (action) {
            action();
        }
    });
}

SearchDebouncer::~SearchDebouncer() {
    dispose();
}

bool SearchDebouncer::isPending() const {
    return m_timer->isActive();
}

void SearchDebouncer::run(std::function<void()> action) {
    m_timer->stop();
    m_action = std::move(action);
    m_timer->start(m_delay);
}

void SearchDebouncer::dispose() {
    m_timer->stop();
    m_action = nullptr;
}

}  // namespace qv
