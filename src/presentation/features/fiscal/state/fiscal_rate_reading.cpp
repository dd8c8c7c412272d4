#include "presentation/features/fiscal/state/fiscal_rate_reading.h"

#include <QRegularExpression>

namespace qv {

std::optional<double> readFiscalRate(const QString &text) {
    QString value = text.trimmed();
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    if (value.isEmpty()) {
        return std::nullopt;
    }
    // Digits with at most one point and an optional sign: no exponent, no
    // "inf" or "nan", no group separators.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!decimal.match(value).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return number;
}

}  // namespace qv
