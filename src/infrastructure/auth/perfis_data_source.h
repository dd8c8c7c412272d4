#pragma once

#include "core/http/http_client.h"
#include "domain/entities/perfil_detalhe.h"
#include "domain/entities/perfil_resumo.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>


namespace qv {

// Client of the service's access profiles ("perfis"): lists them, reads one with
// its permission codes, creates, updates and deletes them. Failures of the HTTP
// exchange reach the caller as ApiFailure with a user text; nothing is retried.
//
// Requests in flight keep what they need alive, so an instance may be dropped
// while one of its operations is still running.
class PerfisDataSource {
public:
    PerfisDataSource();

    // Rows with an id of 0 or below are left out; the service's order is kept.
    QCoro::Task<QList<PerfilResumo>> fetchPerfis();
    QCoro::Task<PerfilDetalhe> fetchPerfil(int id);
    // The new profile's id, 0 when the answer gives none.
    QCoro::Task<int> createPerfil(QString codigo, QString descricao, QString nome, QStringList permissoes);
    // The code of a profile is fixed once created and is not sent.
    QCoro::Task<> savePerfil(QString descricao, int id, QString nome, QStringList permissoes);
    QCoro::Task<> deletePerfil(int id);

    // The HTTP client every operation of this instance uses.
    HttpClient client() const { return m_client; }

private:
    static QList<QPair<QString, QString>> queryBase();
    static QJsonObject asMap(const QJsonValue &body);

    static QCoro::Task<QList<PerfilResumo>> runFetchPerfis(HttpClient client);
    static QCoro::Task<PerfilDetalhe> runFetchPerfil(HttpClient client, int id);
    static QCoro::Task<int> runCreatePerfil(HttpClient client, HttpRequest request);
    static QCoro::Task<> runSend(HttpClient client, HttpRequest request);

    HttpClient m_client;
};

}  // namespace qv
