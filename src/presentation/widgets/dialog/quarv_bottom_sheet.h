#pragma once

// A modal sheet that rises from the bottom edge of the window: rounded top
// corners, a grabber bar, and the content below it. It opens at the full
// height the window offers; dragging the grabber down shrinks it to half that
// height, and further down closes it. A tap above it closes it too. Callers
// may open it lower and let it shrink to another share (setMinExtent).
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace qv {

// The sheet fills the room of its dialog route from the top inset down to the
// window's foot; what shows of it is the surface in its lower part, as high as
// the extent asks. The part above the surface is the route's dimmed barrier.
class QuarvBottomSheet : public QWidget, public QuarvScreenAdaptive, public QuarvShapedSurface {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kGrabberWidth = 44;
    static constexpr int kGrabberHeight = 5;
    // Space kept above the sheet (the window's safe area).
    static constexpr int kTopInset = 24;
    static constexpr qreal kMinExtent = 0.5;

    explicit QuarvBottomSheet(QWidget *child, QWidget *parent = nullptr);

    // The surface's height as a share of the full height: 1 when it opens,
    // never below minExtent (kMinExtent unless set).
    qreal extent() const { return m_extent; }
    void setExtent(qreal extent);
    qreal minExtent() const { return m_minExtent; }
    // Clamped to (0, 1]; the extent follows when it is below.
    void setMinExtent(qreal minExtent);
    int fullHeight() const { return m_fullHeight; }
    // Where the surface is, in the sheet's coordinates.
    QRect surfaceRect() const;
    QWidget *grabber() const { return m_grabber; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;
    // The surface: rounded at the top, square at the window's foot.
    QPainterPath surfaceShape() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeSurface();

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_grabber = nullptr;
    qreal m_extent = 1;
    qreal m_minExtent = kMinExtent;
    int m_fullHeight = 0;
    std::optional<qreal> m_dragFrom;  // global y where the grabber was pressed
    qreal m_dragExtent = 1;
};

// Opens the content (taken over) in a bottom sheet over the context's window
// and completes with the value it was closed with (closeQuarvDialog), or
// nothing.
QCoro::Task<std::optional<QVariant>> showQuarvBottomSheet(QWidget *context, QWidget *content);
// The same, opening at `openExtent` of the full height and shrinking by a
// drag down to `minExtent` of it.
QCoro::Task<std::optional<QVariant>> showQuarvBottomSheet(QWidget *context, QWidget *content, qreal openExtent,
                                                          qreal minExtent);

}  // namespace qv
