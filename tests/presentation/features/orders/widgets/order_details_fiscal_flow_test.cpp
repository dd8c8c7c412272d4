// The test NF-e emission from a sale's details against the fake fiscal service.
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/fiscal/view/fiscal_documento_detail_screen.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/features/orders/widgets/order_details_fiscal_flow.h"

#include <QJsonArray>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps one order details screen at a time in a shown window, over a fake service that answers 404
// to whatever no test registered. SetUp serves two orders that differ in type, 90 a "venda" and 91
// a "compra", so a test picks its case by the number it passes to open(). Fiscal replies belong to
// each test and are registered before the emission starts, since the emission asks for them
// straight away.
class OrderDetailsFiscalFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion leaves only the function it is in, so without the wrapper SetUp would
        // carry on after a failed base setup.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1012"_s);
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        service.on("GET", u"/api/orders/90"_s,
                   FakeReply::json(QJsonObject{{"orderNumber", "90"}, {"type", "venda"}, {"total", 10.0}}));
        service.on("GET", u"/api/orders/91"_s,
                   FakeReply::json(QJsonObject{{"orderNumber", "91"}, {"type", "compra"}, {"total", 10.0}}));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        window.reset();
    }

    // Registers nothing itself, so the order's reply must already be in place. The new window is
    // built before the assignment destroys the one from the previous call. The checks are EXPECT
    // because ASSERT needs a function that returns void.
    OrdersDetailsScreen *open(const QString &number, bool nfe) {
        auto *screen = new OrdersDetailsScreen(number, OrdersDetailsScreen::Options{.nfeModuleEnabled = nfe});
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(1000, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([&] { return screen->controller().state().loaded; }));
        return screen;
    }

    // isVisibleTo() asks whether the button would show with the screen shown, so the window's own
    // state does not matter. A button that was never created counts as not shown.
    static bool iconShown(OrdersDetailsScreen *screen) {
        auto *icon = screen->findChild<QToolButton *>(u"orderDetailsNfe"_s);
        return icon && icon->isVisibleTo(screen);
    }

    std::unique_ptr<RoutedWindow> window;
};

TEST_F(OrderDetailsFiscalFlowTest, TheIconShowsOnlyForASaleWithTheSwitchOn) {
    EXPECT_TRUE(iconShown(open(u"90"_s, true)));
    // This case and the next each change one condition of the first: the switch goes off for the
    // same sale, then the order is a purchase with the switch on.
    EXPECT_FALSE(iconShown(open(u"90"_s, false)));
    EXPECT_FALSE(iconShown(open(u"91"_s, true)));
}

TEST_F(OrderDetailsFiscalFlowTest, ANotReadyOrderShowsItsPendingPointsAndEmitsNothing) {
    service.on("GET", u"/api/fiscal/nfe/prontidao/90"_s,
               FakeReply::json(QJsonObject{{"pronto", false}, {"message", "Pedido sem dados fiscais"},
                                           {"pendentes", QJsonArray{"CFOP do material", "CPF do cliente"}}},
                               422));
    OrdersDetailsScreen *screen = open(u"90"_s, true);
    // The task is kept and awaited only after the dialog is answered; awaiting it here would wait
    // for a click the test has not made yet.
    auto emitting = screen->emitirNfeDev();
    QuarvDialogRoute *route = waitForRoute(OrderNfeTexts::kPendingTitle);
    ASSERT_TRUE(route);
    auto *text = route->findChild<QLabel *>(u"orderNfeText"_s);
    ASSERT_TRUE(text);
    // The service's message comes first, then a blank line, then one pending point per line in the
    // order of the array.
    EXPECT_EQ(text->text(), u"Pedido sem dados fiscais\n\nCFOP do material\nCPF do cliente"_s);
    click(findButton(route, OrderNfeTexts::kOk));
    runTask(std::move(emitting));
    // Counted after the task has ended, so a POST sent after the dialog closed would be seen too.
    EXPECT_EQ(service.count("POST", u"/api/fiscal/nfe/emitir"_s), 0);
}

