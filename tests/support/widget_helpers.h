#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QWidget>

#include <functional>

namespace qv::test {

// Every visible-or-not descendant of root (root included) of type T whose text
// (button text, label text, line edit text or placeholder, window title)
// contains the given text.
QList<QWidget *> findWidgetsWithText(QWidget *root, const QString &text);
QWidget *findWidgetWithText(QWidget *root, const QString &text);
QAbstractButton *findButton(QWidget *root, const QString &text);
QLabel *findLabel(QWidget *root, const QString &text);

// Widgets of the whole application (top-level windows, dialogs).
QWidget *findTopLevelWithText(const QString &text);
QAbstractButton *findButtonAnywhere(const QString &text);

// The topmost visible dialog, if any.
QWidget *activeDialog();

void click(QWidget *widget);
void typeText(QWidget *widget, const QString &text);
void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Input as a person gives it: delivered to the widget's top-level window, so
// that focus, modality, shortcuts and application-wide filters act. A click
// lands on the widget's centre (whatever covers that point receives it);
// keys go to whichever widget of the window has the focus.
void clickThroughWindow(QWidget *widget);
// A click given to the widget's window at its centre, on the events' own
// clock: the press at `timestamp` ms, the release `holdMs` later. For tests
// that time clicks against each other; later QTest clicks come after it.
void clickThroughWindowAt(QWidget *widget, int timestamp, int holdMs = 10);
// A timestamp after every mouse event given so far (a fresh start for
// clickThroughWindowAt).
int nextMouseTimestamp();
// A click on a row of a list, given to the list's window at the row's centre
// (the row scrolled into view first).
void clickListRow(QListWidget *list, int row);
// Scrolls every scroll area the widget lies in until the widget shows, as a
// person scrolls to what they are about to click.
void scrollIntoView(QWidget *widget);
void typeThroughWindow(QWidget *window, const QString &text);
void pressKeyThroughWindow(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Keys as a keyboard sends them: to the application's focus window, whichever
// it is (nothing happens without one).
void typeAsKeyboard(const QString &text);

// All visible texts under root joined by newlines (for assertions).
QString visibleText(QWidget *root);

// What a label puts on the screen: its text rendered as the label renders it
// (markup applied when the label takes its text as rich text).
QString shownText(const QLabel *label);

// Whether two colours differ by at most tolerance in each of red, green, blue
// and alpha (anti-aliasing and blending round by a unit or two).
bool coloursNear(const QColor &a, const QColor &b, int tolerance = 6);

// Waits until no shown window has a finite animation of a widget's opacity
// running (a view cross-fading in is drawn half-transparent until it ends);
// false when one still runs after the timeout. Endless ones (a pulsing
// indicator) are not waited for.
bool waitUntilFadesEnded(int timeoutMs = 5000);

}  // namespace qv::test
