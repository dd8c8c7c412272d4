#include "async_helpers.h"
#include "feedback_recorder.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "stand_in_time_clock_web.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "presentation/features/employees/widgets/employee_ponto_panel.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

Employee pontoPanelColaborador(std::optional<qint64> codigo, std::optional<QString> cpf) {
    Employee employee;
    employee.codigo = codigo;
    employee.nome = u"Ana Souza"_s;
    employee.cpfCnpj = cpf;
    return employee;
}

class EmployeePontoPanelTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // The yard has set its keypad password on the devices screen.
        PontoCredenciaisPadrao::definirSenhaTeclado(QStringLiteral("318642"));
        ASSERT_TRUE(web.listen(QHostAddress(ownLoopbackIp(43)))) << web.errorString().toStdString();
        PontoDispositivoConfig relogio;
        relogio.id = u"4b1d"_s;
        relogio.apiId = 31;
        relogio.nome = u"Portaria"_s;
        relogio.host = web.host();
        relogio.padrao = true;
        dispositivos = QJsonArray{relogio.toJson()};
        service.on(u"GET"_s, u"/api/ponto/dispositivos"_s,
                   [this](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"items"_s, dispositivos}}); });
        service.on(u"GET"_s, u"/api/ponto/vinculos"_s,
                   [this](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"items"_s, vinculos}}); });
        service.on(u"POST"_s, u"/api/ponto/vinculos"_s, [this](const RecordedRequest &request) {
            QJsonObject vinculo = QJsonDocument::fromJson(request.body).object();
            vinculo.insert(u"nome_dispositivo"_s, u"Portaria"_s);
            vinculos.append(vinculo);
            return FakeReply::json(QJsonObject{{u"item"_s, vinculo}});
        });
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(1200, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    EmployeePontoPanel *abrir(Employee employee) {
        panel = new EmployeePontoPanel(std::move(employee), &window);
        window.layout()->addWidget(panel);
        panel->show();
        if (!waitUntil([this] { return !panel->isLoading(); })) {
            return nullptr;
        }
        return panel;
    }

    QPushButton *botao(const char *nome) const { return panel->findChild<QPushButton *>(QString::fromLatin1(nome)); }

    QList<RecordedRequest> escritas() const { return service.requestsTo(u"POST"_s, u"/api/ponto/vinculos"_s); }

    StandInTimeClockWeb web;
    QJsonArray dispositivos;
    QJsonArray vinculos;
    QWidget window;
    EmployeePontoPanel *panel = nullptr;
};

}  // namespace

// The CPF is the registration on the clock; the active clock is named; the
// employee's links are the history.
TEST_F(EmployeePontoPanelTest, ShowsTheClockReferenceTheDeviceAndTheHistory) {
    vinculos = QJsonArray{QJsonObject{{"nome_dispositivo", "Portaria"}, {"status_sync", "erro"},
                                      {"ultimo_erro", "Sem resposta"}}};
    ASSERT_TRUE(abrir(pontoPanelColaborador(7, u"529.982.247-25"_s)));
    EXPECT_TRUE(findLabel(panel, u"Matrícula no relógio: 52998224725"_s));
    EXPECT_TRUE(findLabel(panel, u"Dispositivo: Portaria ("_s + web.host() + u":3000)"_s));
    EXPECT_TRUE(findLabel(panel, u"Histórico de envio"_s));
    EXPECT_TRUE(findLabel(panel, u"Status: erro\nSem resposta"_s));
    const QList<RecordedRequest> lidos = service.requestsTo(u"GET"_s, u"/api/ponto/vinculos"_s);
    ASSERT_EQ(lidos.size(), 1);
    EXPECT_EQ(lidos[0].query.queryItemValue(u"codigo_funcionario"_s), u"7"_s);
    EXPECT_TRUE(panel->isWide());
    EXPECT_TRUE(botao("pontoPanelEnviar")->isVisibleTo(panel));
    EXPECT_FALSE(panel->fabMenu()->isVisibleTo(panel));
}

