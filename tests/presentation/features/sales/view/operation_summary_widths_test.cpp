// The summary above each section's lines, read off the operation window as a
// person sees it on the narrow and wide screens of the yards: every figure
// (the order number, the weight, the item count, the total and the partner's
// profit) whole, at the panel's own size, inside its label and the window.

#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/partner/view/partner_section.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/sale/view/sale_section.h"
#include "presentation/features/sales/view/sales_shell_route_host.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/auto_scroll_text.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/routing/app_router.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Long enough to overflow the panel's counterparty text at all three widths, which the purchase
// test checks by its sliding. It serves as supplier, client and partner, so the figures are
// measured beside the same crowded line in the three sections.
const QString kLongSupplier = u"Cooperativa de Reciclagem dos Catadores do Vale do Paraíba Ltda"_s;

// Where the pixels of the pen's colour lie in the window's picture of the
// label: the ink of its text, antialiased edges left out.
QRect inkOf(QWidget *window, QLabel *label) {
    // The picture is taken from the window and not from the label, so what an ancestor clips or
    // another widget covers is missing from it too. Grabbing the label itself would paint it whole
    // and hide the cut.
    const QRect place(label->mapTo(window, QPoint(0, 0)), label->size());
    const QImage picture = window->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    const QColor pen = label->palette().color(QPalette::WindowText);
    // The bounds start inside out, so the first matching pixel sets all four. If none matches,
    // right stays -1 and the return below gives an invalid rectangle.
    int left = picture.width();
    int right = -1;
    int top = picture.height();
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The largest difference of the three channels decides, not their sum. With a black
            // pen a pixel of (40, 40, 40) is at distance 40 and counts as ink, while a grey edge
            // of (90, 90, 90) is left out.
            const int distance = std::max({std::abs(pixel.red() - pen.red()), std::abs(pixel.green() - pen.green()),
                                           std::abs(pixel.blue() - pen.blue())});
            if (distance <= 48) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A QRect built from two corners includes both, so left 3 and right 12 give a width of 10. The
    // empty QRect is invalid, and expectWhole turns that into "nothing drawn".
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// One figure of the panel: the label that shows it and the size it is drawn at.
struct Figure {
    // The object name of the child in the panel. expectFiguresWhole looks it up as Latin-1, so it
    // must match the name the panel gives the widget.
    const char *name;
    int pixels;  // 0: the application's own font
};

// Signs a manager in, then keeps one real window per test and moves it through locations and
// widths. Lines go straight into the controller; only the painted result is read from the widgets.
// expectFiguresWhole finds the labels and hands them one by one to expectWhole.
class OperationSummaryWidthsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function. The macro stops this
        // one too, so the lines below don't run on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        // Seven digits make the order number a wide figure. The tests wait for this very value in
        // the controller's state before they measure.
        service.on(u"GET"_s, u"/api/orders/next-number"_s, FakeReply::json(QJsonObject{{"nextNumber", 1048576}}));
        saveTestSession(u"token-1"_s, u"1007"_s);
        AuthPreferences::saveUserId(7);
        permissionServiceProvider().setFromLogin(true, {}, true, u"gerente"_s);
        UserAccount user;
        user.userId = 7;
        user.usuarioLogin = u"operador"_s;
        user.fullName = u"Operador do Pátio"_s;
        user.privilegio = u"gerente"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = user;
        // Session, user id and rights are stored before the state turns authenticated, so whatever
        // reacts to the new state finds them in place. The pump then lets those reactions run.
        AppScope::root().get<AuthController>().setState(state);
        pumpEvents(20ms);
    }

    void TearDown() override {
        // The window goes before the router that was attached to it. With both gone, the next
        // openAt starts from a fresh window and a fresh router.
        window.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(20ms);
    }

    SalesController &controller() { return AppScope::root().get<SalesController>(); }

    // The operation window alone on the screen, `width` pixels wide, at the location.
    SalesShellScreen *openAt(int width, const QString &location) {
        // Built at the first call and reused by the later ones, so a test also covers a window
        // that is resized while it lives. The router is attached once, after the window is
        // exposed.
        if (!window) {
            window = std::make_unique<QStackedWidget>();
            window->resize(width, 720);
            window->show();
            // This is EXPECT because the function returns a pointer, and a gtest ASSERT compiles
            // only in a function returning void.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            AppScope::root().get<AppRouter>().attach(window.get());
        }
        window->resize(width, 720);
        appRouterProvider(AppScope::root()).go(location);
        settle();
        // Null when the router shows some other kind of page. Callers therefore wrap openAt in
        // ASSERT_TRUE.
        auto *page = qobject_cast<SalesShellRoutePage *>(appRouterProvider(AppScope::root()).currentPage());
        return page ? page->shellScreen() : nullptr;
    }

    void settle() {
        pumpEvents(60ms);
        // Objects given to deleteLater go here at once. Otherwise a replaced page could still be
        // found by the searches through children and through all widgets. The second pump lets the
        // layout react to their going.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pumpEvents(20ms);
    }

    // The figure's label reads whole on screen: laid out at the panel's size
    // in a label as wide as its text, the label inside the panel and the
    // window and not clipped by them, and its ink as wide and as tall as the
    // text at that size.
    void expectWhole(SummaryInfoPanel *panel, QLabel *label, QWidget *box, int pixels, const QString &what) {
        SCOPED_TRACE(what.toStdString() + " \"" + label->text().toStdString() + "\"");
        ASSERT_TRUE(label->isVisible());
        // The expected font is built from the wanted size and not taken over from the label. A
        // label that shrank its font to fit is thus still measured against the full size. Family
        // and weight come from the label when a pixel size is given.
        const QFont expected = pixels > 0 ? [&] {
            QFont font = label->font();
            font.setPixelSize(pixels);
            return font;
        }()
                                          : QApplication::font();
        // A QFont holds its size either in pixels or in points, and pixelSize() is -1 for a font
        // set in points. So fixed sizes are compared in pixels and the application's font in
        // points.
        if (pixels > 0) {
            EXPECT_EQ(label->font().pixelSize(), pixels);
        } else {
            EXPECT_EQ(label->font().pointSizeF(), QApplication::font().pointSizeF());
        }
        const QFontMetrics metrics(expected);
        const QString text = label->text();
        // The box is what limits the text: the label itself for a plain label, the viewport for a
        // sliding one, whose label may be wider than what shows.
        EXPECT_LE(metrics.horizontalAdvance(text), box->width()) << "the text is wider than its box";
        EXPECT_LE(metrics.height(), box->height()) << "the text is taller than its box";
        const QRect inWindow(box->mapTo(window.get(), QPoint(0, 0)), box->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << "the box leaves the window";
        const QRect inPanel(box->mapTo(panel, QPoint(0, 0)), box->size());
        EXPECT_TRUE(panel->rect().contains(inPanel)) << "the box leaves the panel";
        // The visible region leaves out what ancestors clip. Equal rectangles mean that no edge of
        // the box is cut, which the two containment checks above can't tell about containers in
        // between.
        EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << "the box is cut by what holds it";

        const QRect ink = inkOf(window.get(), label);
        // The tight rectangle encloses the glyphs alone, without the side bearings and line
        // spacing that advance and height include, so it compares with the ink.
        const QRect tight = metrics.tightBoundingRect(text);
        ASSERT_TRUE(ink.isValid()) << "nothing drawn";
        // The margins allow for the soft edges inkOf drops. For text 100 wide and 12 tall, the ink
        // must span at least 85 by 9 pixels.
        EXPECT_GE(ink.width(), tight.width() * 85 / 100) << "drawn narrower than the whole text: cut or shrunk";
        EXPECT_GE(ink.height(), tight.height() * 75 / 100) << "drawn shorter than the panel's size";
    }

    void expectFiguresWhole(const QList<Figure> &figures) {
        auto *panel = shownAnywhere<SummaryInfoPanel>();
        ASSERT_TRUE(panel);
        for (const Figure &figure : figures) {
            const QString name = QString::fromLatin1(figure.name);
            // Hidden widgets of the same name are passed over; among several visible ones the last
            // found is taken. With none, the assert below names the missing figure and ends the
            // check.
            QWidget *found = nullptr;
            for (QWidget *child : panel->findChildren<QWidget *>(name)) {
                if (child->isVisible()) {
                    found = child;
                }
            }
            ASSERT_TRUE(found) << figure.name;
            // A figure may be a sliding text or a plain label. The sliding one must not overflow,
            // and it is measured by its viewport, since its label could be wide enough while only
            // part of it shows.
            if (auto *sliding = qobject_cast<AutoScrollText *>(found)) {
                EXPECT_FALSE(sliding->overflows()) << figure.name << " slides instead of reading whole";
                expectWhole(panel, sliding->label(), sliding->viewport(), figure.pixels, name);
            } else {
                auto *label = qobject_cast<QLabel *>(found);
                ASSERT_TRUE(label) << figure.name;
                expectWhole(panel, label, label, figure.pixels, name);
            }
        }
    }

    template <typename T>
    static T *shownAnywhere() {
        // The search covers the whole application, not just the test's window, and returns the
        // first visible match in an order Qt doesn't promise. It is meant for types shown once at
        // a time.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *t = qobject_cast<T *>(widget); t && t->isVisible()) {
                return t;
            }
        }
        return nullptr;
    }

    std::unique_ptr<QStackedWidget> window;
};

