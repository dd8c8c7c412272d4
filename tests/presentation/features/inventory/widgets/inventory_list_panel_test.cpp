// The stock list: filter and orders typed and chosen as a person does, the
// colour a row keeps from its place in the whole list, the row buttons, and
// the states that stand in for the list.
#include "inventory_widgets_fixture.h"
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/inventory/widgets/inventory_colours.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/widgets/form_text_field.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every test gets its own instance of this fixture, and the panel pointer stays null until show()
// is called, so show() must come before the other helpers.
class InventoryListPanelTest : public ::testing::Test {
protected:
    // Each call builds a new panel and points the helpers at it. A second call within one test
    // therefore starts without the filter, order and callbacks given to the earlier panel.
    InventoryListPanel *show(QList<InventoryItem> items) {
        panel = host.hold(new InventoryListPanel);
        panel->setItems(std::move(items));
        pumpEvents();
        return panel;
    }

    // Keys are sent to the window and land in whatever has focus, so the click on the field must
    // come first. Selecting all and pressing Backspace removes the previous filter, which means an
    // empty text simply clears it.
    void typeFilter(const QString &text) {
        QLineEdit *field = panel->filterField()->lineEdit();
        clickThroughWindow(field);
        field->selectAll();
        pressKeyThroughWindow(host.window.get(), Qt::Key_Backspace);
        if (!text.isEmpty()) {
            typeThroughWindow(host.window.get(), text);
        }
        pumpEvents();
    }

    // Codes are read row by row as shown, after filter and order have been applied.
    QStringList shownCodes() const {
        QStringList codes;
        for (int row = 0; row < panel->shownRowCount(); ++row) {
            codes.append(panel->shownItem(row).code);
        }
        return codes;
    }

