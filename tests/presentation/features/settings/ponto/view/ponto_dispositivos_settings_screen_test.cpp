#include "async_helpers.h"
#include "feedback_recorder.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "stand_in_time_clock.h"
#include "stand_in_time_clock_web.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/settings/ponto/view/ponto_dispositivos_settings_screen.h"
#include "presentation/features/settings/ponto/widgets/ponto_cadastro_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "core/storage/secure_store.h"
#include "presentation/widgets/form_text_field.h"
#include "services/ponto/ponto_dispositivo_service.h"
#include "services/ponto/ponto_sync_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The service's time clocks: the list it answers, what a save changes in it
// (matched by "id", else "local_id"; a new one gets the next id) and removals.
class PontoTelaServico {
public:
    // The three handlers capture this and read itens when a request arrives, not when they are
    // registered. That is why SetUp can connect them while the list is still empty and a test can
    // fill it afterwards. The object must stay alive for as long as requests can reach the
    // handlers.
    void ligar(FakeService &service) {
        service.on(u"GET"_s, u"/api/ponto/dispositivos"_s, [this](const RecordedRequest &) {
            QJsonArray items;
            // std::as_const makes the loop use const iterators, so the implicitly shared list
            // isn't detached just for reading.
            for (const QJsonObject &item : std::as_const(itens)) {
                items.append(item);
            }
            return FakeReply::json(QJsonObject{{u"items"_s, items}});
        });
        service.on(u"POST"_s, u"/api/ponto/dispositivos"_s, [this](const RecordedRequest &request) {
            QJsonObject item = request.json().toObject();
            qsizetype at = -1;
            for (qsizetype i = 0; i < itens.size(); ++i) {
                // A posted id rules out matching by local_id. An item with id 42 is compared by id
                // alone, so it replaces entry 42 or, if there is none, is appended under the id it
                // brought. The local_id counts just for items posted without an id.
                const bool mesmoId = item.contains(u"id"_s) && itens[i].value(u"id"_s) == item.value(u"id"_s);
                const bool mesmoLocal = itens[i].value(u"local_id"_s) == item.value(u"local_id"_s);
                if (mesmoId || (!item.contains(u"id"_s) && mesmoLocal)) {
                    at = i;
                    break;
                }
            }
            if (!item.contains(u"id"_s)) {
                // The counter starts at 100 and is raised before use, so the first number given is
                // 101, clear of the 41 to 43 that the tests put in the list themselves.
                item.insert(u"id"_s, ++ultimoId);
            }
            if (at < 0) {
                itens.append(item);
            } else {
                // The stored object is replaced whole, so a key left out of the post is gone from
                // the list afterwards. Nothing here clears "padrao" on the other entries either: a
                // page that moves the default has to post the clock that loses it as well.
                itens[at] = item;
            }
            return FakeReply::json(QJsonObject{{u"item"_s, item}});
        });
        service.on(u"DELETE"_s, u"/api/ponto/dispositivos/*"_s, [this](const RecordedRequest &request) {
            // section with -1 takes the text after the last slash: "/api/ponto/dispositivos/42"
            // gives "42", hence id 42. The answer is ok even when no entry had that id.
            const int id = request.path.section(u'/', -1).toInt();
            itens.removeIf([id](const QJsonObject &item) { return item.value(u"id"_s).toInt() == id; });
            return FakeReply::json(QJsonObject{{u"ok"_s, true}});
        });
    }

    // Builds a record as the service lists it. The local_id is derived from the id, so 41 becomes
    // "local-41", which is the name the tests use to find its card. The port is fixed at 3000, and
    // no login or web password keys are written; a test that needs them inserts them into the
    // returned object.
    static QJsonObject dispositivo(int id, const QString &nome, const QString &host, const QString &serie = {},
                                   bool padrao = false) {
        return {{u"id"_s, id},          {u"local_id"_s, u"local-"_s + QString::number(id)},
                {u"nome"_s, nome},      {u"host"_s, host},
                {u"porta"_s, 3000},     {u"numero_serie"_s, serie},
                {u"padrao"_s, padrao}};
    }

