/*
 * Paints a list row as a card from its model roles and turns a click or a key into a request for
 * that row's details. Painting, click and tooltip take the button's place from the same
 * detailsButtonRect, so the icon and its active area move together. The delegate signals a model
 * index; the list passes on its row number, as it does for Enter on the current card. Colours and
 * texts are read again at each paint, not cached.
 */
#include "presentation/features/supplies/widgets/supplies_compact_card.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/card_frame.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace qv {

namespace {

constexpr int kPadding = 12;
constexpr int kAvatar = 40;
constexpr int kRadius = 12;

// The gap is part of the row: the lowest 8 pixels of an 84-pixel item stay unpainted, so the list
// itself needs no spacing.
QRect cardRect(const QRect &item) {
    return item.adjusted(0, 0, 0, -SuppliesCompactCardDelegate::kGap);
}

}  // namespace

SuppliesCompactCardDelegate::SuppliesCompactCardDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QRect SuppliesCompactCardDelegate::detailsButtonRect(const QRect &item) {
    const QRect card = cardRect(item);
    // QRect's right() is the last pixel inside and center() rounds down, hence the + 1. For an
    // item of 320 by 84 at the origin the card is 76 high with its centre at y 37, so the button
    // starts at x 319 - 12 - 32 + 4 = 279 and y 37 - 16 + 1 = 22, leaving 22 pixels above and
    // below.
    return QRect(card.right() - kPadding - kDetailsButton + 4, card.center().y() - kDetailsButton / 2 + 1,
                 kDetailsButton, kDetailsButton);
}

// The height must not depend on the index, since the list is set to uniform item sizes. The width
// of 320 serves while the option has none.
QSize SuppliesCompactCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return QSize(option.rect.width() > 0 ? option.rect.width() : 320, kHeight + kGap);
}

void SuppliesCompactCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
    const AppColors &colors = AppColors::current();
    const QRect card = cardRect(option.rect);
    painter->save();
    QColor fill = colors.surfaceContainerLow.isValid() ? colors.surfaceContainerLow : colors.surface;
    if (option.state & QStyle::State_MouseOver) {
        fill = colors.surfaceContainer.isValid() ? colors.surfaceContainer : fill;
    }
    paintCardFrame(painter, card,
                   {.radius = kRadius,
                    .fill = fill,
                    .outline = colors.outlineVariant.isValid() ? colors.outlineVariant : colors.onSurface,
                    .focusRing = (option.state & QStyle::State_HasFocus) ? std::optional<QColor>(colors.primary)
                                                                         : std::nullopt});
    painter->setRenderHint(QPainter::Antialiasing, true);

    // Avatar.
    const QRect avatar(card.left() + kPadding, card.center().y() - kAvatar / 2 + 1, kAvatar, kAvatar);
    QColor avatarFill = colors.primary;
    avatarFill.setAlphaF(0.12);
    painter->setPen(Qt::NoPen);
    painter->setBrush(avatarFill);
    painter->drawEllipse(avatar);
    // The role holds a plain int that is cast back, so a model has to store a QuarvGlyph's value
    // there; a missing role gives the info glyph.
    const QVariant glyphValue = index.data(SuppliesCardGlyphRole);
    const QuarvGlyph glyph = glyphValue.isValid() ? static_cast<QuarvGlyph>(glyphValue.toInt()) : QuarvGlyph::info;
    const QVariant glyphColor = index.data(SuppliesCardGlyphColorRole);
    QuarvIcon(glyph).paint(painter, QRectF(avatar).adjusted(9, 9, -9, -9),
                           glyphColor.isValid() ? glyphColor.value<QColor>() : colors.primary);

    // Details button.
    const QRect details = detailsButtonRect(option.rect);
    QuarvIcon(QuarvGlyph::info).paint(painter, QRectF(details).adjusted(6, 6, -6, -6), colors.onSurfaceVariant);

    // Value.
    const QString value = index.data(SuppliesCardValueRole).toString();
    const QFont valueFont = pixelFont(15, QFont::Bold);
    const QFontMetrics valueMetrics(valueFont);
    // A few pixels over the measured advance: the advance is rounded down, and
    // a text given exactly its own width may be elided.
    const int valueWidth = std::min(valueMetrics.horizontalAdvance(value) + 4, card.width() / 3);
    // The widths are settled from right to left: the value ends before the button and the title
    // gets what remains, never less than 0. In a 320-pixel card a long value is held to 320 / 3 =
    // 106 pixels and starts at 165, so the title runs from 63 for 165 - 10 - 63 = 92 pixels.
    const QRect valueRect(details.left() - 8 - valueWidth, card.top(), valueWidth, card.height());
    painter->setFont(valueFont);
    painter->setPen(colors.primary);
    drawFittedLine(painter, valueRect, Qt::AlignRight | Qt::AlignVCenter, value);

    // Title and subtitle.
    const int textLeft = avatar.right() + 12;
    const int textWidth = std::max(0, valueRect.left() - 10 - textLeft);
    const QString subtitle = index.data(SuppliesCardSubtitleRole).toString().trimmed();
    const QFont titleFont = pixelFont(14, QFont::Bold);
    const QFont subtitleFont = pixelFont(12, QFont::Normal);
    const QFontMetrics titleMetrics(titleFont);
    const QStringList titleLines = wrapTextLines(index.data(Qt::DisplayRole).toString(), titleFont, textWidth, 2);
    const int lineHeight = titleMetrics.height();
    const int subtitleHeight = subtitle.isEmpty() ? 0 : QFontMetrics(subtitleFont).height() + 2;
    const int blockHeight = static_cast<int>(titleLines.size()) * lineHeight + subtitleHeight;
    // Title lines and subtitle are centred as one block: two lines of 17 pixels and a subtitle of
    // 15 + 2 make 51, so in a card centred at 37 the text starts at 37 - 25 = 12.
    int y = card.center().y() - blockHeight / 2;
    painter->setFont(titleFont);
    painter->setPen(colors.onSurface);
    for (const QString &line : titleLines) {
        painter->drawText(QRect(textLeft, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    if (!subtitle.isEmpty()) {
        painter->setFont(subtitleFont);
        painter->setPen(colors.onSurfaceVariant);
        const QFontMetrics subtitleMetrics(subtitleFont);
        drawFittedLine(painter, QRect(textLeft, y + 2, textWidth, subtitleMetrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    }
    painter->restore();
}

bool SuppliesCompactCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                              const QStyleOptionViewItem &option, const QModelIndex &index) {
    // Acts on the release of the left button inside the icon's square; other events keep the base
    // delegate's handling.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            detailsButtonRect(option.rect).contains(mouse->position().toPoint())) {
            Q_EMIT detailsRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool SuppliesCompactCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                            const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (event->type() == QEvent::ToolTip && detailsButtonRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Ver detalhes"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

SuppliesCompactCardList::SuppliesCompactCardList(QWidget *parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    // Without selection the view still keeps a current index, which keyPressEvent relies on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // setItemDelegate does not take ownership, so the list as parent is what frees the delegate.
    auto *delegate = new SuppliesCompactCardDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &SuppliesCompactCardDelegate::detailsRequested, this,
            [this](const QModelIndex &index) { Q_EMIT detailsRequested(index.row()); });
}

void SuppliesCompactCardList::keyPressEvent(QKeyEvent *event) {
    // Return and the keypad's Enter are separate keys in Qt, so both are tested. With no current
    // card the key goes on to QListView.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT detailsRequested(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace qv
