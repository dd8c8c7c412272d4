#pragma once

// An employee's details: the registry data with the status change, the
// payments and the time clock, as a dialog on wide windows and a bottom sheet
// on narrow ones. Both are built from the employee given and do not follow
// later changes of the list; a saved status closes them.
#include "domain/entities/employee.h"
#include "presentation/widgets/quarv_tab_host.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace qv {

class EmployeesController;

// Sends the chosen status; true once the service stored it. The caller says
// how it went.
using EmployeeStatusSave = std::function<QCoro::Task<bool>(QString status)>;

// "Dados Cadastrais": the status drop-down with "Salvar Status" and the
// registry lines. A status outside the three entries starts with none chosen.
class EmployeeDataView : public QWidget {
    Q_OBJECT
public:
    EmployeeDataView(Employee employee, bool sheet, EmployeeStatusSave save, QWidget *parent = nullptr);

    QComboBox *statusBox() const { return m_status; }
    QPushButton *saveButton() const { return m_save; }
    bool isSaving() const { return m_saving; }

    // Sends the chosen status unless it is the employee's own, none is
    // chosen or the employee has no code.
    QCoro::Task<> saveStatus();

Q_SIGNALS:
    void statusSaved();

private:
    Employee m_employee;
    EmployeeStatusSave m_saveStatus;
    QComboBox *m_status = nullptr;
    QPushButton *m_save = nullptr;
    bool m_saving = false;
};

enum class EmployeeDetailsOutcome { closed, edit, statusSaved };

// The views of the details under their tabs: the data view, the payments
// and the time clock. Both forms hold one.
class EmployeeDetailsTabs : public QWidget {
    Q_OBJECT
public:
    EmployeeDetailsTabs(EmployeesController &controller, const Employee &employee, bool sheet,
                        EmployeeStatusSave save, QWidget *parent = nullptr);

    QuarvTabHost *tabs() const { return m_tabs; }
    EmployeeDataView *dataView() const { return m_data; }

private:
    QuarvTabHost *m_tabs = nullptr;
    EmployeeDataView *m_data = nullptr;
};

// From 900 px wide the dialog, below it the sheet.
inline constexpr int kEmployeeDetailsWideFrom = 900;

// Opens the details over the context's window: a dialog a tap outside does not
// close when `wide`, else a bottom sheet. Completes with how it was closed.
QCoro::Task<EmployeeDetailsOutcome> showEmployeeDetails(QWidget *context, EmployeesController &controller,
                                                        Employee employee, bool wide, EmployeeStatusSave save);

}  // namespace qv
