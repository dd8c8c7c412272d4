#include "presentation/features/clients/state/client_history_rows.h"

#include "domain/entities/record_fields.h"
#include "presentation/features/clients/state/client_order_readers.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace qv {

namespace client_history_rows {

namespace fields = record_fields;

namespace {

double positiveOrZero(double value) { return value > 0 ? value : 0; }

// The item's value under each key, the first that reads above 0.
double firstPositiveOf(const QJsonObject &item, std::initializer_list<QLatin1StringView> keys) {
    for (const QLatin1StringView key : keys) {
        const double value = client_orders::readNumber(item.value(key));
        if (value > 0) {
            return value;
        }
    }
    return 0;
}

// Where a row goes in the order of history: dated first, the newest first;
// then undated, by order number as text, the highest first.
struct HistoryKey {
    bool dated;
    qint64 instant;
    qsizetype index;
};

HistoryKey historyKey(const ClientHistoryOrder &order, qsizetype index) {
    return {order.date.has_value(), order.localClock, index};
}

// The rows in the order of history; `keys` name each row by its index.
template <typename Row>
QList<Row> inHistoryOrder(QList<Row> rows, std::vector<HistoryKey> keys) {
    std::stable_sort(keys.begin(), keys.end(), [&rows](const HistoryKey &a, const HistoryKey &b) {
        if (a.dated != b.dated) {
            return a.dated;
        }
        if (a.dated) {
            return a.instant > b.instant;
        }
        return rows.at(b.index).orderNumber < rows.at(a.index).orderNumber;
    });
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (const HistoryKey &key : keys) {
        sorted.append(std::move(rows[key.index]));
    }
    return sorted;
}

// Material rows of one list: highest `primary` first, then highest quantity.
void sortMaterialRows(QList<ClientMaterialHistoryRow> &rows, double ClientMaterialHistoryRow::*primary) {
    std::stable_sort(rows.begin(), rows.end(),
                     [primary](const ClientMaterialHistoryRow &a, const ClientMaterialHistoryRow &b) {
                         if (a.*primary != b.*primary) {
                             return a.*primary > b.*primary;
                         }
                         return a.quantity > b.quantity;
                     });
}

// The sums of one material, in the order the materials were first met.
struct MaterialSums {
    QHash<QString, qsizetype> indexByKey;
    QList<ClientMaterialHistoryRow> rows;

