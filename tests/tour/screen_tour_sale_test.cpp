// The seller's side as a person walks it: logged in by keys against the
// seeded yard, the "Venda" tab, then Menu → Pedidos and Menu → Operações
// (the tab bar and the section shown must agree), and the sale section again
// with a line typed in, its profit read whole. Each stop is looked at as the
// main tour looks at its stops, with a picture under <build>/tour.

#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"
#include "seeded_yard.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "app/point_bootstrap.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/sale/view/sale_section.h"
#include "presentation/features/sales/sale/widgets/sale_line_form.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class SaleTour : public ProgramTour {
protected:
    SaleTour() : ProgramTour({.prefix = QStringLiteral("venda-")}) {}

    void SetUp() override {
        ProgramTour::SetUp();
        if (IsSkipped()) {
            return;
        }
        serveTheYard([this] {
            // The sale price of the client's table for the material chosen.
            service.on("GET", QStringLiteral("/api/price-tables/resolve"),
                       FakeReply::json(QJsonObject{{"salePrice", 76.09}}));
            service.setFallback(
                [](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404); });
        });
    }

    static SalesShellScreen *shellScreen() {
        for (auto *screen : mainDesktopWindow()->findChildren<SalesShellScreen *>()) {
            if (screen->isVisible()) {
                return screen;
            }
        }
        return nullptr;
    }

    // The submenu tabs the window's bar shows now.
    static QTabBar *shownTabs() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QTabBar *tabs : mainDesktopWindow()->findChildren<QTabBar *>(QStringLiteral("topBarSubmenuTabs"))) {
            if (tabs->isVisible()) {
                return tabs;
            }
        }
        return nullptr;
    }

    static QString shownTitle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QLabel *title : mainDesktopWindow()->findChildren<QLabel *>(QStringLiteral("topBarTitle"))) {
            if (title->isVisible()) {
                return title->text();
            }
        }
        return {};
    }

    static bool clickTab(const QString &text) {
        QTabBar *tabs = shownTabs();
        if (!tabs) {
            return false;
        }
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == text) {
                QTest::mouseClick(tabs->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  tabs->mapTo(tabs->window(), tabs->tabRect(i).center()));
                return true;
            }
        }
        return false;
    }
};

TEST_F(SaleTour, BackInTheOperationsFromTheSaleTabAndASaleLineWithItsProfit) {
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    ASSERT_TRUE(waitUntil([] { return shellScreen() != nullptr; }, 30000ms));
    settle();

    // "Venda" on the bar.
    auto before = windowsNow();
    ASSERT_TRUE(waitUntil([] { return shownTabs() != nullptr; }, 15000ms));
    ASSERT_TRUE(clickTab(QStringLiteral("Venda")));
    ASSERT_TRUE(waitUntil([] { return shown<SaleSection>() != nullptr; }, 10000ms));
    settle();
    stop(QStringLiteral("venda"), before);

    // Menu → Pedidos, Menu → Operações: the purchase, and the bar says so.
    ASSERT_TRUE(chooseInMenu(QStringLiteral("Pedidos")));
    ASSERT_TRUE(waitUntil([] { return shellScreen() && shellScreen()->currentView() == SalesView::orders; }, 10000ms));
    settle();
    before = windowsNow();
    ASSERT_TRUE(chooseInMenu(QStringLiteral("Operações")));
    ASSERT_TRUE(waitUntil([] { return shown<PurchaseSection>() != nullptr; }, 10000ms));
    settle();
    stop(QStringLiteral("operacoes-apos-pedidos"), before);
    EXPECT_EQ(shownTitle(), QStringLiteral("Compra"));
    ASSERT_TRUE(shownTabs());
    EXPECT_EQ(shownTabs()->tabText(shownTabs()->currentIndex()), QStringLiteral("Compra"))
        << "the tab bar marks the section on screen";
    EXPECT_FALSE(shown<SaleSection>());

    // The sale again, a line typed in: 2 kg of "Fio de cobre limpo" at the
    // table's 76,09 over its average cost of 41,20.
    ASSERT_TRUE(clickTab(QStringLiteral("Venda")));
    SaleSection *sale = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sale = shown<SaleSection>()) != nullptr; }, 10000ms));
    settle();
    EXPECT_EQ(shownTitle(), QStringLiteral("Venda"));
    SaleLineForm *form = sale->form();
    const std::optional<MaterialItem> copperWire = form->findInCatalogue(QStringLiteral("Fio de cobre limpo"));
    ASSERT_TRUE(copperWire) << "the seeded catalogue has the copper wire";
    form->applyMaterial(*copperWire);
    ASSERT_TRUE(waitUntil([&] { return !form->unitPriceField()->text().isEmpty(); }, 10000ms))
        << "the table's price fills the field";
    clickThroughWindow(form->quantityEdit());
    pressKeyThroughWindow(window, Qt::Key_A, Qt::ControlModifier);
    typeThroughWindow(window, QStringLiteral("2"));
    before = windowsNow();
    clickThroughWindow(sale->addButton());
    ASSERT_TRUE(waitUntil([&] { return sale->linesTable()->rows().size() == 1; }, 10000ms))
        << visibleText(sale).toStdString();
    settle();
    stop(QStringLiteral("venda-com-linha"), before);
    const QStringList texts = sale->linesTable()->shownTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Lucro: R$\u00A069,78"))) << texts.join(u" | ").toStdString();
    EXPECT_EQ(texts.join(u'\n').count(QStringLiteral("Lucro:")), 1) << texts.join(u" | ").toStdString();
}

}  // namespace
