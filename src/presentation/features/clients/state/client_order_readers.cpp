/*
 * Turns loosely keyed order rows into texts, dates and numbers, and decides whether a row belongs
 * to a client. Dates go from parseOrderDate through parseDateValue to an epoch or a text branch,
 * and anything unreadable ends as none. orderMatchesClient brings the id and name readers
 * together: ids are compared first, then normalised names, then codes. namesMatch counts on both
 * its arguments having gone through normalizeName, because it knows only a single blank as a word
 * boundary. No state is kept between calls.
 */
#include "presentation/features/clients/state/client_order_readers.h"

#include "core/utils/api_date_time.h"
#include "core/utils/number_text.h"
#include "domain/entities/record_fields.h"

#include <QStringView>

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

// Both floors mark the same instant, 9 September 2001 UTC, once in milliseconds and once in
// seconds, so an earlier epoch value is not read as a date.
constexpr qint64 kEpochMillisFloor = 1'000'000'000'000LL;
constexpr qint64 kEpochSecondsFloor = 1'000'000'000LL;

std::optional<QDateTime> fromEpochInteger(qint64 value) {
    // Milliseconds are tested first because such a value also exceeds the seconds floor.
    // 1700000000000 and 1700000000 give the same moment; 20240131 is below both floors and gives
    // none.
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
    // A lone "-" is refused with the empty text. At most 18 digits are let through, and these fit
    // a qint64, whose limit has 19.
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
    // A text of digits is settled here even when the result is none: "20240131" never reaches the
    // date formats below.
    if (const auto integer = integerText(text)) {
        return fromEpochInteger(*integer);
    }
    std::optional<QDateTime> parsed;
    // A throw from the service's reader counts as no date, so the day-first formats still get
    // their turn.
    try {
        parsed = parseApiDateTime(text);
    } catch (const std::exception &) {
        parsed.reset();
    }
    if (parsed && parsed->isValid()) {
        return parsed;
    }
    // Qt matches the whole text against the format: "31/01/2024 10:30" is read here as local time,
    // while "31/01/2024" fails and goes on to the date-only form.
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
    // The key is chosen before its value is read, so an unreadable "timestamp" gives none even
    // when "data" holds a good date.
    return parseDateValue(fields::raw(order, {"timestamp", "data_hora", "data"}));
}

double readNumber(const QJsonValue &value) { return parseServiceDecimal(value); }

double readOrderTotal(const QJsonObject &order) { return readNumber(order.value(QLatin1String("total"))); }

namespace {

bool asciiBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Whether `part` lies in `whole` at `at` between word boundaries: at the start
// or after a blank, and at the end or before one.
bool wholeWordsAt(QStringView whole, QStringView part, qsizetype at) {
    const qsizetype end = at + part.size();
    // The start and end tests come first in each pair and keep at() from reading outside the text.
    return (at == 0 || whole.at(at - 1) == u' ') && (end == whole.size() || whole.at(end) == u' ');
}

}  // namespace

QString normalizeName(const QString &text) {
    // Names are read by the thousand (every row of an order page): an ASCII
    // name is cleaned in one pass into one text; any other goes through Qt's
    // Unicode rules.
    QString out(text.size(), Qt::Uninitialized);
    char16_t *write = reinterpret_cast<char16_t *>(out.data());
    qsizetype size = 0;
    bool pendingBlank = false;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u >= 0x80) {
            // The part already written is dropped and the whole text is read again, so a name
            // follows one set of rules from start to end.
            return text.simplified().toLower();
        }
        if (asciiBlank(u)) {
            // Blanks are only remembered here and written before the next visible character.
            // Leading ones are forgotten because size is still 0, and trailing ones are never
            // written: "  Ana  B " becomes "ana b".
            pendingBlank = size > 0;
            continue;
        }
        if (pendingBlank) {
            write[size++] = u' ';
            pendingBlank = false;
        }
        if (u >= u'A' && u <= u'Z') {
            u = static_cast<char16_t>(u + (u'a' - u'A'));
        }
        write[size++] = u;
    }
    // Cuts off the tail of the buffer that was never written.
    out.truncate(size);
    return out;
}

bool namesMatch(const QString &normalizedA, const QString &normalizedB) {
    if (normalizedA.isEmpty() || normalizedB.isEmpty()) {
        return false;
    }
    if (normalizedA == normalizedB) {
        return true;
    }
    // The shorter's words, split at single blanks, make a run of the longer's
    // words exactly when the shorter lies in the longer between word
    // boundaries: found where it is, without splitting either.
    const bool aShorter = normalizedA.size() < normalizedB.size();
    const QStringView shorter = aShorter ? normalizedA : normalizedB;
    const QStringView longer = aShorter ? normalizedB : normalizedA;
    // The search goes on one character after a refused hit: in "mariana ana", "ana" is refused at
    // 4, inside a word, and accepted at 8.
    for (qsizetype at = longer.indexOf(shorter); at >= 0; at = longer.indexOf(shorter, at + 1)) {
        if (wholeWordsAt(longer, shorter, at)) {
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
        // Only a client with an id of its own is ruled out by a different order id. With just a
        // code, the comparison goes on to the names.
        if (!clientId.isEmpty()) {
            return false;
        }
    }
    const QString clientName = normalizeName(client.nome);
    const QString orderName = normalizeName(readOrderClientName(order));
    // This also guards the code test below: a row without a name is refused even if its
    // "codigo_cliente" equals the client's code.
    if (clientName.isEmpty() || orderName.isEmpty()) {
        return false;
    }
    if (namesMatch(clientName, orderName)) {
        return true;
    }
    // A missing key reads as empty text, so an empty code would otherwise equal it and match rows
    // that carry no code.
    if (clientCode.isEmpty()) {
        return false;
    }
    // The two keys are read separately, so a "codigo_cliente" that differs does not hide a
    // "codigo" that matches.
    return fields::text(order, {"codigo_cliente"}) == clientCode || fields::text(order, {"codigo"}) == clientCode;
}

}  // namespace qv::client_orders
