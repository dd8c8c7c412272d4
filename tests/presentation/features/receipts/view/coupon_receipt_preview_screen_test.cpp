/*
 * Drives the coupon preview screen in two ways: through openCouponPreview inside a routed window,
 * and as a widget built directly from its options. The first test starts the opening as a
 * coroutine, waits for the screen to appear, switches formats with clicks and then goes back,
 * which lets the coroutine finish. The others build the screen on the stack and read its getters
 * to check sample toggles, format fallback and the stored A4 template. Receipt data comes from one
 * shared fixture function.
 */
#include "async_helpers.h"
#include "qt_printers.h"
#include "routed_window.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/receipts/widgets/coupon_pdf_preview.h"
#include "presentation/features/receipts/widgets/coupon_receipt_preview_widget.h"
#include "utils/preferences/coupon_preferences.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A purchase with a single line whose quantity of 1,00 KG at R$ 30,00 gives the total of 30, so
// line, item count and total agree.
CouponData receiptScreenPurchase() {
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.operation = u"compra"_s;
    data.orderNumber = u"701"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    CouponLine line;
    line.material = u"Cobre"_s;
    line.quantity = u"1,00 KG"_s;
    line.unitPrice = u"R$ 30,00"_s;
    line.total = u"R$ 30,00"_s;
    data.lines = {line};
    data.itemCount = 1;
    data.total = 30;
    data.companyStyle.showLogo = false;
    return data;
}

// Returns null when the screen has no button of that name; the first test relies on this to prove
// that the toggles were not created.
QPushButton *receiptScreenButton(QWidget *screen, const QString &name) { return screen->findChild<QPushButton *>(name); }

}  // namespace

TEST(CouponReceiptPreviewScreen, OpenedFromAFinalizeItOffersTheRollsAndA4InThatOrder) {
    RoutedWindow window;
    window.resize(900, 800);
    window.show();
    bool closed = false;
    // The context and the flag are passed as parameters, not captured: parameters live in the
    // coroutine's frame, while captures would die with the temporary lambda as soon as this
    // statement ends.
    spawn([](QWidget *context, bool &done) -> QCoro::Task<> {
        co_await openCouponPreview(context, receiptScreenPurchase(), CouponFormat::a4, u"Comprovante - Pedido 701"_s);
        done = true;
    }(window.stack()->currentWidget(), closed));
    CouponReceiptPreviewScreen *screen = nullptr;
    // The condition assigns the pointer as well as testing it, so the screen is known to exist
    // from here on.
    ASSERT_TRUE(waitUntil([&] { return (screen = window.findChild<CouponReceiptPreviewScreen *>()) != nullptr; }));
    EXPECT_EQ(screen->currentFormat(), CouponFormat::a4);
    EXPECT_EQ(screen->formats(), (QList<CouponFormat>{CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4}));
    ASSERT_TRUE(screen->formatSegment(CouponFormat::mm58));
    EXPECT_EQ(screen->formatSegment(CouponFormat::mm58)->text(), u"58 mm"_s);
    EXPECT_TRUE(screen->formatSegment(CouponFormat::a4)->isChecked());
    // No sample toggles from a finalize; A4 shows the PDF.
    EXPECT_FALSE(receiptScreenButton(screen, u"couponPreviewSamplePix"_s));
    // The PDF is built asynchronously, so the page's size may only be checked once a page is
    // there.
    ASSERT_TRUE(waitUntil([&] { return screen->a4View()->pageCount() == 1; }));
    // The page takes the view's room, up to its maximum width.
    EXPECT_EQ(screen->a4View()->width(), screen->a4View()->maximumWidth());

    click(screen->formatSegment(CouponFormat::mm58));
    EXPECT_EQ(screen->currentFormat(), CouponFormat::mm58);
    EXPECT_EQ(screen->thermalView()->options().format, CouponFormat::mm58);
    EXPECT_FALSE(closed);
    // Going back ends the co_await in the coroutine above, which then sets the flag. The screen
    // pointer is not used after this click.
    click(window.findChild<QAbstractButton *>(u"couponReceiptPreviewBack"_s));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
}

TEST(CouponReceiptPreviewScreen, TheSampleTogglesDressOnlyTheThermalReceipt) {
    CouponReceiptPreviewScreen screen({.data = receiptScreenPurchase(),
                                       .initialFormat = CouponFormat::mm80,
                                       .title = u"Pré-visualização do cupom"_s,
                                       .showSampleToggles = true});
    screen.show();
    QPushButton *samplePix = receiptScreenButton(&screen, u"couponPreviewSamplePix"_s);
    QPushButton *pixCut = receiptScreenButton(&screen, u"couponPreviewPixCut"_s);
    ASSERT_TRUE(samplePix && pixCut);
    EXPECT_EQ(samplePix->text(), u"PIX exemplo"_s);

    // "Corte PIX" with "PIX exemplo" off turns both on.
    click(pixCut);
    // Both values hold after one click, because a cut before the PIX part presupposes that the
    // part is shown.
    EXPECT_TRUE(screen.samplePix());
    EXPECT_TRUE(screen.pixAfterCut());
    EXPECT_EQ(samplePix->text(), u"Ocultar PIX"_s);
    EXPECT_EQ(pixCut->text(), u"Ocultar corte"_s);
    EXPECT_TRUE(screen.thermalView()->options().showSamplePix);
    EXPECT_TRUE(screen.thermalView()->options().pixAfterCut);
    // "Ocultar PIX" turns both off.
    click(samplePix);
    EXPECT_FALSE(screen.samplePix());
    EXPECT_FALSE(screen.pixAfterCut());

    // Leaving the rolls clears them; the toggles are not offered on A4.
    click(pixCut);
    click(screen.formatSegment(CouponFormat::a4));
    // isVisibleTo leaves aside whether the screen's own window is visible, so it tells whether the
    // toggle itself is hidden within the screen.
    EXPECT_FALSE(samplePix->isVisibleTo(&screen));
    click(screen.formatSegment(CouponFormat::mm80));
    // The second click on the cut toggle had turned both on again, so false here proves that the
    // trip to A4 cleared them.
    EXPECT_FALSE(screen.samplePix());
    EXPECT_FALSE(screen.pixAfterCut());
    EXPECT_FALSE(screen.thermalView()->options().showSamplePix);
}

TEST(CouponReceiptPreviewScreen, OptionsOfTheCallers) {
    // Formats without the first format asked for: the list's first.
    CouponReceiptPreviewScreen listed({.data = receiptScreenPurchase(),
                                       .initialFormat = CouponFormat::a4,
                                       .formats = QList<CouponFormat>{CouponFormat::mm58, CouponFormat::mm80}});
    EXPECT_EQ(listed.currentFormat(), CouponFormat::mm58);

    // The order details: no QR code on the roll.
    CouponReceiptPreviewScreen details({.data = receiptScreenPurchase(), .initialFormat = CouponFormat::mm80, .omitQrCodes = true});
    EXPECT_FALSE(details.thermalView()->options().showQrCodes);

    // The A4 template is the stored one, also when the screen opens on a roll.
    runTask(CouponPreferences::setTemplateForFormat(CouponFormat::a4, CouponTemplateVariant::tabular));
    // The template is stored before this screen is built, since the next line reads it without
    // waiting.
    CouponReceiptPreviewScreen roll({.data = receiptScreenPurchase(), .initialFormat = CouponFormat::mm80});
    EXPECT_EQ(roll.a4Template(), CouponTemplateVariant::tabular);
}
