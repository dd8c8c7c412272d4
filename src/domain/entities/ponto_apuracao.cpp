#include "domain/entities/ponto_apuracao.h"

#include "domain/entities/ponto_remuneracao.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv {

namespace {

PontoDuracao minutosInteirosPositivos(PontoDuracao diferenca) {
    const qint64 m = pontoMinutosInteiros(diferenca);
    return m > 0 ? PontoDuracao(std::chrono::minutes(m)) : PontoDuracao(0);
}

QString textoDuracaoPonto(PontoDuracao duracao, QLatin1String separador) {
    const qint64 total = pontoMinutosInteiros(duracao);
    const qint64 h = total / 60;
    const qint64 m = total - 60 * h;
    if (h < 1) {
        return QString::number(m) + QStringLiteral("min");
    }
    if (m == 0) {
        return QString::number(h) + QLatin1Char('h');
    }
    return QString::number(h) + QLatin1Char('h') + separador + QString::number(m) + QStringLiteral("min");
}

QString diasComSufixo(int dias, const char *sufixo) {
    return QString::number(dias) + QLatin1String(sufixo);
}

}  // namespace

qint64 pontoMinutosInteiros(PontoDuracao duracao) {
    return std::chrono::duration_cast<std::chrono::minutes>(duracao).count();
}

// ---------------------------------------------------------------------------

QString PontoHorasResumo::totalFormatado() const {
    return formatarDuracao(total);
}

QString PontoHorasResumo::formatarDuracao(PontoDuracao duracao) {
    return textoDuracaoPonto(duracao, QLatin1String(" "));
}

QString PontoHorasResumo::formatarDuracaoCompacta(PontoDuracao duracao) {
    return textoDuracaoPonto(duracao, QLatin1String(""));
}

QString PontoHorasResumo::formatarMinutos(qint64 minutos) {
    if (minutos < 1) {
        return QStringLiteral("0 min");
    }
    return formatarDuracao(std::chrono::minutes(minutos));
}

QString PontoHorasResumo::formatarMinutosCompacto(qint64 minutos) {
    if (minutos < 60) {
        return QString::number(minutos) + QStringLiteral("min");
    }
    const qint64 resto = minutos % 60;
    QString texto = QString::number(minutos / 60) + QLatin1Char('h');
    if (resto != 0) {
        texto += QString::number(resto) + QStringLiteral("min");
    }
    return texto;
}

// ---------------------------------------------------------------------------

QString PontoViolacaoTolerancia::linhaResumo() const {
    const QString hora = dataHora.toString(QStringLiteral("HH:mm"));
    const QString desvio = PontoHorasResumo::formatarMinutos(minutosDesvio);
    const QString acima = PontoHorasResumo::formatarMinutos(minutosAcimaTolerancia);
    QString inicio;
    QString natureza;
    switch (tipo) {
    case TipoBatidaPonto::entrada:
        inicio = QStringLiteral("entrada ");
        natureza = QStringLiteral(" de atraso, ");
        break;
    case TipoBatidaPonto::saida:
        inicio = QStringLiteral("saida ");
        natureza = QStringLiteral(" antecipada, ");
        break;
    default:
        inicio = QStringLiteral("batida ");
        natureza = QStringLiteral(" fora do horario, ");
        break;
    }
    return inicio + hora + QStringLiteral(": ") + desvio + natureza + acima + QStringLiteral(" acima da tolerancia (") +
           QString::number(toleranciaMinutos) + QStringLiteral("min)");
}

// ---------------------------------------------------------------------------

PontoDuracao PontoApuracaoDia::minutosFalta() const {
    if (!trabalha) {
        return PontoDuracao(0);
    }
    if (!temRegistro) {
        // Paid by the day, a day without punches is simply not paid; a day
        // that has not come yet misses nothing.
        return pagamentoDiaria || aindaPorVir ? PontoDuracao(0) : horasEsperadas;
    }
    return minutosInteirosPositivos(horasEsperadas - horasTrabalhadas);
}

PontoDuracao PontoApuracaoDia::minutosExtra() const {
    if (!trabalha) {
        return horasTrabalhadas;
    }
    if (pagamentoDiaria && !temRegistro) {
        return PontoDuracao(0);
    }
    return minutosInteirosPositivos(horasTrabalhadas - horasEsperadas);
}

// ---------------------------------------------------------------------------

bool PontoApuracaoPeriodo::usaPagamentoDiaria() const {
    return isRemuneracaoDiaria(tipoRemuneracao, periodicidade);
}

PontoDuracao PontoApuracaoPeriodo::saldoLiquido() const {
    return horasTrabalhadas - horasEsperadas;
}

