/*
 * Runs the coupon's company header section against a scripted file picker and a fake service. A
 * test sets the file to be chosen, runs pickLogo() to its end, and then compares the requests
 * received, the last feedback message and the state the section reports. The slider test needs no
 * service: it feeds values through setValues() and reads the preview back. Two signals are told
 * apart throughout: edited for a change still to be saved, styleStored for a style already
 * written.
 */
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "qt_printers.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/settings/cupom/state/coupon_settings_texts.h"
#include "presentation/features/settings/cupom/widgets/coupon_company_header_section.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "utils/preferences/company_preferences.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QSlider>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using T = CouponSettingsTexts;

namespace {

// Answers the file picker with the file the test chose.
class HeaderSectionChosenFile final : public ArquivoPlataforma {
public:
    std::optional<ArquivoEscolhido> file;
    int asked = 0;

    // Finishes without suspending and hands out a copy, so the same choice stays in place until a
    // test replaces it. The arguments are ignored. An unset file comes back as an empty optional.
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList) override {
        ++asked;
        co_return std::optional<ArquivoEscolhido>(file);
    }
};

// A plain colour makes the picture easy to recognise after scaling: any pixel that is not this
// colour was added around it.
QByteArray headerSectionPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class CouponCompanyHeaderSectionTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // The macro leaves this SetUp when the base one fails fatally, so the lines below run only
        // with a working service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1012"_s, u"KEY-1"_s);
        service.on(u"PUT"_s, CompanyPreferences::kLogoPath, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
        // Requests without a route of their own get an empty JSON object, so a test sets up only
        // the replies it is about.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
        // A plain pointer, not an owner: it refers to the picker that putInScope registered.
        platform = &putInScope<ArquivoPlataforma, HeaderSectionChosenFile>();
    }

    int logoRequests() const { return static_cast<int>(service.requestsTo(CompanyPreferences::kLogoPath).size()); }
    // Empty when there has been no feedback, so callers can compare the result directly.
    QString lastSnack() const {
        const auto snack = lastFeedback();
        return snack ? snack->message : QString();
    }

    HeaderSectionChosenFile *platform = nullptr;
};

}  // namespace

TEST_F(CouponCompanyHeaderSectionTest, APictureThatIsNoImageOrTooLargeIsRefusedBeforeAnythingIsSent) {
    CouponCompanyHeaderSection section;
    section.show();
    struct Row {
        const char *what;
        QByteArray bytes;
        QString message;
    };
    QByteArray large = headerSectionPng(8, 8);
    // 30 * 1024 * 1024 is 31,457,280, so this is the first size past the limit. The valid picture
    // at the start makes sure the refusal comes from the size and not from decoding.
    large.resize(31'457'281);  // still opens as a picture, but is over 30 MB
    const QList<Row> rows{
        {"a text file", QByteArrayLiteral("isto nao e uma imagem\n"), T::kLogoUnreadable},
        {"an empty file", QByteArray(), T::kLogoUnreadable},
        {"one byte over 30 MB", large, T::kLogoTooLarge},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        platform->file = ArquivoEscolhido{u"logo"_s, row.bytes};
        runTask(section.pickLogo());
        EXPECT_EQ(lastSnack(), row.message);
        // The same section serves all rows, so a refusal has to leave it ready for the next pick.
        EXPECT_FALSE(section.isLogoBusy());
    }
    EXPECT_EQ(logoRequests(), 0);
    // Three picks and no request: each file was really asked for, and the refusal came after the
    // choice but before the service.
    EXPECT_EQ(platform->asked, 3);
}

