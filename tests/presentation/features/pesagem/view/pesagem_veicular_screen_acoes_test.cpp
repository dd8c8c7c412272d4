/*
 * Drives the real weighing screen from end to end: a scripted HTTP service answers it, a
 * pseudo-terminal plays the scale, and a fake clock moves when a test advances it. A test sets the
 * service's answers, opens the screen with abrirTela, sends scale frames until a weight is held,
 * then presses F1 or a button. The outcome is read from three places: the requests recorded by the
 * service, the messages shown, and the weighings kept in the preferences. Scale polling and the
 * pause between presses follow the fake clock, so a second press that should count needs the clock
 * moved first.
 */
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"

#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard.h"
#include "services/balanca/balanca_test_pty.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "core/storage/key_value_preferences.h"
#include "presentation/features/pesagem/controller/pesagem_captura_pendente.h"
#include "presentation/features/pesagem/state/pesagem_veicular_acoes_rules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

const QString kPesagemPath = QStringLiteral("/api/pesagem/tickets/7/pesagem");
// Both the header write (PUT) and the read-back of a ticket (GET) use this path, so counts on it
// must name the method.
const QString kTicketPath = QStringLiteral("/api/pesagem/tickets/7");

QJsonObject pesagemJson(qint64 id, double peso) { return QJsonObject{{"id", id}, {"peso_atual", peso}}; }

// Builds the answer shape shared by the ticket routes. The difference is whatever the caller
// passes and is not worked out from the weighings: a test with 18000 and 15230 has to pass 2770
// itself.
QJsonObject ticketJson(const char *status, QJsonArray pesagens = {}, double diferenca = 0) {
    return QJsonObject{{"ticket", QJsonObject{{"id", 7}, {"codigo_ticket", "TK-7"}, {"status", status},
                                              {"placa_veiculo", "ABC1D23"}}},
                       {"pesagens", pesagens},
                       {"ultima_diferenca", diferenca}};
}

// A coroutine that takes the config by value keeps its own copy in its frame, so it does not
// depend on the lambda that started it.
QCoro::Task<std::optional<BalancaConfig>> balancaDada(BalancaConfig config) { co_return config; }

// The service receives and records the request, but the connection drops before the answer. For
// the screen this leaves open whether the write was stored, which is the case the read-back and
// retry tests are about.
FakeReply semResposta() {
    FakeReply reply = FakeReply::empty(200);
    reply.dropConnection = true;
    return reply;
}

// Holds the whole setting of a test: service routes, scale, clock, screen and the two ticket
// answers that tests swap while running.
class PesagemVeicularAcoesTest : public EndpointTestFixture {
protected:
    void SetUp() override {
        // A failed ASSERT in the base returns from the base's SetUp alone; the wrapper makes this
        // one stop as well.
        ASSERT_NO_FATAL_FAILURE(EndpointTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
        prompt = installWritePrompt(true);
        // The handler reads the member at request time, so a test can assign `aberto` later and
        // the next read of the open ticket answers with the new value. `cabecalho` works the same
        // way for the header write.
        service.on("GET", "/api/pesagem/tickets/aberto", [this](const RecordedRequest &) {
            return FakeReply::json(aberto);
        });
        service.on("PUT", kTicketPath, [this](const RecordedRequest &) { return FakeReply::json(cabecalho); });
        scale = std::make_unique<BalancaPtyScale>(dir.filePath("ttyBalanca"));
        ASSERT_TRUE(scale->ok());
    }

    void TearDown() override {
        // The screen goes first, while the service, the scale and the clock it works with are
        // still there.
        screen.reset();
        EndpointTestFixture::TearDown();
    }

    // Opens the screen on the fake scale as operator 2 and returns once its first load is over. It
    // can be called again after screen.reset() to play a restart. Its assertions return from this
    // helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void abrirTela() {
        BalancaConfig config;
        config.id = QStringLiteral("pty");
        config.nome = QStringLiteral("Plataforma");
        config.portaSerial = scale->link();
        config.baudRate = 9600;
        PesagemVeicularScreen::Dependencias dependencias;
        dependencias.operadorId = [] { return std::optional<qint64>(2); };
        dependencias.resolverBalanca = [config] { return balancaDada(config); };
        screen = std::make_unique<PesagemVeicularScreen>(std::move(dependencias));
        screen->resize(1400, 1000);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return !screen->state().loading; }));
        // Keys are sent through the window, so F1 needs the screen active and focused before a
        // test presses it.
        screen->activateWindow();
        screen->setFocus();
    }

    // The scale sends one frame; a poll reading the port takes it before the
    // clock moves on (between polls it waits in the port for the next one).
    void enviarQuadro(const QByteArray &frame) {
        // The count is taken before the write; taken after it, a poll that reads at once would go
        // unnoticed and the wait would run out. With no poll running the wait ends at once and the
        // frame stays in the port.
        const int antes = screen->leiturasNoPoll();
        scale->escrever(frame);
        EXPECT_TRUE(waitUntil([&] { return !screen->state().pollEmCurso || screen->leiturasNoPoll() > antes; }))
            << frame.toStdString();
    }

    // The scale sends the frame through poll after poll until the screen
    // holds a weight for a capture (or it never does).
    bool pesoNaBalanca(const QByteArray &frame, bool esperarEstavel = true) {
        for (int i = 0; i < 40; ++i) {
            enviarQuadro(frame);
            clock.advance(250ms);
            if (esperarEstavel && screen->pesoEstavelParaCaptura()) {
                return true;
            }
            if (!esperarEstavel && screen->balancaEmMovimento()) {
                return true;
            }
        }
        return false;
    }

    void f1() { pressKeyThroughWindow(screen.get(), Qt::Key_F1); }

    // The click goes through the window at the button's position, so the button is scrolled into
    // view first.
    void clicar(const QString &texto) {
        QPushButton *b = botao(texto);
        ASSERT_NE(b, nullptr) << texto.toStdString();
        scrollIntoView(b);
        clickThroughWindow(b);
    }

    // Gives null when there is no such button or it is of another type; callers that expect it to
    // exist must check.
    QPushButton *botao(const QString &texto) { return qobject_cast<QPushButton *>(findButton(screen.get(), texto)); }

    // Reads the kept weighings from the preferences and not from the screen, so it also shows what
    // would survive a restart.
    PesagemCapturasPendentes pendentes() { return PesagemCapturasPendentes(KeyValuePreferences::instance()); }

    // The order of these members matters. The clock must exist before scopedClock takes its
    // address, the directory before the scale places its link there, and the screen comes after
    // them so that it is destroyed before them.
    FakeClock clock;
    ScopedClock scopedClock{&clock};
    QTemporaryDir dir;
    std::unique_ptr<BalancaPtyScale> scale;
    QJsonObject aberto = ticketJson("AGUARDANDO_ENTRADA");
    // The default answer to the header write: the ticket has moved on to DESCARREGANDO with one
    // weighing of 18000 kg.
    QJsonObject cabecalho = ticketJson("DESCARREGANDO", {pesagemJson(3, 18000)});
    std::unique_ptr<PesagemVeicularScreen> screen;
    std::shared_ptr<ScriptedWritePrompt> prompt;
};

}  // namespace