std::optional<int> PontoApuracaoPeriodo::percentualJornadaConcluida() const {
    const qint64 esperados = pontoMinutosInteiros(horasEsperadas);
    if (usaPagamentoDiaria() || esperados < 1) {
        return std::nullopt;
    }
    const double percentual = std::round(static_cast<double>(pontoMinutosInteiros(horasTrabalhadas)) * 100.0 /
                                         static_cast<double>(esperados));
    return static_cast<int>(std::clamp(percentual, 0.0, 999.0));
}

QString PontoApuracaoPeriodo::horasTrabalhadasFmt() const {
    return PontoHorasResumo::formatarDuracao(horasTrabalhadas);
}

QString PontoApuracaoPeriodo::horasTrabalhadasFmtCompacto() const {
    return PontoHorasResumo::formatarDuracaoCompacta(horasTrabalhadas);
}

QString PontoApuracaoPeriodo::horasEsperadasFmt() const {
    if (usaPagamentoDiaria()) {
        return diasComSufixo(diasEscalados, " dia(s)");
    }
    return PontoHorasResumo::formatarDuracao(horasEsperadas);
}

QString PontoApuracaoPeriodo::minutosFaltaFmt() const {
    if (usaPagamentoDiaria() && pontoMinutosInteiros(minutosFalta) < 1) {
        if (diasSemRegistro == 0) {
            return QStringLiteral("Nenhum");
        }
        return diasComSufixo(diasSemRegistro, " dia(s) sem registro (nao desconta)");
    }
    return PontoHorasResumo::formatarDuracao(minutosFalta);
}

QString PontoApuracaoPeriodo::descontoHorasFmt() const {
    return minutosFaltaFmt();
}

QString PontoApuracaoPeriodo::minutosExtraFmt() const {
    if (!usaPagamentoDiaria()) {
        return PontoHorasResumo::formatarDuracao(minutosExtra);
    }
    if (pontoMinutosInteiros(minutosExtra) >= 1) {
        return PontoHorasResumo::formatarDuracao(minutosExtra) + QStringLiteral(" (+50%)");
    }
    if (diasFolgaTrabalhados == 0) {
        return QStringLiteral("0");
    }
    return diasComSufixo(diasFolgaTrabalhados, " dia(s) em folga");
}

QString PontoApuracaoPeriodo::saldoLiquidoFmt() const {
    if (usaPagamentoDiaria()) {
        const int d = diasTrabalhados - diasEscalados;
        if (d == 0) {
            return QStringLiteral("0");
        }
        return (d > 0 ? QStringLiteral("+") : QString()) + diasComSufixo(d, " dia(s)");
    }
    const qint64 m = pontoMinutosInteiros(saldoLiquido());
    if (m == 0) {
        return QStringLiteral("0");
    }
    return (m > 0 ? QLatin1Char('+') : QLatin1Char('-')) + PontoHorasResumo::formatarMinutosCompacto(std::abs(m));
}

QString PontoApuracaoPeriodo::acimaToleranciaFmt() const {
    const qint64 n = qint64(minutosAtrasoAcimaTolerancia) + minutosSaidaAntecipadaAcimaTolerancia;
    if (n == 0) {
        return QStringLiteral("Nenhum");
    }
    return PontoHorasResumo::formatarMinutos(n);
}

QStringList PontoApuracaoPeriodo::linhasAcimaToleranciaDetalhe(
    const std::function<QString(const QDate &)> &formatoData) const {
    QStringList linhas{QStringLiteral("Nao altera descontos nem horas extras.")};
    const QString separador = QStringLiteral(" ") + QChar(0x2014) + QStringLiteral(" ");
    for (const PontoApuracaoDia &dia : dias) {
        for (const PontoViolacaoTolerancia &v : dia.violacoes) {
            linhas.append(formatoData(dia.data) + separador + v.linhaResumo());
        }
    }
    return linhas;
}

QStringList PontoApuracaoPeriodo::linhasAcimaToleranciaDetalhe(const QString &formatoData) const {
    return linhasAcimaToleranciaDetalhe([&formatoData](const QDate &d) { return d.toString(formatoData); });
}

QString PontoApuracaoPeriodo::textoAcimaToleranciaDetalhe(
    const std::function<QString(const QDate &)> &formatoData) const {
    return linhasAcimaToleranciaDetalhe(formatoData).join(QLatin1Char('\n'));
}

QString PontoApuracaoPeriodo::textoAcimaToleranciaDetalhe(const QString &formatoData) const {
    return linhasAcimaToleranciaDetalhe(formatoData).join(QLatin1Char('\n'));
}

}  // namespace qv
