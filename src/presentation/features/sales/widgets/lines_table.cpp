/*
 * Shows the lines of an operation as cards in a scrolling list whose buttons are painted, not
 * widgets. LinesTable passes new rows to LinesTableModel, which matches them by key and touches
 * only what differs. LineRow::plan computes the whole layout of a card, and painting, heights,
 * clicks and tooltips all start from it, so they agree on where things are. A click travels from
 * editorEvent through actionClicked to runAction, which asks before an edit or a removal and
 * defers the other actions. Heights are cached in the model for one width per row.
 */
#include "presentation/features/sales/widgets/lines_table.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/widgets/operation_view_icons.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/quick_notes_overlay.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The list, with room under its rows that they scroll clear of.
class LinesListView final : public QListView {
public:
    using QListView::QListView;
    // setViewportMargins is protected in the scroll area, which is why the list needs a class of
    // its own.
    void setBottomRoom(int room) { setViewportMargins(0, 0, 0, room); }
};

constexpr int kChipHeight = 22;
constexpr int kChipPaddingH = 8;
constexpr int kIconSize = 20;
constexpr int kGapAfterTitle = 8;
constexpr int kSecondLineGap = 4;
// Stands between the profit and the total, and above the amounts when they go under the quantity.
// plan reserves it and paint steps over it, so both must use the same value.
constexpr int kProfitGap = 4;
constexpr int kRightColumnGap = 12;
// The least the quantity and price keep beside the amounts.
constexpr int kMinimumLeftWidth = 96;

const QString kEditingChip = u"Em edição"_s;

// plan measures and paint draws with the same font functions; a size changed in only one of them
// would make text overflow the place planned for it.
QFont titleFont(const QFont &base) {
    QFont font = base;
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    return font;
}

