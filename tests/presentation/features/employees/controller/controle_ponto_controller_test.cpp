// The HR time-clock tab's controller against the loopback fake service with
// the yard's clocks, and stand-in clocks (TCP status and web panel) on this
// program's own loopback block: what entering the tab asks for, imports and
// their messages, the serial number a probe answers, the period reads and
// their order, and the "still on screen" guard.
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "pinned_time_zone.h"
#include "seeded_yard_employees.h"
#include "seeded_yard_time_clocks.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "stand_in_time_clock.h"
#include "stand_in_time_clock_web.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "domain/permission_codes.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/controller/controle_ponto_controller.h"
#include "presentation/features/employees/state/controle_ponto_tab_rules.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The paths the tests count, hold and answer most often; the same registros path takes both the
// reads and the uploads.
const QString kCtlRegistros = u"/api/ponto/registros"_s;
const QString kCtlDispositivos = u"/api/ponto/dispositivos"_s;
const QString kCtlResumo = u"/api/ponto/registros/resumo-invalidacoes"_s;
// Wednesday 12 March 2025, mid-morning.
const QDateTime kCtlAgora(QDate(2025, 3, 12), QTime(10, 0));

// One punch line of a time-record file: sequence number, type 3, the time
// stamp and the twelve-position CPF field.
QString ctlMarcacao(int nsr, const QString &dataHora, const char *cpf = "52998224725 ") {
    // Number 1 becomes "000000001", then "3", the stamp, the CPF field and a fixed ending. The CPF
    // default ends in a space because eleven digits must fill twelve positions; without it the
    // rest of the line would shift.
    return QString::number(nsr).rightJustified(9, u'0') + u'3' + dataHora + QString::fromLatin1(cpf) + u"A1B2"_s;
}

