#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_barrier.h"
#include "presentation/widgets/dialog/quarv_dialog_click_guard.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/route_end_watcher.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <utility>

namespace qv {

QWidget *outermostWindow(QWidget *widget) {
    QWidget *w = widget ? widget->window() : nullptr;
    while (w && w->parentWidget()) {
        w = w->parentWidget()->window();
    }
    return w;
}

QWidget *dialogHost(QWidget *context, bool useRoot) {
    QWidget *w = context ? context->window() : nullptr;
    if (!w) {
        w = QApplication::activeWindow();
    }
    if (!w) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const Qt::WindowType kind = top->windowType();
            if (top->isVisible() && kind != Qt::ToolTip && kind != Qt::Popup && kind != Qt::SplashScreen) {
                w = top;
                break;
            }
        }
    }
    return useRoot ? outermostWindow(w) : w;
}

QuarvDialogRoute::QuarvDialogRoute(QWidget *host, QWidget *content, QuarvRouteOptions options)
    : QDialog(host, Qt::Dialog | Qt::FramelessWindowHint), m_host(host), m_content(content),
      m_options(options) {
    // A route shown under the pointer ignores a double click's second half.
    QuarvDialogClickGuard::install();
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_host && !platformComposesTranslucentWindows()) {
        // Drawn black, a translucent window would hide the screen behind: the
        // host dims itself, and this window keeps only the content's shape.
        m_barrierOverlay = new QuarvDialogBarrierOverlay(m_host, withOpacity(AppColors::current().scrim, 0.54));
        m_barrierOverlay->hide();
        m_barrierPresses = watchBarrierPresses([this] { return coveredWindows(); }, [this] {
            // Only the dialog in front answers, as its barrier is the one on top.
            if (!isVisible() || QApplication::activeModalWidget() != this) {
                return;
            }
            if (m_options.barrierDismissible) {
                reject();
                return;
            }
            // The window manager gave the pressed host the keyboard; the
            // dialog that stays takes it back, so Escape and typing reach it.
            raise();
            activateWindow();
        });
    }
    setSizeGripEnabled(false);
    if (m_content) {
        // Taking the content over clears the focus it asked for while it was
        // built; the field it chose gets it back, so typing starts there.
        const QPointer<QWidget> wanted = m_content->focusWidget();
        m_content->setParent(this);
        m_content->installEventFilter(this);
        m_content->show();
        if (wanted && (wanted == m_content || m_content->isAncestorOf(wanted))) {
            wanted->setFocus(Qt::OtherFocusReason);
        }
    }
    if (m_host) {
        m_host->installEventFilter(this);
    }
    followHost();
}

QuarvDialogRoute::~QuarvDialogRoute() {
    if (m_host) {
        m_host->removeEventFilter(this);
    }
    undimWindowsBeneath();
    delete m_barrierOverlay;
    delete m_barrierPresses;
}

void QuarvDialogRoute::dimWindowsBeneath() {
    undimWindowsBeneath();
    if (!m_barrierOverlay || !m_host) {
        return;
    }
    // What a compositor dims under this window: the outermost window and the
    // dialogs already open over it, each one cut to its own shape. The host
    // has the barrier itself.
    QWidget *outermost = outermostWindow(m_host);
    QList<QWidget *> beneath;
    if (outermost && outermost != m_host) {
        beneath.append(outermost);
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *route = qobject_cast<QuarvDialogRoute *>(top);
        if (route && route != this && route != m_host && route->isVisible() &&
            outermostWindow(route) == outermost) {
            beneath.append(route);
        }
    }
    const QColor shade = withOpacity(AppColors::current().scrim, 0.54);
    for (QWidget *window : beneath) {
        auto *overlay = new QuarvDialogBarrierOverlay(window, shade);
        overlay->show();
        m_beneathOverlays.append(overlay);
    }
}

void QuarvDialogRoute::undimWindowsBeneath() {
    const QList<QPointer<QWidget>> overlays = std::exchange(m_beneathOverlays, {});
    for (const QPointer<QWidget> &overlay : overlays) {
        delete overlay.data();
    }
}

QList<QWidget *> QuarvDialogRoute::coveredWindows() const {
    QList<QWidget *> windows;
    if (m_host) {
        windows.append(m_host);
    }
    for (const QPointer<QWidget> &overlay : m_beneathOverlays) {
        if (overlay && overlay->parentWidget()) {
            windows.append(overlay->parentWidget());
        }
    }
    return windows;
}

QuarvScreenMetrics QuarvDialogRoute::screenMetrics() const {
    QuarvScreenMetrics m;
    m.size = size();
    if (m_host) {
        m.size = m_host->size();
    }
    m.keyboardHeight = quarvKeyboardHeight();
    m.offeredHeight = m.size.height() - m_options.insets.top() - m_options.insets.bottom() - m.keyboardHeight;
    return m;
}

