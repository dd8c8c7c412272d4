/*
 * Reads an order row whose fields may come under several key names and JSON types, and writes it
 * back under one canonical key each. fromJson hands each field to a small reader that gives none,
 * or a default, for input it cannot use, so one bad field does not spoil the row. Date-times go
 * through a chain of readers, from epoch numbers to lenient date patterns, and end up in local
 * time. The word tests at the end classify transaction types and flags without any shared state.
 */
#include "domain/entities/order_summary.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <initializer_list>

namespace qv {

namespace {

// The widest instant a date-time may hold, in epoch milliseconds.
constexpr double kMaxEpochMs = 8.64e15;
// Numbers up to this size count as seconds and larger ones as milliseconds: 1700000000 is scaled
// to 1700000000000, while 1700000000000 is kept as it is.
constexpr double kEpochSecondsLimit = 1e12;

// Text form of a JSON value, not trimmed; empty for null.
QString textOf(const QJsonValue &value) { return jsonText(value); }

// The trimmed text of the first key whose value is not blank; none when none is.
std::optional<QString> firstNonBlank(const QJsonObject &row, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue v = row.value(QLatin1String(key));
        if (!jsonIsPresent(v)) {
            continue;
        }
        const QString text = textOf(v).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return std::nullopt;
}

// Blankness is judged on the trimmed text, but the text returned keeps its spaces: " sale " stays
// " sale ", and "  " gives none.
std::optional<QString> noneWhenBlank(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    const QString text = textOf(value);
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// An integer number under the primary key is taken directly. Otherwise the text of the value that
// jsonFirstOf picks must parse as a whole: " 42 " gives 42, "42a" gives none.
std::optional<qint64> readId(const QJsonObject &row, const char *primary, const char *alias) {
    const QJsonValue direct = row.value(QLatin1String(primary));
    if (jsonIsIntegerNumber(direct)) {
        return direct.toInteger();
    }
    bool ok = false;
    const qint64 n = textOf(jsonFirstOf(row, {primary, alias})).trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return n;
}

// Numbers and words follow different rules: the number 2 is true because it is not zero, while the
// text "2" is no known flag word and gives none.
std::optional<bool> readFlag(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() != 0;
    }
    return orderFlagFromWord(textOf(value));
}

// Joining only the non-empty parts avoids a stray space when one of the names is missing.
QString joinNames(const QString &first, const QString &last) {
    QStringList parts;
    if (!first.isEmpty()) {
        parts.append(first);
    }
    if (!last.isEmpty()) {
        parts.append(last);
    }
    return parts.join(QLatin1Char(' ')).trimmed();
}

std::optional<QDateTime> fromEpochNumber(double number) {
    double ms = std::trunc(number);
    if (std::fabs(ms) <= kEpochSecondsLimit) {
        ms *= 1000;
    }
    // Written as a negated test so that NaN, which fails every such comparison, is rejected too.
    // The bound also keeps the cast to qint64 below within range.
    if (!(std::fabs(ms) <= kMaxEpochMs)) {
        return std::nullopt;
    }
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::LocalTime);
    return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
}

// The digits are a decimal fraction of a second, so they are padded on the right and cut after
// three: "5" gives 500, "05" gives 50 and "1234567" gives 123.
int fractionToMs(const QString &digits) {
    if (digits.isEmpty()) {
        return 0;
    }
    QString ms = digits.left(3);
    while (ms.size() < 3) {
        ms.append(QLatin1Char('0'));
    }
    return ms.toInt();
}

std::optional<QDateTime> localDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                                       int second = 0, int ms = 0) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    // Impossible fields are refused instead of rolling over: 30 February, month 13 or hour 24
    // gives none.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    const QDateTime dt(date, time, Qt::LocalTime);
    return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
}

}  // namespace

