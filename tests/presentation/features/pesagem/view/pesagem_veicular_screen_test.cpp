/*
 * Runs the truck weighing screen against a loopback service, a scale on a pseudo-terminal and a
 * fake clock that the tests advance by hand. One fixture builds the screen directly and hands it
 * its dependencies as functions; the other reaches it through the application's router, to check
 * which handler gets the keys. In the first, open() shows the screen and waits for its load,
 * poll() plays one read of the scale and nextTick() moves the clock to the next one. Both helpers
 * depend on m_elapsed, so a test that advances the clock itself must add the same step there
 * before it calls nextTick() again.
 */
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "domain/entities/pesagem_camera_operacional.h"
#include "presentation/features/pesagem/state/pesagem_veicular_format.h"
#include "presentation/features/pesagem/widgets/pesagem_hero_panel.h"
#include "presentation/features/pesagem/widgets/pesagem_timeline_panel.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_test_pty.h"
#include "support/async_helpers.h"
#include "support/feedback_recorder.h"
#include "support/service_test_fixture.h"
#include "support/test_environment.h"
#include "support/widget_helpers.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/view/sales_shell_route_host.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/routing/app_router.h"
#include "services/balanca/balanca_serial_service_io.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/balanca_preferences.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace pesagem_veicular_screen_test {

// Entries of extra go into the inner ticket object and replace a default of the same name, because
// insert() overwrites. Lists such as eventos and midias sit beside ticket, so tests add them to
// the returned object instead. The defaults hold a client id but no client name, which is what the
// "Cliente #8" checks rely on.
QJsonObject ticketAnswer(qint64 id, const QString &status = u"PRIMEIRA_PESAGEM"_s, QJsonObject extra = {}) {
    QJsonObject ticket{{"id", id},
                       {"codigo_ticket", u"TK-%1"_s.arg(id)},
                       {"status", status},
                       {"placa_veiculo", "ABC1D23"},
                       {"placa_carreta", "CAR0001"},
                       {"motorista_nome", "Joao"},
                       {"transportadora_nome", "Trans Sul"},
                       {"motorista_id", 4},
                       {"cliente_id", 8}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        ticket.insert(it.key(), it.value());
    }
    return QJsonObject{{"ticket", ticket}, {"pesagens", QJsonArray{}}, {"peso_anterior", 0}};
}

