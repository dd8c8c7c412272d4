#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/state/empresa_rep_form.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QStackedWidget;

namespace qv {

class FormTextField;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;

// The employer's record kept on a time clock, written from the company the
// service has registered: the form starts from the service's company, then
// takes what the chosen device already holds, and "Salvar no REP" writes it to
// the device's web panel. A write the device refuses (some firmwares drop the
// connection on it) opens an error that offers the device's own web panel;
// the form stays as typed. Reading the company from the service or the device
// fails silently: the fields keep what they had.
class EmpresaRepDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    EmpresaRepDialog(SalesLocalDataSource client, QList<PontoDispositivoConfig> dispositivos,
                     QWidget *parent = nullptr);

    EmpresaRepCampos campos() const;
    const PontoDispositivoConfig *dispositivoSelecionado() const;

    // Shown state (tests).
    std::optional<QString> idSelecionado() const { return m_idSelecionado; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    EmpresaRepErros erros() const { return m_erros; }

    // The user's actions, as the controls run them.
    QCoro::Task<> carregar();
    QCoro::Task<> trocarDispositivo(QString id);
    QCoro::Task<> salvar();
    void abrirPainelWeb(const QString &host);

Q_SIGNALS:
    // After every change of the shown state (tests wait on it).
    void estadoMudou();

private:
    QWidget *buildForm();
    void preencher(const EmpresaRepCampos &campos);
    void renderTipoDocumento();
    void renderErros();
    void renderEstado();
    QCoro::Task<> mostrarErroEmpresa(QString mensagem, QString host);

    SalesLocalDataSource m_client;
    QList<PontoDispositivoConfig> m_dispositivos;
    std::optional<QString> m_idSelecionado;
    QString m_tipoDocumento = QStringLiteral("cnpj");
    QString m_tipoComplemento = QStringLiteral("cno");
    EmpresaRepErros m_erros;
    bool m_loading = true;
    bool m_saving = false;
    bool m_rendering = false;

    QStackedWidget *m_pilha = nullptr;
    QComboBox *m_dispositivoCombo = nullptr;
    FormTextField *m_razaoSocial = nullptr;
    FormTextField *m_local = nullptr;
    QComboBox *m_tipoDocumentoCombo = nullptr;
    FormTextField *m_numeroDocumento = nullptr;
    QComboBox *m_tipoComplementoCombo = nullptr;
    FormTextField *m_numeroComplemento = nullptr;
    QuarvDialogSecondaryButton *m_painelWeb = nullptr;
    QuarvDialogSecondaryButton *m_cancelar = nullptr;
    QuarvDialogPrimaryButton *m_salvar = nullptr;
};

// Shows the dialog over the root window (a click outside does not close it):
// true once the record was written, false when the user cancelled, none when
// it was closed otherwise.
QCoro::Task<std::optional<bool>> mostrarDialogoCadastroEmpresaRep(QWidget *context, SalesLocalDataSource client,
                                                                  QList<PontoDispositivoConfig> dispositivos);

}  // namespace qv
