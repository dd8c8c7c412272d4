/*
 * Turns one JSON object of the service into a driver value, reading the id as a number and the
 * other fields as text whatever their JSON type.
 */
#include "domain/entities/motorista_item.h"

#include "core/utils/json_values.h"
#include "domain/entities/pesagem_ticket_operacional.h"

namespace qv {

namespace {

// A missing key reads as Undefined, so one presence test covers both it and an explicit null.
// Unlike nome, the text is handed on untrimmed.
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
        // Ids of the truck-weighing records are read one way.
        .id = PesagemTicketOperacional::asInt(json.value(QLatin1String("id"))),
        .nome = jsonTextForm(json.value(QLatin1String("nome"))).trimmed(),
        .cpf = motoristaOptionalText(json, QStringLiteral("cpf")),
        .telefone = motoristaOptionalText(json, QStringLiteral("telefone")),
        .placaVeiculoPadrao = motoristaOptionalText(json, QStringLiteral("placa_veiculo_padrao")),
    };
}

}  // namespace qv
