// The detail of a finished load operation (header, lines, photos and the
// actions the user may take) and cancelling a load from the finished list.
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_detalhe_dialog.h"
#include "presentation/features/sales/widgets/carga_foto_zoom_dialog.h"
#include "utils/access/permission_service.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Encodes a real PNG in memory, so that the photo replies carry bytes an image reader can decode.
// The buffer writes straight into `bytes`, which is declared first and so outlives it.
QByteArray detalhePng() {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Puts the same user in both places that hold the privilege, the permission service and the state
// of AuthController, so that code reading either one sees the same role. A later call replaces the
// user, which is how a test changes role halfway. The login set here is the one a cancel request
// must carry as `usuario_login`.
void detalheSignIn(const QString &privilegio) {
    permissionServiceProvider().setFromLogin(false, {}, false, privilegio);
    UserAccount account;
    account.userId = 3;
    account.usuarioLogin = u"carla"_s;
    account.privilegio = privilegio;
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = account;
    AppScope::root().get<AuthController>().setState(state);
}

// Load exits as the service lists them: one truck visit of three lines, one
// of them cancelled.
QList<QJsonObject> detalheSaidas() {
    return {
        QJsonObject{{u"id"_s, 10}, {u"operacao_grupo_id"_s, u"grp-1"_s}, {u"numero_operacao"_s, 41},
                    {u"material_nome"_s, u"Cobre"_s}, {u"pesado"_s, true}, {u"peso_kg"_s, 12.5},
                    {u"placa"_s, u"ABC1D23"_s}, {u"cliente_nome"_s, u"Metais Sul"_s},
                    {u"saida_em"_s, u"2024-03-05T14:30:00"_s}, {u"embalagem_nome"_s, u"Bag"_s},
                    {u"embalagem_qtd"_s, 3}},
        QJsonObject{{u"id"_s, 11}, {u"operacao_grupo_id"_s, u"grp-1"_s}, {u"material_nome"_s, u"Latão"_s},
                    {u"pesado"_s, false}, {u"status"_s, u"CANCELADA"_s}},
        QJsonObject{{u"id"_s, 12}, {u"operacao_grupo_id"_s, u"grp-1"_s}, {u"material_nome"_s, u"Bag de alumínio"_s},
                    {u"status"_s, u"ATIVA"_s}, {u"motorista_nome"_s, u"Zé"_s}},
    };
}

QJsonObject detalheOperacao() { return balanceiro_carga::agruparSaidasCargaComoOperacoes(detalheSaidas()).first(); }

// Opens the detail over a real window with the service faked. SetUp gives each of the three lines
// its own photo situation: five good photos, one that fails to download, and none.
class CargaDetalheTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // An ASSERT that fails inside the base SetUp only returns from that function. This wrapper
        // makes the failure end this SetUp too, before anything is built on a half-ready fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok"_s, u"qv-4"_s);
        window = std::make_unique<RoutedWindow>();
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        section = window->router().currentPage();
        ASSERT_TRUE(section);
        // The manager is the default user. Tests about other roles sign in again before they open
        // the dialog.
        detalheSignIn(u"gerente"_s);
        QJsonArray cinco;
        // Each photo gets its own address and its own reply, /f/1.png to /f/5.png, in the order in
        // which the list names them.
        for (int i = 1; i <= 5; ++i) {
            cinco.append(QJsonObject{{u"id"_s, i}, {u"content_url"_s, u"/f/%1.png"_s.arg(i)}});
            service.on(u"GET"_s, u"/f/%1.png"_s.arg(i), FakeReply::text(detalhePng(), 200, "image/png"));
        }
        service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/10/imagens"_s,
                   FakeReply::json(QJsonObject{{u"items"_s, cinco}}));
        service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/11/imagens"_s,
                   FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 9},
                                                                                   {u"content_url"_s, u"/f/x.png"_s}}}}}));
        service.on(u"GET"_s, u"/f/x.png"_s, FakeReply::empty(500));
        service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/12/imagens"_s,
                   FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{}}}));
    }
    void TearDown() override {
        // Dialogs a test left open are closed first, then events are pumped so that the waiting
        // coroutines can finish while the window still exists. Destroying the window before that
        // would pull `section` from under them.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        window.reset();
    }

    // Starts the dialog and returns at once, so that the test can act on it while it is open;
    // `done` turns true when the dialog's task has ended. The coroutine lambda captures nothing
    // and takes its values as parameters, because parameters are kept in the coroutine frame while
    // captures would die with the temporary lambda. `done` is passed by reference and refers to
    // the fixture's field.
    void abrir(QJsonObject op) {
        done = false;
        auto running = [](QWidget *s, QJsonObject op, ImprimirCupomCarga imprimir, bool &done) -> QCoro::Task<> {
            auto opening = abrirDetalheOperacaoCarga(s, std::move(op), std::move(imprimir));
            co_await std::move(opening);
            done = true;
        }(section, std::move(op), [this](QWidget *, QJsonObject op) -> QCoro::Task<> {
            // Nothing is printed: the callback only records the operation it was given, so an
            // empty `impresso` means that it was not called.
            impresso = op;
            co_return;
        }, done);
    }

    // Lists the captions in the order findChildren returns them, and the tests compare that order
    // too. The photo thumbnails are QToolButtons, which are not QPushButtons, so they do not show
    // up here.
    QStringList botoes(QuarvDialogRoute *route) {
        QStringList out;
        for (QPushButton *b : route->findChildren<QPushButton *>()) {
            out.append(b->text());
        }
        return out;
    }

    std::unique_ptr<RoutedWindow> window;
    // Belongs to the window, not to the fixture, and is valid only while the window lives.
    QWidget *section = nullptr;
    bool done = false;
    std::optional<QJsonObject> impresso;
};

}  // namespace

