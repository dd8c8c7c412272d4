#include "async_helpers.h"
#include "feedback_recorder.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "stand_in_time_clock_web.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/state/employee_colaborador_form_rules.h"
#include "presentation/features/employees/widgets/employee_colaborador_form_dialog.h"
#include "presentation/widgets/form_text_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

struct ColaboradorSaveCall {
    QVariantMap record;
    std::optional<qint64> codigo;
};

QCoro::Task<> abrirColaboradorInto(QWidget *host, QList<PontoDispositivoConfig> dispositivos,
                                   EmployeeColaboradorSave onSave, std::optional<Employee> existente,
                                   std::optional<bool> &resultado) {
    resultado = co_await showEmployeeColaboradorFormDialog(host, std::move(dispositivos), std::move(onSave),
                                                           std::move(existente));
}

PontoDispositivoConfig colaboradorClock(const QString &id, const QString &host, bool padrao = false) {
    PontoDispositivoConfig config;
    config.id = id;
    config.nome = u"REP "_s + id;
    config.host = host;
    config.padrao = padrao;
    return config;
}

Employee colaboradorStored() {
    return Employee::fromJson(QJsonObject{{"codigo", 7},
                                          {"nome", "Ana Souza"},
                                          {"cpf_cnpj", "52998224725"},
                                          {"chave_pix", "ana@pix.com"},
                                          {"email", "ana@x.com"},
                                          {"rua", "Rua A"},
                                          {"numero", 12},
                                          {"cidade", "Campinas"}});
}

class EmployeeColaboradorFormDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        service.on(u"POST"_s, u"/api/employees/upsert"_s, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
        // The yard has set its keypad password on the devices screen.
        PontoCredenciaisPadrao::definirSenhaTeclado(QStringLiteral("318642"));
        ASSERT_TRUE(web.listen(QHostAddress(ownLoopbackIp(42)))) << web.errorString().toStdString();
        window.resize(1366, 768);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // The save the employees screen hands in: the service's upsert, unless
    // the test answers itself.
    EmployeeColaboradorSave gravar() {
        return [this](QVariantMap record, std::optional<qint64> codigo) -> QCoro::Task<bool> {
            calls.append({record, codigo});
            if (recusar) {
                co_return false;
            }
            co_return co_await SalesLocalDataSource().upsertEmployee(codigo, record);
        };
    }

    EmployeeColaboradorFormDialog *abrir(QList<PontoDispositivoConfig> dispositivos,
                                         std::optional<Employee> existente = std::nullopt) {
        const QString titulo = existente ? u"Editar colaborador"_s : u"Cadastrar colaborador"_s;
        abrindo.emplace(abrirColaboradorInto(&window, std::move(dispositivos), gravar(), std::move(existente),
                                             resultado));
        route = waitForRoute(titulo);
        return route ? route->findChild<EmployeeColaboradorFormDialog *>() : nullptr;
    }

    FormTextField *campo(const QString &nome) const { return route->findChild<FormTextField *>(nome); }

    void digitar(const QString &nome, const QString &texto) {
        QLineEdit *line = campo(nome)->lineEdit();
        line->selectAll();
        typeText(line, texto);
    }

    void salvar() {
        QAbstractButton *button = findButton(route, u"Salvar"_s);
        ASSERT_TRUE(button);
        clickThroughWindow(button);
    }

    QJsonObject upsertBody() const {
        const QList<RecordedRequest> sent = service.requestsTo(u"POST"_s, u"/api/employees/upsert"_s);
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.last().body).object();
    }

    StandInTimeClockWeb web;
    QWidget window;
    std::optional<QCoro::Task<>> abrindo;
    std::optional<bool> resultado;
    QPointer<QuarvDialogRoute> route;
    QList<ColaboradorSaveCall> calls;
    bool recusar = false;
};

}  // namespace

