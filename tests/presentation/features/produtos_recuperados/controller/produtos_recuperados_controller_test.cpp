// The store's controller against the loopback fake service: rows read into
// records, and a failure or an unreadable row as an empty list or no sale.
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/state/produtos_recuperados_providers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Text that does not parse gives an empty object and no error, so a slip in a literal shows up as
// absent fields.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

class ProdutosRecuperadosControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function. The macro stops here
        // too, before a session is saved on a half prepared fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
    }

    ProdutosRecuperadosController &controller() { return produtosRecuperadosControllerProvider(AppScope::root()); }
};

}  // namespace

TEST_F(ProdutosRecuperadosControllerTest, ProductsAreReadAndAFailureIsAnEmptyList) {
    // The unit is padded with spaces and must still count as sold by kilo. The second row has a
    // text id, which reads as 0, and its name under "name"; it is kept, not dropped.
    service.on(u"GET"_s, u"/api/produtos-recuperados"_s,
               FakeReply::json(QJsonArray{json(R"({"id": 3, "nome": "Cobre", "unidade_medida": " kilo "})"),
                                          json(R"({"id": "x", "name": "Roda"})")}));
    // With true, no ativo parameter is sent, while false sends ativo=0. The search text goes out
    // trimmed, " cob " as "cob".
    const QList<ProdutoRecuperado> produtos = runTask(controller().fetchProdutos(true, u" cob "_s));
    ASSERT_EQ(produtos.size(), 2);
    EXPECT_TRUE(produtos.at(0).isPorKg());
    EXPECT_EQ(produtos.at(1).id, 0);
    EXPECT_EQ(produtos.at(1).nome, u"Roda"_s);
    const RecordedRequest sent = service.lastRequest(u"GET"_s, u"/api/produtos-recuperados"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"q"_s), u"cob"_s);
    EXPECT_FALSE(sent.query.hasQueryItem(u"ativo"_s));

    // The refused request is still recorded, so its query can be checked although the caller only
    // gets an empty list.
    service.refuseNext(u"GET"_s, u"/api/produtos-recuperados"_s, 500);
    EXPECT_TRUE(runTask(controller().fetchProdutos(false)).isEmpty());
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/produtos-recuperados"_s).query.queryItemValue(u"ativo"_s), u"0"_s);
}

TEST_F(ProdutosRecuperadosControllerTest, SalesWithAnUnreadableRowAreNoList) {
    const QJsonObject boa = json(R"({"id": 7, "nome_cliente": "Ana", "itens": [{"produto_nome": "Roda"}]})");
    // A row with no itens is readable, hence 2. One whose itens is a text takes the good row down
    // with it, hence 0 and not 1.
    struct Case {
        QJsonArray vendas;
        qsizetype lidas;
    } cases[] = {
        {QJsonArray{boa, json(R"({"id": 8})")}, 2},
        {QJsonArray{boa, json(R"({"id": 8, "itens": "x"})")}, 0},
    };
    for (const Case &c : cases) {
        service.on(u"GET"_s, u"/api/produtos-recuperados/vendas"_s, FakeReply::json(QJsonObject{{"vendas", c.vendas}}));
        EXPECT_EQ(runTask(controller().fetchVendas()).size(), c.lidas);
    }
    service.on(u"GET"_s, u"/api/produtos-recuperados/vendas/7"_s, FakeReply::json(boa));
    const std::optional<RecuperadoVenda> venda = runTask(controller().fetchVendaDetalhe(7));
    ASSERT_TRUE(venda);
    // value(0) returns a default item for an empty list, so a lost item fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(venda->itens.value(0).produtoNome, u"Roda"_s);
    service.on(u"GET"_s, u"/api/produtos-recuperados/vendas/7"_s, FakeReply::json(json(R"({"itens": [1]})")));
    EXPECT_FALSE(runTask(controller().fetchVendaDetalhe(7)).has_value());
}
