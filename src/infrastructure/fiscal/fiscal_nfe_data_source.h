#pragma once

// The client of the service's fiscal endpoints ("/api/fiscal/"): the issuer,
// the operation natures, the fiscal settings of materials, the emission of an
// order's NF-e and its readiness, the mock emission and the fiscal
// micro-service's documents, requests, certificates and numbering. It sends
// through the HTTP client of a service client handle, so every request goes to
// the service's address with the session headers, the signature and the
// client code, and passes its interceptors (the PUTs pass the typed-code gate).
//
// No member raises. Records are passed through as the service sends them: an
// object or none, a list of objects (empty on any failure), or a file's bytes
// or none. Every failure is written to the debug log as
// "FiscalNfeDataSource.<member>: <reason>".
#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

// The issuer read. `answered` is false when the service gave no usable answer
// (a failure, a status other than 200 and 503, a body that is not an object):
// the issuer is then unknown, not absent, and must not be overwritten. A 503 is
// an answer: `emitente` then holds the marker {"_error": "schema_pendente"}.
struct FiscalEmitenteReading {
    std::optional<QJsonObject> emitente;
    bool answered = false;

    bool schemaPendente() const;
};

class FiscalNfeDataSource {
public:
    // One per login and unit: dropped with the session, like the service
    // clients it shares its HTTP client with.
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    static inline const QString kErrorKey = QStringLiteral("_error");
    static inline const QString kSchemaPendente = QStringLiteral("schema_pendente");

    FiscalNfeDataSource();
    explicit FiscalNfeDataSource(SalesLocalDataSource dataSource);

    // GET /api/fiscal/status: the reply object when the status is exactly 200.
    QCoro::Task<std::optional<QJsonObject>> getStatus();
    // GET /api/fiscal/emitente (see FiscalEmitenteReading).
    QCoro::Task<FiscalEmitenteReading> getEmitente();
    // PUT /api/fiscal/emitente: the reply's "emitente" object.
    QCoro::Task<std::optional<QJsonObject>> saveEmitente(QJsonObject emitente);

    // GET /api/fiscal/naturezas.
    QCoro::Task<QList<QJsonObject>> listNaturezas();
    // POST /api/fiscal/naturezas without an id, else PUT /api/fiscal/naturezas/{id}:
    // the reply's "item" object.
    QCoro::Task<std::optional<QJsonObject>> saveNatureza(QJsonObject natureza, std::optional<qint64> id);

    // GET /api/fiscal/materiais.
    QCoro::Task<QList<QJsonObject>> listMateriaisFiscais();
    // PUT /api/fiscal/materiais/{id}/config: the reply's "config" object.
    QCoro::Task<std::optional<QJsonObject>> saveMaterialConfig(qint64 materialId, QJsonObject config);

    // GET /api/fiscal/nfe/prontidao/{order number, one encoded path segment}.
    QCoro::Task<std::optional<QJsonObject>> prontidaoPedido(QString numeroPedido);
    // POST /api/fiscal/nfe/emitir with {"numero_pedido": order number}.
    QCoro::Task<std::optional<QJsonObject>> emitirPedido(QString numeroPedido);

    // POST /api/fiscal/nfe/mock/emitir; "numero_pedido" only when given.
    QCoro::Task<std::optional<QJsonObject>> mockEmitir(std::optional<qint64> numeroPedido, bool simularRejeicao);
    // GET /api/fiscal/nfe/mock.
    QCoro::Task<QList<QJsonObject>> listMockDocs();

    // The micro-service's documents.
    QCoro::Task<QList<QJsonObject>> listDocumentos();
    QCoro::Task<std::optional<QJsonObject>> getDocumento(qint64 id);
    QCoro::Task<std::optional<QJsonObject>> registrarCce(qint64 id, QString correcao);
    QCoro::Task<std::optional<QJsonObject>> cancelarDocumento(qint64 id, QString justificativa);
    // The DANFE (a PDF) and the XML as received; none when the request fails.
    QCoro::Task<std::optional<QByteArray>> downloadDanfeBytes(qint64 id);
    QCoro::Task<std::optional<QByteArray>> downloadXmlBytes(qint64 id);

    // The micro-service's health, emission requests, certificates and numbering.
    QCoro::Task<std::optional<QJsonObject>> getMsHealth();
    QCoro::Task<QList<QJsonObject>> listRequisicoes();
    QCoro::Task<std::optional<QJsonObject>> getRequisicao(qint64 id);
    QCoro::Task<std::optional<QJsonObject>> enqueueRequisicao(QJsonObject payload);
    QCoro::Task<QList<QJsonObject>> listCertificados();
    // The password goes in the request body only; it is never logged.
    QCoro::Task<std::optional<QJsonObject>> uploadCertificado(QString pfxBase64, QString senha);
    QCoro::Task<QList<QJsonObject>> listNumeracao();
    // Always for the test environment ("ambiente": 2).
    QCoro::Task<std::optional<QJsonObject>> saveNumeracao(int serie, qint64 ultimoNumero);

private:
    SalesLocalDataSource m_dataSource;
};

// The list rule of the fiscal lists: a status of exactly 200 and an object
// whose "items" is an array give that array's objects in their order (any
// other element skipped); anything else gives none (the caller's empty list).
std::optional<QList<QJsonObject>> fiscalListItems(int status, const QJsonValue &body);

// The state container's fiscal client.
FiscalNfeDataSource &fiscalNfeDataSourceProvider(AppScope &scope);

}  // namespace qv
