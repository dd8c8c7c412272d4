// The payee sections of the payment confirmation offscreen, against the fake
// service: the parties card, the payee change written to the order (and the
// refusal to pay while the order does not name the payee shown), who brought,
// and the payee's PIX QR checked with zbarimg and an independent BR Code parser.
#include "test_environment.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "domain/entities/user_account.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_form.h"
#include "presentation/features/caixa/widgets/caixa_payee_picker_dialog.h"
#include "presentation/features/caixa/widgets/caixa_payment_parties_card.h"
#include "presentation/features/caixa/widgets/caixa_payment_parties_flow.h"
#include "presentation/features/caixa/widgets/caixa_payment_pix_dialog.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/coupon_preferences.h"

#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace caixa_payment_parties_flow_test {

using Texts = CaixaPaymentPartiesTexts;

// Follows the payee sections of the payment confirmation from a click to the request written to
// the order. openDialog() turns a JSON lookup into a running confirmation, changePayeeTo() walks
// through the change button, the picker and the option dialog, and the tests then compare the
// posted body, the card and the form's state. The fake service's reply to the order POST has to be
// registered before the change that triggers it. The last two tests read the PIX payload back with
// external programs and need node, and the QR test also needs zbarimg.
const QString kPurchaseTitle = u"Confirmação financeira — Compra"_s;
const QString kList = u"/api/usuarios-pagamento"_s;
const QString kPayee8 = u"/api/usuarios-pagamento/8"_s;
const QString kOrderPayment = u"/api/orders/4000/payment"_s;

// With an empty number the "number" field is left out, which describes an order that cannot be
// written to. The default 4000 matches the path in kOrderPayment, so another number would miss the
// registered replies.
QJsonObject purchase(const QJsonObject &info, const QString &number = u"4000"_s, double value = 500) {
    QJsonObject lookup{{"kind", "compra"}, {"valorFinal", value}, {"name", "Sucata Boa Vista"},
                       {"orderPaymentInfo", info}};
    if (!number.isEmpty()) {
        lookup.insert(u"number"_s, number);
    }
    return lookup;
}

// The payee the order names before a change. Its values differ from those of bia() in each field
// the two share, so a leftover from the old payee shows up in a comparison.
const QJsonObject kVelho{{"pagamento_id", 3}, {"nome_pix", "Velho Nome"}, {"cpf_cnpj", "111.444.777-35"},
                         {"contato_pix", "(11) 3333-4444"}, {"chave_pix", "velho@x.com"},
                         {"tipo_chave_pix", "email"}, {"tipo_pagamento", "pix"}};

// The full record served for payee 8. It holds one key and one account, so the option dialog has a
// row of each kind to offer.
QJsonObject bia() {
    return QJsonObject{
        {"id", 8}, {"nome_completo", "Bia Lima"}, {"cpf_cnpj", "52998224725"}, {"telefone", "11987654321"},
        {"pix", QJsonArray{QJsonObject{{"id", 81}, {"chave_pix", "bia@x.com"}, {"tipo_chave_pix", "email"}}}},
        {"contas", QJsonArray{QJsonObject{{"agencia", "0001"}, {"conta", "777"}, {"banco_nome", "Banco Y"},
                                          {"tipo_conta", "Corrente"}}}}};
}

QWidget *partyColumn(QuarvDialogRoute *route, const char *name) {
    return route->findChild<QWidget *>(QString::fromLatin1(name));
}

// A missing column or label gives an empty string, so a test fails with a readable comparison
// instead of a null dereference.
QString partyName(QuarvDialogRoute *route, const char *column) {
    QWidget *box = partyColumn(route, column);
    auto *label = box ? box->findChild<QLabel *>(u"caixaPartyName"_s) : nullptr;
    return label ? label->text() : QString();
}

