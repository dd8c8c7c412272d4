#pragma once

// The NF-e hub: its texts, the line of the fiscal API's state, the schema
// warning of an issuer read, and its six entries in their order.
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct NfeHubTexts {
    static inline const QString kTitle = QStringLiteral("NF-e (DEV)");
    static inline const QString kRefresh = QStringLiteral("Atualizar status");
    static inline const QString kAmbiente = QStringLiteral("Ambiente de desenvolvimento");
    static inline const QString kChecking = QStringLiteral("Verificando API…");
    static inline const QString kProducao =
        QStringLiteral("Producao (:5050) nao expoe este modulo ate autorizacao explicita.");
    static inline const QString kOff = QStringLiteral("API fiscal indisponivel ou desligada");
    static inline const QString kSefaz = QStringLiteral("API fiscal DEV — SEFAZ homologacao tpAmb=2 (sem producao)");
    static inline const QString kSchemaPendente =
        QStringLiteral("Schema pendente: execute migration_nfe_fase1_config.sql no tenant.");
    static inline const QString kOnlyManagers = QStringLiteral("Apenas Master/Gerente configuram o modulo fiscal.");
};

// "API fiscal indisponivel ou desligada" unless ok is true; then the SEFAZ
// line, or "API fiscal DEV ativa (mock=…, SEFAZ=off)".
QString nfeHubStatusText(const std::optional<QJsonObject> &status);
// The schema warning for the issuer read's marker {"_error": "schema_pendente"}.
std::optional<QString> nfeHubSchemaWarning(const std::optional<QJsonObject> &emitente);

// The hub's entries; the widget maps each to its icon and screen.
enum class NfeHubEntry { emitente, naturezas, materiais, documentos, mockEmissao, microservico };
struct NfeHubEntryTexts {
    NfeHubEntry entry;
    QString title;
    QString subtitle;
};
QList<NfeHubEntryTexts> nfeHubEntries();

}  // namespace qv
