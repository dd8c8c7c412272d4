/*
 * Runs the two organisation clients, for sharing and for catalogue shipments, against a fake
 * service and checks both directions of the traffic. The fixture stores a session first, each test
 * then registers replies by method and path, runs the calls with runTask and reads back the
 * recorded requests. Headers, query and body are compared with what the service expects, and
 * failures are compared by the text a user would see. Replies have to be registered before the
 * call they serve, since an unregistered path is refused.
 */
#include "infrastructure/org/organizacao_catalogo_envio_remote_data_source.h"
#include "infrastructure/org/organizacao_compartilhamento_remote_data_source.h"

#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/errors/user_facing_exception.h"
#include "core/utils/user_facing_error.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The session is stored with an API key and a client code on purpose: the first test can then show
// that these clients leave both out although they are available.
class OrganizacaoClientsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ServiceTestFixture::SetUp();
        saveTestSession(u"TOKEN-A"_s, u"1005"_s, u"API-KEY"_s);
    }

    // The failure's user text, or empty when the task did not fail.
    template <typename T>
    static QString failureOf(QCoro::Task<T> task) {
        // Running the task inside the try matters because its exception comes out of runTask.
        // Anything derived from std::exception is turned into its user text, so tests can compare
        // wording without naming exception types.
        try {
            runTask(std::move(task));
        } catch (const std::exception &e) {
            return userFacingError(e);
        }
        // The task's result is dropped, so an empty string means success. A caller that expects a
        // failure must therefore check for a text that is not empty.
        return {};
    }
};

}  // namespace

TEST_F(OrganizacaoClientsTest, RequestsCarryTheSessionAndMachineButNoKeySignatureOrClientCode) {
    service.on(u"GET"_s, u"/api/org/compartilhamentos"_s, FakeReply::json(QJsonObject{{u"is_admin"_s, true}}));
    service.on(u"POST"_s, u"/api/org/catalogo/envios/7/recusar"_s, FakeReply::json(QJsonObject{}));
    OrganizacaoCompartilhamentoRemoteDataSource sharing;
    OrganizacaoCatalogoEnvioRemoteDataSource shipments;
    runTask(sharing.listar(true));
    runTask(shipments.recusar(7));
    // A fatal check, because the body of the second request is read by index further down.
    ASSERT_EQ(service.requests().size(), 2);
    for (const RecordedRequest &request : service.requests()) {
        // Names the request's path in a failure, since the same checks run for both clients.
        SCOPED_TRACE(request.path.toStdString());
        EXPECT_EQ(request.header("Authorization"), "Bearer TOKEN-A");
        EXPECT_EQ(request.header("X-Session-Token"), "TOKEN-A");
        EXPECT_EQ(request.header("X-Machine-Id"), "MACHINE-1");
        // The stored session does have the key API-KEY and the code 1005, so their absence here is
        // the clients' choice and not a lack of data.
        EXPECT_FALSE(request.hasHeader("X-API-KEY"));
        EXPECT_FALSE(request.hasHeader("X-Sign"));
        EXPECT_FALSE(request.hasHeader("X-Codigo-Cliente"));
        EXPECT_FALSE(request.query.hasQueryItem(u"codigo_cliente"_s));
    }
    // A refusal has nothing to say in its body but still posts an empty JSON object rather than no
    // body.
    EXPECT_EQ(service.requests().at(1).json(), QJsonValue(QJsonObject{}));

    // The token is read for each request: a client made earlier sends the new one.
    saveTestSession(u"TOKEN-B"_s);
    // The same client object is used again after the session changed, so a token copied at
    // construction would show up here as TOKEN-A.
    runTask(sharing.listar(false));
    EXPECT_EQ(service.requests().last().header("Authorization"), "Bearer TOKEN-B");
    // The flag selects the query value: false gives "efetivo", and true gives "admin" in the next
    // test.
    EXPECT_EQ(service.requests().last().query.queryItemValue(u"modo"_s), u"efetivo"_s);
}

