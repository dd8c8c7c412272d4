/*
 * Drives the vehicle weighing screen through its real window against a fake HTTP service and
 * checks what identification and camera actions show on screen and send out. Each test first
 * registers the replies it needs, then opens the screen, which loads the open ticket, and then
 * clicks actions, picks dialog rows or takes pictures. Results are read from three places: the
 * visible fields, the screen's state and the requests the fake service recorded. Replies arrive
 * asynchronously, so a check on the outcome of a request comes after a wait for it.
 */
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"

#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/pesagem/state/pesagem_identificacao_rules.h"
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "presentation/features/pesagem/widgets/pesagem_camera_miniatura.h"
#include "presentation/features/pesagem/widgets/pesagem_cameras_panel.h"
#include "presentation/features/pesagem/widgets/pesagem_identificacao_panel.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "utils/preferences/dvr_preferences.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The ticket paths carry the id 31 that ticketIdentJson puts in its answers. Both must change
// together, or the screen would call paths with no registered reply.
const QString kIdentAberto = u"/api/pesagem/tickets/aberto"_s;
const QString kIdentTicket = u"/api/pesagem/tickets/31"_s;
const QString kIdentMidia = u"/api/pesagem/tickets/31/midia"_s;
const QString kIdentMotoristas = u"/api/pesagem/motoristas"_s;
const QString kIdentClientes = u"/api/clients"_s;

// Builds the service's ticket answer: the header under "ticket" and the weighings beside it under
// "pesagens". With no extra arguments the header holds only id, code and status, so driver, client
// and plate start blank.
QJsonObject ticketIdentJson(const QString &status, const QJsonObject &campos = {}, const QJsonArray &pesagens = {}) {
    QJsonObject ticket{{"id", 31}, {"codigo_ticket", "T-31"}, {"status", status}};
    // Insert replaces a key that already exists, so a field in campos wins over the base header. A
    // campos of {"placa_veiculo": "ABC-1D23"} adds the plate, while one holding "status" would
    // override the status argument.
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        ticket.insert(it.key(), it.value());
    }
    return QJsonObject{{"ticket", ticket}, {"pesagens", pesagens}};
}

// The service as it keeps a ticket's header: a PUT replaces the header with
// what it was sent and answers the ticket with it.
class CabecalhoIdentStore {
public:
    // Registering the handler is all the constructor does, so it has to run before the first
    // action that saves the header. Each reply is built from that request's body alone: a field
    // left out of one PUT is absent from its answer even if an earlier PUT carried it. The status
    // stays PRIMEIRA_PESAGEM and the weighings stay empty.
    explicit CabecalhoIdentStore(FakeService &service) {
        service.on(u"PUT"_s, kIdentTicket, [this](const RecordedRequest &request) {
            return FakeReply::json(ticketIdentJson(u"PRIMEIRA_PESAGEM"_s, request.json().toObject()));
        });
    }
};

class PesagemVeicularScreenIdentificacaoTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        // The snapshot registry is reached through static calls rather than through the screen, so
        // it is emptied here to keep one test's entries out of the next.
        DvrStreamSnapshotRegistry::limparParaTestes();
    }
    void TearDown() override {
        // Dialogs still open, for instance after a failed assertion, are dismissed without a
        // result while the screen still exists. Only then is the screen destroyed, and the event
        // loop runs briefly so that work queued by either step can finish.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents(50ms);
    }

    // Opens the screen for operator 7 with no scale configured and returns once loading has ended.
    // The reply for the open ticket must be registered before this call. Its assertions only leave
    // this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void abrirTela() {
        PesagemVeicularScreen::Dependencias deps;
        deps.operadorId = [] { return std::optional<qint64>(7); };
        deps.resolverBalanca = []() -> QCoro::Task<std::optional<BalancaConfig>> { co_return std::nullopt; };
        screen = std::make_unique<PesagemVeicularScreen>(deps);
        screen->resize(1300, 900);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        ASSERT_TRUE(waitUntil([&] { return !screen->state().loading; }));
    }

    // The button of an action at the end of a field, clicked as a person does.
    void clicarAcao(QLineEdit *campo, QAction *acao) {
        // The click is delivered through the window, so the field has to be scrolled into the
        // visible area first.
        scrollIntoView(campo);
        for (QToolButton *botao : campo->findChildren<QToolButton *>()) {
            // QLineEdit shows each added action as a child tool button. Comparing the default
            // action finds the right one when a field has several.
            if (botao->defaultAction() == acao) {
                clickThroughWindow(botao);
                return;
            }
        }
        // This failure is not fatal: the test goes on and stops at its next wait for the dialog.
        ADD_FAILURE() << "no button for the action";
    }

    // Waits for the dialog with this title and then for its list to finish loading, so that
    // callers can read the rows at once. Returns null when the dialog does not appear or holds no
    // selection view, which callers must check.
    SelectionDialogView *esperarSelecao(const QString &titulo) {
        QuarvDialogRoute *route = waitForRoute(titulo);
        if (!route) {
            return nullptr;
        }
        auto *view = route->findChild<SelectionDialogView *>();
        if (view) {
            waitUntil([&] { return !view->isWaiting(); });
        }
        return view;
    }

    // Body of the latest header save. Wait for the expected PUT count first, otherwise this reads
    // the previous save.
    QJsonObject ultimoPut() const { return service.lastRequest(u"PUT"_s, kIdentTicket).json().toObject(); }

    std::unique_ptr<PesagemVeicularScreen> screen;
};

