#pragma once

// The new-expense wizard: category, subtype or configuration, the supply items
// bought or one value, then the final data with a summary. "Salvar despesa"
// sends from inside the wizard: busy while the request runs, a failure keeps
// everything entered on the last step, and every retry of the same values
// carries the key made at the first send, so a lost answer is not a second
// expense. "Cadastrar item" sends the same way.
#include "presentation/features/supplies/state/nova_despesa_wizard_state.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qv {

class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class SuppliesController;

class NovaDespesaWizardDialog {
public:
    // Opens the wizard over `screen` (a full page at a width of 768 or less,
    // else a modal dialog) with the categories and supply items read by the
    // caller. Answers true when an expense was created, false when the user
    // cancelled or closed it with its buttons, none when it was closed in any
    // other way.
    static QCoro::Task<std::optional<bool>> show(QWidget *screen, QList<QJsonObject> categorias,
                                                 QList<QJsonObject> itens);
};

// The wizard's body (step indicator and current step, scrolling) and its
// action buttons, which the frame that hosts it places. Closing goes through
// the frame's closer: true after a save, false from "Cancelar" and the close
// button.
class NovaDespesaWizard : public QWidget {
    Q_OBJECT
public:
    NovaDespesaWizard(QList<QJsonObject> categorias, QList<QJsonObject> itens, bool compact,
                      SuppliesController &controller, QWidget *parent = nullptr);

    // "Cancelar", "Voltar" and the primary button, for the frame to take over.
    QList<QWidget *> acoes() const;
    void setFechar(std::function<void(bool)> fechar) { m_fechar = std::move(fechar); }
    // The frame's close button: disabled while saving.
    void setBotaoFechar(QWidget *botao);

    const NovaDespesaWizardState &estado() const { return m_estado; }
    bool compact() const { return m_compact; }
    bool isSaving() const { return m_estado.salvando; }
    bool isRegisteringItem() const { return m_cadastrandoItem; }
    // The key of the expense sent last; empty before the first send.
    QString chaveDespesa() const { return m_chaveDespesa; }

    QuarvDialogPrimaryButton *primaryButton() const { return m_primario; }
    QuarvDialogSecondaryButton *voltarButton() const { return m_voltar; }
    QuarvDialogSecondaryButton *cancelarButton() const { return m_cancelar; }

    // The actions, as the buttons run them.
    void avancar();
    void voltar();
    QCoro::Task<> salvar();
    QCoro::Task<> recarregarCategorias();
    QCoro::Task<> carregarVariacoes();
    QCoro::Task<> cadastrarNovoItem();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> iniciar();
    QCoro::Task<> alterarData();
    void mostrar();
    void atualizarAcoes();
    void avisar(const QString &mensagem);
    void escolherCategoria(qint64 id);
    void escolherSubtipo(const QJsonObject &subtipo);
    void escolherItem(qint64 id);

    QWidget *indicador();
    QWidget *passoCategoria();
    QWidget *passoSubtipo();
    QWidget *passoConfiguracao();
    QWidget *listaDias(QWidget *parent);
    QWidget *passoValor();
    QWidget *passoItens();
    // The blocks of the items step, each added to the step's layout.
    void itensNovoItem(QWidget *box, QVBoxLayout *layout);
    void itensModoNovoItem(QWidget *box, QVBoxLayout *layout, bool temItens);
    void itensQuantidade(QWidget *box, QVBoxLayout *layout);
    void itensAdicionados(QWidget *box, QVBoxLayout *layout);
    QWidget *cartaoLinha(QWidget *box, int i);
    QWidget *passoDetalhes();

    SuppliesController *m_controller = nullptr;
    NovaDespesaWizardState m_estado;
    bool m_compact = false;
    bool m_iniciado = false;
    bool m_cadastrandoItem = false;
    bool m_escolhendoData = false;
    QString m_chaveDespesa;
    QJsonObject m_despesaDaChave;
    QString m_chaveItem;
    QJsonObject m_itemDaChave;
    std::function<void(bool)> m_fechar;

    QScrollArea *m_rolagem = nullptr;
    QVBoxLayout *m_corpo = nullptr;
    QuarvDialogSecondaryButton *m_cancelar = nullptr;
    QuarvDialogSecondaryButton *m_voltar = nullptr;
    QuarvDialogPrimaryButton *m_primario = nullptr;
    QPointer<QWidget> m_botaoFechar;
};

}  // namespace qv
