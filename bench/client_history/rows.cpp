// A client's history from loaded data: 5,000 purchase and 5,000 sale orders,
// 25,000 items a side and a catalogue of 2,000 materials, to what the tabs
// show (reference data, material rows, totals, profit rows and chart points
// of both sides). Bounds: 100 ms, and 3x one pass that reads the same items'
// material, quantity and value and sums them into a QHash.
#include "presentation/features/clients/state/client_history_rows.h"
#include "presentation/features/clients/state/client_order_readers.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

constexpr int kOrdersPerSide = 5000;
constexpr int kItemsPerOrder = 5;
constexpr int kMaterials = 2000;

struct LoadedHistory {
    QList<qv::MaterialItem> catalogue;
    QList<QJsonObject> purchaseOrders;
    QMap<QString, QList<QJsonObject>> purchaseItems;
    QList<QJsonObject> saleOrders;
    QMap<QString, QList<QJsonObject>> saleItems;
};

QString materialName(int index) { return QStringLiteral("Material %1 Misto").arg(index); }

// One side as the loader leaves it: orders as the service's records (dates
// as ISO texts, some totals as Brazilian texts) and five items each, some with
// the material's id, some with its name only, some numbers as texts.
void fillSide(const QString &prefix, bool purchase, QList<QJsonObject> &orders,
              QMap<QString, QList<QJsonObject>> &items) {
    const QDateTime start(QDate(2016, 1, 1), QTime(8, 0));
    for (int i = 0; i < kOrdersPerSide; ++i) {
        const QString number = prefix + QString::number(100000 + i);
        const QDateTime when = start.addSecs(static_cast<qint64>(i) * 61 * 60);
        QJsonObject order{{"orderNumber", number},
                          {"clientName", QStringLiteral("Cliente de Teste")},
                          {"type", purchase ? QStringLiteral("purchase") : QStringLiteral("sale")},
                          {"timestamp", when.toString(Qt::ISODate)},
                          {"data_hora", when.toString(Qt::ISODate)}};
        order.insert("total", i % 4 == 0 ? QJsonValue(QStringLiteral("1.%1,50").arg(100 + i % 900))
                                         : QJsonValue(250.0 + i % 700));
        if (i % 500 == 7) {
            order.remove("timestamp");
            order.remove("data_hora");
        }
        orders.append(order);
        QList<QJsonObject> lines;
        for (int k = 0; k < kItemsPerOrder; ++k) {
            const int material = (i * kItemsPerOrder + k) * 7 % kMaterials;
            QJsonObject item{{"orderNumber", number},
                             {"quantity", 10.0 + (i + k) % 90},
                             {"unidade", QStringLiteral("KG")}};
            if (k == 4) {
                item.insert("material", materialName(material));
            } else {
                item.insert("materialId", material + 1);
                item.insert("material", materialName(material));
            }
            const double price = 1.0 + (material % 40) / 10.0;
            item.insert("valor", k == 2 ? QJsonValue(QString::number(price, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))) : QJsonValue(price));
            item.insert("total", price * (10.0 + (i + k) % 90));
            if (purchase && k == 1) {
                item.insert("valor_venda", price + 0.75);
            }
            lines.append(item);
        }
        items.insert(number, lines);
    }
}

const LoadedHistory &loaded() {
    static const LoadedHistory data = [] {
        LoadedHistory d;
        for (int m = 0; m < kMaterials; ++m) {
            qv::MaterialItem material;
            material.id = QString::number(m + 1);
            material.code = QStringLiteral("%1").arg(m + 1, 4, 10, QLatin1Char('0'));
            material.name = materialName(m);
            material.price = 1.0 + (m % 40) / 10.0;
            material.salePrice = m % 5 == 0 ? 0 : material.price + 1;
            material.averageCost = m % 3 == 0 ? 0 : material.price * 0.9;
            d.catalogue.append(material);
        }
        fillSide(QStringLiteral("C"), true, d.purchaseOrders, d.purchaseItems);
        fillSide(QStringLiteral("V"), false, d.saleOrders, d.saleItems);
        return d;
    }();
    return data;
}

// The reference: one pass over the same items, each item's material read as
// the rows read it, its quantity and value summed by material into a QHash.
void BM_SumItemsIntoHash(benchmark::State &state) {
    const LoadedHistory &d = loaded();
    using namespace qv;
    for (auto _ : state) {
        QHash<QString, std::pair<double, double>> sums;
        for (const auto *side : {&d.purchaseItems, &d.saleItems}) {
            for (auto order = side->cbegin(); order != side->cend(); ++order) {
                for (const QJsonObject &item : order.value()) {
                    QString key = client_history_rows::readMaterialIdFromItem(item);
                    if (key.isEmpty()) {
                        key = client_orders::normalizeName(client_history_rows::readMaterialName(item));
                    }
                    auto &sum = sums[key];
                    sum.first += client_orders::readNumber(item.value(QLatin1String("quantity")));
                    sum.second += client_orders::readNumber(item.value(QLatin1String("total")));
                }
            }
        }
        benchmark::DoNotOptimize(sums.size());
    }
    state.counters["items"] = 2 * kOrdersPerSide * kItemsPerOrder;
}
BENCHMARK(BM_SumItemsIntoHash)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistoryFromLoadedData(benchmark::State &state) {
    const LoadedHistory &d = loaded();
    double total = 0;
    qsizetype points = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qv::ClientMaterialReferenceData reference = qv::buildClientMaterialReferenceData(d.catalogue);
        const qv::ClientHistoryData data =
            qv::buildClientHistoryData(d.purchaseOrders, d.purchaseItems, d.saleOrders, d.saleItems, reference);
        total += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        points = data.purchase.points.size() + data.sale.points.size();
        benchmark::DoNotOptimize(data.purchase.materialRows.size());
    }
    if (points != 2 * kOrdersPerSide) {
        state.SkipWithError("not every order became a chart point");
    }
    state.SetLabel("within 3x BM_SumItemsIntoHash/real_time");
    state.counters["history_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["history_ms_max"] = 100;
    state.counters["items"] = 2 * kOrdersPerSide * kItemsPerOrder;
}
BENCHMARK(BM_HistoryFromLoadedData)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
