#include "presentation/features/clients/state/client_order_readers.h"

#include "core/utils/api_date_time.h"
#include "core/utils/number_text.h"
#include "domain/entities/record_fields.h"

#include <QStringList>

namespace qv::client_orders {

namespace fields = record_fields;

QString readOrderNumber(const QJsonObject &order) { return fields::text(order, {"orderNumber", "numero_pedido"}); }

QString readOrderClientName(const QJsonObject &order) {
    return fields::text(order, {"clientName", "nome_cliente", "cliente", "supplier", "fornecedor", "partner", "socio",
                                "counterparty", "nome"});
}

QString readOrderClientId(const QJsonObject &order) {
    return fields::text(order, {"clienteId", "cliente_id", "clientId", "client_id"});
}

namespace {

constexpr qint64 kEpochMillisFloor = 1'000'000'000'000LL;
constexpr qint64 kEpochSecondsFloor = 1'000'000'000LL;

std::optional<QDateTime> fromEpochInteger(qint64 value) {
    if (value > kEpochMillisFloor) {
        return QDateTime::fromMSecsSinceEpoch(value);
    }
    if (value > kEpochSecondsFloor) {
        return QDateTime::fromSecsSinceEpoch(value);
    }
    return std::nullopt;
}

std::optional<qint64> integerText(const QString &text) {
    const qsizetype first = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == first || text.size() - first > 18) {
        return std::nullopt;
    }
    for (qsizetype at = first; at < text.size(); ++at) {
        if (text.at(at) < u'0' || text.at(at) > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QDateTime> readDateText(const QString &raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (const auto integer = integerText(text)) {
        return fromEpochInteger(*integer);
    }
    std::optional<QDateTime> parsed;
    try {
        parsed = parseApiDateTime(text);
    } catch (const std::exception &) {
        parsed.reset();
    }
    if (parsed && parsed->isValid()) {
        return parsed;
    }
    const QDateTime withTime = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm"));
    if (withTime.isValid()) {
        return withTime;
    }
    const QDate day = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (day.isValid()) {
        return day.startOfDay();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QDateTime> parseDateValue(const QJsonValue &value) {
    if (value.isString()) {
        return readDateText(value.toString());
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Only whole numbers are epoch values.
        if (number != static_cast<double>(static_cast<qint64>(number))) {
            return std::nullopt;
        }
        return fromEpochInteger(static_cast<qint64>(number));
    }
    return std::nullopt;
}

std::optional<QDateTime> parseOrderDate(const QJsonObject &order) {
    return parseDateValue(fields::raw(order, {"timestamp", "data_hora", "data"}));
}

double readNumber(const QJsonValue &value) { return parseJsonDouble(value); }

double readOrderTotal(const QJsonObject &order) { return readNumber(order.value(QLatin1String("total"))); }

QString normalizeName(const QString &text) { return text.simplified().toLower(); }

bool namesMatch(const QString &normalizedA, const QString &normalizedB) {
    if (normalizedA.isEmpty() || normalizedB.isEmpty()) {
        return false;
    }
    if (normalizedA == normalizedB) {
        return true;
    }
    const bool aShorter = normalizedA.size() < normalizedB.size();
    const QStringList shortWords = (aShorter ? normalizedA : normalizedB).split(QLatin1Char(' '));
    const QStringList longWords = (aShorter ? normalizedB : normalizedA).split(QLatin1Char(' '));
    for (qsizetype start = 0; start + shortWords.size() <= longWords.size(); ++start) {
        bool all = true;
        for (qsizetype i = 0; i < shortWords.size() && all; ++i) {
            all = longWords.at(start + i) == shortWords.at(i);
        }
        if (all) {
            return true;
        }
    }
    return false;
}

bool orderMatchesClient(const ContactSummary &client, const QJsonObject &order) {
    const QString clientId = client.id.value_or(QString()).trimmed();
    const QString clientCode = client.codigo.value_or(QString()).trimmed();
    const QString orderClientId = readOrderClientId(order);
    if (!orderClientId.isEmpty()) {
        if ((!clientId.isEmpty() && orderClientId == clientId) ||
            (!clientCode.isEmpty() && orderClientId == clientCode)) {
            return true;
        }
        if (!clientId.isEmpty()) {
            return false;
        }
    }
    const QString clientName = normalizeName(client.nome);
    const QString orderName = normalizeName(readOrderClientName(order));
    if (clientName.isEmpty() || orderName.isEmpty()) {
        return false;
    }
    if (namesMatch(clientName, orderName)) {
        return true;
    }
    if (clientCode.isEmpty()) {
        return false;
    }
    return fields::text(order, {"codigo_cliente"}) == clientCode || fields::text(order, {"codigo"}) == clientCode;
}

}  // namespace qv::client_orders
