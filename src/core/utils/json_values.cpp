#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <cmath>

namespace qv {

QString jsonTextForm(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15) {
            return QString::number(static_cast<qint64>(number));
        }
        return QVariant(number).toString();
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

bool jsonIsIntegerNumber(const QJsonValue &value) {
    if (!value.isDouble()) {
        return false;
    }
    const int type = value.toVariant().typeId();
    return type == QMetaType::LongLong || type == QMetaType::Int;
}

QJsonValue jsonFirstOf(const QJsonObject &map, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue v = map.value(QLatin1String(key));
        if (jsonIsPresent(v)) {
            return v;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

}  // namespace qv
