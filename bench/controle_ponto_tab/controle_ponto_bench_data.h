#pragma once

// The month the time-clock tab's benchmarks run over: 20 active employees
// with a CPF on the clock and 500 punches of theirs spread over the last 30
// days (25 each, four a working day a few minutes off the 08:00, 12:00-13:00,
// 18:00 journey, some repeated within a minute, every 37th invalidated),
// served by the fake service on loopback, and the tab's controller loaded
// with them for the custom period of those 30 days.
#include "fake_service.h"
#include "seeded_yard_employees.h"
#include "seeded_yard_time_clocks.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/controller/controle_ponto_controller.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace qv::bench {

inline constexpr int kControlePontoBenchEmployees = 20;
inline constexpr int kControlePontoBenchPunches = 500;
inline constexpr int kControlePontoBenchDays = 30;

inline QString controlePontoBenchCpf(int employee) {
    return QStringLiteral("%1").arg(20000000000LL + employee * 7919LL, 11, 10, QLatin1Char('0'));
}

inline QDate controlePontoBenchFirstDay() {
    return Clock::current().now().date().addDays(-(kControlePontoBenchDays - 1));
}

inline QList<QJsonObject> controlePontoBenchEmployees() {
    QList<QJsonObject> out;
    for (int e = 0; e < kControlePontoBenchEmployees; ++e) {
        out.append(QJsonObject{{"codigo", 100 + e},
                               {"nome", QStringLiteral("Colaborador %1 da Silva").arg(e)},
                               {"cpf_cnpj", controlePontoBenchCpf(e)},
                               {"status", "ATIVO"},
                               {"ativo", true},
                               {"periodicidade_pagamento", "mensal"}});
    }
    return out;
}

// 25 punches per employee: six days of four and one more, the days spread
// over the month and different for each employee.
inline QList<QJsonObject> controlePontoBenchPunches() {
    static const int kBase[] = {8 * 60, 12 * 60, 13 * 60, 18 * 60};
    const QDate first = controlePontoBenchFirstDay();
    const int perEmployee = kControlePontoBenchPunches / kControlePontoBenchEmployees;
    QList<QJsonObject> out;
    int nsr = 1;
    for (int e = 0; e < kControlePontoBenchEmployees; ++e) {
        for (int k = 0; k < perEmployee; ++k) {
            const int d = ((k / 4) * 5 + e) % kControlePontoBenchDays;
            const int p = k % 4;
            int minute = kBase[p] + ((e * 7 + d * 3 + p * 5) % 25) - 12;
            const bool repeated = nsr % 23 == 0;
            if (repeated) {
                minute = kBase[(p + 3) % 4] + ((e * 7 + d * 3 + ((p + 3) % 4) * 5) % 25) - 12;
            }
            QJsonObject punch{
                {"nsr", nsr},
                {"cpf_ponto", controlePontoBenchCpf(e)},
                {"nome_funcionario", QStringLiteral("Colaborador %1 da Silva").arg(e)},
                {"data_hora", QStringLiteral("%1 %2:%3:%4")
                                  .arg(first.addDays(d).toString(QStringLiteral("yyyy-MM-dd")))
                                  .arg(minute / 60, 2, 10, QLatin1Char('0'))
                                  .arg(minute % 60, 2, 10, QLatin1Char('0'))
                                  .arg(repeated ? 40 : 0, 2, 10, QLatin1Char('0'))},
                {"modo_identificacao", nsr % 2 ? "1" : "2"},
                {"origem", "rep"},
            };
            if (nsr % 37 == 0) {
                punch.insert(QStringLiteral("status"), QStringLiteral("INVALIDADO"));
            }
            out.append(punch);
            ++nsr;
        }
    }
    return out;
}

// The fake service of the whole run, holding the month. No clock is
// registered, so no connection check leaves the program.
inline test::FakeService *controlePontoBenchService() {
    static test::FakeService *fake = [] {
        auto *created = new test::FakeService;
        created->answerWithoutDelay();
        created->start();
        test::seedYardTimeClocks(*created);
        created->on(QStringLiteral("GET"), QStringLiteral("/api/ponto/dispositivos"),
                    test::FakeReply::json(QJsonObject{{"items", QJsonArray()}}));
        test::seedYardEmployees(*created)->employees = controlePontoBenchEmployees();
        setApiBaseUrlOverride(created->baseUrl());
        AppScope::root().overrideInstance<MachineIdSource>(
            std::make_shared<test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
        test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                              24 * 3600);
        return created;
    }();
    return fake;
}

// A controller loaded with the month; false when the service's answer was
// not the month whole. The punches are uploaded on the first call. Make the
// controller after controlePontoBenchService(), so its client has the fake's
// address.
inline bool controlePontoBenchLoad(ControlePontoController &controller) {
    static const bool uploaded = [] {
        controlePontoBenchService();
        bool done = false;
        int inserted = 0;
        auto uploading = [](int &out, bool &flag) -> QCoro::Task<> {
            out = co_await SalesLocalDataSource().importPontoRegistros(controlePontoBenchPunches());
            flag = true;
        };
        auto task = uploading(inserted, done);
        while (!done) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return inserted == kControlePontoBenchPunches;
    }();
    if (!uploaded) {
        return false;
    }
    bool done = false;
    auto loading = [](ControlePontoController &c, bool &flag) -> QCoro::Task<> {
        co_await c.carregar();
        co_await c.escolherPeriodoPersonalizado();
        flag = true;
    };
    auto task = loading(controller, done);
    while (!done) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return controller.state().registros.size() == kControlePontoBenchPunches &&
           controller.state().opcoes.size() == kControlePontoBenchEmployees;
}

// The hooks of a benchmark's controller: always on screen, the month as the
// custom period, no HR summary.
inline ControlePontoHooks controlePontoBenchHooks() {
    ControlePontoHooks hooks;
    hooks.naTela = [] { return true; };
    hooks.escolherPeriodo = [](PontoPeriodoRange) -> QCoro::Task<std::optional<PontoPeriodoRange>> {
        const QDate first = controlePontoBenchFirstDay();
        co_return PontoPeriodoRange{QDateTime(first, QTime(0, 0)),
                                    QDateTime(first.addDays(kControlePontoBenchDays - 1), QTime(0, 0))};
    };
    hooks.gestorRh = [] { return false; };
    return hooks;
}

}  // namespace qv::bench
