/*
 * Turns raw JSON orders and items of purchases and sales into sorted rows, profit figures and
 * chart points, and turns the catalogue into lookup tables by material key. buildClientHistoryData
 * reads both sides' JSON in slices first, then sums each side in a single pass through
 * sideInOnePass. The separate builders lower down reach the same rows one list at a time, so a
 * change to a rule has to be made on both routes. The two routes share the small helpers for item
 * filtering, profit, display names and sorting. Sorting by history works on light keys gathered
 * beside the rows, and each key must carry the index its row has in the list.
 */
#include "presentation/features/clients/state/client_history_rows.h"

#include "core/async/in_slices.h"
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

// A NaN also comes out as 0, because the comparison with 0 is false for it.
double positiveOrZero(double value) { return value > 0 ? value : 0; }

// Where a row goes in the order of history: dated first, the newest first;
// then undated, by order number as text, the highest first.
struct HistoryKey {
    bool dated;
    qint64 clock;  // localClockMs of the date
    // Callers push the key just before they append the row, so the list's size at that moment is
    // the index the row will have.
    qsizetype index;
};

// An undated order hands over a clock of 0, which inHistoryOrder never compares because `dated` is
// tested first.
HistoryKey historyKey(const ClientHistoryOrder &order, qsizetype index) {
    return {order.date.has_value(), order.localClock, index};
}

// The rows in the order of history; `keys` name each row by its index.
template <typename Row>
QList<Row> inHistoryOrder(QList<Row> rows, std::vector<HistoryKey> keys) {
    // The comparator reads order numbers out of `rows`, so no row may be moved until the sort is
    // over. Clocks 100 and 300 with undated orders "10" and "9" come out as 300, 100, "9", "10",
    // since "9" is the greater text. Equal keys keep the order the orders came in.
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
        // Each index occurs once among the keys, so no row is moved from twice; a repeated index
        // would append an emptied row.
        sorted.append(std::move(rows[key.index]));
    }
    return sorted;
}