TEST_F(PesagemVeicularAcoesTest, ACaptureSendsTheStableWeightWithTheStepCameraAfterTheHeader) {
    // The weighing's own writes never wait for a typed code: a prompt that
    // would refuse is not even asked.
    prompt->answer = false;
    // The second weighing is 15230 kg against 18000 before, so the difference of 2770 is shown as
    // "2.770 kg".
    service.on("POST", kPesagemPath,
               FakeReply::json(ticketJson("AGUARDANDO_RETORNO", {pesagemJson(3, 18000), pesagemJson(4, 15230)}, 2770)));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+015230.00kg\r\n"));

    f1();
    ASSERT_TRUE(waitForSnack("Peso capturado — diferenca 2.770 kg"));
    const QStringList order = sent();
    const qsizetype put = order.indexOf("PUT /api/pesagem/tickets/7");
    const qsizetype post = order.indexOf("POST /api/pesagem/tickets/7/pesagem");
    // indexOf gives -1 for a request never sent. With put known to be 0 or more, the next check
    // proves both that the POST was sent and that it came after the PUT.
    ASSERT_GE(put, 0);
    EXPECT_GT(post, put);
    const RecordedRequest captura = service.lastRequest("POST", kPesagemPath);
    EXPECT_DOUBLE_EQ(captura.json()["peso_atual"].toDouble(), 15230);
    EXPECT_EQ(captura.json()["operador_id"].toInteger(), 2);
    // The camera of the step of the ticket the header write answered with.
    EXPECT_EQ(captura.json()["tipo_camera"].toString(), "saida_traseira");
    EXPECT_FALSE(captura.header("Idempotency-Key").isEmpty());
    EXPECT_EQ(screen->ticket()->status(), "AGUARDANDO_RETORNO");
    // A confirmed weighing leaves nothing behind to be retried.
    EXPECT_TRUE(pendentes().todas().isEmpty());
    EXPECT_EQ(prompt->asked, 0);
}

TEST_F(PesagemVeicularAcoesTest, NothingIsSentWithoutAStableWeightOrWhileAnUnloadWaits) {
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    // A silent scale.
    clock.advance(1000ms);
    f1();
    EXPECT_TRUE(waitForSnack("Peso na balanca indisponivel ou zero."));
    // A truck still moving on the platform.
    ASSERT_TRUE(pesoNaBalanca("US,GS,+015230.00kg\r\n", false));
    f1();
    EXPECT_TRUE(waitForSnack("Aguarde o peso estabilizar."));
    // An empty platform.
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+015230.00kg\r\n"));
    for (int i = 0; i < 12; ++i) {
        enviarQuadro("ST,GS,+000000.00kg\r\n");
        clock.advance(250ms);
    }
    f1();
    EXPECT_TRUE(waitForSnack("Peso na balanca indisponivel ou zero."));
    // The header is not written either: the weight is checked before the first request of a
    // capture.
    EXPECT_EQ(service.count("PUT", kTicketPath), 0);
    EXPECT_EQ(service.count("POST", kPesagemPath), 0);

    // A ticket that waits for its unload confirmation is weighed no more.
    aberto = ticketJson("CONFIRMAR_DESCARGA", {pesagemJson(3, 18000)}, 1200);
    runTask(screen->carregarTicketAberto());
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+015230.00kg\r\n"));
    // F1 still answers with a reason although the capture button is disabled, so the operator
    // learns what is to be done first.
    f1();
    EXPECT_TRUE(waitForSnack("Confirme a descarga antes de nova pesagem."));
    EXPECT_EQ(service.count("POST", kPesagemPath), 0);
    EXPECT_FALSE(botao("Capturar peso (F1 / Espaco)")->isEnabled());
    EXPECT_FALSE(botao("Finalizar ticket")->isEnabled());
    EXPECT_TRUE(botao("Cancelar operacao")->isEnabled());
    EXPECT_TRUE(botao("Confirmar descarga")->isVisible());
}

