/*
 * Shows an employee's details as a dialog on wide layouts or as a bottom sheet otherwise, and
 * reports how the user left them. Both hosts contain the same set of tabs, whose data tab can save
 * a new status and emits statusSaved once the callback confirms it. That signal and the edit
 * button close the host with an outcome packed into a QVariant, which showEmployeeDetails() turns
 * back into the enum. Closing without a value reads as closed.
 */
#include "presentation/features/employees/widgets/employee_details.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/employees_screen_rules.h"
#include "presentation/features/employees/view/employee_payments_tab.h"
#include "presentation/features/employees/widgets/employee_ponto_panel.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using DetailsTexts = EmployeesScreenTexts;

// Works on its own copy of the employee. The texts are built once here and not refreshed after a
// status save; the hosts close on statusSaved instead. The sheet flag stacks the status controls,
// while the dialog puts them in one row.
EmployeeDataView::EmployeeDataView(Employee employee, bool sheet, EmployeeStatusSave save, QWidget *parent)
    : QWidget(parent), m_employee(std::move(employee)), m_saveStatus(std::move(save)) {
    setObjectName(u"employeeDataView"_s);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(8);

    m_status = new QComboBox(this);
    m_status->setObjectName(u"employeeStatus"_s);
    m_status->setAccessibleName(DetailsTexts::kStatus);
    m_status->addItems(employeeStatusOptions());
    // A status missing from the options gives index -1, which leaves the combo without a
    // selection; saveStatus() then does nothing until the user picks one.
    m_status->setCurrentIndex(static_cast<int>(employeeStatusOptions().indexOf(m_employee.statusOrAtivo())));
    m_save = new QPushButton(DetailsTexts::kSalvarStatus, this);
    m_save->setObjectName(u"employeeSalvarStatus"_s);
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(saveStatus()); });
    if (sheet) {
        root->addWidget(m_status);
        root->addWidget(m_save);
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(m_status, 1);
        row->addWidget(m_save);
        root->addLayout(row);
    }
    for (const QString &line : employeeDataLines(m_employee, sheet)) {
        root->addWidget(plainTextLabel(line, this));
    }
    // Takes up the spare height so the lines stay together at the top.
    root->addStretch(1);
}

QCoro::Task<> EmployeeDataView::saveStatus() {
    const QString chosen = m_status->currentIndex() >= 0 ? m_status->currentText() : QString();
    // Leaves quietly when there is nothing to do or no way to do it: a save already running, no
    // selection, the status the employee already has, an employee without a code, or no callback.
    if (m_saving || chosen.isEmpty() || chosen == m_employee.statusOrAtivo() || !m_employee.codigo ||
        !m_saveStatus) {
        co_return;
    }
    // Raised before the wait, so a call that does not come through the disabled button is turned
    // away too.
    m_saving = true;
    m_save->setEnabled(false);
    auto saving = m_saveStatus(chosen);
    const std::optional<bool> saved = co_await guarded(this, std::move(saving));
    // Without a result from guarded() the coroutine ends here and leaves the members alone.
    if (!saved) {
        co_return;
    }
    m_saving = false;
    m_save->setEnabled(true);
    // After a refusal the button works again and the chosen status stays selected, so the user can
    // retry; nothing is emitted, so the host stays open.
    if (*saved) {
        Q_EMIT statusSaved();
    }
}

EmployeeDetailsTabs::EmployeeDetailsTabs(EmployeesController &controller, const Employee &employee, bool sheet,
                                         EmployeeStatusSave save, QWidget *parent)
    : QWidget(parent) {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QuarvTabHost(
        {.objectName = u"employeeDetailsTabs"_s, .documentMode = true, .build = TabIndexedStackBody::Build::allAtOnce},
        this);
    // Kept in a member because the hosts reach it through dataView() to connect to statusSaved.
    m_data = new EmployeeDataView(employee, sheet, std::move(save));
    m_tabs->setTabs({QuarvTab::built(sheet ? DetailsTexts::kSheetDados : DetailsTexts::kDetalhesDados, m_data),
                     QuarvTab::built(sheet ? DetailsTexts::kSheetPagamento : DetailsTexts::kDetalhesPagamentos,
                                     new EmployeePaymentsTab(controller, employee)),
                     QuarvTab::built(DetailsTexts::kPonto, new EmployeePontoPanel(employee))});
    root->addWidget(m_tabs);
}

