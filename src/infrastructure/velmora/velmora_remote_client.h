#pragma once

// The client of the service's remote-signing endpoints ("/api/velmora/"),
// which serve the signing app on the yard's tablets: the signing sessions of
// digital terms and the tablets that are online.
//
// Every request carries the session token alone (as "Authorization: Bearer"
// and X-Session-Token; an API key or signature header is taken away when a
// token is sent), this computer's X-Machine-Id, and the client code as the
// X-Codigo-Cliente header, in the query and in a JSON object body. Requests
// are never signed. Failures are ApiFailure with the user text and the HTTP
// answer attached.
#include "core/http/http_client.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class VelmoraRemoteClient {
public:
    VelmoraRemoteClient();

    // POST /api/velmora/sessoes. A 409 whose body names the session that
    // blocks the new one ("sessao_id" or "sessaoId") cancels that session and
    // posts once more; the second answer, or failure, is the result.
    QCoro::Task<QJsonObject> criarSessao(QJsonObject body);
    // The session under "sessao"; none when the service no longer knows it
    // (404) or the answer holds no object there.
    QCoro::Task<std::optional<QJsonObject>> obterSessao(QString id);
    QCoro::Task<std::optional<QJsonObject>> aceitar(QString id);
    QCoro::Task<> recusarSelfie(QString id);
    QCoro::Task<> cancelar(QString id);
    // The tablets online, in the order received; items that are not objects
    // are skipped.
    QCoro::Task<QList<QJsonObject>> listarDispositivos();

    // The bytes of a data URL (the part after "base64," when present); none
    // when empty or not Base64.
    static std::optional<QByteArray> decodeDataUrl(const QString &text);

    HttpClient &client() { return m_client; }

private:
    QCoro::Task<QJsonObject> postObject(QString path, QJsonObject body);

    HttpClient m_client;
};

}  // namespace qv
