// Six camera photos of 4000x3000 attached one after another to a new remote
// document, offscreen: the dialog's event loop must stay responsive while
// each one is read, shrunk and shown (a 10 ms timer never fires more than
// 50 ms late), and every photo held must be a JPEG of at most 200 KiB.
#include "bench_photo.h"
#include "async_helpers.h"
#include "test_environment.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/velmora/widgets/velmora_remoto_novo_documento_dialog.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "utils/images/image_upload_compression.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kPhotos = 6;

// Hands out the same camera picture at every pick.
class CameraPicturePicker final : public qv::ArquivoPlataforma {
public:
    QCoro::Task<std::optional<qv::ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList) override {
        std::optional<qv::ArquivoEscolhido> picked = qv::ArquivoEscolhido{QStringLiteral("camera.jpg"), picture, {}};
        co_return picked;
    }
    QByteArray picture;
};

CameraPicturePicker *g_picker = nullptr;

void BM_AttachSixCameraPhotos(benchmark::State &state) {
    if (g_picker->picture.isEmpty()) {
        g_picker->picture = qv::bench::detailedJpeg(4000, 3000, 92);
    }
    double worstLateMs = 0;
    double attachMs = 0;
    qsizetype largest = 0;
    bool allJpeg = true;
    int held = 0;
    for (auto _ : state) {
        auto dialog = std::make_unique<qv::VelmoraRemotoNovoDocumentoDialog>(qv::VelmoraRemotoGerarDocumento{});
        dialog->resize(720, 720);
        dialog->show();
        qv::test::pumpEvents();

        // A 10 ms tick, timed by the clock: how late each one comes is how
        // long the event loop was kept from running.
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = clock.elapsed();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            worstLateMs = std::max(worstLateMs, static_cast<double>(now - lastTick - 10));
            lastTick = now;
        });
        tick.start();

        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kPhotos; ++i) {
            qv::spawn(dialog->adicionarFoto());
            qv::test::waitUntil([&] { return !dialog->isAnexando(); }, std::chrono::seconds(60));
        }
        attachMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        tick.stop();

        held = static_cast<int>(dialog->fotos().size());
        for (const auto &foto : dialog->fotos()) {
            largest = std::max(largest, foto.bytes.size());
            allJpeg = allJpeg && qv::isJpegBytes(foto.bytes);
        }
        dialog.reset();
        qv::test::pumpEvents();
    }
    if (held != kPhotos || !allJpeg) {
        state.SkipWithError("the six photos were not all held as JPEGs");
        return;
    }
    state.counters["late_ms"] = worstLateMs;
    state.counters["late_ms_max"] = 50;
    state.counters["photo_kib"] = static_cast<double>(largest) / 1024.0;
    state.counters["photo_kib_max"] = static_cast<double>(qv::kUploadImageTargetBytes) / 1024.0;
    state.counters["six_photos_ms"] = benchmark::Counter(attachMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AttachSixCameraPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

namespace qv::test {

// The support library's service fixture restarts the application state between
// test cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qv::test::TempHome home;
    auto picker = std::make_shared<CameraPicturePicker>();
    g_picker = picker.get();
    qv::AppScope::root().overrideInstance<qv::ArquivoPlataforma>(picker);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
