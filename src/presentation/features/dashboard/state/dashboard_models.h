#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <utility>

namespace qv {

// What the home dashboard shows, as one load of the service's order summaries
// gave it. Amounts are whole centavos from the moment they are read.

// The purchased material that leads the period in quantity or in amount.
struct DashboardMaterialHighlight {
    QString material;  // trimmed
    double quantidadeKg = 0;
    qint64 valorTotalCentavos = 0;

    // A named material with a quantity or an amount above 0.
    bool temDados() const;
    bool operator==(const DashboardMaterialHighlight &) const = default;
};

// One side (purchases or sales) of a period.
struct DashboardSideSummary {
    qint64 totalCentavos = 0;
    double pesoKg = 0;
    qint64 pedidos = 0;
    bool operator==(const DashboardSideSummary &) const = default;
};

struct DashboardPeriodSummary {
    DashboardSideSummary compras;
    DashboardSideSummary vendas;
    DashboardMaterialHighlight maisComprado;
    DashboardMaterialHighlight maiorGasto;
    bool operator==(const DashboardPeriodSummary &) const = default;
};

struct DashboardBundle {
    DashboardPeriodSummary hoje;
    DashboardPeriodSummary mes;
    QDateTime atualizadoEm;  // when the load finished
};

// A period of the dashboard, both ends included.
struct DashboardPeriod {
    QDateTime inicio;
    QDateTime fim;
    bool operator==(const DashboardPeriod &) const = default;
};

// Today from 00:00:00 to 23:59:59.
DashboardPeriod dashboardPeriodoHoje(const QDateTime &agora);
// The calendar month of `agora`, from the 1st at 00:00:00 to its last day at
// 23:59:59.
DashboardPeriod dashboardPeriodoMes(const QDateTime &agora);

// A number of the summaries: a JSON number as it is; a text with its commas
// taken as decimal points, trimmed ("1234,5" is 1234.5; "1.234,50" does not
// read); 0 for anything else and for an unreadable text.
double dashboardParaDouble(const QJsonValue &value);
// A count: a whole number as it is, a real truncated toward zero, a text of a
// whole number trimmed; 0 for anything else.
qint64 dashboardParaInt(const QJsonValue &value);

// The purchases or sales of a period from the applied summary and the material
// quantities of that side. The amount is `totalKey` ("total_compras" or
// "total_vendas"), or "total_geral" only when that key is missing or null.
DashboardSideSummary dashboardLado(const QJsonObject &resumo, const QJsonObject &quantidades,
                                   const QString &totalKey);

// The purchased material with the largest quantity (first) and the one with
// the largest amount (second), over the "data" list of the purchase
// quantities. Ties go to the name that comes first in code-unit order;
// elements without a name are skipped; no named element gives two empty
// highlights.
std::pair<DashboardMaterialHighlight, DashboardMaterialHighlight> dashboardDestaquesCompra(
    const QJsonValue &data);

// A period from its four answers.
DashboardPeriodSummary dashboardPeriodo(const QJsonObject &resumoCompras, const QJsonObject &quantidadesCompras,
                                        const QJsonObject &resumoVendas, const QJsonObject &quantidadesVendas);

}  // namespace qv
