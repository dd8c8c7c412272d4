/*
 * Checks how the selected material's picture is addressed, cached, refreshed and replaced by a
 * notice. The card fetches through a SalesController from a local fake service, whose request
 * count shows when a picture was really read. A fake clock drives the card's two second refresh,
 * with short real pauses so that replies can arrive.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "core/clock/clock.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/materials/utils/material_preview_image_cache.h"
#include "presentation/features/sales/widgets/selected_material_image_card.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

TEST(MaterialPreviewCacheBusting, AddsTheRefreshParameterThatChangesEveryTwoSeconds) {
    struct Case {
        const char *address;
        qint64 nowMs;
        const char *expected;
    };
    // The parameter is the time divided by 2000 and rounded down: 5999 gives 2 and 6000 gives 3.
    // It is joined with ? or, after an existing query, with &. The address is trimmed first, and a
    // blank one stays empty.
    const Case cases[] = {
        {"http://127.0.0.1/img.png", 4'001, "http://127.0.0.1/img.png?rt=2"},
        {" http://127.0.0.1/c?id=1 ", 5'999, "http://127.0.0.1/c?id=1&rt=2"},
        {"http://127.0.0.1/c?id=1", 6'000, "http://127.0.0.1/c?id=1&rt=3"},
        {"   ", 6'000, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(withMaterialPreviewCacheBusting(QString::fromUtf8(c.address), c.nowMs), QString::fromUtf8(c.expected))
            << c.address;
    }
    // What the picture is kept by: the address without that parameter only.
    EXPECT_EQ(withoutMaterialPreviewCacheBusting("http://127.0.0.1/c?id=1&rt=3"), "http://127.0.0.1/c?id=1");
    // Removing the first parameter must leave the question mark for those that follow.
    EXPECT_EQ(withoutMaterialPreviewCacheBusting("http://127.0.0.1/c?rt=3&id=1&sort=2"),
              "http://127.0.0.1/c?id=1&sort=2");
    EXPECT_EQ(withoutMaterialPreviewCacheBusting("http://127.0.0.1/img.png?rt=9"), "http://127.0.0.1/img.png");
    // The name is matched whole: art ends in rt but is kept.
    EXPECT_EQ(withoutMaterialPreviewCacheBusting("http://127.0.0.1/c?art=1&rt=2"), "http://127.0.0.1/c?art=1");
}

namespace {

// Encodes a one-colour picture in memory. PNG is lossless, so a test can compare a decoded pixel
// with the exact colour.
QByteArray pngBytes(QColor color) {
    QImage image(32, 18, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class SelectedMaterialImageCardTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function. This wrapper
        // stops here as well, so nothing below runs on a half-prepared service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005");
        // The colour is read on each request, so a test that changes it changes the next reply.
        service.on("GET", "/pic", [this](const RecordedRequest &) {
            return FakeReply{.body = pngBytes(color), .contentType = "image/png"};
        });
        service.on("GET", "/missing", FakeReply::empty(404));
        controller = std::make_unique<SalesController>(SalesLocalDataSource());
        card = std::make_unique<SelectedMaterialImageCard>();
        // The card calls into the controller through this lambda, so the controller has to outlive
        // the card. TearDown therefore resets the card first.
        card->setFetch([this](QString url) { return controller->fetchMaterialPicture(url); });
        card->resize(320, 240);
    }

    void TearDown() override {
        card.reset();
        controller.reset();
    }

    MaterialItem withPicture(const QString &path) const {
        MaterialItem item;
        item.id = "1";
        item.name = "Cobre mel";
        item.imageUrl = service.baseUrl() + path;
        return item;
    }

    // Counts by path without the query, so /pic?id=1 and /pic?id=2 both count as /pic.
    int reads(const QString &path) const { return service.count("GET", path); }

    // Fast-forwards the clock by 2 s steps, as the card sees it.
    void refreshFor(std::chrono::milliseconds span) {
        // The span is rounded up to whole steps: 56 s makes 28 steps, and 5 s would make 3. The
        // short real pause after each step lets the requests it started be handled.
        for (auto passed = 0ms; passed < span; passed += SelectedMaterialImageCard::kRefreshInterval) {
            clock.advance(SelectedMaterialImageCard::kRefreshInterval);
            pumpEvents(5ms);
        }
    }

    FakeClock clock;
    ScopedClock installed{&clock};
    QColor color = Qt::red;
    std::unique_ptr<SalesController> controller;
    std::unique_ptr<SelectedMaterialImageCard> card;
};

}  // namespace

TEST_F(SelectedMaterialImageCardTest, RefreshesEveryTwoSecondsButReadsThePictureOncePerMinute) {
    card->setMaterial(withPicture("/pic?id=1"));
    EXPECT_FALSE(card->isHidden());
    ASSERT_NE(findLabel(card.get(), "Imagem do material selecionado"), nullptr);
    ASSERT_TRUE(waitUntil([this] { return card->showsPicture(); }));
    EXPECT_EQ(reads("/pic"), 1);
    EXPECT_TRUE(service.lastRequest("GET", "/pic").query.hasQueryItem("rt"));
    const QString firstAddress = card->currentAddress();

    // Stays under a minute, so the 28 refreshes change the rt value but are served from the cache,
    // whose key leaves rt out.
    refreshFor(56s);
    EXPECT_NE(card->currentAddress(), firstAddress);  // the address moved on
    EXPECT_EQ(reads("/pic"), 1);                       // the picture was not read again

    // Past a minute the picture is read again, and a changed one shows.
    color = Qt::blue;
    // Brings the fake time to 60 s since the picture was set.
    refreshFor(4s);
    ASSERT_TRUE(waitUntil([this] { return reads("/pic") == 2; }));
    // The service counts a request before the card has received the reply, so the new picture
    // needs a moment to reach the cache.
    pumpEvents(50ms);
    EXPECT_EQ(AppScope::root().get<MaterialPreviewImageCache>().cached(card->currentAddress())->image.pixelColor(0, 0),
              QColor(Qt::blue));
}

TEST_F(SelectedMaterialImageCardTest, APictureThatCannotBeReadShowsTheNoticeAndNoMaterialShowsNothing) {
    card->setMaterial(withPicture("/missing"));
    ASSERT_TRUE(waitUntil([this] { return card->showsFailure(); }));
    QLabel *notice = findLabel(card.get(), "Não foi possível carregar a imagem.");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_FALSE(card->showsPicture());

    // Another material with a picture replaces the notice.
    card->setMaterial(withPicture("/pic?id=2"));
    ASSERT_TRUE(waitUntil([this] { return card->showsPicture(); }));
    EXPECT_FALSE(card->showsFailure());

    card->setMaterial(std::nullopt);
    EXPECT_TRUE(card->isHidden());
    MaterialItem bare = withPicture("/pic");
    // A material without a picture address hides the card just as having no material does.
    bare.imageUrl.clear();
    card->setMaterial(bare);
    EXPECT_TRUE(card->isHidden());
    // Five refresh intervals with a hidden card must not request anything. The single read is the
    // one for id=2 above.
    refreshFor(10s);
    EXPECT_EQ(reads("/pic"), 1);
}
