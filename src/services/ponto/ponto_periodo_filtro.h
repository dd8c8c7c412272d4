#pragma once

#include "core/clock/clock.h"
#include "domain/entities/ponto_periodo_range.h"

#include <optional>

namespace qv {

// The period a preset of the time-clock filters stands for, from the clock's
// today: hoje is today; semana runs from this week's Monday and mes from the
// month's first day, both to today; personalizado takes the given range's
// dates (today without one). Starts at 00:00:00, ends at 23:59:59.
PontoPeriodoRange resolverPeriodo(PontoPeriodoPreset preset,
                                  const std::optional<PontoPeriodoRange> &personalizado = std::nullopt,
                                  const Clock &clock = Clock::current());

}  // namespace qv
