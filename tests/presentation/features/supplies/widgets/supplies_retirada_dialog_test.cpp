// The withdrawal dialog offscreen over a window, against the loopback fake
// service: the checks before sending, the exit written, and one exit per
// confirmation however the button is pressed or the answer is lost.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/supplies_itens_rules.h"
#include "presentation/features/supplies/state/supplies_providers.h"
#include "presentation/features/supplies/widgets/supplies_retirada_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace supplies_retirada_dialog_test {

// The fake route, the POST count and the hold and release calls share this path, so they must all
// use the same constant to mean the same requests.
const QString kMovimentos = u"/api/supplies/stock/movements"_s;
using Textos = SuppliesItensTexts;

// Runs the dialog as a coroutine and stores its answer where the test can poll it. Until the
// dialog's task ends the optional stays empty, so has_value() means the dialog has answered. The
// arguments come by value because the coroutine outlives the call that starts it, and the shared
// pointer keeps the slot alive for as long as the coroutine may write to it.
QCoro::Task<> abrirGuardando(QWidget *host, QJsonObject item, QList<QJsonObject> funcionarios,
                             std::shared_ptr<std::optional<bool>> resultado) {
    auto abrindo = abrirRetiradaItem(host, &suppliesControllerProvider(AppScope::root()), std::move(item),
                                     std::move(funcionarios));
    *resultado = co_await std::move(abrindo);
}

// Holds the window, the fake service's data and the dialog's answer for each test. A test sets the
// balances, variations or queued replies first and then calls abrir(), because the dialog asks the
// service for them as it opens.
class SuppliesRetiradaDialogTest : public ServiceTestFixture {
protected:
    // Service routes, session and signed-in user must all be in place before a dialog opens. The
    // login given here, ana.lima, is what the tests expect back as usuario_login in the body of an
    // exit.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        signInTestUser(3, u"ana.lima"_s, u"gerente"_s);
        // The reply is built on each request rather than once here, so variations that a test
        // assigns after SetUp are still the ones served.
        service.on(u"GET"_s, u"/api/supplies/items/7/variations"_s,
                   [this](const RecordedRequest &) { return FakeReply::json(variacoes); });
        // A variation listed in saldoPorVariacao gets its own balance, and a request without a
        // listed variation falls back to saldo. With {12: 1, 13: 6}, variacao_id 13 answers 6,
        // while a request for the item alone answers 2.
        service.on(u"GET"_s, u"/api/supplies/stock/saldo"_s, [this](const RecordedRequest &r) {
            const QString variacao = r.query.queryItemValue(u"variacao_id"_s);
            return FakeReply::json(QJsonObject{{"saldo", saldoPorVariacao.value(variacao, saldo)}});
        });
        // Queued replies are used up in order, one per POST. Once the queue is empty each exit
        // succeeds with 201, so a test only queues the failures it needs.
        service.on(u"POST"_s, kMovimentos, [this](const RecordedRequest &) {
            if (respostas.empty()) {
                return FakeReply::json(QJsonObject{{"id", 90}}, 201);
            }
            // The reply is copied out before pop_front(), which destroys the element that front()
            // refers to.
            FakeReply reply = respostas.front();
            respostas.pop_front();
            return reply;
        });
        // The window has to be exposed before a test starts, since the helpers send clicks and
        // keys through it and wait for keyboard focus.
        host = std::make_unique<QWidget>();
        host->resize(900, 760);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // Dialogs still open are closed first, so the coroutine waiting on each one can finish while
    // the host still exists. The events are pumped before the host goes, to let that happen, and
    // again afterwards for work its destruction leaves queued.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        host.reset();
        pumpEvents();
    }

    // Starts the dialog without waiting for its answer, which arrives later in resultado, and
    // returns once it is visible. The wait can also run out, so callers assert the pointer before
    // they use it.
    SuppliesRetiradaDialog *abrir() {
        spawn(abrirGuardando(host.get(), QJsonObject{{"id", 7}, {"nome", "Luva nitrílica"}, {"unidade", "par"}},
                             funcionarios, resultado));
        SuppliesRetiradaDialog *dialog = nullptr;
        // The dialog may sit under the host's window or under a top-level window of its own, so
        // both places are searched. A hidden match among the top-level windows is reset to null,
        // and the search goes on with the next one.
        waitUntil([&] {
            dialog = host->window()->findChild<SuppliesRetiradaDialog *>();
            if (!dialog) {
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    if ((dialog = top->findChild<SuppliesRetiradaDialog *>()) && dialog->isVisible()) {
                        break;
                    }
                    dialog = nullptr;
                }
            }
            return dialog && dialog->isVisible();
        });
        if (dialog) {
            pumpEvents();
        }
        return dialog;
    }

    // Replaces the quantity with real key presses, so the field's own input handling takes part.
    // An ASSERT in here only leaves this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void digitarQuantidade(SuppliesRetiradaDialog *dialog, const QString &texto) {
        QLineEdit *edit = dialog->quantidadeEdit();
        edit->setFocus();
        // Keys go to the widget that has focus, so typing before the edit has it would lose them.
        ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
        edit->selectAll();
        // Typing no characters would leave the selected text in place, so an empty quantity is
        // made by deleting the selection.
        if (texto.isEmpty()) {
            pressKeyThroughWindow(dialog->window(), Qt::Key_Backspace);
        } else {
            typeThroughWindow(dialog->window(), texto);
        }
        ASSERT_EQ(edit->text(), texto);
    }

    // Selects by the item's data and not by its label or position. An unknown type would give
    // index -1 and clear the combo.
    void escolherTipo(SuppliesRetiradaDialog *dialog, const char *tipo) {
        QComboBox *combo = dialog->tipoCombo();
        combo->setCurrentIndex(combo->findData(QString::fromLatin1(tipo)));
    }

    // Counts exits that reached the service, including one whose answer is still held back.
    int posts() const { return service.count(u"POST"_s, kMovimentos); }

    // Left empty, the item has no variations and the dialog hides that field.
    QJsonArray variacoes;
    double saldo = 2;
    QHash<QString, double> saldoPorVariacao;
    std::deque<FakeReply> respostas;
    // The order matters to the tests, which choose by index: 0 is employee 31 and 1 is employee
    // 44.
    QList<QJsonObject> funcionarios{QJsonObject{{"codigo", 31}, {"nome", "Bruno Alves"}},
                                    QJsonObject{{"codigo", 44}, {"nome", "Carla Dias"}}};
    std::unique_ptr<QWidget> host;
    std::shared_ptr<std::optional<bool>> resultado = std::make_shared<std::optional<bool>>();
};

