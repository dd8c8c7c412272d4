/*
 * Tests the dialog that edits one employee's weekly schedule and, at the end, the week editor by
 * itself. Opening asks the service for a stored schedule and falls back on the company's week;
 * edits stay in the dialog until "Salvar" posts them as one body. The tests follow that path: set
 * the answers, open with abrir, edit through the widgets, then compare the dialog's state with the
 * body the service received. A refused save must leave the dialog open and able to save again, so
 * the result is filled only by a save that succeeds or by closing.
 */
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_time_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/utils/money_cents.h"
#include "presentation/features/employees/state/escala_colaborador_form.h"
#include "presentation/features/employees/widgets/escala_colaborador_dialog.h"
#include "presentation/features/employees/widgets/ponto_horario_semana_editor.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Reading and saving share this path, so requests are told apart by their method.
const QString kDialogEscalaPath = u"/api/ponto/escala"_s;

// The 7 comes back in the query of the read and in the saved body, and the name forms the title
// abrir looks for. The company's week passed here is what the dialog edits when nothing is stored.
QCoro::Task<> abrirEscalaInto(QWidget *host, std::optional<std::optional<bool>> &resultado) {
    resultado = co_await mostrarDialogoEscalaColaborador(host, 7, SalesLocalDataSource(),
                                                         PontoJornadaConfig::padraoSemanal(), u"Ana Souza"_s);
}

// Both days get the same hours, 08:00 to 12:00 and 13:00 to 17:00, which makes 8 hours of work and
// is the divisor of the per-hour values. Without a valor the key is left out rather than sent as
// null.
QJsonObject escalaDiaGuardado(int diaSemana, const QString &modo, std::optional<double> valor) {
    QJsonObject dia{{u"dia_semana"_s, diaSemana},         {u"trabalha"_s, true},
                    {u"entrada"_s, u"08:00"_s},          {u"saida_intervalo"_s, u"12:00"_s},
                    {u"volta_intervalo"_s, u"13:00"_s},  {u"saida"_s, u"17:00"_s},
                    {u"usa_intervalo"_s, true},          {u"modo_valor_diaria"_s, modo}};
    if (valor) {
        dia.insert(u"valor_diaria"_s, *valor);
    }
    return dia;
}

// Monday on its own rate of 120 from 08:00 to 17:00 with an hour's break;
// Tuesday on the rule's base.
QJsonObject escalaGuardada() {
    // Identifier 9, "Turno A" and tolerance 10 all differ from what a new schedule is saved with
    // (no identifier, "Padrao seg-sex", 15), so a saved body shows which identity it carries.
    // Having just two days also tells it from the company's week.
    return QJsonObject{{u"item"_s, QJsonObject{{u"id"_s, 9},
                                              {u"codigo_funcionario"_s, 7},
                                              {u"nome"_s, u"Turno A"_s},
                                              {u"tolerancia_minutos"_s, 10},
                                              {u"dias"_s, QJsonArray{escalaDiaGuardado(1, u"personalizado"_s, 120.0),
                                                                     escalaDiaGuardado(2, u"herda_base"_s, {})}}}}};
}

// No stored schedule is set here: a test that wants one sets the answer to the read before abrir,
// and the others start from the company's week.
class EscalaColaboradorDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // Saving succeeds unless a test sets another answer later, as the refused save does.
        service.on(u"POST"_s, kDialogEscalaPath, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
        window.resize(1366, 768);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Closes what is still open while the window and resultado exist, because the coroutine writes
    // to resultado when its dialog ends.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Null means that the dialog did not open or did not finish loading, so callers assert the
    // result first.
    EscalaColaboradorDialog *abrir() {
        abrindo.emplace(abrirEscalaInto(&window, resultado));
        route = waitForRoute(u"Escala - Ana Souza"_s);
        if (!route) {
            return nullptr;
        }
        auto *dialog = route->findChild<EscalaColaboradorDialog *>();
        if (!waitUntil([dialog] { return !dialog->isLoading(); })) {
            return nullptr;
        }
        return dialog;
    }

    // Gives null for a missing widget and also once the route is gone, which lets the tests check
    // absence with it. Waits call it again on each try, since blocks appear and disappear as the
    // schedule changes.
    template <typename W>
    W *achar(const QString &nome) {
        return route ? route->findChild<W *>(nome) : nullptr;
    }

    // Clicks and returns without waiting; the caller waits for the result or for the message it
    // expects.
    void salvar() {
        QAbstractButton *button = findButton(route, u"Salvar"_s);
        ASSERT_TRUE(button);
        clickThroughWindow(button);
    }

    // Takes the latest save, so after a refused one and a successful one this is the body of the
    // second.
    QJsonObject corpoSalvo() const { return service.lastRequest(u"POST"_s, kDialogEscalaPath).json().toObject(); }

    QWidget window;
    std::optional<QCoro::Task<>> abrindo;
    std::optional<std::optional<bool>> resultado;
    QPointer<QuarvDialogRoute> route;
};

