#include "presentation/widgets/dialog/quarv_feedback.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace qv {
namespace {

const QString kSnackName = QStringLiteral("quarvSnack");
const char *const kWindowFootProperty = "quarvWindowFoot";

// The top of the highest marked bar that shows in the lower half of the host
// (a page's bottom bar may stand on a strip of the window's own); the host's
// height when none does.
int freeBottom(QWidget *host) {
    int bottom = host->height();
    for (QWidget *bar : host->findChildren<QWidget *>()) {
        if (!bar->property(kWindowFootProperty).toBool() || !bar->isVisibleTo(host)) {
            continue;
        }
        const QRect place(bar->mapTo(host, QPoint(0, 0)), bar->size());
        if (place.center().y() > host->height() / 2) {
            bottom = qMin(bottom, place.top());
        }
    }
    return bottom;
}

// The dialog in front of a window and of every other dialog open over the
// same outermost window (the modal one that takes the input), when it is
// not the window itself nor `leaving`.
QWidget *frontDialogOver(QWidget *window, const QWidget *leaving = nullptr) {
    QWidget *modal = QApplication::activeModalWidget();
    if (!window || !modal || modal == window || modal == leaving || !modal->isVisible()) {
        return nullptr;
    }
    return outermostWindow(modal) == outermostWindow(window) ? modal : nullptr;
}

// One floating message, a child of the window it shows over.
class Snack : public QWidget {
public:
    static constexpr qreal kRadius = 8;

    Snack(QWidget *host, const QString &message, QColor background, QColor foreground,
          std::chrono::milliseconds duration)
        : QWidget(host), m_background(std::move(background)) {
        setObjectName(kSnackName);
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 14, 16, 14);
        m_label = new QLabel(message, this);
        m_label->setWordWrap(true);
        m_label->setTextFormat(Qt::PlainText);
        QFont f = QApplication::font();
        f.setPixelSize(14);
        m_label->setFont(f);
        QPalette pal = m_label->palette();
        pal.setColor(QPalette::WindowText, foreground);
        m_label->setPalette(pal);
        layout->addWidget(m_label);
        host->installEventFilter(this);
        current() = this;
        m_timer = new ClockTimer(this);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &ClockTimer::timeout, this, [this] { dismiss(); });
        m_timer->start(duration);
        place();
        show();
        raise();
    }

    QString text() const { return m_label->text(); }

    // Shown over another window for the rest of its time.
    void moveOnto(QWidget *next) {
        QWidget *host = parentWidget();
        if (!next || next == host) {
            return;
        }
        m_rehosting = true;
        if (host) {
            host->removeEventFilter(this);
        }
        setParent(next);
        next->installEventFilter(this);
        m_rehosting = false;
        place();
        show();
        raise();
    }

    // The message shown now, wherever it is (a new one replaces it).
    static QPointer<Snack> &current() {
        static QPointer<Snack> shown;
        return shown;
    }

    void dismiss() {
        m_timer->stop();
        hide();
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parent() && event->type() == QEvent::Resize) {
            place();
        } else if (watched == parent() && event->type() == QEvent::Hide && !m_rehosting) {
            rehost();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        p.fillPath(path, m_background);
    }

private:
    // The dialog it showed over closed: the message stays for the rest of its
    // time over the window beneath, or over the dialog still open in front of
    // it (a dialog the closed one stood over).
    void rehost() {
        QWidget *host = parentWidget();
        QWidget *next = host && host->parentWidget() ? host->parentWidget()->window() : nullptr;
        while (next && !next->isVisible()) {
            next = next->parentWidget() ? next->parentWidget()->window() : nullptr;
        }
        if (QWidget *front = frontDialogOver(next, host)) {
            next = front;
        }
        if (!next || !m_timer->isActive()) {
            dismiss();
            return;
        }
        moveOnto(next);
    }

    void place() {
        auto *host = parentWidget();
        if (!host) {
            return;
        }
        const int width = qMax(120, qMin(host->width() - 32, 560));
        const int height = qMax(48, heightForWidth(width));
        const int bottom = freeBottom(host);
        const int gap = bottom < host->height() ? 8 : 24;
        setGeometry((host->width() - width) / 2, bottom - height - gap, width, height);
        // Cut to its rounded shape: over a dialog's window that no compositor
        // blends, the corners show what is behind, not black.
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    QColor m_background;
    bool m_rehosting = false;
    QLabel *m_label = nullptr;
    ClockTimer *m_timer = nullptr;
};