TEST_F(PesagemVeicularAcoesTest, TheUnloadSendsThePriceAndDiscountAsTypedAndNamesAnUnreadableOne) {
    aberto = ticketJson("CONFIRMAR_DESCARGA", {pesagemJson(3, 18000), pesagemJson(5, 16800)}, 1200);
    // Answers with the same ticket, still in CONFIRMAR_DESCARGA, so the unload panel stays open
    // for the next row of the table.
    service.on("POST", "/api/pesagem/tickets/7/descarga", [this](const RecordedRequest &) { return FakeReply::json(aberto); });
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    EXPECT_TRUE(findLabel(screen.get(), "Peso descarregado (diferenca): 1.200 kg"));

    struct Case {
        const char *valor;
        const char *desconto;
        std::optional<double> valorKg;  // none: nothing sent
        double pesoDesconto;
        const char *mensagem;
    };
    // The accepted rows repeat the number rules at screen level: "1.234,5" is sent as 1234.5,
    // "1.500" as 1500 and blank fields as 0. A refused row names the field at fault in its
    // message.
    const QList<Case> cases = {
        {"12,5", "", 12.5, 0, "Descarga registrada."},
        {"1.234,5", "1.500", 1234.5, 1500, "Descarga registrada."},
        {"", " ", 0.0, 0, "Descarga registrada."},
        {"abc", "", std::nullopt, 0, "Valor / kg inválido."},
        {"1e3", "", std::nullopt, 0, "Valor / kg inválido."},
        {"0,12345", "", std::nullopt, 0, "Valor / kg inválido."},
        {"2", "3,1,4", std::nullopt, 0, "Desconto (kg) inválido."},
        {"2", "-5", std::nullopt, 0, "Desconto (kg) inválido."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.valor) + " / " + c.desconto);
        clock.advance(PesagemToqueUnico::kIntervaloMs * 1ms + 100ms);  // a press of its own
        // Requests add up over the rows, so each row compares with the count before its own click.
        const int antes = service.count("POST", "/api/pesagem/tickets/7/descarga");
        screen->campos().classificacao->setText(" Misto ");
        screen->campos().valorKg->setText(c.valor);
        screen->campos().desconto->setText(c.desconto);
        clicar("Confirmar descarga");
        // The success message is the same in several rows, so it cannot tell by itself that this
        // row was sent; the count can. Waiting for isBusy to end also keeps the next row from
        // clicking into a running action.
        if (c.valorKg) {
            ASSERT_TRUE(waitUntil([&] {
                return service.count("POST", "/api/pesagem/tickets/7/descarga") > antes && !screen->isBusy();
            }));
        }
        ASSERT_TRUE(waitForSnack(c.mensagem));
        if (!c.valorKg) {
            EXPECT_EQ(service.count("POST", "/api/pesagem/tickets/7/descarga"), antes);
            // What was typed stays for the operator to mend.
            EXPECT_EQ(screen->campos().valorKg->text(), c.valor);
            EXPECT_EQ(screen->campos().classificacao->text(), " Misto ");
            continue;
        }
        ASSERT_EQ(service.count("POST", "/api/pesagem/tickets/7/descarga"), antes + 1);
        const QJsonValue body = service.lastRequest("POST", "/api/pesagem/tickets/7/descarga").json();
        EXPECT_DOUBLE_EQ(body["valor_kg"].toDouble(), *c.valorKg);
        EXPECT_DOUBLE_EQ(body["peso_desconto"].toDouble(), c.pesoDesconto);
        EXPECT_EQ(body["classificacao"].toString(), "Misto");
        // The latest weighing of the ticket, 5 and not 3, is the one the unload belongs to.
        EXPECT_EQ(body["pesagem_id"].toInteger(), 5);
        EXPECT_EQ(body["tipo_camera"].toString(), "lateral_patio");
        // No material was picked, and the key is left out instead of being sent as null or 0.
        EXPECT_FALSE(body.toObject().contains("material_id"));
        // The form is cleared after a success. Without this wait a late clearing could wipe the
        // text that the next row types.
        ASSERT_TRUE(waitUntil([&] { return screen->campos().valorKg->text().isEmpty(); }));
    }
}

TEST_F(PesagemVeicularAcoesTest, AStoredWeighingWhoseAnswerWasLostIsReadBackNotSentAgain) {
    service.on("POST", kPesagemPath, semResposta());
    // The read-back shows two weighings where the header write had answered with one, so the lost
    // POST counts as stored and the usual success message appears.
    service.on("GET", kTicketPath, FakeReply::json(ticketJson("AGUARDANDO_RETORNO",
                                                              {pesagemJson(3, 18000), pesagemJson(4, 15230)}, 2770)));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+015230.00kg\r\n"));
    f1();
    ASSERT_TRUE(waitForSnack("Peso capturado — diferenca 2.770 kg"));
    // One POST and one GET: the doubt is settled by reading, never by writing a second time.
    EXPECT_EQ(service.count("POST", kPesagemPath), 1);
    EXPECT_EQ(service.count("GET", kTicketPath), 1);
    EXPECT_EQ(screen->ticket()->pesagens.size(), 2);
    EXPECT_TRUE(pendentes().todas().isEmpty());
}

