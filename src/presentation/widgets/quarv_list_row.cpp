/*
 * Builds a compact list row from a Config and turns a left click, Enter, Return or Space into one
 * call of its stored action. Both event handlers go through tap(), which does nothing when no
 * action was given; the constructor also leaves such a row without the hand cursor and the focus
 * policy that keys need.
 */
#include "presentation/widgets/quarv_list_row.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qv {

// Only onTap is moved out of config: the body can still read the texts and flags, but it has to
// test m_onTap.
QuarvListRow::QuarvListRow(Config config, QWidget *parent) : QWidget(parent), m_onTap(std::move(config.onTap)) {
    const AppColors &colors = AppColors::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = plainTextLabel(config.title, 14, colors.onSurface, this);
    if (config.semiBoldTitle) {
        m_title->setFont(pixelFont(14, QFont::DemiBold));
    }
    texts->addWidget(m_title);
    m_subtitle = plainTextLabel(config.subtitle, 12, colors.onSurfaceVariant, this);
    // The label exists even for an empty subtitle, so subtitle() can read it; hidden, it takes no
    // room.
    m_subtitle->setVisible(!config.subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    if (config.chevron) {
        auto *chevron = new QLabel(this);
        chevron->setPixmap(QuarvIcon(QuarvGlyph::chevronRight).pixmap(20, colors.onSurfaceVariant, devicePixelRatioF()));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

QString QuarvListRow::title() const { return m_title->text(); }

QString QuarvListRow::subtitle() const { return m_subtitle->text(); }

void QuarvListRow::tap() {
    if (m_onTap) {
        // The action may rebuild the list this row belongs to.
        const std::function<void()> action = m_onTap;
        action();
    }
}

void QuarvListRow::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        // Leaves without touching the row again, as the action may have led to its deletion.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void QuarvListRow::keyPressEvent(QKeyEvent *event) {
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace qv
