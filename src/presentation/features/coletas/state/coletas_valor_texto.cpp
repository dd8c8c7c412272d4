/*
 * Picks the text by the value's JSON type; null, undefined, arrays and objects match no branch and
 * give an empty string.
 */
#include "presentation/features/coletas/state/coletas_valor_texto.h"

using namespace Qt::StringLiterals;

namespace qv {

QString coletasValorTexto(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    if (value.isBool()) {
        return value.toBool() ? u"true"_s : u"false"_s;
    }
    return {};
}

}  // namespace qv
