#pragma once

#include "domain/entities/ponto_colaborador_opcao.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;

namespace qv {

class FormTextField;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvStyledButton;

// A punch HR adds for an employee who forgot the time clock: the employee,
// the day and time (now, to the second, until one is picked) and an optional
// reason. The service marks it manual and keeps who entered it; the dialog
// closes with true once it is recorded, and stays with every entry after a
// failure.
class PontoManualDialog : public QuarvDialogFrame {
    Q_OBJECT
public:
    PontoManualDialog(std::optional<qint64> codigo, std::optional<QString> nome, QList<PontoColaboradorOpcao> opcoes,
                      SalesLocalDataSource client, QWidget *parent = nullptr);

    // Shown state (tests).
    const std::optional<qint64> &codigoSelecionado() const { return m_codigo; }
    const QDateTime &dataHora() const { return m_dataHora; }
    bool isSaving() const { return m_saving; }
    QComboBox *colaboradores() const { return m_colaboradores; }
    QuarvDialogPrimaryButton *botaoSalvar() const { return m_salvar; }

    // The user's actions, as the controls run them.
    QCoro::Task<> escolherData();
    QCoro::Task<> escolherHora();
    QCoro::Task<> salvar();

Q_SIGNALS:
    // After every change of the shown state (tests wait on it).
    void estadoMudou();

private:
    QWidget *buildBody(const std::optional<QString> &nome);
    void renderEstado();

    SalesLocalDataSource m_client;
    QList<PontoColaboradorOpcao> m_opcoes;
    std::optional<qint64> m_codigo;
    QDateTime m_dataHora;
    bool m_saving = false;

    QComboBox *m_colaboradores = nullptr;
    QuarvStyledButton *m_data = nullptr;
    QuarvStyledButton *m_hora = nullptr;
    QLabel *m_batida = nullptr;
    FormTextField *m_motivo = nullptr;
    QuarvDialogSecondaryButton *m_cancelar = nullptr;
    QuarvDialogPrimaryButton *m_salvar = nullptr;
};

// Opens the dialog (a click outside closes it without a result): true once a
// punch was recorded, false when cancelled, none when dismissed.
QCoro::Task<std::optional<bool>> mostrarDialogoRegistroPontoManual(QWidget *context, std::optional<qint64> codigo,
                                                                   std::optional<QString> nome,
                                                                   QList<PontoColaboradorOpcao> opcoes,
                                                                   SalesLocalDataSource client);

}  // namespace qv
