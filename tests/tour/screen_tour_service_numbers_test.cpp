// Stops of the tour on an X server against the stand-in service: the amounts
// and weights the service writes as text, where a person reads them (an
// order's details, the materials screen, a receivable's details and the
// report of what was received).
#include "pdf_tools.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/caixa/widgets/caixa_recebimento_detalhes_dialog.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "utils/access/permission_service.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Puts canned replies into a local service, opens the real screens over them and reads the
// formatted amounts back from labels, a list model or the text of a PDF. Each test registers its
// replies first, because a screen may ask for its data once shown; then it shows its page in the
// fixture's one window, waits for the load and takes a picture. SetUp prepares the session and
// permissions the pages run under, and TearDown closes the dialogs and the window left in the
// shared member.
class ServiceTextNumbersTour : public ServiceTestFixture {
protected:
    void SetUp() override {
        // The skip leaves SetUp before the service fixture starts. GoogleTest still calls TearDown
        // after it, so TearDown has to cope with a window that was never created.
        if (!onTourDisplay()) {
            GTEST_SKIP() << kTourDisplayNeeded;
        }
        // A fatal failure inside the base SetUp returns only from that function; the wrapper makes
        // this one stop too.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1012"_s);
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        // A path with no reply of its own gets a 404 with an empty object, so each test registers
        // just the requests it cares about.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
    }

    void TearDown() override {
        // Dialogs opened over the window are closed while it still exists; the events pumped after
        // the reset let queued work run before the next test.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        window.reset();
        pumpEvents(10ms);
    }

    // The whole screen as a person sees it, under the tour's pictures.
    static void picture(const QString &name) {
        // Gives pending layout and painting time to finish before the screen is grabbed.
        pumpEvents(120ms);
        saveTourPicture(u"numeros-"_s + name);
        std::printf("[tour] numeros-%s\n", qPrintable(name));
    }

    // Its ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    void showFull(QWidget *page) {
        window = std::make_unique<RoutedWindow>(page);
        window->setGeometry(0, 0, 1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<RoutedWindow> window;
};

}  // namespace

// The quantity "1.500" has to be read with a decimal point: 1.5 kg at 4 gives the line's total of
// 6, while 1500 kg would not.
TEST_F(ServiceTextNumbersTour, AnOrderLineOfOneAndAHalfKilograms) {
    service.on("GET", u"/api/orders/78"_s,
               FakeReply::json(QJsonObject{{"orderNumber", "78"}, {"type", "purchase"}, {"total", 6.0},
                                           {"clientName", "Ferro Velho Sul"}}));
    service.on("GET", u"/api/orders/78/details"_s,
               FakeReply::json(QJsonArray{QJsonObject{
                   {"material", "Latinha"}, {"quantidade", "1.500"}, {"unitPrice", 4}, {"total", 6}}}));
    service.on("GET", u"/api/orders/78/payment"_s, FakeReply::json(QJsonObject{}));
    auto *screen = new OrdersDetailsScreen(u"78"_s, {});
    ASSERT_NO_FATAL_FAILURE(showFull(screen));
    ASSERT_TRUE(waitUntil([&] { return screen->controller().state().loaded; }));
    EXPECT_TRUE(waitUntil([&] { return findLabel(screen, u"Itens: 1 | Peso total: 1,50 kg"_s) != nullptr; }));
    picture(u"pedido-peso-com-ponto"_s);
}