// Material rows of one list: highest `primary` first, then highest quantity.
void sortMaterialRows(QList<ClientMaterialHistoryRow> &rows, double ClientMaterialHistoryRow::*primary) {
    std::stable_sort(rows.begin(), rows.end(),
                     [primary](const ClientMaterialHistoryRow &a, const ClientMaterialHistoryRow &b) {
                         // The comparison is exact on purpose: counting nearly equal sums as ties
                         // would not be transitive, and the sort needs a consistent order. With
                         // values 50 and 50 and quantities 3 and 8, the row of 8 goes first; a tie
                         // in both keeps the order of first appearance.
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

    // Finds the row of a key or appends a blank one. The reference holds until the next call that
    // appends to the same MaterialSums, since the list may then move its rows.
    ClientMaterialHistoryRow &at(const QString &key) {
        const auto found = indexByKey.constFind(key);
        if (found != indexByKey.cend()) {
            return rows[found.value()];
        }
        // The index is taken before the append, when the size still equals the position the new
        // row will get.
        indexByKey.insert(key, rows.size());
        rows.append(ClientMaterialHistoryRow{});
        return rows.last();
    }
};

// An order without items gives a shared empty list, so callers can loop without a check. Otherwise
// the reference points into the hash and holds while the hash is left unchanged.
const QList<ClientHistoryItem> &itemsOf(const ItemsByOrder &items, const QString &orderNumber) {
    static const QList<ClientHistoryItem> none;
    const auto found = items.constFind(orderNumber);
    return found == items.cend() ? none : found.value();
}

// The items of each order number, one list per order found by its number,
// read slice by slice (readSlice) so the slices can go to the pool's threads:
// a client of many years has tens of thousands of items, each read on its own.
class SlicedItems {
public:
    static constexpr qsizetype kSlice = 256;  // orders a slice

    // Stores pointers to the map's lists, not copies, so the map must stay alive and unchanged
    // until the last slice is read. Each order number gets a slot that is the same in m_raw and
    // m_lists.
    SlicedItems(const QMap<QString, QList<QJsonObject>> &items, ClientHistorySideKind side) : m_side(side) {
        m_raw.reserve(static_cast<size_t>(items.size()));
        m_slotByNumber.reserve(items.size());
        for (auto order = items.cbegin(); order != items.cend(); ++order) {
            m_slotByNumber.insert(order.key(), static_cast<qsizetype>(m_raw.size()));
            m_raw.push_back(&order.value());
        }
        // All lists exist before any slice runs. Threads then fill separate elements, and the
        // vector never reallocates under them.
        m_lists.resize(m_raw.size());
    }

    qsizetype orderCount() const { return static_cast<qsizetype>(m_raw.size()); }

    // Reads the items of the orders [from, from + kSlice).
    void readSlice(qsizetype from) {
        // The last slice may be short: with 600 orders the slices start at 0, 256 and 512, and the
        // last one stops at 600.
        const qsizetype to = std::min(orderCount(), from + kSlice);
        for (qsizetype at = from; at < to; ++at) {
            const QList<QJsonObject> &orderItems = *m_raw[static_cast<size_t>(at)];
            QList<ClientHistoryItem> &list = m_lists[static_cast<size_t>(at)];
            list.reserve(orderItems.size());
            for (const QJsonObject &item : orderItems) {
                list.append(readItem(item, m_side));
            }
        }
    }

    // Gives an order's full list only once its slice has been read; before that the list is still
    // empty. An unknown number also gives an empty list.
    const QList<ClientHistoryItem> &of(const QString &orderNumber) const {
        static const QList<ClientHistoryItem> none;
        const auto found = m_slotByNumber.constFind(orderNumber);
        return found == m_slotByNumber.cend() ? none : m_lists[static_cast<size_t>(found.value())];
    }

private:
    ClientHistorySideKind m_side;
    std::vector<const QList<QJsonObject> *> m_raw;
    QHash<QString, qsizetype> m_slotByNumber;
    std::vector<QList<ClientHistoryItem>> m_lists;
};

// Matches the ItemsByOrder overload, so the sideInOnePass template can look items up with the same
// call on either container.
const QList<ClientHistoryItem> &itemsOf(const SlicedItems &items, const QString &orderNumber) {
    return items.of(orderNumber);
}

// Decides which items enter material and profit rows. Chart weights do not use it: an item with no
// key, or with a quantity of -2, still changes its order's weight.
bool countsInRows(const ClientHistoryItem &item) { return !item.key.isEmpty() && item.quantity > 0; }

// The profit of a purchase item: the sale value (its own, else the catalogue's)
// against what the yard paid; none when no sale value is known.
std::optional<double> purchaseProfit(const ClientHistoryItem &item, const QHash<QString, double> &saleReferences) {
    // With no own sale value, a catalogue value of 12, a paid price of 10 and a quantity of 5, the
    // profit is (12 - 10) * 5 = 10. A paid price above the sale value makes it negative.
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
    // A material with no known cost counts as costing 0, so the whole price becomes profit: a
    // price of 8 and a quantity of 3 give 24, while a known cost of 5 gives 9. A missing reference
    // therefore does not drop a sale item, as it can a purchase item.
    return (item.price - costReferences.value(item.key, 0)) * item.quantity;
}

// `price` maps an item to its profit or to nothing. An item without a profit is left out whole,
// quantity included, so a row's quantity here can be lower than in buildMaterialRows. The order
// numbers must be distinct, or an order's items are summed again.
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
            // The name is set again for each item, so when items of one key carry different names
            // the last one met stands.
            row.name = displayNameOf(item, displayNames);
            row.quantity += item.quantity;
            row.profit += *profit;
        }
    }
    sortMaterialRows(sums.rows, &ClientMaterialHistoryRow::profit);
    // A member of a local is not moved by a plain return, so the move is spelled out to avoid
    // copying the list.
    return std::move(sums.rows);
}

