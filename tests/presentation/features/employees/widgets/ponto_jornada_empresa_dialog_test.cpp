/*
 * Edits the company's weekly working hours in the dialog and checks both what it shows and the
 * body it posts. The fixture registers a successful reply, opens the dialog through a coroutine
 * that stores its answer, and reads the posted body back from the fake service. Days are counted
 * from 0 for Monday in the dialog's list and from 1 in the `dia_semana` of the body, so Wednesday
 * is 2 in one and 3 in the other.
 */
#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/employees/widgets/ponto_horario_semana_editor.h"
#include "presentation/features/employees/widgets/ponto_jornada_empresa_dialog.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kJornadaEmpresaPath = u"/api/ponto/jornada"_s;

// One optional is enough here: empty while the dialog is open, then true after a save or false
// after "Cancelar".
QCoro::Task<> abrirJornadaEmpresaInto(QWidget *host, PontoJornadaConfig jornada, std::optional<bool> &resultado) {
    resultado = co_await mostrarDialogoJornadaEmpresa(host, SalesLocalDataSource(), std::move(jornada));
}

// Monday off at 09:00-19:00, Tuesday 07:30 to 16:30 with its break at
// 11:30-12:30, Wednesday on the default 08:00 to 18:00.
PontoJornadaConfig jornadaSegundaDeFolga() {
    // Starts from the default week and changes two days; copyWith leaves the fields not named as
    // they were, so Tuesday remains a working day.
    PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    jornada.dias[0] = jornada.dias[0].copyWith({.entrada = PontoHora{9, 0}, .saida = PontoHora{19, 0},
                                                .trabalha = false});
    jornada.dias[1] = jornada.dias[1].copyWith({.entrada = PontoHora{7, 30},
                                                .saidaIntervalo = PontoHora{11, 30},
                                                .voltaIntervalo = PontoHora{12, 30},
                                                .saida = PontoHora{16, 30}});
    return jornada;
}

// Searches by `dia_semana` rather than by position, so the order of the days in the body does not
// matter. Gives an empty object when the day is missing.
QJsonObject jornadaEmpresaDiaDoCorpo(const QJsonObject &corpo, int diaSemana) {
    for (const QJsonValue &dia : corpo.value(u"dias"_s).toArray()) {
        if (dia.toObject().value(u"dia_semana"_s).toInt() == diaSemana) {
            return dia.toObject();
        }
    }
    return {};
}

class PontoJornadaEmpresaDialogTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        // The default reply accepts the save; a test that needs a refusal registers its own for
        // the same path before it saves.
        service.on(u"POST"_s, kJornadaEmpresaPath, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
        ASSERT_NO_FATAL_FAILURE(showWindow(window));
    }

    PontoJornadaEmpresaDialog *abrir(PontoJornadaConfig jornada) {
        abrindo.emplace(abrirJornadaEmpresaInto(&window, std::move(jornada), resultado));
        route = waitForRoute(u"Horario da empresa"_s);
        return route ? route->findChild<PontoJornadaEmpresaDialog *>() : nullptr;
    }

    // Scrolls first, because the click goes to a point of the window and must find the button in
    // view there.
    void clicar(const QString &texto) {
        QAbstractButton *botao = findButton(route, texto);
        ASSERT_TRUE(botao) << texto.toStdString();
        scrollIntoView(botao);
        clickThroughWindow(botao);
    }

    QJsonObject corpoSalvo() const { return service.lastRequest(u"POST"_s, kJornadaEmpresaPath).json().toObject(); }

    QWidget window;
    std::optional<QCoro::Task<>> abrindo;
    std::optional<bool> resultado;
    QPointer<QuarvDialogRoute> route;
};

}  // namespace

