#pragma once

#include "domain/entities/balanca_config.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// Gives every user of the scale the scale to read: the saved active one, or,
// when none is saved, one found on the serial ports (or guessed) and saved on
// the spot, so the next resolution returns it without searching.
class BalancaAtivaResolver {
public:
    static inline const QString kNomeDetectada = QStringLiteral("Balanca operacional");

    static QCoro::Task<std::optional<BalancaConfig>> resolver();

private:
    static QCoro::Task<BalancaConfig> detectarAutomaticamente();
};

}  // namespace qv
