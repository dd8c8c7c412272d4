#include "domain/entities/ponto_remuneracao.h"

namespace qv {

namespace {

const QString kDiaria = QStringLiteral("diaria");

}  // namespace

QString normalizarTipoRemuneracao(const std::optional<QString> &tipoRemuneracao, const QString &periodicidade) {
    if (tipoRemuneracao.value_or(QString()).trimmed().toLower() == kDiaria) {
        return kDiaria;
    }
    if (periodicidade.trimmed().toLower() == kDiaria) {
        return kDiaria;
    }
    return QStringLiteral("fixo");
}

bool isRemuneracaoDiaria(const std::optional<QString> &tipoRemuneracao, const QString &periodicidade) {
    return normalizarTipoRemuneracao(tipoRemuneracao, periodicidade) == kDiaria;
}

}  // namespace qv
