// The barrier behind a dialog where the platform composes no translucent
// windows (X11 without a compositing manager): the host window dims itself
// with a child overlay and the dialog's window keeps only the dialog's shape,
// so the screen behind stays visible; with a compositor, as always.
#include "quarv_dialog_test_helpers.h"

#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_barrier.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QLabel>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define QV_BARRIER_TEST_XCB 1
#endif

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

class QuarvDialogBarrierTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.setStyleSheet(u"background: #ffffff;"_s);
        host.setAttribute(Qt::WA_StyledBackground);
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        setTranslucentWindowsProbe({});
    }

    QCoro::Task<std::optional<QVariant>> open(const QString &title) {
        return showQuarvDialog(&host, title, QuarvDialogType::info, {.message = u"Tudo certo."_s});
    }

    QWidget host;
};

}  // namespace

TEST(QuarvDialogBarrierDecision, OnlyX11WithoutACompositorComposesNoTranslucentWindows) {
    const struct {
        QString platform;
        std::optional<bool> compositor;
        bool composes;
    } cases[] = {
        {u"xcb"_s, false, false},
        {u"xcb"_s, true, true},
        // The selection could not be read: as it always was.
        {u"xcb"_s, std::nullopt, true},
        {u"wayland"_s, std::nullopt, true},
        {u"windows"_s, false, true},
        {u"offscreen"_s, std::nullopt, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(composesTranslucentWindows(c.platform, c.compositor), c.composes)
            << c.platform.toStdString() << " " << (c.compositor ? int(*c.compositor) : -1);
    }
}

TEST_F(QuarvDialogBarrierTest, WithoutACompositorTheHostDimsItselfAndTheDialogKeepsItsShape) {
    setTranslucentWindowsProbe([] { return false; });
    auto showing = open(u"Aviso"_s);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Aviso"_s);
    ASSERT_TRUE(route);
    QWidget *overlay = route->barrierOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parentWidget(), &host);
    EXPECT_FALSE(overlay->isWindow());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), host.rect());
    // Above every other part of the host, and no input of its own.
    QWidget *last = nullptr;
    for (QObject *child : host.children()) {
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow()) {
            last = w;
        }
    }
    EXPECT_EQ(last, overlay);
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The dialog's window is cut to the dialog: the host is seen around it,
    // dimmed, neither white nor black.
    const QRect content = route->contentGeometry();
    ASSERT_TRUE(content.isValid());
    EXPECT_EQ(route->mask().boundingRect(), content);
    EXPECT_FALSE(route->mask().contains(QPoint(content.left() - 10, content.top() - 10)));
    const QImage shown = host.grab().toImage();
    const QColor corner = shown.pixelColor(10, 10);
    EXPECT_LT(corner.lightness(), 200) << corner.name().toStdString();
    EXPECT_GT(corner.lightness(), 40) << corner.name().toStdString();

    // The overlay follows the host, and leaves with the dialog.
    host.resize(1000, 720);
    ASSERT_TRUE(waitUntil([&] { return overlay->geometry() == host.rect(); }));
    EXPECT_EQ(route->mask().boundingRect(), route->contentGeometry());
    const QPointer<QWidget> gone(overlay);
    route->closeWith(std::nullopt);
    EXPECT_FALSE(runTask(std::move(showing)).has_value());
    ASSERT_TRUE(waitUntil([&] { return !gone; }));
    EXPECT_EQ(host.grab().toImage().pixelColor(10, 10), QColor(Qt::white));
}

TEST_F(QuarvDialogBarrierTest, WithACompositorTheDialogsWindowIsTheTranslucentBarrier) {
    setTranslucentWindowsProbe([] { return true; });
    auto showing = open(u"Aviso"_s);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Aviso"_s);
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->barrierOverlay());
    EXPECT_TRUE(route->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(route->mask().isEmpty());
    EXPECT_EQ(route->geometry().size(), host.size());
    EXPECT_FALSE(host.findChild<QWidget *>(u"quarvDialogBarrier"_s));
    route->closeWith(std::nullopt);
    EXPECT_FALSE(runTask(std::move(showing)).has_value());
}

#ifdef QV_BARRIER_TEST_XCB
// A press of the left button on the host window, as the X server sends it
// when a person taps the barrier painted there (Qt gives it to no widget: the
// host is blocked): the dialog in front closes when its barrier allows it.
TEST_F(QuarvDialogBarrierTest, ATapOnThePaintedBarrierClosesADismissibleDialog) {
    setTranslucentWindowsProbe([] { return false; });
    const auto tapBarrier = [&](xcb_button_t button) {
        xcb_button_press_event_t press{};
        press.response_type = XCB_BUTTON_PRESS;
        press.detail = button;
        press.event = static_cast<xcb_window_t>(host.winId());
        press.event_x = 10;
        press.event_y = 10;
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &press, &result);
        pumpEvents();
    };

    auto kept = showQuarvDialogRoute(&host, new QLabel(u"Fica"_s), QuarvRouteOptions{.barrierDismissible = false});
    QPointer<QuarvDialogRoute> fixed = waitForRoute(u"Fica"_s);
    ASSERT_TRUE(fixed);
    tapBarrier(XCB_BUTTON_INDEX_1);
    EXPECT_TRUE(fixed && fixed->isVisible()) << "a barrier that does not dismiss keeps the dialog";
    fixed->closeWith(std::nullopt);
    runTask(std::move(kept));

    auto showing = open(u"Aviso"_s);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Aviso"_s);
    ASSERT_TRUE(route);
    tapBarrier(XCB_BUTTON_INDEX_3);
    EXPECT_TRUE(route && route->isVisible()) << "another button is no tap";
    tapBarrier(XCB_BUTTON_INDEX_1);
    EXPECT_FALSE(runTask(std::move(showing)).has_value());
    EXPECT_TRUE(visibleRoutes().isEmpty());
}
#endif
