#include "async_helpers.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "stand_in_time_clock.h"
#include "stand_in_time_clock_web.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/settings/ponto/widgets/ponto_cadastro_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/ponto/ponto_dispositivo_service.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// This computer's addresses as the test sets them.
class PontoCadastroEnderecos final : public LocalIpv4AddressSource {
public:
    explicit PontoCadastroEnderecos(QStringList enderecos) : m_enderecos(std::move(enderecos)) {}
    // The answer is the same fixed list at each call, so the network search sees the addresses
    // chosen by the test and not those of the machine it runs on.
    QStringList listarEnderecosIpv4() override { return m_enderecos; }

private:
    QStringList m_enderecos;
};

// The leading zeros matter: a serial number converted to a number on its way through the dialog,
// the probe or the JSON would lose them and fail the comparisons.
const QString kCadastroSerie = u"00014003750012345"_s;

// Wraps the dialog call so its result lands in a variable the test can poll. The outer optional is
// empty while the dialog is open and set once it closes; the inner one holds the saved record, or
// nothing after a cancel. Cancelling therefore still sets the outer value, to an empty inner one.
// The reference is used after the coroutine resumes, so the target must outlive it.
QCoro::Task<> abrirCadastroInto(QWidget *host, std::optional<PontoDispositivoConfig> existente,
                                std::shared_ptr<PontoDispositivoService> store,
                                std::optional<std::optional<PontoDispositivoConfig>> &resultado) {
    resultado = co_await mostrarDialogoCadastroPonto(host, std::move(existente), std::move(store));
}

class PontoCadastroDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // The service stores what it is sent and gives it back with its id.
        service.on(u"POST"_s, u"/api/ponto/dispositivos"_s, [](const RecordedRequest &request) {
            QJsonObject item = request.json().toObject();
            // A new record comes back with id 55, while an edited one keeps the id it was posted
            // with, such as 12 or 41. Tests can thus tell a creation from an update by the
            // returned number.
            if (!item.contains(u"id"_s)) {
                item.insert(u"id"_s, 55);
            }
            return FakeReply::json(QJsonObject{{u"item"_s, item}});
        });
        store = std::make_shared<PontoDispositivoService>(SalesLocalDataSource());
        window.resize(1366, 768);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // An open dialog keeps its coroutine suspended, and that coroutine still has resultado to
        // write to. Closing the routes and pumping events lets it finish while the fixture's
        // members exist.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Opens the dialog over the window as the devices page does.
    PontoCadastroDialog *abrir(std::optional<PontoDispositivoConfig> existente = std::nullopt) {
        // The title has to be chosen before existente is moved into the coroutine on the next
        // line; read afterwards, the moved-from optional wouldn't be a reliable source.
        const QString titulo = existente ? u"Editar dispositivo de ponto"_s : u"Adicionar dispositivo de ponto"_s;
        abrindo.emplace(abrirCadastroInto(&window, std::move(existente), store, resultado));
        route = waitForRoute(titulo);
        // When the dialog doesn't appear the caller gets null, so each test asserts the pointer
        // before going on to use route.
        if (!route) {
            return nullptr;
        }
        return route->findChild<PontoCadastroDialog *>();
    }

    // Puts the text in a field as a person does: a click into it, all of it
    // selected, the new text typed, each key given to the dialog's window.
    void digitar(const QString &campo, const QString &texto) {
        auto *field = route->findChild<FormTextField *>(campo);
        ASSERT_TRUE(field) << campo.toStdString();
        // The form scrolls inside the dialog, and a click delivered through the window would miss
        // a field that lies outside the visible part.
        scrollIntoView(field->lineEdit());
        clickThroughWindow(field->lineEdit());
        pressKeyThroughWindow(route, Qt::Key_A, Qt::ControlModifier);
        // Typing an empty text sends no key at all and would leave the selected content in place,
        // so clearing a field takes an explicit Delete.
        if (texto.isEmpty()) {
            pressKeyThroughWindow(route, Qt::Key_Delete);
        } else {
            typeThroughWindow(route, texto);
        }
        // Confirms that the field took the text exactly, wrong values such as "30a" included. A
        // check on the dialog's own validation would otherwise rest on input that never arrived.
        ASSERT_EQ(field->text(), texto) << campo.toStdString();
    }

    void clicar(const QString &texto) {
        // The button is found by its current label, so a call fails with a fatal assertion while
        // the label is changed, as with "Buscando…" during a search.
        QAbstractButton *button = findButton(route, texto);
        ASSERT_TRUE(button) << texto.toStdString();
        scrollIntoView(button);
        clickThroughWindow(button);
    }

    QString campo(const QString &nome) const { return route->findChild<FormTextField *>(nome)->text(); }

    // True after a cancel as well as after a save; which of the two it was is told by *resultado.
    bool fechado() const { return resultado.has_value(); }

    QWidget window;
    std::shared_ptr<PontoDispositivoService> store;
    std::optional<QCoro::Task<>> abrindo;
    std::optional<std::optional<PontoDispositivoConfig>> resultado;
    // The guarded pointer becomes null when the closed route is deleted, so the field helpers may
    // be used only while the dialog is open.
    QPointer<QuarvDialogRoute> route;
};

}  // namespace

