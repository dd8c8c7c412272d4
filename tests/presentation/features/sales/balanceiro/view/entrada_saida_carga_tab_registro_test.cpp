// Registering a load from the load tab, offscreen against the fake service:
// the draft restored from the service, then "Registrar" with its dialogs, the
// request and what follows it.
#include "feedback_recorder.h"
#include "pdf_tools.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/velmora/controller/order_termo_session_controller.h"
#include "presentation/features/velmora/widgets/termo_digital_session_dialog.h"
#include "presentation/features/sales/balanceiro/controller/carga_registro.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"
#include "presentation/features/sales/balanceiro/widgets/carga_cupom_oferta_dialog.h"
#include "presentation/features/sales/balanceiro/widgets/carga_registro_confirmacao_dialog.h"
#include "presentation/features/sales/balanceiro/widgets/embalagem_carga_dialog.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "services/termo_digital/termo_speech.h"
#include "utils/access/permission_service.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHostInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The same device id goes to the base fixture, into the draft's dispositivo_id and into the
// expected request body, so the draft served counts as one made on this computer.
const QString kRegistroMaquina = u"maquina-77"_s;
const QString kRegistroBase = u"/api/balanceiro/saidas-carga"_s;
// Each path is built from the ones above it, and namespace-scope constants of one file are
// initialised in the order they are declared, so a path must stay below its parts. "grp-1" has to
// equal the operacao_grupo_id in the draft reply, or the tab would call paths that no handler
// answers.
const QString kRegistroGrupo = kRegistroBase + u"/rascunho/grp-1"_s;
const QString kRegistroFinalizar = kRegistroGrupo + u"/finalizar"_s;
const QString kRegistroFotosOperacao = kRegistroGrupo + u"/imagens-operacao"_s;

QJsonObject registroLinhaRascunho(qint64 id, const QString &key, const QString &material, double peso,
                          const QString &status = u"RASCUNHO"_s) {
    return QJsonObject{{"id", id},           {"status", status},          {"linha_key", key},
                       {"numero_operacao", 12}, {"material_id", id + 100}, {"material_nome", material},
                       {"pesado", true},     {"peso_kg", peso}};
}

// Computes the pixels from their coordinates, which gives a valid PNG with the same bytes on every
// run and needs no image file on disk.
QByteArray registroPng(int lado) {
    QImage image(lado, lado, QImage::Format_RGB32);
    for (int y = 0; y < lado; ++y) {
        for (int x = 0; x < lado; ++x) {
            image.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * x + y) % 256, (x ^ y) % 256));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Noise, which no encoder shrinks much: a PNG well above 200 KiB.