// Works over the orders as given, so two orders with the same number each get a row with the
// profit of all items under that number.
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
        // Kept apart from the sum because a profit of exactly 0 is a real result and still earns a
        // row, while an order with no priced item gets none.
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
template <typename Items, typename Price>
ClientHistorySide sideInOnePass(const Items &items, const QList<ClientHistoryOrder> &orders,
                                const QHash<QString, QString> &displayNames, Price price) {
    ClientHistorySide side;
    QSet<QString> seen;
    seen.reserve(orders.size());
    MaterialSums values;
    // Two groupings run side by side: `values` by display name, `profits` by material key.
    // Materials that share a name merge in the first and stay apart in the second.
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
        // Added before the number is checked, so an order without a number still counts in the
        // side's total though it appears in no row or point.
        side.total += order.total;
        if (order.number.isEmpty()) {
            continue;
        }
        // QSet's insert does not tell whether the value was new, so the change in size does,
        // without a second lookup.
        const qsizetype before = seen.size();
        seen.insert(order.number);
        const bool first = seen.size() != before;
        double weight = 0;
        double profit = 0;
        bool priced = false;
        for (const ClientHistoryItem &item : itemsOf(items, order.number)) {
            // The weight takes the item before the filter below, as buildOrderHistoryPoints does.
            weight += item.quantity;
            if (!countsInRows(item)) {
                continue;
            }
            const std::optional<double> itemProfit = price(item);
            if (itemProfit) {
                profit += *itemProfit;
                priced = true;
            }
            // A repeated order number feeds the order rows and points again but not the material
            // sums. If number "7" comes twice with one item of quantity 10, the material row shows
            // 10, there are two points of weight 10, and the order count is 1.
            if (!first) {
                continue;
            }
            const QString name = displayNameOf(item, displayNames);
            // This reference stays good through the profit part below, because that part appends
            // to the other MaterialSums.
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
        // A numbered order gets its point even with no items, with a weight of 0.
        pointKeys.push_back(historyKey(order, points.size()));
        points.append(ClientOrderHistoryPoint{order.number, order.date, weight, order.total});
    }
    side.orderCount = static_cast<int>(seen.size());
    sortMaterialRows(values.rows, &ClientMaterialHistoryRow::value);
    sortMaterialRows(profits.rows, &ClientMaterialHistoryRow::profit);
    side.materialRows = std::move(values.rows);
    side.profitMaterialRows = std::move(profits.rows);
    side.profitOrderRows = inHistoryOrder(std::move(profitRows), std::move(profitKeys));
    // Summed from the sorted rows, so the additions run in history order; with doubles another
    // order could change the last digits. It has to follow the assignment of profitOrderRows.
    for (const ClientOrderProfitRow &row : side.profitOrderRows) {
        side.profitTotal += row.profit;
    }
    side.points = inHistoryOrder(std::move(points), std::move(pointKeys));
    return side;
}

}  // namespace

QString normalizeMaterialId(const QJsonValue &value) { return jsonText(value, {.trim = true}); }

// The key order must stay the same as in the id list of readItem, which does not call this
// function, or the two would give different ids for one item.
QString readMaterialIdFromItem(const QJsonObject &item) {
    return normalizeMaterialId(jsonFirstOf(item, {"materialId", "material_id", "id_material", "materialID"}));
}

QString readMaterialName(const QJsonObject &item) {
    return fields::text(item, {"material", "material_nome", "nome_material", "name", "produto", "descricao"});
}

// Looks past zeros and negatives instead of stopping at the first value present: for 0, -3, 7 it
// returns 7.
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

