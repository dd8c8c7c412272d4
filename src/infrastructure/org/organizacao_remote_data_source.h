#pragma once

#include "core/http/http_client.h"
#include "domain/entities/organizacao_unidade.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class AppScope;

// A switch answer of the service, read and checked whole: nothing of it is
// stored until every part the new session needs is there.
struct UnidadeSwitchAnswer {
    QString token;
    std::optional<QDateTime> tokenExpiresAt;
    QString apiKey;
    // The new unit's client code; none in the consolidated view, where the
    // previous code stays.
    std::optional<QString> codigoCliente;
    OrganizacaoContexto contexto;
    std::optional<qint64> homeTenantId;
};

// The client of the organisation's units: the units of the logged-in user and
// the move to another unit or into the consolidated view, for which the service
// issues a new session.
class OrganizacaoRemoteDataSource {
public:
    OrganizacaoRemoteDataSource();

    // GET /api/org/unidades: the context, stored with the stored home tenant
    // id; none (and nothing stored) for any failure or another shape of answer.
    QCoro::Task<std::optional<OrganizacaoContexto>> fetchUnidades();

    // The whole move: requestSwitch, then commitSwitch on the root scope.
    // Failures are thrown and leave everything stored as it was.
    QCoro::Task<OrganizacaoContexto> switchUnidade(bool consolidado = false,
                                                   std::optional<qint64> tenantId = std::nullopt);

    // POST /api/org/switch-unidade and the answer read and checked; stores
    // nothing. Transport failures pass unchanged; a refusal or an answer
    // without the new session fails as a StateError with the text to show.
    QCoro::Task<UnidadeSwitchAnswer> requestSwitch(bool consolidado, std::optional<qint64> tenantId);
    // Reads the answer: an object whose status is "ok" (any case) with a token,
    // an API key and, outside the consolidated view, a client code.
    static UnidadeSwitchAnswer readSwitchAnswer(const QJsonValue &body);

    // Moves the application to the answer's unit, all at once: the session
    // scope is renewed (every client and cache of the unit left is dropped),
    // then the token with its expiry, the API key, the client code (not in the
    // consolidated view) and the context with the home tenant id are stored.
    // The stored home tenant id wins over the answer's.
    static OrganizacaoContexto commitSwitch(const UnidadeSwitchAnswer &answer, AppScope &scope);

    static inline const QString kRespostaInvalida = QStringLiteral("Resposta inválida ao trocar unidade");
    static inline const QString kFalhaAoTrocar = QStringLiteral("Falha ao trocar unidade");

private:
    HttpClient m_client;
};

}  // namespace qv