QByteArray registroRuidoPng(int lado) {
    QImage image(lado, lado, QImage::Format_RGB32);
    // The fixed seed yields the same noise on every run, so the size check in the photo test
    // cannot pass once and fail the next time.
    QRandomGenerator random(7);
    for (int y = 0; y < lado; ++y) {
        for (int x = 0; x < lado; ++x) {
            // The generator fills all 32 bits; the OR forces the top byte to 0xFF, which keeps
            // each pixel opaque and leaves the random colour bits alone.
            image.setPixel(x, y, random.generate() | 0xFF000000u);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Stands in for the speech engine in the term session test: speak finishes at once with a default
// outcome, so the dialog needs no audio device and never waits for a voice.
class RegistroQuietSpeech final : public SpeechEngine {
public:
    QCoro::Task<SpeechOutcome> speak(QString) override { co_return SpeechOutcome{}; }
    void stop() override {}
};

// A file picker that hands over the file a test prepared.
class RegistroPhotoPicker final : public ArquivoPlataforma {
public:
    // Ignores the parent, title and filters and answers at once, so no native dialog blocks the
    // offscreen run. The member is copied out, not moved, so a second request would get the same
    // file; while chosen is unset the answer is an empty optional.
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList) override {
        ++asked;
        co_return chosen;
    }
    std::optional<ArquivoEscolhido> chosen;
    int asked = 0;
};

// Fixture that pairs a logged-in session with a scripted service. The GET handlers capture this
// and read the fields below at the time of the request, so a test shapes the draft by changing
// linhas, sentido or fotosOperacao before openTab, and can change what a later read returns while
// it runs.
class CargaRegistroTabTest : public ServiceTestFixture {
protected:
    CargaRegistroTabTest() : ServiceTestFixture(kRegistroMaquina) {}

    void SetUp() override {
        // A fatal failure in the base only returns from the base's own SetUp, so it is checked
        // here to keep the rest from running on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        AuthState auth;
        auth.status = AuthStatus::authenticated;
        UserAccount user;
        user.userId = 7;
        // This login comes back as usuario_login in the registration body.
        user.usuarioLogin = u"balanca"_s;
        auth.user = user;
        AppScope::root().get<AuthController>().setState(auth);
        permissionServiceProvider().setFromLogin(false, {}, true, std::nullopt);

        controller = std::make_unique<SalesController>(SalesLocalDataSource());
        SalesState vendas = controller->state();
        MaterialItem cobre;
        cobre.id = u"101"_s;
        cobre.name = u"Cobre"_s;
        vendas.materials = {cobre};
        controller->setState(vendas);

        service.on("GET", u"/api/balanceiro/operacao/open"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 404));
        service.on("POST", u"/api/balanceiro/operacao/open"_s,
                   FakeReply::json(QJsonObject{{"codigo_operacao", "op1"}, {"itens", QJsonArray{}}}, 201));
        // The two employees differ on purpose: 12 arrives as text and must be sent as a number,
        // while 13 has a blank name, so it is listed as "Código 13" and is refused as the
        // responsible person.
        service.on("GET", u"/api/employees"_s,
                   FakeReply::json(QJsonArray{QJsonObject{{"codigo", "12"}, {"nome", "Rui Lima"}},
                                              QJsonObject{{"codigo", 13}, {"nome", " "}}}));
        // The direction and the driver come from the fields, so a test can turn the load into an
        // ENTRADA. The plate is in lower case here and is expected as ABC1D23 in the request.
        service.on("GET", kRegistroBase + u"/rascunhos"_s, [this](const RecordedRequest &) {
            const QJsonObject rascunho{
                {"operacao_grupo_id", "grp-1"}, {"dispositivo_id", kRegistroMaquina}, {"numero_operacao", 12},
                {"sentido", sentido},           {"placa", "abc1d23"},                 {"caminhao_id", 5},
                {"motorista_id", 9},            {"motorista_nome", motorista},        {"cliente_nome", "Sucata Sul"},
            };
            return FakeReply::json(QJsonObject{{"items", QJsonArray{rascunho}}});
        });
        // The group's records: drafts until the service registered them.
        service.on("GET", kRegistroBase, [this](const RecordedRequest &) {
            QJsonArray items;
            // The loop variable is a copy, so marking it ATIVA changes only this reply. linhas
            // keeps its draft status and registrado alone decides which of the two the service
            // reports.
            for (QJsonObject linha : std::as_const(linhas)) {
                if (registrado) {
                    linha.insert(u"status"_s, u"ATIVA"_s);
                }
                items.append(linha);
            }
            return FakeReply::json(QJsonObject{{"items", items}});
        });
        // Reads the list again for every request, so an upload or a removal that edits
        // fotosOperacao shows up in the next GET.
        service.on("GET", kRegistroFotosOperacao, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"items", fotosOperacao}});
        });
        // Lines have no photos of their own in these tests, so any path ending in /imagens gets an
        // empty list. The operation photos end in /imagens-operacao and are not caught by this.
        // Everything else is a 404.
        service.setFallback([](const RecordedRequest &request) {
            if (request.method == u"GET"_s && request.path.endsWith(u"/imagens"_s)) {
                return FakeReply::json(QJsonObject{{"items", QJsonArray{}}});
            }
            return FakeReply::json(QJsonObject{{"error", "not found"}}, 404);
        });
        host.resize(1200, 860);
        host.show();
        // The tests send clicks through the window, so it has to be exposed before a test body
        // starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // A test that stops at a failed assertion can leave dialogs open. They are closed while
        // the tab, the host and the controller still exist, and the events this queues run before
        // the members are destroyed.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
    }

    // The tab with the draft of this computer restored.
    EntradaSaidaCargaTab *openTab() {
        section = new BalanceiroSection(controller.get(), {}, &host);
        section->resize(host.size());
        section->show();
        CargaRascunhoController::Dependencias deps;
        deps.client = SalesLocalDataSource();
        // The packaging list is supplied by the fixture instead of a request, and is read when the
        // tab asks for it.
        deps.carregarEmbalagens = [this]() -> QCoro::Task<QList<QJsonObject>> { co_return embalagens; };
        // The callback stands for the reload of the whole section; counting its calls lets a test
        // tell one reload from none or two.
        tab = new EntradaSaidaCargaTab(*section, [this] { ++recargasDaSecao; }, deps, &host);
        tab->resize(host.size());
        tab->show();
        tab->raise();
        const qsizetype esperadas = linhas.size();
        // Not loading is also true before a load has begun, so the wait asks for the line count
        // and the group id as well. EXPECT is used because a fatal assertion cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(waitUntil([&] {
            return !tab->state().carregando && tab->state().itens.size() == esperadas && tab->state().grupoId;
        })) << "the draft was not restored";
        return tab;
    }

    QPushButton *registrar() const { return tab->findChild<QPushButton *>(u"cargaRegistrar"_s); }

    // The button is disabled while a registration runs, so a second start in the same test has to
    // wait for it. The click goes through the window rather than straight to the button.
    void startRegistration() {
        QPushButton *button = registrar();
        ASSERT_TRUE(button);
        ASSERT_TRUE(waitUntil([button] { return button->isEnabled(); }));
        clickThroughWindow(button);
    }

    // The first text identifies the dialog by something it shows, the second is the label of the
    // button to click. The fatal checks only leave this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    static void press(const QString &shown, const QString &button) {
        QuarvDialogRoute *route = waitForRoute(shown);
        ASSERT_TRUE(route) << shown.toStdString();
        QAbstractButton *pressed = findButton(route, button);
        ASSERT_TRUE(pressed) << button.toStdString();
        click(pressed);
    }

    // Waits twice: first for the topmost dialog to be a selection dialog, then for its rows to
    // arrive and include the label. The row chosen is the label's position on the current page, so
    // an entry on another page is not found.
    static void pick(const QString &label) {
        ASSERT_TRUE(waitUntil([] {
            return !visibleRoutes().isEmpty() && visibleRoutes().last()->findChild<SelectionDialogView *>();
        }));
        auto *view = visibleRoutes().last()->findChild<SelectionDialogView *>();
        ASSERT_TRUE(waitUntil([view, label] { return !view->isWaiting() && view->pageLabels().contains(label); }))
            << label.toStdString();
        view->choosePageRow(static_cast<int>(view->pageLabels().indexOf(label)));
    }

    // Confirms, answers "Não" to the packaging and picks the responsible person.
    void confirmUpToTheRequest() {
        ASSERT_NO_FATAL_FAILURE(press(CargaConfirmacaoTexts::confirmar, CargaConfirmacaoTexts::confirmar));
        ASSERT_NO_FATAL_FAILURE(press(EmbalagemCargaTexts::pergunta, u"Não"_s));
        ASSERT_NO_FATAL_FAILURE(pick(u"Rui Lima"_s));
    }

    // A body that is not a JSON object parses to an empty one, so a comparison with an expected
    // value then fails instead of crashing.
    QJsonObject lastBody(const QString &method, const QString &path) const {
        return QJsonDocument::fromJson(service.lastRequest(method, path).body).object();
    }

    QString sentido = u"SAIDA"_s;
    QString motorista = u"João"_s;
    // Three lines by default, which is where the 3 in "3 registros" and in the item counts comes
    // from. Tests that replace the list do it before openTab, as the wait there takes its expected
    // size from it.
    QList<QJsonObject> linhas{registroLinhaRascunho(10, u"l1"_s, u"Cobre"_s, 120.5),
                              registroLinhaRascunho(11, u"l2"_s, u"Latão"_s, 30),
                              registroLinhaRascunho(12, u"l3"_s, u"Ferro"_s, 1000)};
    QJsonArray fotosOperacao;
    QList<QJsonObject> embalagens{QJsonObject{{"id", 4}, {"nome", "Pallet"}, {"_saldo", 10}}};
    // Set by a POST handler to say that the service has stored the load; from then on the records
    // are read back as ATIVA.
    bool registrado = false;
    int recargasDaSecao = 0;
    std::unique_ptr<SalesController> controller;
    // Members are destroyed in reverse order, so the host goes before the controller declared
    // above it, whose raw pointer was handed to the section. Keep this order.
    QWidget host;
    BalanceiroSection *section = nullptr;
    EntradaSaidaCargaTab *tab = nullptr;
};

}  // namespace

