/*
 * Reads a material's JSON row into list texts, filter answers and an edit form, and turns that
 * form back into the body of a save. Apart from the constant filter table there is no state: each
 * function looks its values up in the row it is given. The same row is needed twice for an edit,
 * first by fromRow and then by body, because the form does not carry "origem".
 */
#include "presentation/features/fiscal/state/fiscal_materiais_rules.h"

#include "core/utils/json_values.h"

namespace qv {

namespace {

QString materialOrDash(const QJsonValue &value) {
    return jsonIsPresent(value) ? jsonText(value) : QStringLiteral("—");
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<QPair<QString, FiscalMateriaisFiltro>> &fiscalMateriaisFiltros() {
    static const QList<QPair<QString, FiscalMateriaisFiltro>> entries{
        {QStringLiteral("Todos"), FiscalMateriaisFiltro::todos},
        {QStringLiteral("Pendentes"), FiscalMateriaisFiltro::pendente},
        {QStringLiteral("Configurados"), FiscalMateriaisFiltro::ok},
    };
    return entries;
}

bool fiscalMaterialConfigurado(const QJsonObject &row) { return jsonIsTrue(row.value(QLatin1String("configurado"))); }

bool fiscalMaterialPassa(const QJsonObject &row, FiscalMateriaisFiltro filtro) {
    switch (filtro) {
    case FiscalMateriaisFiltro::todos:
        return true;
    case FiscalMateriaisFiltro::pendente:
        return jsonIsTrue(row.value(QLatin1String("pendente")));
    case FiscalMateriaisFiltro::ok:
        return fiscalMaterialConfigurado(row);
    }
    // Reached only by a value outside the three enumerators; the row is then shown rather than
    // hidden.
    return true;
}

QString fiscalMaterialTitle(const QJsonObject &row) { return jsonText(row.value(QLatin1String("descricao"))); }

QString fiscalMaterialSubtitle(const QJsonObject &row) {
    return QStringLiteral("Cod ") + materialOrDash(row.value(QLatin1String("codigo"))) + QStringLiteral(" · NCM ") +
           materialOrDash(row.value(QLatin1String("ncm"))) + QStringLiteral(" · perfil ") +
           materialOrDash(row.value(QLatin1String("natureza_id")));
}

QString fiscalMaterialDialogTitle(const QJsonObject &row) {
    const QJsonValue descricao = row.value(QLatin1String("descricao"));
    return jsonIsPresent(descricao) ? jsonText(descricao) : jsonText(row.value(QLatin1String("codigo")));
}

std::optional<qint64> fiscalMaterialNaturezaId(const QJsonObject &row) {
    return jsonIdFromText(row.value(QLatin1String("natureza_id")));
}

std::optional<qint64> fiscalMaterialId(const QJsonObject &row) {
    return jsonIdFromText(row.value(QLatin1String("material_id")));
}

QList<QJsonObject> fiscalNaturezasAtivas(const QList<QJsonObject> &naturezas) {
    QList<QJsonObject> ativas;
    for (const QJsonObject &natureza : naturezas) {
        const QJsonValue ativo = natureza.value(QLatin1String("ativo"));
        // Only the JSON false drops a nature. A missing "ativo", a null or a number 0 is not a
        // bool, so that nature stays in the list, in its original order.
        if (!(ativo.isBool() && !ativo.toBool())) {
            ativas.append(natureza);
        }
    }
    return ativas;
}

FiscalMaterialConfigForm FiscalMaterialConfigForm::fromRow(const QJsonObject &row) {
    return {.ncm = jsonText(row.value(QLatin1String("ncm"))),
            .cfopSaida = jsonText(row.value(QLatin1String("cfop_saida"))),
            .csosn = jsonText(row.value(QLatin1String("csosn"))),
            .unidadeFiscal = jsonText(row.value(QLatin1String("unidade_fiscal"))),
            .naturezaId = fiscalMaterialNaturezaId(row)};
}

QJsonObject FiscalMaterialConfigForm::body(const QJsonObject &row) const {
    // A missing key reads as undefined, which is not the same as null: a row without "origem"
    // sends 0, while a row holding null sends null back unchanged.
    const QJsonValue origem = row.value(QLatin1String("origem"));
    // An unset nature is written as an explicit null, so the "natureza_id" key is present in every
    // body.
    return QJsonObject{
        {QStringLiteral("ncm"), ncm.trimmed()},
        {QStringLiteral("cfop_saida"), cfopSaida.trimmed()},
        {QStringLiteral("csosn"), csosn.trimmed()},
        {QStringLiteral("unidade_fiscal"), unidadeFiscal.trimmed()},
        {QStringLiteral("natureza_id"), naturezaId ? QJsonValue(*naturezaId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("origem"), origem.isUndefined() ? QJsonValue(0) : origem},
    };
}

}  // namespace qv