TEST_F(PesagemVeicularAcoesTest, AnUnconfirmedWeighingIsSentAgainUnchangedAlsoAfterARestart) {
    service.on("POST", kPesagemPath, semResposta());
    // Here the read-back still shows just weighing 3, so the capture cannot be confirmed and has
    // to be kept for a retry.
    service.on("GET", kTicketPath, FakeReply::json(cabecalho));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+015230.00kg\r\n"));
    f1();
    ASSERT_TRUE(waitForSnack("O sistema não respondeu. Tente capturar de novo."));
    EXPECT_EQ(service.count("GET", kTicketPath), 1);
    // Remembered to prove later that the retry is the same request to the service and not a new
    // weighing.
    const QByteArray chave = service.lastRequest("POST", kPesagemPath).header("Idempotency-Key");

    // Any other action on the ticket asks about the kept weighing first;
    // closed without a choice, nothing starts and it asks again.
    clicar("Finalizar ticket");
    ASSERT_TRUE(waitForRoute("Pesagem de 15.230 kg não confirmada pelo servidor."));
    // Escape closes the question without an answer, which neither sends nor drops the kept
    // weighing.
    pressEscape(activeDialog());
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    // More than the pause between presses, so this click counts as a new press and not as part of
    // the earlier one.
    clock.advance(600ms);
    clicar("Finalizar ticket");
    ASSERT_TRUE(waitForRoute("Pesagem de 15.230 kg não confirmada pelo servidor."));
    EXPECT_EQ(service.count("POST", kPesagemPath), 1);
    EXPECT_EQ(service.count("POST", "/api/pesagem/tickets/7/finalizar"), 0);
    pressEscape(activeDialog());
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));

    // The program closes with the weighing unanswered and starts again.
    screen.reset();
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    restartState();
    installWritePrompt(true);
    aberto = cabecalho;
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_TRUE(waitForRoute("Pesagem de 15.230 kg não confirmada pelo servidor."));
    // The first read followed the lost answer, the second came with the reopened screen, which
    // checks again whether the weighing had arrived before it asks.
    EXPECT_EQ(service.count("GET", kTicketPath), 2);

    // The scale reads another weight now: the retry still sends the kept one.
    pesoNaBalanca("ST,GS,+014000.00kg\r\n");
    service.on("POST", kPesagemPath,
               FakeReply::json(ticketJson("AGUARDANDO_RETORNO", {pesagemJson(3, 18000), pesagemJson(4, 15230)}, 2770)));
    click(findButtonAnywhere("Tentar novamente"));
    ASSERT_TRUE(waitForSnack("Peso capturado — diferenca 2.770 kg"));
    const QList<RecordedRequest> capturas = service.requestsTo("POST", kPesagemPath);
    ASSERT_EQ(capturas.size(), 2);
    // The same key lets the service recognise a repeat, and the body must match byte for byte: it
    // is the stored request, with 15230 and not the 14000 now on the scale.
    EXPECT_EQ(capturas.at(1).header("Idempotency-Key"), chave);
    EXPECT_EQ(capturas.at(1).body, capturas.at(0).body);
    EXPECT_DOUBLE_EQ(capturas.at(1).json()["peso_atual"].toDouble(), 15230);
    EXPECT_TRUE(pendentes().todas().isEmpty());
}

TEST_F(PesagemVeicularAcoesTest, ARefusalOrADiscardKeepsNoWeighing) {
    // A 409 is a clear answer, not a lost one: the weighing was refused, so there is nothing to
    // read back and nothing to keep.
    service.on("POST", kPesagemPath, FakeReply::json(QJsonObject{{"message", "Peso maior"}}, 409));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+015230.00kg\r\n"));
    f1();
    ASSERT_TRUE(waitForSnack("Falha ao capturar peso. O peso atual deve ser menor que o anterior."));
    EXPECT_EQ(service.count("GET", kTicketPath), 0);
    EXPECT_TRUE(pendentes().todas().isEmpty());

    service.on("POST", kPesagemPath, semResposta());
    service.on("GET", kTicketPath, FakeReply::json(cabecalho));
    clock.advance(600ms);
    // No new frames are needed: a refused weight was not stored, so the same stable reading can
    // still be captured.
    f1();
    ASSERT_TRUE(waitForSnack("O sistema não respondeu. Tente capturar de novo."));
    ASSERT_EQ(pendentes().todas().size(), 1);
    clicar("Finalizar ticket");
    ASSERT_TRUE(waitForRoute("Pesagem de 15.230 kg não confirmada pelo servidor."));
    click(findButtonAnywhere("Descartar"));
    ASSERT_TRUE(waitUntil([this] { return pendentes().todas().isEmpty(); }));
    // The two POSTs are the refused one and the lost one; discarding removes the kept weighing
    // without sending anything.
    EXPECT_EQ(service.count("POST", kPesagemPath), 2);
}

