#include "async_helpers.h"
#include "fake_service.h"
#include "form_parts.h"
#include "loopback_address.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "domain/entities/dvr_config.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/item_pedido_imagem_captura_dvr.h"
#include "services/dvr/item_pedido_imagem_envio_aviso.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "utils/images/dvr_stream_frame_normalizer.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"
#include "utils/preferences/dvr_preferences.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using Pending = ItemPedidoImagensPendentes;

QByteArray photoJpeg(int width, int height, QColor color = Qt::darkGreen) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QSize photoSize(const QByteArray &jpeg) { return QImage::fromData(jpeg).size(); }

// A task started now and watched by the test while it drives the clock.
struct PhotoTaskState {
    bool done = false;
    std::exception_ptr error;
};

std::shared_ptr<PhotoTaskState> photoStart(QCoro::Task<> task) {
    auto state = std::make_shared<PhotoTaskState>();
    auto watch = [](QCoro::Task<> t, std::shared_ptr<PhotoTaskState> s) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
    };
    watch(std::move(task), state);
    return state;
}

class RecordingPhotoAviso final : public ItemPedidoImagemEnvioAviso {
public:
    void avisar(const QString &mensagem) override { mensagens.append(mensagem); }
    QStringList mensagens;
};

// A live view of a channel that hands out its frame when the clock lets it
// (delay 0: at once), counting the frames taken.
struct PhotoFakeView {
    int frames = 0;
    QList<QDateTime> takenAt;
    QByteArray frame;
    std::chrono::milliseconds delay{0};

    void attach(int canal) {
        DvrStreamSnapshotRegistry::registrar(canal, [this]() -> QCoro::Task<std::optional<QByteArray>> {
            ++frames;
            takenAt.append(Clock::current().now());
            if (delay > 0ms) {
                co_await Clock::current().sleep(delay);
            }
            co_return QByteArray(frame);
        });
    }
};

class PhotoCaptureTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
        DvrStreamSnapshotRegistry::limparParaTestes();
        aviso = std::make_shared<RecordingPhotoAviso>();
        AppScope::root().overrideInstance<ItemPedidoImagemEnvioAviso>(aviso);
        service.on(QStringLiteral("POST"), QStringLiteral("/api/itens-pedido/*"),
                   [this](const RecordedRequest &) {
                       return uploadsFail ? FakeReply::json(QJsonObject{{"error", "falhou"}}, 500)
                                          : FakeReply::json(QJsonObject{{"id", 1}}, 201);
                   });
    }
    void TearDown() override { DvrStreamSnapshotRegistry::limparParaTestes(); }

    ItemPedidoImagemCapturaService &capture() { return AppScope::root().get<ItemPedidoImagemCapturaService>(); }

    // What the service received as photo uploads: "<path> <tipo> <file name>".
    QStringList uploads() const {
        QStringList seen;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method != QStringLiteral("POST")) {
                continue;
            }
            QString tipo;
            QString file;
            for (const FormPart &part : formParts(request)) {
                if (part.name == QStringLiteral("tipo")) {
                    tipo = QString::fromUtf8(part.value);
                } else if (part.name == QStringLiteral("file") && part.contentType == "image/jpeg" &&
                           part.value.startsWith("\xFF\xD8\xFF")) {
                    file = part.fileName;
                }
            }
            seen.append(request.path + u' ' + tipo + u' ' + file);
        }
        return seen;
    }

    static void selectChannels(std::optional<int> painel, std::optional<int> plataforma) {
        runTask(BalancaDvrCanaisPreferences::salvarCanalPainel(painel));
        runTask(BalancaDvrCanaisPreferences::salvarCanalPlataforma(plataforma));
    }

    std::shared_ptr<RecordingPhotoAviso> aviso;
    bool uploadsFail = false;
    const QString a = crypto::uuidV4();
    const QString b = crypto::uuidV4();
    const QString c = crypto::uuidV4();
};

