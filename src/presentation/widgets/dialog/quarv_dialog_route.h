#pragma once

#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QDialog>
#include <QMargins>
#include <QPainterPath>
#include <QPointer>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// The outermost window above a widget's own (a dialog's is the window it
// was opened over); none without a widget.
QWidget *outermostWindow(QWidget *widget);

// The window a dialog opens over: with useRoot the outermost window above the
// context, else the context's own window. Without a context, the active window
// or the first visible top-level one.
QWidget *dialogHost(QWidget *context, bool useRoot);

struct QuarvRouteOptions {
    bool barrierDismissible = true;
    bool useRootNavigator = true;
    // Distance kept between the content and the window's edges.
    QMargins insets{28, 24, 28, 24};
};

// A content that draws its own surface on only a part of its rectangle (a
// sheet risen from the window's foot) tells the route where, in its own
// coordinates: the rest of its rectangle is the route's barrier. Other
// contents are a rounded surface (kCornerRadius) as large as they are.
class QuarvShapedSurface {
public:
    virtual ~QuarvShapedSurface() = default;
    virtual QPainterPath surfaceShape() const = 0;
};

// The modal layer a dialog lives in: a frameless window over its host that dims
// it (the barrier) and centres the content. Escape, the back key and the window's
// close close it with nothing, and so does a tap on the barrier when allowed.
class QuarvDialogRoute : public QDialog {
    Q_OBJECT
public:
    static constexpr qreal kCornerRadius = 28;

    QuarvDialogRoute(QWidget *host, QWidget *content, QuarvRouteOptions options);
    ~QuarvDialogRoute() override;

    // The colour the route lays under its content, so that a content which
    // paints no surface of its own (its title band, its margins) stands on
    // the dialog's surface, never on black or on the screen behind.
    static QColor surfaceColor();
    // Where the content's surface lies, in the route's coordinates.
    QPainterPath surfacePath() const;
    // Cuts the window again to what it shows (no compositor): the content's
    // surface and whatever else the route holds while shown (a notice).
    // Called by a content whose surface changed its shape.
    void refreshShape();

    QWidget *content() const { return m_content; }
    QWidget *host() const { return m_host; }
    bool barrierDismissible() const { return m_options.barrierDismissible; }
    // For content that changes what it is (a choice that becomes a form).
    void setBarrierDismissible(bool dismissible) { m_options.barrierDismissible = dismissible; }
    QuarvScreenMetrics screenMetrics() const;
    // Where the content sits, in the route's coordinates.
    QRect contentGeometry() const;

    // Closes with a value (nothing when empty or invalid).
    void closeWith(std::optional<QVariant> value);
    const std::optional<QVariant> &routeResult() const { return m_result; }

    // Asked before Escape, back, the barrier or the window's close dismiss the
    // route; returning false keeps it open. Dropped when owner goes away.
    void setLeaveRequestFilter(QObject *owner, std::function<bool()> filter);

    void reject() override;

    static QuarvDialogRoute *enclosing(const QWidget *widget);

    // Where the platform composes no translucent windows, the barrier is
    // painted by a child overlay of the host and this window is cut to the
    // content's shape; none otherwise.
    // There, the windows this dialog stands over besides its host (the
    // dialogs opened before it, the outermost window when the host is a
    // dialog) are dimmed by overlays of their own while it shows, as a
    // compositor dims them under its translucent window.
    QWidget *barrierOverlay() const { return m_barrierOverlay; }

    // Brings the dialog to the size its content needs now that `changed` (a
    // part of it) has changed size (an error line shown, a part added),
    // without waiting for the layouts' posted requests: no frame in between
    // shows the content cut.
    void settleContent(QWidget *changed);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followHost();
    void relayout();
    void dimWindowsBeneath();
    void undimWindowsBeneath();
    // The windows whose pixels this dialog's barrier covers: its host and
    // those dimmed beneath it.
    QList<QWidget *> coveredWindows() const;

    QPointer<QWidget> m_host;
    QWidget *m_content = nullptr;
    QuarvRouteOptions m_options;
    std::optional<QVariant> m_result;
    QPointer<QObject> m_filterOwner;
    std::function<bool()> m_leaveFilter;
    bool m_relayingOut = false;
    // The barrier in the host window, and what answers a tap on it (no
    // compositor); null otherwise.
    QPointer<QWidget> m_barrierOverlay;
    QPointer<QObject> m_barrierPresses;
    // The overlays that dim the windows beneath besides the host, while shown.
    QList<QPointer<QWidget>> m_beneathOverlays;
    // The content's top once shown, for the route's size it was laid out at.
    std::optional<int> m_shownTop;
    QSize m_shownTopFor;
};

// Opens content (taken over) in a route and completes with the value it was
// closed with, or nothing.
QCoro::Task<std::optional<QVariant>> showQuarvDialogRoute(QWidget *context, QWidget *content,
                                                          QuarvRouteOptions options = {});
// Closes the route that holds the widget; false when there is none.
bool closeQuarvDialog(const QWidget *inside, std::optional<QVariant> value = std::nullopt);

template <typename T>
std::optional<T> quarvValueAs(const std::optional<QVariant> &value) {
    if (!value || !value->isValid()) {
        return std::nullopt;
    }
    if (value->metaType() == QMetaType::fromType<T>()) {
        return value->value<T>();
    }
    if (value->canConvert<T>()) {
        return value->value<T>();
    }
    return std::nullopt;
}

}  // namespace qv
