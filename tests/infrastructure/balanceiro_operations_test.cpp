/*
 * Runs the sales data source's balanceiro calls against a fake HTTP service and checks both sides:
 * the request that goes out and what the caller gets back. Most cases are table rows holding a
 * call, a prepared reply and an expected ending. The endings tell apart a value, a quiet nothing,
 * an error with a text for the user, and a failure that carries the HTTP status. The members
 * differ on purpose in accepted statuses, error fields and code trimming, so a shared helper in
 * the data source must keep those differences. Later tests cover the POST that follows a refused
 * DELETE, idempotency keys and pictures.
 */
#include "yard_endpoint_checks.h"

#include "infrastructure/sales/sales_local_data_source_balanceiro.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace qv::test::yard;

namespace {

using Sales = SalesLocalDataSource;

using BalanceiroOperationsTest = YardEndpointTest;

// An operation answer that also serves the two list members.
const QJsonObject kOperacao{{"codigo_operacao", "AB"},
                            {"itens", QJsonArray{}},
                            {"operacoes", QJsonArray{QJsonObject{{"codigo_operacao", "A1"}}, 3}},
                            {"items", QJsonArray{QJsonObject{{"codigo_operacao", "T1"}}}}};

// The code is given in lower case with outer spaces, so every request built from this input also
// shows whether the body's code was normalised to "AB".
Sales::BalanceiroItemInput item(std::optional<qint64> clienteId, QString clienteNome) {
    return {.clienteId = clienteId,
            .clienteNome = std::move(clienteNome),
            .codigoOperacao = QStringLiteral(" ab "),
            .materialId = 3,
            .peso = 12.5};
}

}  // namespace

