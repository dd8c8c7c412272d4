/*
 * Grades past credit decisions by how the repayment went and sums the grades into a hit rate.
 * resumirQualidadeDecisoes drives the work: creditoDesfechoCiclo picks out and judges an event,
 * classificarDecisaoCredito compares the decision with that outcome, and the counters feed the
 * rate, its text and its threshold check.
 */
#include "utils/credit/credito_qualidade_decisoes.h"

#include <cmath>

namespace qv {

double CreditoQualidadeResumo::taxaAcerto() const {
    return total > 0 ? static_cast<double>(acertos) * 100.0 / total : 0.0;
}

std::optional<CreditoDesfechoCiclo> creditoDesfechoCiclo(const CreditoEventoCliente &evento) {
    if (!evento.temSnapshotPre || !evento.decisaoAlgoritmo || evento.decisaoAlgoritmo->trimmed().isEmpty() ||
        !evento.quitou) {
        return std::nullopt;
    }
    // A missing diasAtraso counts as 0 days, so a repaid credit without it is bom. The limit
    // itself is tolerated: 7 days is bom, 8 is ruim.
    return evento.diasAtraso.value_or(0) > kCreditoAtrasoToleradoDias ? CreditoDesfechoCiclo::ruim
                                                                     : CreditoDesfechoCiclo::bom;
}

CreditoQualidadeTipo classificarDecisaoCredito(const QString &decisao, CreditoDesfechoCiclo desfecho) {
    const QString d = decisao.trimmed().toUpper();
    const bool aprova = d == QLatin1String("APROVAR") || d == QLatin1String("APROVAR_CONDICIONAL");
    const bool nega = d == QLatin1String("NEGAR") || d == QLatin1String("REVISAO_MANUAL");
    if (!aprova && !nega) {
        return CreditoQualidadeTipo::indefinido;
    }
    if (desfecho == CreditoDesfechoCiclo::bom) {
        return aprova ? CreditoQualidadeTipo::acerto : CreditoQualidadeTipo::falsoNegativo;
    }
    return aprova ? CreditoQualidadeTipo::falsoPositivo : CreditoQualidadeTipo::acerto;
}

CreditoQualidadeResumo resumirQualidadeDecisoes(const QList<CreditoEventoCliente> &eventos) {
    CreditoQualidadeResumo resumo;
    for (const CreditoEventoCliente &evento : eventos) {
        const std::optional<CreditoDesfechoCiclo> desfecho = creditoDesfechoCiclo(evento);
        if (!desfecho) {
            continue;
        }
        // The dereference relies on creditoDesfechoCiclo giving an outcome only when
        // decisaoAlgoritmo is set.
        switch (classificarDecisaoCredito(*evento.decisaoAlgoritmo, *desfecho)) {
        case CreditoQualidadeTipo::acerto:
            ++resumo.acertos;
            break;
        case CreditoQualidadeTipo::falsoPositivo:
            ++resumo.falsosPositivos;
            break;
        case CreditoQualidadeTipo::falsoNegativo:
            ++resumo.falsosNegativos;
            break;
        case CreditoQualidadeTipo::indefinido:
            // Goes on to the next event and so skips the increment of total below; total stays the
            // sum of the three counters.
            continue;
        }
        ++resumo.total;
    }
    return resumo;
}

QString creditoTaxaAcertoTexto(const CreditoQualidadeResumo &resumo) {
    return QString::number(static_cast<qint64>(std::floor(resumo.taxaAcerto() + 0.5))) + QLatin1Char('%');
}

// 159 hits of 200 make 79.5, which the text shows as "80%" but which is not good here.
bool creditoTaxaAcertoBoa(const CreditoQualidadeResumo &resumo) { return resumo.taxaAcerto() >= 80.0; }

}  // namespace qv
