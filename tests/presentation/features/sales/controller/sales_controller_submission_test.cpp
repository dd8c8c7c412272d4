/*
 * Follows the photos of a purchase from its draft lines to the items of the stored order, across a
 * failed item read and a simulated restart. The fake service stores the order but refuses to list
 * its items until itemsReadable is set, so the photos have to wait in the pending queue as files.
 * A second controller then loads without disturbing them, and the capture service's retry runs
 * twice to show that a photo already sent is not sent again. A fake clock lets the waiting pass
 * without real time.
 */
#include "async_helpers.h"
#include "fake_catalogue.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "utils/preferences/auth_preferences.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// A real JPEG is encoded in memory, so code that reads the queued bytes as an image finds a valid
// one.
QByteArray submissionPhoto() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A purchase stored as order 880 whose answer names no items, against the
// real photo queue and uploader (no camera is set up, so the photos are the
// ones the test puts in the queue).
class SalesSubmissionPhotosTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        signIn();
        // Unregistered routes answer 404 in this fixture, so a request that no stub expects cannot
        // pass as a success.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        service.on("GET", "/api/orders/next-number", FakeReply::json(QJsonObject{{"nextNumber", 880}}));
        service.on("GET", "/api/materials", fakeMaterialCatalogue(3));
        service.on("GET", "/api/price-tables", FakeReply::json(QJsonObject{{"tables", QJsonArray{}}}));
        service.on("GET", "/api/price-tables/assignments", FakeReply::json(QJsonObject{{"assignments", QJsonObject{}}}));
        // The search echoes the name it was asked for with id 7, which gives the supplier the id a
        // purchase needs.
        service.on("GET", "/api/clients", [](const RecordedRequest &request) {
            return FakeReply::json(
                QJsonArray{QJsonObject{{"id", 7}, {"nome", request.query.queryItemValue(QStringLiteral("q"))}}});
        });
        // The total matches the two lines of the test: 10 × 2 + 5 × 4 = 40.
        service.on("POST", "/api/orders",
                   FakeReply::json(QJsonObject{{"orderNumber", 880}, {"total", 40.0}, {"itemCount", 2}}));
        service.on("GET", "/api/orders/880/details", [this](const RecordedRequest &) {
            if (!itemsReadable) {
                return FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 503);
            }
            // The items come in reverse order on purpose: pairing lines with items by array
            // position would send the first line's photos to 4402, while ordem_item leads them to
            // 4401.
            return FakeReply::json(QJsonArray{QJsonObject{{"id", 4402}, {"ordem_item", 2}},
                                              QJsonObject{{"id", 4401}, {"ordem_item", 1}}});
        });
        service.on("POST", "/api/itens-pedido/*", FakeReply::json(QJsonObject{{"id", 1}}, 201));
    }

    static void signIn() {
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
        AuthPreferences::saveUserId(7);
    }

    // Paths are returned in the order the requests were logged, so a test can check the sequence
    // as well as the number.
    QStringList uploads() const {
        QStringList paths;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == QStringLiteral("POST") && request.path.startsWith(QStringLiteral("/api/itens-pedido/"))) {
                paths.append(request.path);
            }
        }
        return paths;
    }

    // Read by the details handler on each request, so a test can let the items become readable
    // halfway through.
    bool itemsReadable = false;
};

TEST_F(SalesSubmissionPhotosTest, AStoredOrdersPhotosOutliveAFailedItemReadAndARestartAndGoUpOnce) {
    FakeClock clock;
    // Installed before the controller exists, so that its waits run on the fake clock from the
    // start.
    ScopedClock scopedClock(&clock);
    QString first;
    QString second;
    {
        SalesController controller{SalesLocalDataSource()};
        runTask(controller.loadInitialData());
        controller.selectSupplier(QStringLiteral("Mariana Metais"));
        first = controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 2);
        second = controller.addPurchaseLine(QStringLiteral("M2"), 2, 5, 4);
        // The first line gets two photos and the second one, so three uploads are expected in the
        // end: two for item 4401 and one for item 4402.
        runTask(ItemPedidoImagensPendentes::salvar(first, submissionPhoto(), submissionPhoto()));
        runTask(ItemPedidoImagensPendentes::salvar(second, std::nullopt, submissionPhoto()));
        pumpEvents();

        bool uploadRoundEnded = false;
        // Connected before the finalize, so the signal cannot be missed if the upload round ends
        // early.
        QObject::connect(&controller, &SalesController::photoUploadFinished, [&] { uploadRoundEnded = true; });
        const OrderSubmissionResult stored = runTask(controller.finalizePurchase({}));
        ASSERT_EQ(stored.orderNumber, 880);
        // Every read of the items fails, however long the controller waits.
        ASSERT_TRUE(waitUntil([&] {
            // Each poll moves the clock by two seconds, so waits between item reads run out as the
            // event loop turns.
            clock.advance(2s);
            return uploadRoundEnded;
        }));
        EXPECT_GE(service.count("GET", "/api/orders/880/details"), 1);
        EXPECT_TRUE(uploads().isEmpty());
        EXPECT_TRUE(controller.state().purchases.isEmpty()) << "the purchase is stored and its draft gone";
    }
    // The paths are taken while the queue still has them, so the files can be checked after the
    // queue has let them go.
    const ItemPedidoImagensOffline filesOfFirst = *ItemPedidoImagensPendentes::obter(first);
    const ItemPedidoImagensOffline filesOfSecond = *ItemPedidoImagensPendentes::obter(second);

    // The next start: the draft restore finds no draft with these lines.
    restartState();
    signIn();
    {
        SalesController next{SalesLocalDataSource()};
        runTask(next.loadInitialData());
        EXPECT_TRUE(next.state().purchases.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(*filesOfFirst.caminhoPainel));
    EXPECT_TRUE(QFileInfo::exists(*filesOfFirst.caminhoPlataforma));
    EXPECT_TRUE(QFileInfo::exists(*filesOfSecond.caminhoPlataforma));

    // The login's retry reads the items now and sends each photo once, to its
    // own item: the first line sent is item 4401.
    itemsReadable = true;
    ItemPedidoImagemCapturaService &capture = AppScope::root().get<ItemPedidoImagemCapturaService>();
    runTask(capture.enviarFilaPendente(SalesLocalDataSource()));
    // The second run must find nothing left; the three uploads expected below are counted over
    // both runs.
    runTask(capture.enviarFilaPendente(SalesLocalDataSource()));
    EXPECT_EQ(uploads(), (QStringList{"/api/itens-pedido/4401/imagem", "/api/itens-pedido/4401/imagem",
                                      "/api/itens-pedido/4402/imagem"}));
    EXPECT_FALSE(QFileInfo::exists(*filesOfFirst.caminhoPainel));
    EXPECT_FALSE(QFileInfo::exists(*filesOfSecond.caminhoPlataforma));
    EXPECT_FALSE(ItemPedidoImagensPendentes::aguardaEnvio(first));
    EXPECT_FALSE(ItemPedidoImagensPendentes::aguardaEnvio(second));
}

}  // namespace
