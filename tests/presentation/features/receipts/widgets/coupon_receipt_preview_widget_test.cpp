/*
 * Checks the on-screen receipt widget by what it shows and by what it has computed. Building the
 * content is asynchronous, so the tests wait for it before reading it. One test draws the widget
 * into an image and has zbarimg read the QR codes back, and the other follows a restricted
 * purchase and the rebuild after its options change.
 */
#include "async_helpers.h"
#include "pdf_tools.h"
#include "qt_printers.h"

#include "presentation/features/receipts/widgets/coupon_receipt_preview_widget.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The figures agree: 12,50 × 3,80 is 47,50, and three such lines make 142,50. The PIX key, its
// type and the beneficiary are filled in so that a payment code can be built.
CouponData previewWidgetReceipt() {
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.headerLines = {u"CNPJ: 11.222.333/0001-81"_s};
    data.operation = u"compra"_s;
    data.orderNumber = u"4587"_s;
    data.authenticationCode = u"AB12CD"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    for (int i = 0; i < 3; ++i) {
        CouponLine line;
        line.material = u"Material %1"_s.arg(i + 1);
        line.quantity = u"12,50 KG"_s;
        line.unitPrice = u"R$ 3,80"_s;
        line.total = u"R$ 47,50"_s;
        data.lines.append(line);
    }
    data.itemCount = 3;
    data.total = 142.5;
    data.pixKey = u"12345678909"_s;
    data.pixKeyType = u"cpf"_s;
    data.pixBeneficiaryName = u"José Ferreira"_s;
    data.pixIncludeAmountInQr = true;
    data.footerMessage = defaultFooterMessageFor(u"compra"_s);
    return data;
}

// A real PNG, made in memory, so that the logo can be decoded; the buffer writes straight into the
// returned array.
QByteArray previewWidgetLogo() {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The preview drawn as it shows on screen, at twice the pixels.
QImage previewWidgetGrab(CouponReceiptPreviewWidget &preview) {
    // With twice the pixels and a device pixel ratio of 2 the painter still works in the widget's
    // own units, so the layout is unchanged while the QR modules get sharper for the reader.
    QImage image(preview.size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    preview.render(&painter);
    return image;
}

}  // namespace

TEST(CouponReceiptPreviewWidget, AnEightyMillimetreReceiptScansToItsOrderAndPixCodes) {
    // Without the external reader the test is skipped, not failed.
    if (!PdfTools::available(u"zbarimg"_s)) {
        GTEST_SKIP() << "zbarimg is not installed";
    }
    CouponData data = previewWidgetReceipt();
    data.logoBytes = previewWidgetLogo();
    CouponReceiptPreviewWidget preview({.data = data,
                                        .format = CouponFormat::mm80,
                                        .layoutOverride = CouponLayoutSettings::defaultsFor(CouponFormat::mm80)
                                                              .copyWith(CouponAuthDisplay::qrAndCode)});
    // The content is empty until the first build is over, and dereferencing it before then would
    // be undefined.
    ASSERT_TRUE(waitUntil([&] { return preview.content().has_value(); }));
    const thermal_preview::Content &content = *preview.content();
    ASSERT_TRUE(content.pixPayload);
    EXPECT_TRUE(content.showLogoHeader);
    EXPECT_EQ(preview.width(), 302 + 24);
    EXPECT_NEAR(preview.fontSize(), 9.79, 0.005);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"preview.png"_s);
    ASSERT_TRUE(previewWidgetGrab(preview).save(path));
    // All symbologies are switched off and then QR alone is switched on, so stray bars in the
    // picture cannot be read as other codes. Raw output leaves out the type prefix, which lets the
    // texts be compared whole.
    const auto out = PdfTools::run(u"zbarimg"_s, {u"--quiet"_s, u"--raw"_s, u"-Sdisable"_s, u"-Sqrcode.enable"_s, path});
    ASSERT_TRUE(out) << "no code was read from " << path.toStdString();
    // The reader prints one code per line, so the comparison holds for payloads without line
    // breaks. Their order does not matter.
    const QStringList read = QString::fromUtf8(*out).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(read.contains(*content.pixPayload)) << read;
    EXPECT_TRUE(read.contains(content.orderQrText)) << read;
}

TEST(CouponReceiptPreviewWidget, ARestrictedPurchaseShowsNoPixCodeAndNoLogo) {
    CouponData data = previewWidgetReceipt();
    data.restrictedPurchase = true;
    data.logoBytes = previewWidgetLogo();
    // The logo is present and explicitly enabled, so its absence below can only come from the
    // restriction.
    data.companyStyle.showLogo = true;
    CouponReceiptPreviewWidget preview({.data = data, .format = CouponFormat::mm58});
    ASSERT_TRUE(waitUntil([&] { return preview.content().has_value(); }));
    EXPECT_FALSE(preview.content()->pixPayload);
    EXPECT_FALSE(preview.content()->showLogoHeader);
    // The restriction removes the payment code but leaves the order's own QR code.
    EXPECT_TRUE(preview.content()->showOrderQr);
    EXPECT_NEAR(preview.fontSize(), 10.73, 0.005);

    // A change of the options rebuilds it; the earlier receipt stays meanwhile.
    CouponReceiptPreviewWidget::Options options = preview.options();
    options.data.restrictedPurchase = false;
    preview.setOptions(options);
    // Read right after the change and without waiting, so this is still the earlier content.
    EXPECT_TRUE(preview.content().has_value());
    // Waiting for has_value() would return at once with the old content, so the end of the rebuild
    // is awaited here.
    ASSERT_TRUE(waitUntil([&] { return !preview.isRebuilding(); }));
    EXPECT_TRUE(preview.content()->pixPayload);
    EXPECT_TRUE(preview.content()->showLogoHeader);
}
