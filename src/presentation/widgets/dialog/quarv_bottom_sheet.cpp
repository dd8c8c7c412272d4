/*
 * Paints a panel on the lower part of a widget of fixed height and turns drags on its grabber into
 * a new share of that height. The widget itself does not move: changing the share shifts the
 * layout's top margin and the painted shape. Screen changes and both extent setters meet in
 * placeSurface, which also has the enclosing route refresh its shape. The sheet ends through
 * closeQuarvDialog, which completes the awaited route.
 */
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {
namespace {

// The bar the sheet is dragged by.
class QuarvBottomSheetGrabber : public QWidget {
public:
    explicit QuarvBottomSheetGrabber(QWidget *parent) : QWidget(parent) {
        setFixedHeight(8 + QuarvBottomSheet::kGrabberHeight + 4);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppColors &c = AppColors::current();
        const QColor muted = c.onSurfaceVariant.isValid() ? c.onSurfaceVariant : c.onSurface;
        const QRectF bar((width() - QuarvBottomSheet::kGrabberWidth) / 2.0, 8, QuarvBottomSheet::kGrabberWidth,
                         QuarvBottomSheet::kGrabberHeight);
        QPainterPath path;
        path.addRoundedRect(bar, 3, 3);
        p.fillPath(path, withOpacity(muted, 0.45));
    }
};

}  // namespace

QuarvBottomSheet::QuarvBottomSheet(QWidget *child, QWidget *parent) : QWidget(parent) {
    // The part above the surface is left unpainted, so what lies behind the sheet shows through
    // there.
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_grabber = new QuarvBottomSheetGrabber(this);
    // The grabber has no mouse handling of its own; its presses, moves and releases are handled in
    // eventFilter.
    m_grabber->installEventFilter(this);
    m_layout->addWidget(m_grabber);
    if (child) {
        child->setParent(this);
        m_layout->addWidget(child, 1);
    }
}

void QuarvBottomSheet::setExtent(qreal extent) {
    const qreal next = qBound(m_minExtent, extent, 1.0);
    // Both values are at least 0.05, so the relative comparison does not meet zero, where it would
    // be unreliable. An unchanged extent skips the new layout and repaint.
    if (qFuzzyCompare(next, m_extent)) {
        return;
    }
    m_extent = next;
    placeSurface();
}

void QuarvBottomSheet::setMinExtent(qreal minExtent) {
    // The lower bound stays above zero and the upper at 1, which keeps the range in setExtent
    // valid. Lowering the minimum leaves the current extent as it is.
    m_minExtent = qBound(0.05, minExtent, 1.0);
    if (m_extent < m_minExtent) {
        m_extent = m_minExtent;
        placeSurface();
    }
}

QRect QuarvBottomSheet::surfaceRect() const {
    // With a full height of 800 and an extent of 0.5 the surface is 400 high and starts at y 400.
    // Before the first adaptToScreen the full height is 0 and the surface is the whole widget.
    const int shown = m_fullHeight > 0 ? qRound(m_fullHeight * m_extent) : height();
    return {0, height() - shown, width(), shown};
}

void QuarvBottomSheet::placeSurface() {
    m_layout->setContentsMargins(0, surfaceRect().top(), 0, 0);
    update();
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
        route->refreshShape();
        route->update();
    }
}

QPainterPath QuarvBottomSheet::surfaceShape() const {
    const QRectF surface = surfaceRect();
    QPainterPath path;
    path.addRoundedRect(surface, kRadius, kRadius);
    QPainterPath square;
    // Squares off the lower half, covering the bottom corners that addRoundedRect rounded as well.
    square.addRect(surface.adjusted(0, surface.height() / 2, 0, 0));
    return path.united(square);
}

void QuarvBottomSheet::adaptToScreen(const QuarvScreenMetrics &metrics) {
    // A window 800 high with a keyboard of 300 leaves 476. The minimum of 1 keeps the divisor of
    // the drag above zero.
    m_fullHeight = qMax(1, metrics.size.height() - kTopInset - metrics.keyboardHeight);
    setMaximumWidth(metrics.size.width());
    // As high as the route's room: centred there, it sits on the window's foot.
    setFixedHeight(m_fullHeight);
    // Comes after the height is set, because surfaceRect measures from the widget's current
    // height.
    placeSurface();
}

QSize QuarvBottomSheet::sizeHint() const {
    return {QWidget::sizeHint().width(), m_fullHeight > 0 ? m_fullHeight : QWidget::sizeHint().height()};
}

void QuarvBottomSheet::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(surfaceShape(), AppColors::current().surface);
}

void QuarvBottomSheet::mousePressEvent(QMouseEvent *event) {
    // Above the surface is the barrier's place: a tap there closes the sheet.
    if (event->position().y() < surfaceRect().top()) {
        event->accept();
        closeQuarvDialog(this);
        return;
    }
    QWidget::mousePressEvent(event);
}

bool QuarvBottomSheet::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_grabber) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Global coordinates, because the grabber moves with the surface during the drag and
            // local ones would shift with it.
            m_dragFrom = mouse->globalPosition().y();
            m_dragExtent = m_extent;
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragFrom && m_fullHeight > 0) {
            const qreal moved = static_cast<QMouseEvent *>(event)->globalPosition().y() - *m_dragFrom;
            // Measured from the press, not from the last move: from extent 1 on a full height of
            // 800, 200 down gives 0.75. setExtent stops it at the minimum.
            setExtent(m_dragExtent - moved / m_fullHeight);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragFrom && m_fullHeight > 0) {
            // The release is judged on the unclamped share, since the extent itself stops at the
            // minimum. From 1 with a minimum of 0.5 on 800, a pull of 530 gives 0.3375, below
            // 0.35, and closes; 500 gives 0.375 and the sheet stays.
            const qreal moved = static_cast<QMouseEvent *>(event)->globalPosition().y() - *m_dragFrom;
            m_dragFrom.reset();
            // Pulled well below the half height: the sheet goes.
            if (m_dragExtent - moved / m_fullHeight < m_minExtent - 0.15) {
                closeQuarvDialog(this);
            }
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<std::optional<QVariant>> showQuarvBottomSheet(QWidget *context, QWidget *content) {
    return showQuarvBottomSheet(context, content, 1.0, QuarvBottomSheet::kMinExtent);
}

QCoro::Task<std::optional<QVariant>> showQuarvBottomSheet(QWidget *context, QWidget *content, qreal openExtent,
                                                          qreal minExtent) {
    auto *sheet = new QuarvBottomSheet(content);
    // The minimum goes first, because setExtent clamps to it: opening at 0.3 with a minimum of 0.2
    // would otherwise end at the default 0.5.
    sheet->setMinExtent(minExtent);
    sheet->setExtent(openExtent);
    QuarvRouteOptions options;
    options.barrierDismissible = true;
    // The same inset that adaptToScreen takes off the height, so the sheet fills the room the
    // route leaves it.
    options.insets = QMargins(0, QuarvBottomSheet::kTopInset, 0, 0);
    co_return co_await showQuarvDialogRoute(context, sheet, options);
}

}  // namespace qv
