// The source and target dialogs of a transfer: their two forms, the search,
// the target fields kept by code with their own errors, and a long list that
// builds only the rows in view.
#include "presentation/features/inventory/widgets/inventory_transfer_dialogs.h"
#include "presentation/features/inventory/inventory_test_lines.h"

#include "quarv_dialog_test_helpers.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using TransferDialogTexts = InventoryTransferDialogTexts;

// The tests share one pattern: the show function returns a task, waitForRoute finds the dialog,
// the test acts on it as a user would, and runTask gives the dialog's result. The helpers look
// rows up afresh by code on each call, because searching and scrolling can remove a row's widgets.
class InventoryTransferDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { showHost(1000); }
    void TearDown() override {
        // Closes what a failed assertion left open, so the next test cannot find an old dialog by
        // its text.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }
    // Also replaces an earlier host, which is destroyed once the new one has been made. A dialog
    // on the old host must be finished before the call.
    void showHost(int width) {
        host = std::make_unique<QWidget>();
        host->resize(width, 800);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // Null when the row is filtered out or not built, so the tests use it for absence too.
    static QWidget *entry(QWidget *route, const QString &code) {
        return route->findChild<QWidget *>(u"transferTarget:"_s + code);
    }
    static QLineEdit *fieldOf(QWidget *route, const QString &code) {
        QWidget *row = entry(route, code);
        return row ? row->findChild<QLineEdit *>(u"transferQuantity"_s) : nullptr;
    }
    // A missing row gives its own text, so it cannot pass for a row without an error, whose text
    // is empty.
    static QString errorOf(QWidget *route, const QString &code) {
        QWidget *row = entry(route, code);
        auto *label = row ? row->findChild<QLabel *>(u"transferQuantityError"_s) : nullptr;
        return label ? label->text() : u"(no row)"_s;
    }
    static void typeInto(QLineEdit *field, const QString &text) {
        ASSERT_TRUE(field);
        clickThroughWindow(field);
        field->setFocus(Qt::MouseFocusReason);
        // Typing replaces the selection, so an earlier quantity does not stay in front of the new
        // one.
        field->selectAll();
        typeThroughWindow(field, text);
    }
    static void search(QWidget *route, const QString &name, const QString &text) {
        auto *field = route->findChild<QLineEdit *>(name);
        ASSERT_TRUE(field);
        clickThroughWindow(field);
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        // An empty text has nothing to type and would leave the old search standing; Backspace
        // deletes the selected text instead.
        if (text.isEmpty()) {
            pressKeyThroughWindow(field, Qt::Key_Backspace);
        } else {
            typeThroughWindow(field, text);
        }
        pumpEvents();
    }
    static void transferOn(QWidget *route, const QString &code) {
        QWidget *row = entry(route, code);
        ASSERT_TRUE(row);
        // The caption is looked for inside the row, since other rows have a button with the same
        // one.
        clickThroughWindow(findButton(row, TransferDialogTexts::kTransfer));
    }
    // Counts the row widgets that exist at this moment, not the targets in the list. The long-list
    // test depends on that difference.
    static int builtTargetRows(QWidget *route) {
        return static_cast<int>(route->findChildren<QWidget *>(QRegularExpression(u"^transferTarget:"_s)).size());
    }

    // The balance of 10 is the limit for the transfers below: 10,5 is refused and 10 is accepted.
    const InventoryItem source = stockItem(u"A1"_s, u"Alumínio"_s, 10);
    std::unique_ptr<QWidget> host;
};

}  // namespace

