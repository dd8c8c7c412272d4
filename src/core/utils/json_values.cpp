#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <cmath>

namespace qv {

namespace {

// Below this a whole real is written as an integer; above it a real's digits
// are no longer exact, so it keeps its real form.
constexpr double kExactWholeLimit = 9.0e15;

QString numberText(const QJsonValue &value, const JsonTextOptions &options) {
    if (jsonIsIntegerNumber(value)) {
        return QString::number(value.toInteger());
    }
    const double number = value.toDouble();
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < kExactWholeLimit) {
        return QString::number(static_cast<qint64>(number));
    }
    return QString::number(number, options.realFormat, options.realPrecision);
}

}  // namespace

QString jsonText(const QJsonValue &value, const JsonTextOptions &options) {
    QString text;
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    case QJsonValue::String: text = value.toString(); break;
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: return numberText(value, options);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return options.trim ? text.trimmed() : text;
}

QString jsonTextForm(const QJsonValue &value) { return jsonText(value); }

bool jsonIsIntegerNumber(const QJsonValue &value) {
    if (!value.isDouble()) {
        return false;
    }
    const int type = value.toVariant().typeId();
    return type == QMetaType::LongLong || type == QMetaType::Int;
}

std::optional<qint64> truncatedInteger(double value) {
    // -2^63 and 2^63 are exact doubles; every real in between truncates into range.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double whole = std::trunc(value);
    if (whole < -kLimit || whole >= kLimit) {
        return std::nullopt;
    }
    return static_cast<qint64>(whole);
}

std::optional<qint64> jsonInteger(const QJsonValue &value) {
    if (jsonIsIntegerNumber(value)) {
        return value.toInteger();
    }
    if (value.isDouble()) {
        return truncatedInteger(value.toDouble());
    }
    return std::nullopt;
}

std::optional<qint64> jsonIdFromText(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 id = jsonText(value, {.trim = true}).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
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

QList<QJsonObject> jsonObjects(const QJsonValue &list) {
    QList<QJsonObject> out;
    if (!list.isArray()) {
        return out;
    }
    const QJsonArray entries = list.toArray();
    out.reserve(entries.size());
    for (const QJsonValue &entry : entries) {
        if (entry.isObject()) {
            out.append(entry.toObject());
        }
    }
    return out;
}

qint64 jsonLenientInteger(const QJsonValue &value) {
    if (value.isDouble()) {
        return jsonInteger(value).value_or(0);
    }
    if (!jsonIsPresent(value)) {
        return 0;
    }
    bool ok = false;
    const qint64 read = jsonTextForm(value).trimmed().toLongLong(&ok);
    return ok ? read : 0;
}

double jsonLenientReal(const QJsonValue &value) {
    double read = 0;
    if (value.isDouble()) {
        read = value.toDouble();
    } else if (jsonIsPresent(value)) {
        bool ok = false;
        read = jsonTextForm(value).trimmed().toDouble(&ok);
        if (!ok) {
            read = 0;
        }
    }
    return std::isfinite(read) ? read : 0;
}

}  // namespace qv