QPushButton *trocar(QuarvDialogRoute *route, const QString &title) {
    for (QPushButton *button : route->findChildren<QPushButton *>()) {
        // Both columns show the same button text, so the button is told apart by its accessible
        // name, which is the text, a space and the column title. Hidden buttons are skipped, and
        // the result is null if none matches.
        if (button->accessibleName() == Texts::kTrocar + u" "_s + title && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

CaixaPayeePicker *waitForPicker() {
    CaixaPayeePicker *found = nullptr;
    waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (auto *picker = route->findChild<CaixaPayeePicker *>()) {
                // Stored before the row count is tested: if the list stays empty until the
                // timeout, the picker is still returned and pickRow() reports the missing row.
                // Null means that no picker appeared.
                found = picker;
                return picker->list()->count() > 0;
            }
        }
        return false;
    });
    return found;
}

void pickRow(CaixaPayeePicker *picker, const QString &title) {
    ASSERT_TRUE(picker);
    QListWidget *list = picker->list();
    for (int i = 0; i < list->count(); ++i) {
        // Compares only the start, because a row's text may go on after the name.
        if (list->item(i)->text().startsWith(title)) {
            // Item views take mouse events on their viewport, and visualItemRect() is in viewport
            // coordinates, so the click has to be sent there.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            return;
        }
    }
    FAIL() << "no row " << title.toStdString();
}

// Waits until no message floats over the window, as a person waits for it to
// go before clicking what it covers.
void waitForSnackToGo(QWidget *window) {
    waitUntil([window] {
        QWidget *snack = QuarvFeedback::currentSnack(window);
        // Either no message exists or it is hidden. The outcome of the wait is not checked, so
        // after 8 seconds the test goes on and a click that is still covered fails at its own
        // place.
        return !snack || !snack->isVisible();
    }, 8s);
}

void press(QWidget *root, const QString &label) {
    QAbstractButton *button = findButton(root, label);
    ASSERT_TRUE(button) << label.toStdString();
    // The confirmation can be taller than its visible part, so the button is brought into view
    // before a click is sent to its position in the window.
    scrollIntoView(button);
    clickThroughWindow(button);
}

class CaixaPaymentPartiesFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        UserAccount account;
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"master"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
        // The list row carries just an id, a name and a line of keys. The keys and accounts to
        // choose from come from the separate GET for payee 8, which lets a test tell from the
        // request count whether the options were loaded.
        service.on("GET", kList,
                   FakeReply::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 8}, {"nome_completo", "Bia Lima"},
                                                                              {"chaves_pix", "bia@x.com"}}}},
                                               {"total_cadastros", 1}, {"total_filtrados", 1}}));
        service.on("GET", kPayee8, FakeReply::json(QJsonObject{{"data", bia()}}));
        host.resize(1200, 1000);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        closeAll();
        // The wedge service is one instance for the whole process, so a pause left behind by a
        // dialog would carry over into the next test.
        GlobalCupomWedgeService::instance().setPaused(false);
    }

    // Closes every open dialog and waits for the confirmation to end.
    void closeAll() {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // Runs after the routes are closed, since the task ends with its dialog and would
        // otherwise be waited for in vain. The optional is empty when no confirmation was opened.
        if (m_opening) {
            runTask(std::move(*m_opening));
            m_opening.reset();
        }
        pumpEvents(50ms);
    }

    QuarvDialogRoute *openDialog(const QJsonObject &lookup) {
        // Ends the previous confirmation, so a test may call this several times. Route pointers
        // from an earlier call must not be used afterwards.
        closeAll();
        CaixaFinancialConfirmRequest request;
        request.lookup = CaixaPaymentLookup::fromJson(lookup);
        request.hasOpenSession = true;
        // The title is worked out before the request is moved into the call below; after the move
        // its lookup could no longer be relied on.
        const QString title = request.lookup.isPurchase() ? kPurchaseTitle : u"Confirmação financeira — Venda"_s;
        m_opening.emplace(showCaixaFinancialConfirmationDialog(&host, std::move(request)));
        return waitForRoute(title);
    }

    static CaixaFinancialConfirmationForm *formOf(QuarvDialogRoute *route) {
        return route->findChild<CaixaFinancialConfirmationForm *>();
    }

    // Runs the payee change up to the option dialog's row.
    void changePayeeTo(QuarvDialogRoute *route, const QString &optionRow) {
        QPushButton *button = trocar(route, Texts::kQuemRecebe);
        ASSERT_TRUE(button);
        scrollIntoView(button);
        clickThroughWindow(button);
        ASSERT_NO_FATAL_FAILURE(pickRow(waitForPicker(), u"Bia Lima"_s));
        QuarvDialogRoute *choice = waitForRoute(u"Selecionar PIX ou conta de Bia Lima"_s);
        ASSERT_TRUE(choice);
        press(choice, optionRow);
    }

    QWidget host;

