/*
 * Drives the material selection dialog through its window and checks what its coroutine gives
 * back. The fixture shows a host widget, opens the dialog on it and keeps the route, the
 * completion flag and the result as members; tests then type, tap rows and press buttons, and read
 * the result once the flag is set. Lines start out marked, marks go by code, and the search
 * narrows what is shown without changing what is marked. Continue returns the marked lines, hidden
 * ones included, in offered order; Cancel or an empty offer gives no value.
 */
#include "async_helpers.h"
#include "presentation/features/inventory/inventory_test_lines.h"
#include "quarv_dialog_test_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/inventory/widgets/inventory_materials_select_dialog.h"

#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

InventoryItem line(const QString &code, const QString &name, double quantity = 1) {
    return stockItem(code, name, quantity);
}

// Compares by name because a code can occur twice: "Bateria" and "Bateria velha" share "07".
QStringList namesOf(const QList<InventoryItem> &items) {
    QStringList out;
    for (const InventoryItem &item : items) {
        out.append(item.name);
    }
    return out;
}

class InventoryMaterialsSelectDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 700);
        host.show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test clicks into a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // A test that fails midway leaves its dialog open with a coroutine holding pointers to `done`
    // and `result`. Closing the routes and pumping events here lets it finish while those members
    // still exist.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Opens the dialog; `done` turns true when it completed, with `result`.
    InventoryMaterialsSelectView *open(QList<InventoryItem> lines) {
        // `run` is gone once open() returns, while its coroutine waits on for the dialog. So it
        // captures nothing: what it needs comes as parameters, kept in the coroutine's frame. The
        // result is written before the flag, so waiting for `done` is enough to read `result`.
        auto run = [](QWidget *context, QList<InventoryItem> offered, bool *done,
                      std::optional<QList<InventoryItem>> *out) -> QCoro::Task<> {
            *out = co_await mostrarDialogoMateriaisInventario(context, std::move(offered));
            *done = true;
        };
        spawn(run(&host, std::move(lines), &done, &result));
        route = waitForRoute(u"Materiais do inventario"_s);
        // Null when the dialog did not appear, so callers assert the view before using it.
        return route ? route->findChild<InventoryMaterialsSelectView *>() : nullptr;
    }

    // A tap on a shown row, given to the route's window.
    void tapRow(InventoryMaterialsSelectView *view, int row) {
        // `row` counts the rows now shown, after filtering, not the offered lines. visualRect() is
        // in viewport coordinates, which is why the click goes to the viewport and not to the
        // list.
        QListView *list = view->list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        pumpEvents();
    }

    QWidget host;
    // Becomes null by itself when the route is deleted, so it can still be tested after the dialog
    // has closed.
    QPointer<QuarvDialogRoute> route;
    bool done = false;
    // No value both before completion and after Cancel; `done` tells the two apart.
    std::optional<QList<InventoryItem>> result;
};

}  // namespace

TEST_F(InventoryMaterialsSelectDialogTest, AnEmptyListShowsNothingAndGivesNoResult) {
    bool finished = false;
    // Starts out holding an empty list, so that finding no value afterwards proves the call
    // assigned it.
    std::optional<QList<InventoryItem>> out{QList<InventoryItem>{}};
    // Capturing by reference works here, unlike in open(), because this body keeps the lambda and
    // its variables alive while it waits for the coroutine.
    auto run = [&]() -> QCoro::Task<> {
        out = co_await mostrarDialogoMateriaisInventario(&host, {});
        finished = true;
    };
    spawn(run());
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(out.has_value());
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(InventoryMaterialsSelectDialogTest, AFilteredChoiceReturnsEveryMarkedLineInOfferedOrder) {
    InventoryMaterialsSelectView *view =
        open({line(u"01"_s, u"Aluminio"_s, 10), line(u"02"_s, u"Cobre mel"_s, 2.5), line(u"03"_s, u"Ferro"_s),
              line(u"co4"_s, u"Latao"_s)});
    ASSERT_TRUE(view);
    // Nothing has been tapped yet: all four lines start marked, so the toggle offers to unmark.
    EXPECT_EQ(view->countLine(), u"4 selecionado(s)"_s);
    EXPECT_EQ(view->toggleButton()->text(), u"Desmarcar todos"_s);
    EXPECT_EQ(view->model()->data(view->model()->index(1), InventoryMaterialsSelectModel::SubtitleRole).toString(),
              u"02 · Sistema: 2,50 KG"_s);

    // Name or code, any case: "Cobre mel" by name, "Latao" by its code.
    typeThroughWindow(route, u" CO"_s);
    // The leading space in " CO" does not count in the match, though the field keeps it, as " COx"
    // shows further down.
    ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 2; }));
    EXPECT_EQ(namesOf(view->model()->visible()), (QStringList{u"Cobre mel"_s, u"Latao"_s}));

    // Unticking a shown line leaves the typing in the search field.
    tapRow(view, 1);
    // Row 1 of the filtered rows is "Latao", the fourth line offered. Its mark goes and the count
    // falls from 4 to 3.
    EXPECT_TRUE(view->searchField()->hasFocus());
    EXPECT_EQ(view->countLine(), u"3 selecionado(s)"_s);
    EXPECT_EQ(view->toggleButton()->text(), u"Marcar todos (4)"_s);
    typeThroughWindow(route, u"x"_s);
    EXPECT_EQ(view->searchField()->text(), u" COx"_s);
    EXPECT_EQ(view->model()->rowCount(), 0);
    // Nothing shown: the toggle and the count still speak of every line.
    EXPECT_EQ(view->countLine(), u"3 selecionado(s)"_s);

    clickThroughWindow(view->continueButton());
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(result.has_value());
    // "Aluminio" and "Ferro" were hidden by the filter and come back all the same; "Latao" is
    // missing because it was unticked, not because the last filter hid it.
    EXPECT_EQ(namesOf(*result), (QStringList{u"Aluminio"_s, u"Cobre mel"_s, u"Ferro"_s}));
}

