#pragma once

#include <QObject>

namespace qv {

// Signals `ended` once when a route is over, whether it was closed or
// destroyed with its host: connect both to fire() and await `ended`.
class RouteEndWatcher : public QObject {
    Q_OBJECT
public:
    void fire() {
        if (!m_fired) {
            m_fired = true;
            Q_EMIT ended();
        }
    }

Q_SIGNALS:
    void ended();

private:
    bool m_fired = false;
};

}  // namespace qv
