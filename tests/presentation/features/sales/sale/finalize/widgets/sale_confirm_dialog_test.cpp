// "Confirmar venda" driven with clicks and keys sent to its window.
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/sale/finalize/widgets/sale_confirm_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Each test opens the dialog through open() and then reads answer, which the spawned task fills
// once the dialog has ended.
class SaleConfirmDialogTest : public PurchaseTestFixture {
protected:
    struct Open {
        QPointer<QuarvDialogRoute> route;
        QPointer<SaleConfirmPanel> panel;
        QAbstractButton *confirm = nullptr;
    };

    Open open(SaleReceiptChoice receipt = {}) {
        // The client's name carries blanks at both ends, while the first test expects "Cliente:
        // Ana", so the dialog has to trim it.
        SalesState snapshot;
        snapshot.selectedClient = u" Ana "_s;
        SaleLine line;
        line.material = u"Cobre"_s;
        line.quantity = 2;
        line.unitPrice = 40;
        snapshot.sales = {line};
        auto showing = showSaleConfirmDialog(&host, snapshot, receipt);
        // The task is spawned because it ends only after clicks the test has yet to send. It and
        // the target pointer are passed as parameters, which live in the coroutine frame; captures
        // would die with the temporary lambda.
        spawn([](QCoro::Task<std::optional<SaleConfirmResult>> task,
                 std::optional<SaleConfirmResult> *into) -> QCoro::Task<> { *into = co_await std::move(task); }(
            std::move(showing), &answer));
        Open opened;
        opened.route = waitForRoute(kSaleConfirmTitle);
        if (opened.route) {
            opened.panel = opened.route->findChild<SaleConfirmPanel *>();
            opened.confirm = findButton(opened.route, u"Confirmar"_s);
        }
        return opened;
    }

    // Stays empty until a dialog is confirmed. It is a fixture member because the task writes to
    // it after open() has returned.
    std::optional<SaleConfirmResult> answer;
};

TEST_F(SaleConfirmDialogTest, ExchangeDaysBelowOneKeepConfirmDisabledUntilTheTickIsCleared) {
    Open dialog = open();
    ASSERT_TRUE(dialog.panel && dialog.confirm);
    EXPECT_TRUE(routeShows(dialog.route, u"Cliente: Ana"_s));
    EXPECT_TRUE(dialog.confirm->isEnabled());
    click(dialog.panel->permutaBox());
    ASSERT_TRUE(dialog.panel->daysField()->isVisible());
    dialog.panel->daysField()->setFocus();
    // The selection makes the typed digits replace what the field holds instead of adding to it.
    dialog.panel->daysField()->selectAll();
    typeThroughWindow(dialog.route, u"0"_s);
    EXPECT_FALSE(dialog.confirm->isEnabled());
    EXPECT_EQ(dialog.panel->daysError()->text(), u"Informe um prazo de pelo menos 1 dia."_s);
    // Clearing the tick takes the days out of the check, so the 0 typed above no longer blocks the
    // sale.
    click(dialog.panel->permutaBox());
    EXPECT_TRUE(dialog.confirm->isEnabled());

    click(dialog.panel->permutaBox());
    dialog.panel->daysField()->setFocus();
    dialog.panel->daysField()->selectAll();
    typeThroughWindow(dialog.route, u"15"_s);
    click(dialog.panel->termBox());
    ASSERT_TRUE(dialog.confirm->isEnabled());
    click(dialog.confirm);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->isPermuta);
    EXPECT_EQ(answer->permutaDays, 15);
    ASSERT_TRUE(answer->dueDate);
    EXPECT_EQ(*answer->dueDate, QDate::currentDate().addDays(30));
}

TEST_F(SaleConfirmDialogTest, TheReceiptChooserShowsOnlyWhenTheSettingAsks) {
    Open printing = open({.action = SaleReceiptAction::print, .ask = false});
    ASSERT_TRUE(printing.route);
    EXPECT_FALSE(findWidgetWithText(printing.route, u"Comprovante"_s));
    click(findButton(printing.route, u"Cancelar"_s));
    // The QPointer turns null if the route is deleted, so hidden and gone both count as closed.
    // Both dialogs share a title, and without this wait the second open() could find the first
    // one.
    ASSERT_TRUE(waitUntil([&] { return !printing.route || !printing.route->isVisible(); }));
    EXPECT_FALSE(answer);

    Open asking = open({.action = SaleReceiptAction::none, .ask = true});
    ASSERT_TRUE(asking.route);
    EXPECT_TRUE(findWidgetWithText(asking.route, u"Comprovante"_s));
    click(asking.confirm);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->receiptAction, SaleReceiptAction::none);
    // Nobody touches the chooser here, so remembering the choice is what a plain confirm gives
    // when the setting asks.
    EXPECT_TRUE(answer->rememberReceiptAction);
}

}  // namespace
