// The receipt of a purchase paid at the cash desk, from the setting to the
// loopback network printer, with the order read from the fake service.
#include "escpos_loopback_printer.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "service_test_fixture.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "presentation/features/caixa/widgets/caixa_payment_receipt_offer.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/receipts/widgets/coupon_pdf_preview.h"
#include "presentation/features/receipts/widgets/coupon_receipt_preview_widget.h"
#include "services/printing/cupom_service.h"
#include "services/printing/escpos_transport.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using OfferTexts = CaixaPaymentReceiptOfferTexts;

// Drives the receipt offer that follows a paid purchase. A test stores preferences, starts the
// offer as a coroutine, answers the question if one is shown, and then compares the service's
// requests, the printer's connections, the snack and the logged lines. The canned order and
// payment() share the number 321, which ties those traces together. Preferences must be stored
// before the offer starts, because they decide whether it asks, prints or stays silent.
class CaixaPaymentReceiptOfferTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1012");
        putInScope<RawPrinter, RecordingRawPrinter>();
        auto settings = std::make_shared<EscPosNetworkSettings>();
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
        // The figures agree with each other: 3 at 30 makes 90, the order's total and also the PIX
        // amount in payment().
        service.on("GET", u"/api/orders/321"_s,
                   FakeReply::json(QJsonObject{{"orderNumber", 321}, {"type", "compra"}, {"total", 90.0},
                                               {"clientName", "Ferro Velho Silva"},
                                               {"items", QJsonArray{QJsonObject{{"material", "Cobre"},
                                                                                {"quantity", 3},
                                                                                {"unitPrice", 30},
                                                                                {"total", 90}}}}}));
        // The sink writes into this fixture, so its id is kept and TearDown removes it. Left
        // registered, a later log line would reach a destroyed object.
        m_sink = addDebugPrintSink([this](const QString &line) { printed.append(line); });
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        removeDebugPrintSink(m_sink);
        // A test stopped by a failed ASSERT can leave its dialog open, and the next test's
        // visibleRoutes() could then find it.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
    }

    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    // The port comes from the running loopback printer, so no fixed port has to be free. A test
    // that leaves this call out has no network printer configured.
    void useNetworkPrinter() {
        save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
        save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
    }

    static CaixaPaymentReceiptInput payment() {
        CaixaPaymentReceiptInput input;
        input.operatorName = u"Marta"_s;
        input.paymentDate = QDateTime(QDate(2026, 3, 4), QTime(9, 5));
        input.orderNumber = u"321"_s;
        input.lookup.kind = u"compra"_s;
        input.lookup.number = u"321"_s;
        input.paymentParts = {QJsonObject{{"method", "PIX"}, {"value", 90}}};
        return input;
    }

    // The coroutine runs up to its first wait as soon as it is called. A test can therefore hold
    // the task, answer the dialog, and only then hand the task to runTask.
    QCoro::Task<> offer() { return offerPaymentReceiptPrint(&host, payment(), SalesLocalDataSource()); }

    // Matches part of a line, anywhere in what was captured so far. A test that runs several
    // offers has to clear the list between them.
    bool logged(const QString &text) const {
        return std::any_of(printed.begin(), printed.end(), [&](const QString &line) { return line.contains(text); });
    }

    QWidget host;
    LoopbackEscPosPrinter printer;
    QStringList printed;

private:
    int m_sink = 0;
};

// The two settings pull apart on purpose: A4 is the preferred format, yet printing at once must go
// out as mm80 without asking.
TEST_F(CaixaPaymentReceiptOfferTest, PrintingAtOnceSendsOneRollStreamEvenWhenA4IsPreferred) {
    useNetworkPrinter();
    save(CouponPreferences::kCashPurchaseFinalizeReceiptKey, u"imprimir"_s);
    save(CouponPreferences::kPreferredFormatKey, u"a4"_s);

    runTask(offer());

    // Wait for the connection to end before reading, or the stream could still be incomplete.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
    EXPECT_EQ(printer.connections(), 1);
    const QByteArray stream = printer.received();
    EXPECT_TRUE(stream.startsWith(QByteArray::fromHex("1b40")));
    EXPECT_TRUE(stream.contains("321"));
    EXPECT_TRUE(logged(u"[caixa] impressao cupom: enviando format=mm80 order=321"_s));
    EXPECT_TRUE(logged(u"format=mm80"_s));
    // One request shows that the order is read once for the whole print, not again for a second
    // format.
    EXPECT_EQ(service.count("GET", u"/api/orders/321"_s), 1);
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_TRUE(waitForSnack(OfferTexts::kSent));
}

