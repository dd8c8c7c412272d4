/*
 * Runs the client, supplier and partner calls of SalesLocalDataSource against a scripted HTTP
 * service and checks both sides: the requests that arrive and the values or exceptions the caller
 * gets. The tests register replies on the fixture's service, drive a coroutine to its end with
 * runTask, and compare the outcome with literal expectations. A reply stays registered for its
 * method and path until another one replaces it, so tables of cases register theirs anew on each
 * turn. The request log also grows across calls, which is why tests clear it before they list the
 * requests of a single step.
 */
#include "idempotency_checks.h"
#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"

#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "core/utils/idempotency_key.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

using Sales = SalesLocalDataSource;
using ClientFields = QMap<QString, std::optional<QString>>;

// Wraps either JSON shape in one type, so lists and objects can go through the same
// FakeReply::json call. Text that does not parse gives a null document and so an empty object,
// without an error: a typo in a literal shows up as a reply of {}.
QJsonValue jsonOfClients(const char *text) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// The message a failed call threw; empty when it did not throw one.
template <typename T>
QString thrownMessageOf(QCoro::Task<T> task) {
    // Takes the task by value and hands it on, since a coroutine task is run once. An exception of
    // an unrelated type is not caught here and fails the test, so an empty result means a normal
    // return or an exception with an empty message.
    try {
        runTask(std::move(task));
    } catch (const UserFacingException &e) {
        return e.message();
    }
    return {};
}

// Adds the data source under test to the endpoint fixture. GoogleTest builds a new object for each
// test, so registered replies, the log and the data source do not carry over from one test to the
// next.
class ClientEndpointsTest : public EndpointTestFixture {
protected:
    void SetUp() override {
        // Leaves SetUp when the base could not start, so no data source is made against a missing
        // service; GoogleTest then skips the test body too.
        ASSERT_NO_FATAL_FAILURE(EndpointTestFixture::SetUp());
        // Made once the service's address is set.
        ds = Sales();
    }

    // The body an upsert of these fields sends.
    QJsonObject upsertBodyOf(const ClientFields &fields, Sales::UpsertClientOptions options = {}) {
        // An empty object is enough: the upsert is judged by the status here, not by what the body
        // says.
        service.on(QStringLiteral("POST"), QStringLiteral("/api/clients/upsert"), FakeReply::json(QJsonObject{}));
        // An upsert with an id is an edit and would ask for confirmation. Skipping that lets the
        // helper take options with or without an id and still reach the service.
        options.skipWriteConfirmation = true;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(runTask(ds.upsertClient(fields, options)));
        return service.lastRequest(QStringLiteral("POST"), QStringLiteral("/api/clients/upsert")).json().toObject();
    }

    // Default-constructed together with the fixture, which is before SetUp runs, and then replaced
    // there. The tests work with the second object.
    Sales ds;
};

}  // namespace

