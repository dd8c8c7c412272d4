/*
 * Records a punch by hand through the dialog and checks the choice of employee, the day and time,
 * the posted body and the answer. The fixture fixes the clock at 10:11:12 on 10 March 2025,
 * registers a successful reply and opens the dialog through a coroutine that stores its answer.
 * `days` and `times` from the base fixture stand in for the pickers: a test sets what they return
 * before it clicks, then reads what they were shown.
 */
#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/employees/widgets/ponto_manual_dialog.h"
#include "presentation/widgets/form_text_field.h"

#include <QComboBox>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kPontoManualPath = u"/api/ponto/registros/manual"_s;

// `resultado` has four states: empty while the dialog is open, an empty inner value when it was
// dismissed from outside, false after "Cancelar" and true once the punch is recorded.
QCoro::Task<> abrirPontoManualInto(QWidget *host, std::optional<qint64> codigo, std::optional<QString> nome,
                                   QList<PontoColaboradorOpcao> opcoes, std::optional<std::optional<bool>> &resultado) {
    resultado = co_await mostrarDialogoRegistroPontoManual(host, codigo, std::move(nome), std::move(opcoes),
                                                           SalesLocalDataSource());
}

// The second choice has no `codigo` and cannot be picked, so the dialog lists two employees out of
// these three.
const QList<PontoColaboradorOpcao> kPontoManualOpcoes{
    {.ref = u"52998224725"_s, .nome = u"Ana Souza"_s, .codigo = 7},
    {.ref = u"39053344705"_s, .nome = u"Sem cadastro"_s},
    {.ref = u"11144477735"_s, .nome = u"Bruno Lima"_s, .codigo = 8},
};

class PontoManualDialogTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        service.on(u"POST"_s, kPontoManualPath, FakeReply::json(QJsonObject{{u"item"_s, QJsonObject{{u"id"_s, 91}}}}));
        ASSERT_NO_FATAL_FAILURE(showWindow(window));
    }

    // Clears the last answer so that a test can open the dialog several times. `codigo` is the
    // employee to preselect, if there is one; null comes back when the route does not appear.
    PontoManualDialog *abrir(std::optional<qint64> codigo, std::optional<QString> nome = std::nullopt,
                             QList<PontoColaboradorOpcao> opcoes = kPontoManualOpcoes) {
        resultado.reset();
        abrindo.emplace(abrirPontoManualInto(&window, codigo, std::move(nome), std::move(opcoes), resultado));
        route = waitForRoute(u"Incluir ponto manual"_s);
        return route ? route->findChild<PontoManualDialog *>() : nullptr;
    }

    // Looked up on each call, so it follows `route` when a test opens another dialog.
    QAbstractButton *salvar() const { return findButton(route, u"Salvar"_s); }

    // Finds the button by object name, since the captions of the day and time buttons change with
    // what is picked.
    void clicar(const QString &nome) {
        auto *botao = route->findChild<QAbstractButton *>(nome);
        ASSERT_TRUE(botao) << nome.toStdString();
        scrollIntoView(botao);
        clickThroughWindow(botao);
    }

    // The body of the latest post, so after a second attempt it is the second one.
    QJsonObject corpoEnviado() const { return service.lastRequest(u"POST"_s, kPontoManualPath).json().toObject(); }

    // The odd seconds are there to be seen: 12 must survive when nothing is picked and become 00
    // when a time is.
    FakeClock clock{QDateTime(QDate(2025, 3, 10), QTime(10, 11, 12))};
    ScopedClock usingClock{&clock};
    QWidget window;
    std::optional<QCoro::Task<>> abrindo;
    std::optional<std::optional<bool>> resultado;
    QPointer<QuarvDialogRoute> route;
};

}  // namespace

// The tab's employee comes preselected; the day and the time come from the
// pickers (the day between a year ago and tomorrow, the dial at the current
// minute) with the seconds at 0; a blank reason is left out; true once the
// punch is recorded.
TEST_F(PontoManualDialogTest, PickedDayAndTimeAreSentWithoutSecondsAndABlankReasonIsLeftOut) {
    PontoManualDialog *dialog = abrir(7);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->colaboradores());
    // Two, because the choice without a code is left out.
    EXPECT_EQ(dialog->colaboradores()->count(), 2);
    EXPECT_EQ(dialog->colaboradores()->currentText(), u"Ana Souza \u00B7 529.982.247-25"_s);
    ASSERT_TRUE(salvar());
    EXPECT_TRUE(salvar()->isEnabled());
    EXPECT_TRUE(routeShows(route, u"Batida: 10/03/2025 10:11"_s));

    days->date = QDate(2025, 3, 7);
    ASSERT_NO_FATAL_FAILURE(clicar(u"pontoManualData"_s));
    ASSERT_TRUE(waitUntil([this] { return routeShows(route, u"Data: 07/03/2025"_s); }));
    EXPECT_EQ(days->offered, (QPair<QDate, QDate>(QDate(2024, 3, 10), QDate(2025, 3, 11))));
    EXPECT_EQ(days->shown, QDate(2025, 3, 10));

    times->time = QTime(8, 5);
    ASSERT_NO_FATAL_FAILURE(clicar(u"pontoManualHorario"_s));
    ASSERT_TRUE(waitUntil([this] { return routeShows(route, u"Horario: 08:05"_s); }));
    // Asked once, and shown 10:11 with no seconds although the clock stands at 10:11:12.
    EXPECT_EQ(times->shown, (QList<QTime>{QTime(10, 11)}));
    EXPECT_TRUE(routeShows(route, u"Batida: 07/03/2025 08:05"_s));

    auto *motivo = route->findChild<FormTextField *>(u"pontoManualMotivo"_s);
    ASSERT_TRUE(motivo);
    // Three blanks trim to nothing, so the key is absent from the body rather than sent as an
    // empty text.
    motivo->setText(u"   "_s);
    clickThroughWindow(salvar());
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, std::optional<bool>(true));
    const QJsonObject corpo = corpoEnviado();
    EXPECT_EQ(corpo.value(u"codigo_funcionario"_s).toInteger(), 7);
    // The picked 08:05 goes out with 00 seconds; the 12 of the clock is not carried over.
    EXPECT_EQ(corpo.value(u"data_hora"_s).toString(), u"2025-03-07 08:05:00"_s);
    EXPECT_FALSE(corpo.contains(u"motivo"_s));
}