TEST_F(PesagemVeicularAcoesTest, ADoubleClickOnCaptureSendsOneWeighingAndTheNextWaitsForANewStableReading) {
    service.on("POST", kPesagemPath,
               FakeReply::json(ticketJson("AGUARDANDO_RETORNO", {pesagemJson(3, 18000), pesagemJson(4, 15230)}, 2770)));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+015230.00kg\r\n"));

    // The first click's answer is in before the second click, 90 ms later.
    clicar(PesagemAcoesTexts::capturarPeso);
    ASSERT_TRUE(waitForSnack("Peso capturado — diferenca 2.770 kg"));
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    // 90 ms is well inside the pause between presses, so the second click belongs to the first
    // although the screen is idle again.
    clock.advance(90ms);
    clicar(PesagemAcoesTexts::capturarPeso);
    // Gives an unwanted request real time to go out before the counts are read; checking at once
    // could pass too early.
    pumpEvents(200ms);
    EXPECT_EQ(service.count("PUT", kTicketPath), 1);
    EXPECT_EQ(service.count("POST", kPesagemPath), 1);

    // Later on, the weight already stored is not taken again: the scale must
    // settle anew first.
    clock.advance(600ms);
    f1();
    // Either message will do: both say that no weight can be taken right now, and which one shows
    // depends on the state of the reading.
    ASSERT_TRUE(waitUntil([] {
        const auto aviso = lastFeedback();
        return aviso && (aviso->message == PesagemAcoesTexts::aguardeEstabilizar ||
                         aviso->message == PesagemAcoesTexts::pesoIndisponivel);
    }));
    pumpEvents(100ms);
    EXPECT_EQ(service.count("PUT", kTicketPath), 1);
    EXPECT_EQ(service.count("POST", kPesagemPath), 1);
    // The same 15230 may be captured again once the scale has settled anew. It is then a weighing
    // of its own, hence the different key below.
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+015230.00kg\r\n"));
    clock.advance(600ms);
    f1();
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kPesagemPath) == 2 && !screen->isBusy(); }));
    const QList<RecordedRequest> capturas = service.requestsTo("POST", kPesagemPath);
    EXPECT_NE(capturas.at(1).header("Idempotency-Key"), capturas.at(0).header("Idempotency-Key"));
}

TEST_F(PesagemVeicularAcoesTest, AServerErrorOnACaptureIsToldAsOneAndTheNextPressSendsTheSameKey) {
    // A 500 leaves the outcome as open as a lost answer does, so the screen reads the ticket back,
    // finds no new weighing and keeps the capture.
    service.on("POST", kPesagemPath, FakeReply::json(QJsonObject{{"message", "Internal Server Error"}}, 500));
    service.on("GET", kTicketPath, FakeReply::json(cabecalho));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+015230.00kg\r\n"));
    f1();
    ASSERT_TRUE(waitForSnack("O sistema não respondeu. Tente capturar de novo."));
    // No question opens by itself here; it comes when another action on the ticket is tried.
    EXPECT_TRUE(visibleRoutes().isEmpty());
    ASSERT_EQ(pendentes().todas().size(), 1);
    const QByteArray chave = service.lastRequest("POST", kPesagemPath).header("Idempotency-Key");
    ASSERT_FALSE(chave.isEmpty());

    // The service is back; the scale reads another weight meanwhile.
    service.on("POST", kPesagemPath,
               FakeReply::json(ticketJson("AGUARDANDO_RETORNO", {pesagemJson(3, 18000), pesagemJson(4, 15230)}, 2770)));
    pesoNaBalanca("ST,GS,+014000.00kg\r\n");
    clock.advance(600ms);
    // Pressing capture again is itself the retry, so the kept weighing goes out without a
    // question, with its old key and 15230 instead of the 14000 on the scale.
    clicar(PesagemAcoesTexts::capturarPeso);
    ASSERT_TRUE(waitForSnack("Peso capturado — diferenca 2.770 kg"));
    const QList<RecordedRequest> capturas = service.requestsTo("POST", kPesagemPath);
    ASSERT_EQ(capturas.size(), 2);
    EXPECT_EQ(capturas.at(1).header("Idempotency-Key"), chave);
    EXPECT_DOUBLE_EQ(capturas.at(1).json()["peso_atual"].toDouble(), 15230);
    EXPECT_TRUE(pendentes().todas().isEmpty());
}