TEST_F(OrganizacaoClientsTest, SharingRequestsSendThePartsTheServiceNeeds) {
    service.on(u"PUT"_s, u"/api/org/compartilhamentos"_s, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    service.on(u"POST"_s, u"/api/org/admin/vincular-unidade"_s, FakeReply::json(QJsonObject{}));
    service.on(u"GET"_s, u"/api/org/consulta/materiais"_s,
               FakeReply::json(QJsonObject{{u"itens"_s, QJsonArray{1, 2}}}));
    OrganizacaoCompartilhamentoRemoteDataSource sharing;

    // At this point GET is not registered for this path, so the call fails, yet the request is
    // recorded and its query can be checked.
    EXPECT_FALSE(failureOf(sharing.listar(true)).isEmpty());  // no route: refused, but sent as asked
    EXPECT_EQ(service.requests().last().query.queryItemValue(u"modo"_s), u"admin"_s);

    // The destination comes before the origin in the arguments: 12 ends up as tenant_destino_id
    // and 5 as tenant_origem_id. Swapping them would share in the wrong direction, which the body
    // check below catches.
    EXPECT_EQ(runTask(sharing.salvar(u"CLIENTES"_s, u"CONSULTA"_s, 12, 5)).value(u"ok"_s), QJsonValue(true));
    EXPECT_EQ(service.lastRequest(u"PUT"_s, u"/api/org/compartilhamentos"_s).json(),
              QJsonValue(QJsonObject{{u"tenant_origem_id"_s, 5},
                                     {u"tenant_destino_id"_s, 12},
                                     {u"categoria"_s, u"CLIENTES"_s},
                                     {u"nivel"_s, u"CONSULTA"_s}}));

    runTask(sharing.vincularFilial(u"Filial 57"_s, 57));
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/org/admin/vincular-unidade"_s).json(),
              QJsonValue(QJsonObject{{u"tenant_id"_s, 57}, {u"nome_unidade"_s, u"Filial 57"_s}}));

    // The category is given in capitals but the registered route is in lower case, so MATERIAIS
    // has to become "materiais" in the path for this call to be answered.
    const QJsonObject consulta = runTask(sharing.consultar(u"MATERIAIS"_s, 5));
    EXPECT_EQ(consulta.value(u"itens"_s).toArray().size(), 2);
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/org/consulta/materiais"_s).query.queryItemValue(u"origem_tenant_id"_s),
              u"5"_s);
}

TEST_F(OrganizacaoClientsTest, ShipmentRequestsSendThePartsTheServiceNeeds) {
    service.on(u"GET"_s, u"/api/org/catalogo/envios"_s, FakeReply::json(QJsonObject{{u"envios"_s, QJsonArray{}}}));
    service.on(u"POST"_s, u"/api/org/catalogo/envios"_s,
               FakeReply::json(QJsonObject{{u"envio_id"_s, 31}, {u"itens_count"_s, 4}}));
    service.on(u"GET"_s, u"/api/org/catalogo/envios/31"_s, FakeReply::json(QJsonObject{{u"envio"_s, QJsonObject{}}}));
    service.on(u"GET"_s, u"/api/org/catalogo/envios/31/preview-conflitos"_s,
               FakeReply::json(QJsonObject{{u"itens"_s, QJsonArray{}}}));
    service.on(u"POST"_s, u"/api/org/catalogo/envios/31/aceitar"_s, FakeReply::json(QJsonObject{{u"criados"_s, 1}}));
    OrganizacaoCatalogoEnvioRemoteDataSource shipments;

    runTask(shipments.listar(u"destino"_s, u"PENDENTE"_s));
    // The whole query string is compared, so an extra parameter would fail as well as a missing
    // one.
    EXPECT_EQ(service.requests().last().query.toString(), u"papel=destino&status=PENDENTE"_s);
    runTask(shipments.listar(u"origem"_s));
    // Without a status the parameter is left out altogether; it is not sent empty.
    EXPECT_EQ(service.requests().last().query.toString(), u"papel=origem"_s);

    // The flags differ, true for the purchase price and false for the sale price, so that
    // exchanging them would change the body.
    EXPECT_EQ(runTask(shipments.criarEnvio(true, false, 12)).value(u"envio_id"_s), QJsonValue(31));
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/org/catalogo/envios"_s).json(),
              QJsonValue(QJsonObject{{u"tenant_destino_id"_s, 12},
                                     {u"inclui_preco_compra"_s, true},
                                     {u"inclui_preco_venda"_s, false}}));
    runTask(shipments.detalhe(31));
    runTask(shipments.previewConflitos(31));
    const QJsonArray itens{QJsonObject{{u"origem_material_id"_s, 3}, {u"acao"_s, u"IGNORAR"_s}}};
    // Again the two price flags differ, the other way round from the creation above, and the item
    // decisions have to pass through unchanged.
    runTask(shipments.aceitar(31, false, true, itens));
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/org/catalogo/envios/31/aceitar"_s).json(),
              QJsonValue(QJsonObject{{u"itens"_s, itens},
                                     {u"gravar_preco_compra"_s, false},
                                     {u"gravar_preco_venda"_s, true}}));
}

