// The built program on a private X server, logged in on the fake service:
// keys typed with xdotool as a USB reader types them (a burst and Enter) open
// the payment of the code; typed at a person's pace they stay in the focused
// field; the order QR of a printed receipt, beeped the same way, opens its
// order's payment. Skipped where Xvfb or xdotool is not installed.

#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "pdf_tools.h"
#include "program_on_private_display.h"
#include "time_scale.h"

#include "utils/pix/pix_txid_cache.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_layout_settings.h"
#include "utils/receipts/coupon_pdf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kLogin = ProgramOnPrivateDisplay::kLoginPath;
const QString kByCode = u"/api/caixa/payment-by-code"_s;
const QString kMaterials = u"/api/materials"_s;

// Runs the event loop until the condition holds or the (scaled) time is up.
bool waitFor(const std::function<bool()> &condition, int timeoutMs) {
    return waitUntil(condition, std::chrono::milliseconds(timeoutMs));
}

// The program shows nothing a test could wait on between its screens being
// drawn and their fields taking the keyboard: a pause, lengthened with every
// wait on a loaded machine.
void letTheProgramSettle(int ms) { QTest::qWait(scaledMs(ms)); }

class CupomWedgeUnderXvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString unavailable = program.prepare();
        if (!unavailable.isEmpty()) {
            GTEST_SKIP() << unavailable.toStdString();
        }
        ASSERT_FALSE(HasFailure());
        ProgramOnPrivateDisplay::answerLogin(service);
        // The code is no order of this yard: the payment ends with its notice.
        service.on("GET", kByCode, FakeReply::json(QJsonObject{{"error", "not_found"}}, 404));
        service.start();
        ProgramOnPrivateDisplay::answerInternetProbe(internet);
        internet.start();
    }

    void logIn() { program.logIn(service, internet); }
    QByteArray xdo(const QStringList &arguments) { return program.xdo(arguments); }

    FakeService service;
    FakeService internet;
    ProgramOnPrivateDisplay program;
};

TEST_F(CupomWedgeUnderXvfbTest, SlowTypingStaysInTheFocusedFieldAndAReadersBurstOpensThePaymentOnce) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    // The start screen's focused field is the material search: what it gets
    // it searches for.
    const auto searchedFor = [this](const QString &text) {
        for (const RecordedRequest &r : service.requestsTo("GET", kMaterials)) {
            if (r.query.queryItemValue(u"search"_s) == text) {
                return true;
            }
        }
        return false;
    };

    // A person's pace: the text stays in the field and nothing is paid (the
    // reader's burst below is the later event that shows it: one lookup and
    // one beep in all).
    xdo({u"type"_s, u"--delay"_s, u"150"_s, u"12345"_s});
    xdo({u"key"_s, u"Return"_s});
    EXPECT_TRUE(waitFor([&] { return searchedFor(u"12345"_s); }, 10000)) << program.log().toStdString();
    EXPECT_EQ(service.count("GET", kByCode), 0) << "typed slowly, no lookup";
    EXPECT_FALSE(program.log().contains("[CupomWedge] bip")) << program.log().toStdString();

    // A reader's pace: one lookup of the code, and its log line.
    xdo({u"key"_s, u"ctrl+a"_s, u"BackSpace"_s});
    QTest::qWait(500);
    xdo({u"type"_s, u"--delay"_s, u"30"_s, u"12345"_s});
    xdo({u"key"_s, u"Return"_s});
    ASSERT_TRUE(waitFor([this] { return service.count("GET", kByCode) >= 1; }, 10000)) << program.log().toStdString();
    EXPECT_TRUE(waitFor([this] { return program.log().contains("[CupomWedge] bip (rajada+Enter) \xE2\x86\x92 caixa: 5 chars"); },
                        5000))
        << program.log().toStdString();
    // No second lookup follows the first: nothing to wait on but time.
    letTheProgramSettle(1500);
    EXPECT_EQ(service.count("GET", kByCode), 1);
    EXPECT_EQ(service.requestsTo("GET", kByCode).first().query.queryItemValue(u"codigo"_s), u"12345"_s);
    EXPECT_EQ(program.log().count("[CupomWedge] bip"), 1) << program.log().toStdString();
}

TEST_F(CupomWedgeUnderXvfbTest, TheOrderQrOfAPrintedReceiptOpensItsPaymentOnce) {
    if (!PdfTools::available(u"pdftoppm"_s) || !PdfTools::available(u"zbarimg"_s)) {
        GTEST_SKIP() << "pdftoppm or zbarimg is not installed";
    }
    // The receipt settings print the order QR; a receipt of order 4000 of
    // this yard (client code 1012) is printed with them and its QR read back.
    CouponLayoutSettings layout = runTask(CouponPreferences::getLayoutSettings(CouponFormat::mm80));
    layout = layout.copyWith(CouponAuthDisplay::qrAndCode);
    runTask(CouponPreferences::setLayoutSettings(CouponFormat::mm80, layout));
    AuthPreferences::saveCodigoCliente(u"1012"_s);
    runTask(PixTxidCache::ensureLoaded());
    CouponData receipt;
    receipt.operation = u"venda"_s;
    receipt.orderNumber = u"4000"_s;
    receipt.authenticationCode = u"K7Q2MZ"_s;
    receipt.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    receipt.total = 120;
    receipt.companyStyle.showLogo = false;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = PdfTools::writeFile(
        dir.path(), u"cupom.pdf"_s,
        renderThermalCoupon(CouponTemplateVariant::standard, receipt,
                            runTask(CouponPreferences::getLayoutSettings(CouponFormat::mm80)), 80, std::nullopt, 2));
    const std::optional<QStringList> codes = PdfTools::qrTexts(pdf, dir.path());
    ASSERT_TRUE(codes && codes->size() == 1) << (codes ? codes->join(u',').toStdString() : "no QR read");
    const QString qr = codes->first();
    EXPECT_EQ(qr, u"QV12P4000"_s) << "the order's PIX transaction id";
    // The program logs in by itself.
    AuthPreferences::saveCodigoCliente(std::nullopt);

    service.on("GET", kByCode,
               FakeReply::json(QJsonObject{{"kind", "venda"}, {"number", "4000"}, {"paymentId", 9}, {"value", 120}}));
    ASSERT_NO_FATAL_FAILURE(logIn());

    // Beeped: a burst of the QR's text, then Enter.
    xdo({u"type"_s, u"--delay"_s, u"8"_s, qr});
    xdo({u"key"_s, u"Return"_s});
    ASSERT_TRUE(waitFor([this] { return program.log().contains("[caixa] dialog confirmacao apos"); }, 15000))
        << program.log().toStdString();
    // No second opening follows the first: nothing to wait on but time.
    letTheProgramSettle(1500);
    ASSERT_EQ(service.count("GET", kByCode), 1) << program.log().toStdString();
    EXPECT_EQ(service.requestsTo("GET", kByCode).first().query.queryItemValue(u"codigo"_s), u"4000"_s);
    EXPECT_EQ(program.log().count("[CupomWedge] bip"), 1) << program.log().toStdString();
    EXPECT_EQ(program.log().count("[caixa] dialog confirmacao apos"), 1) << program.log().toStdString();
}

}  // namespace
