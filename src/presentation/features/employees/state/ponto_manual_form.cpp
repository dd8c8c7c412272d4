#include "presentation/features/employees/state/ponto_manual_form.h"

namespace qv {

QList<PontoColaboradorOpcao> opcoesPontoManual(const QList<PontoColaboradorOpcao> &opcoes) {
    QList<PontoColaboradorOpcao> out;
    for (const PontoColaboradorOpcao &opcao : opcoes) {
        if (opcao.codigo) {
            out.append(opcao);
        }
    }
    return out;
}

PontoManualLimitesData limitesDataPontoManual(QDate hoje) { return {hoje.addDays(-365), hoje.addDays(1)}; }

QDateTime pontoManualComData(const QDateTime &atual, QDate dia) {
    const QTime hora = atual.time();
    return QDateTime(dia, QTime(hora.hour(), hora.minute(), 0));
}

QDateTime pontoManualComHora(const QDateTime &atual, QTime hora) {
    return QDateTime(atual.date(), QTime(hora.hour(), hora.minute(), 0));
}

bool podeSalvarPontoManual(const std::optional<qint64> &codigo, bool salvando) {
    return !salvando && codigo.has_value();
}

}  // namespace qv