TEST_F(OrderDetailsFiscalFlowTest, AnEmittedDocumentIsOfferedAndOpens) {
    service.on("GET", u"/api/fiscal/nfe/prontidao/90"_s, FakeReply::json(QJsonObject{{"pronto", true}}));
    service.on("POST", u"/api/fiscal/nfe/emitir"_s,
               FakeReply::json(QJsonObject{{"ok", true},
                                           {"documento", QJsonObject{{"id", 7}, {"mock", true},
                                                                     {"chave_acesso", "3526"}}}}));
    service.on("GET", u"/api/fiscal/ms/documentos/7"_s,
               FakeReply::json(QJsonObject{
                   {"documento", QJsonObject{{"status", "autorizado"}, {"chave_acesso", "3526"}}},
                   {"eventos", QJsonArray{QJsonObject{{"tipo_evento", "autorizacao"}, {"c_stat", 100}}}}}));
    OrdersDetailsScreen *screen = open(u"90"_s, true);
    auto emitting = screen->emitirNfeDev();
    QuarvDialogRoute *confirm = waitForRoute(OrderNfeTexts::kConfirmTitle);
    ASSERT_TRUE(confirm);
    // No preview: every summary value reads as a dash.
    EXPECT_TRUE(findWidgetWithText(confirm, orderNfeConfirmText(QJsonObject{{"pronto", true}})));
    click(findButton(confirm, OrderNfeTexts::kConfirm));
    QuarvDialogRoute *result = waitForRoute(OrderNfeTexts::kMockTitle);
    ASSERT_TRUE(result);
    EXPECT_EQ(service.lastRequest("POST", u"/api/fiscal/nfe/emitir"_s).json().toObject(),
              (QJsonObject{{"numero_pedido", "90"}}));
    click(findButton(result, OrderNfeTexts::kOpenDocument));
    // The page is looked up again on each poll because it appears only after the click. Waiting
    // for the loading to end matters: the events checked below come with the document's answer.
    ASSERT_TRUE(waitUntil([&] {
        auto *page = window->findChild<FiscalDocumentoDetailScreen *>();
        return page && page->isVisible() && page->documentoId() == 7 && !page->isLoading();
    }));
    // The detail of that document, with its events.
    auto *detail = window->findChild<FiscalDocumentoDetailScreen *>();
    ASSERT_EQ(detail->eventos().size(), 1);
    EXPECT_TRUE(findWidgetWithText(detail, u"autorizacao · 100"_s));
    EXPECT_TRUE(findWidgetWithText(detail, u"Status: autorizado"_s));
    window->router().pop();
    runTask(std::move(emitting));
}

TEST(OrderDetailsNfeOutcomeTest, TitlesStatusesReasonsAndDocumentIds) {
    // No answer at all still gives a full text: status "falha", dashes for the missing values, and
    // an empty last line where a reason would stand.
    const OrderNfeOutcome none = orderNfeOutcome(std::nullopt);
    EXPECT_EQ(none.title, OrderNfeTexts::kFailedTitle);
    EXPECT_EQ(none.text, u"Status: falha\nChave: —\nProtocolo: —\n"_s);
    EXPECT_FALSE(none.documentId);

    // Status and reason come from "requisicao" here, and the id is sent as the string "12" yet is
    // read as the number 12.
    const OrderNfeOutcome failed = orderNfeOutcome(QJsonObject{
        {"ok", false},
        {"requisicao", QJsonObject{{"status", "rejeitada"}, {"erro", "Falta IE"}, {"documento_id", "12"}}}});
    EXPECT_EQ(failed.title, OrderNfeTexts::kFailedTitle);
    EXPECT_TRUE(failed.text.startsWith(u"Status: rejeitada"_s));
    EXPECT_TRUE(failed.text.endsWith(u"\nFalta IE"_s));
    EXPECT_EQ(failed.documentId, 12);

    // Success without the "mock" flag takes the SEFAZ title. An id of 0 or a fractional one such
    // as 4.5 yields no document id.
    const OrderNfeOutcome sefaz = orderNfeOutcome(QJsonObject{{"ok", true}, {"documento", QJsonObject{{"id", 0}}}});
    EXPECT_EQ(sefaz.title, OrderNfeTexts::kSefazTitle);
    EXPECT_FALSE(sefaz.documentId);
    EXPECT_FALSE(orderNfeOutcome(QJsonObject{{"documento", QJsonObject{{"id", 4.5}}}}).documentId);
}

}  // namespace