private:
    std::optional<QCoro::Task<std::optional<CaixaFinancialConfirmPayload>>> m_opening;
};

TEST_F(CaixaPaymentPartiesFlowTest, ThePartiesCardOfAPurchaseAndNoneForASale) {
    QuarvDialogRoute *route = openDialog(purchase(kVelho));
    ASSERT_TRUE(route);
    EXPECT_TRUE(findLabel(route, Texts::kParticipantes));
    // Nobody named as who brought: the payee, in both columns with its avatar.
    EXPECT_EQ(partyName(route, "caixaPartyTrouxe"), u"Velho Nome"_s);
    EXPECT_EQ(partyName(route, "caixaPartyRecebedor"), u"Velho Nome"_s);
    EXPECT_TRUE(partyColumn(route, "caixaPartyTrouxe")->findChild<UsuarioPagamentoAvatar *>());
    EXPECT_TRUE(partyColumn(route, "caixaPartyRecebedor")->findChild<UsuarioPagamentoAvatar *>());
    EXPECT_TRUE(findLabel(partyColumn(route, "caixaPartyTrouxe"), u"111.444.777-35 · (11) 3333-4444"_s));

    // Nothing named at all: "—" and the "?" circle.
    route = openDialog(QJsonObject{{"kind", "compra"}, {"valorFinal", 10}, {"orderPaymentInfo", QJsonObject{}}});
    ASSERT_TRUE(route);
    EXPECT_EQ(partyName(route, "caixaPartyTrouxe"), u"—"_s);
    EXPECT_EQ(partyColumn(route, "caixaPartyTrouxe")->findChild<QLabel *>(u"caixaPartyInitial"_s)->text(), u"?"_s);

    // The sale carries the same payee data as the purchase above, so the missing card and buttons
    // are due to the kind and not to missing data.
    route = openDialog(QJsonObject{{"kind", "venda"}, {"value", 100}, {"orderPaymentInfo", kVelho}});
    ASSERT_TRUE(route);
    EXPECT_FALSE(findLabel(route, Texts::kParticipantes));
    EXPECT_FALSE(findButton(route, Texts::kExibirPix));
    EXPECT_FALSE(findButton(route, Texts::kExibirDadosBancarios));
}

TEST_F(CaixaPaymentPartiesFlowTest, ChoosingAPixKeyWritesThePayeeToTheOrder) {
    service.on("POST", kOrderPayment, FakeReply::json(QJsonObject{{"ok", true}}));
    QuarvDialogRoute *route = openDialog(purchase(kVelho));
    ASSERT_TRUE(route);
    ASSERT_NO_FATAL_FAILURE(changePayeeTo(route, u"PIX: bia@x.com (email)"_s));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kOrderPayment) == 1; }));
    const QJsonObject body = service.lastRequest("POST", kOrderPayment).json().toObject();
    // The whole body is compared, so an extra field fails as well as a wrong one. Phone and
    // document are Bia's, so nothing of the previous payee is sent along.
    EXPECT_EQ(body, (QJsonObject{{"pagamento_id", 8}, {"nome_pix", "Bia Lima"}, {"chave_pix", "bia@x.com"},
                                 {"tipo_chave_pix", "email"}, {"tipo_pagamento", "pix"},
                                 {"contato_pix", "11987654321"}, {"cpf_cnpj", "52998224725"}}));
    ASSERT_TRUE(waitForSnack(Texts::kRecebedorGravado));
    EXPECT_EQ(partyName(route, "caixaPartyRecebedor"), u"Bia Lima"_s);
    // The change button must be usable once the write is done, so that another payee can still be
    // chosen.
    EXPECT_TRUE(trocar(route, Texts::kQuemRecebe)->isEnabled());
}