// The screen over the loopback service, with the fake clock driving its poll
// and, where a test gives one, a scale on a pseudo-terminal.
class PesagemVeicularScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        // The handler looks at aberto when the request arrives, so a test must fill it before
        // open(). Left empty, it means that the operator has no open ticket, and the service
        // answers 404.
        service.on(u"GET"_s, u"/api/pesagem/tickets/aberto"_s, [this](const RecordedRequest &) {
            return aberto.isEmpty() ? FakeReply::empty(404) : FakeReply::json(aberto);
        });
        m_scale.id = u"pty"_s;
        m_scale.nome = u"Plataforma"_s;
        m_scale.portaSerial = m_pty.link();
    }

    // The screen is destroyed while the clock, the pseudo-terminal and the service are still
    // there, and the events it leaves behind are then run before those members go.
    void TearDown() override {
        screen.reset();
        pumpEvents();
    }

    // withScale: the scale on the pseudo-terminal is the active one.
    void open(bool withScale = false, std::optional<qint64> operador = 7) {
        PesagemVeicularScreen::Dependencias deps;
        // Passing std::nullopt as operador opens the screen with nobody identified; the default is
        // operator 7, the id expected later in the query of the open-ticket request.
        deps.operadorId = [operador] { return operador; };
        const std::optional<BalancaConfig> scale = withScale ? std::optional<BalancaConfig>(m_scale) : std::nullopt;
        deps.resolverBalanca = [scale]() -> QCoro::Task<std::optional<BalancaConfig>> { co_return scale; };
        // Stands in for the registration dialog. It reads cadastrada at the moment of the call, so
        // a test can choose the scale after the screen is already open; left unset, it acts as a
        // dialog closed without a choice.
        deps.cadastrarBalanca = [this](QWidget *) -> QCoro::Task<std::optional<BalancaConfig>> {
            co_return cadastrada;
        };
        screen = std::make_unique<PesagemVeicularScreen>(std::move(deps));
        screen->resize(1280, 800);
        screen->show();
        // A failed assertion leaves only this helper, not the test that called it, hence the
        // ASSERT_NO_FATAL_FAILURE around each call. Loading also ends when there is no operator or
        // no open ticket, so this wait suits those tests too.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        ASSERT_TRUE(waitUntil([this] { return !screen->state().loading; }));
    }

    // One poll of 900 ms on the fake clock, the scale sending a frame every
    // 100 ms; waits until the poll has ended.
    void poll(const QList<QByteArray> &frames) {
        // The port must be held by the screen's poll before the first frame is written. Being in
        // progress is not enough, since a poll may still be waiting for its turn at the scale.
        ASSERT_TRUE(waitUntil([this] { return screen->state().pollEmCurso && BalancaComSessao::portaReservada(m_pty.link()); }));
        // Created before any frame goes out, because with nine frames the last 100 ms step already
        // completes the 900 ms and can end the poll inside the loop.
        QSignalSpy ended(screen.get(), &PesagemVeicularScreen::pollTerminado);
        int sent = 0;
        for (const QByteArray &frame : frames) {
            m_pty.escrever(frame);
            ++sent;
            // Real input and fake time have to stay in step: the clock moves only once the frame
            // has been counted as a reading. Otherwise the poll could time out with frames still
            // unread, or readings would get the wrong time.
            ASSERT_TRUE(waitUntil([&] { return screen->leiturasNoPoll() >= sent; })) << frame.toStdString();
            m_clock.advance(100ms);
            m_elapsed += 100ms;
        }
        // Fills up the poll when there are fewer than nine frames. Three frames take 300 ms, so
        // 600 ms remain; nine leave nothing and the clock is not touched again.
        const auto rest = PesagemVeicularScreen::kDuracaoLeitura - 100ms * sent;
        if (rest.count() > 0) {
            m_clock.advance(rest);
            m_elapsed += rest;
        }
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    }

    // To the next tick of the 2 s timer (counted from the first poll).
    void nextTick() {
        // After one poll m_elapsed is 900 ms, so the step is 2000 - 900 = 1100 ms. On an exact
        // multiple of the interval the remainder is zero and the step is a full 2 s, so a call
        // never stays on the tick it is already at.
        const auto toTick = PesagemVeicularScreen::kIntervaloPoll - m_elapsed % PesagemVeicularScreen::kIntervaloPoll;
        m_clock.advance(toTick);
        m_elapsed += toTick;
    }

    // The default of nine frames, one every 100 ms, keeps the scale sending for the whole poll.
    void pollFor(const QByteArray &frame, int count = 9) { poll(QList<QByteArray>(count, frame)); }

    QJsonObject aberto;
    std::optional<BalancaConfig> cadastrada;
    // The order of these members matters, as they are destroyed in reverse: m_installed points to
    // m_clock, m_pty has its link inside m_ptys, and screen uses them all, so it comes last and
    // goes first.
    FakeClock m_clock;
    ScopedClock m_installed{&m_clock};
    QTemporaryDir m_ptys;
    BalancaPtyScale m_pty{m_ptys.filePath(u"scale"_s)};
    BalancaConfig m_scale;
    std::chrono::milliseconds m_elapsed{0};
    std::unique_ptr<PesagemVeicularScreen> screen;
};

// The load still has to finish without an operator, otherwise open() would time out. The request
// count shows that the screen stops before asking, rather than asking and dropping the answer.
TEST_F(PesagemVeicularScreenTest, WithoutAnOperatorNothingIsAskedAndTheStatusSaysToLogIn) {
    ASSERT_NO_FATAL_FAILURE(open(false, std::nullopt));
    EXPECT_EQ(screen->textoStatusBar(), PesagemVeicularTexts::operadorNaoIdentificado);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/pesagem/tickets/aberto"_s), 0);
    EXPECT_FALSE(screen->temTicket());
    EXPECT_TRUE(findLabel(screen.get(), PesagemVeicularTexts::vazioTitulo)->isVisible());
}

