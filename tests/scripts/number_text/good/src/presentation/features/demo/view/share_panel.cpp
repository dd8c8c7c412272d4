// Clean: fractions a person reads go through the module; keys, style sheets
// and log lines keep their point.
#include "core/utils/number_text.h"

QString shareText(double share) { return quantityText(share, 1) + u'%'; }

QString cacheKey(const QString &id, double quantity) { return id + QLatin1Char('|') + QString::number(quantity, 'f', 6); }

QString border(double width) { return QStringLiteral("border: %1px solid;").arg(QString::number(width, 'f', 2)); }

void trace(double weight) {
    debugPrint(u"[Peso] atual="_s +
               QString::number(weight, 'f', 2) + u" kg"_s);
}

QString count(int items) { return QString::number(items) + u" itens"_s; }
