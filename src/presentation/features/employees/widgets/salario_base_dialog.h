#pragma once

#include "presentation/features/employees/state/employee_pay_rule.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QMetaType>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;

namespace qv {

class FormTextField;

// "Alterar salario base": the pay rule of one employee (model, amount, pay day
// or the receipt of daily pay and its weekday). "Salvar" checks the amount and
// the day and closes with the values and the record to store; the caller
// sends it. Invalid input keeps the dialog open with a message.
class SalarioBaseDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    static inline const QString kTitulo = QStringLiteral("Alterar salario base");

    SalarioBaseDialog(QString nome, EmployeePayRule rule, QWidget *parent = nullptr);

    // The action of "Salvar".
    void salvar();

    // The shown state (tests).
    QString modelo() const { return m_modelo; }
    QString modoRecebimentoDiaria() const { return m_modoRecebDiaria; }
    int diaSemanaPagamento() const { return m_diaSemPag; }
    FormTextField *salarioField() const { return m_salario; }
    QLabel *salarioLabel() const { return m_salarioLabel; }
    FormTextField *diaField() const { return m_dia; }
    QComboBox *modeloCombo() const { return m_modeloCombo; }
    QComboBox *modoCombo() const { return m_modoCombo; }
    QComboBox *diaSemanaCombo() const { return m_diaSemanaCombo; }

private:
    QWidget *buildForm();
    void render();

    QString m_nome;
    EmployeePayRule m_rule;
    QString m_modelo;
    QString m_modoRecebDiaria;
    int m_diaSemPag = 6;

    QLabel *m_salarioLabel = nullptr;
    FormTextField *m_salario = nullptr;
    QComboBox *m_modeloCombo = nullptr;
    FormTextField *m_dia = nullptr;
    QWidget *m_modoBox = nullptr;
    QComboBox *m_modoCombo = nullptr;
    QWidget *m_diaSemanaBox = nullptr;
    QComboBox *m_diaSemanaCombo = nullptr;
};

// Opens the dialog over the root window (a click outside does not close it):
// the result of "Salvar", or none when cancelled or closed.
QCoro::Task<std::optional<SalarioBaseResult>> showSalarioBaseDialog(QWidget *context, QString nome,
                                                                    EmployeePayRule rule);

}  // namespace qv

Q_DECLARE_METATYPE(qv::SalarioBaseResult)