const int kWidths[] = {1366, 800, 600};

TEST_F(OperationSummaryWidthsTest, ThePurchaseAndSaleFiguresReadWholeAtEveryWidth) {
    // 32.780,5 kg of copper: a total above R$ 100.000,00.
    controller().selectSupplier(kLongSupplier);
    // 32780.5 × 3.5 is 114731.75 and the second line adds 0.5 × 2 = 1, so the total is 114732.75
    // and the weight 32781. The sale below has the first line alone.
    controller().addPurchaseLine(u"Cobre"_s, 1, 32780.5, 3.5, {.pularCapturaDvr = true});
    controller().addPurchaseLine(u"Alumínio"_s, 2, 0.5, 2, {.pularCapturaDvr = true});
    controller().selectClient(kLongSupplier);
    controller().addSaleLine(u"Cobre"_s, 1, 32780.5, 3.5, {.pularCapturaDvr = true});
    const QList<Figure> figures{
        {"summaryOrder", 14}, {"summaryWeight", 14}, {"summaryItems", 18}, {"summaryTotalValue", 22}};
    for (const int width : kWidths) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(openAt(width, u"/sales?submenu=purchase"_s));
        ASSERT_TRUE(waitUntil([] { return shownAnywhere<PurchaseSection>() != nullptr; }));
        ASSERT_TRUE(waitUntil([this] { return controller().state().nextOrderNumber == 1048576; }));
        settle();
        // A content minimum larger than the request would push the window wider. The narrow rounds
        // would then measure a wider window and pass for nothing.
        ASSERT_EQ(window->width(), width);
        auto *panel = shownAnywhere<PurchaseSection>()->summaryPanel();
        EXPECT_EQ(panel->findChild<QLabel *>(u"summaryWeight"_s)->text(), u"32.781,00 KG"_s);
        EXPECT_TRUE(panel->findChild<QLabel *>(u"summaryTotalValue"_s)->text().endsWith(u"114.732,75"_s));
        EXPECT_TRUE(panel->counterpartyText()->isSliding()) << "the supplier's long name slides";
        expectFiguresWhole(figures);

        ASSERT_TRUE(openAt(width, u"/sales?submenu=sale"_s));
        ASSERT_TRUE(waitUntil([] { return shownAnywhere<SaleSection>() != nullptr; }));
        settle();
        expectFiguresWhole(figures);
    }

    // Figures that grow while the narrow window shows them make room again.
    ASSERT_TRUE(openAt(600, u"/sales?submenu=purchase"_s));
    ASSERT_TRUE(waitUntil([] { return shownAnywhere<PurchaseSection>() != nullptr; }));
    // This line weighs 932780.5 and costs 3264731.75. Added to the earlier 32781 and 114732.75,
    // that gives 965561.5 and 3379464.5. The page isn't reopened, so the panel has to lay itself
    // out again in place.
    controller().addPurchaseLine(u"Cobre"_s, 1, 932780.5, 3.5, {.pularCapturaDvr = true});
    settle();
    auto *panel = shownAnywhere<PurchaseSection>()->summaryPanel();
    EXPECT_EQ(panel->findChild<QLabel *>(u"summaryWeight"_s)->text(), u"965.561,50 KG"_s);
    EXPECT_TRUE(panel->findChild<QLabel *>(u"summaryTotalValue"_s)->text().endsWith(u"3.379.464,50"_s));
    expectFiguresWhole(figures);
}