// Whether window stands over `below`: one of the windows it was opened from.
bool standsOver(const QWidget *window, const QWidget *below) {
    for (const QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w != window && w == below) {
            return true;
        }
    }
    return false;
}

// The window the operator is looking at: the context's own window (a dialog
// when the context is inside one), or the dialog open over it that has the
// keyboard; a window that is no longer shown gives its way to the one beneath.
QWidget *messageHost(QWidget *context) {
    if (!context) {
        return nullptr;
    }
    QWidget *w = context->window();
    while (w && !w->isVisible() && w->parentWidget()) {
        w = w->parentWidget()->window();
    }
    if (QWidget *front = frontDialogOver(w)) {
        // (Taken as it opens, before the window manager gives it the keyboard.)
        w = front;
    } else if (QWidget *active = QApplication::activeWindow();
               active && active->isVisible() && standsOver(active, w)) {
        w = active;
    }
    return w;
}

}  // namespace

void QuarvFeedback::showSuccessSnack(QWidget *context, const QString &message, std::chrono::milliseconds duration) {
    show(context, message, Kind::success, duration);
}

void QuarvFeedback::showInfoSnack(QWidget *context, const QString &message, std::chrono::milliseconds duration) {
    show(context, message, Kind::info, duration);
}

void QuarvFeedback::showErrorSnack(QWidget *context, const QString &message, std::chrono::milliseconds duration) {
    show(context, message, Kind::error, duration);
}

void QuarvFeedback::show(QWidget *context, const QString &message, Kind kind, std::chrono::milliseconds duration) {
    QWidget *host = messageHost(context);
    if (!host) {
        return;
    }
    if (Snack *shown = Snack::current()) {
        shown->dismiss();
    }
    for (QWidget *old : host->findChildren<QWidget *>(kSnackName, Qt::FindDirectChildrenOnly)) {
        if (auto *snack = dynamic_cast<Snack *>(old)) {
            snack->dismiss();
        }
    }
    const AppColors &colors = AppColors::current();
    QColor background = colors.inverseSurface;
    QColor foreground = colors.onInverseSurface;
    if (kind == Kind::success) {
        // A green dark enough for white text to read (5:1).
        background = QColor::fromRgba(0xFF15803D);
        foreground = Qt::white;
    } else if (kind == Kind::error) {
        background = colors.error;
        foreground = colors.onError;
    }
    new Snack(host, message, background, foreground, duration);
    if (QuarvFeedbackObserver *observer = AppScope::root().find<QuarvFeedbackObserver>()) {
        observer->shown(Shown{message, kind, duration});
    }
}

QWidget *QuarvFeedback::currentSnack(QWidget *context) {
    QWidget *host = messageHost(context);
    Snack *shown = Snack::current();
    if (!host || !shown || !shown->isVisible()) {
        return nullptr;
    }
    // Over the context's window or one of the windows above or beneath it.
    QWidget *over = shown->window();
    return over == host || standsOver(over, host) || standsOver(host, over) ? shown : nullptr;
}

void QuarvFeedback::standOnFrontWindow(QWidget *front) {
    Snack *shown = Snack::current();
    if (!front || !shown || !shown->isVisible()) {
        return;
    }
    QWidget *over = shown->window();
    if (over != front && outermostWindow(over) == outermostWindow(front)) {
        shown->moveOnto(front);
    }
}

void QuarvFeedback::markWindowFoot(QWidget *bar) {
    if (bar) {
        bar->setProperty(kWindowFootProperty, true);
    }
}

}  // namespace qv