TEST_F(CaixaPaymentPartiesFlowTest, ChoosingAnAccountBlanksTheKeyAndSendsTheBankData) {
    service.on("POST", kOrderPayment, FakeReply::json(QJsonObject{{"ok", true}}));
    QuarvDialogRoute *route = openDialog(purchase(kVelho));
    ASSERT_TRUE(route);
    ASSERT_NO_FATAL_FAILURE(changePayeeTo(route, u"Conta: Banco Y 777"_s));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kOrderPayment) == 1; }));
    const QJsonObject body = service.lastRequest("POST", kOrderPayment).json().toObject();
    EXPECT_EQ(body.value(u"tipo_pagamento"_s).toString(), u"banco"_s);
    EXPECT_EQ(body.value(u"agencia"_s).toString(), u"0001"_s);
    EXPECT_EQ(body.value(u"conta"_s).toString(), u"777"_s);
    EXPECT_EQ(body.value(u"banco_nome"_s).toString(), u"Banco Y"_s);
    // The key fields are left out of the request altogether, while the state kept by the form is
    // checked separately below for an old key.
    EXPECT_FALSE(body.contains(u"chave_pix"_s));
    EXPECT_FALSE(body.contains(u"tipo_chave_pix"_s));
    const std::optional<QJsonObject> &info = formOf(route)->state().orderPaymentInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value(u"chave_pix"_s).toString(), QString());
    EXPECT_EQ(info->value(u"chavePix"_s).toString(), QString());

    // The summary now offers the bank data, with only the lines that hold something.
    ASSERT_TRUE(waitUntil([&] { return findButton(route, Texts::kExibirDadosBancarios) != nullptr; }));
    press(route, Texts::kExibirDadosBancarios);
    QuarvDialogRoute *bank = waitForRoute(u"Dados bancários"_s);
    ASSERT_TRUE(bank);
    auto *panel = bank->findChild<CaixaPaymentPixPanel *>();
    ASSERT_TRUE(panel);
    QStringList lines;
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        lines << label->text();
    }
    // Comparing the full list fixes the order of the lines too, and an additional label in the
    // panel would fail it.
    EXPECT_EQ(lines, (QStringList{u"Beneficiário: Bia Lima"_s, u"Banco: Banco Y"_s, u"Agência: 0001"_s,
                                  u"Conta: 777"_s, u"Tipo de conta: Corrente"_s}));
    EXPECT_TRUE(findButton(bank, u"Trocar chave ou conta"_s));
    EXPECT_TRUE(findButton(bank, u"Trocar recebedor"_s));
}