TEST_F(InventoryTransferDialogsTest, EachTargetKeepsItsQuantityAndErrorWhileTheSearchChanges) {
    auto task = showInventoryTransferTargetDialog(
        host.get(), source,
        {stockItem(u"B2"_s, u"Bronze"_s, 3, u"UN"_s), stockItem(u"C3"_s, u"Cobre"_s, 0), stockItem(u"D4"_s, u"Ferro"_s, -1)});
    QPointer<QuarvDialogRoute> route = waitForRoute(TransferDialogTexts::kTargetSearch);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Transferir de Alumínio"_s));
    EXPECT_TRUE(routeShows(route, u"Saldo destino: 3,00 UN"_s));
    EXPECT_TRUE(routeShows(route, u"Saldo destino: -1,00 KG"_s));
    // The target is counted in UN, yet the field asks for KG: the quantity is in the unit of the
    // source.
    EXPECT_EQ(fieldOf(route, u"B2"_s)->placeholderText(), u"Quantidade (KG)"_s);

    // Two targets are made to fail for different reasons, 0 as no valid quantity and 10,5 as more
    // than the 10 in stock. The second attempt must not clear or overwrite the first one's
    // message.
    typeInto(fieldOf(route, u"B2"_s), u"0"_s);
    transferOn(route, u"B2"_s);
    typeInto(fieldOf(route, u"D4"_s), u"10,5"_s);
    transferOn(route, u"D4"_s);
    EXPECT_EQ(errorOf(route, u"B2"_s), u"Informe uma quantidade válida"_s) << "another target's error stays";
    EXPECT_EQ(errorOf(route, u"D4"_s), u"Saldo de origem insuficiente"_s);
    // This target was not tried, so it has a row but no message.
    EXPECT_EQ(errorOf(route, u"C3"_s), QString());
    ASSERT_TRUE(stillOpen(route));

    // The unit is part of what is searched.
    search(route, u"transferTargetSearch"_s, u"un"_s);
    EXPECT_TRUE(entry(route, u"B2"_s));
    // Neither the code, the name nor the unit of this target contains "un".
    EXPECT_FALSE(entry(route, u"D4"_s));
    search(route, u"transferTargetSearch"_s, u"zzz"_s);
    EXPECT_TRUE(routeShows(route, TransferDialogTexts::kTargetNone));
    search(route, u"transferTargetSearch"_s, QString());
    // The row was filtered out in between, so its text and its error have to come back from what
    // the dialog keeps by code.
    ASSERT_TRUE(fieldOf(route, u"D4"_s));
    EXPECT_EQ(fieldOf(route, u"D4"_s)->text(), u"10,5"_s);
    EXPECT_EQ(errorOf(route, u"D4"_s), u"Saldo de origem insuficiente"_s);
    EXPECT_EQ(fieldOf(route, u"B2"_s)->text(), u"0"_s);

    // The whole balance may go.
    typeInto(fieldOf(route, u"D4"_s), u"10"_s);
    transferOn(route, u"D4"_s);
    // An accepted transfer closes the dialog and ends the task. The chosen target has a balance of
    // -1, so a negative balance does not bar a material from receiving.
    const std::optional<InventoryTransferParams> chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->target.code, u"D4"_s);
    EXPECT_EQ(chosen->quantity, 10);
}

TEST_F(InventoryTransferDialogsTest, AThousandsLongTargetListBuildsOnlyTheRowsInView) {
    QList<InventoryItem> targets;
    for (int i = 0; i < 3000; ++i) {
        // Padding the numbers to four digits makes text order equal to number order, so M0000 is
        // first and M2999 last even if the list is sorted by code or name.
        targets.append(stockItem(u"M%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"Material %1"_s.arg(i, 4, 10, QLatin1Char('0')),
                                i));
    }
    auto task = showInventoryTransferTargetDialog(host.get(), source, targets);
    QPointer<QuarvDialogRoute> route = waitForRoute(TransferDialogTexts::kTargetSearch);
    ASSERT_TRUE(route);
    EXPECT_LT(builtTargetRows(route), 30);
    // The amount is typed but not submitted, so what is checked after scrolling is the text alone.
    typeInto(fieldOf(route, u"M0000"_s), u"1,5"_s);

    auto *list = route->findChild<QAbstractScrollArea *>(u"transferTargetList"_s);
    ASSERT_TRUE(list);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    pumpEvents();
    EXPECT_TRUE(entry(route, u"M2999"_s)) << "the last row is built once in view";
    // Still under the limit after the jump to the end: the rows built on the way do not pile up.
    EXPECT_LT(builtTargetRows(route), 30);

    list->verticalScrollBar()->setValue(0);
    pumpEvents();
    ASSERT_TRUE(fieldOf(route, u"M0000"_s));
    EXPECT_EQ(fieldOf(route, u"M0000"_s)->text(), u"1,5"_s);
    clickThroughWindow(findButton(route, TransferDialogTexts::kClose));
    // Closing gives an empty result, although a quantity had been typed.
    EXPECT_FALSE(runTask(std::move(task)));
}