// Lines are parted by CR LF and the last one is closed by it too, in Latin-1 bytes.
StandInTimeClockWeb::Answer ctlAfd(const QStringList &linhas) {
    return StandInTimeClockWeb::text((linhas.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
}

// A punch in the form the service stores, used to fill it without going through a clock. Date and
// time are joined by a space, as in "2025-03-10 08:00:00", and the CPF has its eleven digits
// without the padding of the file line.
QJsonObject ctlPunch(const QDate &dia, const char *hora, qint64 codigo = 7, const char *cpf = "52998224725") {
    return QJsonObject{{"codigo_funcionario", codigo},
                       {"cpf_ponto", cpf},
                       {"data_hora", dia.toString(u"yyyy-MM-dd"_s) + u' ' + QString::fromLatin1(hora)}};
}

// Sets up a yard with two clocks and an HR user, then lets each test build its controller with
// makeController(). The dialogs and the message bar are replaced by hooks that record what was
// asked and answer from the fields below, so a test sets the answer first and reads the record
// afterwards.
class ControlePontoControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        signInTestUser(5, u"rh.maria"_s, u"admin"_s);
        // The HR right comes from this permission set, not from the signed-in role: a later test
        // swaps the set and loses the right while the same admin stays signed in.
        permissionServiceProvider().setFromLogin(false, {QString(permission::kFuncionariosGerenciar)}, true,
                                                 u"operador"_s);
        seedYardTimeClocks(service);
        yard = seedYardEmployees(service);

        // The clock and its web panel share one address and differ by port, as the controller
        // reaches both from a single device record. The second clock gets an address of its own,
        // so the frames each one receives can be told apart.
        ASSERT_TRUE(portaria.listen(QHostAddress(ownLoopbackIp(167)))) << portaria.errorString().toStdString();
        ASSERT_TRUE(web.listen(QHostAddress(ownLoopbackIp(167)))) << web.errorString().toStdString();
        ASSERT_TRUE(galpao.listen(QHostAddress(ownLoopbackIp(168)), 3001)) << galpao.errorString().toStdString();
        // The seeded clocks moved to this program's own addresses.
        storeDevice(1, [](QJsonObject &d) { d.insert("host", ownLoopbackIp(167)); });
        storeDevice(2, [](QJsonObject &d) { d.insert("host", ownLoopbackIp(168)); });
        // Comes last, so that the reads and writes made by the set-up itself are not counted by
        // the tests.
        service.clearLog();
    }

    // Changes a device as the settings screen would, through the service.
    void storeDevice(qint64 id, const std::function<void(QJsonObject &)> &change) {
        // Reads the stored list, edits a copy of the matching record and sends the whole record
        // back, so fields the change does not touch keep their values. An unknown id fails the
        // test instead of passing unnoticed.
        SalesLocalDataSource ds;
        for (QJsonObject device : runTask(ds.fetchPontoDispositivos())) {
            if (device.value("id").toInteger() == id) {
                change(device);
                ASSERT_TRUE(runTask(ds.upsertPontoDispositivo(device)));
                return;
            }
        }
        FAIL() << "no device " << id;
    }

    QJsonObject storedDevice(qint64 id) {
        for (const QJsonObject &device : runTask(SalesLocalDataSource().fetchPontoDispositivos())) {
            if (device.value("id").toInteger() == id) {
                return device;
            }
        }
        // An empty object for an unknown id, so a following contains() is simply false.
        return {};
    }

    std::unique_ptr<ControlePontoController> makeController() {
        // The hooks capture the fixture, so a controller must not outlive its test; each test
        // holds it in a local pointer.
        ControlePontoHooks hooks;
        // Reads the flag at the time of the call, so a test can leave the screen while a load is
        // waiting.
        hooks.naTela = [this] { return onScreen; };
        hooks.importarDesde = [this](QDate inicial, QString nome) -> QCoro::Task<std::optional<QDate>> {
            sinceAsked.append({inicial, nome});
            // Three outcomes: with no outer value the dialog is cancelled; with an empty inner
            // value the offered day comes back, 12 March for 12 March; with a day inside, that day
            // comes back instead.
            co_return sinceAnswer ? std::optional<QDate>(*sinceAnswer ? **sinceAnswer : inicial) : std::nullopt;
        };
        hooks.escolherPeriodo = [this](PontoPeriodoRange inicial) -> QCoro::Task<std::optional<PontoPeriodoRange>> {
            // The offer is recorded even when the answer is a cancel.
            rangeAsked.append(inicial);
            co_return rangeAnswer;
        };
        hooks.mensagem = [this](QString texto) { messages.append(texto); };
        return std::make_unique<ControlePontoController>(SalesLocalDataSource{}, std::move(hooks));
    }

    // Flattens the bodies of the uploads since the last clearLog() into one list. Punches sent
    // twice appear twice, whether or not the service stored them.
    QList<QJsonObject> uploaded() const {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : service.requestsTo(u"POST"_s, kCtlRegistros)) {
            for (const QJsonValue &v : r.json().toObject().value("registros").toArray()) {
                out.append(v.toObject());
            }
        }
        return out;
    }

    // Counts status checks alone, leaving out other texts a clock may have received.
    static QStringList statusFrames(const StandInTimeClock &clock) {
        QStringList out;
        for (const QString &text : clock.receivedTexts()) {
            if (text == u"RB+00"_s) {
                out.append(text);
            }
        }
        return out;
    }

    // Keeps the machine's own time zone from deciding on which day a punch or a period falls.
    PinnedTimeZone zone;
    FakeClock clock{kCtlAgora};
    // Takes the address of the clock above, so the two must stay in this order.
    ScopedClock scopedClock{&clock};
    std::shared_ptr<YardEmployees> yard;
    StandInTimeClock portaria;  // the default clock, "Ponto Portaria"
    StandInTimeClockWeb web;    // its web panel
    StandInTimeClock galpao;    // "Ponto Galpao"
    // What the "still on screen" hook answers.
    bool onScreen = true;
    // The import-since dialog: none cancels; an inner none answers the day offered.
    std::optional<std::optional<QDate>> sinceAnswer = std::optional<QDate>();
    QList<std::pair<QDate, QString>> sinceAsked;
    // Empty at first, so the range picker cancels until a test sets an answer.
    std::optional<PontoPeriodoRange> rangeAnswer;
    QList<PontoPeriodoRange> rangeAsked;
    QStringList messages;
};

}  // namespace

