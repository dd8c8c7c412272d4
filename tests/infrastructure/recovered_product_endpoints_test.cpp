/*
 * Runs SalesLocalDataSource against a fake HTTP service and checks both directions: what the
 * caller gets back and what was sent. A test registers a reply with service.on, drives the
 * coroutine to its end through runTask, then reads the recorded request through last().
 * Registering the same method and path again replaces the earlier reply, so one test can walk
 * through successes and refusals. The session and user saved in SetUp reappear in the expected
 * picture addresses, form fields and JSON bodies. Refused lists come back empty and refused
 * uploads or stock entries without a value, while a refused sale throws.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "form_parts.h"
#include "service_test_fixture.h"

#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "infrastructure/sales/sales_local_data_source_recovered_products.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Signs in one fixed user for the tests below. The expected values repeat these numbers literally
// (1005, 17, ana.souza), so a change here has to be carried into them.
class RecoveredProductEndpointsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // The base fixture must be ready before the session is saved. A fatal failure inside a
        // called function does not stop its caller in GoogleTest, hence the wrapper, which leaves
        // SetUp at once.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005", "key-9");
        AuthPreferences::saveUserId(17);
        // The blanks are deliberate: the request bodies below expect "ana.souza", which shows that
        // the login is trimmed before it is sent.
        AuthPreferences::saveUserLogin(QStringLiteral(" ana.souza "));
    }

    // With nothing recorded this gives a default request, so a call that sent nothing fails an
    // expectation instead of reading past an empty list. It returns a copy, which later requests
    // do not change.
    RecordedRequest last() const { return service.requests().isEmpty() ? RecordedRequest{} : service.requests().last(); }
};

// The text of what the task threw; empty when it threw nothing.
template <typename T>
QString thrownText(QCoro::Task<T> task) {
    // The prefix puts the exception's type and its content into one comparable string, such as
    // "user: Estoque insuficiente" or "http: 502". Another type of exception is not caught and
    // fails the test.
    try {
        runTask(std::move(task));
    } catch (const UserFacingException &e) {
        return QStringLiteral("user: ") + e.message();
    } catch (const ApiFailure &e) {
        return QStringLiteral("http: ") + QString::number(e.statusCode());
    }
    return {};
}

}  // namespace

// --- the catalogue ---

TEST_F(RecoveredProductEndpointsTest, CatalogueRowsGetPictureAddressesAndAThumbnail) {
    const QString base = service.baseUrl();
    // The session's code travels as codigo, after machine_id. The expectation compares the whole
    // string, so the order of the parameters matters.
    const QString content = base + "/api/produtos-recuperados/imagens/content/1?machine_id=MACHINE-1&codigo=1005";
    // The text entry stands between ids 4 and 5, so once it is dropped the row with id 5 is
    // rows[4]. The rows differ in which picture key they carry and in its spelling, with
    // underscores or in camel case.
    service.on("GET", "/api/produtos-recuperados",
               FakeReply::json(QJsonArray{
                   QJsonObject{{"id", 1}, {"nome", "Pia inox"}, {"imagem_url", "/api/produtos-recuperados/imagens/content/1"}},
                   QJsonObject{{"id", 2}, {"imagemUrl", "https://cdn.example/p.jpg?thumb=0"}},
                   QJsonObject{{"id", 3}, {"nome", "Porta"}},
                   QJsonObject{{"id", 4},
                               {"imagem_content_url", "/api/produtos-recuperados/imagens/content/4"},
                               {"imagemThumbUrl", "/api/produtos-recuperados/imagens/content/4/thumb"}},
                   "not a row",
                   QJsonObject{{"id", 5}, {"imagem_content_url", "data:image/png;base64,iVBORw0KGgo="}},
               }));
    SalesLocalDataSource ds;
    // Passing false asks for inactive products too, which appears below as ativo=0, and the search
    // text loses its blanks, giving q=pia.
    const QList<ProdutoRecuperado> rows = runTask(ds.fetchProdutosRecuperados(false, QString(" pia ")));
    ASSERT_EQ(rows.size(), 5) << "the entry that is not an object is dropped";

    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].nome, "Pia inox");
    // This row has just a relative imagem_url. It gains the service's base address and the
    // credentials, and then thumb=1, because no thumbnail address came with it.
    EXPECT_EQ(rows[0].imagemUrl, content + "&thumb=1") << "the thumbnail of the content address is shown";

    // Another host's picture keeps its address, without credentials; its
    // thumbnail replaces the thumb flag.
    EXPECT_EQ(rows[1].imagemUrl, "https://cdn.example/p.jpg?thumb=1");

    EXPECT_EQ(rows[2].nome, "Porta");
    EXPECT_EQ(rows[2].imagemUrl, "");

    // Here the service named a thumbnail itself, so that address is preferred to the content one.
    // It gets the credentials but no thumb=1.
    EXPECT_EQ(rows[3].imagemUrl,
              base + "/api/produtos-recuperados/imagens/content/4/thumb?machine_id=MACHINE-1&codigo=1005");

    // An inline picture is shown as it came: no thumbnail query spoils it.
    EXPECT_EQ(rows[4].imagemUrl, "data:image/png;base64,iVBORw0KGgo=");

    EXPECT_EQ(last().query.toString(), "q=pia&ativo=0");
    runTask(ds.fetchProdutosRecuperados(true));
    EXPECT_TRUE(last().query.isEmpty()) << "only active products: no ativo, no q";

    // Not a list, a list in a content type that names no JSON, or a broken
    // list: nothing, as a whole.
    FakeReply broken = FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}});
    // The body is replaced after the reply is built, so the JSON content type stays and the syntax
    // alone is at fault. The first entry is well formed, yet it must not be returned by itself.
    broken.body = "[{\"id\": 1}, {\"id\": }]";
    for (const FakeReply &reply : {FakeReply::json(QJsonObject{{"error", "x"}}, 500),
                                   FakeReply::json(QJsonObject{{"items", QJsonArray{}}}),
                                   FakeReply::text("[{\"id\": 1}]", 200, "text/html"), broken}) {
        service.on("GET", "/api/produtos-recuperados", reply);
        EXPECT_TRUE(runTask(ds.fetchProdutosRecuperados(true)).isEmpty());
    }
}

TEST_F(RecoveredProductEndpointsTest, AThumbnailIsMadeFromTheContentAddressOfAnyHost) {
    // The old thumb=0 is removed, w=2 is kept and thumb=1 is appended, so the flag moves from the
    // front of the query to its end.
    service.on("GET", "/api/produtos-recuperados",
               FakeReply::json(QJsonArray{QJsonObject{{"imagemContentUrl", "https://cdn.example/p.jpg?thumb=0&w=2"}}}));
    SalesLocalDataSource ds;
    const QList<ProdutoRecuperado> rows = runTask(ds.fetchProdutosRecuperados(true));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].imagemUrl, "https://cdn.example/p.jpg?w=2&thumb=1");
}

// --- products and pictures ---

TEST_F(RecoveredProductEndpointsTest, ProductUpsertSendsTheMapAndAnswersItsId) {
    SalesLocalDataSource ds;
    const QJsonObject product{{"nome", "Pia inox"}, {"preco_venda", 150}, {"categoria", "Louças"}};
    // An id counts as a number or as a text holding one: "15" gives 15, "x" gives none. The bare
    // body 15 is no object and so has no id. The 500 also ends as an empty optional, not as an
    // exception.
    const struct {
        FakeReply reply;
        std::optional<qint64> id;
    } cases[] = {
        {FakeReply::json(QJsonObject{{"id", "15"}}), 15},
        {FakeReply::json(QJsonObject{{"id", 16}}, 201), 16},
        {FakeReply::json(QJsonObject{{"ok", true}}), std::nullopt},
        {FakeReply::json(QJsonObject{{"id", "x"}}), std::nullopt},
        {FakeReply::text("15"), std::nullopt},
        {FakeReply::json(QJsonObject{{"error", "x"}}, 500), std::nullopt},
    };
    for (const auto &c : cases) {
        service.on("POST", "/api/produtos-recuperados/upsert", c.reply);
        EXPECT_EQ(runTask(ds.upsertProdutoRecuperado(product)), c.id) << c.reply.body.constData();
        // The map goes out exactly as given, with no user fields added, unlike the stock entry and
        // the sale.
        EXPECT_EQ(last().json().toObject(), product);
    }
}

TEST_F(RecoveredProductEndpointsTest, PictureUploadSendsItsFormWithOrWithoutAFile) {
    service.on("POST", "/api/produtos-recuperados/imagem", FakeReply::json(QJsonObject{{"url", "/x.jpg"}}, 201));
    SalesLocalDataSource ds;

    // Category and source id carry blanks to show the trimming. No content type is given, yet the
    // file part must arrive as image/jpeg under the name img.jpg.
    const auto stored = runTask(ds.uploadProdutoRecuperadoImagem({.productId = 9,
                                                                   .category = " Louças ",
                                                                   .source = "openverse",
                                                                   .sourceId = " ov-1 ",
                                                                   .sourceUrl = "https://openverse.example/1",
                                                                   .title = "Pia",
                                                                   .licence = "CC-BY",
                                                                   .bytes = "\xFF\xD8jpeg"}));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("url"), "/x.jpg");
    QList<FormPart> parts = formParts(last());
    // This list fixes the order of the fields, and the indexes below rely on it: parts[3] is
    // openverse_id and parts[9] is the file.
    EXPECT_EQ(formPartNames(last()), (QStringList{"produto_id", "categoria", "source", "openverse_id", "openverse_url",
                                                  "titulo", "licenca", "codigo", "codigo_cliente", "file"}));
    // Fatal on purpose, since parts[9] is read below and a shorter list would be indexed out of
    // range.
    ASSERT_EQ(parts.size(), 10);
    EXPECT_EQ(parts[0].value, "9");
    EXPECT_EQ(parts[1].value, "Louças");
    EXPECT_EQ(parts[3].value, "ov-1");
    // The session's code is sent twice, as codigo and as codigo_cliente.
    EXPECT_EQ(parts[7].value, "1005");
    EXPECT_EQ(parts[8].value, "1005");
    EXPECT_EQ(parts[9].fileName, "img.jpg");
    EXPECT_EQ(parts[9].contentType, "image/jpeg");
    EXPECT_EQ(parts[9].value, "\xFF\xD8jpeg");

    // Without bytes the form still goes, without a file.
    EXPECT_TRUE(runTask(ds.uploadProdutoRecuperadoImagem(
                            {.productId = 9, .category = "  ", .source = "upload", .title = "  "}))
                    .has_value());
    parts = formParts(last());
    // Fields that are blank or not given leave no part behind, so titulo and licenca are absent.
    // The category is the exception: a blank one is sent as "geral".
    EXPECT_EQ(formPartNames(last()), (QStringList{"produto_id", "categoria", "source", "codigo", "codigo_cliente"}));
    EXPECT_EQ(parts[1].value, "geral");

    // Taken before the two refused uploads. The first sends nothing and the second sends one
    // request, so before + 1 at the end proves both.
    const int before = service.requests().size();
    // The line break in the content type would start a further header line inside the form part,
    // so the upload ends without a value before any request.
    EXPECT_FALSE(runTask(ds.uploadProdutoRecuperadoImagem(
                             {.productId = 9, .source = "upload", .bytes = "x", .contentType = "image/png\r\nX: 1"}))
                     .has_value());
    EXPECT_EQ(service.requests().size(), before) << "a content type that cannot be read sends nothing";
    service.on("POST", "/api/produtos-recuperados/imagem", FakeReply::json(QJsonObject{{"error", "x"}}, 413));
    EXPECT_FALSE(runTask(ds.uploadProdutoRecuperadoImagem({.productId = 9, .source = "upload"})).has_value());
    EXPECT_EQ(service.requests().size(), before + 1) << "never retried";
}

TEST_F(RecoveredProductEndpointsTest, ResaleStockEntrySendsItsFieldsThenTheUser) {
    service.on("POST", "/api/produtos-recuperados/estoque/entrada", FakeReply::json(QJsonObject{{"saldo", 4}}));
    SalesLocalDataSource ds;
    // The arguments are product, purchase price, quantity, while the body puts quantidade (2.5)
    // before preco_compra (12). Swapping the two numbers would still compile.
    const auto answer = runTask(ds.registrarEntradaEstoqueRevendaRecuperado(9, 12, 2.5));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->value("saldo"), 4);
    // Compared as bytes, because comparing two QJsonObject values would not notice a change in the
    // order of the keys.
    EXPECT_EQ(last().body,
              QByteArray(R"({"produto_recuperado_id":9,"quantidade":2.5,"preco_compra":12,"usuario_id":17,"usuario":"ana.souza"})"));
    service.on("POST", "/api/produtos-recuperados/estoque/entrada", FakeReply::json(QJsonObject{{"error", "x"}}, 400));
    // A refused entry gives no value and does not throw, so the caller has to check the optional.
    EXPECT_FALSE(runTask(ds.registrarEntradaEstoqueRevendaRecuperado(9, 12, 2.5)).has_value());
    // The caller's key goes with the entry, so its retry is the same entry.
    runTask(ds.registrarEntradaEstoqueRevendaRecuperado(9, 12, 2.5, QString("entrada-1")));
    EXPECT_EQ(last().header("Idempotency-Key"), "entrada-1");
}

TEST_F(RecoveredProductEndpointsTest, TheCartsSaleKeepsItsItemsInOrderWithTheClientAndTheUser) {
    service.on("POST", "/api/produtos-recuperados/venda", FakeReply::json(QJsonObject{{"orderNumber", 57}}));
    SalesLocalDataSource ds;
    // Each item is a list of pairs because QJsonObject sorts its keys and would lose this order.
    // Whole and fractional numbers are mixed to pin how each is written: 2 stays 2 and 2.5 stays
    // 2.5.
    const QList<QList<QPair<QString, QJsonValue>>> itens{
        {{"produto_recuperado_id", 9}, {"quantidade", 2}, {"peso_origem", 3}, {"valor", 1.5}, {"unitPrice", 1.5}},
        {{"produto_recuperado_id", 4}, {"quantidade", 2.5}, {"peso_origem", 2.5}, {"valor", 0}, {"unitPrice", 0}}};
    const auto sold = runTask(ds.venderItensProdutoRecuperado(itens, 31, QString("  Ana Lima "), QString("venda-1")));
    ASSERT_TRUE(sold.has_value());
    EXPECT_EQ(sold->value("orderNumber"), 57);
    // The raw pieces join into one literal. After the items come the client, the trimmed name and
    // the user, with usuario before usuario_id, the reverse of the stock entry.
    EXPECT_EQ(last().body, QByteArray(R"({"itens":[{"produto_recuperado_id":9,"quantidade":2,"peso_origem":3,)"
                                      R"("valor":1.5,"unitPrice":1.5},{"produto_recuperado_id":4,"quantidade":2.5,)"
                                      R"("peso_origem":2.5,"valor":0,"unitPrice":0}],"cliente_id":31,)"
                                      R"("nome_cliente":"Ana Lima","usuario":"ana.souza","usuario_id":17})"));
    EXPECT_EQ(last().header("Idempotency-Key"), "venda-1");

    // Without a client nor a name neither key is sent; a refusal throws the service's words.
    service.on("POST", "/api/produtos-recuperados/venda",
               FakeReply::json(QJsonObject{{"error", "Estoque insuficiente"}}, 422));
    // A name of blanks counts as no name. The request is recorded although the call throws, so its
    // body can still be read afterwards.
    EXPECT_EQ(thrownText(ds.venderItensProdutoRecuperado(itens, std::nullopt, QString("  "))),
              QString("user: Estoque insuficiente"));
    const QJsonObject sent = last().json().toObject();
    EXPECT_FALSE(sent.contains("cliente_id"));
    EXPECT_FALSE(sent.contains("nome_cliente"));
}

// --- sales ---

TEST_F(RecoveredProductEndpointsTest, ASaleSucceedsOnlyWithoutAnError) {
    SalesLocalDataSource ds;
    const QJsonObject cart{{"itens", QJsonArray{QJsonObject{{"produto_recuperado_id", 9}, {"quantidade", 1}}}},
                           {"cliente_id", 4}};

    service.on("POST", "/api/produtos-recuperados/venda", FakeReply::json(QJsonObject{{"venda_id", 3}}));
    const auto sold = runTask(ds.venderProdutoRecuperado(cart, QString("key-A")));
    ASSERT_TRUE(sold.has_value());
    EXPECT_EQ(sold->value("venda_id"), 3);
    // The user fields are added to the caller's cart and nothing else changes. Comparing objects
    // leaves the key order open here.
    QJsonObject expected = cart;
    expected.insert("usuario_id", 17);
    expected.insert("usuario", "ana.souza");
    EXPECT_EQ(last().json().toObject(), expected);
    EXPECT_EQ(last().header("Idempotency-Key"), "key-A") << "a retry of the same sale reuses its key";
    // Without a key from the caller one is generated, so the header is present on this sale too.
    runTask(ds.venderProdutoRecuperado(cart));
    const QByteArray fresh = last().header("Idempotency-Key");
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, "key-A");

    // The status alone does not decide. The first case is a 200 with a venda_id, yet its error
    // makes it a refusal, and a 201 naming no sale becomes "Falha na venda". When both texts are
    // present, error wins over message. A plain text 502 has no words for the user and surfaces as
    // ApiFailure.
    const struct {
        FakeReply reply;
        const char *thrown;
    } cases[] = {
        {FakeReply::json(QJsonObject{{"error", "Estoque insuficiente"}, {"venda_id", 4}}), "user: Estoque insuficiente"},
        {FakeReply::json(QJsonObject{{"ok", true}}, 201), "user: Falha na venda"},
        {FakeReply::json(QJsonObject{{"message", "Pedido em análise"}}, 202), "user: Pedido em análise"},
        {FakeReply::json(QJsonObject{{"message", "Cliente bloqueado"}}, 422), "user: Cliente bloqueado"},
        {FakeReply::json(QJsonObject{{"error", "Sem saldo"}, {"message", "m"}}, 409), "user: Sem saldo"},
        {FakeReply::text("gateway", 502), "http: 502"},
    };
    for (const auto &c : cases) {
        service.on("POST", "/api/produtos-recuperados/venda", c.reply);
        EXPECT_EQ(thrownText(ds.venderProdutoRecuperado(cart)), QString::fromUtf8(c.thrown)) << c.reply.body.constData();
    }
    // An object body without words: the client's own user text.
    service.on("POST", "/api/produtos-recuperados/venda", FakeReply::json(QJsonObject{{"code", 1}}, 500));
    const QString text = thrownText(ds.venderProdutoRecuperado(cart));
    EXPECT_TRUE(text.startsWith("user: ")) << text.toStdString();
    // "user: " is 6 characters long, so a greater size means that some text follows the prefix.
    // The wording itself is left open.
    EXPECT_GT(text.size(), 6);

    // A successful answer that is not JSON neither throws nor yields a sale: the caller gets an
    // empty optional.
    service.on("POST", "/api/produtos-recuperados/venda", FakeReply::text("ok"));
    EXPECT_FALSE(runTask(ds.venderProdutoRecuperado(cart)).has_value());
}

TEST_F(RecoveredProductEndpointsTest, SalesHistoryDetailAndCancellation) {
    SalesLocalDataSource ds;
    const QJsonObject a{{"id", 1}}, b{{"id", 2}};
    // The history is stricter than the catalogue: one entry that is no object empties the whole
    // list, so {a, 5} counts 0 and not 1. A missing or null vendas, a bare list and a 500 also
    // give an empty list.
    const struct {
        FakeReply reply;
        int count;
    } lists[] = {
        {FakeReply::json(QJsonObject{{"vendas", QJsonArray{a, b}}}), 2},
        {FakeReply::json(QJsonObject{{"vendas", QJsonValue()}}), 0},
        {FakeReply::json(QJsonObject{}), 0},
        {FakeReply::json(QJsonObject{{"vendas", QJsonArray{a, 5}}}), 0},
        {FakeReply::json(QJsonObject{{"vendas", "x"}}), 0},
        {FakeReply::json(QJsonArray{a}), 0},
        {FakeReply::json(QJsonObject{{"vendas", QJsonArray{a}}}, 500), 0},
    };
    for (const auto &c : lists) {
        service.on("GET", "/api/produtos-recuperados/vendas", c.reply);
        EXPECT_EQ(runTask(ds.fetchRecuperadosVendas()).size(), c.count) << c.reply.body.constData();
        // Called without arguments, the history asks for the first 100 sales.
        EXPECT_EQ(last().query.toString(), "limit=100&offset=0");
    }

    service.on("GET", "/api/produtos-recuperados/vendas/7", FakeReply::json(QJsonObject{{"id", 7}}));
    EXPECT_EQ(runTask(ds.fetchRecuperadosVendaDetalhe(7)), QJsonObject({{"id", 7}}));
    // 203 is a success status and the body is the same as before, so the status alone makes this
    // answer refused.
    service.on("GET", "/api/produtos-recuperados/vendas/7", FakeReply::json(QJsonObject{{"id", 7}}, 203));
    EXPECT_FALSE(runTask(ds.fetchRecuperadosVendaDetalhe(7)).has_value()) << "exactly 200";
    service.on("GET", "/api/produtos-recuperados/vendas/7", FakeReply::json(QJsonObject{}, 404));
    EXPECT_FALSE(runTask(ds.fetchRecuperadosVendaDetalhe(7)).has_value());

    // An empty 204 is enough for success; no body is needed.
    service.on("POST", "/api/produtos-recuperados/cancelar/7", FakeReply::empty(204));
    EXPECT_TRUE(runTask(ds.cancelarVendaProdutoRecuperado(7)));
    // The sale's id travels in the path, so the body names just the user.
    EXPECT_EQ(last().json().toObject(), QJsonObject({{"usuario_id", 17}, {"usuario", "ana.souza"}}));
    service.on("POST", "/api/produtos-recuperados/cancelar/7", FakeReply::json(QJsonObject{{"error", "x"}}, 409));
    EXPECT_FALSE(runTask(ds.cancelarVendaProdutoRecuperado(7)));
}

TEST_F(RecoveredProductEndpointsTest, PictureSearchesKeepOnlyTheResultObjects) {
    SalesLocalDataSource ds;
    for (const QString source : {"openverse", "wikimedia"}) {
        const QString path = "/api/produtos-recuperados/imagens/" + source + "/search";
        // The 3 is no object and is skipped while its neighbour is kept, hence one result below.
        service.on("GET", path, FakeReply::json(QJsonObject{{"results", QJsonArray{QJsonObject{{"id", "a"}}, 3}}}));
        // Returns the unstarted or running task to runTask within the same expression, so the
        // temporary QString made from the literal lives until the search has finished.
        const auto search = [&](const QString &text) {
            return source == "openverse" ? ds.searchOpenverseRecuperado(text) : ds.searchWikimediaRecuperado(text);
        };
        const QList<QJsonObject> found = runTask(search("  pia inox "));
        ASSERT_EQ(found.size(), 1) << source.toStdString();
        EXPECT_EQ(found[0].value("id"), "a");
        // The path shows which of the two sources was asked; the result alone would not tell them
        // apart.
        EXPECT_EQ(last().path, path);
        EXPECT_EQ(last().query.queryItemValue("q"), "pia inox");
        EXPECT_EQ(last().query.queryItemValue("page"), "1");

        // A results value that is no list and a 503 both end as an empty list, so the caller
        // cannot tell a failed search from one without matches.
        service.on("GET", path, FakeReply::json(QJsonObject{{"results", "x"}}));
        EXPECT_TRUE(runTask(search("pia")).isEmpty());
        service.on("GET", path, FakeReply::json(QJsonObject{}, 503));
        EXPECT_TRUE(runTask(search("pia")).isEmpty());
    }
}
