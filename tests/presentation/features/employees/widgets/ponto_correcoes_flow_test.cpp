// The punch corrections against the fake service: what each flow asks, the
// request it sends, and what it tells the user.
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/config/service_endpoints.h"
#include "presentation/features/employees/widgets/ponto_correcoes_flow.h"
#include "presentation/features/employees/widgets/ponto_duplicata_banner.h"
#include "presentation/features/employees/widgets/ponto_invalidar_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/form_text_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Drives the punch correction coroutines from dialog to request: a shown widget stands in for the
// tab, the flow opens its dialog, the test clicks and types through the window, and a fake service
// on a loopback address records what arrives. A test registers its replies first, starts the flow
// through `iniciar`, answers the dialog, and waits for `resultado` to hold a value before it reads
// the request body. The fixture's `service`, `route` and `resultado` carry the state between these
// steps. Request counts add up over a whole test, so a later expectation includes the calls of
// earlier flows.
const QString kCorrecoesAna = u"52998224725"_s;
// Both strings appear as `cpf_ponto` in the punches and as `ref` in `correcoesOpcoes`, so the two
// sides name the same two people.
const QString kCorrecoesBruno = u"11144477735"_s;

// Replies, counts and recorded bodies are looked up by method and path, so these must equal what
// the flows call. With a wrong path an expected count of zero would pass without proving anything.
QString correcoesStatusPath(qint64 id) { return u"/api/ponto/registros/%1/status"_s.arg(id); }
QString correcoesConsistenciaPath(qint64 id) { return u"/api/ponto/registros/%1/consistencia"_s.arg(id); }
QString correcoesConfirmarPath(qint64 id) { return u"/api/ponto/registros/%1/confirmar"_s.arg(id); }

// Every punch falls on 2025-03-07 and is `ATIVO`, so an employee's valid punches for the day are
// simply the entries built for that employee. `hora` carries seconds and is joined with a space,
// as in `2025-03-07 08:00:00`.
QJsonObject correcoesBatida(qint64 id, const QString &hora, const QString &cpf, qint64 codigo) {
    return {{u"id"_s, id},
            {u"data_hora"_s, u"2025-03-07 "_s + hora},
            {u"cpf_ponto"_s, cpf},
            {u"codigo_funcionario"_s, codigo},
            {u"status"_s, u"ATIVO"_s}};
}

// A working day of four punches for one employee, ids from `primeiro`.
QList<QJsonObject> correcoesDia(qint64 primeiro, const QString &cpf, qint64 codigo) {
    QList<QJsonObject> dia;
    const QStringList horas{u"08:00:00"_s, u"12:00:00"_s, u"13:00:00"_s, u"17:00:00"_s};
    // From `primeiro` 11 the ids run 11, 12, 13 and 14, so a second employee's day can sit beside
    // ids 1 to 4 without a clash.
    for (int i = 0; i < horas.size(); ++i) {
        dia.append(correcoesBatida(primeiro + i, horas.at(i), cpf, codigo));
    }
    return dia;
}

// The codes 7 and 8 repeat the `codigo_funcionario` given to the punches, and the key `cod:7`
// passed by some tests carries Ana's number.
QList<PontoColaboradorOpcao> correcoesOpcoes() {
    return {{.ref = kCorrecoesAna, .nome = u"Ana"_s, .codigo = 7},
            {.ref = kCorrecoesBruno, .nome = u"Bruno"_s, .codigo = 8}};
}

// Awaits a flow and keeps its outcome, so that a test can poll an optional while the event loop
// runs. `saida` is a reference used after the suspension, so it must outlive the flow; the
// fixture's `resultado` does. The task is taken by value and so stays in the coroutine frame after
// the caller has returned.
QCoro::Task<> correcoesGuardar(QCoro::Task<bool> tarefa, std::optional<bool> &saida) {
    saida = co_await std::move(tarefa);
}

