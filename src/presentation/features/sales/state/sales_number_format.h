#pragma once

#include "core/utils/number_text.h"
#include "domain/entities/material_item.h"
#include "utils/documents/input_formatters.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv::sales_format {

// Conversions between numbers and texts of the operation forms, in Brazilian
// conventions (point between thousands, comma before the decimals). Reading a
// typed number is parseToDouble (core/utils/number_text.h) everywhere.
//
// Quantities show the quantity decimals of the operation settings (2 or 3),
// read at each call; money always shows 2. A number that is not finite shows
// as zero.

// 2 or 3: the operation setting at this moment.
int quantityDecimals();

// "1234,50": no grouping, comma decimal, exactly the quantity decimals.
QString formatEditableQuantityDouble(double value);
QString formatEditableQuantityDouble(double value, int decimals);
// "1.234,50": point grouping, comma decimal, exactly the quantity decimals.
QString formatDisplayQuantityDouble(double value);
QString formatDisplayQuantityDouble(double value, int decimals);
// The display text of a quantity (the weight-discount detail of receipt lines).
QString formatEditableDouble(double value);
// "1234.50": no grouping, point decimal, 2 decimals.
QString formatEditableCurrencyDouble(double value);

// The two formatters of a quantity field, applied in order: only digits, comma
// and point pass, then at most the quantity decimals (as set when the list is
// built).
QList<TextInputFormatter> quantityInputFormatters();
QList<TextInputFormatter> quantityInputFormatters(int decimals);
// The same for a money field, with 2 decimals.
QList<TextInputFormatter> currencyInputFormatters();
// Only digits, comma and point pass, with no limit on the decimals.
QList<TextInputFormatter> numberCharactersInputFormatters();

// "Informe um valor" for none or a blank text.
std::optional<QString> requiredValidator(const std::optional<QString> &text);
// "Informe um número", "Valor inválido" or "O valor deve ser maior que zero";
// none for a number above zero.
std::optional<QString> positiveDoubleValidator(const std::optional<QString> &text);

// The trimmed name, or "Não selecionado".
QString displayName(const std::optional<QString> &name);
// The number's digits, or "--" for none or a number below 1.
QString formatOrderNumber(std::optional<qint64> number);
// The unit in capitals, "KG" when blank.
QString resolveDisplayUnitLabel(const QString &unit);
// The unit of a line's material: by catalogue id first, then by name (case
// ignored, first match in catalogue order); "KG" when neither matches.
QString resolveMaterialUnitFromCatalog(const QList<MaterialItem> &catalogue, std::optional<qint64> materialId,
                                       const QString &materialName);

}  // namespace qv::sales_format