// Makes one call after the other and then compares the whole log, so the order of the calls below
// and of the expected list must change together.
TEST_F(ClientEndpointsTest, EachMemberSendsItsRequest) {
    service.setFallback([](const RecordedRequest &r) {
        // Has to come before the prefix check below: this path also starts with /api/clients/ and
        // would otherwise get the detail reply, which has no code.
        if (r.path == QLatin1String("/api/clients/next-code")) {
            return FakeReply::json(QJsonObject{{"code", " 42 "}});
        }
        // The trailing slash keeps the plain list /api/clients out of this branch; that one falls
        // through to the array below.
        if (r.method == QLatin1String("GET") && r.path.startsWith(QLatin1String("/api/clients/"))) {
            return FakeReply::json(QJsonObject{{"id", 9}, {"nome", "Ana"}});
        }
        if (r.method == QLatin1String("GET")) {
            return FakeReply::json(QJsonArray{"Ana"});
        }
        // Writes get 201 for POST and 200 for DELETE, so both statuses are covered as success.
        return FakeReply::json(QJsonObject{{"ok", true}}, r.method == QLatin1String("POST") ? 201 : 200);
    });

    EXPECT_EQ(runTask(ds.fetchClientSummaries()).size(), 1);
    EXPECT_EQ(runTask(ds.fetchClientSummaries({.limit = 20, .query = QStringLiteral("  Ana Lima ")})).size(), 1);
    // A query of blanks counts as none: the request goes out without q and with the default limit
    // of 500.
    EXPECT_EQ(runTask(ds.fetchClientSummaries({.query = QStringLiteral("   ")})).size(), 1);
    // The key is trimmed first and its slash is then sent as %2F, so "a/b" stays a single path
    // segment. The numeric id 9 comes back as the text "9".
    EXPECT_EQ(runTask(ds.fetchClientDetail(QStringLiteral(" a/b "))).value(QStringLiteral("id")), "9");
    EXPECT_TRUE(runTask(ds.upsertClient({{"nome", QStringLiteral("Ana")}})));
    EXPECT_TRUE(runTask(ds.deleteClient(QStringLiteral(" a/b "))));
    EXPECT_EQ(runTask(ds.fetchNextClientCode()), std::optional<QString>(QStringLiteral("42")));
    EXPECT_EQ(runTask(ds.fetchClients()), QStringList{"Ana"});
    EXPECT_EQ(runTask(ds.fetchSuppliers()), QStringList{"Ana"});
    EXPECT_EQ(runTask(ds.fetchPartners()), QStringList{"Ana"});
    EXPECT_TRUE(runTask(ds.upsertPartner(QStringLiteral(" Carlos "))));

    // Eleven calls make twelve requests, because fetchSuppliers reads /api/clients and then
    // /api/suppliers. Both answered "Ana", and the merged list above holds it once.
    EXPECT_EQ(sent(), (QStringList{
                          "GET /api/clients?limit=500",
                          "GET /api/clients?limit=20&q=Ana%20Lima",
                          "GET /api/clients?limit=500",
                          "GET /api/clients/a%2Fb",
                          "POST /api/clients/upsert",
                          "DELETE /api/clients/a%2Fb",
                          "GET /api/clients/next-code",
                          "GET /api/clients",
                          "GET /api/clients",
                          "GET /api/suppliers",
                          "GET /api/partners",
                          "POST /api/partners",
                      }));
    // The name is trimmed and is the only field of the body; the comparison is on raw bytes, so an
    // added field would fail it.
    EXPECT_EQ(service.requests().last().body, QByteArray(R"({"nome":"Carlos"})"));
    for (const RecordedRequest &r : service.requests()) {
        EXPECT_TRUE(r.hasHeader("X-Session-Token")) << r.path.toStdString();
    }

    // A blank key or name sends nothing.
    service.clearLog();
    // The empty answer follows the return type: an empty map, nullopt or false. The fallback is
    // still active and would answer a request with success, so the empty log is what proves that
    // the calls stopped early.
    EXPECT_TRUE(runTask(ds.fetchClientDetail(QStringLiteral("  "))).isEmpty());
    EXPECT_EQ(runTask(ds.resolveClientPagamentoId(QStringLiteral(" "))), std::nullopt);
    EXPECT_FALSE(runTask(ds.deleteClient(QStringLiteral(" "))));
    EXPECT_FALSE(runTask(ds.upsertPartner(QStringLiteral("  "))));
    EXPECT_TRUE(service.requests().isEmpty());
}

// Feeds ten records in mixed shapes and expects six. The last-but-one kinds of entry, such as a
// number, null, an empty string or an object with only blank names and codes, are dropped.
TEST_F(ClientEndpointsTest, SummariesReadTheirAliasesAndSortByName) {
    // An alias that is null gives way to the next one: "name": null leads to "nome", and the null
    // balance to -40.5. When both are filled the first wins, so code 12 beats codigo "x". A payee
    // of 0 or "abc" counts as none, while the text "5" becomes 5. The balance "1.500,25" is read
    // with a dot for thousands and a comma for decimals, giving 1500.25.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/clients"), FakeReply::json(jsonOfClients(R"([
        {"name": null, "nome": " b ", "code": 12, "codigo": "x", "cpf_cnpj": "123", "pagamento_id": "5",
         "saldo_conta_corrente": null, "saldoContaCorrente": -40.5},
        {"nome": "a", "id": "3", "document": null, "cnpj": "999", "pagamentoId": 0, "saldoContaCorrente": null},
        {"nome": "B", "pagamento_id": "abc", "saldo_conta_corrente": "1.500,25"},
        {"id": 7},
        {"codigo": 12, "name": ""},
        {"nome": "  ", "code": " "},
        "  Zé  ",
        "",
        17,
        null
    ])")));

    // A record without a name borrows its code ("12") or, failing that, its id ("ID 7"). The order
    // goes by character code, not by alphabet: digits, then capitals, then small letters, which
    // puts "Zé" before "a".
    EXPECT_EQ(runTask(ds.fetchClientSummaries()),
              (QList<ContactSummary>{
                  {.nome = "12", .codigo = "12"},
                  {.nome = "B", .saldoContaCorrente = 1500.25},
                  {.nome = "ID 7", .id = "7"},
                  {.nome = "Zé"},
                  {.nome = "a", .id = "3", .documento = "999", .saldoContaCorrente = 0.0},
                  {.nome = "b", .codigo = "12", .documento = "123", .pagamentoId = 5, .saldoContaCorrente = -40.5},
              }));
    // The log line counts the ten records received, not the six kept, and writes a dash when there
    // was no query.
    EXPECT_TRUE(printed.contains("SalesLocalDataSource: /api/clients retornou 10 registros (q=-)"))
        << printed.join(u'\n').toStdString();
}

