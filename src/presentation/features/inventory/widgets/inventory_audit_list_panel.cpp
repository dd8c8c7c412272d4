/*
 * Shows the audit's materials as painted tiles, or a centred text when no tile is left to show.
 * The panel hands the report or the filters to the model, which works out positions into its own
 * copy of the items, and then reads the resulting row count to pick a page of its stack. The
 * delegate takes items from the model by row rather than through data(), so it has to be built
 * with the same model the view shows. A tapped row leaves the panel as rowTapped with the item
 * behind it.
 */
#include "presentation/features/inventory/widgets/inventory_audit_list_panel.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr QRgb kAuditListRed = 0xFFD32F2F;
constexpr int kAuditTileMarginH = 4;
constexpr int kAuditTilePadding = 12;
constexpr int kAuditChevron = 20;

}  // namespace

// ---- model ----

int InventoryAuditListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant InventoryAuditListModel::data(const QModelIndex &index, int role) const {
    // The bound is the number of shown rows, which falls below the number of items once a search
    // or a kind filters some out.
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return itemAt(index.row()).displayName();
    }
    return {};
}

// The order inside the reset matters: the keys come from the new items, and the rows from both.
// Until recompute() has run, m_rows still holds positions into the old list, which could lie past
// the end of a shorter new one, so views must not read before endResetModel().
void InventoryAuditListModel::setItems(QList<inventory::AuditItem> items) {
    beginResetModel();
    m_items = std::move(items);
    m_keys = inventory::auditRowKeysOf(m_items);
    recompute();
    endResetModel();
}

void InventoryAuditListModel::setView(const QString &search, inventory::AuditMovementKind kind,
                                      inventory::AuditSortOrder order) {
    // Setting the same view again returns before the reset, so the list keeps its current row and
    // nothing is worked out again.
    if (search == m_search && kind == m_kind && order == m_order) {
        return;
    }
    beginResetModel();
    m_search = search;
    m_kind = kind;
    m_order = order;
    recompute();
    endResetModel();
}

// Both callers run this between beginResetModel() and endResetModel(), because it replaces the row
// list without telling the views itself.
void InventoryAuditListModel::recompute() {
    ++m_recomputations;
    m_rows = inventory::displayedAuditRows(m_items, m_keys, m_search, m_kind, m_order);
}

// ---- delegate ----