TEST_F(CargaRegistroTabTest, ARegistrationSendsTheMachineAndTheResponsibleThenClearsReloadsAndOffers) {
    service.on("POST", kRegistroFinalizar, [this](const RecordedRequest &) {
        registrado = true;
        return FakeReply::json(QJsonObject{{"ok", true}, {"count", 3}});
    });
    ASSERT_TRUE(openTab());
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    ASSERT_NO_FATAL_FAILURE(confirmUpToTheRequest());

    QuarvDialogRoute *offer = waitForRoute(CargaCupomOfertaTexts::titulo);
    ASSERT_TRUE(offer);
    // The 12 in GC-12 is the draft's numero_operacao. It is still shown although the tab has
    // already dropped the draft by now.
    EXPECT_TRUE(routeShows(offer, u"Escolha o formato para saída de carga GC-12."_s));
    EXPECT_TRUE(tab->state().registrando) << "on until the offer has finished";
    EXPECT_FALSE(registrar()->isEnabled());
    // The reload and the clearing happen before the offer is answered, so the checks here run with
    // the dialog still open. The direction is the one value kept for the next load.
    EXPECT_EQ(recargasDaSecao, 1);
    EXPECT_FALSE(tab->state().grupoId);
    EXPECT_TRUE(tab->state().itens.isEmpty());
    EXPECT_FALSE(tab->state().placa);
    EXPECT_EQ(tab->state().sentido, u"SAIDA"_s);
    EXPECT_TRUE(waitForSnack(u"3 registros de Saída gravados."_s));
    click(findButton(offer, CargaCupomOfertaTexts::nao));
    ASSERT_TRUE(waitUntil([this] { return !tab->state().registrando; }));

    ASSERT_EQ(service.count("POST", kRegistroFinalizar), 1);
    const QJsonObject body = lastBody(u"POST"_s, kRegistroFinalizar);
    EXPECT_EQ(body.value("dispositivo_id"), QJsonValue(kRegistroMaquina));
    const QString nome = QHostInfo::localHostName().trimmed();
    // A machine may report no host name, in which case there is nothing to compare the device name
    // with.
    if (!nome.isEmpty()) {
        EXPECT_EQ(body.value("dispositivo_nome"), QJsonValue(nome));
    }
    EXPECT_EQ(body.value("responsavel_marcacao_id"), QJsonValue(12));
    EXPECT_EQ(body.value("responsavel_marcacao_nome"), QJsonValue(u"Rui Lima"_s));
    EXPECT_EQ(body.value("usuario_login"), QJsonValue(u"balanca"_s));
    EXPECT_EQ(body.value("sentido"), QJsonValue(u"SAIDA"_s));
    EXPECT_EQ(body.value("placa"), QJsonValue(u"ABC1D23"_s));
    EXPECT_EQ(body.value("caminhao_id"), QJsonValue(5));
    EXPECT_EQ(body.value("cliente_nome"), QJsonValue(u"Sucata Sul"_s));
    EXPECT_EQ(body.value("motorista_id"), QJsonValue(9));
    EXPECT_EQ(body.value("motorista_nome"), QJsonValue(u"João"_s));
    EXPECT_FALSE(body.contains("embalagem_item_id")) << "\"Não\" adds no packaging";
    // Checked again after the offer is closed: answering it must not cause a second reload.
    EXPECT_EQ(recargasDaSecao, 1);
}

