// Stops of the screen tour for who is paid: the purchase's preselected payee
// (a bank account) in its banner and cleared by its close button, and an
// order's PIX data as a dialog on the yard's 1366x768 screen and as a page of
// its own in a window 760 wide. The program's window as main() builds it, on
// an X server of its own with a window manager (tests/tools/run_with_display.sh),
// against the seeded yard; at each stop the screen checks of the tour and a
// picture under <build>/tour.

#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"
#include "seeded_yard.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/features/orders/widgets/order_details_flow.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/routing/app_router.h"
#include "presentation/shell/drawer_entry_tile.h"
#include "presentation/widgets/selection/selection_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class PayeeScreenTour : public ProgramTour {
protected:
    PayeeScreenTour() : ProgramTour({.prefix = QStringLiteral("pagamento-"), .known = kOrderDetailsMoneyContrastFaults}) {}

    // The seeded yard, with the supplier Sucataria Boa Vista paid into Maria
    // Souza's bank account and its purchase 5306 paid by PIX to José da Silva.
    void seedTheYard() {
        serveTheYard([this] {
            service.on("GET", QStringLiteral("/api/clients/Sucataria Boa Vista"),
                       FakeReply::json(QJsonObject{{"id", 11}, {"nome", "Sucataria Boa Vista"}, {"pagamento_id", 31}}));
            service.on("GET", QStringLiteral("/api/usuarios-pagamento/31"),
                       FakeReply::json(QJsonObject{
                           {"data", QJsonObject{{"id", 31},
                                                {"nome_completo", "Maria Souza"},
                                                {"cpf_cnpj", "123.456.789-09"},
                                                {"conta_principal", QJsonObject{{"id", 310},
                                                                                {"banco_nome", "Banco do Brasil"},
                                                                                {"banco_codigo", "001"},
                                                                                {"agencia", "1234"},
                                                                                {"conta", "567890"},
                                                                                {"tipo_conta", "corrente"}}}}}}));
            serveBoaVistaPurchase(service, QStringLiteral("5306"));
            servePixPaymentToJose(service, QStringLiteral("5306"));
        });
    }
};

TEST_F(PayeeScreenTour, ThePreselectedBankAccountPayeeAndTheOrdersPixDataAtBothWidths) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    // The purchase: the supplier chosen by keys in its picker.
    appRouterProvider(AppScope::root()).go(QStringLiteral("/sales"));
    PurchaseSection *section = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (section = shownAnywhere<PurchaseSection>()) != nullptr; }, 15000ms));
    settle();
    ASSERT_TRUE(section->supplierButton());
    clickThroughWindow(section->supplierButton());
    QuarvDialogRoute *picker = waitForRoute(QStringLiteral("Selecionar fornecedor"));
    ASSERT_TRUE(picker);
    settle();
    typeAtPersonsPace(picker, QStringLiteral("Sucataria"));
    pumpEvents(400ms);
    settle();
    stop(QStringLiteral("compra-selecionar-fornecedor"), windowsNow(), {picker});
    // A click on the row shown for the name takes it.
    auto *view = picker->findChild<SelectionDialogView *>();
    ASSERT_TRUE(view && view->listView());
    ASSERT_EQ(view->pageLabels(), QStringList{QStringLiteral("Sucataria Boa Vista")});
    QListView *list = view->listView();
    const QRect rowRect = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(list->window(), rowRect.center()));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));

    auto *name = section->findChild<QLabel *>(QStringLiteral("purchasePaymentBannerName"));
    auto *detail = section->findChild<QLabel *>(QStringLiteral("purchasePaymentBannerDetail"));
    auto *banner = section->findChild<QWidget *>(QStringLiteral("purchasePaymentBannerSlot"));
    ASSERT_TRUE(name && detail && banner);
    // (The payee's name as the yard's records show it, in capitals.)
    ASSERT_TRUE(waitUntil(
        [&] { return name->isVisible() && name->text().compare(QStringLiteral("Maria Souza"), Qt::CaseInsensitive) == 0; },
        15000ms))
        << name->text().toStdString();
    settle();
    EXPECT_TRUE(detail->isVisible());
    EXPECT_TRUE(detail->text().startsWith(QStringLiteral("Banco do Brasil · Conta "))) << detail->text().toStdString();
    EXPECT_TRUE(detail->text().contains(QStringLiteral("56789"))) << detail->text().toStdString();
    EXPECT_TRUE(findLabel(banner, QStringLiteral("Pagamento pré-selecionado para finalizar")));
    stop(QStringLiteral("compra-beneficiario-conta-pre-selecionado"), windowsNow());

    auto *clear = section->findChild<QAbstractButton *>(QStringLiteral("purchasePaymentBannerClear"));
    ASSERT_TRUE(clear && clear->isVisible());
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Limpar seleção"));
    clickThroughWindow(clear);
    ASSERT_TRUE(waitUntil([&] { return !banner->isVisible(); }, 5000ms));
    settle();
    stop(QStringLiteral("compra-selecao-limpa"), windowsNow());

    // The order's PIX data on the full screen: a dialog.
    OrdersDetailsScreen *details = openOrder(window, QStringLiteral("5306"), QStringLiteral("orderDetailsPix"));
    ASSERT_TRUE(details);
    stop(QStringLiteral("pedido-5306-detalhes"), windowsNow());
    clickThroughWindow(details->findChild<QAbstractButton *>(QStringLiteral("orderDetailsPix")));
    QuarvDialogRoute *pix = waitForRoute(QStringLiteral("Dados PIX do pedido"));
    ASSERT_TRUE(pix);
    settle();
    EXPECT_TRUE(findButton(pix, QStringLiteral("Copiar código")));
    stop(QStringLiteral("pedido-dados-pix-1366"), windowsNow(), {pix});
    pressKeyThroughWindow(pix, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms));

    // A window 760 wide: the PIX data is a page of the whole window.
    window->showNormal();
    window->resize(760, 740);
    ASSERT_TRUE(waitUntil([&] { return window->width() == 760; }, 5000ms)) << window->width();
    settle();
    stop(QStringLiteral("pedido-5306-detalhes-760"), windowsNow());
    QAbstractButton *pixButton = details->findChild<QAbstractButton *>(QStringLiteral("orderDetailsPix"));
    ASSERT_TRUE(pixButton && pixButton->isVisible());
    clickThroughWindow(pixButton);
    QWidget *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = shownAnywhere<QWidget>(QStringLiteral("orderPixPage"))) != nullptr; },
                          5000ms));
    settle();
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "a page, not a dialog";
    EXPECT_GE(page->width(), window->width() - 1);
    stop(QStringLiteral("pedido-dados-pix-760"), windowsNow());
    QAbstractButton *close = page->findChild<QAbstractButton *>(QStringLiteral("orderPixPageClose"));
    ASSERT_TRUE(close);
    clickThroughWindow(close);
    ASSERT_TRUE(waitUntil([&] { return !shownAnywhere<QWidget>(QStringLiteral("orderPixPage")); }, 5000ms));
    settle();
}

}  // namespace
