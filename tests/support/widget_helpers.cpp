/*
 * Finds widgets by the text they carry, gives them mouse and key input, and reads back what they
 * show, for tests of a Qt Widgets program. The searches share one notion of a widget's text and
 * take the first match. Input goes one of two ways: straight to a widget, or to the native window
 * of its top level, where Qt picks the receiver as it does for a person. The second way needs a
 * window that already has its native handle, so show it first. Mouse clicks share QTest's clock,
 * which keeps separate clicks from merging into a double click.
 */
#include "widget_helpers.h"

#include <algorithm>
#include "async_helpers.h"

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qv::test {
namespace {

// The first matching type decides, so the window title counts only for a window that is none of
// the types above it. An empty line edit answers with its placeholder. Label text comes back raw,
// markup included. The widget must not be null.
QString widgetText(QWidget *w) {
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        return b->text();
    }
    if (auto *l = qobject_cast<QLabel *>(w)) {
        return l->text();
    }
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        return e->text().isEmpty() ? e->placeholderText() : e->text();
    }
    if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        return t->toPlainText();
    }
    if (auto *t = qobject_cast<QTextEdit *>(w)) {
        return t->toPlainText();
    }
    if (w->isWindow()) {
        return w->windowTitle();
    }
    return {};
}

}  // namespace

// Matching is a case-sensitive substring test, so "Final" finds "Finalizar", and an empty text
// matches every widget. Hidden widgets are included.
QList<QWidget *> findWidgetsWithText(QWidget *root, const QString &text) {
    QList<QWidget *> out;
    if (!root) {
        return out;
    }
    QList<QWidget *> all = root->findChildren<QWidget *>();
    // findChildren leaves out the root itself; put first, it also wins over its descendants in
    // findWidgetWithText.
    all.prepend(root);
    for (QWidget *w : all) {
        if (widgetText(w).contains(text)) {
            out.append(w);
        }
    }
    return out;
}

QWidget *findWidgetWithText(QWidget *root, const QString &text) {
    const auto all = findWidgetsWithText(root, text);
    return all.isEmpty() ? nullptr : all.first();
}

// Passes over matches that are no buttons: in a window titled "Finalizar venda",
// findWidgetWithText gives the window for "Finalizar", this gives the button.
QAbstractButton *findButton(QWidget *root, const QString &text) {
    for (QWidget *w : findWidgetsWithText(root, text)) {
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            return b;
        }
    }
    return nullptr;
}

QLabel *findLabel(QWidget *root, const QString &text) {
    for (QWidget *w : findWidgetsWithText(root, text)) {
        if (auto *l = qobject_cast<QLabel *>(w)) {
            return l;
        }
    }
    return nullptr;
}

QWidget *findTopLevelWithText(const QString &text) {
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Only the window's own visibility is asked; a hidden widget inside a shown window can
        // still be returned.
        if (!top->isVisible()) {
            continue;
        }
        if (QWidget *w = findWidgetWithText(top, text)) {
            return w;
        }
    }
    return nullptr;
}

QAbstractButton *findButtonAnywhere(const QString &text) {
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) {
            continue;
        }
        if (auto *b = findButton(top, text)) {
            return b;
        }
    }
    return nullptr;
}

QWidget *activeDialog() {
    QWidget *found = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qobject_cast<QDialog *>(top)) {
            found = top;
        }
    }
    // A modal widget takes precedence over the dialog found above, and it need not be a QDialog.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return found;
}

void click(QWidget *widget) {
    if (!widget) {
        return;
    }
    // A button is triggered directly, wherever it lies and whatever covers it; a disabled one does
    // nothing. Use clickThroughWindow when covering or modality matters.
    if (auto *b = qobject_cast<QAbstractButton *>(widget)) {
        b->click();
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton);
}

void typeText(QWidget *widget, const QString &text) {
    if (widget) {
        widget->setFocus();
        QTest::keyClicks(widget, text);
    }
}

void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers) {
    if (widget) {
        QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
    }
}

void scrollIntoView(QWidget *widget) {
    if (!widget) {
        return;
    }
    // Walks outwards, so with nested scroll areas the inner one scrolls before the outer one.
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(widget, 0, 0);
        }
    }
    QCoreApplication::processEvents();
}

// Where a person clicks a widget: its middle, but a check box or a radio
// button, wider than its text, answers only on its box and its text, as
// Qt's own hit test has it.
static QPoint clickPointOf(QWidget *widget) {
    if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(widget);
        // initFrom copies only the general widget state; the style needs the text to measure how
        // far the clickable part reaches.
        option.text = static_cast<QAbstractButton *>(widget)->text();
        const QStyle::SubElement element = qobject_cast<QCheckBox *>(widget) ? QStyle::SE_CheckBoxClickRect
                                                                               : QStyle::SE_RadioButtonClickRect;
        const QRect hit = widget->style()->subElementRect(element, &option, widget);
        if (hit.isValid() && !hit.isEmpty()) {
            return hit.center();
        }
    }
    return widget->rect().center();
}

