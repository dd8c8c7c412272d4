/*
 * Shows the stock as a filterable, sortable list with two painted buttons per row, and picks the
 * page that fits the loading, failure and stock state. Items go into the model, which keeps them
 * in the given order and derives the shown rows as positions in that list. The delegate paints a
 * row and finds clicks through one shared geometry, then signals the panel, which calls onTrace or
 * opens the action menu that ends in onAction. Changes to items, filter, sort, loading or error
 * end in refreshState.
 */
#include "presentation/features/inventory/widgets/inventory_list_panel.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "presentation/features/inventory/widgets/inventory_colours.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr QRgb kListGainGreen = 0xFF388E3C;
constexpr int kListNamePixelSize = 13;
constexpr int kListIconSize = 20;
constexpr int kListDotSize = 12;

const QString kListTitle = QStringLiteral("Materiais");
const QString kListFilterLabel = QStringLiteral("Buscar material");
const QString kListSortLabel = QStringLiteral("Classificação");
const QString kListMaterialHeading = QStringLiteral("Material");
const QString kListQuantityHeading = QStringLiteral("Quantidade");
const QString kListNoMatch = QStringLiteral("Nenhum material encontrado.");
const QString kListNoStock = QStringLiteral("Nenhum item em estoque.");
const QString kListRetry = QStringLiteral("Tentar novamente");
const QString kListMenuTitle = QStringLiteral("Opções de estoque");
const QString kListTraceOn = QStringLiteral("Rastrear origem do estoque (FIFO)");
const QString kListTraceOff = QStringLiteral("Rastreio indisponível com estoque zerado ou negativo");
const QString kListBlankUnit = QStringLiteral("—");

// A rising line with an arrow head, in a square of the rect's height.
void paintRowTrendIcon(QPainter *p, const QRectF &box, const QColor &colour) {
    // The shape is drawn on a 24 by 24 grid and scaled by the box height, so a box of 12 halves
    // every coordinate.
    const qreal s = box.height() / 24.0;
    const QPointF o = box.topLeft();
    auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };
    QPainterPath line;
    line.moveTo(at(2, 18));
    line.lineTo(at(9, 11));
    line.lineTo(at(13, 15));
    line.lineTo(at(21, 7));
    QPainterPath head;
    head.moveTo(at(15, 6));
    head.lineTo(at(22, 6));
    head.lineTo(at(22, 13));
    head.closeSubpath();
    p->save();
    // The line keeps a minimum thickness: a 14 pixel icon gets about 1.28, while a 13 pixel one
    // would get 1.19 and is raised to 1.2.
    p->setPen(QPen(colour, qMax<qreal>(1.2, 2.2 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPath(line);
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->drawPath(head);
    p->restore();
}

// A circle with a plus or a minus, as an icon tinted like the glyphs.
QuarvIcon rowCircledSignIcon(bool plus) {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 4));
    p.drawEllipse(QRectF(6, 6, 36, 36));
    p.drawLine(QPointF(15, 24), QPointF(33, 24));
    if (plus) {
        p.drawLine(QPointF(24, 15), QPointF(24, 33));
    }
    // Painting has to end before the pixmap is handed on, because a pixmap should not be copied
    // while a painter is active on it.
    p.end();
    return QuarvIcon(QIcon(pixmap));
}

// The switch has no default, so a compiler that checks enum switches can point out a new action
// without an icon. The return after it covers values outside the enum.
QuarvIcon rowActionIcon(inventory::InventoryAction action) {
    switch (action) {
    case inventory::InventoryAction::zero:
        return QuarvGlyph::deleteOutline;
    case inventory::InventoryAction::adjust:
        return QuarvGlyph::tune;
    case inventory::InventoryAction::add:
        return rowCircledSignIcon(true);
    case inventory::InventoryAction::remove:
        return rowCircledSignIcon(false);
    case inventory::InventoryAction::transfer:
        return QuarvGlyph::swapHoriz;
    }
    return {};
}