TEST_F(PontoCadastroDialogTest, AWrongPortOrAMissingAddressStaysInTheStatusAndContactsNothing) {
    PontoCadastroDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    // The whole dialog, its buttons included, fits the 1366 x 768 window; the
    // form scrolls inside it.
    EXPECT_TRUE(QRect(QPoint(), route->size()).contains(route->contentGeometry()));
    EXPECT_LE(dialog->width(), 520);
    EXPECT_TRUE(findButton(route, u"Salvar"_s)->isVisible());
    EXPECT_EQ(campo(u"pontoNome"_s), u"Ponto Evo"_s);
    EXPECT_EQ(campo(u"pontoPorta"_s), u"3000"_s);
    EXPECT_EQ(campo(u"pontoUsuarioLogin"_s), u"epoazwcw"_s);

    // No address: neither the test nor the save reach anything.
    clicar(u"Testar conexão"_s);
    EXPECT_EQ(dialog->status(), std::optional<QString>(u"Informe o IP do dispositivo."_s));
    EXPECT_FALSE(dialog->isTesting());

    // With a valid address in place the port is the one thing left to object to in the loop below.
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoIp"_s, ownRefusingIp()));
    // 0 and 65536 lie just outside the port range of 1 to 65535, and "30a" begins with digits but
    // isn't a number, which a lenient conversion would read as 30.
    for (const QString &porta : {u"0"_s, u"65536"_s, u"30a"_s}) {
        SCOPED_TRACE(porta.toStdString());
        ASSERT_NO_FATAL_FAILURE(digitar(u"pontoPorta"_s, porta));
        clicar(u"Salvar"_s);
        EXPECT_EQ(dialog->status(), std::optional<QString>(u"Porta inválida."_s));
        EXPECT_TRUE(findLabel(route, u"Porta inválida."_s));
        EXPECT_FALSE(dialog->isSaving());
    }
    // The name is checked first, even with the address gone too.
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoIp"_s, QString()));
    // Name, address and port are all wrong at this point, since the port still reads "30a"; the
    // message about the name shows which check comes first.
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoNome"_s, QString()));
    clicar(u"Salvar"_s);
    EXPECT_EQ(dialog->status(), std::optional<QString>(u"Informe o nome do dispositivo."_s));

    // Gives a save started by mistake the time to reach the service or close the dialog before
    // both are ruled out.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(fechado());
    EXPECT_EQ(service.count(u"POST"_s, u"/api/ponto/dispositivos"_s), 0);
    // Every field still holds what was typed.
    EXPECT_EQ(campo(u"pontoPorta"_s), u"30a"_s);
}

