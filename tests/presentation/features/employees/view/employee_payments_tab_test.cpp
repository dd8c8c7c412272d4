/*
 * Drives the payments tab of one employee, code 7, in a real window against a fake service, under
 * a clock the tests set. Seeded payments, forecasts and pay rules live in shared objects that the
 * fake answers from, so a test can change them before opening the tab and read them back after a
 * save. Tests click through the tab's dialogs and menus, then look at the widgets, the recorded
 * requests and the seeded data. Replies arrive later than the click, so a test notes a request
 * count first, acts, and waits for the count to grow before it asserts.
 */
#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "seeded_yard_employee_forecast.h"
#include "seeded_yard_employees.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/money_cents.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/state/employee_pay_rule.h"
#include "presentation/features/employees/state/employee_payment_suggestion.h"
#include "presentation/features/employees/state/employee_payments_tab_rules.h"
#include "presentation/features/employees/state/payments_history_tab_state.h"
#include "presentation/features/employees/view/employee_payments_tab.h"
#include "presentation/features/employees/widgets/employee_add_payment_dialog.h"
#include "presentation/features/employees/widgets/employee_payment_edit_dialog.h"
#include "presentation/features/employees/widgets/salario_base_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using TabTexts = EmployeePaymentsTabTexts;
using TabMenuTexts = PaymentsHistoryTexts;

// Both id and valor are QJsonValue so that a payment can have the awkward shapes a reply may have:
// valor as a number or as text such as "150,50", and a null id, which leaves the key out
// altogether instead of sending it as null.
QJsonObject tabPagamento(const QJsonValue &id, const QString &tipo, const QJsonValue &valor, const QString &data) {
    QJsonObject p{{u"codigo_funcionario"_s, 7}, {u"tipo"_s, tipo}, {u"valor"_s, valor}, {u"data_pagamento"_s, data},
                  {u"usuario_login"_s, u"caixa1"_s}};
    if (!id.isNull()) {
        p.insert(u"id"_s, id);
    }
    return p;
}