// Googletest builds a new fixture for each test, so replies, request counts and the last outcome
// never carry over from one test to the next.
class PontoCorrecoesFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This local lives until `SetUp` returns: it is in place while the service starts and the
        // session is saved, and gone before the test body runs.
        ScopedMachineId maquina(u"MACHINE-1"_s);
        // A zero result ends the set-up here. The base URL is read afterwards, because it depends
        // on the service having started.
        ASSERT_NE(service.startOn(ownLoopbackAddress()), 0);
        setApiBaseUrlOverride(service.baseUrl());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        signInTestUser(5, u"rh.maria"_s, u"admin"_s);
        tab.resize(1280, 800);
        tab.show();
        // Clicks and typing are sent through a real window, so the tab has to be exposed before a
        // test begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    }

    // A test may end with a dialog still open, as the banner test does. Closing it without an
    // answer lets the waiting flow go on, and pumping the events lets it do so while `tab`,
    // `service` and `resultado` still exist.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    PontoCorrecaoContexto contexto(QList<QJsonObject> registros, std::optional<QString> chave = std::nullopt,
                                   bool gestorRh = true) {
        return {.tab = &tab,
                .client = SalesLocalDataSource(),
                .registros = std::move(registros),
                .opcoes = correcoesOpcoes(),
                .chaveSelecionada = std::move(chave),
                .gestorRh = gestorRh};
    }

    void iniciar(QCoro::Task<bool> fluxo) {
        // The old outcome must go before the spawn. Left in place, it would make a second flow
        // look finished at once, and a flow that ends without suspending may store its result
        // during the spawn itself, where a later reset would wipe it.
        resultado.reset();
        spawn(correcoesGuardar(std::move(fluxo), resultado));
    }

    // Keeps the route in the fixture for the typing and text checks that follow. The result is
    // null both when no such dialog came up and when its content is of another type, so callers
    // assert on it before use.
    PontoInvalidarDialog *dialogo(const QString &titulo) {
        route = waitForRoute(titulo);
        return route ? qobject_cast<PontoInvalidarDialog *>(route->content()) : nullptr;
    }

    // Must be called before the flow sends its change. Status 200 answers with an item that
    // carries the id; another status, such as 500 for the refused case, answers with an error body
    // and that code.
    void respostaStatus(qint64 id, int status = 200) {
        service.on(u"PATCH"_s, correcoesStatusPath(id),
                   status == 200 ? FakeReply::json(QJsonObject{{u"item"_s, QJsonObject{{u"id"_s, id}}}})
                                 : FakeReply::json(QJsonObject{{u"error"_s, u"falhou"_s}}, status));
    }

    // Reads the last change sent for that punch, so it belongs after the wait for `resultado`.
    QJsonObject corpoStatus(qint64 id) const {
        return service.lastRequest(u"PATCH"_s, correcoesStatusPath(id)).json().toObject();
    }

    QWidget tab;
    FakeService service;
    // Becomes null by itself when the route object is destroyed, so a closed dialog does not leave
    // a dangling pointer here.
    QPointer<QuarvDialogRoute> route;
    // Empty while a flow runs, then true for a saved change and false for one that was cancelled,
    // refused or not allowed.
    std::optional<bool> resultado;
};

}  // namespace

// Under "Todos", one of Ana's four punches beside Bruno's four warns of her
// three, not of the day's seven; the local warning spares the service's
// check, and the acknowledged invalidation says so.
TEST_F(PontoCorrecoesFlowTest, TheLocalDayCheckCountsTheEmployeesOwnPunchesAndMustBeAcknowledged) {
    respostaStatus(2);
    // Ana has punches 1 to 4 and Bruno 11 to 14. Without punch 2 Ana keeps 4 - 1 = 3, while the
    // whole day would keep 8 - 1 = 7. Both are odd and would warn, so only the number in the text
    // tells the two ways of counting apart.
    iniciar(invalidarPontoRegistro(contexto(correcoesDia(1, kCorrecoesAna, 7) + correcoesDia(11, kCorrecoesBruno, 8)),
                                   2, PontoCategoriaInvalidacao::batidaIncorreta));
    PontoInvalidarDialog *dialog = dialogo(u"Invalidar batida?"_s);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(routeShows(route, u"O dia ficará com 3 batida(s) válida(s) (quantidade ímpar)."_s));
    EXPECT_EQ(dialog->categoriaCombo()->currentText(), u"Batida incorreta"_s);
    EXPECT_EQ(service.count(u"POST"_s, correcoesConsistenciaPath(2)), 0);
    EXPECT_FALSE(dialog->confirmarButton()->isEnabled());

    // The confirm button is disabled until the box is ticked, so these clicks cannot change
    // places.
    clickThroughWindow(dialog->cienteCheck());
    clickThroughWindow(dialog->confirmarButton());
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_TRUE(*resultado);
    const QJsonObject corpo = corpoStatus(2);
    EXPECT_EQ(corpo.value(u"status"_s), u"INVALIDADO"_s);
    EXPECT_EQ(corpo.value(u"categoria"_s), u"BATIDA_INCORRETA"_s);
    EXPECT_EQ(corpo.value(u"origem_invalidacao"_s), u"MANUAL"_s);
    // Comparing with a `QJsonValue` asks for a real JSON boolean; a string or a number in its
    // place would fail.
    EXPECT_EQ(corpo.value(u"confirmar_inconsistencia"_s), QJsonValue(true));
    EXPECT_FALSE(corpo.contains(u"motivo"_s)) << "an empty reason is not sent";
    EXPECT_TRUE(waitForSnack(u"Batida invalidada."_s));
    // Counted again after the save, as the check could also have been sent on confirming.
    EXPECT_EQ(service.count(u"POST"_s, correcoesConsistenciaPath(2)), 0);
}