    ClientMaterialHistoryRow &at(const QString &key) {
        const auto found = indexByKey.constFind(key);
        if (found != indexByKey.cend()) {
            return rows[found.value()];
        }
        indexByKey.insert(key, rows.size());
        rows.append(ClientMaterialHistoryRow{});
        return rows.last();
    }
};

const QList<ClientHistoryItem> &itemsOf(const ItemsByOrder &items, const QString &orderNumber) {
    static const QList<ClientHistoryItem> none;
    const auto found = items.constFind(orderNumber);
    return found == items.cend() ? none : found.value();
}

bool countsInRows(const ClientHistoryItem &item) { return !item.key.isEmpty() && item.quantity > 0; }

// The profit of a purchase item: the sale value (its own, else the catalogue's)
// against what the yard paid; none when no sale value is known.
std::optional<double> purchaseProfit(const ClientHistoryItem &item, const QHash<QString, double> &saleReferences) {
    double salePrice = item.ownSalePrice;
    if (salePrice <= 0) {
        salePrice = positiveOrZero(saleReferences.value(item.key, 0));
    }
    if (salePrice <= 0) {
        return std::nullopt;
    }
    return (salePrice - item.price) * item.quantity;
}

// The profit of a sale item: what the client paid against the material's cost;
// none when the item carries no sold price.
std::optional<double> saleProfit(const ClientHistoryItem &item, const QHash<QString, double> &costReferences) {
    if (item.price <= 0) {
        return std::nullopt;
    }
    return (item.price - costReferences.value(item.key, 0)) * item.quantity;
}

template <typename Price>
QList<ClientMaterialHistoryRow> profitMaterialRows(const ItemsByOrder &items,
                                                   const QHash<QString, QString> &displayNames,
                                                   const QStringList &orderNumbers, Price price) {
    MaterialSums sums;
    for (const QString &number : orderNumbers) {
        for (const ClientHistoryItem &item : itemsOf(items, number)) {
            if (!countsInRows(item)) {
                continue;
            }
            const std::optional<double> profit = price(item);
            if (!profit) {
                continue;
            }
            ClientMaterialHistoryRow &row = sums.at(item.key);
            row.name = displayNameOf(item, displayNames);
            row.quantity += item.quantity;
            row.profit += *profit;
        }
    }
    sortMaterialRows(sums.rows, &ClientMaterialHistoryRow::profit);
    return std::move(sums.rows);
}

template <typename Price>
QList<ClientOrderProfitRow> profitOrderRows(const ItemsByOrder &items, const QList<ClientHistoryOrder> &orders,
                                            Price price) {
    QList<ClientOrderProfitRow> rows;
    std::vector<HistoryKey> keys;
    for (const ClientHistoryOrder &order : orders) {
        if (order.number.isEmpty()) {
            continue;
        }
        bool priced = false;
        double profit = 0;
        for (const ClientHistoryItem &item : itemsOf(items, order.number)) {
            if (!countsInRows(item)) {
                continue;
            }
            if (const std::optional<double> itemProfit = price(item)) {
                profit += *itemProfit;
                priced = true;
            }
        }
        if (priced) {
            keys.push_back(historyKey(order, rows.size()));
            rows.append(ClientOrderProfitRow{order.number, order.date, order.total, profit});
        }
    }
    return inHistoryOrder(std::move(rows), std::move(keys));
}

}  // namespace

QString normalizeMaterialId(const QJsonValue &value) { return jsonText(value, {.trim = true}); }

QString readMaterialIdFromItem(const QJsonObject &item) {
    return normalizeMaterialId(jsonFirstOf(item, {"materialId", "material_id", "id_material", "materialID"}));
}

QString readMaterialName(const QJsonObject &item) {
    return fields::text(item, {"material", "material_nome", "nome_material", "name", "produto", "descricao"});
}

double firstPositive(std::initializer_list<QJsonValue> values) {
    for (const QJsonValue &value : values) {
        const double number = client_orders::readNumber(value);
        if (number > 0) {
            return number;
        }
    }
    return 0;
}

ClientHistoryItem readItem(const QJsonObject &item, ClientHistorySideKind side) {
    using L = QLatin1StringView;
    ClientHistoryItem read;
    read.name = readMaterialName(item);
    read.key = readMaterialIdFromItem(item);
    if (read.key.isEmpty()) {
        read.key = client_orders::normalizeName(read.name);
    }
    read.quantity = fields::real(item, {"quantity", "quantidade"});
    read.lineValue = firstPositiveOf(item, {L("total"), L("line_total"), L("subtotal"), L("sub_total"),
                                            L("valor_total"), L("valor"), L("valor_item")});
    if (read.lineValue <= 0) {
        const double unitPrice = firstPositiveOf(item, {L("unitPrice"), L("unit_price"), L("valor_unitario"),
                                                        L("unitario"), L("preco_unitario"), L("preco")});
        read.lineValue = unitPrice > 0 ? unitPrice * read.quantity : 0;
    }
    read.price = firstPositiveOf(item, {L("valor"), L("valor_unitario")});
    if (side == ClientHistorySideKind::purchase) {
        read.ownSalePrice =
            firstPositiveOf(item, {L("valor_venda"), L("preco_venda"), L("salePrice"), L("preco_venda_unitario")});
    } else if (read.price <= 0) {
        read.price = firstPositiveOf(item, {L("unitPrice"), L("unit_price")});
    }
    return read;
}

ItemsByOrder readItemsByOrder(const QMap<QString, QList<QJsonObject>> &items, ClientHistorySideKind side) {
    ItemsByOrder read;
    read.reserve(items.size());
    for (auto order = items.cbegin(); order != items.cend(); ++order) {
        QList<ClientHistoryItem> &list = read[order.key()];
        list.reserve(order.value().size());
        for (const QJsonObject &item : order.value()) {
            list.append(readItem(item, side));
        }
    }
    return read;
}

QString displayNameOf(const ClientHistoryItem &item, const QHash<QString, QString> &displayNames) {
    if (!item.name.isEmpty()) {
        return item.name;
    }
    const auto found = displayNames.constFind(item.key);
    return found != displayNames.cend() ? found.value() : item.key;
}

ClientHistoryOrder readOrder(const QJsonObject &order) {
    ClientHistoryOrder read{client_orders::readOrderNumber(order),
                            client_orders::parseDateValue(fields::raw(order, {"data_hora", "timestamp"})),
                            client_orders::readOrderTotal(order)};
    if (read.date) {
        read.localClock = localClockMs(*read.date);
    }
    return read;
}

qint64 localClockMs(const QDateTime &date) {
    const QDateTime local = date.timeSpec() == Qt::LocalTime ? date : date.toLocalTime();
    constexpr qint64 kMsPerHour = 60LL * 60 * 1000;
    constexpr qint64 kMsPerDay = 24 * kMsPerHour;
    // A summer time's clock runs an hour ahead: taken back, the hour a clock
    // goes through twice when summer time ends still sorts as it happened.
    // Whether a date is in summer time is kept with it; nothing is converted.
    return local.date().toJulianDay() * kMsPerDay + local.time().msecsSinceStartOfDay() -
           (local.isDaylightTime() ? kMsPerHour : 0);
}

QList<ClientHistoryOrder> readOrders(const QList<QJsonObject> &orders) {
    QList<ClientHistoryOrder> read;
    read.reserve(orders.size());
    for (const QJsonObject &order : orders) {
        read.append(readOrder(order));
    }
    return read;
}

QStringList orderNumbersOf(const QList<ClientHistoryOrder> &orders) {
    QStringList numbers;
    QSet<QString> seen;
    seen.reserve(orders.size());
    for (const ClientHistoryOrder &order : orders) {
        if (order.number.isEmpty() || seen.contains(order.number)) {
            continue;
        }
        seen.insert(order.number);
        numbers.append(order.number);
    }
    return numbers;
}

QList<ClientMaterialHistoryRow> buildMaterialRows(const ItemsByOrder &items,
                                                  const QHash<QString, QString> &displayNames,
                                                  const QStringList &orderNumbers) {
    MaterialSums sums;
    for (const QString &number : orderNumbers) {
        for (const ClientHistoryItem &item : itemsOf(items, number)) {
            if (!countsInRows(item)) {
                continue;
            }
            const QString name = displayNameOf(item, displayNames);
            ClientMaterialHistoryRow &row = sums.at(name);
            if (row.name.isEmpty()) {
                row.name = name;
            }
            row.quantity += item.quantity;
            row.value += item.lineValue;
        }
    }
    sortMaterialRows(sums.rows, &ClientMaterialHistoryRow::value);
    return std::move(sums.rows);
}

QList<ClientMaterialHistoryRow> buildPurchaseProfitMaterialRows(const ItemsByOrder &items,
                                                                const QHash<QString, QString> &displayNames,
                                                                const QStringList &orderNumbers,
                                                                const QHash<QString, double> &saleReferences) {
    return profitMaterialRows(items, displayNames, orderNumbers,
                              [&saleReferences](const ClientHistoryItem &item) {
                                  return purchaseProfit(item, saleReferences);
                              });
}

QList<ClientMaterialHistoryRow> buildSaleProfitMaterialRows(const QHash<QString, double> &costReferences,
                                                            const ItemsByOrder &items,
                                                            const QHash<QString, QString> &displayNames,
                                                            const QStringList &orderNumbers) {
    return profitMaterialRows(items, displayNames, orderNumbers,
                              [&costReferences](const ClientHistoryItem &item) {
                                  return saleProfit(item, costReferences);
                              });
}

QList<ClientOrderProfitRow> buildPurchaseProfitOrderRows(const ItemsByOrder &items,
                                                         const QList<ClientHistoryOrder> &orders,
                                                         const QHash<QString, double> &saleReferences) {
    return profitOrderRows(items, orders, [&saleReferences](const ClientHistoryItem &item) {
        return purchaseProfit(item, saleReferences);
    });
}

QList<ClientOrderProfitRow> buildSaleProfitOrderRows(const QHash<QString, double> &costReferences,
                                                     const ItemsByOrder &items,
                                                     const QList<ClientHistoryOrder> &orders) {
    return profitOrderRows(items, orders, [&costReferences](const ClientHistoryItem &item) {
        return saleProfit(item, costReferences);
    });
}

QList<ClientOrderHistoryPoint> buildOrderHistoryPoints(const ItemsByOrder &items,
                                                       const QList<ClientHistoryOrder> &orders) {
    QList<ClientOrderHistoryPoint> points;
    points.reserve(orders.size());
    std::vector<HistoryKey> keys;
    keys.reserve(static_cast<size_t>(orders.size()));
    for (const ClientHistoryOrder &order : orders) {
        if (order.number.isEmpty()) {
            continue;
        }
        double weight = 0;
        for (const ClientHistoryItem &item : itemsOf(items, order.number)) {
            weight += item.quantity;
        }
        keys.push_back(historyKey(order, points.size()));
        points.append(ClientOrderHistoryPoint{order.number, order.date, weight, order.total});
    }
    return inHistoryOrder(std::move(points), std::move(keys));
}

}  // namespace client_history_rows

