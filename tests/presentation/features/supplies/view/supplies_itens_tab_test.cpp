// The items tab offscreen against the loopback fake service: the balances
// listed from the movements, a read that fails keeping the list, and the
// detail that leads to a withdrawal and a fresh load.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "presentation/features/supplies/state/supplies_itens_rules.h"
#include "presentation/features/supplies/view/supplies_itens_tab.h"
#include "presentation/features/supplies/widgets/supplies_compact_card.h"
#include "presentation/features/supplies/widgets/supplies_retirada_dialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace supplies_itens_tab_test {

using Textos = SuppliesItensTexts;
// The same path serves reads and writes: SetUp answers its GET with the movement list and its POST
// with a created record, and the tests count the GETs to recognise a reload.
const QString kMovimentos = u"/api/supplies/stock/movements"_s;

// The tracking flag and the category are raw JSON values so that the table below can send true, 1,
// the text "1" or null and show how the tab reads them.
QJsonObject item(int id, const char *nome, QJsonValue controla, QJsonValue categoria, const char *unidade) {
    return {{"id", id},
            {"nome", nome},
            {"controla_estoque", controla},
            {"categoria_id", categoria},
            {"unidade", unidade}};
}

// The item id is a raw JSON value so that a movement can carry the text "5" where the item has the
// number 5.
QJsonObject movimento(QJsonValue itemId, const char *tipo, double quantidade) {
    return {{"item_id", itemId}, {"tipo", tipo}, {"quantidade", quantidade}};
}

class SuppliesItensTabTest : public ServiceTestFixture {
protected:
    // The items and movements handlers read the fixture's members when a request arrives, so a
    // test can change them after abrir() and the next load sees the change. The other answers are
    // fixed here; a test that needs another one registers it again before opening the tab.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        signInTestUser(3, u"ana.lima"_s, u"gerente"_s);
        service.on(u"GET"_s, u"/api/supplies/categories"_s,
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 1}, {"nome", "EPI"}},
                                              QJsonObject{{"id", 2}, {"nome", "Limpeza"}}}));
        service.on(u"GET"_s, u"/api/supplies/items"_s, [this](const RecordedRequest &) {
            return FakeReply::json(itens);
        });
        service.on(u"GET"_s, kMovimentos, [this](const RecordedRequest &) {
            return movimentosFalham ? FakeReply::json(QJsonObject{{"error", "x"}}, 500) : FakeReply::json(movimentos);
        });
        service.on(u"GET"_s, u"/api/employees"_s,
                   FakeReply::json(QJsonArray{QJsonObject{{"codigo", 31}, {"nome", "Bruno Alves"}}}));
        service.on(u"GET"_s, u"/api/supplies/items/*"_s, FakeReply::json(QJsonArray{}));
        // This matches what the movements give for item 1, 10 + 5 - 4 = 11. It is a constant, so
        // it does not follow changes to movimentos.
        service.on(u"GET"_s, u"/api/supplies/stock/saldo"_s, FakeReply::json(QJsonObject{{"saldo", 11}}));
        // The answer reports success but adds nothing to movimentos, so a reload after a
        // withdrawal lists the same balances. That is why the withdrawal test looks for a new read
        // and not for a lower figure.
        service.on(u"POST"_s, kMovimentos, FakeReply::json(QJsonObject{{"id", 90}}, 201));
    }

    // Dialogs are closed without an answer while the tab still exists, and the events are pumped
    // so that code waiting on them can finish. Destroying the tab first would let that code resume
    // after its owner is gone.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        tab.reset();
        pumpEvents();
    }

    // Its assertions return from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test too. The window must be exposed before visibility checks and clicks mean
    // anything.
    void abrir() {
        tab = std::make_unique<SuppliesItensTab>();
        tab->resize(700, 640);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        ASSERT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
        pumpEvents();
    }

    // Joins title, value and subtitle into one string per row, such as "Luva | 11 PAR | EPI", so
    // that a single comparison checks content and order. A row without a category ends with the
    // bare separator.
    QStringList linhas() const {
        QStringList out;
        QAbstractItemModel *model = tab->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            out.append(index.data().toString() + u" | "_s + index.data(SuppliesCardValueRole).toString() + u" | "_s +
                       index.data(SuppliesCardSubtitleRole).toString());
        }
        return out;
    }

    // Items 1, 3 and 6 end up listed. Item 3 is tracked through the number 1 and has a unit that
    // is just a digit, item 4 points to a category the service does not send, and item 6 has
    // neither category nor unit.
    QJsonArray itens{
        item(1, "Luva", true, 1, "par"),
        item(2, "Balde", "1", 2, "UN"),
        item(3, "Detergente", 1, 2, "3"),
        item(4, "Fita", true, 9, "m"),
        item(5, "Saco", true, 2, "kg"),
        item(6, "Sem categoria", true, QJsonValue(), ""),
    };
    // Balances are entries less exits: item 1 gives 15 - 4 = 11 and item 4 gives 3 - 3 = 0, which
    // drops it from the list. Item 5 has no counted movement, so it is dropped as well.
    QJsonArray movimentos{
        movimento(1, "ENTRADA", 10), movimento(1, "ENTRADA", 5), movimento(1, "SAIDA", 4),
        movimento(2, "ENTRADA", 50),                                 // not tracked: "1" as text
        movimento(3, "entrada", 2),                                  // lower case still counts
        movimento(4, "ENTRADA", 3),  movimento(4, "SAIDA", 3),       // cancels out
        movimento("5", "ENTRADA", 8),                                // a text id is not counted
        movimento(6, "ENTRADA", 1.5),
    };
    // Turns the GET of the movements into a 500 from the next request on; the POST to the same
    // path is not affected.
    bool movimentosFalham = false;
    std::unique_ptr<SuppliesItensTab> tab;
};