TEST_F(PesagemVeicularScreenTest, TheOpenTicketFillsTheIdentificationHeaderAndStatus) {
    aberto = ticketAnswer(12, u"DESCARREGANDO"_s,
                          {{"criado_em", "2026-01-15T08:30:00"}});
    // Added to the outer object, where the service puts the events; inside ticket it would not
    // stand for the timeline. This single event is the one row expected of the timeline panel
    // below.
    aberto.insert(u"eventos"_s, QJsonArray{QJsonObject{{"tipo_evento", "ENTRADA"}}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(screen->temTicket());
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/pesagem/tickets/aberto"_s).query.queryItemValue(u"operador_id"_s),
              u"7"_s);
    const auto &campos = screen->campos();
    EXPECT_EQ(campos.placaVeiculo->text(), u"ABC1D23"_s);
    EXPECT_EQ(campos.placaCarreta->text(), u"CAR0001"_s);
    EXPECT_EQ(campos.motorista->text(), u"Joao"_s);
    EXPECT_EQ(campos.transportadora->text(), u"Trans Sul"_s);
    EXPECT_EQ(campos.cliente->text(), u"Cliente #8"_s) << "a blank client field names the client by id";
    EXPECT_EQ(screen->state().motoristaId, 4);
    EXPECT_EQ(screen->state().clienteId, 8);
    const QString label = pesagemStatusLabel(u"DESCARREGANDO"_s);
    EXPECT_EQ(screen->textoStatusBar(), u"Ticket TK-12 — "_s + label);
    EXPECT_EQ(screen->valorCabecalho(PesagemVeicularTexts::rotuloTicket), u"TK-12"_s);
    EXPECT_EQ(screen->valorCabecalho(PesagemVeicularTexts::rotuloStatus), label);
    EXPECT_EQ(screen->valorCabecalho(PesagemVeicularTexts::rotuloCliente), u"Cliente #8"_s);
    EXPECT_EQ(screen->valorCabecalho(PesagemVeicularTexts::rotuloDataHora), u"15/01/2026 08:30"_s);
    EXPECT_EQ(screen->valorCabecalho(PesagemVeicularTexts::rotuloPesoBalanca), u"0,00 kg"_s);
    EXPECT_EQ(screen->textoOnline(), PesagemVeicularTexts::balancaOffline) << "no scale: offline";
    EXPECT_TRUE(screen->heroPanel()->isVisible());
    EXPECT_EQ(screen->timelinePanel()->linhas(), 1);

    // Typing the plate changes the header at once; a client name already in
    // the field survives the next ticket.
    campos.placaVeiculo->setText(u" xyz9k88 "_s);
    EXPECT_EQ(screen->valorCabecalho(PesagemVeicularTexts::rotuloPlaca), u"XYZ9K88"_s);
    campos.cliente->setText(u"Sucata Sul"_s);
    // This answer has a plate but no client name. The plate therefore replaces what was typed,
    // while the typed client stays instead of falling back to "Cliente #8".
    screen->aplicarTicket(*PesagemTicketOperacional::fromJson(ticketAnswer(12)));
    EXPECT_EQ(campos.cliente->text(), u"Sucata Sul"_s);
    EXPECT_EQ(campos.placaVeiculo->text(), u"ABC1D23"_s) << "the service's header wins";
}

TEST_F(PesagemVeicularScreenTest, NoOpenTicketClearsTheFormAndATicketWithoutIdShowsTheEmptyState) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(screen->ticket());
    EXPECT_EQ(screen->textoStatusBar(), PesagemVeicularTexts::nenhumTicketAberto);
    EXPECT_TRUE(findLabel(screen.get(), PesagemVeicularTexts::vazioTitulo)->isVisible());
    EXPECT_TRUE(findLabel(screen.get(), PesagemTimelinePanel::kSemTicket));

    // An answer without an id: the status bar names it, the body stays empty.
    QJsonObject semId = ticketAnswer(0);
    QJsonObject inner = semId.value(u"ticket"_s).toObject();
    inner.remove(u"id"_s);
    semId.insert(u"ticket"_s, inner);
    // A ticket is now applied, yet temTicket() stays false: it depends on the id, not on whether
    // an answer came. The hero panel and the empty state follow that same rule.
    screen->aplicarTicket(*PesagemTicketOperacional::fromJson(semId));
    EXPECT_EQ(screen->textoStatusBar(), u"Ticket TK-0 — "_s + pesagemStatusLabel(u"PRIMEIRA_PESAGEM"_s));
    EXPECT_FALSE(screen->temTicket());
    EXPECT_TRUE(findLabel(screen.get(), PesagemVeicularTexts::vazioTitulo)->isVisible());
    EXPECT_FALSE(screen->heroPanel()->isVisible());
}

