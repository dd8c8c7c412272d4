/*
 * Formats a ProductionHistorySummary into the texts of the history screens. The small money and
 * weight formatters at the top fix the number of decimals, and the title, line and label builders
 * below combine them with the run's fields. Everything is computed from the arguments, and empty
 * origin and operator names are shown as a dash.
 */
#include "presentation/features/inventory/state/production_history_rules.h"

#include "core/utils/money_cents.h"

#include <QLocale>

namespace qv::inventory {

namespace {

using PhRuleTexts = ProductionHistoryTexts;

}  // namespace

// The argument type picks the unit: a qint64 is centavos and a double is reais, so 1500 shows as
// 15 reais through this overload and as 1500 through the other. A plain int is ambiguous between
// the two and does not compile, so the caller has to choose.
QString productionHistoryMoney(qint64 cents) { return brlCurrencyText(static_cast<double>(cents) / 100.0); }

QString productionHistoryMoney(double reais) { return brlCurrencyText(reais); }

// Four decimals keep small differences in cost per kilogram visible that centavos would round
// away.
QString productionHistoryMoneyKg(double reais) {
    return unitPriceText(reais, 4);
}

QString productionHistoryKg(double quantity) { return quantityText(quantity, 2); }

QString productionHistoryRunTitle(const ProductionHistorySummary &run) {
    return PhRuleTexts::kRunPrefix + QString::number(run.id);
}

QString productionHistoryMaterialLine(const ProductionHistorySummary &run) {
    return PhRuleTexts::kMaterialPrefix + (run.originLabel.isEmpty() ? PhRuleTexts::kDash : run.originLabel);
}

QString productionHistoryDateLine(const ProductionHistorySummary &run) {
    return PhRuleTexts::kDatePrefix + run.dateDisplay(PhRuleTexts::kDateFormat);
}

QString productionHistoryOperatorLine(const ProductionHistorySummary &run) {
    return PhRuleTexts::kOperatorShortPrefix + (run.operatorName.isEmpty() ? PhRuleTexts::kDash : run.operatorName);
}

// Builds the rows in display order: the origin first and always present, then one row per output,
// then the loss if there was one. The kind tells the view which sort of row it has without looking
// at the text.
QList<ProductionHistoryMaterialLine> productionHistoryMaterialLines(const ProductionHistorySummary &run) {
    using Line = ProductionHistoryMaterialLine;
    QList<Line> lines;
    Line origin;
    origin.kind = Line::Kind::origin;
    origin.title = QStringLiteral("Origem: ") + (run.originLabel.isEmpty() ? PhRuleTexts::kDash : run.originLabel);
    // Without an origin quantity the subtitle stays empty, so no prices are shown for material
    // that was not consumed.
    if (run.originQuantity > 0) {
        origin.subtitle = QStringLiteral("Custo ") + productionHistoryMoneyKg(run.originUnitCost) +
                          QStringLiteral("/kg · Venda ") + productionHistoryMoney(run.originSalePrice) +
                          QStringLiteral("/kg");
    }
    // The sign is part of the text and not of the number: the origin is used up and gets a minus,
    // the outputs below get a plus.
    origin.trailing = QStringLiteral("-") + productionHistoryKg(run.originQuantity) + QStringLiteral(" kg");
    lines.append(origin);
    for (const ProductionHistoryOutput &output : run.outputs) {
        Line line;
        line.kind = Line::Kind::output;
        line.title = output.label;
        line.subtitle = QStringLiteral("Custo OP ") + productionHistoryMoneyKg(output.unitCost) +
                        QStringLiteral("/kg · Venda ") + productionHistoryMoney(output.salePrice) +
                        QStringLiteral("/kg");
        line.trailing = QStringLiteral("+") + productionHistoryKg(output.quantity) + QStringLiteral(" kg");
        lines.append(line);
    }
    if (run.lossQuantity > 0) {
        Line loss;
        loss.kind = Line::Kind::loss;
        loss.title = QStringLiteral("Perda: ") + productionHistoryKg(run.lossQuantity) + QStringLiteral(" kg");
        if (!run.lossDestination.isEmpty()) {
            loss.title += QStringLiteral(" (") + run.lossDestination + QLatin1Char(')');
        }
        // The recovered value appears only inside the loss row, so a run without a loss quantity
        // does not show it here.
        if (run.recoveredValue > 0) {
            loss.subtitle = QStringLiteral("Valor recuperado ") + productionHistoryMoney(run.recoveredValue);
        }
        lines.append(loss);
    }
    return lines;
}

QString productionHistoryCostLabel(const ProductionHistoryCost &cost) {
    // The dash is added only when there is a description to follow it, so the kind never ends in a
    // loose separator.
    return cost.description.isEmpty() ? cost.kind : cost.kind + QStringLiteral(" — ") + cost.description;
}

QString productionHistoryOriginSaleLabel(const ProductionHistorySummary &run) {
    return QStringLiteral("Venda (") + productionHistoryKg(run.originQuantity) + QStringLiteral(" kg × ") +
           productionHistoryMoney(run.originSalePrice) + QStringLiteral("/kg)");
}

QString productionHistoryOutputSaleLine(const ProductionHistoryOutput &output) {
    return productionHistoryKg(output.quantity) + QStringLiteral(" kg × ") + productionHistoryMoney(output.salePrice) +
           QStringLiteral("/kg");
}

QString productionHistoryGainText(qint64 cents) {
    const QString money = productionHistoryMoney(cents);
    // Only the plus is added here, for zero as well; a negative amount is passed on with its sign,
    // and the currency text has to show it.
    return cents >= 0 ? QStringLiteral("+") + money : money;
}

}  // namespace qv::inventory
