#pragma once

// What the orders analytics benchmarks run over: one fake service on this
// program's own loopback block for the whole run, holding 5,000 loyalty
// accounts, 2,000 supplier behaviour rows and 5,000 purchases of one month
// (10 pages of 500), a session signed in, and the helpers that wait for a
// frame to be painted.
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
#include <QEvent>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qv::bench {

inline constexpr int kOaLoyaltyAccounts = 5000;
inline constexpr int kOaBehaviourRows = 2000;
inline constexpr int kOaFlowPurchases = 5000;
inline constexpr int kOaFlowPageSize = 500;

inline const QString kOaLoyaltyPath = QStringLiteral("/api/orders/client-fidelizacao");
inline const QString kOaBehaviourPath = QStringLiteral("/api/fornecedores/comportamento");
inline const QString kOaOrdersPath = QStringLiteral("/api/orders");

// The instant of the whole run: 20 February 2028, 15:00, so "Mês" is the
// whole of February and every purchase lies in it.
inline QDateTime oaBenchNow() { return QDateTime(QDate(2028, 2, 20), QTime(15, 0)); }

// The run's clock, installed once and left in place.
inline void oaInstallClock() {
    static FakeClock clock(oaBenchNow());
    static ScopedClock installed(&clock);
}

// Names of a yard's counterparties: a first name, a middle and a surname from
// small lists, with a number, so searches for a surname keep a share of them.
inline QString oaBenchName(int i) {
    static const char *const kFirst[] = {"Ana", "Bruno", "Carla", "Diego", "Elaine", "Fabio", "Gisele", "Hugo",
                                         "Iara", "Joao", "Karina", "Luiz", "Marta", "Nelson", "Otavio", "Paula"};
    static const char *const kLast[] = {"Silva",  "Souza",   "Oliveira", "Lima",    "Pereira", "Costa",
                                        "Rodrigues", "Almeida", "Nascimento", "Araujo", "Ferreira", "Barbosa"};
    return QStringLiteral("%1 %2 de %3 %4")
        .arg(QLatin1String(kFirst[i % 16]), QLatin1String(kLast[(i / 16) % 12]), QLatin1String(kLast[(i * 7) % 12]))
        .arg(i);
}

// The loyalty answer: the summary and 5,000 accounts of every class (and a
// few of none), in the service's own order (by id, not the tab's).
inline QByteArray oaLoyaltyAnswer() {
    static const char *const kStatus[] = {"fiel", "Fidelizado", "em_risco", "inativo", "em_observacao", "Observacao"};
    QJsonArray lista;
    int fieis = 0;
    int risco = 0;
    int inativos = 0;
    int observacao = 0;
    for (int i = 0; i < kOaLoyaltyAccounts; ++i) {
        const QString status = i % 97 == 0 ? QStringLiteral("Em observação") : QLatin1String(kStatus[i % 6]);
        switch (i % 6) {
            case 0:
            case 1: ++fieis; break;
            case 2: ++risco; break;
            case 3: ++inativos; break;
            default: ++observacao; break;
        }
        lista.append(QJsonObject{
            {"id", i + 1},
            {"nome", oaBenchName((i * 7919) % 10007)},
            {"fidelizacao", status},
            {"qtdPedidos", 1 + (i * 13) % 240},
            {"valorTotal", ((i * 7349) % 2000000) / 100.0},
            {"dataCadastro", QDate(2022, 1, 1).addDays(i % 2000).toString(Qt::ISODate) + QStringLiteral("T10:00:00")},
            {"ultimaMovimentacao", QDate(2028, 2, 19).addDays(-(i % 400)).toString(Qt::ISODate)}});
    }
    const QJsonObject resumo{{"totalBase", kOaLoyaltyAccounts},
                             {"fieis", fieis},
                             {"emRisco", risco},
                             {"inativos", inativos},
                             {"emObservacao", observacao}};
    return QJsonDocument(QJsonObject{{"resumo", resumo}, {"lista", lista}}).toJson(QJsonDocument::Compact);
}

// The behaviour answer: 2,000 suppliers and clients with their own rhythm,
// computed by the service days ago (so the tab brings every row to today),
// some without history or with too few purchases.
inline QByteArray oaBehaviourAnswer() {
    QJsonArray lista;
    const QDate today = oaBenchNow().date();
    for (int i = 0; i < kOaBehaviourRows; ++i) {
        const int purchases = i % 23 == 0 ? 0 : (i % 11 == 0 ? 1 : 2 + (i * 7) % 60);
        const double rhythm = 3 + (i * 17) % 40 + (i % 4) * 0.25;
        QJsonObject row{{"nome", oaBenchName((i * 4091) % 10007)},
                        {"entidadeTipo", i % 3 == 0 ? "cliente" : "pagamento"},
                        {"entidadeId", i + 1},
                        {"qtdComprasAnalisadas", purchases},
                        {"freqMediaDias", rhythm},
                        {"freqMedianaDias", rhythm - 0.5},
                        {"diasSemNegociar", (i * 3) % 90},
                        {"indice", 1.0},
                        {"confiabilidade", purchases > 10 ? "alta" : "media"},
                        {"status", "normal"},
                        {"calculadoEm", today.addDays(-3).toString(Qt::ISODate)}};
        if (purchases > 0) {
            row.insert("ultimaCompra", today.addDays(-((i * 29) % 120)).toString(Qt::ISODate));
        }
        lista.append(row);
    }
    return QJsonDocument(QJsonObject{{"lista", lista}, {"resumo", QJsonObject{{"total", kOaBehaviourRows}}}})
        .toJson(QJsonDocument::Compact);
}

