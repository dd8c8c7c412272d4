/*
 * Turns the texts typed in the wizard into numbers, checks them step by step, and builds the
 * request and the verdict on its answer. Nearly every function reads or changes one
 * ProductionWizardState that the caller owns; no file-level state is kept. Quantities are worked
 * out again from the texts on each call, so a changed field shows at once in the later steps.
 * Moving between steps and building the request do not run the checks: the caller runs each check
 * and goes on only when it answers an empty text.
 */
#include "presentation/features/inventory/state/production_wizard_state.h"

#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv::inventory {

namespace {

using ProdStateTexts = ProductionTexts;

// In kilograms. Slack for adding an output, and the size below which a missing remainder does not
// yet call for a reclassification material.
constexpr double kProductionOutputTolerance = 0.0001;
// In kilograms, and wider than the output tolerance because the prefilled missing quantity has
// only two decimals. With Q = 100 and U = 33.333 the field gets "66,67", and 33.333 + 66.67 is
// 0.003 above the source, which must still pass as balanced.
constexpr double kProductionBalanceTolerance = 0.01;

QString productionCodeKey(const QString &code) { return code.trimmed().toLower(); }

// Both conditions count: the destination alone, with no material picked, still leaves the missing
// quantity as a loss.
bool productionReclassChosen(const ProductionWizardState &state) {
    return state.destinoPerda == ProdStateTexts::kReprocessed && state.materialReclassificacao.has_value();
}

// The missing quantity as the check of the costs step sees it: the typed one,
// else Q − U not raised to 0.
std::optional<double> productionTypedMissing(const ProductionWizardState &state) {
    // A blank field always balances, since U + (Q − U) is Q. Outputs above the source give a
    // negative value here, and refusing them is left to productionCheckOutputs.
    if (state.qtdPerda.trimmed().isEmpty()) {
        return productionSourceQuantity(state) - productionUsefulQuantity(state);
    }
    return readProductionQuantity(state.qtdPerda);
}

// A value of the answer as text: a text as it is, a number or a flag as JSON
// writes it, an object or a list compact.
QString productionAnswerText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString().trimmed();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble());
    }
    if (value.isBool()) {
        return value.toBool() ? u"true"_s : u"false"_s;
    }
    if (value.isObject()) {
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    if (value.isArray()) {
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    }
    // Null and undefined end here as an empty text, which judgeProductionAnswer takes as "nothing
    // said" and moves on to its next key.
    return {};
}

// Only null and an absent key count as no value; 0, false and an empty text are values.
bool productionHasValue(const QJsonObject &answer, const QString &key) {
    const QJsonValue value = answer.value(key);
    return !value.isNull() && !value.isUndefined();
}

}  // namespace

std::optional<double> readProductionQuantity(const QString &text) {
    // As every quantity field reads it, to the millionth: the outputs are
    // checked against the source within a tolerance finer than a gram.
    return readQuantity(text, 6).value();
}

// Hides the difference between "0", a blank and an unreadable text. The checks that must refuse a
// bad text therefore call readProductionQuantity themselves.
double productionQuantityOrZero(const QString &text) { return readProductionQuantity(text).value_or(0.0); }

QString productionKgText(double kg) { return quantityText(kg, 2); }

QString productionMissingFieldText(double kg) { return decimalEditText(kg, 2, QuantityDecimals::wholeOrFixed); }

qint64 productionCents(double reais) { return moneyCents(reais).value_or(0); }

QString productionMoneyText(qint64 cents) {
    return moneyText(cents);
}

QString productionMoneyKgText(double reaisPerKg) {
    return unitPriceText(reaisPerKg, 4);
}

double productionSourceQuantity(const ProductionWizardState &state) {
    return productionQuantityOrZero(state.qtdOrigem);
}

// The kind decides which input counts: a press run ignores the output list, and a dismantling run
// ignores the final weight, even when the other one is filled.
double productionUsefulQuantity(const ProductionWizardState &state) {
    if (state.isPress()) {
        return productionQuantityOrZero(state.pesoFinal);
    }
    double sum = 0;
    for (const ProductionTarget &target : state.targets) {
        sum += target.quantity;
    }
    return sum;
}

