#pragma once

// The sale tab's product list and the pictures it shares with the add-item
// dialog and the cart. Every picture comes from the tab's one picture store,
// so an address is fetched once whether it shows in the list, the dialog or
// a cart line; a row (or the cart's view, or the dialog's picture) is
// repainted when its picture arrives.
#include "domain/entities/recuperado_venda.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

namespace qv {

class CatalogoPictureStore;

// What a list entry shows of one product.
struct VendaProdutoEntrada {
    QString nome;
    // The price (with "/kg" for a product by weight), then "\nOrigem: " and
    // the origin material's name, or "-".
    QString detalhe;
    QString imagemUrl;
};

VendaProdutoEntrada vendaProdutoEntrada(const ProdutoRecuperado &produto);

class VendaProdutosModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { detalheRole = Qt::UserRole + 1, imagemRole };

    explicit VendaProdutosModel(CatalogoPictureStore *pictures, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setProdutos(const QList<ProdutoRecuperado> &produtos);
    const VendaProdutoEntrada &entrada(int row) const { return m_entradas.at(row); }
    CatalogoPictureStore *pictures() const { return m_pictures; }

private:
    void pictureArrived(const QString &url);

    CatalogoPictureStore *m_pictures = nullptr;
    QList<VendaProdutoEntrada> m_entradas;
    QHash<QString, QList<int>> m_rowsByUrl;
};

// One entry of the list: the 40 px picture, the name on one line, the price
// and origin lines, a trailing add button ("Adicionar") and a thin divider
// under every entry but the last. The whole entry, button included, is the
// view's click.
class VendaProdutoDelegate : public QStyledItemDelegate {
public:
    static constexpr int kThumb = 40;
    static constexpr int kButton = 32;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the add button sits inside an entry's rectangle.
    static QRect adicionarRect(const QRect &entry);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

// The cart's "Produto" cell: the 32 px picture of the address under
// imagemRole and the name (the display text) on at most two lines, cut with
// an ellipsis.
class VendaLinhaProdutoDelegate : public QStyledItemDelegate {
public:
    static constexpr int kThumb = 32;
    static constexpr int imagemRole = Qt::UserRole + 1;

    VendaLinhaProdutoDelegate(CatalogoPictureStore *pictures, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPointer<CatalogoPictureStore> m_pictures;
};

// A product's square picture as a widget of its own (the add-item dialog's).
// The store may go before it: the picture then shows as none.
class ProdutoRecuperadoThumb : public QWidget {
    Q_OBJECT
public:
    ProdutoRecuperadoThumb(CatalogoPictureStore *pictures, QString url, int lado, QWidget *parent = nullptr);

    const QString &url() const { return m_url; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CatalogoPictureStore> m_pictures;
    QString m_url;
};

}  // namespace qv
