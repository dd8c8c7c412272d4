#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/utils/money_cents.h"
#include "presentation/features/employees/widgets/employee_payment_suggestion_dialog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

struct PagamentoAberto {
    QString nome;
    double valor = 0;
    QDateTime data;
};

QJsonObject batida(const QString &dataHora) { return {{u"data_hora"_s, dataHora}}; }

QJsonObject adiantamento(const QString &data, double valor) {
    return {{u"tipo"_s, u"Adiantamentos"_s}, {u"data_pagamento"_s, data}, {u"valor"_s, valor}};
}

class EmployeePaymentSuggestionFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // Pay by the day, due on Saturdays: on Friday 7 March 2025 the period
        // is the working week from Monday 3 to Friday 7.
        service.on(u"GET"_s, u"/api/employees/7/regra-pagamento"_s,
                   FakeReply::json(QJsonObject{{u"regra"_s, QJsonObject{{u"periodicidade"_s, u"semanal"_s},
                                                                        {u"tipo_remuneracao"_s, u"diaria"_s},
                                                                        {u"dia_semana_pagamento"_s, 6}}}}));
        service.on(u"GET"_s, u"/api/ponto/jornada"_s, FakeReply::json(QJsonObject{}, 404));
        service.on(u"GET"_s, u"/api/ponto/escala"_s, FakeReply::json(QJsonObject{}, 404));
        service.on(u"GET"_s, u"/api/ponto/registros"_s,
                   FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{batida(u"2025-03-05 08:00:00"_s),
                                                                       batida(u"2025-03-05 12:00:00"_s),
                                                                       batida(u"sem hora"_s),
                                                                       batida(u"2025-03-05 13:00:00"_s),
                                                                       batida(u"2025-03-05 18:00:00"_s)}}}));
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    EmployeePaymentSuggestionInput diarista() {
        EmployeePaymentSuggestionInput input;
        input.codigo = 7;
        input.nome = u"Rui Barbosa"_s;
        input.status = u"ATIVO"_s;
        input.salarioBase = 120;
        input.periodicidade = u"semanal"_s;
        input.tipoRemuneracao = u"diaria"_s;
        input.pagamentos = {adiantamento(u"2025-03-03 09:15:00"_s, 50), adiantamento(u"2025-02-28 10:00:00"_s, 80),
                            QJsonObject{{u"tipo"_s, u"Salário"_s}, {u"data_pagamento"_s, u"2025-03-01 10:00:00"_s},
                                        {u"valor"_s, 600}}};
        return input;
    }

    void sugerir(EmployeePaymentSuggestionInput input) {
        running.emplace(sugerirValorPeloPonto(&window, SalesLocalDataSource(), std::move(input),
                                              [this](const QString &nome, double valor, const QDateTime &data) {
                                                  aberto = PagamentoAberto{nome, valor, data};
                                              }));
    }

    int timeClockRequests() const {
        return service.count(u"GET"_s, u"/api/employees/7/regra-pagamento"_s) +
               service.count(u"GET"_s, u"/api/ponto/registros"_s);
    }

    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(15, 30))};
    ScopedClock usingClock{&clock};
    QWidget window;
    std::optional<QCoro::Task<>> running;
    std::optional<PagamentoAberto> aberto;
};

}  // namespace

// Wednesday worked 08:00-12:00 and 13:00-18:00 at 120 a day, less the advance
// of Monday; the advance of the Friday before lies outside the week. Taking
// the amount opens the payment with it and today at midnight.
TEST_F(EmployeePaymentSuggestionFlowTest, DailyRateLessTheWeeksAdvanceOpensThePayment) {
    sugerir(diarista());
    QPointer<QuarvDialogRoute> route = waitForRoute(EmployeePaymentSuggestionTexts::kTitulo);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Valor sugerido: "_s + brlCurrencyText(70)));
    EXPECT_TRUE(routeShows(route, u"Adiantamentos no periodo: -"_s + brlCurrencyText(50)));
    EXPECT_TRUE(routeShows(route, u"Periodo: 03/03/2025 - 07/03/2025"_s));
    EXPECT_TRUE(routeShows(route, u"Detalhe por dia:"_s));

    const RecordedRequest punches = service.lastRequest(u"GET"_s, u"/api/ponto/registros"_s);
    EXPECT_EQ(punches.query.queryItemValue(u"data_inicio"_s, QUrl::FullyDecoded), u"2025-03-03 00:00:00"_s);
    EXPECT_EQ(punches.query.queryItemValue(u"data_fim"_s, QUrl::FullyDecoded), u"2025-03-07 23:59:59"_s);
    EXPECT_EQ(punches.query.queryItemValue(u"limit"_s), u"500"_s);
    EXPECT_EQ(punches.query.queryItemValue(u"codigo_funcionario"_s), u"7"_s);
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/ponto/escala"_s).query.queryItemValue(u"codigo_funcionario"_s),
              u"7"_s);
    // The suggestion only reads.
    for (const RecordedRequest &request : service.requests()) {
        EXPECT_EQ(request.method, u"GET"_s) << request.path.toStdString();
    }

    QAbstractButton *usar = findButton(route, EmployeePaymentSuggestionTexts::kUsar);
    ASSERT_TRUE(usar);
    clickThroughWindow(usar);
    ASSERT_TRUE(waitUntil([this] { return aberto.has_value(); }));
    EXPECT_EQ(aberto->nome, u"Rui Barbosa"_s);
    EXPECT_DOUBLE_EQ(aberto->valor, 70);
    EXPECT_EQ(aberto->data, QDateTime(QDate(2025, 3, 7), QTime(0, 0)));
}

