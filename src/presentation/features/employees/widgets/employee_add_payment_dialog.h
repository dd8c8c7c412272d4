#pragma once

#include "core/utils/idempotency_key.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QComboBox;
class QPushButton;

namespace qv {

class EmployeesController;
class FormTextField;
struct EmployeeAddPaymentSlot;

// What opens the add-payment dialog: the employee, and what a suggestion or a
// reminder fills in. `tiposDoLembrete` offers a reminder's two types
// ("Salário", sent as "salario", and "Pagamento") in place of the four.
struct EmployeeAddPaymentTexts {
    static inline const QString kTitulo = QStringLiteral("Registrar pagamento — ");
    static inline const QString kAdicionar = QStringLiteral("Adicionar");
    static inline const QString kFalha = QStringLiteral("Falha ao registrar pagamento");
    static inline const QString kRegistrado = QStringLiteral("Pagamento registrado");
    static inline const QString kSemData = QStringLiteral("-");
};

// The types offered, as shown and as sent: the four of a payment ("Outros"
// sends the "Especifique" text), or a reminder's two.
struct EmployeePaymentTypeChoice {
    QString label;
    QString value;
};
QList<EmployeePaymentTypeChoice> employeeAddPaymentTypes(bool tiposDoLembrete);

struct EmployeeAddPaymentRequest {
    qint64 codigo = 0;
    QString nome;
    std::optional<double> valorPrevisto;
    std::optional<QDate> dataVencimento;
    std::optional<qint64> lembreteId;
    bool tiposDoLembrete = false;
};

// "Registrar pagamento — " and the name. "Adicionar" checks the amount and the
// date, then sends the payment and stays open ("Salvando...") until the
// answer: recorded, it closes with true; refused, it keeps what was typed,
// says "Falha ao registrar pagamento", and the next "Adicionar" carries the
// same idempotency key, so a payment whose answer was lost is not recorded
// twice.
class EmployeeAddPaymentDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    EmployeeAddPaymentDialog(EmployeesController &controller, EmployeeAddPaymentRequest request,
                             QWidget *parent = nullptr);

    // The amount as the field shows it at the start: two decimals after the
    // decimal comma ("1234,50"), so that it reads back the same.
    static QString valorInicial(std::optional<double> valor);

    bool isSaving() const { return m_saving; }
    std::optional<QDate> date() const { return m_data; }
    // The key of the last valid "Adicionar"; none before it.
    std::optional<QString> idempotencyKey() const {
        return m_chave.current().isEmpty() ? std::nullopt : std::optional<QString>(m_chave.current());
    }

    // The user's actions, as the controls run them.
    QCoro::Task<> pickDate();
    QCoro::Task<> add();

Q_SIGNALS:
    void savingChanged(bool saving);

private:
    EmployeeAddPaymentDialog(EmployeesController &controller, EmployeeAddPaymentRequest request,
                             std::shared_ptr<EmployeeAddPaymentSlot> slot, QWidget *parent);
    void buildForm();
    void renderDate();
    void renderType();

    // The session's controller; a logout while the dialog is open ends it.
    QPointer<EmployeesController> m_controller;
    EmployeeAddPaymentRequest m_request;
    std::optional<QDate> m_data;
    // The payment's key, which belongs to what was sent under it.
    PayloadKey m_chave;
    bool m_saving = false;

    FormTextField *m_valor = nullptr;
    QPushButton *m_dataButton = nullptr;
    QComboBox *m_tipo = nullptr;
    FormTextField *m_especifique = nullptr;
    FormTextField *m_observacao = nullptr;
};

// Opens the dialog over the root window (a tap outside does not close it):
// true once the payment was recorded (the dialog closed on success), false
// when cancelled. The caller then says "Pagamento registrado" and reloads.
QCoro::Task<bool> registrarPagamentoColaborador(QWidget *context, EmployeesController &controller,
                                                EmployeeAddPaymentRequest request);

}  // namespace qv
