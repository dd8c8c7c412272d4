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
// delete payments and change the salary base.
class EmployeePaymentsTab : public QWidget {
    Q_OBJECT
public:
    EmployeePaymentsTab(EmployeesController &controller, const Employee &employee, QWidget *parent = nullptr);
    ~EmployeePaymentsTab() override;

    // Reads the payments again (after a payment made elsewhere).
    void reloadPayments();

private:
    std::unique_ptr<EmployeePaymentsTabPrivate> d;
};

}  // namespace qv
