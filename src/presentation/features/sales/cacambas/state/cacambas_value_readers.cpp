#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <QRegularExpression>

#include <cmath>

namespace qv::cacambas {
namespace {

// A number text of a row, read as the service writes its decimals (a point
// or a comma before the decimals, parseServiceDecimal), or in exponent
// notation with a point ("1.5e1"); never "nan" or "inf".
std::optional<double> cacambasServiceDecimal(const QString &text) {
    // Exponent text is recognised by shape and converted here, ahead of the general decimal
    // parser. The pattern takes a point but no comma, and "1e999" fits it yet gives none, because
    // the conversion overflows.
    static const QRegularExpression exponent(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)[eE][+-]?\d+\s*$)"));
    if (exponent.match(text).hasMatch()) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    return tryParseServiceDecimal(QJsonValue(text));
}

// The same for a decimal of the map (a tare, a coordinate), which the screen
// takes only with a point: "-23,5" is no coordinate.
std::optional<double> cacambasPointDecimal(const QString &text) {
    // A gate on the shape alone: what passes, such as "-23.5" or "1.5e1", is converted by
    // cacambasServiceDecimal, which on its own would also accept a comma.
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    return decimal.match(text).hasMatch() ? cacambasServiceDecimal(text) : std::nullopt;
}

// Rounds to a whole number of at least 1, with 0 meaning no usable number: 0.5 gives 1, 0.49 gives
// 0 and -3 gives 0.
qint64 cacambasPositiveRounded(double value) {
    // This test has to come first: NaN would slip through both comparisons below and reach the
    // cast, which is undefined for it.
    if (!std::isfinite(value)) {
        return 0;
    }
    const double rounded = std::round(value);  // halves away from zero
    // The upper bound lies just under 2^53 (about 9.007e15), so a double that passes still holds
    // its whole number exactly.
    if (rounded < 1 || rounded > 9.0e15) {
        return 0;
    }
    return static_cast<qint64>(rounded);
}

// A calendar date and time that rolls over as the calendar does (day 32 is a
// day of the next month, minute 75 an hour and a quarter later).
std::optional<QDateTime> cacambasRolledDateTime(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute,
                                                qint64 second, qint64 millisecond, Qt::TimeSpec spec) {
    // Year and month become int further down and the time parts are multiplied up to milliseconds,
    // so values far outside a calendar are turned away before any arithmetic.
    if (year < -9999 || year > 999999 || std::abs(month) > 100000 || std::abs(day) > 10000000 ||
        std::abs(hour) > 10000000 || std::abs(minute) > 100000000 || std::abs(second) > 100000000) {
        return std::nullopt;
    }
    // Starts at 1 January because addMonths shortens a day that the target month lacks; from day 1
    // it never has to. 31/02/2024 becomes 1 February plus 30 days, which is 2 March 2024.
    QDate date(static_cast<int>(year), 1, 1);
    if (!date.isValid()) {  // there is no year 0
        return std::nullopt;
    }
    constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
    const qint64 msecs = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
    qint64 carriedDays = msecs / kDayMs;
    qint64 timeOfDay = msecs % kDayMs;
    // Division and remainder round towards zero, so a negative time needs a borrowed day. Hour -2
    // gives 0 days and -7200000 ms; adding a day makes it 22:00 with carriedDays at -1.
    if (timeOfDay < 0) {
        timeOfDay += kDayMs;
        --carriedDays;
    }
    date = date.addMonths(static_cast<int>(month - 1)).addDays(day - 1 + carriedDays);
    if (!date.isValid()) {
        return std::nullopt;
    }
    const QDateTime moment(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(timeOfDay)), spec);
    if (!moment.isValid()) {
        return std::nullopt;
    }
    return moment;
}

