#include "presentation/features/sales/state/sales_number_format.h"

#include "core/utils/money_cents.h"
#include "utils/documents/input_formatters.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QRegularExpression>

namespace qv::sales_format {

namespace {

constexpr int kSalesMoneyDecimals = 2;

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
    return decimalEditText(value, clampSalesDecimals(decimals), QuantityDecimals::fixed);
}

QString formatEditableQuantityDouble(double value) {
    return formatEditableQuantityDouble(value, quantityDecimals());
}

QString formatDisplayQuantityDouble(double value, int decimals) {
    return quantityText(value, clampSalesDecimals(decimals), QuantityDecimals::fixed);
}

QString formatDisplayQuantityDouble(double value) {
    return formatDisplayQuantityDouble(value, quantityDecimals());
}

QString formatEditableDouble(double value) {
    return formatDisplayQuantityDouble(value);
}

QString formatEditableCurrencyDouble(double value) {
    return decimalEditText(value, kSalesMoneyDecimals, QuantityDecimals::fixed);
}

TypedNumber readLineQuantity(const QString &text) { return readQuantity(text, quantityDecimals()); }

TypedNumber readLineUnitPrice(const QString &text) { return readUnitPrice(text, kLineUnitPriceDecimals); }

std::optional<QString> typedNumberFieldError(const TypedNumber &read, const QString &blankMessage) {
    if (read.ok()) {
        return std::nullopt;
    }
    return read.blank() ? blankMessage : QStringLiteral("Valor inválido");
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

std::optional<QString> positiveNumberValidator(const std::optional<QString> &text, int decimals) {
    const TypedNumber read = readTypedNumber(text.value_or(QString()), TypedNumberRule{.decimals = decimals});
    if (read.error == TypedNumberError::negative) {
        return QStringLiteral("O valor deve ser maior que zero");
    }
    if (const std::optional<QString> error = typedNumberFieldError(read, QStringLiteral("Informe um número"))) {
        return error;
    }
    if (!(*read.units > 0)) {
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
