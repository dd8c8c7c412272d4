#pragma once

// The store's "Movimentações" tab: the service's recent sales of recovered
// products, one card per sale. A card opens the sale's detail (read again
// from the service) with its items, from which the receipt is printed or
// previewed and the sale cancelled; the card itself offers the cancellation
// to users with that right. A cancellation gives the stock back on the service
// and reloads the list; a refused one leaves the list as it was.
//
// Every load shows the service's first page as answered; the controller
// answers an empty list on a failed read, so a failure lists nothing. Each
// step that waits checks that the tab is still there before it touches it.
#include "domain/entities/recuperado_venda.h"
#include "utils/receipts/recuperado_coupon.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class ProdutosRecuperadosController;

// The listed sales, in the service's order.
class ProdutosRecuperadosHistoricoModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { kVendaIdRole = Qt::UserRole + 1, kCanceladaRole };

    using QAbstractListModel::QAbstractListModel;

    void setVendas(QList<RecuperadoVenda> vendas);
    const QList<RecuperadoVenda> &vendas() const { return m_vendas; }
    const RecuperadoVenda &venda(int row) const { return m_vendas.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<RecuperadoVenda> m_vendas;
};

// Paints a sale's card: "Venda #N" with the "Cancelada" pill, client, date,
// user and the hint on the left; the total and, where allowed, the cancel
// button on the right. A press on the button asks for the cancellation; a
// click anywhere else opens the sale.
class ProdutosRecuperadosHistoricoDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 128;
    static constexpr int kCancelSide = 36;

    ProdutosRecuperadosHistoricoDelegate(RecuperadoCurrencyFormat moeda, QObject *parent = nullptr);

    // Asked at every paint and press: the right as the session holds it now.
    void setCanCancelar(std::function<bool()> canCancelar) { m_canCancelar = std::move(canCancelar); }
    bool canCancelar() const { return m_canCancelar && m_canCancelar(); }

    // Where a card's cancel button lies, for the row's rectangle.
    static QRect cancelRect(const QRect &row);
    // Whether the card of that sale shows the cancel button.
    bool showsCancel(const RecuperadoVenda &venda) const { return !venda.cancelada && canCancelar(); }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void abrir(int row);
    void cancelar(qint64 id);

private:
    RecuperadoCurrencyFormat m_moeda;
    std::function<bool()> m_canCancelar;
};

class ProdutosRecuperadosHistoricoTab : public QWidget {
    Q_OBJECT
public:
    explicit ProdutosRecuperadosHistoricoTab(QWidget *parent = nullptr);
    ~ProdutosRecuperadosHistoricoTab() override;

    // Reads the sales again.
    QCoro::Task<> carregar();
    // The sale's detail, read again from the service.
    QCoro::Task<> abrirDetalhe(RecuperadoVenda venda);
    QCoro::Task<> visualizarCupomVenda(RecuperadoVenda venda);
    QCoro::Task<> imprimirCupomVenda(RecuperadoVenda venda);
    QCoro::Task<> confirmarCancelamentoOperacao(qint64 id);

    bool loading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_erro; }
    bool canCancelar() const { return m_canCancelar; }
    bool canImprimir() const { return m_canImprimir; }

    // The parts (tests).
    QListView *lista() const { return m_lista; }
    ProdutosRecuperadosHistoricoModel *model() const { return m_model; }
    ProdutosRecuperadosHistoricoDelegate *delegate() const { return m_delegate; }
    QToolButton *atualizar() const { return m_atualizar; }
    QPushButton *tentarNovamente() const { return m_tentarNovamente; }
    QLabel *vazio() const { return m_vazio; }
    QProgressBar *barra() const { return m_barra; }

private:
    void montar();
    void lerDireitos();
    void mostrarEstado();
    ProdutosRecuperadosController &controller() const;

    RecuperadoCurrencyFormat m_moeda;
    bool m_canCancelar = false;
    bool m_canImprimir = false;
    bool m_loading = false;
    std::optional<QString> m_erro;
    // Raised by every load: an older answer arriving later is dropped.
    quint64 m_geracao = 0;

    QStackedWidget *m_paginas = nullptr;
    QWidget *m_paginaCarregando = nullptr;
    QWidget *m_paginaErro = nullptr;
    QLabel *m_textoErro = nullptr;
    QPushButton *m_tentarNovamente = nullptr;
    QWidget *m_paginaLista = nullptr;
    QToolButton *m_atualizar = nullptr;
    QProgressBar *m_barra = nullptr;
    QStackedWidget *m_corpoLista = nullptr;
    QLabel *m_vazio = nullptr;
    QListView *m_lista = nullptr;
    ProdutosRecuperadosHistoricoModel *m_model = nullptr;
    ProdutosRecuperadosHistoricoDelegate *m_delegate = nullptr;
};

}  // namespace qv
