/*
 * Checks that a PDF reaches the printer byte for byte and that the choice of printer and its
 * failures come back to the caller. CupsPdfPrinter is tried directly against a private cupsd,
 * whose raw queue passes the job on to a listener. printPdfDocument and printCoupon are not given
 * a printer object, so their tests first put recording doubles or a real CupsPdfPrinter into the
 * app scope. The two fixtures with a cupsd keep one server each for their whole suite.
 */
#include "async_helpers.h"
#include "loopback_address.h"
#include "private_cupsd.h"
#include "qt_printers.h"
#include "recording_pdf_printer.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/errors/user_facing_exception.h"
#include "services/printing/coupon_print.h"
#include "services/printing/cups_print_job.h"
#include "services/printing/pdf_printer.h"
#include "utils/pdf/pdf_writer.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray samplePdf() {
    PdfWriter writer;
    writer.addPage(QSizeF(mmToPt(210), mmToPt(297)));
    writer.drawText(56, 56, u"Recibo de teste – ção"_s, PdfFace::helveticaBold, 14);
    writer.drawQrCode(u"QV12P4587"_s, QRectF(56, 100, 120, 120));
    return writer.save();
}

}  // namespace

// One private server for the whole suite: starting cupsd takes a moment.
class CupsPdfPrinterTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. A failed start does not fail here; it leaves
    // its reason in s_skipReason, and an empty reason means the server is up.
    static void SetUpTestSuite() {
        s_cupsd = new PrivateCupsd;
        if (!s_cupsd->start()) {
            s_skipReason = s_cupsd->reason();
        }
    }
    static void TearDownTestSuite() {
        delete s_cupsd;
        s_cupsd = nullptr;
    }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests of this fixture can use
        // s_cupsd without asking again.
        if (!s_skipReason.isEmpty()) {
            GTEST_SKIP() << s_skipReason.toStdString();
        }
    }

    // Static because gtest makes a new fixture object for each test, while the server has to last
    // from the first to the last.
    static PrivateCupsd *s_cupsd;
    static QString s_skipReason;
};

PrivateCupsd *CupsPdfPrinterTest::s_cupsd = nullptr;
QString CupsPdfPrinterTest::s_skipReason;

TEST_F(CupsPdfPrinterTest, PdfArrivesUnchangedAtTheRawQueuesDevice) {
    RawQueueListener device;
    ASSERT_TRUE(s_cupsd->addRawQueue(u"recibos"_s, device.port())) << s_cupsd->reason();
    CupsPdfPrinter printer(s_cupsd->server());

    const QList<PrinterInfo> listed = runTask(printer.printers());
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const PrinterInfo &p) { return p.name == u"recibos"_s; }));

    const QByteArray pdf = samplePdf();
    try {
        runTask(printer.printPdf(u"recibos"_s, u"cupom-venda-123-a4"_s, pdf));
    } catch (const UserFacingException &e) {
        FAIL() << e.message() << s_cupsd->errorLog();
    }
    // Delivery to the device is cupsd's work and may still be under way when printPdf returns, so
    // the listener waits for the full size.
    const QByteArray arrived = device.waitForBytes(pdf.size());
    EXPECT_EQ(arrived.size(), pdf.size()) << s_cupsd->errorLog();
    EXPECT_TRUE(arrived == pdf);
}

TEST_F(CupsPdfPrinterTest, UnknownQueueIsAPortugueseError) {
    CupsPdfPrinter printer(s_cupsd->server());
    try {
        runTask(printer.printPdf(u"nao-existe"_s, u"cupom"_s, samplePdf()));
        FAIL() << "the job should be refused";
    } catch (const UserFacingException &e) {
        // The wording is left open, but the user has to see which queue was refused.
        EXPECT_TRUE(e.message().contains(u"nao-existe"_s)) << e.message();
    }
}

// Belongs to no fixture, so it also runs where cupsd cannot be started.
TEST(CupsPdfPrinter, UnreachableServerIsAPortugueseError) {
    // A loopback address nothing listens on.
    CupsPdfPrinter printer(u"%1:631"_s.arg(ownRefusingIp()));
    EXPECT_THROW(runTask(printer.printers()), UserFacingException);
}

TEST(PrintPdfDocument, PickerOnlyWithoutAPrinter) {
    auto &printer = putInScope<PdfPrinter, RecordingPdfPrinter>();
    auto &picker = putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
    printer.available = {{u"escritorio"_s, u"Escritório"_s, true}, {u"balcao"_s, u"Balcão"_s, false}};

    // A saved printer: straight to it.
    EXPECT_TRUE(runTask(printPdfDocument(u"balcao"_s, u"job-1"_s, "%PDF-1")));
    EXPECT_TRUE(picker.shown.isEmpty());

    // None: the user picks from the service's list.
    picker.answer = u"escritorio"_s;
    EXPECT_TRUE(runTask(printPdfDocument(std::nullopt, u"job-2"_s, "%PDF-2")));
    ASSERT_EQ(picker.shown.size(), 1);
    EXPECT_EQ(picker.shown.first(), printer.available);

    // Cancelled: nothing printed.
    picker.answer.reset();
    // A name of blanks counts as no printer. Taken as a name it would have printed and answered
    // true, and the job count below would be 3.
    EXPECT_FALSE(runTask(printPdfDocument(u"  "_s, u"job-3"_s, "%PDF-3")));

    ASSERT_EQ(printer.jobs.size(), 2);
    EXPECT_EQ(printer.jobs.at(0).printer, u"balcao"_s);
    EXPECT_EQ(printer.jobs.at(1).printer, u"escritorio"_s);
    EXPECT_EQ(printer.jobs.at(1).jobName, u"job-2"_s);
    EXPECT_EQ(printer.jobs.at(1).pdf, QByteArray("%PDF-2"));
}

