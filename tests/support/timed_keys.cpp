/*
 * Sends simulated key events to the focused window with timestamps of its own. type, chunk and
 * press first call wait, which moves m_now and the optional clock, then send, which delivers the
 * key through QTest. During that delivery the application-wide event filter rewrites each key
 * event's timestamp to m_now.
 */
#include "timed_keys.h"

#include "core/clock/clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace qv::test {

TimedKeys::TimedKeys(FakeClock *clock) : m_clock(clock) { qApp->installEventFilter(this); }

TimedKeys::~TimedKeys() {
    // qApp is null when the application object was destroyed first.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

QWindow *TimedKeys::target() {
    if (QWidget *focus = QApplication::focusWidget()) {
        // windowHandle() is null until the widget's native window exists; the search then goes on.
        if (QWindow *window = focus->window()->windowHandle()) {
            return window;
        }
    }
    if (QWindow *window = QGuiApplication::focusWindow()) {
        return window;
    }
    QWidget *active = QApplication::activeWindow();
    return active ? active->windowHandle() : nullptr;
}

void TimedKeys::wait(std::chrono::milliseconds duration) {
    m_now += static_cast<quint64>(duration.count());
    if (m_clock) {
        m_clock->advance(duration);
    }
}

void TimedKeys::type(const QString &text, std::chrono::milliseconds gap) {
    // With a 30 ms gap from 50000000, "ab" is stamped 50000030 and 50000060.
    for (const QChar c : text) {
        wait(gap);
        // A character outside ASCII, such as ã, travels as Key_unknown with its text.
        const char ascii = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\0';
        const int key = ascii ? QTest::asciiToKey(ascii) : Qt::Key_unknown;
        send(key, QString(c), Qt::NoModifier);
    }
}

void TimedKeys::chunk(const QString &text, std::chrono::milliseconds after) {
    wait(after);
    send(Qt::Key_unknown, text, Qt::NoModifier);
}

void TimedKeys::press(int key, std::chrono::milliseconds after, Qt::KeyboardModifiers modifiers) {
    wait(after);
    const char ascii = QTest::keyToAscii(static_cast<Qt::Key>(key));
    send(key, ascii ? QString(QChar::fromLatin1(ascii)) : QString(), modifiers);
}

void TimedKeys::send(int key, const QString &text, Qt::KeyboardModifiers modifiers) {
    QWindow *window = target();
    if (!window) {
        ADD_FAILURE_AT(__FILE__, __LINE__);
        return;
    }
    // The filter stamps only while this is set, so key events from elsewhere keep their own time.
    // Press and release share one m_now.
    m_sending = true;
    QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(key), text, modifiers);
    m_sending = false;
}

bool TimedKeys::eventFilter(QObject *watched, QEvent *event) {
    if (m_sending) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            static_cast<QKeyEvent *>(event)->setTimestamp(m_now);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qv::test
