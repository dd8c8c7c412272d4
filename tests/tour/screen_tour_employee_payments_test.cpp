// Stops of the screen tour for what the yard paid its employees: one payment
// the service wrote as "1.500" (R$ 1,50) in the employee's payments tab, its
// edit dialog from the statement's menu, the HR screen's "Pagamentos" history
// and its edit dialog, and the finance screen's day with today's payment to
// the employees. The program's window as main() builds it, on an X server of
// its own with a window manager (tests/tools/run_with_display.sh), against
// the seeded yard; at each stop the screen checks of the tour and a picture
// under <build>/tour.

#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard_employee_forecast.h"
#include "seeded_yard_employee_payments.h"
#include "seeded_yard_employees.h"
#include "seeded_yard_finance.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core_ui/window/desktop_window.h"
#include "core/clock/clock.h"
#include "core/utils/money_cents.h"
#include "presentation/features/employees/state/payments_history_tab_state.h"
#include "presentation/features/employees/view/employee_payments_tab.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/employees/view/payments_history_tab.h"
#include "presentation/features/employees/widgets/employee_details.h"
#include "presentation/features/employees/widgets/employee_payment_edit_dialog.h"
#include "presentation/features/employees/widgets/payments_history_list.h"
#include "presentation/features/finance/view/finance_dashboard.h"
#include "presentation/widgets/form_text_field.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using MenuTexts = PaymentsHistoryTexts;

class EmployeePaymentsScreenTour : public ProgramTour {
protected:
    EmployeePaymentsScreenTour() : ProgramTour({.prefix = QStringLiteral("rh-pagamentos-")}) {}

    // The seeded yard with the HR screen's employees and their payments, the
    // finance service's list of the same payments and the finance figures.
    void seedTheYard() {
        serveTheYard([this] {
            const auto employees = seedYardEmployees(service);
            seedYardEmployeeForecasts(service, {7, 9});
            employees->payments = yardEmployeesPaymentsWithTextAmounts(Clock::current().now().toLocalTime().date());
            employees->nextPaymentId = 100;
            serveYardEmployeePaymentsList(service, employees);
            seedYardFinance(service);
        });
    }

    // The right button on a point of a widget, through its window, as a
    // person opens a row's menu.
    static void rightClick(QWidget *target, const QPoint &at) {
        QWidget *top = target->window();
        if (!top->windowHandle()) {
            ADD_FAILURE() << "no window to click in";
            return;
        }
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, target->mapTo(top, at));
    }

    // The tab of the bar with that text, clicked as a person does.
    static bool clickTab(QWidget *within, const QString &text) {
        for (QTabBar *bar : within->findChildren<QTabBar *>()) {
            for (int i = 0; bar->isVisible() && i < bar->count(); ++i) {
                if (bar->tabText(i) == text) {
                    QWidget *top = bar->window();
                    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                      bar->mapTo(top, bar->tabRect(i).center()));
                    return true;
                }
            }
        }
        return false;
    }

    // "Editar pagamento" chosen in the menu open in front; the edit dialog.
    QuarvDialogRoute *editFromMenu(QuarvDialogRoute *menu) {
        if (!menu) {
            return nullptr;
        }
        QAbstractButton *edit = findButton(menu, MenuTexts::kEditar);
        if (!edit) {
            return nullptr;
        }
        settle();
        scrollIntoView(edit);
        clickThroughWindow(edit);
        QuarvDialogRoute *dialog = waitForRoute(MenuTexts::kDataPagamento);
        settle();
        return dialog;
    }

    static QString valorOf(QuarvDialogRoute *route) {
        auto *valor = route ? route->findChild<FormTextField *>(QStringLiteral("employeePaymentEditValor")) : nullptr;
        return valor ? valor->text() : QString();
    }
};

}  // namespace