TEST_F(CargaRegistroTabTest, OneLineWithoutACountGetsTheSingularAndTheWholeLoadPackagingGoesInTheBody) {
    linhas = {registroLinhaRascunho(10, u"l1"_s, u"Cobre"_s, 120.5)};
    sentido = u"ENTRADA"_s;
    // The answer has no count and registrado stays false, so the success rests on the answer alone
    // and the wording on the single line of the load.
    service.on("POST", kRegistroFinalizar, FakeReply::json(QJsonObject{{"ok", true}}));
    ASSERT_TRUE(openTab());
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    ASSERT_NO_FATAL_FAILURE(press(CargaConfirmacaoTexts::confirmar, CargaConfirmacaoTexts::confirmar));
    ASSERT_NO_FATAL_FAILURE(press(EmbalagemCargaTexts::pergunta, u"Sim"_s));
    QuarvDialogRoute *embalagem = waitForRoute(EmbalagemCargaTexts::cargaInteira);
    ASSERT_TRUE(embalagem);
    auto *form = embalagem->findChild<EmbalagemCargaForm *>();
    ASSERT_TRUE(form);
    // The fixture offers one packaging, Pallet with id 4, and the first entry selects it. No
    // quantity is entered, so the 1 expected in the body is the form's own default.
    form->embalagemField()->setCurrentIndex(0);
    form->salvar();
    ASSERT_NO_FATAL_FAILURE(pick(u"Rui Lima"_s));
    ASSERT_TRUE(waitForSnack(u"Chegada de carga registrada."_s));
    ASSERT_NO_FATAL_FAILURE(press(CargaCupomOfertaTexts::titulo, CargaCupomOfertaTexts::nao));
    ASSERT_TRUE(waitUntil([this] { return !tab->state().registrando; }));
    EXPECT_EQ(tab->state().sentido, u"ENTRADA"_s) << "the direction stays";

    const QJsonObject body = lastBody(u"POST"_s, kRegistroFinalizar);
    EXPECT_EQ(body.value("embalagem_item_id"), QJsonValue(4));
    EXPECT_EQ(body.value("embalagem_nome"), QJsonValue(u"Pallet"_s));
    EXPECT_EQ(body.value("embalagem_qtd"), QJsonValue(1));
}

