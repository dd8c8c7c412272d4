#pragma once

// The names a client's statement gives movement kinds and origins, on the
// screen and in its PDF.
#include <QString>

#include <optional>

namespace qv {

// The screen label of a movement kind (compared upper-cased); an unknown kind
// as it is, so an "ESTORNO_..." counter-entry keeps its code.
QString contaCorrenteTipoLabel(const QString &kind);

// The label of a movement's origin: "" for none or blanks; an unknown origin
// trimmed, in its own case, with each "_" as a blank.
QString clientAccountOrigemLabel(const std::optional<QString> &origem);

}  // namespace qv