// Both parameters live in the coroutine's own frame. The item is a copy, so the menu keeps working
// on the same material if the list is replaced meanwhile, and the QPointer tells whether the panel
// still exists.
QCoro::Task<> runRowMenu(QPointer<InventoryListPanel> panel, InventoryItem item) {
    QList<QuarvActionMenuItem> entries;
    for (const inventory::InventoryAction action : inventory::kInventoryActions) {
        entries.append({inventory::inventoryActionKey(action), inventory::inventoryActionLabel(action),
                        rowActionIcon(action), action == inventory::InventoryAction::zero});
    }
    QuarvActionMenuOptions options;
    options.icon = QuarvIcon(QuarvGlyph::inventory);
    options.message = item.name;
    auto choosing = showQuarvActionMenu(panel, std::move(entries), kListMenuTitle, std::move(options));
    const std::optional<std::optional<QString>> chosen = co_await guarded(panel, std::move(choosing));
    // The outer optional comes from guarded and the inner one from the menu; if either is empty
    // there is nothing to run. The panel is tested again because it may have been destroyed during
    // the wait.
    if (!chosen || !*chosen || !panel) {
        co_return;
    }
    // The menu returns a text key, which is mapped back to an action here; a key that matches no
    // action is ignored.
    const std::optional<inventory::InventoryAction> action = inventory::inventoryActionForKey(**chosen);
    if (action && panel->onAction) {
        panel->onAction(item, *action);
    }
}

}  // namespace

// ---- model ----

int InventoryListModel::rowCount(const QModelIndex &parent) const {
    // A flat list: Qt asks for children with a valid parent index, and rows have none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

// Only the name goes through the roles, for display and screen readers. The delegate reads the
// full item through itemAt.
QVariant InventoryListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return itemAt(index.row()).name;
    }
    return {};
}

// Colours are worked out from the complete list, before filtering, so a material keeps its colour
// while the user filters or sorts. The colour table and m_rows both hold data tied to positions in
// m_items, so they must be renewed together with it, inside the same reset.
void InventoryListModel::setItems(QList<InventoryItem> items) {
    beginResetModel();
    m_items = std::move(items);
    const QHash<QString, int> byCode = inventory::inventoryColourIndexByCode(m_items);
    m_colourIndexOfPosition.clear();
    m_colourIndexOfPosition.reserve(m_items.size());
    for (const InventoryItem &item : std::as_const(m_items)) {
        m_colourIndexOfPosition.append(inventory::inventoryColourIndexOf(item, byCode, m_items));
    }
    m_rows = inventory::filteredInventoryRows(m_items, m_filter, m_option);
    endResetModel();
}

// Items and colours stay; only the list of shown positions is derived again. The filter and sort
// are kept, so a later setItems applies them too.
void InventoryListModel::setView(const QString &filter, inventory::InventorySortOption option) {
    beginResetModel();
    m_filter = filter;
    m_option = option;
    m_rows = inventory::filteredInventoryRows(m_items, m_filter, m_option);
    endResetModel();
}

void InventoryListModel::setHighlightedIndex(std::optional<int> index) {
    if (m_highlighted == index) {
        return;
    }
    m_highlighted = index;
    // Both the old and the new highlight may be on any row, so the whole range is reported. An
    // empty list has no first or last index to report.
    if (!m_rows.isEmpty()) {
        Q_EMIT dataChanged(this->index(0), this->index(static_cast<int>(m_rows.size()) - 1));
    }
}

// Goes from shown row to position to item: with m_rows of 4, 0, 2, row 1 is m_items[0]. The row is
// not checked here, so callers must pass one below rowCount.
const InventoryItem &InventoryListModel::itemAt(int row) const { return m_items.at(m_rows.at(row)); }

int InventoryListModel::colourIndexAt(int row) const {
    if (row < 0 || row >= m_rows.size()) {
        return -1;
    }
    const int index = m_colourIndexOfPosition.value(m_rows.at(row), -1);
    // An item without a colour index of its own falls back to its position in the full list, which
    // also does not change with filter or sort.
    return index >= 0 ? index : m_rows.at(row);
}

// The highlight is a colour index, not a row number, so it follows the material when sorting moves
// it. Rows that share a colour index light up together.
bool InventoryListModel::isHighlighted(int row) const {
    return m_highlighted && row >= 0 && row < m_rows.size() && *m_highlighted == colourIndexAt(row);
}

// ---- row delegate ----

