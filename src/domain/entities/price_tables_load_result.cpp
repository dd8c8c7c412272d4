#include "domain/entities/price_tables_load_result.h"

namespace qv {

QString tabelaPrecoPadrao() { return QStringLiteral("Padrão"); }

bool isTabelaPrecoPadrao(const QString &name) {
    const QString n = name.trimmed().toLower();
    return n.isEmpty() || n == QStringLiteral("padrão") || n == QLatin1String("padrao");
}

}  // namespace qv