TEST_F(PontoCadastroDialogTest, SearchingTheNetworkThenUsingTheFoundClockFillsItsAddress) {
    StandInTimeClock clock;
    ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(7)))) << clock.errorString().toStdString();
    clock.setSerial(kCadastroSerie);

    PontoCadastroDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    // Limits the search to this test's loopback network, so it doesn't depend on, or contact, the
    // network the computer is attached to.
    dialog->setPrefixoBusca(ownLoopbackNetwork());
    // A port other than the clock's is typed on purpose. The search still finds the clock on 3000,
    // and using the result has to overwrite the 4370.
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoPorta"_s, u"4370"_s));
    clicar(u"Buscar na rede"_s);
    // Read straight after the click, without a wait: the busy state and the changed button label
    // are set before the click handler returns.
    EXPECT_TRUE(dialog->isSearching());
    EXPECT_TRUE(findButton(route, u"Buscando…"_s));
    ASSERT_TRUE(waitUntil([&] { return !dialog->isSearching(); }, std::chrono::milliseconds(15000)));
    ASSERT_EQ(dialog->encontrados().size(), 1);
    EXPECT_TRUE(findLabel(route, u"Encontrados"_s));
    EXPECT_TRUE(findLabel(route, ownLoopbackIp(7) + u":3000"_s));
    EXPECT_TRUE(findLabel(route, u"Série "_s + kCadastroSerie));

    clicar(u"Usar"_s);
    EXPECT_EQ(campo(u"pontoIp"_s), ownLoopbackIp(7));
    EXPECT_EQ(campo(u"pontoPorta"_s), u"3000"_s);
    // The form opened with the name "Ponto Evo"; taking a found clock adds its address, which
    // keeps several clocks apart by name.
    EXPECT_EQ(campo(u"pontoNome"_s), u"Ponto Evo "_s + ownLoopbackIp(7));
    EXPECT_EQ(campo(u"pontoNumeroSerie"_s), kCadastroSerie);
    EXPECT_EQ(dialog->status(), std::optional<QString>(u"Identificado: série "_s + kCadastroSerie));
}

// Without a private network on this computer the search asks for the
// prefix; one typed there is searched, and a public one is refused.
TEST_F(PontoCadastroDialogTest, WithoutAPrivateNetworkTheSearchAsksForThePrefix) {
    putInScope<LocalIpv4AddressSource, PontoCadastroEnderecos>(QStringList{u"127.0.0.1"_s, u"203.0.113.8"_s});
    StandInTimeClock clock;
    ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(9)))) << clock.errorString().toStdString();
    PontoCadastroDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    auto *prefixo = route->findChild<FormTextField *>(u"pontoPrefixoBusca"_s);
    ASSERT_TRUE(prefixo);
    // The prefix field is part of the form from the start but hidden; the failed search is what
    // brings it into view.
    EXPECT_FALSE(prefixo->isVisible());

    clicar(u"Buscar na rede"_s);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isSearching() && dialog->status(); }));
    EXPECT_EQ(dialog->status(), std::optional<QString>(u"Nenhuma rede privada ativa neste computador. Informe o "
                                                       u"prefixo da rede (ex.: 192.168.0)."_s));
    EXPECT_TRUE(prefixo->isVisible());
    EXPECT_EQ(clock.connectionCount(), 0);

    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoPrefixoBusca"_s, u"203.0.113"_s));
    clicar(u"Buscar na rede"_s);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isSearching() && dialog->status(); }));
    EXPECT_EQ(dialog->status(), std::optional<QString>(u"A busca só percorre a rede privada da empresa (10.x, 172.16 "
                                                       u"a 172.31, 192.168.x): 203.0.113 é uma rede pública."_s));

    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoPrefixoBusca"_s, ownLoopbackNetwork()));
    clicar(u"Buscar na rede"_s);
    // The wait is on the result list as well as the busy flag, because the refusals before it also
    // ended with the flag down but with nothing found.
    ASSERT_TRUE(waitUntil([&] { return !dialog->isSearching() && !dialog->encontrados().isEmpty(); },
                          std::chrono::milliseconds(15000)));
    EXPECT_EQ(dialog->encontrados().first().host, ownLoopbackIp(9));
}

TEST_F(PontoCadastroDialogTest, TheConnectionTestFillsTheSerialNumberOrTellsWhyNot) {
    StandInTimeClock clock;
    ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(8)))) << clock.errorString().toStdString();
    clock.setSerial(kCadastroSerie);

    PontoCadastroDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoIp"_s, ownLoopbackIp(8)));
    clicar(u"Testar conexão"_s);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isTesting() && dialog->status(); }));
    EXPECT_EQ(dialog->status(), std::optional<QString>(u"Conectado · série "_s + kCadastroSerie));
    EXPECT_EQ(campo(u"pontoNumeroSerie"_s), kCadastroSerie);

    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoIp"_s, ownRefusingIp()));
    clicar(u"Testar conexão"_s);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isTesting() && dialog->status(); }));
    // Just the beginning is fixed by the test; the reason after it is left open and printed if the
    // check fails.
    EXPECT_TRUE(dialog->status()->startsWith(u"Falha: "_s)) << dialog->status()->toStdString();
    // What an earlier test found stays.
    EXPECT_EQ(campo(u"pontoNumeroSerie"_s), kCadastroSerie);
}

