/*
 * Fills the page with the finance background and stretches the child, if there is one, over all of
 * it.
 */
#include "presentation/widgets/finance/finance_screen_background.h"

#include "presentation/widgets/finance/finance_palette.h"

#include <QPainter>
#include <QVBoxLayout>

namespace qv {

FinanceScreenBackground::FinanceScreenBackground(QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_child) {
        layout->addWidget(m_child);
    }
}

void FinanceScreenBackground::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The colour is read at each paint, so a repaint is enough after a theme change.
    p.fillRect(rect(), FinancePalette::of(this).background);
}

}  // namespace qv
