// The seeded yard's supplies keep what the supplies screens write, as the
// service would: a person trying the screens against the stand-in service sees
// each write in the next read, and a create repeated under its key is one record.
#include "core/state/app_scope.h"
#include "async_helpers.h"
#include "fake_service.h"
#include "scripted_write_prompt.h"
#include "seeded_yard_supplies.h"
#include "service_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source_supplies.h"
#include "presentation/features/supplies/state/despesas_categorias_predefinidas.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kMovements = u"/api/supplies/stock/movements"_s;

class SeededYardSuppliesTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns from here as well, so nothing is seeded on
        // top of a half-prepared fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        yard = seedYardSupplies(service);
        saveTestSession(u"tok-s"_s, u"1012"_s, u"key-s"_s);
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<ScriptedWritePrompt>(true));
        // The member was constructed before SetUp ran, so a new client replaces it once the
        // session and the prompt are in place.
        ds = SalesLocalDataSource();
    }

    // Builds the body of an outgoing movement. The quantity is given as a positive number; the
    // SAIDA type is what makes it lower the balance.
    static QJsonObject exit(qint64 item, double quantidade, const QString &origem = u"CONSUMO"_s) {
        return QJsonObject{{u"item_id"_s, item},
                           {u"tipo"_s, u"SAIDA"_s},
                           {u"quantidade"_s, quantidade},
                           {u"origem"_s, origem},
                           {u"usuario_login"_s, u"marta"_s}};
    }

    // The movements of a fresh read.
    QList<QJsonObject> movements() {
        const SalesLocalDataSource::LeituraListaSuprimentos read = runTask(ds.fetchStockMovementsReading());
        EXPECT_TRUE(read.answered);
        return read.items;
    }

    std::shared_ptr<YardSupplies> yard;
    SalesLocalDataSource ds;
};

}  // namespace

