// The new account entry dialog against the loopback fake service: its checks,
// the debt question, the credit concession around an advance, and one key for
// one entry across retries.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/clients/widgets/client_account_new_entry_dialog.h"
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"
#include "presentation/features/clients/widgets/credito_concessao_flow.h"
#include "presentation/widgets/form_text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The 9 in these paths is the id SetUp gives the client, and the 81 in the link path is the
// solicitacaoId put into the faked request answer. Change one side alone and a POST from the
// dialog no longer meets its handler.
const QString kNewEntryEntries = u"/api/clients/9/account-current/entries"_s;
const QString kNewEntrySimular = u"/api/clients/9/credito/simular"_s;
const QString kNewEntrySolicitar = u"/api/clients/9/credito/solicitar"_s;
const QString kNewEntryVincular = u"/api/clients/9/credito/solicitacoes/81/vincular"_s;

// Just the code varies; the label stays "Negar" whatever is passed in. The simulate and request
// handlers both answer with this body, and the request handler adds solicitacaoId to it.
QJsonObject newEntrySimulation(const char *codigo) {
    return QJsonObject{{"cliente", QJsonObject{{"nome", "Ferro Velho Silva"}}},
                       {"decisao", QJsonObject{{"codigo", codigo}, {"rotulo", "Negar"}}}};
}

// The dialog runs as a coroutine over host while the test drives its widgets and then reads
// result. The simulate and entry handlers read simularStatus and dropCreations when a request
// arrives, so a test can set them after SetUp, as long as it does so before saving.
class ClientAccountNewEntryDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion leaves just the function it stands in. Without this wrapper a failed
        // base SetUp would let this one carry on and register handlers on a service that is not
        // ready.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        client.nome = u"Ferro Velho Silva"_s;
        client.id = u"9"_s;
        client.saldoContaCorrente = 0;
        service.on("POST", kNewEntrySimular,
                   [this](const RecordedRequest &) { return FakeReply::json(newEntrySimulation("NEGAR"), simularStatus); });
        service.on("POST", kNewEntrySolicitar, [](const RecordedRequest &) {
            QJsonObject answer = newEntrySimulation("NEGAR");
            answer.insert("solicitacaoId", 81);
            return FakeReply::json(answer);
        });
        service.on("POST", kNewEntryVincular, FakeReply::json(QJsonObject{{"success", true}}));
        // With dropCreations at 1 the first POST loses its connection and the second gets the
        // normal answer. The balance of -250 and the movement id 4401 are fixed here and do not
        // follow the amount sent, which is why tests with quite different amounts all expect
        // closedWith(-250.0).
        service.on("POST", kNewEntryEntries, [this](const RecordedRequest &) {
            if (dropCreations > 0) {
                --dropCreations;
                FakeReply dropped;
                dropped.dropConnection = true;
                return dropped;
            }
            return FakeReply::json(QJsonObject{{"saldo_conta_corrente", -250.0}, {"movimento", QJsonObject{{"id", 4401}}}});
        });
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // A test may end with its dialog, or a question over it, still showing. Closing the routes
        // without a value and pumping events lets the waiting coroutine finish while result, which
        // it writes through a pointer, still exists.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Opens the dialog; the form it shows.
    ClientAccountNewEntryForm *open(std::optional<double> saldo = std::nullopt) {
        auto showing = showClientAccountEntryDialog(&host, client, saldo);
        // The lambda captures nothing and takes the task and the output pointer as parameters.
        // Parameters are kept in the coroutine's frame, whereas captures would live in the
        // temporary lambda object, gone at the end of this statement while the coroutine is still
        // suspended.
        running = [](QCoro::Task<std::optional<double>> t, std::optional<std::optional<double>> *out) -> QCoro::Task<> {
            *out = co_await std::move(t);
        }(std::move(showing), &result);
        route = waitForRoute(ClientAccountEntryTexts::kTitle);
        // ASSERT needs a function returning void, so a missing route is recorded here and null is
        // returned. Callers assert on the form before they use it.
        EXPECT_TRUE(route);
        return route ? route->findChild<ClientAccountNewEntryForm *>() : nullptr;
    }

    // The field is emptied first so that the text replaces a default or what an earlier case left,
    // instead of being added to it. With an empty text the field simply ends up blank, which the
    // last term case needs.
    void type(QWidget *field, const QString &text) {
        if (auto *line = qobject_cast<QLineEdit *>(field)) {
            line->clear();
        } else if (auto *multi = qobject_cast<QPlainTextEdit *>(field)) {
            multi->clear();
        }
        click(field);
        field->setFocus();
        typeThroughWindow(route, text);
    }

    // The index is the position in the box: 1 is sent as PAGAMENTO_CLIENTE and 3 is the negative
    // adjustment. A test that leaves the box alone saves an ADIANTAMENTO.
    void chooseTipo(ClientAccountNewEntryForm *form, int index) {
        form->tipoBox()->setFocus();
        form->tipoBox()->setCurrentIndex(index);
    }

    void save() { clickThroughWindow(findButton(route, u"Salvar"_s)); }

    // The wait ends as soon as the dialog finishes in whatever way, and the comparison then covers
    // the inner value. A dialog that closed without a balance therefore fails at once instead of
    // running into the timeout.
    bool closedWith(double saldo) {
        return waitUntil([&] { return result.has_value(); }) && *result == std::optional<double>(saldo);
    }

    ContactSummary client;
    QWidget host;
    // A QPointer turns null when the route is destroyed, so it can still be tested after the
    // dialog has closed.
    QPointer<QuarvDialogRoute> route;
    std::optional<QCoro::Task<>> running;
    // An empty outer optional means the dialog is still running. An outer value with an empty
    // inner one means it closed without a balance, and with both set it closed with that balance.
    std::optional<std::optional<double>> result;
    int simularStatus = 200;
    int dropCreations = 0;
};

