/*
 * Offers the audit movement kinds as a set of pill-shaped chips of which one at a time is checked.
 * The chips are created from one list of kinds and placed in a plain row, a horizontally scrolling
 * row or a wrapping layout, depending on the form asked for. Each chip paints itself from its
 * kind's icon and colour and its checked state. A click on a different kind stores it and then
 * emits kindChosen, while setCurrent moves the selection from code without emitting.
 */
#include "presentation/features/inventory/widgets/inventory_audit_kind_chips.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/paint/text_style.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace qv {

namespace {

constexpr int kAuditChipHeight = 32;
constexpr int kAuditChipIcon = 18;
constexpr int kAuditChipPadding = 10;
constexpr int kAuditChipGap = 6;
constexpr int kAuditChipPixelSize = 13;

// An arrow along a diagonal of the 48 px square: up-right, or down-left.
QuarvIcon auditDiagonalArrowIcon(bool upRight) {
    // Drawn on a transparent 48 px square: a diagonal shaft plus two 18 px arms meeting at the
    // tip, which is (36, 12) for up-right and (12, 36) for down-left.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (upRight) {
        p.drawLine(QPointF(12, 36), QPointF(36, 12));
        p.drawLine(QPointF(18, 12), QPointF(36, 12));
        p.drawLine(QPointF(36, 12), QPointF(36, 30));
    } else {
        p.drawLine(QPointF(36, 12), QPointF(12, 36));
        p.drawLine(QPointF(12, 18), QPointF(12, 36));
        p.drawLine(QPointF(12, 36), QPointF(30, 36));
    }
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QuarvIcon(QIcon(pixmap));
}

}  // namespace

QuarvIcon auditKindIcon(inventory::AuditMovementKind kind) {
    using inventory::AuditMovementKind;
    switch (kind) {
    case AuditMovementKind::todos:
        return QuarvGlyph::listAlt;
    case AuditMovementKind::compra:
        return QuarvGlyph::shoppingCart;
    case AuditMovementKind::venda:
        return QuarvGlyph::pointOfSale;
    case AuditMovementKind::ajusteEntrada:
        return auditDiagonalArrowIcon(true);
    case AuditMovementKind::ajusteSaida:
        return auditDiagonalArrowIcon(false);
    case AuditMovementKind::outro:
        return QuarvGlyph::swapHoriz;
    }
    return QuarvGlyph::listAlt;
}

InventoryAuditKindChip::InventoryAuditKindChip(inventory::AuditMovementKind kind, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind) {
    setCheckable(true);
    setText(inventory::auditKindLabel(kind));
    setAccessibleName(text());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(pixelFont(kAuditChipPixelSize, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize InventoryAuditKindChip::sizeHint() const {
    // Measured with the chip's own font, as in paintEvent, so the two agree on where the text
    // ends.
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    // Icon, text and, for the chosen chip, the check mark: room for it always.
    return {kAuditChipPadding + kAuditChipIcon + 6 + textWidth + 6 + kAuditChipIcon + kAuditChipPadding, kAuditChipHeight};
}

void InventoryAuditKindChip::paintEvent(QPaintEvent *) {
    const AppColors colors = MaterialsInventorySurface::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);
    const QColor colour = auditKindQColor(m_kind);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px border on pixels, keeping it sharp and inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(box, 8, 8);
    if (isChecked()) {
        p.fillPath(pill, withOpacity(colour, 0.22));
        p.setPen(QPen(withOpacity(colour, 0.7), 1));
    } else {
        p.fillPath(pill, MaterialsInventorySurface::card(colors));
        // An unchecked chip shows keyboard focus by taking its kind's colour on the border.
        p.setPen(QPen(hasFocus() ? colour : MaterialsInventorySurface::borda(colors), 1));
    }
    p.drawPath(pill);
    // Centres the icon vertically: 7 px from the top at the 32 px height.
    const qreal iconTop = (height() - kAuditChipIcon) / 2.0;
    auditKindIcon(m_kind).paint(&p, QRectF(kAuditChipPadding, iconTop, kAuditChipIcon, kAuditChipIcon), colour);
    p.setFont(font());
    p.setPen(palette.text);
    const int textLeft = kAuditChipPadding + kAuditChipIcon + 6;
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    p.drawText(QRect(textLeft, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (isChecked()) {
        // For a 50 px label the mark starts at 34 + 50 + 6 = 90 and ends at 108, leaving the 10 px
        // padding of a 118 px chip.
        QuarvIcon(QuarvGlyph::doneAll).paint(&p, QRectF(textLeft + textWidth + 6, iconTop, kAuditChipIcon, kAuditChipIcon),
                                             colour);
    }
}

InventoryAuditKindChips::InventoryAuditKindChips(Form form, QWidget *parent) : QWidget(parent) {
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // The parent for the chips: this widget, except in the scrolling form, where it becomes the
    // scrolled content.
    QWidget *holder = this;
    QLayout *layout = nullptr;
    QScrollArea *scroll = nullptr;
    if (form == Form::row) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kAuditChipGap);
        layout = row;
    } else if (form == Form::scrollingRow) {
        scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Fixed at 46 px, because the horizontal scroll bar, when it appears, takes its space from
        // within this height.
        scroll->setFixedHeight(kAuditChipHeight + 14);
        scroll->viewport()->setAutoFillBackground(false);
        // Created without a parent, since setWidget below hands it to the scroll area.
        holder = new QWidget;
        holder->setAutoFillBackground(false);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kAuditChipGap);
        layout = row;
    } else {
        layout = new QuarvFlowLayout(kAuditChipGap, this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    for (const inventory::AuditMovementKind kind : inventory::kAuditMovementKinds) {
        auto *chip = new InventoryAuditKindChip(kind, holder);
        chip->setObjectName(QStringLiteral("inventoryAuditKindChip"));
        chip->setChecked(kind == m_current);
        m_group->addButton(chip);
        layout->addWidget(chip);
        m_chips.append(chip);
        // Listens to clicked rather than toggled, because setChecked does not emit clicked;
        // setCurrent thus stays silent. Clicking the chosen chip again still emits it, and the
        // test on m_current drops that repeat.
        connect(chip, &QAbstractButton::clicked, this, [this, kind] {
            if (kind == m_current) {
                return;
            }
            // Stored before the signal, so a slot that calls setCurrent has the last word.
            m_current = kind;
            Q_EMIT kindChosen(kind);
        });
    }
    if (scroll) {
        // Only the scrolling branch sets scroll, and its layout is a QHBoxLayout, so the cast
        // holds. The stretch keeps the chips at the left when the viewport is wider than they are.
        static_cast<QHBoxLayout *>(layout)->addStretch(1);
        // Handed over once its layout is in place, as QScrollArea requires for the content to be
        // shown.
        scroll->setWidget(holder);
        auto *outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
    }
}

void InventoryAuditKindChips::setCurrent(inventory::AuditMovementKind kind) {
    m_current = kind;
    if (InventoryAuditKindChip *c = chip(kind)) {
        // The exclusive group unchecks the previous chip by itself.
        c->setChecked(true);
    }
}

// Returns null when no chip has the kind, so callers must test the result.
InventoryAuditKindChip *InventoryAuditKindChips::chip(inventory::AuditMovementKind kind) const {
    for (InventoryAuditKindChip *c : m_chips) {
        if (c->kind() == kind) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace qv
