#pragma once

#include "core/utils/idempotency_key.h"
#include "presentation/features/supplies/state/quick_epi_delivery_rules.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace qv {

class QuarvProgressRing;

// Records one stock exit of a supply item from the quick-notes overlay: a
// protective-equipment delivery to an employee or an exit for the yard's own
// consumption, checked against the balance and confirmed before it is sent.
// Loads its items, balances and employees once shown; a new panel is made at
// each showing, so nothing of an earlier one survives. Calls onInteraction
// on every change of its fields and choices (the host stops its own timer).
// A failed items read shows the error face with "Tentar de novo"; a refused
// or lost stock exit keeps the form, and its resend carries the same key.
class QuickEpiDeliveryPanel : public QWidget {
    Q_OBJECT
public:
    explicit QuickEpiDeliveryPanel(std::function<void()> onInteraction, QWidget *parent = nullptr);
    ~QuickEpiDeliveryPanel() override;

    enum class Face { loading, error, empty, form };
    Face face() const;
    bool isSaving() const { return m_salvando; }
    double saldoAtual() const { return m_saldoAtual; }
    std::optional<qint64> itemSelecionado() const { return m_itemId; }
    std::optional<qint64> variacaoSelecionada() const { return m_variacaoId; }

    QComboBox *itemField() const { return m_item; }
    QComboBox *variacaoField() const { return m_variacao; }
    QComboBox *destinoField() const { return m_destinoCampo; }
    QComboBox *colaboradorField() const { return m_colaborador; }
    QLineEdit *quantidadeField() const { return m_quantidade; }
    QPlainTextEdit *descricaoField() const { return m_descricao; }
    QPushButton *registrarButton() const { return m_registrar; }
    // The returned-equipment chips: "Sim", "Nao", "N/A".
    QPushButton *chip(const QString &label) const;

private:
    struct Carga {
        std::optional<qint64> manterItemId;
        std::optional<qint64> manterVariacaoId;
        bool silencioso = false;
    };

    void buildUi();
    QWidget *buildForm();
    void render();
    void renderForm();

    QCoro::Task<> carregar(Carga carga);
    QCoro::Task<> aoTrocarItem(qint64 itemId);
    QCoro::Task<> restaurarItem(qint64 itemId, qint64 variacaoId);
    QCoro::Task<> trocarItem(qint64 itemId, std::optional<qint64> manterVariacaoId, bool restaurar);
    QCoro::Task<> aoTrocarVariacao(qint64 variacaoId);
    QCoro::Task<> entregar();
    QCoro::Task<bool> confirmarEntrega(QString colaborador, QString item, double quantidade);
    QString nomeColaboradorSelecionado() const;
    QString nomeItemSelecionado() const;
    void marcarInteracao();
    void setDevolvido(std::optional<bool> answer);
    void mostrarMensagem(const QString &message, bool success);

    std::function<void()> m_onInteraction;

    // The panel's state.
    bool m_carregando = true;
    bool m_salvando = false;
    std::optional<QString> m_erro;
    QList<QJsonObject> m_itens;
    QList<QJsonObject> m_variacoes;
    QList<QJsonObject> m_funcionarios;
    std::optional<qint64> m_itemId;
    std::optional<qint64> m_variacaoId;
    std::optional<qint64> m_codigoFuncionario;
    QString m_destino = QString(kEpiDestinoColaborador);
    double m_saldoAtual = 0;
    std::optional<bool> m_epiAnteriorDevolvido;
    // Item and variation reads still running: a delivery waits for them, so
    // it never sends the item the drop-down no longer shows.
    int m_trocasPendentes = 0;
    // A load runs (the newest one is m_geracaoCarga).
    bool m_cargaEmCurso = false;
    int m_geracaoCarga = 0;
    PayloadKey m_chave;
    bool m_preenchendo = false;

    QStackedWidget *m_faces = nullptr;
    QLabel *m_erroTexto = nullptr;
    QComboBox *m_item = nullptr;
    QWidget *m_variacaoBox = nullptr;
    QComboBox *m_variacao = nullptr;
    QComboBox *m_destinoCampo = nullptr;
    QWidget *m_colaboradorBox = nullptr;
    QComboBox *m_colaborador = nullptr;
    QPushButton *m_chipSim = nullptr;
    QPushButton *m_chipNao = nullptr;
    QPushButton *m_chipNa = nullptr;
    QLineEdit *m_quantidade = nullptr;
    QLabel *m_saldoTexto = nullptr;
    QPlainTextEdit *m_descricao = nullptr;
    QPushButton *m_registrar = nullptr;
    QuarvProgressRing *m_registrando = nullptr;
};

}  // namespace qv
