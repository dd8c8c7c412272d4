/*
 * Builds the entries of a product list from ProdutoRecuperado values and paints them, together
 * with a cart cell and a standalone picture widget that show the same pictures. setProdutos turns
 * each product into ready text plus a picture address, and VendaProdutoDelegate reads those
 * entries straight from the model. When the picture store signals arrived, the model maps the
 * address back to its rows and emits dataChanged for them, while the thumb widget compares it with
 * its own address. The delegates only lay out and draw, so their paint and sizeHint must agree on
 * the same gaps.
 */
#include "presentation/features/produtos_recuperados/widgets/recuperados_venda_lista.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/produtos_recuperados/widgets/recuperados_catalogo_grid.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/receipts/coupon_shared.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace qv {

namespace {

const QColor kVendaTeal(0x00, 0x89, 0x7B);
constexpr int kPadding = 8;

QFont smallerFont(const QFont &base) {
    QFont font = base;
    font.setPointSizeF(std::max(6.0, base.pointSizeF() * 0.9));
    return font;
}

}  // namespace

// A missing price is shown as zero, and a blank origin counts as none. The address is trimmed so
// that one made of spaces ends up empty and is left out of the model's row index.
VendaProdutoEntrada vendaProdutoEntrada(const ProdutoRecuperado &produto) {
    const QString origem = produto.materialOrigemNome.value_or(QString()).trimmed();
    return VendaProdutoEntrada{
        .nome = produto.nome,
        .detalhe = formatCouponCurrency(produto.precoSugerido.value_or(0)) +
                   (produto.isPorKg() ? QStringLiteral("/kg") : QString()) + QStringLiteral("\nOrigem: ") +
                   (origem.isEmpty() ? QStringLiteral("-") : origem),
        .imagemUrl = produto.imagemUrl.value_or(QString()).trimmed(),
    };
}

// ----- the model -----

VendaProdutosModel::VendaProdutosModel(CatalogoPictureStore *pictures, QObject *parent)
    : QAbstractListModel(parent), m_pictures(pictures) {
    // Without a store nothing is connected, and the rows keep whatever paintCatalogoPicture draws
    // for them.
    if (m_pictures) {
        connect(m_pictures, &CatalogoPictureStore::arrived, this, &VendaProdutosModel::pictureArrived);
    }
}

int VendaProdutosModel::rowCount(const QModelIndex &parent) const {
    // A flat list: an entry has no children, so a valid parent reports none.
    return parent.isValid() ? 0 : static_cast<int>(m_entradas.size());
}

QVariant VendaProdutosModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_entradas.size()) {
        return {};
    }
    const VendaProdutoEntrada &entrada = m_entradas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entrada.nome;
    case Qt::AccessibleTextRole:
        return entrada.nome + QLatin1Char('\n') + entrada.detalhe;
    case detalheRole:
        return entrada.detalhe;
    case imagemRole:
        return entrada.imagemUrl;
    default:
        return {};
    }
}

// Replaces the whole list. Entries and row index are rebuilt inside the same reset, so a row
// number in m_rowsByUrl can't point into the previous list.
void VendaProdutosModel::setProdutos(const QList<ProdutoRecuperado> &produtos) {
    beginResetModel();
    m_entradas.clear();
    m_entradas.reserve(produtos.size());
    m_rowsByUrl.clear();
    for (const ProdutoRecuperado &produto : produtos) {
        m_entradas.append(vendaProdutoEntrada(produto));
        if (!m_entradas.last().imagemUrl.isEmpty()) {
            // Products may share an address, so each keeps a list of rows: with the same picture
            // in the first and third product it holds 0 and 2.
            m_rowsByUrl[m_entradas.last().imagemUrl].append(static_cast<int>(m_entradas.size() - 1));
        }
    }
    endResetModel();
}

void VendaProdutosModel::pictureArrived(const QString &url) {
    // An address that no entry uses yields an empty list, so nothing is emitted for it.
    for (const int row : m_rowsByUrl.value(url)) {
        emit dataChanged(index(row), index(row), {imagemRole});
    }
}

// ----- a list entry -----

QRect VendaProdutoDelegate::adicionarRect(const QRect &entry) {
    // QRect::right() is the last pixel inside, hence the + 1. For an entry 300 wide starting at 0,
    // right() is 299 and the button starts at 260, covering 260 to 291 and leaving 8 pixels after
    // it.
    return {entry.right() - kPadding - kButton + 1, entry.center().y() - kButton / 2, kButton, kButton};
}

void VendaProdutoDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    // The entry is read from the model itself and not through roles, so a view that puts a proxy
    // model in between would get empty rows.
    const auto *model = qobject_cast<const VendaProdutosModel *>(index.model());
    if (!model || index.row() >= model->rowCount()) {
        return;
    }
    const VendaProdutoEntrada &entrada = model->entrada(index.row());
    const AppColors &colors = AppColors::current();
    const QRect rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(rect, withOpacity(kVendaTeal, 0.06));
    }

    // center() is a whole pixel, and the 0.5 moves to its middle. In an entry 57 high the centre
    // is 28 and the picture starts at 8.5, with 8.5 left above and below.
    const QRectF thumb(rect.left() + kPadding, rect.center().y() - kThumb / 2.0 + 0.5, kThumb, kThumb);
    paintCatalogoPicture(painter, thumb, model->pictures(), entrada.imagemUrl);

    const QRect button = adicionarRect(rect);
    if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(withOpacity(kVendaTeal, 0.12));
        painter->drawEllipse(button);
    }
    QuarvIcon(QuarvGlyph::add).paint(painter, QRectF(button).adjusted(6, 6, -6, -6), kVendaTeal);

    const qreal left = thumb.right() + 12;
    // In an entry too narrow for picture and button the width stops at 0 instead of turning
    // negative.
    const qreal width = std::max(0.0, button.left() - 8 - left);
    QFont nameFont = option.font;
    nameFont.setWeight(QFont::DemiBold);
    const QFont detailFont = smallerFont(option.font);
    const QFontMetricsF nameMetrics(nameFont), detailMetrics(detailFont);
    const QStringList detalhe = entrada.detalhe.split(QLatin1Char('\n'));
    const qreal textHeight = nameMetrics.height() + 2 + detalhe.size() * detailMetrics.height();
    qreal y = rect.top() + (rect.height() - textHeight) / 2;
    painter->setFont(nameFont);
    painter->setPen(colors.onSurface);
    painter->drawText(QRectF(left, y, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(entrada.nome, Qt::ElideRight, width));
    y += nameMetrics.height() + 2;
    painter->setFont(detailFont);
    painter->setPen(colors.onSurfaceVariant);
    for (const QString &line : detalhe) {
        painter->drawText(QRectF(left, y, width, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          detailMetrics.elidedText(line, Qt::ElideRight, width));
        y += detailMetrics.height();
    }

    if (index.row() + 1 < model->rowCount()) {
        // Without antialiasing the divider stays one sharp pixel row. It lies on rect.bottom(),
        // still inside this entry, so the next entry doesn't paint over it.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(colors.outlineVariant, 1));
        painter->drawLine(rect.left() + kPadding, rect.bottom(), rect.right() - kPadding, rect.bottom());
    }
    painter->restore();
}

QSize VendaProdutoDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    QFont nameFont = option.font;
    nameFont.setWeight(QFont::DemiBold);
    const QFontMetrics nameMetrics(nameFont), detailMetrics(smallerFont(option.font));
    const int text = nameMetrics.height() + 2 + 2 * detailMetrics.height();
    // Repeats paint's horizontal gaps around at least 120 pixels of text, 228 in all. The height
    // assumes the two detail lines that vendaProdutoEntrada writes.
    return {kPadding + kThumb + 12 + 120 + 8 + kButton + kPadding, std::max(kThumb, text) + 2 * kPadding};
}

bool VendaProdutoDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) {
    if (event && event->type() == QEvent::ToolTip) {
        if (adicionarRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Adicionar"), view);
        } else {
            // Clears a tip left from the button once the pointer is elsewhere in the entry. Both
            // branches return true, which keeps the base class from showing a tip of its own.
            QToolTip::hideText();
        }
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ----- the cart's product cell -----

VendaLinhaProdutoDelegate::VendaLinhaProdutoDelegate(CatalogoPictureStore *pictures, QObject *parent)
    : QStyledItemDelegate(parent), m_pictures(pictures) {}

void VendaLinhaProdutoDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const {
    const AppColors &colors = AppColors::current();
    const QRect rect = option.rect;
    painter->save();
    const QRectF thumb(rect.left() + 4, rect.center().y() - kThumb / 2.0 + 0.5, kThumb, kThumb);
    // This imagemRole is Qt::UserRole + 1, which in VendaProdutosModel is detalheRole. The cell's
    // model has to store the address under this class's own role.
    paintCatalogoPicture(painter, thumb, m_pictures.data(), index.data(imagemRole).toString());
    const QString nome = index.data(Qt::DisplayRole).toString();
    const QFontMetricsF metrics(option.font);
    const qreal left = thumb.right() + 8;
    const qreal width = std::max(0.0, rect.right() - 4 - left);
    // Centres one line or two, whichever the name takes.
    const bool duas = metrics.horizontalAdvance(nome) > width;
    const qreal height = (duas ? 2 : 1) * metrics.height();
    painter->setPen(colors.onSurface);
    drawCardLines(painter, nome, option.font, QRectF(left, rect.center().y() - height / 2, width, height), 2);
    painter->restore();
}

QSize VendaLinhaProdutoDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const QFontMetrics metrics(option.font);
    const int width = 4 + kThumb + 8 + metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
    // A long name asks for at most 200 pixels of text, 244 in all, and wraps beyond that. Two
    // lines are reserved even for a short name, so the name's length doesn't change the row
    // height.
    return {std::min(width, 4 + kThumb + 8 + 200), std::max(kThumb, 2 * metrics.height()) + 12};
}

// ----- the dialog's picture -----

ProdutoRecuperadoThumb::ProdutoRecuperadoThumb(CatalogoPictureStore *pictures, QString url, int lado,
                                               QWidget *parent)
    : QWidget(parent), m_pictures(pictures), m_url(std::move(url)) {
    setObjectName(QStringLiteral("recuperadoProdutoThumb"));
    setFixedSize(lado, lado);
    if (m_pictures) {
        connect(m_pictures, &CatalogoPictureStore::arrived, this, [this](const QString &arrived) {
            // The store announces every picture to all listeners; only this widget's own address
            // calls for a repaint.
            if (arrived == m_url) {
                update();
            }
        });
    }
}

void ProdutoRecuperadoThumb::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintCatalogoPicture(&painter, QRectF(rect()), m_pictures.data(), m_url);
}

}  // namespace qv
