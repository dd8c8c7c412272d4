#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class QWindow;

namespace qv {
class FakeClock;
}

namespace qv::test {

// Types on the keyboard the way the window system delivers keys: every key
// goes to the window that holds the keyboard, so the application's shortcuts,
// event filters and focus handling act on it as for a person, and every key
// event carries a simulated time of typing. A test sets the pace between keys
// without waiting for it.
//
// Only the events' times move by default: the program's clock stays where it
// is, as when a busy event loop gets to keys typed apart all at once. A test
// whose code under test also looks at the clock (a block window, a debounce)
// passes its FakeClock, which then moves with the keys.
class TimedKeys : public QObject {
public:
    explicit TimedKeys(FakeClock *clock = nullptr);
    ~TimedKeys() override;

    // Each character of the text, the gap before each one.
    void type(const QString &text, std::chrono::milliseconds gap);
    // One key event carrying the whole text (a reader that sends a chunk),
    // after the given time.
    void chunk(const QString &text, std::chrono::milliseconds after);
    // One key (press and release) after the given time.
    void press(int key, std::chrono::milliseconds after = std::chrono::milliseconds(0),
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Lets time pass without a key.
    void wait(std::chrono::milliseconds duration);

    // The simulated time of the next key, in ms.
    quint64 now() const { return m_now; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QWindow *target();
    void send(int key, const QString &text, Qt::KeyboardModifiers modifiers);

    FakeClock *m_clock = nullptr;
    quint64 m_now = 50'000'000;
    bool m_sending = false;
};

}  // namespace qv::test