TEST_F(PesagemVeicularScreenTest, TheHeaderGoesUpTrimmedAndItsAnswerIsAppliedOrTheTypedFieldsStay) {
    aberto = ticketAnswer(12);
    ASSERT_NO_FATAL_FAILURE(open());
    QJsonObject answer = ticketAnswer(12, u"DESCARREGANDO"_s);
    // Replaces the whole inner object, so the driver, carrier and trailer defaults are gone from
    // the answer. That is how the test tells an applied answer from fields that merely kept what
    // was typed.
    answer[u"ticket"_s] = QJsonObject{{"id", 12}, {"codigo_ticket", "TK-12"}, {"status", "DESCARREGANDO"},
                                      {"placa_veiculo", "QWE1R23"}, {"cliente_id", 8}};
    int status = 200;
    // Answer and status are captured by reference, so changing status later turns the same route
    // into a failing one without registering it again.
    service.on(u"PUT"_s, u"/api/pesagem/tickets/12"_s, [&](const RecordedRequest &) {
        return status == 200 ? FakeReply::json(answer) : FakeReply::json(QJsonObject{{"message", "x"}}, status);
    });
    const auto &campos = screen->campos();
    campos.placaVeiculo->setText(u" qwe1r23 "_s);
    campos.placaCarreta->setText(u" car0002"_s);
    campos.motorista->setText(u"  Maria "_s);
    campos.transportadora->setText(u" Trans Norte "_s);

    EXPECT_TRUE(runTask(screen->sincronizarCabecalho()));
    const QJsonObject body = service.lastRequest(u"PUT"_s, u"/api/pesagem/tickets/12"_s).json().toObject();
    EXPECT_EQ(body.value(u"placa_veiculo"_s).toString(), u"QWE1R23"_s);
    EXPECT_EQ(body.value(u"placa_carreta"_s).toString(), u"CAR0002"_s);
    EXPECT_EQ(body.value(u"motorista_nome"_s).toString(), u"Maria"_s);
    EXPECT_EQ(body.value(u"transportadora_nome"_s).toString(), u"Trans Norte"_s);
    EXPECT_EQ(body.value(u"cliente_id"_s).toInteger(), 8);
    // Neither id was typed: 8 and 4 come from the ticket loaded at opening and have to go along
    // with the edited names.
    EXPECT_EQ(body.value(u"motorista_id"_s).toInteger(), 4);
    EXPECT_EQ(screen->ticket()->status(), u"DESCARREGANDO"_s);
    EXPECT_EQ(campos.motorista->text(), QString()) << "the answer's empty driver name is applied";
    EXPECT_FALSE(screen->isBusy());

    // The ticket still reads DESCARREGANDO from the successful call, so a failure must neither
    // undo that state nor touch the fields. The busy state and its overlay have to end on this
    // path as well, or the screen would stay blocked.
    status = 500;
    campos.motorista->setText(u"Maria"_s);
    EXPECT_FALSE(runTask(screen->sincronizarCabecalho()));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, PesagemVeicularTexts::falhaCabecalho);
    EXPECT_EQ(campos.motorista->text(), u"Maria"_s) << "what was typed stays";
    EXPECT_EQ(screen->ticket()->status(), u"DESCARREGANDO"_s);
    EXPECT_FALSE(screen->isBusy());
    EXPECT_FALSE(screen->overlay()->isVisible());
}

TEST_F(PesagemVeicularScreenTest, AReloadAppliesTheFreshTicketAndAFailureChangesNothing) {
    aberto = ticketAnswer(12);
    ASSERT_NO_FATAL_FAILURE(open());
    QJsonObject fresh = ticketAnswer(12, u"AGUARDANDO_RETORNO"_s);
    // One media entry and no events, so the single timeline row after the reload can only come
    // from midias.
    fresh.insert(u"midias"_s, QJsonArray{QJsonObject{{"tipo_camera", "entrada_frontal"}}});
    int status = 200;
    service.on(u"GET"_s, u"/api/pesagem/tickets/12"_s, [&](const RecordedRequest &) {
        return status == 200 ? FakeReply::json(fresh) : FakeReply::empty(status);
    });
    runTask(screen->recarregarTicket());
    EXPECT_EQ(screen->ticket()->status(), u"AGUARDANDO_RETORNO"_s);
    EXPECT_EQ(screen->timelinePanel()->linhas(), 1);

    status = 503;
    // The rebuild count catches what the row count cannot: a panel redrawn with the same old
    // ticket would still show one row. A failed reload is also silent, with no message to the
    // operator.
    const int rebuilt = screen->timelinePanel()->reconstrucoes();
    runTask(screen->recarregarTicket());
    EXPECT_EQ(screen->ticket()->status(), u"AGUARDANDO_RETORNO"_s);
    EXPECT_EQ(screen->timelinePanel()->reconstrucoes(), rebuilt);
    EXPECT_FALSE(lastFeedback());
}

TEST_F(PesagemVeicularScreenTest, TheBodyShowsTwoColumnsFromElevenHundredPixels) {
    aberto = ticketAnswer(12);
    ASSERT_NO_FATAL_FAILURE(open());
    // The layout has to settle before the margin is measured. The limit applies to the body and
    // not to the window, so the margin is added to 1100 and 1099 to place the body exactly on
    // either side of it.
    pumpEvents();
    const int margem = screen->width() - screen->corpo()->width();
    screen->resize(1100 + margem, 800);
    ASSERT_TRUE(waitUntil([&] { return screen->corpo()->width() == 1100; }));
    EXPECT_TRUE(screen->duasColunas());
    screen->resize(1099 + margem, 800);
    ASSERT_TRUE(waitUntil([&] { return screen->corpo()->width() == 1099; }));
    EXPECT_FALSE(screen->duasColunas());
    EXPECT_TRUE(screen->heroPanel()->isVisible()) << "one column still shows the ticket";
    EXPECT_TRUE(screen->timelinePanel()->isVisible());
}