// State shared by the tests: yard and forecasts are what the fake service holds, controller and
// window are what the tab is built on, and tab is the widget under test, replaced whenever a test
// opens it again.
class EmployeePaymentsTabTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside a called function returns from that function alone; the wrapper
        // makes SetUp stop here too, before anything is seeded on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        yard = seedYardEmployees(service);
        controller.emplace(SalesLocalDataSource{});
        yard->nextPaymentId = 100;
        // Stored out of date order on purpose of the checks below: 5 February, 20 February, 10
        // January. Newest first, the rows become 0 = id 2, 1 = id 1, 2 = the bonus without id, and
        // the menu tests rely on those positions.
        yard->payments = {tabPagamento(1, u"Salário"_s, 1000, u"2025-02-05 10:00:00"_s),
                          tabPagamento(2, u"Adiantamentos"_s, u"150,50"_s, u"2025-02-20 09:00:00"_s),
                          tabPagamento(QJsonValue(), u"Bonificação"_s, 80, u"2025-01-10 09:00:00"_s)};
        forecasts = seedYardEmployeeForecasts(service, {7, 9});
        // Due yesterday for February, not yet paid.
        forecasts->forecasts.insert(7, QJsonObject{{u"status"_s, u"PENDENTE"_s},
                                                   {u"data_vencimento"_s, u"2025-03-09T00:00:00"_s},
                                                   {u"valor_previsto"_s, 2500},
                                                   {u"periodo_inicio"_s, u"2025-03-01"_s},
                                                   {u"periodo_fim"_s, u"2025-03-31"_s}});
        ASSERT_NO_FATAL_FAILURE(showWindow(window));
    }

    void TearDown() override {
        EmployeesTestFixture::TearDown();
        tab.reset();
    }

    // Code 7 ties this employee to the request paths and to the seeded payments, forecasts and
    // rules; another code would miss them all. The salary of 2500 and the pay day 5 are the tab's
    // own copy, apart from any rule stored in yard.
    static Employee ana(const QString &status = u"ATIVO"_s) {
        Employee e;
        e.codigo = 7;
        e.nome = u"Ana Souza"_s;
        e.cpfCnpj = u"529.982.247-25"_s;
        e.chavePix = u"ana@pix.com"_s;
        e.status = status;
        e.salarioBase = 2500;
        e.periodicidadePagamento = u"mensal"_s;
        e.diaPagamento = 5;
        return e;
    }

    // Counts since the start of the test, so the number means something as a difference: keep it
    // before an action and wait until it is larger.
    int paymentReads() const { return service.count(u"GET"_s, u"/api/employees/7/payments"_s); }
    int forecastReads() const { return service.count(u"GET"_s, u"/api/employees/7/previsao-pagamento/historico"_s); }

    EmployeePaymentsTab *open(const Employee &employee) {
        // Taken before the tab exists, so a read started as early as its constructor still counts
        // as new. Waiting for isLoading() alone could succeed before loading has begun, hence both
        // conditions below.
        const int reads = paymentReads();
        // The new tab is built before the assignment destroys the old one. Tests that open a
        // second time therefore reset tab first, so that two tabs do not live in the window
        // together.
        tab = std::make_unique<EmployeePaymentsTab>(*controller, employee, &window);
        // The tab gets its size by hand, here from the window. A test that changes the width must
        // resize the window before calling this, or resize both afterwards.
        tab->resize(window.size());
        tab->show();
        if (!waitUntil([&] { return paymentReads() > reads && !tab->isLoading(); })) {
            // A timeout gives null instead of a failure, so callers wrap the call in ASSERT_TRUE.
            return nullptr;
        }
        pumpEvents();
        return tab.get();
    }

    template <typename W = QWidget>
    W *shown(const QString &name) const {
        // Several widgets may share a name, or exist while hidden; the first visible one wins.
        // Since isVisible() also needs visible parents, a widget inside a hidden section counts as
        // not shown, and the result is null.
        for (W *w : tab->findChildren<W *>(name)) {
            if (w->isVisible()) {
                return w;
            }
        }
        return nullptr;
    }

    // Whether the shown button of that name is enabled; none when not shown.
    std::optional<bool> enabledOf(const QString &name) const {
        auto *button = shown<QAbstractButton>(name);
        // An empty optional equals neither true nor false, so a check such as enabledOf(name) ==
        // false cannot pass merely because the button is missing.
        return button ? std::optional<bool>(button->isEnabled()) : std::nullopt;
    }

    QList<QWidget *> rows() const {
        QList<QWidget *> out;
        for (QWidget *w : tab->findChildren<QWidget *>(u"employeePaymentsRow"_s)) {
            if (w->isVisible()) {
                out.append(w);
            }
        }
        // The order in which child widgets are found need not be their order on screen. Sorting by
        // the statementRow property makes index 0 the top row of the statement.
        std::sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) {
            return a->property("statementRow").toInt() < b->property("statementRow").toInt();
        });
        return out;
    }

    QStringList rowLabels() const {
        QStringList out;
        for (QWidget *row : rows()) {
            out.append(row->findChild<QLabel *>(u"employeePaymentsRowLabel"_s)->text());
        }
        return out;
    }

    QuarvDialogRoute *openMenuOf(int row) {
        // QList::value gives null for an index past the end, so a missing row ends as a null menu
        // that the caller's assertion catches, not as an out-of-range access.
        QWidget *target = rows().value(row);
        if (!target) {
            return nullptr;
        }
        const QPoint at = target->rect().center();
        // The event goes straight to the row and carries the same point twice, in the row's own
        // coordinates and in screen coordinates, so a menu placed by either one opens over the
        // row.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        return waitForRoute(TabMenuTexts::kMenuTitulo);
    }

    // Returns void because the ASSERT macros need it. A failure here ends just this helper, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    static void choose(QuarvDialogRoute *menu, const QString &label) {
        QAbstractButton *entry = findButton(menu, label);
        ASSERT_TRUE(entry) << label.toStdString();
        // The click below is made through the window and not on the button object, so the menu
        // must be exposed and the entry scrolled into view and settled before its position can be
        // hit.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        scrollIntoView(entry);
        pumpEvents(std::chrono::milliseconds(60));
        clickThroughWindow(entry);
    }

    // Opens the tab once its pay rule is read, ready for "Sugerir valor pelo ponto".
    bool openForSuggestion(const Employee &employee) {
        // The rule count runs from the start of the test, not from this call, so the wait proves a
        // fresh read for the first opening in a test and would pass at once for a later one. The
        // events pumped afterwards let the reply reach the tab.
        if (!open(employee) ||
            !waitUntil([this] { return service.count(u"GET"_s, u"/api/employees/7/regra-pagamento"_s) >= 1; })) {
            return false;
        }
        pumpEvents();
        return true;
    }

    // The suggestion dialog, opened by a click on the tab's button.
    QuarvDialogRoute *suggest() {
        // Waits until the dialog is up, so it suits tests that want the result; a test that looks
        // at the button while the time clock is still being read has to click for itself.
        clickThroughWindow(shown<QAbstractButton>(u"employeePaymentsSugerir"_s));
        return waitForRoute(EmployeePaymentSuggestionTexts::kUsar);
    }

    // Monday 10 March 2025, one day after the seeded due date and inside its period. It is
    // declared before usingClock, which points at it, and so outlives it when the members are
    // destroyed in reverse order.
    FakeClock clock{QDateTime(QDate(2025, 3, 10), QTime(9, 0))};
    ScopedClock usingClock{&clock};
    std::shared_ptr<YardEmployees> yard;
    std::shared_ptr<YardEmployeeForecasts> forecasts;
    // Made once the fixture points the service client at the fake.
    std::optional<EmployeesController> controller;
    QWidget window;
    // Declared after window and controller so that, should TearDown not have reset it, it is still
    // destroyed before the two objects it was built on.
    std::unique_ptr<EmployeePaymentsTab> tab;
};

}  // namespace