// The printer is configured here too, so the zero connections come from the setting and not from
// having nowhere to print.
TEST_F(CaixaPaymentReceiptOfferTest, NeverPrintingShowsAndFetchesNothing) {
    useNetworkPrinter();
    save(CouponPreferences::kCashPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);

    runTask(offer());

    // Checks the whole request list, so a call to some other address would fail the test as well.
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_EQ(printer.connections(), 0);
    EXPECT_TRUE(logged(u"[caixa] impressao cupom: preferencia=nao_imprimir order=321"_s));
}

// With no choice stored for the end of a purchase, the offer asks. The loop answers first with the
// No button, then with Escape.
TEST_F(CaixaPaymentReceiptOfferTest, TheQuestionAnsweredNoOrClosedPrintsNothing) {
    useNetworkPrinter();
    for (const bool close : {false, true}) {
        // Without this, the second pass could be satisfied by a line left over from the first.
        printed.clear();
        auto offering = offer();
        QuarvDialogRoute *route = waitForRoute(OfferTexts::kQuestion);
        ASSERT_TRUE(route);
        // A click outside the card must not count as an answer, which leaves Escape as the way to
        // close it without choosing.
        EXPECT_FALSE(route->barrierDismissible());
        if (close) {
            pressEscape(route);
        } else {
            click(findButton(route, OfferTexts::kNo));
        }
        // Awaited after the answer, since the offer cannot finish while its question is still
        // open.
        runTask(std::move(offering));
        EXPECT_TRUE(logged(close ? u"acao=null/cancel order=321"_s : u"acao=nao order=321"_s)) << close;
    }
    EXPECT_EQ(service.count("GET", u"/api/orders/321"_s), 0);
    EXPECT_EQ(printer.connections(), 0);
}

// The three stages share one fixture and their order matters: the checks for no feedback come
// first, because a message shown by a later stage would make them fail.
TEST_F(CaixaPaymentReceiptOfferTest, ThePaymentsSuccessLineIsSeenWhateverTheSetting) {
    useNetworkPrinter();
    const QString confirmed = u"Pagamento confirmado com sucesso"_s;
    const auto offerTelling = [&] { return offerPaymentReceiptPrint(&host, payment(), SalesLocalDataSource(), confirmed); };

    // Asked: the question itself carries it, shown on screen.
    auto asking = offerTelling();
    QuarvDialogRoute *route = waitForRoute(OfferTexts::kQuestion);
    ASSERT_TRUE(route);
    ASSERT_TRUE(routeShows(route, confirmed));
    // isVisible() stays true for a widget covered by another one, so the visible region is checked
    // too.
    for (QWidget *w : findWidgetsWithText(route, confirmed)) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->visibleRegion().isEmpty()) << "not hidden behind the question's other parts";
    }
    EXPECT_FALSE(lastFeedback()) << "no message behind the question";
    click(findButton(route, OfferTexts::kNo));
    runTask(std::move(asking));
    EXPECT_FALSE(lastFeedback()) << "seen in the question, not told again";

    // Never printed: the message itself. (Set as the settings screen sets it,
    // past the value read for the question.)
    runTask(CouponPreferences::setPurchaseFinalizeReceipt(u"nao_imprimir"_s));
    runTask(offerTelling());
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, confirmed);

    // Printed at once: it leads the print's message, which would replace it.
    runTask(CouponPreferences::setPurchaseFinalizeReceipt(u"imprimir"_s));
    runTask(offerTelling());
    // Both texts must arrive as one message: the payment's line, a full stop and a space, then the
    // print's own line.
    EXPECT_TRUE(waitForSnack(confirmed + u". "_s + OfferTexts::kSent));
    // The two earlier stages printed nothing, so this one connection belongs to the last offer.
    EXPECT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
}

