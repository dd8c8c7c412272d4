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
#include <utility>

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
    decltype(&xcb_query_extension) queryExtension = nullptr;
    decltype(&xcb_query_extension_reply) queryExtensionReply = nullptr;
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
        out.queryExtension = reinterpret_cast<decltype(out.queryExtension)>(library.resolve("xcb_query_extension"));
        out.queryExtensionReply =
            reinterpret_cast<decltype(out.queryExtensionReply)>(library.resolve("xcb_query_extension_reply"));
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

// The major opcode of the X Input extension on this connection, which tells
// its events among the generic ones; none where it is missing.
std::optional<uint8_t> xinputOpcode() {
    xcb_connection_t *connection = x11Connection();
    const XcbCalls &calls = xcbCalls();
    if (!connection || !calls.queryExtension || !calls.queryExtensionReply) {
        return std::nullopt;
    }
    static const QByteArray name("XInputExtension");
    xcb_query_extension_reply_t *reply = calls.queryExtensionReply(
        connection, calls.queryExtension(connection, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (!reply) {
        return std::nullopt;
    }
    const std::optional<uint8_t> opcode =
        reply->present ? std::optional<uint8_t>(reply->major_opcode) : std::optional<uint8_t>();
    std::free(reply);
    return opcode;
}

// The start of an X Input 2 device event as it comes on the wire (a generic
// event): the fields a button press is told by.
struct XInput2DeviceEvent {
    uint8_t responseType;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t eventType;
    uint16_t deviceId;
    uint32_t time;
    uint32_t detail;
    uint32_t root;
    uint32_t event;
    uint32_t child;
};
static_assert(sizeof(XInput2DeviceEvent) == 32, "an X Input 2 device event starts with 32 bytes");
constexpr uint16_t kXInput2ButtonPress = 4;

// The window and the button of a press, a core one or, as Qt's X11 platform
// takes the pointer through the X Input extension where the server has it,
// an X Input 2 one; none for any other event.
std::optional<std::pair<uint32_t, uint32_t>> pressOf(const xcb_generic_event_t *event) {
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_BUTTON_PRESS) {
        const auto *press = reinterpret_cast<const xcb_button_press_event_t *>(event);
        return std::pair<uint32_t, uint32_t>(press->event, press->detail);
    }
    if (type == XCB_GE_GENERIC) {
        static const std::optional<uint8_t> opcode = xinputOpcode();
        const auto *generic = reinterpret_cast<const XInput2DeviceEvent *>(event);
        if (opcode && generic->extension == *opcode && generic->eventType == kXInput2ButtonPress) {
            return std::pair<uint32_t, uint32_t>(generic->event, generic->detail);
        }
    }
    return std::nullopt;
}

class BarrierPressFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    BarrierPressFilter(std::function<QList<QWidget *>()> windows, std::function<void()> pressed)
        : m_windows(std::move(windows)), m_pressed(std::move(pressed)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~BarrierPressFilter() override {
        if (QCoreApplication *app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType != "xcb_generic_event_t" || !m_windows || !m_pressed) {
            return false;
        }
        const std::optional<std::pair<uint32_t, uint32_t>> press =
            pressOf(static_cast<const xcb_generic_event_t *>(message));
        if (press && press->second == XCB_BUTTON_INDEX_1 && dims(press->first)) {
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
    bool dims(uint32_t window) const {
        for (QWidget *dimmed : m_windows()) {
            if (dimmed && dimmed->internalWinId() && window == static_cast<xcb_window_t>(dimmed->internalWinId())) {
                return true;
            }
        }
        return false;
    }

    std::function<QList<QWidget *>()> m_windows;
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

QObject *watchBarrierPresses(std::function<QList<QWidget *>()> windows, std::function<void()> pressed) {
#ifdef QV_DIALOG_BARRIER_XCB
    // Only Qt's X11 platform hands X11 events to the filter.
    if (windows) {
        return new BarrierPressFilter(std::move(windows), std::move(pressed));
    }
#else
    Q_UNUSED(windows);
    Q_UNUSED(pressed);
#endif
    return new QObject;
}

}  // namespace qv
