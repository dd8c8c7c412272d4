/*
 * Shows cash movements as tinted cards in a list and turns clicks on their painted buttons into
 * signals. The list view holds a model with the cards and a delegate that draws them. The
 * delegate's plan() works out the rectangles that painting, clicks, tooltips and buttonRect()
 * share, while sizeHint() adds up the same heights on its own, so a change to one needs the same
 * change in the other. A click travels from editorEvent() through `triggered` to the list, which
 * sends the card on with `actionTriggered`. The compact and busy flags live in the delegate and
 * are set through the list, which then lays out or repaints.
 */
#include "presentation/features/caixa/widgets/caixa_movement_list.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using MovementTexts = CaixaMovementTexts;
constexpr int kCardListRadius = 12;
constexpr int kCardListLineGap = 4;
constexpr int kCardListButtonGap = 6;
constexpr qreal kCardListDisabledOpacity = 0.38;

QFont cardListBoldOf(QFont font) {
    font.setBold(true);
    return font;
}

// Shrinks to 80 percent but not below 6 points: 10 becomes 8, while 7 would give 5.6 and becomes
// 6. A font sized in pixels reports -1 points and so gets 6 as well.
QFont cardListSmallBoldOf(QFont font) {
    font.setBold(true);
    font.setPointSizeF(std::max<qreal>(font.pointSizeF() * 0.8, 6.0));
    return font;
}

// A tint and how far the base colour moves towards it, as a fraction from 0 to 1, in the dark and
// in the light theme.
struct CardListTone {
    QRgb colour;
    qreal dark;
    qreal light;
};

// The match is exact, including case. An unknown or empty tone gives nothing, and the card then
// keeps the untinted base colour.
std::optional<CardListTone> cardListToneColour(const QString &tone) {
    if (tone == u"entrada"_s) {
        return CardListTone{0xFFB8E234, 0.48, 0.32};
    }
    if (tone == u"saida"_s) {
        return CardListTone{0xFFC41E3A, 0.50, 0.34};
    }
    if (tone == u"estorno"_s) {
        return CardListTone{0xFFFF8A3D, 0.48, 0.32};
    }
    if (tone == u"abertura"_s) {
        return CardListTone{0xFF60A5FA, 0.36, 0.22};
    }
    if (tone == u"fechamento"_s) {
        return CardListTone{0xFFFF8A3D, 0.36, 0.22};
    }
    return std::nullopt;
}

}  // namespace

// Qt also asks for the rows beneath an item; a flat list has to answer 0 there, or the cards would
// look like a tree.
int CaixaMovementCardsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

// Gives the text form of a card, also for accessibility; the delegate paints from cards() and does
// not go through here. A message has no meta line to append, so its title stands alone.
QVariant CaixaMovementCardsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_cards.size()) {
        return {};
    }
    const CaixaMovementCard &card = m_cards.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return card.message ? card.title : card.title + u" · "_s + card.metaLine;
    }
    return {};
}

// A full reset, because the new list may share nothing with the old one. The swap has to stay
// between the two calls so that views drop their indexes before the cards change.
void CaixaMovementCardsModel::setCards(QList<CaixaMovementCard> cards) {
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
}