InventoryRowDelegate::InventoryRowDelegate(InventoryListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// 52 and 54 are the heights that plan fills inside the padding: 36 + 16 in the wide form, 34 + 4 +
// 16 in the compact one. A change there needs the same change here.
int InventoryRowDelegate::rowHeight() const {
    // Two lines of name and the gain line beside (wide) or under (compact) the name.
    return kGapBelow + 2 * kPaddingV + (m_compact ? 54 : 52);
}

// The one source of a row's geometry, used for painting, clicks, tool tips and the panel's
// buttonRect, so what is drawn and what reacts stay in step. The results use the same coordinates
// as the given rect.
InventoryRowDelegate::Plan InventoryRowDelegate::plan(const QRect &rect) const {
    Plan p;
    p.card = QRect(rect.left() + kMarginH, rect.top(), qMax(0, rect.width() - 2 * kMarginH),
                   qMax(0, rect.height() - kGapBelow));
    const QRect inner = p.card.adjusted(kPaddingH, kPaddingV, -kPaddingH, -kPaddingV);
    if (!m_compact) {
        // The button box is set aside first and the rest is split 6 to 4, as in the headings. With
        // 420 pixels left, the name side gets 252 and the quantity 168. The clamps keep widths
        // from going negative in a very narrow view.
        const int box = qMin(kButtonsBox, inner.width());
        const int rest = qMax(0, inner.width() - box);
        const int left = rest * 6 / 10;
        const int cy = inner.center().y();
        // QRect::right() is the last pixel inside the rect, hence the + 1. For a right() of 299
        // and a button of, say, 30, the button starts at 270 and ends exactly on 299.
        p.menu = QRect(inner.right() - kButtonSize + 1, cy - kButtonSize / 2, kButtonSize, kButtonSize);
        p.trace = p.menu.translated(-(kButtonSize + 4), 0);
        p.dot = QRect(inner.left(), cy - kListDotSize / 2, kListDotSize, kListDotSize);
        // Again right() + 1 is the first pixel after the dot: a dot on pixels 10 to 21 puts the
        // text at 22 + 12 = 34.
        const int textLeft = p.dot.right() + 1 + 12;
        const int textWidth = qMax(0, inner.left() + left - textLeft);
        p.name = QRect(textLeft, inner.top(), textWidth, 34);
        p.gain = QRect(textLeft, inner.top() + 36, textWidth, 16);
        p.quantity = QRect(inner.left() + left, inner.top(), rest - left, inner.height());
    } else {
        const int top = inner.top();
        p.menu = QRect(inner.right() - kButtonSize + 1, top, kButtonSize, kButtonSize);
        p.trace = p.menu.translated(-kButtonSize, 0);
        // Centres the 12 pixel dot on the 34 pixel name area, which puts it 11 pixels down.
        p.dot = QRect(inner.left(), top + (34 - kListDotSize) / 2, kListDotSize, kListDotSize);
        const int textLeft = p.dot.right() + 1 + 10;
        // The buttons share the first line with the name here, so the name stops where the trace
        // button begins.
        p.name = QRect(textLeft, top, qMax(0, p.trace.left() - textLeft), 34);
        const int second = top + 34 + 4;
        // The second line is halved, with 8 pixels kept free after the gain. A width of 301 gives
        // 142 to the gain and 151 to the quantity, which takes the odd pixel.
        const int half = inner.width() / 2;
        p.gain = QRect(inner.left(), second, qMax(0, half - 8), 16);
        p.quantity = QRect(inner.left() + half, second, inner.width() - half, 16);
    }
    return p;
}

QString InventoryRowDelegate::traceToolTip(const InventoryItem &item) {
    return traceEnabled(item) ? kListTraceOn : kListTraceOff;
}

// Zero and negative balances cannot be traced. Tool tip, icon colour, click handling and runButton
// all ask this one function, so they agree.
bool InventoryRowDelegate::traceEnabled(const InventoryItem &item) { return item.quantity > 0; }

void InventoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    const int row = index.row();
    // The item comes from the delegate's own model, so the view has to show that same model for
    // the row numbers to match.
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const InventoryItem &item = m_model->itemAt(row);
    const AppColors colors = MaterialsInventorySurface::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);
    const QColor colour = inventoryColourForIndex(colors, m_model->colourIndexAt(row));
    const bool highlighted = m_model->isHighlighted(row);
    const Plan p = plan(option.rect);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Frame.
    QPainterPath frame;
    // A pen is centred on its path, so half of the highlighted frame's 1.4 width falls outside it.
    // The 0.7 inset keeps that half within the card.
    frame.addRoundedRect(QRectF(p.card).adjusted(0.7, 0.7, -0.7, -0.7), 8, 8);
    if (highlighted) {
        painter->fillPath(frame, withOpacity(colour, 0.22));
        painter->setPen(QPen(withOpacity(colour, 0.65), 1.4));
    } else {
        painter->fillPath(frame, MaterialsInventorySurface::card(colors));
        painter->setPen(QPen(MaterialsInventorySurface::borda(colors), 1));
    }
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(frame);

    // Colour dot with its glow.
    const QPointF centre = QRectF(p.dot).center();
    // The radius is 6 + 6.5 = 12.5. The fade starts at 0.45 of it, about 5.6, just under the dot's
    // edge, so the glow seems to come out of the dot painted over it.
    QRadialGradient glow(centre, kListDotSize / 2.0 + 6.5);
    glow.setColorAt(0.45, withOpacity(colour, 0.45));
    glow.setColorAt(1.0, withOpacity(colour, 0.0));
    painter->setPen(Qt::NoPen);
    painter->setBrush(glow);
    painter->drawEllipse(centre, kListDotSize / 2.0 + 6.5, kListDotSize / 2.0 + 6.5);
    painter->setBrush(colour);
    painter->drawEllipse(QRectF(p.dot));

    // Name, at most two lines.
    const QFont nameFont = pixelFont(kListNamePixelSize, QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(palette.text);
    const QStringList lines = wrapTextLines(item.name, nameFont, p.name.width(), 2);
    // In the compact form this is round(15.6) + 1 = 17, so two lines fill exactly the 34 pixels
    // that plan reserves for the name.
    const int lineHeight = m_compact ? qRound(kListNamePixelSize * 1.2) + 1 : QFontMetrics(nameFont).height();
    int y = p.name.top();
    // A lone name line with no gain below it is centred on the card. The compact form leaves it at
    // the top, in line with the dot and the buttons.
    if (!m_compact && lines.size() == 1 && !inventory::stockGainLine(item)) {
        y = p.card.center().y() - lineHeight / 2;
    }
    for (const QString &line : lines) {
        painter->drawText(QRect(p.name.left(), y, p.name.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          line);
        // After the loop y is the bottom of the last line drawn, and the gain line below is placed
        // from it.
        y += lineHeight;
    }

    // Today's gain.
    if (const std::optional<QString> gain = inventory::stockGainLine(item)) {
        const QColor green = QColor::fromRgba(kListGainGreen);
        const int icon = m_compact ? 13 : 14;
        QRect gainRect = p.gain;
        if (!m_compact) {
            // With a one-line name the gain moves up to sit 2 pixels under it. The minimum stops a
            // two-line name from pushing it below its planned place and out of the row.
            gainRect.moveTop(qMin(y + 2, p.gain.top()));
        }
        paintRowTrendIcon(painter, QRectF(gainRect.left(), gainRect.center().y() - icon / 2.0, icon, icon), green);
        const QFont gainFont = pixelFont(m_compact ? 11 : 12, QFont::DemiBold);
        painter->setFont(gainFont);
        painter->setPen(green);
        // Leaves room for the icon and a 4 pixel gap: the wide form starts the text 18 pixels in.
        const QRect text = gainRect.adjusted(icon + 4, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(gainFont).elidedText(*gain, Qt::ElideRight, text.width()));
    }

    // Balance.
    const QString quantity = inventory::formatStockQuantity(item.quantity, item.unit, kListBlankUnit);
    if (m_compact) {
        painter->setFont(pixelFont(12, QFont::Bold));
        painter->setPen(palette.textMuted);
    } else {
        painter->setFont(pixelFont(13, QFont::DemiBold));
        painter->setPen(palette.text);
    }
    // Cut from the left when too long, so the end of the text stays readable, whereas the gain is
    // cut from the right.
    painter->drawText(p.quantity, Qt::AlignRight | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(quantity, Qt::ElideLeft, p.quantity.width()));

    // The two buttons.
    const QRectF iconBox(0, 0, kListIconSize, kListIconSize);
    const QColor enabledIcon = palette.textMuted;
    // An unavailable trace button is still painted, only fainter, so the row keeps its shape and
    // the tool tip can say why.
    const QColor traceColour = traceEnabled(item) ? enabledIcon : withOpacity(colors.onSurface, 0.35);
    // Moving the icon box by the difference of the two centres places the icon in the middle of
    // its button, whatever the button's size.
    QuarvIcon(QuarvGlyph::visibility).paint(painter, iconBox.translated(QRectF(p.trace).center() - iconBox.center()),
                                            traceColour);
    QuarvIcon(QuarvGlyph::moreHoriz).paint(painter, iconBox.translated(QRectF(p.menu).center() - iconBox.center()),
                                           enabledIcon);
    painter->restore();
}

// The height does not depend on the index, which the view's uniform item sizes rely on.
QSize InventoryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {qMax(0, option.rect.width()), rowHeight()};
}

