// The ESC/POS stream of a 50-line 80 mm purchase receipt with the company
// logo, the PIX payment code, the order QR code and the product footer, built
// from the receipt model: once with every image decoded and drawn again (a new
// logo each time), once with the logo rasters already cached (with a bound). With --out DIR
// the streams of the last timed runs are written there (escpos-mm80.bin,
// escpos-mm80-cached.bin), exactly as timed.
#include "bench_artefacts.h"
#include "bench_receipt.h"
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_escpos_stream.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

QByteArray logoPng() {
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    painter.drawEllipse(30, 30, 240, 240);
    painter.setBrush(Qt::white);
    painter.drawRect(110, 60, 80, 180);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

CouponData receipt() {
    CouponData data = bench::benchPurchaseReceipt();
    data.logoBytes = logoPng();
    data.footerMessage = defaultFooterMessageFor(data.operation);
    return data;
}

// The settings the stream reads, in a temporary home.
struct Setup {
    test::TempHome home;
    Setup() {
        const CouponLayoutSettings layout =
            CouponLayoutSettings::defaultsFor(CouponFormat::mm80).copyWith(CouponAuthDisplay::qrAndCode);
        test::runTask(CouponPreferences::setLayoutSettings(CouponFormat::mm80, layout));
    }
    ~Setup() { AppScope::resetRoot(); }
};

struct Artefacts {
    QByteArray cold;
    QByteArray cached;
};

Artefacts &artefacts() {
    static Artefacts held;
    return held;
}

void BM_EscPosStreamFromModel(benchmark::State &state) {
    Setup setup;
    CouponData data = receipt();
    const QByteArray logo = *data.logoBytes;
    quint32 round = 0;
    for (auto _ : state) {
        // Bytes after the image's end change the cache key, not the picture.
        data.logoBytes = logo + QByteArray::number(++round);
        QByteArray stream = test::runTask(buildEscPosCouponBytes(data, CouponFormat::mm80));
        benchmark::DoNotOptimize(stream.data());
        artefacts().cold = std::move(stream);
    }
}
BENCHMARK(BM_EscPosStreamFromModel)->Unit(benchmark::kMillisecond);

// "stream_ms": the mean wall time of one cached stream of 50 lines, bounded by
// "stream_ms_max": about three times a quiet Release run's figure (1.6 ms), so
// a receipt that starts to cost noticeably more shows.
void BM_EscPosStreamRastersCached(benchmark::State &state) {
    Setup setup;
    const CouponData data = receipt();
    (void)test::runTask(buildEscPosCouponBytes(data, CouponFormat::mm80));
    QElapsedTimer timer;
    qint64 elapsedNs = 0;
    for (auto _ : state) {
        timer.start();
        QByteArray stream = test::runTask(buildEscPosCouponBytes(data, CouponFormat::mm80));
        elapsedNs += timer.nsecsElapsed();
        benchmark::DoNotOptimize(stream.data());
        artefacts().cached = std::move(stream);
    }
    state.counters["stream_ms"] = state.iterations() > 0 ? elapsedNs / 1e6 / double(state.iterations()) : 0.0;
    state.counters["stream_ms_max"] = 5;
}
BENCHMARK(BM_EscPosStreamRastersCached)->Unit(benchmark::kMillisecond);

}  // namespace

namespace qv::test {

// The support library's fixtures restart the application state between test
// cases; each benchmark here starts from its own fresh state instead.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // --out DIR (or --out=DIR) is ours; everything else goes to the benchmark library.
    return bench::runBenchmarksKeepingArtefacts<QGuiApplication>(argc, argv, [] {
        const Artefacts &out = artefacts();
        return QList<std::pair<QString, QByteArray>>{
            {u"escpos-mm80.bin"_s, out.cold},
            {u"escpos-mm80-cached.bin"_s, out.cached},
        };
    });
}