// A typed text wins over the remainder even when it cannot be read, and then gives 0. With Q = 100
// and U = 90, a blank gives 10, "8" gives 8 and "abc" gives 0; productionCheckCostsLoss is what
// refuses the last two.
double productionMissingQuantity(const ProductionWizardState &state) {
    if (!state.qtdPerda.trimmed().isEmpty()) {
        return productionQuantityOrZero(state.qtdPerda);
    }
    return std::max(0.0, productionSourceQuantity(state) - productionUsefulQuantity(state));
}

double productionReclassifiedQuantity(const ProductionWizardState &state) {
    // A press run reclassifies as a dismantling run does: no kilogram of the
    // source leaves the stock without landing somewhere.
    return productionReclassChosen(state) ? productionMissingQuantity(state) : 0.0;
}

// The counterpart of productionReclassifiedQuantity: one of the two is the missing quantity and
// the other 0, so the same kilograms are not counted both as stock and as loss.
double productionLossForService(const ProductionWizardState &state) {
    return productionReclassChosen(state) ? 0.0 : productionMissingQuantity(state);
}

// An empty result means "typed but refused" and must be kept apart from 0, which is a valid
// answer. A text left over in the field has no effect under another destination.
std::optional<qint64> productionRecoveredCents(const ProductionWizardState &state) {
    if (state.destinoPerda != ProdStateTexts::kSold) {
        return 0;
    }
    if (state.valorRecuperado.trimmed().isEmpty()) {
        return 0;
    }
    // Read to the centavo: a third decimal or a sign is refused, never rounded.
    const std::optional<qint64> cents = readMoneyAmount(state.valorRecuperado).units;
    if (!cents || *cents < 0) {
        return std::nullopt;
    }
    return cents;
}

QString productionKindTitle(const std::optional<ProductionKind> &kind) {
    if (!kind) {
        return ProdStateTexts::kTitle;
    }
    return *kind == ProductionKind::prensa ? ProdStateTexts::kPressTitle : ProdStateTexts::kDismantleTitle;
}

QString productionStepSubtitle(const ProductionWizardState &state) {
    switch (state.step) {
    case ProductionStep::escolherTipo:
        return ProdStateTexts::kStepChoose;
    case ProductionStep::intro:
        return ProdStateTexts::kStepIntro;
    case ProductionStep::origem:
        return ProdStateTexts::kStepOrigin;
    case ProductionStep::saidas:
        return state.isPress() ? ProdStateTexts::kStepBale : ProdStateTexts::kStepOutputs;
    case ProductionStep::custosPerda:
        return ProdStateTexts::kStepCosts;
    case ProductionStep::confirmar:
        return ProdStateTexts::kStepConfirm;
    }
    return {};
}

QString productionIntroText(ProductionKind kind) {
    return kind == ProductionKind::prensa ? ProdStateTexts::kPressIntro : ProdStateTexts::kDismantleIntro;
}

int productionFilledBars(ProductionStep step) {
    if (step == ProductionStep::escolherTipo) {
        return 0;
    }
    // The kind choice has no bar of its own, so the intro (position 1) fills one bar and the
    // confirmation (position 5) fills all five. A step inserted in the enum shifts these numbers.
    return std::clamp(static_cast<int>(step) - 1, 0, 4) + 1;
}

bool productionCompactLayout(QSize window) {
    return window.width() < 720 || std::min(window.width(), window.height()) < 600;
}

QSize productionWizardSize(QSize window) {
    if (productionCompactLayout(window)) {
        const int width = std::max(1, window.width() - 16);
        // The lower bound is itself capped by the window's height, because std::clamp needs its
        // low bound not above the high one. A height of 430 gives 420, a height of 1000 gives 976,
        // and a height of 300 gives 300.
        const int height = std::clamp(window.height() - 24, std::min(420, window.height()), window.height());
        return {width, std::max(1, height)};
    }
    // A margin of 24 on each side until the upper limits apply: a 1280 × 800 window gives 980 ×
    // 752.
    return {std::clamp(window.width() - 48, 320, 980), std::clamp(window.height() - 48, 480, 860)};
}

// Each entry to the costs step of a dismantling run overwrites what the missing field held, so it
// follows outputs changed in the meantime. A press run keeps its text, and a blank there is read
// as the remainder.
void productionGo(ProductionWizardState &state, ProductionStep step) {
    if (step == ProductionStep::custosPerda && !state.isPress()) {
        const double rest = std::max(0.0, productionSourceQuantity(state) - productionUsefulQuantity(state));
        state.qtdPerda = productionMissingFieldText(rest);
    }
    state.step = step;
}

