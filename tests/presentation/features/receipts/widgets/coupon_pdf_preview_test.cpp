/*
 * Renders receipts in the PDF preview widget and reads page count, text and page size back from
 * the result, then checks the message shown for bytes that are no PDF. The printer picker's label
 * is tested on its own, as a plain function.
 */
#include "async_helpers.h"
#include "qt_printers.h"
#include "service_test_fixture.h"

#include "presentation/features/receipts/widgets/coupon_pdf_preview.h"
#include "presentation/features/receipts/widgets/printer_picker_dialog.h"
#include "utils/pdf/pdf_writer.h"


#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The liability term is switched on, which is what adds the second page on A4. The logo is a
// single byte that cannot be decoded as an image, so rendering has to cope with it.
CouponData receipt() {
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.operation = u"venda"_s;
    data.orderNumber = u"88"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    CouponLine line;
    line.material = u"Aluminio"_s;
    line.quantity = u"5,00 KG"_s;
    line.unitPrice = u"R$ 8,00"_s;
    line.total = u"R$ 40,00"_s;
    data.lines = {line};
    data.itemCount = 1;
    data.total = 40;
    data.logoBytes = QByteArrayLiteral("x");
    data.printTermoResponsabilidade = true;
    return data;
}

class CouponPdfPreviewTest : public ServiceTestFixture {};

}  // namespace

TEST_F(CouponPdfPreviewTest, ShowsEveryPageOfTheReceiptAndItsText) {
    CouponPdfPreview preview;
    preview.resize(500, 700);
    preview.show();
    runTask(preview.showCoupon(CouponFormat::a4, CouponTemplateVariant::standard, receipt(),
                               CouponLayoutSettings::defaultsFor(CouponFormat::a4)));
    EXPECT_EQ(preview.statusText(), QString());
    ASSERT_EQ(preview.pageCount(), 2);  // the receipt, then the term
    const QString second = preview.pageText(1);
    EXPECT_TRUE(second.contains(u"TERMO DE RESPONSABILIDADE"_s)) << second;

    // The same receipt, term flag included, goes into the widget that already shows two pages: the
    // roll gives one page, so the earlier result is replaced.
    runTask(preview.showCoupon(CouponFormat::mm80, CouponTemplateVariant::standard, receipt(),
                               CouponLayoutSettings::defaultsFor(CouponFormat::mm80)));
    ASSERT_EQ(preview.pageCount(), 1);
    EXPECT_NEAR(preview.pagePointSize(0).width(), mmToPt(80), 0.01);
}

TEST_F(CouponPdfPreviewTest, BytesThatAreNoPdfShowAMessage) {
    CouponPdfPreview preview;
    // The failure is reported twice, by the return value and by the status text.
    EXPECT_FALSE(preview.setPdf(QByteArrayLiteral("not a pdf")));
    EXPECT_EQ(preview.statusText(), u"Não foi possível exibir o cupom."_s);
}

TEST(PrinterPickerLabel, MarksTheDefaultPrinter) {
    EXPECT_EQ(printerPickerLabel({u"q1"_s, u"Balcão"_s, true}), u"Balcão (padrão)"_s);
    // A name of blanks counts as no name, so the label falls back to the id.
    EXPECT_EQ(printerPickerLabel({u"q2"_s, u"  "_s, false}), u"q2"_s);
}