// Here the same text "1.500" is a price, and its point groups thousands: the model must hold
// 1500.0, not 1.5.
TEST_F(ServiceTextNumbersTour, AMaterialPricedFifteenHundredReais) {
    service.on("GET", "/api/materials",
               FakeReply::json(QJsonArray{QJsonObject{{"id", "1"}, {"code", "07"}, {"name", "Cobre"},
                                                      {"status", "ativo"}, {"price", "1.500"},
                                                      {"salePrice", "1.234,56"}}}));
    service.on("GET", "/api/price-tables",
               FakeReply::json(QJsonObject{{"tables", QJsonArray{}}, {"materialTables", QJsonObject{}}}));
    service.on("GET", "/api/price-tables/assignments", FakeReply::json(QJsonObject{{"assignments", QJsonObject{}}}));
    auto *screen = new MaterialsScreen;
    bool loaded = false;
    // Connected before the screen is shown, so that a quick load cannot emit the signal unheard.
    QObject::connect(screen, &MaterialsScreen::loaded, screen, [&loaded] { loaded = true; });
    ASSERT_NO_FATAL_FAILURE(showFull(screen));
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    // The lambda holds a reference to a local, while the screen stays in the fixture's window past
    // the end of this body; a later load would write to a dead variable.
    QObject::disconnect(screen, &MaterialsScreen::loaded, screen, nullptr);
    ASSERT_EQ(screen->model()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(
        screen->model()->data(screen->model()->index(0), MaterialsListModel::PurchasePriceRole).toDouble(), 1500.0);
    picture(u"materiais-preco-com-milhar"_s);
}

// The first part carries its amount as "value" (20), the second as "valor" (30). Both must count,
// since 20 + 30 makes the 50 received.
TEST_F(ServiceTextNumbersTour, TheReportOfAPartSentAsValor) {
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    const QString details = u"/api/caixa/recebimentos/9/detalhes"_s;
    service.on("GET", details,
               FakeReply::json(QJsonObject{
                   {"paymentId", 9}, {"saleNumber", "000123"}, {"clientName", "Maria Souza"},
                   {"valorOriginal", 100}, {"valorRecebido", 50}, {"valorPendente", 50},
                   {"partes", QJsonArray{QJsonObject{{"parte", 1}, {"method", "Dinheiro"}, {"value", 20},
                                                     {"caixaId", 7}, {"paidAt", "2025-03-09T10:00:00"}},
                                         QJsonObject{{"parte", 2}, {"method", "Permuta"}, {"valor", 30},
                                                     {"caixaId", 8}, {"paidAt", "2025-03-09T10:05:00"}}}}}));
    ASSERT_NO_FATAL_FAILURE(showFull(new QWidget));
    CaixaRecebimentoDetalhesArgs args;
    args.paymentId = 9;
    args.saleNumber = u"000123"_s;
    args.canEstornar = true;
    args.caixaAberto = true;
    // The dialog's coroutine is started without waiting for its end, which leaves the test free to
    // act on the open dialog.
    spawn(showCaixaRecebimentoDetalhesDialog(window.get(), AppScope::root(), SalesLocalDataSource(), std::move(args)));
    QuarvDialogRoute *route = waitForRoute(u"Detalhes — Venda 000123"_s);
    ASSERT_TRUE(route);
    // The route can be visible before its details have arrived, so the wait is for the second
    // part's text.
    ASSERT_TRUE(waitUntil([&] { return visibleText(route).contains(u"Pagamento 2 · Permuta"_s); }));
    EXPECT_TRUE(visibleText(route).contains(u"R$ 30,00"_s));
    picture(u"recebimento-detalhes-valor"_s);

    QAbstractButton *report = findButton(route, u"Relatório do recebido"_s);
    ASSERT_TRUE(report);
    clickThroughWindow(report);
    PdfPreviewScreen *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Searches all the application's widgets, so the preview is found whichever window holds
        // it.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *found = qobject_cast<PdfPreviewScreen *>(widget); found && found->isVisible()) {
                preview = found;
            }
        }
        return preview != nullptr;
    }));
    // The preview can be on screen before its document is ready; an empty one would leave nothing
    // to extract.
    ASSERT_TRUE(waitUntil([&] { return !preview->currentPdf().isEmpty(); }, 15000ms));
    picture(u"recebimento-relatorio"_s);
    const QString path = PdfTools::writeFile(tourPicturesFolder(), u"numeros-recebido.pdf"_s, preview->currentPdf());
    const QStringList lines = PdfTools::lines(PdfTools::text(path).value_or(QString()));
    // With no matching line, value(0) gives an empty string, so a missing part fails the check
    // instead of indexing out of range.
    EXPECT_TRUE(lines.filter(u"Permuta"_s).value(0).contains(u"R$ 30,00"_s)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(u"Total neste relatorio: R$ 50,00"_s).size(), 1) << lines.join(u'\n').toStdString();
}
