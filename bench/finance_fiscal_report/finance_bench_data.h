/*
 * Generates a consistent set of finance answers by arithmetic and serves them from a fake service
 * set up once per process. A purchase is known by its index i, from which its order number, payee,
 * time, total and items all follow, so the list, header, batch and payee routes agree without a
 * shared table. Requests travel the other way: a handler turns the order number or cursor it
 * receives back into an index and answers from that. The first call of the service function fixes
 * the clock, registers the routes, points the application at the service and opens the session, so
 * it has to come before any code that loads data.
 */
#pragma once

// What the finance benchmarks run over: one fake service on this program's
// own loopback block for the whole run, holding a day of 2,000 purchases of
// 600 payees (20 keyset pages of 100, the items batch, each order's header
// and payment, each payee) and the "Hoje" tab's reads, a session signed in,
// and the helper that waits for a frame to be painted.
#include "../support/bench_widget_waits.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>

#include <functional>

namespace qv::bench {

// The purchases must stay a whole multiple of the page size, because the page builder fills each
// page to the end without checking the total. Order numbers run from 50000 to 51999.
inline constexpr int kFbPurchases = 2000;
inline constexpr int kFbPayees = 600;
inline constexpr int kFbPageSize = 100;
inline constexpr int kFbFirstNumber = 50000;

inline const QString kFbOrdersPath = QStringLiteral("/api/orders");
inline const QString kFbItemsBatchPath = QStringLiteral("/api/orders/items-batch");
inline const QString kFbSnapshotPath = QStringLiteral("/api/finance/snapshot");
inline const QString kFbPaymentsPath = QStringLiteral("/api/finance/employee-payments");

// The instant of the whole run: 15 March 2027, 17:00; every purchase is of
// that day.
inline QDateTime fbBenchNow() { return QDateTime(QDate(2027, 3, 15), QTime(17, 0)); }
inline QDate fbBenchDay() { return fbBenchNow().date(); }

// Both objects are function statics, so a second call changes nothing. The clock is declared first
// because the installed scope holds its address: statics are destroyed in reverse order, so the
// scope goes before the clock it points to.
inline void fbInstallClock() {
    static FakeClock clock(fbBenchNow());
    static ScopedClock installed(&clock);
}

// The two tables give only 16 x 12 = 192 different pairs, fewer than the payees, so the number at
// the end is what keeps names unique. Payee 17 takes first name 17 % 16 = 1 and last name 17 / 16
// = 1: "Bruno Souza 17".
inline QString fbPayeeName(int payee) {
    static const char *const kFirst[] = {"Ana", "Bruno", "Carla", "Diego", "Elaine", "Fabio", "Gisele", "Hugo",
                                         "Iara", "Joao", "Karina", "Luiz", "Marta", "Nelson", "Otavio", "Paula"};
    static const char *const kLast[] = {"Silva",  "Souza",   "Oliveira", "Lima",    "Pereira", "Costa",
                                        "Rodrigues", "Almeida", "Nascimento", "Araujo", "Ferreira", "Barbosa"};
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(kFirst[payee % 16]), QLatin1String(kLast[(payee / 16) % 12]))
        .arg(payee);
}

// Purchase i's payee: 1 to 600, round the list, so each payee has three or
// four orders spread over the day.
inline int fbPayeeOf(int i) { return 1 + i % kFbPayees; }
// Numbers fall as the index rises: index 0 is 51999 and index 1999 is 50000. The handlers below
// undo this with 51999 minus the number, so both directions must change together.
inline QString fbNumberOf(int i) { return QString::number(kFbFirstNumber + kFbPurchases - 1 - i); }