QFont smallFont(const QFont &base) {
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

QFont semiBold(QFont font) {
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont chipFont(const QFont &base) {
    QFont font = base;
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

QFont quantityFont(const QFont &base) {
    QFont font = base;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The text broken into at most maxLines lines of the width; the last one cut
// with an ellipsis when the text goes on.
QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines) {
    const QFontMetrics metrics(font);
    // A card too narrow for its content can ask for zero or less, and the layout needs a positive
    // width.
    width = std::max(width, 1);
    // A text that fits comes back unchanged from elidedText, so this also serves the common case
    // of a short text without a text layout.
    if (metrics.horizontalAdvance(text) <= width || maxLines <= 1) {
        return {metrics.elidedText(text, Qt::ElideRight, width)};
    }
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // A single word longer than the line is broken inside rather than running out of the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text and elides it. With maxLines 2 the
        // first pass adds a wrapped line, and the second finds one line in the list, adds the rest
        // and stops.
        if (lines.size() == maxLines - 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // Trimmed because the space at the break belongs to the line before it and would widen the
        // measure of widestLine.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // Callers multiply the number of lines by the line height, so there is always at least one. An
    // empty text already got its single empty line from the early return.
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

int widestLine(const QStringList &lines, const QFont &font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// Only the photo button looks different in the weighing layout; the other icons are shared.
QuarvIcon iconFor(LineRowAction action, bool weighing) {
    switch (action) {
    case LineRowAction::openPhotos:
        return weighing ? operationViewIcon(OperationViewIcon::photoLibrary) : QuarvIcon(QuarvGlyph::visibility);
    case LineRowAction::edit:
        return QuarvGlyph::edit;
    case LineRowAction::tara:
        return QuarvGlyph::scale;
    case LineRowAction::moveUp:
        return operationViewIcon(OperationViewIcon::arrowUpward);
    case LineRowAction::moveDown:
        return operationViewIcon(OperationViewIcon::arrowDownward);
    case LineRowAction::remove:
        return operationViewIcon(OperationViewIcon::deleteOutline);
    case LineRowAction::resendPhotos:
        return QuarvGlyph::refresh;
    }
    return {};
}

// The buttons of a row, in order, with their tooltips and enabled state.
QList<LineRow::Button> buttonsOf(const LineRowData &data, bool weighing) {
    // The rectangles stay empty here; placeButtons fills them in once the card's width is known.
    // The order of the list is the order from left to right.
    QList<LineRow::Button> buttons;
    if (weighing) {
        // Shown disabled when there are no photos to open, while resending and editing are left
        // out altogether without an action.
        buttons.append({LineRowAction::openPhotos, {}, bool(data.onOpenPhotos), u"Ver imagens do item"_s});
        if (data.onResendPhotos) {
            buttons.append({LineRowAction::resendPhotos, {}, true, u"Reenviar fotos"_s});
        }
        if (data.onEdit) {
            buttons.append({LineRowAction::edit, {}, true, u"Editar item"_s});
        }
        buttons.append({LineRowAction::remove, {}, true, u"Excluir item"_s});
        return buttons;
    }
    if (data.hasPhotos && data.onOpenPhotos) {
        buttons.append({LineRowAction::openPhotos, {}, true, u"Ver fotos da pesagem"_s});
    }
    if (data.onEdit) {
        buttons.append({LineRowAction::edit, {}, true, u"Editar item"_s});
    }
    if (data.onTara) {
        buttons.append({LineRowAction::tara, {}, true, u"Tara (descontar peso)"_s});
    }
    // The two move buttons stay in place and are only disabled when a line cannot move, so the
    // buttons beside them do not shift.
    buttons.append({LineRowAction::moveUp, {}, bool(data.onMoveUp), u"Mover para cima"_s});
    buttons.append({LineRowAction::moveDown, {}, bool(data.onMoveDown), u"Mover para baixo"_s});
    buttons.append({LineRowAction::remove, {}, true, u"Excluir item"_s});
    return buttons;
}

// Gaps stand only between buttons: three take three sizes and two gaps. None take 0, which the
// formula alone would turn into minus one gap.
int buttonsWidth(qsizetype count) {
    return count <= 0 ? 0 : static_cast<int>(count) * LineRow::kButtonSize +
                                static_cast<int>(count - 1) * LineRow::kButtonGap;
}

// Aligned to the right: the row starts its full width before the right edge, so the last button
// ends there however many there are.
void placeButtons(QList<LineRow::Button> &buttons, int right, int top) {
    int x = right - buttonsWidth(buttons.size());
    for (LineRow::Button &button : buttons) {
        button.rect = QRect(x, top, LineRow::kButtonSize, LineRow::kButtonSize);
        x += LineRow::kButtonSize + LineRow::kButtonGap;
    }
}

// A theme that leaves the container colour unset has an invalid QColor there; the plain surface
// stands in.
QColor cardFill(const AppColors &colors) {
    return colors.surfaceContainerLow.isValid() ? colors.surfaceContainerLow : colors.surface;
}

QColor dividerColor(const AppColors &colors) {
    return colors.outlineVariant.isValid() ? colors.outlineVariant : colors.outline;
}

// Takes everything by value, since the row it came from may be replaced while the question is
// open. The action that runs is the one the row had when the question was asked.
QCoro::Task<> confirmThenRun(QPointer<QWidget> context, QString confirmLabel, QString message, QString title,
                             std::function<void()> action) {
    const bool confirmed = co_await LineRow::confirmAction(context.data(), confirmLabel, message, title);
    // A table closed while the question was open takes its lines with it.
    if (confirmed && context && action) {
        action();
    }
}

}  // namespace

// ----- model -----

int LinesTableModel::rowCount(const QModelIndex &parent) const {
    // A flat list: items have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant LinesTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const LineRowData &row = m_rows.at(index.row());
    // Only the title is offered through roles, for display and for screen readers. The delegate
    // reads the rest of a line directly from the row.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    default:
        return {};
    }
}

// Keeps the rows common to the start and the end and replaces what lies between. From A B C D to A
// X D, prefix and suffix are 1, so rows 1 and 2 are removed and one row is inserted at 1. A line
// that moved is not recognised as such: it is removed and inserted again.
void LinesTableModel::setRows(QList<LineRowData> next) {
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = next.size();
    qsizetype prefix = 0;
    while (prefix < oldCount && prefix < newCount && m_rows.at(prefix).rowKey == next.at(prefix).rowKey) {
        ++prefix;
    }
    qsizetype suffix = 0;
    // Limited to what the prefix left over, so that no row is counted twice when keys repeat: from
    // A to A A the prefix takes 1, the suffix stays 0 and one row is inserted.
    while (suffix < oldCount - prefix && suffix < newCount - prefix &&
           m_rows.at(oldCount - 1 - suffix).rowKey == next.at(newCount - 1 - suffix).rowKey) {
        ++suffix;
    }
    // Rows that stay keep their place; their actions are always taken anew.
    auto refresh = [&](qsizetype at, LineRowData &&fresh) {
        // Compared before the new data is moved in. Whatever plan or paint reads must be part of
        // drawsLike, or a change to it would neither repaint the card nor measure it again.
        const bool changed = !m_rows.at(at).drawsLike(fresh);
        m_rows[at] = std::move(fresh);
        if (changed) {
            // Cleared before the signal, because the view may ask for the new height while
            // handling it.
            m_measures[at] = {};
            const QModelIndex cell = index(static_cast<int>(at));
            Q_EMIT dataChanged(cell, cell);
        }
    };
    for (qsizetype i = 0; i < prefix; ++i) {
        refresh(i, std::move(next[i]));
    }
    const qsizetype removed = oldCount - prefix - suffix;
    if (removed > 0) {
        // The last row is inclusive: with a prefix of 1 and 2 rows removed this announces rows 1
        // to 2.
        beginRemoveRows({}, static_cast<int>(prefix), static_cast<int>(prefix + removed - 1));
        m_rows.remove(prefix, removed);
        // m_measures runs parallel to m_rows, so each removal and insertion must be made in both
        // before the change is announced as finished.
        m_measures.remove(prefix, removed);
        endRemoveRows();
    }
    const qsizetype inserted = newCount - prefix - suffix;
    if (inserted > 0) {
        beginInsertRows({}, static_cast<int>(prefix), static_cast<int>(prefix + inserted - 1));
        for (qsizetype i = 0; i < inserted; ++i) {
            m_rows.insert(prefix + i, std::move(next[prefix + i]));
            m_measures.insert(prefix + i, Measure{});
        }
        endInsertRows();
    }
    // Done last, because only after the removal and the insertion do the kept end rows stand at
    // their new positions.
    for (qsizetype j = 0; j < suffix; ++j) {
        refresh(newCount - suffix + j, std::move(next[newCount - suffix + j]));
    }
}

// One width is remembered per row; after a resize the old entry no longer matches and the row is
// planned again.
std::optional<int> LinesTableModel::cachedHeight(int row, int width) const {
    if (row < 0 || row >= m_measures.size() || m_measures.at(row).width != width) {
        return std::nullopt;
    }
    return m_measures.at(row).height;
}

// Const because sizeHint fills it while answering the view; it changes only the cache and not the
// lines.
void LinesTableModel::cacheHeight(int row, int width, int height) const {
    if (row >= 0 && row < m_measures.size()) {
        m_measures[row] = {width, height};
    }
}

// ----- row -----

LineRow::LineRow(LinesTableModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

// Depends only on the line, the layout mode and the left, top and width of the rectangle. The
// height of the rectangle is ignored and the needed one is returned, which lets sizeHint ask with
// a height of 0.
LineRow::Plan LineRow::plan(const LineRowData &data, const QRect &rect) const {
    // The application's font rather than the option's, so that callers without a style option get
    // the same layout as painting does.
    const QFont base = QFont();
    const QFont title = titleFont(base);
    const QFontMetrics titleMetrics(title);
    Plan p;
    p.buttons = buttonsOf(data, m_weighing);
    const int left = rect.left() + kPaddingH;
    // Held at 40 or more so that the shares computed from it stay positive on a very narrow card.
    const int innerWidth = std::max(rect.width() - 2 * kPaddingH, 40);
    const int top = rect.top() + kCardMarginV + kPaddingV;
    const QFont chip = chipFont(base);
    const int chipWidth = data.isEditing ? QFontMetrics(chip).horizontalAdvance(kEditingChip) + 2 * kChipPaddingH : 0;
    // Room kept free for the chip, so that a long title wraps or is cut before it and does not
    // push it out.
    const int chipRoom = data.isEditing ? chipWidth + kGapAfterTitle : 0;

    int titleRoom = 0;
    if (m_weighing) {
        // The weighing layout is one line in columns: of 400 pixels the title and chip get 220,
        // the quantity 80, and the last 100 are for the buttons. Without a chip the title may use
        // 212 of its 220.
        titleRoom = innerWidth * 55 / 100 - chipRoom - kGapAfterTitle;
    } else {
        // Here the title shares its line with the buttons only, so it gets what they and the chip
        // leave.
        titleRoom = innerWidth - buttonsWidth(p.buttons.size()) - kGapAfterTitle - chipRoom;
    }
    titleRoom = std::max(titleRoom, 24);
    p.titleLines = wrapLines(data.title, title, titleRoom, 2);
    const int titleHeight = static_cast<int>(p.titleLines.size()) * titleMetrics.lineSpacing();
    // The first line is as tall as the taller of title and buttons, and each is centred in it.
    const int firstHeight = std::max(titleHeight, kButtonSize);
    p.title = QRect(left, top + (firstHeight - titleHeight) / 2, titleRoom, titleHeight);
    if (data.isEditing) {
        // The chip follows the text as it was wrapped, not the reserved room, so it stands close
        // to a short title.
        const int x = left + std::min(widestLine(p.titleLines, title), titleRoom) + kGapAfterTitle;
        // Centred on the first title line. With a line spacing of 20 the result is -1, so the 22
        // pixel chip begins one pixel above the text.
        const int y = p.title.top() + (titleMetrics.lineSpacing() - kChipHeight) / 2;
        p.chip = QRect(x, y, chipWidth, kChipHeight);
    }

    int bottom = top + firstHeight;
    if (m_weighing) {
        const int quantityLeft = left + innerWidth * 55 / 100;
        const int quantityWidth = innerWidth * 20 / 100;
        const QFont quantity = quantityFont(base);
        const QFontMetrics quantityMetrics(quantity);
        p.quantityLine = quantityMetrics.elidedText(data.quantityText, Qt::ElideRight, quantityWidth);
        p.quantity = QRect(quantityLeft, top + (firstHeight - quantityMetrics.height()) / 2, quantityWidth,
                           quantityMetrics.height());
        placeButtons(p.buttons, left + innerWidth, top + (firstHeight - kButtonSize) / 2);
    } else {
        placeButtons(p.buttons, left + innerWidth, top + (firstHeight - kButtonSize) / 2);
        const QFont small = smallFont(base);
        const QFont total = semiBold(small);
        const QFontMetrics smallMetrics(small);
        const QFontMetrics totalMetrics(total);
        const int second = bottom + kSecondLineGap;
        int rightWidth = 0;
        int rightHeight = 0;
        // With hidden prices both amount lines stay empty, which is also how paint and shownTexts
        // know to leave them out.
        if (!data.hidePrices) {
            p.totalLine = data.totalLabel + data.totalText;
            rightWidth = totalMetrics.horizontalAdvance(p.totalLine);
            rightHeight = totalMetrics.lineSpacing();
            if (!data.profitText.isEmpty()) {
                p.profitLine = data.profitLabel + data.profitText;
                rightWidth = std::max(rightWidth, smallMetrics.horizontalAdvance(p.profitLine));
                rightHeight += smallMetrics.lineSpacing() + kProfitGap;
            }
            // Money is never cut: the amounts take the width of their text
            // (a pixel more for rounding) and the quantity and price beside
            // them wrap in what is left.
            rightWidth = std::min(rightWidth + 1, innerWidth);
        }
        // A card too narrow for both side by side puts the amounts under the
        // quantity and price, still whole.
        const bool stacked = !data.hidePrices && innerWidth - rightWidth - kRightColumnGap < kMinimumLeftWidth;
        // With 300 pixels, amounts of 190 leave 98 beside them, which is above the minimum of 96,
        // so both stand side by side. Amounts of 200 would leave 88, so they go underneath and the
        // quantity gets all 300.
        const int leftWidth = data.hidePrices || stacked ? innerWidth : innerWidth - rightWidth - kRightColumnGap;
        const QString leftText =
            data.hidePrices ? data.quantityText : data.quantityText + u"  X  "_s + data.unitPriceText;
        p.leftLines = wrapLines(leftText, small, leftWidth, 2);
        const int leftHeight = static_cast<int>(p.leftLines.size()) * smallMetrics.lineSpacing();
        p.left = QRect(left, second, leftWidth, leftHeight);
        if (stacked) {
            const int under = second + leftHeight + kProfitGap;
            p.right = QRect(left + innerWidth - rightWidth, under, rightWidth, rightHeight);
            bottom = under + rightHeight;
        } else {
            p.right = QRect(left + innerWidth - rightWidth, second, rightWidth, rightHeight);
            // Side by side, the taller of the two columns decides where the card ends.
            bottom = second + std::max(leftHeight, rightHeight);
        }
    }
    bottom += kPaddingV;
    // The card leaves out the margin above and below it, while the height includes both. The top
    // of the rectangle cancels out of the height, so a row measured at 0 is as tall where it is
    // painted.
    p.card = QRect(rect.left(), rect.top() + kCardMarginV, rect.width(), bottom - rect.top() - kCardMarginV);
    p.height = bottom + kCardMarginV - rect.top();
    return p;
}

void LineRow::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= m_model->rowCount()) {
        return;
    }
    const LineRowData &data = m_model->row(index.row());
    // Planned anew for the place where the row is painted now; only the height is cached, not the
    // rectangles.
    const Plan p = plan(data, option.rect);
    const AppColors &colors = AppColors::current();
    const QFont base = QFont();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Drawn in by half the width of the 0.8 pixel pen, so that the whole border lies inside the
    // card.
    card.addRoundedRect(QRectF(p.card).adjusted(0.4, 0.4, -0.4, -0.4), kCardRadius, kCardRadius);
    painter->fillPath(card, cardFill(colors));
    painter->setPen(QPen(withOpacity(dividerColor(colors), 0.45), 0.8));
    painter->drawPath(card);

    const QFont title = titleFont(base);
    painter->setFont(title);
    painter->setPen(colors.onSurface);
    const int titleLine = QFontMetrics(title).lineSpacing();
    for (qsizetype i = 0; i < p.titleLines.size(); ++i) {
        painter->drawText(QRect(p.title.left(), p.title.top() + static_cast<int>(i) * titleLine, p.title.width(),
                                titleLine),
                          Qt::AlignLeft | Qt::AlignVCenter, p.titleLines.at(i));
    }
    // plan leaves this rectangle empty unless the line is being edited.
    if (!p.chip.isEmpty()) {
        QPainterPath chip;
        chip.addRoundedRect(QRectF(p.chip), 8, 8);
        painter->fillPath(chip, colors.primaryContainer);
        painter->setFont(chipFont(base));
        painter->setPen(colors.onPrimaryContainer);
        painter->drawText(p.chip, Qt::AlignCenter, kEditingChip);
    }

    if (m_weighing) {
        painter->setFont(quantityFont(base));
        painter->setPen(colors.onSurface);
        painter->drawText(p.quantity, Qt::AlignRight | Qt::AlignVCenter, p.quantityLine);
    } else {
        const QFont small = smallFont(base);
        const int smallLine = QFontMetrics(small).lineSpacing();
        painter->setFont(small);
        painter->setPen(colors.onSurfaceVariant);
        for (qsizetype i = 0; i < p.leftLines.size(); ++i) {
            painter->drawText(QRect(p.left.left(), p.left.top() + static_cast<int>(i) * smallLine, p.left.width(),
                                    smallLine),
                              Qt::AlignLeft | Qt::AlignVCenter, p.leftLines.at(i));
        }
        // The profit stands above the total. Without a profit the total starts at the top of the
        // column, matching the height that plan reserved.
        int y = p.right.top();
        if (!p.profitLine.isEmpty()) {
            painter->drawText(QRect(p.right.left(), y, p.right.width(), smallLine), Qt::AlignRight | Qt::AlignVCenter,
                              p.profitLine);
            y += smallLine + kProfitGap;
        }
        if (!p.totalLine.isEmpty()) {
            const QFont total = semiBold(small);
            painter->setFont(total);
            painter->setPen(colors.onSurface);
            painter->drawText(QRect(p.right.left(), y, p.right.width(), QFontMetrics(total).lineSpacing()),
                              Qt::AlignRight | Qt::AlignVCenter, p.totalLine);
        }
    }

    for (const Button &button : p.buttons) {
        // The press is kept with a persistent index, which follows its row when rows above it come
        // or go.
        const bool pressed = m_pressed && m_pressed->first == index && m_pressed->second == button.action;
        if (pressed && button.enabled) {
            QPainterPath circle;
            circle.addEllipse(QRectF(button.rect));
            painter->fillPath(circle, withOpacity(colors.onSurface, 0.10));
        }
        QColor tint = button.action == LineRowAction::remove ? colors.error : colors.onSurfaceVariant;
        // Overrides the red of the remove button as well.
        if (!button.enabled) {
            tint = withOpacity(colors.onSurface, 0.38);
        }
        // QRect::center rounds down for even sizes, which the added 1 makes up for: in a button 36
        // pixels wide starting at 0 the centre is 17, the icon begins at 17 - 10 + 1 = 8 and
        // leaves 8 pixels on either side.
        const QRect icon(button.rect.center().x() - kIconSize / 2 + 1, button.rect.center().y() - kIconSize / 2 + 1,
                         kIconSize, kIconSize);
        iconFor(button.action, m_weighing).paint(painter, icon, tint);
    }
    painter->restore();
}

QSize LineRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The viewport's width is the one a row is painted with; the option's rectangle serves only
    // when no view is given.
    const int width = view ? view->viewport()->width() : option.rect.width();
    if (!index.isValid() || index.row() >= m_model->rowCount()) {
        return {width, 0};
    }
    if (const std::optional<int> cached = m_model->cachedHeight(index.row(), width)) {
        return {width, *cached};
    }
    const int height = plan(m_model->row(index.row()), QRect(0, 0, width, 0)).height;
    m_model->cacheHeight(index.row(), width, height);
    return {width, height};
}

bool LineRow::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                          const QModelIndex &index) {
    Q_UNUSED(model);
    const QEvent::Type type = event->type();
    // A double click counts as another press, since Qt sends it in place of the second one. Quick
    // repeated clicks on a move button thus all take effect.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick) {
        return false;
    }
    if (!index.isValid() || index.row() >= m_model->rowCount()) {
        return false;
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    // The same plan as painting, so a click meets the button where it was drawn.
    const Plan p = plan(m_model->row(index.row()), option.rect);
    const QPoint at = mouse->position().toPoint();
    const Button *hit = nullptr;
    for (const Button &button : p.buttons) {
        if (button.rect.contains(at)) {
            hit = &button;
            break;
        }
    }
    if (type != QEvent::MouseButtonRelease) {
        if (hit && hit->enabled) {
            m_pressed = std::make_pair(QPersistentModelIndex(index), hit->action);
        }
        // A disabled button also counts as handled, though it starts no action.
        return hit != nullptr;
    }
    // Copied and cleared before anything else: each release ends the press, even away from the
    // button, and code reached by the signal finds no press left over.
    const std::optional<std::pair<QPersistentModelIndex, LineRowAction>> pressed = m_pressed;
    m_pressed.reset();
    // As with an ordinary button, the release must come on the same button of the same row as the
    // press; dragging away cancels it.
    if (hit && hit->enabled && pressed && pressed->first == index && pressed->second == hit->action) {
        Q_EMIT actionClicked(index.row(), hit->action);
        return true;
    }
    return hit != nullptr;
}

bool LineRow::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                        const QModelIndex &index) {
    if (event->type() != QEvent::ToolTip || !index.isValid() || index.row() >= m_model->rowCount()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const Plan p = plan(m_model->row(index.row()), option.rect);
    for (const Button &button : p.buttons) {
        if (button.rect.contains(event->pos())) {
            // The rectangle makes Qt hide the tooltip when the mouse leaves this button, so the
            // next one can show its own.
            QToolTip::showText(event->globalPos(), button.tooltip, view, button.rect);
            return true;
        }
    }
    // Between the buttons an old tooltip is taken away and the event ends here, so no default one
    // appears.
    QToolTip::hideText();
    return true;
}

QCoro::Task<bool> LineRow::confirmAction(QWidget *context, QString confirmLabel, QString message, QString title) {
    QuarvConfirmActionOptions options;
    // The look of the dialog follows the label: "Excluir" gives the destructive style, "Editar"
    // the normal one. A new label for a removal must keep that word.
    options.destructive = confirmLabel.toLower().contains(u"excluir"_s);
    const bool confirmed = co_await showConfirmActionDialog(context, title, message, confirmLabel, options);
    co_return confirmed;
}

// ----- table -----

LinesTable::LinesTable(QString emptyMessage, bool weighingLayout, QWidget *parent)
    : QWidget(parent), m_emptyMessage(std::move(emptyMessage)) {
    setObjectName(u"linesTable"_s);
    m_model = new LinesTableModel(this);
    m_delegate = new LineRow(m_model, this);
    // Set before there are rows, so no height is measured for the wrong layout.
    m_delegate->setWeighingLayout(weighingLayout);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedLayout;
    outer->addLayout(m_stack);

    const AppColors &colors = AppColors::current();
    m_emptyCard = new QWidget(this);
    m_emptyCard->setObjectName(u"linesTableEmptyCard"_s);
    m_emptyCard->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card itself; a bare rule would also give the label inside it a
    // border.
    m_emptyCard->setStyleSheet(u"#linesTableEmptyCard { background: %1; border: 1px solid %2; border-radius: 12px; }"_s
                                   .arg(cardFill(colors).name(QColor::HexArgb),
                                        withOpacity(dividerColor(colors), 0.45).name(QColor::HexArgb)));
    auto *emptyLayout = new QVBoxLayout(m_emptyCard);
    emptyLayout->setContentsMargins(24, 24, 24, 24);
    m_emptyLabel = new QLabel(m_emptyMessage, m_emptyCard);
    m_emptyLabel->setObjectName(u"linesTableEmptyMessage"_s);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    // The whole width of the card: an aligned item would get the label's
    // narrow size hint and one line's height, clipping a wrapped message.
    emptyLayout->addWidget(m_emptyLabel);
    auto *emptyHolder = new QWidget(this);
    auto *holderLayout = new QVBoxLayout(emptyHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(m_emptyCard);
    // Keeps the card at the top with its own height, although the stack gives the page all the
    // room.
    holderLayout->addStretch(1);

    m_view = new LinesListView(this);
    m_view->setObjectName(u"linesTableRows"_s);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    // Rules out editors only; mouse events still reach the delegate's editorEvent, which the
    // buttons depend on.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cards differ in height, and the scroll to the end animates the bar's value, which moves
    // smoothly only when it counts pixels.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the rows out again on a resize, which makes the list ask for heights at the new width.
    m_view->setResizeMode(QListView::Adjust);
    m_view->setLayoutMode(QListView::SinglePass);
    m_view->setSpacing(0);
    m_view->setUniformItemSizes(false);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(u"QListView { background: transparent; }"_s);

    // The order counts: setRows and showsEmptyMessage take page 0 as the empty message and page 1
    // as the list.
    m_stack->addWidget(emptyHolder);
    m_stack->addWidget(m_view);
    m_stack->setCurrentIndex(0);

    connect(m_delegate, &LineRow::actionClicked, this, &LinesTable::runAction);
}

void LinesTable::setEmptyMessage(const QString &message) {
    m_emptyMessage = message;
    m_emptyLabel->setText(message);
}

void LinesTable::setWeighingLayout(bool weighing) {
    if (weighing == m_delegate->weighingLayout()) {
        return;
    }
    m_delegate->setWeighingLayout(weighing);
    // Every measure belongs to the other layout now.
    QList<LineRowData> rows = m_model->rows();
    // Emptying the model drops all measures together with the rows, which a second call with equal
    // rows would not do. It goes to the model directly, so neither the page shown nor the scroll
    // position logic of setRows is involved.
    m_model->setRows({});
    m_model->setRows(std::move(rows));
}

bool LinesTable::showsEmptyMessage() const { return m_stack->currentIndex() == 0; }

void LinesTable::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    keepClearOfNotesButton();
}

void LinesTable::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    keepClearOfNotesButton();
}