QRect QuarvDialogRoute::contentGeometry() const {
    return m_content ? m_content->geometry() : QRect();
}

void QuarvDialogRoute::closeWith(std::optional<QVariant> value) {
    if (value && !value->isValid()) {
        value.reset();
    }
    m_result = std::move(value);
    done(QDialog::Accepted);
}

void QuarvDialogRoute::setLeaveRequestFilter(QObject *owner, std::function<bool()> filter) {
    m_filterOwner = owner;
    m_leaveFilter = std::move(filter);
}

void QuarvDialogRoute::reject() {
    if (m_leaveFilter && m_filterOwner && !m_leaveFilter()) {
        return;
    }
    m_result.reset();
    QDialog::reject();
}

QuarvDialogRoute *QuarvDialogRoute::enclosing(const QWidget *widget) {
    return widget ? qobject_cast<QuarvDialogRoute *>(widget->window()) : nullptr;
}

void QuarvDialogRoute::followHost() {
    QRect area;
    if (m_host) {
        area = QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size());
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid() && geometry() != area) {
        setGeometry(area);
    }
    relayout();
}

void QuarvDialogRoute::relayout() {
    if (!m_content || m_relayingOut) {
        return;
    }
    m_relayingOut = true;
    const QuarvScreenMetrics metrics = screenMetrics();
    QList<QWidget *> all = m_content->findChildren<QWidget *>();
    all.prepend(m_content);
    for (QWidget *w : all) {
        if (auto *adaptive = dynamic_cast<QuarvScreenAdaptive *>(w)) {
            adaptive->adaptToScreen(metrics);
        }
    }
    QRect area = QRect(QPoint(0, 0), size()).marginsRemoved(m_options.insets);
    area.setBottom(area.bottom() - metrics.keyboardHeight);
    if (area.width() < 1 || area.height() < 1) {
        area = QRect(QPoint(0, 0), size());
    }
    const int width = qMax(qMin(m_content->maximumWidth(), area.width()), 1);
    if (QLayout *layout = m_content->layout()) {
        layout->activate();
    }
    int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : -1;
    if (height < 0) {
        height = m_content->sizeHint().height();
    }
    height = qBound(m_content->minimumHeight(), height, m_content->maximumHeight());
    height = qMin(height, area.height());
    int top = area.top() + (area.height() - height) / 2;
    // Once shown, the dialog keeps its top as its content grows or shrinks, so
    // that the controls a person aims at stay put; only a content taller than
    // the room below moves it up. Another window size centres it again.
    if (isVisible()) {
        if (m_shownTop && m_shownTopFor == size()) {
            top = qMax(area.top(), qMin(*m_shownTop, area.bottom() + 1 - height));
        }
        m_shownTop = top;
        m_shownTopFor = size();
    }
    const QRect target(area.left() + (area.width() - width) / 2, top, width, height);
    if (m_content->geometry() != target) {
        m_content->setGeometry(target);
    }
    refreshShape();
    m_relayingOut = false;
    update();
}

QColor QuarvDialogRoute::surfaceColor() { return AppColors::current().surfaceContainerHigh; }

QPainterPath QuarvDialogRoute::surfacePath() const {
    QPainterPath path;
    if (!m_content) {
        return path;
    }
    const QRect box = m_content->geometry();
    if (const auto *shaped = dynamic_cast<const QuarvShapedSurface *>(m_content)) {
        return shaped->surfaceShape().translated(box.topLeft());
    }
    path.addRoundedRect(QRectF(box), kCornerRadius, kCornerRadius);
    return path;
}

void QuarvDialogRoute::refreshShape() {
    if (!m_barrierOverlay || !m_content) {
        return;
    }
    // Only the content and what stands beside it (a notice at the window's
    // foot) show; the host, dimmed by its overlay, is seen around them.
    QRegion region(surfacePath().toFillPolygon().toPolygon());
    for (QObject *child : children()) {
        auto *part = qobject_cast<QWidget *>(child);
        // (The shade of a dialog opened over this one covers all of it and
        // dims only what the cut keeps.)
        if (!part || part == m_content || part->isWindow() || part->isHidden() ||
            qobject_cast<QuarvDialogBarrierOverlay *>(part)) {
            continue;
        }
        region += part->mask().isEmpty() ? QRegion(part->geometry()) : part->mask().translated(part->pos());
    }
    if (mask() != region) {
        setMask(region);
    }
}