TEST_F(PesagemVeicularAcoesTest, TheTailOfADoubleClickOnTheUnloadDoesNotFallOnTheButtonThatTakesItsPlace) {
    aberto = ticketJson("CONFIRMAR_DESCARGA", {pesagemJson(3, 18000), pesagemJson(5, 16800)}, 1200);
    service.on("POST", "/api/pesagem/tickets/7/descarga",
               FakeReply::json(ticketJson("AGUARDANDO_RETORNO", {pesagemJson(3, 18000), pesagemJson(5, 16800)}, 1200)));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    QPushButton *confirmar = botao(PesagemAcoesTexts::confirmarDescarga);
    ASSERT_TRUE(confirmar);
    scrollIntoView(confirmar);
    QWidget *top = screen->window();
    // The point is taken in window coordinates before the click, since the layout changes once the
    // unload is stored.
    const QPoint onde = confirmar->mapTo(top, confirmar->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, onde);
    ASSERT_TRUE(waitForSnack("Descarga registrada."));
    // The unload button and its panel are gone: the finish button moves up
    // into the unload button's row.
    QPushButton *finalizar = botao(PesagemAcoesTexts::finalizarTicket);
    ASSERT_TRUE(waitUntil([&] { return finalizar->isEnabled() && !confirmar->isVisible(); }));
    // Proves that the finish button really took the old place; without it the next click would not
    // show what the test is about.
    EXPECT_EQ(finalizar->y(), confirmar->y());

    // The second half of the double click, 90 ms on, lands on it.
    clock.advance(90ms);
    // The click goes to the finish button where it now stands. The pause has to hold across
    // different buttons: the last press was on the unload button, 90 ms ago on the fake clock.
    scrollIntoView(finalizar);
    clickThroughWindow(finalizar);
    pumpEvents(200ms);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no finish question from the tail of the double click";
    EXPECT_EQ(service.count("POST", "/api/pesagem/tickets/7/descarga"), 1);

    // A press of its own, later, asks.
    clock.advance(600ms);
    // With 600 ms gone the same button answers, so the earlier silence came from the timing and
    // not from a disabled button.
    clicar(PesagemAcoesTexts::finalizarTicket);
    QuarvDialogRoute *route = waitForRoute("Encerrar esta operacao de pesagem?");
    ASSERT_TRUE(route);
    click(findButton(route, "Nao"));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

TEST_F(PesagemVeicularAcoesTest, TheMaterialPickFillsABlankPriceAndAWholeIdIsSent) {
    aberto = ticketJson("CONFIRMAR_DESCARGA", {pesagemJson(5, 16800)}, 1200);
    service.on("POST", "/api/pesagem/tickets/7/descarga", [this](const RecordedRequest &) { return FakeReply::json(aberto); });
    // One id is a whole number written as text, the other is not, which covers both ways a picked
    // material can be sent.
    service.on("GET", "/api/materials", FakeReply::json(QJsonArray{
                                            QJsonObject{{"id", "11"}, {"name", "Cobre mel"}, {"price", 2.35}},
                                            QJsonObject{{"id", "al-2"}, {"name", "Aluminio"}, {"price", 1.5}}}));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    // Picks a material by name through the dialog. The button carries "Selecionar material" until
    // one is chosen and the material's name afterwards, so it is found by its current text. The
    // rows are loaded asynchronously and must be there before the index is looked up.
    auto escolher = [this](const QString &nome) {
        clicar(screen->state().materialNome.isEmpty() ? QStringLiteral("Selecionar material") : screen->state().materialNome);
        ASSERT_TRUE(waitUntil([] { return !visibleRoutes().isEmpty(); }));
        auto *view = visibleRoutes().last()->findChild<SelectionDialogView *>();
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitUntil([view, nome] { return !view->isWaiting() && view->pageLabels().contains(nome); }));
        view->choosePageRow(static_cast<int>(view->pageLabels().indexOf(nome)));
        ASSERT_TRUE(waitUntil([this, nome] { return screen->state().materialNome == nome; }));
    };
    ASSERT_NO_FATAL_FAILURE(escolher("Cobre mel"));
    EXPECT_EQ(screen->campos().valorKg->text(), "2,35");
    EXPECT_EQ(screen->state().materialId, 11);
    const RecordedRequest lista = service.lastRequest("GET", "/api/materials");
    // The list is asked for with a limit of 2000 or more, so that a long catalogue is not cut to a
    // short page.
    EXPECT_EQ(lista.query.queryItemValue("limit").toInt() >= 2000, true);

    // A price already typed stays; an id that is no whole number is not sent.
    screen->campos().valorKg->setText("3,10");
    ASSERT_NO_FATAL_FAILURE(escolher("Aluminio"));
    EXPECT_EQ(screen->campos().valorKg->text(), "3,10");
    // The 11 from the first pick must be gone, or the unload would carry the id of one material
    // with the name of another.
    EXPECT_FALSE(screen->state().materialId.has_value());
    clicar("Confirmar descarga");
    ASSERT_TRUE(waitForSnack("Descarga registrada."));
    const QJsonObject body = service.lastRequest("POST", "/api/pesagem/tickets/7/descarga").json().toObject();
    EXPECT_FALSE(body.contains("material_id"));
    // Without a usable id the material is still named in the request by its description.
    EXPECT_EQ(body["descricao_material"].toString(), "Aluminio");
    EXPECT_DOUBLE_EQ(body["valor_kg"].toDouble(), 3.1);
    // The pick is cleared together with the form, so the next unload does not inherit it.
    EXPECT_TRUE(screen->state().materialNome.isEmpty());
}

