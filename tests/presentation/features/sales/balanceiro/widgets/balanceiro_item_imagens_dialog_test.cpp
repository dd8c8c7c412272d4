/*
 * Runs the item picture dialog against a fake HTTP service and checks what the user ends up
 * seeing. Each test registers replies, spawns the coroutine on a host window, then waits for
 * either a dialog route or a notice. The pictures are solid colours, so the colour found in a
 * label tells which request supplied it. Requests recorded by the service show which pictures were
 * asked for and which were left alone.
 */
#include "presentation/features/sales/balanceiro/widgets/balanceiro_item_imagens_dialog.h"

#include "core/async/spawn.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "support/async_helpers.h"
#include "support/feedback_recorder.h"
#include "support/quarv_dialog_test_helpers.h"
#include "support/service_test_fixture.h"
#include "support/widget_helpers.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace balanceiro_item_imagens_test {

// PNG is lossless and RGB32 has no transparency, so the colour put in here can be compared exactly
// after the dialog has decoded the picture.
QByteArray png(QColor color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Sampling the middle keeps the check independent of the size at which the label shows the
// picture. The label must already hold a pixmap.
QColor centre(const QLabel *label) {
    const QImage image = label->pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

class BalanceiroItemImagensTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        host.resize(900, 700);
        host.show();
    }
    void TearDown() override {
        // A failed assertion can leave a dialog open, so routes are closed and events pumped while
        // the host still exists.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
    }
    QWidget host;
};

TEST_F(BalanceiroItemImagensTest, TheLatestPictureOfEachKindShowsUnderItsCaption) {
    service.on(u"GET"_s, u"/api/balanceiro/imagem/1"_s, FakeReply::text(png(Qt::red), 200, "image/png"));
    service.on(u"GET"_s, u"/api/balanceiro/imagem/2"_s, FakeReply::text(png(Qt::green), 200, "image/png"));
    service.on(u"GET"_s, u"/api/balanceiro/imagem/content"_s, FakeReply::text(png(Qt::blue), 200, "image/png"));
    // The five records each cover one rule. The first material picture, 1, is replaced by 2, whose
    // item id 5 matches. " BALANCA " still counts despite its spaces and capitals, and has a file
    // id instead of an address. Picture 9 belongs to item 6, and the last record has a blank
    // address, so neither may displace picture 2.
    const QJsonObject item{
        {"id", 5},
        {"imagens", QJsonArray{QJsonObject{{"tipo", "material"}, {"content_url", "/api/balanceiro/imagem/1"}},
                               QJsonObject{{"tipo", " BALANCA "}, {"gdrive_file_id", "fotos/plataforma.jpg"}},
                               QJsonObject{{"tipo", "material"}, {"content_url", "/api/balanceiro/imagem/2"},
                                           {"balanceiro_item_id", 5}},
                               QJsonObject{{"tipo", "material"}, {"content_url", "/api/balanceiro/imagem/9"},
                                           {"balanceiro_item_id", 6}},
                               QJsonObject{{"tipo", "material"}, {"content_url", " "}}}}};
    spawn(mostrarImagensItemBalanceiro(&host, SalesLocalDataSource(), item, u"07 - Cobre"_s));
    QuarvDialogRoute *route = waitForRoute(u"Imagens — 07 - Cobre"_s);
    ASSERT_TRUE(route);
    auto *dialog = route->findChild<BalanceiroItemImagensDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(findLabel(dialog, u"Painel"_s));
    EXPECT_TRUE(findLabel(dialog, u"Plataforma"_s));
    ASSERT_TRUE(dialog->painelLabel());
    EXPECT_EQ(centre(dialog->painelLabel()), QColor(Qt::green)) << "the later panel record wins";
    ASSERT_TRUE(dialog->plataformaLabel());
    EXPECT_EQ(centre(dialog->plataformaLabel()), QColor(Qt::blue));
    EXPECT_EQ(service.count(u"GET"_s, u"/api/balanceiro/imagem/9"_s), 0) << "another item's picture";
    // A record with just a file id is fetched through the content address, with the id as
    // remote_path. Full decoding lets the slash be compared as plain text.
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/balanceiro/imagem/content"_s).query.queryItemValue(u"remote_path"_s, QUrl::FullyDecoded),
              u"fotos/plataforma.jpg"_s);

    click(findButton(dialog, u"Fechar"_s));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

TEST_F(BalanceiroItemImagensTest, NoRecordsOrNoLoadablePictureGiveANoticeInsteadOfTheDialog) {
    // An item without the "imagens" key is answered at once, with no request sent.
    spawn(mostrarImagensItemBalanceiro(&host, SalesLocalDataSource(), QJsonObject{{"id", 5}}, u"Cobre"_s));
    EXPECT_TRUE(waitForSnack(u"Este item não possui imagens."_s));
    EXPECT_TRUE(service.requests().isEmpty());

    // A 404 and a 200 with an empty body both count as no picture. As neither kind loads, the
    // notice replaces the dialog.
    service.on(u"GET"_s, u"/api/balanceiro/imagem/1"_s, FakeReply::empty(404));
    service.on(u"GET"_s, u"/api/balanceiro/imagem/2"_s, FakeReply::text("", 200, "image/png"));
    const QJsonObject item{
        {"id", 5},
        {"imagens", QJsonArray{QJsonObject{{"tipo", "material"}, {"content_url", "/api/balanceiro/imagem/1"}},
                               QJsonObject{{"tipo", "balanca"}, {"content_url", "/api/balanceiro/imagem/2"}}}}};
    spawn(mostrarImagensItemBalanceiro(&host, SalesLocalDataSource(), item, u"Cobre"_s));
    EXPECT_TRUE(waitForSnack(u"Não foi possível carregar as imagens."_s));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

}  // namespace balanceiro_item_imagens_test