// Saving probes the clock once more and stores the serial number it reports;
// an unreachable clock is stored with what the serial field held.
TEST_F(PontoCadastroDialogTest, SavingProbesTheClockAndStoresTheRecord) {
    StandInTimeClock clock;
    ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(9)))) << clock.errorString().toStdString();
    clock.setSerial(kCadastroSerie);

    PontoCadastroDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoNome"_s, u"Portaria"_s));
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoIp"_s, ownLoopbackIp(9)));
    // The emptied password isn't posted as an empty text: the request checked below carries the
    // default login password in its place.
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoSenhaLogin"_s, QString()));
    clicar(u"Salvar"_s);
    ASSERT_TRUE(waitUntil([&] { return fechado(); }, std::chrono::milliseconds(10000)));
    // This tests the inner optional, so it tells a save from a cancel, which would also have
    // passed the wait above. The double dereference on the next line depends on it.
    ASSERT_TRUE(*resultado);
    const PontoDispositivoConfig &salvo = **resultado;
    EXPECT_EQ(salvo.nome, u"Portaria"_s);
    EXPECT_EQ(salvo.host, ownLoopbackIp(9));
    EXPECT_EQ(salvo.numeroSerie, kCadastroSerie);
    EXPECT_EQ(salvo.apiId, std::optional<qint64>(55));
    // A list of exactly one text shows that saving contacted the clock once and sent it nothing
    // more than the probe.
    EXPECT_EQ(clock.receivedTexts(), QStringList{u"RB+00"_s});

    ASSERT_EQ(service.count(u"POST"_s, u"/api/ponto/dispositivos"_s), 1);
    const QJsonObject enviado = service.lastRequest(u"POST"_s, u"/api/ponto/dispositivos"_s).json().toObject();
    EXPECT_EQ(enviado.value(u"numero_serie"_s).toString(), kCadastroSerie);
    EXPECT_EQ(enviado.value(u"senha_login"_s).toString(), u"587069"_s);
    EXPECT_EQ(enviado.value(u"padrao"_s), QJsonValue(false));
    // The web user was left blank, and its key is left out of the request altogether instead of
    // being sent empty.
    EXPECT_FALSE(enviado.contains(u"usuario_web"_s));
    // The record needs a local id of its own by the time it is returned; neither an empty one nor
    // the placeholder "tmp" may remain.
    EXPECT_FALSE(salvo.id.isEmpty());
    EXPECT_NE(salvo.id, u"tmp"_s);
}

TEST_F(PontoCadastroDialogTest, AnOfflineClockIsSavedWithTheSerialTheFieldHeld) {
    // "id" and "local_id" end up in different members: the service's 12 in apiId and "abc" in id.
    // Both must survive the edit, or the save would create a second record instead of updating
    // this one.
    PontoDispositivoConfig existente = PontoDispositivoConfig::fromJson(
        {{u"id"_s, 12}, {u"local_id"_s, u"abc"_s}, {u"nome"_s, u"Refeitório"_s}, {u"host"_s, ownRefusingIp()},
         {u"numero_serie"_s, u"999"_s}, {u"importar_registros_desde"_s, u"2025-03-05"_s}});
    PontoCadastroDialog *dialog = abrir(existente);
    ASSERT_TRUE(dialog);
    // The stored day is in ISO form, 2025-03-05, and is displayed day first.
    EXPECT_TRUE(findLabel(route, u"05/03/2025"_s));
    clicar(u"Salvar"_s);
    ASSERT_TRUE(waitUntil([&] { return fechado(); }, std::chrono::milliseconds(10000)));
    ASSERT_TRUE(*resultado);
    EXPECT_EQ((*resultado)->numeroSerie, u"999"_s);
    EXPECT_EQ((*resultado)->id, u"abc"_s);
    EXPECT_EQ((*resultado)->apiId, std::optional<qint64>(12));
    EXPECT_EQ((*resultado)->importarRegistrosDesde, std::optional<QDate>(QDate(2025, 3, 5)));
}