const QList<InsertedOrderItem> kPhotoItems = {
    {.id = 30, .ordemItem = 2}, {.id = 10, .ordemItem = 0}, {.id = 20, .ordemItem = 1}, {.id = 40, .ordemItem = 3}};

}  // namespace

TEST_F(PhotoCaptureTest, SavedOrderUploadsEachLinePhotoToItsItemByPosition) {
    const QByteArray photo = photoJpeg(64, 48);
    runTask(Pending::salvar(a, photo, photo));
    runTask(Pending::salvar(b, photo, std::nullopt));
    runTask(Pending::salvar(c, std::nullopt, photo));
    const ItemPedidoImagensOffline filesOfA = *Pending::obter(a);

    // Items by position: 20 (1), 30 (2), 40 (3), 10 (0 counts as last); three
    // lines take the first three.
    runTask(capture().enviarPendentes(SalesLocalDataSource(), kPhotoItems, {a, b, c}));

    EXPECT_EQ(uploads(), (QStringList{
                             "/api/itens-pedido/20/imagem painel_balanca painel_20.jpg",
                             "/api/itens-pedido/20/imagem plataforma_pesagem plataforma_20.jpg",
                             "/api/itens-pedido/30/imagem painel_balanca painel_30.jpg",
                             "/api/itens-pedido/40/imagem plataforma_pesagem plataforma_40.jpg",
                         }));
    for (const QString &key : {a, b, c}) {
        EXPECT_FALSE(Pending::temImagens(key));
        EXPECT_FALSE(Pending::aguardaEnvio(key));
    }
    EXPECT_FALSE(QFileInfo::exists(*filesOfA.caminhoPainel));
    EXPECT_FALSE(QFileInfo::exists(*filesOfA.caminhoPlataforma));
    EXPECT_TRUE(Pending::enviosPendentes().isEmpty());
    EXPECT_TRUE(aviso->mensagens.isEmpty());

    // Nothing to pair: nothing is asked of the service.
    service.clearLog();
    runTask(capture().enviarPendentes(SalesLocalDataSource(), {}, {a}));
    runTask(capture().enviarPendentes(SalesLocalDataSource(), kPhotoItems, {}));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(PhotoCaptureTest, FailedTriesKeepThePhotoQueuedUntilTheNextStart) {
    FakeClock clock;
    ScopedClock scopedClock(&clock);
    runTask(Pending::salvar(a, photoJpeg(64, 48), std::nullopt));
    runTask(Pending::registrarPedidoSalvo(512, {{.id = 512, .ordemItem = 1}}, {a}));
    const QString file = *Pending::obter(a)->caminhoPainel;
    uploadsFail = true;

    auto sending = photoStart(capture().enviarPendentes(SalesLocalDataSource(), {{.id = 512, .ordemItem = 1}}, {a}));
    const QString path = QStringLiteral("/api/itens-pedido/512/imagem");
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", path) == 1; }));
    // The second try 400 ms after the first, the third 800 ms after the second.
    for (const auto &[pause, tries] : {std::pair{400ms, 2}, std::pair{800ms, 3}}) {
        ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));  // the pause has begun
        clock.advance(pause - 1ms);
        pumpEvents(50ms);
        EXPECT_EQ(service.count("POST", path), tries - 1);
        clock.advance(1ms);
        ASSERT_TRUE(waitUntil([&] { return service.count("POST", path) == tries; }));
    }
    ASSERT_TRUE(waitUntil([&] { return sending->done; }));
    EXPECT_FALSE(sending->error);
    clock.advance(5s);
    pumpEvents(50ms);
    EXPECT_EQ(service.count("POST", path), 3);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(Pending::aguardaEnvio(a));
    ASSERT_EQ(aviso->mensagens.size(), 1);
    EXPECT_EQ(aviso->mensagens.first(), ItemPedidoImagemEnvioAviso::mensagemFalha(1));

    // The next run: a new service instance, and the retry of the start.
    restartState();
    saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    uploadsFail = false;
    service.clearLog();
    runTask(capture().enviarFilaPendente(SalesLocalDataSource()));
    EXPECT_EQ(uploads(), QStringList{path + " painel_balanca painel_512.jpg"});
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(Pending::aguardaEnvio(a));
}