TEST_F(ControlePontoControllerTest, EnteringAsksDevicesEmployeesTodaysPunchesAndJourneyAndProbesEachClock) {
    auto controller = makeController();
    // Loading is already true before the first request, so a tab has a state to show from the
    // start.
    EXPECT_TRUE(controller->state().loading);
    runTask(controller->atualizarAoEntrar());

    QStringList paths;
    for (const RecordedRequest &r : service.requests()) {
        paths.append(r.method + u' ' + r.path);
    }
    // An exact comparison, order included: a further request, a missing one or a changed sequence
    // fails here.
    EXPECT_EQ(paths, (QStringList{u"GET /api/ponto/dispositivos"_s, u"GET /api/employees"_s,
                                  u"GET /api/ponto/registros"_s, u"GET /api/ponto/jornada"_s,
                                  u"GET /api/ponto/registros/resumo-invalidacoes"_s}));
    const RecordedRequest employees = service.lastRequest(u"GET"_s, u"/api/employees"_s);
    EXPECT_EQ(employees.query.queryItemValue(u"limit"_s), u"500"_s);
    EXPECT_EQ(employees.query.queryItemValue(u"status"_s), u"ativo"_s);
    const RecordedRequest punches = service.lastRequest(u"GET"_s, kCtlRegistros);
    EXPECT_EQ(punches.query.queryItemValue(u"limit"_s), u"200"_s);
    EXPECT_EQ(punches.query.queryItemValue(u"data_inicio"_s, QUrl::FullyDecoded), u"2025-03-12 00:00:00"_s);
    EXPECT_EQ(punches.query.queryItemValue(u"data_fim"_s, QUrl::FullyDecoded), u"2025-03-12 23:59:59"_s);
    // With no employee chosen the read covers everybody.
    EXPECT_FALSE(punches.query.hasQueryItem(u"codigo_funcionario"_s));

    // Both clocks got the status frame; the default one was never imported by
    // hand, so nothing was collected from it.
    EXPECT_EQ(statusFrames(portaria), QStringList{u"RB+00"_s});
    // The full list of texts equals the single status frame, so nothing besides the check was
    // sent.
    EXPECT_EQ(portaria.receivedTexts(), QStringList{u"RB+00"_s});
    EXPECT_EQ(statusFrames(galpao), QStringList{u"RB+00"_s});
    EXPECT_EQ(web.connections(), 0);
    EXPECT_TRUE(uploaded().isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    const ControlePontoTabState &s = controller->state();
    EXPECT_FALSE(s.loading);
    EXPECT_FALSE(s.verificandoStatus);
    EXPECT_FALSE(s.importando);
    ASSERT_EQ(s.dispositivos.size(), 2);
    EXPECT_TRUE(dispositivoOnline(s, s.dispositivos[0]));
    EXPECT_TRUE(dispositivoOnline(s, s.dispositivos[1]));
    EXPECT_EQ(s.jornada, PontoJornadaConfig::padraoSemanal()) << "no journey on the service";
    ASSERT_EQ(s.opcoes.size(), 1);
    EXPECT_EQ(s.opcoes.first().nome, u"Ana Souza"_s);
    EXPECT_EQ(controller->dispositivoPadrao()->nome, u"Ponto Portaria"_s);
}

TEST_F(ControlePontoControllerTest, OnlyAnHrManagerAsksForTheInvalidationSummary) {
    // Replaces the seeded answer with figures that can be recognised in the state.
    service.on(u"GET"_s, kCtlResumo, FakeReply::json(QJsonObject{{"pendentes", 2}, {"total", 3}}));
    auto hr = makeController();
    runTask(hr->carregar());
    EXPECT_EQ(service.count(u"GET"_s, kCtlResumo), 1);
    EXPECT_EQ(hr->state().resumoInvalidacoes, (QJsonObject{{"pendentes", 2}, {"total", 3}}));

    // The right withdrawn: no request, and the summary held is dropped.
    permissionServiceProvider().setFromLogin(false, {u"nav.operacoes"_s}, true, u"operador"_s);
    EXPECT_FALSE(hr->gestorRhPonto());
    // The count below stays at 1 although the punches are reloaded, and the old figures must go,
    // or they would remain visible after the right is gone.
    runTask(hr->recarregarRegistros());
    EXPECT_EQ(service.count(u"GET"_s, kCtlResumo), 1);
    EXPECT_FALSE(hr->state().resumoInvalidacoes);

    // A new controller starts with the right already missing, which covers the first load as well
    // as the reload above.
    auto other = makeController();
    runTask(other->carregar());
    EXPECT_EQ(service.count(u"GET"_s, kCtlResumo), 1);
}

TEST_F(ControlePontoControllerTest, FirstManualImportAsksTheSinceDaySavesItAndUploadsNamingTheClock) {
    web.answer(u"GET"_s, u"/download_eventos"_s,
               ctlAfd({ctlMarcacao(1, u"2025-03-11T17:58:00-0300"_s), ctlMarcacao(2, u"2025-03-12T08:01:00-0300"_s)}));
    auto controller = makeController();
    runTask(controller->carregar());
    service.clearLog();

    // A copy, because the import changes this device in the controller's state while the test
    // still needs the old record.
    const PontoDispositivoConfig portariaRecord = *controller->dispositivoPadrao();
    // Precondition: without a since-day the manual import has to ask for one.
    ASSERT_FALSE(portariaRecord.importarRegistrosDesde);
    runTask(controller->importarRegistros(portariaRecord));

    // "Importar" left on the day offered: today.
    ASSERT_EQ(sinceAsked.size(), 1);
    EXPECT_EQ(sinceAsked.first(), std::make_pair(QDate(2025, 3, 12), u"Ponto Portaria"_s));
    const RecordedRequest saved = service.lastRequest(u"POST"_s, kCtlDispositivos);
    EXPECT_EQ(saved.json().toObject().value("importar_registros_desde").toString(), u"2025-03-12"_s);
    EXPECT_EQ(storedDevice(1).value("importar_registros_desde").toString(), u"2025-03-12"_s);
    EXPECT_EQ(controller->state().dispositivos.first().importarRegistrosDesde, QDate(2025, 3, 12));
    EXPECT_TRUE(tooltipDispositivo(controller->state().dispositivos.first()).endsWith(u"| Sincronizar novos"_s));

    const QList<QJsonObject> sent = uploaded();
    // Two punches were read, 11 and 12 March. The first lies before the since-day and is dropped
    // here, before the upload, so one goes out and the message counts 1 saved and 1 ignored.
    ASSERT_EQ(sent.size(), 1) << "yesterday's punch is before the since-day";
    EXPECT_EQ(sent.first().value("data_hora").toString(), u"2025-03-12 08:01:00"_s);
    EXPECT_EQ(sent.first().value("ponto_dispositivo_id").toInteger(), 1);
    EXPECT_EQ(messages, QStringList{u"2 registro(s) coletado(s) via HTTP (AFD). Salvos no servidor: 1. "
                                    u"Ignorados antes de 12/03/2025: 1."_s});
    EXPECT_FALSE(controller->state().importando);
    ASSERT_EQ(controller->state().registros.size(), 1) << "the punches were read again";
    // The punch left is sequence number 2, the one of 12 March.
    EXPECT_EQ(controller->state().registros.first().value("nsr").toInteger(), 2);
}

TEST_F(ControlePontoControllerTest, CancellingTheSinceDayOrASilentFirstImportCollectsNothing) {
    auto controller = makeController();
    runTask(controller->carregar());
    service.clearLog();
    const PontoDispositivoConfig portariaRecord = *controller->dispositivoPadrao();

    // The second argument makes the import silent. With no since-day stored there is nobody to
    // ask, so it ends without contacting the clock.
    runTask(controller->importarRegistros(portariaRecord, true));
    EXPECT_TRUE(sinceAsked.isEmpty()) << "a silent import asks nothing";

    sinceAnswer.reset();  // cancelled
    runTask(controller->importarRegistros(portariaRecord));
    EXPECT_EQ(sinceAsked.size(), 1);

    // A cancelled dialog must lower the flag too, or the tab would look busy for good.
    EXPECT_FALSE(controller->state().importando);
    EXPECT_EQ(service.count(u"POST"_s, kCtlDispositivos), 0);
    // Neither attempt may leave a since-day behind, or the next import would skip the question.
    EXPECT_FALSE(storedDevice(1).contains("importar_registros_desde"));
    EXPECT_EQ(web.connections(), 0);
    EXPECT_EQ(portaria.receivedTexts(), QStringList{u"RB+00"_s}) << "only the load's status probe";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ControlePontoControllerTest, ImportMessagesForSavedIgnoredNothingNewAndAFailedUpload) {
    storeDevice(1, [](QJsonObject &d) { d.insert("importar_registros_desde", "2025-03-10"); });
    QStringList linhas;
    // Five punches on 3 to 7 March, before the since-day, and then three on 10 to 12 March.
    for (int i = 0; i < 5; ++i) {
        linhas.append(ctlMarcacao(10 + i, u"2025-03-0%1T08:00:00-0300"_s.arg(3 + i)));
    }
    for (int i = 0; i < 3; ++i) {
        linhas.append(ctlMarcacao(20 + i, u"2025-03-1%1T08:00:00-0300"_s.arg(i)));
    }
    web.answer(u"GET"_s, u"/download_eventos"_s, ctlAfd(linhas));
    auto controller = makeController();
    runTask(controller->carregar());
    const PontoDispositivoConfig portariaRecord = *controller->dispositivoPadrao();
    const QString coleta = u"8 registro(s) coletado(s) via HTTP (AFD)."_s;

    runTask(controller->importarRegistros(portariaRecord));
    EXPECT_TRUE(sinceAsked.isEmpty());
    // The since-day itself counts: 10 March is kept, so 3 of the 8 go out and 5 are ignored.
    EXPECT_EQ(uploaded().size(), 3);
    // Taking the message out leaves the list empty, so the next check sees the next import's
    // message.
    EXPECT_EQ(messages.takeFirst(), coleta + u" Salvos no servidor: 3. Ignorados antes de 10/03/2025: 5."_s);

    // The same punches again: the service inserts none.
    runTask(controller->importarRegistros(portariaRecord));
    // The clock answers the same file again and the three punches are already stored, so the text
    // depends on what the service inserted, not on what was read.
    EXPECT_EQ(messages.takeFirst(), u"Sincronizacao concluida. Nenhum registro novo no equipamento."_s);

    // A refused upload is told apart from "nothing new"; a silent one says nothing.
    service.on(u"POST"_s, kCtlRegistros, FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    runTask(controller->importarRegistros(portariaRecord));
    EXPECT_EQ(messages.takeFirst(),
              u"Registros lidos do equipamento, mas o envio ao servidor falhou. Tente sincronizar de novo."_s);
    runTask(controller->importarRegistros(portariaRecord, true));
    EXPECT_TRUE(messages.isEmpty());
    // The flag is down after the failures as well, so another import can be started.
    EXPECT_FALSE(controller->state().importando);
}

TEST_F(ControlePontoControllerTest, AClockKnownOnlyHereIsImportedAsTheStoredClockAtItsAddress) {
    storeDevice(1, [](QJsonObject &d) { d.insert("importar_registros_desde", "2025-03-12"); });
    service.clearLog();
    web.answer(u"GET"_s, u"/download_eventos"_s, ctlAfd({ctlMarcacao(7, u"2025-03-12T07:59:00-0300"_s)}));
    auto controller = makeController();
    // A record with an id of its own and no since-day. What it shares with the stored clock is the
    // host and port, and these must lead to clock 1.
    PontoDispositivoConfig local;
    local.id = u"portaria-local"_s;
    local.nome = u"Portaria"_s;
    local.host = ownLoopbackIp(167);
    local.porta = 3000;
    // No load comes first, so the import has to find the stored clock by itself.
    runTask(controller->importarRegistros(local));
    EXPECT_TRUE(sinceAsked.isEmpty()) << "the stored clock has its since-day";
    const QList<QJsonObject> sent = uploaded();
    ASSERT_EQ(sent.size(), 1);
    // The upload carries the stored clock's id, not "portaria-local".
    EXPECT_EQ(sent.first().value("ponto_dispositivo_id").toInteger(), 1);
    // No device is written: the local record must not become a second clock.
    EXPECT_EQ(service.count(u"POST"_s, kCtlDispositivos), 0);
}

TEST_F(ControlePontoControllerTest, ANewSerialIsSavedOnceOnTheStoredRecordAndTheNextTickSavesNothing) {
    auto controller = makeController();
    runTask(controller->carregar());
    // Renamed under the device settings while the tab holds the old record;
    // then the clock answers its serial number.
    storeDevice(1, [](QJsonObject &d) { d.insert("nome", "Portaria Norte"); });
    // Read after the rename, so it holds the new name that the controller's state does not know
    // yet.
    const PontoDispositivoConfig before = PontoDispositivoConfig::fromJson(storedDevice(1));
    // Set after the first load, whose check therefore found no serial number to save.
    portaria.setSerial(u"00014003750012345"_s);
    service.clearLog();

    runTask(controller->atualizarStatus(true));
    ASSERT_EQ(service.count(u"POST"_s, kCtlDispositivos), 1);
    const PontoDispositivoConfig saved =
        PontoDispositivoConfig::fromJson(service.lastRequest(u"POST"_s, kCtlDispositivos).json().toObject());
    // The record as stored plus the serial number. Saving the tab's own older copy would put
    // "Ponto Portaria" back over "Portaria Norte", and this comparison would catch it.
    PontoDispositivoConfig expected = before;
    expected.numeroSerie = u"00014003750012345"_s;
    EXPECT_EQ(saved, expected) << "every other field as the store holds it";
    EXPECT_EQ(controller->state().dispositivos.first().nome, u"Portaria Norte"_s);
    EXPECT_EQ(controller->state().dispositivos.first().numeroSerie, u"00014003750012345"_s);
    // Results of the checks are kept by device id.
    const PontoStatusConexao probed = controller->state().statuses.value(before.id);
    EXPECT_TRUE(probed.online);
    EXPECT_EQ(probed.numeroSerie, u"00014003750012345"_s) << probed.mensagem.toStdString();

    // Started: the first load, then a silent check every 30 s that saves nothing more.
    service.clearLog();
    controller->start();
    EXPECT_TRUE(controller->statusTimerActive());
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, u"/api/ponto/jornada"_s) == 1; }));
    // The third check of this clock: one from the first load, one from the direct call and one
    // from start(). Waiting for the flag as well keeps that check from overlapping the timer's.
    ASSERT_TRUE(waitUntil([&] { return statusFrames(galpao).size() == 3 && !controller->state().verificandoStatus; }));
    service.clearLog();
    const qsizetype probes = statusFrames(portaria).size();
    // Moving the fake clock by the full interval brings the next tick without a real wait.
    clock.advance(std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([&] { return statusFrames(galpao).size() == 4; }));
    EXPECT_TRUE(waitForPostedEvents());
    // One tick, one more check; the devices are not read or saved again, since the serial number
    // is already known.
    EXPECT_EQ(statusFrames(portaria).size(), probes + 1);
    EXPECT_EQ(service.count(u"GET"_s, kCtlDispositivos), 0);
    EXPECT_EQ(service.count(u"POST"_s, kCtlDispositivos), 0);
    EXPECT_FALSE(controller->state().verificandoStatus) << "the timer's check is silent";
    controller->stop();
    EXPECT_FALSE(controller->statusTimerActive());
}

