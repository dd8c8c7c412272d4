#include "core/utils/number_text.h"

#include <QRegularExpression>

#include <cmath>

namespace qv {

namespace {

// "1.500", "12.345.678": points between groups of exactly three digits. A
// number written with thousands never starts with 0, so "0.125" is a decimal.
bool looksLikePtBrThousands(const QString &text) {
    static const QRegularExpression grouped(QStringLiteral("^[1-9]\\d{0,2}(?:\\.\\d{3})+$"));
    return grouped.match(text).hasMatch();
}

}  // namespace

std::optional<QString> plainDecimalText(const QString &input) {
    QString text = input.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Compiled once: a pattern built per call costs more than the rest of the
    // reading together, and every number of the service's records comes here.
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
    } else if (lastPoint >= 0 && looksLikePtBrThousands(text)) {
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

std::optional<double> tryParseToDouble(const QString &input) {
    const std::optional<QString> text = plainDecimalText(input);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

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

double parseServiceDecimal(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        QString text = value.toString();
        text.replace(u',', u'.');
        bool ok = false;
        const double parsed = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0.0;
    }
    return 0.0;
}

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