TEST_F(PhotoCaptureTest, APhotoOfAKindTheItemAlreadyHasIsNotSentAgain) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/20/imagens"),
               FakeReply::json(QJsonObject{
                   {"imagens", QJsonArray{QJsonObject{{"tipo", "painel_balanca"}, {"content_url", "/api/x"}}}}}));
    runTask(Pending::salvar(a, photoJpeg(64, 48), photoJpeg(64, 48)));
    runTask(capture().enviarPendentes(SalesLocalDataSource(), {{.id = 20, .ordemItem = 1}}, {a}));
    EXPECT_EQ(uploads(), QStringList{"/api/itens-pedido/20/imagem plataforma_pesagem plataforma_20.jpg"});
    EXPECT_FALSE(Pending::temImagens(a));

    // Two rounds asked at once (a save and the start) send each photo once.
    runTask(Pending::salvar(b, photoJpeg(64, 48), std::nullopt));
    runTask(Pending::registrarPedidoSalvo(7, {{.id = 70, .ordemItem = 1}}, {b}));
    service.clearLog();
    auto first = photoStart(capture().enviarFilaPendente(SalesLocalDataSource()));
    auto second = photoStart(capture().enviarPendentes(SalesLocalDataSource(), {{.id = 70, .ordemItem = 1}}, {b}));
    ASSERT_TRUE(waitUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(uploads(), QStringList{"/api/itens-pedido/70/imagem painel_balanca painel_70.jpg"});
}

TEST_F(PhotoCaptureTest, OneCapturePerLineKeyAndBothChannelsFromTheLiveViews) {
    FakeClock clock;
    ScopedClock scopedClock(&clock);
    selectChannels(1, 2);
    PhotoFakeView panel{.frame = photoJpeg(64, 48, Qt::red), .delay = 1s};
    PhotoFakeView platform{.frame = photoJpeg(64, 48, Qt::blue), .delay = 1s};
    panel.attach(1);
    platform.attach(2);

    auto first = photoStart(capture().capturarParaLinha(a, false));
    auto second = photoStart(capture().capturarParaLinha(a, true));
    ASSERT_TRUE(waitUntil([&] { return panel.frames == 1 && platform.frames == 1; }));
    pumpEvents(30ms);
    EXPECT_FALSE(first->done);
    EXPECT_FALSE(second->done);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(panel.frames, 1);
    EXPECT_EQ(platform.frames, 1);
    ASSERT_TRUE(Pending::obter(a).has_value());
    const ItemPedidoImagensOffline files = *Pending::obter(a);
    QFile panelFile(*files.caminhoPainel);
    ASSERT_TRUE(panelFile.open(QIODevice::ReadOnly));
    // The second caller's banner was not drawn: the photo is the frame normalised.
    EXPECT_EQ(panelFile.readAll(), DvrStreamFrameNormalizer::prepararJpegCaptura(panel.frame));
    EXPECT_TRUE(QFileInfo::exists(*files.caminhoPlataforma));

    // Once ended, the key captures again.
    panel.delay = 0ms;
    platform.delay = 0ms;
    runTask(capture().capturarParaLinha(a, false));
    EXPECT_EQ(panel.frames, 2);
}

