#pragma once

#include "core/utils/number_text.h"
#include "domain/entities/material_item.h"
#include "utils/documents/input_formatters.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv::sales_format {

// Conversions between numbers and texts of the operation forms, in Brazilian
// conventions (point between thousands, comma before the decimals), read and
// written by the number module (core/utils/number_text.h, money_cents.h):
// "1.500" is fifteen hundred, "1.234,56" is 1234.56, and "1e3", "abc" or a
// decimal beyond the field's are field errors, never 0.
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
// "1234,50": no grouping, comma decimal, 2 decimals, so that it reads back
// through readLineUnitPrice to the same price.
QString formatEditableCurrencyDouble(double value);

// The decimals of a unit price typed in an operation form.
inline constexpr int kLineUnitPriceDecimals = 2;

// A typed quantity of an operation line, at the quantity decimals (the
// setting at this moment, the decimals its field lets through).
TypedNumber readLineQuantity(const QString &text);
// A typed unit price of an operation line, at kLineUnitPriceDecimals.
TypedNumber readLineUnitPrice(const QString &text);

// The error under a field for what was typed: `blankMessage` for a blank
// text, "Valor inválido" for one that does not read (letters, an exponent, a
// sign, more decimals than the field keeps); none for a number.
std::optional<QString> typedNumberFieldError(const TypedNumber &read, const QString &blankMessage);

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
// "Informe um número", "Valor inválido" or "O valor deve ser maior que zero"
// for the text read with `decimals`; none for a number above zero.
std::optional<QString> positiveNumberValidator(const std::optional<QString> &text, int decimals);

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