// The summary, the forecast, the banner of the unpaid period and the statement
// newest first with its totals ("150,50" counts); paying through the banner
// records the payment, says so, reloads the statement and the banner goes.
TEST_F(EmployeePaymentsTabTest, ShowsTheStatementAndTheBannerUntilThePeriodIsPaid) {
    ASSERT_TRUE(open(ana()));
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/employees/7/previsao-pagamento"_s).query.queryItemValue(
                  u"recalcular"_s),
              u"1"_s);
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/employees/7/previsao-pagamento/historico"_s)
                  .query.queryItemValue(u"limit"_s),
              u"24"_s);
    EXPECT_EQ(shown<QLabel>(u"employeePaymentsSalarioBase"_s)->text(), u"Salario base: "_s + brlCurrencyText(2500));
    // The pay day comes with the stored rule, which this employee has none of.
    EXPECT_EQ(shown<QLabel>(u"employeePaymentsModelo"_s)->text(), u"CLT mensal fixo"_s);
    QWidget *card = shown(u"employeePaymentsPrevisao"_s);
    ASSERT_TRUE(card);
    EXPECT_TRUE(findWidgetWithText(card, u"Previsao para 2025-03-09"_s));
    // Dates 20 February, 5 February, 10 January, newest first. The stored "Adiantamentos" is
    // labelled in the singular, while the other two types keep their text.
    EXPECT_EQ(rowLabels(), (QStringList{u"Adiantamento"_s, u"Salário"_s, u"Bonificação"_s}));
    // Totals in cents, with advances kept apart: 1000 + 80 = 1080,00 gives 108000, and the text
    // "150,50" gives 15050.
    EXPECT_EQ(shown<QLabel>(u"employeePaymentsTotais"_s)->text(),
              statementTotalsText({108000, 15050}));
    QLabel *aviso = shown<QLabel>(u"employeePaymentsAvisoTexto"_s);
    ASSERT_TRUE(aviso);
    EXPECT_TRUE(aviso->text().startsWith(u"Pagamento previsto para 2025-03-09 (periodo 2025-03-01 a 2025-03-31)"_s));
    EXPECT_FALSE(shown(u"employeePaymentsSomenteAtivo"_s));

    auto *registrar = shown<QAbstractButton>(u"employeePaymentsAvisoRegistrar"_s);
    ASSERT_TRUE(registrar && registrar->isEnabled());
    clickThroughWindow(registrar);
    QuarvDialogRoute *route = waitForRoute(EmployeeAddPaymentTexts::kAdicionar);
    ASSERT_TRUE(route);
    auto *dialog = route->findChild<EmployeeAddPaymentDialog *>();
    EXPECT_TRUE(routeShows(route, EmployeeAddPaymentTexts::kTitulo));
    // The dot separates thousands here; the check at the end of the test expects 2500 to be
    // stored, not 2.5.
    dialog->findChild<FormTextField *>(u"employeeAddPaymentValor"_s)->setText(u"2.500"_s);
    days->date = QDate(2025, 3, 10);
    clickThroughWindow(dialog->findChild<QAbstractButton *>(u"employeeAddPaymentData"_s));
    ASSERT_TRUE(waitUntil([this] { return days->asked == 1; }));
    EXPECT_EQ(days->shown, QDate(2025, 3, 10));
    const int reads = paymentReads();
    clickThroughWindow(findButton(dialog, EmployeeAddPaymentTexts::kAdicionar));
    ASSERT_TRUE(waitForSnack(TabTexts::kPagamentoRegistrado));
    ASSERT_TRUE(waitUntil([&] { return paymentReads() > reads && !tab->isLoading(); }));
    pumpEvents();
    // Three seeded payments plus the new one. Dated 10 March, it falls in the period from 1 to 31
    // March, which is why the banner goes as well.
    EXPECT_EQ(rows().size(), 4);
    EXPECT_FALSE(shown(u"employeePaymentsAviso"_s));
    EXPECT_DOUBLE_EQ(yard->payments.last().value(u"valor"_s).toDouble(), 2500);
}