TEST_F(SeededYardSuppliesTest, ReadsAnswerAConsistentYard) {
    // The predefined categories, by their exact names, so the screens seed nothing.
    const SalesLocalDataSource::LeituraListaSuprimentos categories = runTask(ds.fetchSupplyCategoriesReading());
    ASSERT_TRUE(categories.answered);
    QStringList names;
    for (const QJsonObject &c : categories.items) {
        names.append(c.value("nome").toString());
        EXPECT_FALSE(c.value("subcategorias").toArray().isEmpty()) << names.last().toStdString();
    }
    QStringList predefined;
    for (const CategoriaDespesaPredefinida &p : kCategoriasDespesaPredefinidas) {
        predefined.append(QString::fromUtf8(p.nome));
    }
    // Lists are compared in order, so the seed must hold the same categories in the same sequence,
    // with no extras.
    EXPECT_EQ(names, predefined);

    const QList<QJsonObject> items = runTask(ds.fetchSupplyItems());
    ASSERT_GE(items.size(), 12);
    const QList<QJsonObject> packaging = runTask(ds.fetchSupplyItems(13));
    ASSERT_FALSE(packaging.isEmpty());
    for (const QJsonObject &item : packaging) {
        EXPECT_EQ(item.value("categoria_nome").toString(), u"Embalagens e Logística"_s);
    }
    EXPECT_FALSE(runTask(ds.fetchItemVariations(2)).isEmpty()) << "the boots come in sizes";

    // Balances, one by one, in a batch and from the movements, all agree.
    QList<qint64> ids;
    for (const QJsonObject &item : items) {
        ids.append(item.value("id").toInteger());
    }
    const QMap<qint64, double> batch = runTask(ds.fetchStockSaldosBatch(ids));
    // Balances rebuilt from the movements. An item seen for the first time starts at 0, and one
    // without movements reads as 0 later.
    QMap<qint64, double> summed;
    bool delivered = false;
    const QDate since = QDate::currentDate().addDays(-60);
    for (const QJsonObject &m : movements()) {
        const double q = m.value("quantidade").toDouble();
        // An exit is subtracted and any other type is added: an entry of 10 and an exit of 3 leave
        // 7.
        summed[m.value("item_id").toInteger()] += m.value("tipo").toString() == u"SAIDA"_s ? -q : q;
        // The first ten characters are the date part of the timestamp, yyyy-MM-dd. An unreadable
        // date would be invalid and fail the comparison.
        EXPECT_GE(QDate::fromString(m.value("data_movimentacao").toString().left(10), Qt::ISODate), since);
        if (m.value("origem").toString() == u"EPI_FUNCIONARIO"_s) {
            delivered = true;
            EXPECT_FALSE(m.value("funcionario_nome").toString().isEmpty());
            EXPECT_FALSE(m.value("matricula_ponto").toString().isEmpty());
        }
    }
    // Without this, the checks on the employee's fields would pass unnoticed if the seed held no
    // such delivery.
    EXPECT_TRUE(delivered);
    for (const qint64 id : ids) {
        EXPECT_DOUBLE_EQ(batch.value(id), summed.value(id)) << id;
        EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(id)), summed.value(id)) << id;
        EXPECT_GE(summed.value(id), 0) << id;
    }
    // Item 2 is stocked by variation, so its four variations together must make up the balance of
    // the whole item.
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(2, 202)) + runTask(ds.fetchStockSaldo(2, 201)) +
                         runTask(ds.fetchStockSaldo(2, 203)) + runTask(ds.fetchStockSaldo(2, 204)),
                     summed.value(2));

    // Expenses of this month and the last, the rent among them recurring; a
    // period outside them answers none.
    const QDate today = QDate::currentDate();
    // Goes to the first of this month before stepping back, so the length of the months does not
    // matter: 31 March becomes 1 March, then 1 February.
    const QDate firstOfLast = QDate(today.year(), today.month(), 1).addMonths(-1);
    const SalesLocalDataSource::LeituraListaSuprimentos expenses =
        runTask(ds.fetchExpensesReading(firstOfLast.toString(Qt::ISODate), today.toString(Qt::ISODate)));
    ASSERT_TRUE(expenses.answered);
    EXPECT_GE(expenses.items.size(), 10);
    bool recurring = false;
    for (const QJsonObject &e : expenses.items) {
        // Both conditions must hold for the same expense; a recurring one on another day does not
        // count.
        recurring = recurring || (e.value("recorrente").toBool() && e.value("dia_recorrencia").toInt() == 5);
        EXPECT_FALSE(e.value("categoria_nome").toString().isEmpty());
    }
    EXPECT_TRUE(recurring);
    // The empty period ends the day before the seeded ones begin. With today in March it runs from
    // 1 to 31 January.
    const QString before = firstOfLast.addDays(-1).toString(Qt::ISODate);
    const SalesLocalDataSource::LeituraListaSuprimentos none =
        runTask(ds.fetchExpensesReading(firstOfLast.addMonths(-1).toString(Qt::ISODate), before));
    // An answered read with no rows is told apart from a failed read, which could also come back
    // empty.
    EXPECT_TRUE(none.answered);
    EXPECT_TRUE(none.items.isEmpty());
}