TEST_F(PesagemVeicularScreenTest, TheLiveWeightRedrawsOnlyForTwoHundredthsAndTurnsOfflineAfterEightSeconds) {
    ASSERT_TRUE(m_pty.ok());
    aberto = ticketAnswer(12);
    ASSERT_NO_FATAL_FAILURE(open(true));
    QSignalSpy redraws(screen.get(), &PesagemVeicularScreen::pesoAoVivoChanged);

    // Nine readings of the same weight give a single redraw. The third decimal, 0.004, is lost in
    // the display, which shows 15.230,00.
    ASSERT_NO_FATAL_FAILURE(pollFor("ST,GS,+15230.004kg\r\n"));
    EXPECT_EQ(screen->valorCabecalho(PesagemVeicularTexts::rotuloPesoBalanca), u"15.230,00 kg"_s);
    EXPECT_EQ(screen->heroPanel()->pesoTexto(), u"15.230,00 kg"_s);
    EXPECT_EQ(screen->heroPanel()->pesoCor(), PesagemHeroPanel::kVerde);
    EXPECT_EQ(screen->textoOnline(), PesagemVeicularTexts::balancaOnline);
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_FALSE(screen->pesoEstavelParaCaptura()) << "one poll is not yet 2 s of stable weight";

    nextTick();
    ASSERT_NO_FATAL_FAILURE(pollFor("ST,GS,+15230.01kg\r\n", 3));
    EXPECT_EQ(redraws.count(), 1) << "0.01 kg does not redraw";
    EXPECT_EQ(screen->heroPanel()->pesoTexto(), u"15.230,00 kg"_s);
    // The first poll read from 0 s to 0.8 s and this one at 2.0, 2.1 and 2.2 s, so the weight has
    // now been steady for more than 2 s. The 0.006 kg between the two polls does not restart that
    // time, and the value offered is the latest reading, not the one on display.
    ASSERT_TRUE(screen->pesoEstavelParaCaptura()) << "a steady weight is accepted within two polls";
    EXPECT_NEAR(*screen->pesoEstavelParaCaptura(), 15230.01, 1e-9);

    nextTick();
    ASSERT_NO_FATAL_FAILURE(pollFor("ST,GS,+15230.02kg\r\n", 3));
    // The display goes straight from 15.230,00 to 15.230,02; the 15230.01 in between was used for
    // capture but never drawn.
    EXPECT_EQ(redraws.count(), 2);
    EXPECT_EQ(screen->heroPanel()->pesoTexto(), u"15.230,02 kg"_s);

    // An empty platform: the weight shown stays, nothing can be captured.
    nextTick();
    // Zero is a valid reading that keeps the scale online, but not a weight to capture. It is not
    // motion either, so the two checks after it tell an empty platform from a truck still
    // settling.
    ASSERT_NO_FATAL_FAILURE(pollFor("ST,GS,+00000.00kg\r\n", 3));
    EXPECT_EQ(screen->heroPanel()->pesoTexto(), u"15.230,02 kg"_s);
    EXPECT_FALSE(screen->pesoEstavelParaCaptura());
    EXPECT_FALSE(screen->balancaEmMovimento());

    // The scale goes away: offline once the last reading is 8 s old.
    m_pty.fecharPar();
    QFile::remove(m_pty.link());
    const auto lastReading = m_elapsed;
    bool offline = false;
    // The polls end 2, 4, 6 and 8 s after lastReading, and the fourth is expected to turn the
    // screen offline. The 12 s bound ends the loop if that never happens.
    while (!offline && m_elapsed < lastReading + 12s) {
        // Set up before the tick, since a poll that finds no port may end without waiting for its
        // 900 ms.
        QSignalSpy ended(screen.get(), &PesagemVeicularScreen::pollTerminado);
        nextTick();
        m_clock.advance(PesagemVeicularScreen::kDuracaoLeitura);
        m_elapsed += PesagemVeicularScreen::kDuracaoLeitura;
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        offline = !screen->state().online;
    }
    ASSERT_TRUE(offline);
    EXPECT_GE(m_elapsed - lastReading, 8s);
    EXPECT_EQ(screen->textoOnline(), PesagemVeicularTexts::balancaOffline);
    EXPECT_EQ(screen->heroPanel()->pesoCor(), PesagemHeroPanel::kLaranja);
    EXPECT_EQ(screen->heroPanel()->pesoTexto(), u"15.230,02 kg"_s) << "the last weight stays shown";
    EXPECT_FALSE(screen->pesoEstavelParaCaptura());
}