// The month's 5,000 purchases (and, among them, a few sales and blank types
// that the tab drops), spread over February 2028 at every hour of the day.
inline QJsonArray oaFlowRows() {
    static const char *const kTypes[] = {"compra", "COMPRA", "Entrada", "purchase"};
    QJsonArray rows;
    const QDateTime first(QDate(2028, 2, 1), QTime(0, 0));
    for (int i = 0; i < kOaFlowPurchases; ++i) {
        // 29 days of 86,400 s spread by a stride prime to the span.
        const qint64 second = (static_cast<qint64>(i) * 1'000'003LL) % (29LL * 86'400LL);
        QJsonObject row{{"orderNumber", QString::number(100000 + i)},
                        {"type", i % 50 == 0 ? QStringLiteral("venda") : QLatin1String(kTypes[i % 4])},
                        {"timestamp", first.addSecs(second).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                        {"usuario", QStringLiteral("op%1").arg(i % 5)},
                        {"clientName", oaBenchName(i % 700)},
                        {"total", (i * 37) % 90000 / 10.0}};
        rows.append(row);
    }
    return rows;
}

// The orders pages of the month, by offset, as the service writes them.
inline QList<QByteArray> oaFlowPages() {
    const QJsonArray rows = oaFlowRows();
    QList<QByteArray> pages;
    for (int offset = 0; offset < rows.size(); offset += kOaFlowPageSize) {
        QJsonArray page;
        for (int i = offset; i < qMin<qsizetype>(rows.size(), offset + kOaFlowPageSize); ++i) {
            page.append(rows.at(i));
        }
        const bool more = offset + kOaFlowPageSize < rows.size();
        pages.append(QJsonDocument(QJsonObject{{"data", page}, {"meta", QJsonObject{{"has_more", more}}}})
                         .toJson(QJsonDocument::Compact));
    }
    return pages;
}

// The fake service of the whole run, on an address of this program's own
// loopback block, with the session signed in.
inline test::FakeService *oaBenchService() {
    static test::FakeService *fake = [] {
        oaInstallClock();
        auto *created = new test::FakeService;
        created->answerWithoutDelay();
        created->startOn(QHostAddress(test::ownLoopbackIp(1)));
        created->setFallback(
            [](const test::RecordedRequest &) { return test::FakeReply::json(QJsonObject{}, 404); });
        test::FakeReply loyalty;
        loyalty.body = oaLoyaltyAnswer();
        created->on(QStringLiteral("GET"), kOaLoyaltyPath, loyalty);
        test::FakeReply behaviour;
        behaviour.body = oaBehaviourAnswer();
        created->on(QStringLiteral("GET"), kOaBehaviourPath, behaviour);
        created->on(QStringLiteral("GET"), kOaOrdersPath,
                    [pages = oaFlowPages()](const test::RecordedRequest &r) {
                        const int offset = r.query.queryItemValue(QStringLiteral("offset")).toInt();
                        test::FakeReply reply;
                        reply.body = pages.value(offset / kOaFlowPageSize,
                                                 QByteArray(R"({"data":[],"meta":{"has_more":false}})"));
                        return reply;
                    });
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

inline bool oaWaitUntil(const std::function<bool()> &condition) { return benchWaitUntil(condition); }
using OaPaintCounter = BenchPaintCounter;

// Runs the event loop as the program does until the work is done (`done`,
// none for work already done) and the window has drawn the frame that
// follows it: the posted updates, the views' delayed layouts and the updates
// those leave, until a pass of the loop after the work paints the watched
// widget no more. `before` is the watched widget's paint count when the work
// began. Returns the nanoseconds of `timer` at the end of the last pass that
// painted the widget, or -1 when the work did not end, or did not paint the
// widget, within 10 s.
inline qint64 oaSettleFrame(const OaPaintCounter &watched, int before, const QElapsedTimer &timer,
                            const std::function<bool()> &done = {}) {
    int seen = watched.paints();
    qint64 paintedAt = seen != before ? timer.nsecsElapsed() : -1;
    bool finished = !done || done();
    while (timer.elapsed() < 10'000) {
        if (finished) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents(QEventLoop::AllEvents);
        } else {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        const bool painted = watched.paints() != seen;
        if (painted) {
            seen = watched.paints();
            paintedAt = timer.nsecsElapsed();
        }
        if (finished && !painted && seen != before) {
            return paintedAt;
        }
        finished = finished || done();
    }
    return -1;
}

}  // namespace qv::bench
