// Transfers between materials: the unit check of both starts, the dialogs in
// turn, what is posted, the answer's balances and reloads, and the key kept
// for a transfer whose answer was lost.
#include "presentation/features/inventory/widgets/inventory_transfer_flow.h"

#include "stock_flow_harness.h"

#include "core/clock/clock.h"
#include "presentation/features/inventory/widgets/inventory_stock_action_flow.h"
#include "presentation/features/inventory/widgets/inventory_transfer_dialogs.h"
#include "presentation/widgets/unidade_operacional_guard.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using TransferFlowDialogTexts = InventoryTransferDialogTexts;

const QString kTransferFlowPath = u"/api/materials/transfer"_s;

// Gives the transfer tests three materials that differ in what matters to a transfer: A1 has a
// balance, B2 has one in another unit, and C3 is empty. The helpers answer the dialogs in the
// order the flow opens them, so a test starts the task first, then chooses the target, then
// authorises, and only then waits for the task to end.
class InventoryTransferFlowTest : public StockFlowHarness {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StockFlowHarness::SetUp());
        stock({stockItem(u"A1"_s, u"Alumínio"_s, 10), stockItem(u"B2"_s, u"Bronze"_s, 3, u"UN"_s),
               stockItem(u"C3"_s, u"Cobre"_s, 0)});
        rememberLogin();
        // The default answer gives one balance as a number and the other as text, so both forms
        // have to be read. The figures fit a transfer of 2,5 from A1 to B2: 10 less 2.5 is 7.5,
        // and 3 plus 2.5 is 5.5.
        answer(FakeReply::json(QJsonObject{{"source", QJsonObject{{"saldo", 7.5}}},
                                          {"target", QJsonObject{{"saldo", "5.5"}}}}));
    }

    // Setting an answer again replaces the earlier one for the same path, which the error cases
    // rely on as they change the reply on each turn.
    void answer(FakeReply reply) { service.on(u"POST"_s, kTransferFlowPath, std::move(reply)); }
    int posts() const { return service.count(u"POST"_s, kTransferFlowPath); }
    // Returns a copy of the first line with that code, so a flow started from it keeps the balance
    // the row had then, even once the list has been replaced. An unknown code gives a default
    // item.
    InventoryItem item(const QString &code) const {
        for (const InventoryItem &i : items) {
            if (i.code == code) {
                return i;
            }
        }
        return {};
    }

    // The target dialog: the quantity typed in that target's field, then its "Transferir".
    void chooseTarget(const QString &code, const QString &quantity) {
        // The dialogs open asynchronously, so each is waited for by a text it shows. The guarded
        // pointer turns null if the dialog is destroyed meanwhile.
        QPointer<QuarvDialogRoute> route = waitForRoute(TransferFlowDialogTexts::kTargetSearch);
        ASSERT_TRUE(route);
        // The entry is found by the material's code, and the quantity field and button are then
        // looked up inside it, because those carry the same names for whichever target is chosen.
        QWidget *entry = route->findChild<QWidget *>(u"transferTarget:"_s + code);
        ASSERT_TRUE(entry) << code.toStdString();
        typeInto(entry->findChild<QLineEdit *>(u"transferQuantity"_s), quantity);
        press(entry, TransferFlowDialogTexts::kTransfer);
    }
    // The authorisation: the password typed, then "Confirmar".
    void authorise(const QString &password = kPassword) {
        QPointer<QuarvDialogRoute> route = waitForRoute(TransferFlowDialogTexts::kAuthorisationTitle);
        ASSERT_TRUE(route);
        auto *field = route->findChild<QLineEdit *>(u"transferAuthorisationPassword"_s);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        typeInto(field, password);
        press(route, TransferFlowDialogTexts::kConfirm);
    }
    // A whole transfer from the row of `source`.
    void transfer(const QString &source, const QString &target, const QString &quantity) {
        // The task runs up to its first dialog and is kept while the helpers answer. Waiting for
        // it any earlier would never end, since it is the dialogs' answers that let it go on.
        auto task = runInventoryTransfer(context(), item(source));
        ASSERT_NO_FATAL_FAILURE(chooseTarget(target, quantity));
        ASSERT_NO_FATAL_FAILURE(authorise());
        runTask(std::move(task));
    }
};

}  // namespace