// A button fires when the left mouse button is pressed and released on the same button of the same
// row. The press is remembered in m_pressed between the two events; returning true marks an event
// as handled.
bool InventoryRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) {
    // In a quick second click the press arrives as a double click. Treating it as a press lets its
    // release fire too.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick) {
        return false;
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || index.row() >= m_model->rowCount()) {
        return false;
    }
    const Plan p = plan(option.rect);
    const QPoint at = mouse->position().toPoint();
    std::optional<Button> hit;
    if (p.trace.contains(at)) {
        hit = Button::trace;
    } else if (p.menu.contains(at)) {
        hit = Button::menu;
    }
    // A trace button that is unavailable counts as no button at all, for press and release alike.
    if (hit == Button::trace && !traceEnabled(m_model->itemAt(index.row()))) {
        hit.reset();
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The remembered press is taken and cleared in one step, so it cannot pair with a later
        // release, even when this one misses.
        const auto pressed = std::exchange(m_pressed, std::nullopt);
        if (hit && pressed && pressed->first == index && pressed->second == *hit) {
            Q_EMIT buttonClicked(index.row(), *hit);
            return true;
        }
        // A release on a button with no matching press is consumed without a signal.
        return hit.has_value();
    }
    if (hit) {
        // A persistent index follows its row when the model changes and turns invalid on a model
        // reset. If the items are replaced between press and release, the comparison fails and
        // nothing fires on the row now in that place.
        m_pressed = std::make_pair(QPersistentModelIndex(index), *hit);
        return true;
    }
    m_pressed.reset();
    return false;
}