std::optional<QDateTime> parseOrderDatePatterns(const QString &input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Year first, then day first; longest time first within each.
    static const QRegularExpression yearFirst(
        QStringLiteral(R"(^(\d{4})\s*-\s*(\d{1,2})\s*-\s*(\d{1,2})(?:\s+(\d{1,2})\s*:\s*(\d{1,2})(?:\s*:\s*(\d{1,2}))?)?$)"));
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^(\d{1,2})\s*/\s*(\d{1,2})\s*/\s*(\d{4})(?:\s+(\d{1,2})\s*:\s*(\d{1,2})(?:\s*:\s*(\d{1,2}))?)?$)"));
    // Both patterns keep the time in groups 4 to 6, so only the date groups are passed in. Groups
    // that did not take part capture empty text, which toInt() turns into 0: "31/01/2024" is
    // midnight and "31/01/2024 8:05" has second 0.
    auto build = [](const QRegularExpressionMatch &m, int yearGroup, int monthGroup, int dayGroup) {
        return localDateTime(m.captured(yearGroup).toInt(), m.captured(monthGroup).toInt(),
                             m.captured(dayGroup).toInt(), m.captured(4).toInt(), m.captured(5).toInt(),
                             m.captured(6).toInt());
    };
    const QRegularExpressionMatch y = yearFirst.match(text);
    if (y.hasMatch()) {
        return build(y, 1, 2, 3);
    }
    const QRegularExpressionMatch d = dayFirst.match(text);
    if (d.hasMatch()) {
        return build(d, 3, 2, 1);
    }
    return std::nullopt;
}

// The order of the attempts matters: epoch numbers first, then the wall-clock form, ISO 8601 and
// last the lenient patterns. The first reader that yields a valid date-time wins, except that a
// number or all-digit text is settled as an epoch, valid or not.
std::optional<QDateTime> OrderSummary::readDateTime(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    if (value.isDouble()) {
        return fromEpochNumber(value.toDouble());
    }
    const QString text = textOf(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Digits alone are an epoch, never a compact date: "20240131" is 20240131 seconds, which falls
    // in August 1970.
    static const QRegularExpression integer(QStringLiteral(R"(^[+-]?\d+$)"));
    if (integer.match(text).hasMatch()) {
        bool ok = false;
        const double n = text.toDouble(&ok);
        return ok ? fromEpochNumber(n) : std::nullopt;
    }
    // The service's wall-clock form: a zone marker after it is ignored.
    static const QRegularExpression wallClock(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:[.,](\d+))?)"));
    // The pattern has no end anchor, so the rest of the text is not looked at:
    // "2024-05-01T10:20:30Z" becomes 10:20:30 local time, with no shift. This has to run before
    // the ISO parser, which would honour the marker.
    const QRegularExpressionMatch m = wallClock.match(text);
    if (m.hasMatch()) {
        const auto dt = localDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                      m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                                      fractionToMs(m.captured(7)));
        // A match with impossible fields does not end the search; the text goes on to the readers
        // below.
        if (dt) {
            return dt;
        }
    }
    if (const auto iso = parseIso8601DateTime(text)) {
        // Converted so that callers get local time whatever offset the text carried.
        return iso->timeSpec() == Qt::LocalTime ? *iso : iso->toLocalTime();
    }
    return parseOrderDatePatterns(text);
}

OrderSummary OrderSummary::fromJson(const QJsonObject &row) {
    OrderSummary s;
    s.orderNumber = textOf(jsonFirstOf(row, {"orderNumber", "numero_pedido"}));
    s.clientName = textOf(jsonFirstOf(row, {"clientName", "nome_cliente"}));
    s.transactionType = noneWhenBlank(jsonFirstOf(row, {"transactionType", "type", "tipo"}));
    s.usuario = noneWhenBlank(jsonFirstOf(row, {"usuario", "user"}));

    QString fullName = textOf(jsonFirstOf(row, {"nome_completo", "nomeCompleto", "full_name", "display_name",
                                            "operatorFullName", "operator_full_name",
                                            "operador_nome_completo"}))
                           .trimmed();
    // The separate first and last names are consulted only when no full name was found. "Ana" with
    // no last name gives "Ana"; with both missing, operadorNome stays unset.
    if (fullName.isEmpty()) {
        const QString first =
            textOf(jsonFirstOf(row, {"nome", "name", "usuario_nome", "operator_name", "operador_nome"})).trimmed();
        const QString last = textOf(jsonFirstOf(row, {"sobrenome", "last_name", "usuario_sobrenome",
                                                  "operator_last_name", "operador_sobrenome"}))
                                 .trimmed();
        fullName = joinNames(first, last);
    }
    if (!fullName.isEmpty()) {
        s.operadorNome = fullName;
    }

    const QJsonValue total = row.value(QLatin1String("total"));
    if (total.isDouble()) {
        s.total = total.toDouble();
    } else if (jsonIsPresent(total)) {
        bool ok = false;
        const double d = textOf(total).trimmed().toDouble(&ok);
        s.total = ok && std::isfinite(d) ? d : 0.0;
    }

    s.timestamp = readDateTime(row.value(QLatin1String("timestamp")));
    s.clienteId = readId(row, "clienteId", "cliente_id");
    s.pagamentoId = readId(row, "pagamentoId", "pagamento_id");
    s.authenticationCode = firstNonBlank(row, {"authenticationCode", "authCode", "codigo_autenticacao"});
    s.paymentStatus = firstNonBlank(row, {"paymentStatus", "statusPagamento", "status_pagamento"});

    // The search stops at the first value that reads as a flag, not at the first one present. An
    // unknown word under alreadyPaid therefore still lets financeiro_imutavel decide, and a false
    // found first is final.
    for (const char *key : {"alreadyPaid", "financeiro_imutavel", "financeiroImutavel"}) {
        const QJsonValue v = row.value(QLatin1String(key));
        if (!jsonIsPresent(v)) {
            continue;
        }
        if (const auto flag = readFlag(v)) {
            s.alreadyPaid = flag;
            break;
        }
    }
    return s;
}

