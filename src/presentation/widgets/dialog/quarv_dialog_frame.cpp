/*
 * Paints a rounded surface in the theme's current colour and stretches one replaceable child over
 * it, without margins.
 */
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
    // Deleting a layout item leaves its widget alive and still a child of the frame, so what
    // becomes of a replaced child is up to the caller.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item;
    }
    if (child) {
        m_layout->addWidget(child);
    }
}

void QuarvDialogFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 28, 28);
    p.fillPath(path, AppColors::current().surfaceContainerHigh);
}

}  // namespace qv