bool InventoryRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) {
    if (event->type() != QEvent::ToolTip || index.row() >= m_model->rowCount()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const Plan p = plan(option.rect);
    if (p.trace.contains(event->pos())) {
        // The last argument ties the tip to the button's rect, so it goes away once the pointer
        // leaves the button.
        QToolTip::showText(event->globalPos(), traceToolTip(m_model->itemAt(index.row())), view->viewport(), p.trace);
        return true;
    }
    if (p.menu.contains(event->pos())) {
        QToolTip::showText(event->globalPos(), kListMenuTitle, view->viewport(), p.menu);
        return true;
    }
    // Away from the buttons a tip left from one of them is removed, and true keeps the view from
    // handling the event further.
    QToolTip::hideText();
    return true;
}

// ---- panel ----

InventoryListPanel::InventoryListPanel(QWidget *parent) : QWidget(parent) {
    const AppColors colors = MaterialsInventorySurface::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);
    // Created before buildCard, which attaches both to the list view.
    m_model = new InventoryListModel(this);
    m_delegate = new InventoryRowDelegate(m_model, this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    root->addWidget(buildErrorLine());

    // The pages are later chosen by number, so the order of adding them matters: 0 loading, 1 no
    // stock, 2 the card, 3 blank. refreshState and shownState depend on it.
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack, 1);

    // Loading.
    auto *loadingPage = new QWidget(m_stack);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    m_ring = new QuarvProgressRing(36, {}, loadingPage);
    loadingLayout->addWidget(m_ring, 0, Qt::AlignCenter);
    m_stack->addWidget(loadingPage);

    // No stock at all.
    m_emptyStock = new QLabel(kListNoStock, m_stack);
    m_emptyStock->setAlignment(Qt::AlignCenter);
    m_emptyStock->setWordWrap(true);
    setTextColor(m_emptyStock, palette.textMuted);
    m_stack->addWidget(m_emptyStock);

    m_stack->addWidget(buildCard());

    // Nothing to show under the failure line.
    m_stack->addWidget(new QWidget(m_stack));

    // Connected after buildCard, which creates both fields; filling the sort options there
    // therefore cannot reach these handlers.
    connect(m_filter, &FormTextField::textChanged, this, [this] { refreshRows(); });
    connect(m_sort, &FormDropdownField::chosen, this, [this](const QString &label) {
        // The field reports the label, so the option is found by comparing labels, which must
        // differ from one another. A label that matches none leaves the sort as it was.
        for (int i = 0; i < inventory::kInventorySortOptionCount; ++i) {
            const auto option = static_cast<inventory::InventorySortOption>(i);
            if (inventory::inventorySortLabel(option) == label) {
                m_option = option;
                refreshRows();
                return;
            }
        }
    });
    connect(m_delegate, &InventoryRowDelegate::buttonClicked, this,
            [this](int row, InventoryRowDelegate::Button button) { runButton(row, button); });

    // Both calls use widgets made above, so they come last. They bring the headings, row form and
    // visible page in line with the starting state.
    setCompact(false);
    refreshState();
}