// "Enviar ao ponto" reaches the clock, then writes the link "ok" under the
// clock's service id and the reference, and the history shows it.
TEST_F(EmployeePontoPanelTest, SendingReachesTheClockAndWritesTheLink) {
    web.answer(u"POST"_s, u"/api/employees/save"_s, StandInTimeClockWeb::json({{u"status"_s, u"ok"_s}}));
    ASSERT_TRUE(abrir(pontoPanelColaborador(7, u"52998224725"_s)));
    clickThroughWindow(botao("pontoPanelEnviar"));
    ASSERT_TRUE(waitUntil([&] { return !panel->isBusy() && panel->mensagem().has_value(); },
                          std::chrono::milliseconds(10000)));
    EXPECT_EQ(panel->mensagem(),
              std::optional<QString>(u"Colaborador enviado ao REP via HTTP. Cadastre a biometria no equipamento."_s));
    ASSERT_EQ(web.count(u"POST"_s, u"/api/employees/save"_s), 1);
    ASSERT_EQ(escritas().size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(escritas()[0].body).object(),
              (QJsonObject{{"codigo_funcionario", 7},
                           {"ponto_dispositivo_id", 31},
                           {"matricula_ponto", "52998224725"},
                           {"status_sync", "ok"}}));
    ASSERT_TRUE(waitUntil([&] { return panel->vinculos().size() == 1; }));
    EXPECT_TRUE(findLabel(panel, u"Status: ok"_s));
}

// Without a CPF the code in four digits is the reference; the clock refuses
// such an employee before any request, and the link says "erro" with its words.
// The capture never contacts a clock: its 015 message, and no link.
TEST_F(EmployeePontoPanelTest, ARefusedSendAndTheCapture) {
    ASSERT_TRUE(abrir(pontoPanelColaborador(7, std::nullopt)));
    EXPECT_TRUE(findLabel(panel, u"Matrícula no relógio: 0007"_s));
    clickThroughWindow(botao("pontoPanelEnviar"));
    const QString recusa = u"Informe o CPF do colaborador (11 digitos) para enviar ao REP."_s;
    ASSERT_TRUE(waitUntil([&] { return panel->mensagem() == std::optional<QString>(recusa); }));
    ASSERT_EQ(escritas().size(), 1);
    const QJsonObject erro = QJsonDocument::fromJson(escritas()[0].body).object();
    EXPECT_EQ(erro.value(u"status_sync"_s).toString(), u"erro"_s);
    EXPECT_EQ(erro.value(u"ultimo_erro"_s).toString(), recusa);
    EXPECT_EQ(erro.value(u"matricula_ponto"_s).toString(), u"0007"_s);

    ASSERT_TRUE(waitUntil([&] { return !panel->isBusy() && botao("pontoPanelCapturar")->isEnabled(); }));
    clickThroughWindow(botao("pontoPanelCapturar"));
    ASSERT_TRUE(waitUntil([&] { return panel->mensagem() && panel->mensagem()->contains(u"015"_s); }));
    EXPECT_EQ(escritas().size(), 1);
    EXPECT_EQ(web.connections(), 0);
}

// No code: send, capture and schedule are off and no links are asked for;
// no default clock: sending says so.
TEST_F(EmployeePontoPanelTest, WithoutACodeOrAClock) {
    dispositivos = QJsonArray{};
    ASSERT_TRUE(abrir(pontoPanelColaborador(std::nullopt, std::nullopt)));
    EXPECT_TRUE(findLabel(panel, u"Matrícula no relógio: —"_s));
    EXPECT_TRUE(findLabel(panel, u"Nenhum dispositivo padrão. Configure em Configurações > Dispositivos de ponto."_s));
    EXPECT_FALSE(botao("pontoPanelEnviar")->isEnabled());
    EXPECT_FALSE(botao("pontoPanelCapturar")->isEnabled());
    EXPECT_FALSE(botao("pontoPanelEscala")->isEnabled());
    EXPECT_TRUE(botao("pontoPanelVerRegistros")->isEnabled());
    EXPECT_TRUE(service.requestsTo(u"GET"_s, u"/api/ponto/vinculos"_s).isEmpty());

    clickThroughWindow(botao("pontoPanelVerRegistros"));
    EXPECT_TRUE(waitForSnack(u"Informe CPF ou codigo do colaborador para ver o ponto."_s));

    spawn(panel->sincronizar());
    ASSERT_TRUE(waitUntil([&] { return panel->mensagem().has_value(); }));
    EXPECT_EQ(panel->mensagem(), std::optional<QString>(u"Cadastre um dispositivo de ponto padrão."_s));
}