TEST_F(ClientAccountNewEntryDialogTest, AmountsAndTermsAreCheckedBeforeAnythingIsSent) {
    ClientAccountNewEntryForm *form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->prazoField()->text(), u"30"_s);
    EXPECT_EQ(form->hintLabel()->text(), ClientAccountEntryTexts::kHintDebito);

    struct Case {
        QString valor;
        QString prazo;
        QString error;
    };
    // The amounts cover more than plain nonsense: "0,005" is above zero but less than a cent, and
    // "1e3" is a number to parsers that take exponents. The last two rows keep a valid amount, so
    // the term alone can cause the error.
    const QList<Case> cases{
        {u"0"_s, u"30"_s, ClientAccountEntryTexts::kValorInvalido},
        {u"abc"_s, u"30"_s, ClientAccountEntryTexts::kValorInvalido},
        {u"1.234,5x"_s, u"30"_s, ClientAccountEntryTexts::kValorInvalido},
        {u"0,005"_s, u"30"_s, ClientAccountEntryTexts::kValorInvalido},
        {u"1e3"_s, u"30"_s, ClientAccountEntryTexts::kValorInvalido},
        {u"-50"_s, u"30"_s, ClientAccountEntryTexts::kValorInvalido},
        {u"50"_s, u"0"_s, ClientAccountEntryTexts::kPrazoInvalido},
        {u"50"_s, QString(), ClientAccountEntryTexts::kPrazoInvalido},
    };
    for (const Case &c : cases) {
        type(form->valorField()->lineEdit(), c.valor);
        type(form->prazoField()->lineEdit(), c.prazo);
        save();
        EXPECT_TRUE(waitUntil([&] { return form->errorLabel()->isVisible() && form->errorLabel()->text() == c.error; }))
            << c.valor.toStdString() << " / " << c.prazo.toStdString() << ": " << form->errorLabel()->text().toStdString();
    }
    // No request of any kind went out, so a refused form does not even ask for the credit
    // simulation.
    EXPECT_TRUE(service.requests().isEmpty());

    // A client payment ignores the term and is read as pt-BR money: "1.000" is a thousand.
    chooseTipo(form, 1);
    EXPECT_EQ(form->hintLabel()->text(), ClientAccountEntryTexts::kHintCredito);
    EXPECT_FALSE(form->prazoField()->isVisibleTo(form));
    // The last case left the term blank, which blocked an advance a moment ago. The save below
    // must pass all the same, because the term does not count for this kind of entry and
    // prazo_dias is left out of the body.
    type(form->valorField()->lineEdit(), u"1.000"_s);
    save();
    ASSERT_TRUE(closedWith(-250.0));
    const QJsonObject sent = service.lastRequest(u"POST"_s, kNewEntryEntries).json().toObject();
    EXPECT_EQ(sent.value("tipo_movimento").toString(), u"PAGAMENTO_CLIENTE"_s);
    EXPECT_DOUBLE_EQ(sent.value("valor").toDouble(), 1000);
    EXPECT_FALSE(sent.contains("prazo_dias"));
    EXPECT_EQ(service.count(u"POST"_s, kNewEntrySimular), 0);
}

