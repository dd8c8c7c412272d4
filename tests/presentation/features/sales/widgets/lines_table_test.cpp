/*
 * Runs a real LinesTable in a shown window and checks what the operator would see and trigger.
 * Tests build LineRowData with callbacks that append to a shared log, pass the whole list to
 * setRows(), then read the result back through button(), shownTexts(), the list view's model and
 * the row delegate's plan(). Clicks go to the list viewport at the rectangle the table reports, so
 * the window has to be exposed and laid out first. Scrolling and dialogs finish later in the event
 * loop, hence the waits between an action and its check. The last test places the table under a
 * QuickNotesOverlay to compare positions on screen.
 */
#include "quarv_dialog_test_helpers.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/quick_notes_overlay.h"

#include <QAbstractButton>
#include <QListView>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// What the actions of the rows were asked to do, by row key.
struct Calls {
    // Entries stand in the order the actions ran, so comparing the whole list checks order and
    // number of calls as well as which action ran.
    QStringList log;
    // The returned closure holds a pointer to this object and its own copy of the text, so the
    // Calls object has to be alive whenever the action runs.
    std::function<void()> note(const QString &what) {
        return [this, what] { log.append(what); };
    }
};

class LinesTableTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test clicks on a window that
    // was never exposed.
    void SetUp() override {
        table.resize(720, 480);
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    }

    // A line with every action of a purchase section.
    LineRowData row(const QString &key, bool first = false, bool last = false) {
        // Whether a move is possible is expressed by the callback being set or not; there is no
        // separate flag. row("0", true) has no onMoveUp but still has onMoveDown.
        LineRowData data;
        data.title = QStringLiteral("Alumínio ") + key;
        data.quantityText = QStringLiteral("12,50 KG");
        data.unitPriceText = QStringLiteral("R$ 8,00");
        data.totalText = QStringLiteral("R$ 100,00");
        // The key identifies the line from one setRows() call to the next, so row("3") is the same
        // line, "purchase-3", in every list built here.
        data.rowKey = QStringLiteral("purchase-") + key;
        data.onDelete = calls.note(QStringLiteral("delete ") + key);
        data.onEdit = calls.note(QStringLiteral("edit ") + key);
        data.onTara = calls.note(QStringLiteral("tara ") + key);
        if (!first) {
            data.onMoveUp = calls.note(QStringLiteral("up ") + key);
        }
        if (!last) {
            data.onMoveDown = calls.note(QStringLiteral("down ") + key);
        }
        return data;
    }
    // Builds keys "0" to count - 1. With 3, row 0 lacks "up" and row 2 lacks "down"; with 1, the
    // single row is both first and last and has neither; with 0 the list is empty.
    QList<LineRowData> rows(int count) {
        QList<LineRowData> out;
        for (int i = 0; i < count; ++i) {
            out.append(row(QString::number(i), i == 0, i == count - 1));
        }
        return out;
    }

    void clickButton(int at, LineRowAction action) {
        // The optional is empty when the row does not show this action at all. A shown but
        // disabled button still has a rectangle, so it can be clicked to prove that nothing
        // happens.
        const std::optional<LineRow::Button> button = table.button(at, action);
        ASSERT_TRUE(button);
        // The reported rectangle is used in viewport coordinates, which is why the click targets
        // the viewport and not the table.
        QTest::mouseClick(table.listView()->viewport(), Qt::LeftButton, Qt::NoModifier, button->rect.center());
        pumpEvents();
    }

    // Declared before the table so that it is destroyed after it: the rows kept by the table hold
    // callbacks pointing here.
    Calls calls;
    LinesTable table{QStringLiteral("Nenhum item de compra cadastrado.")};
};

}  // namespace

TEST_F(LinesTableTest, TheEmptyMessageShowsUntilTheFirstLineAndAfterTheLast) {
    EXPECT_TRUE(table.showsEmptyMessage());
    EXPECT_TRUE(findLabel(&table, QStringLiteral("Nenhum item de compra cadastrado."))->isVisible());
    EXPECT_FALSE(table.listView()->isVisible());

    // One row is enough to swap the message for the list; the empty list below has to swap them
    // back.
    table.setRows(rows(1));
    EXPECT_FALSE(table.showsEmptyMessage());
    EXPECT_TRUE(table.listView()->isVisible());
    EXPECT_EQ(table.listView()->model()->rowCount(), 1);

    table.setRows({});
    EXPECT_TRUE(table.showsEmptyMessage());
}

