// The load term of a finished departure: its refusals, the two questions
// before a stored term is replaced, what reaches the signing session, and
// the stored term's PDF.
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/velmora/controller/order_termo_session_controller.h"
#include "presentation/features/velmora/widgets/termo_digital_session_dialog.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_termo_flow.h"
#include "services/termo_digital/termo_speech.h"
#include "utils/access/permission_service.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A silent speech engine: speak() finishes at once with a default outcome, so the signing session
// neither needs audio nor waits for it.
class TermoQuietSpeech final : public SpeechEngine {
public:
    QCoro::Task<SpeechOutcome> speak(QString) override { co_return SpeechOutcome{}; }
    void stop() override {}
};

// A tiny real JPEG. The term's images become data URLs that name the image type, so the reply
// should hold genuine image bytes.
QByteArray termoJpeg(QColor color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Signs the user in for both the permission service and AuthController. The refusal test calls it
// for each case, and the login must reach the signing session as its `operador`.
void termoSignIn(const QString &privilegio) {
    permissionServiceProvider().setFromLogin(false, {}, true, privilegio);
    UserAccount account;
    account.userId = 3;
    account.usuarioLogin = u"carla"_s;
    account.privilegio = privilegio;
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = account;
    AppScope::root().get<AuthController>().setState(state);
}

// A finished departure of two lines, plate and driver only on the second.
QJsonObject saidaFinalizada() {
    // The two lines complete each other: the client and the responsible person are on the first,
    // the plate and the driver on the second. The plate is in lower case, the weight of the first
    // line is text with a comma, and the second holds a weight although it is marked as not
    // weighed.
    const QList<QJsonObject> linhas{
        QJsonObject{{u"id"_s, 10}, {u"operacao_grupo_id"_s, u"grp-1"_s}, {u"numero_operacao"_s, 41},
                    {u"material_nome"_s, u"Cobre"_s}, {u"pesado"_s, true}, {u"peso_kg"_s, u"120,5"_s},
                    {u"embalagem_nome"_s, u" Bag "_s}, {u"embalagem_qtd"_s, 0}, {u"cliente_nome"_s, u"Metais Sul"_s},
                    {u"responsavel_marcacao_nome"_s, u"Ana"_s}, {u"saida_em"_s, u"2024-03-05T14:30:00"_s}},
        QJsonObject{{u"id"_s, 11}, {u"operacao_grupo_id"_s, u"grp-1"_s}, {u"material_nome"_s, u"Latão"_s},
                    {u"pesado"_s, false}, {u"peso_kg"_s, 80}, {u"embalagem_nome"_s, u"Palete"_s},
                    {u"embalagem_qtd"_s, u"2"_s}, {u"placa"_s, u"abc1d23"_s}, {u"motorista_nome"_s, u"Zé"_s}},
    };
    QJsonObject op = balanceiro_carga::mapGrupoSaidaCargaParaOperacaoFinalizada(linhas);
    // As a list row might hold it: the plate and driver not yet on the record.
    op.insert(u"placa"_s, u""_s);
    // With both fields blank on the record, the flow has to look for them in `_carga_linhas`.
    // Removing those lines is then enough to make a departure without plate and driver.
    op.insert(u"motorista_nome"_s, u""_s);
    return op;
}

// Prepares what a signing session needs, but no term or photo replies, since these differ from
// test to test.
class CargaTermoFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok"_s, u"qv-4"_s);
        // Registered before the window exists, so that a session dialog opened later finds the
        // silent engine in the scope.
        putInScope<SpeechEngine, TermoQuietSpeech>();
        // Registering a reply sends nothing, so a test can still expect an empty request log after
        // SetUp.
        service.on(u"GET"_s, u"/api/velmora/dispositivos"_s,
                   FakeReply::json(QJsonObject{{u"dispositivos"_s, QJsonArray{}}}));
        window = std::make_unique<RoutedWindow>();
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        section = window->router().currentPage();
        ASSERT_TRUE(section);
        termoSignIn(u"gerente"_s);
    }
    void TearDown() override {
        // Closing every open dialog lets the flows waiting on them end, and the pump gives them
        // the time for it, before the window and its page are destroyed.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        window.reset();
    }

    // Starts the flow without waiting, so that the test can answer its dialogs. The lambda takes
    // everything as parameters, because its captures would be gone once this function returns;
    // `done` refers to the fixture's field and is reset before each start.
    void gerar(QJsonObject op) {
        done = false;
        // The task runs on by itself once its handle is dropped.
        auto running = [](QWidget *s, QJsonObject op, bool &done) -> QCoro::Task<> {
            auto generating = gerarTermoCargaFinalizada(s, std::move(op));
            co_await std::move(generating);
            done = true;
        }(section, std::move(op), done);
    }

    std::unique_ptr<RoutedWindow> window;
    QWidget *section = nullptr;
    // Turns true whenever the flow returns, after a refusal or a cancelled question as well, so it
    // says that the flow has ended and not that a term was made.
    bool done = false;
};

}  // namespace