// With the day even after the change, the service is asked; its warning is
// the one shown.
TEST_F(PontoCorrecoesFlowTest, WithoutALocalWarningTheServicesCheckDecides) {
    QList<QJsonObject> registros = correcoesDia(1, kCorrecoesAna, 7);
    // A fifth punch makes the day odd, so taking one away leaves 5 - 1 = 4, an even count that
    // raises no local warning.
    registros.append(correcoesBatida(5, u"18:00:00"_s, kCorrecoesAna, 7));
    service.on(u"POST"_s, correcoesConsistenciaPath(5),
               FakeReply::json(QJsonObject{{u"inconsistente"_s, true}, {u"aviso"_s, u"Jornada sem saida."_s}}));
    respostaStatus(5);
    iniciar(invalidarPontoRegistro(contexto(registros, u"cod:7"_s), 5, PontoCategoriaInvalidacao::duplicata));
    PontoInvalidarDialog *dialog = dialogo(u"Invalidar batida?"_s);
    ASSERT_TRUE(dialog);
    // The dialog is already open at this point, so the service was asked once before it was shown,
    // not on confirming.
    EXPECT_EQ(service.count(u"POST"_s, correcoesConsistenciaPath(5)), 1);
    EXPECT_TRUE(routeShows(route, u"Jornada sem saida."_s));
    EXPECT_EQ(dialog->categoriaCombo()->currentText(), u"Duplicata"_s);
    // Typed keys go to whatever has the focus, so the test waits until the reason field has it;
    // typing earlier could lose characters.
    ASSERT_TRUE(waitUntil([dialog] { return dialog->motivoField()->editor()->hasFocus(); }));
    typeThroughWindow(route, u"bateu duas vezes"_s);
    EXPECT_EQ(dialog->motivoField()->text(), u"bateu duas vezes"_s);
    clickThroughWindow(dialog->cienteCheck());
    clickThroughWindow(dialog->confirmarButton());
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_TRUE(*resultado);
    const QJsonObject corpo = corpoStatus(5);
    EXPECT_EQ(corpo.value(u"categoria"_s), u"DUPLICATA"_s);
    EXPECT_EQ(corpo.value(u"motivo"_s), u"bateu duas vezes"_s);
    // A warning from the service calls for the same acknowledgement as a local one.
    EXPECT_EQ(corpo.value(u"confirmar_inconsistencia"_s), QJsonValue(true));
}

// No warning anywhere: no acknowledgement is asked or sent. A refused change
// is told and needs no reload.
TEST_F(PontoCorrecoesFlowTest, WithNoWarningNothingIsAcknowledgedAndARefusalIsTold) {
    QList<QJsonObject> registros = correcoesDia(1, kCorrecoesAna, 7);
    registros.append(correcoesBatida(5, u"18:00:00"_s, kCorrecoesAna, 7));
    service.on(u"POST"_s, correcoesConsistenciaPath(5), FakeReply::json(QJsonObject{{u"inconsistente"_s, false}}));
    respostaStatus(5, 500);
    iniciar(invalidarPontoRegistro(contexto(registros), 5, PontoCategoriaInvalidacao::teste));
    PontoInvalidarDialog *dialog = dialogo(u"Invalidar batida?"_s);
    ASSERT_TRUE(dialog);
    // The getter returns null when there is nothing to acknowledge, so the box cannot be used
    // without testing for it.
    EXPECT_FALSE(dialog->cienteCheck());
    EXPECT_TRUE(dialog->confirmarButton()->isEnabled());
    clickThroughWindow(dialog->confirmarButton());
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_FALSE(*resultado);
    const QJsonObject corpo = corpoStatus(5);
    EXPECT_EQ(corpo.value(u"categoria"_s), u"TESTE"_s);
    // `toBool()` gives false for a missing key as well as for a false value, so either form of the
    // body passes.
    EXPECT_FALSE(corpo.value(u"confirmar_inconsistencia"_s).toBool());
    EXPECT_TRUE(waitForSnack(u"Falha ao invalidar batida."_s));
}

