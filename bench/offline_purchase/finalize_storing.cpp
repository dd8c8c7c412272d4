// The storing step of a 60-line offline finalize (the payload and its one
// transaction: the order, its number and the draft's removal) into a store
// that already holds 500 orders (target: under 100 ms), and the reveal link
// of that purchase's restricted receipt, built on a worker thread while the
// event loop keeps turning (its longest pause is reported as max_ui_gap_ms).
#include "offline_purchase_bench.h"

#include "async_helpers.h"

#include "offline/storage/offline_database.h"
#include "presentation/features/offline/controller/offline_purchase_storing.h"
#include "presentation/features/offline/state/offline_cupom_secure_payload.h"
#include "presentation/features/offline/state/offline_purchase_coupon_builder.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Both cases start from the same generated purchase. The first stores it repeatedly in the offline
// database, after fillStore has brought that database up to size; the second turns it into a
// receipt and builds the receipt's link without touching the store. After its loop, each hands its
// last result to keepOfflinePurchaseArtefact, which keeps it in memory under a file name for the
// program's main to write out if an output folder was given.
constexpr int kLines = 60;
constexpr int kStoredOrders = 500;

// Each line takes its id and name from the material made in the same pass, so the two lists agree.
// The quantity and prices vary by line: the first is 10.5 at 1.25, the last 69.5 at 7.15.
qv::OfflineOrderPayloadInput sixtyLinePurchase() {
    qv::OfflineOrderPayloadInput input;
    input.supplier.id = -3;
    input.supplier.name = QStringLiteral("Ferro Velho Silva");
    input.supplier.localUuid = QStringLiteral("0f0e7a52-0a77-4f6b-9b8e-3d1c2b4a5f60");
    for (int i = 0; i < kLines; ++i) {
        qv::OfflineMaterialRow material;
        material.materialId = -(i + 1);
        material.name = QStringLiteral("Material %1").arg(i + 1);
        material.unit = QStringLiteral("kg");
        material.localUuid = QStringLiteral("00000000-0000-4000-8000-%1").arg(i + 1, 12, 10, QLatin1Char('0'));
        input.materials.append(material);
        qv::PurchaseLine line;
        line.material = material.name;
        line.materialId = material.materialId;
        line.quantity = 10.5 + i;
        line.unitPrice = 1.25 + i / 10.0;
        line.saleUnitPrice = 2 + i / 10.0;
        input.lines.append(line);
    }
    qv::OfflinePagamentoRecord payee;
    payee.id = -2;
    payee.nomeCompleto = QStringLiteral("Maria da Silva");
    payee.paymentKind = qv::OfflinePaymentKind::pix;
    payee.chavePix = QStringLiteral("maria@exemplo.com.br");
    payee.tipoChavePix = QStringLiteral("E-mail");
    input.payment = payee;
    input.restricted = true;
    input.timestamp = QDateTime::currentDateTime();
    return input;
}

void fillStore() {
    qv::OfflineDatabase &db = qv::OfflineDatabase::instance();
    // The count is read first so that a store already holding 500 orders is left as it is. A
    // smaller one receives 500 more, not just the difference.
    if (db.listOrders().size() >= kStoredOrders) {
        return;
    }
    const qv::OfflineOrderPayloadInput input = sixtyLinePurchase();
    db.inTransaction([&] {
        for (int i = 0; i < kStoredOrders; ++i) {
            qv::storeOfflinePurchase(input, std::nullopt);
        }
    });
}

void BM_FinalizeStoringSixtyLines(benchmark::State &state) {
    fillStore();
    const qv::OfflineOrderPayloadInput input = sixtyLinePurchase();
    qv::OfflineDatabase &db = qv::OfflineDatabase::instance();
    qv::OfflineOrderFinalizeResult last;
    for (auto _ : state) {
        state.PauseTiming();
        // Storing removes the draft, so it is written again before each pass; otherwise only the
        // first would have one to remove. The pause keeps this write out of the measured time.
        db.setMeta(QStringLiteral("purchase_draft_json"), QStringLiteral("{\"lines\":60}"));
        state.ResumeTiming();
        last = qv::storeOfflinePurchase(input, std::nullopt);
        benchmark::DoNotOptimize(last.uuid);
    }
    qv::bench::keepOfflinePurchaseArtefact(QStringLiteral("offline_purchase_payload.json"),
                                           QJsonDocument(last.payload).toJson(QJsonDocument::Indented));
}
// The store grows by one order per iteration, so the fixed count of 30 bounds that growth: a store
// filled to 500 ends at 530.
BENCHMARK(BM_FinalizeStoringSixtyLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_RevealLinkOffTheUiThread(benchmark::State &state) {
    const qv::OfflineOrderPayloadInput order = sixtyLinePurchase();
    qv::OfflinePurchaseCouponInput receipt;
    receipt.lines = order.lines;
    receipt.materials = order.materials;
    receipt.orderLabel = QStringLiteral("OFF-1");
    receipt.payment = order.payment;
    receipt.total = 0;
    // The total is added up from the lines themselves, so the receipt's sum follows any change to
    // the generated purchase.
    for (const qv::PurchaseLine &line : order.lines) {
        receipt.total += line.total();
    }
    receipt.restricted = true;
    receipt.authCode = QStringLiteral("1");
    receipt.supplierName = order.supplier.name;
    receipt.timestamp = order.timestamp;
    receipt.headerLines = QStringList{QStringLiteral("Reciclagem São Jorge")};
    receipt.customFooterMessage = QString();
    // The coupon model is built once, ahead of the loop, so only the making of the link is timed.
    const qv::CouponData full = qv::buildOfflinePurchaseCouponModel(receipt, true);

    qint64 worstGapMs = 0;
    QString link;
    for (auto _ : state) {
        // A 1 ms timer on the event loop: its longest pause is how long the
        // user-interface thread was held.
        QElapsedTimer sinceTick;
        // Started before the ticker, so the wait for the first tick is counted as a gap too.
        sinceTick.start();
        qint64 gap = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // restart() returns the milliseconds since the previous tick and begins the next
            // measurement in one step. Ticks at 1, 2 and 40 ms give gaps of 1, 1 and 38, and 38 is
            // kept.
            gap = std::max(gap, sinceTick.restart());
        });
        ticker.start();
        link = qv::test::runTask(qv::OfflineCupomSecurePayload::buildRevealUrlInBackground(full, QStringLiteral("abcd")),
                                 std::chrono::seconds(30));
        ticker.stop();
        // The counter reports the longest gap of the whole run rather than an average, so one long
        // hold is not hidden by the other iterations.
        worstGapMs = std::max(worstGapMs, gap);
        benchmark::DoNotOptimize(link);
    }
    state.counters["max_ui_gap_ms"] = static_cast<double>(worstGapMs);
    state.counters["link_chars"] = static_cast<double>(link.size());
    qv::bench::keepOfflinePurchaseArtefact(QStringLiteral("offline_purchase_reveal_link.txt"), link.toUtf8());
}
BENCHMARK(BM_RevealLinkOffTheUiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