// Only answers the step and leaves the state as it is. The cast relies on the enum's values being
// consecutive and in the wizard's order.
std::optional<ProductionStep> productionStepBack(ProductionStep step) {
    if (step == ProductionStep::escolherTipo) {
        return std::nullopt;
    }
    return static_cast<ProductionStep>(static_cast<int>(step) - 1);
}

// The chosen material must come first, because the stock limit is read from it. Taking the whole
// stock is allowed: 50 of 50 passes.
QString productionCheckOrigin(const ProductionWizardState &state) {
    if (!state.origem) {
        return ProdStateTexts::kNoOrigin;
    }
    const std::optional<double> quantity = readProductionQuantity(state.qtdOrigem);
    if (!quantity || *quantity <= 0) {
        return ProdStateTexts::kNoOriginQuantity;
    }
    if (*quantity > state.origem->quantity) {
        return ProdStateTexts::kOriginAboveStock;
    }
    return {};
}

// Judges the accepted outputs only; an output still pending in the search field is not looked at.
// Each quantity in the list was already checked as above 0 when productionAddOutput took it.
QString productionCheckOutputs(const ProductionWizardState &state) {
    const double source = productionSourceQuantity(state);
    if (state.isPress()) {
        if (!state.materialFardo) {
            return ProdStateTexts::kNoBaleMaterial;
        }
        if (state.origem && state.materialFardo->code == state.origem->code) {
            return ProdStateTexts::kBaleIsOrigin;
        }
        const std::optional<double> weight = readProductionQuantity(state.pesoFinal);
        if (!weight || *weight <= 0) {
            return ProdStateTexts::kNoFinalWeight;
        }
        if (*weight > source) {
            return ProdStateTexts::kFinalWeightAboveOrigin;
        }
        return {};
    }
    if (state.targets.isEmpty()) {
        return ProdStateTexts::kNoOutputs;
    }
    if (productionUsefulQuantity(state) > source) {
        return ProdStateTexts::kOutputsAboveOrigin;
    }
    return {};
}

// The order matters: the quantity must read and balance before the destination is judged, as the
// later tests rely on the missing amount. Discarding needs nothing beyond the balance.
QString productionCheckCostsLoss(const ProductionWizardState &state) {
    const bool typed = !state.qtdPerda.trimmed().isEmpty();
    const std::optional<double> missing = productionTypedMissing(state);
    if (typed && (!missing || *missing < 0)) {
        return ProdStateTexts::kBadMissing;
    }
    const double source = productionSourceQuantity(state);
    const double useful = productionUsefulQuantity(state);
    const double t = missing.value_or(0.0);
    if (std::abs(useful + t - source) > kProductionBalanceTolerance) {
        return ProdStateTexts::kUnbalanced;
    }
    if (state.destinoPerda == ProdStateTexts::kReprocessed) {
        // A remainder within the tolerance is rounding noise and needs no material. A material
        // that is chosen anyway is still checked below.
        if (t > kProductionOutputTolerance && !state.materialReclassificacao) {
            return ProdStateTexts::kNoReclassMaterial;
        }
        if (state.materialReclassificacao) {
            const QString code = state.materialReclassificacao->code;
            if (state.origem && code == state.origem->code) {
                return ProdStateTexts::kReclassIsOrigin;
            }
            // The bale of a press run is an output as well: the service would
            // get the same material twice.
            const bool inOutputs =
                state.isPress() ? (state.materialFardo && state.materialFardo->code == code)
                                : std::any_of(state.targets.cbegin(), state.targets.cend(),
                                              [&](const ProductionTarget &target) {
                                                  return target.material.code == code;
                                              });
            if (inOutputs) {
                return ProdStateTexts::kReclassInOutputs;
            }
        }
    }
    if (state.destinoPerda == ProdStateTexts::kSold) {
        const std::optional<qint64> recovered = productionRecoveredCents(state);
        if (!recovered) {
            return ProdStateTexts::kBadRecovered;
        }
        // Money can only be recovered from something that is missing; a recovered value of 0
        // passes with nothing missing.
        if (t <= 0 && *recovered > 0) {
            return ProdStateTexts::kNothingToRecover;
        }
        qint64 extra = 0;
        for (const ProductionCost &cost : state.custos) {
            extra += cost.valorCents;
        }
        const double average = state.origem ? state.origem->averageCost : 0.0;
        const qint64 insumos = productionCents(source * average);
        // The net cost may reach 0 but not go below it. With 100 kg at an average of R$ 2,00 and
        // R$ 50,00 of extra costs, the total is 25000 centavos: recovering 25000 passes and 25001
        // is refused.
        if (insumos + extra - *recovered < 0) {
            return ProdStateTexts::kRecoveredAboveCost;
        }
    }
    return {};
}