void QuarvDialogRoute::settleContent(QWidget *changed) {
    if (!m_content || !changed || (changed != m_content && !m_content->isAncestorOf(changed))) {
        return;
    }
    // The size hints from the changed part up to the content are stale: each
    // one's layout recomputes on the next activation, here and now.
    QList<QWidget *> chain;
    for (QWidget *w = changed; w; w = w->parentWidget()) {
        chain.prepend(w);
        w->updateGeometry();
        if (QLayout *layout = w->layout()) {
            layout->invalidate();
        }
        if (w == m_content) {
            break;
        }
    }
    relayout();
    // Then each layout on the way down lays its children out at their new
    // sizes, so the next paint already shows the settled form.
    for (QWidget *w : chain) {
        if (QLayout *layout = w->layout()) {
            layout->activate();
        }
    }
}

bool QuarvDialogRoute::event(QEvent *event) {
    // A part the route gains beside its content (a notice) is followed, so
    // that the window's shape takes it in for as long as it shows.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        auto *part = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
        if (part && part != m_content) {
            if (event->type() == QEvent::ChildAdded) {
                part->installEventFilter(this);
            } else {
                part->removeEventFilter(this);
            }
            refreshShape();
        }
    }
    return QDialog::event(event);
}

void QuarvDialogRoute::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const AppColors &colors = AppColors::current();
    // Without a compositor the host's overlay is the barrier and the window
    // is cut to the surface's polygon: an unsmoothed fill meets the cut
    // exactly, where a smoothed edge would leave dark pixels.
    p.setRenderHint(QPainter::Antialiasing, !m_barrierOverlay);
    if (!m_barrierOverlay) {
        p.fillRect(rect(), withOpacity(colors.scrim, 0.54));
        if (m_content && m_content->isVisible()) {
            // A soft shadow under the dialog.
            const QRectF box = QRectF(m_content->geometry()).translated(0, 6);
            for (int i = 6; i >= 1; --i) {
                QPainterPath path;
                const qreal grow = i * 2.0;
                path.addRoundedRect(box.adjusted(-grow, -grow, grow, grow), kCornerRadius + grow,
                                    kCornerRadius + grow);
                p.fillPath(path, withOpacity(colors.shadow, 0.025));
            }
        }
    }
    if (m_content && m_content->isVisible()) {
        if (m_barrierOverlay) {
            // Every pixel the cut window keeps is the surface's, those where
            // the cut polygon and the painted path round apart too.
            p.fillRect(rect(), surfaceColor());
        } else {
            p.fillPath(surfacePath(), surfaceColor());
        }
    }
}

void QuarvDialogRoute::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    relayout();
}

void QuarvDialogRoute::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    followHost();
    if (m_barrierOverlay) {
        m_barrierOverlay->setGeometry(m_host ? m_host->rect() : QRect());
        m_barrierOverlay->raise();
        m_barrierOverlay->show();
        dimWindowsBeneath();
    }
    // A notice shown over a window this dialog now covers stands on it, above
    // its barrier, for the rest of its time.
    QuarvFeedback::standOnFrontWindow(this);
}

void QuarvDialogRoute::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    undimWindowsBeneath();
    if (m_barrierOverlay) {
        m_barrierOverlay->hide();
    }
}

void QuarvDialogRoute::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::BackButton) {
        reject();
        return;
    }
    if (m_content && !m_content->geometry().contains(event->position().toPoint())) {
        if (m_options.barrierDismissible) {
            reject();
        }
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void QuarvDialogRoute::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Back) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool QuarvDialogRoute::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_content && watched->parent() == this) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            refreshShape();
            break;
        default:
            break;
        }
    } else if (watched == m_host) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            followHost();
        }
    } else if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        // Now, not on a later turn of the loop: relayout() activates the
        // content's layout itself, so the dialog is already its new size
        // when the content's next paint comes.
        relayout();
    }
    return QDialog::eventFilter(watched, event);
}

QCoro::Task<std::optional<QVariant>> showQuarvDialogRoute(QWidget *context, QWidget *content,
                                                          QuarvRouteOptions options) {
    QWidget *host = dialogHost(context, options.useRootNavigator);
    QPointer<QuarvDialogRoute> route = new QuarvDialogRoute(host, content, options);
    auto watcher = std::make_unique<RouteEndWatcher>();
    QObject::connect(route, &QDialog::finished, watcher.get(), &RouteEndWatcher::fire);
    QObject::connect(route, &QObject::destroyed, watcher.get(), &RouteEndWatcher::fire);
    route->open();
    co_await qCoro(watcher.get(), &RouteEndWatcher::ended);
    std::optional<QVariant> result;
    if (route) {
        result = route->routeResult();
        route->hide();
        route->deleteLater();
    }
    co_return result;
}

bool closeQuarvDialog(const QWidget *inside, std::optional<QVariant> value) {
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(inside)) {
        route->closeWith(std::move(value));
        return true;
    }
    return false;
}

}  // namespace qv
