// The barrier behind a dialog where the platform composes no translucent
// windows (X11 without a compositing manager): the host window dims itself
// with a child overlay and the dialog's window keeps only the dialog's shape,
// so the screen behind stays visible; with a compositor, as always.
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"

#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_barrier.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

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

    QCoro::Task<std::optional<QVariant>> open(const QString &title, QWidget *context = nullptr) {
        return showQuarvDialog(context ? context : &host, title, QuarvDialogType::info, {.message = u"Tudo certo."_s});
    }

    // A point of a dialog's surface where nothing but the surface is drawn:
    // just inside its top edge, past its rounded corner.
    static QPoint onTheSurface(QuarvDialogRoute *route) {
        const QRect box = route->contentGeometry();
        return box.topLeft() + QPoint(qRound(QuarvDialogRoute::kCornerRadius) + 12, 3);
    }

    // What the route shows there, with whatever stands over it in its window.
    static QColor seenOnTheSurface(QuarvDialogRoute *route) {
        return route->grab().toImage().pixelColor(onTheSurface(route));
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

// A content that paints nothing of its own (a plain widget with a label, as
// some sheets are) stands on the dialog's surface colour in both modes: not
// on black where no compositor blends the window, not on the screen behind
// where one does.
TEST_F(QuarvDialogBarrierTest, AContentThatPaintsNoSurfaceStandsOnTheDialogsSurface) {
    // (A window of its own: the fixture's style sheet would paint the label.)
    QWidget plain;
    plain.resize(900, 700);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    for (const bool composed : {false, true}) {
        setTranslucentWindowsProbe([composed] { return composed; });
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(new QLabel(u"Comprovantes - Pedido 812"_s));
        content->setMinimumSize(420, 200);
        auto showing = showQuarvDialogRoute(&plain, content);
        QPointer<QuarvDialogRoute> route = waitForRoute(u"Comprovantes - Pedido 812"_s);
        ASSERT_TRUE(route) << composed;
        const QRect box = route->contentGeometry();
        const QImage drawn = route->grab().toImage();
        for (const QPoint at : {box.topLeft() + QPoint(40, 4), box.center(), box.bottomRight() - QPoint(40, 4),
                                box.topLeft() + QPoint(4, box.height() / 2)}) {
            const QColor seen = drawn.pixelColor(at);
            EXPECT_EQ(seen.alpha(), 255) << composed << " at " << at.x() << "," << at.y();
            EXPECT_TRUE(coloursNear(seen, QuarvDialogRoute::surfaceColor(), 2))
                << composed << " at " << at.x() << "," << at.y() << ": " << seen.name(QColor::HexArgb).toStdString();
        }
        route->closeWith(std::nullopt);
        runTask(std::move(showing));
    }
}

// Where no compositor runs, the dialog's window is cut to the dialog; a
// notice given from inside it stands at the window's foot, outside the
// dialog: the cut takes the notice in for as long as it shows, and only
// then.
TEST_F(QuarvDialogBarrierTest, WithoutACompositorTheCutTakesInANoticeForAsLongAsItShows) {
    setTranslucentWindowsProbe([] { return false; });
    auto showing = open(u"Aviso"_s);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Aviso"_s);
    ASSERT_TRUE(route);
    const QRegion dialogOnly = route->mask();
    QuarvFeedback::showInfoSnack(route->content(), u"Login já cadastrado."_s);
    QPointer<QWidget> snack = QuarvFeedback::currentSnack(route->content());
    ASSERT_TRUE(snack);
    ASSERT_EQ(snack->window(), route.data());
    const QRect notice = snack->geometry();
    EXPECT_FALSE(dialogOnly.intersects(notice)) << "the notice stands beside the dialog";
    // All of it but the rounded corners, which show what is behind.
    for (const QPoint at : {notice.center(), notice.topLeft() + QPoint(8, 8), notice.bottomRight() - QPoint(8, 8),
                            QPoint(notice.left() + 1, notice.center().y())}) {
        EXPECT_TRUE(route->mask().contains(at)) << at.x() << "," << at.y();
    }
    EXPECT_FALSE(route->mask().contains(notice.topLeft()));
    EXPECT_TRUE(route->mask().contains(route->contentGeometry().center()));

    // A notice that replaces it, then none: the cut follows.
    QuarvFeedback::showErrorSnack(route->content(), u"Informe o nome e o código do perfil, por favor, e salve."_s);
    QPointer<QWidget> next = QuarvFeedback::currentSnack(route->content());
    ASSERT_TRUE(next);
    ASSERT_TRUE(waitUntil([&] { return !snack; }));
    EXPECT_TRUE(route->mask().contains(next->geometry().center()));
    next->hide();
    EXPECT_EQ(route->mask(), dialogOnly);
    route->closeWith(std::nullopt);
    runTask(std::move(showing));
}

// Where no compositor runs, a dialog opened over another one dims it as the
// screen behind is dimmed (a compositor dims it under the upper dialog's
// translucent window): the lower dialog's surface reads darker than the upper
// one's, whose edge then shows against it, and the lower one keeps its own
// shape. The same when the upper dialog is opened over the lower one's own
// window rather than over the outermost window.
TEST_F(QuarvDialogBarrierTest, WithoutACompositorADialogOverADialogDimsTheOneBeneath) {
    setTranslucentWindowsProbe([] { return false; });
    const QColor surface = QuarvDialogRoute::surfaceColor();
    auto lowerShowing = open(u"Finalizar compra"_s);
    QPointer<QuarvDialogRoute> lower = waitForRoute(u"Finalizar compra"_s);
    ASSERT_TRUE(lower);
    ASSERT_TRUE(coloursNear(seenOnTheSurface(lower), surface, 2)) << seenOnTheSurface(lower).name().toStdString();
    const QRegion lowerShape = lower->mask();
    const int hostOnce = host.grab().toImage().pixelColor(10, 10).lightness();

    for (const bool overItsOwnWindow : {false, true}) {
        SCOPED_TRACE(overItsOwnWindow ? "opened over the lower dialog's window" : "opened over the outermost window");
        QCoro::Task<std::optional<QVariant>> upperShowing =
            showQuarvDialog(lower->content(), u"Confirmar finalização"_s, QuarvDialogType::confirm,
                            {.message = u"Deseja finalizar a compra?"_s, .useRootNavigator = !overItsOwnWindow});
        QPointer<QuarvDialogRoute> upper = waitForRoute(u"Confirmar finalização"_s);
        ASSERT_TRUE(upper);
        ASSERT_NE(upper, lower);
        EXPECT_EQ(upper->host(), overItsOwnWindow ? static_cast<QWidget *>(lower.data()) : &host);

        const QColor dimmed = seenOnTheSurface(lower);
        EXPECT_LT(dimmed.lightness(), surface.lightness() - 60)
            << "the dialog beneath reads " << dimmed.name().toStdString() << " on a surface of "
            << surface.name().toStdString();
        EXPECT_NE(dimmed, QColor(Qt::black));
        EXPECT_TRUE(coloursNear(seenOnTheSurface(upper), surface, 2)) << seenOnTheSurface(upper).name().toStdString();
        EXPECT_EQ(lower->mask(), lowerShape) << "the dialog beneath keeps its own shape";
        EXPECT_LT(host.grab().toImage().pixelColor(10, 10).lightness(), hostOnce)
            << "the screen behind both is dimmed under each";

        upper->closeWith(std::nullopt);
        runTask(std::move(upperShowing));
        ASSERT_TRUE(waitUntil([&] { return !upper; }));
        EXPECT_TRUE(coloursNear(seenOnTheSurface(lower), surface, 2))
            << "once the upper dialog closes: " << seenOnTheSurface(lower).name().toStdString();
        EXPECT_TRUE(lower->findChildren<QuarvDialogBarrierOverlay *>().isEmpty());
        EXPECT_EQ(lower->mask(), lowerShape);
    }
    lower->closeWith(std::nullopt);
    runTask(std::move(lowerShowing));
}

// A notice given just before a dialog comes up (a record saved, then a
// question about it) stands above the new dialog's barrier, whole and in its
// own colours, in both modes; a notice given while the dialog is up goes
// there too. When the dialog closes, the notice returns to the window
// beneath: the dialog still open there, when there is one, not the screen
// under that dialog's barrier.
TEST_F(QuarvDialogBarrierTest, ANoticeGivenAsADialogComesUpStandsAboveItsBarrier) {
    const QString saved = u"Cadastro criado com sucesso."_s;
    for (const bool composed : {false, true}) {
        SCOPED_TRACE(composed ? "with a compositor" : "without a compositor");
        setTranslucentWindowsProbe([composed] { return composed; });
        QuarvFeedback::showSuccessSnack(&host, saved);
        QPointer<QWidget> snack = QuarvFeedback::currentSnack(&host);
        ASSERT_TRUE(snack);
        ASSERT_EQ(snack->window(), &host);

        auto asking = open(u"Atualizar preços"_s);
        QPointer<QuarvDialogRoute> question = waitForRoute(u"Atualizar preços"_s);
        ASSERT_TRUE(question);
        ASSERT_TRUE(snack);
        EXPECT_EQ(snack->window(), question.data()) << "the notice stays under the question's barrier";
        EXPECT_TRUE(snack->isVisible());
        if (!composed) {
            EXPECT_TRUE(question->mask().contains(snack->geometry().center()));
        }
        // The window as it draws the notice: its own green behind white text.
        const QRect notice = snack->geometry().adjusted(8, 8, -8, -8);
        const GrabbedContrast read = grabbedContrast(question->grab(notice).toImage());
        EXPECT_GE(read.ratio, 4.5) << "the notice reads " << read.ratio << ":1 on "
                                   << read.background.name().toStdString();

        // A later notice from the screen beneath shows over the question too.
        QuarvFeedback::showInfoSnack(&host, u"Preços mantidos."_s);
        QPointer<QWidget> later = QuarvFeedback::currentSnack(&host);
        ASSERT_TRUE(later);
        EXPECT_EQ(later->window(), question.data());

        // A dialog over the question, and a notice from it: once it closes,
        // the notice stands over the question, not under its barrier.
        auto over = open(u"Detalhes"_s, question->content());
        QPointer<QuarvDialogRoute> details = waitForRoute(u"Detalhes"_s);
        ASSERT_TRUE(details);
        EXPECT_EQ(later ? later->window() : nullptr, details.data());
        QuarvFeedback::showInfoSnack(details->content(), u"Copiado."_s);
        QPointer<QWidget> copied = QuarvFeedback::currentSnack(details->content());
        ASSERT_TRUE(copied);
        details->closeWith(std::nullopt);
        runTask(std::move(over));
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->window(), question.data()) << "the notice went under the question's barrier";
        EXPECT_TRUE(copied->isVisible());

        question->closeWith(std::nullopt);
        runTask(std::move(asking));
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->window(), &host);
        copied->hide();
    }
}

