/*
 * Derives items, categories and movements from their index, so ids match across the three lists
 * without a lookup. Benchmarks either take the movements directly as JSON objects or reach them
 * through the fake service, which sends the same rows as text. The service is set up on first use
 * together with the session, so a benchmark must call it before it builds a widget that reads from
 * the network. Apart from the date, which is the current day, the data is the same in each run.
 */
#pragma once

// The yard the supplies benchmarks read: 2,000 supply items, 50,000 stock
// movements of today among them (exits of every kind to 300 employees, and
// entries), served by one fake service on loopback to a signed-in session.
#include "../support/bench_widget_waits.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "test_environment.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "utils/access/permission_service.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <functional>

namespace supplies_bench {

// Movements take item ids 1 to 2,000 in turn, so 50,000 movements give each item 25. As 2,000 is a
// multiple of 10 and of 5, the movements of one item share their type and quantity: item 1 has
// only entries of 1.
constexpr int kItems = 2000;
constexpr int kMovements = 50000;
constexpr int kEmployees = 300;
// An inline variable is one object for the whole program, however many sources include this
// header.
inline const QString kMovementsPath = QStringLiteral("/api/supplies/stock/movements");

inline QString employeeName(int i) { return QStringLiteral("Colaborador %1 da Silva").arg(i); }

// Movement i: a tenth are entries, the rest exits to employees, consumption
// and adjustments; every moment is today, so any default period lists them.
inline QJsonObject movement(int i) {
    const QDateTime start(QDate::currentDate(), QTime(0, 0));
    // The order of the tests decides: 30 is a multiple of 10 and of 3 and is "COMPRA", 21 is
    // "CONSUMO" before 7 is tried, 7 is "AJUSTE" and 1 is a delivery. The type below repeats the
    // first test, so "ENTRADA" and "COMPRA" go together.
    const QString origem = i % 10 == 0 ? QStringLiteral("COMPRA")
                           : i % 3 == 0 ? QStringLiteral("CONSUMO")
                           : i % 7 == 0 ? QStringLiteral("AJUSTE")
                                        : QStringLiteral("EPI_FUNCIONARIO");
    // The seconds stay below 80,000, short of the 86,400 in a day, so the date can't roll over.
    // Movement 49,999, the last, falls at 13:53:19.
    QJsonObject row{{"id", i + 1},
                    {"item_id", 1 + i % kItems},
                    {"tipo", i % 10 == 0 ? "ENTRADA" : "SAIDA"},
                    {"quantidade", 1 + i % 5},
                    {"origem", origem},
                    {"usuario_login", "almoxarife"},
                    {"item_nome", QStringLiteral("Item de suprimento %1").arg(1 + i % kItems)},
                    {"data_movimentacao",
                     start.addSecs(i % 80000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
    // Only deliveries name an employee. Movement 3,007 is in block 300, and 300 % 300 is 0, so it
    // starts over at employee 1, whose number is 1001.
    if (origem == QLatin1String("EPI_FUNCIONARIO")) {
        // By blocks of ten movements, so every employee receives deliveries.
        const int employee = 1 + (i / 10) % kEmployees;
        row.insert("codigo_funcionario", employee);
        row.insert("funcionario_nome", employeeName(employee));
        row.insert("matricula_ponto", QString::number(1000 + employee));
    }
    return row;
}

// Builds all 50,000 rows at each call; a caller that needs them more than once should keep the
// list.
inline QList<QJsonObject> movements() {
    QList<QJsonObject> rows;
    rows.reserve(kMovements);
    for (int i = 0; i < kMovements; ++i) {
        rows.append(movement(i));
    }
    return rows;
}

inline QByteArray movementsBody() {
    QJsonArray rows;
    for (const QJsonObject &row : movements()) {
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// Ids run from 1 to 2,000 to cover those of the movements, and the names are formed in the same
// way. Categories are 1 + i % 13, from 1 to 13, the ids that categoriesBody() lists.
inline QByteArray itemsBody() {
    QJsonArray rows;
    for (int i = 1; i <= kItems; ++i) {
        rows.append(QJsonObject{{"id", i},
                                {"nome", QStringLiteral("Item de suprimento %1").arg(i)},
                                {"categoria_id", 1 + i % 13},
                                {"unidade", i % 4 == 0 ? "PAR" : "UN"},
                                {"controla_estoque", true},
                                {"ativo", true}});
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

inline QByteArray categoriesBody() {
    QJsonArray rows;
    for (int i = 1; i <= 13; ++i) {
        rows.append(QJsonObject{{"id", i}, {"nome", QStringLiteral("Categoria %1").arg(i)}, {"ativo", true}});
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// Being inline, the function shares its static pointer across the program: one service, set up
// once and never deleted. The three bodies are built during that first call, so call it before
// timing starts.
inline qv::test::FakeService *service() {
    static qv::test::FakeService *fake = [] {
        auto *created = new qv::test::FakeService;
        created->answerWithoutDelay();
        created->start();
        created->on("GET", kMovementsPath, qv::test::FakeReply{.body = movementsBody()});
        created->on("GET", "/api/supplies/items", qv::test::FakeReply{.body = itemsBody()});
        created->on("GET", "/api/supplies/categories", qv::test::FakeReply{.body = categoriesBody()});
        qv::setApiBaseUrlOverride(created->baseUrl());
        qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
            std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
        qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                                  24 * 3600);
        qv::permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
        qv::test::signInTestUser(1, QStringLiteral("bench"), QStringLiteral("master"));
        return created;
    }();
    return fake;
}

// The default limit is 20 seconds. Check the result, since the wait may end with the condition
// still false.
inline bool waitUntil(const std::function<bool()> &condition, int ms = 20'000) {
    return qv::bench::benchWaitUntil(condition, ms);
}
using PaintCounter = qv::bench::BenchPaintCounter;

}  // namespace supplies_bench