// "Visualizar": each tab of the preview draws with the layout stored for its
// format. The roll's layout merges a material's lines; the A4 layout, left as
// it came, lists each line, and the A4 tab shows them so.
TEST_F(CaixaPaymentReceiptOfferTest, ThePreviewsA4TabDrawsWithTheLayoutStoredForA4) {
    // Two lines of the same material at different prices: 3 at 20 and 2 at 30, 60 each and 120
    // together. Merged, they would be one line with the quantities as (3+2); kept apart, they name
    // Cobre twice.
    service.on("GET", u"/api/orders/321"_s,
               FakeReply::json(QJsonObject{
                   {"orderNumber", 321}, {"type", "compra"}, {"total", 120.0}, {"clientName", "Ferro Velho Silva"},
                   {"items", QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 3}, {"unit", "KG"},
                                                    {"unitPrice", 20}, {"total", 60}},
                                        QJsonObject{{"material", "Cobre"}, {"quantity", 2}, {"unit", "KG"},
                                                    {"unitPrice", 30}, {"total", 60}}}}}));
    // Both roll formats get the opposite mode to A4, so an A4 tab that borrowed a roll's layout
    // would show it in its text.
    CouponLayoutSettings roll;
    roll.itemDisplayMode = CouponItemDisplayMode::groupedByMaterial;
    runTask(CouponPreferences::setLayoutSettings(CouponFormat::mm80, roll));
    runTask(CouponPreferences::setLayoutSettings(CouponFormat::mm58, roll));
    CouponLayoutSettings a4;
    a4.itemDisplayMode = CouponItemDisplayMode::traditional;
    runTask(CouponPreferences::setLayoutSettings(CouponFormat::a4, a4));

    // The preview is a page of the window's router.
    RoutedWindow window;
    window.resize(1000, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto offering = offerPaymentReceiptPrint(&window, payment(), SalesLocalDataSource());
    QuarvDialogRoute *route = waitForRoute(OfferTexts::kQuestion);
    ASSERT_TRUE(route);
    click(findButton(route, OfferTexts::kView));
    CouponReceiptPreviewScreen *preview = nullptr;
    // The page appears some time after the click, so each poll looks it up again and takes a
    // missing or hidden one as not ready.
    ASSERT_TRUE(waitUntil([&] {
        preview = window.findChild<CouponReceiptPreviewScreen *>();
        return preview && preview->isVisible();
    }));
    ASSERT_TRUE(waitUntil([&] { return preview->thermalView()->content().has_value(); }));
    ASSERT_TRUE(preview->formatSegment(CouponFormat::a4));
    click(preview->formatSegment(CouponFormat::a4));
    // Page 0 can only be read once the document has a page, and drawing it is given up to 15
    // seconds.
    ASSERT_TRUE(waitUntil([&] { return preview->a4View()->pageCount() > 0; }, std::chrono::milliseconds(15000)));
    const QString page = preview->a4View()->pageText(0);
    EXPECT_EQ(page.count(u"Cobre"_s), 2) << page.toStdString();
    EXPECT_FALSE(page.contains(u"(3+2)"_s)) << page.toStdString();

    // The preview is closed before the offer is awaited, so the wait does not depend on a page
    // nobody closes.
    preview->closeScreen();
    runTask(std::move(offering));
}

// The failure path starts from the question, as no choice is stored. The preferred mm58 is kept
// here, unlike A4, which goes out as mm80.
TEST_F(CaixaPaymentReceiptOfferTest, APrintFailureClosesTheBusyCardAndShowsTheUserText) {
    // No network printer and no printer of this computer: the roll has
    // nowhere to go.
    save(CouponPreferences::kPreferredFormatKey, u"mm58"_s);
    auto offering = offer();
    QuarvDialogRoute *route = waitForRoute(OfferTexts::kQuestion);
    ASSERT_TRUE(route);
    click(findButton(route, OfferTexts::kPrint));
    runTask(std::move(offering));

    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    EXPECT_TRUE(waitForSnack(CupomService::noThermalPrinterMessage()));
    // Matched only up to "err=", which leaves the wording of the technical error free to change.
    EXPECT_TRUE(logged(u"impressao cupom: falhou order=321 err="_s));
    EXPECT_TRUE(logged(u"enviando format=mm58"_s));
}

}  // namespace
