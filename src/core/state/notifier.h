#pragma once

#include <QObject>

#include <utility>

namespace qv {

// Signal base of every controller of the state container.
class NotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// A controller over an immutable state value: setState publishes a new value and
// emits changed() only when it differs from the current one.
template <typename S>
class Notifier : public NotifierBase {
public:
    using State = S;

    explicit Notifier(S initial = S{}, QObject *parent = nullptr)
        : NotifierBase(parent), m_state(std::move(initial)) {}

    const S &state() const { return m_state; }

    void setState(S next) {
        if (next == m_state) {
            return;
        }
        m_state = std::move(next);
        Q_EMIT changed();
    }

private:
    S m_state;
};

}  // namespace qv
