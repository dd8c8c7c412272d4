/*
 * Turns the wizard state into the money preview of a production run, with amounts in whole cents
 * and only the unit cost and the margin as fractions. productionFigures works out the net cost and
 * its spread over the produced kilograms; productionProfitForecast calls it and sets that net cost
 * against the expected sale, then compares the profit with selling the source unprocessed. Nothing
 * is kept between calls, so a changed state needs a new call.
 */
#include "presentation/features/inventory/state/production_cost_rules.h"

#include "core/utils/number_text.h"

using namespace Qt::Literals::StringLiterals;

namespace qv::inventory {

ProductionFigures productionFigures(const ProductionWizardState &state) {
    ProductionFigures figures;
    const double source = productionSourceQuantity(state);
    figures.insumosCents = state.origem ? productionCents(source * state.origem->averageCost) : 0;
    for (const ProductionCost &cost : state.custos) {
        figures.extraCents += cost.valorCents;
    }
    figures.recoveredCents = productionRecoveredCents(state).value_or(0);
    figures.netCents = figures.insumosCents + figures.extraCents - figures.recoveredCents;
    // Reclassified kilograms carry cost just as the useful ones do: a net cost of 50000 cents over
    // 80 + 20 kg gives 500.00 / 100 = 5.00 per kg.
    figures.usefulForCost = productionUsefulQuantity(state) + productionReclassifiedQuantity(state);
    if (figures.usefulForCost > 0) {
        figures.unitCost = static_cast<double>(figures.netCents) / 100.0 / figures.usefulForCost;
    }
    return figures;
}

ProductionProfitForecast productionProfitForecast(const ProductionWizardState &state) {
    ProductionProfitForecast forecast;
    const ProductionFigures figures = productionFigures(state);
    const double source = productionSourceQuantity(state);
    const double salePrice = state.origem ? state.origem->salePrice : 0.0;
    const double averageCost = state.origem ? state.origem->averageCost : 0.0;

    if (state.isPress()) {
        forecast.lines.append({state.materialFardo ? state.materialFardo->name : u"Fardo"_s,
                               productionUsefulQuantity(state),
                               state.materialFardo ? state.materialFardo->salePrice : 0.0});
    } else {
        for (const ProductionTarget &target : state.targets) {
            forecast.lines.append({target.material.name, target.quantity, target.material.salePrice});
        }
    }
    const double reclassified = productionReclassifiedQuantity(state);
    // The line takes its name and price from the reclassification material, so without one it is
    // left out.
    if (reclassified > 0 && state.materialReclassificacao) {
        forecast.lines.append(
            {state.materialReclassificacao->name, reclassified, state.materialReclassificacao->salePrice});
    }
    double sale = 0;
    for (const ProductionProfitLine &line : forecast.lines) {
        sale += line.kg * line.precoKg;
    }
    // The lines are added up in reais and converted once, so no rounding per line builds up in the
    // total.
    forecast.saleWithCents = productionCents(sale);
    forecast.saleWithoutCents = productionCents(source * salePrice);
    forecast.sourceCostCents = productionCents(source * averageCost);
    forecast.profitWithoutCents = forecast.saleWithoutCents - forecast.sourceCostCents;
    forecast.netCents = figures.netCents;
    forecast.profitWithCents = forecast.saleWithCents - forecast.netCents;
    // Guards the division. A sale of 10000 cents with a net cost of 7500 leaves a profit of 2500
    // and a margin of 25.
    if (forecast.saleWithCents > 0) {
        forecast.marginPercent =
            static_cast<double>(forecast.profitWithCents) / static_cast<double>(forecast.saleWithCents) * 100.0;
    }
    forecast.gainCents = forecast.profitWithCents - forecast.profitWithoutCents;
    return forecast;
}

QString productionPercentText(double percent) { return quantityText(percent, 1); }

QString productionSignedMoneyText(qint64 cents) {
    // The sign is written first and the amount formatted without it, so it stands before the
    // currency symbol.
    return (cents >= 0 ? u"+"_s : u"-"_s) + productionMoneyText(cents >= 0 ? cents : -cents);
}

}  // namespace qv::inventory