TEST_F(PesagemVeicularScreenTest, AScaleWhosePortOpensButSendsNoWeightGoesOfflineWithinNineSeconds) {
    ASSERT_TRUE(m_pty.ok());
    aberto = ticketAnswer(12);
    ASSERT_NO_FATAL_FAILURE(open(true));
    struct Case {
        const char *name;
        QByteArray bytes;  // sent in the first poll after the last weight frame
    };
    // Three kinds of silence that must count the same: no bytes, bytes that are no frame, and a
    // frame cut off before its unit and line end. The last one holds digits, yet it must not pass
    // for a weight of 152 kg.
    const QList<Case> cases = {
        {"nothing at all", QByteArray()},
        {"garbage", QByteArray("@@#!?\r\n\x02\x7f%%\r\n")},
        {"half a frame", QByteArray("ST,GS,+0152")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the poll that began when the screen opened. Later cases start right
        // after a finished poll and need a tick; their good frames must also bring the scale back
        // online after the earlier bytes.
        if (m_elapsed.count() > 0) {
            nextTick();
        }
        ASSERT_NO_FATAL_FAILURE(pollFor("ST,GS,+12300.00kg\r\n", 3));
        ASSERT_EQ(screen->textoOnline(), PesagemVeicularTexts::balancaOnline);
        const auto lastFrame = m_elapsed;
        bool offline = false;
        bool first = true;
        while (!offline && m_elapsed < lastFrame + 10s) {
            nextTick();
            // The bytes have to reach a port that the poll already holds. Here the port does open,
            // so the poll lasts until the clock moves and the spy can be created after this wait.
            ASSERT_TRUE(waitUntil(
                [this] { return screen->state().pollEmCurso && BalancaComSessao::portaReservada(m_pty.link()); }));
            QSignalSpy ended(screen.get(), &PesagemVeicularScreen::pollTerminado);
            if (first && !c.bytes.isEmpty()) {
                m_pty.escrever(c.bytes);
            }
            first = false;
            m_clock.advance(PesagemVeicularScreen::kDuracaoLeitura);
            m_elapsed += PesagemVeicularScreen::kDuracaoLeitura;
            ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
            EXPECT_EQ(screen->leiturasNoPoll(), 0);
            offline = !screen->state().online;
        }
        ASSERT_TRUE(offline) << "still online 10 s after the last weight frame";
        // lastFrame is taken at the end of the poll, 0.7 s after the last frame itself. The fourth
        // silent poll ends 8 s after it, 8.7 s after that frame; the third, at 6.7 s, is still too
        // early.
        EXPECT_LE(m_elapsed - lastFrame, 9s);
        EXPECT_EQ(screen->textoOnline(), PesagemVeicularTexts::balancaOffline);
        EXPECT_EQ(screen->heroPanel()->pesoCor(), PesagemHeroPanel::kLaranja) << "the last weight is not shown as live";
        EXPECT_FALSE(screen->pesoEstavelParaCaptura());
    }
}

TEST_F(PesagemVeicularScreenTest, AMotionFrameBlocksTheCaptureUntilTheWeightSettles) {
    ASSERT_TRUE(m_pty.ok());
    aberto = ticketAnswer(12);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(pollFor("ST,GS,+08000.00kg\r\n"));
    nextTick();
    // The 8000 kg has been steady since the first poll, but the two US frames after it cancel the
    // capture at once. Motion affects only what may be captured, so the display moves on to the
    // last frame, 8150 kg.
    ASSERT_NO_FATAL_FAILURE(poll({"ST,GS,+08000.00kg\r\n", "US,GS,+08120.00kg\r\n", "US,GS,+08150.00kg\r\n"}));
    EXPECT_FALSE(screen->pesoEstavelParaCaptura());
    EXPECT_TRUE(screen->balancaEmMovimento());
    EXPECT_EQ(screen->heroPanel()->pesoTexto(), u"8.150,00 kg"_s) << "the display still follows the scale";
}

TEST_F(PesagemVeicularScreenTest, PollsWaitForAnotherReaderOfTheScaleAndNeverPileUp) {
    ASSERT_TRUE(m_pty.ok());
    aberto = ticketAnswer(12);
    ASSERT_NO_FATAL_FAILURE(open(true));
    // Only a finished poll leaves the scale free, so the other reader gets its turn at once and
    // logs the port as free.
    ASSERT_NO_FATAL_FAILURE(pollFor("ST,GS,+01000.00kg\r\n", 2));

    // Another screen's timed read holds the scale for 5 s.
    QStringList log;
    bool otherDone = false;
    const auto other = [&]() -> QCoro::Task<> {
        log << u"outro:inicio"_s;
        const bool screenHoldsPort = BalancaComSessao::portaReservada(m_pty.link());
        log << (screenHoldsPort ? u"porta:ocupada"_s : u"porta:livre"_s);
        co_await Clock::current().sleep(5000ms);
        log << u"outro:fim"_s;
    };
    // The action and the flag are parameters, not captures: the lambda is a temporary that is gone
    // after this statement, while the coroutine keeps its parameters through the 5 s sleep. The
    // action itself refers to locals, so the test has to wait for otherDone before it returns.
    spawn([](auto action, bool &done) -> QCoro::Task<> {
        auto holding = BalancaComSessao::exclusiva(action);
        co_await std::move(holding);
        done = true;
    }(other, otherDone));
    ASSERT_TRUE(waitUntil([&] { return log.size() == 2; }));
    QSignalSpy ended(screen.get(), &PesagemVeicularScreen::pollTerminado);
    QObject::connect(screen.get(), &PesagemVeicularScreen::pollTerminado, [&] { log << u"poll:fim"_s; });

    // Two ticks while the other holds the lock: one poll waits, none is added.
    for (int i = 0; i < 4; ++i) {
        m_clock.advance(1000ms);
        m_elapsed += 1000ms;
        pumpEvents(20ms);
        EXPECT_FALSE(BalancaComSessao::portaReservada(m_pty.link()) && !otherDone)
            << "the poll never opens the scale during the other's turn";
    }
    EXPECT_TRUE(screen->state().pollEmCurso) << "a poll is waiting for its turn";
    EXPECT_EQ(ended.count(), 0);
    // Takes the clock to 6.0 s, just past the end of the other's read. The waiting poll can then
    // open the port and start its own 900 ms.
    m_clock.advance(1100ms);
    m_elapsed += 1100ms;
    ASSERT_TRUE(waitUntil([&] { return otherDone; }));
    ASSERT_TRUE(waitUntil([&] { return BalancaComSessao::portaReservada(m_pty.link()); }));
    m_clock.advance(PesagemVeicularScreen::kDuracaoLeitura);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    pumpEvents(50ms);
    EXPECT_EQ(log, (QStringList{u"outro:inicio"_s, u"porta:livre"_s, u"outro:fim"_s, u"poll:fim"_s}));
    EXPECT_EQ(ended.count(), 1) << "the skipped tick left no second poll behind";
}

TEST_F(PesagemVeicularScreenTest, AChosenScaleStartsOverFromZeroAndOffline) {
    ASSERT_TRUE(m_pty.ok());
    aberto = ticketAnswer(12);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(pollFor("ST,GS,+01000.00kg\r\n", 3));
    ASSERT_EQ(screen->textoOnline(), PesagemVeicularTexts::balancaOnline);

    // The new scale differs in id and name but keeps the same port. The clock does not move
    // either, so zero and offline come from the choice itself and not from the 8 s without
    // readings.
    BalancaConfig other = m_scale;
    other.id = u"pty-2"_s;
    other.nome = u"Portaria"_s;
    cadastrada = other;
    runTask(screen->abrirCadastroBalanca());
    EXPECT_EQ(screen->heroPanel()->pesoTexto(), u"0,00 kg"_s);
    EXPECT_EQ(screen->textoOnline(), PesagemVeicularTexts::balancaOffline);
    EXPECT_EQ(screen->state().balancaAtiva->nome, u"Portaria"_s);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Balanca \"Portaria\" ativa."_s);
}

