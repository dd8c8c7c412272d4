/*
 * Builds a two-segment switch from checkable tool buttons and keeps their checks in line with one
 * stored value. A click on the other segment updates m_selected, then the checks, then emits
 * viewTypeChosen, while setSelected takes the same path without the signal. The icons are drawn
 * with QPainter on a 24-unit grid, so one set of coordinates serves each size and pixel ratio. The
 * panel behind the buttons is painted by the widget itself.
 */
#include "presentation/widgets/map/map_view_type_selector.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace qv {

namespace {

// This is the left-to-right order of the segments, and the constructor's loop over it is what
// fills m_segments. A type added here also needs its own index in mapSelectorIndex and room in
// that array.
constexpr std::array<MapViewType, 2> kMapSelectorTypes{MapViewType::padrao, MapViewType::satelite};

// A type other than satelite maps to slot 0, so a lookup stays within the two slots.
int mapSelectorIndex(MapViewType type) { return type == MapViewType::satelite ? 1 : 0; }

}  // namespace

MapViewTypeSelector::MapViewTypeSelector(MapViewType selected, bool compact, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_compact(compact) {
    setAttribute(Qt::WA_TranslucentBackground, true);
    const int margin = compact ? 2 : 4;
    const int iconSize = compact ? 14 : 18;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(0);
    const QColor ink(0xFF37474F);
    for (MapViewType type : kMapSelectorTypes) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(mapViewTypeLabel(type, compact));
        QIcon icon;
        // Two renderings are supplied so that high-density screens need not enlarge the small one:
        // for an 18-pixel icon they are 18 and 36 device pixels wide.
        icon.addPixmap(viewTypeIcon(type, iconSize, ink, 1.0));
        icon.addPixmap(viewTypeIcon(type, iconSize, ink, 2.0));
        button->setIcon(icon);
        button->setIconSize(QSize(iconSize, iconSize));
        button->setCursor(Qt::PointingHandCursor);
        // Dense: the tap target is the content.
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid #90A4AE; padding: %1px %2px; color: #37474F;"
                           " font-size: %3px; %4 }"
                           "QToolButton:checked { background: #CFE3F3; font-weight: 600; }")
                .arg(compact ? 1 : 3)
                .arg(compact ? 6 : 10)
                .arg(compact ? 11 : 13)
                .arg(type == MapViewType::padrao
                         ? QStringLiteral("border-top-left-radius: 12px; border-bottom-left-radius: 12px;")
                         : QStringLiteral("border-left: none; border-top-right-radius: 12px;"
                                          " border-bottom-right-radius: 12px;")));
        // A checkable button toggles itself before clicked is emitted, so a click on the checked
        // segment has already unchecked it when this runs. Since setChecked does not emit clicked,
        // syncChecks cannot re-enter the handler.
        connect(button, &QToolButton::clicked, this, [this, type]() {
            if (type == m_selected) {
                // The selected segment stays selected; nothing is chosen.
                syncChecks();
                return;
            }
            // The value is stored before the signal, so a slot that reads selected() already gets
            // the new type.
            m_selected = type;
            syncChecks();
            Q_EMIT viewTypeChosen(type);
        });
        m_segments[mapSelectorIndex(type)] = button;
        row->addWidget(button);
    }
    // Elevation 4: a soft shadow under the panel.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
    // The checks can be set only now, because syncChecks dereferences both entries of m_segments.
    syncChecks();
}

// Emits nothing, so an owner may call it from its viewTypeChosen handler without starting a loop.
void MapViewTypeSelector::setSelected(MapViewType type) {
    m_selected = type;
    syncChecks();
}

QToolButton *MapViewTypeSelector::segment(MapViewType type) const { return m_segments[mapSelectorIndex(type)]; }

void MapViewTypeSelector::syncChecks() {
    for (MapViewType type : kMapSelectorTypes) {
        segment(type)->setChecked(type == m_selected);
    }
}

void MapViewTypeSelector::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    QColor panel(Qt::white);
    panel.setAlphaF(0.95f);
    p.setBrush(panel);
    const qreal radius = m_compact ? 8 : 10;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
}

QPixmap MapViewTypeSelector::viewTypeIcon(MapViewType type, int size, const QColor &color, qreal devicePixelRatio) {
    // Rounded up so that a fractional ratio does not cut the drawing: 18 at 1.25 gives 22.5, hence
    // 23 device pixels.
    const int px = static_cast<int>(std::ceil(size * devicePixelRatio));
    QPixmap pixmap(px, px);
    // Set before the painter is opened, so the coordinates below are logical pixels at any ratio.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // One grid unit in logical pixels: a size of 18 gives 0.75, which makes the 1.8-unit stroke
    // 1.35 pixels wide.
    const qreal s = size / 24.0;
    p.setPen(QPen(color, 1.8 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (type == MapViewType::satelite) {
        // An outlined satellite: a body between two panels, and its dish.
        p.save();
        // With the origin at the grid's centre, the satellite is laid out along a horizontal axis
        // and tilted as a whole. The body spans -2.5 to 2.5 and the panels start at 4.5 on either
        // side, so the two short lines bridge the gaps.
        p.translate(12 * s, 12 * s);
        p.rotate(-45);
        p.drawRect(QRectF(-2.5 * s, -2.5 * s, 5 * s, 5 * s));
        p.drawRect(QRectF(-10 * s, -2 * s, 5.5 * s, 4 * s));
        p.drawRect(QRectF(4.5 * s, -2 * s, 5.5 * s, 4 * s));
        p.drawLine(QPointF(-4.5 * s, 0), QPointF(-2.5 * s, 0));
        p.drawLine(QPointF(2.5 * s, 0), QPointF(4.5 * s, 0));
        p.restore();
        // Drawn after restore(), so the arc is placed in untilted grid coordinates, at the lower
        // left.
        QPainterPath dish;
        dish.moveTo(4 * s, 15 * s);
        dish.quadTo(4 * s, 20 * s, 9 * s, 20 * s);
        p.drawPath(dish);
    } else {
        // An outlined folded map: three panels.
        QPainterPath map;
        map.moveTo(3 * s, 6 * s);
        map.lineTo(9 * s, 4 * s);
        map.lineTo(15 * s, 6 * s);
        map.lineTo(21 * s, 4 * s);
        map.lineTo(21 * s, 18 * s);
        map.lineTo(15 * s, 20 * s);
        map.lineTo(9 * s, 18 * s);
        map.lineTo(3 * s, 20 * s);
        map.closeSubpath();
        p.drawPath(map);
        // The fold lines join the outline's corners at x = 9 and x = 15, which splits the sheet
        // into three panels 6 units wide.
        p.drawLine(QPointF(9 * s, 4 * s), QPointF(9 * s, 18 * s));
        p.drawLine(QPointF(15 * s, 6 * s), QPointF(15 * s, 20 * s));
    }
    return pixmap;
}

}  // namespace qv
