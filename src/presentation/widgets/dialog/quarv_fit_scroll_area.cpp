/*
 * Lets a scroll area take its height from the content it holds. A layout change in the content
 * reaches the event filter, which renews the geometry and, while fitting, has the enclosing dialog
 * route settle at once. The size hint and the height for a width both rest on one measurement of
 * the content, and the fit flag decides whether they follow it or leave the height to the layout.
 */
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"

#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QApplication>
#include <QEvent>

namespace qv {
QuarvFitScrollArea::QuarvFitScrollArea(QWidget *parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A field given the focus by a click while half under the edge comes
    // into view, as the Tab key already brings it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // isAncestorOf() is false for the content widget itself, so only focus on something inside
        // it scrolls.
        if (now && widget() && widget()->isAncestorOf(now) && isVisible()) {
            ensureWidgetVisible(now, 0, 16);
        }
    });
}

void QuarvFitScrollArea::setContent(QWidget *content) {
    setWidget(content);
    if (content) {
        // setWidget() turns the background on; the dialog's surface shows through.
        content->setAutoFillBackground(false);
    }
}

void QuarvFitScrollArea::setFitToContent(bool fit) {
    if (m_fit == fit) {
        return;
    }
    m_fit = fit;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(fit);
    policy.setVerticalPolicy(fit ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    setSizePolicy(policy);
    updateGeometry();
}

int QuarvFitScrollArea::contentHeightFor(int width) const {
    QWidget *content = widget();
    if (!content) {
        return 0;
    }
    // -1 marks a content without a height for this width; its size hint then serves.
    int h = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    if (h < 0) {
        h = content->sizeHint().height();
    }
    return qMax(h, content->minimumSizeHint().height());
}

int QuarvFitScrollArea::heightForWidth(int width) const {
    const int frame = frameWidth() * 2;
    const int h = contentHeightFor(qMax(0, width - frame)) + frame;
    // Content 700 high under a maximum of 500 gives 500, and the rest scrolls.
    return qMin(h, maximumHeight());
}

QSize QuarvFitScrollArea::sizeHint() const {
    const int frame = frameWidth() * 2;
    const int w = (widget() ? widget()->sizeHint().width() : 0) + frame;
    if (!m_fit) {
        return {w, 48};
    }
    return {w, heightForWidth(width() > 0 ? width() : w)};
}

QSize QuarvFitScrollArea::minimumSizeHint() const {
    // A zero minimum lets the layout shrink the area below its content, which then scrolls.
    return {0, 0};
}

bool QuarvFitScrollArea::eventFilter(QObject *watched, QEvent *event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // In a dialog, the dialog takes the content's new height at once.
        if (m_fit) {
            if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
                route->settleContent(this);
            }
        }
    }
    // The base class follows the content's resizes through this same filter, so the event is
    // passed on in every case.
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace qv
