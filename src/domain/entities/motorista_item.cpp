#include "domain/entities/motorista_item.h"

#include "core/utils/json_values.h"

namespace qv {

namespace {

// The text form of the value read as a decimal whole number; a real (its text
// form has a fraction) and anything unreadable give 0.
qint64 motoristaIdOf(const QJsonValue &value) {
    if (jsonIsIntegerNumber(value)) {
        return value.toInteger();
    }
    if (!value.isString()) {
        return 0;
    }
    bool ok = false;
    const qint64 id = value.toString().trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

std::optional<QString> motoristaOptionalText(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return jsonTextForm(value);
}

}  // namespace

MotoristaItem MotoristaItem::fromJson(const QJsonObject &json) {
    return MotoristaItem{
        .id = motoristaIdOf(json.value(QLatin1String("id"))),
        .nome = jsonTextForm(json.value(QLatin1String("nome"))).trimmed(),
        .cpf = motoristaOptionalText(json, QStringLiteral("cpf")),
        .telefone = motoristaOptionalText(json, QStringLiteral("telefone")),
        .placaVeiculoPadrao = motoristaOptionalText(json, QStringLiteral("placa_veiculo_padrao")),
    };
}

}  // namespace qv