TEST_F(BalanceiroOperationsTest, EachMemberSendsItsPathQueryAndBody) {
    // One code with outer spaces, an inner space, lower case and a slash. The slash has to travel
    // as %2F, or the service would see two path segments instead of one.
    const QString code = QStringLiteral(" ab 1/x ");
    // Empty strings stand for no query and no body. Without a client id the key cliente_id is left
    // out rather than sent as null, while cliente_nome still goes out as an empty string. Clearing
    // the client sends clear_cliente alone, even though the call passes id 9 and a name. The PATCH
    // path keeps the spaces of " ab " as %20AB%20, unlike the codes in the bodies.
    const QList<RequestCase> cases = {
        {"open", [](Sales &s) { return endingOf(s.openBalanceiroOperacao(7)); }, "POST",
         "/api/balanceiro/operacao/open", "", R"({"responsavel_user_id":7,"cliente_nome":""})"},
        {"fetch open", [](Sales &s) { return endingOf(s.fetchOpenBalanceiroOperacao(7)); }, "GET",
         "/api/balanceiro/operacao/open", "responsavel_user_id=7", ""},
        // Paths of reads: upper-cased, not trimmed, one segment.
        {"fetch", [&](Sales &s) { return endingOf(s.fetchBalanceiroOperacao(code)); }, "GET",
         "/api/balanceiro/operacao/%20AB%201%2FX%20", "", ""},
        {"fetch for import", [](Sales &s) { return endingOf(s.fetchBalanceiroOperacao("ab", true)); }, "GET",
         "/api/balanceiro/operacao/AB", "for_import=1", ""},
        {"list open ones", [](Sales &s) { return endingOf(s.fetchBalanceiroOperacoes(false, 30)); }, "GET",
         "/api/balanceiro/operacoes", "limit=30&finalizado=0", ""},
        {"list finished ones", [](Sales &s) { return endingOf(s.fetchBalanceiroOperacoes(true, 5)); }, "GET",
         "/api/balanceiro/operacoes", "limit=5&finalizado=1", ""},
        {"list locked ones", [](Sales &s) { return endingOf(s.fetchBalanceiroOperacoesTrancadas()); }, "GET",
         "/api/balanceiro/operacao/trancadas", "limit=100", ""},
        // Bodies: the code trimmed and upper-cased.
        {"add item with client", [](Sales &s) { return endingOf(s.addBalanceiroItem(item(9, "Ze"))); },
         "POST", "/api/balanceiro/item", "",
         R"({"codigo_operacao":"AB","material_id":3,"peso":12.5,"cliente_id":9,"cliente_nome":"Ze"})"},
        {"add item without client",
         [](Sales &s) { return endingOf(s.addBalanceiroItem(item(std::nullopt, ""))); }, "POST",
         "/api/balanceiro/item", "", R"({"codigo_operacao":"AB","material_id":3,"peso":12.5,"cliente_nome":""})"},
        {"update item", [](Sales &s) { return endingOf(s.updateBalanceiroItem(" ab ", 41, 3, 7.25)); }, "PUT",
         "/api/balanceiro/item/41", "", R"({"codigo_operacao":"AB","material_id":3,"peso":7.25})"},
        {"delete item", [](Sales &s) { return endingOf(s.deleteBalanceiroItem(" ab ", 41)); }, "DELETE",
         "/api/balanceiro/item/41", "", R"({"codigo_operacao":"AB"})"},
        {"clear client",
         [](Sales &s) { return endingOf(s.updateBalanceiroOperacaoCliente(true, 9, "Ze", " ab ")); }, "PATCH",
         "/api/balanceiro/operacao/%20AB%20", "", R"({"clear_cliente":true})"},
        {"set client",
         [](Sales &s) { return endingOf(s.updateBalanceiroOperacaoCliente(false, 9, "Ze", "ab")); }, "PATCH",
         "/api/balanceiro/operacao/AB", "", R"({"cliente_id":9,"cliente_nome":"Ze"})"},
        {"set a client without id",
         [](Sales &s) { return endingOf(s.updateBalanceiroOperacaoCliente(false, std::nullopt, "", "ab")); },
         "PATCH", "/api/balanceiro/operacao/AB", "", R"({"cliente_nome":""})"},
        {"lock", [](Sales &s) { return endingOf(s.trancarBalanceiroOperacao(" ab ", 12)); }, "POST",
         "/api/balanceiro/operacao/trancar", "", R"({"codigo_operacao":"AB","funcionario_codigo":12})"},
        {"reopen", [](Sales &s) { return endingOf(s.reabrirBalanceiroOperacao(" 99 ", " ab ", 12)); }, "POST",
         "/api/balanceiro/operacao/reabrir", "",
         R"({"codigo_operacao":"AB","funcionario_codigo":12,"codigo_confirmacao":"99"})"},
        {"finish with client",
         [](Sales &s) { return endingOf(s.finalizeBalanceiroOperacao(" ab ", 9, "Ze", 12)); }, "POST",
         "/api/balanceiro/operacao/finalizar", "",
         R"({"codigo_operacao":"AB","cliente_id":9,"cliente_nome":"Ze","funcionario_codigo":12})"},
        {"finish without client",
         [](Sales &s) { return endingOf(s.finalizeBalanceiroOperacao(" ab ", std::nullopt, "", 12)); }, "POST",
         "/api/balanceiro/operacao/finalizar", "", R"({"codigo_operacao":"AB","cliente_nome":"","funcionario_codigo":12})"},
        // The deletion's path is trimmed too.
        {"delete operation", [&](Sales &s) { return endingOf(s.deleteBalanceiroOperacao(code)); }, "DELETE",
         "/api/balanceiro/operacao/AB%201%2FX", "", ""},
    };
    expectRequests(cases, [](const RecordedRequest &r) {
        // Only a created item counts as added.
        const bool adding = r.method == "POST" && r.path == "/api/balanceiro/item";
        // With 200 the add call would give its caller nothing, as a later test shows, so the reply
        // has to depend on the request.
        return FakeReply::json(kOperacao, adding ? 201 : 200);
    });
}

