/*
 * Drives the address list, its create and edit form and its delete question through window clicks
 * and keys, then checks what reaches the fake service. A test fills the rows and replies first,
 * opens the list, and from there reaches a form or a question by clicking a card or the create
 * button. Writes go through the controller, whose reload reads the same rows again, so a reply
 * handler that changes them changes the list on screen. Map choices come from a scripted picker
 * and postal codes from a second fake server, reached through an environment variable that is put
 * back after the test.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_enderecos_dialog.h"

#include "async_helpers.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_endereco_form_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/form_text_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using EnderecosDialogTestTexts = cacambas::CacambasEnderecosTexts;

// Serves both the GET of the list and the POST of a new address, so the request counts below are
// kept apart by method.
const QString kEnderecosTestPath = u"/api/enderecos"_s;
// The lookup path carries the eight bare digits, although the form shows the code as 01310-100.
const QString kViaCepTestPath = u"/ws/01310100/json/"_s;

// What the form or the list handed to the map picker in one call. A test reads these to check the
// search text, the start point and whether choosing is allowed.
struct PinoPedido {
    QString query;
    QString cep;
    std::optional<cacambas::GeoPoint> point;
    cacambas::MapaPinoOpcoes opcoes;
};

// Gives the picker a finished task instead of a map window. The answer is a by-value parameter, so
// the coroutine keeps its own copy and a later change of the scripted answer does not reach a call
// already made.
QCoro::Task<std::optional<cacambas::MapaPinoResultado>> responderPinoEnderecosTest(
    std::optional<cacambas::MapaPinoResultado> answer) {
    co_return answer;
}

// The complement "lado ímpar" is here on purpose: the create test types another one first and
// checks that the lookup leaves it alone.
QJsonObject viaCepAugusta() {
    return QJsonObject{{"cep", "01310-100"},        {"logradouro", "Rua Augusta"}, {"complemento", "lado ímpar"},
                       {"bairro", "Consolação"},    {"localidade", "São Paulo"},   {"uf", "SP"}};
}

// The address list in a window over the fake service, a loopback ViaCEP and a
// scripted map picker.
class CacambasEnderecosDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base setup returns from that function only; the wrapper ends
        // this one as well, so nothing below runs on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        ASSERT_NE(viaCep.startOn(ownLoopbackAddress()), 0);
        // An unset variable and one set to an empty text must be told apart to be restored
        // faithfully, hence the optional next to this check.
        if (qEnvironmentVariableIsSet("QV_VIACEP_BASE_URL")) {
            savedViaCep = qgetenv("QV_VIACEP_BASE_URL");
        }
        // Set before the geocoding settings are built and before a form can open, so the lookups
        // of the test go to the loopback server.
        qputenv("QV_VIACEP_BASE_URL", viaCep.baseUrl().toUtf8());
        saveTestSession(u"sessao"_s, u"1007"_s);
        // The controller's full reload asks for these lists too; empty answers keep them out of
        // the way of the address checks.
        for (const QString &path : {u"/api/cacambas"_s, u"/api/cacambas/mapa"_s, u"/api/cacambas/historico"_s}) {
            service.on("GET", path, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        }
        // Two clients only, 11 and 12. The edit test relies on 99 being absent from this list.
        service.on("GET", u"/api/clients"_s,
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 11}, {"nome", "Sucataria Boa Vista"}},
                                              QJsonObject{{"id", 12}, {"nome", "Metais Paraná"}}}));
        // The answer is built from the rows at the moment of the request, so a handler that adds
        // or removes a row is seen by the next reload. Going through as_const keeps the loop from
        // detaching the shared list.
        service.on("GET", kEnderecosTestPath, [this](const RecordedRequest &) {
            QJsonArray items;
            for (const QJsonObject &row : std::as_const(rows)) {
                items.append(row);
            }
            return FakeReply::json(QJsonObject{{"items", items}});
        });
        controller = std::make_unique<CacambasController>(SalesLocalDataSource());
        // The lambda captures the fixture without a context object, so the connection lasts as
        // long as the controller. TearDown destroys the controller while the message list still
        // exists.
        QObject::connect(controller.get(), &CacambasController::messageRequested,
                         [this](const QString &text) { messages.append(text); });

        cacambas::CacambasGeocodingSettings settings = cacambas::CacambasGeocodingSettings::fromBuild();
        // A key that came with the build settings must not take part, or the result would depend
        // on the machine's configuration.
        settings.googleKey.clear();
        // Short enough for the lookup that is never answered to end by timeout within the test's
        // five-second wait.
        settings.receiveTimeout = 300ms;
        deps.geocoding = settings;
        // Records the request before answering. With no scripted result the answer is an empty
        // optional, which the form takes as a cancelled map.
        deps.picker = [this](QWidget *, QString query, QString cep, std::optional<cacambas::GeoPoint> point,
                             cacambas::MapaPinoOpcoes opcoes) {
            pedidos.append({query, cep, point, opcoes});
            return responderPinoEnderecosTest(pinoResposta);
        };
    }

    // Order matters: the routes close and their pending events run first, then the window goes,
    // and the controller last, because the dialog was opened with a reference to it.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
        host.reset();
        controller.reset();
        if (savedViaCep) {
            qputenv("QV_VIACEP_BASE_URL", *savedViaCep);
        } else {
            qunsetenv("QV_VIACEP_BASE_URL");
        }
    }

    // Loads the screen's lists and opens "Endereços" over a desktop window.
    CacambasEnderecosList *openList() {
        // The list has to be loaded before the dialog opens, since the title awaited below is
        // computed from the number of addresses in the controller's state.
        runTask(controller->reloadAll());
        host = std::make_unique<QWidget>();
        host->resize(1100, 800);
        host->show();
        // A googletest ASSERT needs a void function, so failures are told by a null pointer that
        // the calling test asserts on.
        if (!QTest::qWaitForWindowExposed(host.get())) {
            return nullptr;
        }
        showEnderecosCadastradosDialog(host.get(), *controller, deps);
        QuarvDialogRoute *route =
            waitForRoute(cacambas::tituloDialogoEnderecos(static_cast<int>(controller->state().enderecos.size())));
        if (!route) {
            return nullptr;
        }
        listRoute = route;
        return route->findChild<CacambasEnderecosList *>();
    }

    // Waits until the name field has the focus before handing out the form. Keys are sent to the
    // window, so typing earlier could be cut short when the opening dialog moves the focus.
    // Returns null when no dialog with that title appears.
    CacambaEnderecoFormDialog *waitForForm(const QString &title) {
        QuarvDialogRoute *route = waitForRoute(title);
        if (!route) {
            return nullptr;
        }
        auto *dialog = route->findChild<CacambaEnderecoFormDialog *>();
        waitUntil([&] { return dialog && dialog->nomeLocalField()->lineEdit()->hasFocus(); });
        return dialog;
    }

    // Needs an open list, because the create button is looked up in the route that openList()
    // stored.
    CacambaEnderecoFormDialog *openCreate() {
        QAbstractButton *cadastrar = findButton(listRoute, EnderecosDialogTestTexts::cadastrar);
        if (!cadastrar) {
            return nullptr;
        }
        clickThroughWindow(cadastrar);
        return waitForForm(EnderecosDialogTestTexts::tituloCadastro);
    }

    // The card actions are reached by a position in the list's viewport, not as button widgets. An
    // empty position fails here, but the ASSERT leaves this helper only; the caller goes on.
    void clickCard(CacambasEnderecosList *list, int row, AcaoCartaoEndereco acao) {
        const std::optional<QRect> at = list->botaoNaTela(row, acao);
        ASSERT_TRUE(at);
        pumpEvents();
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at->center());
    }

    // Selecting the old text first makes the typed keys replace it rather than add to it. The
    // focus comes before the keys because the window passes them to whichever field holds it.
    static void typeInto(FormTextField *field, const QString &text) {
        field->lineEdit()->setFocus(Qt::TabFocusReason);
        field->lineEdit()->selectAll();
        typeThroughWindow(field->window(), text);
    }

    // A name missing from the combo gives index -1, which leaves no client selected; the test then
    // sees the refusal for a missing client.
    static void chooseClient(CacambaEnderecoFormDialog *dialog, const QString &name) {
        QComboBox *combo = dialog->clienteCombo();
        combo->setCurrentIndex(combo->findText(name));
    }

    // A body that is not a JSON object becomes an empty object, so the checks for present values
    // fail while those for absent keys would pass.
    QJsonObject lastBody(const QString &method, const QString &path) const {
        return QJsonDocument::fromJson(service.lastRequest(method, path).body).object();
    }

    FakeService viaCep;
    // Empty when the variable was not set before the test, in which case TearDown removes it
    // instead of writing a value.
    std::optional<QByteArray> savedViaCep;
    // The registry behind the fake service. Fill it before openList(), or change it in a reply
    // handler and let a reload fetch it.
    QList<QJsonObject> rows;
    std::unique_ptr<CacambasController> controller;
    std::unique_ptr<QWidget> host;
    // Guarded pointer: it turns null if the route is destroyed, so it does not dangle after a
    // close.
    QPointer<QuarvDialogRoute> listRoute;
    CacambasEnderecosDeps deps;
    QList<PinoPedido> pedidos;
    // Left empty, it scripts a cancelled map; a test sets it before the click that should return a
    // pin.
    std::optional<cacambas::MapaPinoResultado> pinoResposta;
    // Texts the controller sent outside the dialogs, in order. Refusals shown inside a form are
    // expected not to appear here.
    QStringList messages;
};

// With no rows the title counts 0 and the list says the registry is empty, a different text from
// the one for a search without matches.
TEST_F(CacambasEnderecosDialogTest, AnEmptyRegistrySaysSo) {
    CacambasEnderecosList *list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(routeShows(listRoute, u"Endereços cadastrados (0)"_s));
    EXPECT_TRUE(list->vazioLabel()->isVisible());
    EXPECT_EQ(list->vazioLabel()->text(), EnderecosDialogTestTexts::listaVazia);
}

TEST_F(CacambasEnderecosDialogTest, EveryLoadedAddressIsReachableAndSearchable) {
    // Ids 1 to 300 take rows 0 to 299, so row 299 is "Local 300"; the record without id added
    // after them is row 300, which makes 301.
    for (int id = 1; id <= 300; ++id) {
        rows.append(QJsonObject{{"id", id}, {"nome_local", u"Local %1"_s.arg(id)}, {"cidade", "Curitiba"}});
    }
    rows.append(QJsonObject{{"rua", "Rua sem id"}, {"cep", "80000000"}, {"latitude", -25.4}, {"longitude", -49.2}});
    CacambasEnderecosList *list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(routeShows(listRoute, u"Endereços cadastrados (301)"_s));
    ASSERT_EQ(list->model()->rowCount(), 301);

    // The last rows have their actions: the 300th opens its edit.
    clickCard(list, 299, AcaoCartaoEndereco::editar);
    CacambaEnderecoFormDialog *dialog = waitForForm(EnderecosDialogTestTexts::tituloEdicao);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->nomeLocalField()->text(), u"Local 300"_s);
    // A closed route may be hidden or already deleted. The guarded pointer lets the wait accept
    // either.
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
    clickThroughWindow(dialog->cancelarButton());
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));

    // A record without id: edit and delete only tell; the map opens read-only.
    clickCard(list, 300, AcaoCartaoEndereco::editar);
    // Clicked straight after the edit, with no dialog to close in between; the two messages must
    // then arrive in the order of the clicks.
    clickCard(list, 300, AcaoCartaoEndereco::excluir);
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages, (QStringList{EnderecosDialogTestTexts::semIdEdicao, EnderecosDialogTestTexts::semId}));
    clickCard(list, 300, AcaoCartaoEndereco::mapa);
    ASSERT_TRUE(waitUntil([&] { return pedidos.size() == 1; }));
    // This record has a street but no number, district or city, and the search text is the street
    // alone, without empty parts or stray commas. The postal code travels separately.
    EXPECT_EQ(pedidos[0].query, u"Rua sem id"_s);
    EXPECT_EQ(pedidos[0].cep, u"80000000"_s);
    EXPECT_EQ(pedidos[0].point, (cacambas::GeoPoint{-25.4, -49.2}));
    EXPECT_FALSE(pedidos[0].opcoes.allowSelection);
    EXPECT_EQ(pedidos[0].opcoes.title, EnderecosDialogTestTexts::tituloMapaVisualizar);
    // A missing id must not be sent as 0. The sum is zero only if neither request was made.
    EXPECT_EQ(service.count("PUT", u"/api/enderecos/0"_s) + service.count("DELETE", u"/api/enderecos/0"_s), 0);

    // The search narrows the list; the title still counts them all.
    list->buscaField()->setFocus(Qt::OtherFocusReason);
    // Lower case finds "Local 300". Adding an x makes the search "local 300x", which matches
    // nothing and brings the no-match text.
    typeThroughWindow(listRoute, u"local 300"_s);
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(routeShows(listRoute, u"Endereços cadastrados (301)"_s));
    typeThroughWindow(listRoute, u"x"_s);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(list->vazioLabel()->text(), EnderecosDialogTestTexts::nenhumEncontrado);
}

TEST_F(CacambasEnderecosDialogTest, TypedPostalCodeFillsTheFormAndACreateNeedsAClient) {
    viaCep.on("GET", kViaCepTestPath, FakeReply::json(viaCepAugusta()));
    // Plays a service that stores: it gives the sent object an id, keeps it among the rows and
    // answers 201, so the reload after saving finds one address.
    service.on("POST", kEnderecosTestPath, [this](const RecordedRequest &request) {
        QJsonObject item = QJsonDocument::fromJson(request.body).object();
        item.insert("id", 77);
        rows.append(item);
        return FakeReply::json(QJsonObject{{"item", item}}, 201);
    });
    ASSERT_TRUE(openList());
    CacambaEnderecoFormDialog *dialog = openCreate();
    ASSERT_TRUE(dialog);
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
    // Two clients are offered and none is preselected; the person has to choose.
    EXPECT_EQ(dialog->clienteCombo()->currentIndex(), -1);
    EXPECT_EQ(dialog->clienteCombo()->count(), 2);

    typeInto(dialog->nomeLocalField(), u"Obra Centro"_s);
    // Typed before the lookup, so the later check shows that the complement of the answer does not
    // overwrite it.
    typeInto(dialog->complementoField(), u"Casa 2"_s);
    // The eighth digit starts the lookup without a click on the search button, and the field adds
    // the dash by itself.
    typeInto(dialog->cepField(), u"01310100"_s);
    EXPECT_EQ(dialog->cepField()->text(), u"01310-100"_s);
    ASSERT_TRUE(waitUntil([&] { return dialog->ruaField()->text() == u"Rua Augusta"_s; }));
    EXPECT_EQ(viaCep.count("GET", kViaCepTestPath), 1);
    EXPECT_EQ(dialog->bairroField()->text(), u"Consolação"_s);
    EXPECT_EQ(dialog->cidadeField()->text(), u"São Paulo"_s);
    EXPECT_EQ(dialog->ufField()->text(), u"SP"_s);
    EXPECT_EQ(dialog->complementoField()->text(), u"Casa 2"_s);
    EXPECT_EQ(dialog->cepField()->errorText(), std::nullopt);
    EXPECT_TRUE(dialog->buscarCepButton()->isEnabled());

    // The same digits again start no lookup.
    typeInto(dialog->cepField(), u"01310100"_s);
    // That no request comes cannot be waited for as a condition, so a stray one gets 100 ms to
    // show up before the count is compared.
    pumpEvents(100ms);
    EXPECT_EQ(viaCep.count("GET", kViaCepTestPath), 1);

    // (the key events of the test library carry no "ã")
    dialog->ufField()->setText(u"São Paulo"_s);
    // Without a client: told inside, nothing sent, everything kept (Enter in
    // a text field saves).
    dialog->numeroField()->lineEdit()->setFocus(Qt::TabFocusReason);
    pressKeyThroughWindow(route, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return routeShows(route, EnderecosDialogTestTexts::semCliente); }));
    EXPECT_TRUE(route && route->isVisible());
    EXPECT_EQ(service.count("POST", kEnderecosTestPath), 0);
    EXPECT_EQ(dialog->nomeLocalField()->text(), u"Obra Centro"_s);
    EXPECT_EQ(dialog->ufField()->text(), u"São Paulo"_s);

    chooseClient(dialog, u"Metais Paraná"_s);
    // Counted just before the save; a higher count afterwards proves that the list was read again
    // and not merely changed in memory.
    const int readsBefore = service.count("GET", kEnderecosTestPath);
    clickThroughWindow(dialog->salvarButton());
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    EXPECT_EQ(service.count("POST", kEnderecosTestPath), 1);
    const QJsonObject body = lastBody("POST", kEnderecosTestPath);
    EXPECT_EQ(body.value("cliente_id").toInteger(), 12);
    EXPECT_EQ(body.value("nome_local"), u"Obra Centro"_s);
    EXPECT_EQ(body.value("rua"), u"Rua Augusta"_s);
    // The field still held "São Paulo" when saving; the state name is turned into its two letters
    // on the way out.
    EXPECT_EQ(body.value("uf"), u"SP"_s);
    EXPECT_EQ(body.value("cep"), u"01310-100"_s);
    // Without a pin the coordinates are left out of the body, not sent as null or zero.
    EXPECT_FALSE(body.contains("latitude"));
    EXPECT_EQ(body.value("principal"), false);
    // The dialog closes on the successful save while the reload is still to arrive, so the new
    // state is waited for.
    ASSERT_TRUE(waitUntil([&] { return controller->state().enderecos.size() == 1; }));
    EXPECT_GT(service.count("GET", kEnderecosTestPath), readsBefore);
    // Exactly one text: the earlier refusal for the missing client stayed in the form and did not
    // come out here.
    EXPECT_EQ(messages, QStringList{EnderecosDialogTestTexts::cadastrado});
    EXPECT_TRUE(waitUntil([&] { return routeShows(listRoute, u"Endereços cadastrados (1)"_s); }));
}

TEST_F(CacambasEnderecosDialogTest, PostalCodeFailuresShowUnderTheFieldAndTheSearchButtonWorksAgain) {
    viaCep.on("GET", kViaCepTestPath, FakeReply::json(QJsonObject{{"erro", true}}));
    service.on("POST", kEnderecosTestPath,
               FakeReply::json(QJsonObject{{"error", "falha_cadastrar_endereco"}}, 500));
    ASSERT_TRUE(openList());
    CacambaEnderecoFormDialog *dialog = openCreate();
    ASSERT_TRUE(dialog);
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
    // A street typed by hand before the failing lookups; each failure must leave it as it is.
    typeInto(dialog->ruaField(), u"Minha rua"_s);
    typeInto(dialog->cepField(), u"01310100"_s);
    ASSERT_TRUE(waitUntil([&] { return dialog->cepField()->errorText() == u"CEP não encontrado."_s; }));

    // An answer of the wrong shape, an array where an object belongs, is told apart from an HTTP
    // error. The texts also differ from the one before, so a message left over from the previous
    // lookup cannot satisfy the wait.
    const struct {
        FakeReply reply;
        QString message;
    } cases[] = {
        {FakeReply::json(QJsonArray{viaCepAugusta()}), u"Resposta inesperada ao consultar CEP."_s},
        {FakeReply::json(QJsonObject{{"erro", "Bad Request"}}, 400), u"Erro ao consultar CEP."_s},
    };
    for (const auto &c : cases) {
        viaCep.on("GET", kViaCepTestPath, c.reply);
        clickThroughWindow(dialog->buscarCepButton());
        ASSERT_TRUE(waitUntil([&] { return !dialog->isLookingUp() && dialog->cepField()->errorText() == c.message; }))
            << c.message.toStdString();
        EXPECT_TRUE(routeShows(route, c.message));
        EXPECT_EQ(dialog->ruaField()->text(), u"Minha rua"_s);
    }
    // One lookup from typing the eighth digit and two from the button.
    EXPECT_EQ(viaCep.count("GET", kViaCepTestPath), 3);

    // A held answer ends as a failure, and the button works again.
    FakeReply silent;
    silent.neverAnswer = true;
    viaCep.on("GET", kViaCepTestPath, silent);
    clickThroughWindow(dialog->buscarCepButton());
    // The running state is caught first; otherwise the wait for its end could pass before the
    // lookup had begun.
    ASSERT_TRUE(waitUntil([&] { return dialog->isLookingUp(); }));
    EXPECT_FALSE(dialog->buscarCepButton()->isEnabled());
    // Starting a lookup clears the previous error, so what is read after the timeout belongs to
    // this attempt.
    EXPECT_EQ(dialog->cepField()->errorText(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isLookingUp(); }, 5000ms));
    EXPECT_EQ(dialog->cepField()->errorText(), u"Erro ao consultar CEP."_s);
    EXPECT_TRUE(dialog->buscarCepButton()->isEnabled());
    // Registering the same path again replaces the silent reply, which lets the retry succeed.
    viaCep.on("GET", kViaCepTestPath, FakeReply::json(viaCepAugusta()));
    clickThroughWindow(dialog->buscarCepButton());
    ASSERT_TRUE(waitUntil([&] { return dialog->ruaField()->text() == u"Rua Augusta"_s; }));
    EXPECT_EQ(dialog->cepField()->errorText(), std::nullopt);

    // A short code is refused without a request.
    const int asked = viaCep.count("GET", kViaCepTestPath);
    // Five digits start nothing while being typed, and the button refuses them at once, so the
    // error is checked without waiting.
    typeInto(dialog->cepField(), u"01310"_s);
    clickThroughWindow(dialog->buscarCepButton());
    EXPECT_EQ(dialog->cepField()->errorText(), u"Informe um CEP com 8 dígitos."_s);
    pumpEvents(50ms);
    EXPECT_EQ(viaCep.count("GET", kViaCepTestPath), asked);

    // The service's refusal stays in the dialog with the fields.
    chooseClient(dialog, u"Sucataria Boa Vista"_s);
    clickThroughWindow(dialog->salvarButton());
    const QString refusal = u"Falha ao gravar endereço no servidor. Verifique os dados (UF com 2 letras)."_s;
    ASSERT_TRUE(waitUntil([&] { return routeShows(route, refusal); }));
    // The form must leave its saving state after a refusal so that the person can try again.
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_TRUE(route && route->isVisible());
    EXPECT_EQ(dialog->ruaField()->text(), u"Rua Augusta"_s);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CacambasEnderecosDialogTest, AChosenPinIsWrittenWithSixDecimalsAndTheEditKeepsItsClient) {
    // Values are loosely typed on purpose: a lower-case state, a flag written as "TRUE" and
    // coordinates as text. The form has to read them and, on saving, send proper ones.
    rows = {QJsonObject{{"id", 5}, {"cliente_id", 99}, {"rua", "Rua velha"}, {"numero", "10"}, {"cep", "01310100"},
                        {"uf", "sp"}, {"principal", "TRUE"}},
            QJsonObject{{"id", 6}, {"cliente_id", 11}, {"nome_local", "Pátio"}, {"latitude", "-25.4"},
                        {"longitude", "-49.2"}}};
    int puts = 0;
    service.on("PUT", u"/api/enderecos/5"_s, [&puts](const RecordedRequest &request) {
        ++puts;
        // The first save fails with 500 and later ones echo the body, so one test covers the
        // failure and the retry from the same open form.
        if (puts == 1) {
            return FakeReply::json(QJsonObject{{"error", "erro_interno"}}, 500);
        }
        return FakeReply::json(QJsonObject{{"item", QJsonDocument::fromJson(request.body).object()}});
    });
    service.on("PUT", u"/api/enderecos/6"_s, FakeReply::json(QJsonObject{{"item", QJsonObject{{"id", 6}}}}));
    CacambasEnderecosList *list = openList();
    ASSERT_TRUE(list);

    clickCard(list, 0, AcaoCartaoEndereco::editar);
    CacambaEnderecoFormDialog *dialog = waitForForm(EnderecosDialogTestTexts::tituloEdicao);
    ASSERT_TRUE(dialog);
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
    EXPECT_EQ(dialog->clienteCombo()->currentIndex(), -1);  // client 99 is not listed
    EXPECT_TRUE(dialog->principalCheck()->isChecked());
    EXPECT_EQ(dialog->ufField()->text(), u"SP"_s);
    EXPECT_EQ(dialog->coordenadasLabel()->text(), EnderecosDialogTestTexts::semCoordenadas);

    // Cancelled: nothing changes.
    clickThroughWindow(dialog->porPinoButton());
    ASSERT_TRUE(waitUntil([&] { return pedidos.size() == 1; }));
    // Street, number and state are joined by commas; the empty district and city are skipped, and
    // the postal code is not part of the text.
    EXPECT_EQ(pedidos[0].query, u"Rua velha, 10, SP"_s);
    EXPECT_EQ(pedidos[0].point, std::nullopt);
    EXPECT_TRUE(pedidos[0].opcoes.allowSelection);
    EXPECT_EQ(pedidos[0].opcoes.title, u"Selecionar pino no mapa"_s);
    // Lets the cancelled answer reach the form, so that the unchanged label is not read too early.
    pumpEvents();
    EXPECT_EQ(dialog->coordenadasLabel()->text(), EnderecosDialogTestTexts::semCoordenadas);

    cacambas::EnderecoGeocodificado found;
    found.rua = u"Rua Augusta"_s;
    found.enderecoCompleto = u"Rua Augusta, 100, Consolação"_s;
    // The longitude has seven decimals to show the rounding: -46.6333081 becomes -46.633308, while
    // the latitude is padded to -23.550520 in the label.
    pinoResposta = cacambas::MapaPinoResultado{{-23.55052, -46.6333081}, found};
    clickThroughWindow(dialog->porPinoButton());
    ASSERT_TRUE(waitUntil([&] {
        return dialog->coordenadasLabel()->text() == u"Latitude: -23.550520 · Longitude: -46.633308"_s;
    }));
    EXPECT_EQ(dialog->ruaField()->text(), u"Rua Augusta"_s);
    // The record had no place name, so the name field takes the street found; the number is kept
    // because the found address brings none.
    EXPECT_EQ(dialog->nomeLocalField()->text(), u"Rua Augusta"_s);
    EXPECT_EQ(dialog->numeroField()->text(), u"10"_s);

    // A failed edit stays open with the pin; the next try stores it.
    clickThroughWindow(dialog->salvarButton());
    ASSERT_TRUE(waitUntil([&] { return routeShows(route, EnderecosDialogTestTexts::falhaEdicao); }));
    EXPECT_TRUE(route && route->isVisible());
    EXPECT_EQ(dialog->coordenadasLabel()->text(), u"Latitude: -23.550520 · Longitude: -46.633308"_s);
    // The retry goes by Enter from another text field, so both ways of saving are used on the same
    // form.
    dialog->bairroField()->lineEdit()->setFocus(Qt::TabFocusReason);
    pressKeyThroughWindow(route, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    EXPECT_EQ(puts, 2);
    const QJsonObject body = lastBody("PUT", u"/api/enderecos/5"_s);
    // The combo shows no selection because 99 is unknown, yet the stored client is sent back; an
    // edit must not drop or change the owner without a choice.
    EXPECT_EQ(body.value("cliente_id").toInteger(), 99);
    EXPECT_DOUBLE_EQ(body.value("latitude").toDouble(), -23.55052);
    // The rounding applies to the stored value too, not only to the label.
    EXPECT_DOUBLE_EQ(body.value("longitude").toDouble(), -46.633308);
    EXPECT_EQ(body.value("principal"), true);
    ASSERT_TRUE(waitUntil([&] { return messages.contains(EnderecosDialogTestTexts::atualizado); }));

    // The second record's pin is cleared and saved without coordinates.
    clickCard(list, 1, AcaoCartaoEndereco::editar);
    dialog = waitForForm(EnderecosDialogTestTexts::tituloEdicao);
    ASSERT_TRUE(dialog);
    route = QuarvDialogRoute::enclosing(dialog);
    EXPECT_EQ(dialog->clienteCombo()->currentText(), u"Sucataria Boa Vista"_s);
    // Coordinates that were not chosen in this form are shown as stored, without padding to six
    // decimals.
    EXPECT_EQ(dialog->coordenadasLabel()->text(), u"Latitude: -25.4 · Longitude: -49.2"_s);
    clickThroughWindow(dialog->limparCoordenadasButton());
    EXPECT_EQ(dialog->coordenadasLabel()->text(), EnderecosDialogTestTexts::semCoordenadas);
    clickThroughWindow(dialog->salvarButton());
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    const QJsonObject cleared = lastBody("PUT", u"/api/enderecos/6"_s);
    // A cleared pin is told to the service by leaving both keys out of the body.
    EXPECT_FALSE(cleared.contains("latitude"));
    EXPECT_FALSE(cleared.contains("longitude"));
    EXPECT_EQ(cleared.value("cliente_id").toInteger(), 11);
}

TEST_F(CacambasEnderecosDialogTest, DeleteAsksFirstAndReportsTheOutcome) {
    // The first record has no name, so the question must fall back to "#8"; the second is asked
    // about by its name.
    rows = {QJsonObject{{"id", 8}}, QJsonObject{{"id", 9}, {"nome_local", "Obra"}}};
    service.on("DELETE", u"/api/enderecos/8"_s, [this](const RecordedRequest &) {
        // Record 8 is the first row at this point; removing it makes the next read return record 9
        // alone.
        rows.removeFirst();
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    service.on("DELETE", u"/api/enderecos/9"_s,
               FakeReply::json(QJsonObject{{"error", "endereco_em_uso_alocacao_ativa"}}, 409));
    CacambasEnderecosList *list = openList();
    ASSERT_TRUE(list);

    clickCard(list, 0, AcaoCartaoEndereco::excluir);
    answerRoute(u"Excluir permanentemente o endereço #8?"_s, u"Cancelar"_s);
    EXPECT_EQ(service.count("DELETE", u"/api/enderecos/8"_s), 0);

    clickCard(list, 0, AcaoCartaoEndereco::excluir);
    answerRoute(u"Excluir permanentemente o endereço #8?"_s, u"Excluir"_s);
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 1; }));
    EXPECT_EQ(messages, QStringList{EnderecosDialogTestTexts::excluido});

    // Row 0 is now record 9, since the reload has dropped record 8.
    clickCard(list, 0, AcaoCartaoEndereco::excluir);
    answerRoute(u"Excluir permanentemente o endereço Obra?"_s, u"Excluir"_s);
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages.last(), u"Endereço em uso por caçamba alocada. Finalize a alocação antes."_s);
    // After the 409 the row stays, and its error code was shown as a sentence the person can act
    // on.
    EXPECT_EQ(list->model()->rowCount(), 1);
}

}  // namespace