// "Cancelar" and a tap outside both close without opening the payment.
TEST_F(EmployeePaymentSuggestionFlowTest, DismissingTheSuggestionOpensNothing) {
    for (const bool pelaBarreira : {false, true}) {
        aberto.reset();
        sugerir(diarista());
        QPointer<QuarvDialogRoute> route = waitForRoute(EmployeePaymentSuggestionTexts::kTitulo);
        ASSERT_TRUE(route);
        if (pelaBarreira) {
            tapBarrier(route);
        } else {
            clickThroughWindow(findButton(route, EmployeePaymentSuggestionTexts::kCancelar));
        }
        ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
        ASSERT_TRUE(waitUntil([this] { return running->isReady(); }));
        EXPECT_FALSE(aberto.has_value()) << pelaBarreira;
    }
}

// Without code nothing happens; without a salary base (none, 0, negative) the
// message to register one, and the time clock is not asked.
TEST_F(EmployeePaymentSuggestionFlowTest, NoCodeOrNoSalaryBaseAsksNothing) {
    EmployeePaymentSuggestionInput semCodigo = diarista();
    semCodigo.codigo = 0;
    sugerir(semCodigo);
    ASSERT_TRUE(waitUntil([this] { return running->isReady(); }));
    EXPECT_FALSE(lastFeedback().has_value());

    for (const std::optional<double> salario : {std::optional<double>(), std::optional<double>(0.0),
                                                std::optional<double>(-10.0)}) {
        EmployeePaymentSuggestionInput input = diarista();
        input.salarioBase = salario;
        sugerir(input);
        ASSERT_TRUE(waitUntil([this] { return running->isReady(); }));
        ASSERT_TRUE(lastFeedback().has_value());
        EXPECT_EQ(lastFeedback()->message, EmployeePaymentSuggestionTexts::kSemSalarioBase);
        EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    }
    EXPECT_EQ(timeClockRequests(), 0);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

// Every time-clock read failing: the defaults and no punches still give a
// dialog; a tab gone meanwhile shows nothing.
TEST_F(EmployeePaymentSuggestionFlowTest, FailedReadsStillSuggestAndAGoneTabShowsNothing) {
    service.on(u"GET"_s, u"/api/employees/7/regra-pagamento"_s, FakeReply::json(QJsonObject{}, 500));
    service.on(u"GET"_s, u"/api/ponto/registros"_s, FakeReply::json(QJsonObject{}, 500));
    sugerir(diarista());
    QPointer<QuarvDialogRoute> route = waitForRoute(EmployeePaymentSuggestionTexts::kTitulo);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Valor sugerido: "_s + brlCurrencyText(0)));
    route->closeWith(std::nullopt);
    ASSERT_TRUE(waitUntil([this] { return running->isReady(); }));

    auto *tab = new QWidget(&window);
    tab->show();
    service.hold(u"/api/ponto/registros"_s);
    running.emplace(sugerirValorPeloPonto(tab, SalesLocalDataSource(), diarista(),
                                          [this](const QString &n, double v, const QDateTime &d) {
                                              aberto = PagamentoAberto{n, v, d};
                                          }));
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(u"/api/ponto/registros"_s) == 1; }));
    delete tab;
    service.release(u"/api/ponto/registros"_s);
    ASSERT_TRUE(waitUntil([this] { return running->isReady(); }));
    pumpEvents();
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_FALSE(aberto.has_value());
}
