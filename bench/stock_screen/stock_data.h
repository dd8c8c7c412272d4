/*
 * Generates a fixed stock from the material's number alone, so each run and each benchmark sees
 * the same values. One function makes a record, a second gathers records 1 to count, and a third
 * writes those same records as the JSON the fake service sends. The panel and the screen are
 * therefore measured on identical materials, and a change to the record formula reaches both.
 */
#pragma once

// The stock the benchmarks read: materials as the service lists them, and the
// same stock as the client's records.
#include "domain/entities/inventory_item.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace stock_bench {

constexpr int kMaterials = 2000;
// A count takes the first 500 materials of the same stock, ids 1 to 500.
constexpr int kCounted = 500;

inline QString materialName(int i) {
    static const char *const kinds[] = {"Cobre", "Alumínio", "Ferro", "Latão", "Inox", "Bateria", "Chumbo", "Papelão"};
    return QStringLiteral("%1 %2 sucata").arg(QString::fromUtf8(kinds[i % 8])).arg(i);
}

// Quantities of every sign and both units, some with goods in today.
inline qv::InventoryItem material(int i) {
    qv::InventoryItem item;
    item.code = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
    item.name = materialName(i);
    item.unit = i % 9 == 0 ? QStringLiteral("UN") : QStringLiteral("KG");
    // The test for 23 comes first: material 299 is a multiple of both 23 and 13 and gets -10 - 0.5
    // = -10.5, not zero. The extra half keeps the value negative even when i % 17 is 0, as for
    // 391. Material 13 has 0, and material 1 has 10 + 37 / 3, about 22.33.
    item.quantity = i % 23 == 0 ? -(i % 17) - 0.5 : (i % 13 == 0 ? 0.0 : 10.0 + (i * 37) % 4000 / 3.0);
    // The remainder is taken before the division, so prices run from 1.00 to 10.75 in steps of
    // 0.25.
    item.purchasePrice = 1.0 + i % 40 / 4.0;
    item.salePrice = item.purchasePrice * 1.25;
    item.averageCost = item.purchasePrice * 0.95;
    item.stockGainToday = i % 11 == 0 ? 5.0 + i % 7 : 0.0;
    item.materialId = i;
    return item;
}

// Ids start at 1, so material i sits at index i - 1.
inline QList<qv::InventoryItem> stock(int count = kMaterials) {
    QList<qv::InventoryItem> items;
    items.reserve(count);
    for (int i = 1; i <= count; ++i) {
        items.append(material(i));
    }
    return items;
}

// GET /api/materials as the service answers it.
inline QByteArray materialListBody(int count = kMaterials) {
    QJsonArray rows;
    for (const qv::InventoryItem &item : stock(count)) {
        QJsonObject row{{"id", static_cast<qint64>(*item.materialId)},
                        {"code", item.code},
                        {"name", item.name},
                        {"unit", item.unit},
                        {"quantity", item.quantity},
                        {"price", item.purchasePrice},
                        {"salePrice", item.salePrice},
                        {"averageCost", item.averageCost}};
        // Rows without goods in today leave the key out instead of sending 0; of 2,000 materials,
        // 181 carry it.
        if (item.stockGainToday != 0) {
            row.insert("stock_gain_today", item.stockGainToday);
        }
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

}  // namespace stock_bench