// The keys an item is read by.
enum ItemKey : int {
    // The enumerators are indexes into kItemKeyNames, so both lists must keep the same order.
    // kQuantity, for example, is 10 and picks the eleventh name.
    kMaterialId, kMaterialIdSnake, kIdMaterial, kMaterialID,
    kMaterial, kMaterialNome, kNomeMaterial, kName, kProduto, kDescricao,
    kQuantity, kQuantidade,
    kTotal, kLineTotal, kSubtotal, kSubTotal, kValorTotal, kValor, kValorItem,
    kUnitPrice, kUnitPriceSnake, kValorUnitario, kUnitario, kPrecoUnitario, kPreco,
    kValorVenda, kPrecoVenda, kSalePrice, kPrecoVendaUnitario,
    kItemKeyCount
};

// A surplus name fails to compile, but a missing one does not: the array fills its tail with empty
// names. A new key needs its enumerator and its name at the same position.
constexpr std::array<QLatin1StringView, kItemKeyCount> kItemKeyNames{
    QLatin1StringView("materialId"), QLatin1StringView("material_id"), QLatin1StringView("id_material"),
    QLatin1StringView("materialID"), QLatin1StringView("material"), QLatin1StringView("material_nome"),
    QLatin1StringView("nome_material"), QLatin1StringView("name"), QLatin1StringView("produto"),
    QLatin1StringView("descricao"), QLatin1StringView("quantity"), QLatin1StringView("quantidade"),
    QLatin1StringView("total"), QLatin1StringView("line_total"), QLatin1StringView("subtotal"),
    QLatin1StringView("sub_total"), QLatin1StringView("valor_total"), QLatin1StringView("valor"),
    QLatin1StringView("valor_item"), QLatin1StringView("unitPrice"), QLatin1StringView("unit_price"),
    QLatin1StringView("valor_unitario"), QLatin1StringView("unitario"), QLatin1StringView("preco_unitario"),
    QLatin1StringView("preco"), QLatin1StringView("valor_venda"), QLatin1StringView("preco_venda"),
    QLatin1StringView("salePrice"), QLatin1StringView("preco_venda_unitario")};

// One item's values under the keys the readings take, each key searched for
// when a reading reaches it. The item's keys are never copied
// out (a key read from a QJsonObject iterator is a new string each time), and
// the readings mostly stop at their first key.
class ItemValues {
public:
    // Keeps a reference, so the object must outlive the ItemValues; readItem uses it within one
    // call.
    explicit ItemValues(const QJsonObject &item) : m_item(item) {}

    // The first of the keys present and not null; undefined when none is.
    QJsonValue firstOf(std::initializer_list<int> keys) const {
        // A present value ends the search even when it is 0, unlike firstPositiveOf. With
        // "quantity" 0 and "quantidade" 5, the quantity is 0.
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
            const QJsonValue value = valueOf(key);
            if (value.isUndefined()) {
                continue;
            }
            const double number = client_orders::readNumber(value);
            if (number > 0) {
                return number;
            }
        }
        return 0;
    }

private:
    QJsonValue valueOf(int key) const {
        // Looks up by Latin-1 view, so no QString has to be built for the key.
        const auto found = m_item.constFind(kItemKeyNames[static_cast<size_t>(key)]);
        return found == m_item.constEnd() ? QJsonValue(QJsonValue::Undefined) : found.value();
    }

    const QJsonObject &m_item;
};

}  // namespace