TEST_F(EmployeePaymentsScreenTour, OnePaymentOneAmountInTheTabTheHistoryAndTheFinanceDay) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();
    const QString umReal50 = moneyText(150);

    // Ana's payments tab: her "1.500" salary reads R$ 1,50.
    QListView *rows = openEmployeesList();
    ASSERT_TRUE(rows);
    auto before = windowsNow();
    QTest::mouseClick(rows->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      rows->viewport()->mapTo(rows->window(), rows->visualRect(rows->model()->index(0, 0)).center()));
    ASSERT_TRUE(waitUntil([] { return !visibleRoutes().isEmpty(); }, 15000ms));
    QPointer<QuarvDialogRoute> details = topRoute();
    ASSERT_TRUE(details) << "the employee's details";
    auto *tabs = details->findChild<EmployeeDetailsTabs *>();
    ASSERT_TRUE(tabs);
    EmployeePaymentsTab *paymentsTab = nullptr;
    for (int i = 0; i < tabs->tabs()->count(); ++i) {
        if (auto *tab = qobject_cast<EmployeePaymentsTab *>(tabs->tabs()->widget(i))) {
            paymentsTab = tab;
            QTabBar *bar = tabs->tabs()->tabBar();
            QTest::mouseClick(details->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              bar->mapTo(details, bar->tabRect(i).center()));
        }
    }
    ASSERT_TRUE(paymentsTab);
    // The statement is drawn again as the tab's loads arrive: its row is
    // looked for afresh each time.
    const auto salaryRow = [&]() -> QWidget * {
        for (QWidget *row : paymentsTab->findChildren<QWidget *>(QStringLiteral("employeePaymentsRow"))) {
            auto *valor = row->findChild<QLabel *>(QStringLiteral("employeePaymentsRowValor"));
            if (row->isVisible() && valor && valor->text() == umReal50) {
                return row;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return salaryRow() != nullptr; }, 15000ms))
        << "no statement row of R$ 1,50 in Ana's payments";
    settle();
    stop(QStringLiteral("aba do colaborador"), before, {details.data()});

    // Its edit dialog, from the row's menu, starts with 1.50.
    QWidget *row = salaryRow();
    ASSERT_TRUE(row);
    scrollIntoView(row);
    rightClick(row, row->rect().center());
    QuarvDialogRoute *edit = editFromMenu(waitForRoute(MenuTexts::kMenuTitulo));
    ASSERT_TRUE(edit) << "no edit dialog from the statement's menu";
    EXPECT_EQ(valorOf(edit), QStringLiteral("1.50"));
    QList<QWidget *> open;
    for (QuarvDialogRoute *route : visibleRoutes()) {
        open.append(route);
    }
    stop(QStringLiteral("aba do colaborador editar"), before, open, edit);
    closeDialogsDownTo(0);

    // The HR screen's "Pagamentos": the same payment, the same amount.
    EmployeesScreen *staff = openScreen<EmployeesScreen>(QStringLiteral("/sales/employees"));
    ASSERT_TRUE(staff);
    ASSERT_TRUE(clickTab(staff, QStringLiteral("Pagamentos")));
    PaymentsHistoryTab *history = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        history = shownAnywhere<PaymentsHistoryTab>();
        return history && !history->state().loading && history->model()->rowCount() > 0;
    }, 15000ms));
    settle();
    int anaSalary = -1;
    for (int i = 0; i < history->model()->rowCount(); ++i) {
        const EmployeePaymentEntry *entry = history->model()->entryAt(i);
        if (entry && entry->paymentId == QStringLiteral("1")) {
            anaSalary = i;
        }
    }
    ASSERT_GE(anaSalary, 0) << "Ana's salary is not in the history";
    EXPECT_EQ(history->model()->index(anaSalary).data(PaymentsHistoryModel::ValueRole).toString(), umReal50);
    before = windowsNow();
    stop(QStringLiteral("historico"), before);

    QListView *list = history->listView();
    rightClick(list->viewport(), list->visualRect(list->model()->index(anaSalary, 0)).center());
    edit = editFromMenu(waitForRoute(MenuTexts::kMenuTitulo));
    ASSERT_TRUE(edit) << "no edit dialog from the history's menu";
    EXPECT_EQ(valorOf(edit), QStringLiteral("1.50"));
    open.clear();
    for (QuarvDialogRoute *route : visibleRoutes()) {
        open.append(route);
    }
    stop(QStringLiteral("historico editar"), before, open, edit);
    closeDialogsDownTo(0);

    // The finance screen's day: Bruno's "1.500" of today is R$ 1,50 to the employees.
    FinanceDashboard *day = openScreen<FinanceDashboard>(QStringLiteral("/sales/finance"));
    ASSERT_TRUE(day);
    ASSERT_TRUE(waitUntil([&] { return !day->loadInFlight() && !day->state().loading; }, 15000ms));
    settle();
    EXPECT_EQ(day->state().employeesCents, 150);
    before = windowsNow();
    stop(QStringLiteral("financeiro hoje"), before);
}