// Not "ATIVO": the line, the suggestion and the banner's button disabled, and
// "Registrar Pagamento" answers with the line; no status counts as "ATIVO".
TEST_F(EmployeePaymentsTabTest, OnlyActiveEmployeesArePaid) {
    ASSERT_TRUE(open(ana(u"DEMITIDO"_s)));
    ASSERT_TRUE(shown<QLabel>(u"employeePaymentsSomenteAtivo"_s));
    EXPECT_EQ(shown<QLabel>(u"employeePaymentsSomenteAtivo"_s)->text(), TabTexts::kSomenteAtivo);
    EXPECT_EQ(enabledOf(u"employeePaymentsSugerir"_s), false);
    EXPECT_EQ(enabledOf(u"employeePaymentsAvisoRegistrar"_s), false);
    auto *registrar = shown<QAbstractButton>(u"employeePaymentsRegistrar"_s);
    // This button stays enabled for an employee who cannot be paid, so that pressing it can
    // explain why; the message must come instead of a dialog, not along with it.
    ASSERT_TRUE(registrar && registrar->isEnabled());
    clickThroughWindow(registrar);
    ASSERT_TRUE(waitForSnack(TabTexts::kSomenteAtivo));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    // Gives a dialog that opens late the time to appear; without the pause the check for no open
    // dialogs could pass too early.
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // Narrow: the fan keeps only the salary entry enabled.
    window.resize(899, 800);
    tab->resize(899, 800);
    auto *fab = tab->findChild<MobileFanFabMenu *>();
    ASSERT_TRUE(waitUntil([&] { return fab->isVisible(); }));
    fab->setOpen(true);
    const QList<QAbstractButton *> actions = fab->shownActionButtons();
    ASSERT_EQ(actions.size(), 3);
    // Counting as well as comparing the text matters: the text check alone would pass with no
    // entry enabled at all. Unlike the wide button, the fan's entry for registering a payment is
    // disabled here.
    int enabled = 0;
    for (QAbstractButton *action : actions) {
        if (action->isEnabled()) {
            ++enabled;
            EXPECT_EQ(action->text(), TabTexts::kAlterarSalario);
        }
    }
    EXPECT_EQ(enabled, 1);

    tab.reset();
    window.resize(1280, 800);
    Employee semStatus = ana();
    // The status is optional; this empties it, which is a different case from an unknown or blank
    // text.
    semStatus.status.reset();
    ASSERT_TRUE(open(semStatus));
    EXPECT_FALSE(shown(u"employeePaymentsSomenteAtivo"_s));
    EXPECT_EQ(enabledOf(u"employeePaymentsSugerir"_s), true);
}

// "Registrar Pagamento", as the wide button and as the fan's entry, titles
// its dialog with the employee's name.
TEST_F(EmployeePaymentsTabTest, RegisteringAPaymentTitlesTheDialogWithTheEmployeesName) {
    for (const int width : {1200, 600}) {
        SCOPED_TRACE(width);
        window.resize(width, 800);
        tab.reset();
        ASSERT_TRUE(open(ana()));
        pumpEvents();
        QAbstractButton *registrar = nullptr;
        if (width >= EmployeePaymentsTab::kWideWidth) {
            registrar = shown<QAbstractButton>(u"employeePaymentsRegistrar"_s);
        } else {
            auto *fab = tab->findChild<MobileFanFabMenu *>();
            ASSERT_TRUE(fab && waitUntil([&] { return fab->isVisible(); }));
            fab->setOpen(true);
            for (QAbstractButton *action : fab->shownActionButtons()) {
                // Keeps the entry whose text matches. If none does, registrar stays null and the
                // assertion after the branches reports it.
                registrar = action->text() == TabTexts::kRegistrarPagamentoCompacto ? action : registrar;
            }
        }
        ASSERT_TRUE(registrar && registrar->isEnabled());
        clickThroughWindow(registrar);
        // A QPointer turns null if the route is deleted on closing, so the wait below may look at
        // it whether it was hidden or destroyed.
        QPointer<QuarvDialogRoute> route = waitForRoute(u"Registrar pagamento — Ana Souza"_s);
        ASSERT_TRUE(route) << "the dialog's title lacks the name";
        route->closeWith(std::nullopt);
        // The dialog must be gone before the next width, or the next search for the same title
        // could find this old one.
        ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    }
    window.resize(1280, 800);
}

// 900 px and wider: the buttons; narrower: the fan menu and its strip.
TEST_F(EmployeePaymentsTabTest, WindowWidthChoosesButtonsOrTheFan) {
    // 900 and 899 pin the limit from both sides, while 1200 and 600 lie well clear of it.
    for (const int width : {900, 899, 1200, 600}) {
        window.resize(width, 700);
        tab.reset();
        ASSERT_TRUE(open(ana()));
        pumpEvents();
        const bool wide = width >= EmployeePaymentsTab::kWideWidth;
        EXPECT_EQ(shown(u"employeePaymentsBotoes"_s) != nullptr, wide) << width;
        EXPECT_EQ(tab->findChild<MobileFanFabMenu *>()->isVisible(), !wide) << width;
    }
}

