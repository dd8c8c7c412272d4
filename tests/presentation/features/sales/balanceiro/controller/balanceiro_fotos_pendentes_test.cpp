/*
 * Exercises the queue that keeps pairs of photos on disk until they are sent, and the upload that
 * sends such a pair to the service. The queue tests work on real files and open a second queue
 * object over the same folder to play a restart. The upload tests start a coroutine that fills a
 * result slot, answer it from the fake service and move a fake clock by hand through the waits
 * between attempts. The clock may be advanced only once the upload is waiting on it, so each test
 * first waits for the expected requests and pending timers. Between the two stands the compression
 * step, which leaves files of up to 409600 bytes as they are.
 */
#include "presentation/features/sales/balanceiro/controller/balanceiro_fotos_pendentes.h"

#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "core/storage/app_paths.h"
#include "support/async_helpers.h"
#include "support/form_parts.h"
#include "support/service_test_fixture.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace balanceiro_fotos_pendentes_test {

// Returns the path so that it can stand directly in a call's argument. The file is closed when the
// function returns, so the bytes are on disk before the callee reads them. EXPECT is used because
// ASSERT cannot stand in a function that returns a value.
QString writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file is there.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real photo (noise, so it does not shrink by itself) of more than 400 KiB.
QByteArray largeJpeg() {
    QImage image(1400, 1000, QImage::Format_RGB32);
    // The fixed seed gives the same noise on every call, so the size of the JPEG does not change
    // between calls.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // RGB32 expects the top byte of each pixel to be 0xFF; the random value fills the
            // other three.
            line[x] = random.generate() | 0xFF000000u;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// For a file part this gives the file's name, not its content. A field that was not sent gives a
// null string, which then fails the comparison with the expected text.
QString partValue(const RecordedRequest &request, const QString &name) {
    for (const FormPart &part : formParts(request)) {
        if (part.name == name) {
            return part.isFile() ? part.fileName : QString::fromUtf8(part.value);
        }
    }
    return {};
}

TEST(BalanceiroFotosPendentesTest, QueuedFilesLeaveTheTemporaryFolderAndSurviveARestart) {
    QTemporaryDir temp;
    const QString painel = writeFile(temp.filePath(u"p.jpg"_s), "painel");
    const QString plataforma = writeFile(temp.filePath(u"q.jpg"_s), "plataforma");

    BalanceiroFotosPendentes fila;
    EXPECT_TRUE(fila.pasta().startsWith(appDataDir()));
    // The code goes in with blanks and in lower case and is kept as AB12. The queue takes the two
    // files over: they are gone from the temporary folder afterwards, so the entry's own paths
    // must be used from here on.
    const auto entrada = fila.enfileirar(u" ab12 "_s, 41, u"1005"_s, painel, plataforma);
    ASSERT_TRUE(entrada);
    EXPECT_FALSE(QFile::exists(painel));
    EXPECT_FALSE(QFile::exists(plataforma));
    EXPECT_EQ(entrada->codigo, u"AB12"_s);

    // Another run of the program finds it, under its own tenant only.
    const BalanceiroFotosPendentes depois;
    // This object shares nothing with the first but the folder, so what it finds was read from
    // disk. The code is matched after the same clean-up as on entry, while another tenant or item
    // 42 finds nothing.
    const auto lida = depois.entrada(u"1005"_s, u"ab12"_s, 41);
    ASSERT_TRUE(lida);
    EXPECT_EQ(readFile(lida->arquivoPainel), "painel");
    EXPECT_EQ(readFile(lida->arquivoPlataforma), "plataforma");
    EXPECT_TRUE(depois.entradas(u"2000"_s).isEmpty());
    EXPECT_FALSE(depois.entrada(u"1005"_s, u"AB12"_s, 42));
}

TEST(BalanceiroFotosPendentesTest, AnEntryGoesWithItsFilesWhenStoredOrWhenItsOperationIsDeleted) {
    QTemporaryDir temp;
    BalanceiroFotosPendentes fila;
    QList<BalanceiroFotosPendentesEntrada> entradas;
    for (const auto &[codigo, item] : QList<std::pair<QString, qint64>>{{u"A1"_s, 1}, {u"A1"_s, 2}, {u"B2"_s, 3}}) {
        // Every pair needs source files of its own because the queue takes them away: A1 with item
        // 1 gives A11p and A11q, A1 with item 2 gives A12p and A12q.
        const QString tag = codigo + QString::number(item);
        auto entrada = fila.enfileirar(codigo, item, u"1005"_s, writeFile(temp.filePath(tag + u"p"_s), "p"),
                                       writeFile(temp.filePath(tag + u"q"_s), "q"));
        ASSERT_TRUE(entrada);
        entradas.append(*entrada);
    }
    // Tenant, code and item together name one entry, so A1 with item 2 stays although it has the
    // same code. Of three entries two are left.
    fila.remover(u"1005"_s, u"a1"_s, 1);
    EXPECT_FALSE(QFile::exists(entradas.at(0).arquivoPainel));
    EXPECT_FALSE(QFile::exists(entradas.at(0).arquivoPlataforma));
    EXPECT_EQ(fila.entradas(u"1005"_s).size(), 2);

    // Here the code alone decides within the tenant, without an item. After B2 has gone, the entry
    // left must be the untouched second one.
    fila.removerOperacao(u"1005"_s, u" b2 "_s);
    EXPECT_FALSE(QFile::exists(entradas.at(2).arquivoPainel));
    ASSERT_EQ(fila.entradas(u"1005"_s).size(), 1);
    EXPECT_EQ(fila.entradas(u"1005"_s).at(0), entradas.at(1));
}

TEST(BalanceiroFotosPendentesTest, AnIndexNamingFilesOutsideTheQueueIsNotBelieved) {
    BalanceiroFotosPendentes fila;
    // Nothing has been queued yet, so the folder has to be made before an index can be written
    // into it by hand.
    ASSERT_TRUE(makePrivateDir(fila.pasta()));
    QTemporaryDir temp;
    const QString alheio = writeFile(temp.filePath(u"alheio.jpg"_s), "x");
    writeFile(QDir(fila.pasta()).filePath(BalanceiroFotosPendentes::kIndiceNome),
              QJsonDocument(QJsonArray{QJsonObject{{"codigo", "A1"},
                                                   {"item_id", 1},
                                                   {"tenant", "1005"},
                                                   {"painel", "../../" + alheio},
                                                   {"plataforma", alheio}}})
                  .toJson());
    // One name climbs out of the folder and the other is an absolute path. The entry is left out
    // on reading, and deleting its operation must then leave the file outside alone.
    EXPECT_TRUE(fila.entradas(u"1005"_s).isEmpty());
    fila.removerOperacao(u"1005"_s, u"A1"_s);
    EXPECT_TRUE(QFile::exists(alheio));
}

TEST(BalanceiroFotosPendentesTest, OnlyPhotosAbove400KiBGoThroughTheCompressor) {
    QTemporaryDir temp;
    // 400 KiB is 400 * 1024 = 409600 bytes. Cutting and then resizing gives exactly that length
    // even if the photo were shorter, and a file right at the limit must come back byte for byte.
    QByteArray exact = largeJpeg().left(409600);
    exact.resize(409600, 'x');
    EXPECT_EQ(runTask(compressBalanceiroImage(writeFile(temp.filePath(u"a.jpg"_s), exact))), exact);

    const QByteArray big = largeJpeg();
    // Without this the photo might stay under the limit, and the comparison of sizes below would
    // say nothing about the compressor.
    ASSERT_GT(big.size(), 409600);
    const QByteArray sent = runTask(compressBalanceiroImage(writeFile(temp.filePath(u"b.jpg"_s), big)));
    EXPECT_LT(sent.size(), big.size());
    EXPECT_FALSE(QImage::fromData(sent, "JPEG").isNull());

    // Not a picture: the compressor gives nothing, the bytes go as they are.
    const QByteArray junk(409601, 'j');
    EXPECT_EQ(runTask(compressBalanceiroImage(writeFile(temp.filePath(u"c.jpg"_s), junk))), junk);
    // A missing file gives empty bytes, not an exception.
    EXPECT_TRUE(runTask(compressBalanceiroImage(temp.filePath(u"missing.jpg"_s))).isEmpty());
}

class BalanceiroFotosEnvioTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        painel = writeFile(temp.filePath(u"painel.jpg"_s), "\xFF\xD8\xFF painel");
        plataforma = writeFile(temp.filePath(u"plataforma.jpg"_s), "\xFF\xD8\xFF plataforma");
    }

    // Starts the upload and returns a flag and the result slot it fills.
    void start(BalanceiroEnvioValido valido = [] { return true; }) {
        // The lambda has no captures because it is destroyed while the coroutine is still
        // suspended; the fixture pointer and the check are passed as parameters and kept in the
        // coroutine's frame.
        running = [](BalanceiroFotosEnvioTest *self, BalanceiroEnvioValido v) -> QCoro::Task<> {
            auto sending = enviarFotosBalanceiro(SalesLocalDataSource(), u" ab12 "_s, 41, self->painel,
                                                 self->plataforma, 1700000000123, std::move(v));
            self->result = co_await std::move(sending);
        }(this, std::move(valido));
    }

    // Counts every upload received, of both kinds and failed ones too: two pictures tried three
    // times each make 6.
    int uploads() const { return service.count(u"POST"_s, u"/api/balanceiro/imagem"_s); }

    QTemporaryDir temp;
    QString painel;
    QString plataforma;
    FakeClock clock;
    // Declared after the clock on purpose. Members are destroyed in reverse order, so the clock is
    // uninstalled while it still exists.
    ScopedClock installed{&clock};
    std::optional<BalanceiroFotosEnvioResultado> result;
    std::optional<QCoro::Task<>> running;
};

