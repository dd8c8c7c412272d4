#include "presentation/widgets/dialog/quarv_dialog_barrier.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>

#if __has_include(<xcb/xcb.h>) && !defined(Q_OS_WIN)
#include <QLibrary>
#include <xcb/xcb.h>
#define QV_DIALOG_BARRIER_XCB 1
#endif

#include <cstdlib>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

std::function<bool()> &translucentWindowsProbe() {
    static std::function<bool()> probe;
    return probe;
}

#ifdef QV_DIALOG_BARRIER_XCB

// The connection Qt's X11 platform opened; null on any other platform.
xcb_connection_t *x11Connection() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen of the display's name (":0.1" is screen 1), 0 by default.
int x11ScreenNumber() {
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    const qsizetype colon = display.lastIndexOf(u':');
    const qsizetype dot = display.indexOf(u'.', colon + 1);
    bool ok = false;
    const int screen = dot > colon && colon >= 0 ? display.mid(dot + 1).toInt(&ok) : 0;
    return ok ? screen : 0;
}

// libxcb is already in the process (Qt's X11 platform runs on it); its
// functions are looked up there, so the program does not link it.
struct XcbCalls {
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_get_selection_owner) selectionOwner = nullptr;
    decltype(&xcb_get_selection_owner_reply) selectionOwnerReply = nullptr;
    bool ok() const { return internAtom && internAtomReply && selectionOwner && selectionOwnerReply; }
};

const XcbCalls &xcbCalls() {
    static const XcbCalls calls = [] {
        XcbCalls out;
        QLibrary library(u"xcb"_s, 1);
        out.internAtom = reinterpret_cast<decltype(out.internAtom)>(library.resolve("xcb_intern_atom"));
        out.internAtomReply = reinterpret_cast<decltype(out.internAtomReply)>(library.resolve("xcb_intern_atom_reply"));
        out.selectionOwner =
            reinterpret_cast<decltype(out.selectionOwner)>(library.resolve("xcb_get_selection_owner"));
        out.selectionOwnerReply =
            reinterpret_cast<decltype(out.selectionOwnerReply)>(library.resolve("xcb_get_selection_owner_reply"));
        return out;
    }();
    return calls;
}

// Whether a window owns the screen's compositing-manager selection; none
// when it could not be read.
std::optional<bool> x11CompositorRunning() {
    xcb_connection_t *connection = x11Connection();
    const XcbCalls &calls = xcbCalls();
    if (!connection || !calls.ok()) {
        return std::nullopt;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x11ScreenNumber());
    xcb_intern_atom_reply_t *atom = calls.internAtomReply(
        connection, calls.internAtom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (!atom) {
        return std::nullopt;
    }
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) {
        return false;  // no client ever named it: nobody owns it
    }
    xcb_get_selection_owner_reply_t *owner =
        calls.selectionOwnerReply(connection, calls.selectionOwner(connection, selection), nullptr);
    if (!owner) {
        return std::nullopt;
    }
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

class BarrierPressFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    BarrierPressFilter(QWidget *host, std::function<void()> pressed)
        : m_host(host), m_pressed(std::move(pressed)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~BarrierPressFilter() override {
        if (QCoreApplication *app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType != "xcb_generic_event_t" || !m_host || !m_pressed) {
            return false;
        }
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) != XCB_BUTTON_PRESS) {
            return false;
        }
        const auto *press = reinterpret_cast<const xcb_button_press_event_t *>(event);
        if (press->detail == XCB_BUTTON_INDEX_1 && press->event == static_cast<xcb_window_t>(m_host->winId())) {
            // Qt drops the press (the host is blocked); the barrier answers it
            // once the event is handled.
            QMetaObject::invokeMethod(this, [this] {
                if (m_pressed) {
                    m_pressed();
                }
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> m_host;
    std::function<void()> m_pressed;
};

#endif

}  // namespace

bool composesTranslucentWindows(const QString &platformName, std::optional<bool> compositorRunning) {
    if (platformName != u"xcb"_s) {
        return true;
    }
    return compositorRunning.value_or(true);
}

bool platformComposesTranslucentWindows() {
    if (const auto &probe = translucentWindowsProbe()) {
        return probe();
    }
    const QString platform = QGuiApplication::platformName();
    std::optional<bool> running;
#ifdef QV_DIALOG_BARRIER_XCB
    if (platform == u"xcb"_s) {
        running = x11CompositorRunning();
    }
#endif
    return composesTranslucentWindows(platform, running);
}

void setTranslucentWindowsProbe(std::function<bool()> probe) { translucentWindowsProbe() = std::move(probe); }

QuarvDialogBarrierOverlay::QuarvDialogBarrierOverlay(QWidget *host, QColor shade)
    : QWidget(host), m_host(host), m_shade(shade) {
    setObjectName(u"quarvDialogBarrier"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (m_host) {
        m_host->installEventFilter(this);
    }
    cover();
}

void QuarvDialogBarrierOverlay::cover() {
    if (m_host) {
        setGeometry(m_host->rect());
    }
    raise();
}

void QuarvDialogBarrierOverlay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_shade);
}

bool QuarvDialogBarrierOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host) {
        if (event->type() == QEvent::Resize) {
            cover();
        } else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
            // A part the host gains later (a notice, a page) stays under the shade.
            QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QObject *watchBarrierPresses(QWidget *host, std::function<void()> pressed) {
#ifdef QV_DIALOG_BARRIER_XCB
    // Only Qt's X11 platform hands X11 events to the filter.
    if (host) {
        return new BarrierPressFilter(host, std::move(pressed));
    }
#else
    Q_UNUSED(host);
    Q_UNUSED(pressed);
#endif
    return new QObject;
}

}  // namespace qv