// Each create repeated under its key stores one record; another key a second.
TEST_F(SeededYardSuppliesTest, ACreateRepeatedUnderItsKeyStoresOneRecord) {
    // One kind of record: how to create it under a given key, and how many the service holds. The
    // count comes straight from the stored records, so a client-side filter cannot hide a
    // duplicate.
    struct Case {
        const char *name;
        std::function<bool(const std::optional<QString> &)> create;
        std::function<qsizetype()> stored;
    };
    const QJsonObject expense{{u"data_despesa"_s, QDate::currentDate().toString(Qt::ISODate)},
                              {u"valor_total"_s, 120.5},
                              {u"categoria_id"_s, 2},
                              {u"usuario_login"_s, u"marta"_s},
                              {u"controla_estoque"_s, false},
                              {u"recorrente"_s, false}};
    const QJsonObject item{{u"nome"_s, u"Luva nitrílica"_s},
                           {u"categoria_id"_s, 10},
                           {u"unidade"_s, u"PAR"_s},
                           {u"controla_estoque"_s, true},
                           {u"ativo"_s, 1}};
    const Case cases[] = {
        {"movement", [&](const auto &key) { return runTask(ds.createStockMovement(exit(1, 1), key)); },
         [&] { return yard->movimentos.size(); }},
        {"item", [&](const auto &key) { return runTask(ds.upsertSupplyItem(item, key)); },
         [&] { return yard->itens.size(); }},
        {"expense", [&](const auto &key) { return runTask(ds.createExpense(expense, key)); },
         [&] { return yard->despesas.size(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, so the expected counts do not depend on how many records the
        // seed has.
        const qsizetype before = c.stored();
        // All three kinds use the same key texts, so a key spent on a movement must not block an
        // item or an expense.
        EXPECT_TRUE(c.create(u"chave-1"_s));
        EXPECT_TRUE(c.create(u"chave-1"_s));
        EXPECT_EQ(c.stored(), before + 1);
        EXPECT_TRUE(c.create(u"chave-2"_s));
        EXPECT_EQ(c.stored(), before + 2);
    }
    // After the two exits of item 1, the balance kept by the service and the one the client reads
    // must still agree.
    EXPECT_DOUBLE_EQ(yard->saldo(1), runTask(ds.fetchStockSaldo(1)));
}

// A lost answer: the exit is stored though the client saw a failure, and the
// retry under the same key is answered without a second exit. A refused one
// stores nothing.
TEST_F(SeededYardSuppliesTest, LostAndRefusedAnswersOfAWithdrawal) {
    const double stock = runTask(ds.fetchStockSaldo(9));
    service.dropAnswers("POST", kMovements);
    EXPECT_FALSE(runTask(ds.createStockMovement(exit(9, 10), u"perdida"_s)));
    // The planned drop has been used up, so the failure above came from the lost answer and not
    // from some other cause.
    EXPECT_EQ(service.answersToDrop("POST", kMovements), 0);
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(9)), stock - 10);
    EXPECT_TRUE(runTask(ds.createStockMovement(exit(9, 10), u"perdida"_s)));
    // Still 10 lower and not 20, so the successful retry was answered from the first exit.
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(9)), stock - 10);
    const QList<RecordedRequest> posts = service.requestsTo("POST", kMovements);
    ASSERT_GE(posts.size(), 2);
    // The key must travel in this header, since it is how the service can recognise the retry.
    EXPECT_EQ(posts.last().header("Idempotency-Key"), "perdida");

    // Unlike a dropped answer, this refusal comes before anything is stored, so the balance stays
    // where the first exit left it.
    service.refuseNext("POST", kMovements, 500);
    EXPECT_FALSE(runTask(ds.createStockMovement(exit(9, 5), u"recusada"_s)));
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(9)), stock - 10);
    // The key of a refused request was not spent.
    EXPECT_TRUE(runTask(ds.createStockMovement(exit(9, 5), u"recusada"_s)));
    // The two stored exits add up to 15: 10 from the lost answer and 5 from the retried refusal.
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(9)), stock - 15);
}