// Accepts the extended and the compact form ("2024-03-05", "20240305"). A zone is taken only after
// a time, and parts that are left out read as 0, so a bare date is midnight local time.
std::optional<QDateTime> cacambasParseIso(const QString &text) {
    static const QRegularExpression iso(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"((?: ?([zZ])| ?([+-])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // A group that took no part in the match is an empty text, which converts to 0; the optional
    // time and offset parts rely on that.
    const auto number = [&match](int group) { return match.captured(group).toLongLong(); };
    qint64 millisecond = 0;
    if (match.hasCaptured(7)) {
        // Padded and then cut to three digits: ".5" becomes 500 ms, and ".1239" becomes 123 ms
        // without rounding.
        const QString fraction = (match.captured(7) + QStringLiteral("000")).left(3);
        millisecond = fraction.toLongLong();
    }
    const bool utc = match.hasCaptured(8) || match.hasCaptured(9);
    qint64 hour = number(4);
    qint64 minute = number(5);
    // The offset is taken off the clock time to reach UTC, so "10:30-03:00" gives 13:30. The
    // result may be negative or above 23; cacambasRolledDateTime then moves the date.
    if (match.hasCaptured(9)) {
        const qint64 sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
        hour -= sign * number(10);
        minute -= sign * number(11);
    }
    return cacambasRolledDateTime(number(1), number(2), number(3), hour, minute, number(6), millisecond,
                                  utc ? Qt::UTC : Qt::LocalTime);
}

// None, rather than 0, for text that is not a whole number or does not fit 64 bits, so that
// callers can tell a real 0 from a failure.
std::optional<qint64> cacambasWholeNumber(const QString &text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The date must have three whole numbers between slashes, while the time is optional and
// forgiving. The year is taken as written: "05/03/24" is the year 24.
std::optional<QDateTime> cacambasParseBrazilian(const QString &text) {
    const QStringList pieces = text.split(QLatin1Char(' '));
    const QStringList date = pieces.first().split(QLatin1Char('/'));
    if (date.size() != 3) {
        return std::nullopt;
    }
    const auto day = cacambasWholeNumber(date[0]);
    const auto month = cacambasWholeNumber(date[1]);
    const auto year = cacambasWholeNumber(date[2]);
    if (!day || !month || !year) {
        return std::nullopt;
    }
    qint64 hour = 0;
    qint64 minute = 0;
    if (pieces.size() >= 2) {
        const QStringList time = pieces[1].split(QLatin1Char(':'));
        // Only the form with exactly one colon counts as a time. "14:30:15" leaves midnight, and
        // in "ab:30" the unreadable hour becomes 0 while the 30 minutes stay.
        if (time.size() == 2) {
            hour = cacambasWholeNumber(time[0]).value_or(0);
            minute = cacambasWholeNumber(time[1]).value_or(0);
        }
    }
    return cacambasRolledDateTime(*year, *month, *day, hour, minute, 0, 0, Qt::LocalTime);
}

// A missing key yields an undefined JSON value, which toText reads as empty, so callers need not
// test for the key first.
QString cacambasKey(const QJsonObject &row, const char *key) { return toText(row.value(QLatin1String(key))); }

// Empty parts are dropped before joining, so a missing middle part leaves no doubled separator:
// "C1", "" and "5 m" give "C1 · 5 m".
QString cacambasJoinedLabel(std::initializer_list<QString> parts) {
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty()) {
            present << part;
        }
    }
    return present.join(QStringLiteral(" · "));
}

}  // namespace

QString toText(const QJsonValue &value) {
    // Qt keeps a whole real of the JSON text (1200.0) as an integer, so it
    // reads as its digits; the other reals take their shortest form.
    return jsonText(value, JsonTextOptions{.trim = true});
}

qint64 toInt(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return 0;
    }
    if (value.isDouble()) {
        // Integers are returned without passing through a double, so large ids keep each digit and
        // the 9.0e15 bound does not apply to them.
        if (jsonIsIntegerNumber(value)) {
            const qint64 whole = value.toInteger();
            return whole < 1 ? 0 : whole;
        }
        return cacambasPositiveRounded(value.toDouble());
    }
    const QString text = toText(value);
    if (text.isEmpty()) {
        return 0;
    }
    // Whole text is tried first for the same exactness. Zero, negative and overflowing texts fall
    // through to the decimal route, where they end as 0.
    if (const auto whole = cacambasWholeNumber(text); whole && *whole > 0) {
        return *whole;
    }
    const auto number = cacambasServiceDecimal(text);
    return number ? cacambasPositiveRounded(*number) : 0;
}

std::optional<double> toDouble(const QJsonValue &value) {
    if (value.isDouble()) {
        // Zero and negative numbers are kept here, unlike in toInt, because both are valid
        // coordinates.
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    const QString text = toText(value);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return cacambasPointDecimal(text);
}

// A key holding 0, a negative number or unreadable text is passed over just like a missing one:
// {"cacamba_id": 0, "id": 7} gives 7 for these two keys.
qint64 firstPositiveInt(const QJsonObject &row, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        if (const qint64 value = toInt(row.value(QLatin1String(key))); value > 0) {
            return value;
        }
    }
    return 0;
}