TEST_F(InventoryTransferFlowTest, TheConsolidatedViewRefusesBothStartsAndNothingIsPosted) {
    workInConsolidatedView();
    // Each start has its own entry function, so the refusal is checked through both: the bar
    // without a material, the row menu with A1 and the transfer action.
    for (const bool fromBar : {true, false}) {
        SCOPED_TRACE(fromBar ? "action bar" : "row menu");
        auto task = fromBar ? runInventoryTransferBySelection(context())
                            : runInventoryStockAction(context(), item(u"A1"_s), inventory::InventoryAction::transfer);
        QPointer<QuarvDialogRoute> refusal = waitForRoute(UnidadeOperacionalGuard::kConsolidadoTitle);
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(routeShows(refusal, UnidadeOperacionalGuard::consolidadoMessage(u"transferir material"_s)));
        // The refusal has to be closed before the task is waited for, as the flow stays suspended
        // while it is open.
        press(refusal, UnidadeOperacionalGuard::kEntendi);
        runTask(std::move(task));
        EXPECT_TRUE(visibleRoutes().isEmpty()) << "no source or target dialog";
    }
    EXPECT_EQ(posts(), 0);
}

TEST_F(InventoryTransferFlowTest, ATransferPostsItsFieldsShowsTheAnswersBalancesAtOnceAndReloadsTwice) {
    // The fake clock goes in before the flow starts, so that the pause before the second reload is
    // measured on it and moves only when the test advances it.
    FakeClock clock;
    ScopedClock installed(&clock);

    // From the bar: the source is picked first.
    auto task = runInventoryTransferBySelection(context());
    QPointer<QuarvDialogRoute> sources = waitForRoute(TransferFlowDialogTexts::kSourceTitle);
    ASSERT_TRUE(sources);
    EXPECT_FALSE(sources->findChild<QWidget *>(u"transferSource:C3"_s)) << "no balance, no source";
    QWidget *aluminio = sources->findChild<QWidget *>(u"transferSource:A1"_s);
    ASSERT_TRUE(aluminio);
    press(aluminio, TransferFlowDialogTexts::kSelect);
    ASSERT_NO_FATAL_FAILURE(chooseTarget(u"B2"_s, u"2,5"_s));
    EXPECT_EQ(stockReads(), 1) << "the list is read again as the target dialog opens";
    // Reads of the list are held from here on, which leaves time to look at the screen between the
    // post's answer and the reload. Holding them before the target dialog had opened would have
    // stopped that dialog, which waits for its own read.
    service.hold(u"/api/materials"_s);
    QPointer<QuarvDialogRoute> authorisation = waitForRoute(TransferFlowDialogTexts::kAuthorisationTitle);
    ASSERT_TRUE(authorisation);
    // The quantity is written with two decimals and in the source's unit: KG for aluminium,
    // although bronze is counted in UN.
    EXPECT_TRUE(routeShows(authorisation, u"Transferir 2,50 KG de Alumínio para Bronze"_s));
    EXPECT_EQ(authorisation->findChild<QLineEdit *>(u"transferAuthorisationUser"_s)->text(), kUser);
    // The space typed before the password must not reach the service: the body checked below holds
    // the password without it.
    ASSERT_NO_FATAL_FAILURE(authorise(u" "_s + kPassword));

    // A held read means that the flow has taken the post's answer and moved on to its first
    // reload.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/materials"_s) == 1; }));
    ASSERT_EQ(posts(), 1);
    const RecordedRequest sent = service.lastRequest(u"POST"_s, kTransferFlowPath);
    // The whole object is compared, so an extra field fails as well as a missing one. The quantity
    // goes as the number 2.5, not as the text that was typed.
    EXPECT_EQ(sent.json().toObject(), (QJsonObject{{"source_code", "A1"}, {"target_code", "B2"}, {"quantity", 2.5},
                                                   {"usuario", kUser}, {"senha", kPassword}}));
    EXPECT_FALSE(sent.header("Idempotency-Key").isEmpty());
    // Before the reload answers, the answer's balances are on screen.
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(shownQuantity(u"A1"_s), 7.5);
    EXPECT_EQ(shownQuantity(u"B2"_s), 5.5);
    EXPECT_EQ(loadingChanges, QList<bool>{true}) << "the flag is held while the transfer runs";
    EXPECT_TRUE(waitForSnack(u"Transferência de 2,50 KG de Alumínio para Bronze realizada com sucesso."_s));

    service.release(u"/api/materials"_s);
    // The first of the two reloads was made as the target dialog opened; the second is the one
    // just released.
    ASSERT_TRUE(waitUntil([&] { return reloads == 2; }));
    pumpEvents();
    clock.advance(std::chrono::milliseconds(449));
    // The clock stands at 449 ms, and the extra real time lets a read that was sent too early show
    // up in the count.
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_EQ(stockReads(), 2) << "the second reload waits 450 ms";
    clock.advance(std::chrono::milliseconds(1));
    runTask(std::move(task));
    // Three reads in all: as the target dialog opened, right after the answer, and once 450 ms had
    // passed.
    EXPECT_EQ(stockReads(), 3);
    EXPECT_EQ(loadingChanges, (QList<bool>{true, false}));
}

