#include "domain/entities/pagamento_periodo_range.h"

#include "core/utils/json_values.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

// A day key: a JSON number truncated toward zero. A number too large for 64
// bits saturates, so it still clamps to the last day or weekday instead of
// reading as absent.
std::optional<qint64> numeroDiaDaRegra(const QJsonValue &value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    if (const auto inteiro = jsonInteger(value)) {
        return inteiro;
    }
    const double real = value.toDouble();
    if (std::isnan(real)) {
        return std::nullopt;
    }
    return real > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

void lerTextoDaRegra(const QJsonObject &map, const char *key, QString &destino) {
    const QJsonValue value = map.value(QLatin1String(key));
    if (jsonIsPresent(value)) {
        destino = jsonTextForm(value).toLower();
    }
}

}  // namespace

qint64 PagamentoPeriodoRange::quantidadeDias() const {
    if (!inicio.isValid() || !fim.isValid() || fim < inicio) {
        return 0;
    }
    return inicio.daysTo(fim) + 1;
}

PontoPeriodoRange PagamentoPeriodoRange::pontoPeriodo() const {
    return {QDateTime(inicio, QTime(0, 0, 0)), QDateTime(fim, QTime(23, 59, 59))};
}

PagamentoRegraPeriodo PagamentoRegraPeriodo::fromJson(const QJsonObject &map) {
    PagamentoRegraPeriodo r;
    lerTextoDaRegra(map, "modo_calendario", r.modoCalendario);
    lerTextoDaRegra(map, "modo_periodo", r.modoPeriodo);
    lerTextoDaRegra(map, "periodicidade", r.periodicidade);
    lerTextoDaRegra(map, "tipo_remuneracao", r.tipoRemuneracao);
    r.diaMes1 = numeroDiaDaRegra(map.value(QLatin1String("dia_mes_1")));
    r.diaPagamento = numeroDiaDaRegra(map.value(QLatin1String("dia_pagamento")));
    r.diaSemanaPagamento = numeroDiaDaRegra(map.value(QLatin1String("dia_semana_pagamento")));
    const QJsonValue ancora = map.value(QLatin1String("data_ancora"));
    if (jsonIsPresent(ancora)) {
        r.dataAncora = dataIsoNoInicio(jsonTextForm(ancora));
    }
    return r;
}

qint64 PagamentoRegraPeriodo::diaVencimentoMensal() const {
    if (diaMes1) {
        return *diaMes1;
    }
    return diaPagamento.value_or(5);
}

int PagamentoRegraPeriodo::diaSemanaVencimento() const {
    return static_cast<int>(std::clamp<qint64>(diaSemanaPagamento.value_or(6), 1, 7));
}

std::optional<QDate> dataIsoNoInicio(const QString &texto) {
    if (texto.size() < 10) {
        return std::nullopt;
    }
    int campos[3] = {0, 0, 0};
    int campo = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = texto.at(i);
        if (i == 4 || i == 7) {
            if (c != QLatin1Char('-')) {
                return std::nullopt;
            }
            ++campo;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        campos[campo] = campos[campo] * 10 + (c.unicode() - '0');
    }
    const QDate data(campos[0], campos[1], campos[2]);
    if (!data.isValid()) {
        return std::nullopt;
    }
    return data;
}

}  // namespace qv
