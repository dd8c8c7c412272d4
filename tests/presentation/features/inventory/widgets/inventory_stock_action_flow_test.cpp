// A stock row's zero, adjust, add and remove, from the quantity to the reload,
// against the fake service.
#include "presentation/features/inventory/widgets/inventory_stock_action_flow.h"

#include "stock_flow_harness.h"

#include "presentation/widgets/critical_stock_adjustment_dialog.h"
#include "presentation/widgets/unidade_operacional_guard.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using inventory::InventoryAction;

// Written with a plain space, the decoded form the fake service matches on; the percent-encoded
// form is checked separately through rawPath.
const QString kStockActionCobrePath = u"/api/materials/CU 01/quantity"_s;

// Adds to the shared harness the two dialogs a stock action goes through. A test starts the
// action, fills in the quantity and critical dialogs with these helpers, and then calls runTask to
// let the action finish before it looks at requests, messages and reloads.
class InventoryStockActionFlowTest : public StockFlowHarness {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp just returns from that function; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(StockFlowHarness::SetUp());
        signIn();
        stock({stockItem(u"CU 01"_s, u"Cobre"_s, 10, u"kg"_s), stockItem(u"AL"_s, u"Alumínio"_s, 4)});
        // Writes are accepted by default. A test that needs a refusal registers another reply for
        // the same path.
        service.on(u"PUT"_s, kStockActionCobrePath, FakeReply::json(QJsonObject{{"ok", true}}));
    }

    // As the list now holds it (a reload puts it in name order).
    InventoryItem cobre() const {
        for (const InventoryItem &item : items) {
            if (item.code == u"CU 01"_s) {
                return item;
            }
        }
        // A blank item when the list has no such code.
        return {};
    }

    // The quantity dialog: the text typed, then "Continuar". `again`: the
    // dialog is still open after a refused value, and the person clicks the
    // field to type anew.
    void giveQuantity(const QString &text, bool again = false) {
        // The dialog is recognised by its "Continuar" button. Assertions that return early need a
        // void function, so callers wrap this one in ASSERT_NO_FATAL_FAILURE to stop along with
        // it.
        QPointer<QuarvDialogRoute> route = waitForRoute(u"Continuar"_s);
        ASSERT_TRUE(route);
        auto *field = route->findChild<QLineEdit *>(u"inventoryTargetQuantity"_s);
        ASSERT_TRUE(field);
        if (again) {
            click(field);
            // Selecting the refused text makes the new one replace it: after "10,01", typing "10"
            // has to leave "10".
            field->selectAll();
        }
        // The field takes the keys as soon as the dialog shows, its first
        // text selected: a person types without clicking it.
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        // Keys sent to the window go to whichever widget has the focus, so typing before the field
        // has it would lose the text.
        typeThroughWindow(route->window(), text);
        press(route, u"Continuar"_s);
    }
    QString quantityError() {
        QuarvDialogRoute *route = waitForRoute(u"Continuar"_s);
        auto *label = route ? route->findChild<QLabel *>(u"inventoryTargetError"_s) : nullptr;
        // An absent dialog, an absent label and a hidden label all read as no error.
        return label && !label->isHidden() ? label->text() : QString();
    }

    // The critical dialog: a reason and a code, then "Confirmar ajuste".
    // `password`: typed in the password field, which must then be shown.
    QPointer<QuarvDialogRoute> confirmCritical(const QString &reason, const std::optional<QString> &code = {},
                                               const std::optional<QString> &password = {}) {
        // Uses EXPECT and an explicit return, because ASSERT cannot be used in a function that
        // returns a value. The route goes back to the caller, who can check whether the dialog
        // stayed open.
        QPointer<QuarvDialogRoute> route = waitForRoute(CriticalStockAdjustmentTexts::kConfirm);
        EXPECT_TRUE(route);
        if (!route) {
            return route;
        }
        typeInto(route->findChild<QPlainTextEdit *>(u"criticalAdjustmentReason"_s), reason);
        // codes.last is read once the dialog is up, so it is the code this dialog expects. Passing
        // a code of one's own replaces it.
        typeInto(route->findChild<QLineEdit *>(u"criticalAdjustmentTypedCode"_s), code.value_or(codes.last));
        // No value means the password field is not looked at. An empty string means it must be
        // there but is left blank, which is how the refusal of a blank password is tried.
        if (password) {
            auto *field = route->findChild<QLineEdit *>(u"criticalAdjustmentPassword"_s);
            EXPECT_TRUE(field) << "the dialog asks for no password";
            if (field && !password->isEmpty()) {
                typeInto(field, *password);
            }
        }
        press(route, CriticalStockAdjustmentTexts::kConfirm);
        return route;
    }
};

}  // namespace

