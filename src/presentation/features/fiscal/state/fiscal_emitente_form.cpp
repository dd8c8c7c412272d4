/*
 * Converts the issuer's record between the service's JSON and an editable form. fromIssuer() fills
 * one text per entry of the field table plus two numeric choices, and body() builds the object to
 * send from them. The ICMS rate takes its own path both ways, because it is edited as text but
 * sent as a number or null.
 */
#include "presentation/features/fiscal/state/fiscal_emitente_form.h"

#include "core/utils/json_values.h"
#include "presentation/features/fiscal/state/fiscal_rate_reading.h"

#include <QJsonValue>

namespace qv {

namespace {

const QString kEmitenteIcms = QStringLiteral("aliquota_interna_icms");

// A whole number read from the value's text form ("3" and 3 give 3).
int emitenteWholeNumberOr(const QJsonValue &value, int fallback) {
    bool ok = false;
    const int number = jsonText(value).trimmed().toInt(&ok);
    // Text that is not a whole number, such as "2.5" or an empty one, gives the fallback.
    return ok ? number : fallback;
}

}  // namespace

// fromIssuer() walks this table, but body() names its keys by hand, so a new field has to be added
// in both places to be loaded and sent.
const QList<FiscalEmitenteField> &fiscalEmitenteTextFields() {
    static const QList<FiscalEmitenteField> fields{
        {QStringLiteral("cnpj"), QStringLiteral("CNPJ (14 posicoes; alfanumerico ok)")},
        {QStringLiteral("razao_social"), QStringLiteral("Razao social")},
        {QStringLiteral("nome_fantasia"), QStringLiteral("Nome fantasia")},
        {QStringLiteral("ie"), QStringLiteral("IE")},
        {QStringLiteral("im"), QStringLiteral("IM")},
        {kEmitenteIcms, QStringLiteral("Aliquota interna ICMS (referencia)")},
        {QStringLiteral("logradouro"), QStringLiteral("Logradouro")},
        {QStringLiteral("numero"), QStringLiteral("Numero")},
        {QStringLiteral("cep"), QStringLiteral("CEP")},
        {QStringLiteral("bairro"), QStringLiteral("Bairro")},
        {QStringLiteral("municipio"), QStringLiteral("Municipio")},
        {QStringLiteral("uf"), QStringLiteral("UF")},
        {QStringLiteral("codigo_municipio"), QStringLiteral("cMun (IBGE)")},
        {QStringLiteral("email"), QStringLiteral("E-mail")},
    };
    return fields;
}

// Looks the label up by key, so it follows a change in the table. The key itself stands in when no
// entry matches.
QString fiscalEmitenteRateLabel() {
    for (const FiscalEmitenteField &field : fiscalEmitenteTextFields()) {
        if (field.key == kEmitenteIcms) {
            return field.label;
        }
    }
    return kEmitenteIcms;
}

const QList<QPair<QString, int>> &fiscalEmitenteCrtChoices() {
    static const QList<QPair<QString, int>> choices{
        {QStringLiteral("1 — Simples Nacional"), 1},
        {QStringLiteral("2 — Simples excesso sublimite"), 2},
        {QStringLiteral("3 — Regime Normal"), 3},
    };
    return choices;
}

// The first entry is also the value fromIssuer() falls back to.
const QList<QPair<QString, int>> &fiscalEmitenteAmbienteChoices() {
    static const QList<QPair<QString, int>> choices{
        {QStringLiteral("2 — Homologacao"), 2},
        {QStringLiteral("1 — Producao"), 1},
    };
    return choices;
}

FiscalEmitenteForm FiscalEmitenteForm::fromIssuer(const QJsonObject &emitente) {
    FiscalEmitenteForm form;
    for (const FiscalEmitenteField &field : fiscalEmitenteTextFields()) {
        form.texts.insert(field.key, field.key == kEmitenteIcms ? fiscalRateEditText(emitente.value(field.key))
                                                               : jsonText(emitente.value(field.key)));
    }
    // A missing or unreadable value selects 1 here and 2 for the environment below, both of which
    // exist in the choice lists.
    form.crt = emitenteWholeNumberOr(emitente.value(QLatin1String("crt")), 1);
    form.ambientePadrao = emitenteWholeNumberOr(emitente.value(QLatin1String("ambiente_padrao")), 2);
    return form;
}

// Reads the same text through the same reader as body(). body() does not look at the refused flag,
// so a caller that wants to stop on a bad rate has to ask here first.
bool FiscalEmitenteForm::rateRefused() const { return readFiscalRate(text(kEmitenteIcms)).refused; }

// Texts are trimmed on the way out and the form keeps them as typed. serie_padrao is sent as 1
// whatever the form holds.
QJsonObject FiscalEmitenteForm::body() const {
    auto trimmed = [this](const char *key) { return text(QString::fromLatin1(key)).trimmed(); };
    QJsonObject body{
        {QStringLiteral("cnpj"), trimmed("cnpj")},
        {QStringLiteral("razao_social"), trimmed("razao_social")},
        {QStringLiteral("nome_fantasia"), trimmed("nome_fantasia")},
        {QStringLiteral("ie"), trimmed("ie")},
        {QStringLiteral("im"), trimmed("im")},
        {QStringLiteral("crt"), crt},
        {QStringLiteral("logradouro"), trimmed("logradouro")},
        {QStringLiteral("numero"), trimmed("numero")},
        {QStringLiteral("bairro"), trimmed("bairro")},
        {QStringLiteral("municipio"), trimmed("municipio")},
        {QStringLiteral("uf"), trimmed("uf")},
        {QStringLiteral("cep"), trimmed("cep")},
        {QStringLiteral("codigo_municipio"), trimmed("codigo_municipio")},
        {QStringLiteral("email"), trimmed("email")},
        {QStringLiteral("ambiente_padrao"), ambientePadrao},
        {QStringLiteral("serie_padrao"), 1},
    };
    const std::optional<double> icms = readFiscalRate(text(kEmitenteIcms)).rate;
    // The key is sent even without a rate, as an explicit null. The test is for presence, not for
    // a nonzero value, so a rate of 0 is sent as 0.
    body.insert(kEmitenteIcms, icms ? QJsonValue(*icms) : QJsonValue(QJsonValue::Null));
    return body;
}

}  // namespace qv
