// The salary-base dialog on screen: what it starts with, what each model
// shows, the messages that keep it open, and the record it closes with.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "presentation/features/employees/widgets/salario_base_dialog.h"
#include "presentation/widgets/form_text_field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Opens the salary dialog over a host window, drives its fields as a user would and checks both
// the widgets and the record it returns. This coroutine waits for the dialog and writes its
// outcome into the fixture's result, while the fixture's open() starts it and finds the route that
// carries the dialog. The rule is taken by value because the coroutine outlives the call that
// starts it; the result is a reference, so it must live until the coroutine ends. Tests then act
// on the dialog and wait for the result to be filled.
QCoro::Task<> openSalarioBaseInto(QWidget *host, EmployeePayRule rule,
                                  std::optional<std::optional<SalarioBaseResult>> &result) {
    result = co_await showSalarioBaseDialog(host, u"Ana Souza"_s, std::move(rule));
}

// Qt emits activated for a user's choice and not for setCurrentIndex, so it is emitted by hand.
// The index is set first, so that a slot reading the combo's current data sees the new value. An
// unknown value gives index -1 and ends this helper, but not the calling test.
void chooseSalarioOption(QComboBox *combo, const QVariant &value) {
    const int at = combo->findData(value);
    ASSERT_GE(at, 0);
    combo->setCurrentIndex(at);
    Q_EMIT combo->activated(at);
}

class SalarioBaseDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(1366, 768);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A test may end with its dialog still open. Closing the routes and pumping events here lets
    // the waiting coroutine finish while the result it writes to still exists, since members are
    // destroyed after TearDown.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Returns null when no route appears or its content is another type, so callers assert on it
    // before use. Each call replaces the route, and a second call in one test needs the result
    // reset first, or a wait on it ends at once with the old value.
    SalarioBaseDialog *open(EmployeePayRule rule) {
        spawn(openSalarioBaseInto(&window, std::move(rule), result));
        route = waitForRoute(SalarioBaseDialog::kTitulo);
        return route ? qobject_cast<SalarioBaseDialog *>(route->content()) : nullptr;
    }

    // Visibility is asked relative to the route, so the answer depends on the widget and its
    // parents below the route, not on whether the route itself is on screen.
    bool shown(QWidget *w) const { return w->isVisibleTo(route); }

    QWidget window;
    // Becomes null by itself when the route is deleted, so it can still be tested after the dialog
    // closes.
    QPointer<QuarvDialogRoute> route;
    // The outer optional is empty while the dialog is open. Once it is filled, an empty inner one
    // means the dialog closed without a record, and a filled one holds what was saved.
    std::optional<std::optional<SalarioBaseResult>> result;
};

}  // namespace

TEST_F(SalarioBaseDialogTest, StartsFromTheTabsRuleAndShowsTheFieldsOfEachModel) {
    EmployeePayRule rule;
    rule.salarioBase = 0;
    rule.periodicidade = u"mensal"_s;
    rule.diaPagamento = 5;
    SalarioBaseDialog *dialog = open(rule);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(route->barrierDismissible());
    EXPECT_EQ(dialog->salarioField()->text(), QString()) << "a salary of 0 starts empty";
    EXPECT_EQ(dialog->salarioLabel()->text(), u"Salario mensal CLT *"_s);
    EXPECT_EQ(dialog->modelo(), pay_rule::kModeloClt);
    EXPECT_TRUE(shown(dialog->diaField()));
    EXPECT_EQ(dialog->diaField()->text(), u"5"_s);
    EXPECT_FALSE(shown(dialog->modoCombo()));
    EXPECT_FALSE(shown(dialog->diaSemanaCombo()));

    chooseSalarioOption(dialog->modeloCombo(), pay_rule::kModeloDiaria);
    EXPECT_EQ(dialog->salarioLabel()->text(), u"Valor da diaria padrao *"_s);
    EXPECT_FALSE(shown(dialog->diaField()));
    EXPECT_TRUE(shown(dialog->modoCombo()));
    EXPECT_FALSE(shown(dialog->diaSemanaCombo())) << "paid the next day: no weekday";
    // The weekday is picked after the fortnightly receipt, since that choice is what brings its
    // combo into view.
    chooseSalarioOption(dialog->modoCombo(), pay_rule::kQuinzenal);
    chooseSalarioOption(dialog->diaSemanaCombo(), 3);
    EXPECT_TRUE(shown(dialog->diaSemanaCombo()));

    // Back and forth between the models keeps the receipt and its weekday.
    chooseSalarioOption(dialog->modeloCombo(), pay_rule::kModeloClt);
    chooseSalarioOption(dialog->modeloCombo(), pay_rule::kModeloDiaria);
    EXPECT_EQ(dialog->modoRecebimentoDiaria(), pay_rule::kQuinzenal);
    EXPECT_EQ(dialog->diaSemanaPagamento(), 3);
    EXPECT_EQ(dialog->modoCombo()->currentData().toString(), pay_rule::kQuinzenal);
}

