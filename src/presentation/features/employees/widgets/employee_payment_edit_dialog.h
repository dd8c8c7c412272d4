#pragma once

#include "domain/entities/employee_payment_entry.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/state/payments_history_tab_state.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QComboBox;
class QPushButton;

namespace qv {

class FormTextField;
struct EmployeePaymentEditSlot;

// Corrects one recorded payment: amount, payment date and time, type and a
// note. "Salvar" sends the change and stays open ("Salvando...") until the
// answer: saved, it closes with true; refused, it keeps what was typed and
// says "Falha ao salvar pagamento.". An amount not above 0 or a missing date
// keeps it open without a word.
class EmployeePaymentEditDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    EmployeePaymentEditDialog(SalesLocalDataSource client, EmployeePaymentEntry entry, QWidget *parent = nullptr);

    // The note the dialog starts with (a payment's "observacao").
    void setObservacao(const QString &observacao);

    PaymentEditFields fields() const;
    bool isSaving() const { return m_saving; }
    std::optional<QDateTime> dateTime() const { return m_data; }

    // The user's actions, as the controls run them.
    QCoro::Task<> pickDateTime();
    QCoro::Task<> save();

Q_SIGNALS:
    void savingChanged(bool saving);

private:
    EmployeePaymentEditDialog(SalesLocalDataSource client, EmployeePaymentEntry entry,
                              std::shared_ptr<EmployeePaymentEditSlot> slot, QWidget *parent);
    QWidget *buildForm();
    void renderDate();
    void renderType();

    SalesLocalDataSource m_client;
    EmployeePaymentEntry m_entry;
    std::optional<QDateTime> m_data;
    bool m_saving = false;

    FormTextField *m_valor = nullptr;
    QPushButton *m_dataButton = nullptr;
    QComboBox *m_tipo = nullptr;
    FormTextField *m_especifique = nullptr;
    FormTextField *m_observacao = nullptr;
};

// Opens the edit dialog over the root window (a tap outside does not close
// it), starting with `observacao` as the note: true once the change was saved,
// false otherwise.
QCoro::Task<bool> editEmployeePaymentEntry(QWidget *context, SalesLocalDataSource client, EmployeePaymentEntry entry,
                                           QString observacao = {});

}  // namespace qv