// Typed into the live fields, each mask shows its form and drops the digit
// past its maximum.
TEST_F(EmployeeColaboradorFormDialogTest, TheMasksFollowTheTyping) {
    ASSERT_TRUE(abrir({}));
    const struct {
        const char *campo;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"colaboradorCpfCnpj", "529982247251", "52.998.224/7251-"},
        {"colaboradorCpfCnpj", "52998224725", "529.982.247-25"},
        {"colaboradorCpfCnpj", "123456780001901", "12.345.678/0001-90"},
        {"colaboradorTelefone", "119876543210", "(11) 98765-4321"},
        {"colaboradorTelefone", "1133334444", "(11) 3333-4444"},
        {"colaboradorCep", "130100001", "13010-000"},
        {"colaboradorCep", "13010", "13010"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        digitar(QString::fromLatin1(c.campo), QString::fromLatin1(c.typed));
        EXPECT_EQ(campo(QString::fromLatin1(c.campo))->text(), QString::fromLatin1(c.shown));
    }
    // Erasing the trailing separator takes the digit before it too.
    digitar(u"colaboradorCpfCnpj"_s, u"123"_s);
    EXPECT_EQ(campo(u"colaboradorCpfCnpj"_s)->text(), u"123."_s);
    pressKey(campo(u"colaboradorCpfCnpj"_s)->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(campo(u"colaboradorCpfCnpj"_s)->text(), u"12"_s);
}

// Nothing is sent while the name is missing or the CPF's check digits are
// wrong; the messages stand under the fields.
TEST_F(EmployeeColaboradorFormDialogTest, ChecksStopTheSave) {
    ASSERT_TRUE(abrir({}));
    digitar(u"colaboradorCpfCnpj"_s, u"52998224724"_s);
    salvar();
    EXPECT_EQ(campo(u"colaboradorNome"_s)->errorText(), std::optional<QString>(u"Informe o nome"_s));
    EXPECT_EQ(campo(u"colaboradorCpfCnpj"_s)->errorText(), std::optional<QString>(u"CPF invalido"_s));
    digitar(u"colaboradorNome"_s, u"Ana"_s);
    digitar(u"colaboradorCpfCnpj"_s, u"1234567800019"_s);
    salvar();
    EXPECT_EQ(campo(u"colaboradorCpfCnpj"_s)->errorText(), std::optional<QString>(u"CPF/CNPJ invalido"_s));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(resultado.has_value());
}

// The salary is an amount to the centavo, typed through the window as a person
// does: what does not read stands under the field and nothing is sent; what
// reads goes as its value ("1.234,56" is 1234.56, "1.500" is 1500).
TEST_F(EmployeeColaboradorFormDialogTest, TheSalaryIsReadToTheCentavoOrRefusedAtTheField) {
    recusar = true;  // each save is answered here, so the form stays open
    ASSERT_TRUE(abrir({}));
    digitar(u"colaboradorNome"_s, u"Ana"_s);
    const struct {
        const char *typed;
        std::optional<double> sent;
    } cases[] = {{"abc", std::nullopt}, {"0,001", std::nullopt}, {"1e3", std::nullopt}, {"-5", std::nullopt},
                 {"1.234,56", 1234.56}, {"1.500", 1500.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const qsizetype before = calls.size();
        QLineEdit *line = campo(u"colaboradorSalario"_s)->lineEdit();
        // The field sits below the fold of the form's scrolling body.
        for (QWidget *up = line->parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(line);
                break;
            }
        }
        pumpEvents();
        clickThroughWindow(line);
        ASSERT_TRUE(line->hasFocus());
        line->selectAll();
        typeThroughWindow(line->window(), QString::fromLatin1(c.typed));
        salvar();
        EXPECT_TRUE(waitForPostedEvents());
        if (!c.sent) {
            EXPECT_EQ(campo(u"colaboradorSalario"_s)->errorText(),
                      std::optional<QString>(EmployeeColaboradorFormTexts::kSalarioInvalido));
            EXPECT_EQ(calls.size(), before);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return calls.size() == before + 1; }));
        EXPECT_EQ(campo(u"colaboradorSalario"_s)->errorText(), std::nullopt);
        EXPECT_DOUBLE_EQ(calls.last().record.value(u"salario_base"_s).toDouble(), *c.sent);
    }
}