TEST_F(PesagemVeicularAcoesTest, FinishCancelAndANewTicketAskFirstAndSendOnlyWhatWasChosen) {
    const QJsonObject finalizado = ticketJson("FINALIZADO", {pesagemJson(3, 18000)});
    service.on("POST", "/api/pesagem/tickets/7/finalizar", FakeReply::json(finalizado));
    service.on("POST", "/api/pesagem/tickets/7/cancelar", FakeReply::json(ticketJson("CANCELADO")));
    aberto = cabecalho;
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    // Presses one button of the dialog that shows the given text and waits until it has closed.
    // Its ASSERTs leave the lambda alone, so calls are wrapped in ASSERT_NO_FATAL_FAILURE.
    auto pressionar = [](const QString &mostrado, const QString &botao) {
        QuarvDialogRoute *route = waitForRoute(mostrado);
        ASSERT_TRUE(route) << mostrado.toStdString();
        QAbstractButton *b = findButton(route, botao);
        ASSERT_TRUE(b) << botao.toStdString();
        click(b);
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    };

    // "Nao" sends nothing; "Sim" finishes.
    clicar("Finalizar ticket");
    ASSERT_NO_FATAL_FAILURE(pressionar("Encerrar esta operacao de pesagem?", "Nao"));
    // A wrongly sent finish would need a moment to arrive, so the events run on before the count
    // is read.
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(service.count("POST", "/api/pesagem/tickets/7/finalizar"), 0);
    clicar("Finalizar ticket");
    ASSERT_NO_FATAL_FAILURE(pressionar("Encerrar esta operacao de pesagem?", "Sim"));
    ASSERT_TRUE(waitForSnack("Ticket finalizado."));
    EXPECT_EQ(service.lastRequest("POST", "/api/pesagem/tickets/7/finalizar").json()["operador_id"].toInteger(), 2);
    EXPECT_FALSE(botao("Cancelar operacao")->isEnabled());
    EXPECT_FALSE(botao("Capturar peso (F1 / Espaco)")->isEnabled());

    // A closed ticket gives way to a new one at once, the identification kept.
    clicar("Novo ticket");
    ASSERT_TRUE(waitUntil([this] { return !screen->temTicket(); }));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // The plate came from the loaded ticket, not from typing, and stays in the field for the next
    // one.
    EXPECT_EQ(screen->campos().placaVeiculo->text(), "ABC1D23");
    EXPECT_EQ(screen->textoStatusBar(), "Preencha os dados e crie um novo ticket.");

    // A blank reason sends no `motivo`; a typed one is sent trimmed.
    for (const QString &motivo : {QStringLiteral("   "), QStringLiteral("  caminhao errado ")}) {
        SCOPED_TRACE(motivo.toStdString());
        // The ticket was let go or cancelled before this, so the open one is loaded again for each
        // reason.
        runTask(screen->carregarTicketAberto());
        ASSERT_TRUE(screen->temTicket());
        const int antes = service.count("POST", "/api/pesagem/tickets/7/cancelar");
        clicar("Cancelar operacao");
        QuarvDialogRoute *route = waitForRoute("Motivo (opcional)");
        ASSERT_TRUE(route);
        auto *campo = route->findChild<QPlainTextEdit *>();
        ASSERT_TRUE(campo);
        campo->setFocus();
        typeThroughWindow(campo, motivo);
        ASSERT_NO_FATAL_FAILURE(pressionar("Motivo (opcional)", "Cancelar ticket"));
        // Waits for exactly one more request than before; the count already holds the one from the
        // earlier pass.
        ASSERT_TRUE(waitUntil([&] { return service.count("POST", "/api/pesagem/tickets/7/cancelar") == antes + 1; }));
        const QJsonObject body = service.lastRequest("POST", "/api/pesagem/tickets/7/cancelar").json().toObject();
        if (motivo.trimmed().isEmpty()) {
            EXPECT_FALSE(body.contains("motivo"));
        } else {
            EXPECT_EQ(body["motivo"].toString(), "caminhao errado");
        }
        ASSERT_TRUE(waitForSnack("Operacao cancelada."));
    }
}

TEST_F(PesagemVeicularAcoesTest, CreatingATicketNeedsAPlateAndSaysWhatTheServiceMadeOfIt) {
    // A 404 on this route means that no ticket is open, so the screen starts empty instead of
    // reporting an error.
    service.on("GET", "/api/pesagem/tickets/aberto", FakeReply::json(QJsonObject{{"error", "not found"}}, 404));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_FALSE(screen->temTicket());

    // Spaces alone do not count as a plate, and the check comes before any request.
    screen->campos().placaVeiculo->setText("   ");
    clicar("Criar ticket");
    ASSERT_TRUE(waitForSnack("Informe a placa do veiculo."));
    EXPECT_EQ(service.count("POST", "/api/pesagem/tickets"), 0);

    screen->campos().placaVeiculo->setText(" abc1d23 ");
    screen->campos().placaCarreta->setText(" car9x ");
    screen->campos().motorista->setText(" Joao ");
    service.on("POST", "/api/pesagem/tickets", FakeReply::json(QJsonObject{{"message", "x"}}, 409));
    clicar("Criar ticket");
    ASSERT_TRUE(waitForSnack("Nao foi possivel criar o ticket."));
    EXPECT_FALSE(screen->temTicket());
    // After a refusal the text stays just as typed, spaces and lower case included, so the
    // operator can try again. The tidying is done on what is sent, not in the field.
    EXPECT_EQ(screen->campos().placaVeiculo->text(), " abc1d23 ");

    service.on("POST", "/api/pesagem/tickets", FakeReply::json(aberto, 201));
    clicar("Criar ticket");
    ASSERT_TRUE(waitForSnack("Ticket TK-7 criado."));
    EXPECT_TRUE(screen->temTicket());
    const QJsonObject body = service.lastRequest("POST", "/api/pesagem/tickets").json().toObject();
    EXPECT_EQ(body["operador_id"].toInteger(), 2);
    // Both plates are trimmed and put in upper case, while the driver's name is trimmed and keeps
    // its letters.
    EXPECT_EQ(body["placa_veiculo"].toString(), "ABC1D23");
    EXPECT_EQ(body["placa_carreta"].toString(), "CAR9X");
    EXPECT_EQ(body["motorista_nome"].toString(), "Joao");
    // The driver was typed, not picked from a list, so the name goes alone; no id is made up for
    // it or for the client.
    EXPECT_FALSE(body.contains("cliente_id"));
    EXPECT_FALSE(body.contains("motorista_id"));
}

