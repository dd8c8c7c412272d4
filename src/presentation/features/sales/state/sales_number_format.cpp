#include "presentation/features/sales/state/sales_number_format.h"

#include "utils/documents/input_formatters.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace qv::sales_format {

namespace {

constexpr int kSalesMoneyDecimals = 2;

// Six decimals first, so 0.1 + 0.2 is 0.3 and not 0.30000000000000004.
double roundedForSalesText(double value) {
    return QString::number(value, 'f', 6).toDouble();
}

QString zeroSalesText(int decimals, QChar separator) {
    return QStringLiteral("0") + separator + QString(decimals, QLatin1Char('0'));
}

int clampSalesDecimals(int decimals) {
    return decimals == 3 ? 3 : 2;
}

TextInputFormatter salesNumberCharactersFilter() {
    static const FilteringTextInputFormatter filter(QRegularExpression(QStringLiteral("^[0-9,.]$")));
    return [](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        return filter.formatEditUpdate(oldValue, newValue);
    };
}

TextInputFormatter salesDecimalLimit(int decimals) {
    const DecimalLimitTextInputFormatter limit(decimals);
    return [limit](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        return limit.formatEditUpdate(oldValue, newValue);
    };
}

}  // namespace

int quantityDecimals() {
    return clampSalesDecimals(SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier().state());
}

QString formatEditableQuantityDouble(double value, int decimals) {
    decimals = clampSalesDecimals(decimals);
    if (!std::isfinite(value)) {
        return zeroSalesText(decimals, QLatin1Char(','));
    }
    return QString::number(roundedForSalesText(value), 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formatEditableQuantityDouble(double value) {
    return formatEditableQuantityDouble(value, quantityDecimals());
}

QString formatDisplayQuantityDouble(double value, int decimals) {
    decimals = clampSalesDecimals(decimals);
    if (!std::isfinite(value)) {
        return zeroSalesText(decimals, QLatin1Char(','));
    }
    static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    return ptBr.toString(roundedForSalesText(value), 'f', decimals);
}

QString formatDisplayQuantityDouble(double value) {
    return formatDisplayQuantityDouble(value, quantityDecimals());
}

QString formatEditableDouble(double value) {
    return formatDisplayQuantityDouble(value);
}

QString formatEditableCurrencyDouble(double value) {
    if (!std::isfinite(value)) {
        return zeroSalesText(kSalesMoneyDecimals, QLatin1Char('.'));
    }
    return QString::number(roundedForSalesText(value), 'f', kSalesMoneyDecimals);
}

QList<TextInputFormatter> quantityInputFormatters(int decimals) {
    return {salesNumberCharactersFilter(), salesDecimalLimit(clampSalesDecimals(decimals))};
}

QList<TextInputFormatter> numberCharactersInputFormatters() { return {salesNumberCharactersFilter()}; }

QList<TextInputFormatter> quantityInputFormatters() {
    return quantityInputFormatters(quantityDecimals());
}

QList<TextInputFormatter> currencyInputFormatters() {
    return {salesNumberCharactersFilter(), salesDecimalLimit(kSalesMoneyDecimals)};
}

std::optional<QString> requiredValidator(const std::optional<QString> &text) {
    if (!text || text->trimmed().isEmpty()) {
        return QStringLiteral("Informe um valor");
    }
    return std::nullopt;
}

std::optional<QString> positiveDoubleValidator(const std::optional<QString> &text) {
    if (!text || text->trimmed().isEmpty()) {
        return QStringLiteral("Informe um número");
    }
    const double value = parseToDouble(*text);
    if (value == 0) {
        static const QRegularExpression writtenZero(QStringLiteral("^0+(?:[.,]0+)?$"));
        QString compact = text->trimmed();
        compact.remove(QRegularExpression(QStringLiteral("\\s")));
        if (!writtenZero.match(compact).hasMatch()) {
            return QStringLiteral("Valor inválido");
        }
    }
    if (value <= 0) {
        return QStringLiteral("O valor deve ser maior que zero");
    }
    return std::nullopt;
}

QString displayName(const std::optional<QString> &name) {
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Não selecionado") : trimmed;
}

QString formatOrderNumber(std::optional<qint64> number) {
    if (!number || *number < 1) {
        return QStringLiteral("--");
    }
    return QString::number(*number);
}

QString resolveDisplayUnitLabel(const QString &unit) {
    const QString label = unit.trimmed().toUpper();
    return label.isEmpty() ? QStringLiteral("KG") : label;
}

QString resolveMaterialUnitFromCatalog(const QList<MaterialItem> &catalogue, std::optional<qint64> materialId,
                                       const QString &materialName) {
    if (materialId) {
        const QString id = QString::number(*materialId);
        for (const MaterialItem &material : catalogue) {
            if (material.id == id) {
                return resolveDisplayUnitLabel(material.unit);
            }
        }
    }
    const QString name = materialName.trimmed().toLower();
    if (name.isEmpty()) {
        return QStringLiteral("KG");
    }
    for (const MaterialItem &material : catalogue) {
        if (material.name.toLower() == name) {
            return resolveDisplayUnitLabel(material.unit);
        }
    }
    return QStringLiteral("KG");
}

}  // namespace qv::sales_format