// Exits beyond the stock are refused, new or edited; an edit and a deletion
// change the balance; a stock-controlled expense's lines enter the stock, a
// recurring one's do not.
TEST_F(SeededYardSuppliesTest, EditsDeletionsAndPurchasesMoveTheStock) {
    const double gloves = runTask(ds.fetchStockSaldo(1));
    // The steps below take up to 3 from this item, so the seed must hold more than that.
    ASSERT_GT(gloves, 3);
    EXPECT_FALSE(runTask(ds.createStockMovement(exit(1, gloves + 1))));
    // A quantity of zero is refused, and so is an item that does not exist; the balance check
    // afterwards covers all three refusals.
    EXPECT_FALSE(runTask(ds.createStockMovement(exit(1, 0))));
    EXPECT_FALSE(runTask(ds.createStockMovement(exit(999, 1))));
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(1)), gloves);

    QJsonObject delivery = exit(1, 2, u"EPI_FUNCIONARIO"_s);
    delivery.insert(u"codigo_funcionario"_s, 7);
    ASSERT_TRUE(runTask(ds.createStockMovement(delivery)));
    // The newest movement comes first in the list, so this is the delivery just created.
    const QJsonObject stored = movements().first();
    // The request carried only the employee's code and the item's id; the service fills in both
    // names when it stores the movement.
    EXPECT_EQ(stored.value("funcionario_nome").toString(), u"Ana Souza"_s);
    EXPECT_EQ(stored.value("item_nome").toString(), u"Luva de vaqueta"_s);
    const qint64 id = stored.value("id").toInteger();

    QJsonObject edit = delivery;
    edit.insert(u"quantidade"_s, 3);
    ASSERT_TRUE(runTask(ds.updateStockMovement(edit, id)));
    // The edit replaces the old quantity instead of adding to it: 2 becomes 3, so the balance is 3
    // below the start, not 5.
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(1)), gloves - 3);
    // The edited exit may take the whole stock, not more.
    edit.insert(u"quantidade"_s, gloves + 1);
    // The exit's own 3 count as available again when it is edited, which makes the limit the
    // starting balance; one more than that is refused.
    EXPECT_FALSE(runTask(ds.updateStockMovement(edit, id)));
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(1)), gloves - 3);
    ASSERT_TRUE(runTask(ds.deleteStockMovement(id)));
    // Deleting gives back the edited quantity of 3, not the 2 first delivered.
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(1)), gloves);
    // The movement is gone, so a second deletion fails and cannot credit the stock twice.
    EXPECT_FALSE(runTask(ds.deleteStockMovement(id)));

    const double diesel = runTask(ds.fetchStockSaldo(9));
    // The amounts agree: 100 units at 5.95 make 595, both on the line and as the expense's total.
    const QJsonObject purchase{
        {u"data_despesa"_s, QDate::currentDate().toString(Qt::ISODate)},
        {u"valor_total"_s, 595.0},
        {u"categoria_id"_s, 4},
        {u"subcategoria_id"_s, 111},
        {u"controla_estoque"_s, true},
        {u"recorrente"_s, false},
        {u"itens"_s, QJsonArray{QJsonObject{{u"item_id"_s, 9}, {u"variacao_id"_s, QJsonValue()},
                                            {u"quantidade"_s, 100}, {u"valor_unitario"_s, 5.95},
                                            {u"valor_total"_s, 595.0}}}}};
    ASSERT_TRUE(runTask(ds.createExpense(purchase)));
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(9)), diesel + 100);
    // Read from the service's records, where a new expense is appended at the end. The names
    // checked below were not in the request; they come from the ids.
    const QJsonObject recorded = yard->despesas.last();
    EXPECT_EQ(recorded.value("subcategoria_nome").toString(), u"Diesel"_s);
    EXPECT_EQ(recorded.value("itens").toArray().first().toObject().value("item_nome").toString(),
              u"Óleo diesel S10"_s);

    // A recurring expense is given its series and moves no stock.
    QJsonObject monthly = purchase;
    monthly.insert(u"recorrente"_s, true);
    monthly.insert(u"dia_recorrencia"_s, 10);
    ASSERT_TRUE(runTask(ds.createExpense(monthly)));
    EXPECT_FALSE(yard->despesas.last().value("recorrente_id").toString().isEmpty());
    // Only the first purchase counts; had the recurring one entered the stock, the balance would
    // be 200 higher than at the start.
    EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(9)), diesel + 100);
}
