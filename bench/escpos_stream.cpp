// The ESC/POS stream of a 50-line 80 mm purchase receipt with the company
// logo, the PIX payment code, the order QR code and the product footer, built
// from the receipt model: once with every image decoded and drawn again (a new
// logo each time), once with the logo rasters already cached. With --out DIR
// the streams of the last timed runs are written there (escpos-mm80.bin,
// escpos-mm80-cached.bin), exactly as timed.
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_escpos_stream.h"

#include <QBuffer>
#include <QDir>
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
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.headerLines = {u"CNPJ: 11.222.333/0001-81"_s, u"Rua das Flores, 100 - Curitiba/PR"_s};
    data.logoBytes = logoPng();
    data.operation = u"compra"_s;
    data.orderNumber = u"4587"_s;
    data.authenticationCode = u"AB12CD"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    for (int i = 0; i < 50; ++i) {
        CouponLine line;
        line.material = u"Material reciclavel %1"_s.arg(i + 1);
        line.quantity = u"12,50 KG"_s;
        line.unitPrice = u"R$ 3,80"_s;
        line.total = u"R$ 47,50"_s;
        data.lines.append(line);
    }
    data.itemCount = 50;
    data.total = 2375.0;
    data.counterpartyValue = u"José Ferreira"_s;
    data.pixKey = u"12345678909"_s;
    data.pixKeyType = u"cpf"_s;
    data.pixBeneficiaryName = u"José Ferreira"_s;
    data.pixCpfCnpj = u"12345678909"_s;
    data.pixIncludeAmountInQr = true;
    data.footerMessage = defaultFooterMessageFor(data.operation);
    return data;
}

// The settings the stream reads, in a temporary home.
struct Setup {
    test::TempHome home;
    Setup() {
        const CouponLayoutSettings layout =
            CouponLayoutSettings::defaultsFor(CouponFormat::mm80).copyWith(CouponAuthDisplay::qrAndCode);
        test::runTask(CouponPreferences::saveLayoutSettings(CouponFormat::mm80, layout));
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

void BM_EscPosStreamRastersCached(benchmark::State &state) {
    Setup setup;
    const CouponData data = receipt();
    (void)test::runTask(buildEscPosCouponBytes(data, CouponFormat::mm80));
    for (auto _ : state) {
        QByteArray stream = test::runTask(buildEscPosCouponBytes(data, CouponFormat::mm80));
        benchmark::DoNotOptimize(stream.data());
        artefacts().cached = std::move(stream);
    }
}
BENCHMARK(BM_EscPosStreamRastersCached)->Unit(benchmark::kMillisecond);

bool writeFile(const QDir &dir, const QString &name, const QByteArray &bytes) {
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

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
    QString outDir;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strncmp(argv[i], "--out=", 6) == 0) {
            outDir = QString::fromLocal8Bit(argv[i] + 6);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    QGuiApplication app(restCount, rest.data());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!outDir.isEmpty()) {
        QDir dir(outDir);
        if (!dir.mkpath(u"."_s)) {
            return 2;
        }
        const Artefacts &out = artefacts();
        bool ok = true;
        if (!out.cold.isEmpty()) {
            ok = writeFile(dir, u"escpos-mm80.bin"_s, out.cold) && ok;
        }
        if (!out.cached.isEmpty()) {
            ok = writeFile(dir, u"escpos-mm80-cached.bin"_s, out.cached) && ok;
        }
        if (!ok) {
            return 2;
        }
    }
    return 0;
}