// Covers both sides of the plate rule. Ana's " abc-1d23 " lands in a blank field, trimmed and in
// capitals, as "ABC-1D23"; Bia's "XYZ9K88" must not replace the "QQQ1234" already there. Each
// choice of driver triggers one PUT with the resulting header.
TEST_F(PesagemVeicularScreenIdentificacaoTest, ADriversDefaultPlateFillsOnlyABlankTruckPlateAndTheHeaderFollows) {
    service.on(u"GET"_s, kIdentAberto, FakeReply::json(ticketIdentJson(u"PRIMEIRA_PESAGEM"_s)));
    CabecalhoIdentStore store(service);
    service.on(u"POST"_s, kIdentMotoristas,
               FakeReply::json(QJsonObject{{"motorista", QJsonObject{{"id", 41},
                                                                    {"nome", "Ana Souza"},
                                                                    {"placa_veiculo_padrao", " abc-1d23 "}}}},
                               201));
    service.on(u"GET"_s, kIdentMotoristas,
               FakeReply::json(QJsonObject{
                   {"items", QJsonArray{QJsonObject{{"id", 42}, {"nome", "Bia"}, {"placa_veiculo_padrao", "XYZ9K88"}}}}}));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_TRUE(screen->temTicket());
    PesagemIdentificacaoPanel *panel = screen->painelIdentificacao();
    ASSERT_TRUE(panel);

    // A new driver with a default plate, "Placa cavalo" blank.
    clicarAcao(panel->motorista(), panel->acaoCadastrarMotorista());
    QuarvDialogRoute *cadastro = waitForRoute(MotoristaTexts::tituloNovo);
    ASSERT_TRUE(cadastro);
    auto *form = cadastro->findChild<MotoristaCadastroForm *>();
    form->nomeField()->setText(u"Ana Souza"_s);
    clickThroughWindow(findButton(cadastro, MotoristaTexts::cadastrar));
    ASSERT_TRUE(waitForSnack(PesagemIdentificacaoTexts::motoristaCadastrado(u"Ana Souza"_s)));
    ASSERT_TRUE(waitUntil([&] { return service.count(u"PUT"_s, kIdentTicket) == 1; }));
    // The service can count the PUT before the screen has handled its answer, so the fields are
    // read only once the screen is idle.
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_EQ(screen->campos().motorista->text(), u"Ana Souza"_s);
    EXPECT_EQ(screen->campos().placaVeiculo->text(), u"ABC-1D23"_s);
    EXPECT_EQ(screen->state().motoristaId, 41);
    // toInteger gives 0 for a JSON string, so this also checks that the id is sent as a number.
    EXPECT_EQ(ultimoPut().value("motorista_id").toInteger(), 41);
    EXPECT_EQ(ultimoPut().value("placa_veiculo").toString(), u"ABC-1D23"_s);

    // Picked while the field holds a plate: the plate stays.
    screen->campos().placaVeiculo->setText(u"QQQ1234"_s);
    clicarAcao(panel->motorista(), panel->acaoBuscarMotorista());
    SelectionDialogView *lista = esperarSelecao(MotoristaTexts::selecionar);
    ASSERT_TRUE(lista);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kIdentMotoristas).query.queryItemValue(u"limit"_s), u"500"_s);
    ASSERT_EQ(lista->pageLabels(), QStringList{u"Bia"_s});
    lista->choosePageRow(0);
    ASSERT_TRUE(waitUntil([&] { return service.count(u"PUT"_s, kIdentTicket) == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_EQ(screen->campos().motorista->text(), u"Bia"_s);
    EXPECT_EQ(screen->campos().placaVeiculo->text(), u"QQQ1234"_s);
    EXPECT_EQ(ultimoPut().value("motorista_id").toInteger(), 42);
    EXPECT_EQ(ultimoPut().value("placa_veiculo").toString(), u"QQQ1234"_s);

    // Typing in the driver field leaves the selected driver as it is.
    scrollIntoView(screen->campos().motorista);
    clickThroughWindow(screen->campos().motorista);
    typeThroughWindow(screen->window(), u" Jr"_s);
    EXPECT_EQ(screen->state().motoristaId, 42);
}

// The service gives client ids as strings. "17" becomes the number 17, while "abc" leaves the
// client with a name and no id.
TEST_F(PesagemVeicularScreenIdentificacaoTest, APickedClientShowsItsNameAndItsIdOnlyWhenItIsANumber) {
    service.on(u"GET"_s, kIdentAberto, FakeReply::json(ticketIdentJson(u"PRIMEIRA_PESAGEM"_s)));
    CabecalhoIdentStore store(service);
    service.on(u"GET"_s, kIdentClientes,
               FakeReply::json(QJsonArray{QJsonObject{{"id", "17"}, {"nome", "Metais Ltda"}},
                                          QJsonObject{{"id", "abc"}, {"nome", "Sucata Sem Numero"}}}));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    PesagemIdentificacaoPanel *panel = screen->painelIdentificacao();

    struct Caso {
        QString nome;
        std::optional<qint64> id;
    };
    int puts = 0;
    // The order matters: the client without a numeric id comes second, so the 17 from the first
    // pick must be cleared and not carried over.
    for (const Caso &caso : {Caso{u"Metais Ltda"_s, 17}, Caso{u"Sucata Sem Numero"_s, std::nullopt}}) {
        SCOPED_TRACE(caso.nome.toStdString());
        clicarAcao(panel->cliente(), panel->acaoSelecionarCliente());
        SelectionDialogView *lista = esperarSelecao(PesagemIdentificacaoTexts::selecionarCliente);
        ASSERT_TRUE(lista);
        EXPECT_EQ(service.lastRequest(u"GET"_s, kIdentClientes).query.queryItemValue(u"limit"_s), u"500"_s);
        // indexOf gives -1 for a missing name, which the next assertion stops before it is used as
        // a row.
        const int linha = static_cast<int>(lista->pageLabels().indexOf(caso.nome));
        ASSERT_GE(linha, 0);
        lista->choosePageRow(linha);
        ++puts;
        ASSERT_TRUE(waitUntil([&] { return service.count(u"PUT"_s, kIdentTicket) == puts; }));
        ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
        EXPECT_EQ(screen->campos().cliente->text(), caso.nome);
        EXPECT_EQ(screen->state().clienteId, caso.id);
        // Without an id the key must be absent from the body; sending it as null would fail here.
        EXPECT_EQ(ultimoPut().contains("cliente_id"), caso.id.has_value());
    }

    // Closing the picker without a pick changes nothing.
    clicarAcao(panel->cliente(), panel->acaoSelecionarCliente());
    ASSERT_TRUE(esperarSelecao(PesagemIdentificacaoTexts::selecionarCliente));
    for (QuarvDialogRoute *route : visibleRoutes()) {
        route->closeWith(std::nullopt);
    }
    // Leaves time for an unwanted PUT to arrive, since the count would otherwise match simply
    // because nothing had been sent yet.
    pumpEvents(100ms);
    EXPECT_EQ(screen->campos().cliente->text(), u"Sucata Sem Numero"_s);
    EXPECT_EQ(service.count(u"PUT"_s, kIdentTicket), puts);
}

TEST_F(PesagemVeicularScreenIdentificacaoTest, ACameraPictureIsRecordedForTheTicketsStepAndTheTicketIsReadAgain) {
    DvrConfig dvr;
    dvr.id = u"dvr-1"_s;
    dvr.nome = u"Pátio"_s;
    dvr.ip = ownLoopbackIp(172);
    // The recorder settings are stored before the screen opens, so that the camera panel finds
    // them when it loads.
    runTask(DvrPreferences::salvarLista({dvr}));
    runTask(DvrPreferences::salvarIdAtivo(dvr.id));
    runTask(DvrPreferences::salvarSenha(dvr.id, u"Pv#Camera-7731"_s));
    service.on(u"GET"_s, kIdentAberto, FakeReply::json(ticketIdentJson(u"PRIMEIRA_PESAGEM"_s)));
    // The ticket read again after the first picture waits for its unload.
    service.on(u"GET"_s, kIdentTicket,
               FakeReply::json(ticketIdentJson(u"CONFIRMAR_DESCARGA"_s, {}, QJsonArray{QJsonObject{{"id", 4}},
                                                                                   QJsonObject{{"id", "9"}}})));
    // The handler holds this by reference and reads it on each request, so assigning a new value
    // changes the status of later replies.
    int respostaMidia = 201;
    service.on(u"POST"_s, kIdentMidia, [&](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{{"ok", true}}, respostaMidia);
    });
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    PesagemCamerasPanel *cameras = screen->painelCameras();
    ASSERT_TRUE(waitUntil([&] { return cameras->dvr().has_value(); }));
    EXPECT_TRUE(cameras->miniatura(PesagemCameraOperacional::entradaFrontal)->destacada());

    auto capturar = [&](PesagemCameraOperacional camera) {
        QToolButton *botao = cameras->miniatura(camera)->botaoCapturar();
        scrollIntoView(botao);
        clickThroughWindow(botao);
    };

    // No weighing yet: no weighing id.
    capturar(PesagemCameraOperacional::ocrPlaca);
    ASSERT_TRUE(waitForSnack(PesagemCamerasTexts::midiaRegistrada(PesagemCameraOperacional::ocrPlaca)));
    QJsonObject enviado = service.lastRequest(u"POST"_s, kIdentMidia).json().toObject();
    // Comparing the whole object makes an unexpected key, such as "pesagem_id", fail the test. The
    // 7 comes from the operator given in abrirTela. The extra parentheses keep the macro from
    // splitting the braces at their commas.
    EXPECT_EQ(enviado, (QJsonObject{{"operador_id", 7}, {"etapa_operacao", "PRIMEIRA_PESAGEM"},
                                    {"tipo_camera", "ocr_placa"}}));
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kIdentTicket) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return screen->ticket()->status() == u"CONFIRMAR_DESCARGA"_s; }));
    // The new step marks its camera.
    EXPECT_TRUE(cameras->miniatura(PesagemCameraOperacional::lateralPatio)->destacada());
    EXPECT_FALSE(cameras->miniatura(PesagemCameraOperacional::entradaFrontal)->destacada());
    EXPECT_EQ(screen->cameraDestacada(), PesagemCameraOperacional::lateralPatio);

    capturar(PesagemCameraOperacional::lateralPatio);
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kIdentMidia) == 2; }));
    enviado = service.lastRequest(u"POST"_s, kIdentMidia).json().toObject();
    // The ticket read again lists weighings 4 and "9". The last one is used, and its string id is
    // sent as a number.
    EXPECT_EQ(enviado.value("pesagem_id").toInteger(), 9);
    EXPECT_EQ(enviado.value("etapa_operacao").toString(), u"CONFIRMAR_DESCARGA"_s);
    EXPECT_EQ(enviado.value("tipo_camera").toString(), u"lateral_patio"_s);
    // Waiting for this second read fixes the count that the refused picture below must leave
    // unchanged.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kIdentTicket) == 2; }));

    // Refused: said so, and the ticket is not read again.
    respostaMidia = 500;
    capturar(PesagemCameraOperacional::saidaTraseira);
    ASSERT_TRUE(waitForSnack(PesagemCamerasTexts::falhaMidia));
    pumpEvents(100ms);
    EXPECT_EQ(service.count(u"GET"_s, kIdentTicket), 2);
}

