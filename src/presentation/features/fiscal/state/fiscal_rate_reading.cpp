/*
 * Sorts a typed rate into blank, refused or a number, and turns a stored rate back into text for
 * its field.
 */
#include "presentation/features/fiscal/state/fiscal_rate_reading.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <cmath>

namespace qv {

FiscalRateReading readFiscalRate(const QString &text) {
    const TypedNumber rate = readRate(text);
    if (rate.blank()) {
        return {};
    }
    if (!rate.ok()) {
        return {.rate = std::nullopt, .refused = true};
    }
    return {.rate = rate.value(), .refused = false};
}

QString fiscalRateEditText(const QJsonValue &stored) {
    const std::optional<double> value = tryParseServiceDecimal(stored);
    // NaN and infinity have no rate text, so they fall through to the stored value's own text.
    if (value && std::isfinite(*value)) {
        return rateEditText(*value);
    }
    return jsonText(stored);
}

}  // namespace qv