TEST_F(CaixaPaymentPartiesFlowTest, APayeeTheOrderDidNotTakeBlocksPayingUntilRetriedOrUndone) {
    int answered = 0;
    bool accept = false;
    // The handler reads "accept" when a request arrives, so setting it to true later changes the
    // next answer without registering the reply again. The counter tells the first write from the
    // retries.
    service.on("POST", kOrderPayment, [&](const RecordedRequest &) {
        ++answered;
        return accept ? FakeReply::json(QJsonObject{{"ok", true}}) : FakeReply::json(QJsonObject{}, 500);
    });
    QuarvDialogRoute *route = openDialog(purchase(kVelho));
    ASSERT_TRUE(route);
    ASSERT_NO_FATAL_FAILURE(changePayeeTo(route, u"PIX: bia@x.com (email)"_s));
    ASSERT_TRUE(waitForSnack(Texts::kRecebedorNaoGravado));
    // The card shows the new payee although the order refused it. Screen and order now disagree,
    // and that is the state in which paying has to be blocked.
    EXPECT_EQ(partyName(route, "caixaPartyRecebedor"), u"Bia Lima"_s);
    ASSERT_TRUE(waitUntil([&] { return findLabel(route, Texts::kRecebedorPendente) != nullptr; }));

    press(route, u"Confirmar"_s);
    QuarvDialogRoute *refusal = waitForRoute(u"Recebedor não gravado"_s);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(findLabel(refusal, Texts::kRecebedorPendente));
    // Confirming must stop at the refusal: the final payment question may not appear beside it.
    EXPECT_FALSE(findTopLevelWithText(u"Confirmação de pagamento"_s));
    // A retry the service refuses again keeps the refusal.
    press(refusal, Texts::kTentarNovamente);
    // The first answer was to the change itself, the second is to this retry. The counter rises
    // when the request arrives, before the form has dealt with the reply, hence the short pause
    // before the pending state is read.
    ASSERT_TRUE(waitUntil([&] { return answered == 2; }));
    pumpEvents(100ms);
    EXPECT_TRUE(formOf(route)->parties()->pendingPayeeMessage());

    accept = true;
    press(route, u"Confirmar"_s);
    refusal = waitForRoute(u"Recebedor não gravado"_s);
    ASSERT_TRUE(refusal);
    press(refusal, Texts::kTentarNovamente);
    ASSERT_TRUE(waitUntil([&] { return answered == 3; }));
    const QJsonObject resent = service.lastRequest("POST", kOrderPayment).json().toObject();
    // The retry has to send the payee still pending, with the key chosen earlier, without asking
    // for it again.
    EXPECT_EQ(resent.value(u"pagamento_id"_s).toInteger(), 8);
    EXPECT_EQ(resent.value(u"chave_pix"_s).toString(), u"bia@x.com"_s);
    ASSERT_TRUE(waitUntil([&] { return !formOf(route)->parties()->pendingPayeeMessage(); }));
    // Once the pending message is gone, the same button leads to the final payment question. Going
    // back from there ends the test without a payment.
    press(route, u"Confirmar"_s);
    QuarvDialogRoute *final = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(final);
    press(final, u"Voltar"_s);
}

TEST_F(CaixaPaymentPartiesFlowTest, UndoingAPayeeTheOrderDidNotTakePutsThePreviousOneBackAndSendsNothing) {
    service.on("POST", kOrderPayment, FakeReply::json(QJsonObject{}, 500));
    QuarvDialogRoute *route = openDialog(purchase(kVelho));
    ASSERT_TRUE(route);
    ASSERT_NO_FATAL_FAILURE(changePayeeTo(route, u"PIX: bia@x.com (email)"_s));
    ASSERT_TRUE(waitUntil([&] { return findLabel(route, Texts::kRecebedorPendente) != nullptr; }));
    // The undo button is searched inside the pending notice, and the notice is kept so that its
    // disappearance can be checked after the undo.
    QWidget *pending = route->findChild<QWidget *>(u"caixaPayeePending"_s);
    ASSERT_TRUE(pending && pending->isVisible());
    waitForSnackToGo(route);
    press(pending, Texts::kDesfazer);
    ASSERT_TRUE(waitUntil([&] { return partyName(route, "caixaPartyRecebedor") == u"Velho Nome"_s; }));
    // The name on the card is not enough: the form's state must hold the old key again, because
    // the payment data is read from there.
    EXPECT_EQ(formOf(route)->state().orderPaymentInfo()->value(u"chave_pix"_s).toString(), u"velho@x.com"_s);
    EXPECT_FALSE(pending->isVisible());
    // The one request is the refused write. The order still names the old payee, so undoing has
    // nothing to send.
    EXPECT_EQ(service.count("POST", kOrderPayment), 1);
    press(route, u"Confirmar"_s);
    QuarvDialogRoute *final = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(final);
    press(final, u"Voltar"_s);
}

TEST_F(CaixaPaymentPartiesFlowTest, AnOrderWithoutANumberChangesOnlyTheCard) {
    QuarvDialogRoute *route = openDialog(purchase(kVelho, QString()));
    ASSERT_TRUE(route);
    ASSERT_NO_FATAL_FAILURE(changePayeeTo(route, u"PIX: bia@x.com (email)"_s));
    ASSERT_TRUE(waitUntil([&] { return partyName(route, "caixaPartyRecebedor") == u"Bia Lima"_s; }));
    // The name changes without a request, so some time is allowed for a wrongly sent one to arrive
    // before the count is read.
    pumpEvents(100ms);
    EXPECT_EQ(service.count("POST", kOrderPayment), 0);
    EXPECT_FALSE(lastFeedback());
    EXPECT_FALSE(formOf(route)->parties()->pendingPayeeMessage());
}

