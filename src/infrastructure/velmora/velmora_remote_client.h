#pragma once

// The client of the service's remote-signing endpoints ("/api/velmora/"),
// which serve the signing app on the yard's tablets: the signing sessions of
// digital terms, the tablets that are online, and the remote documents (a
// term or receipt the client opens on a tablet with an access code).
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

// A remote document to create: what the client reads and signs, and how long
// its access code works. Blank optional texts, a user id of 0 or less and an
// empty structure are left out of the request.
struct VelmoraRemotoNovo {
    QString titulo;
    QString texto;
    QString tipo;  // "termo", "recibo" or "venda_materiais"
    QString nomeEmpresa;
    int ttlMinutos = 60;
    QString operador;
    std::optional<qint64> usuarioId;
    QJsonObject estrutura;
};

// What the user reads when a remote-document operation fails and the failure
// itself says nothing better: the fallback handed to userFacingError.
struct VelmoraRemotoFalhas {
    static QString carregar();  // the list
    static QString abrirPdf();
    static QString baixarPdf();
    static QString cancelar();
    static QString criar();
};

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

    // The tenant's remote documents (GET /api/velmora/remoto, limit 50), in
    // the order received; items that are not objects are skipped.
    QCoro::Task<QList<QJsonObject>> listarRemotos();
    // One document: the object under "documento", or the whole answer when
    // there is none.
    QCoro::Task<QJsonObject> obterRemoto(qint64 id);
    // The created record as the service answers it, with its access code.
    QCoro::Task<QJsonObject> criarRemoto(VelmoraRemotoNovo documento);
    QCoro::Task<> cancelarRemoto(qint64 id);
    // The signed document's PDF; fails with "PDF indisponivel." when the
    // answer carries no bytes.
    QCoro::Task<QByteArray> baixarPdfRemoto(qint64 id);

    // The bytes of a data URL (the part after "base64," when present); none
    // when empty or not Base64.
    static std::optional<QByteArray> decodeDataUrl(const QString &text);

    HttpClient &client() { return m_client; }

private:
    QCoro::Task<QJsonObject> postObject(QString path, QJsonObject body);
    QCoro::Task<HttpResponse> fetchRemoto(HttpRequest request);

    HttpClient m_client;
};

}  // namespace qv