// All refusals come before the first change, so a failed call leaves the typed quantity and the
// pending material for the user to correct.
QString productionAddOutput(ProductionWizardState &state) {
    if (!state.saidaPendente) {
        return ProdStateTexts::kNoPendingOutput;
    }
    const std::optional<double> quantity = readProductionQuantity(state.qtdSaida);
    if (!quantity || *quantity <= 0) {
        return ProdStateTexts::kNoOutputQuantity;
    }
    // The pending quantity is not yet in the list, so it is added to the sum here: with 100 kg of
    // source and 90 kg listed, 10 passes and 11 is refused.
    if (productionUsefulQuantity(state) + *quantity > productionSourceQuantity(state) + kProductionOutputTolerance) {
        return ProdStateTexts::kOutputsAboveOrigin;
    }
    const QString code = state.saidaPendente->code;
    for (const ProductionTarget &target : state.targets) {
        if (target.material.code == code) {
            return ProdStateTexts::kOutputRepeated;
        }
    }
    state.targets.append({*state.saidaPendente, *quantity});
    state.saidaPendente.reset();
    state.qtdSaida.clear();
    // Changes only with an accepted output, together with the clearing of the pending material.
    ++state.saidaSearchKey;
    return {};
}

// An index outside the list is ignored, as removeAt needs a valid one.
void productionRemoveOutput(ProductionWizardState &state, int index) {
    if (index >= 0 && index < state.targets.size()) {
        state.targets.removeAt(index);
    }
}

// Unlike outputs, costs may repeat: two of the same kind stay as two entries. The chosen kind is
// kept for the next cost, while value and description are cleared.
QString productionAddCost(ProductionWizardState &state) {
    const std::optional<qint64> cents =
        state.custoValor.trimmed().isEmpty() ? std::nullopt : readMoneyAmount(state.custoValor).units;
    if (!cents || *cents <= 0) {
        return ProdStateTexts::kNoCostValue;
    }
    state.custos.append({state.custoTipo, state.custoDescricao.trimmed(), *cents});
    state.custoValor.clear();
    state.custoDescricao.clear();
    return {};
}

void productionRemoveCost(ProductionWizardState &state, int index) {
    if (index >= 0 && index < state.custos.size()) {
        state.custos.removeAt(index);
    }
}

// Drops the inputs that belong to the destination being left, so that a hidden material or amount
// does not come back later. Choosing the same destination again keeps its input.
void productionSetDestination(ProductionWizardState &state, const QString &code) {
    state.destinoPerda = code;
    if (code != ProdStateTexts::kReprocessed) {
        state.materialReclassificacao.reset();
        ++state.reclassSearchKey;
    }
    if (code != ProdStateTexts::kSold) {
        state.valorRecuperado = u"0"_s;
    }
}

// Keeps the order of the list and the first item's own data; "CU " and "cu" share one key, and the
// second is dropped without adding its stock.
QList<InventoryItem> productionUniqueByCode(const QList<InventoryItem> &items) {
    QList<InventoryItem> unique;
    QSet<QString> seen;
    for (const InventoryItem &item : items) {
        const QString key = productionCodeKey(item.code);
        if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        unique.append(item);
    }
    return unique;
}

// Codes are compared exactly as written here. The material chosen for reclassification is not
// excluded; productionCheckCostsLoss handles its clash with the outputs.
QList<InventoryItem> productionAvailableTargets(const QList<InventoryItem> &items,
                                                const ProductionWizardState &state,
                                                const std::optional<InventoryItem> &current) {
    QSet<QString> taken;
    if (state.origem) {
        taken.insert(state.origem->code);
    }
    for (const ProductionTarget &target : state.targets) {
        taken.insert(target.material.code);
    }
    if (state.isPress() && state.materialFardo) {
        taken.insert(state.materialFardo->code);
    }
    if (current) {
        // Must come after all the insertions, or a field's own selected material would vanish from
        // its list.
        taken.remove(current->code);
    }
    QList<InventoryItem> available;
    for (const InventoryItem &item : items) {
        if (!taken.contains(item.code)) {
            available.append(item);
        }
    }
    return available;
}