TEST_F(ClientAccountNewEntryDialogTest, DigitsTypedAsSoonAsTheDialogShowsLandInTheAmount) {
    ClientAccountNewEntryForm *form = open();
    ASSERT_TRUE(form);
    // Key presses follow the window that has the focus, so typing before the dialog's window has
    // it would send the digits elsewhere. The type() helper would defeat this test, since it
    // clicks and focuses the field itself.
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == route->windowHandle(); }));
    // Nothing clicked first: the keys go wherever the dialog put the focus.
    typeAsKeyboard(u"150"_s);
    EXPECT_EQ(QApplication::focusWidget(), form->valorField()->lineEdit());
    EXPECT_EQ(form->valorField()->lineEdit()->text(), u"150"_s);
}

TEST_F(ClientAccountNewEntryDialogTest, AnAdvanceOverADebtIsAskedThenConcededAndLinkedToItsMovement) {
    // A debt of exactly one cent is enough to bring up the question; the next test stays just
    // inside the limit with -0.009.
    ClientAccountNewEntryForm *form = open(-0.01);
    ASSERT_TRUE(form);
    type(form->valorField()->lineEdit(), u"12,5"_s);
    save();
    QuarvDialogRoute *debt = waitForRoute(ClientAccountEntryTexts::kDividaTitulo);
    ASSERT_TRUE(debt);
    EXPECT_TRUE(visibleText(debt).contains(u"Deseja registrar um novo adiantamento de"_s)) << visibleText(debt).toStdString();
    // The debt is written as Brazilians write a negative amount.
    EXPECT_TRUE(visibleText(debt).contains(u"(saldo atual: -R$\u00A00,01)"_s)) << visibleText(debt).toStdString();
    answerRoute(ClientAccountEntryTexts::kDividaTitulo, ClientAccountEntryTexts::kDividaContinuar);
    // The faked simulation answers NEGAR, so going on means overriding it. That choice is what
    // puts motivo_override into the request checked below.
    answerRoute(CreditoConcessaoDecisaoDialog::kTitle, CreditoConcessaoDecisaoDialog::kConfirmOverride);
    ASSERT_TRUE(closedWith(-250.0));

    const QJsonObject solicitado = service.lastRequest(u"POST"_s, kNewEntrySolicitar).json().toObject();
    EXPECT_EQ(solicitado.value("motivo_override").toString(), CreditoConcessaoFlow::kMotivoOverrideNegar);
    const QJsonObject entry = service.lastRequest(u"POST"_s, kNewEntryEntries).json().toObject();
    EXPECT_EQ(entry.value("tipo_movimento").toString(), u"ADIANTAMENTO"_s);
    EXPECT_DOUBLE_EQ(entry.value("valor").toDouble(), 12.5);
    EXPECT_EQ(entry.value("prazo_dias").toInt(), 30);
    // The id 4401 is known only from the answer to the entry POST, so the link cannot be sent
    // before the entry has been created.
    EXPECT_EQ(service.lastRequest(u"POST"_s, kNewEntryVincular).json().toObject().value("movimentoId").toInt(), 4401);
    // In that order: request, entry, link.
    QStringList order;
    for (const RecordedRequest &r : service.requests()) {
        order << r.path;
    }
    // Comparing the whole list also proves that nothing was sent twice and that no other call
    // slipped in.
    EXPECT_EQ(order, (QStringList{kNewEntrySimular, kNewEntrySolicitar, kNewEntryEntries, kNewEntryVincular}));
}

TEST_F(ClientAccountNewEntryDialogTest, NoDebtQuestionAtTheToleranceNorForOtherKinds) {
    ClientAccountNewEntryForm *form = open(-0.009);
    ASSERT_TRUE(form);
    type(form->valorField()->lineEdit(), u"10"_s);
    save();
    // Straight to the concession: no debt question at -0.009.
    ASSERT_TRUE(waitForRoute(CreditoConcessaoDecisaoDialog::kTitle));
    EXPECT_FALSE(findTopLevelWithText(ClientAccountEntryTexts::kDividaTitulo));
    answerRoute(CreditoConcessaoDecisaoDialog::kTitle, CreditoConcessaoDecisaoDialog::kCancel);
    // Cancelled: still open, nothing posted.
    EXPECT_TRUE(stillOpen(route));
    EXPECT_EQ(service.count(u"POST"_s, kNewEntryEntries), 0);
}