    QList<QJsonObject> itens;
    int ultimoId = 100;
};

class PontoDispositivosSettingsScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion returns just from the function it stands in, so without this wrapper a
        // failed base set-up would carry on into the session and handler steps.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        servico.ligar(service);
    }

    void TearDown() override {
        // Dialogs still open are dismissed before the page is destroyed, so whatever awaits their
        // answer gets an empty one while the page exists. The final pumpEvents() then lets the
        // remaining queued events run before the fixture itself goes away.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents();
    }

    // Shows the page at a fixed size and returns once the list has loaded; the automatic probes
    // may still be running then. The checks are EXPECT and not ASSERT because a fatal assertion
    // can't be used in a function that returns a value. The reference is valid until screen is
    // reset or abrir() is called again.
    PontoDispositivosSettingsScreen &abrir() {
        screen = std::make_unique<PontoDispositivosSettingsScreen>();
        screen->resize(1366, 768);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
        return *screen;
    }

    QWidget *cartao(const QString &id) const {
        for (QWidget *card : screen->findChildren<QWidget *>(u"cartaoDispositivoPonto"_s)) {
            // findChildren also returns hidden widgets, so visibility is part of the match. The
            // property holds the local id, such as "local-41", and not the service's number. The
            // result is null when no visible card has that id.
            if (card->property("dispositivoId").toString() == id && card->isVisible()) {
                return card;
            }
        }
        return nullptr;
    }

    QString subtitulo(const QString &id) const {
        QWidget *card = cartao(id);
        // A missing card gives an empty string. That would also satisfy a check that some text is
        // absent, so such a check needs other evidence that the card is there.
        return card ? card->findChild<QLabel *>(u"dispositivoPontoRotulo"_s)->text() : QString();
    }

    // Triggers the action directly by its object name, without opening the popup menu. It stops at
    // a missing card or action with a fatal failure, which reaches the test only through
    // ASSERT_NO_FATAL_FAILURE around the call.
    void escolherNoMenu(const QString &id, const QString &valor) {
        QWidget *card = cartao(id);
        ASSERT_TRUE(card) << id.toStdString();
        auto *menu = card->findChild<QToolButton *>(u"dispositivoPontoMenu"_s)->menu();
        auto *action = menu->findChild<QAction *>(valor);
        ASSERT_TRUE(action) << valor.toStdString();
        action->trigger();
    }

    PontoTelaServico servico;
    // Declared after servico, so it is destroyed first and the page doesn't outlive the list its
    // requests are answered from.
    std::unique_ptr<PontoDispositivosSettingsScreen> screen;
};

}  // namespace

TEST_F(PontoDispositivosSettingsScreenTest, WithoutDevicesTheEmptyPageShowsAndThereIsNothingToTest) {
    PontoDispositivosSettingsScreen &tela = abrir();
    EXPECT_TRUE(tela.dispositivos().isEmpty());
    EXPECT_TRUE(findLabel(&tela, u"Nenhum dispositivo de ponto"_s));
    EXPECT_TRUE(findLabel(&tela, u"Cadastre o ponto facial Evo (rede, porta 3000) para monitorar horários na aba "
                                 u"Controle de Ponto do RH."_s));
    // The button exists on an empty page but is hidden. Finding it first keeps the visibility
    // check from passing or crashing on a null pointer.
    auto *testarTodos = tela.findChild<QToolButton *>(u"pontoTestarTodos"_s);
    ASSERT_TRUE(testarTodos);
    EXPECT_FALSE(testarTodos->isVisible());
    EXPECT_TRUE(findButton(&tela, u"Adicionar dispositivo"_s)->isVisible());
}