ClientMaterialReferenceData buildClientMaterialReferenceData(const QList<MaterialItem> &catalogue) {
    using client_history_rows::positiveOrZero;
    ClientMaterialReferenceData data;
    data.costReference.reserve(catalogue.size() * 3);
    data.saleReference.reserve(catalogue.size() * 3);
    data.displayName.reserve(catalogue.size() * 3);
    for (const MaterialItem &material : catalogue) {
        const double cost = material.averageCost > 0 ? material.averageCost : positiveOrZero(material.price);
        const double sale = material.salePrice > 0 ? material.salePrice : positiveOrZero(material.price);
        QString name = material.name.trimmed();
        if (name.isEmpty()) {
            name = material.code.trimmed();
        }
        if (name.isEmpty()) {
            name = QStringLiteral("Sem nome");
        }
        const auto registerKey = [&](const QString &raw) {
            const QString key = raw.trimmed();
            if (key.isEmpty()) {
                return;
            }
            data.costReference.insert(key, cost);
            data.saleReference.insert(key, sale);
            if (!data.displayName.contains(key)) {
                data.displayName.insert(key, name);
            }
        };
        registerKey(material.id);
        registerKey(client_orders::normalizeName(material.name));
        registerKey(material.code);
    }
    return data;
}

ClientHistoryData buildClientHistoryData(const QList<QJsonObject> &purchaseOrders,
                                         const QMap<QString, QList<QJsonObject>> &purchaseItems,
                                         const QList<QJsonObject> &saleOrders,
                                         const QMap<QString, QList<QJsonObject>> &saleItems,
                                         const ClientMaterialReferenceData &reference) {
    using namespace client_history_rows;
    const auto sideOf = [&reference](const QList<QJsonObject> &rawOrders,
                                     const QMap<QString, QList<QJsonObject>> &rawItems, bool purchase) {
        const ItemsByOrder items = readItemsByOrder(
            rawItems, purchase ? ClientHistorySideKind::purchase : ClientHistorySideKind::sale);
        const QList<ClientHistoryOrder> orders = readOrders(rawOrders);
        const QStringList numbers = orderNumbersOf(orders);
        ClientHistorySide side;
        side.orderCount = static_cast<int>(numbers.size());
        for (const ClientHistoryOrder &order : orders) {
            side.total += order.total;
        }
        side.materialRows = buildMaterialRows(items, reference.displayName, numbers);
        if (purchase) {
            side.profitMaterialRows =
                buildPurchaseProfitMaterialRows(items, reference.displayName, numbers, reference.saleReference);
            side.profitOrderRows = buildPurchaseProfitOrderRows(items, orders, reference.saleReference);
        } else {
            side.profitMaterialRows =
                buildSaleProfitMaterialRows(reference.costReference, items, reference.displayName, numbers);
            side.profitOrderRows = buildSaleProfitOrderRows(reference.costReference, items, orders);
        }
        for (const ClientOrderProfitRow &row : side.profitOrderRows) {
            side.profitTotal += row.profit;
        }
        side.points = buildOrderHistoryPoints(items, orders);
        return side;
    };
    ClientHistoryData data;
    data.purchase = sideOf(purchaseOrders, purchaseItems, true);
    data.sale = sideOf(saleOrders, saleItems, false);
    return data;
}

}  // namespace qv
