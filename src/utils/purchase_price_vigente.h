#pragma once

#include "domain/entities/price_tables_load_result.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <optional>

namespace qv {

// The purchase price in force for a material, from the price tables of the
// tenant (table name to material key to price; a material key is the
// material's id, code or name as the service gave it).

// The map of the named table: the exact name first; for a default name the
// table "Padrão", else the first table with a default name; for another name
// the first table whose name matches it in any case. None when none does.
const QMap<QString, double> *priceTableMapForName(const QMap<QString, QMap<QString, double>> &tables,
                                                  const QString &name);

// The price of a material in one table: its id, code or name (each trimmed,
// blanks skipped, in that order) as an exact key, else the first entry whose key
// equals one of them in any case. None when nothing matches.
std::optional<double> lookupPriceInTable(const QMap<QString, double> &tableMap, const QString &materialCode,
                                         const QString &materialId, const QString &materialName);

// The price in force: the named table's price when the table is not the default
// one and prices the material above 0; else the material's own purchase price
// when above 0; else 0.
double resolvePurchasePriceVigente(const QString &materialCode, const QString &materialId,
                                   const QString &materialName, const QMap<QString, double> *tableMap,
                                   const QString &tableName, double materialPrice);

// The same answers as the functions above for one set of tables, indexed once
// so that pricing a line does not walk a table: build it when the tables are
// loaded and ask it for every line.
class PurchasePriceIndex {
public:
    PurchasePriceIndex() = default;
    explicit PurchasePriceIndex(const QMap<QString, QMap<QString, double>> &tables);

    // lookupPriceInTable over priceTableMapForName(tables, tableName).
    std::optional<double> lookup(const QString &tableName, const QString &materialCode, const QString &materialId,
                                 const QString &materialName) const;
    // resolvePurchasePriceVigente over the same table.
    double resolve(const QString &materialCode, const QString &materialId, const QString &materialName,
                   const QString &tableName, double materialPrice) const;

private:
    struct Table {
        QHash<QString, double> exact;
        // Lower-cased trimmed key to the first entry (position, price) with it.
        QHash<QString, std::pair<int, double>> folded;
        bool empty = true;
    };
    const Table *tableFor(const QString &name) const;

    QHash<QString, Table> m_tables;
    QString m_defaultTable;  // the table a default name means; empty when none
    bool m_hasDefault = false;
    // Lower-cased trimmed table name to the first table with it.
    QHash<QString, QString> m_foldedNames;
};

}  // namespace qv