// Here the periodicity text alone selects the daily model. The amount 120 is written with a
// decimal comma and two places, and a weekly receipt shows the weekday from the start.
TEST_F(SalarioBaseDialogTest, ADailyRuleStartsOnTheDailyModelWithItsAmount) {
    EmployeePayRule rule;
    rule.salarioBase = 120;
    rule.periodicidade = u"diaria"_s;
    rule.modoRecebimentoDiaria = pay_rule::kSemanal;
    rule.diaSemanaPagamento = 5;
    SalarioBaseDialog *dialog = open(rule);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->modelo(), pay_rule::kModeloDiaria);
    EXPECT_EQ(dialog->salarioField()->text(), u"120,00"_s);
    EXPECT_TRUE(shown(dialog->diaSemanaCombo()));
    EXPECT_EQ(dialog->diaSemanaCombo()->currentData().toInt(), 5);
}

TEST_F(SalarioBaseDialogTest, InvalidInputKeepsItOpenAndSalvarClosesWithTheRecord) {
    EmployeePayRule rule;
    rule.salarioBase = 1500;
    SalarioBaseDialog *dialog = open(rule);
    ASSERT_TRUE(dialog);
    dialog->diaField()->setText(u"32"_s);
    clickThroughWindow(findButton(route, u"Salvar"_s));
    ASSERT_TRUE(waitForSnack(pay_rule::kDiaCltInvalido));
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    EXPECT_TRUE(stillOpen(route));

    // The day is put right in the same step, so the salary is the one wrong field left and its own
    // message must appear.
    dialog->salarioField()->setText(u"abc"_s);
    dialog->diaField()->setText(u"5"_s);
    dialog->salvar();
    ASSERT_TRUE(waitForSnack(pay_rule::kSalarioInvalido));
    EXPECT_TRUE(stillOpen(route));

    // The dot groups thousands: "1.500" must be saved as 1500, not as 1.5.
    dialog->salarioField()->setText(u"1.500"_s);
    clickThroughWindow(findButton(route, u"Salvar"_s));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    const SalarioBaseResult &saved = **result;
    EXPECT_EQ(saved.salario, 1500.0);
    EXPECT_EQ(saved.payload.value("salario_base").toDouble(), 1500.0);
    EXPECT_EQ(saved.payload.value("dia_mes_1").toInt(), 5);
    EXPECT_EQ(saved.payload.value("nome").toString(), u"Ana Souza"_s);
}

TEST_F(SalarioBaseDialogTest, ANewAlternateWeekRuleIsAnchoredOnTheClocksDayAndCancelGivesNothing) {
    // The clock is declared before the scope that installs it, so it is destroyed after the scope
    // has ended.
    FakeClock clock(QDateTime(QDate(2025, 3, 7), QTime(9, 30)));
    ScopedClock installed(&clock);
    EmployeePayRule rule;
    rule.salarioBase = 120;
    // The daily model is reached through the remuneration type this time, with no periodicity set.
    rule.tipoRemuneracao = pay_rule::kDiaria;
    SalarioBaseDialog *dialog = open(rule);
    ASSERT_TRUE(dialog);
    chooseSalarioOption(dialog->modoCombo(), pay_rule::kQuinzenal);
    chooseSalarioOption(dialog->diaSemanaCombo(), 5);
    dialog->salvar();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->payload.value("data_ancora").toString(), u"2025-03-07"_s);
    EXPECT_EQ((*result)->payload.value("modo_calendario").toString(), pay_rule::kCalendarioQuinzenal);
    EXPECT_EQ((*result)->payload.value("dia_semana_pagamento").toInt(), 5);

    // Without the reset, the wait after Cancelar would see the first record and pass at once.
    result.reset();
    ASSERT_TRUE(open(rule));
    clickThroughWindow(findButton(route, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // The outer optional is filled, so the dialog has closed, and the empty inner one says that
    // nothing was saved.
    EXPECT_FALSE(result->has_value());
}