TEST_F(PhotoCaptureTest, ChannelsTurnedOffOrAbsentTakeNoPhoto) {
    DvrConfig dvr;
    dvr.id = QStringLiteral("dvr-1");
    dvr.canalTara = 1;
    dvr.canalBruto = 2;
    runTask(DvrPreferences::salvarLista({dvr}));
    PhotoFakeView tara{.frame = photoJpeg(64, 48)};
    PhotoFakeView bruto{.frame = photoJpeg(64, 48)};
    tara.attach(1);
    bruto.attach(2);

    // "Desativado" for the panel never falls back to the DVR's tare channel;
    // the platform without a choice takes the DVR's gross channel.
    selectChannels(std::nullopt, 4);
    runTask(BalancaDvrCanaisPreferences::limparCanalPlataforma());
    runTask(capture().capturarParaLinha(a, false));
    EXPECT_EQ(tara.frames, 0);
    EXPECT_EQ(bruto.frames, 1);
    ASSERT_TRUE(Pending::obter(a).has_value());
    EXPECT_EQ(Pending::obter(a)->caminhoPainel, std::nullopt);

    // Both turned off: nothing is taken nor completed before an upload.
    selectChannels(std::nullopt, std::nullopt);
    runTask(capture().capturarParaLinha(b, false));
    runTask(capture().garantirCapturasOffline({b, c}));
    EXPECT_EQ(tara.frames + bruto.frames, 1);
    EXPECT_FALSE(Pending::obter(b).has_value());
    EXPECT_FALSE(Pending::obter(c).has_value());
    EXPECT_EQ(runTask(capture().capturarCanalDvr(0)), std::nullopt);
}

TEST_F(PhotoCaptureTest, CompletionTakesOnlyTheMissingChannel) {
    selectChannels(1, 2);
    PhotoFakeView panel{.frame = photoJpeg(64, 48, Qt::red)};
    PhotoFakeView platform{.frame = photoJpeg(64, 48, Qt::blue)};
    panel.attach(1);
    platform.attach(2);
    runTask(Pending::salvar(a, QByteArray("PAINEL-GUARDADO"), std::nullopt));
    const QString kept = *Pending::obter(a)->caminhoPainel;

    runTask(capture().garantirCapturasOffline({a, b}));
    EXPECT_EQ(panel.frames, 1);  // line b only: it had no photo at all
    EXPECT_EQ(platform.frames, 2);
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), QByteArray("PAINEL-GUARDADO"));
    EXPECT_TRUE(QFileInfo::exists(*Pending::obter(a)->caminhoPlataforma));
    ASSERT_TRUE(Pending::obter(b).has_value());
    EXPECT_TRUE(Pending::obter(b)->caminhoPainel && Pending::obter(b)->caminhoPlataforma);

    // Complete lines are left alone.
    runTask(capture().garantirCapturasOffline({a, b}));
    EXPECT_EQ(panel.frames + platform.frames, 3);
}

TEST_F(PhotoCaptureTest, WithoutAStillImageTheLiveFrameIsAwaitedAndNormalised) {
    FakeClock clock;
    ScopedClock scopedClock(&clock);
    const QDateTime begin = clock.now();
    PhotoFakeView view{.frame = photoJpeg(480, 640)};

    // The view opens 1 s after the first look: the frame is taken at the
    // fourth look, after three waits of 400 ms.
    std::optional<QByteArray> photo;
    auto taking = [](ItemPedidoImagemCapturaService &service, std::optional<QByteArray> &out) -> QCoro::Task<> {
        out = co_await service.capturarCanalDvr(3);
    };
    auto running = photoStart(taking(capture(), photo));
    clock.advance(1000ms);
    view.attach(3);
    clock.advance(199ms);
    pumpEvents(30ms);
    EXPECT_EQ(view.frames, 0);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return running->done; }));
    ASSERT_EQ(view.takenAt.size(), 1);
    EXPECT_EQ(begin.msecsTo(view.takenAt.first()), 1200);
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photoSize(*photo), QSize(640, 480));

    // No view within 20 more looks (8 s): no photo.
    DvrStreamSnapshotRegistry::limparParaTestes();
    auto missing = photoStart(taking(capture(), photo));
    clock.advance(7999ms);
    pumpEvents(30ms);
    EXPECT_FALSE(missing->done);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return missing->done; }));
    EXPECT_FALSE(photo.has_value());
}