CaixaMovementCardDelegate::CaixaMovementCardDelegate(CaixaMovementCardsModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// Picks the base from the theme, with surface standing in when surfaceContainerHighest is not set,
// then blends the tone in. An "entrada" card passes 0.48 in the dark theme and 0.32 in the light
// one.
QColor CaixaMovementCardDelegate::background(const QString &tone) {
    const AppColors &colors = AppColors::current();
    QColor base = colors.isDark ? QColor::fromRgba(0xFF141414)
                                : (colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest
                                                                            : colors.surface);
    const std::optional<CardListTone> t = cardListToneColour(tone);
    if (!t) {
        return base;
    }
    return lerpColor(base, QColor::fromRgba(t->colour), colors.isDark ? t->dark : t->light);
}

// Depends only on its arguments and m_compact, so the same row gives the same rectangles whether
// it is being drawn, clicked or hovered. Parts the card lacks stay as empty rectangles, which
// paint() skips.
CaixaMovementCardDelegate::Plan CaixaMovementCardDelegate::plan(const QRect &itemRect, const CaixaMovementCard &card,
                                                                const QFont &font) const {
    Plan p;
    // The strip left free at the bottom is the gap between cards; sizeHint() adds the same
    // kSpacing to the row.
    QRect area = itemRect.adjusted(0, 0, 0, -kSpacing);
    if (card.message && m_compact) {
        area.setTop(area.top() + kCompactGap);
    }
    p.card = area;
    const QRect inner = area.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QFontMetrics bold(cardListBoldOf(font));
    const QFontMetrics plain(font);
    // In the wide layout the title row is at least as tall as an icon button, even on a card
    // without buttons, so all movement cards there share one rhythm.
    const int titleHeight = std::max(bold.height(), card.message ? 0 : (m_compact ? 0 : kIconButton));
    int right = inner.right();
    if (!m_compact && !card.message) {
        // Icon buttons at the end of the title row: the note first, then the reversal.
        QList<Button> buttons;
        if (card.canReverse) {
            buttons.prepend({CaixaMovementCardAction::reverse, {}, MovementTexts::kReverseTooltip});
        }
        if (card.canEditNote) {
            buttons.prepend({CaixaMovementCardAction::note, {}, MovementTexts::kNoteTooltip});
        }
        // QRect::right() is the last pixel inside, so one more gives the outer edge. Placing runs
        // backwards from there: with right at 399 the last button takes 370 to 399, the one before
        // it 336 to 365, and the title has to end before 332.
        int x = right + 1;
        for (qsizetype i = buttons.size() - 1; i >= 0; --i) {
            x -= kIconButton;
            buttons[i].rect = QRect(x, inner.top() + (titleHeight - kIconButton) / 2, kIconButton, kIconButton);
            x -= kCardListLineGap;
        }
        right = x;
        p.buttons = buttons;
    }
    int badgeWidth = 0;
    if (!card.badge.isEmpty()) {
        badgeWidth = QFontMetrics(cardListSmallBoldOf(font)).horizontalAdvance(card.badge) + 12;
    }
    // The badge and its 8 pixel gap are taken off first, so a long title is cut short instead of
    // pushing the badge out. The lower bound of 0 covers a card too narrow for both.
    const int titleSpace = std::max(0, right - inner.left() - (badgeWidth ? badgeWidth + 8 : 0));
    const int titleWidth = std::min(bold.horizontalAdvance(card.title) + 2, titleSpace);
    p.title = QRect(inner.left(), inner.top(), titleWidth, titleHeight);
    if (badgeWidth) {
        const int badgeHeight = QFontMetrics(cardListSmallBoldOf(font)).height() + 4;
        // Since right() is the last pixel of the title, adding 9 leaves the 8 free pixels reserved
        // above.
        p.badge = QRect(p.title.right() + 9, inner.top() + (titleHeight - badgeHeight) / 2, badgeWidth, badgeHeight);
    }
    int y = inner.top() + titleHeight;
    // A message gets the full width so that its title can be centred, and returns before the
    // amount and the buttons are placed.
    if (card.message) {
        p.title.setWidth(inner.width());
        return p;
    }
    if (!card.metaLine.isEmpty()) {
        y += kCardListLineGap;
        p.meta = QRect(inner.left(), y, inner.width(), plain.height());
        y += plain.height();
    }
    y += kCardListLineGap;
    p.amount = QRect(inner.left(), y, inner.width(), bold.height());
    y += bold.height();
    // Here the buttons stack below the amount with the reversal on top, whereas the wide row puts
    // the note first. Each one adds its gap and height only when the card allows the action, as in
    // sizeHint().
    if (m_compact) {
        if (card.canReverse) {
            y += kCardListButtonGap;
            p.buttons.append({CaixaMovementCardAction::reverse, QRect(inner.left(), y, inner.width(), kFullButton),
                              MovementTexts::kReverseButton});
            y += kFullButton;
        }
        if (card.canEditNote) {
            y += kCardListButtonGap;
            p.buttons.append({CaixaMovementCardAction::note, QRect(inner.left(), y, inner.width(), kFullButton),
                              MovementTexts::kNoteButton});
            y += kFullButton;
        }
    }
    return p;
}

// Measured again only when the font differs from the kept one. The reference points into the
// cache, so it holds until a call with another font.
const CaixaMovementCardDelegate::Measures &CaixaMovementCardDelegate::measures(const QFont &font) const {
    if (!m_measures || m_measures->font != font) {
        m_measures = Measures{.font = font,
                              .boldHeight = QFontMetrics(cardListBoldOf(font)).height(),
                              .plainHeight = QFontMetrics(font).height(),
                              .badgeHeight = QFontMetrics(cardListSmallBoldOf(font)).height() + 4};
    }
    return *m_measures;
}

// With a bold height of 16 and a plain height of 15, a wide card with a meta line needs 24 for
// padding, 30 for the title row, 4 + 15 for the meta line, 4 + 16 for the amount and 4 for
// spacing: 97 pixels.
QSize CaixaMovementCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= m_model->cards().size()) {
        return {};
    }
    // The same sum as plan() lays out, from the kept measures.
    const CaixaMovementCard &card = m_model->card(index.row());
    const Measures &m = measures(option.font);
    // The rectangle may still be empty while the view is working out its layout, so the width has
    // a floor of 200.
    const int width = std::max(option.rect.width(), 200);
    if (card.message) {
        return QSize(width, (m_compact ? kCompactGap : 0) + 2 * kPadding + m.boldHeight + kSpacing);
    }
    int height = 2 * kPadding + (m_compact ? m.boldHeight : std::max(m.boldHeight, kIconButton));
    if (!card.metaLine.isEmpty()) {
        height += kCardListLineGap + m.plainHeight;
    }
    height += kCardListLineGap + m.boldHeight;
    if (m_compact) {
        height += (card.canReverse ? kCardListButtonGap + kFullButton : 0) +
                  (card.canEditNote ? kCardListButtonGap + kFullButton : 0);
    }
    return QSize(width, height + kSpacing);
}

void CaixaMovementCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= m_model->cards().size()) {
        return;
    }
    const CaixaMovementCard &card = m_model->card(index.row());
    const Plan p = plan(option.rect, card, option.font);
    // The pen, font, render hint and opacity all change below; the matching restore() keeps them
    // from leaking into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(p.card), kCardListRadius, kCardListRadius);
    painter->fillPath(shape, background(card.tone));
    const QColor text = card.message ? option.palette.color(QPalette::Text) : QColor(Qt::white);
    const QFont bold = cardListBoldOf(option.font);
    painter->setPen(text);
    painter->setFont(bold);
    const int flags = card.message ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    // The title is shortened to the width plan() gave it, which already leaves room for the badge
    // and the icons.
    painter->drawText(p.title, flags, QFontMetrics(bold).elidedText(card.title, Qt::ElideRight, p.title.width()));
    if (!p.badge.isEmpty()) {
        QPainterPath box;
        box.addRoundedRect(QRectF(p.badge), 6, 6);
        painter->fillPath(box, QColor(0xE5, 0xE7, 0xEB));
        painter->setPen(QColor(0x1F, 0x29, 0x37));
        painter->setFont(cardListSmallBoldOf(option.font));
        painter->drawText(p.badge, Qt::AlignCenter, card.badge);
    }
    if (!p.meta.isEmpty()) {
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(p.meta, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(option.font).elidedText(card.metaLine, Qt::ElideRight, p.meta.width()));
    }
    if (!p.amount.isEmpty()) {
        painter->setPen(text);
        painter->setFont(bold);
        painter->drawText(p.amount, Qt::AlignLeft | Qt::AlignVCenter, formatCaixaMoney(card.amount));
    }
    for (const Button &b : p.buttons) {
        // The opacity lasts until restore(), so anything drawn after this loop would be dimmed too
        // while the list is busy.
        painter->setOpacity(m_busy ? kCardListDisabledOpacity : 1.0);
        const QuarvIcon icon(b.action == CaixaMovementCardAction::reverse ? QuarvGlyph::restore : QuarvGlyph::note);
        if (!m_compact) {
            // Five pixels off each side leave a 20 pixel icon in the 30 pixel button, while the
            // whole button still takes the click.
            icon.paint(painter, QRectF(b.rect).adjusted(5, 5, -5, -5), Qt::white);
            continue;
        }
        QPainterPath box;
        // The half pixel puts the 1 pixel outline on pixel centres; without it antialiasing would
        // smear the line over two pixels.
        box.addRoundedRect(QRectF(b.rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        if (b.action == CaixaMovementCardAction::reverse) {
            painter->fillPath(box, QColor(255, 255, 255, 60));
        } else {
            painter->setPen(QPen(QColor(255, 255, 255, 180), 1));
            painter->drawPath(box);
        }
        const QFontMetrics fm(bold);
        // An 18 pixel icon, a 6 pixel gap and the label are centred as one block. With a label 100
        // wide and the centre at 200, the block is 124 wide, the icon starts at 138 and the text
        // at 162.
        const int contentWidth = 18 + 6 + fm.horizontalAdvance(b.label);
        const int x = b.rect.center().x() - contentWidth / 2;
        icon.paint(painter, QRectF(x, b.rect.center().y() - 9, 18, 18), Qt::white);
        painter->setPen(Qt::white);
        painter->setFont(bold);
        painter->drawText(QRect(x + 24, b.rect.top(), contentWidth, b.rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          b.label);
    }
    painter->restore();
}

// The buttons are only painted, so a click is matched against a fresh plan() for the row. Acting
// on the release of the left button alone gives one action per click, and a busy list starts none.
bool CaixaMovementCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                            const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= m_model->cards().size()) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || m_busy) {
        return false;
    }
    const Plan p = plan(option.rect, m_model->card(index.row()), option.font);
    for (const Button &b : p.buttons) {
        if (b.rect.contains(mouse->position().toPoint())) {
            emit triggered(index.row(), b.action);
            return true;
        }
    }
    return false;
}

