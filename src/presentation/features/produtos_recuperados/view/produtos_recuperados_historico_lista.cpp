// The sales list of the store's history tab: its model and the card delegate.
#include "presentation/features/produtos_recuperados/state/recuperados_historico_rules.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_historico_tab.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace qv {

namespace {

using ListaTexts = RecuperadosHistoricoTexts;

// Blank strip kept above and below the card inside its row, so the cards of two neighbouring rows
// stand 12 pixels apart.
constexpr int kCartaoMargem = 6;
constexpr int kCartaoPreenchimento = 14;
constexpr int kCartaoColunaDireita = 150;

// The card's rectangle within its row, used alike for painting, for placing the cancel button and
// for clicks, so that what is drawn and what reacts stay the same. A row 128 high holds a card 116
// high.
QRect historicoCartaoRect(const QRect &row) { return row.adjusted(0, kCartaoMargem, 0, -kCartaoMargem); }

}  // namespace

// Replaces the whole list between the reset calls, so views drop their indexes and ask for
// everything again. References handed out earlier by venda() do not survive this; a caller that
// waits needs its own copy.
void ProdutosRecuperadosHistoricoModel::setVendas(QList<RecuperadoVenda> vendas) {
    beginResetModel();
    m_vendas = std::move(vendas);
    endResetModel();
}

int ProdutosRecuperadosHistoricoModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_vendas.size());
}

QVariant ProdutosRecuperadosHistoricoModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_vendas.size()) {
        return {};
    }
    const RecuperadoVenda &venda = m_vendas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The same title the delegate paints, given here as text for accessibility tools and other
        // readers of the model.
        return ListaTexts::kVendaPrefixo + QString::number(venda.id);
    case kVendaIdRole:
        return venda.id;
    case kCanceladaRole:
        return venda.cancelada;
    default:
        return {};
    }
}

ProdutosRecuperadosHistoricoDelegate::ProdutosRecuperadosHistoricoDelegate(RecuperadoCurrencyFormat moeda,
                                                                           QObject *parent)
    : QStyledItemDelegate(parent), m_moeda(std::move(moeda)) {}

// QRect::right() and bottom() name the last pixel inside, hence the + 1. For a row at (0, 0) sized
// 400 x 128 the card ends at x 399 and y 121, so the button starts at 399 - 14 - 36 + 1 = 350 and
// 121 - 14 - 36 + 1 = 72, leaving 14 pixels free to its right and below.
QRect ProdutosRecuperadosHistoricoDelegate::cancelRect(const QRect &row) {
    const QRect card = historicoCartaoRect(row);
    return {card.right() - kCartaoPreenchimento - kCancelSide + 1, card.bottom() - kCartaoPreenchimento - kCancelSide + 1, kCancelSide,
            kCancelSide};
}

QSize ProdutosRecuperadosHistoricoDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    const QFontMetrics metrics(option.font);
    // Five text lines (title, three details, hint) with four gaps of 4, plus the padding and the
    // outer margins. With a font 14 high this gives 28 + 70 + 16 + 12 = 126 and kCardHeight wins;
    // with one 16 high it gives 136, and the card grows with the text.
    const int text = kCartaoPreenchimento * 2 + metrics.height() * 5 + 4 * 4 + kCartaoMargem * 2;
    return {option.rect.width(), std::max(kCardHeight, text)};
}

void ProdutosRecuperadosHistoricoDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const {
    const auto *model = qobject_cast<const ProdutosRecuperadosHistoricoModel *>(index.model());
    // Leaves before save(), so save() and restore() stay paired. An index from another model fails
    // the cast and paints nothing.
    if (model == nullptr || index.row() >= model->rowCount()) {
        return;
    }
    const RecuperadoVenda &venda = model->venda(index.row());
    const AppColors &colors = AppColors::current();
    // The view paints its rows with this one painter; without the save, the pen, font and render
    // hint set here would carry over to the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect card = historicoCartaoRect(option.rect);
    QPainterPath shape;
    // The half-pixel inset centres the 1-pixel outline on the pixels, which keeps it sharp and
    // inside the card.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const bool hover = option.state.testFlag(QStyle::State_MouseOver);
    painter->fillPath(shape, hover ? colors.surfaceContainerHigh : colors.surfaceContainerLow);
    painter->setPen(QPen(colors.outlineVariant, 1));
    painter->drawPath(shape);

    const QRect inner = card.adjusted(kCartaoPreenchimento, kCartaoPreenchimento, -kCartaoPreenchimento, -kCartaoPreenchimento);
    // In a card 400 wide the inner area is 372, so the left column gets 372 - 150 - 8 = 214 and
    // the last 150 go to the right one, with 8 between them.
    const QRect left(inner.left(), inner.top(), inner.width() - kCartaoColunaDireita - 8, inner.height());
    const QRect right(inner.right() - kCartaoColunaDireita + 1, inner.top(), kCartaoColunaDireita, inner.height());

    QFont base = option.font;
    QFont bold = base;
    bold.setBold(true);
    const QFontMetrics baseMetrics(base);
    const QFontMetrics boldMetrics(bold);
    const int step = baseMetrics.height() + 4;

    // "Venda #N" and, for a cancelled sale, its pill.
    int y = left.top();
    const QString titulo = ListaTexts::kVendaPrefixo + QString::number(venda.id);
    painter->setFont(bold);
    painter->setPen(colors.onSurface);
    painter->drawText(QRect(left.left(), y, left.width(), boldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titulo);
    if (venda.cancelada) {
        QFont small = base;
        small.setPointSizeF(base.pointSizeF() * 0.85);
        small.setBold(true);
        const QFontMetrics smallMetrics(small);
        const int pillWidth = smallMetrics.horizontalAdvance(ListaTexts::kCancelada) + 16;
        // The pill starts 8 pixels after the title, measured with the bold metrics because the
        // title was drawn in bold.
        const QRect pill(left.left() + boldMetrics.horizontalAdvance(titulo) + 8, y, pillWidth, boldMetrics.height());
        QPainterPath pillShape;
        pillShape.addRoundedRect(QRectF(pill), pill.height() / 2.0, pill.height() / 2.0);
        painter->fillPath(pillShape, colors.errorContainer);
        painter->setFont(small);
        painter->setPen(colors.onErrorContainer);
        painter->drawText(pill, Qt::AlignCenter, ListaTexts::kCancelada);
    }
    y += boldMetrics.height() + 4;

    painter->setFont(base);
    painter->setPen(colors.onSurfaceVariant);
    const QStringList linhas = {
        ListaTexts::kCliente + venda.nomeCliente,
        ListaTexts::kData + recuperadosFormatarData(venda.criadoEm),
        ListaTexts::kUsuario + venda.usuarioLogin.value_or(ListaTexts::kSemValor),
    };
    for (const QString &linha : linhas) {
        // Each line is cut with an ellipsis at the column's width, so a long client name cannot
        // run under the total.
        painter->drawText(QRect(left.left(), y, left.width(), baseMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          baseMetrics.elidedText(linha, Qt::ElideRight, left.width()));
        y += step;
    }
    painter->setPen(colors.primary);
    painter->drawText(QRect(left.left(), y, left.width(), baseMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      ListaTexts::kToqueParaItens);

    // The total and, where allowed, the cancel button.
    painter->setFont(bold);
    painter->setPen(colors.onSurface);
    // With no formatter set, the total is left blank instead of calling an empty function.
    painter->drawText(QRect(right.left(), right.top(), right.width(), boldMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, m_moeda ? m_moeda(venda.total) : QString());
    if (showsCancel(venda)) {
        // Takes the full row, not the card: cancelRect() deducts the margin itself.
        const QRect button = cancelRect(option.rect);
        QuarvIcon(QuarvGlyph::block).paint(painter, QRectF(button).adjusted(6, 6, -6, -6), colors.error);
    }
    painter->restore();
}

// Turns a left-button release into a signal: cancelar with the sale's id, or abrir with the row.
// Returning true tells the view that the event was used.
bool ProdutosRecuperadosHistoricoDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                       const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto *vendas = qobject_cast<const ProdutosRecuperadosHistoricoModel *>(model);
    if (mouse->button() != Qt::LeftButton || vendas == nullptr || !index.isValid() ||
        index.row() >= vendas->rowCount()) {
        return false;
    }
    const RecuperadoVenda &venda = vendas->venda(index.row());
    // Tested before the card, because the button lies inside it; the other way round, a click on
    // the button would open the sale.
    if (showsCancel(venda) && cancelRect(option.rect).contains(mouse->position().toPoint())) {
        Q_EMIT cancelar(venda.id);
        return true;
    }
    // A release in the margin between two cards does nothing.
    if (historicoCartaoRect(option.rect).contains(mouse->position().toPoint())) {
        Q_EMIT abrir(index.row());
        return true;
    }
    return false;
}

// Shows the tip just where the button is visible and under the pointer. An invalid index has no
// model, so the cast gives null and the base class answers.
bool ProdutosRecuperadosHistoricoDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                                     const QStyleOptionViewItem &option, const QModelIndex &index) {
    const auto *vendas = qobject_cast<const ProdutosRecuperadosHistoricoModel *>(index.model());
    if (event->type() == QEvent::ToolTip && vendas != nullptr && index.row() < vendas->rowCount() &&
        showsCancel(vendas->venda(index.row())) && cancelRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), ListaTexts::kCancelarOperacao, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace qv
