/*
 * Picks a first and a last date for the preset and widens them to whole days. Today is read once,
 * in local time, so both ends rest on the same date.
 */
#include "services/ponto/ponto_periodo_filtro.h"

namespace qv {

namespace {

PontoPeriodoRange diasInteiros(const QDate &de, const QDate &ate) {
    // The end is the day's last whole second, so 23:59:59.500 falls after it.
    return {QDateTime(de, QTime(0, 0, 0)), QDateTime(ate, QTime(23, 59, 59))};
}

}  // namespace

PontoPeriodoRange resolverPeriodo(PontoPeriodoPreset preset, const std::optional<PontoPeriodoRange> &personalizado,
                                  const Clock &clock) {
    const QDate hoje = clock.now().toLocalTime().date();
    switch (preset) {
    case PontoPeriodoPreset::hoje: break;
    // On a Wednesday, day 3, this steps back two days; on a Monday, none.
    case PontoPeriodoPreset::semana: return diasInteiros(hoje.addDays(1 - hoje.dayOfWeek()), hoje);
    case PontoPeriodoPreset::mes: return diasInteiros(QDate(hoje.year(), hoje.month(), 1), hoje);
    case PontoPeriodoPreset::personalizado:
        if (personalizado) {
            // The range as chosen, not reordered.
            return diasInteiros(personalizado->inicio.date(), personalizado->fim.date());
        }
        break;
    }
    return diasInteiros(hoje, hoje);
}

}  // namespace qv
