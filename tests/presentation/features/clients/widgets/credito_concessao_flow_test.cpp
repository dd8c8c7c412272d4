#include "async_helpers.h"
#include "service_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/widgets/credito_concessao_flow.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(CreditoConcessaoFlowTest, TheClientKeyIsTheIdElseTheName) {
    const QJsonObject account{{"clienteId", 9}, {"clienteNome", "Conta"}};
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(account, QJsonObject{{"cliente_id", " 12 "}}), u"12"_s);
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(account, QJsonObject{{"clientName", "Ana"}}), u"9"_s);
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(QJsonObject{{"clienteNome", " Conta "}}, QJsonObject{}),
              u"Conta"_s);
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(std::nullopt, QJsonObject{{"cliente", " Rui "}}), u"Rui"_s);
    EXPECT_EQ(CreditoConcessaoFlow::resolveClientKey(std::nullopt, QJsonObject{{"clientName", "  "}}), std::nullopt);
}

class CreditoConcessaoLinkTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        service.setFallback([this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"success", true}}, linkStatus);
        });
    }

    QList<RecordedRequest> links() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : service.requests()) {
            if (r.method == u"POST"_s && r.path.endsWith(u"/credito/solicitacoes/55/vincular"_s)) {
                out.append(r);
            }
        }
        return out;
    }

    bool link(const QJsonObject &answer, std::optional<qint64> requestId = 55) {
        SalesLocalDataSource source;
        return runTask(CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(u"9"_s, answer, source, requestId));
    }

    int linkStatus = 200;
};

TEST_F(CreditoConcessaoLinkTest, TheRequestIsLinkedToTheMovementThePaymentCreated) {
    EXPECT_TRUE(link(QJsonObject{{"creditoConcessaoMovimentoId", 301}}));
    ASSERT_EQ(links().size(), 1);
    EXPECT_EQ(links().at(0).json().toObject().value("movimentoId").toInt(), 301);

    service.clearLog();
    EXPECT_TRUE(link(QJsonObject{{"creditoConcessaoMovimentoId", 0},
                                 {"creditoConcessaoMovimentos", QJsonArray{QJsonObject{{"movimentoId", 302}}}}}));
    ASSERT_EQ(links().size(), 1);
    EXPECT_EQ(links().at(0).json().toObject().value("movimentoId").toInt(), 302);

    // Nothing to link: already linked, no movement, no request.
    service.clearLog();
    EXPECT_TRUE(link(QJsonObject{{"creditoSolicitacaoVinculada", true}, {"creditoConcessaoMovimentoId", 301}}));
    EXPECT_TRUE(link(QJsonObject{{"creditoConcessaoMovimentoId", "301"}}));
    EXPECT_TRUE(link(QJsonObject{{"creditoConcessaoMovimentoId", 301}}, std::nullopt));
    EXPECT_TRUE(links().isEmpty());

    // A refused link is told.
    linkStatus = 500;
    EXPECT_FALSE(link(QJsonObject{{"creditoConcessaoMovimentoId", 301}}));
}

}  // namespace
