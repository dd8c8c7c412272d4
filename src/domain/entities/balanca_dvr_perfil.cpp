/*
 * Converts a named pair of DVR channels to and from JSON under the same four keys; absent texts
 * are read as empty, and a channel that yields no int is read as 0.
 */
#include "domain/entities/balanca_dvr_perfil.h"

#include "core/utils/json_values.h"

#include <climits>

namespace qv {
namespace {

QString perfilText(const QJsonValue &value) { return jsonIsPresent(value) ? jsonTextForm(value) : QString(); }

// An integer as it is, else the value's text form read as a decimal integer, else 0.
int perfilCanal(const QJsonValue &value) {
    const std::optional<qint64> parsed = jsonIdFromText(value);
    // The range is tested on the 64-bit value before narrowing, so 3000000000 becomes 0 instead of
    // wrapping to some other channel number.
    return parsed && *parsed >= INT_MIN && *parsed <= INT_MAX ? static_cast<int>(*parsed) : 0;
}

}  // namespace

BalancaDvrPerfil BalancaDvrPerfil::fromJson(const QJsonObject &map) {
    return BalancaDvrPerfil{
        .id = perfilText(map.value(QStringLiteral("id"))),
        .nome = perfilText(map.value(QStringLiteral("nome"))),
        .canal1 = perfilCanal(map.value(QStringLiteral("canal1"))),
        .canal2 = perfilCanal(map.value(QStringLiteral("canal2"))),
    };
}

QJsonObject BalancaDvrPerfil::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("nome"), nome},
        {QStringLiteral("canal1"), canal1},
        {QStringLiteral("canal2"), canal2},
    };
}

}  // namespace qv