TEST_F(CargaTermoFlowTest, RefusalsAreMessagesAndSendNothing) {
    // One refusal: who is signed in, how the good departure is spoiled, and the message expected.
    // `name` appears only in the output of a failing case.
    struct Case {
        const char *name;
        QString privilegio;
        std::function<void(QJsonObject &)> change;
        QString message;
    };
    // Each case changes just what it needs. The arrival is tried as a master to show that the role
    // does not lift that rule.
    const QList<Case> cases{
        {"operator", u"balanceiro"_s, [](QJsonObject &) {}, BalanceiroCargaTermoTexts::kGerarSemPermissao},
        {"arrival, even for a master", u"master"_s, [](QJsonObject &o) { o.insert(u"sentido"_s, u"ENTRADA"_s); },
         BalanceiroCargaTermoTexts::kSomenteSaida},
        {"cancelled", u"gerente"_s, [](QJsonObject &o) { o.insert(u"_carga_status"_s, u"CANCELADA"_s); },
         BalanceiroCargaTermoTexts::kSomenteFinalizada},
        {"no group", u"gerente"_s,
         [](QJsonObject &o) {
             // The group is recorded under two keys, so both have to go. One is set to a space,
             // which must count as no group.
             o.insert(u"_carga_grupo_id"_s, u" "_s);
             o.remove(u"operacao_grupo_id"_s);
         },
         BalanceiroCargaTermoTexts::kSemGrupo},
        {"neither plate nor driver", u"gerente"_s, [](QJsonObject &o) { o.remove(u"_carga_linhas"_s); },
         BalanceiroCargaTermoTexts::kSemPlacaEMotorista},
        {"no driver", u"gerente"_s,
         [](QJsonObject &o) {
             // With the lines gone only the record's own fields are left. The plate is filled in
             // and the driver is still blank, so the message must name the driver alone.
             o.remove(u"_carga_linhas"_s);
             o.insert(u"placa"_s, u"ABC1D23"_s);
         },
         BalanceiroCargaTermoTexts::kSemMotorista},
        {"no plate", u"gerente"_s,
         [](QJsonObject &o) {
             // The mirror of the case before: the driver is filled in and the plate stays blank.
             o.remove(u"_carga_linhas"_s);
             o.insert(u"motorista_nome"_s, u"Zé"_s);
         },
         BalanceiroCargaTermoTexts::kSemPlaca},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        termoSignIn(c.privilegio);
        // A fresh departure for each case, so that one change does not carry over to the next.
        QJsonObject op = saidaFinalizada();
        c.change(op);
        gerar(op);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_TRUE(lastFeedback());
        EXPECT_EQ(lastFeedback()->message, c.message);
        EXPECT_TRUE(visibleRoutes().isEmpty());
    }
    // Checked after the loop, so it holds for all the cases together: each refusal comes before
    // the service is asked anything.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(CargaTermoFlowTest, AStoredTermIsAskedAboutTwiceAndTheSessionGetsTheLoad) {
    // The stored term is looked up by the group, `grp-1`, while the photos of the materials are
    // looked up by line id.
    service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/rascunho/grp-1/termo"_s,
               FakeReply::json(QJsonObject{{u"exists"_s, true}, {u"nome_arquivo"_s, u"termo.pdf"_s}}));
    service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/10/imagens"_s,
               FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"content_url"_s, u"/f/a.jpg"_s}},
                                                                    QJsonObject{{u"id"_s, 2}, {u"content_url"_s, u"/f/x.jpg"_s}}}}}));
    service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/11/imagens"_s,
               FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{}}}));
    // Photos of the whole load are kept under the group. They must end up in `imagensExtras`,
    // apart from the photos of each item.
    service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/rascunho/grp-1/imagens-operacao"_s,
               FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 5}, {u"content_url"_s, u"/f/c.jpg"_s}}}}}));
    service.on(u"GET"_s, u"/f/a.jpg"_s, FakeReply::text(termoJpeg(Qt::red), 200, "image/jpeg"));
    service.on(u"GET"_s, u"/f/x.jpg"_s, FakeReply::empty(404));
    service.on(u"GET"_s, u"/f/c.jpg"_s, FakeReply::text(termoJpeg(Qt::blue), 200, "image/jpeg"));

    gerar(saidaFinalizada());
    // The whole text is awaited because two similar questions follow each other. This one comes
    // from the flow and speaks of deleting the PDF; the launcher's speaks of replacing it.
    QuarvDialogRoute *mine = waitForRoute(u"A operação GC-41 já possui um termo. Gerar outro excluirá o PDF anterior e "
                                          u"abrirá o Velmora para uma nova assinatura."_s);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(routeShows(mine, BalanceiroCargaTermoTexts::kTermoExiste));
    click(findButton(mine, BalanceiroCargaTermoTexts::kExcluirEGerar));
    QuarvDialogRoute *launcher = waitForRoute(
        u"A operação GC-41 já possui um termo de carga. Gerar outro substituirá o antigo (o PDF atual será removido)."_s);
    ASSERT_TRUE(launcher) << "the launcher asks once more";
    click(findButton(launcher, u"Substituir e continuar"_s));

    QuarvDialogRoute *dialog = waitForRoute(u"Termo de carga (saída) — GC-41"_s);
    ASSERT_TRUE(dialog);
    auto *content = dialog->findChild<TermoDigitalSessionDialog *>();
    ASSERT_TRUE(content);
    // A reference into the dialog's controller, so it may be used only while the dialog is open.
    // All the checks on it come before the cancel click.
    const TermoDigitalSession &s = content->controller().session();
    EXPECT_EQ(s.payload.tipoFluxo, u"carga_saida"_s);
    EXPECT_EQ(s.payload.placa, u"ABC1D23"_s) << "the second line's plate, upper case";
    EXPECT_EQ(s.payload.motoristaNome, u"Zé"_s);
    EXPECT_EQ(s.payload.nomeBeneficiario, u"Metais Sul"_s);
    EXPECT_EQ(s.payload.responsavelMarcacao, u"Ana"_s);
    // The record has no document for the person, and a dash is sent in its place.
    EXPECT_EQ(s.payload.documentoQuemTrouxe, u"-"_s);
    EXPECT_EQ(s.payload.dataHoraPedido, QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    ASSERT_EQ(s.payload.itens.size(), 2);
    const TermoDigitalItem &cobre = s.payload.itens.at(0);
    EXPECT_EQ(cobre.nome, u"Cobre"_s);
    // The text "120,5" becomes 120.5.
    EXPECT_DOUBLE_EQ(cobre.quantidade, 120.5);
    EXPECT_EQ(cobre.embalagemNome, u"Bag"_s);
    EXPECT_FALSE(cobre.embalagemQtd) << "a count of 0 is none";
    ASSERT_EQ(cobre.imagens.size(), 1) << "the failed download is left out";
    EXPECT_EQ(cobre.imagens.first().tipo, u"foto_material"_s);
    EXPECT_TRUE(cobre.imagens.first().dataUrl.startsWith(u"data:image/jpeg;base64,"_s));
    const TermoDigitalItem &latao = s.payload.itens.at(1);
    // The line holds `peso_kg` 80, but since `pesado` is false the quantity sent is 0.
    EXPECT_DOUBLE_EQ(latao.quantidade, 0) << "not weighed";
    EXPECT_EQ(latao.embalagemQtd, 2.0);
    ASSERT_EQ(s.payload.imagensExtras.size(), 1);
    EXPECT_EQ(s.payload.imagensExtras.first().tipo, u"foto_carga"_s);
    EXPECT_EQ(s.operador, u"carla"_s);
    // The term is to be linked to the load departure and not to an order, and the group id says
    // which departure.
    EXPECT_TRUE(s.vincularSaidaCarga);
    EXPECT_FALSE(s.vincularPedido);
    EXPECT_EQ(s.operacaoGrupoId, u"grp-1"_s);
    // The session is still starting when the dialog appears. Waiting for that to end keeps the
    // cancel from falling in the middle of the start.
    ASSERT_TRUE(waitUntil([&] { return !content->controller().iniciando(); }));
    click(findButton(dialog, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(CargaTermoFlowTest, DecliningTheStoredTermQuestionStartsNothing) {
    // The two fields disagree on purpose: `exists` is false but a file name is given.
    service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/rascunho/grp-1/termo"_s,
               FakeReply::json(QJsonObject{{u"exists"_s, false}, {u"nome_arquivo"_s, u"termo.pdf"_s}}));
    gerar(saidaFinalizada());
    QuarvDialogRoute *mine = waitForRoute(BalanceiroCargaTermoTexts::kExcluirEGerar);
    ASSERT_TRUE(mine) << "a file name alone counts as a stored term";
    click(findButton(mine, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The photos are fetched only after the question is answered, so declining costs no download.
    EXPECT_EQ(service.count(u"GET"_s, u"/api/balanceiro/saidas-carga/10/imagens"_s), 0);
}

TEST_F(CargaTermoFlowTest, ViewingShowsTheStoredPdfOrNamesTheOperation) {
    // Only a header and a comment, with no pages: the test compares bytes and does not need the
    // document to be drawn.
    const QByteArray pdf = "%PDF-1.4\n% stored term\n";
    service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/rascunho/grp-1/termo/content"_s,
               FakeReply::text(pdf, 200, "application/pdf"));
    // A 404 for the second group stands for an operation without a stored term.
    service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/rascunho/grp-2/termo/content"_s, FakeReply::empty(404));

    auto viewing = visualizarTermoCargaFinalizada(section, saidaFinalizada());
    PdfPreviewScreen *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (preview = window->findChild<PdfPreviewScreen *>()) != nullptr; }));
    auto *title = preview->findChild<QLabel *>(u"pdfPreviewTitle"_s);
    ASSERT_TRUE(title);
    // The bar may elide the title to its width.
    QString shown = title->text();
    // A shortened title is compared as a beginning of the full one, once the ellipsis is taken
    // out; an empty title would pass that comparison, so it is ruled out separately.
    shown.remove(QChar(0x2026));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(u"Termo GC-41"_s.startsWith(shown)) << shown.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !preview->currentPdf().isEmpty(); }));
    EXPECT_EQ(preview->currentPdf(), pdf);
    preview->closeScreen();
    runTask(std::move(viewing));

    // The record has neither a code nor a number, so the message can name the operation only as
    // "GC". The group is found under `operacao_grupo_id` alone.
    QJsonObject semTermo{{u"operacao_grupo_id"_s, u"grp-2"_s}, {u"sentido"_s, u"ENTRADA"_s}};
    runTask(visualizarTermoCargaFinalizada(section, semTermo));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message,
              u"Nenhum termo gravado para GC. Use \"Gerar termo\" (Master/Gerente)."_s)
        << "viewing looks at neither direction nor status";

    termoSignIn(u"balanceiro"_s);
    // The two viewings above are in the log, so it has to be emptied before the check that a
    // refused user sends no request.
    service.clearLog();
    runTask(visualizarTermoCargaFinalizada(section, saidaFinalizada()));
    EXPECT_EQ(lastFeedback()->message, BalanceiroCargaTermoTexts::kVerSemPermissao);
    EXPECT_TRUE(service.requests().isEmpty());
}