// Deleting a payment with id goes at once and reloads; one without id says
// "Não disponível" and sends nothing; a refused delete says so.
TEST_F(EmployeePaymentsTabTest, DeleteFromTheStatementMenu) {
    ASSERT_TRUE(open(ana()));
    ASSERT_EQ(rows().size(), 3);

    QuarvDialogRoute *menu = openMenuOf(2);  // the entry without id
    ASSERT_TRUE(menu);
    ASSERT_NO_FATAL_FAILURE(choose(menu, TabMenuTexts::kExcluir));
    QPointer<QuarvDialogRoute> unavailable = waitForRoute(TabMenuTexts::kSemIdExclusao);
    ASSERT_TRUE(unavailable);
    EXPECT_TRUE(routeShows(unavailable, TabMenuTexts::kIndisponivel));
    clickThroughWindow(findButton(unavailable, TabMenuTexts::kOk));
    ASSERT_TRUE(waitUntil([&] { return !stillOpen(unavailable); }));

    int reads = paymentReads();
    menu = openMenuOf(1);  // the salary, id 1
    ASSERT_TRUE(menu);
    ASSERT_NO_FATAL_FAILURE(choose(menu, TabMenuTexts::kExcluir));
    ASSERT_TRUE(waitUntil([&] { return paymentReads() > reads && !tab->isLoading(); }));
    pumpEvents();
    EXPECT_EQ(service.count(u"DELETE"_s, u"/api/employees/7/payments/1"_s), 1);
    EXPECT_EQ(rowLabels(), (QStringList{u"Adiantamento"_s, u"Bonificação"_s}));
    // The count above covers just the path of id 1. Adding up DELETE requests on any path also
    // proves that the entry without id sent none.
    int deletes = 0;
    for (const RecordedRequest &r : service.requests()) {
        deletes += r.method == u"DELETE"_s ? 1 : 0;
    }
    EXPECT_EQ(deletes, 1);

    // With the salary gone, row 0 is still the advance with id 2, so its path is the one told to
    // answer 500.
    service.on(u"DELETE"_s, u"/api/employees/7/payments/2"_s, FakeReply::json(QJsonObject{}, 500));
    reads = paymentReads();
    menu = openMenuOf(0);
    ASSERT_TRUE(menu);
    ASSERT_NO_FATAL_FAILURE(choose(menu, TabMenuTexts::kExcluir));
    ASSERT_TRUE(waitForSnack(TabMenuTexts::kFalhaExcluir));
    // A refused delete does not reload, and both remaining rows stay in place.
    EXPECT_EQ(paymentReads(), reads);
    EXPECT_EQ(rows().size(), 2);
}

// The edit starts from the statement's payment (a "Bonificação" starts as
// "Bônus", its note filled in) and saving sends the type chosen.
TEST_F(EmployeePaymentsTabTest, EditFromTheStatementMenu) {
    // Entry 0 is the payment with id 1 of 5 February, shown as row 1. It is changed before the tab
    // opens because the tab reads the payments on opening.
    yard->payments[0].insert(u"tipo"_s, u"Bonificação"_s);
    yard->payments[0].insert(u"observacao"_s, u"meta de fevereiro"_s);
    ASSERT_TRUE(open(ana()));
    QuarvDialogRoute *menu = openMenuOf(1);
    ASSERT_TRUE(menu);
    ASSERT_NO_FATAL_FAILURE(choose(menu, TabMenuTexts::kEditar));
    QuarvDialogRoute *route = waitForRoute(TabMenuTexts::kDataPagamento);
    ASSERT_TRUE(route);
    auto *dialog = route->findChild<EmployeePaymentEditDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(routeShows(route, TabMenuTexts::kEditarTitulo + u"Ana Souza"_s));
    EXPECT_EQ(dialog->findChild<QComboBox *>(u"employeePaymentEditTipo"_s)->currentText(), u"Bônus"_s);
    EXPECT_EQ(dialog->findChild<FormTextField *>(u"employeePaymentEditObservacao"_s)->text(), u"meta de fevereiro"_s);
    const int reads = paymentReads();
    clickThroughWindow(findButton(dialog, TabMenuTexts::kSalvar));
    ASSERT_TRUE(waitUntil([&] { return paymentReads() > reads && !tab->isLoading(); }));
    // Nothing was edited, yet the body carries "Bônus" and not the stored "Bonificação": the type
    // sent is the one selected in the box. The note and the amount of 1000 must come through the
    // form unchanged.
    const QJsonObject body = service.lastRequest(u"PUT"_s, u"/api/employees/7/payments/1"_s).json().toObject();
    EXPECT_EQ(body.value(u"tipo"_s).toString(), u"Bônus"_s);
    EXPECT_EQ(body.value(u"observacao"_s).toString(), u"meta de fevereiro"_s);
    EXPECT_DOUBLE_EQ(body.value(u"valor"_s).toDouble(), 1000);
}

