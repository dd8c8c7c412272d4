/*
 * Decides whom the time report can cover, manages the picker's selection and computes one
 * employee's section. The picker functions work on the keys that chaveSeletor() gives: a set of
 * them is tested, toggled and turned back into options. A section takes its schedule from
 * escalaRelatorioPonto and its punches from the service's filter, then PontoRelatorioService does
 * the computing. Nothing is stored between calls.
 */
#include "presentation/features/employees/state/ponto_relatorio_rules.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_registro_status_helper.h"
#include "services/ponto/ponto_relatorio_service.h"

namespace qv {

QList<PontoColaboradorOpcao> colaboradoresComRegistrosAtivos(const QList<QJsonObject> &registros,
                                                             const QList<PontoColaboradorOpcao> &opcoes) {
    QSet<QString> comBatida;
    for (const QJsonObject &registro : registros) {
        if (!PontoRegistroStatusHelper::isAtivo(registro)) {
            continue;
        }
        for (const PontoColaboradorOpcao &opcao : opcoes) {
            const QString chave = opcao.chaveSeletor();
            // The set is asked first, so an employee already found is not matched again against
            // later punches: 40 active punches cost one successful match.
            if (!comBatida.contains(chave) && registroPertenceChaveSeletor(registro, chave, opcoes)) {
                comBatida.insert(chave);
            }
        }
    }
    QList<PontoColaboradorOpcao> out;
    // Walks the options again instead of the set, because a QSet has no order to rely on.
    for (const PontoColaboradorOpcao &opcao : opcoes) {
        if (comBatida.contains(opcao.chaveSeletor())) {
            out.append(opcao);
        }
    }
    return out;
}

QString tituloOpcaoRelatorioPonto(const PontoColaboradorOpcao &opcao) {
    return opcao.nome.trimmed().isEmpty() ? formatarCpfPonto(opcao.ref) : opcao.nome;
}

bool todasOpcoesSelecionadas(const QList<PontoColaboradorOpcao> &opcoes, const QSet<QString> &selecao) {
    // With no options the loop never runs and the answer is true. Keys in the selection that
    // belong to no option are ignored.
    for (const PontoColaboradorOpcao &opcao : opcoes) {
        if (!selecao.contains(opcao.chaveSeletor())) {
            return false;
        }
    }
    return true;
}

QSet<QString> alternarTodasOpcoes(const QList<PontoColaboradorOpcao> &opcoes, const QSet<QString> &selecao) {
    // A partial selection counts as not selected: with options A, B and C, {A} becomes {A, B, C},
    // and the next call empties it.
    if (todasOpcoesSelecionadas(opcoes, selecao)) {
        return {};
    }
    QSet<QString> todas;
    for (const PontoColaboradorOpcao &opcao : opcoes) {
        todas.insert(opcao.chaveSeletor());
    }
    return todas;
}

QList<PontoColaboradorOpcao> opcoesSelecionadasRelatorio(const QList<PontoColaboradorOpcao> &opcoes,
                                                         const QSet<QString> &selecao) {
    QList<PontoColaboradorOpcao> out;
    for (const PontoColaboradorOpcao &opcao : opcoes) {
        if (selecao.contains(opcao.chaveSeletor())) {
            out.append(opcao);
        }
    }
    return out;
}

PontoEscalaConfig escalaRelatorioPonto(const PontoColaboradorOpcao &colaborador,
                                       const std::optional<PontoEscalaConfig> &guardada,
                                       const PontoJornadaConfig &jornada) {
    // A stored schedule without days is treated like a missing one.
    if (guardada && !guardada->dias.isEmpty()) {
        return *guardada;
    }
    return PontoEscalaConfig::padraoSemanal(colaborador.codigo.value_or(0), jornada);
}

PontoRelatorioColaboradorSecao secaoRelatorioPonto(const PontoColaboradorOpcao &colaborador,
                                                   const PontoPeriodoRange &periodo,
                                                   const std::optional<PontoEscalaConfig> &guardada,
                                                   const PontoJornadaConfig &jornada,
                                                   const QList<QJsonObject> &registros,
                                                   const QList<PontoColaboradorOpcao> &opcoes, const QDate &hoje) {
    // Only the dates of the period are passed on, so an end of 23:59:59 on the 31st still means
    // the 31st.
    return PontoRelatorioService::montarSecao(
        colaborador, periodo.inicio.date(), periodo.fim.date(), escalaRelatorioPonto(colaborador, guardada, jornada),
        jornada, PontoRelatorioService::filtrarRegistrosAtivosColaborador(registros, colaborador, opcoes), hoje);
}

}  // namespace qv