QString productionMaterialText(const InventoryItem &item, bool showStock) {
    QString text = item.name + u" ("_s + item.code + u")"_s;
    if (showStock) {
        text += u" — est: "_s + productionKgText(item.quantity);
    }
    return text;
}

QList<InventoryItem> productionSuggestions(const QList<InventoryItem> &items, const QString &text,
                                           const std::optional<InventoryItem> &selected, bool showStock) {
    const QString query = text.trimmed().toLower();
    if (query.isEmpty()) {
        return {};
    }
    // Right after a choice the field holds the material's full text, which is no search. The flag
    // must match the one used to write that text, or the two would differ by the stock part.
    if (selected && text.trimmed() == productionMaterialText(*selected, showStock).trimmed()) {
        return {};
    }
    QList<InventoryItem> found;
    for (const InventoryItem &item : items) {
        if (item.name.toLower().contains(query) || item.code.toLower().contains(query)) {
            found.append(item);
            if (found.size() == kProductionSuggestionLimit) {
                break;
            }
        }
    }
    return found;
}

// Checks nothing: a missing material becomes an empty code and an unreadable quantity 0, so the
// steps' checks must have passed before.
SalesLocalDataSource::ProductionRun productionRun(const ProductionWizardState &state, const QString &user) {
    SalesLocalDataSource::ProductionRun run;
    run.kind = state.isPress() ? ProdStateTexts::kPressApi : ProdStateTexts::kDismantleApi;
    run.source = {state.origem ? state.origem->code : QString(), productionSourceQuantity(state)};
    if (state.isPress()) {
        run.targets.append(
            {state.materialFardo ? state.materialFardo->code : QString(), productionQuantityOrZero(state.pesoFinal)});
    } else {
        for (const ProductionTarget &target : state.targets) {
            run.targets.append({target.material.code, target.quantity});
        }
    }
    const double missing = productionMissingQuantity(state);
    // Reclassified kilograms travel as one more output. With Q = 100, U = 90 and 10 missing, the
    // targets carry 90 and 10 and the loss below is 0; with "DESCARTADA" they carry 90 and the
    // loss is 10.
    if (productionReclassChosen(state) && missing > 0) {
        run.targets.append({state.materialReclassificacao->code, missing});
    }
    run.user = user;
    run.description = state.observacao.trimmed();
    for (const ProductionCost &cost : state.custos) {
        // Centavos become reais only here; dividing by 100.0 rather than 100 keeps the fraction,
        // so 1250 is posted as 12.5.
        run.additionalCosts.append({cost.tipo, cost.descricao, static_cast<double>(cost.valorCents) / 100.0});
    }
    run.loss.quantidade = productionLossForService(state);
    run.loss.destino = state.destinoPerda;
    run.loss.valorRecuperado = static_cast<double>(productionRecoveredCents(state).value_or(0)) / 100.0;
    return run;
}

ProductionAnswer judgeProductionAnswer(const std::optional<QJsonObject> &answer, bool press) {
    // Any value under "error" rules out success, even next to a true "ok".
    if (answer && !productionHasValue(*answer, u"error"_s)) {
        // One sign is enough, so an id counts even when "ok" is absent or false. A non-boolean
        // "ok", such as 1, reads as false.
        const bool produced = answer->value(u"ok"_s).toBool(false) ||
                              answer->value(u"status"_s).toString() == u"produced"_s ||
                              productionHasValue(*answer, u"producao_id"_s) ||
                              productionHasValue(*answer, u"ordem_id"_s);
        if (produced) {
            return {true, press ? ProdStateTexts::kPressDone : ProdStateTexts::kDismantleDone};
        }
    }
    if (answer) {
        // "detail" is preferred to "error". An answer with neither sign of success nor a text
        // under these keys, like no answer at all, ends in the fallback message.
        for (const QString &key : {u"detail"_s, u"error"_s}) {
            const QString text = productionAnswerText(answer->value(key));
            if (!text.isEmpty()) {
                return {false, text};
            }
        }
    }
    return {false, ProdStateTexts::kFailed};
}

}  // namespace qv::inventory
