/*
 * Reads a loosely typed history row into a ProductionHistorySummary and derives the comparison
 * figures from it. The number, integer and text readers turn unusable values into 0 or empty text,
 * so readProductionHistorySummary can fill field after field without error paths. The summary
 * stores amounts in reais; its methods convert them to centavos on each call and build revenue,
 * profits and gain on top of one another, so they follow any change to the fields.
 */
#include "presentation/features/inventory/state/production_history_records.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QJsonArray>
#include <QLocale>
#include <QStringList>

#include <string_view>

namespace qv::inventory {

namespace {

// The operator keys, in the order they are tried.
constexpr const char *kProdHistoryOperatorKeys[] = {
    "operador_nome", "operadorNome", "nome_completo", "nomeCompleto", "display_name", "nome",
    "usuario",       "usuario_login", "operador",     "user",         "username",
};

const QString kProdHistoryDash = QStringLiteral("—");

// An amount that moneyCents cannot convert counts as 0, so the sums built on it still go through.
qint64 prodHistoryCents(double reais) { return moneyCents(reais).value_or(0); }

// "name (code)" when both are there, else whichever is.
QString prodHistoryOriginLabel(const QString &name, const QString &code) {
    if (!name.isEmpty() && !code.isEmpty()) {
        return name + QStringLiteral(" (") + code + QLatin1Char(')');
    }
    return name.isEmpty() ? code : name;
}

ProductionHistoryOutput prodHistoryOutput(const QJsonObject &target) {
    ProductionHistoryOutput output;
    const QString name = productionHistoryText(jsonFirstOf(target, {"name", "material_nome"}));
    const QString code = productionHistoryText(target.value(QStringLiteral("code")));
    output.label = name.isEmpty() ? code : name + QStringLiteral(" (") + code + QLatin1Char(')');
    output.shortName = name.isEmpty() ? code : name;
    output.quantity = productionHistoryNumber(jsonFirstOf(target, {"quantity", "quantidade"}));
    const double average = productionHistoryNumber(target.value(QStringLiteral("valor_medio_resultante")));
    const double shared = productionHistoryNumber(target.value(QStringLiteral("custo_rateado")));
    // The resulting average sent by the service wins. Without one the shared cost is spread over
    // the output: 300 reais over 120 kg gives 2.5 per kg. With no quantity either, the cost stays
    // 0 and nothing is divided by zero.
    if (average > 0) {
        output.unitCost = average;
    } else if (output.quantity > 0) {
        output.unitCost = shared / output.quantity;
    }
    output.salePrice = productionHistoryNumber(jsonFirstOf(target, {"preco_venda", "salePrice"}));
    return output;
}

}  // namespace

double productionHistoryNumber(const QJsonValue &value) { return parseServiceDecimal(value); }

qint64 productionHistoryInteger(const QJsonValue &value) {
    // Numbers and texts take different readers, and whatever the chosen reader rejects becomes 0,
    // as do booleans, objects and null.
    if (value.isDouble()) {
        return jsonInteger(value).value_or(0);
    }
    if (value.isString()) {
        return jsonIdFromText(value).value_or(0);
    }
    return 0;
}

QString productionHistoryText(const QJsonValue &value) { return jsonTextForm(value); }

QString productionHistoryOperator(const QJsonObject &row) {
    for (const char *key : kProdHistoryOperatorKeys) {
        const QString text = productionHistoryText(row.value(QLatin1String(key))).trimmed();
        // Some rows may carry the word "null" as text; it is passed over like a blank so that a
        // later key can still supply the name.
        if (text.isEmpty() || text.toLower() == QStringLiteral("null")) {
            continue;
        }
        // The string_view makes this a comparison of characters; == on two const char pointers
        // would compare addresses. Only "nome" is joined with a surname, the other keys being used
        // as they are.
        if (std::string_view(key) == "nome") {
            const QString surname = productionHistoryText(row.value(QStringLiteral("sobrenome"))).trimmed();
            if (!surname.isEmpty()) {
                return (text + QLatin1Char(' ') + surname).trimmed();
            }
        }
        return text;
    }
    return {};
}

ProductionHistorySummary readProductionHistorySummary(const QJsonObject &row) {
    ProductionHistorySummary s;
    s.id = productionHistoryInteger(jsonFirstOf(row, {"producao_id", "id", "processo_id"}));
    const QJsonValue type = jsonFirstOf(row, {"tipo_producao", "tipo"});
    // When no type key is found the field keeps its default "DESMANCHE", which typeLabel shows as
    // "Desmanche"; assigning here regardless would blank it.
    if (!type.isUndefined()) {
        s.typeCode = productionHistoryText(type);
    }
    s.operatorName = productionHistoryOperator(row);
    s.dateText = productionHistoryText(jsonFirstOf(row, {"data_processo", "data_fim", "data_inicio"}));
    // The raw text is kept beside the parsed date because dateDisplay falls back on it when
    // parsing fails.
    if (!s.dateText.isEmpty()) {
        s.date = readApiDateTime(s.dateText);
    }
    s.note = productionHistoryText(jsonFirstOf(row, {"descricao", "observacao"})).trimmed();

    const QJsonValue sourceValue = row.value(QStringLiteral("source"));
    // A "source" that is missing or not an object becomes an empty object, so the reads below give
    // empty texts and zeros without checks of their own.
    const QJsonObject source = sourceValue.isObject() ? sourceValue.toObject() : QJsonObject{};
    s.originLabel = prodHistoryOriginLabel(productionHistoryText(source.value(QStringLiteral("name"))),
                                       productionHistoryText(source.value(QStringLiteral("code"))));
    s.originQuantity = productionHistoryNumber(source.value(QStringLiteral("quantity")));
    s.originSalePrice = productionHistoryNumber(jsonFirstOf(source, {"preco_venda", "salePrice"}));
    QJsonValue input = row.value(QStringLiteral("custo_total_insumos"));
    // The total on the row has priority, and the one inside "source" is used only when the row has
    // none. A total of 0 on the row is still a value, so it is not replaced.
    if (!jsonIsPresent(input)) {
        input = source.value(QStringLiteral("custo_total_producao"));
    }
    s.inputCost = productionHistoryNumber(input);
    const double unitCost = productionHistoryNumber(source.value(QStringLiteral("custo_unitario")));
    // Needs originQuantity and inputCost, so it has to come after both. Without a unit cost above
    // 0 it is derived: 900 reais over 300 kg gives 3 per kg; with no quantity it stays 0.
    if (unitCost > 0) {
        s.originUnitCost = unitCost;
    } else if (s.originQuantity > 0) {
        s.originUnitCost = s.inputCost / s.originQuantity;
    }
    s.additionalCost = productionHistoryNumber(row.value(QStringLiteral("custo_total_adicionais")));
    s.recoveredValue = productionHistoryNumber(row.value(QStringLiteral("valor_recuperado_perda")));
    s.netCost = productionHistoryNumber(row.value(QStringLiteral("custo_producao_liquido")));
    s.lossQuantity = productionHistoryNumber(row.value(QStringLiteral("qtd_perda")));
    s.lossDestination = productionHistoryText(row.value(QStringLiteral("destino_perda")));

    // Outputs keep the order of the row, and outputSaleCents addresses them by that position.
    for (const QJsonObject &target : jsonObjects(row.value(QStringLiteral("targets")))) {
        s.outputs.append(prodHistoryOutput(target));
    }
    for (const QJsonObject &cost : jsonObjects(row.value(QStringLiteral("custos_adicionais")))) {
        s.costs.append({productionHistoryText(cost.value(QStringLiteral("tipo"))),
                        productionHistoryText(cost.value(QStringLiteral("descricao"))),
                        productionHistoryNumber(cost.value(QStringLiteral("valor")))});
    }
    return s;
}

QString ProductionHistorySummary::typeLabel() const {
    return isPress() ? QStringLiteral("Prensa") : QStringLiteral("Desmanche");
}

QString ProductionHistorySummary::dateDisplay(const QString &format) const {
    if (date && date->isValid()) {
        // Built once and fixed to Brazilian Portuguese, so month and day names do not depend on
        // the system's language.
        static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
        return locale.toString(*date, format);
    }
    return dateText.isEmpty() ? kProdHistoryDash : dateText;
}

QString ProductionHistorySummary::materialSummary() const {
    QStringList names;
    for (const ProductionHistoryOutput &output : outputs) {
        names.append(output.shortName);
    }
    const QString joined = names.join(QStringLiteral(", "));
    if (originLabel.isEmpty() && joined.isEmpty()) {
        return kProdHistoryDash;
    }
    if (!joined.isEmpty()) {
        return originLabel + QStringLiteral(" → ") + joined;
    }
    return originLabel;
}

qint64 ProductionHistorySummary::netCostCents() const { return prodHistoryCents(netCost); }

qint64 ProductionHistorySummary::inputCostCents() const { return prodHistoryCents(inputCost); }

// The product is taken in reais and rounded once: 12.5 kg at 3.333 is 41.6625, which gives 4166
// centavos. Rounding the price first would shift the result.
qint64 ProductionHistorySummary::originSaleCents() const { return prodHistoryCents(originQuantity * originSalePrice); }

qint64 ProductionHistorySummary::outputSaleCents(int index) const {
    // An index outside the list gives 0, so a caller needs no range check before asking.
    if (index < 0 || index >= outputs.size()) {
        return 0;
    }
    const ProductionHistoryOutput &output = outputs.at(index);
    return prodHistoryCents(output.quantity * output.salePrice);
}

qint64 ProductionHistorySummary::revenueWithProductionCents() const {
    qint64 total = 0;
    for (int i = 0; i < outputs.size(); ++i) {
        // Adds the already rounded sales, so the total matches the lines on screen: three outputs
        // worth 1.004 each give 100 + 100 + 100 = 300 centavos, where rounding their sum would
        // give 301.
        total += outputSaleCents(i);
    }
    return total;
}

qint64 ProductionHistorySummary::profitWithProductionCents() const {
    return revenueWithProductionCents() - netCostCents();
}

qint64 ProductionHistorySummary::profitWithoutProducingCents() const { return originSaleCents() - inputCostCents(); }

qint64 ProductionHistorySummary::productionGainCents() const {
    // With a profit of 30000 centavos from producing and 20000 from selling the origin as it was,
    // the gain is 10000; a negative result means producing earned less.
    return profitWithProductionCents() - profitWithoutProducingCents();
}

}  // namespace qv::inventory