ClientHistoryItem readItem(const QJsonObject &item, ClientHistorySideKind side) {
    // The same readings as readMaterialName, readMaterialIdFromItem and the
    // key lists below, over the item's values read once.
    const ItemValues values(item);
    ClientHistoryItem read;
    read.name = jsonText(values.firstOf({kMaterial, kMaterialNome, kNomeMaterial, kName, kProduto, kDescricao}),
                         {.trim = true});
    // The id is tried first and the name is the fallback, so the name must already be read. The
    // catalogue is registered under normalizeName of its names too, which lets an item without an
    // id still find its prices.
    read.key = normalizeMaterialId(values.firstOf({kMaterialId, kMaterialIdSnake, kIdMaterial, kMaterialID}));
    if (read.key.isEmpty()) {
        read.key = client_orders::normalizeName(read.name);
    }
    // Read before the line value, whose fallback multiplies by it.
    read.quantity = client_orders::readNumber(values.firstOf({kQuantity, kQuantidade}));
    read.lineValue =
        values.firstPositiveOf({kTotal, kLineTotal, kSubtotal, kSubTotal, kValorTotal, kValor, kValorItem});
    // With no positive line total, a unit price of 2.5 and a quantity of 40 give 100.
    if (read.lineValue <= 0) {
        const double unitPrice =
            values.firstPositiveOf({kUnitPrice, kUnitPriceSnake, kValorUnitario, kUnitario, kPrecoUnitario, kPreco});
        read.lineValue = unitPrice > 0 ? unitPrice * read.quantity : 0;
    }
    read.price = values.firstPositiveOf({kValor, kValorUnitario});
    // The sides differ here. A purchase reads its own sale value, while a sale leaves ownSalePrice
    // at 0 and may fall back to the unit price keys. If "unitPrice" 8 is the one price given, a
    // sale has a price of 8 and a purchase keeps 0.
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
        // The lookup inserts an empty list for a new number, so an order with no items still has
        // an entry.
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
    // The tables of buildClientMaterialReferenceData hold no empty name, so with them an item that
    // has a key gets a name that is not empty.
    const auto found = displayNames.constFind(item.key);
    return found != displayNames.cend() ? found.value() : item.key;
}

ClientHistoryOrder readOrder(const QJsonObject &order) {
    ClientHistoryOrder read{client_orders::readOrderNumber(order),
                            client_orders::parseDateValue(fields::raw(order, {"data_hora", "timestamp"})),
                            client_orders::readOrderTotal(order)};
    // Without a date localClock stays 0, and the missing date itself is what marks the order as
    // undated for historyKey.
    if (read.date) {
        read.localClock = localClockMs(*read.date);
    }
    return read;
}

qint64 localClockMs(const QDateTime &date) {
    // A date in UTC or with a fixed offset is converted first, so all the results are on the same
    // local clock and can be compared.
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

// The material builders take this list rather than the raw orders, because a repeated number would
// add the same items twice.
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

// Groups by display name rather than key: ids "a" and "b" with the same name and quantities 3 and
// 4 make one row of 7. The order numbers are expected to be distinct, as orderNumbersOf gives
// them.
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
    // The lambda borrows the references by reference, which is enough because it is used up before
    // the call returns.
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
    // Takes the orders themselves, not the distinct numbers, since each row also shows its order's
    // date and total.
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
        // No filter on key or sign here, so the weight covers items that appear in no material
        // row.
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
    // A material is registered under at most three keys: id, normalised name and code.
    data.costReference.reserve(catalogue.size() * 3);
    data.saleReference.reserve(catalogue.size() * 3);
    data.displayName.reserve(catalogue.size() * 3);
    for (const MaterialItem &material : catalogue) {
        // The general price stands in for whichever value is missing. An average cost of 0, a
        // price of 4 and a sale price of 6 give cost 4 and sale 6; with none of them positive both
        // are 0, which purchaseProfit takes as no sale value.
        const double cost = material.averageCost > 0 ? material.averageCost : positiveOrZero(material.price);
        const double sale = material.salePrice > 0 ? material.salePrice : positiveOrZero(material.price);
        QString name = material.name.trimmed();
        if (name.isEmpty()) {
            name = material.code.trimmed();
        }
        if (name.isEmpty()) {
            name = QStringLiteral("Sem nome");
        }
        // When two materials share a key, the later one's cost and sale value replace the earlier
        // ones, while the first name stays. Costs 4 then 5 under one code, with names "A" then
        // "B", leave 5 and "A". Keys are trimmed, as item ids are, so that the two match.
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
        // Normalises the material's own name, not the fallback chosen above, so the placeholder
        // does not become a key.
        registerKey(client_orders::normalizeName(material.name));
        registerKey(material.code);
    }
    return data;
}

