/*
 * Checks the order in which resolveLogoBytes looks for a coupon's logo: the coupon's own bytes,
 * then its path as a web address, a file and an asset name, then the company logo, and finally two
 * application icons. The fixture answers web requests from a fake service and asset requests from
 * a hash the tests fill, noting each asset name asked for. Tests compare the bytes returned and,
 * where it matters, the places tried on the way.
 */
#include "async_helpers.h"
#include "qt_printers.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "utils/preferences/company_preferences.h"
#include "utils/receipts/coupon_pdf_faces.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kCompanyLogo = QByteArrayLiteral("company-logo-bytes");

class CouponLogoTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns only from that function, so the macro is what
        // stops this one as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"T1"_s, u"KEY-1"_s);
        CompanyPreferences::setLogoAssetLoaderForTests([](const QString &) { return std::optional<QByteArray>(); });
        // The loader records the name before looking it up, so names with no asset are listed too.
        // It captures this, which is why TearDown has to replace it before the fixture is gone.
        setCouponLogoAssetLoaderForTests([this](const QString &asset) -> std::optional<QByteArray> {
            assetsTried.append(asset);
            return assets.contains(asset) ? std::optional<QByteArray>(assets.value(asset)) : std::nullopt;
        });
    }
    void TearDown() override {
        setCouponLogoAssetLoaderForTests({});
        CompanyPreferences::setLogoAssetLoaderForTests({});
    }

    void companyLogo(bool found) {
        // The image travels as Base64 inside JSON, so it has to be decoded to give back
        // kCompanyLogo. With found false the reply carries no image at all.
        service.on(u"GET"_s, u"/company/logo"_s,
                   FakeReply::json(found ? QJsonObject{{u"found"_s, true},
                                                       {u"image_base64"_s, QString::fromLatin1(kCompanyLogo.toBase64())}}
                                         : QJsonObject{{u"found"_s, false}}));
    }
    std::optional<QByteArray> resolve(const CouponData &data) { return runTask(resolveLogoBytes(data)); }

    QStringList assetsTried;
    QHash<QString, QByteArray> assets;
};

}  // namespace

TEST_F(CouponLogoTest, OwnBytesWinWithoutLookingAtThePath) {
    service.on(u"GET"_s, u"/logo.png"_s, FakeReply::text("remote", 200, "image/png"));
    CouponData data;
    data.logoBytes = QByteArrayLiteral("own");
    data.logoPath = service.baseUrl() + u"/logo.png"_s;
    EXPECT_EQ(resolve(data), QByteArray("own"));
    EXPECT_EQ(service.count(u"GET"_s, u"/logo.png"_s), 0);
}

TEST_F(CouponLogoTest, AWebAddressAnsweringGivesItsBody) {
    service.on(u"GET"_s, u"/logo.png"_s, FakeReply::text("remote", 200, "image/png"));
    CouponData data;
    data.logoPath = service.baseUrl() + u"/logo.png"_s;
    EXPECT_EQ(resolve(data), QByteArray("remote"));
}

TEST_F(CouponLogoTest, A404FallsThroughFileAndAssetToTheCompanyLogo) {
    service.on(u"GET"_s, u"/missing.png"_s, FakeReply::empty(404));
    companyLogo(true);
    CouponData data;
    data.logoPath = service.baseUrl() + u"/missing.png"_s;
    EXPECT_EQ(resolve(data), kCompanyLogo);
    EXPECT_EQ(service.count(u"GET"_s, u"/missing.png"_s), 1);
    // The address was tried as an asset name before the company logo.
    ASSERT_FALSE(assetsTried.isEmpty());
    EXPECT_EQ(assetsTried.first(), *data.logoPath);
}

TEST_F(CouponLogoTest, AFileThenAnAssetOfThePathsName) {
    TempHome home;
    const QString path = home.filePath(u"logo.png"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("file-logo");
    file.close();
    CouponData data;
    data.logoPath = path;
    EXPECT_EQ(resolve(data), QByteArray("file-logo"));

    // An empty file gives empty bytes: no logo, and no other source.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    // The optional holds a value here, an empty array, which differs from the std::nullopt
    // expected when no source has a logo.
    EXPECT_EQ(resolve(data), QByteArray());

    assets.insert(u"logos/da_loja.png"_s, "asset-logo");
    data.logoPath = u"logos/da_loja.png"_s;
    EXPECT_EQ(resolve(data), QByteArray("asset-logo"));
}

TEST_F(CouponLogoTest, WithoutCompanyLogoTheApplicationIconsThenNone) {
    companyLogo(false);
    CouponData data;
    assets.insert(u"reciclar_300x300.png"_s, "recycling");
    EXPECT_EQ(resolve(data), QByteArray("recycling"));
    // Checked before the next call, because assetsTried keeps growing across calls to resolve.
    EXPECT_EQ(assetsTried, (QStringList{u"api_online/quarvex_icone.png"_s, u"reciclar_300x300.png"_s}));

    // With both icons present, the first in that order wins.
    assets.insert(u"api_online/quarvex_icone.png"_s, "icon");
    EXPECT_EQ(resolve(data), QByteArray("icon"));

    assets.clear();
    EXPECT_EQ(resolve(data), std::nullopt);
}

TEST(CouponPdfFonts, HelveticaPair) {
    const PdfFonts fonts = runTask(loadPdfFonts());
    EXPECT_EQ(fonts.regular, PdfFace::helvetica);
    EXPECT_EQ(fonts.bold, PdfFace::helveticaBold);
}
