// The built program on a private X server, logged in on the fake service:
// keys typed with xdotool as a USB reader types them (a burst and Enter) open
// the payment of the code; typed at a person's pace they stay in the focused
// field; the order QR of a printed receipt, beeped the same way, opens its
// order's payment. Skipped where Xvfb or xdotool is not installed.

#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "pdf_tools.h"
#include "private_x_server.h"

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

const QString kLogin = u"/acesso_remoto_login"_s;
const QString kByCode = u"/api/caixa/payment-by-code"_s;
const QString kStatus = u"/api/caixa/session/status"_s;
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
        program = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../bin/quarvex"_s);
        if (!QFileInfo(program).isExecutable()) {
            GTEST_SKIP() << "the program is not built: " << program.toStdString();
        }
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        xdotool = QStandardPaths::findExecutable(u"xdotool"_s);
        if (xvfb.isEmpty() || xdotool.isEmpty()) {
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        }
        ASSERT_TRUE(x.start(xvfb)) << "no free X display";

        service.on("POST", kLogin,
                   FakeReply::json(QJsonObject{{"status", "ok"},
                                               {"id", 42},
                                               {"usuario", "marta"},
                                               {"nome", "Marta"},
                                               {"sobrenome", "Lima"},
                                               {"privilegio", "master"},
                                               {"api_key", "chave"},
                                               {"token", "sessao"},
                                               {"permissoes", QJsonArray{}},
                                               {"unidade_atual", QJsonObject{{"tenant_id", 12},
                                                                              {"codigo_cliente", "1012"}}}}));
        service.on("GET", u"/api/ping"_s, FakeReply::json(QJsonObject{{"status", "ok"}}));
        service.on("GET", kStatus, FakeReply::json(QJsonObject{{"hasOpenSession", false}, {"status", "fechado"}}));
        // The code is no order of this yard: the payment ends with its notice.
        service.on("GET", kByCode, FakeReply::json(QJsonObject{{"error", "not_found"}}, 404));
        service.start();
        internet.on("GET", u"/generate_204"_s, FakeReply::empty(204));
        internet.on("GET", u"/"_s, FakeReply::text("ok", 200, "text/html"));
        internet.start();
    }

    void TearDown() override {
        if (app && app->state() != QProcess::NotRunning) {
            app->kill();
            app->waitForFinished(5000);
        }
    }

    void launch() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, x.display());
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.insert(u"QV_API_BASE_URL"_s, service.baseUrl());
        env.insert(u"QV_INTERNET_PROBE_URL"_s, internet.baseUrl() + u"/generate_204"_s);
        env.insert(u"QV_INTERNET_SITE_URL"_s, internet.baseUrl() + u"/"_s);
        // Every other public service: a closed port on this computer.
        for (const char *name : {"QV_PORTAL_BASE_URL", "QV_VIACEP_BASE_URL", "QV_BRASILAPI_BASE_URL",
                                 "QV_AWESOMEAPI_CEP_BASE_URL", "QV_APICEP_BASE_URL", "QV_NOMINATIM_BASE_URL",
                                 "QV_PHOTON_BASE_URL", "QV_GOOGLE_GEOCODING_BASE_URL"}) {
            env.insert(QString::fromLatin1(name), u"http://127.0.0.1:9"_s);
        }
        env.insert(u"QV_SINGLE_INSTANCE_ADDRESS"_s, ownLoopbackAddress().toString());
        env.remove(u"QV_SINGLE_INSTANCE_PORT"_s);
        env.remove(u"USERPROFILE"_s);
        app = std::make_unique<QProcess>();
        app->setProcessEnvironment(env);
        app->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(app.get(), &QProcess::readyReadStandardError, app.get(),
                         [this] { log += app->readAllStandardError(); });
        app->start(program, {});
        ASSERT_TRUE(app->waitForStarted(5000));
    }

    // xdotool with the display of this test; its standard output.
    QByteArray xdo(const QStringList &arguments) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, x.display());
        tool.setProcessEnvironment(env);
        tool.start(xdotool, arguments);
        tool.waitForFinished(30000);
        EXPECT_EQ(tool.exitCode(), 0) << arguments.join(u' ').toStdString() << ": "
                                      << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput();
    }

    // Gives the program's window the keyboard (there is no window manager).
    void focusWindow() {
        const QByteArray ids =
            xdo({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(app->processId())});
        const QList<QByteArray> lines = ids.trimmed().split('\n');
        ASSERT_FALSE(lines.isEmpty() || lines.first().isEmpty()) << "no window of the program";
        const QString window = QString::fromLatin1(lines.last().trimmed());
        xdo({u"windowfocus"_s, u"--sync"_s, window});
    }

    void logIn() {
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_TRUE(waitFor([this] { return service.count("GET", u"/api/ping"_s) >= 1; }, 30000))
            << log.toStdString();
        letTheProgramSettle(800);
        ASSERT_NO_FATAL_FAILURE(focusWindow());
        xdo({u"type"_s, u"--delay"_s, u"40"_s, u"marta"_s});
        xdo({u"key"_s, u"Return"_s});
        xdo({u"type"_s, u"--delay"_s, u"40"_s, u"segredo"_s});
        xdo({u"key"_s, u"Return"_s});
        ASSERT_TRUE(waitFor([this] { return service.count("POST", kLogin) >= 1; }, 15000)) << log.toStdString();
        const QJsonObject body = service.requestsTo("POST", kLogin).first().json().toObject();
        EXPECT_EQ(body.value("usuario").toString(), u"marta"_s);
        // The start screen after the login: its material search takes the focus.
        ASSERT_TRUE(waitFor([this] { return log.contains("TopSuggestions: focus changed -> true"); }, 20000))
            << log.toStdString();
        letTheProgramSettle(1000);
        ASSERT_NO_FATAL_FAILURE(focusWindow());
    }

    QString program;
    QString xdotool;
    PrivateXServer x;
    FakeService service;
    FakeService internet;
    std::unique_ptr<QProcess> app;
    QByteArray log;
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
    EXPECT_TRUE(waitFor([&] { return searchedFor(u"12345"_s); }, 10000)) << log.toStdString();
    EXPECT_EQ(service.count("GET", kByCode), 0) << "typed slowly, no lookup";
    EXPECT_FALSE(log.contains("[CupomWedge] bip")) << log.toStdString();

    // A reader's pace: one lookup of the code, and its log line.
    xdo({u"key"_s, u"ctrl+a"_s, u"BackSpace"_s});
    QTest::qWait(500);
    xdo({u"type"_s, u"--delay"_s, u"30"_s, u"12345"_s});
    xdo({u"key"_s, u"Return"_s});
    ASSERT_TRUE(waitFor([this] { return service.count("GET", kByCode) >= 1; }, 10000)) << log.toStdString();
    EXPECT_TRUE(waitFor([this] { return log.contains("[CupomWedge] bip (rajada+Enter) \xE2\x86\x92 caixa: 5 chars"); },
                        5000))
        << log.toStdString();
    // No second lookup follows the first: nothing to wait on but time.
    letTheProgramSettle(1500);
    EXPECT_EQ(service.count("GET", kByCode), 1);
    EXPECT_EQ(service.requestsTo("GET", kByCode).first().query.queryItemValue(u"codigo"_s), u"12345"_s);
    EXPECT_EQ(log.count("[CupomWedge] bip"), 1) << log.toStdString();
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
    ASSERT_TRUE(waitFor([this] { return log.contains("[caixa] dialog confirmacao apos"); }, 15000))
        << log.toStdString();
    // No second opening follows the first: nothing to wait on but time.
    letTheProgramSettle(1500);
    ASSERT_EQ(service.count("GET", kByCode), 1) << log.toStdString();
    EXPECT_EQ(service.requestsTo("GET", kByCode).first().query.queryItemValue(u"codigo"_s), u"4000"_s);
    EXPECT_EQ(log.count("[CupomWedge] bip"), 1) << log.toStdString();
    EXPECT_EQ(log.count("[caixa] dialog confirmacao apos"), 1) << log.toStdString();
}

}  // namespace