TEST_F(InventoryTransferDialogsTest, TheSourceDialogTakesItsCompactFormBelow720AndSearches) {
    struct Case {
        int width;
        QString balanceLine;
    };
    // 720 is the first width with the full wording; at 719 the balance line is already the short
    // one.
    for (const Case &c : {Case{719, u"Saldo: 10,00 KG"_s}, Case{720, u"Saldo disponível: 10,00 KG"_s}}) {
        SCOPED_TRACE(c.width);
        // The form follows the width of the host, so each round needs a host of its own. The round
        // before has finished its dialog by then.
        showHost(c.width);
        auto task = showInventoryTransferSourceDialog(
            host.get(), {source, stockItem(u"B2"_s, u"Bronze"_s, 2, u" "_s)});
        QPointer<QuarvDialogRoute> route = waitForRoute(TransferDialogTexts::kSourceTitle);
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, TransferDialogTexts::kSourceHelpTitle));
        EXPECT_TRUE(routeShows(route, c.balanceLine));
        EXPECT_TRUE(routeShows(route, u"2,00 UN"_s)) << "a blank unit reads UN";

        search(route, u"transferSourceSearch"_s, u"nada"_s);
        EXPECT_TRUE(routeShows(route, TransferDialogTexts::kSourceNone));
        // The lower-case "b2" must find the code B2, so the search ignores case.
        search(route, u"transferSourceSearch"_s, u"b2"_s);
        QWidget *bronze = route->findChild<QWidget *>(u"transferSource:B2"_s);
        ASSERT_TRUE(bronze);
        EXPECT_FALSE(route->findChild<QWidget *>(u"transferSource:A1"_s));
        clickThroughWindow(findButton(bronze, TransferDialogTexts::kSelect));
        const std::optional<InventoryItem> chosen = runTask(std::move(task));
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->code, u"B2"_s);
    }
}

TEST_F(InventoryTransferDialogsTest, TheAuthorisationHandsBackWhatWasTypedAndCancelGivesNone) {
    for (const bool confirm : {true, false}) {
        auto task = showInventoryTransferAuthorisationDialog(host.get(), u"Transferir 1,00 KG de A para B"_s, u"ana"_s);
        QPointer<QuarvDialogRoute> route = waitForRoute(TransferDialogTexts::kAuthorisationTitle);
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, u"Transferir 1,00 KG de A para B"_s));
        // A tap outside must not dismiss this dialog; the request for a password ends by
        // confirming or cancelling.
        tapBarrier(route);
        ASSERT_TRUE(stillOpen(route));
        auto *password = route->findChild<QLineEdit *>(u"transferAuthorisationPassword"_s);
        ASSERT_TRUE(password);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        // The blank inside the password must come back unchanged.
        typeInto(password, u"pw 1"_s);
        if (confirm) {
            // The Return key confirms from the field itself, without a button. The user name was
            // passed in and not typed, and it comes back with the password.
            pressKeyThroughWindow(password, Qt::Key_Return);
            const std::optional<InventoryTransferAuthorisation> given = runTask(std::move(task));
            ASSERT_TRUE(given);
            EXPECT_EQ(given->user, u"ana"_s);
            EXPECT_EQ(given->password, u"pw 1"_s);
        } else {
            clickThroughWindow(findButton(route, TransferDialogTexts::kCancel));
            // The password is still in the field at this point, but cancelling must hand back
            // nothing of it.
            EXPECT_FALSE(runTask(std::move(task)));
        }
    }
}
