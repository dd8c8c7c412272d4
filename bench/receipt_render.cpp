// Receipt rendering: the 80 mm roll PDF and the A4 PDF of a 50-line receipt
// with a PIX payment code and the order's QR code, and the PIX payload with
// its CRC. With --out DIR the PDFs and the payload of the last timed run are
// written there (receipt-mm80.pdf, receipt-a4.pdf, pix-payload.txt).
#include "bench_artefacts.h"
#include "bench_receipt.h"
#include "utils/pix/pix_emv_payload.h"
#include "utils/receipts/coupon_layout_settings.h"
#include "utils/receipts/coupon_pdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

CouponData receipt() {
    CouponData data = bench::benchPurchaseReceipt();
    data.counterpartyLabel = u"Fornecedor"_s;
    data.companyStyle.showLogo = false;
    return data;
}

struct Artefacts {
    QByteArray roll;
    QByteArray a4;
    QString payload;
};

Artefacts &artefacts() {
    static Artefacts held;
    return held;
}

void BM_RollPdf80mm(benchmark::State &state) {
    const CouponData data = receipt();
    const CouponLayoutSettings settings =
        CouponLayoutSettings::defaultsFor(CouponFormat::mm80).copyWith(CouponAuthDisplay::qrAndCode);
    for (auto _ : state) {
        QByteArray pdf = renderThermalCoupon(CouponTemplateVariant::standard, data, settings, 80, std::nullopt, 2);
        benchmark::DoNotOptimize(pdf.data());
        artefacts().roll = std::move(pdf);
    }
}
BENCHMARK(BM_RollPdf80mm)->Unit(benchmark::kMillisecond);

void BM_A4Pdf(benchmark::State &state) {
    const CouponData data = receipt();
    const CouponLayoutSettings settings =
        CouponLayoutSettings::defaultsFor(CouponFormat::a4).copyWith(CouponAuthDisplay::qrAndCode);
    for (auto _ : state) {
        QByteArray pdf = renderA4Coupon(CouponTemplateVariant::standard, data, settings, false, std::nullopt, 2);
        benchmark::DoNotOptimize(pdf.data());
        artefacts().a4 = std::move(pdf);
    }
}
BENCHMARK(BM_A4Pdf)->Unit(benchmark::kMillisecond);

void BM_PixPayloadWithCrc(benchmark::State &state) {
    const CouponData data = receipt();
    for (auto _ : state) {
        QString payload = buildPixEmvPayload(*data.pixKey, *data.pixBeneficiaryName, data.total, data.pixKeyType);
        benchmark::DoNotOptimize(payload.constData());
        artefacts().payload = std::move(payload);
    }
}
BENCHMARK(BM_PixPayloadWithCrc)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    // --out DIR (or --out=DIR) is ours; everything else goes to the benchmark library.
    return bench::runBenchmarksKeepingArtefacts<QCoreApplication>(argc, argv, [] {
        const Artefacts &out = artefacts();
        return QList<std::pair<QString, QByteArray>>{
            {u"receipt-mm80.pdf"_s, out.roll},
            {u"receipt-a4.pdf"_s, out.a4},
            {u"pix-payload.txt"_s, out.payload.isEmpty() ? QByteArray() : out.payload.toUtf8() + '\n'},
        };
    });
}