void clickThroughWindow(QWidget *widget) {
    if (!widget || !widget->window()->windowHandle()) {
        return;
    }
    QWidget *top = widget->window();
    // The native window expects positions relative to the top level, not to the widget.
    const QPoint at = widget->mapTo(top, clickPointOf(widget));
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// One double-click interval past the last click, so the next press starts a new click: with a last
// stamp of 1000 and an interval of 500 it gives 1500.
int nextMouseTimestamp() { return QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval; }

// Time passes only in the stamps: holdMs is not waited for, so a real timer does not see the hold.
// Afterwards QTest's clock moves on but never back: a press at 1500 held 10 with an interval of
// 500 gives 2010, while a clock already at 3000 stays there.
void clickThroughWindowAt(QWidget *widget, int timestamp, int holdMs) {
    if (!widget || !widget->window()->windowHandle()) {
        return;
    }
    QWindow *window = widget->window()->windowHandle();
    const QPointF at = widget->mapTo(widget->window(), QPointF(clickPointOf(widget)));
    const QPointF global = window->mapToGlobal(at);
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                        timestamp);
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
                        timestamp + holdMs);
    // QTest's next clicks come after these, as a double click's distance.
    QTest::lastMouseTimestamp =
        std::max(QTest::lastMouseTimestamp, timestamp + holdMs + QTest::mouseDoubleClickInterval);
    QCoreApplication::processEvents();
}

// A missing list or a row out of range fails the test, but the assertion leaves only this
// function; the caller goes on unless it checks for fatal failures.
void clickListRow(QListWidget *list, int row) {
    ASSERT_TRUE(list);
    QListWidgetItem *item = list->item(row);
    ASSERT_TRUE(item);
    list->scrollToItem(item);
    QWidget *top = list->window();
    // visualItemRect is in viewport coordinates and changes with scrolling, so it is read after
    // scrollToItem and mapped from the viewport.
    const QPoint at = list->viewport()->mapTo(top, list->visualItemRect(item).center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    pumpEvents();
}

void typeThroughWindow(QWidget *window, const QString &text) {
    // The window may close between two keys: the rest go nowhere.
    const QPointer<QWidget> target(window ? window->window() : nullptr);
    for (const QChar c : text) {
        if (!target || !target->windowHandle()) {
            return;
        }
        // The text must be Latin-1; toLatin1 turns any other character into 0.
        QTest::keyClick(target->windowHandle(), c.toLatin1());
    }
}

void typeAsKeyboard(const QString &text) {
    for (const QChar c : text) {
        // Looked up anew for each key, so when a key opens or closes a window the rest follow the
        // focus.
        if (QWindow *focus = QGuiApplication::focusWindow()) {
            QTest::keyClick(focus, c.toLatin1());
        }
    }
}

void pressKeyThroughWindow(QWidget *window, int key, Qt::KeyboardModifiers modifiers) {
    QWindow *handle = window ? window->window()->windowHandle() : nullptr;
    if (handle) {
        QTest::keyClick(handle, static_cast<Qt::Key>(key), modifiers);
    }
}

QString shownText(const QLabel *label) {
    if (!label) {
        return {};
    }
    // With automatic format, "<b>Total</b>: 5" is taken as rich and gives "Total: 5"; as plain
    // text the tags stay.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich) {
        return label->text();
    }
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

QString visibleText(QWidget *root) {
    QStringList parts;
    if (!root) {
        return {};
    }
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    for (QWidget *w : all) {
        // Asks visibility relative to root, so the texts are collected even when root itself is
        // not shown.
        if (!w->isVisibleTo(root) && w != root) {
            continue;
        }
        const QString t = widgetText(w);
        if (!t.isEmpty()) {
            parts.append(t);
        }
    }
    return parts.join(QLatin1Char('\n'));
}

bool coloursNear(const QColor &a, const QColor &b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

bool waitUntilFadesEnded(int timeoutMs) {
    const auto fading = [] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) {
                continue;
            }
            for (const QPropertyAnimation *animation : top->findChildren<QPropertyAnimation *>()) {
                // A negative loop count means endless. Only animations parented somewhere below a
                // shown window are found.
                if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0 &&
                    animation->propertyName() == "opacity") {
                    return true;
                }
            }
        }
        return false;
    };
    return waitUntil([&] { return !fading(); }, std::chrono::milliseconds(timeoutMs));
}

}  // namespace qv::test