TEST_F(CaixaPaymentPartiesFlowTest, ChoosingWhoBroughtWritesOnlyThatPerson) {
    bool accept = true;
    service.on("POST", kOrderPayment, [&](const RecordedRequest &) {
        return accept ? FakeReply::json(QJsonObject{{"ok", true}}) : FakeReply::json(QJsonObject{}, 500);
    });
    // A copy of the payee data with another person, id 4, as who brought, so the two columns start
    // with different names and a change in one can be told from a change in the other.
    QJsonObject info = kVelho;
    info.insert(u"responsavel_trouxe_pagamento_id"_s, 4);
    info.insert(u"responsavel_trouxe_nome"_s, u"Rui"_s);
    // The .invalid domain is reserved and never resolves, so the photo cannot come from the
    // network.
    info.insert(u"responsavel_trouxe_foto_url"_s, u"https://fotos.invalid/rui.png"_s);
    QuarvDialogRoute *route = openDialog(purchase(info));
    ASSERT_TRUE(route);
    EXPECT_EQ(partyName(route, "caixaPartyTrouxe"), u"Rui"_s);
    scrollIntoView(trocar(route, Texts::kQuemTrouxe));
    clickThroughWindow(trocar(route, Texts::kQuemTrouxe));
    ASSERT_NO_FATAL_FAILURE(pickRow(waitForPicker(), u"Bia Lima"_s));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kOrderPayment) == 1; }));
    // The body holds this one field and nothing of the payee, so writing who brought cannot
    // overwrite who receives.
    EXPECT_EQ(service.lastRequest("POST", kOrderPayment).json().toObject(),
              (QJsonObject{{"responsavel_trouxe_pagamento_id", 8}}));
    // The picker never asked for a key.
    EXPECT_EQ(service.count("GET", kPayee8), 0);
    ASSERT_TRUE(waitForSnack(Texts::kTrouxeGravado));
    EXPECT_EQ(partyName(route, "caixaPartyTrouxe"), u"Bia Lima"_s);
    EXPECT_EQ(partyName(route, "caixaPartyRecebedor"), u"Velho Nome"_s);
    // Rui's photo does not show under the new name.
    auto *avatar = partyColumn(route, "caixaPartyTrouxe")->findChild<UsuarioPagamentoAvatar *>();
    ASSERT_TRUE(avatar);
    // The old photo belonged to id 4. If it were kept after the change to id 8, the card would
    // show one person's face over another's name.
    EXPECT_FALSE(avatar->config().fotoUrl);

    accept = false;
    scrollIntoView(trocar(route, Texts::kQuemTrouxe));
    clickThroughWindow(trocar(route, Texts::kQuemTrouxe));
    ASSERT_NO_FATAL_FAILURE(pickRow(waitForPicker(), u"Bia Lima"_s));
    ASSERT_TRUE(waitForSnack(Texts::kTrouxeNaoGravado));
    EXPECT_EQ(partyName(route, "caixaPartyTrouxe"), u"Bia Lima"_s);
    // Who brought never holds the payment back.
    EXPECT_FALSE(formOf(route)->parties()->pendingPayeeMessage());
}

