/*
 * Checks the client account and credit calls of SalesLocalDataSource against a fake HTTP service,
 * from the encoded request to the typed result. The replies are mostly set on a wildcard route
 * that accepts any client key, so the path is verified from the recorded requests instead. The
 * calls here report failure through their result, as nullopt, false or an empty timeline, and the
 * tests feed them refusals, wrong shapes, lost connections and blank input to show it. A reply
 * stays set until another one for the same route replaces it, which the tests use to walk one call
 * through several outcomes.
 */
#include "idempotency_checks.h"
#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"

#include "core/utils/idempotency_key.h"
#include "infrastructure/sales/sales_local_data_source_client_account.h"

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

// Text that does not parse gives an empty object and no error. Body literals in the table of
// requests therefore have to be valid, because an empty object there means that no body is
// checked.
QJsonObject objClientAccount(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Adds nothing to the base fixture but a suite name of its own; the tests build their data source
// locally.
class ClientAccountEndpointsTest : public EndpointTestFixture {};

}  // namespace

// The statement: every field from its first non-null alias, the three lists
// with their non-map elements skipped, and the query as the filters give it.
TEST_F(ClientAccountEndpointsTest, StatementReadsEveryFieldFromItsAliases) {
    // The literal mixes both key styles, number and text forms, nulls and stray elements. The
    // client id shows the alias rule: cliente_id is null, so clienteId supplies the 7.
    service.on("GET", "/api/clients/*", FakeReply::json(objClientAccount(R"({
        "clienteId": 7, "cliente_id": null, "name": "Ana", "saldoContaCorrente": "1.234,50",
        "movimentos": [
            {"id": 3, "clienteId": 7, "tipo_movimento": "ADIANTAMENTO", "valor": -200, "data_movimento": "2026-03-05 10:00:00",
             "saldo_apos": "1.234,50", "pedidoId": "12", "tipo_pedido": "", "usuario_id": 0, "origem": " caixa ",
             "observacao": null, "podeMarcarPermuta": true, "pode_marcar_permuta": false, "status": "",
             "idLancamentoOrigem": 2, "motivo_estorno": "x", "pode_estornar": "true", "prazo_dias": 30,
             "data_limite": "2026-04-04 10:00:00", "pedido_total": 0, "abatimentoTotalPedido": null},
            5,
            {"id": 4, "saldo_apos": null, "status": "ESTORNADO", "podeEstornar": 1, "pedidoTotal": 80}
        ],
        "vendas_elegiveis_permuta": [{"numero_pedido": 0, "total": 1}, {"numero_pedido": "abc"}, {"numeroPedido": 12.0, "total": "99,5", "dataHora": "2026-03-01 08:00:00"}, "x"],
        "vendasBloqueadasPermuta": [{"numero_pedido": 15, "total": 20, "motivoBloqueio": " pago "}]
    })")));
    Sales ds;
    // The padded key with a slash checks two steps at once: the spaces are trimmed, and the slash
    // is encoded so that it cannot split the path.
    const auto statement = runTask(ds.fetchClientAccountCurrent(QStringLiteral(" a/b ")));
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->clienteId, 7);
    EXPECT_EQ(statement->nome, "Ana");
    EXPECT_DOUBLE_EQ(statement->saldo, 1234.5);
    // The bare 5 between the two maps is dropped, and the entries around it keep their order.
    ASSERT_EQ(statement->movimentos.size(), 2);
    const ClientAccountEntry &first = statement->movimentos.at(0);
    EXPECT_EQ(first.id, 3);
    EXPECT_EQ(first.tipoMovimento, "ADIANTAMENTO");
    EXPECT_DOUBLE_EQ(first.valor, -200);
    EXPECT_EQ(first.dataMovimento, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    EXPECT_EQ(first.saldoApos, 1234.5);
    // Ids are converted to numbers here, so the text "12" becomes 12.
    EXPECT_EQ(first.pedidoId, 12);
    // An empty text counts as not given.
    EXPECT_EQ(first.tipoPedido, std::nullopt);
    // An id of 0 refers to nobody and becomes nullopt.
    EXPECT_EQ(first.usuarioId, std::nullopt);
    EXPECT_EQ(first.origem, "caixa");
    EXPECT_EQ(first.observacao, std::nullopt);
    EXPECT_TRUE(first.podeMarcarPermuta);  // either key holding true counts
    EXPECT_EQ(first.status, "ATIVO");
    EXPECT_FALSE(first.isEstornado());
    EXPECT_EQ(first.idLancamentoOrigem, 2);
    EXPECT_EQ(first.motivoEstorno, "x");
    EXPECT_FALSE(first.podeEstornar);  // a text "true" is not the JSON value true
    EXPECT_EQ(first.prazoDias, 30);
    EXPECT_EQ(first.dataLimite, QDateTime(QDate(2026, 4, 4), QTime(10, 0)));
    // An amount of 0 is a real value and is kept, unlike the user id of 0 above; the null on the
    // next line is what counts as missing.
    EXPECT_EQ(first.pedidoTotal, 0.0);
    EXPECT_EQ(first.abatimentoTotalPedido, std::nullopt);
    const ClientAccountEntry &second = statement->movimentos.at(1);
    // A null balance stays unknown instead of turning into 0, which would read as a settled
    // account.
    EXPECT_EQ(second.saldoApos, std::nullopt);
    // The reversed state follows from the status text ESTORNADO.
    EXPECT_TRUE(second.isEstornado());
    EXPECT_FALSE(second.podeEstornar);  // nor is the number 1
    EXPECT_EQ(second.pedidoTotal, 80.0);
    // One of four elements remains. The order numbers 0 and "abc" are not usable, "x" is not a
    // map, and 12.0 is accepted as the whole number 12.
    ASSERT_EQ(statement->vendasElegiveisPermuta.size(), 1);
    EXPECT_EQ(statement->vendasElegiveisPermuta.at(0),
              (EligiblePermutaSale{12, 99.5, QDateTime(QDate(2026, 3, 1), QTime(8, 0))}));
    ASSERT_EQ(statement->vendasBloqueadasPermuta.size(), 1);
    EXPECT_EQ(statement->vendasBloqueadasPermuta.at(0), (BlockedPermutaSale{15, 20, "pago"}));

    // The key is one encoded segment; the default query.
    EXPECT_EQ(sent().last(), "GET /api/clients/a%2Fb/account-current?order=desc&limit=500");

    // A filtered read: every filter in the query; a blank kind sends no kind.
    Sales::ClientAccountQuery query;
    // One-digit parts are chosen on purpose: they must come out padded, as 2026-01-02 03:04:05,
    // with a space between date and time and no zone.
    query.start = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    query.end = QDateTime(QDate(2026, 2, 3), QTime(23, 59, 59));
    query.limit = 2000;
    query.order = QStringLiteral("asc");
    query.tipoMovimento = QStringLiteral(" PERMUTA ");
    query.creditCycleMovementId = 41;
    runTask(ds.fetchClientAccountCurrent(QStringLiteral("7"), query));
    // Compared in decoded form so that the spaces and colons of the dates can be written plainly.
    // The check of the slash above needs the encoded form, because there the encoding is the
    // point.
    EXPECT_EQ(sent(QUrl::FullyDecoded).last(),
              "GET /api/clients/7/account-current?order=asc&limit=2000&start=2026-01-02 03:04:05"
              "&end=2026-02-03 23:59:59&tipo=PERMUTA&credit_cycle=41");
    // The reset brings back the default order and limit, so the blank kind is the only thing that
    // could change the query.
    query = {};
    query.tipoMovimento = QStringLiteral("   ");
    runTask(ds.fetchClientAccountCurrent(QStringLiteral("7"), query));
    EXPECT_EQ(sent().last(), "GET /api/clients/7/account-current?order=desc&limit=500");
}

// Every member: its request, its answer, and its failure value (an error
// status, a 2xx that is not a map, a blank key that sends nothing).
TEST_F(ClientAccountEndpointsTest, EachMemberAnswersItsFailureValueAndNeverThrows) {
    struct Case {
        const char *name;
        QString method;
        QString path;       // the raw path sent for the key "a/b"
        QJsonObject answer;  // a 200 answer
        std::function<bool(Sales &, const QString &key)> call;  // true when it answered its success value
        QJsonObject body;   // the body it sends; empty for none
    };
    // Each lambda reduces its member's result to one bool, which lets a single loop run the
    // success and every failure. They compare values and not just presence, so a wrongly read
    // field fails the success step too.
    const QList<Case> cases = {
        {"createClientAccountEntry", "POST", "/api/clients/a%2Fb/account-current/entries",
         objClientAccount(R"({"saldoContaCorrente": -150, "movimento_ids": [5]})"),
         [](Sales &ds, const QString &key) {
             // The kind is trimmed and put in upper case before it is sent, and the note is
             // trimmed. The new movement's id comes from the first element of movement_ids.
             const auto r = runTask(ds.createClientAccountEntry(key, " adiantamento ", 150, QString(" obs "), 30));
             return r && *r == ClientAccountEntryCreateResult{-150, 5};
         },
         objClientAccount(R"({"tipo_movimento": "ADIANTAMENTO", "valor": 150, "observacao": "obs", "prazo_dias": 30})")},
        {"deleteClientAccountEntry", "DELETE", "/api/clients/a%2Fb/account-current/entries/9",
         objClientAccount(R"({"saldo_conta_corrente": "10,5"})"),
         [](Sales &ds, const QString &key) { return runTask(ds.deleteClientAccountEntry(key, 9)) == 10.5; }, {}},
        {"estornarClientAccountEntry", "POST", "/api/clients/a%2Fb/account-current/entries/9/estornar",
         objClientAccount(R"({"ok": true})"),
         [](Sales &ds, const QString &key) {
             return runTask(ds.estornarClientAccountEntry(key, 9, " errado ")) == objClientAccount(R"({"ok": true})");
         },
         objClientAccount(R"({"motivo": "errado"})")},
        {"abateClientAccountEntry", "POST", "/api/clients/a%2Fb/account-current/entries/9/abate",
         objClientAccount(R"({"ok": 1})"),
         [](Sales &ds, const QString &key) {
             // The order id is trimmed and stays a text in the body. The body also holds a
             // tipo_pedido of compra, a value that this call does not pass in.
             return runTask(ds.abateClientAccountEntry(key, 9, QString("  "), QString(" 300 "), 25.5)).has_value();
         },
         objClientAccount(R"({"valor": 25.5, "pedido_id": "300", "tipo_pedido": "compra"})")},
        {"fetchCreditoPerfilCliente", "GET", "/api/clients/a%2Fb/credito/perfil",
         objClientAccount(R"({"scores": {"comercial": 712.9}, "limites": {"calculadoV2": "1500,50"}})"),
         [](Sales &ds, const QString &key) {
             const auto p = runTask(ds.fetchCreditoPerfilCliente(key));
             // The score loses its fraction without rounding: 712.9 gives 712, not 713. The limit
             // is read from text with a decimal comma.
             return p && p->comercial == 712 && p->limiteCalculadoV2 == 1500.5;
         },
         {}},
        {"fetchCreditoEventosTimeline", "GET", "/api/clients/a%2Fb/credito/eventos",
         objClientAccount(R"({"eventos": [{"eventoId": "e1"}, 3], "resumo": {"total": "3"}, "migracaoPendente": true})"),
         [](Sales &ds, const QString &key) {
             const auto t = runTask(ds.fetchCreditoEventosTimeline(key));
             // The timeline is returned directly and not as an optional, so success has to be seen
             // from its contents. The stray 3 is skipped, and the total "3" is read as a number.
             return t.eventos.size() == 1 && t.resumo.total == 3 && t.migracaoPendente;
         },
         {}},
        {"simulateCreditoConcessao", "POST", "/api/clients/a%2Fb/credito/simular",
         objClientAccount(R"({"decisao": {"codigo": "NEGAR"}})"),
         [](Sales &ds, const QString &key) {
             const auto s = runTask(ds.simulateCreditoConcessao(key, QString(" Compra caixa 12 "), " permuta ", 80));
             // The verdict comes from the code inside decisao, so NEGAR there is enough.
             return s && s->isNegar();
         },
         objClientAccount(R"({"tipo_movimento": "PERMUTA", "valor_solicitado": 80, "finalidade": "Compra caixa 12"})")},
        {"registrarCreditoSolicitacao", "POST", "/api/clients/a%2Fb/credito/solicitar",
         objClientAccount(R"({"solicitacaoId": 44})"),
         [](Sales &ds, const QString &key) {
             // The operator's decision is normalized like the kind, from " negar " to NEGAR. The
             // argument given as nullopt leaves no key in the body.
             const auto s = runTask(ds.registrarCreditoSolicitacao(
                 key, QString(" negar "), std::nullopt, QString("Operador confirmou apesar da recomendacao NEGAR"),
                 "ADIANTAMENTO", 80));
             return s && s->solicitacaoId == 44;
         },
         objClientAccount(R"({"tipo_movimento": "ADIANTAMENTO", "valor_solicitado": 80, "decisao_operador": "NEGAR",
                              "motivo_override": "Operador confirmou apesar da recomendacao NEGAR"})")},
        {"vincularCreditoSolicitacao", "POST", "/api/clients/a%2Fb/credito/solicitacoes/44/vincular", QJsonObject{},
         [](Sales &ds, const QString &key) { return runTask(ds.vincularCreditoSolicitacao(key, 5, 44)); },
         objClientAccount(R"({"movimentoId": 5})")},
    };
    auto prompt = installWritePrompt(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt counts over the whole loop, so each row needs its own starting value to see
        // what it added.
        const int askedBefore = prompt->asked;
        Sales ds;
        service.clearLog();
        service.on(c.method, "/api/clients/*", FakeReply::json(c.answer));
        ASSERT_TRUE(c.call(ds, QStringLiteral(" a/b ")));
        ASSERT_EQ(service.requests().size(), 1);
        const RecordedRequest sentRequest = service.requests().first();
        EXPECT_EQ(sentRequest.method, c.method);
        EXPECT_EQ(sentRequest.rawPath, c.path);
        // Rows for reads and the deletion leave the body empty, which skips this comparison.
        if (!c.body.isEmpty()) {
            EXPECT_EQ(sentRequest.json().toObject(), c.body);
        }

        // A refusal, an answer that is not a map (the link accepts any 2xx),
        // a lost connection: the failure value.
        service.on(c.method, "/api/clients/*", FakeReply::json(QJsonObject{{"error", "recusado"}}, 500));
        EXPECT_FALSE(c.call(ds, QStringLiteral("a/b")));
        service.on(c.method, "/api/clients/*", FakeReply::json(QJsonArray{1}, 200));
        // Linking looks only at the status, so a list with 200 still counts as done; the other
        // members need a map. Wrapping the name in QString makes this a comparison of text and not
        // of pointers.
        EXPECT_EQ(c.call(ds, QStringLiteral("a/b")), QString(c.name) == "vincularCreditoSolicitacao");
        FakeReply dropped;
        dropped.dropConnection = true;
        service.on(c.method, "/api/clients/*", dropped);
        EXPECT_FALSE(c.call(ds, QStringLiteral("a/b")));

        // A blank key sends nothing.
        service.clearLog();
        EXPECT_FALSE(c.call(ds, QStringLiteral("   ")));
        EXPECT_TRUE(service.requests().isEmpty());
        // Only the deletion passes the write confirmation.
        if (c.method == "DELETE") {
            // A lower bound is used because the row deletes several times and a confirmation once
            // given can cover the later calls.
            EXPECT_GE(prompt->asked, askedBefore + 1);
        } else {
            // This includes the reversal of an account entry, which goes out without a question,
            // unlike the reversal of a cash movement.
            EXPECT_EQ(prompt->asked, askedBefore);
        }
    }
}

TEST_F(ClientAccountEndpointsTest, AnswersTheirEdgeValues) {
    Sales ds;
    // The new movement id: "movimento" as a map decides alone.
    struct IdCase {
        const char *answer;
        std::optional<qint64> id;
    };
    // The sources are tried in order: the movimento map, the first of movement_ids, then
    // movimentoId. In the first row the map holds id 0, so the result is nullopt although
    // movement_ids offers 5. In the third row the list is empty, so the text "7" is used.
    for (const IdCase &c : QList<IdCase>{{R"({"movimento": {"id": 0}, "movimento_ids": [5]})", std::nullopt},
                                         {R"({"movimento_ids": [5]})", 5},
                                         {R"({"movimento_ids": [], "movimentoId": "7"})", 7},
                                         {R"({"movimento": {"id": 8}})", 8},
                                         {R"({})", std::nullopt}}) {
        service.on("POST", "/api/clients/7/account-current/entries", FakeReply::json(objClientAccount(c.answer), 201));
        const auto r = runTask(ds.createClientAccountEntry("7", "PAGAMENTO_CLIENTE", 10, std::nullopt, 0));
        // An answer without a movement id is still a success; only the id inside the result is
        // missing.
        ASSERT_TRUE(r) << c.answer;
        EXPECT_EQ(r->movimentoId, c.id) << c.answer;
        // None of these answers has a balance, and the result then holds 0.
        EXPECT_DOUBLE_EQ(r->saldo, 0);
    }
    // A term of 0 days and a missing note are left out of the body.
    EXPECT_EQ(service.requests().last().json().toObject(),
              objClientAccount(R"({"tipo_movimento": "PAGAMENTO_CLIENTE", "valor": 10})"));

    // A refused confirmation: no request, no balance.
    auto prompt = installWritePrompt(false);
    // The route is given a reply that would succeed, so the count of 0 below can only come from
    // the refused confirmation.
    service.on("DELETE", "/api/clients/7/account-current/entries/3", FakeReply::json(QJsonObject{{"saldo", 1}}));
    service.clearLog();
    EXPECT_EQ(runTask(ds.deleteClientAccountEntry("7", 3)), std::nullopt);
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_EQ(service.count("DELETE", "/api/clients/7/account-current/entries/3"), 0);
    // A deletion answered 204 without a body gives no balance.
    prompt->answer = true;
    service.on("DELETE", "/api/clients/7/account-current/entries/3", FakeReply::empty(204));
    // The result is the same nullopt as for the refusal, although this time the request was sent.
    // Callers cannot conclude from nullopt that the entry still exists. The earlier refusal was
    // not remembered either, since the deletion now goes through.
    EXPECT_EQ(runTask(ds.deleteClientAccountEntry("7", 3)), std::nullopt);
    EXPECT_EQ(service.count("DELETE", "/api/clients/7/account-current/entries/3"), 1);

    // A reversal refused with a map gives that map; without id or reason nothing is sent.
    service.on("POST", "/api/clients/7/account-current/entries/3/estornar",
               FakeReply::json(QJsonObject{{"error", "ja estornado"}}, 409));
    EXPECT_EQ(runTask(ds.estornarClientAccountEntry("7", 3, "motivo")), (QJsonObject{{"error", "ja estornado"}}));
    // Without a map in the refusal there is nothing to hand back, so the result falls to nullopt.
    service.on("POST", "/api/clients/7/account-current/entries/3/estornar", FakeReply::text("boom", 500));
    EXPECT_EQ(runTask(ds.estornarClientAccountEntry("7", 3, "motivo")), std::nullopt);
    // Cleared once for the six calls that follow; the single check after them covers them all.
    service.clearLog();
    EXPECT_EQ(runTask(ds.estornarClientAccountEntry("7", 0, "motivo")), std::nullopt);
    EXPECT_EQ(runTask(ds.estornarClientAccountEntry("7", 3, "  ")), std::nullopt);
    // A simulation or registration of 0, a link without ids: nothing sent.
    EXPECT_EQ(runTask(ds.simulateCreditoConcessao("7", std::nullopt, "ADIANTAMENTO", 0)), std::nullopt);
    // Negative amounts are held back in the same way as 0.
    EXPECT_EQ(runTask(ds.registrarCreditoSolicitacao("7", std::nullopt, std::nullopt, std::nullopt, "PERMUTA", -1)),
              std::nullopt);
    EXPECT_FALSE(runTask(ds.vincularCreditoSolicitacao("7", 0, 4)));
    EXPECT_FALSE(runTask(ds.vincularCreditoSolicitacao("7", 4, 0)));
    EXPECT_TRUE(service.requests().isEmpty());
    // The blank key's timeline is the empty one.
    EXPECT_EQ(runTask(ds.fetchCreditoEventosTimeline(" ")), CreditoEventosTimeline{});

    // The profile's diagnostic lines: the status, never the client's key (a document).
    const QString document = QStringLiteral("52998224725");
    const QString path = QStringLiteral("/api/clients/52998224725/credito/perfil");
    // Only lines printed from here on count, so output from the steps above cannot satisfy or
    // break the checks.
    printed.clear();
    service.on("GET", path, FakeReply::json(QJsonArray{}, 200));
    EXPECT_EQ(runTask(ds.fetchCreditoPerfilCliente(document)), std::nullopt);
    // On a list, contains compares whole entries, so this line has to match exactly. The search
    // for the client's key below runs on the joined text instead, to find it anywhere within a
    // line.
    EXPECT_TRUE(printed.contains("SalesLocalDataSource: fetchCreditoPerfilCliente status=200"))
        << printed.join('\n').toStdString();
    EXPECT_FALSE(printed.join('\n').contains(document)) << printed.join('\n').toStdString();
    // An error status takes the other branch, which prints a failure line in place of the status
    // line.
    service.on("GET", path, FakeReply::json(QJsonObject{}, 404));
    printed.clear();
    EXPECT_EQ(runTask(ds.fetchCreditoPerfilCliente(document)), std::nullopt);
    ASSERT_FALSE(printed.isEmpty());
    // Only the start is fixed, because the rest is the failure's own text. The request path
    // contains the client's key, so a failure text that quoted the path would fail the check
    // below.
    EXPECT_TRUE(printed.first().startsWith("SalesLocalDataSource: fetchCreditoPerfilCliente failed: "))
        << printed.join('\n').toStdString();
    EXPECT_FALSE(printed.join('\n').contains(document)) << printed.join('\n').toStdString();
}

// A credit entry and a settlement carry the caller's key: the same key on a
// retry of one action, a new key for the next action.
TEST_F(ClientAccountEndpointsTest, CreditEntriesAndSettlementsCarryTheCallersKey) {
    struct Case {
        const char *name;
        QString path;
        std::function<bool(Sales &, const QString &key)> call;
    };
    // Both lambdas keep every argument fixed except the idempotency key, so the posts of one row
    // differ in nothing else.
    const QList<Case> cases = {
        {"createClientAccountEntry", "/api/clients/a%2Fb/account-current/entries",
         [](Sales &ds, const QString &key) {
             return runTask(ds.createClientAccountEntry("a/b", "ADIANTAMENTO", 10, std::nullopt, 30, key)).has_value();
         }},
        {"abateClientAccountEntry", "/api/clients/a%2Fb/account-current/entries/4/abate",
         [](Sales &ds, const QString &key) {
             return runTask(ds.abateClientAccountEntry("a/b", 4, std::nullopt, QString("12"), 10, key)).has_value();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        int calls = 0;
        service.on("POST", "/api/clients/*", [&calls](const RecordedRequest &) {
            // The first attempt fails; the caller retries the same action.
            return calls++ == 0 ? FakeReply::json(QJsonObject{{"error", "ocupado"}}, 503)
                                : FakeReply::json(QJsonObject{{"saldo_conta_corrente", 1}}, 201);
        });
        Sales ds;
        // The caller makes the key once and holds on to it. Were it made inside the call, the
        // retry would look like a second entry to the service.
        const QString action = IdempotencyKey::create();
        EXPECT_FALSE(c.call(ds, action));
        EXPECT_TRUE(c.call(ds, action));  // the retry of the same action
        const QString next = IdempotencyKey::create();
        EXPECT_TRUE(c.call(ds, next));
        const QList<RecordedRequest> posts = service.requests();
        // The failed attempt counts too. The fixed positions read below depend on there being
        // exactly three posts.
        ASSERT_EQ(posts.size(), 3);
        for (const RecordedRequest &post : posts) {
            EXPECT_EQ(post.rawPath, c.path);
            // Checked on every post, so a key altered on its way into the header is noticed even
            // before the exact values are compared.
            EXPECT_TRUE(isUuidV4(post.header("Idempotency-Key"))) << post.header("Idempotency-Key").data();
        }
        EXPECT_EQ(posts.at(0).header("Idempotency-Key"), action.toLatin1());
        EXPECT_EQ(posts.at(1).header("Idempotency-Key"), action.toLatin1());
        // The third post has to carry the new key, which shows that the data source does not hold
        // on to the one from the previous action.
        EXPECT_EQ(posts.at(2).header("Idempotency-Key"), next.toLatin1());
    }
    // The other writes of the family carry none.
    service.on("POST", "/api/clients/*", FakeReply::json(QJsonObject{{"ok", true}}));
    Sales ds;
    runTask(ds.estornarClientAccountEntry("7", 3, "motivo"));
    runTask(ds.vincularCreditoSolicitacao("7", 3, 4));
    // The log still holds the posts of the last row, so the two calls are found from its end: the
    // reversal is second to last and the link is last.
    EXPECT_FALSE(service.requests().at(service.requests().size() - 2).hasHeader("Idempotency-Key"));
    EXPECT_FALSE(service.requests().last().hasHeader("Idempotency-Key"));
}