TEST_F(ControlePontoControllerTest, PeriodReadsAskTheirLimitAndAFullAnswerMarksThePeriodCut) {
    // 500 punches from Monday to today, 100 of them today.
    QList<QJsonObject> punches;
    for (int i = 0; i < 500; ++i) {
        // The first 100 fall on Wednesday the 12th. The other 400 alternate between Monday the
        // 10th and Tuesday the 11th, 200 each, so today, the custom range and the week give 100,
        // 400 and 500.
        const QDate dia = i < 100 ? QDate(2025, 3, 12) : QDate(2025, 3, 10 + (i % 2));
        QJsonObject p = ctlPunch(dia, "08:00:00");
        p.insert("nsr", i + 1);
        punches.append(p);
    }
    // Stored through the service, which answers how many it inserted; 500 means no punch was taken
    // for a duplicate.
    ASSERT_EQ(runTask(SalesLocalDataSource().importPontoRegistros(punches)), 500);
    auto controller = makeController();
    runTask(controller->carregar());
    // 100 punches against a limit of 200: the answer is not full, so nothing was cut.
    EXPECT_FALSE(controller->state().periodoCortado);
    EXPECT_EQ(controller->state().registros.size(), 100);
    // Marks that the change of period below has to clear, since they refer to the punches of the
    // old one.
    controller->ignorarDuplicatas({3, 4});
    service.clearLog();

    runTask(controller->aplicarPeriodo(PontoPeriodoPreset::semana));
    RecordedRequest sent = service.lastRequest(u"GET"_s, kCtlRegistros);
    EXPECT_EQ(sent.query.queryItemValue(u"limit"_s), u"500"_s);
    // The week starts on Monday and ends today, not on Sunday.
    EXPECT_EQ(sent.query.queryItemValue(u"data_inicio"_s, QUrl::FullyDecoded), u"2025-03-10 00:00:00"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"data_fim"_s, QUrl::FullyDecoded), u"2025-03-12 23:59:59"_s);
    EXPECT_EQ(controller->state().registros.size(), 500);
    // As many punches as the limit came back, so there may be more behind them; the flag says the
    // list may be incomplete.
    EXPECT_TRUE(controller->state().periodoCortado);
    EXPECT_TRUE(controller->state().duplicatasIgnoradas.isEmpty());
    EXPECT_EQ(service.count(u"GET"_s, kCtlResumo), 1) << "a period change reloads the summary";

    // The custom range comes from the picker, offered today to today first.
    rangeAnswer =
        PontoPeriodoRange{QDateTime(QDate(2025, 3, 10), QTime(0, 0)), QDateTime(QDate(2025, 3, 11), QTime(0, 0))};
    // Going through aplicarPeriodo opens the picker, because this preset has no dates of its own.
    runTask(controller->aplicarPeriodo(PontoPeriodoPreset::personalizado));
    ASSERT_EQ(rangeAsked.size(), 1);
    EXPECT_EQ(rangeAsked.first().inicio, QDateTime(QDate(2025, 3, 12), QTime(0, 0)));
    sent = service.lastRequest(u"GET"_s, kCtlRegistros);
    EXPECT_EQ(sent.query.queryItemValue(u"limit"_s), u"500"_s);
    // The picker answered midnight of the 11th, which is widened to the end of that day; otherwise
    // the 200 punches of Tuesday would be missing.
    EXPECT_EQ(sent.query.queryItemValue(u"data_fim"_s, QUrl::FullyDecoded), u"2025-03-11 23:59:59"_s);
    EXPECT_EQ(controller->state().preset, PontoPeriodoPreset::personalizado);
    EXPECT_EQ(controller->state().registros.size(), 400);
    // 400 is below the limit of 500, so the flag from the week is lowered again.
    EXPECT_FALSE(controller->state().periodoCortado);

    // Cancelled: nothing asked, nothing changed; the next offer is the range held.
    rangeAnswer.reset();
    const int reads = service.count(u"GET"_s, kCtlRegistros);
    runTask(controller->escolherPeriodoPersonalizado());
    EXPECT_EQ(service.count(u"GET"_s, kCtlRegistros), reads);
    // The range held, 10 to 11 March, is offered next, not today as the first time.
    EXPECT_EQ(rangeAsked.last().fim.date(), QDate(2025, 3, 11));

    runTask(controller->aplicarPeriodo(PontoPeriodoPreset::hoje));
    EXPECT_EQ(service.lastRequest(u"GET"_s, kCtlRegistros).query.queryItemValue(u"limit"_s), u"200"_s);
    EXPECT_EQ(controller->state().registros.size(), 100);
}