// The failure line: over the list, which stays as it was.
QWidget *InventoryListPanel::buildErrorLine() {
    const AppColors colors = MaterialsInventorySurface::current();
    auto *errorLine = new QuarvStatusPage(QuarvStatusPage::State::error,
                                          {.objectName = QStringLiteral("inventoryListErrorLine"),
                                           .retryLabel = kListRetry,
                                           .retryIcon = QuarvIcon(QuarvGlyph::refresh).toQIcon(18, colors.primary),
                                           .messageFont = pixelFont(13, QFont::DemiBold),
                                           .messageColor = colors.error,
                                           .buttonsAutoDefault = false,
                                           .arrangement = QuarvStatusArrangement::row,
                                           .margins = QMargins(12, 6, 12, 6)},
                                          this);
    m_errorLine = errorLine;
    m_errorLabel = errorLine->messageLabel();
    m_retry = errorLine->retryButton();
    // onRetry is read at the time of the click, so the screen may assign it after the panel is
    // built.
    connect(errorLine, &QuarvStatusPage::retryRequested, this, [this] {
        if (onRetry) {
            onRetry();
        }
    });
    m_errorLine->hide();
    return m_errorLine;
}

// The card with the list: its title, filter and sort, the headings and the
// list (or its no-match line).
QWidget *InventoryListPanel::buildCard() {
    const AppColors colors = MaterialsInventorySurface::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);
    m_card = new QWidget(m_stack);
    m_card->setObjectName(QStringLiteral("inventoryListCard"));
    m_card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the card by its object name, so the border and background do not spread
    // to the widgets inside it.
    m_card->setStyleSheet(QStringLiteral("QWidget#inventoryListCard { background: %1; border: 1px solid %2;"
                                         " border-radius: %3px; }")
                              .arg(MaterialsInventorySurface::fundo(colors).name(QColor::HexArgb),
                                   MaterialsInventorySurface::borda(colors).name(QColor::HexArgb))
                              .arg(kCornerRadius));
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);

    auto *header = new QWidget(m_card);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 12, 4);
    headerLayout->setSpacing(6);
    auto *title = new QLabel(kListTitle, header);
    title->setFont(pixelFont(15, QFont::ExtraBold));
    setTextColor(title, palette.text);
    headerLayout->addWidget(title);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    m_filter = new FormTextField(FormTextField::Config{.label = kListFilterLabel, .icon = QuarvGlyph::search}, header);
    m_filter->lineEdit()->setFont(pixelFont(13, QFont::Normal));
    m_filter->lineEdit()->setClearButtonEnabled(true);
    m_sort = new FormDropdownField(kListSortLabel, header);
    QStringList labels;
    for (int i = 0; i < inventory::kInventorySortOptionCount; ++i) {
        // Labels follow the enum's numbering from 0, the same numbering the chosen handler walks
        // through.
        labels.append(inventory::inventorySortLabel(static_cast<inventory::InventorySortOption>(i)));
    }
    m_sort->setOptions(labels, labels.first());
    // Keeps a long label from setting the field's width: room for about 6 characters is enough,
    // and the layout shares out the rest.
    m_sort->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_sort->comboBox()->setMinimumContentsLength(6);
    controls->addWidget(m_filter, 3, Qt::AlignTop);
    controls->addWidget(m_sort, 2, Qt::AlignTop);
    headerLayout->addLayout(controls);
    cardLayout->addWidget(header);

    m_headings = new QWidget(m_card);
    auto *headingsLayout = new QHBoxLayout(m_headings);
    headingsLayout->setContentsMargins(12 + InventoryRowDelegate::kPaddingH, 4, 12 + InventoryRowDelegate::kPaddingH, 6);
    headingsLayout->setSpacing(0);
    auto *materialHeading = new QLabel(kListMaterialHeading, m_headings);
    materialHeading->setFont(pixelFont(13, QFont::Bold));
    setTextColor(materialHeading, palette.text);
    m_quantityHeading = new QLabel(kListQuantityHeading, m_headings);
    m_quantityHeading->setFont(pixelFont(13, QFont::Bold));
    m_quantityHeading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(m_quantityHeading, palette.text);
    auto *buttonsBlank = new QWidget(m_headings);
    buttonsBlank->setFixedWidth(InventoryRowDelegate::kButtonsBox);
    // setCompact finds this spacer by its name, so the name must be the same in both places.
    buttonsBlank->setObjectName(QStringLiteral("inventoryHeadingButtonsBlank"));
    // The stretches of 6 and 4 and the fixed button width repeat the split that plan uses for wide
    // rows, so that the headings follow the columns.
    headingsLayout->addWidget(materialHeading, 6);
    headingsLayout->addWidget(m_quantityHeading, 4);
    headingsLayout->addWidget(buttonsBlank, 0);
    cardLayout->addWidget(m_headings);

    m_body = new QStackedWidget(m_card);
    m_noMatch = new QLabel(kListNoMatch, m_body);
    m_noMatch->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noMatch->setContentsMargins(0, 24, 0, 24);
    setTextColor(m_noMatch, palette.textMuted);
    m_body->addWidget(m_noMatch);
    m_view = new QListView(m_body);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    // Lets the view measure one row and use its height for the rest, which holds because the form
    // alone decides the height.
    m_view->setUniformItemSizes(true);
    // Rows are not selected or focused; they react through their painted buttons, and their
    // highlight comes from the model.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setFrameShape(QFrame::NoFrame);
    // With the bar permanently there, the row width stays the same when filtering changes the
    // number of rows.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalScrollBar()->setSingleStep(24);
    m_view->setMouseTracking(true);
    // The viewport and the style sheet below both leave the background unpainted, so the card's
    // own colour shows between the rows.
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_body->addWidget(m_view);
    cardLayout->addWidget(m_body, 1);
    return m_card;
}

