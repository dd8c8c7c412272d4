#pragma once

// The punches the time-keeping benchmarks compute over: employees with a CPF
// on the clock, four punches a working day a few minutes off the 08:00,
// 12:00-13:00, 18:00 journey, as the service returns them.
#include "domain/entities/ponto_colaborador_opcao.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv::bench {

inline QString pontoBenchCpf(int employee) {
    return QStringLiteral("%1").arg(10000000000LL + employee * 7919LL, 11, 10, QLatin1Char('0'));
}

inline PontoColaboradorOpcao pontoBenchOpcao(int employee) {
    return PontoColaboradorOpcao{pontoBenchCpf(employee), QStringLiteral("Colaborador %1 da Silva").arg(employee),
                                 employee + 1, QStringLiteral("mensal")};
}

// Four punches for each of `days` days from `first`, for each of `employees`
// employees; the deviations walk through early, on time, late and beyond
// tolerance. Every 37th punch is invalidated.
inline QList<QJsonObject> pontoBenchRegistros(int employees, const QDate &first, int days) {
    static const int kBase[] = {8 * 60, 12 * 60, 13 * 60, 18 * 60};
    QList<QJsonObject> out;
    out.reserve(employees * days * 4);
    qint64 id = 1;
    for (int e = 0; e < employees; ++e) {
        const QString cpf = pontoBenchCpf(e);
        for (int d = 0; d < days; ++d) {
            const QDate date = first.addDays(d);
            for (int p = 0; p < 4; ++p) {
                const int minute = kBase[p] + ((e * 7 + d * 3 + p * 5) % 25) - 12;
                QJsonObject registro{
                    {"id", id},
                    {"cpf_ponto", cpf},
                    {"nome_funcionario", QStringLiteral("Colaborador %1 da Silva").arg(e)},
                    {"data_hora", QStringLiteral("%1 %2:%3:%4")
                                      .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
                                      .arg(minute / 60, 2, 10, QLatin1Char('0'))
                                      .arg(minute % 60, 2, 10, QLatin1Char('0'))
                                      .arg(static_cast<int>(id % 60), 2, 10, QLatin1Char('0'))},
                    {"modo_identificacao", id % 2 ? "1" : "2"},
                    {"origem", "rep"},
                };
                if (id % 37 == 0) {
                    registro.insert(QStringLiteral("status"), QStringLiteral("invalidado"));
                }
                out.append(registro);
                ++id;
            }
        }
    }
    return out;
}

}  // namespace qv::bench