// Searches by the day's number and not by its position. A missing day gives an empty object, which
// reads as false, 0 and empty text, so the tests also compare a value that is not empty.
QJsonObject escalaDiaDoCorpo(const QJsonObject &corpo, int diaSemana) {
    for (const QJsonValue &dia : corpo.value(u"dias"_s).toArray()) {
        if (dia.toObject().value(u"dia_semana"_s).toInt() == diaSemana) {
            return dia.toObject();
        }
    }
    return {};
}

}  // namespace

// Nothing stored: the company's week, every working day on the rule's base;
// saving creates "Padrao seg-sex" without an identifier and closes with true.
TEST_F(EscalaColaboradorDialogTest, WithoutAStoredScheduleTheCompanyWeekIsEditedAndSavedAsTheDefault) {
    EscalaColaboradorDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kDialogEscalaPath).query.queryItemValue(u"codigo_funcionario"_s), u"7"_s);
    // The expected number of days is worked out from the same company week, so the test does not
    // fix it by hand.
    EXPECT_EQ(dialog->diasEditor().size(), PontoEscalaConfig::padraoSemanal(7, PontoJornadaConfig::padraoSemanal()).dias.size());
    auto *herda = achar<QRadioButton>(u"escalaModo1_herda_base"_s);
    ASSERT_TRUE(herda);
    EXPECT_TRUE(herda->isChecked());
    // A day on the rule's base has no rate of its own to edit, so its field does not exist.
    EXPECT_FALSE(achar<QLineEdit>(u"escalaValorDoDia1"_s));

    salvar();
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, std::optional<bool>(true));
    const QJsonObject corpo = corpoSalvo();
    EXPECT_FALSE(corpo.contains(u"id"_s));
    EXPECT_EQ(corpo.value(u"nome"_s).toString(), u"Padrao seg-sex"_s);
    EXPECT_EQ(corpo.value(u"codigo_funcionario"_s).toInt(), 7);
    EXPECT_EQ(corpo.value(u"tolerancia_minutos"_s).toInt(), 15);
    EXPECT_EQ(escalaDiaDoCorpo(corpo, 1).value(u"modo_valor_diaria"_s).toString(), u"herda_base"_s);
}

