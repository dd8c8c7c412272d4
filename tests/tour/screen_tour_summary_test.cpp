// The purchase's summary as a person meets it in a narrow window: logged in by
// keys against the seeded yard, two lines typed into the purchase (32.780,5 kg
// of clean copper wire, a total above R$ 1.000.000,00), then the window made
// 800 and 600 pixels wide. Each stop is looked at as the main tour looks at
// its stops, with a picture under <build>/tour, and each figure of the summary
// reads whole inside its label and the window.

#include "async_helpers.h"
#include "fake_service.h"
#include "screen_checks.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core_ui/window/desktop_window.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class SummaryTour : public ProgramTour {
protected:
    SummaryTour() : ProgramTour({.prefix = QStringLiteral("resumo-"), .known = kNarrowWindow}) {}

    // What else a window 600 pixels wide cuts, beside the summary: the top
    // bar's chips, the form's captions and buttons, and the operation row,
    // which scrolls sideways under the next column.
    static inline const QList<KnownFault> kNarrowWindow{
        {"compra-600px", "clipped-text", "tenantChipLabel", "the top bar's chips are cut at 600 px"},
        {"compra-600px", "clipped-text", "versionBadgeLabel", "the top bar's chips are cut at 600 px"},
        {"compra-600px", "clipped-text", "topBarUserName", "the top bar's user name is cut at 600 px"},
        {"compra-600px", "outside", "updateAction", "the update chip overflows its place at 600 px"},
        {"compra-600px", "clipped-text", "Quantidade", "the form's captions are cut at 600 px"},
        {"compra-600px", "clipped-text", "Valor unit", "the form's captions are cut at 600 px"},
        {"compra-600px", "clipped-text", "balanceiroVinculoButton", "the buttons under the summary are cut at 600 px"},
        {"compra-600px", "clipped-text", "purchasePaymentManagementButton",
         "the buttons under the summary are cut at 600 px"},
        {"compra-600px", "covered", "OperationRowButton", "the operation row scrolls sideways under its own bar at 600 px"},
    };

    void SetUp() override {
        ProgramTour::SetUp();
        if (IsSkipped()) {
            return;
        }
        serveTheYard([this] {
            service.setFallback(
                [](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404); });
        });
    }

    // Each figure of the summary whole: its text as wide as its label at most,
    // the label inside the window.
    static void expectFiguresWhole(QWidget *window, SummaryInfoPanel *panel) {
        for (const char *name : {"summaryOrder", "summaryWeight", "summaryItems", "summaryTotalValue"}) {
            SCOPED_TRACE(name);
            auto *label = panel->findChild<QLabel *>(QString::fromLatin1(name));
            ASSERT_TRUE(label && label->isVisible());
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << label->text().toStdString();
            const QRect place(label->mapTo(window, QPoint(0, 0)), label->size());
            EXPECT_TRUE(window->rect().contains(place)) << label->text().toStdString();
        }
    }
};

TEST_F(SummaryTour, ThePurchaseSummaryReadsWholeAt800And600Pixels) {
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    PurchaseSection *purchase = shownPurchaseSection();
    ASSERT_TRUE(purchase);
    settle();

    const QString wire = QStringLiteral("Fio de cobre limpo");
    ASSERT_NO_FATAL_FAILURE(addPurchaseLine(window, purchase, wire, QStringLiteral("32780,5")));
    ASSERT_NO_FATAL_FAILURE(addPurchaseLine(window, purchase, wire, QStringLiteral("2")));
    settle();
    SummaryInfoPanel *panel = purchase->summaryPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("summaryWeight"))->text(), QStringLiteral("32.782,50 KG"));
    auto before = windowsNow();
    stop(QStringLiteral("compra-tela-cheia"), before, {}, window);
    expectFiguresWhole(window, panel);

    window->showNormal();
    for (const int width : {800, 600}) {
        SCOPED_TRACE(width);
        before = windowsNow();
        window->resize(width, 700);
        ASSERT_TRUE(waitUntil([&] { return window->width() == width; }, 10000ms)) << window->width();
        settle();
        stop(QStringLiteral("compra-%1px").arg(width), before, {}, window);
        expectFiguresWhole(window, panel);
    }
}

}  // namespace