TEST_F(CargaRegistroTabTest, ChecksAndDropsStopBeforeAnythingIsSent) {
    ASSERT_TRUE(openTab());
    // "Voltar" in the confirmation.
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    ASSERT_NO_FATAL_FAILURE(press(CargaConfirmacaoTexts::confirmar, CargaConfirmacaoTexts::voltar));
    // The next round opens a confirmation with the same texts, so the old one must be gone first
    // or press could find the wrong dialog.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    // A responsible person without a name.
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    ASSERT_NO_FATAL_FAILURE(press(CargaConfirmacaoTexts::confirmar, CargaConfirmacaoTexts::confirmar));
    ASSERT_NO_FATAL_FAILURE(press(EmbalagemCargaTexts::pergunta, u"Não"_s));
    ASSERT_NO_FATAL_FAILURE(pick(u"Código 13"_s));
    EXPECT_TRUE(waitForSnack(CargaRegistroTexts::kSemResponsavel));
    // No truck: nothing opens.
    tab->updateState([](EntradaSaidaCargaState &s) { s.caminhaoId.reset(); });
    pumpEvents();
    clickThroughWindow(registrar());
    EXPECT_TRUE(waitForSnack(CargaRegistroTexts::kSemCaminhao));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // One check covers all three attempts: none reached the service, and the load is still
    // complete.
    EXPECT_EQ(service.count("POST", kRegistroFinalizar), 0);
    EXPECT_EQ(tab->state().itens.size(), 3);
    EXPECT_EQ(recargasDaSecao, 0);
}