// The salary save: the employee keeps the fields the dialog has not (PIX key,
// CPF); a refused rule still shows the new salary but asks to save again; a
// refused employee update changes nothing; cancelling sends nothing.
TEST_F(EmployeePaymentsTabTest, SalaryBaseSaveAndItsFailures) {
    ASSERT_TRUE(open(ana()));
    // With an empty text the dialog is handed back open and untouched, for the cancel case;
    // otherwise the salary and pay day 10 are filled in and saved. Null means that the dialog did
    // not open.
    auto salvar = [this](const QString &salario) -> QPointer<SalarioBaseDialog> {
        // The previous message may lie over the buttons.
        shown<QAbstractButton>(u"employeePaymentsAlterarSalario"_s)->click();
        QuarvDialogRoute *route = waitForRoute(SalarioBaseDialog::kTitulo);
        if (!route) {
            return nullptr;
        }
        QPointer<SalarioBaseDialog> dialog = route->findChild<SalarioBaseDialog *>();
        if (!salario.isEmpty()) {
            dialog->salarioField()->setText(salario);
            dialog->diaField()->setText(u"10"_s);
            dialog->salvar();
        }
        return dialog;
    };

    QPointer<SalarioBaseDialog> cancelled = salvar(QString());
    ASSERT_TRUE(cancelled);
    closeQuarvDialog(cancelled, QVariant());
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/employees/upsert"_s), 0);

    yard->upsertStatus = 500;
    ASSERT_TRUE(salvar(u"3.000"_s));
    ASSERT_TRUE(waitForSnack(pay_rule::kFalhaSalarioBase));
    // The employee is sent before the rule. When that first request fails the rule is not sent,
    // and the label keeps the old 2500.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/employees/7/regra-pagamento"_s), 0);
    EXPECT_EQ(shown<QLabel>(u"employeePaymentsSalarioBase"_s)->text(), u"Salario base: "_s + brlCurrencyText(2500));

    yard->upsertStatus = 0;
    yard->ruleSaveStatus = 500;
    // The second failure comes halfway: the employee is stored and the rule refused. The tab still
    // reads the forecasts again, so their count marks the end of the reload.
    const int forecastsBefore = forecastReads();
    ASSERT_TRUE(salvar(u"3.000"_s));
    ASSERT_TRUE(waitForSnack(pay_rule::kRegraNaoGravada));
    ASSERT_TRUE(waitUntil([&] { return forecastReads() > forecastsBefore && !tab->isLoading(); }));
    EXPECT_EQ(shown<QLabel>(u"employeePaymentsSalarioBase"_s)->text(), u"Salario base: "_s + brlCurrencyText(3000));
    // Day 10 is what was typed in the dialog, shown although the service refused the rule.
    EXPECT_EQ(shown<QLabel>(u"employeePaymentsModelo"_s)->text(), u"CLT mensal fixo · pago dia 10"_s);
    const QJsonObject upsert = service.lastRequest(u"POST"_s, u"/api/employees/upsert"_s).json().toObject();
    EXPECT_EQ(upsert.value(u"chave_pix"_s).toString(), u"ana@pix.com"_s);
    EXPECT_EQ(upsert.value(u"cpf_cnpj"_s).toString(), u"529.982.247-25"_s);

    yard->ruleSaveStatus = 0;
    // The same field takes the amount without a thousands dot. This time both requests succeed,
    // and a rule for code 7 is stored at last.
    ASSERT_TRUE(salvar(u"3200"_s));
    ASSERT_TRUE(waitForSnack(pay_rule::kSalvoComPrevisao));
    EXPECT_TRUE(yard->rules.contains(7));
}

// The time clock's suggestion, taken, opens the add-payment dialog with the
// employee's name, the amount and today.
TEST_F(EmployeePaymentsTabTest, TakingTheSuggestionOpensTheFilledInPayment) {
    yard->rules.insert(7, QJsonObject{{u"periodicidade"_s, u"semanal"_s},
                                      {u"tipo_remuneracao"_s, u"diaria"_s},
                                      {u"salario_base"_s, 120},
                                      {u"dia_semana_pagamento"_s, 1}});
    // The employee has neither a working day nor a shift plan on record; the suggestion has to
    // come from the rule and the punches alone.
    service.on(u"GET"_s, u"/api/ponto/jornada"_s, FakeReply::json(QJsonObject{}, 404));
    service.on(u"GET"_s, u"/api/ponto/escala"_s, FakeReply::json(QJsonObject{}, 404));
    // One day worked, 4 h in the morning and 5 h in the afternoon. At a daily rate of 120 the
    // amount expected below is one day's pay, 120,00, whatever the number of hours.
    QJsonArray batidas;
    for (const QString &hora : {u"08:00"_s, u"12:00"_s, u"13:00"_s, u"18:00"_s}) {
        batidas.append(QJsonObject{{u"data_hora"_s, u"2025-03-10 "_s + hora + u":00"_s}});
    }
    service.on(u"GET"_s, u"/api/ponto/registros"_s, FakeReply::json(QJsonObject{{u"items"_s, batidas}}));
    Employee diarista = ana();
    diarista.salarioBase = 120;
    ASSERT_TRUE(openForSuggestion(diarista));
    QuarvDialogRoute *sugestao = suggest();
    ASSERT_TRUE(sugestao);
    clickThroughWindow(findButton(sugestao, EmployeePaymentSuggestionTexts::kUsar));
    QuarvDialogRoute *route = waitForRoute(EmployeeAddPaymentTexts::kAdicionar);
    ASSERT_TRUE(route);
    auto *dialog = route->findChild<EmployeeAddPaymentDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(routeShows(route, EmployeeAddPaymentTexts::kTitulo + u"Ana Souza"_s));
    EXPECT_EQ(dialog->findChild<FormTextField *>(u"employeeAddPaymentValor"_s)->text(), u"120,00"_s);
    EXPECT_EQ(dialog->date(), QDate(2025, 3, 10));
}

