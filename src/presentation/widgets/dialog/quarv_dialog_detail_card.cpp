/*
 * Draws a translucent rounded card in the theme's lowest container colour with an accent border,
 * and lays one optional widget inside it.
 */
#include "presentation/widgets/dialog/quarv_dialog_detail_card.h"

#include "core_ui/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {
QuarvDialogDetailCard::QuarvDialogDetailCard(QColor accentColor, QWidget *child, QWidget *parent)
    : QWidget(parent), m_accent(std::move(accentColor)), m_child(child) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (m_child) {
        // Transparent, so the press effects of rows and buttons inside show.
        m_child->setAutoFillBackground(false);
        layout->addWidget(m_child);
    }
}

void QuarvDialogDetailCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Half a pixel in, the 1 px pen stays within the widget: at width 100 the path runs from 0.5
    // to 99.5 and the border covers 0 to 100.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(path, withOpacity(AppColors::current().surfaceContainerLowest, 0.65));
    p.setPen(QPen(withOpacity(m_accent, 0.35), 1.0));
    p.drawPath(path);
}

}  // namespace qv
