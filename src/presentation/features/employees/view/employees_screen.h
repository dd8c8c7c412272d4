#pragma once

// "RH": the yard's employees. Three tabs: "Colaboradores" (the active
// employees by page and search, their menu, details and form), "Pagamentos"
// (the year's payments of everybody) and "Controle de Ponto". The list lives
// in the session's EmployeesController, so it outlives the screen; the screen
// reads it at start and each time it is entered again.
//
// A payment reminder reaches the screen as its location's query
// ("open_payment_for", "lembrete_id", "valor_previsto", "data_vencimento"):
// once the list and the reminders are read, the payment dialog opens for that
// employee and the location drops the query, so the link is acted on once.
#include "domain/entities/employee.h"
#include "presentation/features/employees/state/employees_screen_rules.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace qv {

class AppScope;
class ControlePontoTab;
class DefaultTabIndexedStackWithReset;
class EmployeesController;
class EmployeesListModel;
class LongPressGesture;
class PaymentsHistoryTab;
class ScreenTitleBar;
class SearchDebouncer;

struct EmployeesScreenArgs {
    // The router's location now, and going to another; the reminder link is
    // read from the first and dropped through the second. Unset: no link.
    std::function<QString()> currentLocation;
    std::function<void(const QString &)> go;
    // The time clocks' settings page, which "Controle de Ponto" opens over
    // the screen. Unset: the tab says it is not available there.
    std::function<QWidget *()> pontoDispositivosPage;
};

class EmployeesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 300;
    static constexpr int kReminderDelayMs = 120;
    // The next page is asked once the list is this close to its end.
    static constexpr int kLoadMoreDistance = 200;
    static inline const QString kRoute = QStringLiteral("/sales/employees");

    explicit EmployeesScreen(AppScope &scope, EmployeesScreenArgs args = {}, QWidget *parent = nullptr);
    ~EmployeesScreen() override;

    EmployeesController *controller() const;
    ScreenTitleBar *titleBar() const { return m_titleBar; }
    QTabBar *tabBar() const { return m_tabBar; }
    DefaultTabIndexedStackWithReset *tabBody() const { return m_tabBody; }
    // The parts of "Colaboradores" while it is built, else null.
    QLineEdit *searchField() const;
    QPushButton *newButton() const;
    QListView *listView() const;
    EmployeesListModel *listModel() const;
    QLabel *messageLabel() const;
    QStackedWidget *listBody() const;
    // "Pagamentos" once it was shown.
    PaymentsHistoryTab *paymentsHistoryTab() const;
    // "Controle de Ponto" once it was shown.
    ControlePontoTab *controlePontoTab() const;
    // Whether the start (list, reminders, the link) has run.
    bool hasStarted() const { return m_started; }

    // The user's actions, as the controls run them.
    void onSearchChanged(const QString &text);
    void onRhTabSelected(int index);
    void onScroll();
    QCoro::Task<> showEmployeeMenu(Employee employee);
    QCoro::Task<> openDetails(Employee employee);
    QCoro::Task<> openForm(std::optional<Employee> existing = std::nullopt);
    QCoro::Task<> openAddPaymentFor(Employee employee);
    QCoro::Task<> openPaymentDialogFromReminder(EmployeeReminderLink link);
    // The details' status change: the snack says how it went.
    QCoro::Task<bool> saveStatus(Employee employee, QString status);
    // The reminders due within a week; never fails.
    QCoro::Task<> loadReminders();
    // Entered again: the first page without a search text.
    void activate();

Q_SIGNALS:
    // The start has run (tests wait on it).
    void started();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildColaboradoresTab();
    QWidget *buildPaymentsHistoryTab();
    QWidget *buildControlePontoTab();
    void render();
    QCoro::Task<> start();
    QCoro::Task<> reloadList();
    QCoro::Task<> deactivate(Employee employee);
    QCoro::Task<> remove(Employee employee);
    QString displayNameOf(qint64 codigo) const;

    EmployeesScreenArgs m_args;
    QPointer<EmployeesController> m_controller;
    SearchDebouncer *m_debouncer = nullptr;
    bool m_started = false;

    ScreenTitleBar *m_titleBar = nullptr;
    QTabBar *m_tabBar = nullptr;
    DefaultTabIndexedStackWithReset *m_tabBody = nullptr;
    QPointer<QLineEdit> m_search;
    QPointer<QPushButton> m_new;
    QPointer<QStackedWidget> m_body;
    QPointer<QLabel> m_message;
    QPointer<QProgressBar> m_progress;
    QPointer<QListView> m_list;
    QPointer<EmployeesListModel> m_model;
    QPointer<PaymentsHistoryTab> m_history;
    QPointer<ControlePontoTab> m_ponto;
    LongPressGesture *m_rowPress = nullptr;
};

}  // namespace qv
