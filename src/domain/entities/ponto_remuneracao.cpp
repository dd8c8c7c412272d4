/*
 * Reduces a pay rule to "diaria" or "fixo"; the yes/no question is answered from that same result.
 */
#include "domain/entities/ponto_remuneracao.h"

namespace qv {

namespace {

const QString kRemuneracaoDiaria = QStringLiteral("diaria");

}  // namespace

QString normalizarTipoRemuneracao(const std::optional<QString> &tipoRemuneracao, const QString &periodicidade) {
    if (tipoRemuneracao.value_or(QString()).trimmed().toLower() == kRemuneracaoDiaria) {
        return kRemuneracaoDiaria;
    }
    // Reached when the type is not "diaria", so type "fixo" with periodicity " Diaria " still
    // gives "diaria".
    if (periodicidade.trimmed().toLower() == kRemuneracaoDiaria) {
        return kRemuneracaoDiaria;
    }
    return QStringLiteral("fixo");
}

bool isRemuneracaoDiaria(const std::optional<QString> &tipoRemuneracao, const QString &periodicidade) {
    return normalizarTipoRemuneracao(tipoRemuneracao, periodicidade) == kRemuneracaoDiaria;
}

}  // namespace qv
