/*
 * Checks how packaging for a load is found, picked and turned into a record. The loader test runs
 * against the fake service, which supplies categories, items and balances; the dialog tests skip
 * the loader and pass a fixed list of items straight in. Each dialog test starts a task, acts on
 * the window with clicks and keys, and then runs the task to read its optional record, where no
 * value means that nothing was accepted.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/sales/balanceiro/controller/embalagens_carga_loader.h"
#include "presentation/features/sales/balanceiro/widgets/embalagem_carga_dialog.h"
#include "presentation/features/supplies/controller/supplies_controller.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

class EmbalagemCargaTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The task goes out through the parameter so that the form can be the return value. The caller
    // must keep it until runTask(), and the same variable can be used again once its earlier task
    // has been run.
    EmbalagemCargaForm *open(QCoro::Task<std::optional<QJsonObject>> &task, std::optional<qint64> item,
                             std::optional<double> qtd) {
        task = selecionarEmbalagemCarga(&host, u"Cobre mel"_s, itens, item, qtd);
        QuarvDialogRoute *route = waitForRoute(EmbalagemCargaTexts::titulo);
        return route ? route->findChild<EmbalagemCargaForm *>() : nullptr;
    }

    // Goes through window events so the field handles the keys as real input. The click gives it
    // focus, and the old text is cleared first because otherwise "2,5" would be added to what the
    // field already held.
    void retype(QLineEdit *field, const QString &text) {
        clickThroughWindow(field);
        field->selectAll();
        pressKeyThroughWindow(field->window(), Qt::Key_Backspace);
        typeThroughWindow(field->window(), text);
    }

    // The first balance is fractional to show rounding in the list (11.6 reads as 12), and the
    // second item has no name so that the "Item 6" fallback is used.
    QList<QJsonObject> itens{QJsonObject{{"id", 5}, {"nome", "Big bag"}, {"_saldo", 11.6}},
                             QJsonObject{{"id", 6}, {"_saldo", 2}}};
    QWidget host;
};

}  // namespace

TEST_F(EmbalagemCargaTest, OnlyStockedActivePackagingOfItsCategoryIsOffered) {
    service.on(u"GET"_s, u"/api/supplies/categories"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 3}, {"nome", "Limpeza"}},
                                          QJsonObject{{"id", 12}, {"nome", "Embalagens e Logística"}}}));
    // Ids 1 and 2 pass the filter, the second with a number 1 in place of true. Id 3 is inactive
    // through the text "0", id 4 is not tracked in stock, and id 5 belongs to category 3 although
    // the service returned it, so the loader has to check the category itself.
    service.on(u"GET"_s, u"/api/supplies/items"_s,
               FakeReply::json(QJsonArray{
                   QJsonObject{{"id", 1}, {"nome", "Big bag"}, {"categoria_id", 12}, {"controla_estoque", true}},
                   QJsonObject{{"id", 2}, {"nome", "Pallet"}, {"categoria_id", 12}, {"controla_estoque", 1}},
                   QJsonObject{{"id", 3}, {"nome", "Filme"}, {"categoria_id", 12}, {"controla_estoque", true},
                               {"ativo", "0"}},
                   QJsonObject{{"id", 4}, {"nome", "Caixa"}, {"categoria_id", 12}, {"controla_estoque", false}},
                   QJsonObject{{"id", 5}, {"nome", "Balde"}, {"categoria_id", 3}, {"controla_estoque", true}},
               }));
    // Gives stock to item 1 alone, so item 2 passes the filter and is dropped later for its zero
    // balance.
    service.on(u"GET"_s, u"/api/supplies/stock/saldo"_s, [](const RecordedRequest &r) {
        const QString id = r.query.queryItemValue(u"item_id"_s);
        return FakeReply::json(QJsonObject{{"saldo", id == u"1"_s ? 4.0 : 0.0}});
    });
    SuppliesController supplies{SalesLocalDataSource()};
    const QList<QJsonObject> offered = runTask(carregarEmbalagensCarga(supplies));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.first().value("nome"_L1).toString(), u"Big bag"_s);
    EXPECT_DOUBLE_EQ(offered.first().value("_saldo"_L1).toDouble(), 4.0);
    // The 12 is not given to the loader; it comes from the category list answered above.
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/supplies/items"_s).first().query.queryItemValue(u"categoria_id"_s),
              u"12"_s);
    // Balances only of the candidates: the inactive, untracked and foreign ones are not asked.
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/supplies/stock/saldo"_s).size(), 2);
}

TEST_F(EmbalagemCargaTest, TheDialogStartsFromTheLineAndReadsTheQuantityAsTyped) {
    QCoro::Task<std::optional<QJsonObject>> task;
    EmbalagemCargaForm *form = open(task, std::nullopt, std::nullopt);
    ASSERT_TRUE(form);
    // With no quantity given the field starts at 1, and with no item given nothing is preselected,
    // so saving at once is refused.
    EXPECT_EQ(form->quantidadeField()->text(), u"1"_s);
    EXPECT_EQ(form->embalagemField()->currentIndex(), -1);
    EXPECT_EQ(form->embalagemField()->itemText(0), u"Big bag (saldo 12)"_s);
    EXPECT_EQ(form->embalagemField()->itemText(1), u"Item 6 (saldo 2)"_s);
    // Without an item: the message, no record.
    clickThroughWindow(findButton(form->window(), u"Salvar"_s));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    EXPECT_TRUE(waitForSnack(EmbalagemCargaTexts::informe));

    form = open(task, 5, 2.5);
    ASSERT_TRUE(form);
    // The starting quantity is shown as a whole number, 2.5 becoming 3, but what the user types is
    // read with its decimals: "2,5" gives 2.5 in the record.
    EXPECT_EQ(form->quantidadeField()->text(), u"3"_s);
    EXPECT_EQ(form->embalagemField()->currentIndex(), 0);
    retype(form->quantidadeField(), u"2,5"_s);
    clickThroughWindow(findButton(form->window(), u"Salvar"_s));
    const std::optional<QJsonObject> record = runTask(std::move(task));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value("embalagem_item_id"_L1).toInteger(), 5);
    EXPECT_EQ(record->value("embalagem_nome"_L1).toString(), u"Big bag"_s);
    EXPECT_DOUBLE_EQ(record->value("embalagem_qtd"_L1).toDouble(), 2.5);

    form = open(task, 5, std::nullopt);
    ASSERT_TRUE(form);
    // A zero quantity is refused with the same message as a missing item, even though item 5 is
    // selected.
    retype(form->quantidadeField(), u"0"_s);
    clickThroughWindow(findButton(form->window(), u"Salvar"_s));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    EXPECT_TRUE(waitForSnack(EmbalagemCargaTexts::informe));

    // Calls the record builder directly: a dot groups thousands, so "1.500" is 1500 and not 1.5.
    // The record keeps a null name for item 6, since "Item 6" is a display text.
    const auto thousands = embalagemRegistro(itens, 6, u"1.500"_s);
    ASSERT_TRUE(thousands);
    EXPECT_DOUBLE_EQ(thousands->value("embalagem_qtd"_L1).toDouble(), 1500);
    EXPECT_TRUE(thousands->value("embalagem_nome"_L1).isNull());
}

TEST_F(EmbalagemCargaTest, TheWholeLoadQuestion) {
    // "Não": the load goes on without packaging.
    auto asking = perguntarEmbalagemCarga(&host, itens);
    QuarvDialogRoute *question = waitForRoute(EmbalagemCargaTexts::pergunta);
    ASSERT_TRUE(question);
    clickThroughWindow(findButton(question, u"Não"_s));
    // An empty object and no value mean different things here: the empty object lets the load go
    // on without packaging, while no value stops the registration. Callers must not treat them
    // alike.
    const std::optional<QJsonObject> none = runTask(std::move(asking));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());

    // "Sim" with nothing in stock: the message, and the registration stops.
    asking = perguntarEmbalagemCarga(&host, {});
    question = waitForRoute(EmbalagemCargaTexts::pergunta);
    ASSERT_TRUE(question);
    clickThroughWindow(findButton(question, u"Sim"_s));
    EXPECT_EQ(runTask(std::move(asking)), std::nullopt);
    EXPECT_TRUE(waitForSnack(EmbalagemCargaTexts::semSaldo));
}