// Any expected text here is non-empty, so a call that returns normally, for which thrownMessageOf
// gives an empty string, fails its case.
TEST_F(ClientEndpointsTest, TheSummaryListFailsWithItsOwnWords) {
    struct Case {
        const char *name;
        FakeReply reply;
        const char *message;
    };
    // A success status other than 200 is still a failure for the list: "message" is tried first,
    // then "error", then a fixed text with the status, as in "(204)". A blank message counts as
    // missing. For a 500 without words and for a lost connection the fixed text carries no status.
    const Case cases[] = {
        {"a 2xx with a message", FakeReply::json(jsonOfClients(R"({"message": "Sem acesso", "error": "x"})"), 202),
         "Sem acesso"},
        {"a 2xx with an error", FakeReply::json(jsonOfClients(R"({"message": null, "error": "Limite"})"), 202),
         "Limite"},
        {"a 2xx without words", FakeReply::json(jsonOfClients(R"({"message": "  "})"), 204),
         "Falha ao carregar clientes (204)"},
        {"a 200 that is no list", FakeReply::json(jsonOfClients(R"({"clients": []})")),
         "Resposta inválida ao carregar clientes"},
        {"a refusal of the service", FakeReply::json(jsonOfClients(R"({"message": "Erro interno"})"), 500),
         "Erro interno"},
        {"a refusal without words", FakeReply::json(jsonOfClients(R"({"detail": 1})"), 500),
         "Falha ao carregar clientes"},
        {"a lost connection", FakeReply{.dropConnection = true}, "Falha ao carregar clientes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on(QStringLiteral("GET"), QStringLiteral("/api/clients"), c.reply);
        // The expected words hold accented letters, so they are decoded as UTF-8 and not as
        // Latin-1.
        EXPECT_EQ(thrownMessageOf(ds.fetchClientSummaries()), QString::fromUtf8(c.message));
    }
}

TEST_F(ClientEndpointsTest, TheDetailHasItsFixedKeysOrTheMatchingSummary) {
    // Mixes Portuguese, English and camel-case keys to show that they all land on one fixed set.
    // "name" wins over "nome", the null document gives way to cpf_cnpj, numbers turn into text (8
    // to "8", -12.5 to "-12.5"), and "extra" is left out.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/clients/15"), FakeReply::json(jsonOfClients(R"({
        "id": 15, "name": " Ana ", "nome": "ignored", "codigo": "C1", "document": null, "cpf_cnpj": "1234",
        "phone": "4799", "email": "a@b", "address": "Rua 1", "cidade": "Blumenau", "state": "SC", "cep": "89000",
        "notes": "obs", "tipo": "fornecedor", "imagem": "https://img/a.png", "pix": "a@pix",
        "pixKeyType": "email", "genero": "F", "cliente_desde": "2020-01-02", "apelido": "Aninha",
        "tabela": "Atacado", "pagamentoId": 8, "pagamento_nome": "Ana Pix", "saldoContaCorrente": -12.5,
        "extra": "not kept"
    })")));
    const QMap<QString, QString> detail = runTask(ds.fetchClientDetail(QStringLiteral("15")));
    EXPECT_EQ(detail, (QMap<QString, QString>{
                          {"id", "15"},
                          {"nome", "Ana"},
                          {"codigo", "C1"},
                          {"documento", "1234"},
                          {"telefone", "4799"},
                          {"email", "a@b"},
                          {"endereco", "Rua 1"},
                          {"cidade", "Blumenau"},
                          {"estado", "SC"},
                          {"cep", "89000"},
                          {"observacao", "obs"},
                          {"tipo", "fornecedor"},
                          {"imagem", "https://img/a.png"},
                          {"chave_pix", "a@pix"},
                          {"tipo_chave_pix", "email"},
                          {"genero", "F"},
                          {"cliente_desde", "2020-01-02"},
                          {"apelido", "Aninha"},
                          {"tabela_precos", "Atacado"},
                          {"pagamento_id", "8"},
                          {"pagamento_nome", "Ana Pix"},
                          {"saldo_conta_corrente", "-12.5"},
                      }));
    // All keys, even when the service sent few.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/clients/16"), FakeReply::json(QJsonObject{{"id", 16}}));
    const QMap<QString, QString> sparse = runTask(ds.fetchClientDetail(QStringLiteral("16")));
    // The size is what proves that the keys exist. The next check alone could not, since value()
    // on a missing key gives a null string, which Qt treats as equal to an empty one.
    EXPECT_EQ(sparse.size(), 22);
    EXPECT_EQ(sparse.value(QStringLiteral("nome")), QString(""));

    // Not found: the search for the key decides, and only an exact match counts.
    struct Case {
        const char *name;
        const char *found;
        QMap<QString, QString> expected;
    };
    // After a 404 the answer is built from the search result and holds only the fields that were
    // filled, not the 22 keys of a detail. "Ana Paula" contains the key but is passed over for
    // "ana", and a lone result with another name gives an empty map, so being the only hit is not
    // enough.
    const Case cases[] = {
        {"the name, ignoring case", R"([{"nome": "Ana Paula", "id": 1}, {"nome": "ana", "id": 2, "codigo": "C2",
            "cpf_cnpj": "55", "pagamento_id": 4}])",
         {{"nome", "ana"}, {"id", "2"}, {"codigo", "C2"}, {"documento", "55"}, {"pagamento_id", "4"}}},
        {"the id", R"([{"nome": "Zeca", "id": "ANA"}])", {{"nome", "Zeca"}, {"id", "ANA"}}},
        {"the code", R"([{"nome": "Zeca", "codigo": " ANA "}])", {{"nome", "Zeca"}, {"codigo", "ANA"}}},
        {"another client only", R"([{"nome": "Bruno", "id": 3, "pagamento_id": 9}])", {}},
        {"nobody", "[]", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the list compared below would also hold the requests of the earlier turns.
        service.clearLog();
        service.on(QStringLiteral("GET"), QStringLiteral("/api/clients/ANA"),
                   FakeReply::json(QJsonObject{{"error", "not found"}}, 404));
        service.on(QStringLiteral("GET"), QStringLiteral("/api/clients"), FakeReply::json(jsonOfClients(c.found)));
        EXPECT_EQ(runTask(ds.fetchClientDetail(QStringLiteral(" ANA "))), c.expected);
        EXPECT_EQ(sent(), (QStringList{"GET /api/clients/ANA", "GET /api/clients?limit=500&q=ANA"}));
    }

    // A failed search is the caller's to see.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/clients"), FakeReply::json(QJsonObject{}));
    // The 404 for /api/clients/ANA is still registered from the last turn of the loop. Only the
    // search reply changed, to an object where a list is needed, so the exception comes from the
    // search and is passed on.
    EXPECT_EQ(thrownMessageOf(ds.fetchClientDetail(QStringLiteral("ANA"))),
              QStringLiteral("Resposta inválida ao carregar clientes"));
}

