#pragma once

// The production wizard's state and its rules, without widgets: the kinds of
// run and the steps, the quantities every step shares, the checks of each
// step, the material lists the search fields offer, the request a run posts
// and how the service's answer is judged.
//
// Quantities are kilograms typed the pt-BR way (readStockDecimal: "12,5" and
// "12.5" are 12.5, "1.234,5" is 1234.5); money is whole centavos
// (readMoneyCents) until it is posted in reais.
#include "domain/entities/inventory_item.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"

#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace qv::inventory {

enum class ProductionKind { desmanche, prensa };

// In the wizard's order; the position drives the step indicator.
enum class ProductionStep { escolherTipo, intro, origem, saidas, custosPerda, confirmar };

struct ProductionTexts {
    static inline const QString kTitle = QStringLiteral("Produção");
    static inline const QString kPressTitle = QStringLiteral("Produção em Prensa");
    static inline const QString kDismantleTitle = QStringLiteral("Desmanche de materiais");
    static inline const QString kPressApi = QStringLiteral("PRENSA");
    static inline const QString kDismantleApi = QStringLiteral("DESMANCHE");

    static inline const QString kStepChoose = QStringLiteral("Escolha o tipo de produção");
    static inline const QString kStepIntro = QStringLiteral("Visão geral");
    static inline const QString kStepOrigin = QStringLiteral("Material de origem");
    static inline const QString kStepBale = QStringLiteral("Peso final do fardo");
    static inline const QString kStepOutputs = QStringLiteral("Materiais de saída");
    static inline const QString kStepCosts = QStringLiteral("Custos e perda");
    static inline const QString kStepConfirm = QStringLiteral("Confirmar");

    static inline const QString kPressIntro = QStringLiteral(
        "Transforme materiais do estoque em fardos prensados. Informe o material consumido, os custos da produção "
        "e o peso final obtido para que o sistema calcule automaticamente o custo do produto produzido.");
    static inline const QString kDismantleIntro = QStringLiteral(
        "Separe o material de origem em produtos úteis e registre a perda. Informe custos adicionais para que o "
        "sistema calcule o custo unitário de cada saída no estoque.");

    // Checks.
    static inline const QString kNoOrigin = QStringLiteral("Selecione o material de origem.");
    static inline const QString kNoOriginQuantity = QStringLiteral("Informe a quantidade de origem.");
    static inline const QString kOriginAboveStock = QStringLiteral("Quantidade maior que o estoque disponível.");
    static inline const QString kNoBaleMaterial = QStringLiteral("Selecione o material do fardo (produto).");
    static inline const QString kBaleIsOrigin = QStringLiteral("O fardo deve ser um material diferente da origem.");
    static inline const QString kNoFinalWeight = QStringLiteral("Informe o peso final obtido.");
    static inline const QString kFinalWeightAboveOrigin = QStringLiteral("Peso final não pode exceder a origem.");
    static inline const QString kNoOutputs = QStringLiteral("Adicione pelo menos um material de saída.");
    static inline const QString kOutputsAboveOrigin = QStringLiteral("A soma das saídas não pode exceder a origem.");
    static inline const QString kNoPendingOutput = QStringLiteral("Busque e selecione o material de saída.");
    static inline const QString kNoOutputQuantity = QStringLiteral("Informe a quantidade da saída.");
    static inline const QString kOutputRepeated =
        QStringLiteral("Esse material já foi adicionado. Remova ou escolha outro.");
    static inline const QString kBadMissing = QStringLiteral("Quantidade inválida para o que faltou.");
    static inline const QString kUnbalanced = QStringLiteral("Saídas + o que faltou devem igualar a origem.");
    static inline const QString kNoReclassMaterial =
        QStringLiteral("Selecione o material para reclassificar/transferir.");
    static inline const QString kReclassIsOrigin =
        QStringLiteral("O material de reclassificação deve ser diferente da origem.");
    static inline const QString kReclassInOutputs =
        QStringLiteral("Esse material já está nas saídas. Ajuste as quantidades.");
    static inline const QString kNothingToRecover = QStringLiteral("Não há quantidade restante para recuperar valor.");
    static inline const QString kRecoveredAboveCost = QStringLiteral("Valor recuperado maior que o custo total.");
    static inline const QString kBadRecovered = QStringLiteral("Informe um valor recuperado válido.");
    static inline const QString kNoCostValue = QStringLiteral("Informe o valor do custo adicional.");

    // The answer.
    static inline const QString kPressDone = QStringLiteral("Prensa registrada.");
    static inline const QString kDismantleDone = QStringLiteral("Desmanche registrado.");
    static inline const QString kFailed = QStringLiteral("Falha ao registrar produção.");

    // Destinations of what is missing, and kinds of extra cost.
    static inline const QString kDiscarded = QStringLiteral("DESCARTADA");
    static inline const QString kSold = QStringLiteral("VENDIDA");
    static inline const QString kReprocessed = QStringLiteral("REPROCESSADA");
    static inline const QString kLabour = QStringLiteral("MAO_OBRA");
};

struct ProductionTarget {
    InventoryItem material;
    double quantity = 0;  // kg, above 0
};

struct ProductionCost {
    QString tipo;       // MAO_OBRA, ENERGIA, FRETE, OUTRO
    QString descricao;  // trimmed, may be empty
    qint64 valorCents = 0;  // above 0
};