// Works in two stages, and the second relies on the first being complete when inSlices returns,
// since the sums read the lists the slices fill. The raw orders and item maps are held by
// reference or pointer throughout.
ClientHistoryData buildClientHistoryData(const QList<QJsonObject> &purchaseOrders,
                                         const QMap<QString, QList<QJsonObject>> &purchaseItems,
                                         const QList<QJsonObject> &saleOrders,
                                         const QMap<QString, QList<QJsonObject>> &saleItems,
                                         const ClientMaterialReferenceData &reference) {
    using namespace client_history_rows;
    // Each side's items and orders are read in slices on the pool's threads,
    // then each side is summed on its own (the two share only the reference,
    // which both only read). Nothing here waits on the pool from inside it.
    struct Side {
        const QList<QJsonObject> &rawOrders;
        SlicedItems items;
        // Created at full length so that a thread can assign an order by index, leaving the result
        // in the received order whichever slice finishes first.
        QList<ClientHistoryOrder> orders;
        bool purchase;
    };
    std::array<Side, 2> sides{Side{purchaseOrders, SlicedItems(purchaseItems, ClientHistorySideKind::purchase),
                                   QList<ClientHistoryOrder>(purchaseOrders.size()), true},
                              Side{saleOrders, SlicedItems(saleItems, ClientHistorySideKind::sale),
                                   QList<ClientHistoryOrder>(saleOrders.size()), false}};
    struct Slice {
        // Points into `sides`, which must stay where it is until the slices are done.
        Side *side;
        bool items;  // else orders
        qsizetype from;
    };
    QList<Slice> slices;
    for (Side &side : sides) {
        // Items and orders are sliced separately because their counts can differ: an order may
        // have no items entry, and several orders may share a number.
        for (qsizetype from = 0; from < side.items.orderCount(); from += SlicedItems::kSlice) {
            slices.append({&side, true, from});
        }
        for (qsizetype from = 0; from < side.rawOrders.size(); from += SlicedItems::kSlice) {
            slices.append({&side, false, from});
        }
    }
    inSlices(slices.size(), 1, [&slices](qsizetype first, qsizetype last) {
        for (qsizetype i = first; i < last; ++i) {
            const Slice &slice = slices.at(i);
            if (slice.items) {
                slice.side->items.readSlice(slice.from);
                continue;
            }
            const qsizetype to = std::min(slice.side->rawOrders.size(), slice.from + SlicedItems::kSlice);
            for (qsizetype at = slice.from; at < to; ++at) {
                // Each slice assigns its own range. The list has a single owner, so operator[]
                // does not detach; a copy of it held during this stage would make threads detach
                // it at the same time.
                slice.side->orders[at] = readOrder(slice.side->rawOrders.at(at));
            }
        }
    });
    ClientHistoryData data;
    // The order must match `sides`, purchase at 0 and sale at 1, because one index picks both the
    // input and the place for the result.
    std::array<ClientHistorySide *, 2> results{&data.purchase, &data.sale};
    // The end of the range is ignored, so each call is taken to cover one side. A side is summed
    // by one thread from start to end, which keeps the order of its additions fixed.
    inSlices(2, 1, [&](qsizetype at, qsizetype) {
        const Side &side = sides[static_cast<size_t>(at)];
        // The branches differ in the pricing rule and its reference table; each lambda has its own
        // type, so sideInOnePass is instantiated once for each.
        if (side.purchase) {
            *results[static_cast<size_t>(at)] =
                sideInOnePass(side.items, side.orders, reference.displayName, [&reference](const ClientHistoryItem &item) {
                    return purchaseProfit(item, reference.saleReference);
                });
            return;
        }
        *results[static_cast<size_t>(at)] =
            sideInOnePass(side.items, side.orders, reference.displayName, [&reference](const ClientHistoryItem &item) {
                return saleProfit(item, reference.costReference);
            });
    });
    return data;
}

}  // namespace qv