namespace {

QVariant detailsOutcomeValue(EmployeeDetailsOutcome outcome) { return QVariant(static_cast<int>(outcome)); }

// The invalid case needs its own test: toInt() on an invalid QVariant gives 0, which would pass
// for whichever outcome has that number. The cast below has no range check and relies on values
// made by detailsOutcomeValue().
EmployeeDetailsOutcome detailsOutcomeOf(const std::optional<QVariant> &value) {
    if (!value || !value->isValid()) {
        return EmployeeDetailsOutcome::closed;
    }
    return static_cast<EmployeeDetailsOutcome>(value->toInt());
}

// Not a coroutine itself: the widgets are built during the call, and the task of
// showQuarvFormDialog() is returned to the caller to await.
QCoro::Task<std::optional<QVariant>> showDetailsDialog(QWidget *context, EmployeesController &controller,
                                                       const Employee &employee, EmployeeStatusSave save) {
    auto *tabs = new EmployeeDetailsTabs(controller, employee, false, std::move(save));
    tabs->setMinimumSize(720, 420);
    // Becomes null when the widget is destroyed, so the handler does not hold a dangling pointer.
    const QPointer<QWidget> held(tabs);
    QObject::connect(tabs->dataView(), &EmployeeDataView::statusSaved, tabs,
                     [held] { closeQuarvDialog(held, detailsOutcomeValue(EmployeeDetailsOutcome::statusSaved)); });
    // The close button carries no value and so reads as closed, while the edit button carries its
    // outcome. A click outside does not dismiss the dialog.
    return showQuarvFormDialog(context,
                               {.type = QuarvDialogType::info,
                                .title = employee.nome,
                                .content = tabs,
                                .maxWidth = 780,
                                .showClose = false},
                               {.objectName = u"employeeDetailsDialog"_s,
                                .buttons = {quarvEndingSecondary(DetailsTexts::kFechar, std::nullopt,
                                                                 u"employeeDetailsFechar"_s),
                                            {.kind = QuarvEndingButton::Kind::primary,
                                             .label = DetailsTexts::kEditar,
                                             .objectName = u"employeeDetailsEditar"_s,
                                             .value = detailsOutcomeValue(EmployeeDetailsOutcome::edit)}},
                                .route = {.barrierDismissible = false, .useRootNavigator = true}});
}

// Returns the sheet without a parent; the caller passes it on to showQuarvBottomSheet(). Its two
// icon buttons replace the text buttons of the dialog and keep the same object names.
QWidget *buildDetailsSheet(EmployeesController &controller, const Employee &employee, EmployeeStatusSave save) {
    auto *sheet = new QWidget;
    sheet->setObjectName(u"employeeDetailsSheet"_s);
    auto *root = new QVBoxLayout(sheet);
    root->setContentsMargins(16, 0, 16, 8);
    auto *header = new QHBoxLayout;
    auto *name = new QLabel(employee.nome, sheet);
    // QLabel would otherwise guess the format, and a name that looks like markup would be rendered
    // instead of shown as written.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    QFont titleFont = name->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    name->setFont(titleFont);
    header->addWidget(name, 1);
    const QColor iconColor = AppColors::current().onSurface;
    auto *editar = new QToolButton(sheet);
    editar->setObjectName(u"employeeDetailsEditar"_s);
    editar->setIcon(QuarvIcon(QuarvGlyph::edit).toQIcon(22, iconColor));
    editar->setToolTip(DetailsTexts::kEditar);
    // The button shows just an icon, so this name is what a screen reader can announce.
    editar->setAccessibleName(DetailsTexts::kEditar);
    editar->setAutoRaise(true);
    auto *fechar = new QToolButton(sheet);
    fechar->setObjectName(u"employeeDetailsFechar"_s);
    fechar->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, iconColor));
    fechar->setToolTip(DetailsTexts::kFechar);
    fechar->setAccessibleName(DetailsTexts::kFechar);
    fechar->setAutoRaise(true);
    header->addWidget(editar);
    header->addWidget(fechar);
    root->addLayout(header);
    auto *tabs = new EmployeeDetailsTabs(controller, employee, true, std::move(save), sheet);
    root->addWidget(tabs, 1);

    const QPointer<QWidget> held(sheet);
    // Closes without a value, which detailsOutcomeOf() reads as closed.
    QObject::connect(fechar, &QToolButton::clicked, sheet, [held] { closeQuarvDialog(held); });
    QObject::connect(editar, &QToolButton::clicked, sheet,
                     [held] { closeQuarvDialog(held, detailsOutcomeValue(EmployeeDetailsOutcome::edit)); });
    QObject::connect(tabs->dataView(), &EmployeeDataView::statusSaved, sheet,
                     [held] { closeQuarvDialog(held, detailsOutcomeValue(EmployeeDetailsOutcome::statusSaved)); });
    return sheet;
}

}  // namespace

// The employee is taken by value, so it lives in the coroutine's frame while the helpers read it
// by reference. The controller is a reference and must outlive the tabs that use it.
QCoro::Task<EmployeeDetailsOutcome> showEmployeeDetails(QWidget *context, EmployeesController &controller,
                                                        Employee employee, bool wide, EmployeeStatusSave save) {
    if (wide) {
        auto showing = showDetailsDialog(context, controller, employee, std::move(save));
        co_return detailsOutcomeOf(co_await std::move(showing));
    }
    // The sheet is built in full before the wait starts, and its result goes through the same
    // conversion as the dialog's.
    auto showing = showQuarvBottomSheet(context, buildDetailsSheet(controller, employee, std::move(save)));
    co_return detailsOutcomeOf(co_await std::move(showing));
}

}  // namespace qv
