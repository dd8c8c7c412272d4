#pragma once

#include "domain/entities/balanca_config.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "services/balanca/balanca_serial_service_io.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace qv {

class CadastrosSalvosLista;
class DispositivosEncontradosLista;
class FormTextField;
class QuarvProgressRing;

// The registration form of the yard's scales: creates, edits and deletes the
// saved scales, searches the serial ports and the network for one, and saves
// the scale in the form as the active one ("Salvar e usar"), closing with it.
class BalancaCadastroDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSnackDuration{4000};
    static inline const QString kTitulo = QStringLiteral("Balança");
    static inline const QString kNomePadrao = QStringLiteral("Balança");
    static inline const QString kSalvarEUsar = QStringLiteral("Salvar e usar");
    static inline const QStringList kBaudRates = {QStringLiteral("9600"), QStringLiteral("4800"),
                                                  QStringLiteral("2400"), QStringLiteral("19200"),
                                                  QStringLiteral("115200")};

    explicit BalancaCadastroDialog(QWidget *parent = nullptr);

    // The record the form holds now.
    BalancaConfig registroDoFormulario() const;

    // Shown state (tests).
    std::optional<QString> editingId() const { return m_editingId; }
    BalancaTipoConexao tipoConexao() const { return m_tipo; }
    QString portaSerial() const { return m_portaSerial; }
    int baudRate() const { return m_baudRate; }
    bool isSearching() const { return m_searching; }
    bool isSaving() const { return m_saving; }
    bool isLoaded() const { return m_loaded; }
    const QList<BalancaConfig> &salvas() const { return m_salvas; }
    const QList<BalancaSerialDescoberta> &descobertasSerial() const { return m_descobertas; }

    // The user's actions, as the buttons run them.
    QCoro::Task<> carregar();
    QCoro::Task<> salvar();
    QCoro::Task<> procurarNaRede();
    QCoro::Task<> detectarSerial();
    QCoro::Task<> excluir(QString id);
    void novaBalanca();
    void preencherDe(const BalancaConfig &config);

Q_SIGNALS:
    void formChanged();

private:
    void buildForm(QWidget *body, QVBoxLayout *layout);
    void renderSalvas();
    void renderDescobertas();
    void renderTipo();
    void renderPortas();
    void renderBotoes();
    void setSearching(bool searching);
    void setSaving(bool saving);
    void snack(const QString &message);

    // The form's state.
    QList<BalancaConfig> m_salvas;
    QList<BalancaSerialDescoberta> m_descobertas;
    QStringList m_portasCom;
    std::optional<QString> m_editingId;
    BalancaTipoConexao m_tipo = BalancaTipoConexao::serial;
    BalancaProtocolo m_protocolo = BalancaProtocolo::automatico;
    QString m_portaSerial;
    int m_baudRate = BalancaConfig::kBaudRatePadrao;
    bool m_searching = false;
    bool m_saving = false;
    bool m_loaded = false;
    bool m_rendering = false;

    // The controls.
    CadastrosSalvosLista *m_salvasLista = nullptr;
    FormTextField *m_nome = nullptr;
    QComboBox *m_tipoCombo = nullptr;
    QWidget *m_serialBlock = nullptr;
    QComboBox *m_portaCombo = nullptr;
    QComboBox *m_baudCombo = nullptr;
    QPushButton *m_detectarSerial = nullptr;
    QuarvProgressRing *m_detectarProgresso = nullptr;
    DispositivosEncontradosLista *m_descobertasLista = nullptr;
    QWidget *m_tcpBlock = nullptr;
    FormTextField *m_ip = nullptr;
    FormTextField *m_portaRede = nullptr;
    QPushButton *m_procurarRede = nullptr;
    QComboBox *m_protocoloCombo = nullptr;
    FormTextField *m_comando = nullptr;
};

// Shows the registration dialog over the root window (not closed by a tap
// outside) and completes with the saved scale, or none when cancelled.
QCoro::Task<std::optional<BalancaConfig>> mostrarDialogoCadastroBalanca(QWidget *context);

}  // namespace qv