    // The button is reached by its rectangle in the list's viewport rather than as a child widget.
    // ASSERT_TRUE needs a void function and leaves only this helper, so a test goes on after a
    // failure here.
    void clickButton(int row, InventoryRowDelegate::Button button) {
        const QRect rect = panel->buttonRect(row, button);
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(panel->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        pumpEvents();
    }

    // The help event is sent straight to the viewport, so there is no hover delay to wait for.
    // sendEvent returns once the event has been handled, which lets the event live on the stack
    // and the text be read right after.
    QString toolTipAt(int row, InventoryRowDelegate::Button button) {
        QToolTip::hideText();
        const QRect rect = panel->buttonRect(row, button);
        QWidget *viewport = panel->listView()->viewport();
        QHelpEvent help(QEvent::ToolTip, rect.center(), viewport->mapToGlobal(rect.center()));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::text();
    }

    // A test that stops at a failed assertion may leave its dialog open. Closing every visible one
    // without a result, and letting the events run while the host still exists, keeps it from
    // reaching the next test.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    InventoryWidgetHost host;
    InventoryListPanel *panel = nullptr;
};

TEST_F(InventoryListPanelTest, FilterTypedInTheFieldMatchesCodeOrNameInAnyCase) {
    show({materialLine(u"abc12"_s, u"Alumínio"_s, 5), materialLine(u"X1"_s, u"Cabo abc"_s, 2),
          materialLine(u"Z9"_s, u"Cobre"_s, 8)});
    typeFilter(u"ABC"_s);
    EXPECT_EQ(panel->filterText(), u"ABC"_s);
    QStringList codes = shownCodes();
    // This test is about which rows match, not their order. Sorting by code makes the comparison
    // independent of the list's order, and capitals sort before small letters, so X1 precedes
    // abc12.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{u"X1"_s, u"abc12"_s}));
    EXPECT_EQ(panel->shownState(), u"list"_s);

    // No name or code here holds three blanks in a row, so a filter taken literally would leave no
    // rows at all.
    typeFilter(u"   "_s);
    EXPECT_EQ(panel->shownRowCount(), 3) << "blanks filter nothing out";

    typeFilter(u"zinco"_s);
    EXPECT_EQ(panel->shownRowCount(), 0);
    EXPECT_EQ(panel->shownState(), u"noMatch"_s);
    EXPECT_TRUE(visibleText(panel).contains(u"Nenhum material encontrado."_s));
}

TEST_F(InventoryListPanelTest, QuantityOrdersChosenFromTheSortFieldPlaceANegativeBalanceLastOrFirst) {
    show({materialLine(u"A"_s, u"Antimônio"_s, 4), materialLine(u"B"_s, u"Bronze"_s, -3), materialLine(u"C"_s, u"Cobre"_s, 12),
          materialLine(u"D"_s, u"Duralumínio"_s, 0)});
    QComboBox *combo = panel->sortField()->comboBox();
    EXPECT_EQ(combo->currentText(), u"Nome (A-Z)"_s);
    EXPECT_EQ(shownCodes(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));

    // The field needs the focus for the Down keys to reach it. Each press moves one option on, so
    // the presses depend on the order of the options in the field.
    combo->setFocus();
    pressKeyThroughWindow(host.window.get(), Qt::Key_Down);  // Nome (Z-A)
    pressKeyThroughWindow(host.window.get(), Qt::Key_Down);  // maior → menor
    pumpEvents();
    EXPECT_EQ(panel->sortOption(), inventory::InventorySortOption::quantidadeMaiorMenor);
    // By falling quantity the balances read 12, 4, 0, -3: the negative one comes after zero and is
    // not ranked by its size.
    EXPECT_EQ(shownCodes(), (QStringList{u"C"_s, u"A"_s, u"D"_s, u"B"_s}));

    pressKeyThroughWindow(host.window.get(), Qt::Key_Down);  // menor → maior
    pumpEvents();
    EXPECT_EQ(shownCodes(), (QStringList{u"B"_s, u"D"_s, u"A"_s, u"C"_s}));
}

TEST_F(InventoryListPanelTest, AFilteredOrResortedRowKeepsTheColourOfItsPlaceInTheWholeList) {
    show(numberedMaterials(12));
    typeFilter(u"material 09"_s);
    ASSERT_EQ(panel->shownRowCount(), 1);
    EXPECT_EQ(panel->shownColourIndex(0), 9);
    // Place 9 in a cycle of eight gives 9 - 8 = 1. Counting from the filtered list would give
    // place 0 instead, as only one row is shown.
    EXPECT_EQ(panel->shownColour(0), inventoryColourForIndex(1)) << "eight colours, then again";
    // Shows that neighbouring colours differ, without which the equality above would prove little.
    EXPECT_NE(panel->shownColour(0), inventoryColourForIndex(2));

    typeFilter(QString());
    panel->setSortOption(inventory::InventorySortOption::quantidadeMenorMaior);
    ASSERT_EQ(panel->shownRowCount(), 12);
    // M11 comes first by rising quantity yet stays at place 11 in the list that was handed over,
    // so the shown row and the colour index are as far apart as twelve items allow.
    EXPECT_EQ(panel->shownItem(0).code, u"M11"_s);
    EXPECT_EQ(panel->shownColourIndex(0), 11);

    // A code that repeats colours every row of it by its last place.
    show({materialLine(u"R"_s, u"Aço"_s, 1), materialLine(u"S"_s, u"Bronze"_s, 1), materialLine(u"R"_s, u"Cobre"_s, 1)});
    // R stands at places 0 and 2 and takes the later one, even in the row that is shown first. S
    // occurs once and keeps place 1.
    EXPECT_EQ(panel->shownColourIndex(0), 2);
    EXPECT_EQ(panel->shownColourIndex(1), 1);
}

TEST_F(InventoryListPanelTest, TheHighlightedIndexMarksTheRowOfThatPlaceWhateverTheFilter) {
    show(numberedMaterials(12));
    panel->setHighlightedIndex(9);
    typeFilter(u"0"_s);  // Material 00 .. 09 and 10
    // All shown rows are counted instead of asking one row, so a second marked row would fail the
    // test too.
    int marked = 0;
    for (int row = 0; row < panel->shownRowCount(); ++row) {
        if (panel->isRowHighlighted(row)) {
            ++marked;
            EXPECT_EQ(panel->shownItem(row).code, u"M09"_s);
        }
    }
    EXPECT_EQ(marked, 1);
    panel->setHighlightedIndex(std::nullopt);
    for (int row = 0; row < panel->shownRowCount(); ++row) {
        EXPECT_FALSE(panel->isRowHighlighted(row));
    }
}

TEST_F(InventoryListPanelTest, TheRowMenuOffersTheFiveOperationsAndRunsTheChosenOne) {
    show({materialLine(u"CU"_s, u"Cobre"_s, 10), materialLine(u"FE"_s, u"Ferro"_s, -3)});
    QList<std::pair<QString, inventory::InventoryAction>> runs;
    panel->onAction = [&](const InventoryItem &item, inventory::InventoryAction action) {
        runs.append({item.code, action});
    };

    const struct {
        int row;
        QString label;
        inventory::InventoryAction action;
    } cases[] = {
        {1, u"Retirar quantidade"_s, inventory::InventoryAction::remove},
        {0, u"Zerar estoque"_s, inventory::InventoryAction::zero},
        {1, u"Transferir material"_s, inventory::InventoryAction::transfer},
    };
    for (const auto &c : cases) {
        runs.clear();
        clickButton(c.row, InventoryRowDelegate::Button::menu);
        QuarvDialogRoute *route = waitForRoute(u"Opções de estoque"_s);
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, panel->shownItem(c.row).name)) << "the material's name as the message";
        for (const QString &label : {u"Zerar estoque"_s, u"Ajustar estoque"_s, u"Adicionar quantidade"_s,
                                     u"Retirar quantidade"_s, u"Transferir material"_s}) {
            EXPECT_TRUE(findButton(route, label)) << label.toStdString();
        }
        QAbstractButton *entry = findButton(route, c.label);
        // The click goes through the window at the entry's position, so an entry scrolled out of
        // the dialog's visible part could not receive it.
        scrollIntoView(entry);
        clickThroughWindow(entry);
        // The action may arrive after the click has returned, so the test waits for it before
        // comparing. The whole list is compared, which also catches an action that ran twice.
        ASSERT_TRUE(waitUntil([&] { return !runs.isEmpty(); })) << c.label.toStdString();
        EXPECT_EQ(runs, (QList<std::pair<QString, inventory::InventoryAction>>{{panel->shownItem(c.row).code, c.action}}));
    }

    // Cancelled: nothing runs.
    runs.clear();
    clickButton(0, InventoryRowDelegate::Button::menu);
    // Closing may delete the dialog while the test still waits on it. QPointer turns null in that
    // case, so the wait below can test for both a deleted and a hidden dialog.
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Opções de estoque"_s);
    ASSERT_TRUE(route);
    pressEscape(route);
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    // Gives an action that was posted late the chance to arrive before the list is checked for
    // being empty.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(runs.isEmpty());
}

