#include "domain/entities/pesagem_ticket_operacional.h"

#include "core/utils/json_values.h"

#include <QJsonArray>

#include <cmath>

namespace qv {

namespace {

QString ticketTextOf(const QJsonObject &ticket, const char *key) {
    return jsonTextForm(ticket.value(QLatin1String(key)));
}

}  // namespace

std::optional<PesagemTicketOperacional> PesagemTicketOperacional::fromJson(const QJsonObject &map) {
    const QJsonValue nested = map.value(QLatin1String("ticket"));
    PesagemTicketOperacional record;
    if (nested.isObject()) {
        record.ticket = nested.toObject();
    } else if (!jsonIsPresent(nested)) {
        record.ticket = map;
    } else {
        return std::nullopt;
    }
    record.pesagens = asList(map.value(QLatin1String("pesagens")));
    record.descargas = asList(map.value(QLatin1String("descargas")));
    record.eventos = asList(map.value(QLatin1String("eventos")));
    record.midias = asList(map.value(QLatin1String("midias")));
    record.pesoAnterior = asDouble(map.value(QLatin1String("peso_anterior")));
    record.ultimaDiferenca = asDouble(map.value(QLatin1String("ultima_diferenca")));
    return record;
}

qint64 PesagemTicketOperacional::ticketId() const { return asInt(ticket.value(QLatin1String("id"))); }
QString PesagemTicketOperacional::codigoTicket() const { return ticketTextOf(ticket, "codigo_ticket"); }
QString PesagemTicketOperacional::status() const { return ticketTextOf(ticket, "status"); }
QString PesagemTicketOperacional::placaVeiculo() const { return ticketTextOf(ticket, "placa_veiculo"); }
QString PesagemTicketOperacional::placaCarreta() const { return ticketTextOf(ticket, "placa_carreta"); }
QString PesagemTicketOperacional::motoristaNome() const { return ticketTextOf(ticket, "motorista_nome"); }
QString PesagemTicketOperacional::transportadoraNome() const {
    return ticketTextOf(ticket, "transportadora_nome");
}

std::optional<qint64> PesagemTicketOperacional::motoristaId() const {
    return asIntOrNull(ticket.value(QLatin1String("motorista_id")));
}

std::optional<qint64> PesagemTicketOperacional::clienteId() const {
    return asIntOrNull(ticket.value(QLatin1String("cliente_id")));
}

bool PesagemTicketOperacional::aguardandoConfirmarDescarga() const {
    return status() == QLatin1String("CONFIRMAR_DESCARGA");
}

bool PesagemTicketOperacional::encerrado() const {
    const QString s = status();
    return s == QLatin1String("FINALIZADO") || s == QLatin1String("CANCELADO");
}

std::optional<QJsonObject> PesagemTicketOperacional::ultimaPesagem() const {
    if (pesagens.isEmpty()) {
        return std::nullopt;
    }
    return pesagens.last();
}

double PesagemTicketOperacional::pesoUltimaCaptura() const {
    const auto latest = ultimaPesagem();
    return latest ? asDouble(latest->value(QLatin1String("peso_atual"))) : 0.0;
}

qint64 PesagemTicketOperacional::asInt(const QJsonValue &value) {
    if (jsonIsIntegerNumber(value)) {
        return value.toInteger();
    }
    // A real's text form always has a fraction or an exponent: never a whole number.
    if (!value.isString()) {
        return 0;
    }
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

std::optional<qint64> PesagemTicketOperacional::asIntOrNull(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    const qint64 n = asInt(value);
    if (n > 0) {
        return n;
    }
    return std::nullopt;
}

double PesagemTicketOperacional::asDouble(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (!value.isString()) {
        return 0.0;
    }
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

QList<QJsonObject> PesagemTicketOperacional::asList(const QJsonValue &value) {
    QList<QJsonObject> out;
    if (!value.isArray()) {
        return out;
    }
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject()) {
            out.append(entry.toObject());
        }
    }
    return out;
}

}  // namespace qv