// Three clocks, probed in list order and one at a time: while the first is
// silent the others are not contacted and read "Não testado".
TEST_F(PontoDispositivosSettingsScreenTest, OpeningThePageProbesTheClocksOneAfterAnother) {
    StandInTimeClock primeiro;
    StandInTimeClock segundo;
    StandInTimeClock terceiro;
    // The seeded records all use port 3000, so clocks that run side by side on one computer have
    // to differ in their address.
    ASSERT_TRUE(primeiro.listen(QHostAddress(ownLoopbackIp(31))));
    ASSERT_TRUE(segundo.listen(QHostAddress(ownLoopbackIp(32))));
    ASSERT_TRUE(terceiro.listen(QHostAddress(ownLoopbackIp(33))));
    // A silent clock accepts the connection and sends no answer, which holds the round at the
    // first entry for as long as the fake time stands still.
    primeiro.setScript({.silent = true});
    // The same serial is stored in record 42 below, so the probe finds nothing new to save and the
    // count of posts at the end can be zero.
    segundo.setSerial(u"S2"_s);
    servico.itens = {PontoTelaServico::dispositivo(41, u"Portaria"_s, ownLoopbackIp(31)),
                     PontoTelaServico::dispositivo(42, u"Refeitório"_s, ownLoopbackIp(32), u"S2"_s),
                     PontoTelaServico::dispositivo(43, u"Pátio"_s, ownLoopbackIp(33))};
    // The fake time is in force before the page opens, because the first probe starts on its own
    // after loading and its time limit must already be counted on this clock.
    FakeClock tempo;
    ScopedClock usando(&tempo);

    PontoDispositivosSettingsScreen &tela = abrir();
    ASSERT_EQ(tela.dispositivos().size(), 3);
    ASSERT_TRUE(waitUntil([&] { return primeiro.connectionCount() == 1 && tela.isTestingAll(); }));
    // Events already queued get their turn before the two zero counts are read. A page that probed
    // the clocks in parallel would have the chance to show it here.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(segundo.connectionCount(), 0);
    EXPECT_EQ(terceiro.connectionCount(), 0);
    // None of the three records is marked as default, and still the first card reads "Padrão":
    // with no mark in the list, the first entry stands in for the default.
    EXPECT_EQ(subtitulo(u"local-41"_s), ownLoopbackIp(31) + u":3000 · Padrão · Não testado"_s);
    EXPECT_EQ(subtitulo(u"local-42"_s), ownLoopbackIp(32) + u":3000 · Não testado"_s);
    EXPECT_FALSE(tela.findChild<QToolButton *>(u"pontoTestarTodos"_s)->isEnabled());
    EXPECT_TRUE(findLabel(&tela, u"Credenciais padrão Evo: epoazwcw / 587069"_s));

    // The first gives up after its two seconds; the next ones follow.
    tempo.advance(std::chrono::milliseconds(2000));
    ASSERT_TRUE(waitUntil([&] { return !tela.isTestingAll(); }));
    EXPECT_EQ(subtitulo(u"local-41"_s), ownLoopbackIp(31) + u":3000 · Padrão · Offline"_s);
    EXPECT_EQ(subtitulo(u"local-42"_s), ownLoopbackIp(32) + u":3000 · Online · S2"_s);
    EXPECT_EQ(subtitulo(u"local-43"_s), ownLoopbackIp(33) + u":3000 · Online"_s);
    EXPECT_EQ(segundo.connectionCount(), 1);
    EXPECT_EQ(terceiro.connectionCount(), 1);
    EXPECT_TRUE(tela.findChild<QToolButton *>(u"pontoTestarTodos"_s)->isEnabled());
    // Nothing learnt that was not stored already.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/ponto/dispositivos"_s), 0);
}

