#include "presentation/widgets/dialog/quarv_dialog_frame.h"

#include "core_ui/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {
QuarvDialogFrame::QuarvDialogFrame(QWidget *child, QWidget *parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    if (child) {
        setChild(child);
    }
}

void QuarvDialogFrame::setChild(QWidget *child) {
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item;
    }
    if (child) {
        m_layout->addWidget(child);
    }
}

void QuarvDialogFrame::setCornerRadius(qreal radius, bool roundBottom) {
    m_radius = radius;
    m_roundBottom = roundBottom;
    update();
}

void QuarvDialogFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    if (!m_roundBottom) {
        QPainterPath bottom;
        bottom.addRect(QRectF(0, height() / 2.0, width(), height() / 2.0));
        path = path.united(bottom);
    }
    p.fillPath(path, AppColors::current().surfaceContainerHigh);
}

}  // namespace qv
