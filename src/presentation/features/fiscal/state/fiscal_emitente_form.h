#pragma once

// The issuer form's values, what it reads from the service's issuer and the
// body it sends. No widget here: the screen fills and reads these.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace qv {

namespace fiscal_emitente_texts {
inline const QString kTitle = QStringLiteral("Emitente fiscal");
inline const QString kSchemaPendente =
    QStringLiteral("Schema pendente. Execute migration_nfe_fase1_config.sql no tenant.");
inline const QString kLoadFailed = QStringLiteral("Não foi possível carregar o emitente.");
inline const QString kRetry = QStringLiteral("Tentar novamente");
inline const QString kSave = QStringLiteral("Salvar emitente");
inline const QString kSaveFailed = QStringLiteral("Falha ao salvar emitente.");
inline const QString kSaved = QStringLiteral("Emitente fiscal salvo.");
}  // namespace fiscal_emitente_texts

// One text field of the form: its key in the issuer object and its label.
struct FiscalEmitenteField {
    QString key;
    QString label;
};

struct FiscalEmitenteForm {
    // The text fields, by key ("cnpj", "razao_social", ..., "email"; the ICMS
    // rate is kept as typed under "aliquota_interna_icms").
    QMap<QString, QString> texts;
    int crt = 1;
    int ambientePadrao = 2;

    // The form filled from the service's issuer: each key's value as text
    // (empty when absent or null), the regime and the environment read as
    // whole numbers from their text (1 and 2 when they do not read).
    static FiscalEmitenteForm fromIssuer(const QJsonObject &emitente);

    QString text(const QString &key) const { return texts.value(key); }

    // The ICMS rate is typed but does not read: the form is not sent.
    bool rateRefused() const;

    // The body of the save: trimmed texts, the two choices as integers,
    // "serie_padrao" 1 and the ICMS rate as a number or null (blank).
    QJsonObject body() const;
};

// The text fields in the order of the form (the choices come after
// "Nome fantasia"; see the screen).
const QList<FiscalEmitenteField> &fiscalEmitenteTextFields();
// The ICMS rate's label, which names it in its error.
QString fiscalEmitenteRateLabel();
// The regime choices ("1 — Simples Nacional", ...) and the environments
// ("2 — Homologacao" first), each with its value.
const QList<QPair<QString, int>> &fiscalEmitenteCrtChoices();
const QList<QPair<QString, int>> &fiscalEmitenteAmbienteChoices();

}  // namespace qv