// A serial number the clock reports that differs from the stored one is
// stored once; the probe after the reload finds them equal. Storing it does
// not make that clock the terminal's active one (the automatic import and the
// HR tab read the active clock): the first, which stood for the default, stays.
TEST_F(PontoDispositivosSettingsScreenTest, ANewSerialNumberIsStoredOnceAndTheDefaultStays) {
    StandInTimeClock clock;
    ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(34))));
    clock.setSerial(u"NOVA"_s);
    servico.itens = {PontoTelaServico::dispositivo(41, u"Portaria"_s, ownRefusingIp()),
                     PontoTelaServico::dispositivo(42, u"Refeitório"_s, ownLoopbackIp(34), u"ANTIGA"_s)};

    PontoDispositivosSettingsScreen &tela = abrir();
    // Two connections are expected. The first probe reads NOVA against the stored ANTIGA, which
    // leads to the save and a reload; the second one follows the reload and finds both equal. The
    // longer limit covers both rounds, each of which also tries the refusing clock.
    ASSERT_TRUE(waitUntil([&] { return clock.connectionCount() == 2 && !tela.isTestingAll(); },
                          std::chrono::milliseconds(15000)));
    // A second save would be sent only after the last probe, so the queue is emptied before the
    // posts are counted.
    EXPECT_TRUE(waitForPostedEvents());
    ASSERT_EQ(service.count(u"POST"_s, u"/api/ponto/dispositivos"_s), 1);
    const QJsonObject enviado = service.lastRequest(u"POST"_s, u"/api/ponto/dispositivos"_s).json().toObject();
    EXPECT_EQ(enviado.value(u"numero_serie"_s).toString(), u"NOVA"_s);
    EXPECT_EQ(enviado.value(u"id"_s).toInt(), 42);
    EXPECT_EQ(tela.dispositivos().at(1).numeroSerie, u"NOVA"_s);
    EXPECT_EQ(tela.idPadrao(), std::optional<QString>(u"local-41"_s));
    EXPECT_EQ(subtitulo(u"local-42"_s), ownLoopbackIp(34) + u":3000 · Online · NOVA"_s);
    EXPECT_EQ(subtitulo(u"local-41"_s), ownRefusingIp() + u":3000 · Padrão · Offline"_s);
    // Asks the device service directly, apart from the page, which clock is active. The temporary
    // service lives until the end of the full expression, so it is still there while runTask
    // drives the coroutine that belongs to it.
    const std::optional<PontoDispositivoConfig> ativo = runTask(PontoDispositivoService(SalesLocalDataSource()).carregarAtivo());
    ASSERT_TRUE(ativo);
    EXPECT_EQ(ativo->id, u"local-41"_s);
}

// The clock chosen is the default from then on: the one marked before loses
// its mark, so the page opened again still shows the choice.
TEST_F(PontoDispositivosSettingsScreenTest, ChoosingARadioMakesThatClockTheDefault) {
    servico.itens = {PontoTelaServico::dispositivo(41, u"Portaria"_s, ownRefusingIp(), {}, true),
                     PontoTelaServico::dispositivo(42, u"Refeitório"_s, ownRefusingIp())};
    PontoDispositivosSettingsScreen &tela = abrir();
    // Probing ends before the click, so what is waited for next can't be mixed up with card
    // updates from the opening round.
    ASSERT_TRUE(waitUntil([&] { return !tela.isTestingAll(); }));
    EXPECT_EQ(tela.idPadrao(), std::optional<QString>(u"local-41"_s));

    auto *radio = cartao(u"local-42"_s)->findChild<QRadioButton *>(u"dispositivoPontoPadraoRadio"_s);
    clickThroughWindow(radio);
    ASSERT_TRUE(waitUntil([&] { return tela.idPadrao() == std::optional<QString>(u"local-42"_s); }));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Dispositivo padrão atualizado."_s);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    EXPECT_TRUE(subtitulo(u"local-42"_s).contains(u" · Padrão"_s));
    EXPECT_FALSE(subtitulo(u"local-41"_s).contains(u" · Padrão"_s));
    // The cards are looked up again rather than reused from before the click, so the check applies
    // to the ones on show after the change.
    EXPECT_TRUE(cartao(u"local-42"_s)->findChild<QRadioButton *>()->isChecked());
    EXPECT_FALSE(cartao(u"local-41"_s)->findChild<QRadioButton *>()->isChecked());
    const QJsonObject enviado = service.lastRequest(u"POST"_s, u"/api/ponto/dispositivos"_s).json().toObject();
    EXPECT_EQ(enviado.value(u"id"_s).toInt(), 42);
    EXPECT_EQ(enviado.value(u"padrao"_s), QJsonValue(true));
    // The fake service doesn't unmark other entries, so false here proves that the page posted
    // clock 41 too. As the last recorded post is that of 42, the old default was unmarked before
    // the new one was marked.
    EXPECT_EQ(servico.itens.at(0).value(u"padrao"_s), QJsonValue(false));

    // The old page is destroyed first, so the second one can't take the choice from it and has to
    // load what was stored.
    screen.reset();
    PontoDispositivosSettingsScreen &outra = abrir();
    EXPECT_EQ(outra.idPadrao(), std::optional<QString>(u"local-42"_s));
}