void LinesTable::keepClearOfNotesButton() {
    // The last row's total sits in the bottom-right corner, where the round
    // button floats: the rows end above the button.
    const QRect covered = QuickNotesOverlay::buttonCornerIn(this);
    // From the top of the covered corner down to the bottom edge: in a table 600 pixels high with
    // the button's corner beginning at 540, the rows end 60 pixels early. An empty rectangle means
    // nothing is covered.
    const int room = covered.isEmpty() ? 0 : height() - covered.top();
    // Leaves early when nothing changed, as new margins resize the viewport and lay the rows out
    // again.
    if (room == m_bottomClearance) {
        return;
    }
    m_bottomClearance = room;
    // Holds because the constructor makes m_view as a LinesListView.
    static_cast<LinesListView *>(m_view)->setBottomRoom(room);
}

void LinesTable::setRows(QList<LineRowData> rows) {
    // Read before the list is moved into the model.
    const qsizetype count = rows.size();
    m_model->setRows(std::move(rows));
    m_stack->setCurrentIndex(count == 0 ? 0 : 1);
    // Only a longer list scrolls: from 3 to 4 lines it shows the new one, while an edit or a
    // removal leaves the operator where they were.
    const bool grew = count > m_lastRowCount;
    m_lastRowCount = count;
    if (grew) {
        // After the new rows are laid out, so the list knows its new end.
        QTimer::singleShot(0, this, &LinesTable::scrollToEnd);
    }
}