TEST_F(BalanceiroFotosEnvioTest, BothPicturesGoWithTheirKindsAndNames) {
    service.on(u"POST"_s, u"/api/balanceiro/imagem"_s, FakeReply::json(QJsonObject{{"id", 1}}, 201));
    start();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, BalanceiroFotosEnvioResultado::enviadas);
    ASSERT_EQ(uploads(), 2);
    // Keyed by kind because the two uploads may arrive in either order. The names are built as
    // kind, code, item and the time given to the upload.
    QMap<QString, QString> nomes;
    for (const RecordedRequest &request : service.requestsTo(u"POST"_s, u"/api/balanceiro/imagem"_s)) {
        EXPECT_EQ(partValue(request, u"codigo_operacao"_s), u"AB12"_s);
        EXPECT_EQ(partValue(request, u"balanceiro_item_id"_s), u"41"_s);
        nomes.insert(partValue(request, u"tipo"_s), partValue(request, u"file"_s));
    }
    EXPECT_EQ(nomes.value(u"material"_s), u"material_AB12_41_1700000000123.jpg"_s);
    EXPECT_EQ(nomes.value(u"balanca"_s), u"balanca_AB12_41_1700000000123.jpg"_s);
    // Deleting the files is the caller's business once the operation is reloaded.
    EXPECT_TRUE(QFile::exists(painel));
}