// A stored schedule: its own rate shows per hour; typed decimals count and
// letters do not; a day switched off loses its block but keeps its rate; a
// refused save keeps every edit, and the next one keeps identifier and name.
TEST_F(EscalaColaboradorDialogTest, AStoredScheduleKeepsItsEditsThroughARefusedSaveAndItsIdentityThroughTheNext) {
    service.on(u"GET"_s, kDialogEscalaPath, FakeReply::json(escalaGuardada()));
    EscalaColaboradorDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->diasEditor().size(), 2);
    auto *porHora = achar<QLabel>(u"escalaValorHora1"_s);
    ASSERT_TRUE(porHora);
    // 120 for the day over 8 working hours, 4 before the break and 4 after it, gives 15 an hour.
    EXPECT_EQ(porHora->text(), u"Valor/hora neste dia: "_s + brlCurrencyText(15.0));
    // Fixes the written form as well; the comparison above uses the formatter on its expected side
    // and would follow a change in it.
    EXPECT_TRUE(porHora->text().contains(u"15,00"_s));
    auto *campo = achar<QLineEdit>(u"escalaValorDoDia1"_s);
    ASSERT_TRUE(campo);
    EXPECT_EQ(campo->text(), u"120,00"_s);

    campo->selectAll();
    QTest::keyClicks(campo, u"12,5"_s);
    EXPECT_EQ(dialog->valoresDiarios().value(1).valorDiaria, std::optional<double>(12.5));
    campo->selectAll();
    QTest::keyClicks(campo, u"abc"_s);
    // Text that cannot be read leaves the last good rate in place while the field goes on showing
    // what was typed, so the two differ here on purpose.
    EXPECT_EQ(dialog->valoresDiarios().value(1).valorDiaria, std::optional<double>(12.5));
    EXPECT_EQ(campo->text(), u"abc"_s);
    // A rate that does not read is named in the per-hour line and stops the
    // save; "1.500" is fifteen hundred, "0,001" and "1e3" are no amounts.
    EXPECT_EQ(porHora->text(), EscalaTexts::kValorDiarioInvalido);
    // The loop compares with this count to prove that none of the refused texts led to a request.
    const int postsAntes = service.count(u"POST"_s, kDialogEscalaPath);
    for (const QString &recusado : {u"abc"_s, u"0,001"_s, u"1e3"_s}) {
        SCOPED_TRACE(recusado.toStdString());
        // The keys are sent to the window, so the field must have the focus. It is clicked in
        // every round because "Salvar" was clicked in between.
        clickThroughWindow(campo);
        campo->selectAll();
        typeThroughWindow(campo->window(), recusado);
        salvar();
        ASSERT_TRUE(waitForSnack(EscalaTexts::kValorDiarioInvalido));
        EXPECT_EQ(service.count(u"POST"_s, kDialogEscalaPath), postsAntes);
        EXPECT_FALSE(resultado.has_value());
    }
    clickThroughWindow(campo);
    campo->selectAll();
    typeThroughWindow(campo->window(), u"1.500"_s);
    EXPECT_EQ(dialog->valoresDiarios().value(1).valorDiaria, std::optional<double>(1500.0));
    // 1500 over the same 8 hours is 187.5.
    EXPECT_EQ(porHora->text(), u"Valor/hora neste dia: "_s + brlCurrencyText(187.5));
    // Leaves Monday with a rate of 12.5 behind a text that does not read. The saves further down
    // still reach the service, because by then the day is off and its block is gone, and they
    // carry the 12.5.
    campo->selectAll();
    QTest::keyClicks(campo, u"12,5"_s);
    campo->selectAll();
    QTest::keyClicks(campo, u"abc"_s);

    // Tuesday goes on its own rate, starting at 0, then back: the mode alone changes.
    auto *proprio = achar<QRadioButton>(u"escalaModo2_personalizado"_s);
    ASSERT_TRUE(proprio);
    proprio->click();
    // The block with the new field may be built after the click returns, so the test waits for it.
    ASSERT_TRUE(waitUntil([this] { return achar<QLineEdit>(u"escalaValorDoDia2"_s) != nullptr; }));
    // The rate starts at 0 and is not copied from Monday. Tuesday stays in this mode until the
    // save.
    EXPECT_EQ(dialog->valoresDiarios().value(2).valorDiaria, std::optional<double>(0.0));

    // Monday off: its block goes.
    PontoHorarioSemanaEditor *editor = dialog->editor();
    // The 0 is the position in the list, as in the names that start with "pontoDia"; the names
    // that start with "escala" carry the day's number. Monday is therefore 0 here and 1 in
    // "escalaValorDia1".
    editor->setCardAberto(0, true);
    auto *trabalha = achar<QCheckBox>(u"pontoDiaTrabalha0"_s);
    ASSERT_TRUE(trabalha);
    trabalha->click();
    ASSERT_TRUE(waitUntil([this] { return achar<QWidget>(u"escalaValorDia1"_s) == nullptr; }));
    EXPECT_TRUE(achar<QWidget>(u"escalaValorDia2"_s));
    EXPECT_FALSE(dialog->diasEditor().at(0).trabalha);

    service.on(u"POST"_s, kDialogEscalaPath, FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 500));
    salvar();
    ASSERT_TRUE(waitForSnack(u"Falha ao salvar escala."_s));
    EXPECT_TRUE(stillOpen(route));
    EXPECT_FALSE(resultado.has_value());
    // The dialog has to leave the saving state after the refusal, or the second "Salvar" below
    // could not go through.
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_FALSE(dialog->diasEditor().at(0).trabalha);
    EXPECT_EQ(dialog->valoresDiarios().value(1).valorDiaria, std::optional<double>(12.5));

    // Nothing is edited between the two saves, so the next body shows what the dialog kept through
    // the refusal.
    service.on(u"POST"_s, kDialogEscalaPath, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    salvar();
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, std::optional<bool>(true));
    const QJsonObject corpo = corpoSalvo();
    EXPECT_EQ(corpo.value(u"id"_s).toInt(), 9);
    EXPECT_EQ(corpo.value(u"nome"_s).toString(), u"Turno A"_s);
    EXPECT_EQ(corpo.value(u"tolerancia_minutos"_s).toInt(), 10);
    const QJsonObject segunda = escalaDiaDoCorpo(corpo, 1);
    // The day is sent as off together with its mode and rate, so the rate is still there if the
    // day is switched on again.
    EXPECT_FALSE(segunda.value(u"trabalha"_s).toBool());
    EXPECT_EQ(segunda.value(u"modo_valor_diaria"_s).toString(), u"personalizado"_s);
    EXPECT_DOUBLE_EQ(segunda.value(u"valor_diaria"_s).toDouble(), 12.5);
    const QJsonObject terca = escalaDiaDoCorpo(corpo, 2);
    EXPECT_EQ(terca.value(u"modo_valor_diaria"_s).toString(), u"personalizado"_s);
    // The change of mode did not touch the hours that came from the service.
    EXPECT_EQ(terca.value(u"entrada"_s).toString(), u"08:00"_s);
}

