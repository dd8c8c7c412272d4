#pragma once

#include "fake_service.h"

#include <QJsonObject>
#include <QList>

#include <memory>

namespace qv::test {

// The fiscal API of the service (its development module) as it keeps its records:
//   GET  /api/fiscal/status                   {"ok": true, "sefaz": false, "mock": true}
//   GET  /api/fiscal/emitente, PUT            {"emitente": ...}
//   GET  /api/fiscal/naturezas, POST, PUT /{id}   {"items"} / {"item"}
//   GET  /api/fiscal/materiais, PUT /{id}/config  {"items"} / {"config"}
//   POST /api/fiscal/nfe/mock/emitir, GET /api/fiscal/nfe/mock
//   GET  /api/fiscal/ms/documentos, /{id} (with "eventos"), /{id}/danfe (a PDF), /{id}/xml
//   POST /api/fiscal/ms/documentos/{id}/cce, /{id}/cancelar
//   GET  /api/fiscal/ms/health, /ms/requisicoes, /ms/requisicoes/{id}, /ms/certificados, /ms/numeracao
//   POST /api/fiscal/ms/requisicoes (done at the second read), /ms/certificados, /ms/numeracao
// Seeded: an issuer, three natures (one inactive), six materials (two
// pending), four documents (authorised, cancelled, rejected, mock).
struct YardFiscal {
    QJsonObject emitente;
    QList<QJsonObject> naturezas;
    QList<QJsonObject> materiais;
    QList<QJsonObject> documentos;
    QList<QJsonObject> mockDocs;
    QList<QJsonObject> requisicoes;
    QList<QJsonObject> numeracao;
    QList<QJsonObject> certificados;
    qint64 nextNatureza = 10;
    qint64 nextRequisicao = 1;
};

std::shared_ptr<YardFiscal> seedYardFiscal(FakeService &service);

}  // namespace qv::test