TEST_F(BalanceiroFotosEnvioTest, AFailedAttemptIsTriedAgain600MsLater) {
    int materialAttempts = 0;
    service.on(u"POST"_s, u"/api/balanceiro/imagem"_s, [&](const RecordedRequest &request) {
        // The counter moves only for the material picture, because the second half of the
        // condition is not evaluated for the other one. Its first attempt fails, and the other
        // picture succeeds at once.
        if (partValue(request, u"tipo"_s) == u"material"_s && ++materialAttempts == 1) {
            return FakeReply::empty(500);
        }
        return FakeReply::json(QJsonObject{{"id", 2}}, 201);
    });
    start();
    // Two uploads with one pending timer mean that both answers were taken and just the failed
    // picture is waiting. Advancing earlier would move the clock before that wait had begun.
    ASSERT_TRUE(waitUntil([&] { return uploads() == 2 && clock.pendingCount() == 1; }));
    clock.advance(599ms);
    // Gives a retry that came too early the time to reach the service; the last millisecond then
    // completes the 600.
    pumpEvents(50ms);
    EXPECT_EQ(uploads(), 2);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, BalanceiroFotosEnvioResultado::enviadas);
    EXPECT_EQ(materialAttempts, 2);
}

TEST_F(BalanceiroFotosEnvioTest, ThreeFailuresWait1800MsAndReportTheFotosNotSent) {
    service.on(u"POST"_s, u"/api/balanceiro/imagem"_s, FakeReply::empty(500));
    start();
    const QDateTime began = clock.now();
    // The fake clock moves only between exchanges: one that never ends would
    // stop it, so the real time bounds the loop as well.
    const QDeadlineTimer deadline(scaled(30s));
    while (!result && began.msecsTo(clock.now()) < 5000 && !deadline.hasExpired()) {
        pumpEvents(10ms);
        // The clock moves on only while the sending waits on it, every
        // attempt's answer taken: never while an answer is still on its way.
        if (clock.pendingCount() > 0 && HttpClient::exchangesInFlight() == 0) {
            clock.advance(100ms);
        }
    }
    ASSERT_TRUE(result) << "no result after " << began.msecsTo(clock.now()) << " ms of the fake clock"
                        << (deadline.hasExpired() ? " and 30 s (scaled) of real time" : "") << "; "
                        << uploads() << " upload(s) received, " << HttpClient::exchangesInFlight()
                        << " exchange(s) still in flight";
    EXPECT_EQ(*result, BalanceiroFotosEnvioResultado::naoEnviadas);
    // Three attempts for each of the two pictures.
    EXPECT_EQ(uploads(), 6);
    // The clock moves in steps of 100 ms, so 1800 is the one value both bounds allow. The pictures
    // wait side by side; one after the other they would take longer.
    EXPECT_GE(began.msecsTo(clock.now()), 1800);
    EXPECT_LT(began.msecsTo(clock.now()), 1900);
}

TEST_F(BalanceiroFotosEnvioTest, AnOperationReplacedMeanwhileStopsBeforeTheNextAttempt) {
    service.on(u"POST"_s, u"/api/balanceiro/imagem"_s, FakeReply::empty(500));
    bool current = true;
    start([&] { return current; });
    // Both pictures have failed once and both are waiting, so the flag changes in the middle of
    // the pause and not during an attempt.
    ASSERT_TRUE(waitUntil([&] { return uploads() == 2 && clock.pendingCount() == 2; }));
    current = false;
    clock.advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, BalanceiroFotosEnvioResultado::invalidado);
    EXPECT_EQ(uploads(), 2);

    // The old result has to go, or the next wait would end at once on it. This time the check
    // fails from the start, so not even a first attempt is made and the count stays at 2.
    result.reset();
    start([] { return false; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, BalanceiroFotosEnvioResultado::invalidado);
    EXPECT_EQ(uploads(), 2);
}

}  // namespace balanceiro_fotos_pendentes_test
