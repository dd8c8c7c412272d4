/*
 * Builds a row of icon and wrapping text in one muted colour, read from the current theme at
 * construction.
 */
#include "presentation/widgets/online_only_notice.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qv {

OnlineOnlyNotice::OnlineOnlyNotice(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("onlineOnlyNotice"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    const QColor color = AppColors::current().onSurfaceVariant;
    auto *icon = new QLabel(this);
    icon->setPixmap(QuarvIcon(QuarvGlyph::cloudOff).pixmap(18, color));
    // Top alignment keeps the cloud beside the first line when the text wraps.
    row->addWidget(icon, 0, Qt::AlignTop);
    m_label = new QLabel(kText, this);
    m_label->setObjectName(QStringLiteral("onlineOnlyNoticeText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, color);
    m_label->setPalette(palette);
    // The stretch gives the label the remaining width, so it wraps only when the row is too
    // narrow.
    row->addWidget(m_label, 1);
}

}  // namespace qv
