#pragma once

// The clients' delivery addresses: the list of every address, and the dialogs
// that register, edit and delete one, with the postal-code lookup and the map
// on which the user places the address's pin. Every loaded address has its
// card (the list is a model and a delegate, so only the cards on the screen
// are drawn); a search field above the list narrows it.
#include "presentation/features/sales/cacambas/state/cacambas_enderecos_rules.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_card_list.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_endereco_form_dialog.h"

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QStackedLayout;

namespace qv {

class CacambasController;

enum class AcaoCartaoEndereco { mapa, editar, excluir };

struct LinhaCacambaEndereco {
    QJsonObject row;
    cacambas::CartaoEnderecoTextos cartao;
};

// The address rows shown, with each card's texts.
class CacambasEnderecosModel : public ModeloCartoesCacambasDe<LinhaCacambaEndereco> {
    Q_OBJECT
public:
    using Linha = LinhaCacambaEndereco;

    using ModeloCartoesCacambasDe::ModeloCartoesCacambasDe;

    // Replaces the rows; a list of the same length is changed in place, so the
    // view keeps its scroll position across a reload.
    void setRows(const QList<QJsonObject> &rows);

protected:
    QString textoDaLinha(int at) const override;
};

// Draws an address card: the star of a principal address or a place marker,
// the title and detail lines, and the buttons "Mapa", "Editar" and "Excluir";
// a click on a button reports its action.
class CacambaEnderecoCard : public CartaoCacambasDelegate {
    Q_OBJECT
public:
    static constexpr int kIcone = 26;
    static constexpr int kAlturaBotao = 34;

    explicit CacambaEnderecoCard(QObject *parent = nullptr);

    // Where a card's button sits inside the item's rectangle.
    static QRect botaoRect(const QRect &item, AcaoCartaoEndereco acao);

Q_SIGNALS:
    void acionado(int row, AcaoCartaoEndereco acao);

protected:
    std::optional<ConteudoCartaoCacambas> conteudo(const QModelIndex &index) const override;
    bool temAcoes(const QModelIndex &index) const override;
    void pintarIcone(QPainter *painter, const QRect &icone, const QModelIndex &index) const override;
    void aoAcionar(int row, int acao) override;
};

class CacambasEnderecosList : public QWidget {
    Q_OBJECT
public:
    CacambasEnderecosList(CacambasController &controller, CacambasEnderecosDeps deps = {}, QWidget *parent = nullptr);

    // What a card's button does.
    void acionar(int row, AcaoCartaoEndereco acao);

    // The parts (tests).
    QLineEdit *buscaField() const { return m_busca; }
    QListView *view() const { return m_view; }
    CacambasEnderecosModel *model() const { return m_model; }
    QLabel *vazioLabel() const { return m_vazio; }
    // A button of a card in the view's viewport coordinates, once the card
    // was scrolled into view.
    std::optional<QRect> botaoNaTela(int row, AcaoCartaoEndereco acao);

private:
    void render();

    CacambasController &m_controller;
    CacambasEnderecosDeps m_deps;
    QLineEdit *m_busca = nullptr;
    CacambasEnderecosModel *m_model = nullptr;
    CacambaEnderecoCard *m_delegate = nullptr;
    QListView *m_view = nullptr;
    QLabel *m_vazio = nullptr;
    QStackedLayout *m_pages = nullptr;
};

// Deletes an address after "Excluir endereço" is confirmed, then reports the
// outcome and, when it was deleted, reloads the screen's lists.
QCoro::Task<> excluirEndereco(QWidget *context, CacambasController &controller, QJsonObject row);

// Shows a stored address on the map, read-only ("Visualizar endereço no mapa").
QCoro::Task<> abrirEnderecoNoMapa(QWidget *context, QJsonObject row, CacambasEnderecosDeps deps = {});

// The "Endereços" dialog over `context` (a tap outside does not close it).
void showEnderecosCadastradosDialog(QWidget *context, CacambasController &controller);
void showEnderecosCadastradosDialog(QWidget *context, CacambasController &controller, CacambasEnderecosDeps deps);

}  // namespace qv
