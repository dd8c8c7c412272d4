/*
 * Drives the count dialog and the start dialog through real clicks and keystrokes in a shown
 * window. Each dialog is awaited by a small coroutine that stores the answer in an optional, so an
 * empty optional means the dialog has not answered yet. The tests find the dialog by its title,
 * act on it, then wait for that optional to fill. The long list also shows that editing fields
 * exist only for rows near the visible part, while the typed texts of all 500 rows survive to the
 * result.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/inventory/state/inventory_count_rules.h"
#include "presentation/features/inventory/widgets/inventory_count_dialogs.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the window the dialogs open over and the places their answers are written to. The window
// must be exposed before a test starts, since clicks and keys are sent through it.
class InventoryCountDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 760);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // A test that stopped early may leave a dialog open with a coroutine waiting on it.
        // Closing it and pumping events lets that coroutine end while the members it writes to
        // still exist.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Opens the dialog for session 7 with the given number of materials, M0 upwards, each with 10
    // KG in stock. Gives null when the dialog does not appear, so callers assert on the view.
    InventoryCountView *open(int count) {
        QList<InventoryItem> materials;
        for (int i = 0; i < count; ++i) {
            InventoryItem item;
            item.code = u"M%1"_s.arg(i);
            item.name = u"Material %1"_s.arg(i);
            item.unit = u"KG"_s;
            item.quantity = 10;
            materials.append(item);
        }
        // Everything comes in as a parameter rather than a capture: parameters are copied into the
        // coroutine's frame, while captures live in the lambda object, which is gone once this
        // function returns.
        auto run = [](QWidget *context, QList<InventoryItem> chosen, std::optional<InventoryCountDialogResult> *out,
                      QList<QStringList> *pdfs) -> QCoro::Task<> {
            *out = co_await showInventoryCountDialog(context, 7, std::move(chosen),
                                                     [pdfs](QWidget *, QStringList texts) { pdfs->append(texts); });
        };
        spawn(run(&host, materials, &result, &pdfTexts));
        route = waitForRoute(u"Inventario #7"_s);
        return route ? route->findChild<InventoryCountView *>() : nullptr;
    }

    // Counts the line edits that exist under the list's viewport, not the rows of the model.
    int openFields(InventoryCountView *view) const {
        return static_cast<int>(view->list()->viewport()->findChildren<QLineEdit *>().size());
    }

    QWidget host;
    // Becomes null by itself when the dialog is destroyed, so checking it after closing is valid.
    QPointer<QuarvDialogRoute> route;
    std::optional<InventoryCountDialogResult> result;
    QList<QStringList> pdfTexts;
};

}  // namespace

TEST_F(InventoryCountDialogTest, AKeystrokeChangesItsOwnRowAndOnlyTheRowsInSightHoldFields) {
    InventoryCountView *view = open(500);
    ASSERT_TRUE(view);
    EXPECT_TRUE(routeShows(route, u"500 material(is) selecionado(s). Informe o estoque real de cada um."_s));
    ASSERT_TRUE(waitUntil([&] { return view->rowField(0) != nullptr; }));
    // Far below the 500 rows, with room for the rows in sight and a margin around them.
    EXPECT_LT(openFields(view), 40);
    EXPECT_EQ(view->rowField(0)->width(), InventoryCountDelegate::kFieldWidth);
    EXPECT_EQ(view->rowText(0), u"10,00"_s);

    QSignalSpy changes(view->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
    clickThroughWindow(view->rowField(1));
    // End only moves the cursor, so the one expected change comes from Backspace, which turns
    // "10,00" into "10,0".
    pressKeyThroughWindow(route, Qt::Key_End);
    pressKeyThroughWindow(route, Qt::Key_Backspace);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changes.at(0).at(1).toModelIndex().row(), 1);
    // A model reset would rebuild the rows and could take the field away from under the person
    // typing.
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(view->rowText(1), u"10,0"_s);
    typeThroughWindow(route, u"5"_s);
    EXPECT_EQ(view->rowText(1), u"10,05"_s);
    EXPECT_EQ(view->rowSubtitle(1), inventory::inventoryCountRowSubtitle(view->model()->materials().at(1), 10.05));

    // Far down the list a row gets its field when it scrolls into sight,
    // while the field being typed in keeps its text.
    view->list()->verticalScrollBar()->setValue(view->list()->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return view->rowField(499) != nullptr; }));
    EXPECT_LT(openFields(view), 40);
    view->setRowText(499, u"3"_s);
    // Setting the text from code must also reach the field that is already open, not just the
    // stored text.
    EXPECT_EQ(qobject_cast<QLineEdit *>(view->rowField(499))->text(), u"3"_s);

    // "PDF" hands over the texts as typed and keeps the dialog open.
    clickThroughWindow(view->pdfButton());
    ASSERT_EQ(pdfTexts.size(), 1);
    EXPECT_EQ(pdfTexts.at(0).at(1), u"10,05"_s);
    EXPECT_EQ(pdfTexts.at(0).at(499), u"3"_s);
    EXPECT_TRUE(stillOpen(route));

    clickThroughWindow(view->applyButton());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->apply);
    ASSERT_EQ(result->texts.size(), 500);
    EXPECT_EQ(result->texts.at(1), u"10,05"_s);
    EXPECT_EQ(result->texts.at(499), u"3"_s);
    // Row 2 was never touched and still comes back, as the text it opened with: the result has one
    // text per material, not just the edited ones.
    EXPECT_EQ(result->texts.at(2), u"10,00"_s);
}

TEST_F(InventoryCountDialogTest, TheStartDialogGivesTheNoteOrNothing) {
    for (const bool start : {true, false}) {
        // Two levels are needed: the outer optional tells whether the dialog has ended, the inner
        // one whether it gave a note. After "Cancelar" the outer holds a value and the inner is
        // empty.
        std::optional<std::optional<QString>> note;
        auto run = [](QWidget *context, std::optional<std::optional<QString>> *out) -> QCoro::Task<> {
            *out = co_await showInventoryStartDialog(context);
        };
        spawn(run(&host, &note));
        QPointer<QuarvDialogRoute> starting = waitForRoute(u"Iniciar inventario fisico"_s);
        ASSERT_TRUE(starting);
        // A tap outside does not close it.
        tapBarrier(starting);
        EXPECT_TRUE(stillOpen(starting));
        typeThroughWindow(starting, u"Galpao"_s);
        clickThroughWindow(findButton(starting, start ? u"Iniciar"_s : u"Cancelar"_s));
        ASSERT_TRUE(waitUntil([&] { return note.has_value(); }));
        EXPECT_EQ(*note, start ? std::optional<QString>(u"Galpao"_s) : std::nullopt);
    }
}
