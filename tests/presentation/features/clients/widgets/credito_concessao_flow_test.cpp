/*
 * Checks the credit grant flow against a fake service, from choosing the client key to linking the
 * registered request to its cash movement. A run simulates the credit, shows the decision dialog
 * and, if confirmed, registers the request. After the payment, a second step links that request to
 * the movement the payment created. The fixtures keep answers and status codes in members that the
 * handlers read on each request, so a test can change them between runs.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"
#include "presentation/features/clients/widgets/credito_concessao_flow.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// An id from either object beats a name: the purchase's id " 12 " comes before the account's 9,
// and the account's 9 comes before the name "Ana". Keys are trimmed, and a name of blanks only
// counts as no key.
TEST(CreditoConcessaoFlowTest, TheClientKeyIsTheIdElseTheName) {
    const QJsonObject account{{"clienteId", 9}, {"clienteNome", "Conta"}};
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(account, QJsonObject{{"cliente_id", " 12 "}}), u"12"_s);
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(account, QJsonObject{{"clientName", "Ana"}}), u"9"_s);
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(QJsonObject{{"clienteNome", " Conta "}}, QJsonObject{}),
              u"Conta"_s);
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(std::nullopt, QJsonObject{{"cliente", " Rui "}}), u"Rui"_s);
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(std::nullopt, QJsonObject{{"clientName", "  "}}), std::nullopt);
}

class CreditoConcessaoLinkTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        // Answers requests that have no handler of their own. The status is read when the request
        // comes in, so setting linkStatus later in a test affects the next link.
        service.setFallback([this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"success", true}}, linkStatus);
        });
    }

    // Only links of request 55 are picked out, which is the default id in link(); a link sent for
    // another request would not be counted.
    QList<RecordedRequest> links() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : service.requests()) {
            if (r.method == u"POST"_s && r.path.endsWith(u"/credito/solicitacoes/55/vincular"_s)) {
                out.append(r);
            }
        }
        return out;
    }

    // Runs the task to its end before returning, so the local source outlives every use of it. The
    // result tells whether something failed, not whether a link was sent: it is also true when
    // there was nothing to link.
    bool link(const QJsonObject &answer, std::optional<qint64> requestId = 55) {
        SalesLocalDataSource source;
        return runTask(CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(u"9"_s, answer, source, requestId));
    }

    int linkStatus = 200;
};

TEST_F(CreditoConcessaoLinkTest, TheRequestIsLinkedToTheMovementThePaymentCreated) {
    EXPECT_TRUE(link(QJsonObject{{"creditoConcessaoMovimentoId", 301}}));
    ASSERT_EQ(links().size(), 1);
    EXPECT_EQ(links().at(0).json().toObject().value("movimentoId").toInt(), 301);

    service.clearLog();
    // A movement id of 0 counts as missing, so the id comes from the list of movements, 302.
    EXPECT_TRUE(link(QJsonObject{{"creditoConcessaoMovimentoId", 0},
                                 {"creditoConcessaoMovimentos", QJsonArray{QJsonObject{{"movimentoId", 302}}}}}));
    ASSERT_EQ(links().size(), 1);
    EXPECT_EQ(links().at(0).json().toObject().value("movimentoId").toInt(), 302);

    // Nothing to link: already linked, no movement, no request.
    service.clearLog();
    // The flag wins even though a movement id is present, so the same request is not linked twice.
    EXPECT_TRUE(link(QJsonObject{{"creditoSolicitacaoVinculada", true}, {"creditoConcessaoMovimentoId", 301}}));
    // The id arrives as text here, and only a JSON number is taken as a movement.
    EXPECT_TRUE(link(QJsonObject{{"creditoConcessaoMovimentoId", "301"}}));
    EXPECT_TRUE(link(QJsonObject{{"creditoConcessaoMovimentoId", 301}}, std::nullopt));
    EXPECT_TRUE(links().isEmpty());

    // A refused link is told.
    linkStatus = 500;
    EXPECT_FALSE(link(QJsonObject{{"creditoConcessaoMovimentoId", 301}}));
}

// Permuta gives a PERMUTA grant, while credito_cliente and conta_corrente give an ADIANTAMENTO.
// Other methods, such as pix and dinheiro, give none.
TEST(CreditoConcessaoFlowTest, TheGrantOfAPurchaseComesFromItsCreditParts) {
    const auto part = [](const char *method, const QJsonValue &value) {
        return QJsonObject{{"method", method}, {"value", value}};
    };
    struct Case {
        QList<QJsonObject> parts;
        std::optional<CreditoConcessaoNaCompra> grant;
    };
    // In the first case the grant is 50, not 150, as the conta_corrente part is not added to it.
    // "30,5" is read with a decimal comma, and "Conta Corrente" matches conta_corrente despite its
    // capitals and space. An amount of 0.005, text that is no number and the unknown method
    // "crédito" all give no grant.
    const QList<Case> cases{
        {{part("permuta", 50), part("conta_corrente", 100)}, CreditoConcessaoNaCompra{u"PERMUTA"_s, 50}},
        {{part("credito_cliente", "30,5")}, CreditoConcessaoNaCompra{u"ADIANTAMENTO"_s, 30.5}},
        {{part("Conta Corrente", 20), part("pix", 80)}, CreditoConcessaoNaCompra{u"ADIANTAMENTO"_s, 20}},
        {{part("dinheiro", 10), part("pix", 20)}, std::nullopt},
        {{part("permuta", 0.005)}, std::nullopt},
        {{part("crédito", 40)}, std::nullopt},
        {{part("permuta", "abc")}, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CreditoConcessaoFlow::concessaoNaCompra(c.parts), c.grant)
            << QJsonDocument(QJsonArray{c.parts.first()}).toJson().toStdString();
    }
}

// Only the decision code varies. The rest feeds the dialog text checked below: 4 of 7 cycles
// become "4 quitado(s) / 7 total", and the single reason becomes a bullet line.
QJsonObject flowSimulation(const char *codigo) {
    return QJsonObject{{"cliente", QJsonObject{{"nome", "Ferro Velho Silva"}}},
                       {"operacao", QJsonObject{{"valorSolicitado", 500}, {"finalidade", "Compra caixa C-77"}}},
                       {"indicadores", QJsonObject{{"ciclosTotal", 7}, {"ciclosQuitados", 4}}},
                       {"decisao", QJsonObject{{"codigo", codigo}, {"rotulo", "Rotulo"}, {"motivos", QJsonArray{"Atraso"}}}}};
}

class CreditoConcessaoRunTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        service.on("POST", u"/api/clients/9/credito/simular"_s,
                   [this](const RecordedRequest &) { return FakeReply::json(simulationAnswer, simulationStatus); });
        // The answer carries request id 55 even when registrationStatus is an error, so a test can
        // show that the id in a failed answer is not used.
        service.on("POST", u"/api/clients/9/credito/solicitar"_s, [this](const RecordedRequest &) {
            QJsonObject answer = simulationAnswer;
            answer.insert("solicitacaoId", 55);
            return FakeReply::json(answer, registrationStatus);
        });
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Closes a dialog left open by a test that stopped early, with the same empty answer run()
    // uses for closing from outside.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
    }

    // Runs the flow for 500 and answers the decision dialog with `button`
    // (none: the dialog is closed from outside).
    CreditoConcessaoFlowResult run(std::optional<QString> button, QString key = u"9"_s, double valor = 500) {
        // A QCoro task starts running when it is called, so the flow is already under way before
        // anything awaits it. That lets this function answer the dialog first and collect the
        // result afterwards.
        auto running = CreditoConcessaoFlow::executarAntesDaConcessao(key, &host, SalesLocalDataSource(),
                                                                      u"Compra caixa C-77"_s, u"PERMUTA"_s, valor);
        std::optional<CreditoConcessaoFlowResult> result;
        // The lambda captures nothing, as captures would not outlive the temporary lambda. The
        // pointer to the local result stays valid because runTask finishes the task before this
        // function returns.
        auto task = [](QCoro::Task<CreditoConcessaoFlowResult> t,
                       std::optional<CreditoConcessaoFlowResult> *out) -> QCoro::Task<> {
            *out = co_await std::move(t);
        }(std::move(running), &result);
        // The condition groups as (button or status 200) ? wait : null. With a failing simulation
        // and no button, no dialog is expected, so none is waited for.
        if (QuarvDialogRoute *route = button || simulationStatus == 200 ? waitForRoute(CreditoConcessaoDecisaoDialog::kTitle)
                                                                        : nullptr) {
            // The text is read before the dialog is answered, since the route may be gone
            // afterwards.
            decisionText = visibleText(route);
            // A click beside the dialog must not dismiss it; whether it stayed open is kept for
            // the test to check.
            tapBarrier(route);
            pumpEvents();
            barrierKeptOpen = route->isVisible();
            if (button) {
                clickThroughWindow(findButton(route, *button));
            } else {
                route->closeWith(std::nullopt);
            }
        }
        runTask(std::move(task));
        return result.value_or(CreditoConcessaoFlowResult{});
    }

    // Counts since the last clearLog(), not since the test began.
    int registrations() const { return service.count(u"POST"_s, u"/api/clients/9/credito/solicitar"_s); }
    QJsonObject registration() const {
        return service.lastRequest(u"POST"_s, u"/api/clients/9/credito/solicitar"_s).json().toObject();
    }

    QWidget host;
    QJsonObject simulationAnswer = flowSimulation("NEGAR");
    int simulationStatus = 200;
    int registrationStatus = 200;
    QString decisionText;
    bool barrierKeptOpen = false;
};

TEST_F(CreditoConcessaoRunTest, ANegarDecisionConfirmedAnywayIsRegisteredWithTheOverrideReason) {
    const CreditoConcessaoFlowResult result = run(CreditoConcessaoDecisaoDialog::kConfirmOverride);
    EXPECT_EQ(result.status, CreditoConcessaoFlowStatus::completed);
    EXPECT_EQ(result.solicitacaoId(), 55);
    EXPECT_TRUE(barrierKeptOpen);
    EXPECT_TRUE(decisionText.contains(u"4 quitado(s) / 7 total"_s));
    EXPECT_TRUE(decisionText.contains(u"Finalidade"_s));
    EXPECT_TRUE(decisionText.contains(u"• Atraso"_s));
    ASSERT_EQ(registrations(), 1);
    EXPECT_EQ(registration().value("motivo_override").toString(), CreditoConcessaoFlow::kMotivoOverrideNegar);
    // Confirming anyway does not change the recorded decision: it stays NEGAR, and the reason goes
    // along with it.
    EXPECT_EQ(registration().value("decisao_operador").toString(), u"NEGAR"_s);
    EXPECT_EQ(registration().value("tipo_movimento").toString(), u"PERMUTA"_s);
}

TEST_F(CreditoConcessaoRunTest, AnotherDecisionCarriesNoOverrideAndCancellingRegistersNothing) {
    simulationAnswer = flowSimulation("negar");  // compared exactly: not a NEGAR
    CreditoConcessaoFlowResult result = run(CreditoConcessaoDecisaoDialog::kConfirm);
    EXPECT_EQ(result.status, CreditoConcessaoFlowStatus::completed);
    EXPECT_FALSE(registration().contains("motivo_override"));

    // Drops the registration made by the first run, so the count of zero at the end covers both
    // the cancel button and the close from outside.
    service.clearLog();
    result = run(CreditoConcessaoDecisaoDialog::kCancel);
    EXPECT_EQ(result.status, CreditoConcessaoFlowStatus::cancelled);
    result = run(std::nullopt);
    EXPECT_EQ(result.status, CreditoConcessaoFlowStatus::cancelled);
    EXPECT_EQ(registrations(), 0);
}

TEST_F(CreditoConcessaoRunTest, FailuresOfTheServiceAreToldApartFromANormalSkip) {
    simulationStatus = 503;
    CreditoConcessaoFlowResult result = run(std::nullopt);
    EXPECT_EQ(result.status, CreditoConcessaoFlowStatus::skipped);
    EXPECT_TRUE(result.simulacaoIndisponivel);

    simulationStatus = 200;
    // The simulation works again but registering fails. The flow still completes, with the failure
    // flagged and no request id, so the caller can tell it from a full success.
    registrationStatus = 500;
    result = run(CreditoConcessaoDecisaoDialog::kConfirmOverride);
    EXPECT_EQ(result.status, CreditoConcessaoFlowStatus::completed);
    EXPECT_TRUE(result.registroFalhou);
    EXPECT_EQ(result.solicitacaoId(), std::nullopt);

    // No client or no amount: skipped without asking the service.
    service.clearLog();
    // A failing simulation makes the check sharper: had the service been asked, the result would
    // be flagged as unavailable. It also keeps run() from waiting for a dialog that does not come.
    simulationStatus = 503;
    for (const auto &[key, valor] : {std::pair{u"  "_s, 500.0}, std::pair{u"9"_s, 0.0}}) {
        result = run(std::nullopt, key, valor);
        EXPECT_EQ(result.status, CreditoConcessaoFlowStatus::skipped);
        EXPECT_FALSE(result.simulacaoIndisponivel);
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST(CreditoConcessaoDecisaoDialogTest, TheConfirmLabelAndTheRowsFollowTheSimulation) {
    // The lower-case "negar" belongs in this list because only the exact code NEGAR gets the
    // override label.
    for (const char *codigo : {"APROVAR", "APROVAR_CONDICIONAL", "REVISAO_MANUAL", "negar"}) {
        EXPECT_EQ(CreditoConcessaoDecisaoDialog::confirmLabel(CreditoConcessaoSimulacao::fromJson(flowSimulation(codigo))),
                  CreditoConcessaoDecisaoDialog::kConfirm)
            << codigo;
    }
    // An empty answer falls back to a manual review, and the rows for purpose, conditions and
    // reasons are left out rather than shown blank.
    CreditoConcessaoSimulacao bare = CreditoConcessaoSimulacao::fromJson(QJsonObject{});
    CreditoConcessaoDecisaoDialog content(bare);
    // The qualified call picks QWidget's own show(), so the content appears by itself without a
    // dialog route around it.
    content.QWidget::show();
    const QString shown = visibleText(&content);
    EXPECT_FALSE(shown.contains(u"Finalidade"_s));
    EXPECT_TRUE(shown.contains(u"DECISAO: "_s + bare.emoji + u" Revisao manual"_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"CONDICOES"_s));
    EXPECT_FALSE(shown.contains(u"Motivos"_s));
}

}  // namespace
