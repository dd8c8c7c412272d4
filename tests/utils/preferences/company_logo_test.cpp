/*
 * Checks how the company logo is fetched, cached, decoded, replaced and removed, and when the PDF
 * report header asks for the company profile. The fixture saves a session for one tenant, lets
 * shipped images load as nothing and puts a fake clock in place, so a test alone decides what each
 * source yields and how old the cache is. The tests act through CompanyPreferences and compare
 * both the bytes returned and the number of requests the fake service counted.
 */
#include "async_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "utils/preferences/company_preferences.h"
#include "utils/pdf/pdf_report_company_header.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kLogoPathTest = u"/company/logo"_s;
// The hex escape ends after 89 because P is not a hex digit. The tests only compare these bytes,
// so they need not form a real image.
const QByteArray kServiceLogo = QByteArrayLiteral("\x89PNG-logo-of-the-service");

QJsonObject logoAnswer(const QString &base64, const char *key = "image_base64") {
    return QJsonObject{{u"found"_s, true}, {QString::fromLatin1(key), base64}};
}

// Member initialisers run before SetUp, so the fake clock is already in place when the session is
// saved.
class CompanyLogoTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up ends this one too, instead of going on without a
        // service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"T1"_s, u"KEY-1"_s);
        // No image ships with the test program: nothing unless a test says.
        CompanyPreferences::setLogoAssetLoaderForTests([](const QString &) { return std::optional<QByteArray>(); });
    }

    void answerLogo(const QJsonObject &body, int status = 200) {
        service.on(u"GET"_s, kLogoPathTest, FakeReply::json(body, status));
    }
    int logoReads() const { return service.count(u"GET"_s, kLogoPathTest); }
    std::optional<QByteArray> readLogo(bool force = false) { return runTask(CompanyPreferences::getLogoBytes(force)); }

    // The style is saved whole, so a call without a path also replaces one stored earlier.
    void useStyle(bool showLogo, std::optional<QString> path = std::nullopt) {
        CouponCompanyStyle style;
        style.showLogo = showLogo;
        style.logoPath = std::move(path);
        CompanyPreferences::saveCouponStyle(style);
    }

    // Must stay above scopedClock, which keeps its address: members are built in this order and
    // destroyed in reverse.
    FakeClock clock;
    ScopedClock scopedClock{&clock};
};

}  // namespace

// The clock moves only by hand. Reads happen at 0 s, 19 s, 19 s forced and 39 s, and the last one
// is exactly 20 s after the forced fetch, so the end of the window is already outside it.
TEST_F(CompanyLogoTest, ALogoFetchedIsReusedForTwentySeconds) {
    answerLogo(logoAnswer(QString::fromLatin1(kServiceLogo.toBase64())));

    EXPECT_EQ(readLogo(), kServiceLogo);
    EXPECT_EQ(logoReads(), 1);
    const RecordedRequest request = service.lastRequest(u"GET"_s, kLogoPathTest);
    EXPECT_EQ(request.header("X-Codigo-Cliente"), "T1");
    EXPECT_EQ(request.query.queryItemValue(u"codigo"_s), u"T1"_s);

    clock.advance(19s);
    EXPECT_EQ(readLogo(), kServiceLogo);
    EXPECT_EQ(logoReads(), 1);  // within the window: no request

    EXPECT_EQ(readLogo(true), kServiceLogo);  // forced
    EXPECT_EQ(logoReads(), 2);

    clock.advance(20s);
    EXPECT_EQ(readLogo(), kServiceLogo);
    EXPECT_EQ(logoReads(), 3);
}

TEST_F(CompanyLogoTest, AStyleWithoutLogoAsksNothing) {
    answerLogo(logoAnswer(QString::fromLatin1(kServiceLogo.toBase64())));
    // An answer is ready, so the missing logo can only come from the switch in the style.
    useStyle(false);
    EXPECT_EQ(readLogo(), std::nullopt);
    EXPECT_EQ(logoReads(), 0);
}

TEST_F(CompanyLogoTest, DataAddressesAndBrokenLinesAreDecoded) {
    const QString base64 = QString::fromLatin1(kServiceLogo.toBase64());
    struct Case {
        const char *name;
        QJsonObject answer;
    };
    const Case cases[] = {
        {"data address", logoAnswer(u"data:image/png;base64,"_s + base64)},
        {"lines", logoAnswer(base64.left(6) + u"\n"_s + base64.mid(6, 6) + u"\r\n "_s + base64.mid(12))},
        {"second key", logoAnswer(base64, "logo_base64")},
    };
    for (const Case &c : cases) {
        answerLogo(c.answer);
        // Forced because the clock stands still: without it the second and third cases would get
        // the first one's cached bytes.
        EXPECT_EQ(readLogo(true), kServiceLogo) << c.name;
    }
}

