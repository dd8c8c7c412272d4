#pragma once

#include "core/http/http_client.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace qv::organizacao_http {

// The failure of an answer whose body is not the object expected.
inline const QString kRespostaInvalida = QStringLiteral("Resposta inválida");

// The HTTP client of the organisation endpoints ("/api/org/..."): the service's
// base address, connect 30 s and receive 60 s. Each request carries the stored
// session token as "Authorization: Bearer …" and X-Session-Token, and this
// computer's X-Machine-Id, read afresh for every request (a client made before
// a unit switch sends the new unit's token); no API key, signature or client
// code. Failures carry the user text of the service's answer.
HttpClient makeClient();

// The answer's body as an object; a body of any other shape fails with
// `invalidMessage` (a UserFacingException), like a failed exchange.
QJsonObject requireObject(const HttpResponse &response, const QString &invalidMessage);

// The elements of a list value that are objects, in order; none when the value
// is not a list.
QList<QJsonObject> objectList(const QJsonValue &value);

}  // namespace qv::organizacao_http