TEST_F(PontoDispositivosSettingsScreenTest, RemovingAsksFirstAndCancellingChangesNothing) {
    servico.itens = {PontoTelaServico::dispositivo(41, u"Portaria"_s, ownRefusingIp()),
                     PontoTelaServico::dispositivo(42, u"Refeitório"_s, ownRefusingIp())};
    PontoDispositivosSettingsScreen &tela = abrir();
    ASSERT_TRUE(waitUntil([&] { return !tela.isTestingAll(); }));

    ASSERT_NO_FATAL_FAILURE(escolherNoMenu(u"local-42"_s, u"remover"_s));
    // This dialog is found by its question and, further down, by its title, so both texts are
    // covered by the two rounds.
    ASSERT_NO_FATAL_FAILURE(answerRoute(u"Deseja remover \"Refeitório\"?"_s, u"Cancelar"_s));
    // A removal sent in spite of the cancel would need a turn of the event loop to reach the
    // service; without this wait a count of zero would prove little.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count(u"DELETE"_s, u"/api/ponto/dispositivos/42"_s), 0);
    EXPECT_EQ(tela.dispositivos().size(), 2);

    ASSERT_NO_FATAL_FAILURE(escolherNoMenu(u"local-42"_s, u"remover"_s));
    ASSERT_NO_FATAL_FAILURE(answerRoute(u"Remover dispositivo"_s, u"Remover"_s));
    ASSERT_TRUE(waitUntil([&] { return tela.dispositivos().size() == 1; }));
    EXPECT_EQ(service.count(u"DELETE"_s, u"/api/ponto/dispositivos/42"_s), 1);
    EXPECT_FALSE(cartao(u"local-42"_s));
}