TEST_F(ControlePontoControllerTest, ALateAnswerOfAnOlderPeriodDoesNotReplaceTheNewerOne) {
    // The punch of 3 March lies in the month alone and that of 11 March in both, so the month has
    // 2 punches and the week 1, and the size tells which answer is shown.
    ASSERT_EQ(runTask(SalesLocalDataSource().importPontoRegistros(
                  {ctlPunch(QDate(2025, 3, 3), "08:00:00"), ctlPunch(QDate(2025, 3, 11), "08:00:00")})),
              2);
    auto controller = makeController();
    runTask(controller->carregar());
    service.hold(kCtlRegistros);
    // Both are started without waiting, the week first, so the month is the newer choice.
    spawn(controller->aplicarPeriodo(PontoPeriodoPreset::semana));
    spawn(controller->aplicarPeriodo(PontoPeriodoPreset::mes));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kCtlRegistros) == 2; }));
    // Picks one of the held reads by its first day: the 1st for the month, the 10th for the week.
    const auto desdeDia = [](const char *dia) {
        return [dia](const RecordedRequest &r) {
            return r.query.queryItemValue(u"data_inicio"_s, QUrl::FullyDecoded).startsWith(QString::fromLatin1(dia));
        };
    };
    // Answered against the order of asking: the newer read first, the older one after it.
    ASSERT_TRUE(service.releaseOne(kCtlRegistros, desdeDia("2025-03-01")));
    ASSERT_TRUE(waitUntil([&] { return controller->state().registros.size() == 2; }));
    ASSERT_TRUE(service.releaseOne(kCtlRegistros, desdeDia("2025-03-10")));
    // Lifts the hold, so that anything still waiting can finish before the final checks.
    service.release(kCtlRegistros);
    EXPECT_TRUE(waitUntil([&] { return service.heldCount(kCtlRegistros) == 0; }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(controller->state().preset, PontoPeriodoPreset::mes);
    // Had the week's answer been taken, one punch would be left here under the month's preset.
    EXPECT_EQ(controller->state().registros.size(), 2) << "the week's answer came last and was dropped";
}

TEST_F(ControlePontoControllerTest, ChoosingAnEmployeeLoadsTheScheduleAndTheDaysAreComputed) {
    QList<QJsonObject> punches;
    // Two full days, each with 08:00 to 12:00 and 13:00 to 17:00, which is 8 hours worked a day.
    for (const QDate &dia : {QDate(2025, 3, 10), QDate(2025, 3, 11)}) {
        for (const char *hora : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"}) {
            punches.append(ctlPunch(dia, hora));
        }
    }
    ASSERT_EQ(runTask(SalesLocalDataSource().importPontoRegistros(punches)), 8);
    auto controller = makeController();
    runTask(controller->carregar());
    rangeAnswer =
        PontoPeriodoRange{QDateTime(QDate(2025, 3, 10), QTime(0, 0)), QDateTime(QDate(2025, 3, 11), QTime(0, 0))};
    // Limits the period to those two days, so the figures below do not depend on today's missing
    // punches.
    runTask(controller->escolherPeriodoPersonalizado());
    service.clearLog();

    // The key carries the employee's code, and 7 is what both the schedule and the summary are
    // then asked for.
    runTask(controller->selecionarColaboradorTab(u"cod:7"_s));
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/ponto/escala"_s).query.queryItemValue(u"codigo_funcionario"_s),
              u"7"_s);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kCtlResumo).query.queryItemValue(u"codigo_funcionario"_s), u"7"_s);
    ASSERT_TRUE(controller->state().escala) << "none on the service: the default week";
    EXPECT_EQ(controller->colaboradorSelecionado()->codigo, 7);

    // The day figures are computed from the state and the time given, not stored, so they follow
    // the choice of employee without another request.
    const ControlePontoDerivados d = derivarControlePonto(controller->state(), clock.now());
    ASSERT_TRUE(d.apuracao);
    // Two days of 8 hours make 16h against the 18h expected for the same two days; 16 / 18 is
    // 88.9, shown as 89 percent, and the balance is -2h.
    EXPECT_EQ(d.apuracao->horasTrabalhadasFmtCompacto(), u"16h"_s);
    EXPECT_EQ(d.apuracao->horasEsperadasFmt(), u"18h"_s);
    EXPECT_EQ(d.apuracao->percentualJornadaConcluida(), 89);
    EXPECT_EQ(d.apuracao->saldoLiquidoFmt(), u"-2h"_s);
    EXPECT_EQ(d.resumo->quantidadeBatidas, 8);

    // Choosing nobody drops the schedule, and without an employee no day figures are computed.
    runTask(controller->selecionarColaboradorTab(std::nullopt));
    EXPECT_FALSE(controller->state().escala);
    EXPECT_FALSE(derivarControlePonto(controller->state(), clock.now()).apuracao);
}

