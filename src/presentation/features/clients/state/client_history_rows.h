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
// by order number.
ClientHistoryData buildClientHistoryData(const QList<QJsonObject> &purchaseOrders,
                                         const QMap<QString, QList<QJsonObject>> &purchaseItems,
                                         const QList<QJsonObject> &saleOrders,
                                         const QMap<QString, QList<QJsonObject>> &saleItems,
                                         const ClientMaterialReferenceData &reference);

}  // namespace qv
