#pragma once

// The money side of a production run, as the wizard previews it: the net cost,
// the unit cost of every useful kilogram, and the profit forecast that
// compares selling the source as it is with running the production. The
// service books the real values; none of these figures is sent.
#include "presentation/features/inventory/state/production_wizard_state.h"

#include <QList>
#include <QString>

namespace qv::inventory {

struct ProductionFigures {
    qint64 insumosCents = 0;    // Q × the source's average cost
    qint64 extraCents = 0;      // the extra costs
    qint64 recoveredCents = 0;  // V (0 while it does not read)
    qint64 netCents = 0;        // insumos + extra − recovered
    double usefulForCost = 0;   // U + R, kg
    double unitCost = 0;        // net ÷ (U + R), R$/kg; 0 without useful kg
};
ProductionFigures productionFigures(const ProductionWizardState &state);

struct ProductionProfitLine {
    QString nome;
    double kg = 0;
    double precoKg = 0;
};

struct ProductionProfitForecast {
    QList<ProductionProfitLine> lines;
    qint64 saleWithoutCents = 0;    // Q × P
    qint64 sourceCostCents = 0;     // Q × average cost
    qint64 profitWithoutCents = 0;  // A
    qint64 saleWithCents = 0;       // S
    qint64 netCents = 0;
    qint64 profitWithCents = 0;     // B = S − net
    double marginPercent = 0;       // B ÷ S × 100, 0 without a sale value
    qint64 gainCents = 0;           // B − A
};
ProductionProfitForecast productionProfitForecast(const ProductionWizardState &state);

// "Margem sobre a venda: 44.4%"-style numbers: one decimal, a point.
QString productionPercentText(double percent);
// "+R$ 60,00" for 0 or more, "-R$ 5,00" below.
QString productionSignedMoneyText(qint64 cents);

}  // namespace qv::inventory
