#include "presentation/features/employees/state/ponto_jornada_empresa_form.h"

namespace qv {

QList<PontoJornadaDiaConfig> diasIniciaisJornadaEmpresa(const PontoJornadaConfig &jornada) {
    if (!jornada.dias.isEmpty()) {
        return jornada.dias;
    }
    return PontoJornadaConfig::padraoSemanal().dias;
}

std::optional<PontoJornadaDiaConfig> diaModeloJornadaEmpresa(const QList<PontoJornadaDiaConfig> &dias) {
    for (const PontoJornadaDiaConfig &dia : dias) {
        if (dia.trabalha) {
            return dia;
        }
    }
    if (dias.isEmpty()) {
        return std::nullopt;
    }
    return dias.first();
}

QList<PontoJornadaDiaConfig> copiarHorarioPrimeiroDiaUtil(QList<PontoJornadaDiaConfig> dias) {
    const std::optional<PontoJornadaDiaConfig> modelo = diaModeloJornadaEmpresa(dias);
    if (!modelo) {
        return dias;
    }
    for (PontoJornadaDiaConfig &dia : dias) {
        if (!dia.trabalha) {
            continue;
        }
        dia = dia.copyWith({.entrada = modelo->entrada,
                            .saidaIntervalo = modelo->saidaIntervalo,
                            .voltaIntervalo = modelo->voltaIntervalo,
                            .saida = modelo->saida,
                            .usaIntervalo = modelo->usaIntervalo});
    }
    return dias;
}

PontoJornadaConfig jornadaEmpresaParaSalvar(const PontoJornadaConfig &atual, const QList<PontoJornadaDiaConfig> &dias,
                                            int toleranciaMinutos) {
    PontoJornadaConfig jornada = atual;
    if (const std::optional<PontoJornadaDiaConfig> modelo = diaModeloJornadaEmpresa(dias)) {
        jornada.entrada = modelo->entrada;
        jornada.saidaIntervalo = modelo->saidaIntervalo;
        jornada.voltaIntervalo = modelo->voltaIntervalo;
        jornada.saida = modelo->saida;
        jornada.usaIntervalo = modelo->usaIntervalo;
    }
    jornada.toleranciaMinutos = toleranciaMinutos;
    jornada.dias = dias;
    return jornada;
}

}  // namespace qv