TEST_F(PontoCorrecoesFlowTest, CancellingTheDialogSendsNothing) {
    iniciar(invalidarPontoRegistro(contexto(correcoesDia(1, kCorrecoesAna, 7)), 2,
                                   PontoCategoriaInvalidacao::batidaIncorreta));
    ASSERT_TRUE(dialogo(u"Invalidar batida?"_s));
    // The day would be left with three punches, so the dialog carries the local warning;
    // cancelling works without ticking the box.
    answerRoute(u"Invalidar batida?"_s, u"Cancelar"_s);
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_FALSE(*resultado);
    // Counted once the flow has ended, so a request cannot still be on its way when zero is read.
    EXPECT_EQ(service.count(u"PATCH"_s, correcoesStatusPath(2)), 0);
}

// A reactivation needs three characters of reason and always acknowledges
// the inconsistency.
TEST_F(PontoCorrecoesFlowTest, AReactivationSendsActiveWithItsReasonAndTheAcknowledgement) {
    respostaStatus(3);
    iniciar(reativarPontoRegistro(contexto(correcoesDia(1, kCorrecoesAna, 7)), 3));
    PontoInvalidarDialog *dialog = dialogo(u"Reativar batida?"_s);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([dialog] { return dialog->motivoField()->editor()->hasFocus(); }));
    // `ok` has two characters, one short of the minimum, so the button stays disabled. The `!`
    // brings the reason to three.
    typeThroughWindow(route, u"ok"_s);
    EXPECT_FALSE(dialog->confirmarButton()->isEnabled());
    typeThroughWindow(route, u"!"_s);
    clickThroughWindow(dialog->confirmarButton());
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_TRUE(*resultado);
    const QJsonObject corpo = corpoStatus(3);
    EXPECT_EQ(corpo.value(u"status"_s), u"ATIVO"_s);
    EXPECT_EQ(corpo.value(u"motivo"_s), u"ok!"_s);
    EXPECT_EQ(corpo.value(u"confirmar_inconsistencia"_s), QJsonValue(true));
    // Category and origin describe an invalidation, so a reactivation leaves both keys out instead
    // of sending them empty.
    EXPECT_FALSE(corpo.contains(u"categoria"_s));
    EXPECT_FALSE(corpo.contains(u"origem_invalidacao"_s));
    EXPECT_TRUE(waitForSnack(u"Batida reativada."_s));
}

// HR's confirmation with an empty note sends no note; a refusal is told; a
// user who is no HR manager is asked nothing.
TEST_F(PontoCorrecoesFlowTest, TheHrConfirmationSendsItsNoteOnlyWhenTyped) {
    service.on(u"PATCH"_s, correcoesConfirmarPath(4), FakeReply::json(QJsonObject{{u"item"_s, QJsonObject{}}}));
    // The punch list is empty because this flow gets by with the id alone; no day count is
    // involved.
    iniciar(confirmarInvalidacaoRh(contexto({}), 4));
    answerRoute(u"Confirmar invalidacao?"_s, u"Confirmar"_s);
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_TRUE(*resultado);
    ASSERT_EQ(service.count(u"PATCH"_s, correcoesConfirmarPath(4)), 1);
    EXPECT_FALSE(service.lastRequest(u"PATCH"_s, correcoesConfirmarPath(4)).json().toObject().contains(u"observacao"_s));
    EXPECT_TRUE(waitForSnack(u"Invalidacao confirmada pelo RH."_s));

    // The same method and path now answers with a failure, which the second run meets.
    service.on(u"PATCH"_s, correcoesConfirmarPath(4), FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 500));
    iniciar(confirmarInvalidacaoRh(contexto({}), 4));
    route = waitForRoute(u"Confirmar invalidacao?"_s);
    ASSERT_TRUE(route);
    // Gives the dialog a turn of the event loop to settle before keys are sent to it.
    pumpEvents();
    typeThroughWindow(route, u" revisado "_s);
    answerRoute(u"Confirmar invalidacao?"_s, u"Confirmar"_s);
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_FALSE(*resultado);
    // The note is trimmed before it is sent: ` revisado ` arrives as `revisado`.
    EXPECT_EQ(service.lastRequest(u"PATCH"_s, correcoesConfirmarPath(4)).json().toObject().value(u"observacao"_s),
              u"revisado"_s);
    EXPECT_TRUE(waitForSnack(u"Falha ao confirmar invalidacao."_s));

    iniciar(confirmarInvalidacaoRh(contexto({}, std::nullopt, false), 4));
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_FALSE(*resultado);
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // The two requests are those of the earlier runs; the third run added none.
    EXPECT_EQ(service.count(u"PATCH"_s, correcoesConfirmarPath(4)), 2);
}

