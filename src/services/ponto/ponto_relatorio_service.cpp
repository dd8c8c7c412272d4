#include "services/ponto/ponto_relatorio_service.h"

#include "domain/entities/desvio_batida.h"
#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_data_hora.h"
#include "services/ponto/ponto_registro_status_helper.h"
#include "services/ponto/ponto_tolerancia_service.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace qv {

using namespace Qt::StringLiterals;

QList<QJsonObject> PontoRelatorioService::filtrarRegistrosAtivosColaborador(
    const QList<QJsonObject> &registros, const PontoColaboradorOpcao &colaborador,
    const QList<PontoColaboradorOpcao> &opcoes) {
    const QString chave = colaborador.chaveSeletor();
    QList<QJsonObject> out;
    for (const QJsonObject &registro : registros) {
        if (PontoRegistroStatusHelper::isAtivo(registro) && registroPertenceChaveSeletor(registro, chave, opcoes)) {
            out.append(registro);
        }
    }
    return out;
}

PontoRelatorioColaboradorSecao PontoRelatorioService::montarSecao(const PontoColaboradorOpcao &colaborador,
                                                                  const QDate &inicio, const QDate &fim,
                                                                  const PontoEscalaConfig &escala,
                                                                  const PontoJornadaConfig &jornada,
                                                                  const QList<QJsonObject> &registros,
                                                                  const std::optional<QDate> &hoje) {
    QList<QDateTime> batidas;
    batidas.reserve(registros.size());
    for (const QJsonObject &registro : registros) {
        if (const auto quando = PontoDataHora::parseRegistro(PontoRegistro::dataHora(registro))) {
            batidas.append(*quando);
        }
    }

    PontoRelatorioColaboradorSecao secao;
    secao.periodo = PontoApuracaoService::apurar(batidas, inicio, fim, escala, jornada, colaborador.periodicidade,
                                                 std::nullopt, hoje);

    // The punches of each local day, earliest first.
    QHash<QDate, QList<QDateTime>> porDia;
    for (const QDateTime &batida : batidas) {
        porDia[batida.date()].append(batida);
    }
    for (QList<QDateTime> &doDia : porDia) {
        std::sort(doDia.begin(), doDia.end());
    }

    const PontoEscalaConfig padrao = PontoEscalaConfig::padraoSemanal(colaborador.codigo.value_or(0), jornada);
    const int tolerancia = PontoApuracaoService::toleranciaDaEscala(escala);

    secao.dias.reserve(secao.periodo.dias.size());
    for (const PontoApuracaoDia &dia : secao.periodo.dias) {
        const int diaSemana = dia.data.dayOfWeek();
        // The schedule's own day, else the default week's; a weekday neither
        // has (a company week saved with five days) takes the day the period
        // was computed with, so the report still prints.
        PontoEscalaDiaConfig diaEscala;
        if (const auto proprio = escala.dia(diaSemana)) {
            diaEscala = *proprio;
        } else if (const auto doPadrao = padrao.dia(diaSemana)) {
            diaEscala = *doPadrao;
        } else {
            diaEscala = PontoApuracaoService::diaEscala(escala, jornada, diaSemana);
        }

        PontoRelatorioDiaLinha linha;
        linha.data = dia.data;
        linha.diaSemana = pontoRelatorioDiaSemana(diaSemana);

        int adiantado = 0;
        int atrasado = 0;
        const QList<QDateTime> doDia = porDia.value(dia.data);
        if (!doDia.isEmpty()) {
            const PontoJornadaConfig doDiaJornada = diaEscala.toJornada(tolerancia);
            const PontoDiaResumo resumo = PontoBatidaClassifier::resumoDia(doDia, doDiaJornada);
            for (const BatidaClassificada &batida : resumo.batidas) {
                QString texto = batida.dataHora.time().toString(u"HH:mm"_s) + u' ' + rotuloTipoBatidaPonto(batida.tipo);
                if (const auto previsto = PontoToleranciaService::horarioPrevisto(doDiaJornada, batida.tipo)) {
                    const DesvioBatida desvio =
                        PontoToleranciaService::calcular(batida.dataHora, *previsto, batida.tipo, tolerancia);
                    texto += u" ("_s + desvio.rotuloRelatorioPdf() + u')';
                    if (desvio.dentroTolerancia()) {
                        (desvio.diferencaMinutos < 0 ? adiantado : atrasado) += std::abs(desvio.diferencaMinutos);
                    }
                }
                linha.batidas.append(texto);
            }
        }

        if (dia.aindaPorVir && dia.trabalha && !dia.temRegistro) {
            // A working day still to come: nothing worked, expected or missing yet.
            linha.trabalhado = u"-"_s;
            linha.esperado = u"-"_s;
            linha.saldo = u"-"_s;
            linha.situacao = u"-"_s;
            secao.dias.append(linha);
            continue;
        }
        linha.trabalhado =
            dia.horasTrabalhadas == PontoDuracao(0) ? u"-"_s : PontoHorasResumo::formatarDuracao(dia.horasTrabalhadas);
        linha.esperado = dia.trabalha && dia.horasEsperadas > PontoDuracao(0)
                             ? PontoHorasResumo::formatarDuracao(dia.horasEsperadas)
                             : u"-"_s;
        linha.saldo = fmtSaldoDia(dia.horasTrabalhadas, dia.horasEsperadas, dia.trabalha);
        linha.situacao = situacaoDia(dia, adiantado, atrasado);
        secao.dias.append(linha);
    }

    const QString cpf = colaborador.cpfFormatado();
    secao.nome = colaborador.nome.trimmed().isEmpty() ? cpf : colaborador.nome;
    secao.cpfFormatado = cpf;
    secao.codigo = colaborador.codigo;
    return secao;
}

QString PontoRelatorioService::fmtSaldoDia(PontoDuracao trabalhado, PontoDuracao esperado, bool diaDeEscala) {
    if (!diaDeEscala) {
        return trabalhado == PontoDuracao(0) ? u"-"_s : PontoHorasResumo::formatarDuracao(trabalhado);
    }
    const qint64 diferenca = pontoMinutosInteiros(trabalhado) - pontoMinutosInteiros(esperado);
    if (diferenca == 0) {
        return u"0"_s;
    }
    return (diferenca > 0 ? u"+"_s : u"-"_s) + PontoHorasResumo::formatarMinutosCompacto(std::abs(diferenca));
}

QString PontoRelatorioService::situacaoDia(const PontoApuracaoDia &dia, int adiantado, int atrasado) {
    QString situacao;
    if (dia.trabalha) {
        if (!dia.temRegistro) {
            situacao = u"Falta"_s;
        } else if (dia.incompleto) {
            situacao = u"Batida impar"_s;
        } else if (dia.minutosAtrasoAcimaTolerancia + dia.minutosSaidaAntecipadaAcimaTolerancia == 0) {
            situacao = u"Normal"_s;
        } else {
            situacao = u"Fora tolerancia"_s;
        }
    } else {
        situacao = dia.temRegistro ? u"Folga c/ batida"_s : u"Folga"_s;
    }
    QStringList acumulado;
    if (adiantado > 0) {
        acumulado.append(u"adi."_s + QString::number(adiantado) + u"min"_s);
    }
    if (atrasado > 0) {
        acumulado.append(u"atras."_s + QString::number(atrasado) + u"min"_s);
    }
    if (!acumulado.isEmpty()) {
        situacao += u" · acum.tol. "_s + acumulado.join(u' ');
    }
    return situacao;
}

}  // namespace qv
