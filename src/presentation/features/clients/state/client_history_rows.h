#pragma once

// What a client's history shows, worked out from the loaded orders, their
// items and the catalogue: one row per material with quantity and value, the
// profit per order and per material of each side, and one chart point per
// order. Purchases are priced at the material's registered sale value against
// what the yard paid; sales at the material's average cost against what the
// client paid. Pure: nothing here reads the service.
#include "domain/entities/material_item.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include <optional>

namespace qv {

struct ClientOrderHistoryPoint {
    QString orderNumber;  // never empty
    std::optional<QDateTime> date;
    double weight = 0;    // kg, every item's quantity
    double total = 0;

    bool operator==(const ClientOrderHistoryPoint &other) const = default;
};

struct ClientOrderProfitRow {
    QString orderNumber;  // never empty
    std::optional<QDateTime> date;
    double total = 0;
    double profit = 0;    // may be negative

    bool operator==(const ClientOrderProfitRow &other) const = default;
};

// One material of a side: the material rows carry quantity and value, the
// profit material rows quantity and profit.
struct ClientMaterialHistoryRow {
    QString name;
    double quantity = 0;
    double value = 0;
    double profit = 0;

    bool operator==(const ClientMaterialHistoryRow &other) const = default;
};

// The catalogue by material key (an id, a code or a normalised name).
struct ClientMaterialReferenceData {
    QHash<QString, double> costReference;
    QHash<QString, double> saleReference;
    QHash<QString, QString> displayName;
};

// One side (purchases or sales) as the tabs show it.
struct ClientHistorySide {
    int orderCount = 0;      // distinct non-empty order numbers
    double total = 0;        // the orders' totals, numbered or not
    double profitTotal = 0;  // the profit order rows' profits
    QList<ClientMaterialHistoryRow> materialRows;
    QList<ClientMaterialHistoryRow> profitMaterialRows;
    QList<ClientOrderProfitRow> profitOrderRows;
    QList<ClientOrderHistoryPoint> points;
};

struct ClientHistoryData {
    ClientHistorySide purchase;
    ClientHistorySide sale;
};

// The catalogue's costs, sale values and names by material key.
ClientMaterialReferenceData buildClientMaterialReferenceData(const QList<MaterialItem> &catalogue);

// Both sides from one load: each side's orders (as received) and their items
// by order number. Each side is one pass over its orders, each order's items
// met once; the rows are those of the builders below.
ClientHistoryData buildClientHistoryData(const QList<QJsonObject> &purchaseOrders,
                                         const QMap<QString, QList<QJsonObject>> &purchaseItems,
                                         const QList<QJsonObject> &saleOrders,
                                         const QMap<QString, QList<QJsonObject>> &saleItems,
                                         const ClientMaterialReferenceData &reference);

// The readings and the builders of each list on its own, one pass each over
// the orders and items: the rows buildClientHistoryData gives together.
namespace client_history_rows {

// The item readers: the first key present and not null gives the value.
// "materialId", "material_id", "id_material", "materialID", as text, trimmed.
QString readMaterialIdFromItem(const QJsonObject &item);
// A material id as text, trimmed; empty for null or missing.
QString normalizeMaterialId(const QJsonValue &value);
// "material", "material_nome", "nome_material", "name", "produto",
// "descricao", as text, trimmed.
QString readMaterialName(const QJsonObject &item);
// The first of the values that reads (as the service's numbers read) above
// 0; 0 when none does.
double firstPositive(std::initializer_list<QJsonValue> values);

// Whose items: a purchase item is priced at its sale value against what the
// yard paid, a sale item at what the client paid against the cost.
enum class ClientHistorySideKind { purchase, sale };

// What the rows need of one item, read once.
struct ClientHistoryItem {
    QString key;           // material id, else the normalised name; empty: in no row
    QString name;          // the item's own material name, trimmed
    double quantity = 0;   // "quantity", else "quantidade"
    // The first positive line total; else the first positive unit price times
    // the quantity; else 0.
    double lineValue = 0;
    // Purchases: the first positive of the item's sale value keys.
    double ownSalePrice = 0;
    // Purchases: what the yard paid ("valor", "valor_unitario"); sales: what
    // the client paid (those, then "unitPrice", "unit_price"). First positive.
    double price = 0;
};

ClientHistoryItem readItem(const QJsonObject &item, ClientHistorySideKind side);

// The items of each order number, read.
using ItemsByOrder = QHash<QString, QList<ClientHistoryItem>>;
ItemsByOrder readItemsByOrder(const QMap<QString, QList<QJsonObject>> &items, ClientHistorySideKind side);

// The item's material name; else the catalogue's name of its key; else the key.
QString displayNameOf(const ClientHistoryItem &item, const QHash<QString, QString> &displayNames);

// What the rows need of one order, read once: its number ("orderNumber",
// else "numero_pedido"), its date ("data_hora", else "timestamp") and its
// "total".
struct ClientHistoryOrder {
    QString number;
    std::optional<QDateTime> date;
    double total = 0;
    // Where the date falls on the yard's clock, in milliseconds (what the
    // order of history sorts by), taken once: the clock time is stored, while
    // an instant would ask the time zone again for every order.
    qint64 localClock = 0;
};

ClientHistoryOrder readOrder(const QJsonObject &order);

// The milliseconds of a date's local clock time from the start of the
// calendar, summer time taken back an hour: later instants give larger
// values, and no time zone is asked.
qint64 localClockMs(const QDateTime &date);
QList<ClientHistoryOrder> readOrders(const QList<QJsonObject> &orders);

// The distinct non-empty order numbers, in order of first appearance.
QStringList orderNumbersOf(const QList<ClientHistoryOrder> &orders);

// One row per display name: quantity and line value summed; the highest value
// first, then the highest quantity.
QList<ClientMaterialHistoryRow> buildMaterialRows(const ItemsByOrder &items,
                                                  const QHash<QString, QString> &displayNames,
                                                  const QStringList &orderNumbers);

// One row per material key: the item's own sale value (else the catalogue's)
// against what the yard paid, times the quantity; the highest profit first,
// then the highest quantity.
QList<ClientMaterialHistoryRow> buildPurchaseProfitMaterialRows(const ItemsByOrder &items,
                                                                const QHash<QString, QString> &displayNames,
                                                                const QStringList &orderNumbers,
                                                                const QHash<QString, double> &saleReferences);
// As the purchases, pricing the sold value against the catalogue's cost.
QList<ClientMaterialHistoryRow> buildSaleProfitMaterialRows(const QHash<QString, double> &costReferences,
                                                            const ItemsByOrder &items,
                                                            const QHash<QString, QString> &displayNames,
                                                            const QStringList &orderNumbers);

// One row per numbered order with at least one priced item, in the order of
// history.
QList<ClientOrderProfitRow> buildPurchaseProfitOrderRows(const ItemsByOrder &items,
                                                         const QList<ClientHistoryOrder> &orders,
                                                         const QHash<QString, double> &saleReferences);
QList<ClientOrderProfitRow> buildSaleProfitOrderRows(const QHash<QString, double> &costReferences,
                                                     const ItemsByOrder &items,
                                                     const QList<ClientHistoryOrder> &orders);

// One point per numbered order, its weight every item's quantity, in the
// order of history: dated orders newest first, then the undated ones by
// order number compared as text, highest first.
QList<ClientOrderHistoryPoint> buildOrderHistoryPoints(const ItemsByOrder &items,
                                                       const QList<ClientHistoryOrder> &orders);

}  // namespace client_history_rows

}  // namespace qv