TEST_F(CargaDetalheTest, AFinishedLoadShowsItsLinesPhotosAndTheManagersActions) {
    abrir(detalheOperacao());
    QuarvDialogRoute *route = waitForRoute(u"Operação GC-41"_s);
    ASSERT_TRUE(route);
    auto *view = route->findChild<DetalheOperacaoCargaView *>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(routeShows(route, u"Finalizada"_s)) << "one cancelled line of three leaves it finished";
    EXPECT_TRUE(routeShows(route, u"Saída"_s));
    EXPECT_TRUE(routeShows(route, u"Placa ABC1D23"_s));
    // The stored time has no offset, so the hour is shown as written and the test does not need a
    // fixed time zone.
    EXPECT_TRUE(routeShows(route, u"05/03/2024 14:30"_s));
    EXPECT_TRUE(routeShows(route, u"Materiais (3)"_s)) << "the cancelled line is listed too";
    EXPECT_TRUE(routeShows(route, u"Zé"_s)) << "the driver from a later line";
    // The weight 12.5 is written with a decimal comma.
    EXPECT_TRUE(routeShows(route, u"12,5 kg"_s));
    EXPECT_TRUE(routeShows(route, u"Sem peso"_s));
    EXPECT_TRUE(routeShows(route, u"Bag × 3"_s));
    EXPECT_TRUE(routeShows(route, u"Sem fotos"_s));
    EXPECT_TRUE(routeShows(route, u"+2"_s)) << "five photos: three thumbnails and +2";
    const QList<QToolButton *> fotos = view->findChildren<QToolButton *>(u"cargaDetalheFoto"_s);
    ASSERT_EQ(fotos.size(), 4);
    EXPECT_TRUE(fotos.last()->property("quebrada").toBool()) << "the failed download shows a broken image";
    EXPECT_EQ(botoes(route), (QStringList{u"Imprimir cupom"_s, u"PDF A4"_s, u"Ver termo"_s, u"Gerar termo"_s,
                                          u"Fechar"_s}));

    click(fotos.first());
    QuarvDialogRoute *zoom = waitForRoute(CargaFotoZoomTexts::kDica);
    ASSERT_TRUE(zoom) << "a thumbnail with bytes opens the zoom";
    zoom->closeWith(std::nullopt);
    pumpEvents();
    click(fotos.last());
    // The pause gives a zoom that should not open the time to appear. The one route left is the
    // detail itself.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(visibleRoutes().size(), 1) << "a broken one does nothing";

    click(findButton(route, u"Imprimir cupom"_s));
    // `done` is set only after the whole flow has returned, so the print callback has had its turn
    // before `impresso` is read.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(impresso);
    EXPECT_EQ(impresso->value(u"codigo_operacao"_s).toString(), u"GC-41"_s);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "the action closes the dialog first";
}