TEST_F(LinesTableTest, ButtonsFollowTheActionsTheSectionGives) {
    LineRowData bare;
    bare.title = QStringLiteral("Cobre");
    bare.rowKey = QStringLiteral("sale-x");
    bare.onDelete = calls.note(QStringLiteral("delete x"));
    // Neither first nor last, so both move callbacks are set and both move buttons are expected to
    // be enabled.
    LineRowData photographed = row(QStringLiteral("p"));
    photographed.hasPhotos = true;
    photographed.onOpenPhotos = calls.note(QStringLiteral("photos p"));
    LineRowData flaggedWithoutAction = row(QStringLiteral("q"));
    flaggedWithoutAction.hasPhotos = true;  // photos, but the section offers no way to open them

    struct Case {
        const char *name;
        LineRowData data;
        bool weighing;
        QList<LineRowAction> shown;
        QList<LineRowAction> disabled;
    };
    using A = LineRowAction;
    // In the normal layout a missing edit, tare or photo action removes its button, while missing
    // moves leave theirs shown but disabled. The weighing layout drops tare and moves altogether
    // and keeps the photo button in place, disabled when the line has no photos to open.
    const Case cases[] = {
        {"every action", row(QStringLiteral("a")), false, {A::edit, A::tara, A::moveUp, A::moveDown, A::remove}, {}},
        {"only delete", bare, false, {A::moveUp, A::moveDown, A::remove}, {A::moveUp, A::moveDown}},
        {"photos", photographed, false, {A::openPhotos, A::edit, A::tara, A::moveUp, A::moveDown, A::remove}, {}},
        {"photos without action", flaggedWithoutAction, false, {A::edit, A::tara, A::moveUp, A::moveDown, A::remove},
         {}},
        {"weighing", row(QStringLiteral("w")), true, {A::openPhotos, A::edit, A::remove}, {A::openPhotos}},
        {"weighing with photos", photographed, true, {A::openPhotos, A::edit, A::remove}, {}},
        {"weighing only delete", bare, true, {A::openPhotos, A::remove}, {A::openPhotos}},
    };
    // The shown list is collected in this order and compared as a list, so the expected lists
    // above must follow the same order.
    const QList<LineRowAction> all = {A::openPhotos, A::edit, A::tara, A::moveUp, A::moveDown, A::remove};
    const QMap<LineRowAction, QString> operationTips = {
        {A::openPhotos, QStringLiteral("Ver fotos da pesagem")}, {A::edit, QStringLiteral("Editar item")},
        {A::tara, QStringLiteral("Tara (descontar peso)")},      {A::moveUp, QStringLiteral("Mover para cima")},
        {A::moveDown, QStringLiteral("Mover para baixo")},       {A::remove, QStringLiteral("Excluir item")}};
    // The photo button has a different tip in the weighing layout. Actions without an entry are
    // those this layout must not show; looking one up would give an empty string.
    const QMap<LineRowAction, QString> weighingTips = {{A::openPhotos, QStringLiteral("Ver imagens do item")},
                                                       {A::edit, QStringLiteral("Editar item")},
                                                       {A::remove, QStringLiteral("Excluir item")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same table serves all the cases, so the layout is set on each pass; otherwise a
        // weighing case would leak into the next one.
        table.setWeighingLayout(c.weighing);
        table.setRows({c.data});
        QList<LineRowAction> shown;
        for (LineRowAction action : all) {
            const std::optional<LineRow::Button> button = table.button(0, action);
            if (button) {
                shown.append(action);
                EXPECT_EQ(button->enabled, !c.disabled.contains(action)) << static_cast<int>(action);
                EXPECT_EQ(button->tooltip, (c.weighing ? weighingTips : operationTips).value(action));
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(LinesTableTest, TheFirstLineCannotMoveUpNorTheLastDown) {
    table.setRows(rows(3));
    EXPECT_FALSE(table.button(0, LineRowAction::moveUp)->enabled);
    EXPECT_TRUE(table.button(0, LineRowAction::moveDown)->enabled);
    EXPECT_TRUE(table.button(1, LineRowAction::moveUp)->enabled);
    EXPECT_FALSE(table.button(2, LineRowAction::moveDown)->enabled);

    // A disabled button does nothing; an enabled one runs its action.
    clickButton(0, LineRowAction::moveUp);
    // Row 2 is the last of three and has no onMoveDown. Both clicks so far land on existing,
    // disabled buttons, so the log must still be empty.
    clickButton(2, LineRowAction::moveDown);
    EXPECT_TRUE(calls.log.isEmpty());
    clickButton(1, LineRowAction::moveUp);
    clickButton(1, LineRowAction::moveDown);
    EXPECT_EQ(calls.log, QStringList({QStringLiteral("up 1"), QStringLiteral("down 1")}));

    // A single line is first and last at once, so both directions are disabled.
    table.setRows(rows(1));
    EXPECT_FALSE(table.button(0, LineRowAction::moveUp)->enabled);
    EXPECT_FALSE(table.button(0, LineRowAction::moveDown)->enabled);
}

TEST_F(LinesTableTest, TheTareRunsAtOnceAndPhotosOpenWithoutAQuestion) {
    LineRowData data = row(QStringLiteral("t"));
    data.hasPhotos = true;
    data.onOpenPhotos = calls.note(QStringLiteral("photos t"));
    table.setRows({data});
    clickButton(0, LineRowAction::tara);
    clickButton(0, LineRowAction::openPhotos);
    // Checked after both clicks, so a confirmation opened by either of them would still be found
    // here.
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_EQ(calls.log, QStringList({QStringLiteral("tara t"), QStringLiteral("photos t")}));
}

TEST_F(LinesTableTest, DeleteAndEditRunOnlyWhenConfirmed) {
    struct Case {
        LineRowAction action;
        QString title;
        QString message;
        QString confirm;
        bool destructive;
        QString call;
    };
    const Case cases[] = {
        {LineRowAction::remove, QStringLiteral("Confirmar exclusao"), QStringLiteral("Deseja excluir este item?"),
         QStringLiteral("Excluir"), true, QStringLiteral("delete 0")},
        {LineRowAction::edit, QStringLiteral("Confirmar edicao"), QStringLiteral("Deseja editar este item?"),
         QStringLiteral("Editar"), false, QStringLiteral("edit 0")},
    };
    // Set once for both cases: the delete callback only writes to the log, so row 0 is still there
    // for the edit case.
    table.setRows(rows(2));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.confirm.toStdString());
        // Drops the confirmed call of the previous case, so that the checks for an empty log and
        // for exactly one entry hold again.
        calls.log.clear();
        clickButton(0, c.action);
        // QPointer turns null if the dialog is destroyed, which lets the wait after "Cancelar"
        // accept either a destroyed or a hidden dialog.
        QPointer<QuarvDialogRoute> route = waitForRoute(c.title);
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, c.message));
        click(findButton(route, QStringLiteral("Cancelar")));
        ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
        // Gives a callback queued by the closing dialog time to run before the log is declared
        // empty.
        pumpEvents();
        EXPECT_TRUE(calls.log.isEmpty());

        // The second round also shows that cancelling leaves the button usable and that the same
        // question can be opened again.
        clickButton(0, c.action);
        route = waitForRoute(c.title);
        ASSERT_TRUE(route);
        auto *confirm = qobject_cast<QuarvDialogPrimaryButton *>(findButton(route, c.confirm));
        ASSERT_TRUE(confirm);
        // Compares two booleans: the delete button must have the error colour, and the edit button
        // must not.
        EXPECT_EQ(confirm->currentBackground() == AppColors::current().error, c.destructive);
        click(confirm);
        ASSERT_TRUE(waitUntil([&] { return calls.log.size() == 1; }));
        EXPECT_EQ(calls.log, QStringList{c.call});
    }
}

TEST_F(LinesTableTest, TheSecondLineShowsPricesUnlessTheyAreHidden) {
    LineRowData plain = row(QStringLiteral("a"));
    LineRowData profit = plain;
    profit.profitText = QStringLiteral("R$ 12,00");
    // Copied from the row with a profit, so hiding prices is shown to suppress the profit too, not
    // just unit price and total.
    LineRowData hidden = profit;
    hidden.hidePrices = true;
    LineRowData editing = plain;
    editing.isEditing = true;
    const QString title = QStringLiteral("Alumínio a");
    // Quantity and unit price come back as one text, joined by an X with two spaces on each side.
    const QString left = QStringLiteral("12,50 KG  X  R$ 8,00");
    const QString total = QStringLiteral("Total: R$ 100,00");
    struct Case {
        const char *name;
        LineRowData data;
        QStringList texts;
    };
    // The order matters because whole lists are compared: title, editing mark, quantity with
    // price, profit, total. Without a profit text there is no "Lucro" entry, not an empty one.
    const Case cases[] = {
        {"no profit", plain, {title, left, total}},
        {"profit", profit, {title, left, QStringLiteral("Lucro: R$ 12,00"), total}},
        {"hidden prices", hidden, {title, QStringLiteral("12,50 KG")}},
        {"editing", editing, {title, QStringLiteral("Em edição"), left, total}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table.setRows({c.data});
        EXPECT_EQ(table.shownTexts(0), c.texts);
    }

    // The weighing layout leaves out the prices by itself: the row that just gave four texts gives
    // three here, keeping the editing mark and the bare quantity.
    table.setWeighingLayout(true);
    table.setRows({editing});
    EXPECT_EQ(table.shownTexts(0), QStringList({title, QStringLiteral("Em edição"), QStringLiteral("12,50 KG")}));
}

TEST_F(LinesTableTest, ALinesAmountsAreNeverCutAtAnyAmountOrWidth) {
    // The widths the lines column takes on a 1366x768 window and narrower.
    for (const int width : {720, 420, 300}) {
        for (const QString &amount : {QStringLiteral("R$ 11.357,00"), QStringLiteral("R$ 1.234.567,89")}) {
            SCOPED_TRACE(width);
            SCOPED_TRACE(amount.toStdString());
            table.resize(width, 480);
            LineRowData data = row(QStringLiteral("a"));
            data.title = QStringLiteral("Cobre mel misto de segunda com verniz");
            data.quantityText = QStringLiteral("1.419,625 KG");
            data.unitPriceText = QStringLiteral("R$ 8,00");
            data.totalText = amount;
            data.profitText = QStringLiteral("R$ 2.345,67");
            table.setRows({data});
            // Lets the resize and the new row be laid out before the row's rectangle is read from
            // the view.
            pumpEvents();
            const QStringList texts = table.shownTexts(0);
            // On a QStringList, contains() matches whole entries, so a shortened amount would not
            // count as found.
            EXPECT_TRUE(texts.contains(QStringLiteral("Total: ") + amount)) << texts.join(u'|').toStdString();
            EXPECT_TRUE(texts.contains(QStringLiteral("Lucro: R$ 2.345,67"))) << texts.join(u'|').toStdString();
            const QModelIndex first = table.listView()->model()->index(0, 0);
            // The plan is computed from the rectangle the view really gives the row, so the lines
            // are judged at the width under test. U+2026 is the ellipsis that marks a cut text.
            const LineRow::Plan plan = table.rowDelegate()->plan(data, table.listView()->visualRect(first));
            EXPECT_FALSE(plan.totalLine.contains(QChar(0x2026)));
            EXPECT_FALSE(plan.profitLine.contains(QChar(0x2026)));
        }
    }
}

TEST_F(LinesTableTest, ALongTitleTakesTwoLinesAtMostWithAnEllipsis) {
    LineRowData data = row(QStringLiteral("a"));
    // The phrase has 55 characters, so six repeats make a 330-character title, too long for two
    // lines of this table.
    data.title = QStringLiteral("Sucata mista de alumínio perfil com pintura e borracha ").repeated(6);
    table.setRows({data});
    const QStringList texts = table.shownTexts(0);
    ASSERT_GE(texts.size(), 2);
    // Entries 0 and 1 are the two title lines; only the second is checked for the ellipsis, as the
    // place where the text is cut.
    EXPECT_TRUE(texts.at(1).endsWith(QChar(0x2026))) << texts.at(1).toStdString();
    EXPECT_FALSE(texts.at(2).startsWith(QStringLiteral("Sucata")));
}

TEST_F(LinesTableTest, AddingALineScrollsToTheEndAndRemovingDoesNot) {
    // The low height makes 20 rows overflow, so that there is a scroll range to test.
    table.resize(720, 300);
    table.setRows(rows(20));
    QScrollBar *bar = table.listView()->verticalScrollBar();
    // Filling the table can start a scroll of its own. It has to be over before the bar is set to
    // 0, or it would move the bar again.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && !table.isScrollingToEnd(); }));
    bar->setValue(0);

    table.setRows(rows(21));
    // Waiting for the start and then for the end is deliberate: waiting only for "not scrolling"
    // could succeed before the scroll has begun.
    ASSERT_TRUE(waitUntil([&] { return table.isScrollingToEnd(); }));
    ASSERT_TRUE(waitUntil([&] { return !table.isScrollingToEnd(); }));
    EXPECT_EQ(bar->value(), bar->maximum());
    // Rows count from 0, so 20 is the added 21st line. Its whole rectangle must be inside the
    // viewport, not just an edge of it.
    const QRect last = table.listView()->visualRect(table.listView()->model()->index(20, 0));
    EXPECT_TRUE(table.listView()->viewport()->rect().contains(last));

    bar->setValue(0);
    table.setRows(rows(20));
    // Leaves time for an unwanted scroll to start, since its absence cannot be waited for.
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_FALSE(table.isScrollingToEnd());
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(LinesTableTest, AChangedLineIsRedrawnAloneAndKeysKeepTheOthers) {
    table.setRows(rows(5));
    QAbstractItemModel *model = table.listView()->model();
    // The spies are attached after the first fill, so they record only what the later setRows()
    // calls emit.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    // One line changes: that row only.
    QList<LineRowData> next = rows(5);
    next[2].quantityText = QStringLiteral("99,00 KG");
    table.setRows(next);
    ASSERT_EQ(changed.size(), 1);
    // Arguments 0 and 1 of dataChanged are the first and last changed index; both being row 2
    // means no neighbour is redrawn.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 2);

    // Rebuilt with the same look: nothing to redraw, but the new actions are kept.
    changed.clear();
    Calls later;
    for (LineRowData &r : next) {
        r.onDelete = later.note(r.rowKey);
    }
    table.setRows(next);
    EXPECT_TRUE(changed.isEmpty());
    // Called directly on the stored row, past the button and its confirmation, to show that the
    // table kept the new callback although nothing visible changed.
    table.rows().at(3).onDelete();
    EXPECT_EQ(later.log, QStringList{QStringLiteral("purchase-3")});

    // A line removed in the middle: only that row leaves.
    next.removeAt(1);
    table.setRows(next);
    ASSERT_EQ(removed.size(), 1);
    // Arguments 1 and 2 of rowsRemoved are the first and last removed row; argument 0 is the
    // parent index. Matching by key makes this a single removal at 1, not a change to every row
    // after it.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 1);
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(reset.isEmpty());
    QStringList keys;
    for (const LineRowData &r : table.rows()) {
        keys.append(r.rowKey);
    }
    EXPECT_EQ(keys, QStringList({QStringLiteral("purchase-0"), QStringLiteral("purchase-2"), QStringLiteral("purchase-3"),
                                 QStringLiteral("purchase-4")}));
}

TEST(LinesTableLayoutTest, TheLastRowsTotalScrollsClearOfTheQuickNotesButton) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    auto *table = new LinesTable(QStringLiteral("Nenhum item de compra cadastrado."));
    // The layout makes the page the table's parent, so the table must not be deleted separately.
    layout->addWidget(table);
    QuickNotesOverlay overlay(page);
    overlay.resize(1100, 700);
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    QList<LineRowData> rows;
    for (int i = 0; i < 20; ++i) {
        LineRowData row;
        row.title = QStringLiteral("Cobre %1").arg(i);
        row.quantityText = QStringLiteral("10 KG");
        row.unitPriceText = QStringLiteral("R$ 30,00");
        row.totalText = QStringLiteral("R$ 300,00");
        row.rowKey = QString::number(i);
        row.onDelete = [] {};
        rows.append(row);
    }
    table->setRows(rows);
    // The scroll started by setRows() must end first, or it could still move the list after the
    // jump to the bottom.
    ASSERT_TRUE(waitUntil([&] { return !table->isScrollingToEnd(); }));
    table->listView()->scrollToBottom();
    pumpEvents();
    EXPECT_GT(table->bottomClearance(), 0);

    // Index and data must describe the same line, here the last of 20 at index 19, since the plan
    // is made from both.
    const QModelIndex last = table->listView()->model()->index(rows.size() - 1, 0);
    const LineRow::Plan plan = table->rowDelegate()->plan(rows.last(), table->listView()->visualRect(last));
    // Without a total text, the overlap check below would say nothing about the total.
    ASSERT_FALSE(plan.totalLine.isEmpty());
    const QWidget *viewport = table->listView()->viewport();
    // The plan is in viewport coordinates and the button corner in those of the overlay, so the
    // top-left point is mapped while the size stays. mapTo() needs the overlay to be an ancestor
    // of the viewport.
    const QRect total(viewport->mapTo(&overlay, plan.right.topLeft()), plan.right.size());
    const QRect card(viewport->mapTo(&overlay, plan.card.topLeft()), plan.card.size());
    EXPECT_FALSE(total.intersects(overlay.buttonCorner())) << total.y() << " vs " << overlay.buttonCorner().y();
    EXPECT_FALSE(card.intersects(overlay.buttonCorner()));
    // A card scrolled out of view would also miss the button corner, so its full visibility is
    // checked as well.
    EXPECT_TRUE(QRect(QPoint(0, 0), viewport->size()).contains(plan.card)) << "the last card is wholly in view";

    // Away from the corner nothing is kept free.
    LinesTable apart(QStringLiteral("vazio"));
    apart.resize(400, 300);
    apart.show();
    pumpEvents();
    EXPECT_EQ(apart.bottomClearance(), 0);
}
