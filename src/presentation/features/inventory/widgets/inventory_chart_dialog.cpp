/*
 * Puts a heading with a close button above an InventoryPieCard, wraps both in a rounded frame and
 * shows the frame as a dialog route. The coroutine waits until that route ends, which the close
 * button brings about through closeQuarvDialog(). The frame sizes itself by
 * inventoryChartDialogSize() when adaptToScreen() hands it the metrics.
 */
#include "presentation/features/inventory/widgets/inventory_chart_dialog.h"

#include "core/async/guarded.h"
#include "presentation/features/inventory/widgets/inventory_pie_card.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

const QString kChartDialogTitle = QStringLiteral("Distribuição por material");
const QString kChartDialogClose = QStringLiteral("Fechar");
constexpr int kChartDialogMaxWidth = 920;
constexpr int kChartDialogMaxHeight = 720;
constexpr int kChartDialogRadius = 16;

// The dialog's surface, corners rounded by 16: as large as the window allows,
// up to 920 × 720.
class ChartDialogFrame : public QWidget, public QuarvScreenAdaptive {
public:
    // Takes over the child, so the heading and the chart are deleted with the frame.
    explicit ChartDialogFrame(QWidget *child) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        child->setParent(this);
        layout->addWidget(child);
    }

    // A fixed size keeps the layout from growing the dialog past its limits.
    void adaptToScreen(const QuarvScreenMetrics &metrics) override {
        setFixedSize(inventoryChartDialogSize(metrics.size));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kChartDialogRadius, kChartDialogRadius);
        p.fillPath(path, AppColors::current().surfaceContainerHigh);
    }
};

}  // namespace

// The 24 and 48 are the sums of the route's insets below (12 + 12 and 24 + 24), so the two must
// change together. A window of 800 by 600 gives 776 by 552, one of 1920 by 1080 gives 920 by 720.
// The floor of 1 keeps the size positive in a tiny window.
QSize inventoryChartDialogSize(QSize window) {
    return {qMax(1, qMin(window.width() - 24, kChartDialogMaxWidth)), qMax(1, qMin(window.height() - 48, kChartDialogMaxHeight))};
}

QCoro::Task<void> showInventoryChartDialog(QWidget *context, QList<InventoryItem> items, double total,
                                           std::optional<int> highlighted,
                                           std::function<void(std::optional<int>)> onHighlight) {
    // Without items the task ends at once: no dialog opens and onHighlight is not called.
    if (items.isEmpty()) {
        co_return;
    }
    const FinancePalette palette = FinancePalette::of(context);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(kChartDialogTitle, body);
    title->setFont(pixelFont(18, QFont::Bold));
    setTextColor(title, palette.text);
    auto *close = new QToolButton(body);
    close->setText(kChartDialogClose);
    close->setToolTip(kChartDialogClose);
    close->setAccessibleName(kChartDialogClose);
    close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    close->setAutoRaise(true);
    close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, palette.text));
    close->setIconSize(QSize(22, 22));
    heading->addWidget(title, 1);
    heading->addWidget(close, 0);
    column->addLayout(heading);
    auto *card = new InventoryPieCard(std::move(items), total, highlighted, body);
    // The card holds the callback from here on, so whatever it captures has to outlive the dialog.
    card->onHighlight = std::move(onHighlight);
    column->addWidget(card, 1);

    auto *frame = new ChartDialogFrame(body);
    // With the frame as context the connection goes when the frame does, so the captured pointer
    // is not used after that.
    QObject::connect(close, &QToolButton::clicked, frame, [frame] { closeQuarvDialog(frame); });

    QuarvRouteOptions options;
    options.barrierDismissible = false;
    options.insets = QMargins(12, 24, 12, 24);
    // The dialog has no answer to give, so its result is dropped. Nothing after the wait touches
    // the frame or the context, which may be gone by then.
    const std::optional<QVariant> closed = co_await showQuarvDialogRoute(context, frame, options);
    Q_UNUSED(closed);
}

}  // namespace qv