TEST_F(PesagemVeicularScreenTest, F1AndSpaceWeighUnlessTheFocusIsInATextField) {
    aberto = ticketAnswer(12);
    ASSERT_NO_FATAL_FAILURE(open());
    QSignalSpy asked(screen.get(), &PesagemVeicularScreen::capturaPedida);
    screen->activateWindow();
    // Focus is only given inside the active window, so the window is made active and waited for
    // before any field asks for it.
    QApplication::setActiveWindow(screen.get());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == screen.get(); }));

    QLineEdit *placa = screen->campos().placaVeiculo;
    // Emptied first, as the ticket has filled in its plate; the text can then be compared with
    // exactly one space.
    placa->clear();
    placa->setFocus();
    ASSERT_TRUE(waitUntil([&] { return placa->hasFocus(); }));
    pressKeyThroughWindow(screen.get(), Qt::Key_F1);
    pressKeyThroughWindow(screen.get(), Qt::Key_Space);
    EXPECT_EQ(asked.count(), 0) << "F1 or space in Placa cavalo weighs nothing";
    EXPECT_EQ(placa->text(), u" "_s) << "the space is typed into the field";

    // The read-only client field is no text entry.
    screen->campos().cliente->setFocus();
    ASSERT_TRUE(waitUntil([&] { return screen->campos().cliente->hasFocus(); }));
    pressKeyThroughWindow(screen.get(), Qt::Key_F1);
    EXPECT_EQ(asked.count(), 1);
    screen->setFocus();
    ASSERT_TRUE(waitUntil([&] { return screen->hasFocus(); }));
    pressKeyThroughWindow(screen.get(), Qt::Key_Space);
    EXPECT_EQ(asked.count(), 2);

    // setBusy() shows and hides the overlay along with the state. The key press in between must be
    // dropped, not kept for later: the count stays at 2.
    screen->setBusy(true);
    EXPECT_TRUE(screen->overlay()->isVisible());
    pressKeyThroughWindow(screen.get(), Qt::Key_F1);
    EXPECT_EQ(asked.count(), 2) << "busy: the key is taken and nothing starts";
    screen->setBusy(false);
    EXPECT_FALSE(screen->overlay()->isVisible());
}