// A bottom sheet lowered to half the room keeps only its surface in the cut:
// above it is the barrier the host paints, not an unpainted black band.
TEST_F(QuarvDialogBarrierTest, WithoutACompositorABottomSheetIsCutToItsSurface) {
    setTranslucentWindowsProbe([] { return false; });
    auto showing = showQuarvBottomSheet(&host, new QLabel(u"Registros"_s), 0.5, 0.5);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Registros"_s);
    ASSERT_TRUE(route);
    auto *sheet = qobject_cast<QuarvBottomSheet *>(route->content());
    ASSERT_TRUE(sheet);
    const QRect surface = sheet->surfaceRect().translated(sheet->pos());
    EXPECT_TRUE(route->mask().contains(surface.center()));
    EXPECT_FALSE(route->mask().contains(QPoint(surface.center().x(), surface.top() - 20)));
    sheet->setExtent(1.0);
    const QRect risen = sheet->surfaceRect().translated(sheet->pos());
    EXPECT_TRUE(route->mask().contains(QPoint(risen.center().x(), surface.top() - 20)))
        << "the cut follows the surface as it rises";
    route->closeWith(std::nullopt);
    runTask(std::move(showing));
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
// A tap on the dimmed dialog beneath the one in front reaches the X server
// as a press on that dialog's window (Qt gives it to no widget: it is
// blocked): the front dialog answers it as a tap on its barrier.
TEST_F(QuarvDialogBarrierTest, ATapOnTheDimmedDialogBeneathClosesTheDismissibleOneInFront) {
    setTranslucentWindowsProbe([] { return false; });
    auto kept = showQuarvDialogRoute(&host, new QLabel(u"Finalizar compra"_s),
                                     QuarvRouteOptions{.barrierDismissible = false});
    QPointer<QuarvDialogRoute> lower = waitForRoute(u"Finalizar compra"_s);
    ASSERT_TRUE(lower);
    auto showing = open(u"Aviso"_s);
    QPointer<QuarvDialogRoute> upper = waitForRoute(u"Aviso"_s);
    ASSERT_TRUE(upper);
    xcb_button_press_event_t press{};
    press.response_type = XCB_BUTTON_PRESS;
    press.detail = XCB_BUTTON_INDEX_1;
    press.event = static_cast<xcb_window_t>(lower->winId());
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &press, &result);
    EXPECT_TRUE(waitUntil([&] { return !upper || !upper->isVisible(); })) << "the dialog in front stays open";
    if (upper && upper->isVisible()) {
        upper->closeWith(std::nullopt);
    }
    EXPECT_FALSE(runTask(std::move(showing)).has_value());
    EXPECT_TRUE(lower && lower->isVisible()) << "only the dialog in front answers";
    lower->closeWith(std::nullopt);
    runTask(std::move(kept));
}
#endif