TEST_F(BalanceiroOperationsTest, AnswersAreCopiedAndListsKeepOnlyObjects) {
    answerAll(FakeReply::json(kOperacao));
    // The whole object must come back, not just known keys, so the comparison is with the full
    // reply.
    const auto operacao = runTask(ds.fetchBalanceiroOperacao("AB"));
    ASSERT_TRUE(operacao.has_value());
    EXPECT_EQ(*operacao, kOperacao);

    // The reply's list holds one object and the number 3. The number is skipped, so the size is 1
    // and not 2, and it causes no error.
    const QList<QJsonObject> operacoes = runTask(ds.fetchBalanceiroOperacoes(true, 10));
    ASSERT_EQ(operacoes.size(), 1);
    EXPECT_EQ(operacoes.at(0).value("codigo_operacao").toString(), "A1");
    // The locked list is read from "items" and the other one from "operacoes". The same reply
    // therefore gives T1 here and A1 above, which would show a mix-up of the two fields.
    const QList<QJsonObject> trancadas = runTask(ds.fetchBalanceiroOperacoesTrancadas());
    ASSERT_EQ(trancadas.size(), 1);
    EXPECT_EQ(trancadas.at(0).value("codigo_operacao").toString(), "T1");

    // A list field missing or of another shape gives an empty list.
    answerAll(FakeReply::json(QJsonObject{{"operacoes", "x"}}));
    // The first call meets a string where its list should be; the second finds no "items" key at
    // all.
    EXPECT_TRUE(runTask(ds.fetchBalanceiroOperacoes(false, 10)).isEmpty());
    EXPECT_TRUE(runTask(ds.fetchBalanceiroOperacoesTrancadas()).isEmpty());
}

TEST_F(BalanceiroOperationsTest, OnlyTheStatusesOfEachMemberCount) {
    const QByteArray jpeg("\xFF\xD8jpeg");
    // Shared by the two picture rows, so that only the status of the reply differs between them.
    auto upload = [jpeg](Sales &s) {
        return endingOf(s.uploadBalanceiroImagem(
            {.itemId = 41, .bytes = jpeg, .codigoOperacao = "ab", .fileName = "f.jpg", .tipo = "item"}));
    };
    // A good body isn't enough: each member has its own success status. Adding an item or a
    // picture counts with 201 and not with 200, while a read or a lock answered 201 gives nothing.
    // The body must also be a JSON object, so a list or plain text gives nothing even with 200.
    // These replies aren't failures either, so none of the rows expects an error.
    const QList<EndingCase> cases = {
        {"a created item", FakeReply::json(kOperacao, 201),
         [](Sales &s) { return endingOf(s.addBalanceiroItem(item(9, "Ze"))); }, Ending::answered()},
        {"an item answered 200", FakeReply::json(kOperacao, 200),
         [](Sales &s) { return endingOf(s.addBalanceiroItem(item(9, "Ze"))); }, Ending::none()},
        {"a stored picture", FakeReply::json(kOperacao, 201), upload, Ending::answered()},
        {"a picture answered 200", FakeReply::json(kOperacao, 200), upload, Ending::none()},
        {"open answered 200", FakeReply::json(kOperacao, 200),
         [](Sales &s) { return endingOf(s.openBalanceiroOperacao(1)); }, Ending::answered()},
        {"open answered 202", FakeReply::json(kOperacao, 202),
         [](Sales &s) { return endingOf(s.openBalanceiroOperacao(1)); }, Ending::none()},
        {"a read answered 201", FakeReply::json(kOperacao, 201),
         [](Sales &s) { return endingOf(s.fetchBalanceiroOperacao("AB")); }, Ending::none()},
        {"a lock answered 201", FakeReply::json(kOperacao, 201),
         [](Sales &s) { return endingOf(s.trancarBalanceiroOperacao("AB", 1)); }, Ending::none()},
        {"a list body", FakeReply::json(QJsonArray{kOperacao}, 200),
         [](Sales &s) { return endingOf(s.finalizeBalanceiroOperacao("AB", std::nullopt, "", 1)); },
         Ending::none()},
        {"a text body", FakeReply::text("ok", 200),
         [](Sales &s) { return endingOf(s.updateBalanceiroItem("AB", 1, 2, 3)); }, Ending::none()},
        {"a deletion answered 204", FakeReply::empty(204),
         [](Sales &s) { return endingOf(s.deleteBalanceiroOperacao("AB")); }, Ending::none()},
    };
    expectEndings(cases);
}

