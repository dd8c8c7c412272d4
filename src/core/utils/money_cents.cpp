#include "core/utils/money_cents.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace qv {

namespace {

// Millionths below this bound are exact integers in a double.
constexpr double kExactMillionths = 9.0e15;

bool hasNonZeroDigit(QStringView text) {
    for (const QChar c : text) {
        if (c >= u'1' && c <= u'9') {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<qint64> moneyCents(double reais) {
    if (!std::isfinite(reais)) {
        return std::nullopt;
    }
    const double millionths = std::round(reais * 1e6);
    if (std::abs(millionths) < kExactMillionths) {
        // Integer arithmetic from here on: no second binary rounding.
        const auto whole = static_cast<qint64>(millionths);
        const qint64 cents = whole / 10000;
        const qint64 rest = whole % 10000;
        return cents + (rest >= 5000 ? 1 : rest <= -5000 ? -1 : 0);
    }
    // Billions of reais: a double has no fraction noise left to absorb.
    return truncatedInteger(std::round(reais * 100));
}

std::optional<qint64> readMoneyCents(const QString &text) {
    const std::optional<double> value = tryParseToDouble(text);
    if (!value) {
        return std::nullopt;
    }
    return moneyCents(*value);
}

std::optional<qint64> readMoneyUnits(const QString &text, int decimals) {
    if (decimals < 0 || decimals > 6) {
        return std::nullopt;
    }
    const std::optional<QString> plain = plainDecimalText(text);
    if (!plain) {
        return std::nullopt;
    }
    QString digits = *plain;
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+'))) {
        digits.remove(0, 1);
    }
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    while (fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    if (fraction.size() > decimals) {
        return std::nullopt;
    }
    // Leading zeros never count against the 18 digits a qint64 holds.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) {
        whole.remove(0, 1);
    }
    const QString units = (whole.isEmpty() ? QStringLiteral("0") : whole) + fraction.leftJustified(decimals, u'0');
    if (units.size() > 18) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = units.toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

QString centsDecimalText(qint64 cents) {
    // The magnitude as unsigned, so that the lowest qint64 has one too.
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    const QString fraction = QString::number(magnitude % 100).rightJustified(2, u'0');
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u'.' + fraction;
}

QString brlCurrencyText(double reais) {
    if (!std::isfinite(reais)) {
        static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
        return locale.toCurrencyString(reais, QStringLiteral("R$"), 2);
    }
    // The text QLocale's pt-BR currency form gives ("R$", a no-break space,
    // the amount with its sign, "." grouping thousands and "," before two
    // decimals), built directly: the digits come from the same conversion
    // QLocale uses (halves rounded away from zero, -0 without a sign, -0.004
    // as "-0,00"), and only the separators are laid in here. A catalogue
    // prints thousands of these at a time; QLocale's own route costs several
    // times as much.
    const QString plain = QString::number(reais, 'f', 2);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const qsizetype wholeStart = negative ? 1 : 0;
    const qsizetype wholeDigits = (point < 0 ? plain.size() : point) - wholeStart;
    QString text;
    // Room for a unit after the amount ("/kg") without growing.
    text.reserve(4 + wholeDigits + wholeDigits / 3 + 3 + 4);
    text += u"R$\u00A0";
    for (qsizetype i = 0; i < wholeDigits; ++i) {
        if (i > 0 && (wholeDigits - i) % 3 == 0) {
            text += QLatin1Char('.');
        }
        text += plain.at(wholeStart + i);
    }
    if (point >= 0) {
        text += QLatin1Char(',');
        text += QStringView(plain).mid(point + 1);
    }
    // The sign goes before the currency, and an amount that rounds to nothing
    // has none ("-R$ 1.400,00", "R$ 0,00").
    if (negative && hasNonZeroDigit(plain)) {
        text.prepend(QLatin1Char('-'));
    }
    return text;
}

TypedNumber readMoneyAmount(const QString &text, const MoneyField &field) {
    TypedNumber read = readTypedNumber(text, TypedNumberRule{.decimals = 2,
                                                             .negativeAllowed = field.negativeAllowed,
                                                             .maximumUnits = field.ceilingCents});
    return read;
}

TypedNumber readUnitPrice(const QString &text, int decimals) {
    return readTypedNumber(text, TypedNumberRule{.decimals = decimals});
}

QString moneyText(qint64 cents) {
    // The magnitude as unsigned, so that the lowest qint64 has one too.
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    QString amount;
    if (magnitude > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
        amount = unitsDecimalText(std::numeric_limits<qint64>::max(), 2, true, 2);
    } else {
        amount = unitsDecimalText(static_cast<qint64>(magnitude), 2, true, 2);
    }
    return (cents < 0 ? QStringLiteral("-R$\u00A0") : QStringLiteral("R$\u00A0")) + amount;
}

QString moneyEditText(qint64 cents) {
    const QString plain = centsDecimalText(cents);
    return QString(plain).replace(u'.', u',');
}

QString unitPriceText(double reais, int decimals) {
    const QString amount = quantityText(std::abs(reais), decimals);
    const bool negative = reais < 0 && hasNonZeroDigit(amount);
    return (negative ? QStringLiteral("-R$\u00A0") : QStringLiteral("R$\u00A0")) + amount;
}

QString unitPriceEditText(double reais, int decimals) {
    QString text = decimalEditText(reais, decimals);
    const qsizetype comma = text.indexOf(u',');
    const qsizetype shown = comma < 0 ? 0 : text.size() - comma - 1;
    if (shown < 2 && decimals >= 2) {
        text += (comma < 0 ? QStringLiteral(",") : QString()) + QString(2 - shown, u'0');
    }
    return text;
}

}  // namespace qv
