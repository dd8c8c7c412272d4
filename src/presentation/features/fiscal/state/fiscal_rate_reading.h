#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// A tax rate as typed in the fiscal forms, read as every rate field reads it
// (0 to 100, up to four decimals, "17,5" and "17.5" alike): a blank field is
// no rate, sent as null; a rate that does not read ("18%", "-5", "1e3",
// "150") refuses the save.
struct FiscalRateReading {
    std::optional<double> rate;
    bool refused = false;
};
FiscalRateReading readFiscalRate(const QString &text);

// The field's error for a refused rate.
inline const QString kFiscalRateInvalid = QStringLiteral("Valor inválido.");

// A stored rate as its field opens with it, with the decimal comma ("18",
// "18,5"); a text the service keeps that is no number stays as it is, and
// a missing or null rate is an empty field.
QString fiscalRateEditText(const QJsonValue &stored);

}  // namespace qv