// The banner's one-step action, confirmed: an automatic duplicate with the
// fixed reason, acknowledged because the day is left odd (no warning shown,
// no service check).
TEST_F(PontoCorrecoesFlowTest, TheBannersInvalidationConfirmedSendsAnAutomaticDuplicate) {
    // Punches 1 and 2 are 40 seconds apart. Under `HH:mm` both read 08:00, which is why the
    // message below shows the same time for the punch and its base.
    QList<QJsonObject> registros{correcoesBatida(1, u"08:00:00"_s, kCorrecoesAna, 7),
                                 correcoesBatida(2, u"08:00:40"_s, kCorrecoesAna, 7),
                                 correcoesBatida(3, u"12:00:00"_s, kCorrecoesAna, 7),
                                 correcoesBatida(4, u"13:00:00"_s, kCorrecoesAna, 7)};
    respostaStatus(2);
    const PontoCorrecaoContexto ctx = contexto(registros, u"cod:7"_s);
    auto *layout = new QVBoxLayout(&tab);
    // The flag at the end of each call picks the path: true asks for a short confirmation and
    // sends the fixed values, false opens the full dialog. `ctx` is captured by copy, so each
    // click starts from the same punches. The ignore callback stays empty because this test does
    // not press that button.
    auto *banner = new PontoDuplicataAlertaBanner(
        {PontoDuplicataSugestao(2, registros.at(1), u"08:00"_s)}, u"HH:mm"_s,
        [this, ctx](PontoDuplicataSugestao s) { iniciar(invalidarDuplicataSugerida(ctx, std::move(s), true)); },
        [this, ctx](PontoDuplicataSugestao s) { iniciar(invalidarDuplicataSugerida(ctx, std::move(s), false)); },
        {}, &tab);
    layout->addWidget(banner);
    layout->addStretch(1);
    pumpEvents();

    // Cancelled first: nothing is sent.
    clickThroughWindow(findButton(banner, u"Invalidar duplicata"_s));
    // The route is looked up by its message instead of its title, which checks the whole wording
    // as well.
    answerRoute(u"A batida 08:00 sera marcada como invalida (categoria Duplicata).\n\nBase proxima: 08:00"_s,
                u"Cancelar"_s);
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_FALSE(*resultado);
    EXPECT_EQ(service.count(u"PATCH"_s, correcoesStatusPath(2)), 0);

    // The cancelled run left the banner in place, so the same suggestion can be tried again.
    clickThroughWindow(findButton(banner, u"Invalidar duplicata"_s));
    ASSERT_TRUE(waitForRoute(u"Invalidar duplicata?"_s));
    answerRoute(u"Invalidar duplicata?"_s, u"Invalidar"_s);
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_TRUE(*resultado);
    const QJsonObject corpo = corpoStatus(2);
    EXPECT_EQ(corpo.value(u"status"_s), u"INVALIDADO"_s);
    EXPECT_EQ(corpo.value(u"categoria"_s), u"DUPLICATA"_s);
    EXPECT_EQ(corpo.value(u"origem_invalidacao"_s), u"AUTOMATICA"_s);
    EXPECT_EQ(corpo.value(u"motivo"_s), u"Duplicata detectada automaticamente"_s);
    EXPECT_EQ(corpo.value(u"confirmar_inconsistencia"_s), QJsonValue(true));
    // The day count is settled locally, 4 - 1 = 3, so there is nothing left to ask the service.
    EXPECT_EQ(service.count(u"POST"_s, correcoesConsistenciaPath(2)), 0);
    EXPECT_TRUE(waitForSnack(u"Duplicata invalidada."_s));

    // "Invalidar manualmente" opens the normal dialog with "Duplicata" chosen.
    clickThroughWindow(findButton(banner, u"Invalidar manualmente"_s));
    // This flow is left waiting on its dialog when the test ends; `TearDown` closes it.
    PontoInvalidarDialog *dialog = dialogo(u"Invalidar batida?"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->categoriaCombo()->currentText(), u"Duplicata"_s);
}