TEST_F(InventoryTransferFlowTest, AnAnswerWithAnErrorShowsItsTextAndNothingReloads) {
    struct Case {
        FakeReply reply;
        QString shown;
    };
    // The error field decides, not the status: a 200 that carries it is refused just like the 409
    // and the 422.
    const QList<Case> cases = {
        {FakeReply::json(QJsonObject{{"error", "Saldo alterado"}}, 200), u"Saldo alterado"_s},
        {FakeReply::json(QJsonObject{{"error", "Saldo alterado"}}, 409), u"Saldo alterado"_s},
        // A refusal in the service's words comes through as they are.
        {FakeReply::json(QJsonObject{{"error", "Saldo insuficiente na origem"}}, 422),
         u"Saldo insuficiente na origem"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.status);
        answer(c.reply);
        ASSERT_NO_FATAL_FAILURE(transfer(u"A1"_s, u"B2"_s, u"1"_s));
        EXPECT_TRUE(waitForSnack(c.shown));
        EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
        EXPECT_FALSE(keys.pending()) << "the service answered: its key is done";
    }
    EXPECT_EQ(posts(), 3);
    EXPECT_EQ(replacements, 0);
    EXPECT_EQ(reloads, 3) << "only the reads as each target dialog opened";
    EXPECT_EQ(shownQuantity(u"A1"_s), 10);
    // The flag goes up and down once for each transfer, so a refusal gives the screen back.
    EXPECT_EQ(loadingChanges, (QList<bool>{true, false, true, false, true, false}));
}