QJsonObject OrderSummary::toJson() const {
    QJsonObject json{
        {QStringLiteral("orderNumber"), orderNumber},
        {QStringLiteral("clientName"), clientName},
        {QStringLiteral("total"), total},
    };
    // Written as local wall-clock text without a zone, because readDateTime takes that form as
    // local time. Milliseconds are included so that they survive the round trip.
    if (timestamp && timestamp->isValid()) {
        json.insert(QStringLiteral("timestamp"),
                    timestamp->toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    }
    // Unset fields are left out instead of written as null, so reading the object back finds them
    // unset again.
    auto putText = [&json](const char *key, const std::optional<QString> &value) {
        if (value) {
            json.insert(QLatin1String(key), *value);
        }
    };
    putText("transactionType", transactionType);
    putText("authenticationCode", authenticationCode);
    putText("usuario", usuario);
    // The full name goes under the first alias that fromJson asks for, which keeps it from being
    // rebuilt out of name parts.
    putText("nome_completo", operadorNome);
    putText("paymentStatus", paymentStatus);
    if (clienteId) {
        json.insert(QStringLiteral("clienteId"), *clienteId);
    }
    if (pagamentoId) {
        json.insert(QStringLiteral("pagamentoId"), *pagamentoId);
    }
    if (alreadyPaid) {
        json.insert(QStringLiteral("alreadyPaid"), *alreadyPaid);
    }
    return json;
}

namespace {

bool matchesType(const std::optional<QString> &type, std::initializer_list<const char *> words, QChar letter) {
    if (!type || type->trimmed().isEmpty()) {
        return false;
    }
    // Words match anywhere, so "Compra de sucata" is a purchase. The single letter counts only in
    // texts of up to three characters, spaces included: "C" passes, while "troca" does not pass
    // merely for containing a c. A short text with both letters, such as "cv", passes both tests.
    const QString lower = type->toLower();
    for (const char *word : words) {
        if (lower.contains(QLatin1String(word))) {
            return true;
        }
    }
    return lower.size() <= 3 && lower.contains(letter);
}

}  // namespace

bool isPurchaseTransactionType(const std::optional<QString> &type) {
    return matchesType(type, {"purchase", "comp", "compra", "entrada"}, QLatin1Char('c'));
}

bool isSaleTransactionType(const std::optional<QString> &type) {
    return matchesType(type, {"sale", "vend", "venda", "saida"}, QLatin1Char('v'));
}

std::optional<bool> orderFlagFromWord(const QString &word) {
    const QString text = word.trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("sim") ||
        text == QLatin1String("yes")) {
        return true;
    }
    // The accented word needs QStringLiteral, since QLatin1String would read its UTF-8 bytes as
    // separate characters.
    if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("nao") ||
        text == QStringLiteral("não") || text == QLatin1String("no")) {
        return false;
    }
    // None is distinct from false: it lets fromJson try the next key.
    return std::nullopt;
}

}  // namespace qv