TEST_F(PontoDispositivosSettingsScreenTest, TheDialogReloadsTheListAndOnlyASaveIsAnnounced) {
    servico.itens = {PontoTelaServico::dispositivo(41, u"Portaria"_s, ownRefusingIp())};
    PontoDispositivosSettingsScreen &tela = abrir();
    ASSERT_TRUE(waitUntil([&] { return !tela.isTestingAll(); }));
    // Opening the page has already read the list, so the reload after the dialog is recognised by
    // a count above this one, not by a fixed number.
    const int leiturasAntes = service.count(u"GET"_s, u"/api/ponto/dispositivos"_s);

    clickThroughWindow(findButton(&tela, u"Adicionar dispositivo"_s));
    ASSERT_NO_FATAL_FAILURE(answerRoute(u"Adicionar dispositivo de ponto"_s, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, u"/api/ponto/dispositivos"_s) > leiturasAntes; }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(lastFeedback());

    ASSERT_NO_FATAL_FAILURE(escolherNoMenu(u"local-41"_s, u"editar"_s));
    // Saving closes the route, and the guarded pointer turns null if the route is deleted while
    // the test still holds it.
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Editar dispositivo de ponto"_s);
    ASSERT_TRUE(route);
    auto *dialog = route->findChild<PontoCadastroDialog *>();
    EXPECT_EQ(dialog->campos().nome, u"Portaria"_s);
    clickThroughWindow(findButton(route, u"Salvar"_s));
    // The clock's address refuses connections, and the save is announced all the same: a clock
    // that can't be reached doesn't prevent its record from being stored.
    ASSERT_TRUE(waitUntil([&] { return lastFeedback().has_value(); }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(lastFeedback()->message, u"Dispositivo \"Portaria\" salvo."_s);
    // One entry means the edit replaced the record. Had the dialog posted it without its id and
    // under a new local_id, the fake would have appended a second one.
    EXPECT_EQ(tela.dispositivos().size(), 1);
}

TEST_F(PontoDispositivosSettingsScreenTest, TheLoginTestShowsItsMessage) {
    StandInTimeClock clock;
    ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(35))));
    servico.itens = {PontoTelaServico::dispositivo(41, u"Portaria"_s, ownLoopbackIp(35))};
    PontoDispositivosSettingsScreen &tela = abrir();
    // The opening round shows no message of its own, so the feedback awaited below comes from the
    // login test.
    ASSERT_TRUE(waitUntil([&] { return !tela.isTestingAll(); }));

    ASSERT_NO_FATAL_FAILURE(escolherNoMenu(u"local-41"_s, u"auth"_s));
    ASSERT_TRUE(waitUntil([&] { return lastFeedback().has_value(); }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(lastFeedback()->message, u"Autenticacao OK"_s);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
}

// The keypad password is typed on this page and kept in the secure store,
// never shown back; until then no employee reaches a clock, and the next one
// written carries it.
TEST_F(PontoDispositivosSettingsScreenTest, TheKeypadPasswordSetHereGoesWithTheNextEmployee) {
    const QString senhaWeb = u"Web#Portaria-7"_s;
    registrarSenhaSecretaDeTeste(senhaWeb);
    registrarSenhaSecretaDeTeste(u"482916"_s);
    StandInTimeClockWeb web;
    ASSERT_TRUE(web.listen(QHostAddress(ownLoopbackIp(36)))) << web.errorString().toStdString();
    web.answer(u"POST"_s, u"/api/employees/save"_s, StandInTimeClockWeb::json({{u"status"_s, u"ok"_s}}));
    // This record is made by hand and isn't in the page's list, which stays empty. The page and
    // the sync call are linked just by the secure store, where the page writes the password and
    // the sync reads it.
    PontoDispositivoConfig relogio;
    relogio.id = u"local-41"_s;
    relogio.host = web.host();
    relogio.usuarioWeb = u"admin"_s;
    relogio.senhaWeb = senhaWeb;
    const auto enviar = [&] {
        return runTask(PontoSyncService::sincronizarColaborador(u"529.982.247-25"_s, relogio, u"Ana Souza"_s,
                                                                std::nullopt));
    };

    PontoDispositivosSettingsScreen &tela = abrir();
    auto *estado = tela.findChild<QLabel *>(u"pontoSenhaTecladoEstado"_s);
    ASSERT_TRUE(estado);
    EXPECT_EQ(estado->text(), PontoDispositivosSettingsScreen::kSenhaTecladoAusente);
    const PontoOperacaoResultado recusado = enviar();
    EXPECT_FALSE(recusado.sucesso);
    EXPECT_EQ(recusado.mensagem, u"Defina a senha do teclado do relógio em Dispositivos."_s);
    // The refusal comes before any contact: not even a login request has reached the web panel.
    EXPECT_TRUE(web.requests().isEmpty());

    auto *campo = tela.findChild<FormTextField *>(u"pontoSenhaTeclado"_s);
    ASSERT_TRUE(campo);
    EXPECT_EQ(campo->lineEdit()->echoMode(), QLineEdit::Password);
    clickThroughWindow(campo->lineEdit());
    // Four characters satisfy the length rule, so it is the letter that gets this entry refused.
    typeThroughWindow(&tela, u"12a4"_s);
    clickThroughWindow(findButton(&tela, PontoDispositivosSettingsScreen::kSalvarSenhaTeclado));
    EXPECT_EQ(campo->errorText(), std::optional<QString>(u"Use de 4 a 8 dígitos."_s));
    EXPECT_FALSE(SecureStore::instance().read(PontoCredenciaisPadrao::kSenhaTecladoKey));

    campo->lineEdit()->clear();
    // The click on the save button took the focus away, so the field is clicked again before the
    // keys are sent to the window.
    clickThroughWindow(campo->lineEdit());
    typeThroughWindow(&tela, u"482916"_s);
    // Return in the field saves just as the button does, so both ways of submitting are used in
    // this test.
    pressKeyThroughWindow(&tela, Qt::Key_Return);
    EXPECT_EQ(SecureStore::instance().read(PontoCredenciaisPadrao::kSenhaTecladoKey), std::optional<QString>(u"482916"_s));
    EXPECT_EQ(campo->errorText(), std::nullopt);
    EXPECT_TRUE(campo->text().isEmpty());
    EXPECT_EQ(estado->text(), PontoDispositivosSettingsScreen::kSenhaTecladoDefinida);
    EXPECT_FALSE(visibleText(&tela).contains(u"482916"_s));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Senha do teclado salva."_s);

    const PontoOperacaoResultado enviado = enviar();
    EXPECT_TRUE(enviado.sucesso) << enviado.mensagem.toStdString();
    ASSERT_EQ(web.count(u"POST"_s, u"/api/employees/save"_s), 1);
    // lines() and requests() run in parallel, so the position of the line selects the matching
    // body among the other requests. The count asserted above guarantees a match; without one
    // indexOf would give -1, which is no valid index.
    const QJsonObject corpo = web.requests().at(web.lines().indexOf(u"POST /api/employees/save"_s)).json();
    EXPECT_EQ(corpo.value(u"password"_s).toString(), u"482916"_s);
}

// A clock still on a factory password says so, and its button opens the
// device dialog to enter the real ones; a clock with its own passwords does not.
TEST_F(PontoDispositivosSettingsScreenTest, AClockOnFactoryPasswordsIsFlaggedWithAWayToEnterTheRealOnes) {
    // The yard's own default password is a secret: the page names the factory login only.
    const QString propria = u"Tcp#Padrao-Patio-5"_s;
    registrarSenhaSecretaDeTeste(propria);
    // The default is set before the page is created, so the texts built on opening already have
    // the chance to show it, which the check on visibleText() below rules out.
    PontoCredenciaisPadrao::definirSenhaLogin(propria);
    QJsonObject proprio = PontoTelaServico::dispositivo(42, u"Refeitório"_s, ownRefusingIp());
    proprio.insert(u"senha_login"_s, u"Tcp#Refeitorio-3"_s);
    proprio.insert(u"usuario_web"_s, u"admin"_s);
    proprio.insert(u"senha_web"_s, u"Web#Refeitorio-3"_s);
    // Clock 41 has no password keys at all, while 42 brings a login password, a web user and a web
    // password. The first is flagged even though a default login password was set above.
    servico.itens = {PontoTelaServico::dispositivo(41, u"Portaria"_s, ownRefusingIp()), proprio};
    PontoDispositivosSettingsScreen &tela = abrir();
    ASSERT_TRUE(waitUntil([&] { return !tela.isTestingAll(); }));

    EXPECT_TRUE(findLabel(&tela, u"Dispositivos Evo / Henry na rede local (porta 3000). Credenciais padrão Evo: "
                                 u"epoazwcw / 587069. O padrão é usado na aba Controle de Ponto."_s));
    EXPECT_FALSE(carregaSenhaSecretaDeTeste(visibleText(&tela)));
    QLabel *aviso = cartao(u"local-41"_s)->findChild<QLabel *>(u"dispositivoPontoSenhasFabrica"_s);
    ASSERT_TRUE(aviso);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text(), u"Senhas de fábrica em uso neste relógio"_s);
    // For the clock with its own passwords the label doesn't exist at all, unlike the hidden
    // button on the empty page.
    EXPECT_FALSE(cartao(u"local-42"_s)->findChild<QLabel *>(u"dispositivoPontoSenhasFabrica"_s));

    auto *informar = cartao(u"local-41"_s)->findChild<QPushButton *>(u"dispositivoPontoInformarSenhas"_s);
    ASSERT_TRUE(informar);
    clickThroughWindow(informar);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Editar dispositivo de ponto"_s);
    ASSERT_TRUE(route);
    // The name shows that the button opened the dialog for the card it belongs to and not an empty
    // form.
    EXPECT_EQ(route->findChild<PontoCadastroDialog *>()->campos().nome, u"Portaria"_s);
}
