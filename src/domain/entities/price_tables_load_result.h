#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace qv {

// The name of the default price table: a counterparty without a table of its
// own buys at it.
QString tabelaPrecoPadrao();

// Whether a table name denotes the default table: empty, "padrão" or "padrao"
// (any case, blanks around ignored).
bool isTabelaPrecoPadrao(const QString &name);

// Every price table of the tenant with its purchase price per material, and
// the service's id of each named table.
struct PriceTablesLoadResult {
    // Table name to (material key to price). The default table is always
    // there, keyed by material id, with the catalogue's purchase prices; the
    // other tables are keyed by the material id the service gave (or the code
    // when it gave none) and hold every catalogue material.
    QMap<QString, QMap<QString, double>> priceTables;
    // Table name to its positive id on the service (the default table under
    // its own name).
    QMap<QString, qint64> tableIds;
    // The named tables (all but the default one) in the order the service
    // listed them; a table missing here comes after these, by name.
    QStringList tableOrder;
    // The service answered both the tables and the catalogue they are built
    // on; false for the fallback of a failed load.
    bool answered = false;

    // "Padrão" first, then the named tables in the service's order.
    QStringList namesInServiceOrder() const;

    bool operator==(const PriceTablesLoadResult &other) const = default;
};

}  // namespace qv
