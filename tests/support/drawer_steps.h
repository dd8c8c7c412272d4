#pragma once

// Steps of a person in the shell's drawer: the menu button, then an entry,
// clicked where it comes to rest; and the visible widgets they look for.

#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace qv::test {

// The first visible widget of the type under root (of that object name when
// one is given), if any.
template <typename T>
T *shownIn(QWidget *root, const QString &objectName = {}) {
    if (!root) {
        return nullptr;
    }
    for (T *widget : root->findChildren<T *>(objectName)) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// The visible widget of the type anywhere in the program, in any of its
// windows (of that object name, when one is given), if any.
template <typename T>
T *shownAnywhere(const QString &objectName = {}) {
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *t = qobject_cast<T *>(w);
            t && t->isVisible() && (objectName.isEmpty() || t->objectName() == objectName)) {
            return t;
        }
    }
    return nullptr;
}

// The widget scrolled into view, left until it stops moving (a drawer slides
// in), then clicked through its window.
void clickWhereItRests(QWidget *widget);

// The drawer opened by the menu button shown under root, and its entry of
// that title clicked where it comes to rest.
::testing::AssertionResult chooseInDrawer(QWidget *root, const QString &title);

}  // namespace qv::test