// "Usar jornada padrao da empresa" drops the stored identity and rates.
TEST_F(EscalaColaboradorDialogTest, UsingTheCompanyJourneySavesWithoutIdentifierUnderTheDefaultName) {
    service.on(u"GET"_s, kDialogEscalaPath, FakeReply::json(escalaGuardada()));
    EscalaColaboradorDialog *dialog = abrir();
    ASSERT_TRUE(dialog);
    auto *usar = achar<QToolButton>(u"escalaUsarPadrao"_s);
    ASSERT_TRUE(usar);
    scrollIntoView(usar);
    clickThroughWindow(usar);
    // The stored schedule has two days, so more than two means the company's week has taken its
    // place.
    ASSERT_TRUE(waitUntil([dialog] { return dialog->diasEditor().size() > 2; }));
    EXPECT_FALSE(achar<QLineEdit>(u"escalaValorDoDia1"_s));

    salvar();
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    const QJsonObject corpo = corpoSalvo();
    EXPECT_FALSE(corpo.contains(u"id"_s));
    EXPECT_EQ(corpo.value(u"nome"_s).toString(), u"Padrao seg-sex"_s);
    EXPECT_EQ(escalaDiaDoCorpo(corpo, 1).value(u"modo_valor_diaria"_s).toString(), u"herda_base"_s);
}