// Everything the wizard holds; discarded when it closes.
struct ProductionWizardState {
    ProductionStep step = ProductionStep::escolherTipo;
    std::optional<ProductionKind> kind;
    std::optional<InventoryItem> origem;
    std::optional<InventoryItem> materialFardo;
    std::optional<InventoryItem> saidaPendente;
    std::optional<InventoryItem> materialReclassificacao;
    int saidaSearchKey = 0;
    int reclassSearchKey = 0;
    // The eight texts, as typed.
    QString qtdOrigem;
    QString observacao;
    QString pesoFinal;
    QString qtdSaida;
    QString qtdPerda;
    QString valorRecuperado = QStringLiteral("0");
    QString custoValor;
    QString custoDescricao;
    QList<ProductionTarget> targets;
    QList<ProductionCost> custos;
    QString destinoPerda = ProductionTexts::kDiscarded;
    QString custoTipo = ProductionTexts::kLabour;
    bool submitting = false;

    bool isPress() const { return kind == ProductionKind::prensa; }
};

// --- Reading and writing -------------------------------------------------

// A typed quantity: none for a blank or unreadable text.
std::optional<double> readProductionQuantity(const QString &text);
// The same, 0 for a blank or unreadable text.
double productionQuantityOrZero(const QString &text);
// Kilograms as every text of the wizard writes them: two decimals, the
// decimal comma, a point between thousands ("1.234,50").
QString productionKgText(double kg);
// The missing quantity put into its field on entering the costs step: no
// decimals when whole, else two with the decimal comma ("12", "2,50").
QString productionMissingFieldText(double kg);
// An amount in reais as whole centavos (moneyCents; 0 for NaN and the infinities).
qint64 productionCents(double reais);
// "R$ 1.234,56" and "R$ 3,1250".
QString productionMoneyText(qint64 cents);
QString productionMoneyKgText(double reaisPerKg);

// --- Shared quantities (kg) ----------------------------------------------

double productionSourceQuantity(const ProductionWizardState &state);      // Q
double productionUsefulQuantity(const ProductionWizardState &state);      // U
double productionMissingQuantity(const ProductionWizardState &state);     // M
// R: M when a material receives what is missing ("REPROCESSADA" with a
// material chosen), in a press run as in a dismantling one; else 0.
double productionReclassifiedQuantity(const ProductionWizardState &state);
double productionLossForService(const ProductionWizardState &state);
// V in centavos: the recovered value typed with "VENDIDA", else 0; none when
// "VENDIDA" holds a text that does not read.
std::optional<qint64> productionRecoveredCents(const ProductionWizardState &state);

// --- Steps ---------------------------------------------------------------

QString productionKindTitle(const std::optional<ProductionKind> &kind);
QString productionStepSubtitle(const ProductionWizardState &state);
QString productionIntroText(ProductionKind kind);
// Bars of the five the step indicator fills (0 while the kind is chosen).
int productionFilledBars(ProductionStep step);
// The window narrower than 720, or its shorter side under 600.
bool productionCompactLayout(QSize window);
// The wizard's size in a window of that size.
QSize productionWizardSize(QSize window);

// Moves to a step; entering the costs step of a dismantling run first puts
// Q − U (0 when negative) into the missing quantity.
void productionGo(ProductionWizardState &state, ProductionStep step);
// The step back; none from the kind choice (the wizard closes).
std::optional<ProductionStep> productionStepBack(ProductionStep step);

// Each check answers its first failure, or an empty text when it passes.
QString productionCheckOrigin(const ProductionWizardState &state);
QString productionCheckOutputs(const ProductionWizardState &state);
QString productionCheckCostsLoss(const ProductionWizardState &state);
// Adds the pending output, or answers why not (the state unchanged).
QString productionAddOutput(ProductionWizardState &state);
void productionRemoveOutput(ProductionWizardState &state, int index);
// Adds the cost being typed, or answers why not (the state unchanged).
QString productionAddCost(ProductionWizardState &state);
void productionRemoveCost(ProductionWizardState &state, int index);
// A destination chosen for what is missing.
void productionSetDestination(ProductionWizardState &state, const QString &code);

// --- Materials offered ---------------------------------------------------

// The first material of each code, codes compared trimmed and lower-cased.
QList<InventoryItem> productionUniqueByCode(const QList<InventoryItem> &items);
// The list less the origin and the outputs, but `current` stays offered.
QList<InventoryItem> productionAvailableTargets(const QList<InventoryItem> &items,
                                                const ProductionWizardState &state,
                                                const std::optional<InventoryItem> &current);
// The search field's text of a material: "name (code)", with stock
// " — est: 12.50" after it.
QString productionMaterialText(const InventoryItem &item, bool showStock);
inline constexpr int kProductionSuggestionLimit = 40;
// What the search field lists for its text: none for a blank text or the
// selected material's own text; else the materials whose name or code holds
// it, in order, the first 40.
QList<InventoryItem> productionSuggestions(const QList<InventoryItem> &items, const QString &text,
                                           const std::optional<InventoryItem> &selected, bool showStock);

// --- The request and the answer ------------------------------------------

SalesLocalDataSource::ProductionRun productionRun(const ProductionWizardState &state, const QString &user);

struct ProductionAnswer {
    bool succeeded = false;
    QString message;  // the success text, or the service's words, or the fallback
};
ProductionAnswer judgeProductionAnswer(const std::optional<QJsonObject> &answer, bool press);

}  // namespace qv::inventory
