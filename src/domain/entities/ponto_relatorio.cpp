/*
 * Gives the short weekday names of the time report from a table that starts on Monday.
 */
#include "domain/entities/ponto_relatorio.h"

#include <array>

namespace qv {

QString pontoRelatorioDiaSemana(int diaSemana) {
    static const std::array<QString, 7> kDias = {
        QStringLiteral("Seg"), QStringLiteral("Ter"), QStringLiteral("Qua"), QStringLiteral("Qui"),
        QStringLiteral("Sex"), QStringLiteral("Sab"), QStringLiteral("Dom"),
    };
    if (diaSemana < 1 || diaSemana > 7) {
        return {};
    }
    // Day 1 reads index 0 and day 7 index 6.
    return kDias[static_cast<std::size_t>(diaSemana - 1)];
}

}  // namespace qv
