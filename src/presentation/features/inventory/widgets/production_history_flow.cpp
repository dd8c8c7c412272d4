#include "presentation/features/inventory/widgets/production_history_flow.h"

#include "presentation/features/inventory/view/production_history_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QPainterPath>
#include <QRegion>
#include <QtGlobal>

namespace qv {

namespace {

// The dialog's surface, as large as a page: in the wide form at most 980 wide
// and from 480 to 860 high inside the window's margins of 24; in the compact
// one the window less 8 at the sides and 12 above and below.
class ProductionHistoryPageFrame : public QuarvDialogFrame, public QuarvScreenAdaptive {
public:
    explicit ProductionHistoryPageFrame(QWidget *child) : QuarvDialogFrame(child) {
        setObjectName(QStringLiteral("productionHistoryFrame"));
    }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override {
        const QSize window = metrics.size;
        if (window.isEmpty()) {
            return;
        }
        const bool compact = window.width() < ProductionHistoryScreen::kCompactBelow;
        const int width = compact ? window.width() - 16 : qBound(320, window.width() - 48, 980);
        m_height = compact ? window.height() - 24 : qBound(480, window.height() - 48, 860);
        setMaximumWidth(qMax(width, 1));
        updateGeometry();
    }
    QSize sizeHint() const override { return {maximumWidth(), m_height}; }

protected:
    // The page's title bar runs to the edges: the rounded corners cut it too.
    void resizeEvent(QResizeEvent *event) override {
        QuarvDialogFrame::resizeEvent(event);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), 16, 16);
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }

private:
    int m_height = 480;
};

}  // namespace

QCoro::Task<void> runProductionHistory(InventoryFlowContext context) {
    if (!context.screenOpen() || !context.dataSource) {
        co_return;
    }
    auto *screen = new ProductionHistoryScreen(*context.dataSource);
    auto *frame = new ProductionHistoryPageFrame(screen);
    QuarvRouteOptions options;
    options.barrierDismissible = false;
    options.insets = QMargins(8, 12, 8, 12);
    auto showing = showQuarvDialogRoute(context.screen, frame, options);
    co_await std::move(showing);
}

}  // namespace qv