TEST_F(ClientEndpointsTest, ThePayeeOfAClientComesFromTheDetailOrAnExactMatch) {
    struct Case {
        const char *name;
        FakeReply detail;
        const char *found;
        std::optional<qint64> expected;
        const char *search;  // the search made, if any
    };
    // A payee in the detail ends the work with one request: " 12 " is trimmed and read as 12. A
    // detail without one, and "0" counts as such, leads to a search with limit 20. On a 404 the
    // search is the one with limit 500 that fetchClientDetail makes itself; its match already
    // brings payee 7, so no second search follows.
    const Case cases[] = {
        {"the detail's payee", FakeReply::json(QJsonObject{{"pagamento_id", " 12 "}}), "[]", 12, nullptr},
        {"a detail without a payee, a match with one", FakeReply::json(QJsonObject{{"pagamento_id", "0"}}),
         R"([{"nome": "Ana", "pagamento_id": 7}])", 7, "GET /api/clients?limit=20&q=Ana"},
        {"not found, a match with one", FakeReply::json(QJsonObject{}, 404),
         R"([{"nome": "Ana", "pagamento_id": 7}])", 7, "GET /api/clients?limit=500&q=Ana"},
        {"a match without one", FakeReply::json(QJsonObject{{"nome", "Ana"}}), R"([{"nome": "ana"}])",
         std::nullopt, "GET /api/clients?limit=20&q=Ana"},
        {"only another client", FakeReply::json(QJsonObject{{"nome", "Ana"}}),
         R"([{"nome": "Bruno", "pagamento_id": 9}])", std::nullopt, "GET /api/clients?limit=20&q=Ana"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        service.on(QStringLiteral("GET"), QStringLiteral("/api/clients/Ana"), c.detail);
        service.on(QStringLiteral("GET"), QStringLiteral("/api/clients"), FakeReply::json(jsonOfClients(c.found)));
        EXPECT_EQ(runTask(ds.resolveClientPagamentoId(QStringLiteral(" Ana "))), c.expected);
        // The detail is asked for in every case; the search is added only where the case names
        // one.
        QStringList expected{"GET /api/clients/Ana"};
        if (c.search) {
            expected.append(QString::fromLatin1(c.search));
        }
        EXPECT_EQ(sent(), expected);
    }
}

TEST_F(ClientEndpointsTest, TheUpsertBodyTakesTheFormsKeys) {
    // Covers three ways a field can arrive: filled, present but nullopt, and absent. The last two
    // both go out as null, except that an absent type becomes "cliente". Values are trimmed,
    // "documento" is sent as cpf_cnpj, and a key outside the form is dropped.
    const QJsonObject created = upsertBodyOf({
        {"nome", QStringLiteral(" Ana Lima ")},
        {"documento", QStringLiteral(" 123 ")},
        {"email", std::nullopt},
        {"tabela_precos", QStringLiteral("Atacado")},
        {"extra", QStringLiteral("not sent")},
    });
    // Compares the whole object, so it also shows that neither id nor pagamento_id is sent when
    // the caller gave none.
    EXPECT_EQ(created, jsonOfClients(R"({
        "nome": "Ana Lima", "codigo": null, "cpf_cnpj": "123", "telefone": null, "email": null,
        "endereco": null, "cidade": null, "estado": null, "cep": null, "observacao": null, "tipo": "cliente",
        "imagem": null, "chave_pix": null, "tipo_chave_pix": null, "genero": null, "cliente_desde": null,
        "apelido": null, "tabela_precos": "Atacado"
    })").toObject());

    struct Case {
        const char *name;
        ClientFields fields;
        std::optional<QString> id;
        const char *key;
        QJsonValue expected;  // undefined: not sent
    };
    // The payee has three states: a value is sent as text, nullopt is sent as null to clear it,
    // and a missing key stays out of the body. For the type, an empty string is a given value and
    // goes out as "", unlike a missing key, which gets the default.
    const Case cases[] = {
        {"an id", {}, QStringLiteral(" 15 "), "id", QJsonValue("15")},
        {"a blank id", {}, QStringLiteral("  "), "id", QJsonValue(QJsonValue::Undefined)},
        {"an empty type", {{"tipo", QString()}}, std::nullopt, "tipo", QJsonValue("")},
        {"a type", {{"tipo", QStringLiteral(" fornecedor ")}}, std::nullopt, "tipo", QJsonValue("fornecedor")},
        {"a payee", {{"pagamento_id", QStringLiteral(" 8 ")}}, std::nullopt, "pagamento_id", QJsonValue("8")},
        {"a payee cleared", {{"pagamento_id", std::nullopt}}, std::nullopt, "pagamento_id",
         QJsonValue(QJsonValue::Null)},
        {"no payee key", {}, std::nullopt, "pagamento_id", QJsonValue(QJsonValue::Undefined)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // QJsonObject::value gives Undefined for a missing key and Null for a key sent as null,
        // and the two do not compare equal. That difference separates "not sent" from "cleared".
        EXPECT_EQ(upsertBodyOf(c.fields, {.id = c.id}).value(QLatin1String(c.key)), c.expected);
    }
}

TEST_F(ClientEndpointsTest, EditsAndDeletionsPassTheWriteConfirmation) {
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });
    // The prompt answers no until its answer is changed below, and counts how often it was asked.
    const auto prompt = installWritePrompt(false);
    const ClientFields fields{{"nome", QStringLiteral("Ana")}};

    EXPECT_TRUE(runTask(ds.upsertClient(fields))) << "a new client is not asked about";
    EXPECT_FALSE(runTask(ds.upsertClient(fields, {.id = QStringLiteral("15")})));
    EXPECT_FALSE(runTask(ds.deleteClient(QStringLiteral("15"))));
    // Two questions for three calls: the edit and the deletion asked, the new client did not.
    EXPECT_EQ(prompt->asked, 2);
    EXPECT_TRUE(runTask(ds.upsertClient(fields, {.id = QStringLiteral("15"), .skipWriteConfirmation = true})));
    EXPECT_EQ(prompt->asked, 2);
    // The two posts are the new client and the edit that skipped the prompt. The declined edit and
    // the declined deletion returned false without reaching the service.
    EXPECT_EQ(sent(), (QStringList{"POST /api/clients/upsert", "POST /api/clients/upsert"}));

    prompt->answer = true;
    EXPECT_TRUE(runTask(ds.deleteClient(QStringLiteral("15"))));
    EXPECT_EQ(sent().last(), "DELETE /api/clients/15");

    // A refusal of the service is false, never an exception.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 409); });
    EXPECT_FALSE(runTask(ds.upsertClient(fields)));
    EXPECT_FALSE(runTask(ds.upsertPartner(QStringLiteral("Carlos"))));
    service.setFallback([](const RecordedRequest &) { return FakeReply{.dropConnection = true}; });
    // The prompt still says yes at this point, so the false comes from the lost connection and not
    // from a declined question.
    EXPECT_FALSE(runTask(ds.deleteClient(QStringLiteral("15"))));
}