TEST_F(ControlePontoControllerTest, OffScreenOrGoneAfterAWaitChangesNothing) {
    service.hold(u"/api/employees"_s);
    auto controller = makeController();
    int changes = 0;
    // Connected before the load starts, so a notification from any point of it is counted.
    QObject::connect(controller.get(), &NotifierBase::changed, [&changes] { ++changes; });
    spawn(controller->carregar());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/employees"_s) == 1; }));
    // Leaves the screen while the employees are awaited; the devices have been read by then.
    onScreen = false;
    service.release(u"/api/employees"_s);
    EXPECT_TRUE(waitForPostedEvents());
    pumpEvents();
    EXPECT_EQ(changes, 0);
    // Still the initial value: a load that stops off screen writes nothing, not even the end of
    // loading.
    EXPECT_TRUE(controller->state().loading);
    EXPECT_EQ(service.count(u"GET"_s, kCtlRegistros), 0) << "the load stopped there";

    // The tab (and its controller) destroyed while a read waits.
    onScreen = true;
    service.hold(u"/api/employees"_s);
    spawn(controller->carregar());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/employees"_s) == 1; }));
    // The waiting load outlives its controller here. When the answer resumes it, it has to notice
    // this before using any member, and it must not go on to read the punches.
    controller.reset();
    service.release(u"/api/employees"_s);
    EXPECT_TRUE(waitForPostedEvents());
    pumpEvents();
    EXPECT_EQ(service.count(u"GET"_s, kCtlRegistros), 0);
}
