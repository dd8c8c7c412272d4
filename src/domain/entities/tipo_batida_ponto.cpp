#include "domain/entities/tipo_batida_ponto.h"

namespace qv {

QString rotuloTipoBatidaPonto(TipoBatidaPonto tipo) {
    switch (tipo) {
    case TipoBatidaPonto::entrada:
        return QStringLiteral("Entrada");
    case TipoBatidaPonto::saidaIntervalo:
        return QStringLiteral("Saida p/ intervalo");
    case TipoBatidaPonto::voltaIntervalo:
        return QStringLiteral("Volta intervalo");
    case TipoBatidaPonto::saida:
        return QStringLiteral("Saida");
    case TipoBatidaPonto::extra:
        break;
    }
    return QStringLiteral("Batida extra");
}

}  // namespace qv