TEST_F(CargaRegistroTabTest, ATermThatIsNotAcceptedSendsNoRegistrationAndLeavesTheDraft) {
    // The silent engine is put in scope before the tab is opened, so it is in place when the term
    // session starts.
    putInScope<SpeechEngine, RegistroQuietSpeech>();
    // The group has no term yet and no signing device is listed, so the flow has to open a new
    // session on this computer.
    service.on("GET", kRegistroGrupo + u"/termo"_s, FakeReply::json(QJsonObject{{"exists", false}}));
    service.on("GET", u"/api/velmora/dispositivos"_s, FakeReply::json(QJsonObject{{"dispositivos", QJsonArray{}}}));
    ASSERT_TRUE(openTab());
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    QuarvDialogRoute *confirmacao = waitForRoute(CargaConfirmacaoTexts::confirmar);
    ASSERT_TRUE(confirmacao);
    auto *form = confirmacao->findChild<CargaRegistroConfirmacaoForm *>();
    ASSERT_TRUE(form && form->termoCheck());
    // Ticking this box is what asks for the term; the tests that leave it alone go from the
    // responsible person straight to the request.
    click(form->termoCheck());
    click(findButton(confirmacao, CargaConfirmacaoTexts::confirmar));
    ASSERT_NO_FATAL_FAILURE(press(EmbalagemCargaTexts::pergunta, u"Não"_s));
    ASSERT_NO_FATAL_FAILURE(pick(u"Rui Lima"_s));

    // The session is found by the type of its content, not by a text, because other dialogs may be
    // visible while it opens.
    QuarvDialogRoute *sessao = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (route->findChild<TermoDigitalSessionDialog *>()) {
                sessao = route;
                return true;
            }
        }
        return false;
    }));
    auto *content = sessao->findChild<TermoDigitalSessionDialog *>();
    // The payload joins data from two places: the driver and the three lines come from the draft,
    // the responsible person from the choice made just before.
    EXPECT_EQ(content->controller().session().payload.motoristaNome, u"João"_s);
    EXPECT_EQ(content->controller().session().payload.itens.size(), 3);
    EXPECT_EQ(content->controller().session().payload.responsavelMarcacao, u"Rui Lima"_s);
    // Cancelling is tried only once the session has finished starting, so the test covers a
    // refusal and not an interrupted start.
    ASSERT_TRUE(waitUntil([&] { return !content->controller().iniciando(); }));
    click(findButton(sessao, u"Cancelar"_s));
    EXPECT_TRUE(waitForSnack(CargaRegistroTexts::kTermoRecusado));

    EXPECT_EQ(service.count("POST", kRegistroFinalizar), 0);
    EXPECT_EQ(tab->state().itens.size(), 3);
    EXPECT_EQ(tab->state().grupoId, u"grp-1"_s);
    EXPECT_FALSE(tab->state().registrando);
}

TEST_F(CargaRegistroTabTest, ARegistrationStoredWithItsAnswerLostIsRecognisedAndNotSentAgain) {
    service.on("POST", kRegistroFinalizar, [this](const RecordedRequest &) {
        // The flag is set before the connection drops, which is the case under test: the service
        // has stored the load but the tab gets no answer. Reading the group again then returns
        // ATIVA lines, and the tab treats that as success.
        registrado = true;
        FakeReply reply;
        reply.dropConnection = true;
        return reply;
    });
    ASSERT_TRUE(openTab());
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    ASSERT_NO_FATAL_FAILURE(confirmUpToTheRequest());
    ASSERT_TRUE(waitForRoute(CargaCupomOfertaTexts::titulo));
    // No count was received, so the 3 has to come from the lines themselves.
    EXPECT_TRUE(waitForSnack(u"3 registros de Saída gravados."_s));
    ASSERT_NO_FATAL_FAILURE(press(CargaCupomOfertaTexts::titulo, CargaCupomOfertaTexts::nao));
    ASSERT_TRUE(waitUntil([this] { return !tab->state().registrando; }));

    EXPECT_EQ(service.count("POST", kRegistroFinalizar), 1);
    EXPECT_EQ(recargasDaSecao, 1);
    EXPECT_FALSE(tab->state().grupoId);
    // The reread is limited to this group and asks for drafts too. Without drafts in the result, a
    // load still unregistered would look the same as one that is absent.
    const RecordedRequest reread = service.lastRequest(u"GET"_s, kRegistroBase);
    EXPECT_EQ(reread.query.queryItemValue(u"operacao_grupo_id"_s), u"grp-1"_s);
    EXPECT_EQ(reread.query.queryItemValue(u"include_rascunho"_s), u"1"_s);
}