TEST_F(BalanceiroOperationsTest, FailuresFollowEachMembersStyle) {
    // One call for each member with a failure style of its own. The arguments don't matter here,
    // since the prepared reply alone decides the ending.
    auto add = [](Sales &s) { return endingOf(s.addBalanceiroItem(item(9, "Ze"))); };
    auto update = [](Sales &s) { return endingOf(s.updateBalanceiroItem("AB", 1, 2, 3)); };
    auto remove = [](Sales &s) { return endingOf(s.deleteBalanceiroItem("AB", 1)); };
    auto lock = [](Sales &s) { return endingOf(s.trancarBalanceiroOperacao("AB", 1)); };
    auto reopen = [](Sales &s) { return endingOf(s.reabrirBalanceiroOperacao("1", "AB", 1)); };
    auto finish = [](Sales &s) { return endingOf(s.finalizeBalanceiroOperacao("AB", std::nullopt, "", 1)); };
    auto importRead = [](Sales &s) { return endingOf(s.fetchBalanceiroOperacao("AB", true)); };
    auto plainRead = [](Sales &s) { return endingOf(s.fetchBalanceiroOperacao("AB")); };
    using J = QJsonObject;
    // For the writes, a JSON object in an error reply leads to a text and any other body to a
    // failure with the status. The text comes from the member's own fields: adding reads "error"
    // then "detail", locking reads "error" then "message", updating and finishing ignore those
    // second fields. A null counts as absent, so {"error": null, "detail": "Peso"} gives "Peso",
    // and the number 42 becomes "42". With no usable field the member's fixed sentence is used.
    // The import read shows the service's text too, but gives nothing when the body isn't JSON;
    // the plain read stays quiet in both cases.
    const QList<EndingCase> cases = {
        {"add: error", FakeReply::json(J{{"error", "Material inativo"}}, 400), add, Ending::thrown("Material inativo")},
        {"add: detail", FakeReply::json(J{{"error", QJsonValue::Null}, {"detail", "Peso"}}, 422), add,
         Ending::thrown("Peso")},
        {"add: a number", FakeReply::json(J{{"error", 42}}, 400), add, Ending::thrown("42")},
        {"add: neither", FakeReply::json(J{{"message", "x"}}, 500), add, Ending::thrown("Falha ao inserir item")},
        {"add: no error body", FakeReply::text("gateway", 502), add, Ending::failed(502)},
        {"update: error", FakeReply::json(J{{"error", "E"}}, 400), update, Ending::thrown("E")},
        {"update: detail is not its field", FakeReply::json(J{{"detail", "D"}}, 400), update,
         Ending::thrown("Falha ao atualizar item")},
        {"delete item: empty body", FakeReply::json(J{}, 404), remove, Ending::thrown("Falha ao excluir item")},
        {"delete item: no body", FakeReply::empty(500), remove, Ending::failed(500)},
        {"lock: error before message", FakeReply::json(J{{"error", "E"}, {"message", "M"}}, 409), lock,
         Ending::thrown("E")},
        {"lock: message", FakeReply::json(J{{"message", "Ja trancada"}}, 409), lock, Ending::thrown("Ja trancada")},
        {"lock: empty body", FakeReply::json(J{}, 409), lock, Ending::thrown("Falha ao trancar pesagem")},
        {"reopen: empty body", FakeReply::json(J{}, 403), reopen, Ending::thrown("Falha ao reabrir pesagem")},
        {"reopen: message", FakeReply::json(J{{"message", "Codigo invalido"}}, 403), reopen,
         Ending::thrown("Codigo invalido")},
        {"finish: message is not its field", FakeReply::json(J{{"message", "M"}}, 400), finish,
         Ending::thrown("Falha ao finalizar operacao balanceiro")},
        {"finish: no body", FakeReply::empty(503), finish, Ending::failed(503)},
        {"import read: error", FakeReply::json(J{{"error", "Operacao em uso"}}, 404), importRead,
         Ending::thrown("Operacao em uso")},
        {"import read: empty body", FakeReply::json(J{}, 404), importRead,
         Ending::thrown("Falha ao buscar operacao balanceiro")},
        {"import read: no error body", FakeReply::text("not found", 404), importRead, Ending::none()},
        {"plain read: error body", FakeReply::json(J{{"error", "X"}}, 404), plainRead, Ending::none()},
        // Quiet members.
        {"open", FakeReply::json(J{{"error", "x"}}, 500),
         [](Sales &s) { return endingOf(s.openBalanceiroOperacao(1)); }, Ending::none()},
        {"open one of the user: none", FakeReply::json(J{{"error", "x"}}, 404),
         [](Sales &s) { return endingOf(s.fetchOpenBalanceiroOperacao(1)); }, Ending::none()},
        {"list", FakeReply::json(J{{"error", "x"}}, 500),
         [](Sales &s) { return endingOf(s.fetchBalanceiroOperacoes(true, 1)); }, Ending::none()},
        {"locked list", FakeReply::json(J{{"error", "x"}}, 500),
         [](Sales &s) { return endingOf(s.fetchBalanceiroOperacoesTrancadas()); }, Ending::none()},
        {"client", FakeReply::json(J{{"error", "x"}}, 400),
         [](Sales &s) { return endingOf(s.updateBalanceiroOperacaoCliente(true, std::nullopt, "", "AB")); },
         Ending::none()},
        {"picture", FakeReply::json(J{{"error", "x"}}, 413),
         [](Sales &s) {
             return endingOf(s.uploadBalanceiroImagem({.itemId = 1, .bytes = "j", .fileName = "f.jpg"}));
         },
         Ending::none()},
    };
    expectEndings(cases);
}

