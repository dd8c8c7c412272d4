/*
 * Checks the supplies catalogue's category matching as plain functions, then the supplies
 * controller against a fake HTTP service. The matching tests pass literal names and JSON objects
 * and need no fixture. The controller tests script an answer for a method and path with
 * service.on, run the controller's coroutine to its end with runTask, and then look at both the
 * returned value and the requests the service recorded. Scripting a path again replaces its answer
 * for later requests, while the log of requests keeps growing through a test, so first(), at() and
 * last() pick out a particular call.
 */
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

// The packaging word by itself is enough only when it is the whole name: "embalagem" matches, but
// "Material de embalagem" does not, and neither does "Logística" alone. Case, the listed accents,
// repeated blanks, tabs and a slash in place of "e" make no difference.
TEST(EmbalagensLogisticaCatalogTest, TheCategoryIsKnownByItsNameWrittenAnyWay) {
    struct Case {
        // Optional, so that a category with no name at all is tried as well as one whose name is
        // empty; both must be refused.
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
    // The second entry is the first match, so its id, sent as the text "12", is read as the number
    // 12, and the fuller name at id 14 is passed over.
    EXPECT_EQ(idCategoriaEmbalagensLogistica(categorias), 12);
    // The first match settles the search even when its id cannot be read: "abc" gives no id, and
    // the usable 9 of the next match is not tried in its place.
    EXPECT_EQ(idCategoriaEmbalagensLogistica({QJsonObject{{"id", "abc"}, {"nome", "Embalagens"}},
                                              QJsonObject{{"id", 9}, {"nome", "Embalagens e Logística"}}}),
              std::nullopt);
    // Without a matching name there is no id at all, so callers must be ready for nullopt.
    EXPECT_EQ(idCategoriaEmbalagensLogistica({QJsonObject{{"id", 3}, {"nome", "Limpeza"}}}), std::nullopt);

    // The map leaves out 12 on purpose of the checks below: the item with "12" can belong only by
    // its id, and the one with 14 only by the name the map gives for it.
    const QHash<qint64, QString> nomes{{3, u"Limpeza"_s}, {14, u"Embalagens e Logística"_s}};
    EXPECT_TRUE(itemPertenceEmbalagensLogistica(QJsonObject{{"categoria_id", "12"}}, 12, nomes));
    EXPECT_TRUE(itemPertenceEmbalagensLogistica(QJsonObject{{"categoria_id", 14}}, 12, nomes));
    // Id 3 fails on both counts: it is not 12, and the map names it "Limpeza".
    EXPECT_FALSE(itemPertenceEmbalagensLogistica(QJsonObject{{"categoria_id", 3}}, 12, nomes));
    // An item without a categoria_id is judged by its own categoria_nome, here with a trailing
    // blank, and this works even when no packaging id is known.
    EXPECT_TRUE(itemPertenceEmbalagensLogistica(
        QJsonObject{{"categoria_nome", "Embalagens e logística "}}, std::nullopt, nomes));
    // With an id the map's name decides, never the item's own name.
    EXPECT_FALSE(itemPertenceEmbalagensLogistica(
        QJsonObject{{"categoria_id", 99}, {"categoria_nome", "Embalagens"}}, 12, nomes));
}

class SuppliesControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion inside the base SetUp returns only from the base, so this wrapper is
        // what stops a session from being saved on a fixture that did not come up.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
    }
};

// These reads hide a failure behind a fallback value: an empty list for the categories and 0.0 for
// the balance. A caller cannot tell that from a true empty answer; the marked reads in the next
// test carry the difference.
TEST_F(SuppliesControllerTest, ReadsForwardOneRequestAndFailuresAnswerTheFallback) {
    service.on(u"GET"_s, u"/api/supplies/items"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 1}, {"nome", "Palete"}, {"categoria_id", 12}}}));
    // The balance is sent as the text "4.5" and must still come back as the number 4.5.
    service.on(u"GET"_s, u"/api/supplies/stock/saldo"_s, FakeReply::json(QJsonObject{{"saldo", "4.5"}}));
    service.on(u"GET"_s, u"/api/supplies/categories"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    SuppliesController controller{SalesLocalDataSource()};

    const QList<QJsonObject> items = runTask(controller.fetchItems());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().value("nome"_L1).toString(), u"Palete"_s);
    // One recorded request shows that the read neither asks twice nor repeats itself, and its
    // empty query that no filter is sent when no category is given.
    ASSERT_EQ(service.requestsTo(u"GET"_s, u"/api/supplies/items"_s).size(), 1);
    EXPECT_TRUE(service.requestsTo(u"GET"_s, u"/api/supplies/items"_s).first().query.isEmpty());

    runTask(controller.fetchItems(12));
    // last() is needed because the log still holds the unfiltered read from above.
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/supplies/items"_s).last().query.queryItemValue(u"categoria_id"_s),
              u"12"_s);

    EXPECT_DOUBLE_EQ(runTask(controller.fetchStockSaldo(1)), 4.5);
    EXPECT_TRUE(runTask(controller.fetchCategories()).isEmpty());

    // From here the balance is refused. The second argument, 7, must still arrive as variacao_id,
    // which is why the query is taken from the recorded request and not judged by the result of
    // 0.0.
    service.on(u"GET"_s, u"/api/supplies/stock/saldo"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    EXPECT_DOUBLE_EQ(runTask(controller.fetchStockSaldo(1, 7)), 0.0);
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/supplies/stock/saldo"_s).last().query.queryItemValue(
                  u"variacao_id"_s),
              u"7"_s);
}