TEST(PrintPdfDocument, NoPrinterToPickAndJobFailuresReachTheCaller) {
    auto &printer = putInScope<PdfPrinter, RecordingPdfPrinter>();
    auto &picker = putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
    // The double offers no printers yet, so with none saved the call fails before the picker
    // opens; the user is not shown an empty list.
    EXPECT_THROW(runTask(printPdfDocument(std::nullopt, u"job"_s, "%PDF")), UserFacingException);
    EXPECT_TRUE(picker.shown.isEmpty());

    // The printer's own message has to come through word for word, not wrapped in another one.
    printer.failWith = u"Impressora sem papel"_s;
    try {
        runTask(printPdfDocument(u"balcao"_s, u"job"_s, "%PDF"));
        FAIL() << "the failure should reach the caller";
    } catch (const UserFacingException &e) {
        EXPECT_EQ(e.message(), u"Impressora sem papel"_s);
    }
}

// ---- receipts through the print layer ----

namespace {

// One line of 10,00 KG at R$ 38,00 gives the total of 380. The amounts in the line are finished
// text, while data.total is a number. The fixed timestamp keeps two renderings of this receipt
// alike, which the byte comparison needs.
CouponData a4Receipt() {
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.operation = u"venda"_s;
    data.orderNumber = u"#12/3"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    CouponLine line;
    line.material = u"Cobre"_s;
    line.quantity = u"10,00 KG"_s;
    line.unitPrice = u"R$ 38,00"_s;
    line.total = u"R$ 380,00"_s;
    data.lines = {line};
    data.itemCount = 1;
    data.total = 380;
    data.logoBytes = QByteArrayLiteral("not an image: the box shows its placeholder");
    return data;
}

}  // namespace

class CouponPrintTest : public ServiceTestFixture {
protected:
    static void SetUpTestSuite() {
        s_cupsd = new PrivateCupsd;
        if (!s_cupsd->start()) {
            s_skipReason = s_cupsd->reason();
        }
    }
    static void TearDownTestSuite() {
        delete s_cupsd;
        s_cupsd = nullptr;
    }

    static PrivateCupsd *s_cupsd;
    static QString s_skipReason;
};

PrivateCupsd *CouponPrintTest::s_cupsd = nullptr;
QString CouponPrintTest::s_skipReason;

TEST_F(CouponPrintTest, A4ReceiptArrivesUnchangedAtTheRawQueue) {
    // The skip is here rather than in SetUp because the other test of this fixture uses a
    // recording printer and needs no cupsd.
    if (!s_skipReason.isEmpty()) {
        GTEST_SKIP() << s_skipReason.toStdString();
    }
    RawQueueListener device;
    ASSERT_TRUE(s_cupsd->addRawQueue(u"balcao"_s, device.port())) << s_cupsd->reason();
    putInScope<PdfPrinter, CupsPdfPrinter>(s_cupsd->server());
    const CouponData data = a4Receipt();
    const CouponLayoutSettings settings = CouponLayoutSettings::defaultsFor(CouponFormat::a4);

    runTask(printCoupon(CouponFormat::a4, CouponTemplateVariant::standard, data, settings, u"balcao"_s));
    // The document as the layout makes it (a new build gives the same bytes).
    const QByteArray expected = renderA4Coupon(CouponTemplateVariant::standard, data, settings, false, data.logoBytes,
                                               2);
    const QByteArray arrived = device.waitForBytes(expected.size());
    // Checked first and with the server's log, so that a job that never arrived is told apart from
    // a document that differs.
    ASSERT_TRUE(arrived.startsWith("%PDF-")) << s_cupsd->errorLog();
    EXPECT_TRUE(arrived == expected) << arrived.size() << " vs " << expected.size();
}

TEST_F(CouponPrintTest, WithoutAPrinterTheUserPicksOneAndTheJobIsNamed) {
    auto &printer = putInScope<PdfPrinter, RecordingPdfPrinter>();
    auto &picker = putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
    printer.available = {{u"balcao"_s, u"Balcão"_s, true}};
    picker.answer = u"balcao"_s;
    const CouponData data = a4Receipt();
    EXPECT_TRUE(runTask(printCoupon(CouponFormat::mm58, CouponTemplateVariant::standard, data,
                                    CouponLayoutSettings::defaultsFor(CouponFormat::mm58), std::nullopt)));
    ASSERT_EQ(printer.jobs.size(), 1);
    // The name is made from the operation, the order number and the format. From #12/3 the signs
    // are dropped, which leaves 123.
    EXPECT_EQ(printer.jobs.first().jobName, u"cupom-venda-123-mm58"_s);
    EXPECT_TRUE(printer.jobs.first().pdf.startsWith("%PDF-"));
    EXPECT_EQ(picker.shown.size(), 1);

    // Cancelled: nothing printed, no error, and the caller is told.
    picker.answer.reset();
    EXPECT_FALSE(runTask(printCoupon(CouponFormat::a4, CouponTemplateVariant::standard, data,
                                     CouponLayoutSettings::defaultsFor(CouponFormat::a4), std::nullopt)));
    EXPECT_EQ(printer.jobs.size(), 1);
}
