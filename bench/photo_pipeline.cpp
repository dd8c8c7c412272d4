// The DVR photo of an order line: normalising a 1920x1080 camera frame into the
// stored JPEG, and the whole capture of a line's two channels (still images
// from a DVR stand-in on loopback, normalised and written to the pending
// folder).
#include "async_helpers.h"
#include "bench_photo.h"
#include "fake_service.h"
#include "test_environment.h"

#include "core/crypto/crypto.h"
#include "core/state/app_scope.h"
#include "domain/entities/dvr_config.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/item_pedido_imagem_captura_dvr.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "utils/images/dvr_stream_frame_normalizer.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"
#include "utils/preferences/dvr_preferences.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHostAddress>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

QByteArray benchFrame(int width, int height) { return qv::bench::detailedJpeg(width, height, 85); }

void BM_NormalizeFrame1080p(benchmark::State &state) {
    const QByteArray frame = benchFrame(1920, 1080);
    for (auto _ : state) {
        const std::optional<QByteArray> stored = qv::DvrStreamFrameNormalizer::prepararJpegCaptura(frame);
        benchmark::DoNotOptimize(stored);
        if (!stored || stored->size() == frame.size()) {
            state.SkipWithError("the frame was not encoded again");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BM_NormalizeFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

qv::test::FakeService *benchDvr = nullptr;

void BM_CaptureTwoChannels(benchmark::State &state) {
    qv::ItemPedidoImagemCapturaDvr capture;
    for (auto _ : state) {
        const QString line = qv::crypto::uuidV4();
        qv::test::runTask(capture.capturarParaLinha(line, false));
        const std::optional<qv::ItemPedidoImagensOffline> files = qv::ItemPedidoImagensPendentes::obter(line);
        if (!files || !files->caminhoPainel || !files->caminhoPlataforma) {
            state.SkipWithError("the capture did not store both photos");
            break;
        }
        state.PauseTiming();
        qv::test::runTask(qv::ItemPedidoImagensPendentes::descartar(line));
        state.ResumeTiming();
    }
    state.counters["still_image_requests"] = static_cast<double>(benchDvr->requests().size());
}
BENCHMARK(BM_CaptureTwoChannels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

namespace qv::test {

// The support library's service fixture restarts the application state between
// test cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qv::test::TempHome home;

    // The DVR stand-in answers its still image on the fixed HTTP port.
    qv::test::FakeService dvr;
    dvr.answerWithoutDelay();
    benchDvr = &dvr;
    if (!dvr.listen(QHostAddress(QStringLiteral("127.0.0.75")), 80)) {
        return 1;
    }
    const QByteArray still = benchFrame(1920, 1080);
    dvr.on(QStringLiteral("GET"), QStringLiteral("/cgi-bin/snapshot.cgi"),
           qv::test::FakeReply::text(still, 200, "image/jpeg"));

    qv::DvrConfig config;
    config.id = QStringLiteral("dvr-bench");
    config.nome = QStringLiteral("DVR do pátio");
    config.ip = QStringLiteral("127.0.0.75");
    config.canalTara = 1;
    config.canalBruto = 2;
    qv::test::runTask(qv::DvrPreferences::upsert(config, QStringLiteral("senha-bench")));
    qv::test::runTask(qv::BalancaDvrCanaisPreferences::limparCanalPainel());
    qv::test::runTask(qv::BalancaDvrCanaisPreferences::limparCanalPlataforma());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