TEST_F(CaixaPaymentPartiesFlowTest, ClosingTheConfirmationFromOutsideEndsThePickerItOpened) {
    QuarvDialogRoute *route = openDialog(purchase(kVelho));
    ASSERT_TRUE(route);
    QPushButton *button = trocar(route, Texts::kQuemRecebe);
    ASSERT_TRUE(button);
    scrollIntoView(button);
    clickThroughWindow(button);
    CaixaPayeePicker *picker = waitForPicker();
    ASSERT_TRUE(picker);
    // The picker's route may be deleted together with the confirmation, so it is held by a guarded
    // pointer; the raw picker pointer is not used after the close.
    QPointer<QuarvDialogRoute> pickerRoute = QuarvDialogRoute::enclosing(picker);
    route->closeWith(std::nullopt);
    // Deleted or merely hidden both count as ended.
    ASSERT_TRUE(waitUntil([&] { return !pickerRoute || !pickerRoute->isVisible(); }));
    pumpEvents(50ms);
    EXPECT_EQ(service.count("POST", kOrderPayment), 0);
}

// The payment text a BR Code parser of its own reads: {"error", "key", "amount", "txid", "crc"}.
QJsonObject parseBrCode(const QString &code) {
    const QString tools = qv::test::testSourceDir() + u"/tests/tools/node/node_modules/pix-utils"_s;
    if (!QFileInfo::exists(tools)) {
        ADD_FAILURE() << "pix-utils missing (scripts/setup.sh installs it): " << tools.toStdString();
        return {};
    }
    // With "node -e" the first extra argument is process.argv[1], so the package path is 1 and the
    // code is 2. The last four characters of a BR Code are its CRC, computed over everything
    // before them, which is why the script slices there.
    const QString script = uR"(
        const pix = require(process.argv[1]);
        const crc = require(process.argv[1] + '/dist/main/crc.js');
        const code = process.argv[2];
        const parsed = pix.parsePix(code);
        console.log(JSON.stringify({error: pix.hasError(parsed), key: parsed.pixKey,
            amount: parsed.transactionAmount, txid: parsed.txid,
            crc: crc.computeCRC(code.slice(0, -4)) === code.slice(-4)}));)"_s;
    QProcess node;
    node.start(u"node"_s, {u"-e"_s, script, tools, code});
    // The wait also fails when node cannot be started. ADD_FAILURE is used because this function
    // returns a value and the fatal macros work only in void functions.
    if (!node.waitForFinished(30000) || node.exitCode() != 0) {
        ADD_FAILURE() << "node failed: " << node.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

// The PIX dialog of the payment data, opened from the summary: its panel.
CaixaPaymentPixPanel *openPix(QuarvDialogRoute *route) {
    // A non-fatal check, since this helper returns a pointer; the null returns below leave it to
    // the caller's ASSERT to stop the test.
    EXPECT_TRUE(waitUntil([&] { return findButton(route, Texts::kExibirPix) != nullptr; }));
    QAbstractButton *button = findButton(route, Texts::kExibirPix);
    if (!button) return nullptr;
    scrollIntoView(button);
    clickThroughWindow(button);
    QuarvDialogRoute *pix = waitForRoute(u"Pagamento PIX"_s);
    return pix ? pix->findChild<CaixaPaymentPixPanel *>() : nullptr;
}

TEST_F(CaixaPaymentPartiesFlowTest, TheQrOfThePixDialogIsThePayloadItCopies) {
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg is not installed";
    // The key is a CPF written with punctuation and has no type, so the payload's key has to be
    // worked out from the text alone.
    QJsonObject info{{"pagamento_id", 3}, {"nome_pix", "Ana Souza"}, {"chave_pix", "529.982.247-25"},
                     {"cpf_cnpj", "529.982.247-25"}};
    QuarvDialogRoute *route = openDialog(purchase(info, u"4000"_s, 1234.5));
    ASSERT_TRUE(route);
    CaixaPaymentPixPanel *panel = openPix(route);
    ASSERT_TRUE(panel);
    auto *qr = panel->findChild<QLabel *>(u"caixaPixQr"_s);
    ASSERT_TRUE(qr);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"qr.png"_s);
    ASSERT_TRUE(qr->grab().save(file));
    QProcess decode;
    // The raw option drops the barcode type that zbarimg otherwise prints before the data, so the
    // output is the payload and a line end, which is trimmed.
    decode.start(zbarimg, {u"--raw"_s, u"-q"_s, file});
    ASSERT_TRUE(decode.waitForFinished(30000));
    const QString scanned = QString::fromUtf8(decode.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(scanned.isEmpty());

    // Cleared first, so the text found afterwards can come only from the copy button.
    QGuiApplication::clipboard()->clear();
    press(panel, u"Copiar copia e cola"_s);
    ASSERT_TRUE(waitForSnack(u"Código copia e cola PIX copiado!"_s));
    // Over the PIX dialog the person is looking at, not over the confirmation beneath.
    QWidget *notice = QuarvFeedback::currentSnack(panel);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->window(), panel->window());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), scanned);
    EXPECT_TRUE(findButton(panel, u"Chave PIX: 529.982.247-25"_s));
    EXPECT_TRUE(findLabel(panel, u"Beneficiário: Ana Souza"_s));

    const QJsonObject parsed = parseBrCode(scanned);
    // A missing "error" field counts as an error, so the empty object returned when node fails
    // cannot pass. The key is checked as bare digits, while the button above keeps the
    // punctuation.
    EXPECT_FALSE(parsed.value(u"error"_s).toBool(true)) << scanned.toStdString();
    EXPECT_TRUE(parsed.value(u"crc"_s).toBool());
    EXPECT_EQ(parsed.value(u"key"_s).toString(), u"52998224725"_s);
    EXPECT_DOUBLE_EQ(parsed.value(u"amount"_s).toDouble(), 1234.5);
    // BR Code fields are written as id, length and value: 54 is the amount, 07 its length and
    // 1234.50 the seven characters, so 1234.5 must be padded to two decimals.
    EXPECT_TRUE(scanned.contains(u"54071234.50"_s)) << scanned.toStdString();
    // The 12 matches the session saved in SetUp and 4000 is the order number. With the preference
    // switched off, as in the next test, the id becomes "***".
    EXPECT_EQ(parsed.value(u"txid"_s).toString(), u"QV12P4000"_s);
}

