#include "presentation/widgets/dialog/quarv_bottom_sheet.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {
namespace {

// The bar the sheet is dragged by.
class Grabber : public QWidget {
public:
    explicit Grabber(QWidget *parent) : QWidget(parent) {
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

QuarvBottomSheet::QuarvBottomSheet(QWidget *child, QWidget *parent) : QuarvDialogFrame(nullptr, parent) {
    setCornerRadius(kRadius, false);
    auto *holder = new QWidget(this);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_grabber = new Grabber(holder);
    m_grabber->installEventFilter(this);
    column->addWidget(m_grabber);
    if (child) {
        child->setParent(holder);
        column->addWidget(child, 1);
    }
    setChild(holder);
}

void QuarvBottomSheet::setExtent(qreal extent) {
    m_extent = qBound(kMinExtent, extent, 1.0);
    if (m_fullHeight > 0) {
        setFixedHeight(qMax(1, qRound(m_fullHeight * m_extent)));
    }
    if (layout()) {
        layout()->invalidate();
    }
}

void QuarvBottomSheet::adaptToScreen(const QuarvScreenMetrics &metrics) {
    m_fullHeight = qMax(1, metrics.size.height() - kTopInset - metrics.keyboardHeight);
    setMaximumWidth(metrics.size.width());
    setFixedHeight(qMax(1, qRound(m_fullHeight * m_extent)));
}

QSize QuarvBottomSheet::sizeHint() const {
    const QSize hint = QuarvDialogFrame::sizeHint();
    return {hint.width(), m_fullHeight > 0 ? qRound(m_fullHeight * m_extent) : hint.height()};
}

bool QuarvBottomSheet::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_grabber) {
        return QuarvDialogFrame::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragFrom = mouse->globalPosition().y();
            m_dragExtent = m_extent;
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragFrom && m_fullHeight > 0) {
            const qreal moved = static_cast<QMouseEvent *>(event)->globalPosition().y() - *m_dragFrom;
            setExtent(m_dragExtent - moved / m_fullHeight);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragFrom && m_fullHeight > 0) {
            const qreal moved = static_cast<QMouseEvent *>(event)->globalPosition().y() - *m_dragFrom;
            m_dragFrom.reset();
            // Pulled well below the half height: the sheet goes.
            if (m_dragExtent - moved / m_fullHeight < kMinExtent - 0.15) {
                closeQuarvDialog(this);
            }
            return true;
        }
        break;
    default:
        break;
    }
    return QuarvDialogFrame::eventFilter(watched, event);
}

QCoro::Task<std::optional<QVariant>> showQuarvBottomSheet(QWidget *context, QWidget *content) {
    auto *sheet = new QuarvBottomSheet(content);
    QuarvRouteOptions options;
    options.barrierDismissible = true;
    options.insets = QMargins(0, QuarvBottomSheet::kTopInset, 0, 0);
    options.alignBottom = true;
    co_return co_await showQuarvDialogRoute(context, sheet, options);
}

}  // namespace qv
