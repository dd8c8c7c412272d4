/*
 * Fetches the user's units and moves the session to another unit or to the consolidated view. A
 * switch has two halves: requestSwitch posts the request and checks the whole answer into a
 * UnidadeSwitchAnswer, then commitSwitch writes it to the preferences. A refused or incomplete
 * answer throws in the first half, so the stored session is still intact at that point. The
 * network work runs in file-local coroutines that hold their own copy of the client.
 */
#include "infrastructure/org/organizacao_remote_data_source.h"

#include "core/errors/state_error.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "infrastructure/api/service_session_headers.h"
#include "infrastructure/org/organizacao_http.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QJsonObject>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kUnidadesPath = u"/api/org/unidades"_s;
const QString kSwitchPath = u"/api/org/switch-unidade"_s;

QCoro::Task<std::optional<OrganizacaoContexto>> runFetchUnidades(HttpClient client) {
    std::optional<OrganizacaoContexto> contexto;
    try {
        HttpRequest request = HttpClient::request(u"GET"_s, kUnidadesPath);
        const HttpResponse response = co_await client.fetch(std::move(request));
        if (response.data.isObject()) {
            contexto = OrganizacaoContexto::fromJson(response.data.toObject());
        }
    } catch (...) {
        // Any failure, from transport to reading the context, ends as none, so callers cannot tell
        // an error from an answer of another shape.
        co_return std::nullopt;
    }
    // Storing happens outside the try block: an exception raised while saving is not turned into
    // none. The stored home tenant id is passed back in, so a refresh keeps it.
    if (contexto) {
        OrganizacaoUnidadePreferences::saveContexto(*contexto, OrganizacaoUnidadePreferences::homeTenantId());
    }
    co_return contexto;
}

QCoro::Task<UnidadeSwitchAnswer> runRequestSwitch(HttpClient client, bool consolidado,
                                                  std::optional<qint64> tenantId) {
    const std::optional<QString> machineId = co_await service_session::machineIdOrNone();
    QJsonObject body;
    // Without a machine id the key is still sent, with an empty text.
    body.insert(u"machine_id"_s, machineId.value_or(QString()));
    // The consolidated view wins when both are given: (true, 7) sends consolidado and no
    // tenant_id. With neither, the body carries machine_id alone.
    if (consolidado) {
        body.insert(u"consolidado"_s, true);
    } else if (tenantId) {
        body.insert(u"tenant_id"_s, *tenantId);
    }
    HttpRequest request = HttpClient::request(u"POST"_s, kSwitchPath, HttpBody::json(body));
    const HttpResponse response = co_await client.fetch(std::move(request));
    co_return OrganizacaoRemoteDataSource::readSwitchAnswer(response.data);
}

QString switchText(const QJsonObject &answer, const char *key) {
    return jsonText(answer.value(QLatin1String(key)), {.trim = true});
}

}  // namespace

OrganizacaoRemoteDataSource::OrganizacaoRemoteDataSource() : m_client(organizacao_http::makeClient()) {}

QCoro::Task<std::optional<OrganizacaoContexto>> OrganizacaoRemoteDataSource::fetchUnidades() {
    return runFetchUnidades(m_client);
}

QCoro::Task<UnidadeSwitchAnswer> OrganizacaoRemoteDataSource::requestSwitch(bool consolidado,
                                                                           std::optional<qint64> tenantId) {
    return runRequestSwitch(m_client, consolidado, tenantId);
}

QCoro::Task<OrganizacaoContexto> OrganizacaoRemoteDataSource::switchUnidade(bool consolidado,
                                                                           std::optional<qint64> tenantId) {
    auto requesting = requestSwitch(consolidado, tenantId);
    const UnidadeSwitchAnswer answer = co_await std::move(requesting);
    co_return commitSwitch(answer, AppScope::root());
}

UnidadeSwitchAnswer OrganizacaoRemoteDataSource::readSwitchAnswer(const QJsonValue &body) {
    if (!body.isObject()) {
        throw StateError(kRespostaInvalida);
    }
    const QJsonObject answer = body.toObject();
    // A missing or non-text status also ends here unless its text is "ok". The text shown is
    // message, then error, then the fixed kFalhaAoTrocar.
    if (jsonText(answer.value(u"status"_s)).toLower() != u"ok"_s) {
        QString message = jsonText(answer.value(u"message"_s));
        if (message.isEmpty()) {
            message = jsonText(answer.value(u"error"_s));
        }
        throw StateError(message.isEmpty() ? kFalhaAoTrocar : message);
    }
    UnidadeSwitchAnswer read;
    read.token = switchText(answer, "token");
    read.apiKey = switchText(answer, "api_key");
    // Compared with a JSON true: the text "true" or the number 1 counts as not consolidated, and a
    // client code is then required.
    const bool consolidado = answer.value(u"modo_consolidado"_s) == QJsonValue(true);
    if (!consolidado) {
        // Left unset, codigoCliente means the stored code stays; set but empty, it means the
        // answer lacks it and is rejected below.
        QString codigo = switchText(answer, "codigo");
        if (codigo.isEmpty()) {
            codigo = switchText(answer, "codigo_cliente");
        }
        read.codigoCliente = codigo;
    }
    // A new session needs all of its parts: keeping the old unit's token, key
    // or client code beside the new unit's context would mix the two units.
    if (read.token.isEmpty() || read.apiKey.isEmpty() || (read.codigoCliente && read.codigoCliente->isEmpty())) {
        throw StateError(kRespostaInvalida);
    }
    // The expiry is optional: an absent or unreadable date leaves tokenExpiresAt unset and does
    // not fail the switch.
    const QString expiry = switchText(answer, "token_expires_at");
    if (!expiry.isEmpty()) {
        QDateTime parsed = QDateTime::fromString(expiry, Qt::ISODateWithMs);
        if (!parsed.isValid()) {
            parsed = QDateTime::fromString(expiry, Qt::ISODate);
        }
        if (parsed.isValid()) {
            read.tokenExpiresAt = parsed;
        }
    }
    read.contexto = OrganizacaoContexto::fromJson(answer);
    read.homeTenantId = jsonIdFromText(answer.value(u"home_tenant_id"_s));
    return read;
}

OrganizacaoContexto OrganizacaoRemoteDataSource::commitSwitch(const UnidadeSwitchAnswer &answer, AppScope &scope) {
    scope.renewSession();
    AuthPreferences::saveSessionToken(answer.token, answer.tokenExpiresAt);
    AuthPreferences::saveApiKey(answer.apiKey);
    if (answer.codigoCliente) {
        AuthPreferences::saveCodigoCliente(answer.codigoCliente);
    }
    // Read before saveContexto, which writes the home id too. Going from unit 1 to 2 and then to 3
    // keeps 1 as home, because the answer's id counts only while none is stored.
    const std::optional<qint64> stored = OrganizacaoUnidadePreferences::homeTenantId();
    OrganizacaoUnidadePreferences::saveContexto(answer.contexto, stored ? stored : answer.homeTenantId);
    return answer.contexto;
}

}  // namespace qv