TEST_F(PhotoCaptureTest, StillImagesOfTheActiveDvrComeFirstAndTheLiveFrameStandsInForAFailingChannel) {
    // The DVR stand-in on its fixed HTTP port: channel 1 answers its still
    // image, channel 2 fails on every path.
    FakeService dvrStandIn;
    ASSERT_TRUE(dvrStandIn.listen(QHostAddress(ownLoopbackIp(70)), 80));
    const QByteArray still = photoJpeg(800, 600, Qt::red);
    dvrStandIn.on(QStringLiteral("GET"), QStringLiteral("/cgi-bin/snapshot.cgi"), [&](const RecordedRequest &request) {
        const bool first = request.query.queryItemValue(QStringLiteral("channel")) == QStringLiteral("1") ||
                           request.query.queryItemValue(QStringLiteral("chan")) == QStringLiteral("1");
        return first ? FakeReply::text(still, 200, "image/jpeg") : FakeReply::empty(500);
    });
    const QString password = QStringLiteral("Foto#S3nh@ Ç:pátio-77");
    registrarSenhaSecretaDeTeste(password);
    DvrConfig dvr;
    dvr.id = QStringLiteral("dvr-1");
    dvr.ip = u' ' + ownLoopbackIp(70) + u' ';
    dvr.usuario = QStringLiteral("operador");
    dvr.canalTara = 1;
    dvr.canalBruto = 2;
    runTask(DvrPreferences::upsert(dvr, password));
    PhotoFakeView panelView{.frame = photoJpeg(64, 48)};
    PhotoFakeView platformView{.frame = photoJpeg(48, 64, Qt::blue)};
    panelView.attach(1);
    platformView.attach(2);
    QStringList printed;
    const int sink = addDebugPrintSink([&printed](const QString &line) { printed.append(line); });

    runTask(capture().capturarParaLinha(a, false));
    ASSERT_TRUE(Pending::obter(a).has_value());
    const ItemPedidoImagensOffline files = *Pending::obter(a);
    QFile panelFile(*files.caminhoPainel);
    ASSERT_TRUE(panelFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(photoSize(panelFile.readAll()), QSize(800, 600));
    EXPECT_EQ(panelView.frames, 0);
    QFile platformFile(*files.caminhoPlataforma);
    ASSERT_TRUE(platformFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(photoSize(platformFile.readAll()), QSize(64, 48));  // the live frame, turned
    EXPECT_EQ(platformView.frames, 1);
    const QByteArray basic = "Basic " + QStringLiteral("operador:%1").arg(password).toUtf8().toBase64();
    ASSERT_FALSE(dvrStandIn.requests().isEmpty());
    for (const RecordedRequest &request : dvrStandIn.requests()) {
        EXPECT_EQ(request.header("Authorization"), basic);
    }

    // Saved as order 900 with the line at item 77: both photos go up.
    runTask(Pending::registrarPedidoSalvo(900, {{.id = 77, .ordemItem = 1}}, {a}));
    runTask(capture().enviarPendentes(SalesLocalDataSource(), {{.id = 77, .ordemItem = 1}}, {a}));
    EXPECT_EQ(uploads(), (QStringList{"/api/itens-pedido/77/imagem painel_balanca painel_77.jpg",
                                      "/api/itens-pedido/77/imagem plataforma_pesagem plataforma_77.jpg"}));
    EXPECT_FALSE(Pending::temImagens(a));
    removeDebugPrintSink(sink);
    for (const QString &line : printed) {
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
    }
}

TEST_F(PhotoCaptureTest, AnEditedOrdersNewLineGetsItsPhotoOnItsNewItemOnly) {
    // Kept line k stays item 50; the new line n, inserted before it, became
    // item 51. The controller registered the new line's pairing only, and
    // position alone would have put k's old photo on item 51.
    const QString k = a;
    const QString n = b;
    runTask(Pending::salvar(k, photoJpeg(64, 48), std::nullopt));
    runTask(Pending::salvar(n, photoJpeg(64, 48), std::nullopt));
    runTask(Pending::registrarPedidoSalvo(600, {{.id = 51, .ordemItem = 1}}, {n}));

    runTask(capture().enviarPendentes(SalesLocalDataSource(),
                                      {{.id = 51, .ordemItem = 1}, {.id = 50, .ordemItem = 2}}, {k, n}));
    EXPECT_EQ(uploads(), QStringList{"/api/itens-pedido/51/imagem painel_balanca painel_51.jpg"});
    EXPECT_FALSE(Pending::temImagens(n));
    EXPECT_TRUE(Pending::temImagens(k));
    EXPECT_FALSE(Pending::aguardaEnvio(k));
}

TEST_F(PhotoCaptureTest, APhotoGoesUpOnlyUnderTheLoginOfTheTenantItWasStoredFor) {
    const QByteArray photo = photoJpeg(64, 48);
    runTask(Pending::salvar(a, photo, std::nullopt));
    runTask(Pending::registrarPedidoGravado(77, {{a, std::nullopt}}, {a}, {{.id = 512, .ordemItem = 1}},
                                            {QStringLiteral("1005"), QStringLiteral("7")}));
    // Line b was queued by an earlier version, without its tenant: order 600, item 601.
    runTask(Pending::salvar(b, photo, std::nullopt));
    const QString list = QDir(Pending::pasta()).filePath(Pending::kArquivoEnvios);
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject queue = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray lines = queue.value("linhas").toArray();
    lines.append(QJsonObject{{"linha", b}, {"pedido", 600}, {"item", 601}});
    queue.insert("linhas", lines);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(queue).toJson());
    file.close();
    const QString fileOfA = *Pending::obter(a)->caminhoPainel;
    const QString fileOfB = *Pending::obter(b)->caminhoPainel;
    // Order 600 of each tenant (the session token tells them apart): only
    // tenant 1005's has item 601.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/600/details"), [](const RecordedRequest &request) {
        const qint64 item = request.header("Authorization") == "Bearer tok-1" ? 601 : 700;
        return FakeReply::json(QJsonArray{QJsonObject{{"id", item}, {"ordem_item", 1}}});
    });

    // Tenant 1007 signs in on this computer: nothing of 1005 goes up, nothing is deleted.
    restartState();
    saveTestSession(QStringLiteral("tok-7"), QStringLiteral("1007"), QStringLiteral("key-7"));
    runTask(capture().enviarFilaPendente(SalesLocalDataSource()));
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(service.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/512/imagens")).size(), 0)
        << "the other tenant's item is not even looked at";
    EXPECT_TRUE(QFileInfo::exists(fileOfA));
    EXPECT_TRUE(QFileInfo::exists(fileOfB));
    EXPECT_TRUE(Pending::aguardaEnvio(a));
    EXPECT_TRUE(Pending::aguardaEnvio(b));

    // Back under 1005 both go up, each once, under 1005's login.
    restartState();
    saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    service.clearLog();
    runTask(capture().enviarFilaPendente(SalesLocalDataSource()));
    runTask(capture().enviarFilaPendente(SalesLocalDataSource()));
    EXPECT_EQ(uploads(), (QStringList{"/api/itens-pedido/512/imagem painel_balanca painel_512.jpg",
                                      "/api/itens-pedido/601/imagem painel_balanca painel_601.jpg"}));
    for (const RecordedRequest &request : service.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer tok-1") << request.path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fileOfA));
    EXPECT_FALSE(QFileInfo::exists(fileOfB));
}