TEST_F(CargaDetalheTest, ActionsFollowTheUserAndTheStatus) {
    detalheSignIn(u"balanceiro"_s);
    abrir(detalheOperacao());
    QuarvDialogRoute *route = waitForRoute(u"Operação GC-41"_s);
    ASSERT_TRUE(route);
    EXPECT_EQ(botoes(route), (QStringList{u"Imprimir cupom"_s, u"Fechar"_s}));
    click(findButton(route, u"Fechar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Closing ends the task without calling the print callback.
    EXPECT_FALSE(impresso);

    detalheSignIn(u"master"_s);
    QJsonObject rascunho = detalheOperacao();
    // The status, the device and its name are laid over a finished record. For a draft on another
    // device even a master is left with nothing but the close button.
    rascunho.insert(u"_carga_status"_s, u"RASCUNHO"_s);
    rascunho.insert(u"_carga_dispositivo_id"_s, u"PC-9"_s);
    rascunho.insert(u"_carga_dispositivo_nome"_s, u"Balança 2"_s);
    abrir(rascunho);
    route = waitForRoute(u"Operação GC-41"_s);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Em andamento em outro computador (Balança 2)"_s));
    EXPECT_EQ(botoes(route), (QStringList{u"Fechar"_s}));
    route->closeWith(std::nullopt);
    // The first dialog's task has to end before abrir() is called again, since both write the same
    // `done` and a late finish could be taken for the second one's.
    ASSERT_TRUE(waitUntil([&] { return done; }));

    QJsonObject chegada = detalheOperacao();
    // Only the direction changes here, and that alone removes both "Ver termo" and "Gerar termo"
    // for a master, who keeps the printing and PDF buttons.
    chegada.insert(u"sentido"_s, u"ENTRADA"_s);
    abrir(chegada);
    route = waitForRoute(u"Operação GC-41"_s);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Entrada"_s));
    EXPECT_EQ(botoes(route), (QStringList{u"Imprimir cupom"_s, u"PDF A4"_s, u"Fechar"_s})) << "no term for arrivals";
}

TEST_F(CargaDetalheTest, CancellingSendsOneRequestPerActiveLineAndReloadsOnSuccess) {
    // One active line is accepted and the other fails, so the test sees a partly successful
    // cancel.
    service.on(u"POST"_s, u"/api/balanceiro/saidas-carga/10/cancelar"_s, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    service.on(u"POST"_s, u"/api/balanceiro/saidas-carga/12/cancelar"_s, FakeReply::empty(500));
    int recargas = 0;
    // The task is held in a variable because it stops at the question: the test answers it first
    // and then runs the task to its end. `recargas` is captured by reference and has to outlive
    // the task.
    auto cancelling = cancelarSaidaCargaDaLista(section, detalheOperacao(), [&] { ++recargas; });
    QuarvDialogRoute *ask = waitForRoute(
        u"Operação GC-41: estorna bags/pallets de todas as linhas ativas e mantém o registro no histórico."_s);
    ASSERT_TRUE(ask);
    EXPECT_TRUE(routeShows(ask, u"Cancelar Saída?"_s));
    EXPECT_TRUE(findButton(ask, u"Voltar"_s));
    click(findButton(ask, u"Cancelar Saída"_s));
    runTask(std::move(cancelling));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/balanceiro/saidas-carga/11/cancelar"_s), 0) << "already cancelled";
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/balanceiro/saidas-carga/10/cancelar"_s)
                  .json()
                  .toObject()
                  .value(u"usuario_login"_s)
                  .toString(),
              u"carla"_s);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/balanceiro/saidas-carga/12/cancelar"_s), 1)
        << "a failure does not stop the others";
    ASSERT_TRUE(lastFeedback());
    // Of three lines, 11 is skipped, 12 fails and 10 succeeds, so the message counts 1.
    EXPECT_EQ(lastFeedback()->message, u"Saída cancelada (1 linha(s); histórico preservado)."_s);
    // One success is enough for a reload, and the list is reloaded once for the operation, not
    // once per line.
    EXPECT_EQ(recargas, 1);
}

TEST_F(CargaDetalheTest, CancellingReportsWhatCouldNotBeDone) {
    int recargas = 0;
    QJsonObject cancelada = detalheOperacao();
    QJsonArray linhas;
    // toObject() returns a copy, so changing it does not touch the record. The changed lines are
    // collected in a new array, which then replaces the old one.
    for (const QJsonValue &v : cancelada.value(u"_carga_linhas"_s).toArray()) {
        QJsonObject l = v.toObject();
        l.insert(u"status"_s, u"CANCELADA"_s);
        linhas.append(l);
    }
    cancelada.insert(u"_carga_linhas"_s, linhas);
    // The task can be run straight through, with no click, because with every line cancelled no
    // question is opened.
    runTask(cancelarSaidaCargaDaLista(section, cancelada, [&] { ++recargas; }));
    EXPECT_EQ(lastFeedback()->message, u"Operação já cancelada."_s);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "nothing is asked";

    // Without its lines the record is cancelled by its ids; an arrival says "Chegada".
    service.on(u"POST"_s, u"/api/balanceiro/saidas-carga/*"_s, FakeReply::empty(500));
    // The direction is in lower case here, unlike the "ENTRADA" used elsewhere, and must still be
    // taken as an arrival. With no `_carga_linhas`, the ids 7 and 8 each get their own request.
    QJsonObject semLinhas{{u"_carga_ids"_s, QJsonArray{7, 8}}, {u"sentido"_s, u"entrada"_s},
                          {u"codigo_operacao"_s, u"GC-7"_s}};
    auto cancelling = cancelarSaidaCargaDaLista(section, semLinhas, [&] { ++recargas; });
    QuarvDialogRoute *ask = waitForRoute(u"Cancelar Chegada?"_s);
    ASSERT_TRUE(ask);
    click(findButton(ask, u"Cancelar Chegada"_s));
    runTask(std::move(cancelling));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/balanceiro/saidas-carga/7/cancelar"_s), 1);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/balanceiro/saidas-carga/8/cancelar"_s), 1);
    EXPECT_EQ(lastFeedback()->message, u"Falha ao cancelar."_s);
    // Neither attempt in this test cancelled anything, so the shared counter must still be zero at
    // the end.
    EXPECT_EQ(recargas, 0);
}