// The copy takes Tuesday's times to the other working days only; the saved
// journey's own times are Tuesday's, with the tolerance typed; true closes it.
TEST_F(PontoJornadaEmpresaDialogTest, WithMondayOffTuesdayLeadsTheCopyAndTheSavedTopLevelTimes) {
    // Monday has hours but is off, so the first working day, whose times are copied, is Tuesday.
    PontoJornadaEmpresaDialog *dialog = abrir(jornadaSegundaDeFolga());
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(clicar(u"Copiar horario do 1o dia util para os demais"_s));
    // Wednesday going from 08:00 to 07:30 shows that the copy is done; only then do the unchanged
    // days prove anything.
    ASSERT_TRUE(waitUntil([dialog] { return dialog->dias().at(2).entrada == PontoHora{7, 30}; }));
    // Monday and Saturday are off and keep their own 09:00 and 08:00.
    EXPECT_EQ(dialog->dias().at(0).entrada, (PontoHora{9, 0}));
    EXPECT_EQ(dialog->dias().at(5).entrada, (PontoHora{8, 0}));

    auto *tolerancia = route->findChild<QLineEdit *>(u"pontoToleranciaMinutos"_s);
    ASSERT_TRUE(tolerancia);
    // Selects the old number so that the typed one replaces it. A negative tolerance is accepted
    // and posted as -5.
    tolerancia->selectAll();
    QTest::keyClicks(tolerancia, u"-5"_s);
    ASSERT_NO_FATAL_FAILURE(clicar(u"Salvar"_s));
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(resultado, std::optional<bool>(true));

    const QJsonObject corpo = corpoSalvo();
    // Taken from Tuesday; Monday's hours would have given 09:00 and 19:00.
    EXPECT_EQ(corpo.value(u"entrada"_s).toString(), u"07:30"_s);
    EXPECT_EQ(corpo.value(u"saida_intervalo"_s).toString(), u"11:30"_s);
    EXPECT_EQ(corpo.value(u"volta_intervalo"_s).toString(), u"12:30"_s);
    EXPECT_EQ(corpo.value(u"saida"_s).toString(), u"16:30"_s);
    EXPECT_EQ(corpo.value(u"tolerancia_minutos"_s).toInt(), -5);
    EXPECT_FALSE(jornadaEmpresaDiaDoCorpo(corpo, 1).value(u"trabalha"_s).toBool());
    EXPECT_EQ(jornadaEmpresaDiaDoCorpo(corpo, 3).value(u"entrada"_s).toString(), u"07:30"_s);
    EXPECT_EQ(jornadaEmpresaDiaDoCorpo(corpo, 3).value(u"saida"_s).toString(), u"16:30"_s);
}

// A refused save keeps the dialog open with every edit, letters in the
// tolerance leave the previous value, and "Cancelar" then answers false.
TEST_F(PontoJornadaEmpresaDialogTest, ARefusedSaveKeepsTheEditsAndCancelAnswersFalse) {
    // Takes the place of the set-up's successful reply, so the save below is refused with status
    // 500.
    service.on(u"POST"_s, kJornadaEmpresaPath, FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 500));
    PontoJornadaEmpresaDialog *dialog = abrir(jornadaSegundaDeFolga());
    ASSERT_TRUE(dialog);
    // Opens Saturday's card so that its box can take the focus and the key.
    dialog->editor()->setCardAberto(5, true);
    pumpEvents();
    auto *sabado = route->findChild<QCheckBox *>(u"pontoDiaTrabalha5"_s);
    ASSERT_TRUE(sabado);
    // The box spans the card; Space on it as a person would tick it.
    sabado->setFocus(Qt::OtherFocusReason);
    pressKeyThroughWindow(route, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([dialog] { return dialog->dias().at(5).trabalha; }));
    auto *tolerancia = route->findChild<QLineEdit *>(u"pontoToleranciaMinutos"_s);
    ASSERT_TRUE(tolerancia);
    tolerancia->selectAll();
    QTest::keyClicks(tolerancia, u"20"_s);
    // The letters are typed over the selected "20", yet the dialog's tolerance stays 20, and that
    // is what the save posts.
    tolerancia->selectAll();
    QTest::keyClicks(tolerancia, u"dez"_s);
    EXPECT_EQ(dialog->toleranciaMinutos(), 20);

    ASSERT_NO_FATAL_FAILURE(clicar(u"Salvar"_s));
    ASSERT_TRUE(waitForSnack(u"Nao foi possivel salvar o horario."_s));
    // The message alone does not show that the save has ended, and "Cancelar" is pressed next.
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isSaving(); }));
    EXPECT_TRUE(stillOpen(route));
    EXPECT_FALSE(resultado.has_value());
    EXPECT_TRUE(dialog->dias().at(5).trabalha);
    // The service keeps refused requests too, so the body can still be read.
    EXPECT_EQ(corpoSalvo().value(u"tolerancia_minutos"_s).toInt(), 20);

    ASSERT_NO_FATAL_FAILURE(clicar(u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(resultado, std::optional<bool>(false));
}
