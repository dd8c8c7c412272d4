#pragma once

#include "domain/entities/ponto_apuracao.h"

#include <QDateTime>
#include <QList>

namespace qv {

// The plain hours count: on each date, the 1st and 2nd punch form a pair, the
// 3rd and 4th the next, and so on; a last unpaired punch is left out.
class PontoHorasCalculator {
public:
    static PontoHorasResumo calcular(const QList<QDateTime> &batidas);
};

}  // namespace qv