TEST_F(InventoryListPanelTest, TheTraceButtonWorksOnlyForAPositiveBalance) {
    // The 0.5 shows that any balance above zero is enough, not just one that reaches a whole unit.
    show({materialLine(u"A"_s, u"Alumínio"_s, 0), materialLine(u"B"_s, u"Bronze"_s, -3), materialLine(u"C"_s, u"Cobre"_s, 0.5)});
    QStringList traced;
    panel->onTrace = [&](const InventoryItem &item) { traced.append(item.code); };

    for (int row : {0, 1}) {
        // The button keeps its rectangle at a zero or negative balance, as clickButton requires a
        // valid one. It is the click that has no effect, and the tooltip gives the reason.
        clickButton(row, InventoryRowDelegate::Button::trace);
        EXPECT_EQ(toolTipAt(row, InventoryRowDelegate::Button::trace),
                  u"Rastreio indisponível com estoque zerado ou negativo"_s);
    }
    EXPECT_TRUE(traced.isEmpty());

    clickButton(2, InventoryRowDelegate::Button::trace);
    EXPECT_EQ(traced, QStringList{u"C"_s});
    EXPECT_EQ(toolTipAt(2, InventoryRowDelegate::Button::trace), u"Rastrear origem do estoque (FIFO)"_s);
    EXPECT_EQ(toolTipAt(0, InventoryRowDelegate::Button::menu), u"Opções de estoque"_s)
        << "the menu stays offered at a zero balance";
}

TEST_F(InventoryListPanelTest, AFailedLoadKeepsTheListUnderItsFailureLineWithARetry) {
    show(numberedMaterials(3));
    int retries = 0;
    panel->onRetry = [&] { ++retries; };
    panel->setErrorText(u"Não foi possível carregar o estoque."_s);
    pumpEvents();
    EXPECT_TRUE(panel->showsErrorLine());
    // The failure line is separate from the list's state, so both are shown together and the rows
    // loaded earlier remain.
    EXPECT_EQ(panel->shownState(), u"list"_s);
    EXPECT_EQ(panel->shownRowCount(), 3);
    QAbstractButton *retry = findButton(panel, u"Tentar novamente"_s);
    ASSERT_TRUE(retry);
    clickThroughWindow(retry);
    EXPECT_EQ(retries, 1);

    // With nothing loaded yet, the failure line alone: not "no stock".
    panel->setItems({});
    pumpEvents();
    EXPECT_TRUE(panel->showsErrorLine());
    EXPECT_FALSE(visibleText(panel).contains(u"Nenhum item em estoque."_s));

    // Taking the error away is what lets the empty state appear: the items were already gone, but
    // the failure line held its message back.
    panel->setErrorText(std::nullopt);
    pumpEvents();
    EXPECT_FALSE(panel->showsErrorLine());
    EXPECT_EQ(panel->shownState(), u"empty"_s);
    EXPECT_TRUE(visibleText(panel).contains(u"Nenhum item em estoque."_s));

    // There are still no items at this point, so loading has to take precedence over the empty
    // state.
    panel->setLoading(true);
    pumpEvents();
    EXPECT_EQ(panel->shownState(), u"loading"_s);
}

TEST_F(InventoryListPanelTest, TheCompactFormHasOneHeadingAndKeepsTheRowButtons) {
    show(numberedMaterials(3));
    QLabel *quantityHeading = findLabel(panel, u"Quantidade"_s);
    ASSERT_TRUE(quantityHeading);
    EXPECT_TRUE(quantityHeading->isVisible());
    panel->setCompact(true);
    pumpEvents();
    // The label found before the switch is asked again, so the heading has to be hidden and not
    // deleted when the form changes.
    EXPECT_FALSE(quantityHeading->isVisible());
    EXPECT_TRUE(findLabel(panel, u"Material"_s)->isVisible());
    int runs = 0;
    panel->onTrace = [&](const InventoryItem &) { ++runs; };
    // The rectangle is asked for again after the switch, so the click follows the button to its
    // place in the compact row.
    clickButton(0, InventoryRowDelegate::Button::trace);
    EXPECT_EQ(runs, 1);
}

}  // namespace
