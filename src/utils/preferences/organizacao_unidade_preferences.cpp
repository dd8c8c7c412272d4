#include "utils/preferences/organizacao_unidade_preferences.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace qv {
namespace {

// The context belongs to the session: a logout or a unit switch drops the
// cached copy, and the next read takes the stored one.
struct ContextoCache {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    std::optional<OrganizacaoContexto> contexto;
};

std::optional<OrganizacaoContexto> &unidadeCache() { return AppScope::root().get<ContextoCache>().contexto; }

}  // namespace

std::optional<OrganizacaoContexto> OrganizacaoUnidadePreferences::load() {
    if (unidadeCache()) {
        return unidadeCache();
    }
    try {
        const auto raw = KeyValuePreferences::instance().getString(kContextoKey);
        if (!raw || raw->trimmed().isEmpty()) {
            return std::nullopt;
        }
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            return std::nullopt;
        }
        unidadeCache() = OrganizacaoContexto::fromJson(doc.object());
        return unidadeCache();
    } catch (...) {
        return std::nullopt;
    }
}

void OrganizacaoUnidadePreferences::saveContexto(const OrganizacaoContexto &contexto,
                                                 std::optional<qint64> homeTenantId) {
    // Cached first, so readers during the writes already see the new context.
    unidadeCache() = contexto;
    auto &prefs = KeyValuePreferences::instance();
    prefs.setString(kContextoKey,
                    QString::fromUtf8(QJsonDocument(contexto.toJson()).toJson(QJsonDocument::Compact)));
    prefs.setBool(kModoConsolidadoKey, contexto.modoConsolidado);
    const auto tenantId = contexto.unidadeAtual.tenantId;
    if (!tenantId || *tenantId < 1) {
        prefs.remove(kUnidadeAtualTenantIdKey);
    } else {
        prefs.setInt(kUnidadeAtualTenantIdKey, *tenantId);
    }
    if (homeTenantId && *homeTenantId > 0) {
        prefs.setInt(kHomeTenantIdKey, *homeTenantId);
    }
}

void OrganizacaoUnidadePreferences::saveFromLoginPayload(const QJsonObject &payload) {
    try {
        const OrganizacaoContexto contexto = OrganizacaoContexto::fromJson(payload);
        saveContexto(contexto, contexto.unidadeAtual.tenantId);
    } catch (...) {
        debugPrint(QStringLiteral("OrganizacaoUnidadePreferences.saveFromLoginPayload: ") +
                   describeException(std::current_exception()));
    }
}

bool OrganizacaoUnidadePreferences::isConsolidado() {
    if (const auto contexto = load()) {
        return contexto->modoConsolidado;
    }
    return KeyValuePreferences::instance().getBool(kModoConsolidadoKey).value_or(false);
}

std::optional<qint64> OrganizacaoUnidadePreferences::unidadeAtualTenantId() {
    if (isConsolidado()) {
        return std::nullopt;
    }
    const auto contexto = load();
    if (contexto && contexto->unidadeAtual.tenantId) {
        return contexto->unidadeAtual.tenantId;
    }
    return KeyValuePreferences::instance().getInt(kUnidadeAtualTenantIdKey);
}

std::optional<qint64> OrganizacaoUnidadePreferences::homeTenantId() {
    return KeyValuePreferences::instance().getInt(kHomeTenantIdKey);
}

void OrganizacaoUnidadePreferences::clear() {
    unidadeCache().reset();
    auto &prefs = KeyValuePreferences::instance();
    prefs.remove(kContextoKey);
    prefs.remove(kModoConsolidadoKey);
    prefs.remove(kUnidadeAtualTenantIdKey);
    prefs.remove(kHomeTenantIdKey);
}

std::optional<OrganizacaoContexto> OrganizacaoUnidadePreferences::cachedContexto() { return unidadeCache(); }

}  // namespace qv
