#pragma once

// Keys as a person types them: sent to the top-level window that holds the
// widget, through the window system's path, so that the window's focus
// widget, shortcuts, modal blocking and application-wide filters act on them.

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace qv::test {

// The native window a key for that widget goes to (its top-level's).
inline QWindow *keyWindowOf(QWidget *widget) {
    QWidget *top = widget ? widget->window() : QApplication::activeWindow();
    return top ? top->windowHandle() : nullptr;
}

inline void windowKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWindow *window = keyWindowOf(widget)) {
        QTest::keyClick(window, key, modifiers);
    }
}

// Types Latin-1 text, one key at a time, into whatever has the focus there.
inline void windowType(QWidget *widget, const QString &text) {
    QWindow *window = keyWindowOf(widget);
    if (!window) {
        return;
    }
    for (const QChar c : text) {
        QTest::keyClick(window, c.toLatin1());
    }
}

}  // namespace qv::test
