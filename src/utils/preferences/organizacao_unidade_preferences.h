#pragma once

#include "domain/entities/organizacao_unidade.h"

#include <QJsonObject>

#include <optional>

namespace qv {

// The current organisation context, kept in the plain preferences across
// restarts. One cached context per session of the state container.
class OrganizacaoUnidadePreferences {
public:
    static inline const QString kContextoKey = QStringLiteral("org_unidade_contexto_v1");
    static inline const QString kModoConsolidadoKey = QStringLiteral("org_modo_consolidado_v1");
    static inline const QString kUnidadeAtualTenantIdKey = QStringLiteral("org_unidade_atual_tenant_id_v1");
    static inline const QString kHomeTenantIdKey = QStringLiteral("org_home_tenant_id_v1");

    // The cached context, else the stored one (then cached); none when nothing
    // readable is stored.
    static std::optional<OrganizacaoContexto> load();
    // Stores the context as the current one; the home tenant id is written
    // only when above 0 and otherwise left as it is.
    static void saveContexto(const OrganizacaoContexto &contexto, std::optional<qint64> homeTenantId);
    // Reads the context out of a login answer and stores it, with its current
    // unit as the home unit. Never fails: the login goes on.
    static void saveFromLoginPayload(const QJsonObject &payload);
    static bool isConsolidado();
    // None in the consolidated view.
    static std::optional<qint64> unidadeAtualTenantId();
    static std::optional<qint64> homeTenantId();
    // Forgets the context (logout, session expiry).
    static void clear();

    // What is cached right now, without reading the store.
    static std::optional<OrganizacaoContexto> cachedContexto();
};

}  // namespace qv