// A purchase as the orders list writes it, newest first: no payment form nor
// beneficiary, so its payee is read.
inline QJsonObject fbPurchaseRow(int i) {
    // Starts at 16:00 and goes back 25 seconds per purchase. The last one, index 1999, lands at
    // 57600 - 49975 = 7625 s, or 02:07:05, so the whole list stays inside the day and before the
    // fixed clock's 17:00.
    const int second = 16 * 3600 - i * 25;
    return QJsonObject{
        {QStringLiteral("orderNumber"), fbNumberOf(i)},
        {QStringLiteral("type"), QStringLiteral("purchase")},
        {QStringLiteral("supplier"), fbPayeeName(fbPayeeOf(i))},
        {QStringLiteral("pagamento_id"), fbPayeeOf(i)},
        {QStringLiteral("total"), 150.0 + (i % 37) * 12.5},
        {QStringLiteral("timestamp"),
         QDateTime(fbBenchDay(), QTime(0, 0).addSecs(second)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
    };
}

// Its material lines: one to three of eight materials.
inline QJsonArray fbItemsOf(int i) {
    static const char *const kMaterials[] = {"Cobre", "Alumínio", "Ferro", "Latão",
                                             "Bronze", "Inox", "Papelão", "Bateria"};
    QJsonArray items;
    // The step of 3 within 8 materials keeps an order's lines on different materials. Index 2 has
    // 2 % 3 + 1 = 3 lines, at table places 2, 5 and 0: Ferro, Inox and Cobre, with quantities
    // 24.5, 25.5 and 26.5.
    for (int k = 0; k <= i % 3; ++k) {
        items.append(QJsonObject{{QStringLiteral("material"), QLatin1String(kMaterials[(i + k * 3) % 8])},
                                 {QStringLiteral("quantity"), 10.5 + (i * 7 + k) % 90},
                                 {QStringLiteral("valor"), 2.5 + k}});
    }
    return items;
}

// The day's pages by keyset cursor: page p starts after the row whose
// number the previous page's last_id names.
inline QList<QByteArray> fbOrderPages() {
    QList<QByteArray> pages;
    for (int start = 0; start < kFbPurchases; start += kFbPageSize) {
        QJsonArray rows;
        for (int i = start; i < start + kFbPageSize; ++i) {
            rows.append(fbPurchaseRow(i));
        }
        // The cursor is the number of the page's own last row: the first page ends at index 99 and
        // gives 51900. On the page starting at 1900, 2000 < 2000 is false, which ends the paging.
        const QJsonObject meta{{QStringLiteral("has_more"), start + kFbPageSize < kFbPurchases},
                               {QStringLiteral("last_id"), fbNumberOf(start + kFbPageSize - 1).toLongLong()}};
        pages.append(QJsonDocument(QJsonObject{{QStringLiteral("data"), rows}, {QStringLiteral("meta"), meta}})
                         .toJson(QJsonDocument::Compact));
    }
    return pages;
}

// The document number stays at 11 digits for every payee: payee 1 gives 10000007919, and payee 600
// adds only 4,751,400 to the base.
inline QByteArray fbPayeeAnswer(int payee) {
    const QJsonObject data{
        {QStringLiteral("id"), payee},
        {QStringLiteral("nome_completo"), fbPayeeName(payee)},
        {QStringLiteral("cpf_cnpj"), QStringLiteral("%1").arg(10000000000LL + payee * 7919LL)},
        {QStringLiteral("telefone"), QStringLiteral("(11) 9%1").arg(40000000 + payee)},
        {QStringLiteral("pix"),
         QJsonArray{QJsonObject{{QStringLiteral("chave_pix"), QStringLiteral("pix%1@exemplo.com").arg(payee)},
                                {QStringLiteral("principal"), true}}}},
    };
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

inline QJsonObject fbDaySnapshot() {
    return QJsonObject{
        {QStringLiteral("totalPurchases"), 48250.5},
        {QStringLiteral("totalExpenses"), 51200.0},
        {QStringLiteral("totalRevenue"), 73400.0},
        {QStringLiteral("purchasesCount"), kFbPurchases},
        {QStringLiteral("salesCount"), 140},
        {QStringLiteral("recuperadosSalesCount"), 12},
        {QStringLiteral("expenseBreakdown"), QJsonObject{{QStringLiteral("Suprimentos"), 2949.5}}},
        {QStringLiteral("revenueBreakdown"),
         QJsonObject{{QStringLiteral("Venda sucata"), 61000.0}, {QStringLiteral("Recuperado"), 12400.0}}},
        {QStringLiteral("revenueTrend"),
         QJsonArray{QJsonObject{{QStringLiteral("label"), QStringLiteral("2027-01")}, {QStringLiteral("total"), 910000}},
                    QJsonObject{{QStringLiteral("label"), QStringLiteral("2027-02")}, {QStringLiteral("total"), 880000}},
                    QJsonObject{{QStringLiteral("label"), QStringLiteral("2027-03")}, {QStringLiteral("total"), 420000}}}},
    };
}

// The dates are written out as text, so they have to be moved by hand if the run's instant
// changes. Values go from 120 to 159.
inline QJsonArray fbEmployeePayments() {
    QJsonArray payments;
    for (int i = 0; i < 40; ++i) {
        payments.append(QJsonObject{{QStringLiteral("codigo"), i + 1},
                                    {QStringLiteral("valor"), 120 + i},
                                    {QStringLiteral("data"), QStringLiteral("2027-03-15 08:00:00")},
                                    {QStringLiteral("data_pagamento"), QStringLiteral("2027-03-15 09:30:00")}});
    }
    return payments;
}

// The fake service of the whole run, on an address of this program's own
// loopback block, with the session signed in.
inline test::FakeService *fbBenchService() {
    // Runs once; the service is never deleted, so the returned pointer stays valid to the end of
    // the process. The clock goes in first, so that all the later setup already sees the fixed
    // instant.
    static test::FakeService *fake = [] {
        fbInstallClock();
        auto *created = new test::FakeService;
        created->answerWithoutDelay();
        created->startOn(QHostAddress(test::ownLoopbackIp(1)));
        // A path with no route of its own gets a 404 with an empty object.
        created->setFallback(
            [](const test::RecordedRequest &) { return test::FakeReply::json(QJsonObject{}, 404); });

        // The pages are built once, when the route is registered, and kept in the handler, so a
        // request costs a lookup and not the making of 100 rows.
        created->on(QStringLiteral("GET"), kFbOrdersPath, [pages = fbOrderPages()](const test::RecordedRequest &r) {
            int page = 0;
            const QString lastId = r.query.queryItemValue(QStringLiteral("last_id"));
            if (!lastId.isEmpty()) {
                // Turns the cursor back into the index of the last row already sent, then into the
                // next page: 51900 gives index 99 and page 100 / 100 = 1. Without a cursor the
                // page stays 0.
                const int after = kFbFirstNumber + kFbPurchases - 1 - lastId.toInt();
                page = (after + 1) / kFbPageSize;
            }
            test::FakeReply reply;
            // A cursor at the very last row, 50000, gives page 20, past the end of the list;
            // value() then returns the empty page with no more to come.
            reply.body = pages.value(page, QByteArray(R"({"data":[],"meta":{"has_more":false}})"));
            return reply;
        });
        // One order's header and its payment; the later batch route takes
        // precedence over this prefix.
        created->on(QStringLiteral("GET"), QStringLiteral("/api/orders/*"), [](const test::RecordedRequest &r) {
            // The prefix route also catches paths that are not a numeric order or its payment, and
            // those are turned away here with a 404. The second group is empty for a header and
            // "/payment" for a payment.
            static const QRegularExpression header(QStringLiteral("^/api/orders/(\\d+)(/payment)?$"));
            const auto m = header.match(r.path);
            if (!m.hasMatch()) {
                return test::FakeReply::json(QJsonObject{}, 404);
            }
            if (!m.captured(2).isEmpty()) {
                return test::FakeReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("pendente")}});
            }
            // Expects a number taken from the orders list, as the range is not checked. The header
            // is the list's own row with the operator added, so the two cannot disagree.
            const int i = kFbFirstNumber + kFbPurchases - 1 - m.captured(1).toInt();
            QJsonObject row = fbPurchaseRow(i);
            row.insert(QStringLiteral("operador"), QStringLiteral("caixa1"));
            return test::FakeReply::json(row);
        });
        {
            QJsonObject batch;
            // The body holds the items of all 2,000 orders, keyed by order number, and is the same
            // whichever orders the request names.
            for (int i = 0; i < kFbPurchases; ++i) {
                batch.insert(fbNumberOf(i), fbItemsOf(i));
            }
            test::FakeReply reply;
            reply.body = QJsonDocument(batch).toJson(QJsonDocument::Compact);
            created->on(QStringLiteral("POST"), kFbItemsBatchPath, reply);
        }
        created->on(QStringLiteral("GET"), QStringLiteral("/api/usuarios-pagamento/*"),
                    [](const test::RecordedRequest &r) {
                        test::FakeReply reply;
                        // The path starts with a slash, so section 0 is empty and the payee's
                        // number is section 3: "/api/usuarios-pagamento/17" gives 17.
                        reply.body = fbPayeeAnswer(r.path.section(QLatin1Char('/'), 3, 3).toInt());
                        return reply;
                    });

        created->on(QStringLiteral("GET"), kFbSnapshotPath, test::FakeReply::json(fbDaySnapshot()));
        created->on(QStringLiteral("GET"), kFbPaymentsPath, test::FakeReply::json(fbEmployeePayments()));
        // These two answer with empty lists, since without a route they would fall to the 404
        // above.
        created->on(QStringLiteral("GET"), QStringLiteral("/api/materials"), test::FakeReply::json(QJsonArray{}));
        created->on(QStringLiteral("GET"), QStringLiteral("/api/finance/client-entries"),
                    test::FakeReply::json(QJsonArray{}));

        // The application is pointed at the service only after every route is registered, so no
        // early request can meet the fallback. The address itself is known from startOn() above.
        setApiBaseUrlOverride(created->baseUrl());
        AppScope::root().overrideInstance<MachineIdSource>(
            std::make_shared<test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
        test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1005"), QStringLiteral("key-bench"),
                              24 * 3600);
        AppScope::root().beginSession();
        return created;
    }();
    return fake;
}

// Works from nanoseconds to keep the fraction that elapsed() drops: 2,500,000 ns is 2.5 ms, not 2.
inline double fbMs(const QElapsedTimer &timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

}  // namespace qv::bench
