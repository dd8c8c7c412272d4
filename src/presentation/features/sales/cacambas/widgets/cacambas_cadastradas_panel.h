#pragma once

// The dumpster registry: the list of every registered dumpster as cards, with
// "Cadastrar caçamba", and the dialogs that create, edit, re-state and delete
// one. The list is the body of the "Caçambas" dialog (desktop) and of the
// compact "Caçambas cadastradas" panel. Every loaded row has its card (the
// list is a model and a delegate, so only the cards on the screen are drawn).
#include "presentation/features/sales/cacambas/state/cacambas_registry_rules.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_card_list.h"

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QListView;
class QStackedLayout;

namespace qv {

class CacambasController;
class QuarvDialogPrimaryButton;

enum class AcaoCartaoCacamba { editar, status, excluir };

struct LinhaCacambaCadastrada {
    QJsonObject row;
    cacambas::CartaoCacambaTextos cartao;
    QColor cor;
};

// The registry rows, with each card's texts and the dumpster's marker colour.
class CacambasCadastradasModel : public ModeloCartoesCacambasDe<LinhaCacambaCadastrada> {
    Q_OBJECT
public:
    using Linha = LinhaCacambaCadastrada;

    using ModeloCartoesCacambasDe::ModeloCartoesCacambasDe;

    // Replaces the rows; a list of the same length is changed in place, so
    // the view keeps its scroll position across a reload.
    void setRows(const QList<QJsonObject> &rows, const QHash<qint64, cacambas::CorArgb> &cores);

protected:
    QString textoDaLinha(int at) const override;
};

// Draws a registry card: the status icon, the title and the two detail lines,
// and, for a row with an id, the buttons "Editar", "Status" and "Excluir";
// a click on a button reports its action.
class CacambaCadastradaCard : public CartaoCacambasDelegate {
    Q_OBJECT
public:
    static constexpr int kIcone = 28;
    static constexpr int kAlturaBotao = 36;

    explicit CacambaCadastradaCard(QObject *parent = nullptr);

    // Where a card's button sits inside the item's rectangle; none for a card
    // without buttons.
    static std::optional<QRect> botaoRect(const QRect &item, bool comAcoes, AcaoCartaoCacamba acao);

Q_SIGNALS:
    void acionado(int row, AcaoCartaoCacamba acao);

protected:
    std::optional<ConteudoCartaoCacambas> conteudo(const QModelIndex &index) const override;
    bool temAcoes(const QModelIndex &index) const override;
    void pintarIcone(QPainter *painter, const QRect &icone, const QModelIndex &index) const override;
    void aoAcionar(int row, int acao) override;
};

class CacambasCadastradasList : public QWidget {
    Q_OBJECT
public:
    explicit CacambasCadastradasList(CacambasController &controller, QWidget *parent = nullptr);

    // The full-width "Cadastrar caçamba" under the list (the compact panel's);
    // the desktop dialog has its own among its actions.
    void setCadastrarVisivel(bool visivel);

    // What a card's button does.
    void acionar(int row, AcaoCartaoCacamba acao);

    // The parts (tests).
    QListView *view() const { return m_view; }
    CacambasCadastradasModel *model() const { return m_model; }
    QLabel *vazioLabel() const { return m_vazio; }
    QuarvDialogPrimaryButton *cadastrarButton() const { return m_cadastrar; }
    // A button of a card in the view's viewport coordinates, once the card
    // was scrolled into view; none for a card without buttons.
    std::optional<QRect> botaoNaTela(int row, AcaoCartaoCacamba acao);

private:
    void render();

    CacambasController &m_controller;
    CacambasCadastradasModel *m_model = nullptr;
    CacambaCadastradaCard *m_delegate = nullptr;
    QListView *m_view = nullptr;
    QLabel *m_vazio = nullptr;
    QStackedLayout *m_pages = nullptr;
    QuarvDialogPrimaryButton *m_cadastrar = nullptr;
};

// Deletes a registry row after "Excluir caçamba" is confirmed, then reports the
// outcome and, when it was deleted, reloads the screen's lists.
QCoro::Task<> excluirCacamba(QWidget *context, CacambasController &controller, QJsonObject row);

// The "Caçambas" dialog over `context`, with the registry list.
void showCacambasCadastradasDialog(QWidget *context, CacambasController &controller);

}  // namespace qv