TEST_F(ClientAccountNewEntryDialogTest, AnUnavailableAnalysisIsAskedAndVoltarPostsNothing) {
    simularStatus = 500;
    ClientAccountNewEntryForm *form = open();
    ASSERT_TRUE(form);
    type(form->valorField()->lineEdit(), u"100"_s);
    save();
    // The question has a title and, under it, words of its own.
    QuarvDialogRoute *asked = waitForRoute(CreditoConcessaoGateTexts::kSimulationUnavailable);
    ASSERT_TRUE(asked);
    EXPECT_EQ(findWidgetsWithText(asked, CreditoConcessaoGateTexts::kSimulationUnavailable).size(), 1);
    EXPECT_TRUE(routeShows(asked, CreditoConcessaoGateTexts::kSimulationUnavailableMessage));
    EXPECT_NE(CreditoConcessaoGateTexts::kSimulationUnavailableMessage, CreditoConcessaoGateTexts::kSimulationUnavailable);
    // Going back keeps the form and its amount, so the second save below needs no typing. It must
    // ask again, because simularStatus is still 500 and the first answer is not remembered.
    answerRoute(CreditoConcessaoGateTexts::kSimulationUnavailable, CreditoConcessaoGateTexts::kBack);
    EXPECT_TRUE(stillOpen(route));
    EXPECT_EQ(service.count(u"POST"_s, kNewEntryEntries), 0);

    // Going on without the analysis posts the advance with nothing to link.
    save();
    answerRoute(CreditoConcessaoGateTexts::kSimulationUnavailable, CreditoConcessaoGateTexts::kContinue);
    ASSERT_TRUE(closedWith(-250.0));
    EXPECT_EQ(service.count(u"POST"_s, kNewEntryEntries), 1);
    EXPECT_EQ(service.count(u"POST"_s, kNewEntrySolicitar), 0);
    EXPECT_EQ(service.count(u"POST"_s, kNewEntryVincular), 0);
}

TEST_F(ClientAccountNewEntryDialogTest, ARetryAfterALostAnswerSendsTheSameKeyWithoutASecondRequest) {
    dropCreations = 1;
    ClientAccountNewEntryForm *form = open();
    ASSERT_TRUE(form);
    type(form->valorField()->lineEdit(), u"200"_s);
    save();
    answerRoute(CreditoConcessaoDecisaoDialog::kTitle, CreditoConcessaoDecisaoDialog::kConfirmOverride);
    ASSERT_TRUE(waitUntil([&] { return form->errorLabel()->text() == ClientAccountEntryTexts::kFalhaRegistro; }));
    EXPECT_FALSE(form->isSaving());

    // No answerRoute follows this save: the concession confirmed the first time is reused, which
    // the counts of one simulation and one request confirm.
    save();
    ASSERT_TRUE(closedWith(-250.0));
    const QList<RecordedRequest> creations = service.requestsTo(u"POST"_s, kNewEntryEntries);
    // The test does not fix how many attempts reach the service. It requires at least two and that
    // they share one key, so the service can recognise them as the same entry.
    ASSERT_GE(creations.size(), 2);
    const QByteArray key = creations.first().header("Idempotency-Key");
    EXPECT_FALSE(key.isEmpty());
    for (const RecordedRequest &r : creations) {
        EXPECT_EQ(r.header("Idempotency-Key"), key);
    }
    EXPECT_EQ(service.count(u"POST"_s, kNewEntrySimular), 1);
    EXPECT_EQ(service.count(u"POST"_s, kNewEntrySolicitar), 1);
    EXPECT_EQ(service.lastRequest(u"POST"_s, kNewEntryVincular).json().toObject().value("movimentoId").toInt(), 4401);
}

TEST_F(ClientAccountNewEntryDialogTest, AChangedAmountAfterALostAnswerIsANewEntry) {
    dropCreations = 1;
    ClientAccountNewEntryForm *form = open();
    ASSERT_TRUE(form);
    chooseTipo(form, 3);  // a negative adjustment: no concession
    type(form->valorField()->lineEdit(), u"20"_s);
    save();
    ASSERT_TRUE(waitUntil([&] { return form->errorLabel()->text() == ClientAccountEntryTexts::kFalhaRegistro; }));
    type(form->valorField()->lineEdit(), u"25"_s);
    save();
    ASSERT_TRUE(closedWith(-250.0));
    const QList<RecordedRequest> creations = service.requestsTo(u"POST"_s, kNewEntryEntries);
    ASSERT_GE(creations.size(), 2);
    // The first attempt carried 20 and the last 25. If the key stayed the same, the second amount
    // could be taken for a repeat of the first, so a changed form needs a new key. Comparing first
    // with last holds whatever number of attempts lies between them.
    EXPECT_NE(creations.first().header("Idempotency-Key"), creations.last().header("Idempotency-Key"));
    EXPECT_EQ(service.count(u"POST"_s, kNewEntrySimular), 0);
}

}  // namespace
