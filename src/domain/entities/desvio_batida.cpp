/*
 * Words a clock punch's deviation from its planned time for reports, short labels and tooltips.
 * dentroTolerancia and the report label use the signed minute difference, negative when early,
 * while the short label and detail use status and minutosForaTolerancia. The tooltip combines
 * both, so these fields must agree with each other.
 */
#include "domain/entities/desvio_batida.h"

#include "domain/entities/ponto_apuracao.h"

#include <cstdlib>

namespace qv {

bool DesvioBatida::dentroTolerancia() const {
    // The limit is inclusive and works both ways: with a tolerance of 10, both 10 and -10 are
    // within it and 11 is not. An exact punch gives false, so callers test for 0 first.
    return diferencaMinutos != 0 && std::abs(diferencaMinutos) <= toleranciaMinutos;
}

QString DesvioBatida::rotuloRelatorioPdf() const {
    if (diferencaMinutos == 0) {
        return QStringLiteral("no horario");
    }
    const QString direcao = diferencaMinutos < 0 ? QStringLiteral("adiantado") : QStringLiteral("atrasado");
    const QString faixa = dentroTolerancia() ? QStringLiteral(" (na tolerancia)") : QStringLiteral(" (acima tol.)");
    // A difference of -7 with a tolerance of 10 gives "adiantado 7min (na tolerancia)"; the
    // direction word replaces the sign.
    return direcao + QLatin1Char(' ') + QString::number(std::abs(diferencaMinutos)) + QStringLiteral("min") + faixa;
}

QString DesvioBatida::rotuloCurto() const {
    if (status == DesvioTolerancia::ok || minutosForaTolerancia == 0) {
        return QStringLiteral("No horario");
    }
    const bool tarde = status == DesvioTolerancia::tarde;
    // An extra punch has no wording of its own and leaves the switch for the general labels below.
    switch (tipo) {
    case TipoBatidaPonto::entrada:
        return tarde ? QStringLiteral("Atraso") : QStringLiteral("Muito cedo");
    case TipoBatidaPonto::saidaIntervalo:
        return tarde ? QStringLiteral("Interv. tarde") : QStringLiteral("Interv. cedo");
    case TipoBatidaPonto::voltaIntervalo:
        return tarde ? QStringLiteral("Volta tarde") : QStringLiteral("Volta cedo");
    case TipoBatidaPonto::saida:
        return tarde ? QStringLiteral("Apos horario") : QStringLiteral("Saida ant.");
    case TipoBatidaPonto::extra:
        break;
    }
    return tarde ? QStringLiteral("Muito tarde") : QStringLiteral("Muito cedo");
}

QString DesvioBatida::detalheCurto() const {
    if (status == DesvioTolerancia::ok || minutosForaTolerancia == 0) {
        return QString();
    }
    // The minutes carry no direction, so the sign comes from status: minus for early, plus for
    // late.
    const QChar sinal = status == DesvioTolerancia::cedo ? QLatin1Char('-') : QLatin1Char('+');
    return sinal + PontoHorasResumo::formatarMinutos(minutosForaTolerancia);
}

QString DesvioBatida::tooltip(const QString &horaRegistro) const {
    const QString previsto = PontoJornadaDiaConfig::fmt(horarioPrevisto);
    // Must come before the tolerance check, which is false for 0 and would lead to the
    // out-of-range wording.
    if (diferencaMinutos == 0) {
        return QStringLiteral("No horario previsto (") + previsto + QLatin1Char(')');
    }
    const QString inicio = QStringLiteral("Previsto ") + previsto + QStringLiteral(" (+/- ") +
                           QString::number(toleranciaMinutos) + QStringLiteral(" min). Registro ") + horaRegistro +
                           QStringLiteral(": ");
    if (dentroTolerancia()) {
        return inicio + rotuloRelatorioPdf();
    }
    // Reached only beyond the tolerance; detalheCurto is empty if status is ok, which would leave
    // the brackets without a time.
    return inicio + rotuloCurto() + QStringLiteral(" (") + detalheCurto() + QStringLiteral(" fora da faixa).");
}

}  // namespace qv
