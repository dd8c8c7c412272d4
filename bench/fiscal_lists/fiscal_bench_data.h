/*
 * Builds a fixed set of fiscal rows and prepares the process so that screens can load the
 * materials over HTTP as a signed-in user. The row builders depend on the index alone, so every
 * run sees the same data. Materials travel as one JSON body through the fake service, while
 * documents are returned as objects for a benchmark to feed to a model itself. Code that loads
 * from the service has to call service() first, since that call redirects the API address and
 * signs the user in.
 */
#pragma once

// The tenant the fiscal benchmarks read: 5,000 materials with their fiscal
// state and 5,000 issued documents, the materials served by one fake service
// on loopback to a signed-in session.
#include "../support/bench_widget_waits.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace fiscal_bench {

// Both the size of the generated data and the count the benchmarks check against, so a list that
// lost rows stops the run.
constexpr int kRows = 5000;

// Material i: a third configured, a third pending, the rest neither.
inline QJsonObject material(int i) {
    // The remainder by 3 sets the state: of 5,000 rows, 1,667 are configured, 1,667 pending and
    // 1,666 neither, and only configured ones have an ncm. natureza_id is a number on even rows
    // and a string on odd ones, so readers meet both JSON forms: row 2 gives 3, row 3 gives "4".
    return QJsonObject{{"material_id", i + 1},
                       {"codigo", QStringLiteral("M%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                       {"descricao", QStringLiteral("Sucata de material %1").arg(i + 1)},
                       {"ncm", i % 3 == 0 ? QJsonValue(QStringLiteral("74040000")) : QJsonValue()},
                       {"cfop_saida", QStringLiteral("5102")},
                       {"csosn", QStringLiteral("102")},
                       {"unidade_fiscal", QStringLiteral("KG")},
                       {"natureza_id", i % 2 == 0 ? QJsonValue(1 + i % 7) : QJsonValue(QString::number(1 + i % 7))},
                       {"origem", 0},
                       {"configurado", i % 3 == 0},
                       {"pendente", i % 3 == 1}};
}

inline QByteArray materiaisBody() {
    QJsonArray items;
    for (int i = 0; i < kRows; ++i) {
        items.append(material(i));
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

inline QJsonObject documento(int i) {
    static const char *const kStatus[] = {"autorizado", "rejeitado", "cancelado", "pendente"};
    // The access key is four fixed digits and the index padded with zeros to 40, 44 in all, and
    // differs for each row. Row 5 has id 6, number 1005, order "5005" and status "rejeitado".
    return QJsonObject{{"id", i + 1},
                       {"numero", 1000 + i},
                       {"serie", 1},
                       {"status", kStatus[i % 4]},
                       {"numero_pedido", QString::number(5000 + i)},
                       {"chave_acesso", QStringLiteral("3525%1").arg(i, 40, 10, QLatin1Char('0'))},
                       {"mock", i % 2 == 0}};
}

inline qv::test::FakeService *service() {
    // The initializer runs on the first call only; later calls return the same service, which is
    // never deleted and so lasts until the process ends.
    static qv::test::FakeService *fake = [] {
        auto *created = new qv::test::FakeService;
        created->answerWithoutDelay();
        created->start();
        created->on("GET", "/api/fiscal/materiais", qv::test::FakeReply{.body = materiaisBody()});
        created->on("GET", "/api/fiscal/naturezas",
                    qv::test::FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 1}, {"nome", "Venda"}}}}}));
        // Comes after start(), once the service is listening and has its replies registered.
        qv::setApiBaseUrlOverride(created->baseUrl());
        qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
            std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
        qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                                  24 * 3600);
        qv::test::signInTestUser(1, QStringLiteral("bench"), QStringLiteral("master"));
        return created;
    }();
    return fake;
}

inline bool waitUntil(const std::function<bool()> &condition, int ms = 20'000) {
    return qv::bench::benchWaitUntil(condition, ms);
}

}  // namespace fiscal_bench
