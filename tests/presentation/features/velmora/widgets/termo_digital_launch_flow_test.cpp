// Starting an order's term: the question before replacing attached terms, and
// the term built from the order, its payee and its items, shown in the session
// dialog.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/orders/controller/order_termo_session_controller.h"
#include "presentation/features/orders/widgets/order_termo_session_dialog.h"
#include "presentation/features/velmora/state/termo_digital_order_reading.h"
#include "presentation/features/velmora/widgets/termo_digital_launch_flow.h"
#include "services/termo_digital/termo_speech.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class LaunchQuietSpeech final : public SpeechEngine {
public:
    QCoro::Task<SpeechOutcome> speak(QString) override { co_return SpeechOutcome{}; }
    void stop() override {}
};

class TermoLaunchFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok"_s, u"qv-4"_s);
        putInScope<SpeechEngine, LaunchQuietSpeech>();
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        service.on(u"GET"_s, u"/api/velmora/dispositivos"_s,
                   FakeReply::json(QJsonObject{{u"dispositivos"_s, QJsonArray{}}}));
    }
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }
    QWidget host;
};

}  // namespace

TEST_F(TermoLaunchFlowTest, TwoAttachedTermsAskFirstAndCancellingOpensNothing) {
    service.on(u"GET"_s, u"/api/orders/77/attachments"_s,
               FakeReply::json(QJsonObject{{u"attachments"_s,
                                            QJsonArray{QJsonObject{{u"name"_s, u"a.pdf"_s}, {u"tipo"_s, u"termo"_s}},
                                                       QJsonObject{{u"name"_s, u"b.pdf"_s}, {u"tipo"_s, u"TERMO"_s}},
                                                       QJsonObject{{u"name"_s, u"c.png"_s}, {u"tipo"_s, u"pix"_s}}}}}));
    bool done = false;
    bool result = true;
    auto flow = [](QWidget *host, bool &done, bool &result) -> QCoro::Task<> {
        auto opening = abrirTermoDigitalParaPedido(host, u"joao"_s, u"77"_s);
        result = co_await std::move(opening);
        done = true;
    }(&host, done, result);
    QuarvDialogRoute *ask = waitForRoute(u"Este pedido ja possui 2 termos anexados. Gerar outro termo ira substituir os "
                                         u"antigos (os PDFs atuais serao removidos)."_s);
    ASSERT_TRUE(ask);
    EXPECT_TRUE(routeShows(ask, u"Termo ja existe"_s));
    click(findButton(ask, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/77"_s), 0);
    EXPECT_EQ(termo_order::textoTermoExistente(1),
              u"Este pedido ja possui um termo de responsabilidade anexado. Gerar outro termo ira substituir o antigo "
              u"(o PDF atual sera removido)."_s);
}

TEST_F(TermoLaunchFlowTest, TheTermTakesThePayeeOfTheOrderAndItsItems) {
    service.on(u"GET"_s, u"/api/orders/77/attachments"_s, FakeReply::json(QJsonObject{{u"attachments"_s, QJsonArray{}}}));
    service.on(u"GET"_s, u"/api/orders/77"_s,
               FakeReply::json(QJsonObject{{u"orderNumber"_s, u"77"_s}, {u"total"_s, u"1.234,56"_s},
                                           {u"pagamento_id"_s, u"7"_s}, {u"type"_s, u"entrada"_s}}));
    service.on(u"GET"_s, u"/api/orders/77/details"_s,
               FakeReply::json(QJsonArray{QJsonObject{{u"materialName"_s, u"Cobre"_s}, {u"quantity"_s, u"12,5"_s},
                                                      {u"unit"_s, u"  "_s}},
                                          QJsonObject{{u"quantidade"_s, 0}, {u"nome"_s, u""_s}}}));
    service.on(u"GET"_s, u"/api/usuarios-pagamento/7"_s,
               FakeReply::json(QJsonObject{{u"data"_s, QJsonObject{{u"nome_completo"_s, u"Maria Lima"_s},
                                                                   {u"cpf_cnpj"_s, u"123.456.789-09"_s},
                                                                   {u"chave_pix"_s, u"maria@pix.com"_s}}}}));
    bool done = false;
    bool result = true;
    auto flow = [](QWidget *host, bool &done, bool &result) -> QCoro::Task<> {
        auto opening = abrirTermoDigitalParaPedido(host, QString(), u"77"_s);
        result = co_await std::move(opening);
        done = true;
    }(&host, done, result);
    QuarvDialogRoute *dialog = waitForRoute(u"Termo digital — 77"_s);
    ASSERT_TRUE(dialog);
    auto *content = qobject_cast<TermoDigitalSessionDialog *>(dialog->content());
    ASSERT_TRUE(content);
    const TermoDigitalSession &s = content->controller().session();
    EXPECT_EQ(s.payload.nomeBeneficiario, u"Maria Lima"_s);
    EXPECT_EQ(s.payload.documentoBeneficiario, u"123.456.789-09"_s);
    EXPECT_EQ(s.payload.chavePix, u"maria@pix.com"_s);
    EXPECT_EQ(s.payload.nomeQuemTrouxe, u"Maria Lima"_s);
    EXPECT_EQ(s.payload.nomeEmpresa, u"Empresa"_s);
    ASSERT_EQ(s.payload.itens.size(), 1) << "a line without name and quantity is left out";
    EXPECT_EQ(s.payload.itens.first().quantidade, 12.5);
    EXPECT_EQ(s.payload.itens.first().unidade, u"kg"_s);
    EXPECT_EQ(s.payload.totalPedido, 1234.56);
    EXPECT_EQ(s.operador, u"operador"_s);
    EXPECT_TRUE(s.vincularPedido);
    ASSERT_TRUE(waitUntil([&] { return !content->controller().iniciando(); }));
    EXPECT_TRUE(routeShows(dialog, u"Beneficiario: Maria Lima"_s));
    click(findButton(dialog, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(result);
}

TEST(TermoOrderReadingTest, ValueReadersAndItemLines) {
    EXPECT_EQ(termo_order::toDouble(u"12,5"_s), 12.5);
    EXPECT_EQ(termo_order::toDouble(u"doze"_s), 0);
    EXPECT_EQ(termo_order::toInt(QVariant(7.9)), 7);
    EXPECT_EQ(termo_order::toInt(u" 7 "_s), 7);
    EXPECT_EQ(termo_order::pick(QVariantMap{{u"a"_s, u" "_s}, {u"b"_s, 3}}, {u"a"_s, u"b"_s}), u"3"_s);
    const auto unnamed = termo_order::itemDoPedido(QJsonObject{{u"peso"_s, 2}});
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->nome, u"Item"_s);
    EXPECT_FALSE(termo_order::itemDoPedido(QJsonObject{{u"nome"_s, u" "_s}, {u"quantity"_s, 0}}));
}
