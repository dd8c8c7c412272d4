// The shared list handle and the draggable list sheet it opens.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/list_sheet_handle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Qt mouse events carry a local and a global position. Callers that pass no global get the one
// matching the local point; a caller whose widget moves during the drag passes its own, so the
// distance dragged does not depend on where the widget has gone. sendEvent delivers at once, so
// the handler has run when this returns.
void sendListSheetMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
                        std::optional<QPointF> global = std::nullopt) {
    QMouseEvent event(type, at, global.value_or(widget->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A window with the handle at its bottom edge: the stretch above takes the spare height, and the
// zero margins give the handle the window's full width. The layout makes the handle a child of the
// window, so the raw pointer is good only as long as the host lives.
struct ListSheetHost {
    explicit ListSheetHost(QSize size) : window(std::make_unique<QWidget>()) {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        handle = new ListSheetHandle(
            {.label = u"Ver fornecedores"_s, .singular = u"fornecedor"_s, .plural = u"fornecedores"_s});
        layout->addWidget(handle);
        window->resize(size);
        window->show();
        // A constructor cannot use gtest's ASSERT macros, so a window that never shows is reported
        // here and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pumpEvents();
    }
    std::unique_ptr<QWidget> window;
    ListSheetHandle *handle = nullptr;
};

// The limit applies to a single update, not to the sum: seven moves of -4 add up to -28 and open
// nothing, while one move of -6 is enough. Exactly -5 is still too little.
TEST(ListSheetHandleTest, ADragOpensOnlyWhenOneUpdateGoesUpByMoreThanFive) {
    const struct {
        const char *name;
        QList<qreal> steps;  // vertical moves of the drag updates
        int opens;
    } cases[] = {
        {"slow drag of 4 per update", {-4, -4, -4, -4, -4, -4, -4}, 0},
        {"5 per update", {-5, -5, -5}, 0},
        {"one update of 6", {-2, -6, -1}, 1},
        {"two quick updates still open once", {-6, -8}, 1},
        {"downward", {6, 8}, 0},
    };
    ListSheetHost host({400, 300});
    ListSheetHandle *handle = host.handle;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int opens = 0;
        // Set anew in each round, because the callback refers to the counter of that round only.
        handle->onOpen = [&] { ++opens; };
        QPointF at(200, 20);
        sendListSheetMouse(handle, QEvent::MouseButtonPress, at, Qt::LeftButton);
        for (qreal step : c.steps) {
            // Steps add up, so the pointer can leave the handle (20 - 28 = -8). The events still
            // arrive, as they are sent straight to the widget.
            at.ry() += step;
            sendListSheetMouse(handle, QEvent::MouseMove, at, Qt::LeftButton);
        }
        // The release ends the gesture. The case after the first one that opens expects to open
        // again, so the once-only rule has to start afresh with each press.
        sendListSheetMouse(handle, QEvent::MouseButtonRelease, at, Qt::NoButton);
        EXPECT_EQ(opens, c.opens);
    }
}

TEST(ListSheetHandleTest, ATapOpensAndTheBadgeCountsWithTheNounGiven) {
    ListSheetHost host({400, 300});
    ListSheetHandle *handle = host.handle;
    EXPECT_EQ(handle->height(), ListSheetHandle::kHeight);
    EXPECT_EQ(handle->width(), 400) << "full width";
    EXPECT_EQ(handle->label(), u"Ver fornecedores"_s);
    int opens = 0;
    handle->onOpen = [&] { ++opens; };
    clickThroughWindow(handle);
    EXPECT_EQ(opens, 1);

    // Zero and negative counts both give an empty badge, 1 takes the singular and 3 the plural
    // given to the host's handle.
    const struct {
        int count;
        QString badge;
    } badges[] = {{0, QString()}, {-1, QString()}, {1, u"1 fornecedor"_s}, {3, u"3 fornecedores"_s}};
    for (const auto &b : badges) {
        handle->setCount(b.count);
        EXPECT_EQ(handle->badgeText(), b.badge) << b.count;
    }
}

TEST(DraggableListSheetTest, TheTitleRowClosesAndTheExtentsAreTheCallers) {
    ListSheetHost host({500, 824});
    for (const bool byCloseButton : {true, false}) {
        SCOPED_TRACE(byCloseButton ? "close button" : "drag below the smallest height");
        auto *content = new QLabel(u"Lista de teste"_s);
        // A QPointer turns null when the sheet is destroyed, so the checks on it below would
        // notice a sheet that is already gone.
        QPointer<DraggableListSheet> shown;
        bool ended = false;
        // Wraps the task to record when it finishes. The lambda captures nothing on purpose: the
        // closure is a temporary that dies with this statement, while the coroutine keeps its
        // parameters, the moved task and the pointer to the flag, in its own frame.
        auto running = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<> {
            co_await std::move(task);
            *done = true;
        }(showDraggableListSheet(host.handle, content,
                                 {.title = u"Fornecedores"_s, .openExtent = 0.8, .minExtent = 0.3},
                                 [&](DraggableListSheet *sheet) { shown = sheet; }),
                                              &ended);
        QPointer<QuarvDialogRoute> route = waitForRoute(u"Fornecedores"_s);
        ASSERT_TRUE(route);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->content(), content);
        ASSERT_TRUE(shown->titleLabel());
        EXPECT_EQ(shown->titleLabel()->text(), u"Fornecedores"_s);
        ASSERT_TRUE(shown->closeButton());
        EXPECT_EQ(shown->closeButton()->toolTip(), u"Fechar"_s);
        QuarvBottomSheet *sheet = shown->bottomSheet();
        ASSERT_TRUE(sheet);
        // The window is 824 high, so 24 pixels of it are left out of the full height of 800. The
        // opening extent of 0.8 then gives a surface of 0.8 * 800 = 640.
        ASSERT_EQ(sheet->fullHeight(), 800);
        EXPECT_DOUBLE_EQ(sheet->extent(), 0.8);
        EXPECT_EQ(sheet->surfaceRect().height(), 640);
        EXPECT_EQ(route->contentGeometry().bottom(), route->height() - 1) << "on the window's bottom edge";

        if (byCloseButton) {
            clickThroughWindow(shown->closeButton());
        } else {
            QWidget *grabber = sheet->grabber();
            const QPointF local(grabber->width() / 2.0, 10);
            const QPointF start = grabber->mapToGlobal(local);
            // 0.8 - 400/800 = 0.3: the smallest height, and it stays open.
            sendListSheetMouse(grabber, QEvent::MouseButtonPress, local, Qt::LeftButton, start);
            // The local point stays the same and only the global one moves, as the grabber travels
            // with the sheet. Unlimited, this move would give 0.8 - 600/800 = 0.05; the extent
            // stops at 0.3.
            sendListSheetMouse(grabber, QEvent::MouseMove, local, Qt::LeftButton, start + QPointF(0, 600));
            EXPECT_DOUBLE_EQ(sheet->extent(), 0.3) << "never below the smallest height";
            sendListSheetMouse(grabber, QEvent::MouseButtonRelease, local, Qt::NoButton, start + QPointF(0, 400));
            // Closing may need the event loop, so it gets a chance to run before the flag is read.
            pumpEvents();
            EXPECT_FALSE(ended);
            // Well below it, the sheet goes.
            sendListSheetMouse(grabber, QEvent::MouseButtonPress, local, Qt::LeftButton, start);
            // This drag starts from 0.3, and 200/800 = 0.25 more leads to 0.05, which closes the
            // sheet. No move is sent: the release alone carries the distance.
            sendListSheetMouse(grabber, QEvent::MouseButtonRelease, local, Qt::NoButton, start + QPointF(0, 200));
        }
        // Must be waited for in each round, since the wrapper coroutine writes to a flag local to
        // that round.
        ASSERT_TRUE(waitUntil([&] { return ended; }));
    }
}

TEST(DraggableListSheetTest, WithoutATitleThereIsNoTitleRow) {
    ListSheetHost host({500, 600});
    QPointer<DraggableListSheet> shown;
    bool ended = false;
    auto running = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<> {
        co_await std::move(task);
        *done = true;
    }(showDraggableListSheet(host.handle, new QLabel(u"Só a lista"_s), {},
                             [&](DraggableListSheet *sheet) { shown = sheet; }),
                                          &ended);
    // With no title to look for, the route is found by the text of its content.
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Só a lista"_s);
    ASSERT_TRUE(route);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->titleLabel(), nullptr);
    EXPECT_EQ(shown->closeButton(), nullptr);
    // Empty options mean a sheet opened at its full height, with the bottom sheet's own smallest
    // extent.
    EXPECT_DOUBLE_EQ(shown->bottomSheet()->extent(), 1.0);
    EXPECT_DOUBLE_EQ(shown->bottomSheet()->minExtent(), QuarvBottomSheet::kMinExtent);
    // There is no close button here, so the sheet is dismissed by a tap outside it.
    tapBarrier(route);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
}

}  // namespace