TEST_F(InventoryTransferFlowTest, ATransferWhoseAnswerWasLostGoesAgainUnderTheSameKey) {
    // The service applies the first post and the answer never reaches the client.
    int applied = 0;
    // This handler takes the place of the fixture's answer. It leaves the served list as it was,
    // so A1 still has 10 after a reload and the later transfers are not stopped for want of
    // balance.
    service.on(u"POST"_s, kTransferFlowPath, [&](const RecordedRequest &) {
        ++applied;
        if (applied == 1) {
            return FakeReply{.dropConnection = true};
        }
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    ASSERT_NO_FATAL_FAILURE(transfer(u"A1"_s, u"B2"_s, u"2,5"_s));
    // Not a failure: nobody knows whether it was made. Another try is safe,
    // and the list shows what the service has now.
    ASSERT_TRUE(waitForSnack(InventoryTransferFlowTexts::kOutcomeUnknown));
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_EQ(reloads, 2) << "read as the dialog opened, and again after the lost answer";
    EXPECT_EQ(stockReads(), 2);

    // Another transfer meanwhile does not make the lost one forgotten.
    ASSERT_NO_FATAL_FAILURE(transfer(u"A1"_s, u"C3"_s, u"1"_s));
    // The same transfer, typed with a point instead of a comma: it is matched by the quantity
    // read, not by the text.
    ASSERT_NO_FATAL_FAILURE(transfer(u"A1"_s, u"B2"_s, u"2.5"_s));
    // Once answered, a later transfer of the same three is a new one.
    ASSERT_NO_FATAL_FAILURE(transfer(u"A1"_s, u"B2"_s, u"2,5"_s));

    const QList<RecordedRequest> sent = service.requestsTo(u"POST"_s, kTransferFlowPath);
    ASSERT_EQ(sent.size(), 4);
    // The posts are, in order: 0 the lost one, 1 the transfer to C3, 2 the lost one made again,
    // and 3 the new one of the same source, target and quantity.
    const auto keyOf = [&](int i) { return sent.at(i).header("Idempotency-Key"); };
    EXPECT_FALSE(keyOf(0).isEmpty());
    EXPECT_NE(keyOf(1), keyOf(0));
    EXPECT_EQ(keyOf(2), keyOf(0)) << "the lost transfer goes again under its key";
    EXPECT_NE(keyOf(3), keyOf(0));
    EXPECT_NE(keyOf(3), keyOf(1));
}

TEST_F(InventoryTransferFlowTest, TheTargetDialogOffersTheSourceAtTheBalanceTheServiceHasNow) {
    // The row shows 10 kg of aluminium; another transfer has left 2.
    served = {stockItem(u"A1"_s, u"Alumínio"_s, 2), stockItem(u"B2"_s, u"Bronze"_s, 3, u"UN"_s),
              stockItem(u"C3"_s, u"Cobre"_s, 0)};
    auto task = runInventoryTransfer(context(), item(u"A1"_s));
    QPointer<QuarvDialogRoute> route = waitForRoute(TransferFlowDialogTexts::kTargetSearch);
    ASSERT_TRUE(route);
    EXPECT_EQ(stockReads(), 1);
    EXPECT_EQ(shownQuantity(u"A1"_s), 2);
    EXPECT_TRUE(routeShows(route, u"2,00 KG"_s));
    EXPECT_FALSE(routeShows(route, u"10,00 KG"_s)) << "the old balance is not offered";
    press(route, TransferFlowDialogTexts::kClose);
    runTask(std::move(task));

    // Emptied meanwhile: no dialog, the message of a source without balance.
    items = {stockItem(u"A1"_s, u"Alumínio"_s, 10), stockItem(u"B2"_s, u"Bronze"_s, 3, u"UN"_s)};
    served = {stockItem(u"A1"_s, u"Alumínio"_s, 0), stockItem(u"B2"_s, u"Bronze"_s, 3, u"UN"_s)};
    // The row still says 10, so a check of the row alone would let it pass; the refusal comes from
    // the 0 read afterwards.
    runTask(runInventoryTransfer(context(), item(u"A1"_s)));
    EXPECT_TRUE(waitForSnack(u"Não é possível transferir: Alumínio está sem saldo positivo."_s));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_EQ(posts(), 0);
}

TEST_F(InventoryTransferFlowTest, TheSourceIsNeverOfferedAsATargetAndEveryOtherMaterialIs) {
    // Two lines share the code A1. The source is left out by code, so the second line goes too,
    // although its name and balance differ.
    stock({stockItem(u"A1"_s, u"Alumínio"_s, 10), stockItem(u"A1"_s, u"Alumínio velho"_s, 4),
           stockItem(u"B2"_s, u"Bronze"_s, -2), stockItem(u"C3"_s, u"Cobre"_s, 0)});
    auto task = runInventoryTransfer(context(), item(u"A1"_s));
    QPointer<QuarvDialogRoute> route = waitForRoute(TransferFlowDialogTexts::kTargetSearch);
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->findChild<QWidget *>(u"transferTarget:A1"_s));
    EXPECT_FALSE(routeShows(route, u"Alumínio velho (A1)"_s));
    EXPECT_TRUE(route->findChild<QWidget *>(u"transferTarget:B2"_s)) << "a negative balance is a target";
    EXPECT_TRUE(route->findChild<QWidget *>(u"transferTarget:C3"_s));
    press(route, TransferFlowDialogTexts::kClose);
    runTask(std::move(task));
    EXPECT_EQ(posts(), 0);
}

TEST_F(InventoryTransferFlowTest, WithoutABalanceOrAnotherMaterialNoDialogOpens) {
    struct Case {
        QList<InventoryItem> stock;
        bool fromBar;
        QString message;
    };
    // In the first case neither 0 nor -1 can be a source. In the second the row's own balance is
    // -2, and another material with stock does not help. In the third the source has 5 but is
    // alone in the list.
    const QList<Case> cases = {
        {{stockItem(u"A1"_s, u"Alumínio"_s, 0), stockItem(u"B2"_s, u"Bronze"_s, -1)}, true,
         InventoryTransferFlowTexts::kNoSource},
        {{stockItem(u"A1"_s, u"Alumínio"_s, -2), stockItem(u"B2"_s, u"Bronze"_s, 1)}, false,
         u"Não é possível transferir: Alumínio está sem saldo positivo."_s},
        {{stockItem(u"A1"_s, u"Alumínio"_s, 5)}, false, InventoryTransferFlowTexts::kNoTarget},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        stock(c.stock);
        // The row start takes the first line, so a case puts its source there.
        runTask(c.fromBar ? runInventoryTransferBySelection(context()) : runInventoryTransfer(context(), items.first()));
        EXPECT_TRUE(waitForSnack(c.message));
        EXPECT_TRUE(visibleRoutes().isEmpty());
    }
    EXPECT_EQ(posts(), 0);
}

TEST_F(InventoryTransferFlowTest, WhileTheScreenIsLoadingATransferDoesNotStart) {
    // The flag is set directly, as if the screen were busy with something else. The flow then ends
    // without a dialog and without a message.
    loading = true;
    runTask(runInventoryTransfer(context(), item(u"A1"_s)));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_FALSE(lastFeedback());
}