TEST_F(CaixaPaymentPartiesFlowTest, ThePixPayloadsKeyKindAndTransactionId) {
    runTask(CouponPreferences::setPixQrIncludeOrderTxid(false));
    // The first two keys both have eleven digits and no type. Only 52998224725 has valid CPF check
    // digits, and it is also the payee's own document, so it stays as it is, while 11987654321 is
    // taken as a phone and gets +55. The third covers a type spelled "E-mail".
    const struct {
        const char *key;
        const char *type;
        const char *encoded;
    } cases[] = {
        {"11987654321", "", "+5511987654321"},
        {"52998224725", "", "52998224725"},
        {"ana@x.com", "E-mail", "ana@x.com"},
    };
    for (const auto &c : cases) {
        QJsonObject info{{"pagamento_id", 3}, {"nome_pix", "Ana Souza"}, {"chave_pix", c.key},
                         {"tipo_chave_pix", c.type}, {"cpf_cnpj", "529.982.247-25"}};
        QuarvDialogRoute *route = openDialog(purchase(info, u"4000"_s, 10));
        ASSERT_TRUE(route);
        CaixaPaymentPixPanel *panel = openPix(route);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->payload());
        const QJsonObject parsed = parseBrCode(*panel->payload());
        EXPECT_FALSE(parsed.value(u"error"_s).toBool(true)) << c.key;
        EXPECT_EQ(parsed.value(u"key"_s).toString(), QString::fromLatin1(c.encoded)) << c.key;
        EXPECT_EQ(parsed.value(u"txid"_s).toString(), u"***"_s) << c.key;
    }

    // A beneficiary alone: the dialog without a QR, with the change buttons.
    QuarvDialogRoute *route = openDialog(purchase(QJsonObject{{"nome_pix", "Só Nome"}}));
    ASSERT_TRUE(route);
    CaixaPaymentPixPanel *panel = openPix(route);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->payload());
    EXPECT_FALSE(panel->findChild<QLabel *>(u"caixaPixQr"_s));
    EXPECT_FALSE(findButton(panel, u"Copiar copia e cola"_s));
    EXPECT_TRUE(findButton(panel, u"Trocar recebedor"_s));
}

}  // namespace caixa_payment_parties_flow_test