// The model goes first, because refreshState picks the page from its item and row counts.
void InventoryListPanel::setItems(QList<InventoryItem> items) {
    m_model->setItems(std::move(items));
    refreshState();
}

const QList<InventoryItem> &InventoryListPanel::items() const { return m_model->items(); }

void InventoryListPanel::setLoading(bool loading) {
    if (m_loading == loading) {
        return;
    }
    m_loading = loading;
    refreshState();
}

// Having a text at all is what counts as a failure: an empty string still shows the line, and only
// nullopt clears it.
void InventoryListPanel::setErrorText(std::optional<QString> text) {
    m_errorText = std::move(text);
    refreshState();
}

void InventoryListPanel::setHighlightedIndex(std::optional<int> index) {
    m_model->setHighlightedIndex(index);
    m_view->viewport()->update();
}

std::optional<int> InventoryListPanel::highlightedIndex() const { return m_model->highlightedIndex(); }

// The delegate gets the new form before the view is laid out again, since the layout asks it for
// the row height. In the compact form the quantity sits under the name, so its heading and the
// button spacer have no column to label.
void InventoryListPanel::setCompact(bool compact) {
    m_compact = compact;
    m_delegate->setCompact(compact);
    m_quantityHeading->setVisible(!compact);
    if (QWidget *blank = m_headings->findChild<QWidget *>(QStringLiteral("inventoryHeadingButtonsBlank"))) {
        blank->setVisible(!compact);
    }
    // Every row is as high as the form asks: the view lays the rows out again.
    m_view->reset();
    m_view->doItemsLayout();
    m_view->viewport()->update();
}