TEST_F(PesagemVeicularAcoesTest, ATicketWhoseCreationAnswerIsLostIsNotCreatedASecondTime) {
    // The service opens the ticket, but its answer never arrives; right after,
    // the connection is still down for one more request.
    bool criado = false;
    // How many of the next reads of the open ticket lose their answer; each lost read counts it
    // down by one.
    int leiturasPerdidas = 0;
    service.on("GET", "/api/pesagem/tickets/aberto", [&](const RecordedRequest &) {
        if (leiturasPerdidas > 0) {
            --leiturasPerdidas;
            return semResposta();
        }
        return criado ? FakeReply::json(aberto) : FakeReply::json(QJsonObject{{"error", "not found"}}, 404);
    });
    service.on("POST", "/api/pesagem/tickets", [&](const RecordedRequest &) {
        // Set before the connection drops: the ticket exists from now on although the screen is
        // never told.
        criado = true;
        return semResposta();
    });
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_FALSE(screen->temTicket());
    screen->campos().placaVeiculo->setText("abc1d23");

    // Armed after the screen has opened, so the lost read is the one that follows the lost
    // creation. With both answers missing the screen can do no more than report a failure.
    leiturasPerdidas = 1;
    clicar("Criar ticket");
    ASSERT_TRUE(waitForSnack("Nao foi possivel criar o ticket."));
    EXPECT_FALSE(screen->temTicket());

    // Pressed again: the open ticket is read first, and it is the one.
    clicar("Criar ticket");
    ASSERT_TRUE(waitForSnack("Ticket TK-7 criado."));
    EXPECT_TRUE(screen->temTicket());
    // Still one POST: the second press found the ticket by reading and showed it with the usual
    // created message.
    EXPECT_EQ(service.count("POST", "/api/pesagem/tickets"), 1);

    // A lost answer with the connection back shows the ticket at once.
    screen.reset();
    // Back to no open ticket, so the new screen starts empty and has to create one.
    criado = false;
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_FALSE(screen->temTicket());
    screen->campos().placaVeiculo->setText("abc1d23");
    clicar("Criar ticket");
    ASSERT_TRUE(waitUntil([&] { return screen->temTicket(); }));
    EXPECT_EQ(screen->ticket()->codigoTicket(), "TK-7");
    // One POST from each half of the test. This time the read after the lost answer got through,
    // so no second press was needed.
    EXPECT_EQ(service.count("POST", "/api/pesagem/tickets"), 2);
}

TEST_F(PesagemVeicularAcoesTest, ATruckIsWeighedInAndOutAgainstTheSeededYard) {
    // The stand-in service's own routes, over the fixture's.
    SeededYard::seed(service);
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_TRUE(screen->temTicket());
    EXPECT_EQ(screen->ticket()->codigoTicket(), "TK-7");

    // In: the loaded truck.
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+018450.00kg\r\n"));
    f1();
    // The wait looks at the ticket and not at a message, and isBusy must end so that the next
    // capture is not turned away.
    ASSERT_TRUE(waitUntil([&] { return screen->ticket()->pesagens.size() == 1 && !screen->isBusy(); }));
    EXPECT_EQ(screen->ticket()->status(), "DESCARREGANDO");

    // Out: unloaded, lighter; the difference is the unload's weight.
    ASSERT_TRUE(pesoNaBalanca("ST,GS,+012300.00kg\r\n"));
    clock.advance(600ms);
    f1();
    // 18450 in and 12300 out leave 6150 kg, this time worked out by the service.
    ASSERT_TRUE(waitForSnack("Peso capturado — diferenca 6.150 kg"));
    EXPECT_EQ(screen->ticket()->status(), "CONFIRMAR_DESCARGA");
    EXPECT_TRUE(findLabel(screen.get(), "Peso descarregado (diferenca): 6.150 kg"));

    screen->campos().valorKg->setText("0,85");
    screen->campos().desconto->setText("150");
    // (The unload button came where the finish one stood: it waits 500 ms.)
    clock.advance(600ms);
    clicar(PesagemAcoesTexts::confirmarDescarga);
    ASSERT_TRUE(waitForSnack("Descarga registrada."));
    ASSERT_EQ(screen->ticket()->descargas.size(), 1);
    // The discount comes off first: 6150 - 150 = 6000 kg, and 6000 x 0.85 = 5100 as the total.
    EXPECT_DOUBLE_EQ(screen->ticket()->descargas.at(0).value("peso_liquido").toDouble(), 6000);
    EXPECT_DOUBLE_EQ(screen->ticket()->descargas.at(0).value("valor_total").toDouble(), 5100);

    clock.advance(600ms);
    clicar(PesagemAcoesTexts::finalizarTicket);
    QuarvDialogRoute *route = waitForRoute("Encerrar esta operacao de pesagem?");
    ASSERT_TRUE(route);
    click(findButton(route, "Sim"));
    ASSERT_TRUE(waitForSnack("Ticket finalizado."));
    EXPECT_EQ(screen->ticket()->status(), "FINALIZADO");
    // The whole visit took two weighings, one in and one out; neither the unload nor the finish
    // sent another.
    EXPECT_EQ(service.count("POST", kPesagemPath), 2);
}