TEST_F(ClientEndpointsTest, TheNextClientCodeIsNeverMadeUp) {
    struct Case {
        const char *name;
        FakeReply reply;
        std::optional<QString> expected;
    };
    // Only a 200 with an object and a filled "code" gives a value; the number 7 becomes the text
    // "7". A 201 with a good code is turned down, and the alias "codigo", which the summaries
    // accept, is not read here. Failures give nullopt and no exception.
    const Case cases[] = {
        {"a code", FakeReply::json(QJsonObject{{"code", 7}}), QStringLiteral("7")},
        {"an empty code", FakeReply::json(QJsonObject{{"code", "  "}}), std::nullopt},
        {"no code", FakeReply::json(QJsonObject{{"codigo", "7"}}), std::nullopt},
        {"a list", FakeReply::json(QJsonArray{"7"}), std::nullopt},
        {"a created answer", FakeReply::json(QJsonObject{{"code", "7"}}, 201), std::nullopt},
        {"a refusal", FakeReply::json(QJsonObject{{"code", "7"}}, 500), std::nullopt},
        {"a lost connection", FakeReply{.dropConnection = true}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on(QStringLiteral("GET"), QStringLiteral("/api/clients/next-code"), c.reply);
        EXPECT_EQ(runTask(ds.fetchNextClientCode()), c.expected);
    }
}

TEST_F(ClientEndpointsTest, NameListsKeepTheServicesOrderAndSuppliersAreMerged) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/clients"),
               FakeReply::json(jsonOfClients(R"([{"name": " Zé "}, {"name": null, "nome": "Ana"}, " Ana ", "",
                                                 {"nome": " "}, 4, {"name": "Ana"}])")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/suppliers"),
               FakeReply::json(jsonOfClients(R"([{"nome": "Ana"}, "Carlos", {"name": "ana"}])")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/partners"),
               FakeReply::json(jsonOfClients(R"([{"nome": "Sócio 2"}, "Sócio 1"])")));

    // Clients keep the order and the duplicates of the service; names are trimmed, and blanks and
    // the number 4 are dropped, which leaves four of seven entries.
    EXPECT_EQ(runTask(ds.fetchClients()), (QStringList{"Zé", "Ana", "Ana", "Ana"}));
    // The supplier list joins both sources, removes exact duplicates and sorts by character code.
    // "Ana" and "ana" differ in case, so both stay, and the small letter comes last.
    EXPECT_EQ(runTask(ds.fetchSuppliers()), (QStringList{"Ana", "Carlos", "Zé", "ana"}));
    EXPECT_EQ(runTask(ds.fetchPartners()), (QStringList{"Sócio 2", "Sócio 1"}));

    // Each list stands alone when the other fails.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/clients"), FakeReply::json(QJsonObject{}, 500));
    EXPECT_TRUE(runTask(ds.fetchClients()).isEmpty());
    // With the client list failing, the suppliers' own names are still merged and sorted; only
    // "Zé", which came from the clients, is gone.
    EXPECT_EQ(runTask(ds.fetchSuppliers()), (QStringList{"Ana", "Carlos", "ana"}));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/suppliers"), FakeReply{.dropConnection = true});
    // Now both sources fail, since the 500 for /api/clients is still registered, and the result is
    // an empty list instead of an exception.
    EXPECT_TRUE(runTask(ds.fetchSuppliers()).isEmpty());
    service.on(QStringLiteral("GET"), QStringLiteral("/api/partners"), FakeReply::json(QJsonObject{{"a", 1}}));
    EXPECT_TRUE(runTask(ds.fetchPartners()).isEmpty());
}

