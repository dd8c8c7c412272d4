// The on-screen thermal receipt: its rebuild for the 50-line 80 mm purchase
// receipt (the text lines, the PIX, order and reveal QR codes, the logo at its
// drawn size, and the layout of what is drawn), and one drawing of it. A
// toggle of the preview screen rebuilds it, so it must stay well within a
// frame (33 ms).
//
// Beside it, the receipt settings: a cached getter after its first call
// against one reading of a 200-key configuration file; the getter must cost
// under 1% of the reading. With --out DIR the preview of the last timed
// drawing is written there (thermal-preview-mm80.png).
#include "bench_artefacts.h"
#include "bench_receipt.h"
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "presentation/features/receipts/utils/coupon_thermal_preview.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

QByteArray previewLogoPng() {
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    painter.drawEllipse(30, 30, 240, 240);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

thermal_preview::Input previewInput() {
    thermal_preview::Input input;
    input.data = bench::benchPurchaseReceipt();
    input.data.logoBytes = previewLogoPng();
    input.data.footerMessage = defaultFooterMessageFor(input.data.operation);
    input.data.secureRevealQrUrl = u"https://app.quarvex.test/r/4587?k=Qz81mW"_s;
    input.format = CouponFormat::mm80;
    input.layout = CouponLayoutSettings::defaultsFor(CouponFormat::mm80).copyWith(CouponAuthDisplay::qrAndCode);
    return input;
}

struct PreviewArtefacts {
    QImage drawing;
};

PreviewArtefacts &previewArtefacts() {
    static PreviewArtefacts held;
    return held;
}

void BM_ThermalPreviewRebuild(benchmark::State &state) {
    test::TempHome home;
    const thermal_preview::Input input = previewInput();
    for (auto _ : state) {
        thermal_preview::Content content = thermal_preview::buildContent(input);
        thermal_preview::Layout layout = thermal_preview::layOut(content, QString(), input.format, false);
        benchmark::DoNotOptimize(layout.items.data());
    }
    AppScope::resetRoot();
}
BENCHMARK(BM_ThermalPreviewRebuild)->Unit(benchmark::kMillisecond);

void BM_ThermalPreviewDrawing(benchmark::State &state) {
    test::TempHome home;
    const thermal_preview::Input input = previewInput();
    const thermal_preview::Layout layout =
        thermal_preview::layOut(thermal_preview::buildContent(input), QString(), input.format, false);
    QImage image(layout.size.toSize(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(QColor(0xEE, 0xEE, 0xEE));
        QPainter painter(&image);
        thermal_preview::paint(painter, layout);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    previewArtefacts().drawing = image;
    AppScope::resetRoot();
}
BENCHMARK(BM_ThermalPreviewDrawing)->Unit(benchmark::kMillisecond);

// A configuration file of 200 keys, as a yard's computer holds after a while.
void write200KeyConfig() {
    QJsonObject entries;
    for (int i = 0; i < 200; ++i) {
        entries.insert(u"setting_%1"_s.arg(i, 3, 10, QChar(u'0')), u"value of setting %1 with some text"_s.arg(i));
    }
    entries.insert(CouponPreferences::kShowTaraImpurezaPurchaseKey, u"true"_s);
    const QString path = LocalAppConfigStore::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(LocalAppConfigStore::serialize(entries));
}

void BM_ConfigFileReading200Keys(benchmark::State &state) {
    test::TempHome home;
    write200KeyConfig();
    for (auto _ : state) {
        // A new run: the store reads the file again.
        AppScope::resetRoot();
        test::runTask(LocalAppConfigStore::ensureLoaded());
        benchmark::DoNotOptimize(LocalAppConfigStore::isLoaded());
    }
    AppScope::resetRoot();
}
BENCHMARK(BM_ConfigFileReading200Keys)->Unit(benchmark::kMicrosecond);

void BM_CachedGetterAfterTheFirstCall(benchmark::State &state) {
    test::TempHome home;
    write200KeyConfig();
    AppScope::resetRoot();
    (void)test::runTask(CouponPreferences::getShowTaraImpurezaOnPurchase());
    bool value = false;
    for (auto _ : state) {
        // The getter completes at once: the waiting coroutine never suspends.
        auto reading = [](bool &out) -> QCoro::Task<> {
            out = co_await CouponPreferences::getShowTaraImpurezaOnPurchase();
        }(value);
        benchmark::DoNotOptimize(value);
    }
    AppScope::resetRoot();
}
BENCHMARK(BM_CachedGetterAfterTheFirstCall)->Unit(benchmark::kMicrosecond);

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
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        previewArtefacts().drawing.save(&buffer, "PNG");
        return QList<std::pair<QString, QByteArray>>{{u"thermal-preview-mm80.png"_s, png}};
    });
}