// Moving the company's default clock to a new address keeps it the default
// for every terminal, and keeps its note.
TEST_F(PontoCadastroDialogTest, EditingTheDefaultClocksAddressPostsItStillDefaultWithItsNote) {
    // The default mark and the note aren't typed anywhere in this test, so they can reach the
    // request only by being carried over from the existing record.
    const PontoDispositivoConfig existente = PontoDispositivoConfig::fromJson(
        {{u"id"_s, 41}, {u"local_id"_s, u"portaria-1"_s}, {u"nome"_s, u"Portaria"_s}, {u"host"_s, u"10.9.9.9"_s},
         {u"padrao"_s, true}, {u"observacao"_s, u"Entrada dos caminhões"_s}, {u"modo_registro_rep"_s, u"senha"_s}});
    PontoCadastroDialog *dialog = abrir(existente);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->modo(), PontoModoRegistroRep::senha);
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoIp"_s, ownRefusingIp()));
    clicar(u"Salvar"_s);
    ASSERT_TRUE(waitUntil([&] { return fechado(); }, std::chrono::milliseconds(10000)));
    const QJsonObject enviado = service.lastRequest(u"POST"_s, u"/api/ponto/dispositivos"_s).json().toObject();
    EXPECT_EQ(enviado.value(u"host"_s).toString(), ownRefusingIp());
    EXPECT_EQ(enviado.value(u"padrao"_s), QJsonValue(true));
    // "ativo" is missing from the JSON above, so the true posted here is the value a record gets
    // when the key is absent.
    EXPECT_EQ(enviado.value(u"ativo"_s), QJsonValue(true));
    EXPECT_EQ(enviado.value(u"observacao"_s).toString(), u"Entrada dos caminhões"_s);
    EXPECT_EQ(enviado.value(u"id"_s).toInteger(), 41);
    EXPECT_EQ(enviado.value(u"local_id"_s).toString(), u"portaria-1"_s);
    EXPECT_EQ(enviado.value(u"modo_registro_rep"_s).toString(), u"senha"_s);
}

TEST_F(PontoCadastroDialogTest, TheRegistrationModeIsReadFromAndAppliedToTheWebPanel) {
    StandInTimeClockWeb web;
    ASSERT_TRUE(web.listen(QHostAddress(ownLoopbackIp(10)))) << web.errorString().toStdString();
    // The panel reports the flag as the text "1", and the dialog reads it as face plus password.
    // Writing uses another form: the settings request checked below carries the same flag as a
    // JSON true.
    web.answer(u"GET"_s, u"/api/config"_s, StandInTimeClockWeb::json({{u"checkbox_verif_bio"_s, u"1"_s}}));
    web.answer(u"POST"_s, u"/api/settings"_s, StandInTimeClockWeb::json({{u"status"_s, u"ok"_s}}));

    PontoCadastroDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoIp"_s, web.host()));
    clicar(u"Ler do REP"_s);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isReadingMode() && dialog->status(); }));
    EXPECT_EQ(dialog->status(), std::optional<QString>(u"Modo lido do REP: Facial + senha"_s));
    // The answer's line, below the last buttons, is scrolled into view.
    auto *statusLine = route->findChild<QLabel *>(u"pontoStatus"_s);
    ASSERT_TRUE(statusLine);
    // visibleRegion() is empty while the label is scrolled out of sight, whereas isVisible() would
    // be true even then. The scrolling may come after the status changes, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !statusLine->visibleRegion().isEmpty(); }));
    EXPECT_EQ(dialog->modo(), PontoModoRegistroRep::facialSenha);
    EXPECT_EQ(route->findChild<QComboBox *>(u"pontoModoRegistro"_s)->currentText(), u"Facial + senha"_s);
    EXPECT_TRUE(findLabel(route, u"Exige senha/codigo antes ou junto da validacao facial (1:1)."_s));
    // No web login typed: the factory one.
    EXPECT_EQ(web.requests().at(web.lines().indexOf(u"POST /api/login"_s)).json().value(u"username"_s).toString(),
              u"rep"_s);

    // The mode applied is the one just read, as nothing was chosen in between, so the read and the
    // write are checked against each other.
    clicar(u"Aplicar no REP"_s);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isApplyingMode() && dialog->status(); }));
    EXPECT_EQ(dialog->status(), std::optional<QString>(u"Modo aplicado no REP: Facial + senha"_s));
    ASSERT_EQ(web.count(u"POST"_s, u"/api/settings"_s), 1);
    const qsizetype settings = web.lines().indexOf(u"POST /api/settings"_s);
    EXPECT_EQ(web.requests().at(settings).json().value(u"checkbox_verif_bio"_s), QJsonValue(true));

    // A panel that refuses the read leaves the mode as it was.
    web.answer(u"GET"_s, u"/api/config"_s, StandInTimeClockWeb::empty(404));
    clicar(u"Ler do REP"_s);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isReadingMode() && dialog->status(); }));
    EXPECT_EQ(dialog->status(), std::optional<QString>(u"HTTP 404 ao comunicar com o Evo."_s));
    EXPECT_EQ(dialog->modo(), PontoModoRegistroRep::facialSenha);
}

