#pragma once

#include "domain/entities/employee.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "presentation/features/employees/state/employee_colaborador_form_rules.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qv {

class FormTextField;

// Sends the record (the service's keys) under the code (none: a new
// employee); true once the service stored it.
using EmployeeColaboradorSave = std::function<QCoro::Task<bool>(QVariantMap record, std::optional<qint64> codigo)>;

// Registers a new employee or edits one. With the yard's time clocks at hand,
// it can also send the employee to one of them right after the save, so the
// face can then be enrolled on the device itself; a device that refuses does
// not undo the save. Closes with true after a save the callback confirmed,
// with false when closed or cancelled; a refused save keeps everything typed.
class EmployeeColaboradorFormDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    EmployeeColaboradorFormDialog(std::optional<Employee> existente, QList<PontoDispositivoConfig> dispositivos,
                                  EmployeeColaboradorSave onSave, QWidget *parent = nullptr);

    EmployeeColaboradorFormValues values() const;
    bool isSaving() const { return m_saving; }
    bool temRep() const { return !m_dispositivos.isEmpty(); }
    bool enviarAoDispositivo() const { return m_enviarRep; }
    std::optional<QString> idDispositivoSelecionado() const { return m_idDispositivo; }
    const PontoDispositivoConfig *dispositivoSelecionado() const;

    // The user's actions, as the controls run them.
    QCoro::Task<> salvar();
    QCoro::Task<> escolherDataNascimento();
    QCoro::Task<> escolherDataEfetivacao();

Q_SIGNALS:
    // After every change of the shown state (tests wait on it).
    void estadoMudou();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildForm(const EmployeeColaboradorFormValues &inicio);
    void addSecaoPagamento(QWidget *body, QVBoxLayout *layout, const EmployeeColaboradorFormValues &inicio);
    void addSecaoRep(QWidget *body, QVBoxLayout *layout, const EmployeeColaboradorFormValues &inicio);
    void renderPeriodicidade();
    void renderDatas();
    void renderEstado();
    bool validar();
    void fechar(bool resultado);

    std::optional<Employee> m_existente;
    QList<PontoDispositivoConfig> m_dispositivos;
    EmployeeColaboradorSave m_onSave;
    std::optional<QDate> m_dataNascimento;
    std::optional<QDate> m_dataEfetivacao;
    std::optional<QString> m_periodicidade;
    std::optional<QString> m_idDispositivo;
    bool m_enviarRep = false;
    bool m_saving = false;

    FormTextField *m_nome = nullptr;
    FormTextField *m_codigo = nullptr;
    FormTextField *m_cpf = nullptr;
    FormTextField *m_email = nullptr;
    FormTextField *m_telefone = nullptr;
    FormTextField *m_cidade = nullptr;
    FormTextField *m_uf = nullptr;
    QPushButton *m_efetivacao = nullptr;
    FormTextField *m_nascimento = nullptr;
    FormTextField *m_rua = nullptr;
    FormTextField *m_numero = nullptr;
    FormTextField *m_bairro = nullptr;
    FormTextField *m_cep = nullptr;
    FormTextField *m_ctps = nullptr;
    QLabel *m_salarioLabel = nullptr;
    FormTextField *m_salario = nullptr;
    QComboBox *m_periodicidadeCombo = nullptr;
    QWidget *m_diaBloco = nullptr;
    QLabel *m_periodicidadeAjuda = nullptr;
    QLabel *m_diaLabel = nullptr;
    FormTextField *m_diaPagamento = nullptr;
    FormTextField *m_matricula = nullptr;
    QCheckBox *m_enviarRepSwitch = nullptr;
    QWidget *m_dispositivoBloco = nullptr;
    QComboBox *m_dispositivoCombo = nullptr;
};

// Shows the form over the root window (a click outside does not close it):
// true once saved, false otherwise.
QCoro::Task<bool> showEmployeeColaboradorFormDialog(QWidget *context, QList<PontoDispositivoConfig> dispositivos,
                                                    EmployeeColaboradorSave onSave,
                                                    std::optional<Employee> existente = std::nullopt);

}  // namespace qv
