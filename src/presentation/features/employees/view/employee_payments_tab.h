#pragma once

#include "domain/entities/employee.h"

#include <QWidget>

#include <memory>

namespace qv {

class EmployeesController;
struct EmployeePaymentsTabPrivate;

// The employee's payments: the salary set-up, the service's forecast of the
// next payment, a banner while a due payment is not registered, and the
// statement of payments and advances, with the actions that pay, correct and
// delete payments and change the salary base. Windows 900 px wide or more show
// the action buttons; narrower ones a fan menu in the corner.
class EmployeePaymentsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 900;

    EmployeePaymentsTab(EmployeesController &controller, const Employee &employee, QWidget *parent = nullptr);
    ~EmployeePaymentsTab() override;

    // Reads the payments again (after a payment made elsewhere).
    void reloadPayments();

    // Whether a load is on its way (tests wait on it).
    bool isLoading() const;

Q_SIGNALS:
    // After every change of what the tab shows.
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend struct EmployeePaymentsTabPrivate;
    std::unique_ptr<EmployeePaymentsTabPrivate> d;
};

}  // namespace qv
