/*
 * Drives the dialog that asks from which day to import punches, on a shown window with the clock
 * fixed at 10 March 2025, and checks the day it answers. A coroutine awaits the dialog and stores
 * the answer in the fixture, so each test opens it, clicks through the window and waits for that
 * answer to arrive. The calendar is stood in for by `days` from the base fixture, which records
 * what it was offered and hands back the date a test has set.
 */
#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/employees/widgets/ponto_importar_desde_dialog.h"
#include "presentation/widgets/dialog/quarv_styled_button.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The outer optional is empty while the dialog is open; the inner one is the dialog's answer,
// empty when it closed without a day. `resultado` is written only after the dialog closes, so what
// it refers to must outlive the coroutine.
QCoro::Task<> abrirImportarDesdeInto(QWidget *host, QDate inicial, std::optional<std::optional<QDate>> &resultado) {
    resultado = co_await mostrarDialogoImportarDesde(host, inicial, u"REP Portaria"_s);
}

class PontoImportarDesdeDialogTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion returns only from the function it is in; the wrapper makes the set-up
        // stop here as well.
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(showWindow(window));
    }

    // Clears the previous answer first, or a second opening in the same test would look answered
    // at once. Gives null when the route does not appear.
    PontoImportarDesdeDialog *abrir(QDate inicial) {
        resultado.reset();
        abrindo.emplace(abrirImportarDesdeInto(&window, inicial, resultado));
        route = waitForRoute(u"Importar registros do ponto"_s);
        return route ? route->findChild<PontoImportarDesdeDialog *>() : nullptr;
    }

    void pressionar(const QString &texto) {
        QAbstractButton *botao = findButton(route, texto);
        ASSERT_TRUE(botao) << texto.toStdString();
        clickThroughWindow(botao);
    }

    // Declared before `usingClock`, which holds its address: members go in reverse order, so the
    // clock outlives its scope.
    FakeClock clock{QDateTime(QDate(2025, 3, 10), QTime(16, 40))};
    ScopedClock usingClock{&clock};
    QWidget window;
    std::optional<QCoro::Task<>> abrindo;
    std::optional<std::optional<QDate>> resultado;
    QPointer<QuarvDialogRoute> route;
};

}  // namespace

// Untouched, "Importar" answers today on the tree's clock; the device's name
// heads the dialog.
TEST_F(PontoImportarDesdeDialogTest, ImportUntouchedAnswersToday) {
    // An invalid date means no day chosen beforehand, which is why today is expected below.
    ASSERT_TRUE(abrir(QDate()));
    EXPECT_TRUE(routeShows(route, u"REP Portaria"_s));
    EXPECT_TRUE(routeShows(route, u"10/03/2025"_s));
    ASSERT_NO_FATAL_FAILURE(pressionar(u"Importar"_s));
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, std::optional<QDate>(QDate(2025, 3, 10)));
    EXPECT_EQ(days->asked, 0);
}

// The calendar offers 1 January 2020 to a year after today, opens at the
// chosen day and says what it is for; a cancelled calendar changes nothing,
// a picked day is the answer.
TEST_F(PontoImportarDesdeDialogTest, TheCalendarIsBoundedAndAPickedDayIsTheAnswer) {
    PontoImportarDesdeDialog *dialog = abrir(QDate(2025, 3, 1));
    ASSERT_TRUE(dialog);
    days->date = std::nullopt;
    clickThroughWindow(dialog->botaoData());
    ASSERT_TRUE(waitUntil([this] { return days->asked == 1; }));
    EXPECT_EQ(days->offered, (QPair<QDate, QDate>(QDate(2020, 1, 1), QDate(2026, 3, 10))));
    EXPECT_EQ(days->shown, QDate(2025, 3, 1));
    ASSERT_EQ(days->said.size(), 1);
    EXPECT_EQ(days->said.first().helpText, u"Importar a partir de"_s);
    // A cancelled calendar leaves nothing visible to wait for, so pending events run before the
    // day is read again.
    pumpEvents();
    EXPECT_EQ(dialog->data(), QDate(2025, 3, 1));

    days->date = QDate(2025, 2, 3);
    clickThroughWindow(dialog->botaoData());
    ASSERT_TRUE(waitUntil([this] { return routeShows(route, u"03/02/2025"_s); }));
    ASSERT_NO_FATAL_FAILURE(pressionar(u"Importar"_s));
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, std::optional<QDate>(QDate(2025, 2, 3)));
}

TEST_F(PontoImportarDesdeDialogTest, CancelAndAClickBesideTheDialogGiveNoDay) {
    ASSERT_TRUE(abrir(QDate(2025, 3, 10)));
    ASSERT_NO_FATAL_FAILURE(pressionar(u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    // The wait has shown that the outer optional is filled; the inner one, compared here, must be
    // empty.
    EXPECT_EQ(*resultado, std::nullopt);

    ASSERT_TRUE(abrir(QDate(2025, 3, 10)));
    tapBarrier(route);
    ASSERT_TRUE(waitUntil([this] { return resultado.has_value(); }));
    EXPECT_EQ(*resultado, std::nullopt);
}
