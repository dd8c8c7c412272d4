#pragma once

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::test {

// Draws the codes of the code dialogs as the application does and keeps the last.
class RecordingCodeSource final : public ConfirmCodeSource {
public:
    QString draw() override {
        last = ConfirmCodeSource::draw();
        return last;
    }
    QString last;
};

// Visible dialog routes, oldest first.
inline QList<QuarvDialogRoute *> visibleRoutes() {
    QList<QuarvDialogRoute *> out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *route = qobject_cast<QuarvDialogRoute *>(top);
        if (route && route->isVisible()) {
            out.append(route);
        }
    }
    return out;
}

// Whether the route itself (not a route opened over it) shows the text.
inline bool routeShows(QuarvDialogRoute *route, const QString &text) {
    for (QWidget *w : findWidgetsWithText(route, text)) {
        if (w != route && w->window() == route) {
            return true;
        }
    }
    return false;
}

// Waits for a visible route holding the text.
inline QuarvDialogRoute *waitForRoute(const QString &text) {
    QuarvDialogRoute *found = nullptr;
    waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (routeShows(route, text)) {
                found = route;
                return true;
            }
        }
        return false;
    });
    if (found) {
        pumpEvents();
    }
    return found;
}

// Presses a button of the question route that shows `shown` and waits for the
// route to close.
inline void answerRoute(const QString &shown, const QString &button) {
    QPointer<QuarvDialogRoute> route = waitForRoute(shown);
    ASSERT_TRUE(route) << shown.toStdString();
    QAbstractButton *pressed = findButton(route, button);
    ASSERT_TRUE(pressed) << button.toStdString();
    clickThroughWindow(pressed);
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }, std::chrono::milliseconds(10000)))
        << shown.toStdString();
    pumpEvents();
}

// A tap on the dimmed area around the dialog.
inline void tapBarrier(QuarvDialogRoute *route) {
    QTest::mouseClick(route, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
}

inline void pressEscape(QWidget *widget) {
    QTest::keyClick(widget, Qt::Key_Escape);
}

// Whether the route is still open after the event loop had a chance to close it.
inline bool stillOpen(const QPointer<QuarvDialogRoute> &route) {
    pumpEvents(std::chrono::milliseconds(40));
    return route && route->isVisible();
}

// Waits until the latest message shown is the text.
// Converts to bool; a failure names the message that was last shown instead.
inline ::testing::AssertionResult waitForSnack(const QString &text) {
    if (waitUntil([&] { return lastFeedback() && lastFeedback()->message == text; })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the last message shown was "
                                         << (lastFeedback() ? '"' + lastFeedback()->message.toStdString() + '"'
                                                            : std::string("none"));
}

}  // namespace qv::test