// A test still running when the dialog is cancelled ends without touching it.
TEST_F(PontoCadastroDialogTest, CancellingDuringATestClosesWithNothingAndTheLateAnswerIsDropped) {
    StandInTimeClock clock;
    ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(11)))) << clock.errorString().toStdString();
    clock.setScript({.silent = true});
    // The probe's time limit runs on this clock.
    FakeClock tempo;
    ScopedClock usando(&tempo);

    PontoCadastroDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(digitar(u"pontoIp"_s, ownLoopbackIp(11)));
    clicar(u"Testar conexão"_s);
    // The connection proves that the probe is under way. Cancelling earlier could close the dialog
    // before there was any late answer to drop.
    ASSERT_TRUE(waitUntil([&] { return clock.connectionCount() == 1; }));
    clicar(u"Cancelar"_s);
    ASSERT_TRUE(waitUntil([&] { return fechado(); }));
    // Reaching this line means the outer optional is set; the comparison shows that the inner one
    // is empty, as a cancel leaves it.
    EXPECT_EQ(*resultado, std::nullopt);
    // The probe gives up after its two seconds; nothing is left to answer to.
    tempo.advance(std::chrono::milliseconds(2000));
    // The expired probe resumes in these events, after the dialog has closed. Code that still used
    // the dialog's widgets would fail here.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count(u"POST"_s, u"/api/ponto/dispositivos"_s), 0);
}

TEST_F(PontoCadastroDialogTest, TheImportDayIsPickedFrom2020ToAYearAheadAndACancelChangesNothing) {
    // The scripted picker has to be in place before the dialog asks for a day. It returns whatever
    // date holds and records the range, the initial day and the number of times it was asked.
    auto &calendario = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    PontoCadastroDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(findLabel(route, u"Nao definido (perguntara na importacao)"_s));
    // Today is taken from the same replaceable time source as the application's, converted to
    // local time, so that the limits below are computed from the local calendar day.
    const QDate hoje = Clock::current().now().toLocalTime().date();

    calendario.date = QDate(2025, 3, 5);
    auto *linha = route->findChild<QAbstractButton *>(u"pontoImportarDesde"_s);
    scrollIntoView(linha);
    clickThroughWindow(linha);
    ASSERT_TRUE(waitUntil([&] { return dialog->importarDesde().has_value(); }));
    EXPECT_EQ(calendario.offered, (QPair<QDate, QDate>(QDate(2020, 1, 1), hoje.addDays(365))));
    // With no day set the picker opens on today; on the second call it opens on the day chosen
    // before, 5 March 2025.
    EXPECT_EQ(calendario.shown, hoje);
    EXPECT_EQ(calendario.said.last().helpText, u"Importar a partir de"_s);
    EXPECT_TRUE(findLabel(route, u"05/03/2025"_s));

    // An empty date makes the picker behave as if it were dismissed.
    calendario.date.reset();
    clickThroughWindow(linha);
    // The value in the dialog doesn't change on a cancel, so there is nothing in it to wait for;
    // the picker's call count shows that the second question was asked.
    ASSERT_TRUE(waitUntil([&] { return calendario.asked == 2; }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(calendario.shown, QDate(2025, 3, 5));
    EXPECT_EQ(dialog->importarDesde(), std::optional<QDate>(QDate(2025, 3, 5)));
}