// Untouched, the punch is the current moment to the second; a refusal keeps
// the dialog and its entries, and the same punch goes again.
TEST_F(PontoManualDialogTest, AFailureKeepsTheEntriesAndTheCurrentMomentKeepsItsSeconds) {
    // Replaces the set-up's reply, so the first save fails with status 500.
    service.on(u"POST"_s, kPontoManualPath, FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 500));
    PontoManualDialog *dialog = abrir(8);
    ASSERT_TRUE(dialog);
    auto *motivo = route->findChild<FormTextField *>(u"pontoManualMotivo"_s);
    ASSERT_TRUE(motivo);
    // The blanks around the text tell the two apart: the field keeps them after the failure, the
    // body is sent without them.
    motivo->setText(u"  esqueceu na chegada  "_s);
    clickThroughWindow(salvar());
    ASSERT_TRUE(waitForSnack(u"Falha ao registrar ponto manual."_s));
    // The second save must not be clicked while the dialog is still busy with the first.
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isSaving(); }));
    EXPECT_TRUE(stillOpen(route));
    EXPECT_FALSE(resultado.has_value());
    EXPECT_EQ(motivo->text(), u"  esqueceu na chegada  "_s);
    EXPECT_EQ(corpoEnviado().value(u"data_hora"_s).toString(), u"2025-03-10 10:11:12"_s);
    EXPECT_EQ(corpoEnviado().value(u"motivo"_s).toString(), u"esqueceu na chegada"_s);

    // Here the id is at the top level, while the set-up's reply has it inside `item`; the dialog
    // takes both as recorded.
    service.on(u"POST"_s, kPontoManualPath, FakeReply::json(QJsonObject{{u"id"_s, 92}}));
    clickThroughWindow(salvar());
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, std::optional<bool>(true));
    // Exactly one post for each click.
    EXPECT_EQ(service.count(u"POST"_s, kPontoManualPath), 2);
    EXPECT_EQ(corpoEnviado().value(u"codigo_funcionario"_s).toInteger(), 8);
}

// "Salvar" waits for an employee: none chosen from the list, or no list and
// no employee from the tab; a tab's employee without choices shows by name.
TEST_F(PontoManualDialogTest, SaveStaysDisabledUntilThereIsAnEmployee) {
    // Each case leaves the dialog without a list to choose from, so the text shown and the state
    // of "Salvar" depend on `codigo` and `nome` alone.
    struct Case {
        const char *name;
        std::optional<qint64> codigo;
        std::optional<QString> nome;
        QList<PontoColaboradorOpcao> opcoes;
        QString mostra;
        bool habilitado;
    };
    // Only the choice without a code: the list is not empty, but there is nobody in it to pick.
    const QList<PontoColaboradorOpcao> semCodigo{kPontoManualOpcoes.at(1)};
    const Case cases[] = {
        {"no choice has a code, nobody given", std::nullopt, std::nullopt, semCodigo,
         u"Nenhum colaborador cadastrado."_s, false},
        {"no choices, the tab's employee", 7, u"Ana Souza"_s, {}, u"Ana Souza"_s, true},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(abrir(c.codigo, c.nome, c.opcoes)) << c.name;
        EXPECT_TRUE(routeShows(route, c.mostra)) << c.name;
        EXPECT_FALSE(route->findChild<QComboBox *>()) << c.name;
        EXPECT_EQ(salvar()->isEnabled(), c.habilitado) << c.name;
        // Every case opens a dialog with the same title, so this one has to be closed, and its
        // coroutine finished, before the next is awaited.
        route->closeWith(std::nullopt);
        ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); })) << c.name;
    }

    // With choices but no preselected employee, the list starts with nothing chosen.
    PontoManualDialog *dialog = abrir(std::nullopt);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(salvar()->isEnabled());
    QComboBox *lista = dialog->colaboradores();
    ASSERT_TRUE(lista);
    lista->setFocus(Qt::OtherFocusReason);
    // From no selection, Down picks an employee as a person at the keyboard would, and "Salvar"
    // becomes enabled.
    pressKeyThroughWindow(route, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([dialog] { return dialog->codigoSelecionado().has_value(); }));
    EXPECT_TRUE(salvar()->isEnabled());

    // A click beside the dialog dismisses it without an answer.
    tapBarrier(route);
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    // Dismissed from outside, the answer is empty, unlike the false that "Cancelar" gives.
    EXPECT_EQ(*resultado, std::nullopt);
    EXPECT_EQ(service.count(u"POST"_s, kPontoManualPath), 0);
}

// The employee is preselected, so "Salvar" was available; nothing is posted all the same.
TEST_F(PontoManualDialogTest, CancelAnswersFalseAndSendsNothing) {
    ASSERT_TRUE(abrir(7));
    clickThroughWindow(findButton(route, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, std::optional<bool>(false));
    EXPECT_EQ(service.count(u"POST"_s, kPontoManualPath), 0);
}