TEST_F(SuppliesRetiradaDialogTest, OpensWithTheItemsBalanceAndTheFieldsOfConsumption) {
    SuppliesRetiradaDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(findWidgetWithText(dialog, u"Retirar: Luva nitrílica"_s));
    EXPECT_EQ(dialog->tipoCombo()->currentText(), Textos::consumoGeral);
    EXPECT_EQ(dialog->quantidadeEdit()->text(), u"1"_s);
    EXPECT_EQ(dialog->saldoLabel()->text(), u"Saldo atual: 2,00"_s);
    EXPECT_FALSE(dialog->colaboradorCampo()->isVisible());
    EXPECT_FALSE(dialog->variacaoCampo()->isVisible()) << "the item has no variations";
    // With no variation to choose, the balance must be asked for the item alone, so the query
    // carries item_id and no variacao_id.
    const RecordedRequest saldoPedido = service.lastRequest(u"GET"_s, u"/api/supplies/stock/saldo"_s);
    EXPECT_EQ(saldoPedido.query.queryItemValue(u"item_id"_s), u"7"_s);
    EXPECT_FALSE(saldoPedido.query.hasQueryItem(u"variacao_id"_s));
}

// The quantity stays at 3 against a balance of 2 throughout, so only the type decides the outcome.
// Consumption is refused, protective equipment is refused first for the missing employee and then
// for the balance, and the adjustment goes through.
TEST_F(SuppliesRetiradaDialogTest, ConsumptionAndProtectiveEquipmentOverTheBalanceSendNothingAnAdjustmentIsSent) {
    SuppliesRetiradaDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(digitarQuantidade(dialog, u"3"_s));

    clickThroughWindow(dialog->retirarButton());
    EXPECT_TRUE(waitForSnack(u"Saldo insuficiente: 2,00"_s));

    escolherTipo(dialog, kRetiradaEpi);
    ASSERT_TRUE(dialog->colaboradorCampo()->isVisible());
    EXPECT_EQ(dialog->colaboradorCombo()->currentIndex(), -1) << "no employee is chosen at first";
    clickThroughWindow(dialog->retirarButton());
    EXPECT_TRUE(waitForSnack(u"Selecione o funcionário para entrega de EPI"_s));
    EXPECT_EQ(lastFeedback()->duration, 4000ms);
    dialog->colaboradorCombo()->setCurrentIndex(0);
    clickThroughWindow(dialog->retirarButton());
    EXPECT_TRUE(waitForSnack(u"Saldo insuficiente: 2,00"_s));
    // A request sent by mistake would arrive a little later, so the service gets time to record it
    // before the count is checked.
    pumpEvents(40ms);
    EXPECT_EQ(posts(), 0);

    escolherTipo(dialog, kRetiradaAjuste);
    EXPECT_FALSE(dialog->colaboradorCampo()->isVisible());
    clickThroughWindow(dialog->retirarButton());
    // The answer is set only after the dialog's task has ended, so from here on the request has
    // been made and answered.
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    EXPECT_TRUE(**resultado);
    ASSERT_EQ(posts(), 1);
    const RecordedRequest sent = service.lastRequest(u"POST"_s, kMovimentos);
    // The whole object is compared, so an extra key fails as much as a missing one. Employee 31
    // was chosen a moment earlier and must not appear here.
    EXPECT_EQ(sent.json().toObject(), (QJsonObject{{"item_id", 7},
                                                   {"tipo", "SAIDA"},
                                                   {"quantidade", 3},
                                                   {"origem", "AJUSTE"},
                                                   {"usuario_login", "ana.lima"}}))
        << "no employee once the type is not EPI";
    EXPECT_FALSE(sent.header("Idempotency-Key").isEmpty());
    EXPECT_TRUE(waitForSnack(Textos::retiradaRegistrada));
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no code was asked and the dialog closed";
}