TEST_F(BalanceiroOperationsTest, ARefusedConnection) {
    // With the service stopped no reply can arrive, so the failures below carry 0 where an HTTP
    // status would be.
    service.stop();
    // Reads quietly give nothing, also the import read; writes with a message
    // pass the failure on.
    EXPECT_EQ(endingOf(ds.fetchBalanceiroOperacao("AB", true)), Ending::none());
    EXPECT_EQ(endingOf(ds.fetchOpenBalanceiroOperacao(1)), Ending::none());
    EXPECT_EQ(endingOf(ds.fetchBalanceiroImagemBytes("a/b.jpg")), Ending::none());
    // Here the writes differ from the reads above: the caller must learn that nothing was
    // confirmed, so the failure isn't turned into an empty result.
    EXPECT_EQ(endingOf(ds.addBalanceiroItem(item(std::nullopt, ""))), Ending::failed(0));
    EXPECT_EQ(endingOf(ds.trancarBalanceiroOperacao("AB", 1)), Ending::failed(0));
    EXPECT_EQ(endingOf(ds.deleteBalanceiroOperacao("AB")), Ending::failed(0));
}

TEST_F(BalanceiroOperationsTest, ADeletionRefusedAsAMethodIsSentOnceMoreByPost) {
    struct Case {
        const char *name;
        FakeReply deleteReply;
        std::optional<FakeReply> postReply;  // none: the POST must not be sent
        Ending expected;
    };
    using J = QJsonObject;
    const J removed{{"ok", true}, {"codigo_operacao", "AB"}};
    // Only a 405 leads to the POST, and only a POST answered 200 counts as a removal. When the
    // POST fails, the caller gets the DELETE's error: "Metodo recusado" and not "other", and
    // status 405 and not the POST's 500. The DELETE's body is read for "error" alone, so
    // {"message": "x"} ends in the fixed sentence. The 409 row shows that a refusal for another
    // reason is final.
    const Case cases[] = {
        {"the POST removes it", FakeReply::json(J{{"error", "Method Not Allowed"}}, 405), FakeReply::json(removed),
         Ending::answered()},
        {"the POST fails: the DELETE's error", FakeReply::json(J{{"error", "Metodo recusado"}}, 405),
         FakeReply::json(J{{"error", "other"}}, 500), Ending::thrown("Metodo recusado")},
        {"the POST fails: the DELETE's fixed text", FakeReply::json(J{{"message", "x"}}, 405),
         FakeReply::empty(404), Ending::thrown("Falha ao excluir operacao")},
        {"the POST answers 201", FakeReply::json(J{{"error", "Metodo recusado"}}, 405),
         FakeReply::json(removed, 201), Ending::thrown("Metodo recusado")},
        {"the DELETE had no error body", FakeReply::text("Method Not Allowed", 405), FakeReply::empty(500),
         Ending::failed(405)},
        {"another refusal: no POST", FakeReply::json(J{{"error", "Operacao finalizada"}}, 409), std::nullopt,
         Ending::thrown("Operacao finalizada")},
        {"removed by the DELETE", FakeReply::json(removed), std::nullopt, Ending::answered()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by all rows, and the request count below must cover this row's call
        // alone.
        service.clearLog();
        // Routes are given with the decoded path, "AB 1", while rawPath below shows the encoded
        // form that was sent, "AB%201".
        service.on("DELETE", "/api/balanceiro/operacao/AB 1", c.deleteReply);
        // A row that expects no POST still gets a reply for it, so a wrongly sent one is answered
        // with 500 and then shows up in the count.
        service.on("POST", "/api/balanceiro/operacao/AB 1/delete",
                   c.postReply.value_or(FakeReply::json(J{{"error", "unexpected"}}, 500)));
        // The outer spaces go and the inner one stays: " ab 1 " becomes "AB 1", in the DELETE and
        // in the POST after it.
        EXPECT_EQ(endingOf(ds.deleteBalanceiroOperacao(" ab 1 ")), c.expected);
        const QList<RecordedRequest> sent = service.requests();
        // An assertion that ends the test, because at(1) is read below when a POST is expected.
        ASSERT_EQ(sent.size(), c.postReply ? 2 : 1);
        EXPECT_EQ(sent.at(0).method, "DELETE");
        EXPECT_EQ(sent.at(0).rawPath, "/api/balanceiro/operacao/AB%201");
        EXPECT_TRUE(sent.at(0).body.isEmpty());
        // The POST names the operation by its path, with "/delete" added, and has no body, just
        // like the DELETE.
        if (c.postReply) {
            EXPECT_EQ(sent.at(1).method, "POST");
            EXPECT_EQ(sent.at(1).rawPath, "/api/balanceiro/operacao/AB%201/delete");
            EXPECT_TRUE(sent.at(1).body.isEmpty());
        }
    }
}

TEST_F(BalanceiroOperationsTest, AddingAnItemCarriesTheCallersIdempotencyKey) {
    answerAll(FakeReply::json(kOperacao, 201));
    // The same input is sent twice, as a caller would when repeating one action. Both requests
    // must carry its key unchanged, so that the service can tell the second is a repeat.
    Sales::BalanceiroItemInput keyed = item(9, "Ze");
    keyed.idempotencyKey = QStringLiteral("k-item-1");
    ASSERT_TRUE(runTask(ds.addBalanceiroItem(keyed)).has_value());
    ASSERT_TRUE(runTask(ds.addBalanceiroItem(keyed)).has_value());
    const QList<RecordedRequest> sent = service.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).header("Idempotency-Key"), "k-item-1");
    EXPECT_EQ(sent.at(1).header("Idempotency-Key"), "k-item-1");

    // Without a key of the caller each action gets a new one.
    ASSERT_TRUE(runTask(ds.addBalanceiroItem(item(9, "Ze"))).has_value());
    ASSERT_TRUE(runTask(ds.addBalanceiroItem(item(9, "Ze"))).has_value());
    // The log wasn't cleared, so the two keyed requests are entries 0 and 1 and the two without a
    // key are 2 and 3.
    const QByteArray first = service.requests().at(2).header("Idempotency-Key");
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, "k-item-1");
    // Two separate additions with equal contents must not share a key, or the second could be
    // taken for a repeat of the first.
    EXPECT_NE(first, service.requests().at(3).header("Idempotency-Key"));
}

