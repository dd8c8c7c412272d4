/*
 * Feeds prepared document rows to a list view and paints each as a card. The model exposes the
 * row's fields through roles, the delegate reads them back by role in paint(), and the view turns
 * a click or a key press into openRequested() with the row number. The model and the view do not
 * know each other here: whoever owns them joins them and resolves the row number.
 */
#include "presentation/features/fiscal/widgets/fiscal_documento_list.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/card_frame.h"
#include "presentation/widgets/paint/text_style.h"

#include <QKeyEvent>
#include <QPainter>

namespace qv {

namespace {

constexpr int kDocCardPadding = 14;
constexpr int kDocCardRadius = 12;

}  // namespace

void FiscalDocumentosModel::setRows(QList<FiscalDocumentoRow> rows) {
    // The swap stands between the two reset calls so that attached views drop their old indexes
    // and read the row count again; indexes taken before the call are no longer valid.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int FiscalDocumentosModel::rowCount(const QModelIndex &parent) const {
    // A flat list: only the invalid root index has children, so a valid parent reports 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FiscalDocumentosModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const FiscalDocumentoRow &row = m_rows.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return row.title;
        case SubtitleRole:
            return row.subtitle;
        case StatusRole:
            return row.status;
        case ToneRole:
            // The tone travels as an int because a QVariant holds it without registering the enum;
            // paint() casts it back.
            return int(row.tone);
        case MockRole:
            return row.mock;
        case IdRole:
            // A row without an id gives an invalid QVariant, which a reader can tell apart from
            // any real id.
            return row.id ? QVariant(*row.id) : QVariant();
        default:
            return {};
    }
}

QColor fiscalStatusColor(FiscalStatusTone tone) {
    const AppColors &colors = AppColors::current();
    switch (tone) {
        case FiscalStatusTone::authorized:
            return QColor::fromRgba(0xFF388E3C);
        case FiscalStatusTone::cancelled:
            return QColor::fromRgba(0xFFEF6C00);
        case FiscalStatusTone::rejected:
            return colors.error;
        case FiscalStatusTone::neutral:
            // Neutral leaves the switch to share the final return with values outside the
            // enumerators.
            break;
    }
    return colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface;
}

QSize FiscalDocumentoDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // The 320 is used only while the view has given no width yet. The height is 84 + 8 = 92, and
    // paint() takes the 8 off again, so the gap belongs to the row but stays unpainted.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 320, kHeight + kGap);
}

void FiscalDocumentoDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    const AppColors &colors = AppColors::current();
    const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
    painter->save();
    QColor fill = colors.surfaceContainerLow.isValid() ? colors.surfaceContainerLow : colors.surface;
    if (option.state & QStyle::State_MouseOver) {
        // A theme without the hover colour keeps the resting fill, so the card does not change
        // under the mouse.
        fill = colors.surfaceContainer.isValid() ? colors.surfaceContainer : fill;
    }
    paintCardFrame(painter, card,
                   {.radius = kDocCardRadius,
                    .fill = fill,
                    .outline = colors.outlineVariant.isValid() ? colors.outlineVariant : colors.onSurface,
                    .focusRing = (option.state & QStyle::State_HasFocus) ? std::optional<QColor>(colors.primary)
                                                                         : std::nullopt});
    painter->setRenderHint(QPainter::Antialiasing, true);

    // Status and the mock tag at the right.
    const QString status = index.data(FiscalDocumentosModel::StatusRole).toString();
    const auto tone = static_cast<FiscalStatusTone>(index.data(FiscalDocumentosModel::ToneRole).toInt());
    const QFont statusFont = pixelFont(14, QFont::DemiBold);
    const QFontMetrics statusMetrics(statusFont);
    // The status takes its text width plus 4 pixels, but at most a third of the card, so a long
    // status cannot push out the title: on a card 600 wide it stops at 200.
    const int statusWidth = std::min(statusMetrics.horizontalAdvance(status) + 4, card.width() / 3);
    const bool mock = index.data(FiscalDocumentosModel::MockRole).toBool();
    const QFont tagFont = pixelFont(11, QFont::Normal);
    const int tagHeight = mock ? QFontMetrics(tagFont).height() : 0;
    // Status and tag are centred as one block. With a status 18 high and a tag 14 high, the block
    // starts (18 + 14) / 2 = 16 above the centre; without a tag, tagHeight is 0 and the status is
    // centred alone.
    const int statusTop = card.center().y() - (statusMetrics.height() + tagHeight) / 2;
    const QRect statusRect(card.right() - kDocCardPadding - statusWidth, statusTop, statusWidth, statusMetrics.height());
    painter->setFont(statusFont);
    painter->setPen(fiscalStatusColor(tone));
    drawFittedLine(painter, statusRect, Qt::AlignRight | Qt::AlignVCenter, status);
    if (mock) {
        painter->setFont(tagFont);
        painter->setPen(colors.onSurfaceVariant);
        // The tag's box reaches 20 pixels further left than the status, so it fits under a short
        // status while both keep the same right edge. QRect::bottom() is the last row inside,
        // hence the + 1.
        painter->drawText(QRect(statusRect.left() - 20, statusRect.bottom() + 1, statusWidth + 20, tagHeight),
                          Qt::AlignRight | Qt::AlignVCenter, FiscalDocumentosTexts::kMockTag);
    }

    // Title and the two subtitle lines.
    const int textLeft = card.left() + kDocCardPadding;
    // Ends 12 pixels before the status. For a card at 0 that is 600 wide with a status of 100, the
    // status starts at 599 - 14 - 100 = 485 and the text gets 485 - 12 - 14 = 459. A very narrow
    // card gives 0, not a negative width.
    const int textWidth = std::max(0, statusRect.left() - 12 - textLeft);
    const QFont titleFont = pixelFont(14, QFont::Bold);
    const QFont subtitleFont = pixelFont(12, QFont::Normal);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const QStringList lines = index.data(FiscalDocumentosModel::SubtitleRole).toString().split(u'\n');
    // Centres the title and however many lines the subtitle has. An empty subtitle still splits
    // into one empty line and takes up its height.
    int y = card.top() + (card.height() - titleMetrics.height() - int(lines.size()) * subtitleMetrics.height()) / 2;
    painter->setFont(titleFont);
    painter->setPen(colors.onSurface);
    drawFittedLine(painter, QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   index.data(Qt::DisplayRole).toString());
    y += titleMetrics.height();
    painter->setFont(subtitleFont);
    painter->setPen(colors.onSurfaceVariant);
    for (const QString &line : lines) {
        // Eliding in the middle keeps both the start and the end of a long line readable.
        drawFittedLine(painter, QRect(textLeft, y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       line, Qt::ElideMiddle);
        y += subtitleMetrics.height();
    }
    painter->restore();
}

FiscalDocumentoListView::FiscalDocumentoListView(QWidget *parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the view measure one row and use that size for all, which holds only while sizeHint()
    // gives every row the same height.
    setUniformItemSizes(true);
    setMouseTracking(true);
    // Hover events on the viewport are what make the view set State_MouseOver on the row under the
    // cursor, which the delegate reads for its fill.
    viewport()->setAttribute(Qt::WA_Hover, true);
    setItemDelegate(new FiscalDocumentoDelegate(this));
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid()) {
            Q_EMIT openRequested(index.row());
        }
    });
}

void FiscalDocumentoListView::keyPressEvent(QKeyEvent *event) {
    // Return and the keypad's Enter are separate keys in Qt. Other keys, and Enter without a
    // current row, go to the base class, so the arrows still move the current row.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT openRequested(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace qv