namespace {

// One December of a monthly salary: R$ 3.000,00 over the company's day of
// 08:00-12:00 and 13:00-17:00, Monday to Friday (23 working days, 184 h).
// Every working day up to Monday the 28th is punched in full but Thursday the
// 10th; on the 15th HR invalidated a duplicate entry at 08:01.
QJsonArray dezembroBatidas() {
    QJsonArray out;
    qint64 id = 1;
    for (QDate dia(2026, 12, 1); dia <= QDate(2026, 12, 28); dia = dia.addDays(1)) {
        // Qt numbers Monday as 1, so anything above 5 is a weekend. From the 1st to the 28th there
        // are 20 working days, 19 of them punched once the 10th is left out.
        if (dia.dayOfWeek() > 5 || dia == QDate(2026, 12, 10)) {
            continue;
        }
        for (const QString &hora : {u"08:00"_s, u"12:00"_s, u"13:00"_s, u"17:00"_s}) {
            out.append(QJsonObject{{u"id"_s, id++},
                                   {u"codigo_funcionario"_s, 7},
                                   {u"data_hora"_s, dia.toString(u"yyyy-MM-dd "_s) + hora + u":00"_s},
                                   {u"status"_s, u"ATIVO"_s}});
        }
        // Appended after the 17:00 punch, so the list is not strictly in time order. Counted as a
        // punch, it would give the day five entries, which no longer pair into times in and out.
        if (dia == QDate(2026, 12, 15)) {
            out.append(QJsonObject{{u"id"_s, id++},
                                   {u"codigo_funcionario"_s, 7},
                                   {u"data_hora"_s, u"2026-12-15 08:01:00"_s},
                                   {u"status"_s, u"INVALIDADO"_s},
                                   {u"motivo_invalidacao"_s, u"Batida duplicada"_s}});
        }
    }
    return out;
}

}  // namespace