// A new employee with the switch on (the default for a new one) is saved,
// then sent to the default clock under its CPF.
TEST_F(EmployeeColaboradorFormDialogTest, ANewEmployeeIsSavedAndSentToTheDefaultClock) {
    web.answer(u"POST"_s, u"/api/employees/save"_s, StandInTimeClockWeb::json({{u"status"_s, u"ok"_s}}));
    EmployeeColaboradorFormDialog *dialog =
        abrir({colaboradorClock(u"a"_s, ownRefusingIp()), colaboradorClock(u"b"_s, web.host(), true)});
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->enviarAoDispositivo());
    EXPECT_EQ(dialog->idDispositivoSelecionado(), std::optional<QString>(u"b"_s));
    EXPECT_EQ(route->findChild<QComboBox *>(u"colaboradorDispositivo"_s)->currentText(),
              u"REP b ("_s + web.host() + u":3000)"_s);
    EXPECT_TRUE(routeShows(route, u"Se vazio, usa o CPF como referencia no equipamento."_s));

    digitar(u"colaboradorNome"_s, u"Ana Souza"_s);
    digitar(u"colaboradorCpfCnpj"_s, u"52998224725"_s);
    salvar();
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(resultado, std::optional<bool>(true));
    EXPECT_TRUE(waitForSnack(u"Colaborador salvo. Cadastre a biometria no REP."_s));

    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].codigo, std::nullopt);
    const QJsonObject body = upsertBody();
    EXPECT_FALSE(body.contains(u"codigo"_s));
    for (const char *key : {"cpf_cnpj", "cpf_ponto", "matricula_ponto"}) {
        EXPECT_EQ(body.value(QLatin1String(key)).toString(), u"52998224725"_s) << key;
    }
    EXPECT_EQ(body.value(u"ativo"_s), QJsonValue(true));

    ASSERT_EQ(web.count(u"POST"_s, u"/api/employees/save"_s), 1);
    const QJsonObject enviado = web.requests().at(web.lines().indexOf(u"POST /api/employees/save"_s)).json();
    EXPECT_EQ(enviado.value(u"cpf"_s).toString(), u"52998224725"_s);
    EXPECT_EQ(enviado.value(u"firstReference"_s).toString(), u"52998224725"_s);
}

// The clock's refusal does not undo the save: the dialog closes with true and
// the clock's words stand for 8 s. A company number is never sent to a clock.
TEST_F(EmployeeColaboradorFormDialogTest, AClockThatRefusesAndACompanyNumber) {
    web.answer(u"POST"_s, u"/api/employees/save"_s,
               StandInTimeClockWeb::json({{u"status"_s, u"error"_s}, {u"code"_s, 12}}));
    ASSERT_TRUE(abrir({colaboradorClock(u"a"_s, web.host())}));
    digitar(u"colaboradorNome"_s, u"Ana Souza"_s);
    digitar(u"colaboradorCpfCnpj"_s, u"52998224725"_s);
    digitar(u"colaboradorMatriculaRep"_s, u"a4b2"_s);  // digits only
    EXPECT_EQ(campo(u"colaboradorMatriculaRep"_s)->text(), u"42"_s);
    salvar();
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(resultado, std::optional<bool>(true));
    ASSERT_TRUE(waitForSnack(u"Colaborador salvo, mas o REP recusou: Erro no Evo. (codigo Evo: 12)"_s));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(8000));
    EXPECT_EQ(web.requests().at(web.lines().indexOf(u"POST /api/employees/save"_s)).json().value(u"firstReference"_s),
              QJsonValue(u"42"_s));

    web.clearLog();
    resultado.reset();
    ASSERT_TRUE(abrir({colaboradorClock(u"a"_s, web.host())}));
    digitar(u"colaboradorNome"_s, u"Sucata Boa Vista"_s);
    digitar(u"colaboradorCpfCnpj"_s, u"12345678000190"_s);
    salvar();
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_TRUE(waitForSnack(u"Colaborador salvo. Cadastre a biometria no REP."_s));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(web.requests().isEmpty());
}