TEST_F(BalanceiroOperationsTest, PicturesGoAsJpegPartsAndComeBackAsBytes) {
    answerAll(FakeReply::json(QJsonObject{{"id", 5}}, 201));
    // The bytes aren't valid UTF-8, so a picture that passed through a text conversion on its way
    // into the body would no longer match.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0jpeg", 8);
    const auto stored = runTask(ds.uploadBalanceiroImagem(
        {.itemId = 41, .bytes = jpeg, .codigoOperacao = " ab ", .fileName = "cam1.jpg", .tipo = "item"}));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("id").toInt(), 5);
    const RecordedRequest &upload = service.requests().last();
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.path, "/api/balanceiro/imagem");
    // The comparison is with a list, so the order of the parts counts as well as their names.
    EXPECT_EQ(multipartNames(upload.body), (QStringList{"codigo_operacao", "balanceiro_item_id", "tipo", "file"}));
    EXPECT_EQ(multipartValue(upload.body, "codigo_operacao"), " ab ");  // sent as given
    EXPECT_EQ(multipartValue(upload.body, "balanceiro_item_id"), "41");
    EXPECT_EQ(multipartValue(upload.body, "tipo"), "item");
    // The blank line ends the part's headers, and the picture has to follow it at once, as raw
    // bytes and not as base64 or other text.
    EXPECT_TRUE(upload.body.contains("filename=\"cam1.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n" + jpeg));

    // The length is given because the third byte is zero: without it the constructor would stop
    // there and keep two bytes. The zero also shows that a fetched picture isn't cut short as a C
    // string.
    const QByteArray picture("\xFF\xD8\0\x01", 4);
    // These two routes have to win over the 201 set for every request above, which a picture read
    // wouldn't accept.
    service.on("GET", "/api/balanceiro/imagem/content", FakeReply::text(picture, 200, "image/jpeg"));
    service.on("GET", "/api/balanceiro/imagem/9", FakeReply::text(picture, 200, "image/jpeg"));
    // A storage path goes to the content route as the remote_path query, with its slashes and the
    // space encoded so that it stays one value.
    EXPECT_EQ(runTask(ds.fetchBalanceiroImagemBytes("balanceiro/AB 1/f.jpg")), picture);
    EXPECT_EQ(service.requests().last().path, "/api/balanceiro/imagem/content");
    EXPECT_EQ(wireQuery(service.requests().last()), "remote_path=balanceiro%2FAB%201%2Ff.jpg");

    // A path that already names the picture's API route is requested as it stands, with no query
    // added.
    EXPECT_EQ(runTask(ds.fetchBalanceiroImagemBytes("/api/balanceiro/imagem/9")), picture);
    EXPECT_EQ(service.requests().last().rawPath, "/api/balanceiro/imagem/9");
    EXPECT_TRUE(service.requests().last().query.isEmpty());

    // The picture's bytes are there, but 203 isn't the expected status, so the caller gets no
    // value. The 404 below ends the same way, without an error.
    service.on("GET", "/api/balanceiro/imagem/10", FakeReply::text(picture, 203, "image/jpeg"));
    EXPECT_FALSE(runTask(ds.fetchBalanceiroImagemBytes("/api/balanceiro/imagem/10")).has_value());
    service.on("GET", "/api/balanceiro/imagem/11", FakeReply::empty(404));
    EXPECT_FALSE(runTask(ds.fetchBalanceiroImagemBytes("/api/balanceiro/imagem/11")).has_value());
}