// An empty list keeps the serial ports of the machine running the tests out of the result.
class PesagemSemPortasSeriais final : public BalancaSerialPortSource {
public:
    QStringList listarPortas() override { return {}; }
};

// The screen as the operation window shows it, through the application's router.
class PesagemVeicularRouteTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The whole operations window asks for more than this test cares about; every route not
        // set up here gets a 404 with an empty JSON object.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        service.on(u"GET"_s, u"/api/pesagem/tickets/aberto"_s, FakeReply::json(ticketAnswer(12)));
        putInScope<BalancaSerialPortSource, PesagemSemPortasSeriais>();
        // A saved scale that is not plugged in: the polls find nothing.
        BalancaConfig scale;
        scale.id = u"ausente"_s;
        scale.nome = u"Ausente"_s;
        scale.portaSerial = m_dir.filePath(u"sem-balanca"_s);
        runTask(BalancaPreferences::upsert(scale));
        runTask(BalancaPreferences::salvarIdAtivo(scale.id));
        saveTestSession(u"token-1"_s, u"1007"_s);
        permissionServiceProvider().clear();
        permissionServiceProvider().setFromLogin(true, {}, true, u"gerente"_s);
        // The screen is created by the route, so the test cannot hand it an operator as open()
        // does in the other fixture. A signed-in user is placed in the application's state before
        // any page opens.
        AuthState auth;
        auth.status = AuthStatus::authenticated;
        UserAccount user;
        user.userId = 7;
        user.usuarioLogin = u"balanca"_s;
        user.privilegio = u"gerente"_s;
        auth.user = user;
        AppScope::root().get<AuthController>().setState(auth);
        pumpEvents(20ms);
    }

    // The router was attached to the stacked widget, so it is dropped from the scope as well; the
    // next test then gets a router without a link to a destroyed widget.
    void TearDown() override {
        pages.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(20ms);
    }

    SalesShellScreen *open(const QString &location) {
        if (!pages) {
            pages = std::make_unique<QStackedWidget>();
            pages->resize(1280, 800);
            pages->show();
            // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
            AppScope::root().get<AppRouter>().attach(pages.get());
        }
        appRouterProvider(AppScope::root()).go(location);
        pumpEvents(40ms);
        // Pumping events does not by itself run deletions requested with deleteLater(), so they
        // are sent explicitly and a replaced page is really gone before the current one is looked
        // up. The result is null when the route shows another kind of page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pumpEvents(10ms);
        auto *page = qobject_cast<SalesShellRoutePage *>(appRouterProvider(AppScope::root()).currentPage());
        return page ? page->shellScreen() : nullptr;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QStackedWidget> pages;
};

TEST_F(PesagemVeicularRouteTest, TheViewIsTheScreenAndTheOperationsF1NeverFiresInIt) {
    SalesShellScreen *window = open(u"/sales/pesagem-veicular"_s);
    ASSERT_TRUE(window);
    PesagemVeicularScreen *screen = nullptr;
    // The search is repeated on each try, as neither the screen nor its ticket has to be there as
    // soon as the route opens.
    ASSERT_TRUE(waitUntil([&] {
        screen = window->findChild<PesagemVeicularScreen *>();
        return screen && screen->temTicket();
    }));
    // A section of the operations left its keys registered, still alive.
    int counterparty = 0;
    auto *owner = new QObject(window);
    // Plays the part of an operations section whose F1 would pick a counterparty. The counter must
    // stay at zero wherever the focus is, while asked shows whether the screen took the key.
    window->registerOperationShortcuts([&counterparty] { ++counterparty; }, [] {}, owner);
    QSignalSpy asked(screen, &PesagemVeicularScreen::capturaPedida);
    pages->activateWindow();
    QApplication::setActiveWindow(pages.get());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == pages.get(); }));

    QLineEdit *placa = screen->campos().placaVeiculo;
    placa->setFocus();
    ASSERT_TRUE(waitUntil([&] { return placa->hasFocus(); }));
    pressKeyThroughWindow(pages.get(), Qt::Key_F1);
    EXPECT_EQ(counterparty, 0) << "F1 in a text field of the truck screen picks no counterparty";
    EXPECT_EQ(asked.count(), 0);

    screen->setFocus();
    ASSERT_TRUE(waitUntil([&] { return screen->hasFocus(); }));
    pressKeyThroughWindow(pages.get(), Qt::Key_F1);
    EXPECT_EQ(asked.count(), 1) << "F1 reaches the screen's own handler";
    EXPECT_EQ(counterparty, 0);
    // The callback refers to a local counter, and the window lives on until TearDown, so the owner
    // is removed before the test returns.
    delete owner;
}

}  // namespace pesagem_veicular_screen_test