TEST_F(CargaRegistroTabTest, ALostAnswerWithTheDraftStillThereIsAFailureThatKeepsTheLoad) {
    // registrado stays false, so the group still reads as drafts after the refusal. The text in
    // message is shown to the user as it is.
    service.on("POST", kRegistroFinalizar, FakeReply::json(QJsonObject{{"message", "Operação bloqueada."}}, 409));
    ASSERT_TRUE(openTab());
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    ASSERT_NO_FATAL_FAILURE(confirmUpToTheRequest());
    EXPECT_TRUE(waitForSnack(u"Operação bloqueada."_s));
    ASSERT_TRUE(waitUntil([this] { return !tab->state().registrando; }));
    EXPECT_EQ(tab->state().itens.size(), 3);
    EXPECT_EQ(tab->state().grupoId, u"grp-1"_s);
    EXPECT_EQ(recargasDaSecao, 0);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no offer";

    // An answer without a record names the direction.
    service.on("POST", kRegistroFinalizar, FakeReply::text("ok", 200));
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    ASSERT_NO_FATAL_FAILURE(confirmUpToTheRequest());
    EXPECT_TRUE(waitForSnack(u"Falha ao registrar Saída de carga."_s));
    ASSERT_TRUE(waitUntil([this] { return !tab->state().registrando; }));
    // One request for each of the two attempts, so a failure is not retried by itself.
    EXPECT_EQ(service.count("POST", kRegistroFinalizar), 2);
    EXPECT_EQ(tab->state().itens.size(), 3);
}