// Below 900 px the actions live in the fan menu, tagged with the code.
TEST_F(EmployeePontoPanelTest, ANarrowWindowUsesTheFanMenu) {
    window.resize(899, 700);
    ASSERT_TRUE(abrir(pontoPanelColaborador(7, std::nullopt)));
    ASSERT_TRUE(waitUntil([&] { return !panel->isWide(); }));
    EXPECT_FALSE(botao("pontoPanelEnviar")->isVisibleTo(panel));
    ASSERT_TRUE(panel->fabMenu()->isVisibleTo(panel));
    EXPECT_EQ(panel->fabMenu()->mainButton()->objectName(), u"emp_ponto_7_main"_s);
    QStringList rotulos;
    for (const MobileFanFabAction &action : panel->mobileFabActions()) {
        rotulos << action.label;
    }
    EXPECT_EQ(rotulos, (QStringList{u"Ver registros"_s, u"Enviar ao ponto"_s, u"Capturar face"_s,
                                     u"Configurar escala"_s}));
    window.resize(900, 700);
    EXPECT_TRUE(waitUntil([&] { return panel->isWide(); }));
}

// "Ver registros de ponto" opens the employee's punches with the panel's rows:
// an invalidated punch shows the blocked mark and its status after its type.
// "Configurar escala" opens the employee's schedule.
TEST_F(EmployeePontoPanelTest, OpensThePunchesAndTheSchedule) {
    const QString hoje = Clock::current().now().date().toString(u"yyyy-MM-dd"_s);
    service.on(u"GET"_s, u"/api/ponto/registros"_s, [hoje](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{
            {u"items"_s, QJsonArray{QJsonObject{{"id", 1}, {"codigo_funcionario", 7}, {"data_hora", hoje + u" 08:00:00"_s},
                                                {"tipo_registro", "manual"}, {"status", "INVALIDADO"}},
                                    QJsonObject{{"id", 2}, {"codigo_funcionario", 7}, {"data_hora", hoje + u" 12:00:00"_s},
                                                {"status", "ATIVO"}}}}});
    });
    ASSERT_TRUE(abrir(pontoPanelColaborador(7, u"52998224725"_s)));
    clickThroughWindow(botao("pontoPanelVerRegistros"));
    QPointer<QWidget> sheet;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                if (QWidget *found = top->findChild<QWidget *>(u"pontoRegistrosColaboradorSheet"_s)) {
                    sheet = found;
                }
            }
        }
        return sheet && sheet->findChild<QWidget *>(u"pontoPanelRegistroBloqueado"_s);
    }));
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/ponto/jornada"_s).size(), 1);
    const QList<QWidget *> bloqueados = sheet->findChildren<QWidget *>(u"pontoPanelRegistroBloqueado"_s);
    EXPECT_EQ(bloqueados.size(), 1);
    EXPECT_EQ(sheet->findChildren<QWidget *>(u"pontoPanelRegistroDigital"_s).size(), 1);
    // The sheet's classification names the type; the status follows it.
    EXPECT_TRUE(findLabel(sheet, u" \u00B7 INVALIDADO"_s));
    EXPECT_FALSE(findLabel(sheet, u"ATIVO"_s));
    pressEscape(sheet->window());
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));

    clickThroughWindow(botao("pontoPanelEscala"));
    ASSERT_TRUE(waitUntil([] { return findTopLevelWithText(u"Escala - Ana Souza"_s) != nullptr; }));
}