void LinesTable::scrollToEnd() {
    // Forces a layout that may still be pending; without it the bar could report the maximum of
    // the old rows.
    m_view->doItemsLayout();
    QScrollBar *bar = m_view->verticalScrollBar();
    // All rows fit, so there is nowhere to scroll.
    if (bar->maximum() <= 0) {
        return;
    }
    // Lines added in quick succession would otherwise leave two animations moving the same bar.
    if (m_rowsScroll) {
        m_rowsScroll->stop();
    }
    // Starts from where the bar is now and aims at the end as it is at this moment; a line added
    // later starts a new animation.
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(kScrollToEndMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(bar->maximum());
    m_rowsScroll = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool LinesTable::isScrollingToEnd() const {
    return m_rowsScroll && m_rowsScroll->state() == QAbstractAnimation::Running;
}

std::optional<LineRow::Button> LinesTable::button(int row, LineRowAction action) const {
    if (row < 0 || row >= m_model->rowCount()) {
        return std::nullopt;
    }
    const QRect item = m_view->visualRect(m_model->index(row));
    // A row without a place on screen is planned at the origin with the viewport's width, so the
    // button's state and tooltip are still right, but its rectangle is not a position in the list.
    const QRect rect = item.isValid() ? item : QRect(0, 0, m_view->viewport()->width(), 0);
    const LineRow::Plan p = m_delegate->plan(m_model->row(row), rect);
    for (const LineRow::Button &button : p.buttons) {
        if (button.action == action) {
            return button;
        }
    }
    return std::nullopt;
}

QStringList LinesTable::shownTexts(int row) const {
    if (row < 0 || row >= m_model->rowCount()) {
        return {};
    }
    // The texts depend on the width alone, so any position will do. They come back as shown,
    // already wrapped and cut.
    const LineRow::Plan p = m_delegate->plan(m_model->row(row), QRect(0, 0, m_view->viewport()->width(), 0));
    QStringList texts = p.titleLines;
    if (!p.chip.isEmpty()) {
        texts.append(kEditingChip);
    }
    if (m_delegate->weighingLayout()) {
        texts.append(p.quantityLine);
        return texts;
    }
    texts.append(p.leftLines);
    if (!p.profitLine.isEmpty()) {
        texts.append(p.profitLine);
    }
    if (!p.totalLine.isEmpty()) {
        texts.append(p.totalLine);
    }
    return texts;
}

void LinesTable::runAction(int row, LineRowAction action) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const LineRowData &data = m_model->row(row);
    // A line may hold back changes for the moment, and the click is then dropped without a
    // question. Looking at photos changes nothing and is let through.
    if (action != LineRowAction::openPhotos && data.holdChange && data.holdChange()) {
        return;
    }
    // A copy of the callback, since data refers into the model and the row may be replaced before
    // the timer runs.
    std::function<void()> run;
    switch (action) {
    case LineRowAction::openPhotos:
        run = data.onOpenPhotos;
        break;
    case LineRowAction::resendPhotos:
        run = data.onResendPhotos;
        break;
    case LineRowAction::tara:
        run = data.onTara;
        break;
    case LineRowAction::moveUp:
        run = data.onMoveUp;
        break;
    case LineRowAction::moveDown:
        run = data.onMoveDown;
        break;
    case LineRowAction::edit:
        // Editing and removing leave the function from here: confirmThenRun runs the action itself
        // after a yes, so it must not be run again below.
        if (data.onEdit) {
            spawn(confirmThenRun(QPointer<QWidget>(this), u"Editar"_s, u"Deseja editar este item?"_s,
                                 u"Confirmar edicao"_s, data.onEdit));
        }
        return;
    case LineRowAction::remove:
        if (data.onDelete) {
            spawn(confirmThenRun(QPointer<QWidget>(this), u"Excluir"_s, u"Deseja excluir este item?"_s,
                                 u"Confirmar exclusao"_s, data.onDelete));
        }
        return;
    }
    // Empty when the line has no such action; the click then does nothing. With the table as
    // context, the call is dropped if the table is gone by then.
    if (run) {
        // Run after the click is handled: the action may change the lines
        // under the list that is still handling the click.
        QTimer::singleShot(0, this, std::move(run));
    }
}

}  // namespace qv
