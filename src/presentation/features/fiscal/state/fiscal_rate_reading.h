#pragma once

#include <QString>

#include <optional>

namespace qv {

// A tax rate as typed in the fiscal forms: trimmed, every "," read as ".",
// then a plain decimal ("18", "18.5", ".5"). Empty text and anything else
// ("abc", "1.234,5" which holds two points, "1e3") give none, sent as null:
// a rate that does not read is not refused. The number is kept as typed,
// without scaling.
std::optional<double> readFiscalRate(const QString &text);

}  // namespace qv
