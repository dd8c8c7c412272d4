/*
 * Runs the employee calls of SalesLocalDataSource against a scripted HTTP service and checks both
 * directions: the method, path, query, body and headers that go out, and the value made from the
 * answer that comes back. A test registers replies on the fixture's service, runs a call to its
 * end with runTask, then reads the service's request log and the lines collected in printed.
 * Replies must be in place before the call they answer, and several checks address the log by
 * position, so the order of calls matters. The last test needs no service: it feeds JSON straight
 * to the record reader.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "endpoint_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source_employees.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

using Sales = SalesLocalDataSource;

// Malformed JSON is not reported: fromJson then yields a null document and object() an empty
// object, so a typo in a literal shows up as an unexpected empty value. The same happens when the
// text holds an array.
QJsonObject objEmployees(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }
QJsonArray arrEmployees(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).array(); }

class EmployeeEndpointsTest : public EndpointTestFixture {
protected:
    // The upsert body the map produces.
    QJsonObject upsertBodyOf(const QVariantMap &dados, std::optional<qint64> codigo = std::nullopt) {
        // Registered on each call because the tests use this helper repeatedly, with and without a
        // code.
        service.on(QStringLiteral("POST"), QStringLiteral("/api/employees/upsert"), FakeReply::json(QJsonObject{}));
        Sales ds;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns an object.
        EXPECT_TRUE(runTask(ds.upsertEmployee(codigo, dados)));
        // Parsing the body loses its key order, so tests that care about order compare the raw
        // bytes of the request instead.
        return service.lastRequest(QStringLiteral("POST"), QStringLiteral("/api/employees/upsert")).json().toObject();
    }
};

// Month, day, hour, minute and second are single digits so that zero padding is visible in the
// body: 2026-03-05 07:04:09.
const QDateTime kPaidAtEmployees(QDate(2026, 3, 5), QTime(7, 4, 9));

// The body expected from this input carries PIX under both forma_pagamento and tipo, although only
// formaPagamento is set here.
Sales::EmployeePaymentInput paymentEmployees() {
    return Sales::EmployeePaymentInput{
        .dataPagamento = kPaidAtEmployees,
        .lembreteId = 5,
        .observacao = QStringLiteral("adiantamento"),
        .formaPagamento = QStringLiteral("PIX"),
        .valor = 350.5,
        .usuarioLogin = QStringLiteral("ana"),
    };
}

}  // namespace

// Calls the members one after another on a single data source, then compares the whole request
// list. Adding, removing or moving a call shifts the expected list and the log positions checked
// after it.
TEST_F(EmployeeEndpointsTest, EachMemberSendsItsRequestAndReadsItsAnswer) {
    // The bare 3 is not an object and must be dropped, so the three elements give two employees.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/employees"),
               FakeReply::json(arrEmployees(R"([{"codigo": 12, "nome": "Ana"}, 3, {"codigo": 13}])")));
    // Upsert gets 201 here and 200-style answers elsewhere; both count as success.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/employees/upsert"), FakeReply::json(QJsonObject{}, 201));
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/employees/12"), FakeReply::empty(204));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/employees/reminders"),
               FakeReply::json(objEmployees(R"({"count": 1, "reminders": [{"id": 5}]})")));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/reminders/5/mark-paid"), FakeReply::empty(204));
    // One rule with wildcards serves the listing, the insert, the edit and the delete. The listing
    // reads the array and drops its null, leaving one entry; the three writes succeed although an
    // array says nothing about them, since their result rests on the status.
    service.on(QStringLiteral("*"), QStringLiteral("/api/employees/12/payments*"),
               FakeReply::json(arrEmployees(R"([{"id": "pg 7/a"}, null])")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/employees/12/regra-pagamento"),
               FakeReply::json(objEmployees(R"({"regra": {"tipo": "mensal"}})")));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/employees/12/regra-pagamento"),
               FakeReply::json(objEmployees(R"({"ok": true, "regra": {"tipo": "quinzenal"}})"), 201));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/employees/12/previsao-pagamento"),
               FakeReply::json(objEmployees(R"({"previsao": {"valor": 1500}})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/employees/12/previsao-pagamento/historico"),
               FakeReply::json(objEmployees(R"({"historico": [{"mes": 2}, "x", {"mes": 3}]})")));

    Sales ds;
    // Surrounding blanks are trimmed from both texts, while the inner space stays and is sent as
    // %20. The status ATIVO also produces ativo=true.
    const auto employees = runTask(ds.fetchEmployees(50, {.query = QStringLiteral("  Ana Lima "),
                                                          .status = QStringLiteral(" ATIVO "),
                                                          .offset = 100,
                                                          .includeNextPayment = true}));
    EXPECT_EQ(employees, (QList<QJsonObject>{objEmployees(R"({"codigo": 12, "nome": "Ana"})"),
                                             objEmployees(R"({"codigo": 13})")}));
    // A query of blanks counts as no query: q is left out, and so are the offset and the
    // next-payment flag, leaving just limit=20.
    EXPECT_EQ(runTask(ds.fetchEmployees(20, {.query = QStringLiteral("   ")})).size(), 2);
    EXPECT_TRUE(runTask(ds.upsertEmployee(12, {{"nome", " Ana "}})));
    // For this call an empty optional means success; a text would be the message to show.
    EXPECT_EQ(runTask(ds.deleteEmployee(12)), std::nullopt);
    EXPECT_EQ(runTask(ds.fetchEmployeeReminders()), objEmployees(R"({"count": 1, "reminders": [{"id": 5}]})"));
    EXPECT_TRUE(runTask(ds.markReminderPaid(5)));
    EXPECT_EQ(runTask(ds.fetchEmployeePaymentsFor(12)).size(), 1);
    EXPECT_TRUE(runTask(ds.addEmployeePayment(12, paymentEmployees())));
    // The id holds a space and a slash on purpose. They must go out as %20 and %2F, otherwise the
    // slash would split the id into two path segments.
    EXPECT_TRUE(runTask(ds.editEmployeePayment(
        12, QStringLiteral("pg 7/a"),
        {.observacao = QStringLiteral("corrigido"), .tipo = QStringLiteral("dinheiro"), .valor = 400})));
    EXPECT_TRUE(runTask(ds.deleteEmployeePayment(12, QStringLiteral("pg 7/a"))));
    // Reading a rule unwraps the object under "regra", whereas saving one returns the answer with
    // its wrapper, as the next check shows.
    EXPECT_EQ(runTask(ds.fetchRegraPagamento(12)), std::optional<QJsonObject>(objEmployees(R"({"tipo": "mensal"})")));
    EXPECT_EQ(runTask(ds.saveRegraPagamento(12, objEmployees(R"({"tipo": "quinzenal", "dia": 5})"))),
              std::optional<QJsonObject>(objEmployees(R"({"ok": true, "regra": {"tipo": "quinzenal"}})")))
        << "the whole answer";
    EXPECT_EQ(runTask(ds.fetchPrevisaoPagamento(12)), std::optional<QJsonObject>(objEmployees(R"({"valor": 1500})")));
    EXPECT_EQ(runTask(ds.fetchHistoricoPrevisaoPagamento(12)).size(), 2);

    // The list follows the order of the calls above. The values within_days=7, recalcular=1 and
    // limit=24 come from the members themselves, as the calls pass none of them.
    EXPECT_EQ(sent(), (QStringList{
                          "GET /api/employees?q=Ana%20Lima&status=ATIVO&ativo=true&limit=50&offset=100"
                          "&include_next_payment=true",
                          "GET /api/employees?limit=20",
                          "POST /api/employees/upsert",
                          "DELETE /api/employees/12",
                          "GET /api/employees/reminders?within_days=7",
                          "POST /api/reminders/5/mark-paid",
                          "GET /api/employees/12/payments",
                          "POST /api/employees/12/payments",
                          "PUT /api/employees/12/payments/pg%207%2Fa",
                          "DELETE /api/employees/12/payments/pg%207%2Fa",
                          "GET /api/employees/12/regra-pagamento",
                          "POST /api/employees/12/regra-pagamento",
                          "GET /api/employees/12/previsao-pagamento?recalcular=1",
                          "GET /api/employees/12/previsao-pagamento/historico?limit=24",
                      }));
    // Positions count from zero in the list above: 5 is mark-paid, 7 the new payment, 8 its edit
    // and 11 the saved rule.
    const auto &log = service.requests();
    EXPECT_TRUE(log.at(5).body.isEmpty()) << "marking a reminder paid sends no body";
    // Comparing bytes fixes the key order and number format too, which a comparison of parsed
    // objects would not notice.
    EXPECT_EQ(log.at(7).body,
              QByteArray(R"({"codigo_funcionario":12,"data_pagamento":"2026-03-05 07:04:09","valor":350.5,)"
                         R"("forma_pagamento":"PIX","tipo":"PIX","observacao":"adiantamento","usuario_login":"ana",)"
                         R"("lembrete_id":5})"));
    // The edit leaves the login unset, and it is sent as an explicit null rather than omitted.
    EXPECT_EQ(log.at(8).body,
              QByteArray(R"({"valor":400,"tipo":"dinheiro","observacao":"corrigido","usuario_login":null})"));
    // Compared as parsed JSON, so the order of the rule's keys does not matter here.
    EXPECT_EQ(log.at(11).json(), QJsonValue(objEmployees(R"({"tipo": "quinzenal", "dia": 5})")));
    // Failed calls print a line, so an empty log shows that none of the calls above took its
    // failure path.
    EXPECT_TRUE(printed.isEmpty()) << printed.join(u'\n').toStdString();
}

TEST_F(EmployeeEndpointsTest, TheStatusFilterAlsoSetsTheActiveFlag) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/employees"), FakeReply::json(QJsonArray{}));
    const std::pair<const char *, const char *> cases[] = {
        {"ATIVO", "status=ATIVO&ativo=true&limit=10"},
        {"Ativado", "status=Ativado&ativo=true&limit=10"},
        {"t", "status=t&ativo=true&limit=10"},
        {"inativo", "status=inativo&ativo=false&limit=10"},
        {"F", "status=F&ativo=false&limit=10"},
        {"0", "status=0&ativo=false&limit=10"},
        {"Todos", "status=Todos&limit=10"},
        {"  ", "limit=10"},
    };
    for (const auto &[status, query] : cases) {
        Sales ds;
        // The returned list is ignored, since the recorded query is what this test checks.
        runTask(ds.fetchEmployees(10, {.status = QString::fromLatin1(status)}));
        EXPECT_EQ(service.requests().last().query.toString(QUrl::FullyEncoded), QString::fromLatin1(query)) << status;
    }
}

// Checks one complete body byte by byte, then single keys through a table of small inputs. The
// keys do not share one rule for null, blank or missing input, so a change to one of them should
// be checked against its own rows.
TEST_F(EmployeeEndpointsTest, TheRegistryBodyFollowsItsKeysAndAliases) {
    // A full new employee, in the body's order.
    upsertBodyOf({{"nome", " Ana Lima "},
                  {"cpf_cnpj", QVariant::fromValue(nullptr)},
                  {"documento", "123.456.789-00"},
                  {"chavePix", "ana@pix"},
                  {"telefone", 4799},
                  {"numero_endereco", 12},
                  {"uf", " sc "},
                  {"data_nascimento", QDate(1990, 3, 5)},
                  {"data_efetivacao", ""},
                  {"data_criacao", "05/03/2020 "},
                  {"status", "inativo"},
                  {"salarioBase", "1500,50"},
                  {"diaPagamento", 5},
                  {"matriculaPonto", 77}});
    // The null cpf_cnpj gives way to documento, and camelCase names such as chavePix fill their
    // snake_case keys. The phone 4799 and the punch number 77 become text, but the house number 12
    // stays a number. Missing texts like email go out empty, while the empty data_efetivacao is
    // left out. Blanks are trimmed from uf but kept in data_criacao.
    EXPECT_EQ(service.requests().last().body,
              QByteArray(R"({"nome":"Ana Lima","cpf_cnpj":"123.456.789-00","chave_pix":"ana@pix","telefone":"4799",)"
                         R"("email":"","rua":"","numero":12,"bairro":"","cidade":"","uf":"sc","cep":"","ctps":"",)"
                         R"("data_nascimento":"1990-03-05","data_criacao":"05/03/2020 ","ativo":false,)"
                         R"("status":"INATIVO","salario_base":1500.5,"dia_pagamento":5,"matricula_ponto":"77"})"));

    struct Case {
        const char *name;
        QVariantMap dados;
        const char *key;
        QJsonValue expected;  // undefined: not sent
    };
    // QJsonObject::value gives Undefined for a missing key, which differs from Null. That lets the
    // table tell a key that was not sent from one sent as null, as in the "number missing" row.
    const QJsonValue absent(QJsonValue::Undefined);
    // A decimal comma is converted, so 1500,50 gives 1500.5, but 1.500,50 goes out unchanged as
    // text. A null salario_base still wins over salarioBase, so nothing is sent. When ativo is
    // given, status is not sent; "sim" is not among the true words, so that flag is false even
    // beside ATIVO. A null periodicidade_pagamento also hides its alias and becomes an empty text.
    const Case cases[] = {
        {"salary with a comma", {{"salario_base", "1500,50"}}, "salario_base", 1500.5},
        {"salary with a thousands point", {{"salario_base", "1.500,50"}}, "salario_base", QStringLiteral("1.500,50")},
        {"salary as a number", {{"salario_base", 1500}}, "salario_base", 1500.0},
        {"salary null", {{"salario_base", QVariant::fromValue(nullptr)}, {"salarioBase", 9}}, "salario_base", absent},
        {"salary blank", {{"salario_base", "  "}}, "salario_base", absent},
        {"status only", {{"status", "ativo"}}, "status", QStringLiteral("ATIVO")},
        {"status sets the flag", {{"status", " inativo "}}, "ativo", false},
        {"flag as text", {{"ativo", "sim"}, {"status", "ATIVO"}}, "ativo", false},
        {"flag wins over status", {{"ativo", "sim"}, {"status", "ATIVO"}}, "status", absent},
        {"flag as a boolean", {{"ativo", true}}, "ativo", true},
        {"flag as Ativado", {{"ativo", "Ativado"}}, "ativo", true},
        {"no status, no flag", {{"status", " "}}, "ativo", absent},
        {"number missing", {}, "numero", QJsonValue(QJsonValue::Null)},
        {"number kept as given", {{"numero", "12A"}, {"numero_endereco", 9}}, "numero", QStringLiteral("12A")},
        {"birth date missing", {}, "data_nascimento", absent},
        {"birth date empty", {{"data_nascimento", ""}}, "data_nascimento", absent},
        {"date-time value",
         {{"data_efetivacao", QDateTime(QDate(2024, 1, 2), QTime(23, 59))}},
         "data_efetivacao",
         QStringLiteral("2024-01-02")},
        {"periodicity by presence",
         {{"periodicidade_pagamento", QVariant::fromValue(nullptr)}, {"periodicidadePagamento", "mensal"}},
         "periodicidade_pagamento",
         QStringLiteral("")},
        {"punch reference alias", {{"cpfPonto", " 123 "}}, "cpf_ponto", QStringLiteral("123")},
        {"no punch reference", {}, "cpf_ponto", absent},
    };
    for (const Case &c : cases) {
        // No code is passed, so each row builds the body of a new employee.
        const QJsonObject body = upsertBodyOf(c.dados);
        EXPECT_EQ(body.value(QLatin1String(c.key)), c.expected) << c.name;
    }
    EXPECT_EQ(upsertBodyOf({}, 12).value("codigo"), QJsonValue(12)) << "an update names the employee";
    EXPECT_FALSE(upsertBodyOf({}).contains("codigo"));
}

// Runs each listed member against two kinds of bad answer and expects its neutral value plus
// exactly one log line. deleteEmployee is not in the table because it reports failure as a text
// and has its own test.
TEST_F(EmployeeEndpointsTest, FailuresGiveTheNeutralValueAndAreLogged) {
    struct Case {
        const char *member;
        // Starts the member and resolves to true when its result is the neutral value for its
        // type, which lets members with different return types share one table.
        std::function<QCoro::Task<bool>(Sales &)> isNeutral;
    };
    // The task is taken by value, so it lives in the coroutine frame while the lambda is
    // suspended. Tasks can be moved but not copied, hence the std::move before awaiting.
    auto neutralList = [](QCoro::Task<QList<QJsonObject>> t) -> QCoro::Task<bool> {
        co_return (co_await std::move(t)).isEmpty();
    };
    auto neutralNone = [](QCoro::Task<std::optional<QJsonObject>> t) -> QCoro::Task<bool> {
        co_return !(co_await std::move(t));
    };
    auto neutralFalse = [](QCoro::Task<bool> t) -> QCoro::Task<bool> { co_return !(co_await std::move(t)); };
    // The neutral value here is a filled object with a zero count and an empty list, so callers
    // can read both keys after a failure.
    auto noReminders = [](QCoro::Task<QJsonObject> t) -> QCoro::Task<bool> {
        const QJsonObject reminders = co_await std::move(t);
        co_return reminders == objEmployees(R"({"count": 0, "reminders": []})");
    };
    const Case cases[] = {
        {"fetchEmployees", [=](Sales &ds) { return neutralList(ds.fetchEmployees(10)); }},
        {"upsertEmployee", [=](Sales &ds) { return neutralFalse(ds.upsertEmployee(std::nullopt, {})); }},
        {"fetchEmployeeReminders", [=](Sales &ds) { return noReminders(ds.fetchEmployeeReminders()); }},
        {"markReminderPaid", [=](Sales &ds) { return neutralFalse(ds.markReminderPaid(5)); }},
        {"fetchEmployeePaymentsFor", [=](Sales &ds) { return neutralList(ds.fetchEmployeePaymentsFor(12)); }},
        {"addEmployeePayment", [=](Sales &ds) { return neutralFalse(ds.addEmployeePayment(12, paymentEmployees())); }},
        {"editEmployeePayment",
         [=](Sales &ds) { return neutralFalse(ds.editEmployeePayment(12, QStringLiteral("1"), {})); }},
        {"deleteEmployeePayment",
         [=](Sales &ds) { return neutralFalse(ds.deleteEmployeePayment(12, QStringLiteral("1"))); }},
        {"fetchRegraPagamento", [=](Sales &ds) { return neutralNone(ds.fetchRegraPagamento(12)); }},
        {"saveRegraPagamento", [=](Sales &ds) { return neutralNone(ds.saveRegraPagamento(12, {})); }},
        {"fetchPrevisaoPagamento", [=](Sales &ds) { return neutralNone(ds.fetchPrevisaoPagamento(12)); }},
        {"fetchHistoricoPrevisaoPagamento",
         [=](Sales &ds) { return neutralList(ds.fetchHistoricoPrevisaoPagamento(12)); }},
    };
    // Each member against an error status, then against an answer of the wrong
    // shape (or, for the 2xx writes, a refused confirmation).
    const std::function<FakeReply(const RecordedRequest &)> failures[] = {
        [](const RecordedRequest &) { return FakeReply::json(objEmployees(R"({"message": "falhou"})"), 500); },
        [](const RecordedRequest &r) {
            // 201 where only 200 counts, and a list where an object is expected.
            return r.method == QLatin1String("GET") ? FakeReply::json(objEmployees(R"({"regra": [1]})"), 201)
                                                    : FakeReply::json(QJsonArray{}, 200);
        },
    };
    // Iterates by reference because the loop body compares addresses to learn which round it is
    // in; a copy would never match.
    for (const auto &failure : failures) {
        // No route is registered in this test, so the fallback answers each request.
        service.setFallback(failure);
        for (const Case &c : cases) {
            // Cleared for each member so that the count of one below belongs to this call alone.
            printed.clear();
            Sales ds;
            const bool neutral = runTask(c.isNeutral(ds));
            // True in the second round for upsert, mark-paid and the three calls ending in
            // "Payment", which accept a 200 with an empty list. saveRegraPagamento ends in
            // "Pagamento" and does not match: it returns the answer's object, so a list must still
            // fail. A member's name in the table therefore decides what is expected of it.
            const bool writeOk =
                &failure == &failures[1] && (QLatin1String(c.member).startsWith(QLatin1String("upsert")) ||
                                             QLatin1String(c.member).startsWith(QLatin1String("mark")) ||
                                             QLatin1String(c.member).endsWith(QLatin1String("Payment")));
            if (writeOk) {
                EXPECT_FALSE(neutral) << c.member << ": any 2xx answer is a stored write";
                continue;
            }
            EXPECT_TRUE(neutral) << c.member;
            // Fatal, because the next check reads the first entry and would be out of range on an
            // empty list.
            ASSERT_EQ(printed.size(), 1) << c.member;
            EXPECT_TRUE(printed[0].startsWith(QStringLiteral("SalesLocalDataSource: ") + QLatin1String(c.member) +
                                              QStringLiteral(" failed: ")))
                << printed[0].toStdString();
        }
    }
}

// Success gives no text. On failure the service's message is shown, with the number 42 turned into
// "42"; a null message or a body that is not JSON gives the generic text, and the "error" key is
// not used as a substitute.
TEST_F(EmployeeEndpointsTest, DeletingAnEmployeeAnswersTheTextToShow) {
    const std::pair<FakeReply, std::optional<QString>> cases[] = {
        {FakeReply::empty(200), std::nullopt},
        {FakeReply::json(objEmployees(R"({"message": "Colaborador possui pagamentos.", "error": "x"})"), 409),
         QStringLiteral("Colaborador possui pagamentos.")},
        {FakeReply::json(objEmployees(R"({"message": 42})"), 400), QStringLiteral("42")},
        {FakeReply::json(objEmployees(R"({"message": null, "error": "em_uso"})"), 409),
         QStringLiteral("Falha ao excluir colaborador.")},
        {FakeReply::text("erro", 500), QStringLiteral("Falha ao excluir colaborador.")},
    };
    for (const auto &[reply, text] : cases) {
        // The route is registered again on each pass, so the check relies on the newest reply
        // taking over from the one before.
        service.on(QStringLiteral("DELETE"), QStringLiteral("/api/employees/12"), reply);
        Sales ds;
        EXPECT_EQ(runTask(ds.deleteEmployee(12)), text) << reply.status;
    }

    // Deletions and edits ask for the typed code; a refusal is a failure that
    // sends nothing. Recording a payment does not ask.
    const auto prompt = installWritePrompt(false);
    // The fallback would let an edit or a payment deletion succeed, so their failures below must
    // come from the refused prompt.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
    // Drops the requests of the loop above; otherwise the check for an empty log could not hold.
    service.clearLog();
    Sales ds;
    EXPECT_EQ(runTask(ds.deleteEmployee(12)), QStringLiteral("Falha ao excluir colaborador."));
    EXPECT_FALSE(runTask(ds.editEmployeePayment(12, QStringLiteral("1"), {})));
    EXPECT_FALSE(runTask(ds.deleteEmployeePayment(12, QStringLiteral("1"))));
    EXPECT_EQ(prompt->asked, 3);
    // The last reply of the loop still stands for this employee's deletion and would give the same
    // generic text. The empty log is what shows that the refusal stopped the call before anything
    // was sent.
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(runTask(ds.addEmployeePayment(12, paymentEmployees())));
    EXPECT_TRUE(runTask(ds.upsertEmployee(12, {})));
    // Still three: neither recording a payment nor the upsert asked, though both went through with
    // a prompt that refuses.
    EXPECT_EQ(prompt->asked, 3);
}

TEST_F(EmployeeEndpointsTest, ARetriedPaymentCarriesTheSameIdempotencyKey) {
    // The service stores every payment it gets, but while `answersLost` holds,
    // its answers are lost on the way (the connection closes). The network
    // layer may send a request again by itself after such a close; every copy
    // carries the same key.
    QList<QByteArray> keysStored;
    // The handler captures this and the key list by reference, so clearing the flag later changes
    // the behaviour of the handler already registered.
    bool answersLost = true;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/employees/12/payments"), [&](const RecordedRequest &r) {
        // The key is noted before the connection is dropped, just as a real service may have
        // stored a payment whose answer never arrives.
        keysStored.append(r.header("Idempotency-Key"));
        if (answersLost) {
            FakeReply lost;
            lost.dropConnection = true;
            return lost;
        }
        return FakeReply::json(objEmployees(R"({"ok": true})"), 201);
    });
    const QByteArray actionKey = "6f1c2e9a-0b3d-4c5e-8f70-1a2b3c4d5e6f";
    Sales ds;
    EXPECT_FALSE(runTask(ds.addEmployeePayment(12, paymentEmployees(), QString::fromLatin1(actionKey))))
        << "the answer never came";
    // A lower bound is used because the network layer may repeat the request by itself. If it sent
    // two copies, firstAttempt is 2 and the answered retry must bring the total to 3.
    const qsizetype firstAttempt = keysStored.size();
    ASSERT_GE(firstAttempt, 1);
    answersLost = false;
    EXPECT_TRUE(runTask(ds.addEmployeePayment(12, paymentEmployees(), QString::fromLatin1(actionKey))))
        << "the same action, retried";
    ASSERT_EQ(keysStored.size(), firstAttempt + 1);
    for (const QByteArray &key : keysStored) {
        EXPECT_EQ(key, actionKey) << "the service can tell the retry from a new payment";
    }

    // Two new actions: the client makes a new key for each.
    keysStored.clear();
    EXPECT_TRUE(runTask(ds.addEmployeePayment(12, paymentEmployees())));
    // A key of blanks counts as none, so this call gets a generated key just like the one before
    // it.
    EXPECT_TRUE(runTask(ds.addEmployeePayment(12, paymentEmployees(), QStringLiteral("  "))));
    ASSERT_EQ(keysStored.size(), 2);
    EXPECT_FALSE(keysStored[0].isEmpty());
    EXPECT_NE(keysStored[0], actionKey);
    EXPECT_FALSE(keysStored[1].isEmpty());
    // Two payments with identical contents must not share a key, or the second could be taken for
    // a retry of the first.
    EXPECT_NE(keysStored[1], keysStored[0]);
    // Edits are not keyed.
    runTask(ds.editEmployeePayment(12, QStringLiteral("1"), {}));
    // The outcome of the edit is not checked, only the headers of the request it left in the log.
    EXPECT_FALSE(service.requests().last().hasHeader("Idempotency-Key"));
}

// Covers conversion of one complete record first, then which key is preferred when several could
// fill the same field.
TEST_F(EmployeeEndpointsTest, AnEmployeePaymentRecordIsReadFieldByField) {
    const EmployeePaymentEntry entry = Sales::readEmployeePaymentEntry(objEmployees(R"({
        "codigo": 12, "nome": " Ana ", "transacao": "PIX-1", "valor": "1.234,56", "forma_pagamento": "pix",
        "payment_id": 7, "usuario": "op", "data": "2026-03-05 10:20:30", "data_pagamento": null
    })"));
    // The amount is read in Brazilian notation: in "1.234,56" the point groups thousands and the
    // comma marks decimals, giving 123456 cents. Numeric codes and ids become text, the name is
    // trimmed, and a null date becomes an empty optional. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(entry, (EmployeePaymentEntry{
                         .code = QStringLiteral("12"),
                         .name = QStringLiteral("Ana"),
                         .transaction = QStringLiteral("PIX-1"),
                         .valueCents = 123456,
                         .paymentMethod = QStringLiteral("pix"),
                         .paymentId = QStringLiteral("7"),
                         .userLogin = QStringLiteral("op"),
                         .date = QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)),
                         .paymentDate = std::nullopt,
                     }));

    // The first key present with a value wins; texts are never missing.
    const EmployeePaymentEntry aliases = Sales::readEmployeePaymentEntry(objEmployees(R"({
        "code": "A", "codigo": "B", "id": null, "codigo_pagamento": "X", "payment_id": 7,
        "value": 10, "valor": 20, "user": "u", "paymentDate": "2026-01-02 03:04:05"
    })"));
    EXPECT_EQ(aliases.code, QStringLiteral("A"));
    // The null "id" is skipped, then codigo_pagamento is taken ahead of payment_id, so the result
    // is X and not 7.
    EXPECT_EQ(aliases.paymentId, QStringLiteral("X"));
    // "value" comes before "valor", and the plain number 10 means whole units: 10 times 100 gives
    // 1000 cents.
    EXPECT_EQ(aliases.valueCents, 1000);
    EXPECT_EQ(aliases.userLogin, QStringLiteral("u"));
    // In Qt a null string equals an empty one, so this accepts either.
    EXPECT_EQ(aliases.name, QString());
    // The record has a payment date but no date of its own, and the one is not used to fill in the
    // other.
    EXPECT_EQ(aliases.date, std::nullopt);
    EXPECT_EQ(aliases.paymentDate, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
}
