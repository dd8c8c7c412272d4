#include "core/utils/number_text.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>

namespace qv {

namespace {

// "1.500", "12.345.678": points between groups of exactly three digits. A
// number written with thousands never starts with 0, so "0.125" is a decimal.
bool looksLikePtBrThousands(const QString &text) {
    static const QRegularExpression grouped(QStringLiteral("^[1-9]\\d{0,2}(?:\\.\\d{3})+$"));
    return grouped.match(text).hasMatch();
}

bool asciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The blanks a pattern's "\s" takes: space, tab, line feed, vertical tab,
// form feed and carriage return.
bool asciiBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The reading below over an ASCII text, without patterns: the service's
// records send thousands of numbers as texts, and two pattern matches cost
// more than the rest of the reading together. `text` is trimmed, not empty.
// With points only, `pointsMayGroup` takes "1.500" as thousands; without it,
// a point alone is always the decimal point.
std::optional<QString> plainAsciiDecimalText(QStringView text, bool pointsMayGroup) {
    QVarLengthArray<char16_t, 48> out;
    qsizetype lastComma = -1;
    qsizetype lastPoint = -1;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (asciiBlank(u)) {
            continue;
        }
        if (u == u',') {
            lastComma = out.size();
        } else if (u == u'.') {
            lastPoint = out.size();
        }
        out.append(u);
    }
    const QStringView compact(out.constData(), out.size());
    // Which separator is the decimal point (none: every separator groups).
    char16_t decimal = 0;
    bool dropOther = false;
    if (lastComma >= 0 && lastPoint >= 0) {
        decimal = lastComma > lastPoint ? u',' : u'.';
        dropOther = true;
    } else if (lastComma >= 0) {
        decimal = u',';
    } else if (lastPoint >= 0) {
        // Points only: thousands when every point starts a group of three
        // digits after one to three digits not starting with 0.
        bool grouped = pointsMayGroup && compact.at(0) >= u'1' && compact.at(0) <= u'9';
        const qsizetype firstPoint = compact.indexOf(u'.');
        grouped = grouped && firstPoint >= 1 && firstPoint <= 3;
        for (qsizetype i = 1; grouped && i < firstPoint; ++i) {
            grouped = asciiDigit(compact.at(i).unicode());
        }
        for (qsizetype i = firstPoint; grouped && i < compact.size(); i += 4) {
            grouped = compact.at(i) == u'.' && i + 4 <= compact.size() && asciiDigit(compact.at(i + 1).unicode()) &&
                      asciiDigit(compact.at(i + 2).unicode()) && asciiDigit(compact.at(i + 3).unicode());
        }
        decimal = grouped ? 0 : u'.';
    }
    const char16_t other = decimal == u',' ? u'.' : u',';
    QString plain;
    plain.reserve(compact.size());
    for (const QChar c : compact) {
        const char16_t u = c.unicode();
        if (decimal != 0 && u == decimal) {
            plain.append(QLatin1Char('.'));
        } else if ((u == u'.' || u == u',') && (decimal == 0 || (dropOther && u == other))) {
            continue;
        } else {
            plain.append(c);
        }
    }
    // Digits with one optional decimal point and a leading sign, nothing else.
    qsizetype at = 0;
    if (at < plain.size() && (plain.at(at) == u'+' || plain.at(at) == u'-')) {
        ++at;
    }
    qsizetype wholeDigits = 0;
    while (at < plain.size() && asciiDigit(plain.at(at).unicode())) {
        ++at;
        ++wholeDigits;
    }
    qsizetype fractionDigits = 0;
    if (at < plain.size() && plain.at(at) == u'.') {
        ++at;
        while (at < plain.size() && asciiDigit(plain.at(at).unicode())) {
            ++at;
            ++fractionDigits;
        }
    }
    if (at != plain.size() || (wholeDigits == 0 && fractionDigits == 0)) {
        return std::nullopt;
    }
    return plain;
}

bool isAsciiText(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// The plain decimal text of `input` (see plainDecimalText); `pointsMayGroup`
// as for plainAsciiDecimalText.
std::optional<QString> plainTextOf(const QString &input, bool pointsMayGroup) {
    QString text = input.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (isAsciiText(text)) {
        return plainAsciiDecimalText(text, pointsMayGroup);
    }
    // Compiled once: a pattern built per call costs more than the rest of the
    // reading together.
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    text.remove(blanks);
    const qsizetype lastComma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype lastPoint = text.lastIndexOf(QLatin1Char('.'));
    if (lastComma >= 0 && lastPoint >= 0) {
        if (lastComma > lastPoint) {
            text.remove(QLatin1Char('.'));
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            text.remove(QLatin1Char(','));
        }
    } else if (lastComma >= 0) {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (lastPoint >= 0 && pointsMayGroup && looksLikePtBrThousands(text)) {
        text.remove(QLatin1Char('.'));
    }
    // Digits with one optional decimal point and a leading sign, nothing else:
    // toDouble alone would also take "1e9", "nan" and "inf", and no price or
    // weight is typed that way.
    static const QRegularExpression plainDecimal(QStringLiteral("^[+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)$"));
    if (!plainDecimal.match(text).hasMatch()) {
        return std::nullopt;
    }
    return text;
}

// The number a plain decimal text writes; none when it is beyond a double.
std::optional<double> doubleOfPlainText(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    // The plain text is a sign, ASCII digits and a point: converted from its
    // bytes (the same correctly rounded value; QString's own conversion costs
    // several times the rest of the reading). What falls outside a double's
    // normal range goes the long way, so its reading stays as it was.
    if (text->size() <= 64) {
        char bytes[64];
        qsizetype size = 0;
        for (const QChar c : *text) {
            if (size > 0 || c != u'+') {
                bytes[size++] = static_cast<char>(c.unicode());
            }
        }
        double value = 0;
        const auto [end, error] = std::from_chars(bytes, bytes + size, value);
        if (error == std::errc() && end == bytes + size && std::isfinite(value)) {
            return value;
        }
    }
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<QString> plainDecimalText(const QString &input) { return plainTextOf(input, true); }

std::optional<double> tryParseToDouble(const QString &input) { return doubleOfPlainText(plainDecimalText(input)); }

double parseToDouble(const QString &input) { return tryParseToDouble(input).value_or(0); }

double parseJsonDouble(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        return parseToDouble(value.toString());
    }
    return 0.0;
}

std::optional<double> tryParseServiceDecimal(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        return doubleOfPlainText(plainTextOf(value.toString(), false));
    }
    return std::nullopt;
}

double parseServiceDecimal(const QJsonValue &value) { return tryParseServiceDecimal(value).value_or(0.0); }

namespace {

constexpr qint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The points-only text as thousands: "1.500", "12.345.678" (the same shape
// looksLikePtBrThousands takes, without a pattern: this runs per keystroke).
bool groupedThousands(QStringView text) {
    const qsizetype firstPoint = text.indexOf(u'.');
    if (firstPoint < 1 || firstPoint > 3 || text.at(0) == u'0') {
        return false;
    }
    qsizetype i = firstPoint;
    while (i < text.size()) {
        if (text.at(i) != u'.' || i + 4 > text.size()) {
            return false;
        }
        for (qsizetype k = i + 1; k <= i + 3; ++k) {
            if (!isAsciiDigit(text.at(k).unicode())) {
                return false;
            }
        }
        i += 4;
    }
    return true;
}

}  // namespace

QString unitsDecimalText(qint64 units, int decimals, bool grouped, int minDecimals) {
    decimals = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
    minDecimals = minDecimals < 0 ? 0 : minDecimals > decimals ? decimals : minDecimals;
    // The magnitude as unsigned, so that the lowest qint64 has one too.
    quint64 magnitude = units < 0 ? 0 - static_cast<quint64>(units) : static_cast<quint64>(units);
    // Written from the end into a buffer: lists write thousands of these at a
    // time, and a QString built piece by piece costs several times as much.
    char16_t fraction[6];
    for (int i = decimals - 1; i >= 0; --i) {
        fraction[i] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    int shown = decimals;
    while (shown > minDecimals && fraction[shown - 1] == u'0') {
        --shown;
    }
    char16_t buffer[40];
    int at = static_cast<int>(std::size(buffer));
    for (int i = shown - 1; i >= 0; --i) {
        buffer[--at] = fraction[i];
    }
    if (shown > 0) {
        buffer[--at] = u',';
    }
    int digits = 0;
    do {
        if (grouped && digits > 0 && digits % 3 == 0) {
            buffer[--at] = u'.';
        }
        buffer[--at] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (units < 0) {
        buffer[--at] = u'-';
    }
    return QString(reinterpret_cast<const QChar *>(buffer + at), static_cast<qsizetype>(std::size(buffer)) - at);
}

namespace {

// A double at its last decimal: rounded to millionths first (the binary noise
// of 0.1 + 0.2), then half away from zero; 0 for NaN, the infinities and what
// 64 bits do not hold.
qint64 unitsOf(double value, int decimals) {
    if (!std::isfinite(value)) {
        return 0;
    }
    const double millionths = std::round(value * 1e6);
    if (std::abs(millionths) < 9.0e15) {
        const auto whole = static_cast<qint64>(millionths);
        const qint64 step = kPowersOfTen[6 - decimals];
        const qint64 units = whole / step;
        const qint64 rest = whole % step;
        return units + (2 * rest >= step ? 1 : 2 * rest <= -step ? -1 : 0);
    }
    const double scaled = std::round(value * static_cast<double>(kPowersOfTen[decimals]));
    return std::abs(scaled) < 9.2e18 ? static_cast<qint64>(scaled) : 0;
}

int clampedDecimals(int decimals) { return decimals < 0 ? 0 : decimals > 6 ? 6 : decimals; }

}  // namespace

std::optional<double> TypedNumber::value() const {
    if (!units) {
        return std::nullopt;
    }
    return static_cast<double>(*units) / static_cast<double>(kPowersOfTen[clampedDecimals(decimals)]);
}

TypedNumber readTypedNumber(const QString &text, const TypedNumberRule &rule) {
    TypedNumber result;
    result.decimals = rule.decimals;
    const auto refused = [&result](TypedNumberError error) {
        result.error = error;
        return result;
    };
    if (rule.decimals < 0 || rule.decimals > 6) {
        return refused(TypedNumberError::unreadable);
    }
    // The text without blanks, as plainDecimalText reads it.
    QVarLengthArray<char16_t, 48> compact;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            compact.append(c.unicode());
        }
    }
    if (compact.isEmpty()) {
        return refused(TypedNumberError::blank);
    }
    QStringView body(compact.constData(), compact.size());
    bool negative = false;
    if (body.front() == u'-' || body.front() == u'+') {
        negative = body.front() == u'-';
        body = body.mid(1);
    }
    qsizetype lastComma = -1;
    qsizetype lastPoint = -1;
    int commas = 0;
    int points = 0;
    int digits = 0;
    bool exponent = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char16_t c = body.at(i).unicode();
        if (isAsciiDigit(c)) {
            ++digits;
        } else if (c == u',') {
            lastComma = i;
            ++commas;
        } else if (c == u'.') {
            lastPoint = i;
            ++points;
        } else if (c == u'e' || c == u'E') {
            exponent = true;
        } else {
            return refused(TypedNumberError::unreadable);
        }
    }
    if (digits == 0) {
        return refused(TypedNumberError::unreadable);
    }
    if (exponent) {
        return refused(TypedNumberError::exponent);
    }
    if (rule.groupingWithDecimalsRefused && commas > 0 && points > 0) {
        return refused(TypedNumberError::unreadable);
    }
    // Where the decimals start, and which mark only groups thousands. The
    // sign is set aside first, so that "-1.500" is minus fifteen hundred as
    // "1.500" is fifteen hundred.
    qsizetype decimalAt = -1;
    char16_t grouping = 0;
    if (commas > 0 && points > 0) {
        if (lastComma > lastPoint) {
            if (commas > 1) {
                return refused(TypedNumberError::unreadable);
            }
            decimalAt = lastComma;
            grouping = u'.';
        } else {
            if (points > 1) {
                return refused(TypedNumberError::unreadable);
            }
            decimalAt = lastPoint;
            grouping = u',';
        }
    } else if (commas > 0) {
        if (commas > 1) {
            return refused(TypedNumberError::unreadable);
        }
        decimalAt = lastComma;
    } else if (points > 0) {
        if (groupedThousands(body)) {
            grouping = u'.';
        } else if (points > 1) {
            return refused(TypedNumberError::unreadable);
        } else {
            decimalAt = lastPoint;
        }
    }
    const QStringView wholePart = decimalAt < 0 ? body : body.left(decimalAt);
    QStringView fraction = decimalAt < 0 ? QStringView() : body.mid(decimalAt + 1);
    while (!fraction.isEmpty() && fraction.back() == u'0') {
        fraction.chop(1);
    }
    if (fraction.size() > rule.decimals) {
        return refused(TypedNumberError::tooManyDecimals);
    }
    qint64 units = 0;
    int significant = 0;
    for (const QChar c : wholePart) {
        if (c.unicode() == grouping) {
            continue;
        }
        if (significant == 0 && c == u'0') {
            continue;
        }
        if (++significant + rule.decimals > 18) {
            return refused(TypedNumberError::outOfRange);
        }
        units = units * 10 + (c.unicode() - u'0');
    }
    for (int i = 0; i < rule.decimals; ++i) {
        units = units * 10 + (i < fraction.size() ? fraction.at(i).unicode() - u'0' : 0);
    }
    if (negative && units != 0) {
        if (!rule.negativeAllowed) {
            return refused(TypedNumberError::negative);
        }
        units = -units;
    }
    if ((rule.minimumUnits && units < *rule.minimumUnits) || (rule.maximumUnits && units > *rule.maximumUnits)) {
        return refused(TypedNumberError::outOfRange);
    }
    result.units = units;
    return result;
}

QString typedNumberErrorText(TypedNumberError error) {
    return error == TypedNumberError::none ? QString() : QStringLiteral("Valor inválido.");
}

TypedNumber readQuantity(const QString &text, int decimals) {
    return readTypedNumber(text, TypedNumberRule{.decimals = decimals});
}

QString quantityText(double value, int decimals, QuantityDecimals shown) {
    const int kept = clampedDecimals(decimals);
    const qint64 units = unitsOf(value, kept);
    int minDecimals = kept;
    if (shown == QuantityDecimals::upTo ||
        (shown == QuantityDecimals::wholeOrFixed && units % kPowersOfTen[kept] == 0)) {
        minDecimals = 0;
    }
    return unitsDecimalText(units, kept, true, minDecimals);
}

QString quantityWithUnitText(double value, int decimals, const QString &unit, QuantityDecimals shown) {
    return quantityText(value, decimals, shown) + u' ' + unit;
}

QString decimalEditText(double value, int decimals, QuantityDecimals shown) {
    const int kept = clampedDecimals(decimals);
    const qint64 units = unitsOf(value, kept);
    int minDecimals = shown == QuantityDecimals::fixed ? kept : 0;
    if (shown == QuantityDecimals::wholeOrFixed && units % kPowersOfTen[kept] != 0) {
        minDecimals = kept;
    }
    return unitsDecimalText(units, kept, false, minDecimals);
}

namespace {
constexpr int kRateDecimals = 4;
}  // namespace

TypedNumber readRate(const QString &text) {
    return readTypedNumber(text, TypedNumberRule{.decimals = kRateDecimals,
                                                 .minimumUnits = 0,
                                                 .maximumUnits = 100 * kPowersOfTen[kRateDecimals]});
}

QString rateText(double rate) { return unitsDecimalText(unitsOf(rate, kRateDecimals), kRateDecimals, true, 2) + QStringLiteral(" %"); }

QString rateEditText(double rate) { return decimalEditText(rate, kRateDecimals); }

QString digitsOnly(const QString &text) {
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        }
    }
    return digits;
}

}  // namespace qv
