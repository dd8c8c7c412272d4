#include "services/ponto/ponto_tolerancia_service.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_apuracao_service.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

DesvioBatida PontoToleranciaService::calcular(const QDateTime &dataHora, const PontoHora &previsto,
                                              TipoBatidaPonto tipo, int toleranciaMinutos) {
    const QTime hora = dataHora.time();
    const int a = hora.hour() * 60 + hora.minute();
    const int e = previsto.minutosDoDia();
    const int diferenca = a - e;
    const int tolerancia = std::max(0, toleranciaMinutos);

    DesvioBatida d;
    d.status = diferenca == 0 ? DesvioTolerancia::ok : (diferenca < 0 ? DesvioTolerancia::cedo : DesvioTolerancia::tarde);
    d.diferencaMinutos = diferenca;
    d.minutosForaTolerancia = std::abs(diferenca) > tolerancia ? std::abs(diferenca) - tolerancia : 0;
    d.horarioPrevisto = previsto;
    d.toleranciaMinutos = tolerancia;
    d.tipo = tipo;
    return d;
}

std::optional<PontoHora> PontoToleranciaService::horarioPrevisto(const PontoJornadaConfig &doDia,
                                                                 TipoBatidaPonto tipo) {
    switch (tipo) {
    case TipoBatidaPonto::entrada:
        return doDia.entrada;
    case TipoBatidaPonto::saidaIntervalo:
        return doDia.usaIntervalo ? std::optional<PontoHora>(doDia.saidaIntervalo) : std::nullopt;
    case TipoBatidaPonto::voltaIntervalo:
        return doDia.usaIntervalo ? std::optional<PontoHora>(doDia.voltaIntervalo) : std::nullopt;
    case TipoBatidaPonto::saida:
        return doDia.saida;
    case TipoBatidaPonto::extra:
        break;
    }
    return std::nullopt;
}

QHash<qint64, DesvioBatida> PontoToleranciaService::mapaPorRegistroId(
    const QHash<qint64, BatidaClassificada> &classificadas, const std::optional<PontoEscalaConfig> &escala,
    const PontoJornadaConfig &jornada, const QList<QJsonObject> &registros) {
    const int tolerancia = escala ? PontoApuracaoService::toleranciaDaEscala(*escala) : jornada.toleranciaMinutos;

    QHash<qint64, DesvioBatida> mapa;
    mapa.reserve(registros.size());
    for (const QJsonObject &registro : registros) {
        const std::optional<qint64> id = PontoRegistro::id(registro);
        if (!id) {
            continue;
        }
        const auto it = classificadas.constFind(*id);
        if (it == classificadas.constEnd()) {
            continue;
        }
        const BatidaClassificada &batida = *it;
        const int diaSemana = batida.dataHora.date().dayOfWeek();
        // Whether the weekday is a working one is not asked: a punch on a day
        // off is still measured against that weekday's times.
        std::optional<PontoEscalaDiaConfig> diaEscala;
        if (escala) {
            diaEscala = escala->dia(diaSemana);
        }
        const PontoJornadaConfig doDia = diaEscala ? diaEscala->toJornada(tolerancia) : jornada.jornadaParaDia(diaSemana);
        const std::optional<PontoHora> previsto = horarioPrevisto(doDia, batida.tipo);
        if (!previsto) {
            continue;
        }
        mapa.insert(*id, calcular(batida.dataHora, *previsto, batida.tipo, tolerancia));
    }
    return mapa;
}

}  // namespace qv
