#include "presentation/features/clients/state/client_history_rows.h"

#include "domain/entities/record_fields.h"
#include "presentation/features/clients/state/client_order_readers.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace qv {

namespace client_history_rows {

namespace fields = record_fields;

namespace {

double positiveOrZero(double value) { return value > 0 ? value : 0; }

// Where a row goes in the order of history: dated first, the newest first;
// then undated, by order number as text, the highest first.
struct HistoryKey {
    bool dated;
    qint64 clock;  // localClockMs of the date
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
            return a.clock > b.clock;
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
    rows.reserve(orders.size());
    std::vector<HistoryKey> keys;
    keys.reserve(static_cast<size_t>(orders.size()));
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

// A whole side in one pass over its orders, each order's items met once: the
// same rows as the builders below (buildMaterialRows and the profit builders
// over the distinct numbers, the profit order rows and the points over every
// numbered order), with every sum taken in the same order.
template <typename Price>
ClientHistorySide sideInOnePass(const ItemsByOrder &items, const QList<ClientHistoryOrder> &orders,
                                const QHash<QString, QString> &displayNames, Price price) {
    ClientHistorySide side;
    QSet<QString> seen;
    seen.reserve(orders.size());
    MaterialSums values;
    MaterialSums profits;
    values.indexByKey.reserve(orders.size());
    profits.indexByKey.reserve(orders.size());
    QList<ClientOrderProfitRow> profitRows;
    profitRows.reserve(orders.size());
    std::vector<HistoryKey> profitKeys;
    profitKeys.reserve(static_cast<size_t>(orders.size()));
    QList<ClientOrderHistoryPoint> points;
    points.reserve(orders.size());
    std::vector<HistoryKey> pointKeys;
    pointKeys.reserve(static_cast<size_t>(orders.size()));
    for (const ClientHistoryOrder &order : orders) {
        side.total += order.total;
        if (order.number.isEmpty()) {
            continue;
        }
        const qsizetype before = seen.size();
        seen.insert(order.number);
        const bool first = seen.size() != before;
        double weight = 0;
        double profit = 0;
        bool priced = false;
        for (const ClientHistoryItem &item : itemsOf(items, order.number)) {
            weight += item.quantity;
            if (!countsInRows(item)) {
                continue;
            }
            const std::optional<double> itemProfit = price(item);
            if (itemProfit) {
                profit += *itemProfit;
                priced = true;
            }
            if (!first) {
                continue;
            }
            const QString name = displayNameOf(item, displayNames);
            ClientMaterialHistoryRow &valueRow = values.at(name);
            if (valueRow.name.isEmpty()) {
                valueRow.name = name;
            }
            valueRow.quantity += item.quantity;
            valueRow.value += item.lineValue;
            if (itemProfit) {
                ClientMaterialHistoryRow &profitRow = profits.at(item.key);
                profitRow.name = name;
                profitRow.quantity += item.quantity;
                profitRow.profit += *itemProfit;
            }
        }
        if (priced) {
            profitKeys.push_back(historyKey(order, profitRows.size()));
            profitRows.append(ClientOrderProfitRow{order.number, order.date, order.total, profit});
        }
        pointKeys.push_back(historyKey(order, points.size()));
        points.append(ClientOrderHistoryPoint{order.number, order.date, weight, order.total});
    }
    side.orderCount = static_cast<int>(seen.size());
    sortMaterialRows(values.rows, &ClientMaterialHistoryRow::value);
    sortMaterialRows(profits.rows, &ClientMaterialHistoryRow::profit);
    side.materialRows = std::move(values.rows);
    side.profitMaterialRows = std::move(profits.rows);
    side.profitOrderRows = inHistoryOrder(std::move(profitRows), std::move(profitKeys));
    for (const ClientOrderProfitRow &row : side.profitOrderRows) {
        side.profitTotal += row.profit;
    }
    side.points = inHistoryOrder(std::move(points), std::move(pointKeys));
    return side;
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

namespace {

// The keys an item is read by, each with its slot.
enum ItemKey : int {
    kMaterialId, kMaterialIdSnake, kIdMaterial, kMaterialID,
    kMaterial, kMaterialNome, kNomeMaterial, kName, kProduto, kDescricao,
    kQuantity, kQuantidade,
    kTotal, kLineTotal, kSubtotal, kSubTotal, kValorTotal, kValor, kValorItem,
    kUnitPrice, kUnitPriceSnake, kValorUnitario, kUnitario, kPrecoUnitario, kPreco,
    kValorVenda, kPrecoVenda, kSalePrice, kPrecoVendaUnitario,
    kItemKeyCount
};

// The item keys by their length: a key of the item is compared with the few
// of its length.
class ItemKeyTable {
public:
    ItemKeyTable() {
        using L = QLatin1StringView;
        for (const auto &[name, key] : std::initializer_list<std::pair<L, int>>{
                 {L("materialId"), kMaterialId}, {L("material_id"), kMaterialIdSnake},
                 {L("id_material"), kIdMaterial}, {L("materialID"), kMaterialID}, {L("material"), kMaterial},
                 {L("material_nome"), kMaterialNome}, {L("nome_material"), kNomeMaterial}, {L("name"), kName},
                 {L("produto"), kProduto}, {L("descricao"), kDescricao}, {L("quantity"), kQuantity},
                 {L("quantidade"), kQuantidade}, {L("total"), kTotal}, {L("line_total"), kLineTotal},
                 {L("subtotal"), kSubtotal}, {L("sub_total"), kSubTotal}, {L("valor_total"), kValorTotal},
                 {L("valor"), kValor}, {L("valor_item"), kValorItem}, {L("unitPrice"), kUnitPrice},
                 {L("unit_price"), kUnitPriceSnake}, {L("valor_unitario"), kValorUnitario},
                 {L("unitario"), kUnitario}, {L("preco_unitario"), kPrecoUnitario}, {L("preco"), kPreco},
                 {L("valor_venda"), kValorVenda}, {L("preco_venda"), kPrecoVenda}, {L("salePrice"), kSalePrice},
                 {L("preco_venda_unitario"), kPrecoVendaUnitario}}) {
            m_byLength[static_cast<size_t>(name.size())].push_back({name, key});
        }
    }

    // The key's slot; -1 for a key no reading takes.
    int find(QStringView name) const {
        if (name.size() >= static_cast<qsizetype>(m_byLength.size())) {
            return -1;
        }
        for (const auto &[candidate, key] : m_byLength[static_cast<size_t>(name.size())]) {
            if (name == candidate) {
                return key;
            }
        }
        return -1;
    }

private:
    std::array<std::vector<std::pair<QLatin1StringView, int>>, 24> m_byLength;
};

const ItemKeyTable &itemKeys() {
    static const ItemKeyTable keys;
    return keys;
}

// One item's values under the keys the readings take, from one pass over
// the item (asking the item for each key costs a search per key, and most
// keys a reading tries are missing).
class ItemValues {
public:
    explicit ItemValues(const QJsonObject &item) : m_begin(item.constBegin()) {
        m_at.fill(-1);
        const ItemKeyTable &keys = itemKeys();
        qsizetype at = 0;
        for (auto it = m_begin; it != item.constEnd(); ++it, ++at) {
            const int slot = keys.find(it.key());
            if (slot >= 0) {
                m_at[static_cast<size_t>(slot)] = at;
            }
        }
    }

    // The first of the keys present and not null; undefined when none is.
    QJsonValue firstOf(std::initializer_list<int> keys) const {
        for (const int key : keys) {
            QJsonValue value = valueOf(key);
            if (jsonIsPresent(value)) {
                return value;
            }
        }
        return QJsonValue(QJsonValue::Undefined);
    }

    // The first of the keys whose value reads above 0; 0 when none does.
    double firstPositiveOf(std::initializer_list<int> keys) const {
        for (const int key : keys) {
            if (m_at[static_cast<size_t>(key)] < 0) {
                continue;
            }
            const double value = client_orders::readNumber(valueOf(key));
            if (value > 0) {
                return value;
            }
        }
        return 0;
    }

private:
    QJsonValue valueOf(int key) const {
        const qsizetype at = m_at[static_cast<size_t>(key)];
        return at < 0 ? QJsonValue(QJsonValue::Undefined) : (m_begin + at).value();
    }

    QJsonObject::const_iterator m_begin;
    std::array<qsizetype, kItemKeyCount> m_at{};  // each key's place in the item; -1: missing
};

}  // namespace

ClientHistoryItem readItem(const QJsonObject &item, ClientHistorySideKind side) {
    // The same readings as readMaterialName, readMaterialIdFromItem and the
    // key lists below, over the item's values read once.
    const ItemValues values(item);
    ClientHistoryItem read;
    read.name = jsonText(values.firstOf({kMaterial, kMaterialNome, kNomeMaterial, kName, kProduto, kDescricao}),
                         {.trim = true});
    read.key = normalizeMaterialId(values.firstOf({kMaterialId, kMaterialIdSnake, kIdMaterial, kMaterialID}));
    if (read.key.isEmpty()) {
        read.key = client_orders::normalizeName(read.name);
    }
    read.quantity = parseJsonDouble(values.firstOf({kQuantity, kQuantidade}));
    read.lineValue =
        values.firstPositiveOf({kTotal, kLineTotal, kSubtotal, kSubTotal, kValorTotal, kValor, kValorItem});
    if (read.lineValue <= 0) {
        const double unitPrice =
            values.firstPositiveOf({kUnitPrice, kUnitPriceSnake, kValorUnitario, kUnitario, kPrecoUnitario, kPreco});
        read.lineValue = unitPrice > 0 ? unitPrice * read.quantity : 0;
    }
    read.price = values.firstPositiveOf({kValor, kValorUnitario});
    if (side == ClientHistorySideKind::purchase) {
        read.ownSalePrice = values.firstPositiveOf({kValorVenda, kPrecoVenda, kSalePrice, kPrecoVendaUnitario});
    } else if (read.price <= 0) {
        read.price = values.firstPositiveOf({kUnitPrice, kUnitPriceSnake});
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
        if (purchase) {
            return sideInOnePass(items, orders, reference.displayName, [&reference](const ClientHistoryItem &item) {
                return purchaseProfit(item, reference.saleReference);
            });
        }
        return sideInOnePass(items, orders, reference.displayName, [&reference](const ClientHistoryItem &item) {
            return saleProfit(item, reference.costReference);
        });
    };
    ClientHistoryData data;
    data.purchase = sideOf(purchaseOrders, purchaseItems, true);
    data.sale = sideOf(saleOrders, saleItems, false);
    return data;
}

}  // namespace qv