TEST_F(InventoryStockActionFlowTest, EachActionSendsItsWriteWithTheBalanceSeenAndReloads) {
    rememberLogin();
    struct Case {
        InventoryAction action;
        QString typed;  // none: no quantity dialog
        QJsonObject body;
        QString message;
    };
    // The part of the body shared by the four actions. "saldo_esperado" is the balance of 10 seen
    // when the action began, sent along with the change itself.
    const auto common = [](QJsonObject body, const char *acao) {
        body.insert("acao", QString::fromLatin1(acao));
        body.insert("usuario", kUser);
        body.insert("senha", kPassword);
        body.insert("motivo", u"conferencia"_s);
        body.insert("saldo_esperado", 10);
        body.insert("confirmacao_codigo", true);
        body.insert("usuario_id", kUserId);
        return body;
    };
    // Add and remove send a positive amount and tell the direction by "movement_type": taking out
    // 2,5 is 2.5 with "saida". Adjust and zero send the new balance itself, under both "quantity"
    // and "quantidade".
    const QList<Case> cases = {
        {InventoryAction::remove, u"2,5"_s,
         common({{"delta_quantity", 2.5}, {"movement_type", "saida"}}, "manual_remove"),
         u"Saída manual registrada para Cobre."_s},
        {InventoryAction::add, u"2,5"_s, common({{"delta_quantity", 2.5}, {"movement_type", "entrada"}}, "manual_add"),
         u"Entrada manual registrada para Cobre."_s},
        {InventoryAction::adjust, u"7,25"_s, common({{"quantity", 7.25}, {"quantidade", 7.25}}, "adjust"),
         u"Material Cobre ajustado com sucesso."_s},
        {InventoryAction::zero, QString(), common({{"quantity", 0}, {"quantidade", 0}}, "zero"),
         u"Material Cobre zerado com sucesso."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(inventory::inventoryActionLabel(c.action).toStdString());
        service.clearLog();
        // The harness counts reloads over the whole test, while clearLog() starts the requests
        // afresh, so the reloads are compared with their number before this case.
        const int reloadsBefore = reloads;
        auto task = runInventoryStockAction(context(), cobre(), c.action);
        // Null, not merely empty, marks the action that asks for no quantity: zero goes straight
        // to the critical dialog.
        if (!c.typed.isNull()) {
            ASSERT_NO_FATAL_FAILURE(giveQuantity(c.typed));
        }
        // The spaces around the reason are typed on purpose; the body is expected to hold
        // "conferencia" without them.
        ASSERT_TRUE(confirmCritical(u"  conferencia "_s));
        runTask(std::move(task));
        ASSERT_EQ(service.count(u"PUT"_s, kStockActionCobrePath), 1);
        const RecordedRequest sent = service.lastRequest(u"PUT"_s, kStockActionCobrePath);
        EXPECT_EQ(sent.rawPath, u"/api/materials/CU%2001/quantity"_s);
        EXPECT_EQ(sent.json().toObject(), c.body);
        EXPECT_TRUE(waitForSnack(c.message));
        EXPECT_EQ(reloads, reloadsBefore + 1) << "an accepted write reloads the list";
        // The log was cleared at the start of this round, so this is the one read the reload made.
        EXPECT_EQ(stockReads(), 1);
    }
}

TEST_F(InventoryStockActionFlowTest, ARemovalAboveTheBalanceIsRefusedInTheDialogAndTheWholeBalanceIsNot) {
    rememberLogin();
    auto task = runInventoryStockAction(context(), cobre(), InventoryAction::remove);
    // One hundredth above the balance of 10 is already refused, while exactly 10 passes below.
    ASSERT_NO_FATAL_FAILURE(giveQuantity(u"10,01"_s));
    EXPECT_EQ(quantityError(), u"A quantidade retirada não pode superar o saldo atual."_s);
    ASSERT_TRUE(waitForRoute(u"Continuar"_s)) << "the dialog stays";

    ASSERT_NO_FATAL_FAILURE(giveQuantity(u"10"_s, true));
    QPointer<QuarvDialogRoute> critical = waitForRoute(CriticalStockAdjustmentTexts::kConfirm);
    ASSERT_TRUE(critical);
    // Taking out the whole balance leaves 10 - 10, shown with two decimals and the item's own
    // unit.
    EXPECT_TRUE(routeShows(critical, u"Novo estoque: 0,00 kg"_s));
    // Cancelling at this second step ends the action with no write and no reload, though the
    // quantity had been accepted.
    press(critical, CriticalStockAdjustmentTexts::kCancel);
    runTask(std::move(task));
    EXPECT_EQ(service.count(u"PUT"_s, kStockActionCobrePath), 0);
    EXPECT_EQ(reloads, 0);
}

TEST_F(InventoryStockActionFlowTest, AWrongOrShortCodeWithABlankReasonShowsBothErrorsAndSendsNothing) {
    rememberLogin();
    for (const bool shortCode : {false, true}) {
        SCOPED_TRACE(shortCode ? "five digits" : "wrong code");
        auto task = runInventoryStockAction(context(), cobre(), InventoryAction::remove);
        ASSERT_NO_FATAL_FAILURE(giveQuantity(u"1"_s));
        QPointer<QuarvDialogRoute> critical = waitForRoute(CriticalStockAdjustmentTexts::kConfirm);
        ASSERT_TRUE(critical);
        const QString right = codes.last;
        // The wrong code must never happen to be the right one, so 654321 stands in when the right
        // code is 123456. The short one is the first five digits of the right code: a correct
        // beginning is not enough.
        const QString typed = shortCode ? right.left(5) : (right == u"123456"_s ? u"654321"_s : u"123456"_s);
        ASSERT_TRUE(confirmCritical(u"   "_s, typed));
        ASSERT_TRUE(stillOpen(critical));
        EXPECT_TRUE(routeShows(critical, CriticalStockAdjustmentTexts::kReasonMissing));
        // A short code and a wrong one give the same message, and it appears together with the one
        // about the reason.
        EXPECT_TRUE(routeShows(critical, CriticalStockAdjustmentTexts::kCodeWrong));
        press(critical, CriticalStockAdjustmentTexts::kCancel);
        // The action is brought to its end in each round, so the next one starts with no dialog
        // left open.
        runTask(std::move(task));
    }
    EXPECT_EQ(service.count(u"PUT"_s, kStockActionCobrePath), 0);
}

// "Lembrar usuário e senha" off, or the login remembered another user's: the
// write goes under the session's login, with the password typed in the
// critical dialog now.
TEST_F(InventoryStockActionFlowTest, WithoutThisLoginRememberedThePasswordTypedNowGoesWithTheSessionsLogin) {
    const QString typed = u"Digitada#Agora-31"_s;
    registrarSenhaSecretaDeTeste(typed);
    struct Case {
        const char *name;
        std::optional<std::pair<QString, QString>> remembered;
    };
    const Case cases[] = {
        {"nothing remembered", std::nullopt},
        {"another user remembered", std::pair{u"bruno"_s, u"Outra#Senha-55"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous round saved, so that each case starts with nothing remembered.
        AuthPreferences::clearRememberedLogin();
        if (c.remembered) {
            AuthPreferences::saveCredentials(c.remembered->first, c.remembered->second);
        }
        service.clearLog();
        auto task = runInventoryStockAction(context(), cobre(), InventoryAction::zero);
        // No code given, so the right one is typed. Giving a password also requires its field to
        // be shown, which proves that the other user's login was not taken as this one's.
        ASSERT_TRUE(confirmCritical(u"perda"_s, std::nullopt, typed));
        runTask(std::move(task));
        ASSERT_EQ(service.count(u"PUT"_s, kStockActionCobrePath), 1);
        const QJsonObject body = service.lastRequest(u"PUT"_s, kStockActionCobrePath).json().toObject();
        EXPECT_EQ(body.value("usuario").toString(), kUser);
        EXPECT_EQ(body.value("usuario_id").toInteger(), kUserId);
        // The password typed now, not the remembered one of "bruno", goes with the session's user
        // and id.
        EXPECT_EQ(body.value("senha").toString(), typed);
        EXPECT_TRUE(waitForSnack(u"Material Cobre zerado com sucesso."_s));
    }
}

TEST_F(InventoryStockActionFlowTest, AnAskedPasswordLeftBlankIsRefusedInTheDialog) {
    auto task = runInventoryStockAction(context(), cobre(), InventoryAction::zero);
    // rememberLogin() is not called here, so the dialog asks for a password. The empty string
    // requires the field to exist and leaves it blank.
    QPointer<QuarvDialogRoute> critical = confirmCritical(u"perda"_s, std::nullopt, QString());
    ASSERT_TRUE(stillOpen(critical));
    EXPECT_TRUE(routeShows(critical, CriticalStockAdjustmentTexts::kPasswordMissing));
    EXPECT_TRUE(routeShows(critical, CriticalStockAdjustmentTexts::kPasswordLabelPrefix + kUser + u" *"_s));
    auto *field = critical->findChild<QLineEdit *>(u"criticalAdjustmentPassword"_s);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    press(critical, CriticalStockAdjustmentTexts::kCancel);
    runTask(std::move(task));
    EXPECT_EQ(service.count(u"PUT"_s, kStockActionCobrePath), 0);
}

TEST_F(InventoryStockActionFlowTest, WithNobodySignedInNothingIsAskedOrSent) {
    AuthPreferences::clearSession();
    // A login is remembered, but there is no session: the remembered one alone does not let the
    // action begin.
    rememberLogin();
    auto task = runInventoryStockAction(context(), cobre(), InventoryAction::zero);
    // Finishes without any dialog being answered; an action waiting for an answer would not end
    // here.
    runTask(std::move(task));
    EXPECT_TRUE(waitForSnack(InventoryStockActionTexts::kNoStoredLogin));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no critical dialog";
    EXPECT_EQ(service.count(u"PUT"_s, kStockActionCobrePath), 0);
    EXPECT_EQ(reloads, 0);
}

TEST_F(InventoryStockActionFlowTest, ARefusedWriteShowsTheFailureAndKeepsTheListAsItWas) {
    rememberLogin();
    // Takes the place of the accepting reply registered in SetUp for the same path.
    service.on(u"PUT"_s, kStockActionCobrePath, FakeReply::json(QJsonObject{{"error", "Saldo alterado"}}, 500));
    auto task = runInventoryStockAction(context(), cobre(), InventoryAction::add);
    ASSERT_NO_FATAL_FAILURE(giveQuantity(u"3"_s));
    ASSERT_TRUE(confirmCritical(u"entrada avulsa"_s));
    runTask(std::move(task));
    EXPECT_EQ(service.count(u"PUT"_s, kStockActionCobrePath), 1);
    // The person reads the flow's own message with the material's name, not the "Saldo alterado"
    // text from the service.
    EXPECT_TRUE(waitForSnack(u"Falha ao aplicar ajuste de estoque para Cobre."_s));
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(stockReads(), 0);
    // The amount of 3 is not added ahead of the answer: the list still shows 10, not 13.
    EXPECT_EQ(shownQuantity(u"CU 01"_s), 10);
}

TEST_F(InventoryStockActionFlowTest, TheConsolidatedViewRefusesBeforeAnyQuantityIsAsked) {
    rememberLogin();
    workInConsolidatedView();
    // Adjust normally opens with the quantity dialog, so finding the refusal first shows that the
    // unit is checked before anything is asked.
    auto task = runInventoryStockAction(context(), cobre(), InventoryAction::adjust);
    QPointer<QuarvDialogRoute> refusal = waitForRoute(UnidadeOperacionalGuard::kConsolidadoTitle);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(routeShows(refusal, UnidadeOperacionalGuard::consolidadoMessage(u"alterar estoque"_s)));
    press(refusal, UnidadeOperacionalGuard::kEntendi);
    runTask(std::move(task));
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no quantity dialog";
    EXPECT_EQ(service.count(u"PUT"_s, kStockActionCobrePath), 0);
}

TEST_F(InventoryStockActionFlowTest, AScreenClosedWhileTheWriteIsOnItsWayShowsNothingAndDoesNotReload) {
    rememberLogin();
    // The fake service takes the request but keeps its reply back until release(), which leaves
    // time to close the screen in between.
    service.hold(kStockActionCobrePath);
    auto task = runInventoryStockAction(context(), cobre(), InventoryAction::remove);
    ASSERT_NO_FATAL_FAILURE(giveQuantity(u"1"_s));
    ASSERT_TRUE(confirmCritical(u"quebra"_s));
    // Waits until the request has reached the service. Closing the screen sooner would test an
    // action that had not sent its write yet.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kStockActionCobrePath) == 1; }));
    // Destroys the screen while the action is suspended on the reply, so what runs after the
    // release must cope with its absence.
    screen.reset();
    service.release(kStockActionCobrePath);
    runTask(std::move(task));
    // The streamed message is evaluated just when the check fails, that is, when there is a
    // feedback to read.
    EXPECT_FALSE(lastFeedback()) << lastFeedback()->message.toStdString();
    EXPECT_EQ(reloads, 0);
}
