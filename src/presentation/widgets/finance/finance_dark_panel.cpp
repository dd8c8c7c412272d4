/*
 * Draws a rounded card around one child and keeps its drop shadow in step with the current theme.
 * The constructor lays the child out and then runs applyTheme, which changeEvent and showEvent run
 * again later. The installed graphics effect is itself the record of the shadow, which hasShadow
 * reads back.
 */
#include "presentation/widgets/finance/finance_dark_panel.h"

#include "presentation/widgets/finance/finance_palette.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {

FinanceDarkPanel::FinanceDarkPanel(Config config, QWidget *parent) : QWidget(parent), m_config(config) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    // The border is drawn inside the padding.
    layout->setContentsMargins(m_config.padding);
    layout->setSpacing(0);
    if (m_config.child) {
        layout->addWidget(m_config.child);
    }
    applyTheme();
}

bool FinanceDarkPanel::hasShadow() const {
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect());
    return shadow && shadow->isEnabled();
}

void FinanceDarkPanel::applyTheme() {
    const bool light = !AppColors::current().isDark;
    // Looking up the installed effect first means a second call in the same theme creates nothing
    // and only repaints.
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect());
    if (light && !shadow) {
        shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, qRound(0.04 * 255)));
        setGraphicsEffect(shadow);
    } else if (!light && shadow) {
        // QWidget deletes the effect it held when another, or none, is set.
        setGraphicsEffect(nullptr);
    }
    update();
}

void FinanceDarkPanel::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyTheme();
    }
}

void FinanceDarkPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    applyTheme();
}

void FinanceDarkPanel::paintEvent(QPaintEvent *) {
    const FinancePalette palette = FinancePalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel in on each side centres the 1 px pen on whole pixels and keeps the border
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, palette.surface);
    p.setPen(QPen(palette.border, 1));
    p.drawPath(shape);
}

}  // namespace qv