// The week editor on its own: a time picked on the dial replaces that one
// field and hands the whole list on; a dismissed dial changes nothing; hidden
// times stay when the break goes off; the tolerance reports whole numbers only.
TEST(PontoHorarioSemanaEditorTest, ChangesComeAsWholeListsAndHiddenTimesStay) {
    // The scripted dial goes into the scope before the editor opens one. Its time is the next
    // answer, an empty time plays a dismissed dial, and shown keeps the times it was opened with.
    auto &picker = putInScope<PtBrTimePicker, ScriptedTimePicker>();
    PontoJornadaDiaConfig segunda;
    segunda.diaSemana = 1;
    PontoJornadaDiaConfig sabado;
    sabado.diaSemana = 6;
    sabado.trabalha = false;
    // One entry is added for each reported change, so the size counts the changes. Both lists are
    // declared before the editor because its callbacks hold references to them.
    QList<QList<PontoJornadaDiaConfig>> mudancas;
    QList<int> tolerancias;
    // No tolerance is given, and the field then shows 15, as checked further down.
    PontoHorarioSemanaEditor editor({.dias = {segunda, sabado},
                                     .onChanged = [&](QList<PontoJornadaDiaConfig> dias) { mudancas.append(dias); },
                                     .mostrarTolerancia = true,
                                     .toleranciaMinutos = std::nullopt,
                                     .onTolerancia = [&](int minutos) { tolerancias.append(minutos); }});
    editor.resize(500, 700);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    auto *cabecalho = editor.findChild<QToolButton *>(u"pontoDiaCabecalho1"_s);
    ASSERT_TRUE(cabecalho);
    // Position 1 holds Saturday, day number 6. A day off says "Folga" in its header.
    EXPECT_TRUE(cabecalho->text().startsWith(u"Sabado\nFolga"_s));
    EXPECT_FALSE(editor.cardAberto(0));
    editor.setCardAberto(0, true);

    // Looks the button up at each use, so no pointer is kept from before a change that may rebuild
    // the card.
    auto entrada = [&editor] { return editor.findChild<QPushButton *>(u"pontoDiaHora0_Entrada"_s); };
    ASSERT_TRUE(entrada());
    EXPECT_EQ(entrada()->text(), u"08:00"_s);
    picker.time = QTime(7, 15);
    entrada()->click();
    ASSERT_TRUE(waitUntil([&] { return !mudancas.isEmpty(); }));
    // The dial opened on the time the button was showing.
    EXPECT_EQ(picker.shown.value(0), QTime(8, 0));
    EXPECT_EQ(mudancas.last().at(0).entrada, (PontoHora{7, 15}));
    EXPECT_EQ(mudancas.last().at(0).saida, segunda.saida);
    // The untouched day is in the list too, so the receiver can store the list as it comes without
    // merging.
    EXPECT_EQ(mudancas.last().at(1), sabado);

    picker.time.reset();
    entrada()->click();
    // Lets the dismissed dial finish first; without this the count could be checked before a wrong
    // change had arrived.
    pumpEvents();
    EXPECT_EQ(mudancas.size(), 1);

    auto *intervalo = editor.findChild<QCheckBox *>(u"pontoDiaIntervalo0"_s);
    ASSERT_TRUE(intervalo);
    intervalo->click();
    ASSERT_EQ(mudancas.size(), 2);
    EXPECT_FALSE(mudancas.last().at(0).usaIntervalo);
    // Switching the break off changes the flag alone. The two times stay in the day although their
    // buttons go, so switching it on again can bring them back.
    EXPECT_EQ(mudancas.last().at(0).saidaIntervalo, segunda.saidaIntervalo);
    EXPECT_EQ(mudancas.last().at(0).voltaIntervalo, segunda.voltaIntervalo);
    // Hands the reported list back as the owner of the editor would. The break's buttons go, and
    // the card the user had open must not close.
    editor.setDias(mudancas.last());
    EXPECT_FALSE(editor.findChild<QPushButton *>(u"pontoDiaHora0_Saida p/ intervalo"_s));
    EXPECT_TRUE(editor.cardAberto(0));

    auto *tolerancia = editor.findChild<QLineEdit *>(u"pontoToleranciaMinutos"_s);
    ASSERT_TRUE(tolerancia);
    EXPECT_EQ(tolerancia->text(), u"15"_s);
    tolerancia->selectAll();
    QTest::keyClicks(tolerancia, u"ab"_s);
    EXPECT_TRUE(tolerancias.isEmpty());
    tolerancia->selectAll();
    QTest::keyClicks(tolerancia, u"20"_s);
    // Typing "20" may report 2 on the way, so just the last value counts. value() gives 0 on an
    // empty list, which would fail the comparison instead of reading out of range.
    EXPECT_EQ(tolerancias.value(tolerancias.size() - 1), 20);

    // Locking reaches the widgets already on screen, both the time buttons and the tolerance
    // field.
    editor.setEditable(false);
    EXPECT_FALSE(entrada()->isEnabled());
    EXPECT_FALSE(tolerancia->isEnabled());
}