// The operation buttons keep their whole labels at every width: where the
// section is too narrow for them the row scrolls sideways, its scrollbar
// below the buttons, and the last button comes whole into view.
TEST_F(OperationSummaryWidthsTest, TheOperationButtonsKeepTheirWholeLabelsAndScrollSidewaysWhenNarrow) {
    controller().selectSupplier(kLongSupplier);
    controller().addPurchaseLine(u"Cobre"_s, 1, 30, 3.5, {.pularCapturaDvr = true});
    controller().selectClient(kLongSupplier);
    controller().addSaleLine(u"Cobre"_s, 1, 30, 3.5, {.pularCapturaDvr = true});
    const QStringList labels{u"Adicionar"_s, u"Lote"_s, u"Cancelar"_s, u"Finalizar"_s};
    for (const QString &location : {u"/sales?submenu=purchase"_s, u"/sales?submenu=sale"_s}) {
        for (const int width : kWidths) {
            SCOPED_TRACE(location.toStdString() + " at " + std::to_string(width));
            ASSERT_TRUE(openAt(width, location));
            QAbstractButton *last = nullptr;
            // The pointer is cleared at each try, since a page replaced between two tries would
            // leave it pointing at a deleted button.
            ASSERT_TRUE(waitUntil([&] {
                last = nullptr;
                for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
                    if (button->isVisible() && button->text() == labels.last()) {
                        last = button;
                    }
                }
                return last != nullptr;
            }));
            settle();
            // Three steps up from a button: the row widget that holds it, the scroll area's
            // viewport, the scroll area. With any other nesting the cast gives null and the assert
            // stops the test.
            auto *strip = qobject_cast<QScrollArea *>(last->parentWidget()->parentWidget()->parentWidget());
            ASSERT_TRUE(strip) << "the buttons stand in a scrolling row";
            QScrollBar *bar = strip->horizontalScrollBar();
            if (width == 1366) {
                EXPECT_FALSE(bar->isVisible()) << "the wide window holds the row";
            }
            for (const QString &label : labels) {
                QAbstractButton *button = findButton(strip, label);
                ASSERT_TRUE(button) << label.toStdString();
                EXPECT_GE(button->width(), button->sizeHint().width()) << label.toStdString() << " is cut";
                // At 800 and 600 the scrollbar may or may not appear; the check applies when it
                // does. Both heights are taken in the strip's coordinates: a button at 4 with
                // height 36 ends at 40, and a bar starting at 40 passes.
                if (bar->isVisible()) {
                    const int bottom = button->mapTo(strip, QPoint(0, button->height())).y();
                    EXPECT_LE(bottom, bar->mapTo(strip, QPoint(0, 0)).y()) << "the scrollbar covers " << label.toStdString();
                }
            }
            // Without overflow the maximum is 0, so nothing moves and the last button must already
            // be whole.
            bar->setValue(bar->maximum());
            settle();
            EXPECT_EQ(last->visibleRegion().boundingRect(), last->rect()) << "the row scrolls to its last button";
            bar->setValue(0);
        }
    }
}