// A marked read returns its rows together with answered. No rows with answered true is an empty
// list; no rows with answered false is a failed read.
TEST_F(SuppliesControllerTest, MarkedReadsTellAFailureFromAnEmptyAnswer) {
    SuppliesController controller{SalesLocalDataSource()};
    struct Case {
        const char *name;
        QString path;
        FakeReply reply;
        // A callable and not a finished task: the whole list of cases is built before any reply is
        // scripted, so the request may start only when the loop calls read(). The lambdas hold the
        // controller by reference, so it has to be declared before them and outlive them.
        std::function<QCoro::Task<SuppliesListRead>()> read;
        bool answered;
        qsizetype rows;
    };
    // Items and movements come as a bare array, expenses as an object with the rows under "items".
    // The items read therefore fails on an object of the expenses' shape, and an expenses body of
    // the right shape still fails when its status is 500.
    const QList<Case> cases{
        {"empty items", u"/api/supplies/items"_s, FakeReply::json(QJsonArray{}),
         [&] { return controller.fetchItemsRead(); }, true, 0},
        {"items", u"/api/supplies/items"_s, FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}}),
         [&] { return controller.fetchItemsRead(3); }, true, 1},
        {"items refused", u"/api/supplies/items"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500),
         [&] { return controller.fetchItemsRead(); }, false, 0},
        {"items not a list", u"/api/supplies/items"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}),
         [&] { return controller.fetchItemsRead(); }, false, 0},
        {"movements", u"/api/supplies/stock/movements"_s,
         FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}),
         [&] { return controller.fetchStockMovementsRead(); }, true, 2},
        {"movements refused", u"/api/supplies/stock/movements"_s, FakeReply::json(QJsonObject{}, 503),
         [&] { return controller.fetchStockMovementsRead(); }, false, 0},
        {"expenses", u"/api/supplies/expenses"_s,
         FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 4}}}}}),
         [&] { return controller.fetchExpensesRead(u"2025-03-01"_s, u"2025-03-15"_s); }, true, 1},
        {"expenses empty", u"/api/supplies/expenses"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}),
         [&] { return controller.fetchExpensesRead(u"2025-03-01"_s, u"2025-03-15"_s); }, true, 0},
        {"expenses refused", u"/api/supplies/expenses"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}, 500),
         [&] { return controller.fetchExpensesRead(u"2025-03-01"_s, u"2025-03-15"_s); }, false, 0},
    };
    for (const Case &c : cases) {
        service.on(u"GET"_s, c.path, c.reply);
        const SuppliesListRead read = runTask(c.read());
        EXPECT_EQ(read.answered, c.answered) << c.name;
        EXPECT_EQ(read.rows.size(), c.rows) << c.name;
    }
    // The last expenses request is the one that was refused, so the dates are shown to be sent
    // whatever the answer turns out to be.
    const RecordedRequest expenses = service.requestsTo(u"GET"_s, u"/api/supplies/expenses"_s).last();
    EXPECT_EQ(expenses.query.queryItemValue(u"date_from"_s), u"2025-03-01"_s);
    EXPECT_EQ(expenses.query.queryItemValue(u"date_to"_s), u"2025-03-15"_s);
    // Index 1 is the second items case, the one that called fetchItemsRead(3); moving or adding
    // items cases before it changes this index.
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/supplies/items"_s).at(1).query.queryItemValue(u"categoria_id"_s),
              u"3"_s);
}

// The key belongs to the caller and must reach the service unchanged as the Idempotency-Key
// header, so that a repeated write can be known as the same one.
TEST_F(SuppliesControllerTest, CreatingWritesCarryTheCallersIdempotencyKey) {
    // A status of 201 has to count as success too, not only the plain answer the other two writes
    // get.
    service.on(u"POST"_s, u"/api/supplies/stock/movements"_s, FakeReply::json(QJsonObject{{"id", 1}}, 201));
    service.on(u"POST"_s, u"/api/supplies/expenses/upsert"_s, FakeReply::json(QJsonObject{{"id", 2}}));
    service.on(u"POST"_s, u"/api/supplies/items/upsert"_s, FakeReply::json(QJsonObject{{"id", 3}}));
    SuppliesController controller{SalesLocalDataSource()};

    EXPECT_TRUE(runTask(controller.createStockMovement(QJsonObject{{"item_id", 3}}, u"mov-1"_s)));
    EXPECT_TRUE(runTask(controller.createExpense(QJsonObject{{"valor_total", 10}}, u"exp-1"_s)));
    // Only nome is given here, yet the body checked below has five keys, so the other four are
    // added on the way to the service.
    EXPECT_TRUE(runTask(controller.upsertItem(QJsonObject{{"nome", "Luva"}}, u"item-1"_s)));
    EXPECT_EQ(service.requestsTo(u"POST"_s, u"/api/supplies/stock/movements"_s).last().header("Idempotency-Key"),
              QByteArray("mov-1"));
    EXPECT_EQ(service.requestsTo(u"POST"_s, u"/api/supplies/expenses/upsert"_s).last().header("Idempotency-Key"),
              QByteArray("exp-1"));
    EXPECT_EQ(service.requestsTo(u"POST"_s, u"/api/supplies/items/upsert"_s).last().header("Idempotency-Key"),
              QByteArray("item-1"));
    // The item's body is still only its five keys.
    EXPECT_EQ(service.requestsTo(u"POST"_s, u"/api/supplies/items/upsert"_s).last().json().toObject().keys().size(), 5);

    // A refusal is false, never an error.
    service.on(u"POST"_s, u"/api/supplies/expenses/upsert"_s, FakeReply::json(QJsonObject{}, 500));
    EXPECT_FALSE(runTask(controller.createExpense(QJsonObject{{"valor_total", 10}}, u"exp-1"_s)));
}
