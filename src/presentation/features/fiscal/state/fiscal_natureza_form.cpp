/*
 * Describes the nature form as one table of lines and uses that table to fill the form, check its
 * rates and build the saved body. A line's key is at once the JSON key and the key in the form's
 * texts, so an entry in fiscalNaturezaLines reaches all three steps. Ask refusedRate before body:
 * body writes a rate that does not read as null, exactly like a blank one.
 */
#include "presentation/features/fiscal/state/fiscal_natureza_form.h"

#include "core/utils/json_values.h"
#include "presentation/features/fiscal/state/fiscal_rate_reading.h"

namespace qv {

namespace {

QString naturezaOrDash(const QJsonValue &value) {
    return jsonIsPresent(value) ? jsonText(value) : QStringLiteral("—");
}

}  // namespace

const QList<FiscalNaturezaLine> &fiscalNaturezaLines() {
    // An empty key makes a heading, and a trailing true marks a rate. The order matters beyond the
    // layout, as refusedRate reports the first bad rate in this order.
    static const QList<FiscalNaturezaLine> lines{
        {QStringLiteral("nome"), QStringLiteral("Nome do perfil")},
        {QStringLiteral("descricao"), QStringLiteral("Descricao")},
        {{}, QStringLiteral("ICMS / operacao")},
        {QStringLiteral("cfop"), QStringLiteral("CFOP")},
        {QStringLiteral("csosn"), QStringLiteral("CSOSN (Simples)")},
        {QStringLiteral("cst_icms"), QStringLiteral("CST ICMS (regime normal)")},
        {QStringLiteral("p_icms"), QStringLiteral("pICMS"), true},
        {{}, QStringLiteral("PIS / COFINS")},
        {QStringLiteral("cst_pis"), QStringLiteral("CST PIS")},
        {QStringLiteral("p_pis"), QStringLiteral("pPIS"), true},
        {QStringLiteral("cst_cofins"), QStringLiteral("CST COFINS")},
        {QStringLiteral("p_cofins"), QStringLiteral("pCOFINS"), true},
        {{}, QStringLiteral("Reforma (IBS/CBS) — gavetas")},
        {QStringLiteral("cst_ibs_cbs"), QStringLiteral("CST IBS/CBS")},
        {QStringLiteral("c_class_trib"), QStringLiteral("cClassTrib")},
        {QStringLiteral("p_ibs_uf"), QStringLiteral("pIBSUF"), true},
        {QStringLiteral("p_ibs_mun"), QStringLiteral("pIBSMun"), true},
        {QStringLiteral("p_cbs"), QStringLiteral("pCBS"), true},
    };
    return lines;
}

bool fiscalNaturezaAtiva(const QJsonObject &natureza) {
    const QJsonValue ativo = natureza.value(QLatin1String("ativo"));
    // A missing "ativo", a null or a number 0 is not a bool, so it counts as active.
    return !(ativo.isBool() && !ativo.toBool());
}

QString fiscalNaturezaSubtitle(const QJsonObject &natureza) {
    QString text = QStringLiteral("CFOP ") + naturezaOrDash(natureza.value(QLatin1String("cfop"))) +
                   QStringLiteral(" · CSOSN ") + naturezaOrDash(natureza.value(QLatin1String("csosn"))) +
                   QStringLiteral(" · CST IBS ") + naturezaOrDash(natureza.value(QLatin1String("cst_ibs_cbs")));
    if (!fiscalNaturezaAtiva(natureza)) {
        text += fiscal_naturezas_texts::kInactiveMark;
    }
    return text;
}

FiscalNaturezaForm FiscalNaturezaForm::fromNatureza(const std::optional<QJsonObject> &natureza) {
    FiscalNaturezaForm form;
    // A new nature is read as an empty record, so the loop below still inserts an entry for every
    // field.
    const QJsonObject record = natureza.value_or(QJsonObject{});
    for (const FiscalNaturezaLine &line : fiscalNaturezaLines()) {
        // Rates go through fiscalRateEditText so that they open in the form the field is typed in:
        // a stored 18.5 opens as "18,5", which readFiscalRate accepts again on saving.
        if (!line.heading()) {
            form.texts.insert(line.key, line.rate ? fiscalRateEditText(record.value(line.key))
                                                  : jsonText(record.value(line.key)));
        }
    }
    // Set from the presence of a record, not from its id: a nature whose id does not read has
    // editing true and no id.
    form.editing = natureza.has_value();
    if (natureza) {
        form.id = jsonIdFromText(record.value(QLatin1String("id")));
        form.ativo = fiscalNaturezaAtiva(record);
    }
    return form;
}

std::optional<QString> FiscalNaturezaForm::refusedRate() const {
    for (const FiscalNaturezaLine &line : fiscalNaturezaLines()) {
        // A blank rate is not refused. With "17,5" in p_icms, "150" in p_pis and "18%" in
        // p_cofins, the result is "p_pis" and the last one is not reached.
        if (line.rate && readFiscalRate(text(line.key)).refused) {
            return line.key;
        }
    }
    return std::nullopt;
}

QJsonObject FiscalNaturezaForm::body() const {
    QJsonObject body;
    for (const FiscalNaturezaLine &line : fiscalNaturezaLines()) {
        if (line.heading()) {
            continue;
        }
        if (line.rate) {
            // The text is parsed again here, since the form keeps rates only as typed; no rate
            // becomes an explicit null.
            const std::optional<double> rate = readFiscalRate(text(line.key)).rate;
            body.insert(line.key, rate ? QJsonValue(*rate) : QJsonValue(QJsonValue::Null));
        } else {
            body.insert(line.key, text(line.key).trimmed());
        }
    }
    // "ativo" is not a line of the table, so the loop does not cover it.
    body.insert(QStringLiteral("ativo"), ativo);
    return body;
}

}  // namespace qv
