#pragma once

// The trucks of the load tab: the registration dialog with its plate lookup
// and FIPE choice, and the truck picker.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/balanceiro/state/caminhao_rules.h"

#include <QJsonObject>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv {

class CaminhaoCadastroForm : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSnackDuration{4000};

    CaminhaoCadastroForm(std::optional<QJsonObject> existente, SalesLocalDataSource client,
                         QWidget *parent = nullptr);

    bool editando() const { return m_existente.has_value(); }
    bool isSaving() const { return m_saving; }
    bool isSearching() const { return m_searching; }
    QString proprietarioTipo() const { return m_tipo; }
    void setProprietarioTipo(const QString &tipo);

    QLineEdit *placaField() const { return m_placa; }
    QLineEdit *clienteField() const { return m_cliente; }
    QWidget *clienteRow() const { return m_clienteRow; }
    QComboBox *proprietarioField() const { return m_proprietario; }
    QPushButton *buscarButton() const { return m_buscar; }
    QLineEdit *marcaField() const { return m_marca; }
    QLineEdit *modeloField() const { return m_modelo; }
    QLineEdit *anoField() const { return m_ano; }
    QLineEdit *capacidadeField() const { return m_capacidade; }
    QLineEdit *tipoVeiculoField() const { return m_tipoVeiculo; }
    QLineEdit *descricaoField() const { return m_descricao; }
    QPlainTextEdit *observacoesField() const { return m_observacoes; }

    // Saves; closes the dialog with the stored truck (or the one already
    // registered with the plate), or stays open with a message.
    QCoro::Task<> salvar();
    // "Buscar dados": the plate lookup, then the FIPE choice when it finds nothing.
    QCoro::Task<> buscarDados();

Q_SIGNALS:
    void savingChanged(bool saving);

private:
    SalesLocalDataSource::CaminhaoInput valores() const;
    void aplicar(const QJsonObject &dados);
    void setSearching(bool searching);

    std::optional<QJsonObject> m_existente;
    SalesLocalDataSource m_client;
    QString m_tipo = QStringLiteral("EMPRESA");
    bool m_saving = false;
    bool m_searching = false;
    QLineEdit *m_placa = nullptr;
    QPushButton *m_buscar = nullptr;
    QComboBox *m_proprietario = nullptr;
    QWidget *m_clienteRow = nullptr;
    QLineEdit *m_cliente = nullptr;
    QLineEdit *m_marca = nullptr;
    QLineEdit *m_modelo = nullptr;
    QLineEdit *m_ano = nullptr;
    QLineEdit *m_capacidade = nullptr;
    QLineEdit *m_tipoVeiculo = nullptr;
    QLineEdit *m_descricao = nullptr;
    QPlainTextEdit *m_observacoes = nullptr;
};

// Edits `existente` when given, else registers a new truck. The stored truck,
// or the one already registered with the plate, or none when cancelled.
QCoro::Task<std::optional<QJsonObject>> mostrarDialogoCadastroCaminhao(
    QWidget *context, std::optional<QJsonObject> existente, SalesLocalDataSource client = SalesLocalDataSource());

// The FIPE-assisted choice of make, model and year: vehicle data, or none.
// Every step ends without data once `context` is gone.
QCoro::Task<std::optional<QJsonObject>> dialogoFipeAssistida(QWidget *context, SalesLocalDataSource client);

struct CaminhaoPickerConfig {
    SalesLocalDataSource client;
    // "Novo cadastro", "Editar" and "Excluir" are offered only with the right
    // to manage trucks.
    bool podeGerenciar = false;
    std::function<std::optional<qint64>()> caminhaoAtualId;
    std::function<void(const QJsonObject &)> aoEscolher;
    std::function<void()> aoExcluirAtual;
};

// The truck picker; completes when the selection dialog closes.
QCoro::Task<> selecionarCaminhao(QWidget *context, CaminhaoPickerConfig config);

}  // namespace qv