QString firstText(const QJsonObject &row, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        if (QString text = cacambasKey(row, key); !text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// Works on the text, so the boolean true, the number 1 and the texts "TRUE" and "1" count as set;
// "2" and "yes" do not.
bool toFlag(const QJsonValue &value) {
    const QString text = toText(value);
    return text.toLower() == QLatin1String("true") || text == QLatin1String("1");
}

std::optional<QDateTime> parseDateFlexible(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // The order decides nothing between the two forms, since the ISO pattern has no slash and the
    // Brazilian form needs two.
    if (auto iso = cacambasParseIso(trimmed)) {
        return iso;
    }
    return cacambasParseBrazilian(trimmed);
}

QString formatDateTimeCurto(const QJsonValue &value) {
    const auto moment = parseDateFlexible(toText(value));
    if (!moment) {
        return QStringLiteral("-");
    }
    return moment->toLocalTime().toString(QStringLiteral("dd/MM HH:mm"));
}

QString formatDateTimePtBr(const QDateTime &moment) {
    return moment.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString formatDateTime(const QJsonValue &value) {
    const QString text = toText(value);
    if (text.isEmpty()) {
        return QStringLiteral("-");
    }
    // Only ISO is parsed here, so a text such as "05/03/2024" is shown as it came instead of
    // gaining a midnight time.
    const auto moment = cacambasParseIso(text);
    return moment ? formatDateTimePtBr(*moment) : text;
}

std::optional<QDateTime> parseDateTimeAny(const QJsonValue &value) {
    const QString text = toText(value);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const auto moment = parseDateFlexible(text);
    if (!moment) {
        return std::nullopt;
    }
    // Moments with a zone arrive in UTC and the others in local time; converting both lets a
    // caller read date and time without checking which it got.
    return moment->toLocalTime();
}

namespace cacamba {
qint64 id(const QJsonObject &row) { return toInt(row.value(QLatin1String("id"))); }
QString codigo(const QJsonObject &row) { return cacambasKey(row, "codigo"); }
QString modelo(const QJsonObject &row) { return cacambasKey(row, "modelo"); }
QString medidas(const QJsonObject &row) { return cacambasKey(row, "medidas"); }
QString taraTexto(const QJsonObject &row) { return cacambasKey(row, "tara"); }
// Can be none while taraTexto has text: "1200,5" still shows as written but is no number here.
std::optional<double> tara(const QJsonObject &row) { return toDouble(row.value(QLatin1String("tara"))); }
QString status(const QJsonObject &row) { return cacambasKey(row, "status").toLower(); }
qint64 alocacaoId(const QJsonObject &row) { return toInt(row.value(QLatin1String("alocacao_id"))); }
QString enderecoDescricao(const QJsonObject &row) { return cacambasKey(row, "endereco_descricao"); }
QString nomeCliente(const QJsonObject &row) { return cacambasKey(row, "nome_cliente"); }
QString corMarcador(const QJsonObject &row) { return cacambasKey(row, "cor_marcador"); }
// cacamba_id goes first because a plain id may belong to something else: in an allocation row,
// alocacao::id reads it as the allocation's own.
qint64 chaveCor(const QJsonObject &row) { return firstPositiveInt(row, {"cacamba_id", "id"}); }
bool estaAlocada(const QJsonObject &row) {
    return status(row) == QLatin1String("alocada") || alocacaoId(row) > 0;
}
QString rotulo(const QJsonObject &row) {
    const QString label = cacambasJoinedLabel({codigo(row), modelo(row), medidas(row)});
    return label.isEmpty() ? QStringLiteral("Caçamba #%1").arg(id(row)) : label;
}
}  // namespace cacamba

namespace alocacao {
qint64 id(const QJsonObject &row) { return firstPositiveInt(row, {"alocacao_id", "alocacaoId", "id_alocacao", "id"}); }
qint64 idParaFinalizar(const QJsonObject &row) { return firstPositiveInt(row, {"alocacao_id", "id_alocacao", "id"}); }
// Has no fallback to the plain id, which idParaFinalizar takes for the allocation; without a
// dumpster key the result is 0.
qint64 cacambaIdParaFinalizar(const QJsonObject &row) {
    return firstPositiveInt(row, {"cacamba_id", "id_cacamba", "cacambaId"});
}
qint64 chaveCor(const QJsonObject &row) { return firstPositiveInt(row, {"cacamba_id", "id"}); }
QString codigo(const QJsonObject &row) { return firstText(row, {"codigo_cacamba", "codigo"}); }
QString modelo(const QJsonObject &row) { return cacambasKey(row, "modelo"); }
QString nomeCliente(const QJsonObject &row) { return cacambasKey(row, "nome_cliente"); }
QString nomeLocal(const QJsonObject &row) { return cacambasKey(row, "nome_local"); }
QString rua(const QJsonObject &row) { return firstText(row, {"rua", "logradouro"}); }
QString numero(const QJsonObject &row) { return cacambasKey(row, "numero"); }
QString bairro(const QJsonObject &row) { return cacambasKey(row, "bairro"); }
QString cidade(const QJsonObject &row) { return cacambasKey(row, "cidade"); }
QString uf(const QJsonObject &row) { return cacambasKey(row, "uf"); }
QString enderecoDescricao(const QJsonObject &row) { return cacambasKey(row, "endereco_descricao"); }
std::optional<double> latitude(const QJsonObject &row) { return toDouble(row.value(QLatin1String("latitude"))); }
std::optional<double> longitude(const QJsonObject &row) { return toDouble(row.value(QLatin1String("longitude"))); }
QString status(const QJsonObject &row) { return cacambasKey(row, "status").toLower(); }
QString observacao(const QJsonObject &row) { return cacambasKey(row, "observacao"); }
QString corMarcador(const QJsonObject &row) { return cacambasKey(row, "cor_marcador"); }
bool ehFinalizada(const QJsonObject &row) {
    // The date is not parsed: any text that is not blank marks the row as finished, whatever its
    // status says.
    if (!cacambasKey(row, "data_finalizacao").isEmpty()) {
        return true;
    }
    const QString estado = status(row);
    return estado == QLatin1String("finalizada") || estado == QLatin1String("finalizado");
}
}  // namespace alocacao

namespace endereco {
qint64 id(const QJsonObject &row) { return toInt(row.value(QLatin1String("id"))); }
qint64 clienteId(const QJsonObject &row) { return toInt(row.value(QLatin1String("cliente_id"))); }
QString nomeCliente(const QJsonObject &row) { return cacambasKey(row, "nome_cliente"); }
QString nomeLocal(const QJsonObject &row) { return cacambasKey(row, "nome_local"); }
QString rua(const QJsonObject &row) { return cacambasKey(row, "rua"); }
QString numero(const QJsonObject &row) { return cacambasKey(row, "numero"); }
QString complemento(const QJsonObject &row) { return cacambasKey(row, "complemento"); }
QString bairro(const QJsonObject &row) { return cacambasKey(row, "bairro"); }
QString cidade(const QJsonObject &row) { return cacambasKey(row, "cidade"); }
QString uf(const QJsonObject &row) { return cacambasKey(row, "uf"); }
QString cep(const QJsonObject &row) { return cacambasKey(row, "cep"); }
std::optional<double> latitude(const QJsonObject &row) { return toDouble(row.value(QLatin1String("latitude"))); }
std::optional<double> longitude(const QJsonObject &row) { return toDouble(row.value(QLatin1String("longitude"))); }
bool principal(const QJsonObject &row) { return toFlag(row.value(QLatin1String("principal"))); }
QString enderecoDescricao(const QJsonObject &row) { return cacambasKey(row, "endereco_descricao"); }
QString rotulo(const QJsonObject &row) {
    const QString label = cacambasJoinedLabel({nomeLocal(row), rua(row), numero(row), cidade(row)});
    return label.isEmpty() ? QStringLiteral("Endereço #%1").arg(id(row)) : label;
}
}  // namespace endereco

QList<QJsonObject> alocacoesFinalizadas(const QList<QJsonObject> &historico) {
    QList<QJsonObject> finished;
    for (const QJsonObject &row : historico) {
        // Appending copies a QJsonObject, which is cheap because Qt shares its data until one copy
        // is changed.
        if (alocacao::ehFinalizada(row)) {
            finished.append(row);
        }
    }
    return finished;
}

}  // namespace qv::cacambas