TEST_F(OrganizacaoClientsTest, AnswersOfAnotherShapeFailExceptTheConsultation) {
    // A valid JSON list with a success status: the transport succeeds and the shape alone is what
    // the clients have to reject.
    const FakeReply list = FakeReply::json(QJsonArray{1, 2});
    service.on(u"GET"_s, u"/api/org/compartilhamentos"_s, list);
    service.on(u"PUT"_s, u"/api/org/compartilhamentos"_s, FakeReply::text("ok"));
    // A success without a body counts as a wrong shape too, here with 204 and below with 200.
    service.on(u"POST"_s, u"/api/org/admin/vincular-unidade"_s, FakeReply::empty(204));
    service.on(u"GET"_s, u"/api/org/consulta/pix"_s, list);
    service.on(u"GET"_s, u"/api/org/catalogo/envios/9"_s, list);
    service.on(u"POST"_s, u"/api/org/catalogo/envios/9/recusar"_s, FakeReply::empty(200));
    OrganizacaoCompartilhamentoRemoteDataSource sharing;
    OrganizacaoCatalogoEnvioRemoteDataSource shipments;

    EXPECT_EQ(failureOf(sharing.listar(true)), u"Resposta inválida"_s);
    EXPECT_EQ(failureOf(sharing.salvar(u"PIX"_s, u"CONSULTA"_s, 2, 1)), u"Resposta inválida"_s);
    EXPECT_EQ(failureOf(sharing.vincularFilial(u"X"_s, 3)), u"Resposta inválida"_s);
    EXPECT_EQ(failureOf(shipments.detalhe(9)), u"Resposta inválida"_s);
    EXPECT_EQ(failureOf(shipments.recusar(9)), u"Resposta inválida"_s);
    // The consultation is the exception: the same list that fails elsewhere yields an empty object
    // here, so its callers see "no data" instead of an error.
    EXPECT_TRUE(runTask(sharing.consultar(u"pix"_s, 1)).isEmpty());
}

TEST_F(OrganizacaoClientsTest, TheServicesRefusalReachesTheCallerAsItsOwnWords) {
    service.on(u"POST"_s, u"/api/org/catalogo/envios"_s,
               FakeReply::json(QJsonObject{{u"message"_s, u"Destino não é filial desta organização"_s}}, 409));
    service.on(u"GET"_s, u"/api/org/consulta/estoque"_s, FakeReply::json(QJsonObject{{u"message"_s, u"Sem acesso"_s}}, 403));
    OrganizacaoCatalogoEnvioRemoteDataSource shipments;
    OrganizacaoCompartilhamentoRemoteDataSource sharing;
    // The 409 and the 403 both carry a message, and that message is shown word for word instead of
    // a general text for the status.
    EXPECT_EQ(failureOf(shipments.criarEnvio(false, false, 4)), u"Destino não é filial desta organização"_s);
    EXPECT_EQ(failureOf(sharing.consultar(u"estoque"_s, 4)), u"Sem acesso"_s);
}