TEST_F(SuppliesRetiradaDialogTest, TheTypedQuantityReadsWithACommaAndTextThatDoesNotReadSendsNothing) {
    SuppliesRetiradaDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    // Three ways to have no usable quantity: text that is no number, a number that is not above
    // zero, and an empty field.
    for (const QString &recusada : {u"abc"_s, u"0"_s, u""_s}) {
        ASSERT_NO_FATAL_FAILURE(digitarQuantidade(dialog, recusada));
        clickThroughWindow(dialog->retirarButton());
    }
    pumpEvents(60ms);
    EXPECT_EQ(posts(), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(lastFeedback()) << "a quantity that is not above 0 shows nothing";

    // The comma is the decimal separator, so 1,5 is sent as the number 1.5. The note loses the
    // spaces around it, and the previous test shows that an untouched note adds no key to the
    // body.
    ASSERT_NO_FATAL_FAILURE(digitarQuantidade(dialog, u"1,5"_s));
    dialog->observacaoEdit()->setText(u"  troca de turno "_s);
    clickThroughWindow(dialog->retirarButton());
    ASSERT_TRUE(waitUntil([&] { return posts() == 1; }));
    EXPECT_EQ(service.lastRequest(u"POST"_s, kMovimentos).json().toObject(),
              (QJsonObject{{"item_id", 7},
                           {"tipo", "SAIDA"},
                           {"quantidade", 1.5},
                           {"origem", "CONSUMO"},
                           {"usuario_login", "ana.lima"},
                           {"observacao", "troca de turno"}}));
}

TEST_F(SuppliesRetiradaDialogTest, TheProtectiveEquipmentDeliveryNamesTheEmployeeChosenAgainAfterAnotherType) {
    variacoes = QJsonArray{QJsonObject{{"id", 12}, {"descricao", "P"}}, QJsonObject{{"id", 13}, {"descricao", "G"}}};
    // Set before the dialog opens, because the first variation is selected at once and its balance
    // of 1 is the first one shown.
    saldoPorVariacao = {{u"12"_s, 1}, {u"13"_s, 6}};
    SuppliesRetiradaDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->variacaoCampo()->isVisible());
    EXPECT_EQ(dialog->variacaoCombo()->currentText(), u"P"_s);
    EXPECT_EQ(dialog->saldoLabel()->text(), u"Saldo atual: 1,00"_s);

    // The check uses the balance of the variation chosen.
    ASSERT_NO_FATAL_FAILURE(digitarQuantidade(dialog, u"2,5"_s));
    clickThroughWindow(dialog->retirarButton());
    EXPECT_TRUE(waitForSnack(u"Saldo insuficiente: 1,00"_s));
    dialog->variacaoCombo()->setCurrentIndex(1);
    // The exit sent later depends on the new balance: 2.5 is over the 1 of P but within the 6 of
    // G. Waiting for the label makes sure the dialog has it.
    ASSERT_TRUE(waitUntil([&] { return dialog->saldoLabel()->text() == u"Saldo atual: 6,00"_s; }));

    escolherTipo(dialog, kRetiradaEpi);
    dialog->colaboradorCombo()->setCurrentIndex(1);
    // Leaving the protective equipment type and coming back must forget the employee, so a
    // delivery can't go out under a name picked earlier. The index is -1 again and sending is
    // refused until someone is chosen.
    escolherTipo(dialog, kRetiradaConsumo);
    escolherTipo(dialog, kRetiradaEpi);
    EXPECT_EQ(dialog->colaboradorCombo()->currentIndex(), -1);
    clickThroughWindow(dialog->retirarButton());
    EXPECT_TRUE(waitForSnack(u"Selecione o funcionário para entrega de EPI"_s));
    dialog->colaboradorCombo()->setCurrentIndex(1);
    clickThroughWindow(dialog->retirarButton());
    ASSERT_TRUE(waitUntil([&] { return posts() == 1; }));
    EXPECT_EQ(service.lastRequest(u"POST"_s, kMovimentos).json().toObject(),
              (QJsonObject{{"item_id", 7},
                           {"variacao_id", 13},
                           {"tipo", "SAIDA"},
                           {"quantidade", 2.5},
                           {"origem", "EPI_FUNCIONARIO"},
                           {"codigo_funcionario", 44},
                           {"usuario_login", "ana.lima"}}));
}

