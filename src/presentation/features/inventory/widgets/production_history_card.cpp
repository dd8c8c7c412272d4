/*
 * Shows production runs as painted cards in a list view. The model keeps the JSON rows and the
 * summaries read from them in two lists that share one index. The delegate takes the summary for
 * its row straight from the model, not through data(), and turns it into strings with the same
 * function data() uses, so the painted and the accessible text come from one source. Row height
 * and painting are worked out separately from the same font sizes and gaps, so a change to one has
 * to be made in the other.
 */
#include "presentation/features/inventory/widgets/production_history_card.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/state/production_history_rules.h"
#include "presentation/features/inventory/widgets/production_history_parts.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

constexpr int kProdHistoryCardTitlePx = 15;
constexpr int kProdHistoryCardMaterialPx = 13;
constexpr int kProdHistoryCardFootPx = 12;

int prodHistoryCardLineHeight(int pixelSize, int weight) { return QFontMetrics(pixelFont(pixelSize, weight)).height(); }

}  // namespace

// --- model ---

int ProductionHistoryListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ProductionHistoryListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) {
        return {};
    }
    // The card is painted, not built from widgets, so this joined text is what accessibility tools
    // can read of it.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const ProductionHistoryCardTexts texts = productionHistoryCardTexts(m_summaries.at(index.row()));
        return QStringList{texts.title, texts.cost, texts.tag, texts.material, texts.date, texts.op}.join(
            QStringLiteral(" · "));
    }
    return {};
}

// Replaces the whole list. Summaries are read once here, so painting does not parse JSON again,
// and both lists change inside the reset, so a view does not see them at different lengths.
void ProductionHistoryListModel::setRows(QList<QJsonObject> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_summaries.clear();
    m_summaries.reserve(m_rows.size());
    for (const QJsonObject &row : m_rows) {
        m_summaries.append(inventory::readProductionHistorySummary(row));
    }
    endResetModel();
}

// The row must lie within rowCount(), as it is not checked here. The reference holds only until
// the next setRows().
const QJsonObject &ProductionHistoryListModel::rowAt(int row) const { return m_rows.at(row); }

const inventory::ProductionHistorySummary &ProductionHistoryListModel::summaryAt(int row) const {
    return m_summaries.at(row);
}

ProductionHistoryCardTexts productionHistoryCardTexts(const inventory::ProductionHistorySummary &run) {
    ProductionHistoryCardTexts texts;
    texts.title = inventory::productionHistoryRunTitle(run);
    texts.cost = inventory::productionHistoryMoney(run.netCostCents());
    texts.tag = run.typeLabel().toUpper();
    texts.material = inventory::productionHistoryMaterialLine(run);
    texts.date = inventory::productionHistoryDateLine(run);
    texts.op = inventory::productionHistoryOperatorLine(run);
    return texts;
}

// --- delegate ---

ProductionHistoryCardDelegate::ProductionHistoryCardDelegate(ProductionHistoryListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// Two material lines are counted even when the text fills one, so all cards are equally tall. With
// line heights of 18, 16 and 15 pixels the content takes 18 + 6 + 32 + 6 + 15 = 77, plus both
// paddings and the gap below.
int ProductionHistoryCardDelegate::rowHeight() const {
    return 2 * kPaddingV + prodHistoryCardLineHeight(kProdHistoryCardTitlePx, QFont::Bold) + 6 +
           2 * prodHistoryCardLineHeight(kProdHistoryCardMaterialPx, QFont::DemiBold) + 6 +
           prodHistoryCardLineHeight(kProdHistoryCardFootPx, QFont::Normal) + kGapBelow;
}

QSize ProductionHistoryCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {option.rect.width() > 0 ? option.rect.width() : 320, rowHeight()};
}

void ProductionHistoryCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const {
    const int row = index.row();
    // An invalid index has row -1, and summaryAt() does not check its argument.
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const inventory::ProductionHistorySummary &run = m_model->summaryAt(row);
    const ProductionHistoryCardTexts texts = productionHistoryCardTexts(run);
    const AppColors &colors = AppColors::current();
    // The row includes the gap to the next card, which is left unpainted here.
    const QRect card = option.rect.adjusted(0, 0, 0, -kGapBelow);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool current = option.state.testFlag(QStyle::State_HasFocus);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half-pixel inset puts a one-pixel border on pixel centres, so its straight edges stay
    // sharp.
    frame.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter->fillPath(frame, hovered ? colors.surfaceContainer : colors.surfaceContainerLow);
    painter->setPen(QPen(current ? colors.primary : colors.outlineVariant, current ? 1.6 : 1));
    painter->drawPath(frame);

    const QRect inner = card.adjusted(kPaddingH, kPaddingV, -kPaddingH, -kPaddingV);
    // QRect::right() is left + width - 1, hence the + 1 that sets the chevron flush with the inner
    // edge.
    const QRect chevron(inner.right() - kChevron + 1, inner.center().y() - kChevron / 2, kChevron, kChevron);
    QuarvIcon(QuarvGlyph::chevronRight).paint(painter, QRectF(chevron), colors.onSurfaceVariant);
    const QRect body = inner.adjusted(0, 0, -(kChevron + 8), 0);

    // First row: number, net cost, type tag.
    const QFont titleFont = pixelFont(kProdHistoryCardTitlePx, QFont::Bold);
    const int titleHeight = QFontMetrics(titleFont).height();
    const QRect first(body.left(), body.top(), body.width(), titleHeight);
    // The tag goes first because the cost is placed from the width it returns.
    const int tagWidth =
        ProductionHistoryTypeTag::paint(painter, first, texts.tag, productionHistoryTypeColour(run.isPress()));
    const QFont costFont = pixelFont(kProdHistoryCardTitlePx, QFont::Black);
    const int costWidth = QFontMetrics(costFont).horizontalAdvance(texts.cost);
    // With a right edge of 299, a tag of 60 and a cost of 80, the cost starts at 150 and ends at
    // 229, leaving 10 pixels before the tag at 240.
    const QRect costRect(first.right() - tagWidth - 10 - costWidth + 1, first.top(), costWidth, titleHeight);
    painter->setFont(costFont);
    painter->setPen(colors.primary);
    painter->drawText(costRect, Qt::AlignRight | Qt::AlignVCenter, texts.cost);
    // The title gets what is left and is elided; the cost keeps its full width. On a very narrow
    // card the width stops at 0 instead of going negative.
    const QRect titleRect(first.left(), first.top(), qMax(0, costRect.left() - 10 - first.left()), titleHeight);
    painter->setFont(titleFont);
    painter->setPen(colors.onSurface);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(texts.title, Qt::ElideRight, titleRect.width()));

    // The material, at most two lines.
    const QFont materialFont = pixelFont(kProdHistoryCardMaterialPx, QFont::DemiBold);
    const int materialLine = QFontMetrics(materialFont).height();
    // bottom() is the last pixel inside the row, so + 1 steps below it; the 6 is the gap counted
    // in rowHeight().
    int y = first.bottom() + 1 + 6;
    painter->setFont(materialFont);
    // The pen is still the title's. The limit of two lines matches the space rowHeight() reserves.
    for (const QString &line : wrapTextLines(texts.material, materialFont, body.width(), 2)) {
        painter->drawText(QRect(body.left(), y, body.width(), materialLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += materialLine;
    }

    // Last row: date over three fifths, operator over two, right-aligned.
    const QFont footFont = pixelFont(kProdHistoryCardFootPx, QFont::Normal);
    const int footHeight = QFontMetrics(footFont).height();
    // Anchored to the bottom, not to y, so a one-line material does not pull this row up.
    const QRect foot(body.left(), body.bottom() - footHeight + 1, body.width(), footHeight);
    // Integer division leaves the remainder to the operator: a width of 252 gives 151 and 101, and
    // the date gives up 6 of its pixels as a gap.
    const int dateWidth = foot.width() * 3 / 5;
    const QRect dateRect(foot.left(), foot.top(), dateWidth - 6, footHeight);
    const QRect opRect(foot.left() + dateWidth, foot.top(), foot.width() - dateWidth, footHeight);
    painter->setFont(footFont);
    painter->setPen(colors.onSurfaceVariant);
    const QFontMetrics footMetrics(footFont);
    painter->drawText(dateRect, Qt::AlignLeft | Qt::AlignVCenter,
                      footMetrics.elidedText(texts.date, Qt::ElideRight, dateRect.width()));
    painter->drawText(opRect, Qt::AlignRight | Qt::AlignVCenter,
                      footMetrics.elidedText(texts.op, Qt::ElideRight, opRect.width()));
    painter->restore();
}

}  // namespace qv
