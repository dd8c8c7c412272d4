/*
 * Puts its child widgets in a row or a column and changes over as the screen or the explicit flag
 * changes. The callers of arrange() work out the direction, and arrange() does nothing when the
 * outcome would be the same. The last screen width is kept, so dropping the explicit flag can
 * decide again without a new measurement.
 */
#include "presentation/widgets/dialog/quarv_dialog_action_bar.h"

#include <QBoxLayout>

namespace qv {
QuarvDialogActionBar::QuarvDialogActionBar(QList<QWidget *> children, std::optional<bool> stacked,
                                           QWidget *parent)
    : QWidget(parent), m_children(std::move(children)), m_stacked(stacked) {
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *child : m_children) {
        m_layout->addWidget(child);
    }
    const QuarvScreenMetrics metrics = quarvScreenMetricsFor(this);
    m_screenWidth = metrics.size.width();
    arrange(m_stacked.value_or(!(m_screenWidth >= 520 && m_children.size() <= 2)));
}

void QuarvDialogActionBar::setStacked(std::optional<bool> stacked) {
    m_stacked = stacked;
    arrange(m_stacked.value_or(!(m_screenWidth >= 520 && m_children.size() <= 2)));
}

void QuarvDialogActionBar::adaptToScreen(const QuarvScreenMetrics &metrics) {
    m_screenWidth = metrics.size.width();
    if (!m_stacked) {
        arrange(!(m_screenWidth >= 520 && m_children.size() <= 2));
    }
}

void QuarvDialogActionBar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_stacked) {
        adaptToScreen(quarvScreenMetricsFor(this));
    }
}

int QuarvDialogActionBar::rowWidthWithoutEliding() const {
    int widest = 0;
    for (const QWidget *child : m_children) {
        widest = qMax(widest, child->sizeHint().width());
    }
    const auto count = static_cast<int>(m_children.size());
    // Shares are equal, so the widest button sets them all: hints of 110 and 140 give 2 * 140 + 12
    // = 292.
    return count * widest + 12 * qMax(0, count - 1);
}

void QuarvDialogActionBar::arrange(bool column) {
    QList<int> minimumWidths;
    minimumWidths.reserve(m_children.size());
    for (const QWidget *child : m_children) {
        // The Ignored policy used in a row discards the size hint, so the minimum size hint is set
        // as a floor instead. In a column, 0 lifts that floor again.
        minimumWidths.append(column ? 0 : child->minimumSizeHint().width());
    }
    if (m_arranged && column == m_column && minimumWidths == m_arrangedMinimumWidths) {
        return;
    }
    // Recorded before the children are touched, so a call that comes back in for the same
    // arrangement returns early.
    m_arranged = true;
    m_arrangedMinimumWidths = minimumWidths;
    m_column = column;
    m_layout->setDirection(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(column ? 10 : 12);
    for (int i = 0; i < m_children.size(); ++i) {
        QWidget *child = m_children.at(i);
        m_layout->setStretch(i, column ? 0 : 1);
        // Equal shares in a row, whatever the labels' lengths.
        QSizePolicy policy = child->sizePolicy();
        policy.setHorizontalPolicy(column ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        child->setSizePolicy(policy);
        child->setMinimumWidth(minimumWidths.at(i));
    }
    updateGeometry();
}

}  // namespace qv
