/*
 * Shows a turning three-quarter ring, driven by a timer that is started when the widget is shown
 * and stopped when it is hidden. A timer step advances the stored angle and asks for a repaint,
 * and painting turns that angle into an arc. Colour and width are read afresh at each paint.
 */
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"

#include <QPainter>

namespace qv {

namespace {
constexpr std::chrono::milliseconds kStep{80};
// Twelve steps make a full turn, so one takes about 12 × 80 = 960 ms.
constexpr int kStepDegrees = 30;
}  // namespace

void paintProgressArc(QPainter *painter, const QRectF &arc, qreal angle, const QColor &color, qreal strokeWidth) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(color, strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Qt takes arc angles in sixteenths of a degree, counter-clockwise, so the minus sign turns a
    // growing angle clockwise: 30 becomes -480.
    painter->drawArc(arc, -qRound(angle * 16), 270 * 16);
    painter->restore();
}

QuarvProgressRing::QuarvProgressRing(int diameter, QColor color, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_color(std::move(color)), m_strokeWidth(qMax(2.0, diameter / 10.0)) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer = new ClockTimer(this);
    m_timer->setInterval(kStep);
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

void QuarvProgressRing::setColor(const QColor &color) {
    m_color = color;
    update();
}

void QuarvProgressRing::setStrokeWidth(qreal width) {
    m_strokeWidth = width;
    update();
}

void QuarvProgressRing::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_timer->start();
}

void QuarvProgressRing::hideEvent(QHideEvent *event) {
    m_timer->stop();
    QWidget::hideEvent(event);
}

void QuarvProgressRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Half the pen lies outside the arc's centre line: a stroke of 2 gives an inset of 1.5,
    // leaving half a pixel free.
    const qreal inset = m_strokeWidth / 2 + 0.5;
    paintProgressArc(&painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_angle,
                     m_color.isValid() ? m_color : AppColors::current().primary, m_strokeWidth);
}

}  // namespace qv