// Suggested on the evening of 28 December: the invalidated duplicate of the
// 15th is no punch, the 29th to the 31st have not happened, so the one absence
// is the 10th. By hand: 3000 / 184 h = 16,3043.../h; 8 h missing = 130,43;
// 3000 - 130,43 = 2.869,57 gross, less the advance of the 15th (500,00):
// 2.369,57. The dialog says the period is still open.
TEST_F(EmployeePaymentsTabTest, SuggestionCountsActivePunchesAndDaysThatHaveHappened) {
    // At 18:30 the last punch of the 28th, 17:00, is already past, so that day counts in full.
    clock.setNow(QDateTime(QDate(2026, 12, 28), QTime(18, 30)));
    saveTestSession(u"tok-1"_s, u"1005"_s);  // a session of that day
    yard->rules.insert(7, QJsonObject{{u"periodicidade"_s, u"mensal"_s},
                                      {u"tipo_remuneracao"_s, u"fixo"_s},
                                      {u"salario_base"_s, 3000},
                                      {u"dia_pagamento"_s, 5}});
    // The seeded advance of 150,50 from February 2025 stays in the list but lies outside the
    // period, so the deduction expected is 500 and not 650,50.
    yard->payments.append(tabPagamento(4, u"Adiantamentos"_s, 500, u"2026-12-15 11:00:00"_s));
    service.on(u"GET"_s, u"/api/ponto/jornada"_s,
               FakeReply::json(QJsonObject{{u"item"_s, QJsonObject{{u"entrada"_s, u"08:00"_s},
                                                                  {u"saida_intervalo"_s, u"12:00"_s},
                                                                  {u"volta_intervalo"_s, u"13:00"_s},
                                                                  {u"saida"_s, u"17:00"_s},
                                                                  {u"tolerancia_minutos"_s, 10}}}}));
    service.on(u"GET"_s, u"/api/ponto/escala"_s, FakeReply::json(QJsonObject{}, 404));
    service.on(u"GET"_s, u"/api/ponto/registros"_s, FakeReply::json(QJsonObject{{u"items"_s, dezembroBatidas()}}));
    Employee mensalista = ana();
    mensalista.salarioBase = 3000;
    ASSERT_TRUE(openForSuggestion(mensalista));
    QuarvDialogRoute *sugestao = suggest();
    ASSERT_TRUE(sugestao);
    EXPECT_TRUE(routeShows(sugestao, u"Periodo: 01/12/2026 - 31/12/2026"_s));
    EXPECT_TRUE(routeShows(sugestao, EmployeePaymentSuggestionTexts::kPeriodoEmAberto));
    // 19 punched days of 8 h are 152 h, against 20 days that have happened, 160 h; the difference
    // is the 8 h of the 10th.
    EXPECT_TRUE(routeShows(sugestao, u"Horas trabalhadas: 152h"_s));
    EXPECT_TRUE(routeShows(sugestao, u"Horas esperadas: 160h"_s));
    EXPECT_TRUE(routeShows(sugestao, u"Faltas/atrasos: 8h"_s));
    EXPECT_TRUE(routeShows(sugestao, u"Faltas integrais: 1"_s));
    // The hourly rate comes from the whole month's 184 h, not from the 160 h so far; dividing by
    // 160 would take off 150,00 and give 2.850,00.
    EXPECT_TRUE(routeShows(sugestao, u"Bruto: "_s + brlCurrencyText(2869.57)));
    EXPECT_TRUE(routeShows(sugestao, u"Adiantamentos no periodo: -"_s + brlCurrencyText(500)));
    EXPECT_TRUE(routeShows(sugestao, u"Valor sugerido: "_s + brlCurrencyText(2369.57)));
    sugestao->closeWith(std::nullopt);

    // Once the month is over it is no longer open, and the last three days
    // without punches are absences like any other.
    clock.setNow(QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
    saveTestSession(u"tok-1"_s, u"1005"_s);
    // The button comes back some time after the dialog closes, and a click before that would open
    // nothing.
    ASSERT_TRUE(waitUntil([this] { return enabledOf(u"employeePaymentsSugerir"_s) == true; }));
    sugestao = suggest();
    ASSERT_TRUE(sugestao);
    EXPECT_FALSE(routeShows(sugestao, EmployeePaymentSuggestionTexts::kPeriodoEmAberto));
    // The 10th plus the 29th, 30th and 31st. On 2 January the suggestion is thus still for
    // December, whose pay day, the 5th, is yet to come.
    EXPECT_TRUE(routeShows(sugestao, u"Faltas integrais: 4"_s));
}

// While the time clock is read the button is disabled and turns its ring; a
// second press opens no second dialog; once the dialog is closed the button
// is back.
TEST_F(EmployeePaymentsTabTest, OneSuggestionAtATimeWithItsProgressOnTheButton) {
    yard->rules.insert(7, QJsonObject{{u"periodicidade"_s, u"mensal"_s}, {u"salario_base"_s, 2500}});
    service.on(u"GET"_s, u"/api/ponto/jornada"_s, FakeReply::json(QJsonObject{}, 404));
    service.on(u"GET"_s, u"/api/ponto/escala"_s, FakeReply::json(QJsonObject{}, 404));
    service.on(u"GET"_s, u"/api/ponto/registros"_s, FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{}}}));
    ASSERT_TRUE(openForSuggestion(ana()));

    // Held after the tab has opened, so that the read stays pending and the button can be looked
    // at in the middle of the work.
    service.hold(u"/api/ponto/registros"_s);
    auto *sugerir = shown<QAbstractButton>(u"employeePaymentsSugerir"_s);
    ASSERT_TRUE(sugerir);
    clickThroughWindow(sugerir);
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(u"/api/ponto/registros"_s) == 1; }));
    EXPECT_FALSE(sugerir->isEnabled());
    auto *ring = sugerir->findChild<QWidget *>(u"employeePaymentsSugerindo"_s);
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    // The press under test, made while the first read is still held. One dialog and one request at
    // the end show that it had no effect.
    clickThroughWindow(sugerir);
    service.release(u"/api/ponto/registros"_s);

    QuarvDialogRoute *sugestao = waitForRoute(EmployeePaymentSuggestionTexts::kUsar);
    ASSERT_TRUE(sugestao);
    EXPECT_FALSE(ring->isVisible());
    // Lets a second dialog, if one had been started, come up before the open ones are counted.
    pumpEvents();
    EXPECT_EQ(visibleRoutes().size(), 1);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/ponto/registros"_s), 1);
    sugestao->closeWith(std::nullopt);
    ASSERT_TRUE(waitUntil([sugerir] { return sugerir->isEnabled(); }));
}
