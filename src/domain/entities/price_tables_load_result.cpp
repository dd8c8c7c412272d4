/*
 * Names the default price table, recognises its spellings and puts the table names in order.
 */
#include "domain/entities/price_tables_load_result.h"

namespace qv {

QString tabelaPrecoPadrao() { return QStringLiteral("Padrão"); }

bool isTabelaPrecoPadrao(const QString &name) {
    const QString n = name.trimmed().toLower();
    return n.isEmpty() || n == QStringLiteral("padrão") || n == QLatin1String("padrao");
}

QStringList PriceTablesLoadResult::namesInServiceOrder() const {
    QStringList names{tabelaPrecoPadrao()};
    for (const QString &name : tableOrder) {
        // A listed name without an entry in priceTables is skipped, and a repeated name is taken
        // once.
        if (name != tabelaPrecoPadrao() && priceTables.contains(name) && !names.contains(name)) {
            names.append(name);
        }
    }
    // QMap walks its keys in ascending order, so the tables not listed follow by name.
    for (auto it = priceTables.cbegin(); it != priceTables.cend(); ++it) {
        if (!names.contains(it.key())) {
            names.append(it.key());
        }
    }
    return names;
}

}  // namespace qv