// Setting the same options again with another current label moves the field's selection. The
// option is stored here directly, so the result does not depend on the field reporting the change.
void InventoryListPanel::setSortOption(inventory::InventorySortOption option) {
    m_option = option;
    m_sort->setOptions(m_sort->options(), inventory::inventorySortLabel(option));
    refreshRows();
}

QString InventoryListPanel::filterText() const { return m_filter->text(); }

int InventoryListPanel::shownRowCount() const { return m_model->rowCount(); }

const InventoryItem &InventoryListPanel::shownItem(int row) const { return m_model->itemAt(row); }

int InventoryListPanel::shownColourIndex(int row) const { return m_model->colourIndexAt(row); }

// A row out of range gives an invalid QColor.
QColor InventoryListPanel::shownColour(int row) const {
    const int index = m_model->colourIndexAt(row);
    return index < 0 ? QColor() : inventoryColourForIndex(index);
}

bool InventoryListPanel::isRowHighlighted(int row) const { return m_model->isHighlighted(row); }

// Gives the button's place in the view's viewport, scrolling the row into view first, so the call
// can move the list. The rect is empty for a row out of range or while another page is showing.
QRect InventoryListPanel::buttonRect(int row, InventoryRowDelegate::Button button) {
    if (row < 0 || row >= m_model->rowCount() || shownState() != QStringLiteral("list")) {
        return {};
    }
    const QModelIndex index = m_model->index(row);
    // Must come before visualRect, whose result depends on the current scroll position.
    m_view->scrollTo(index);
    const QRect item = m_view->visualRect(index);
    if (!item.isValid()) {
        return {};
    }
    const InventoryRowDelegate::Plan p = m_delegate->plan(item);
    return button == InventoryRowDelegate::Button::trace ? p.trace : p.menu;
}

QString InventoryListPanel::shownState() const {
    switch (m_stack->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("empty");
    case 2:
        return m_body->currentWidget() == m_noMatch ? QStringLiteral("noMatch") : QStringLiteral("list");
    default:
        return QStringLiteral("blank");
    }
}

// isHidden reports the line's own state. isVisible would also be false whenever the panel itself
// is not on screen.
bool InventoryListPanel::showsErrorLine() const { return !m_errorLine->isHidden(); }

void InventoryListPanel::refreshRows() {
    m_model->setView(m_filter->text(), m_option);
    refreshState();
}

// Loading comes first and also hides the failure line. Without items, a failure picks the blank
// page, because the no-stock text would claim something that is not known. With items the card
// stays, under the failure line if there is one, and an empty filter result swaps the list for the
// no-match text.
void InventoryListPanel::refreshState() {
    const bool failed = m_errorText.has_value();
    m_errorLabel->setText(m_errorText.value_or(QString()));
    m_errorLine->setVisible(failed && !m_loading);
    if (m_loading) {
        m_stack->setCurrentIndex(0);
    } else if (m_model->items().isEmpty()) {
        m_stack->setCurrentIndex(failed ? 3 : 1);
    } else {
        m_stack->setCurrentIndex(2);
        // The cast gives both branches the common type QWidget *, which the conditional operator
        // needs here.
        m_body->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget *>(m_noMatch) : m_view);
    }
}

void InventoryListPanel::runButton(int row, InventoryRowDelegate::Button button) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // A copy, since a callback may set new items and so replace the list a reference would point
    // into.
    const InventoryItem item = m_model->itemAt(row);
    if (button == InventoryRowDelegate::Button::trace) {
        if (InventoryRowDelegate::traceEnabled(item) && onTrace) {
            onTrace(item);
        }
        return;
    }
    openMenu(item);
}

// The menu runs as a separate coroutine, so this returns without waiting for a choice. The panel
// pointer becomes a QPointer in the call, which is how the coroutine notices that the panel has
// gone.
void InventoryListPanel::openMenu(InventoryItem item) { spawn(runRowMenu(this, std::move(item))); }

}  // namespace qv
