#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/embalagens_logistica_catalog.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

TEST(EmbalagensLogisticaCatalogTest, TheCategoryIsKnownByItsNameWrittenAnyWay) {
    struct Case {
        std::optional<QString> nome;
        bool packaging;
    };
    const Case cases[] = {
        {u"Embalagens e Logística"_s, true},
        {u"EMBALAGENS E LOGISTICA"_s, true},
        {u"  Embalagens   e\tlogística "_s, true},
        {u"Embalagem/Logística"_s, true},
        {u"Embalagem e Logistíca"_s, true},  // the accent on the wrong letter still holds both stems
        {u"Embalagens"_s, true},
        {u"embalagem"_s, true},
        {u"Logística"_s, false},
        {u"Material de embalagem"_s, false},
        {u""_s, false},
        {std::nullopt, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isCategoriaEmbalagensLogistica(c.nome), c.packaging) << c.nome.value_or(u"<none>"_s).toStdString();
    }
    // Only the listed accents fold.
    EXPECT_EQ(normalizarNomeCategoriaSuprimento(u"Ação Èxito"_s), u"acao èxito"_s);
}

TEST(EmbalagensLogisticaCatalogTest, TheFirstMatchingCategoryGivesTheIdAndItemsBelongByIdOrName) {
    const QList<QJsonObject> categorias{
        {{"id", 3}, {"nome", "Limpeza"}},
        {{"id", "12"}, {"nome", "Embalagens"}},
        {{"id", 14}, {"nome", "Embalagens e Logística"}},
    };
    EXPECT_EQ(idCategoriaEmbalagensLogistica(categorias), 12);
    EXPECT_EQ(idCategoriaEmbalagensLogistica({QJsonObject{{"id", "abc"}, {"nome", "Embalagens"}},
                                              QJsonObject{{"id", 9}, {"nome", "Embalagens e Logística"}}}),
              std::nullopt);
    EXPECT_EQ(idCategoriaEmbalagensLogistica({QJsonObject{{"id", 3}, {"nome", "Limpeza"}}}), std::nullopt);

    const QHash<qint64, QString> nomes{{3, u"Limpeza"_s}, {14, u"Embalagens e Logística"_s}};
    EXPECT_TRUE(itemPertenceEmbalagensLogistica(QJsonObject{{"categoria_id", "12"}}, 12, nomes));
    EXPECT_TRUE(itemPertenceEmbalagensLogistica(QJsonObject{{"categoria_id", 14}}, 12, nomes));
    EXPECT_FALSE(itemPertenceEmbalagensLogistica(QJsonObject{{"categoria_id", 3}}, 12, nomes));
    EXPECT_TRUE(itemPertenceEmbalagensLogistica(
        QJsonObject{{"categoria_nome", "Embalagens e logística "}}, std::nullopt, nomes));
    // With an id the map's name decides, never the item's own name.
    EXPECT_FALSE(itemPertenceEmbalagensLogistica(
        QJsonObject{{"categoria_id", 99}, {"categoria_nome", "Embalagens"}}, 12, nomes));
}

class SuppliesControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
    }
};

TEST_F(SuppliesControllerTest, ReadsForwardOneRequestAndFailuresAnswerTheFallback) {
    service.on(u"GET"_s, u"/api/supplies/items"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 1}, {"nome", "Palete"}, {"categoria_id", 12}}}));
    service.on(u"GET"_s, u"/api/supplies/stock/saldo"_s, FakeReply::json(QJsonObject{{"saldo", "4.5"}}));
    service.on(u"GET"_s, u"/api/supplies/categories"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    SuppliesController controller{SalesLocalDataSource()};

    const QList<QJsonObject> items = runTask(controller.fetchItems());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().value("nome"_L1).toString(), u"Palete"_s);
    ASSERT_EQ(service.requestsTo(u"GET"_s, u"/api/supplies/items"_s).size(), 1);
    EXPECT_TRUE(service.requestsTo(u"GET"_s, u"/api/supplies/items"_s).first().query.isEmpty());

    runTask(controller.fetchItems(12));
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/supplies/items"_s).last().query.queryItemValue(u"categoria_id"_s),
              u"12"_s);

    EXPECT_DOUBLE_EQ(runTask(controller.fetchStockSaldo(1)), 4.5);
    EXPECT_TRUE(runTask(controller.fetchCategories()).isEmpty());

    service.on(u"GET"_s, u"/api/supplies/stock/saldo"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    EXPECT_DOUBLE_EQ(runTask(controller.fetchStockSaldo(1, 7)), 0.0);
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/supplies/stock/saldo"_s).last().query.queryItemValue(
                  u"variacao_id"_s),
              u"7"_s);
}