// No active recorder id is saved here, yet the panel is expected to take the only one in the list.
// That way the missing ticket, not a missing recorder, is what stops the picture.
TEST_F(PesagemVeicularScreenIdentificacaoTest, WithoutATicketACameraPictureAsksForOneAndSendsNothing) {
    DvrConfig dvr;
    dvr.id = u"dvr-1"_s;
    dvr.ip = ownLoopbackIp(172);
    runTask(DvrPreferences::salvarLista({dvr}));
    runTask(DvrPreferences::salvarSenha(dvr.id, u"Pv#Camera-7731"_s));
    // A 404 for the open ticket counts as having none: loading still ends and the screen stays
    // usable.
    service.on(u"GET"_s, kIdentAberto, FakeReply::json(QJsonObject{{"message", "nenhum"}}, 404));
    ASSERT_NO_FATAL_FAILURE(abrirTela());
    ASSERT_FALSE(screen->temTicket());
    PesagemCamerasPanel *cameras = screen->painelCameras();
    ASSERT_TRUE(waitUntil([&] { return cameras->dvr().has_value(); }));
    // With no ticket to give a step, the front entrance camera is the highlighted one.
    EXPECT_EQ(screen->cameraDestacada(), PesagemCameraOperacional::entradaFrontal);
    QToolButton *botao = cameras->miniatura(PesagemCameraOperacional::entradaFrontal)->botaoCapturar();
    scrollIntoView(botao);
    clickThroughWindow(botao);
    ASSERT_TRUE(waitForSnack(PesagemCamerasTexts::abraTicket));
    pumpEvents(100ms);
    EXPECT_TRUE(service.requestsTo(u"POST"_s, kIdentMidia).isEmpty());
}

}  // namespace