TEST_F(CargaRegistroTabTest, AnOperationPhotoGoesUpAsASmallJpegAndTheEighthDisablesAdding) {
    auto &picker = putInScope<ArquivoPlataforma, RegistroPhotoPicker>();
    picker.chosen = ArquivoEscolhido{.nomeArquivo = u"foto.PNG"_s, .bytes = registroRuidoPng(900), .caminho = {}};
    // Guards the test itself: if the source were already under 200 KiB, the size check on the
    // upload would prove nothing.
    ASSERT_GT(picker.chosen->bytes.size(), 200 * 1024);
    // Seven photos, ids 60 to 66, leave room for exactly one more under the limit of eight. They
    // share one image address, so a single handler serves them all.
    for (int i = 0; i < 7; ++i) {
        fotosOperacao.append(QJsonObject{{"id", 60 + i}, {"content_url", "/f/op.jpg"}});
    }
    // The handler adds the photo to the list the GET returns, which is how the counter gets from
    // 7/8 to 8/8.
    service.on("POST", kRegistroFotosOperacao, [this](const RecordedRequest &) {
        fotosOperacao.append(QJsonObject{{"id", 80}, {"content_url", "/f/op.jpg"}});
        return FakeReply::json(QJsonObject{{"id", 80}}, 201);
    });
    service.on("DELETE", kRegistroFotosOperacao + u"/60"_s, [this](const RecordedRequest &) {
        fotosOperacao.removeAt(0);
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    service.on("GET", u"/f/op.jpg"_s, FakeReply::text(registroPng(40), 200, "image/png"));
    ASSERT_TRUE(openTab());
    ASSERT_TRUE(waitUntil([this] { return tab->state().imagensOperacao.size() == 7; }));
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    QuarvDialogRoute *confirmacao = waitForRoute(CargaConfirmacaoTexts::confirmar);
    ASSERT_TRUE(confirmacao);
    auto *form = confirmacao->findChild<CargaRegistroConfirmacaoForm *>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->contadorFotos()->text(), u"7/8"_s);
    click(form->adicionarFotoButton());
    ASSERT_TRUE(waitUntil([&] { return form->contadorFotos()->text() == u"8/8"_s; }));
    EXPECT_TRUE(waitForSnack(CargaRegistroTexts::kFotoGravada));
    EXPECT_FALSE(form->adicionarFotoButton()->isEnabled());

    const RecordedRequest upload = service.lastRequest(u"POST"_s, kRegistroFotosOperacao);
    // The picked file was foto.PNG; the name changes along with the format.
    EXPECT_TRUE(upload.body.contains("filename=\"foto.jpg\"")) << upload.body.left(300).toStdString();
    // Cuts the image out of the multipart body: the first blank line ends the part's headers, and
    // its four bytes are skipped; the last line break followed by two dashes starts the closing
    // boundary. This relies on the photo being the only part.
    const qsizetype start = upload.body.indexOf("\r\n\r\n") + 4;
    const qsizetype end = upload.body.lastIndexOf("\r\n--");
    const QByteArray jpeg = upload.body.mid(start, end - start);
    EXPECT_LE(jpeg.size(), 200 * 1024);
    // The format is checked only where the identify tool is installed; the name and size checks
    // above run everywhere.
    if (PdfTools::available(u"identify"_s)) {
        QTemporaryDir dir;
        const std::optional<QByteArray> format =
            PdfTools::run(u"identify"_s, {u"-format"_s, u"%m"_s, PdfTools::writeFile(dir.path(), u"up"_s, jpeg)});
        ASSERT_TRUE(format);
        EXPECT_EQ(format->trimmed(), "JPEG");
    }

    // Removing one enables adding again; the list is the service's.
    click(form->findChildren<QToolButton *>(u"cargaRemoverFoto"_s).first());
    ASSERT_TRUE(waitUntil([&] { return form->contadorFotos()->text() == u"7/8"_s; }));
    EXPECT_TRUE(form->adicionarFotoButton()->isEnabled());
    // One request to the picker in total, so removing a photo opens no file dialog.
    EXPECT_EQ(picker.asked, 1);
    click(findButton(confirmacao, CargaConfirmacaoTexts::voltar));
    EXPECT_EQ(tab->state().imagensOperacao.size(), 7) << "the photos stay with the draft";
}

TEST_F(CargaRegistroTabTest, ALineWithPackagingOfItsOwnSkipsTheWholeLoadQuestion) {
    QJsonObject comBag = registroLinhaRascunho(10, u"l1"_s, u"Cobre"_s, 120.5);
    comBag.insert(u"embalagem_item_id"_s, 4);
    comBag.insert(u"embalagem_nome"_s, u"Bag"_s);
    comBag.insert(u"embalagem_qtd"_s, 2);
    // Only one of the two lines has packaging, which shows that a single such line is enough to
    // skip the question.
    linhas = {comBag, registroLinhaRascunho(11, u"l2"_s, u"Latão"_s, 30)};
    service.on("POST", kRegistroFinalizar, FakeReply::json(QJsonObject{{"count", 2}}));
    ASSERT_TRUE(openTab());
    ASSERT_NO_FATAL_FAILURE(startRegistration());
    ASSERT_NO_FATAL_FAILURE(press(CargaConfirmacaoTexts::confirmar, CargaConfirmacaoTexts::confirmar));
    // Straight to the responsible person: no packaging question.
    ASSERT_NO_FATAL_FAILURE(pick(u"Rui Lima"_s));
    ASSERT_TRUE(waitForSnack(u"2 registros de Saída gravados."_s));
    ASSERT_NO_FATAL_FAILURE(press(CargaCupomOfertaTexts::titulo, CargaCupomOfertaTexts::nao));
    ASSERT_TRUE(waitUntil([this] { return !tab->state().registrando; }));
    const QJsonObject body = lastBody(u"POST"_s, kRegistroFinalizar);
    // The Bag belongs to its line and is already stored there, so it must not turn up in the
    // request as packaging for the whole load.
    EXPECT_FALSE(body.contains("embalagem_item_id"));
    EXPECT_FALSE(body.contains("embalagem_qtd"));
}