TEST_F(OperationSummaryWidthsTest, ThePartnersFiguresReadWholeAtEveryWidth) {
    controller().selectPartner(kLongSupplier);
    // Bought at 3 and sold at 6.5, the 32780.5 KG leave 3.5 each: the profit of 114731.75 that the
    // total shows below.
    controller().addPartnerLine(u"Cobre"_s, 1, 3, 32780.5, 6.5);
    const QList<Figure> figures{{"summaryOrder", 16},
                                {"summaryTotalValue", 16},
                                {"summaryWeight", 0},
                                {"summaryItems", 0}};
    for (const int width : kWidths) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(openAt(width, u"/sales?submenu=partner"_s));
        ASSERT_TRUE(waitUntil([] { return shownAnywhere<PartnerSection>() != nullptr; }));
        ASSERT_TRUE(waitUntil([this] { return controller().state().nextOrderNumber == 1048576; }));
        settle();
        ASSERT_EQ(window->width(), width);
        auto *panel = shownAnywhere<PartnerSection>()->findChild<SummaryInfoPanel *>();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->findChild<QLabel *>(u"summaryWeight"_s)->text(), u"Peso Total: 32780,50 KG"_s);
        EXPECT_TRUE(panel->findChild<QLabel *>(u"summaryTotalValue"_s)->text().endsWith(u"114.731,75"_s));
        expectFiguresWhole(figures);
    }
}

}  // namespace