TEST_F(CouponCompanyHeaderSectionTest, APictureIsSentNormalisedAndTheLogoStyleIsStoredAtOnce) {
    CouponCompanyHeaderSection section;
    CouponCompanyStyle style;
    style.showLogo = false;
    style.logoPath = u"/tmp/antigo.png"_s;
    // Values go in before the signals are connected, so only what the pick causes is counted.
    section.setValues(CompanyProfile{}, {}, style, std::nullopt);
    int edits = 0;
    // Stays empty until styleStored fires, which separates no signal from a signal carrying a
    // default style.
    std::optional<CouponCompanyStyle> stored;
    QObject::connect(&section, &CouponCompanyHeaderSection::edited, [&] { ++edits; });
    QObject::connect(&section, &CouponCompanyHeaderSection::styleStored,
                     [&](const CouponCompanyStyle &s) { stored = s; });

    platform->file = ArquivoEscolhido{u"logo.png"_s, headerSectionPng(300, 150)};
    runTask(section.pickLogo());
    ASSERT_EQ(service.count(u"PUT"_s, CompanyPreferences::kLogoPath), 1);
    const QJsonObject body = service.lastRequest(u"PUT"_s, CompanyPreferences::kLogoPath).json().toObject();
    EXPECT_EQ(body.value(u"mime_type"_s), u"image/png"_s);
    const QImage sent = QImage::fromData(QByteArray::fromBase64(body.value(u"image_base64"_s).toString().toLatin1()));
    // 300 x 150 scaled to a width of 144 is 72 high. Centred in a 144 x 144 square, that leaves
    // (144 - 72) / 2 = 36 white rows above it, so row 35 is white and row 36 is the first with the
    // picture's colour.
    EXPECT_EQ(sent.size(), QSize(144, 144));
    EXPECT_EQ(sent.pixelColor(0, 36), QColor(10, 120, 40));
    EXPECT_EQ(sent.pixelColor(0, 35), QColor(Qt::white));
    // Stored at once, with the logo on and no local file: not an edit.
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->showLogo);
    EXPECT_FALSE(stored->logoPath);
    EXPECT_EQ(CompanyPreferences::getCouponStyle(), *stored);
    EXPECT_EQ(edits, 0);
    // The section keeps the normalised bytes it sent, not the file as it was chosen.
    EXPECT_EQ(section.logoBytes(), QByteArray::fromBase64(body.value(u"image_base64"_s).toString().toLatin1()));

    // The service refusing it: nothing changes here.
    service.on(u"PUT"_s, CompanyPreferences::kLogoPath, FakeReply::empty(500));
    const std::optional<QByteArray> before = section.logoBytes();
    platform->file = ArquivoEscolhido{u"outro.png"_s, headerSectionPng(50, 50)};
    // This picture is square, so its normalised form could not equal the one with white bands;
    // equal bytes afterwards mean the old logo was kept.
    runTask(section.pickLogo());
    EXPECT_EQ(lastSnack(), T::kLogoNotSaved);
    EXPECT_EQ(section.logoBytes(), before);
}

TEST_F(CouponCompanyHeaderSectionTest, ThePreviewNamesTheCompanyAndFollowsTheSliderAtOnce) {
    CouponCompanyHeaderSection section;
    CouponCompanyStyle style;
    style.nameFontSize = 36;
    section.setValues(CompanyProfile{}, {}, style, std::nullopt);
    EXPECT_EQ(section.previewNameLine(), u"Quarvex Desktop"_s);
    EXPECT_TRUE(section.previewDetailLines().isEmpty());
    // Shown within the slider's range, drawn within the preview's.
    EXPECT_EQ(section.nameSizeSlider()->value(), 30);
    EXPECT_EQ(section.nameSizeLabel()->text(), u"30 pt"_s);
    EXPECT_DOUBLE_EQ(section.previewNameFontSize(), 32);

    CompanyProfile profile;
    profile.corporateName = u"Reciclagem Sul Ltda"_s;
    profile.cnpj = u"11222333000181"_s;
    CouponCompanyStyle upper = style;
    upper.detailsUppercase = true;
    section.setValues(profile, {CompanyHeaderField::corporateName, CompanyHeaderField::cnpj}, upper, std::nullopt);
    EXPECT_EQ(section.previewNameLine(), u"Reciclagem Sul Ltda"_s);
    // Two fields are chosen but one detail line results: the corporate name has become the name
    // line, and only the CNPJ is left. The name also keeps its case, as the uppercase option is
    // for the details.
    ASSERT_EQ(section.previewDetailLines().size(), 1);
    EXPECT_TRUE(section.previewDetailLines().first().startsWith(u"CNPJ: "_s));

    int edits = 0;
    QObject::connect(&section, &CouponCompanyHeaderSection::edited, [&] { ++edits; });
    // Holding the slider down imitates a drag. The preview follows each value, while edited waits
    // for the release, so one drag counts as one edit however many values it passes.
    section.nameSizeSlider()->setSliderDown(true);
    section.nameSizeSlider()->setValue(18);
    EXPECT_DOUBLE_EQ(section.previewNameFontSize(), 18);
    EXPECT_EQ(edits, 0);
    section.nameSizeSlider()->setSliderDown(false);
    EXPECT_EQ(edits, 1);
}