// Off the buttons the tip is hidden and the event still counts as handled, so the last button's
// tip does not linger over the rest of the card.
bool CaixaMovementCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                          const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (event->type() == QEvent::ToolTip && index.isValid() && index.row() < m_model->cards().size()) {
        const Plan p = plan(option.rect, m_model->card(index.row()), option.font);
        for (const Button &b : p.buttons) {
            if (b.rect.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), b.label, view);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// The model has to be created before the delegate, which takes it as an argument; that holds
// because m_model is declared first. Both are children of the list and go with it.
CaixaMovementList::CaixaMovementList(QWidget *parent)
    : QListView(parent), m_model(new CaixaMovementCardsModel(this)), m_delegate(new CaixaMovementCardDelegate(m_model, this)) {
    setObjectName(u"caixaMovementList"_s);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A bar that is always there keeps the width for the cards the same however many there are, so
    // titles are not cut differently as the list grows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // A long period is laid out a batch at a time, the rows in view first.
    setLayoutMode(QListView::Batched);
    setBatchSize(100);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    connect(m_delegate, &CaixaMovementCardDelegate::triggered, this, [this](int row, CaixaMovementCardAction action) {
        if (row >= 0 && row < m_model->cards().size()) {
            // A copy: the action may reload the list under it.
            const CaixaMovementCard card = m_model->card(row);
            emit actionTriggered(card, action);
        }
    });
}

void CaixaMovementList::setCards(QList<CaixaMovementCard> cards) { m_model->setCards(std::move(cards)); }

void CaixaMovementList::setCompact(bool compact) {
    if (compact != m_delegate->compact()) {
        m_delegate->setCompact(compact);
        // The two layouts give different row heights, so a repaint alone would leave the cards in
        // rows of the wrong size.
        scheduleDelayedItemsLayout();
    }
}

void CaixaMovementList::setBusy(bool busy) {
    if (busy != m_delegate->busy()) {
        m_delegate->setBusy(busy);
        // Busy changes only the opacity and whether clicks count, not any size, so a repaint is
        // enough.
        viewport()->update();
    }
}

QRect CaixaMovementList::buttonRect(int row, CaixaMovementCardAction action) const {
    if (row < 0 || row >= m_model->cards().size()) {
        return {};
    }
    const QRect item = visualRect(m_model->index(row));
    // With batched layout a row further down may not have a place yet, and a plan made from an
    // empty rectangle would give a false position.
    if (item.isEmpty()) {
        return {};
    }
    const CaixaMovementCardDelegate::Plan p = m_delegate->plan(item, m_model->card(row), font());
    for (const CaixaMovementCardDelegate::Button &b : p.buttons) {
        if (b.action == action) {
            return b.rect;
        }
    }
    return {};
}

bool CaixaMovementList::atTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }

// Watches for a pull and then passes the event on to QListView, so scrolling, hovering and clicks
// work as usual.
bool CaixaMovementList::viewportEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Each press may tell one pull; the flag stops a long drag from sending `pulledDown` on
        // every further move.
        m_pullTold = false;
        if (mouse->button() == Qt::LeftButton && atTop()) {
            m_pressY = qRound(mouse->position().y());
        } else {
            m_pressY.reset();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The top is tested again because the list can have scrolled since the press. With a press
        // at y 20, reaching 28 does nothing and 29 tells the pull.
        if (m_pressY && (mouse->buttons() & Qt::LeftButton) && !m_pullTold && atTop() &&
            qRound(mouse->position().y()) - *m_pressY > kPullThreshold) {
            m_pullTold = true;
            emit pulledDown();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressY.reset();
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Touchpads report pixels, which are used as they are. A plain wheel reports eighths of a
        // degree, so the usual notch of 120 gives 15 and passes the threshold of 8 at once.
        const int up = !wheel->pixelDelta().isNull() ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 8;
        if (up > 0 && atTop()) {
            m_wheelPull += up;
            if (m_wheelPull > kPullThreshold) {
                m_wheelPull = 0;
                emit pulledDown();
            }
        } else {
            // Turning the wheel down, or not being at the top, drops the sum, so only an unbroken
            // upward run counts as a pull.
            m_wheelPull = 0;
        }
        break;
    }
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

}  // namespace qv
