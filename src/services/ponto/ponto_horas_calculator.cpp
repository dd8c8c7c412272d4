/*
 * Sorts a copy of the punches, takes them one date at a time and adds up the time between paired
 * punches. Pairs do not cross midnight: a shift from 22:00 to 06:00 leaves one unpaired punch on
 * each of its two dates.
 */
#include "services/ponto/ponto_horas_calculator.h"

#include <QDate>

#include <algorithm>

namespace qv {

PontoHorasResumo PontoHorasCalculator::calcular(const QList<QDateTime> &batidas) {
    PontoHorasResumo resumo;
    if (batidas.isEmpty()) {
        return resumo;
    }
    QList<QDateTime> ordenadas = batidas;
    std::stable_sort(ordenadas.begin(), ordenadas.end());

    // Sorted, so each date's punches are one run.
    qsizetype inicio = 0;
    while (inicio < ordenadas.size()) {
        const QDate data = ordenadas.at(inicio).date();
        qsizetype fim = inicio;
        while (fim < ordenadas.size() && ordenadas.at(fim).date() == data) {
            ++fim;
        }
        if ((fim - inicio) % 2 != 0) {
            resumo.temDiaImpar = true;
        }
        // With 08:00, 12:00 and 13:00, only i = 0 passes the test and adds 4 hours.
        for (qsizetype i = inicio; i + 1 < fim; i += 2) {
            const qint64 ms = ordenadas.at(i).msecsTo(ordenadas.at(i + 1));
            if (ms >= 0) {
                resumo.total += std::chrono::milliseconds(ms);
            }
        }
        ++resumo.quantidadeDias;
        inicio = fim;
    }
    resumo.quantidadeBatidas = static_cast<int>(ordenadas.size());
    return resumo;
}

}  // namespace qv
