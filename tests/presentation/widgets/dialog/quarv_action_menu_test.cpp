/*
 * Drives the action menu as a person would, on a visible host window, and checks what the caller
 * gets back. Each test follows one path: showQuarvActionMenu starts a task, waitForRoute finds the
 * dialog by its title, the test inspects or clicks its widgets, and runTask then collects the
 * answer. A menu has to be answered or dismissed before runTask, since the task's result comes
 * from that action. Size limits are also checked directly through quarvActionMenuLimits, without a
 * dialog.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/widgets/dialog/quarv_action_menu.h"

#include <QScrollBar>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class QuarvActionMenuTest : public ::testing::Test {
protected:
    // The size set here is the one the scrollbar and height tests count on. A failed assertion in
    // SetUp makes gtest skip the test body, so no menu opens over a window that never appeared.
    void SetUp() override {
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Ids and labels count from zero: items(5) gives id0 to id4, labelled Item 0 to Item 4. The
    // fourth field, set to true for the delete entry below, keeps its default.
    static QList<QuarvActionMenuItem> items(int count) {
        QList<QuarvActionMenuItem> out;
        for (int i = 0; i < count; ++i) {
            out.append({QStringLiteral("id%1").arg(i), QStringLiteral("Item %1").arg(i), QuarvIcon(QuarvGlyph::edit)});
        }
        return out;
    }

    static QScrollArea *list(QuarvDialogRoute *route) {
        return route->findChild<QScrollArea *>(QStringLiteral("quarvActionMenuList"));
    }

    // gtest builds a new fixture for each test, so a test may resize the host without affecting
    // the others.
    QWidget host;
};

}  // namespace

TEST_F(QuarvActionMenuTest, ChoosingAnItemGivesItsIdEvenWhenDestructive) {
    const QList<QuarvActionMenuItem> payment = {
        {QStringLiteral("edit"), QStringLiteral("Editar pagamento"), QuarvIcon(QuarvGlyph::edit)},
        {QStringLiteral("delete"), QStringLiteral("Excluir pagamento"), QuarvIcon(QuarvGlyph::deleteForever), true},
    };
    // A choice closes the menu, so each entry needs a menu of its own.
    for (const QuarvActionMenuItem &chosen : payment) {
        auto task = showQuarvActionMenu(&host, payment, QStringLiteral("Ações do pagamento"));
        // QPointer turns null if the route is destroyed, so it can still be asked about after the
        // click has closed the dialog.
        QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Ações do pagamento"));
        ASSERT_TRUE(route);
        auto *shell = route->findChild<QuarvDialogShell *>();
        // No icon option was passed, so this is the menu's default glyph.
        EXPECT_EQ(shell->shownIcon().glyph(), QuarvGlyph::moreHoriz);
        EXPECT_EQ(shell->metrics().discDiameter, 64);
        click(findButton(route, chosen.label));
        EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(chosen.id));
        EXPECT_FALSE(stillOpen(route)) << "no further question";
    }
}

// A label too long for its row's one line is drawn whole on two, as the order
// menu's "Gerar termo de responsabilidade digital" in a menu of the usual width.
TEST_F(QuarvActionMenuTest, ALongLabelTakesTwoLinesAndLosesNoWord) {
    const QString longLabel = QStringLiteral("Gerar termo de responsabilidade digital");
    const QList<QuarvActionMenuItem> entries = {
        {QStringLiteral("print"), QStringLiteral("Imprimir"), QuarvIcon(QuarvGlyph::print)},
        {QStringLiteral("termo"), longLabel, QuarvIcon(QuarvGlyph::edit)},
    };
    auto task = showQuarvActionMenu(&host, entries, QStringLiteral("Ações do pedido"));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Ações do pedido"));
    ASSERT_TRUE(route);
    QAbstractButton *shortRow = findButton(route, QStringLiteral("Imprimir"));
    QAbstractButton *longRow = findButton(route, longLabel);
    ASSERT_TRUE(shortRow && longRow);
    EXPECT_EQ(quarvActionMenuRowLabelLines(shortRow), QStringList{QStringLiteral("Imprimir")});
    const QStringList lines = quarvActionMenuRowLabelLines(longRow);
    EXPECT_EQ(lines.size(), 2);
    // Joining with one space restores the label only if the break fell between two words and
    // dropped nothing but that space.
    EXPECT_EQ(lines.join(u' '), longLabel);
    // U+2026 is the ellipsis character, which would show that a line was cut short.
    EXPECT_FALSE(lines.join(QString()).contains(QChar(0x2026)));
    pressEscape(route);
    runTask(std::move(task));
}

TEST_F(QuarvActionMenuTest, CancelOutsideTapAndEscapeGiveNothing) {
    enum class Close { cancel, barrier, escape };
    for (const Close how : {Close::cancel, Close::barrier, Close::escape}) {
        // The empty braces are an empty entry list: the menu still opens and can be dismissed.
        auto task = showQuarvActionMenu(&host, {}, QStringLiteral("Tipo de comprovante"),
                                        {.icon = QuarvIcon(QuarvGlyph::print)});
        QuarvDialogRoute *route = waitForRoute(QStringLiteral("Tipo de comprovante"));
        ASSERT_TRUE(route);
        EXPECT_EQ(route->findChild<QuarvDialogShell *>()->shownIcon().glyph(), QuarvGlyph::print);
        ASSERT_TRUE(route->findChild<QuarvDialogDetailCard *>()) << "an empty card";
        switch (how) {
        case Close::cancel:
            click(findButton(route, QStringLiteral("Cancelar")));
            break;
        case Close::barrier:
            tapBarrier(route);
            break;
        case Close::escape:
            pressEscape(route);
            break;
        }
        // An empty optional, not an optional holding an empty id, is how a dismissal differs from
        // a choice.
        EXPECT_FALSE(runTask(std::move(task)).has_value());
    }
}

TEST_F(QuarvActionMenuTest, ScrollbarStaysVisibleFromFiveItems) {
    // Both lists fit in the window; only the longer one keeps its scrollbar.
    for (const int count : {4, 5}) {
        auto task = showQuarvActionMenu(&host, items(count), QStringLiteral("Selecionar unidade"));
        QuarvDialogRoute *route = waitForRoute(QStringLiteral("Selecionar unidade"));
        ASSERT_TRUE(route);
        QScrollArea *area = list(route);
        ASSERT_TRUE(area);
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), count >= 5) << count;
        // A maximum of 0 leaves nothing to scroll, so the bar seen with five items comes from the
        // count and not from overflow.
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "everything fits";
        pressEscape(route);
        runTask(std::move(task));
    }
}

TEST_F(QuarvActionMenuTest, HeightLimitsFollowTheWindow) {
    struct Case {
        QSize window;
        bool message;
        qreal list;
        qreal details;
    };
    // The first two rows differ only in the message, which lowers the list limit from 400 to 260
    // and leaves the details at 480. On 500 × 700 the limits are shares of the height, 238 and
    // 336. The 599 × 2000 row expects the same 400 and 520 as 500 × 800, so extra height stops
    // counting.
    const Case cases[] = {
        {{1000, 800}, true, 260, 480},
        {{1000, 800}, false, 400, 480},
        {{500, 800}, false, 400, 520},
        {{500, 700}, true, 0.34 * 700, 0.48 * 700},
        {{500, 200}, false, 140, 180},
        {{599, 2000}, false, 400, 520},
    };
    for (const Case &c : cases) {
        const QuarvActionMenuLimits limits = quarvActionMenuLimits(c.window, c.message);
        EXPECT_NEAR(limits.listMaxHeight, c.list, 0.01) << c.window.width() << "x" << c.window.height();
        EXPECT_NEAR(limits.detailsMaxHeight, c.details, 0.01) << c.window.width() << "x" << c.window.height();
    }

    // The open menu takes the height the window leaves it, never less than
    // the list limit: 12 items on 1000 × 800 with a message.
    auto task = showQuarvActionMenu(&host, items(12), QStringLiteral("Ações do pedido"),
                                    {.message = QStringLiteral("Pedido 42")});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Ações do pedido"));
    ASSERT_TRUE(route);
    // 260 is the list limit from the first row of the table, for this same window size with a
    // message.
    EXPECT_GT(list(route)->height(), 260);
    EXPECT_TRUE(route->rect().contains(route->contentGeometry())) << "the dialog stays inside the window";
    EXPECT_TRUE(findButton(route, QStringLiteral("Cancelar"))->isVisible());
    // The last item is reachable by scrolling.
    EXPECT_GT(list(route)->verticalScrollBar()->maximum(), 0);
    pressEscape(route);
    runTask(std::move(task));
}

// Five entries with a message on a 1366 × 768 window all show without a scroll.
TEST_F(QuarvActionMenuTest, EveryEntryTheFreeHeightHoldsShows) {
    host.resize(1366, 768);
    // The host is already on screen at its old size; pending events are handled before the menu
    // measures the window.
    pumpEvents();
    auto task = showQuarvActionMenu(&host, items(5), QStringLiteral("Opções de estoque"),
                                    {.icon = QuarvIcon(QuarvGlyph::inventory), .message = QStringLiteral("Cobre misto")});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Opções de estoque"));
    ASSERT_TRUE(route);
    ASSERT_TRUE(waitUntil([&] { return list(route)->isVisible(); }));
    // Layout work may still be queued when the list first becomes visible, and the scroll range is
    // read next.
    pumpEvents();
    EXPECT_EQ(list(route)->verticalScrollBar()->maximum(), 0) << list(route)->height();
    EXPECT_TRUE(route->rect().contains(route->contentGeometry()));
    pressEscape(route);
    runTask(std::move(task));
}
