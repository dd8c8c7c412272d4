#pragma once

#include "fake_service.h"

#include <QJsonObject>
#include <QByteArray>
#include <QList>
#include <QMap>

#include <memory>

namespace qv::test {

// The field collections as the service keeps them:
//   GET    /api/coletas/operacoes                {"items": [...]} newest first ("status" filters, "limit" caps)
//   POST   /api/coletas/operacoes                {"operacao": ...}: a draft with its code "COL-<id>"; a
//                                                repeated Idempotency-Key answers the collection that
//                                                key made (200) and creates nothing (the service is
//                                                taken to keep one collection per key)
//   GET    /api/coletas/operacoes/{id}           {"operacao": ...} with its `itens`; 404 for an unknown id
//   PATCH  /api/coletas/operacoes/{id}           status and client name
//   POST   /api/coletas/operacoes/{id}/itens     {"item": ...}; PATCH and DELETE .../itens/{item}
//   POST   /api/coletas/operacoes/{id}/imagens   {"imagem": ...}
//   POST   /api/coletas/operacoes/{id}/cancelar  {"operacao": ...} with status "CANCELADA"
//   POST   /api/coletas/gps/batch, /api/coletas/abastecimentos, /api/coletas/checklist  {"ok": true, "id": n}
//   GET    /api/coletas/materiais, /api/coletas/veiculos  {"items": [...]}
// Seeded: three trucks, twelve materials and four collections of this week.
struct YardColetas {
    QList<QJsonObject> operacoes;  // in the order made
    QList<QJsonObject> abastecimentos;
    QList<QJsonObject> checklists;
    qint64 nextOperacao = 20;
    qint64 nextItem = 200;
    qint64 nextRegistro = 1;
    QMap<QByteArray, qint64> operacaoPorChave;  // Idempotency-Key -> the collection it made
};

std::shared_ptr<YardColetas> seedYardColetas(FakeService &service);

}  // namespace qv::test