TEST_F(InventoryMaterialsSelectDialogTest, UnmarkingEverythingHoldsContinueAndTheToggleMarksAllAgain) {
    InventoryMaterialsSelectView *view =
        open({line(u"01"_s, u"Aluminio"_s), line(u"02"_s, u"Cobre"_s), line(u"03"_s, u"Ferro"_s)});
    ASSERT_TRUE(view);
    // A filter does not narrow the toggle: it unmarks the hidden lines too.
    typeThroughWindow(route, u"cob"_s);
    ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 1; }));
    clickThroughWindow(view->toggleButton());
    // The number in the label is the three lines offered, not the single one the filter shows.
    EXPECT_EQ(view->toggleButton()->text(), u"Marcar todos (3)"_s);
    EXPECT_EQ(view->countLine(), u"0 selecionado(s)"_s);
    EXPECT_FALSE(view->continueButton()->isEnabled());
    // Clicking the disabled button must neither close the route nor complete the coroutine, which
    // the next two checks confirm.
    clickThroughWindow(view->continueButton());
    EXPECT_TRUE(stillOpen(route));
    EXPECT_FALSE(done);

    clickThroughWindow(view->toggleButton());
    EXPECT_EQ(view->toggleButton()->text(), u"Desmarcar todos"_s);
    EXPECT_EQ(view->countLine(), u"3 selecionado(s)"_s);
    EXPECT_TRUE(view->continueButton()->isEnabled());

    clickThroughWindow(findButton(route, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Three lines were marked when Cancel was pressed, and still no value comes back: a cancelled
    // choice differs from an empty list.
    EXPECT_FALSE(result.has_value());
}

TEST_F(InventoryMaterialsSelectDialogTest, LinesSharingACodeAreMarkedTogether) {
    InventoryMaterialsSelectView *view =
        open({line(u"07"_s, u"Bateria"_s), line(u"08"_s, u"Cabo"_s), line(u"07"_s, u"Bateria velha"_s)});
    ASSERT_TRUE(view);
    // Two codes marked out of three lines: the toggle keeps offering to mark
    // all, and pressing it leaves everything marked.
    EXPECT_EQ(view->countLine(), u"2 selecionado(s)"_s);
    EXPECT_EQ(view->toggleButton()->text(), u"Marcar todos (3)"_s);
    clickThroughWindow(view->toggleButton());
    EXPECT_EQ(view->countLine(), u"2 selecionado(s)"_s);
    EXPECT_EQ(view->toggleButton()->text(), u"Marcar todos (3)"_s);

    // Unmarking row 0 takes code "07" out, so row 2 loses its tick too and the count goes from 2
    // to 1. Tapping row 2 puts the code back and ticks row 0 again.
    tapRow(view, 0);
    EXPECT_EQ(view->model()->data(view->model()->index(2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(view->countLine(), u"1 selecionado(s)"_s);
    tapRow(view, 2);
    EXPECT_EQ(view->model()->data(view->model()->index(0), Qt::CheckStateRole).toInt(), Qt::Checked);

    clickThroughWindow(view->continueButton());
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(result.has_value());
    // The count read 2, yet three lines return: a marked code brings along all the lines that
    // carry it.
    EXPECT_EQ(namesOf(*result), (QStringList{u"Bateria"_s, u"Cabo"_s, u"Bateria velha"_s}));
}
