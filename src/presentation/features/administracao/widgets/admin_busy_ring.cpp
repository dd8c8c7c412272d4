/*
 * Draws an arc of three quarters of a circle and turns it with a timer that runs only between the
 * show and hide events, so a hidden ring costs no repaints.
 */
#include "presentation/features/administracao/widgets/admin_busy_ring.h"

#include "core/clock/clock.h"
#include "core/theme/app_colors.h"

#include <QPainter>

namespace qv {

namespace {
// At 30 degrees a step, a full turn takes 12 steps, or 960 ms.
constexpr std::chrono::milliseconds kStep{80};
}

AdminBusyRing::AdminBusyRing(int diameter, QColor color, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_color(std::move(color)) {
    setFixedSize(diameter, diameter);
    // Clicks pass through to whatever lies beneath the ring.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer = new ClockTimer(this);
    m_timer->setInterval(kStep);
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void AdminBusyRing::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_timer->start();
}

void AdminBusyRing::hideEvent(QHideEvent *event) {
    m_timer->stop();
    QWidget::hideEvent(event);
}

void AdminBusyRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(2.0, m_diameter / 10.0);
    QPen pen(m_color.isValid() ? m_color : AppColors::current().primary, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = stroke / 2 + 0.5;
    // QPainter counts in sixteenths of a degree, counter-clockwise, so the negative start angle
    // makes the ring turn clockwise.
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -m_angle * 16, 270 * 16);
}

}  // namespace qv
