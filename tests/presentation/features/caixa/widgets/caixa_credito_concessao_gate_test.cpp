// The credit check of a purchase before its confirmation, against the
// loopback fake service: what it asks the service and what it tells the
// payment dialog.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/caixa/widgets/caixa_credito_concessao_gate.h"
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture for the gate. Each test calls run() with the lookup prepared here, purchase C-77 of
// client 9, and changes lookup or simularStatus beforehand to reach another branch.
class CaixaCreditoConcessaoGateTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        lookup.kind = u"compra"_s;
        lookup.number = u"C-77"_s;
        lookup.clienteId = 9;
        const QJsonObject simulation{{"cliente", QJsonObject{{"nome", "Ferro Velho Silva"}}},
                                     {"decisao", QJsonObject{{"codigo", "NEGAR"}, {"rotulo", "Negar"}}}};
        // The handler captures this and reads simularStatus when a request arrives, so a test can
        // switch the answer to 503 after SetUp has finished. The body stays the same either way.
        service.on("POST", u"/api/clients/9/credito/simular"_s,
                   [this, simulation](const RecordedRequest &) { return FakeReply::json(simulation, simularStatus); });
        // The answer repeats the simulation and adds id 81. The simulation reply carries no such
        // id, so a result holding 81 shows that the request was registered.
        service.on("POST", u"/api/clients/9/credito/solicitar"_s, [simulation](const RecordedRequest &) {
            QJsonObject answer = simulation;
            answer.insert("solicitacaoId", 81);
            return FakeReply::json(answer);
        });
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Closes what a failed assertion may have left open, while host, the parent given to the gate,
    // still exists.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
    }

    // Starts the gate, answers its decision dialog if a button is named, then waits for the
    // outcome. Pass std::nullopt where no dialog is expected: with no one to press a button, an
    // unexpected dialog would keep the gate waiting.
    CaixaCreditoGateResult run(QList<QJsonObject> parts, std::optional<QString> button) {
        std::optional<CaixaCreditoGateResult> result;
        auto gate = runCaixaCreditoConcessaoGate(&host, SalesLocalDataSource(), lookup, std::move(parts));
        // The lambda captures nothing and takes the task and the output pointer as parameters. A
        // coroutine keeps its parameters in its own frame, while captures would be gone with the
        // temporary lambda once this statement ends.
        auto task = [](QCoro::Task<CaixaCreditoGateResult> t, std::optional<CaixaCreditoGateResult> *out)
            -> QCoro::Task<> { *out = co_await std::move(t); }(std::move(gate), &result);
        if (button) {
            QuarvDialogRoute *route = waitForRoute(CreditoConcessaoDecisaoDialog::kTitle);
            EXPECT_NE(route, nullptr);
            if (route) {
                clickThroughWindow(findButton(route, *button));
            }
        }
        runTask(std::move(task));
        // If the gate never delivered, a default result comes back, so the caller's expectations
        // are still evaluated.
        return result.value_or(CaixaCreditoGateResult{});
    }

    // The parts add up to 500, of which 200 is barter. The two amounts differ so that a simulation
    // asking for 200 can be told from one asking for 300 or for the total.
    static QList<QJsonObject> permuta() {
        return {QJsonObject{{"method", "pix"}, {"value", 300}}, QJsonObject{{"method", "permuta"}, {"value", 200}}};
    }

    QWidget host;
    CaixaPaymentLookup lookup;
    int simularStatus = 200;
};

TEST_F(CaixaCreditoConcessaoGateTest, ABarterPartIsSimulatedDecidedAndRegisteredBeforeTheConfirmation) {
    const CaixaCreditoGateResult result = run(permuta(), CreditoConcessaoDecisaoDialog::kConfirmOverride);
    EXPECT_EQ(result.outcome, CaixaCreditoGateOutcome::proceed);
    EXPECT_EQ(result.creditoSolicitacaoId, 81);
    const QJsonObject simulated = service.lastRequest(u"POST"_s, u"/api/clients/9/credito/simular"_s).json().toObject();
    EXPECT_EQ(simulated.value("tipo_movimento").toString(), u"PERMUTA"_s);
    EXPECT_DOUBLE_EQ(simulated.value("valor_solicitado").toDouble(), 200);
    EXPECT_EQ(simulated.value("finalidade").toString(), u"Compra caixa C-77"_s);
    const QJsonObject registered =
        service.lastRequest(u"POST"_s, u"/api/clients/9/credito/solicitar"_s).json().toObject();
    // The reason carries the code from the simulation's answer, NEGAR, so it depends on the reply
    // set in SetUp.
    EXPECT_EQ(registered.value("motivo_override").toString(), u"Operador confirmou apesar da recomendacao NEGAR"_s);
}

TEST_F(CaixaCreditoConcessaoGateTest, GivingUpInTheDecisionGoesBackAndAFailedSimulationIsTold) {
    EXPECT_EQ(run(permuta(), CreditoConcessaoDecisaoDialog::kCancel).outcome, CaixaCreditoGateOutcome::back);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/clients/9/credito/solicitar"_s), 0);

    // With a failed simulation there is no decision to show, which is why the next run names no
    // button.
    simularStatus = 503;
    const CaixaCreditoGateResult unavailable = run(permuta(), std::nullopt);
    EXPECT_EQ(unavailable.outcome, CaixaCreditoGateOutcome::simulationUnavailable);
    EXPECT_EQ(unavailable.message, u"Análise de crédito indisponível."_s);
    EXPECT_EQ(unavailable.creditoSolicitacaoId, std::nullopt);
}

TEST_F(CaixaCreditoConcessaoGateTest, NoGrantNoSaleAndNoClientNeverAskTheService) {
    // Without a permuta part the gate lets the purchase through, although the client id is set.
    EXPECT_EQ(run({QJsonObject{{"method", "pix"}, {"value", 500}}}, std::nullopt).outcome,
              CaixaCreditoGateOutcome::proceed);
    lookup.kind = u"venda"_s;
    EXPECT_EQ(run(permuta(), std::nullopt).outcome, CaixaCreditoGateOutcome::proceed);
    lookup.kind = u"compra"_s;
    // The lookup has no name here either. With a name the gate would still have a client to ask
    // about, as the next test shows.
    lookup.clienteId.reset();
    const CaixaCreditoGateResult noClient = run(permuta(), std::nullopt);
    EXPECT_EQ(noClient.outcome, CaixaCreditoGateOutcome::back);
    EXPECT_EQ(noClient.message, CreditoConcessaoGateTexts::kNoClient);
    // The log is not cleared between the runs, so this one check covers all three.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(CaixaCreditoConcessaoGateTest, WithoutAClientIdTheLookupsNameIsTheClient) {
    lookup.clienteId.reset();
    // The blanks around the name must be gone before it enters the path: " Ana " has to reach
    // /api/clients/Ana.
    lookup.name = u" Ana "_s;
    // A 503 is enough here: the request's path already proves which client was used, and the gate
    // ends without a dialog to answer.
    service.on("POST", u"/api/clients/Ana/credito/simular"_s, FakeReply::json(QJsonObject{{"message", "fora"}}, 503));
    const CaixaCreditoGateResult result = run(permuta(), std::nullopt);
    EXPECT_NE(result.message, CreditoConcessaoGateTexts::kNoClient);
    EXPECT_EQ(result.outcome, CaixaCreditoGateOutcome::simulationUnavailable);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/clients/Ana/credito/simular"_s), 1);
}

}  // namespace