// Every read is forced, since the steps share one moment of the clock and would otherwise reuse
// the previous logo.
TEST_F(CompanyLogoTest, FallsBackToTheLocalFileThenAShippedImageThenTheLastOne) {
    TempHome home;
    const QString path = home.filePath(u"logo_local.png"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("local-logo");
    // Closing flushes the bytes to disk before the logo code opens the same path.
    file.close();

    answerLogo(QJsonObject{{u"found"_s, false}});
    useStyle(true, path);
    EXPECT_EQ(readLogo(true), QByteArray("local-logo"));

    // Unreachable, no file: the first shipped image that loads.
    service.stop();
    useStyle(true, home.filePath(u"missing.png"_s));
    // Records the order in which assets are asked for. The first one yields nothing, so the search
    // has to go on to the second and stop there.
    QStringList tried;
    CompanyPreferences::setLogoAssetLoaderForTests([&tried](const QString &asset) -> std::optional<QByteArray> {
        tried.append(asset);
        return asset == u"api_online/quarvex_icone.png"_s ? std::optional<QByteArray>("shipped") : std::nullopt;
    });
    EXPECT_EQ(readLogo(true), QByteArray("shipped"));
    EXPECT_EQ(tried, (QStringList{u"api_online/logo_cupom_original.png"_s, u"api_online/quarvex_icone.png"_s}));

    // Nothing at all: the logo of the last read stays.
    CompanyPreferences::setLogoAssetLoaderForTests([](const QString &) { return std::optional<QByteArray>(); });
    EXPECT_EQ(readLogo(true), QByteArray("shipped"));
}

TEST_F(CompanyLogoTest, UploadAndRemoval) {
    // Empty bytes are refused before any request is made.
    EXPECT_FALSE(runTask(CompanyPreferences::saveCouponLogoBytes({})));
    EXPECT_EQ(service.count(u"PUT"_s, kLogoPathTest), 0);

    service.on(u"PUT"_s, kLogoPathTest, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    EXPECT_TRUE(runTask(CompanyPreferences::saveCouponLogoBytes("new-logo")));
    EXPECT_EQ(service.lastRequest(u"PUT"_s, kLogoPathTest).json().toObject(),
              (QJsonObject{{u"image_base64"_s, QString::fromLatin1(QByteArray("new-logo").toBase64())},
                           {u"mime_type"_s, u"image/png"_s}}));
    EXPECT_EQ(readLogo(), QByteArray("new-logo"));  // the upload counts as a fetch
    EXPECT_EQ(logoReads(), 0);

    // The service had no custom logo: removed all the same, and the cache goes.
    service.on(u"DELETE"_s, kLogoPathTest, FakeReply::json(QJsonObject{{u"error"_s, u"not found"_s}}, 404));
    // A 404 means there is nothing left to remove, so it counts as success, while the 500 below
    // does not.
    EXPECT_TRUE(runTask(CompanyPreferences::clearCustomLogo()));
    answerLogo(QJsonObject{{u"found"_s, false}});
    // Not forced and no time has passed: a cache that survived the removal would return the
    // uploaded bytes with no request.
    EXPECT_EQ(readLogo(), std::nullopt);
    EXPECT_EQ(logoReads(), 1);

    service.on(u"DELETE"_s, kLogoPathTest, FakeReply::empty(500));
    EXPECT_FALSE(runTask(CompanyPreferences::clearCustomLogo()));
}

TEST_F(CompanyLogoTest, PdfReportsLoadTheProfileOnlyWhenTheSwitchIsOn) {
    service.on(u"GET"_s, u"/company/profile"_s,
               FakeReply::json(QJsonObject{{u"found"_s, true},
                                           {u"profile"_s, QJsonObject{{u"nome_fantasia"_s, u"Sucata Sul"_s}}}}));
    CompanyPreferences::setShowCompanyDataOnPdfReports(false);
    // With the switch off the result is empty without asking, although the service has a profile
    // ready.
    EXPECT_EQ(runTask(PdfReportCompanyHeader::profileSeHabilitado()), std::nullopt);
    EXPECT_EQ(service.count(u"GET"_s, u"/company/profile"_s), 0);

    CompanyPreferences::setShowCompanyDataOnPdfReports(true);
    const std::optional<CompanyProfile> profile = runTask(PdfReportCompanyHeader::profileSeHabilitado());
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->tradeName, u"Sucata Sul"_s);
}