TEST_F(SuppliesItensTabTest, ListsTheTrackedItemsWithABalanceInTheServicesOrder) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    // Units are shown in capitals when the item has a usable one ("par" becomes PAR), while "3"
    // and the empty unit fall back to "un". Whole quantities have no decimals, but 1.5 is written
    // "1,50".
    EXPECT_EQ(linhas(), (QStringList{u"Luva | 11 PAR | EPI"_s, u"Detergente | 2 un | Limpeza"_s,
                                     u"Sem categoria | 1,50 un | "_s}));
    EXPECT_TRUE(tab->list()->isVisible());
    EXPECT_FALSE(tab->failureBanner()->isVisible());
    // The glyph follows the category: EPI gets the shield, and the row with no category gets the
    // general one.
    EXPECT_EQ(tab->model()->index(0, 0).data(SuppliesCardGlyphRole).toInt(), int(QuarvGlyph::shield));
    EXPECT_EQ(tab->model()->index(2, 0).data(SuppliesCardGlyphRole).toInt(), int(QuarvGlyph::category));
}

TEST_F(SuppliesItensTabTest, AFailedReadKeepsTheListWithTheFailureAndTentarNovamenteLoadsAgain) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    const QStringList antes = linhas();
    ASSERT_EQ(antes.size(), 3);

    movimentosFalham = true;
    // Runs the load to its end directly, so the checks below see its final state without a wait.
    runTask(tab->load());
    EXPECT_TRUE(tab->leituraFalhou());
    EXPECT_EQ(linhas(), antes);
    EXPECT_TRUE(tab->failureBanner()->isVisible());
    EXPECT_TRUE(findLabel(tab.get(), Textos::falhaLeitura));
    EXPECT_FALSE(tab->emptyLabel()->isVisible()) << "a failed read is not an empty list";
    EXPECT_TRUE(tab->list()->isVisible());

    // Answered, an empty list is empty.
    movimentosFalham = false;
    movimentos = QJsonArray{};
    // Taken before the click, because the tab is idle at that moment: a wait on isLoading() alone
    // could pass before the retry had begun.
    const int lidas = service.count(u"GET"_s, kMovimentos);
    clickThroughWindow(tab->retryButton());
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kMovimentos) > lidas && !tab->isLoading(); }));
    EXPECT_FALSE(tab->failureBanner()->isVisible());
    EXPECT_TRUE(tab->emptyLabel()->isVisible());
    EXPECT_EQ(tab->emptyLabel()->text(), Textos::nenhumItem);
    // The six items are still served, but with no movements none has a balance to list.
    EXPECT_EQ(tab->model()->rowCount(), 0);
}

