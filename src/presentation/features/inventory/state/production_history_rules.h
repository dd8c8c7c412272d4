#pragma once

// The production history's texts and the lines its cards and details page
// show for one run, worked out without a widget.
#include "presentation/features/inventory/state/production_history_records.h"

#include <QString>

#include <optional>

namespace qv::inventory {

struct ProductionHistoryTexts {
    static inline const QString kTitle = QStringLiteral("Histórico de produção");
    static inline const QString kRefresh = QStringLiteral("Atualizar");
    static inline const QString kClose = QStringLiteral("Fechar");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kEmpty = QStringLiteral("Nenhum processo encontrado.");
    static inline const QString kLoadFailed = QStringLiteral("Não foi possível carregar o histórico de produção.");
    static inline const QString kLogPrefix = QStringLiteral("ProductionHistoryScreen: erro ao carregar histórico: ");
    static inline const QString kRunPrefix = QStringLiteral("Produção #");
    static inline const QString kMaterialPrefix = QStringLiteral("Material: ");
    static inline const QString kDatePrefix = QStringLiteral("Data: ");
    static inline const QString kOperatorShortPrefix = QStringLiteral("Op: ");
    static inline const QString kOperatorPrefix = QStringLiteral("Operador: ");
    static inline const QString kCostPrefix = QStringLiteral("Custo: ");
    static inline const QString kDash = QStringLiteral("—");
    static inline const QString kDateFormat = QStringLiteral("dd/MM/yyyy HH:mm");

    static inline const QString kMaterials = QStringLiteral("Materiais");
    static inline const QString kProductionCost = QStringLiteral("Custo da produção");
    static inline const QString kInputs = QStringLiteral("Insumos (origem)");
    static inline const QString kAdditional = QStringLiteral("Custos adicionais");
    static inline const QString kRecovered = QStringLiteral("Valor recuperado");
    static inline const QString kTotalCost = QStringLiteral("Custo total da produção");
    static inline const QString kAdditionalDetail = QStringLiteral("Detalhe dos adicionais");
    static inline const QString kComparison = QStringLiteral("Comparativo: vender origem × produzir");
    static inline const QString kComparisonNote =
        QStringLiteral("Usa o preço de venda atual do catálogo para estimar receita e lucro.");
    static inline const QString kWithoutProducing = QStringLiteral("1) Se vendesse a origem sem produzir");
    static inline const QString kOriginCost = QStringLiteral("Custo da origem");
    static inline const QString kProfitWithout = QStringLiteral("Lucro sem produzir");
    static inline const QString kWithProduction = QStringLiteral("2) Com a produção realizada");
    static inline const QString kOutputsSale = QStringLiteral("Venda estimada das saídas");
    static inline const QString kProfitWith = QStringLiteral("Lucro com a produção");
    static inline const QString kGain = QStringLiteral("Ganho da produção");
    static inline const QString kPerOutput = QStringLiteral("Detalhe por saída");
    static inline const QString kOutputsTotal = QStringLiteral("Total das saídas");
};

// "R$ 1.234,56" (pt-BR, two decimals).
QString productionHistoryMoney(qint64 cents);
QString productionHistoryMoney(double reais);
// "R$ 2,5556" (pt-BR, four decimals), a price per kilogram.
QString productionHistoryMoneyKg(double reais);
// A quantity with two decimals and the decimal comma: "12,50", "1.234,50".
QString productionHistoryKg(double quantity);

// The card's lines.
QString productionHistoryRunTitle(const ProductionHistorySummary &run);      // "Produção #12"
QString productionHistoryMaterialLine(const ProductionHistorySummary &run);  // "Material: Cobre (CU)" or "Material: —"
QString productionHistoryDateLine(const ProductionHistorySummary &run);      // "Data: 03/03/2025 14:30" or "Data: —"
QString productionHistoryOperatorLine(const ProductionHistorySummary &run);  // "Op: ana" or "Op: —"

// One line of the "Materiais" section.
struct ProductionHistoryMaterialLine {
    enum class Kind { origin, output, loss };
    Kind kind = Kind::origin;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> trailing;
};
// The origin ("Origem: —" without a name or code), each output in order, and
// the loss when there is one.
QList<ProductionHistoryMaterialLine> productionHistoryMaterialLines(const ProductionHistorySummary &run);

// "MAO_OBRA — Ajudante", the kind alone without a description.
QString productionHistoryCostLabel(const ProductionHistoryCost &cost);
// "Venda (100.00 kg × R$ 3,00/kg)".
QString productionHistoryOriginSaleLabel(const ProductionHistorySummary &run);
// "90.00 kg × R$ 4,00/kg".
QString productionHistoryOutputSaleLine(const ProductionHistoryOutput &output);
// The gain with "+" before an amount of zero or more ("+R$ 0,00").
QString productionHistoryGainText(qint64 cents);
// The profit colour: zero or more is good (green), below zero is not.
inline bool productionHistoryProfitIsGood(qint64 cents) { return cents >= 0; }

}  // namespace qv::inventory
