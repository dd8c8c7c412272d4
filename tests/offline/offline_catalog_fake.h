/*
 * Answers the reads of a catalogue copy from fields that a test may change between requests. The
 * four paths named below go through guarded(), which looks the path up in the failing set on each
 * request, so a failure can be turned on and off without registering again. The handlers keep a
 * pointer to this object, so it has to outlive the requests that reach them.
 */
#pragma once

// The service's side of a catalogue copy: price tables, assignments, clients,
// materials and payees, each of which can be made to answer 500.
#include "fake_catalogue.h"
#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace qv::test {

class CatalogueService {
public:
    static inline const QString kTables = QStringLiteral("/api/price-tables");
    static inline const QString kAssignments = QStringLiteral("/api/price-tables/assignments");
    static inline const QString kClients = QStringLiteral("/api/clients");
    static inline const QString kMaterials = QStringLiteral("/api/materials");

    explicit CatalogueService(FakeService &service) {
        service.on("GET", kTables, guarded(kTables, [](const RecordedRequest &) {
                       return FakeReply::json(QJsonObject{{"tables", QJsonArray{}}, {"materialTables", QJsonObject{}}});
                   }));
        service.on("GET", kAssignments, guarded(kAssignments, [](const RecordedRequest &) {
                       return FakeReply::json(QJsonObject{{"assignments", QJsonObject{{"7", "Especial"}}}});
                   }));
        service.on("GET", kClients, guarded(kClients, [this](const RecordedRequest &) {
                       QJsonArray list;
                       for (const QJsonObject &c : clients) {
                           list.append(c);
                       }
                       return FakeReply::json(list);
                   }));
        service.on("GET", kMaterials, guarded(kMaterials, [this](const RecordedRequest &r) {
                       // Builds the material handler anew for each request, so a changed
                       // materialCount shows in the next answer.
                       return fakeMaterialCatalogue(materialCount)(r);
                   }));
        service.on("GET", "/api/usuarios-pagamento", FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
        service.on("GET", "/api/pagamentos-dados", FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    }

    QSet<QString> failing;
    int materialCount = 3;
    // Client 2 carries the unknown supplier's name in capitals and with blanks around it, so a
    // copy has to see past both to recognise it.
    QList<QJsonObject> clients = {QJsonObject{{"id", "7"}, {"nome", "Ferro Velho Silva"}},
                                  QJsonObject{{"id", "2"}, {"nome", "  NÃO IDENTIFICADO "}}};

private:
    FakeHandler guarded(const QString &path, FakeHandler handler) {
        // path and handler are copied into the closure, because the parameters are gone when a
        // request arrives.
        return [this, path, handler](const RecordedRequest &r) {
            if (failing.contains(path)) {
                return FakeReply::json(QJsonObject{{"error", "falhou"}}, 500);
            }
            return handler(r);
        };
    }
};

}  // namespace qv::test