// An edit: the stored CPF shows unmasked, the code cannot change and is sent
// as stored, "S/N" goes as typed, and the PIX key the form has no field for
// reaches the service as listed. A refused save keeps everything typed.
TEST_F(EmployeeColaboradorFormDialogTest, AnEditKeepsCodePixKeyAndTheTypedNumber) {
    EmployeeColaboradorFormDialog *dialog = abrir({colaboradorClock(u"a"_s, web.host())}, colaboradorStored());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(routeShows(route, u"Ana Souza"_s));
    EXPECT_EQ(campo(u"colaboradorCpfCnpj"_s)->text(), u"52998224725"_s);
    EXPECT_EQ(campo(u"colaboradorCodigo"_s)->text(), u"7"_s);
    EXPECT_TRUE(campo(u"colaboradorCodigo"_s)->lineEdit()->isReadOnly());
    EXPECT_FALSE(dialog->enviarAoDispositivo());
    EXPECT_FALSE(route->findChild<QComboBox *>(u"colaboradorDispositivo"_s)->isVisibleTo(dialog));

    digitar(u"colaboradorNumero"_s, u"S/N"_s);
    campo(u"colaboradorEmail"_s)->setText(QString());
    recusar = true;
    salvar();
    ASSERT_TRUE(waitForSnack(u"Falha ao salvar colaborador."_s));
    EXPECT_FALSE(resultado.has_value());
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_EQ(campo(u"colaboradorNumero"_s)->text(), u"S/N"_s);

    recusar = false;
    salvar();
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_EQ(resultado, std::optional<bool>(true));
    EXPECT_TRUE(waitForSnack(u"Colaborador salvo."_s));
    const QJsonObject body = upsertBody();
    EXPECT_EQ(body.value(u"codigo"_s).toInteger(), 7);
    EXPECT_EQ(body.value(u"numero"_s), QJsonValue(u"S/N"_s));
    EXPECT_EQ(body.value(u"chave_pix"_s).toString(), u"ana@pix.com"_s);
    EXPECT_EQ(body.value(u"email"_s).toString(), QString());  // cleared stays cleared
    EXPECT_FALSE(body.contains(u"ativo"_s));
    EXPECT_EQ(web.connections(), 0);
}

// Both dates open the calendar from 1900 to 1 January five years ahead; the
// birth date is written into its field, and cancelling changes nothing.
TEST_F(EmployeeColaboradorFormDialogTest, DatesArePickedAndSent) {
    const QDate hoje = Clock::current().now().date();
    auto &dias = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    EmployeeColaboradorFormDialog *dialog = abrir({});
    ASSERT_TRUE(dialog);
    dias.date = QDate(1990, 4, 2);
    clickThroughWindow(campo(u"colaboradorDataNascimento"_s)->lineEdit());
    ASSERT_TRUE(waitUntil([&] { return campo(u"colaboradorDataNascimento"_s)->text() == u"1990-04-02"_s; }));
    EXPECT_EQ(dias.offered, (QPair<QDate, QDate>(QDate(1900, 1, 1), QDate(hoje.year() + 5, 1, 1))));
    EXPECT_EQ(dias.shown, hoje);

    auto *efetivacao = route->findChild<QPushButton *>(u"colaboradorDataEfetivacao"_s);
    EXPECT_EQ(efetivacao->text(), u"-"_s);
    dias.date = QDate(2024, 1, 15);
    clickThroughWindow(efetivacao);
    ASSERT_TRUE(waitUntil([&] { return efetivacao->text() == u"15/01/2024"_s; }));
    dias.date.reset();
    clickThroughWindow(efetivacao);
    ASSERT_TRUE(waitUntil([&] { return dias.asked == 3; }));
    EXPECT_EQ(dias.shown, QDate(2024, 1, 15));
    EXPECT_EQ(efetivacao->text(), u"15/01/2024"_s);

    digitar(u"colaboradorNome"_s, u"Ana"_s);
    salvar();
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_EQ(upsertBody().value(u"data_nascimento"_s).toString(), u"1990-04-02"_s);
    EXPECT_EQ(upsertBody().value(u"data_efetivacao"_s).toString(), u"2024-01-15"_s);
}
