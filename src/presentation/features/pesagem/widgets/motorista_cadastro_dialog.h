#pragma once

// The registration dialog of the trucks' drivers, and the driver picker the
// truck weighing screen and the load tab share.
#include "domain/entities/motorista_item.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QMetaType>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QLineEdit;

namespace qv {

struct MotoristaTexts {
    static inline const QString tituloNovo = QStringLiteral("Cadastrar motorista");
    static inline const QString tituloEditar = QStringLiteral("Editar motorista");
    static inline const QString nome = QStringLiteral("Nome *");
    static inline const QString cpf = QStringLiteral("CPF (opcional)");
    static inline const QString telefone = QStringLiteral("Telefone (opcional)");
    static inline const QString placa = QStringLiteral("Placa padrao (opcional)");
    static inline const QString cadastrar = QStringLiteral("Cadastrar");
    static inline const QString salvar = QStringLiteral("Salvar");
    static inline const QString informeNome = QStringLiteral("Informe o nome do motorista.");
    static inline const QString falhaAtualizar = QStringLiteral("Nao foi possivel atualizar o motorista.");
    static inline const QString falhaCadastrar = QStringLiteral("Nao foi possivel cadastrar o motorista.");
    static inline const QString selecionar = QStringLiteral("Selecionar motorista");
    static inline const QString novo = QStringLiteral("Novo motorista");
    static inline const QString acoes = QStringLiteral("Ações");
    static inline const QString editar = QStringLiteral("Editar");
    static inline const QString excluir = QStringLiteral("Excluir");
    static inline const QString excluirTitulo = QStringLiteral("Excluir motorista");
    static QString excluirMensagem(const QString &nome) {
        return QStringLiteral("Excluir o motorista ") + nome +
               QStringLiteral("?\nEle deixa de aparecer na lista (exclusão lógica).");
    }
};

// The four fields of the dialog and its save.
class MotoristaCadastroForm : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSnackDuration{4000};

    MotoristaCadastroForm(std::optional<MotoristaItem> existente, SalesLocalDataSource client,
                          QWidget *parent = nullptr);

    bool editando() const { return m_editId > 0; }
    bool isSaving() const { return m_saving; }
    QLineEdit *nomeField() const { return m_nome; }
    QLineEdit *cpfField() const { return m_cpf; }
    QLineEdit *telefoneField() const { return m_telefone; }
    QLineEdit *placaField() const { return m_placa; }

    // Sends the fields; closes the dialog with the stored driver, or stays
    // open with a message.
    QCoro::Task<> salvar();

Q_SIGNALS:
    void savingChanged(bool saving);

private:
    qint64 m_editId = 0;
    SalesLocalDataSource m_client;
    bool m_saving = false;
    QLineEdit *m_nome = nullptr;
    QLineEdit *m_cpf = nullptr;
    QLineEdit *m_telefone = nullptr;
    QLineEdit *m_placa = nullptr;
};

// Edits `existente` when it has an id above 0, else registers a new driver.
// The stored driver as the service answered it, or none when cancelled.
QCoro::Task<std::optional<MotoristaItem>> mostrarDialogoCadastroMotorista(
    QWidget *context, std::optional<MotoristaItem> existente, SalesLocalDataSource client = SalesLocalDataSource());

// How a screen takes part in the driver picker. The truck weighing screen and
// the load tab differ in the request, the row label, the delete question and
// how a failed delete is told.
struct MotoristaPickerConfig {
    enum class Tela { pesagemVeicular, cargaTab };
    Tela tela = Tela::pesagemVeicular;
    SalesLocalDataSource client;
    // The screen's current driver id (none when it has none).
    std::function<std::optional<qint64>()> motoristaAtualId;
    // A picked or newly registered driver.
    std::function<void(const MotoristaItem &)> aoEscolher;
    // The current driver was edited: the returned record.
    std::function<void(const MotoristaItem &)> aoEditarAtual;
    // The current driver was deleted.
    std::function<void()> aoExcluirAtual;
};

// A driver's row: the name, with " — " and the CPF on the truck screen or
// " · " and the default plate on the load tab when there is one.
QString motoristaRotulo(const MotoristaItem &motorista, MotoristaPickerConfig::Tela tela);

// The picker: the drivers list with "Novo motorista", a reload, and on every
// row "Editar" and "Excluir". Completes when the selection dialog closes.
QCoro::Task<> selecionarMotorista(QWidget *context, MotoristaPickerConfig config);

}  // namespace qv

Q_DECLARE_METATYPE(qv::MotoristaItem)
