// The bottom sheet the compact stock screen's list handle opens.
#include "inventory_widgets_fixture.h"
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_list_sheet.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/form_text_field.h"

#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Hands a left-button event directly to the widget, bypassing hit testing. `buttons` is the set
// still held after the event, so a release passes Qt::NoButton while a press or move passes
// Qt::LeftButton.
void sendHandleMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
               std::optional<QPointF> global = std::nullopt) {
    QMouseEvent event(type, at, global.value_or(widget->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    // sendEvent delivers before it returns and takes no ownership, which lets the event live on
    // the stack.
    QApplication::sendEvent(widget, &event);
}

TEST(InventoryListSheetTest, TheSheetHasItsOwnFilterAndPassesRowOperationsOn) {
    InventoryWidgetHost host({500, 800});
    auto *anchor = host.hold(new QWidget);
    QList<QString> traced;
    InventoryListSheetInput input;
    input.items = numberedMaterials(4);
    input.highlighted = 2;
    input.onTrace = [&](const InventoryItem &item) { traced.append(item.code); };

    // Two rounds with the same input show that the "03" typed in the first is gone in the second.
    // `traced` is kept across both, hence the expected size of opening + 1.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        InventoryListPanel *panel = nullptr;
        bool ended = false;
        // The lambda captures nothing and takes the task and the flag as parameters, which the
        // coroutine keeps in its own frame. Captures would belong to the temporary lambda, gone
        // before the sheet closes.
        auto running = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<> {
            co_await std::move(task);
            *done = true;
        }(showInventoryListSheet(anchor, input, [&](InventoryListPanel *p) { panel = p; }), &ended);
        QPointer<QuarvDialogRoute> route = waitForRoute(u"Buscar material"_s);
        ASSERT_TRUE(route);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->isCompact());
        EXPECT_EQ(panel->filterText(), QString()) << "every opening starts afresh";
        EXPECT_EQ(panel->shownRowCount(), 4);
        EXPECT_TRUE(panel->isRowHighlighted(2));
        auto *sheet = route->findChild<QuarvBottomSheet *>();
        ASSERT_TRUE(sheet);
        // QRect::bottom() is inclusive (top + height - 1), so the lowest pixel row of the route is
        // height() - 1.
        EXPECT_EQ(route->contentGeometry().bottom(), route->height() - 1) << "on the window's bottom edge";
        EXPECT_EQ(route->contentGeometry().top() + sheet->surfaceRect().top(), QuarvBottomSheet::kTopInset)
            << "at its full height";

        clickThroughWindow(panel->filterField()->lineEdit());
        typeThroughWindow(route, u"03"_s);
        pumpEvents();
        EXPECT_EQ(panel->shownRowCount(), 1);

        // Row 0 is counted among the shown rows: with "03" filtered it is M03, the third item
        // handed in, not the first.
        const QRect trace = panel->buttonRect(0, InventoryRowDelegate::Button::trace);
        QTest::mouseClick(panel->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, trace.center());
        EXPECT_EQ(traced.size(), opening + 1);
        EXPECT_EQ(traced.last(), u"M03"_s);

        // A reloaded list reaches the open sheet.
        panel->setItems(numberedMaterials(6));
        pumpEvents();
        // Six items now, still one row: replacing the items keeps the filter applied to the new
        // ones.
        EXPECT_EQ(panel->shownRowCount(), 1);

        tapBarrier(route);
        // The round may not end before the task does, because the coroutine writes through a
        // pointer to this round's `ended`.
        ASSERT_TRUE(waitUntil([&] { return ended; }));
    }
}

TEST(InventoryListSheetTest, DraggingTheGrabberShrinksTheSheetToHalfAndNoFurther) {
    InventoryWidgetHost host({500, 824});
    auto *anchor = host.hold(new QWidget);
    bool ended = false;
    auto running = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<> {
        co_await std::move(task);
        *done = true;
    }(showInventoryListSheet(anchor, {.items = numberedMaterials(3)}), &ended);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Buscar material"_s);
    ASSERT_TRUE(route);
    auto *sheet = route->findChild<QuarvBottomSheet *>();
    ASSERT_TRUE(sheet);
    // The drag figures below rest on this height: 1 px is 1/800 of the extent, and half is 400 px.
    ASSERT_EQ(sheet->fullHeight(), 800);
    QWidget *grabber = sheet->grabber();
    // A drag as the pointer goes: the grabber moves with the sheet, the
    // pointer's place on the screen is what counts.
    auto drag = [&](std::initializer_list<qreal> moves, bool release) {
        // The local point stays the same in all events of a drag; the movement is carried by the
        // global position alone.
        const QPointF local(grabber->width() / 2.0, 10);
        const QPointF start = grabber->mapToGlobal(local);
        sendHandleMouse(grabber, QEvent::MouseButtonPress, local, Qt::LeftButton, start);
        qreal last = 0;
        // Each value is an offset from the start, not from the previous move: {100, 300} ends 300
        // px down, not 400.
        for (qreal dy : moves) {
            sendHandleMouse(grabber, QEvent::MouseMove, local, Qt::LeftButton, start + QPointF(0, dy));
            last = dy;
        }
        if (release) {
            sendHandleMouse(grabber, QEvent::MouseButtonRelease, local, Qt::NoButton, start + QPointF(0, last));
        }
    };
    // 200 of 800 px is a quarter, so the extent goes from 1 to 0.75 and the surface to 600 px.
    drag({200}, true);
    EXPECT_NEAR(sheet->extent(), 0.75, 0.01);
    EXPECT_EQ(sheet->surfaceRect().height(), 600);
    // From 600 px, 300 more would leave 300 (0.375). The sheet stops at half, 400 px, and stays
    // open; the later pull from 400 px would leave 100 (0.125), and that one closes it.
    drag({100, 300}, true);
    EXPECT_DOUBLE_EQ(sheet->extent(), 0.5);
    EXPECT_EQ(sheet->surfaceRect().height(), 400);
    EXPECT_EQ(route->contentGeometry().bottom(), route->height() - 1);
    pumpEvents();
    EXPECT_FALSE(ended);
    EXPECT_GT(grabber->mapTo(sheet, QPoint(0, 0)).y(), 390) << "the grabber goes down with the surface";

    // Pulled far below half: it closes.
    drag({300}, true);
    ASSERT_TRUE(waitUntil([&] { return ended; }));

    // A tap above a shrunk sheet closes it as the barrier does.
    ended = false;
    auto again = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<> {
        co_await std::move(task);
        *done = true;
    }(showInventoryListSheet(anchor, {.items = numberedMaterials(3)}), &ended);
    route = waitForRoute(u"Buscar material"_s);
    ASSERT_TRUE(route);
    sheet = route->findChild<QuarvBottomSheet *>();
    sheet->setExtent(0.5);
    pumpEvents();
    // The surface covers the lowest 400 px of the 824 px window, so it starts at y = 424. A click
    // at y = 200 is above it yet inside the area the full sheet would fill. It goes to the window,
    // so Qt itself picks the widget that gets it.
    QTest::mouseClick(route->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 200));
    ASSERT_TRUE(waitUntil([&] { return ended; }));
}

}  // namespace