TEST_F(ClientEndpointsTest, APartnerSettlementCarriesItsTotalsLinesAndRequestId) {
    service.on(QStringLiteral("POST"), QStringLiteral("/api/partner-transactions"),
               FakeReply::json(QJsonObject{{"orderNumber", 501}, {"total", 12.5}}, 201));
    // The lines carry unit prices only; the totals are worked out on submission. Just the first
    // line has a materialId, which shows in the body as a material_id on that item alone.
    Sales::PartnerSettlement settlement{
        .expenses = {QJsonObject{{"type", "frete"}, {"description", "Caminhão"}, {"amount", 50}}},
        .lines = {PartnerLine{.material = "Cobre", .quantity = 2.5, .purchaseUnitPrice = 10, .saleUnitPrice = 14,
                              .materialId = 11},
                  PartnerLine{.material = "Ferro", .quantity = 100, .purchaseUnitPrice = 0.5, .saleUnitPrice = 0.7}},
        .partner = QStringLiteral("Carlos"),
        .simulation = QJsonObject{{"lucro", 100}},
        .share = 0.4,
        .idempotencyKey = IdempotencyKey::create(),
    };
    const OrderSubmissionResult result = runTask(ds.submitPartnerTransaction(settlement));
    EXPECT_EQ(result.orderNumber, 501);

    QJsonObject body = service.lastRequest(QStringLiteral("POST"), QStringLiteral("/api/partner-transactions"))
                           .json()
                           .toObject();
    // Taken out of the body because it differs from run to run; the rest can then be compared as a
    // whole. Its last part is the order number, 0 for a settlement that has none yet.
    const QString requestId = body.take(QStringLiteral("requestId")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^partner-\\d+-0$")).match(requestId).hasMatch())
        << requestId.toStdString();
    // The user fields are left out of the comparison; remove does nothing when a key is absent.
    body.remove(QStringLiteral("usuario_id"));
    body.remove(QStringLiteral("usuario"));
    // Purchases are 2.5 x 10 + 100 x 0.5 = 75 and sales 2.5 x 14 + 100 x 0.7 = 105. The expense of
    // 50 is listed beside them and changes neither total. A new settlement sends no orderNumber
    // and no timestamp, or this exact comparison would fail.
    EXPECT_EQ(body, jsonOfClients(R"({
        "type": "partner", "partner": "Carlos", "share": 0.4, "purchaseTotal": 75, "saleTotal": 105,
        "expenses": [{"type": "frete", "description": "Caminhão", "amount": 50}],
        "simulation": {"lucro": 100},
        "items": [
            {"material": "Cobre", "quantity": 2.5, "purchaseUnitPrice": 10, "saleUnitPrice": 14,
             "purchaseTotal": 25, "saleTotal": 35, "material_id": 11},
            {"material": "Ferro", "quantity": 100, "purchaseUnitPrice": 0.5, "saleUnitPrice": 0.7,
             "purchaseTotal": 50, "saleTotal": 70}
        ]
    })").toObject());

    // A stored operation written again names its order and its time.
    settlement.orderNumber = 77;
    settlement.time = QDateTime(QDate(2026, 3, 5), QTime(7, 4, 9, 120), Qt::UTC);
    // Rewriting the order is another user action than creating it, so it gets a key of its own.
    settlement.idempotencyKey = IdempotencyKey::create();
    runTask(ds.submitPartnerTransaction(settlement));
    body = service.lastRequest(QStringLiteral("POST"), QStringLiteral("/api/partner-transactions")).json().toObject();
    EXPECT_EQ(body.value(QLatin1String("orderNumber")), QJsonValue(77));
    // The time goes out in UTC with milliseconds and a trailing Z, so 07:04:09 and 120 ms end in
    // "07:04:09.120Z".
    EXPECT_EQ(body.value(QLatin1String("timestamp")), QJsonValue("2026-03-05T07:04:09.120Z"));
    EXPECT_TRUE(body.value(QLatin1String("requestId")).toString().endsWith(QLatin1String("-77")));
}

TEST_F(ClientEndpointsTest, OneKeyPerUserActionOnPartnerWrites) {
    // Captured by reference in the reply below, so it has to outlive the requests of this test.
    int settlementPosts = 0;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/partner-transactions"),
               [&settlementPosts](const RecordedRequest &) {
                   // The first attempt fails on the way.
                   return ++settlementPosts == 1 ? FakeReply::json(QJsonObject{{"error", "timeout"}}, 502)
                                                 : FakeReply::json(QJsonObject{{"orderNumber", 9}}, 201);
               });
    const Sales::PartnerSettlement settlement{
        .lines = {PartnerLine{.material = "Cobre", .quantity = 1, .purchaseUnitPrice = 10, .saleUnitPrice = 12}},
        .partner = QStringLiteral("Carlos"),
        .share = 0.5,
    };
    // Copies the shared settlement and sets only the key, so the attempts differ in nothing else
    // the caller passes.
    auto settle = [&](const QString &key) {
        Sales::PartnerSettlement s = settlement;
        s.idempotencyKey = key;
        return ds.submitPartnerTransaction(s);
    };

    const QString firstAction = IdempotencyKey::create();
    // A failed settlement reaches the caller as an exception, unlike the partner and client
    // upserts, which report a refusal as false.
    EXPECT_THROW(runTask(settle(firstAction)), ApiFailure);
    EXPECT_EQ(runTask(settle(firstAction)).orderNumber, 9) << "the retry of the same action";
    runTask(settle(IdempotencyKey::create()));

    const QList<RecordedRequest> posts = service.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/partner-transactions"));
    ASSERT_EQ(posts.size(), 3);
    EXPECT_TRUE(isUuidV4(posts.at(0).header("Idempotency-Key")));
    EXPECT_EQ(posts.at(0).header("Idempotency-Key"), firstAction.toLatin1());
    EXPECT_EQ(posts.at(1).header("Idempotency-Key"), firstAction.toLatin1());
    // The retry repeats the requestId as well as the header, so both stay the same for one action.
    // The third post, with a new key, must differ in both even though its content is equal.
    EXPECT_EQ(posts.at(0).json()["requestId"], posts.at(1).json()["requestId"]);
    EXPECT_TRUE(isUuidV4(posts.at(2).header("Idempotency-Key")));
    EXPECT_NE(posts.at(2).header("Idempotency-Key"), firstAction.toLatin1());
    EXPECT_NE(posts.at(2).json()["requestId"], posts.at(0).json()["requestId"]);

    // The partner registration: the caller's key, the same on its retry.
    int partnerPosts = 0;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/partners"), [&partnerPosts](const RecordedRequest &) {
        return ++partnerPosts == 1 ? FakeReply::json(QJsonObject{}, 504) : FakeReply::json(QJsonObject{}, 201);
    });
    const QString registration = IdempotencyKey::create();
    // The 504 comes back as false, and the caller retries with the key it kept. The key has to be
    // made outside the call, or the second attempt would look like a new registration.
    EXPECT_FALSE(runTask(ds.upsertPartner(QStringLiteral("Carlos"), registration)));
    EXPECT_TRUE(runTask(ds.upsertPartner(QStringLiteral("Carlos"), registration)));
    EXPECT_TRUE(runTask(ds.upsertPartner(QStringLiteral("Dora"), IdempotencyKey::create())));
    const QList<RecordedRequest> partners = service.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/partners"));
    ASSERT_EQ(partners.size(), 3);
    EXPECT_EQ(partners.at(0).header("Idempotency-Key"), registration.toLatin1());
    EXPECT_EQ(partners.at(1).header("Idempotency-Key"), registration.toLatin1());
    EXPECT_TRUE(isUuidV4(partners.at(2).header("Idempotency-Key")));
    EXPECT_NE(partners.at(2).header("Idempotency-Key"), registration.toLatin1());

    // The client upsert takes the caller's key the same way.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/clients/upsert"), FakeReply::json(QJsonObject{}));
    const QString save = IdempotencyKey::create();
    EXPECT_TRUE(runTask(ds.upsertClient({{"nome", QStringLiteral("Ana")}}, {.idempotencyKey = save})));
    EXPECT_EQ(service.requests().last().header("Idempotency-Key"), save.toLatin1());
}