TEST_F(SuppliesItensTabTest, AFirstReadThatFailsShowsTheFailureNotAnEmptyList) {
    // Must come before abrir(), since the opening load is the one that has to meet this answer.
    service.on(u"GET"_s, u"/api/supplies/categories"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    ASSERT_NO_FATAL_FAILURE(abrir());
    EXPECT_TRUE(tab->leituraFalhou());
    EXPECT_TRUE(tab->failureBanner()->isVisible());
    EXPECT_FALSE(tab->emptyLabel()->isVisible());
    EXPECT_EQ(service.count(u"GET"_s, u"/api/supplies/items"_s), 0) << "the load stops at the failed read";
}

TEST_F(SuppliesItensTabTest, TheDetailShowsTheFiguresAndLeadsToAWithdrawalThatReloadsTheTab) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    SuppliesCompactCardList *list = tab->list();
    const QRect card = list->visualRect(tab->model()->index(0, 0));
    // The details button is drawn by the delegate and is not a widget, so its place is worked out
    // from the row's rectangle. That rectangle is in viewport coordinates, hence the click goes to
    // the viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      SuppliesCompactCardDelegate::detailsButtonRect(card).center());

    QuarvDialogRoute *detalhe = waitForRoute(u"Saldo disponível: 11 PAR"_s);
    ASSERT_TRUE(detalhe);
    EXPECT_TRUE(routeShows(detalhe, u"Luva"_s));
    EXPECT_TRUE(routeShows(detalhe, u"Categoria: EPI"_s));
    EXPECT_TRUE(routeShows(detalhe, u"Registrado: 15 PAR"_s));
    EXPECT_TRUE(routeShows(detalhe, u"Retirado: 4 PAR"_s));
    ASSERT_NO_FATAL_FAILURE(answerRoute(u"Saldo disponível: 11 PAR"_s, Textos::retirarItem));

    // The search leaves this pointing at the visible dialog when it succeeds. It must be visible,
    // and not merely exist, before it is used.
    SuppliesRetiradaDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if ((dialog = top->findChild<SuppliesRetiradaDialog *>()) && dialog->isVisible()) {
                return true;
            }
        }
        return false;
    }));
    pumpEvents();
    EXPECT_EQ(dialog->saldoAtual(), 11);
    dialog->tipoCombo()->setCurrentIndex(dialog->tipoCombo()->findData(u"EPI"_s));
    ASSERT_EQ(dialog->colaboradorCombo()->count(), 1);
    EXPECT_EQ(dialog->colaboradorCombo()->itemText(0), u"Bruno Alves"_s);
    dialog->colaboradorCombo()->setCurrentIndex(0);

    const int lidas = service.count(u"GET"_s, kMovimentos);
    clickThroughWindow(dialog->retirarButton());
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kMovimentos) > lidas && !tab->isLoading(); }));
    // Comparing objects ignores key order but rejects missing or extra keys. The quantity 1 is
    // what the dialog starts with, as the test leaves it alone; the EPI kind goes out as
    // EPI_FUNCIONARIO, and 31 is the code of the employee chosen.
    EXPECT_EQ(service.lastRequest(u"POST"_s, kMovimentos).json().toObject(),
              (QJsonObject{{"item_id", 1},
                           {"tipo", "SAIDA"},
                           {"quantidade", 1},
                           {"origem", "EPI_FUNCIONARIO"},
                           {"codigo_funcionario", 31},
                           {"usuario_login", "ana.lima"}}));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

}  // namespace supplies_itens_tab_test
