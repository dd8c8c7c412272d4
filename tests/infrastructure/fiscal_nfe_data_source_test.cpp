// The fiscal client's order members against the fake service: paths, bodies,
// the service's headers, and the error replies that carry the reason.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "infrastructure/fiscal/fiscal_nfe_data_source.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class FiscalNfeDataSourceTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
    }
};

TEST_F(FiscalNfeDataSourceTest, ReadinessEncodesTheNumberAsOnePathSegmentAndSendsTheSessionHeaders) {
    service.on("GET", u"/api/fiscal/nfe/prontidao/QV 12/3"_s,
               FakeReply::json(QJsonObject{{"pronto", true}, {"preview", QJsonObject{{"itens", 2}}}}));
    FiscalNfeDataSource fiscal;
    const std::optional<QJsonObject> answer = runTask(fiscal.prontidaoPedido(u"QV 12/3"_s));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->value(u"pronto"_s).toBool());
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest &sent = service.requests().first();
    EXPECT_EQ(sent.rawPath, u"/api/fiscal/nfe/prontidao/QV%2012%2F3"_s);
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok-1"));
}

TEST_F(FiscalNfeDataSourceTest, AnErrorReplyWithAnObjectIsTheAnswerAndOtherFailuresAreNone) {
    service.on("GET", u"/api/fiscal/nfe/prontidao/9"_s,
               FakeReply::json(QJsonObject{{"pronto", false}, {"message", "Sem emitente"},
                                           {"pendentes", QJsonArray{"CNPJ", "IE"}}},
                               422));
    service.on("POST", u"/api/fiscal/nfe/emitir"_s, FakeReply::text("falhou", 500));
    FiscalNfeDataSource fiscal;
    const std::optional<QJsonObject> readiness = runTask(fiscal.prontidaoPedido(u"9"_s));
    ASSERT_TRUE(readiness);
    EXPECT_EQ(readiness->value(u"message"_s).toString(), u"Sem emitente"_s);
    EXPECT_EQ(runTask(fiscal.emitirPedido(u"9"_s)), std::nullopt);
    EXPECT_EQ(service.lastRequest("POST", u"/api/fiscal/nfe/emitir"_s).json().toObject(),
              (QJsonObject{{"numero_pedido", "9"}}));
}

}  // namespace