InventoryAuditRowDelegate::InventoryAuditRowDelegate(InventoryAuditListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QColor InventoryAuditRowDelegate::tileFill(const inventory::AuditItem &item) {
    if (item.isNegative()) {
        return withOpacity(QColor::fromRgba(inventory::auditStatusColour(item.status)), 0.12);
    }
    return MaterialsInventorySurface::card(MaterialsInventorySurface::current());
}

QColor InventoryAuditRowDelegate::quantityColour(const inventory::AuditItem &item) {
    if (item.isNegative()) {
        return QColor::fromRgba(kAuditListRed);
    }
    return FinancePalette::fromTheme(MaterialsInventorySurface::current()).text;
}

void InventoryAuditRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const {
    const int row = index.row();
    // itemAt() looks up m_rows and then m_items by position, so the row has to be in range before
    // it is called.
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const inventory::AuditItem &item = m_model->itemAt(row);
    const AppColors colors = MaterialsInventorySurface::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);
    // The gap between tiles is part of the row: of the 64 pixels the card takes 58 and leaves 6
    // below. In a row 300 wide the card is 292 wide and its inner area 268 by 46. The qMax calls
    // keep a very narrow or low row from giving a negative size.
    const QRect card(option.rect.left() + kAuditTileMarginH, option.rect.top(),
                     qMax(0, option.rect.width() - 2 * kAuditTileMarginH), qMax(0, option.rect.height() - kGapBelow));
    const QRect inner = card.adjusted(kAuditTilePadding, 6, -kAuditTilePadding, -6);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // A pen one pixel wide is centred on its path, so half a pixel inwards puts the antialiased
    // border on whole pixels and inside the card.
    frame.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(frame, tileFill(item));
    painter->setPen(QPen(MaterialsInventorySurface::borda(colors), 1));
    painter->drawPath(frame);

    // Chevron, then the stock, then the name in what is left.
    const QRect chevron(inner.right() - kAuditChevron + 1, inner.center().y() - kAuditChevron / 2, kAuditChevron,
                        kAuditChevron);
    QuarvIcon(QuarvGlyph::chevronRight).paint(painter, QRectF(chevron), palette.textMuted);

    const QFont quantityFont = pixelFont(14, QFont::ExtraBold);
    const QString quantity = inventory::formatAuditQuantity(item.estoqueAtual);
    // The width follows the text, so a long quantity takes room from the name and is not cut
    // itself.
    const int quantityWidth = QFontMetrics(quantityFont).horizontalAdvance(quantity) + 4;
    const QRect quantityRect(chevron.left() - 8 - quantityWidth, inner.top(), quantityWidth, inner.height());
    painter->setFont(quantityFont);
    painter->setPen(quantityColour(item));
    painter->drawText(quantityRect, Qt::AlignRight | Qt::AlignVCenter, quantity);

    const QFont nameFont = pixelFont(13, QFont::Bold);
    // For the row 300 wide, starting at 0, the inner area starts at 16 and the chevron at 264. A
    // quantity rect 54 wide then starts at 202, which leaves 202 - 12 - 16 = 174 pixels for the
    // name.
    const int nameWidth = qMax(0, quantityRect.left() - 12 - inner.left());
    const QStringList lines = wrapTextLines(item.displayName(), nameFont, nameWidth, 2);
    const int lineHeight = QFontMetrics(nameFont).height();
    // Centres the block of lines: two lines of 16 pixels start 16 above the middle, a single one 8
    // above.
    int y = inner.center().y() - static_cast<int>(lines.size()) * lineHeight / 2;
    painter->setFont(nameFont);
    painter->setPen(palette.text);
    for (const QString &line : lines) {
        painter->drawText(QRect(inner.left(), y, nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    painter->restore();
}

// The height is the same for all rows, which setUniformItemSizes(true) on the view relies on.
QSize InventoryAuditRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {qMax(0, option.rect.width()), kRowHeight};
}

// ---- panel ----

InventoryAuditListPanel::InventoryAuditListPanel(QWidget *parent) : QWidget(parent) {
    const FinancePalette palette = FinancePalette::fromTheme(MaterialsInventorySurface::current());
    m_model = new InventoryAuditListModel(this);
    m_delegate = new InventoryAuditRowDelegate(m_model, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack, 1);

    m_empty = new QLabel(kNoRows, m_stack);
    m_empty->setObjectName(QStringLiteral("inventoryAuditListEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    setTextColor(m_empty, palette.textMuted);
    m_stack->addWidget(m_empty);

    m_view = new QListView(m_stack);
    m_view->setObjectName(QStringLiteral("inventoryAuditList"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalScrollBar()->setSingleStep(24);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    m_stack->addWidget(m_view);

    // With NoSelection the view still reports clicks, so a tap opens a row without leaving it
    // highlighted.
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_model->rowCount()) {
            Q_EMIT rowTapped(m_model->itemAt(index.row()));
        }
    });
    connect(m_view, &QListView::activated, this, [this](const QModelIndex &index) {
        // Enter on the focused row opens it as a tap does (a click is handled above).
        if (index.isValid() && index.row() < m_model->rowCount() && !m_view->underMouse()) {
            Q_EMIT rowTapped(m_model->itemAt(index.row()));
        }
    });
    // The model is still empty here, so the panel starts on the text page with kNoRows.
    refreshState();
}

void InventoryAuditListPanel::setItems(QList<inventory::AuditItem> items) {
    m_model->setItems(std::move(items));
    refreshState();
}

void InventoryAuditListPanel::setView(const QString &search, inventory::AuditMovementKind kind,
                                      inventory::AuditSortOrder order) {
    m_model->setView(search, kind, order);
    refreshState();
}

int InventoryAuditListPanel::shownRowCount() const { return m_model->rowCount(); }

// The row must be one of the shown rows. The reference points into the model's own list and holds
// until the next setItems().
const inventory::AuditItem &InventoryAuditListPanel::shownItem(int row) const { return m_model->itemAt(row); }

// Scrolls before measuring, because visualRect() is relative to the viewport and would lie outside
// it for a row out of view. The rect is empty for a row out of range or while the text page shows.
QRect InventoryAuditListPanel::rowRect(int row) {
    if (row < 0 || row >= m_model->rowCount() || m_stack->currentWidget() != m_view) {
        return {};
    }
    const QModelIndex index = m_model->index(row);
    m_view->scrollTo(index);
    return m_view->visualRect(index);
}

// The label keeps its last text while the list shows, so the current page decides whether that
// text counts.
QString InventoryAuditListPanel::emptyText() const {
    return m_stack->currentWidget() == m_empty ? m_empty->text() : QString();
}

// Has to run after each change of the model, since the page follows from the row count. With no
// rows, the items tell the two texts apart: 40 items and a search that matches none give kNoMatch,
// no items at all give kNoRows.
void InventoryAuditListPanel::refreshState() {
    if (m_model->rowCount() > 0) {
        m_stack->setCurrentWidget(m_view);
        return;
    }
    m_empty->setText(m_model->items().isEmpty() ? kNoRows : kNoMatch);
    m_stack->setCurrentWidget(m_empty);
}

}  // namespace qv
