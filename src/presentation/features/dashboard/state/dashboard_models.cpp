/*
 * Reduces the JSON answers of the order summaries to the plain structs the dashboard draws.
 * dashboardPeriodo joins the parts: it builds the purchase and sales sides through dashboardLado
 * and picks the leading materials from the purchase quantities alone. Missing values become 0
 * instead of stopping the load.
 */
#include "presentation/features/dashboard/state/dashboard_models.h"

#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QJsonArray>

#include <optional>
#include <tuple>

namespace qv {
namespace {

qint64 dashboardCentavos(double reais) { return moneyCents(reais).value_or(0); }

// The first of the keys whose value is neither missing nor null.
QJsonValue dashboardPrimeiroPresente(const QJsonObject &row, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = row.value(QLatin1StringView(key));
        if (jsonIsPresent(value)) {
            return value;
        }
    }
    return {};
}

// Whether `candidate` beats `best` on the figure: larger, or equal with a name
// that comes first.
bool dashboardVence(double candidate, const QString &candidateName, double best, const QString &bestName) {
    // The name settles equal figures, so the winner does not depend on the order of the list: at
    // 50 kg each, "Cobre" beats "Ferro". With equal names too the answer is false and the earlier
    // row stays.
    if (candidate != best) {
        return candidate > best;
    }
    return QString::compare(candidateName, bestName, Qt::CaseSensitive) < 0;
}

}  // namespace

bool DashboardMaterialHighlight::temDados() const {
    // A leader is picked even when its figures are 0, since the search only compares rows with one
    // another. This test tells such a leader from one worth showing.
    return !material.trimmed().isEmpty() && (quantidadeKg > 0 || valorTotalCentavos > 0);
}

DashboardPeriod dashboardPeriodoHoje(const QDateTime &agora) {
    const QDate hoje = agora.date();
    return {QDateTime(hoje, QTime(0, 0, 0)), QDateTime(hoje, QTime(23, 59, 59))};
}

DashboardPeriod dashboardPeriodoMes(const QDateTime &agora) {
    const QDate primeiro(agora.date().year(), agora.date().month(), 1);
    // Stepping to the next month's 1st and back one day fits months of any length: for February
    // 2024, 1 March less a day is the 29th.
    const QDate ultimo = primeiro.addMonths(1).addDays(-1);
    return {QDateTime(primeiro, QTime(0, 0, 0)), QDateTime(ultimo, QTime(23, 59, 59))};
}

double dashboardParaDouble(const QJsonValue &value) { return parseServiceDecimal(value); }

qint64 dashboardParaInt(const QJsonValue &value) { return jsonLenientInteger(value); }

DashboardSideSummary dashboardLado(const QJsonObject &resumo, const QJsonObject &quantidades,
                                   const QString &totalKey) {
    const QJsonValue total = resumo.value(totalKey);
    DashboardSideSummary lado;
    // A total that is present counts even when it is 0, so "total_geral" does not replace it.
    lado.totalCentavos =
        dashboardCentavos(dashboardParaDouble(jsonIsPresent(total) ? total : resumo.value(QLatin1StringView("total_geral"))));
    lado.pesoKg = dashboardParaDouble(quantidades.value(QLatin1StringView("totalWeight")));
    lado.pedidos = dashboardParaInt(resumo.value(QLatin1StringView("order_count")));
    return lado;
}

std::pair<DashboardMaterialHighlight, DashboardMaterialHighlight> dashboardDestaquesCompra(
    const QJsonValue &data) {
    std::optional<DashboardMaterialHighlight> maisComprado;
    std::optional<DashboardMaterialHighlight> maiorGasto;
    // The amount is compared in centavos, the unit it is kept in.
    for (const QJsonValue &element : data.toArray()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject row = element.toObject();
        const QJsonValue name = row.value(QLatin1StringView("material"));
        DashboardMaterialHighlight candidate;
        candidate.material = jsonText(name, {.trim = true});
        if (candidate.material.isEmpty()) {
            continue;
        }
        candidate.quantidadeKg = dashboardParaDouble(row.value(QLatin1StringView("quantity")));
        candidate.valorTotalCentavos =
            dashboardCentavos(dashboardParaDouble(dashboardPrimeiroPresente(row, {"totalValue", "total_value", "valor"})));
        // One pass keeps two separate leaders, and the first named row takes both places. With
        // Cobre at 10 kg for R$ 900 and Ferro at 80 kg for R$ 300, Ferro leads in quantity and
        // Cobre in amount.
        if (!maisComprado || dashboardVence(candidate.quantidadeKg, candidate.material, maisComprado->quantidadeKg,
                                   maisComprado->material)) {
            maisComprado = candidate;
        }
        // Whole centavos convert to double exactly up to 2^53, so amounts in that range compare
        // without rounding.
        if (!maiorGasto || dashboardVence(static_cast<double>(candidate.valorTotalCentavos), candidate.material,
                                 static_cast<double>(maiorGasto->valorTotalCentavos), maiorGasto->material)) {
            maiorGasto = candidate;
        }
    }
    return {maisComprado.value_or(DashboardMaterialHighlight{}), maiorGasto.value_or(DashboardMaterialHighlight{})};
}

DashboardPeriodSummary dashboardPeriodo(const QJsonObject &resumoCompras, const QJsonObject &quantidadesCompras,
                                        const QJsonObject &resumoVendas, const QJsonObject &quantidadesVendas) {
    DashboardPeriodSummary periodo;
    periodo.compras = dashboardLado(resumoCompras, quantidadesCompras, QStringLiteral("total_compras"));
    periodo.vendas = dashboardLado(resumoVendas, quantidadesVendas, QStringLiteral("total_vendas"));
    std::tie(periodo.maisComprado, periodo.maiorGasto) =
        dashboardDestaquesCompra(quantidadesCompras.value(QLatin1StringView("data")));
    return periodo;
}

}  // namespace qv