TEST_F(SuppliesRetiradaDialogTest, ADoubleClickSendsOneExitAndRetirarIsBusyWhileItRuns) {
    // Holding the answer keeps the first exit in flight, which is the only time when further
    // presses could send another.
    service.hold(kMovimentos);
    SuppliesRetiradaDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    QTest::mouseDClick(dialog->retirarButton(), Qt::LeftButton);
    clickThroughWindow(dialog->retirarButton());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kMovimentos) == 1; }));
    EXPECT_TRUE(dialog->isSaving());
    EXPECT_FALSE(dialog->retirarButton()->isEnabled());
    EXPECT_FALSE(dialog->cancelarButton()->isEnabled());
    // Gives a second POST from the extra presses time to show up before the count is checked.
    pumpEvents(60ms);
    EXPECT_EQ(posts(), 1);
    service.release(kMovimentos);
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    EXPECT_TRUE(**resultado);
    EXPECT_EQ(posts(), 1);
}

TEST_F(SuppliesRetiradaDialogTest, ALostOrRefusedAnswerKeepsTheDialogAndRetirarRepeatsTheSameKey) {
    // The service receives and counts this exit, but the connection drops before the answer, so
    // the dialog can't know that it was written. That is the case the repeated key exists for.
    FakeReply perdida = FakeReply::empty(201);
    perdida.dropConnection = true;
    respostas = {perdida, FakeReply::json(QJsonObject{{"error", "x"}}, 500)};
    SuppliesRetiradaDialog *dialog = abrir();
    ASSERT_TRUE(dialog);

    clickThroughWindow(dialog->retirarButton());
    ASSERT_TRUE(waitUntil([&] { return dialog->erroLabel()->isVisible(); }));
    EXPECT_EQ(dialog->erroLabel()->text(), Textos::falhaRegistrar);
    EXPECT_TRUE(waitForSnack(Textos::falhaRegistrar));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isSaving());
    // One press may reach the service more than once, so the later checks compare with this count
    // and don't assume 1.
    const int primeiro = posts();
    ASSERT_GE(primeiro, 1);

    clickThroughWindow(dialog->retirarButton());
    // The error text is already there from the first failure and proves nothing about the second
    // attempt. A higher count together with the end of saving does.
    ASSERT_TRUE(waitUntil([&] { return posts() > primeiro && !dialog->isSaving(); }));
    EXPECT_EQ(dialog->erroLabel()->text(), Textos::falhaRegistrar) << "the 500 is a failure too";
    const int segundo = posts();

    // Other values are another exit.
    ASSERT_NO_FATAL_FAILURE(digitarQuantidade(dialog, u"2"_s));
    clickThroughWindow(dialog->retirarButton());
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    EXPECT_TRUE(**resultado);

    // The first segundo requests must share one key and one body, and only the last, with the new
    // quantity, has another key. If segundo is 2, requests 0 and 1 match and request 2 differs.
    const QList<RecordedRequest> enviados = service.requestsTo(u"POST"_s, kMovimentos);
    ASSERT_EQ(enviados.size(), segundo + 1);
    const QByteArray chave = enviados.first().header("Idempotency-Key");
    ASSERT_FALSE(chave.isEmpty());
    for (int i = 0; i < segundo; ++i) {
        EXPECT_EQ(enviados.at(i).header("Idempotency-Key"), chave) << i;
        EXPECT_EQ(enviados.at(i).body, enviados.first().body);
    }
    EXPECT_NE(enviados.last().header("Idempotency-Key"), chave);
}

}  // namespace supplies_retirada_dialog_test
