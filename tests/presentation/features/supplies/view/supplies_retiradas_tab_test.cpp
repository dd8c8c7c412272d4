/*
 * Exercises the withdrawals tab against the loopback fake service, with the clock held at 31 May
 * 2025 and the write confirmation scripted. The movements, read status and delete status are
 * fixture members consulted on each request, so a test changes them between loads to steer the
 * next answer. showTab() starts the tab and waitLoaded() has to follow before the list is checked,
 * except where answers are held back on purpose. From there detailsThen() goes through a row's
 * details to the edit or delete flow, and the count of movement reads shows whether the tab loaded
 * again.
 */
#include "presentation/features/supplies/view/supplies_retiradas_tab.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "pinned_time_zone.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/supplies/widgets/supplies_compact_card.h"
#include "presentation/features/supplies/widgets/supplies_retirada_edit_dialog.h"
#include "presentation/widgets/list_sheet_handle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kMovimentos = u"/api/supplies/stock/movements"_s;

// The id is also in the item name, so movement 10 is "Item 10" and a search text can be aimed at
// one record. The kind defaults to an exit, and the remaining fields are equal so that a test
// changes just what it is about.
QJsonObject movimento(int id, const QString &quando, const QString &tipo = u"SAIDA"_s) {
    return QJsonObject{{"id", id},
                       {"tipo", tipo},
                       {"origem", "CONSUMO"},
                       {"item_id", 3},
                       {"item_nome", QStringLiteral("Item %1").arg(id)},
                       {"quantidade", 2},
                       {"observacao", "troca"},
                       {"usuario_login", "ana"},
                       {"data_movimentacao", quando}};
}

class SuppliesRetiradasTabTest : public ServiceTestFixture {
protected:
    // No user is signed in here. The edit test that checks the login signs one in itself, and the
    // last test relies on there being none.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // Agrees to writes unless a test sets its answer to false. The fixture keeps a share of it
        // so that tests can also read how often it was asked.
        prompt = std::make_shared<ScriptedWritePrompt>(true);
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        // Dates sit on the edges of May: 5 is one millisecond too early, 6 is the first instant
        // and 8 the last millisecond. Movement 7 is an entry and 9 has its kind in lower case, and
        // neither is listed. Tests reach into this list by position: index 4 is movement 8 and the
        // last one is movement 10.
        movimentos = {
            movimento(5, u"2025-04-30T23:59:59.999"_s),
            movimento(6, u"2025-05-01T00:00:00"_s),
            movimento(7, u"2025-05-20T09:00:00"_s, u"ENTRADA"_s),
            movimento(9, u"2025-05-20T10:00:00"_s, u"saida"_s),
            movimento(8, u"2025-05-31T23:59:59.999"_s),
            movimento(10, u"2025-05-20T10:00:00"_s),
        };
        service.on(u"GET"_s, kMovimentos, [this](const RecordedRequest &) {
            if (movimentosStatus != 200) {
                return FakeReply::json(QJsonObject{{"error", "x"}}, movimentosStatus);
            }
            QJsonArray list;
            // as_const keeps the loop from detaching the shared Qt list, as a range-for over a
            // non-const one may do.
            for (const QJsonObject &m : std::as_const(movimentos)) {
                list.append(m);
            }
            return FakeReply::json(list);
        });
        service.on(u"GET"_s, u"/api/supplies/items"_s,
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 3}, {"nome", "Luva"}, {"categoria_id", 1},
                                                          {"controla_estoque", true}}}));
        service.on(u"GET"_s, u"/api/supplies/categories"_s,
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 1}, {"nome", "EPI"}}}));
        service.on(u"GET"_s, u"/api/supplies/items/3/variations"_s, FakeReply::json(QJsonArray{}));
        service.on(u"GET"_s, u"/api/employees"_s, FakeReply::json(QJsonArray{}));
        // Writes are answered for movement 8 alone: it is the newest listed, hence row 0, which
        // the edit and delete tests open.
        service.on(u"PUT"_s, kMovimentos + u"/8"_s, FakeReply::json(QJsonObject{{"ok", true}}));
        // A successful answer does not take the record out of movimentos. A test that expects the
        // row to go has to remove it there before the reload.
        service.on(u"DELETE"_s, kMovimentos + u"/8"_s, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"ok", deleteStatus == 200}}, deleteStatus);
        });
    }

    // Open dialogs end without an answer first, and their events run while the tab is alive.
    // Resetting the host then deletes the tab, its child.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        host.reset();
        pumpEvents();
    }

    // The width picks the layout: 1000 gives the wide one and 599 the compact one. The margins are
    // zero so that the tab gets exactly that width. It returns without waiting for the load, which
    // lets a test hold the opening request.
    void showTab(int width = 1000) {
        host = std::make_unique<QWidget>();
        host->resize(width, 800);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        tab = new SuppliesRetiradasTab(host.get());
        layout->addWidget(tab);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    void waitLoaded() { ASSERT_TRUE(waitUntil([this] { return !tab->loading(); })); }

    // Gives the ids after the period, kind and search filters, in display order, so comparing the
    // result checks filtering and sorting together.
    QList<int> listedIds() const {
        QList<int> out;
        for (const QJsonObject &r : tab->retiradasFiltradas()) {
            out.append(r.value("id").toInt());
        }
        return out;
    }

    // Opening the tab accounts for the first read, so 2 means one reload and 1 means none.
    int movimentoReads() const { return service.count(u"GET"_s, kMovimentos); }

    // Opens the details of the listed withdrawal `row` and presses `button`.
    void detailsThen(int row, const QString &button) {
        // The title has to be read before the signal opens the dialog, as it is the text used to
        // find that dialog. Row 0 in the opening list gives "Item 8".
        const QString title = tab->model()->index(row).data().toString();
        Q_EMIT tab->lista()->detailsRequested(row);
        answerRoute(title, button);
    }

    // Declaration order matters in these three: the zone is pinned before the clock builds a local
    // time, and the scoped clock takes the address of the clock. Destruction runs in reverse, so
    // the scoped clock goes before the clock it points to.
    PinnedTimeZone zone;
    // Ten in the morning, yet movement 8 at 23:59:59.999 of the same day is listed: the period
    // runs to the end of its last day and not to the current time.
    FakeClock clock{QDateTime(QDate(2025, 5, 31), QTime(10, 0), Qt::LocalTime)};
    ScopedClock scopedClock{&clock};
    std::shared_ptr<ScriptedWritePrompt> prompt;
    QList<QJsonObject> movimentos;
    int movimentosStatus = 200;
    int deleteStatus = 200;
    std::unique_ptr<QWidget> host;
    // Owned by host through Qt's parent link, so it must not be used once the host is reset.
    SuppliesRetiradasTab *tab = nullptr;
};

TEST_F(SuppliesRetiradasTabTest, OpenedOnMay31ItListsTheMonthsExitsNewestFirst) {
    showTab();
    waitLoaded();
    // The order comes from the dates, 31, 20 and 1 May, and not from the ids, which would put 10
    // first.
    EXPECT_EQ(listedIds(), (QList<int>{8, 10, 6}));
    EXPECT_EQ(tab->rotuloPeriodo()->text(), u"Retiradas de 01/05/2025 até 31/05/2025"_s);
    EXPECT_EQ(tab->model()->rowCount(), 3);
    EXPECT_TRUE(tab->lista()->isVisible());
    EXPECT_EQ(tab->resumo(), (ResumoRetiradas{.total = 3, .consumo = 3, .epi = 0}));

    // A search keystroke re-filters at once; a search matching nothing shows the empty text.
    tab->busca()->setFocus(Qt::TabFocusReason);
    // Letter case is ignored: "ITEM 1" matches "Item 10" but neither "Item 8" nor "Item 6". The
    // next keystroke makes it "ITEM 1x", which matches nothing.
    typeThroughWindow(host.get(), u"ITEM 1"_s);
    EXPECT_EQ(listedIds(), (QList<int>{10}));
    typeThroughWindow(host.get(), u"x"_s);
    EXPECT_TRUE(listedIds().isEmpty());
    EXPECT_TRUE(tab->vazio()->isVisible());
    EXPECT_EQ(tab->vazio()->text(), u"Nenhuma retirada encontrada"_s);
}

TEST_F(SuppliesRetiradasTabTest, AnOlderAnswerArrivingAfterANewerLoadChangesNothing) {
    // Set before the tab is shown so that its opening request is caught too.
    service.hold(kMovimentos);
    showTab();
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kMovimentos) == 1; }));
    click(findButton(tab, u"Hoje"_s));
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kMovimentos) == 2; }));

    // The newer load (today only) answers first, then the opening one.
    int seen = 0;
    // The predicate counts the held requests it is offered: the first sees 0 and is passed over,
    // the second sees 1 and is released. That answers the "Hoje" load while the opening one stays
    // held.
    ASSERT_TRUE(service.releaseOne(kMovimentos, [&seen](const RecordedRequest &) { return seen++ == 1; }));
    waitLoaded();
    EXPECT_EQ(listedIds(), (QList<int>{8}));
    service.release(kMovimentos);
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kMovimentos) == 0; }));
    // The late answer needs time to reach the tab; checking at once could pass simply because it
    // had not been handled yet.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(listedIds(), (QList<int>{8}));
    EXPECT_EQ(tab->periodoLabel(), u"31/05/2025 até 31/05/2025"_s);
    EXPECT_FALSE(tab->loading());
}

TEST_F(SuppliesRetiradasTabTest, AReloadNotAnsweredKeepsTheListWithTheFailureAndARetry) {
    showTab();
    waitLoaded();
    movimentosStatus = 500;
    click(tab->atualizar());
    // Both conditions are needed: the count proves that the click led to a new read, and the
    // loading flag that the tab has finished with it.
    ASSERT_TRUE(waitUntil([this] { return movimentoReads() == 2 && !tab->loading(); }));
    EXPECT_EQ(listedIds(), (QList<int>{8, 10, 6}));
    EXPECT_TRUE(tab->falha()->isVisible());
    EXPECT_TRUE(findLabel(tab, u"Não foi possível carregar. Tente novamente."_s));
    EXPECT_FALSE(tab->vazio()->isVisible());

    movimentosStatus = 200;
    // Takes movement 10 away, so a list of 8 and 6 proves that the retry's answer replaced the
    // kept rows and did not merely hide the failure.
    movimentos.removeLast();
    click(tab->tentarNovamente());
    ASSERT_TRUE(waitUntil([this] { return movimentoReads() == 3 && !tab->loading(); }));
    EXPECT_EQ(listedIds(), (QList<int>{8, 6}));
    EXPECT_FALSE(tab->falha()->isVisible());
}

TEST_F(SuppliesRetiradasTabTest, CancellingTheCustomPeriodPutsItBackAndApplyingLoadsIt) {
    // Put in scope before the tab exists; it stands in for the calendar, hands back the date set
    // on it and records the range it was offered.
    auto &dias = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    showTab();
    waitLoaded();

    dias.date = QDate(2025, 5, 20);
    click(findButton(tab, u"Filtrar por data"_s));
    // A guarded pointer, because the dialog may be deleted once it is answered.
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Selecionar Período"_s);
    ASSERT_TRUE(route);
    auto *inicio = route->findChild<QToolButton *>(u"suppliesRetiradasDataInicio"_s);
    ASSERT_TRUE(inicio);
    EXPECT_EQ(inicio->text(), u"2025-05-01"_s);
    click(inicio);
    ASSERT_TRUE(waitUntil([&] { return inicio->text() == u"2025-05-20"_s; }));
    // The latest day on offer is the clock's today, so this depends on the date the fixture pins.
    EXPECT_EQ(dias.offered, (QPair<QDate, QDate>{QDate(2000, 1, 1), QDate(2025, 5, 31)}));
    answerRoute(u"Selecionar Período"_s, u"Cancelar"_s);
    pumpEvents();
    EXPECT_EQ(tab->periodoLabel(), u"01/05/2025 até 31/05/2025"_s);
    // Still just the opening read: cancelling drops the picked day without loading.
    EXPECT_EQ(movimentoReads(), 1);
    EXPECT_EQ(listedIds(), (QList<int>{8, 10, 6}));

    click(findButton(tab, u"Filtrar por data"_s));
    route = waitForRoute(u"Selecionar Período"_s);
    ASSERT_TRUE(route);
    // The day has to be picked again, since the cancelled choice was not kept. The wait below
    // looks the button up anew and accepts the date only once it is shown.
    click(route->findChild<QToolButton *>(u"suppliesRetiradasDataInicio"_s));
    ASSERT_TRUE(waitUntil([&] {
        auto *b = route->findChild<QToolButton *>(u"suppliesRetiradasDataInicio"_s);
        return b && b->text() == u"2025-05-20"_s;
    }));
    answerRoute(u"Selecionar Período"_s, u"Aplicar"_s);
    ASSERT_TRUE(waitUntil([this] { return movimentoReads() == 2 && !tab->loading(); }));
    EXPECT_EQ(tab->periodoLabel(), u"20/05/2025 até 31/05/2025"_s);
    // With the start moved to 20 May, movement 6 of 1 May drops out, while 8 and 10 stay.
    EXPECT_EQ(listedIds(), (QList<int>{8, 10}));
}

TEST_F(SuppliesRetiradasTabTest, AnEditSendsTheEightKeysInOrderWithTheEditorsLogin) {
    // This login must appear as usuario_login in the request, replacing the "ana" that the record
    // carries.
    signInTestUser(4, u"maria"_s, u"admin"_s);
    showTab();
    waitLoaded();
    detailsThen(0, u"Editar"_s);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Editar retirada"_s);
    ASSERT_TRUE(route);
    auto *form = route->findChild<SuppliesRetiradaEditForm *>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->quantidade()->text(), u"2"_s);
    // Both fields are hidden for a reason in the data: item 3 has no variations here, and a
    // CONSUMO withdrawal has no employee.
    EXPECT_FALSE(form->campoVariacao()->isVisible());
    EXPECT_FALSE(form->campoColaborador()->isVisible());
    // Selecting the text makes the typing replace the "2" already there instead of adding to it.
    form->quantidade()->selectAll();
    form->quantidade()->setFocus(Qt::TabFocusReason);
    typeThroughWindow(route, u"2,5"_s);
    clickThroughWindow(findButton(route, u"Salvar"_s));

    ASSERT_TRUE(waitUntil([this] { return service.count(u"PUT"_s, kMovimentos + u"/8"_s) == 1; }));
    const RecordedRequest put = service.requestsTo(u"PUT"_s, kMovimentos + u"/8"_s).constFirst();
    // The raw bytes are compared because a parsed QJsonObject does not keep the order of the keys.
    // The typed "2,5" goes out as the number 2.5, and the absent variation and employee are sent
    // as null rather than left out.
    EXPECT_EQ(put.body, QByteArrayLiteral(R"({"item_id":3,"variacao_id":null,"tipo":"SAIDA","quantidade":2.5,)"
                                          R"("origem":"CONSUMO","codigo_funcionario":null,"usuario_login":"maria",)"
                                          R"("observacao":"troca"})"));
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_TRUE(waitForSnack(u"Retirada atualizada"_s));
    ASSERT_TRUE(waitUntil([this] { return movimentoReads() == 2 && !tab->loading(); }));
    // The guarded pointer is null if the dialog has been deleted, which counts as closed just as a
    // hidden one does.
    EXPECT_FALSE(route && route->isVisible());
}

// "Cancelar", the close button and Escape all cancel quietly; a form taken
// away without any answer says the withdrawal was not updated.
TEST_F(SuppliesRetiradasTabTest, AnEditClosedWithoutAnAnswerSaysItFailedWhileCancellingSaysNothing) {
    showTab();
    waitLoaded();
    const QString title = u"Editar retirada"_s;
    struct Case {
        const char *name;
        std::function<void(QuarvDialogRoute *)> close;
        bool failure;
    };
    // The flag tells whether the failure message is expected. The first three ways count as a
    // cancel; the last closes the route with no result at all.
    const QList<Case> cases = {
        {"Cancelar", [](QuarvDialogRoute *route) { clickThroughWindow(findButton(route, u"Cancelar"_s)); }, false},
        {"close button",
         [](QuarvDialogRoute *route) {
             clickThroughWindow(route->findChild<QAbstractButton *>(u"quarvFormClose"_s));
         },
         false},
        {"Escape", [](QuarvDialogRoute *route) { pressKeyThroughWindow(route, Qt::Key_Escape); }, false},
        {"no answer", [](QuarvDialogRoute *route) { route->closeWith(std::nullopt); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A marker message: if it is still the latest one after a cancel, nothing was said.
        // Posting it in each round also keeps an earlier message from being taken for this
        // round's.
        QuarvFeedback::showInfoSnack(tab, u"·"_s);
        detailsThen(0, u"Editar"_s);
        QPointer<QuarvDialogRoute> route = waitForRoute(title);
        ASSERT_TRUE(route);
        c.close(route);
        ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
        // Gives a late message the chance to appear before the check that there is none.
        pumpEvents(std::chrono::milliseconds(50));
        if (c.failure) {
            EXPECT_TRUE(waitForSnack(u"Falha ao atualizar retirada"_s));
        } else {
            ASSERT_TRUE(lastFeedback());
            EXPECT_EQ(lastFeedback()->message, u"·"_s) << lastFeedback()->message.toStdString();
        }
        // The counts run over the whole loop, so after the fourth case they still cover the three
        // before it.
        EXPECT_EQ(service.count(u"PUT"_s, kMovimentos + u"/8"_s), 0);
        EXPECT_EQ(movimentoReads(), 1) << "nothing is read again";
    }
}

TEST_F(SuppliesRetiradasTabTest, ARefusedCodePromptKeepsTheFormWithTheBalanceHint) {
    // Refuses the confirmation, so the save stops before any request is sent and yet takes the
    // form's failure path.
    prompt->answer = false;
    showTab();
    waitLoaded();
    detailsThen(0, u"Editar"_s);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Editar retirada"_s);
    ASSERT_TRUE(route);
    auto *form = route->findChild<SuppliesRetiradaEditForm *>();
    ASSERT_TRUE(form);
    // Changed so that the check at the end can tell a form that kept its input from one filled
    // again from the record, whose note is "troca".
    form->observacao()->setText(u"nova nota"_s);
    clickThroughWindow(findButton(route, u"Salvar"_s));
    EXPECT_TRUE(waitForSnack(u"Não foi possível salvar. Verifique o saldo disponível."_s));
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_EQ(service.count(u"PUT"_s, kMovimentos + u"/8"_s), 0);
    ASSERT_TRUE(stillOpen(route));
    EXPECT_EQ(form->observacao()->text(), u"nova nota"_s);
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(movimentoReads(), 1);
}

TEST_F(SuppliesRetiradasTabTest, ADeletionAsksSendsTheDeleteAndReloads) {
    showTab();
    waitLoaded();
    // The question doubles as the key that finds the confirmation dialog in the steps below.
    const QString pergunta = u"Ao excluir a retirada, a quantidade volta para o estoque de suprimentos."_s;

    // Cancelled: nothing is sent.
    detailsThen(0, u"Excluir"_s);
    answerRoute(pergunta, u"Cancelar"_s);
    pumpEvents();
    EXPECT_EQ(service.count(u"DELETE"_s, kMovimentos + u"/8"_s), 0);

    // Refused by the service: the failure, no reload, the row stays.
    deleteStatus = 500;
    detailsThen(0, u"Excluir"_s);
    ASSERT_TRUE(waitForRoute(u"Excluir retirada"_s));
    answerRoute(pergunta, u"Excluir"_s);
    EXPECT_TRUE(waitForSnack(u"Falha ao excluir retirada"_s));
    // The failed deletion must be over before the next attempt starts.
    ASSERT_TRUE(waitUntil([this] { return !tab->deleting(); }));
    EXPECT_EQ(movimentoReads(), 1);
    EXPECT_EQ(listedIds(), (QList<int>{8, 10, 6}));

    deleteStatus = 200;
    // Index 4 is movement 8, the row being deleted. The service does not remove it by itself, so
    // it is taken out here for the reload to come back without it.
    movimentos.removeAt(4);
    detailsThen(0, u"Excluir"_s);
    answerRoute(pergunta, u"Excluir"_s);
    EXPECT_TRUE(waitForSnack(u"Retirada excluída"_s));
    ASSERT_TRUE(waitUntil([this] { return !tab->deleting() && !tab->loading() && movimentoReads() == 2; }));
    // Two requests from three attempts: the refused one and the accepted one, as the cancelled one
    // sent nothing.
    EXPECT_EQ(service.count(u"DELETE"_s, kMovimentos + u"/8"_s), 2);
    EXPECT_EQ(listedIds(), (QList<int>{10, 6}));
}

TEST_F(SuppliesRetiradasTabTest, TheCompactLayoutOpensTheListFromItsHandle) {
    showTab(599);
    waitLoaded();
    EXPECT_TRUE(tab->compact());
    EXPECT_TRUE(tab->alca()->isVisible());
    // In this layout the tab's own list is hidden; the handle shows the count, and the rows appear
    // in a panel opened from it.
    EXPECT_FALSE(tab->lista()->isVisible());
    EXPECT_EQ(tab->alca()->badgeText(), u"3 retiradas"_s);
    EXPECT_EQ(tab->menuPeriodo()->text(), u"Período · 01/05/2025 até 31/05/2025"_s);
    EXPECT_TRUE(tab->menuPeriodo()->isEnabled());

    // Calls the handle's open action directly, in place of a tap.
    tab->alca()->onOpen();
    SuppliesCompactCardList *lista = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The panel has a list of its own, apart from tab->lista(), so it is looked for by object
        // name under the top-level windows and must be visible to count.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = top->findChild<SuppliesCompactCardList *>(u"suppliesRetiradasPainelLista"_s);
                found && found->isVisible()) {
                lista = found;
            }
        }
        return lista != nullptr;
    }));
    EXPECT_TRUE(findWidgetWithText(lista->window(), u"Histórico de retiradas"_s));
    EXPECT_EQ(lista->model()->rowCount(), 3);
    EXPECT_EQ(lista->model()->index(0, 0).data().toString(), u"Item 8"_s);

    // The test has not closed the panel when the host grows, so this also covers leaving the
    // compact layout after opening it.
    host->resize(1000, 800);
    ASSERT_TRUE(waitUntil([this] { return !tab->compact(); }));
    EXPECT_TRUE(tab->busca()->isVisible());
}

TEST_F(SuppliesRetiradasTabTest, TheEditFormAsksForTheEmployeeAndAnotherItemDropsTheVariation) {
    // Registered before the tab is shown, in place of the single item from SetUp. The tracking
    // flag comes as true, as the text "True" and as the number 1; the first two are offered in the
    // form.
    service.on(u"GET"_s, u"/api/supplies/items"_s,
               FakeReply::json(QJsonArray{
                   QJsonObject{{"id", 3}, {"nome", "Luva"}, {"categoria_id", 1}, {"controla_estoque", true}},
                   QJsonObject{{"id", 4}, {"nome", "Bota"}, {"categoria_id", 1}, {"controla_estoque", "True"}},
                   QJsonObject{{"id", 5}, {"nome", "Capacete"}, {"controla_estoque", 1}}}));
    service.on(u"GET"_s, u"/api/supplies/items/3/variations"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 31}, {"descricao", "P"}}}));
    service.on(u"GET"_s, u"/api/supplies/items/4/variations"_s, FakeReply::json(QJsonArray{}));
    // Index 4 is movement 8, which is listed at row 0 and so is the one edited. It now starts with
    // a variation and an employee code for the form to drop.
    movimentos[4]["variacao_id"] = 31;
    movimentos[4]["codigo_funcionario"] = 12;
    showTab();
    waitLoaded();
    detailsThen(0, u"Editar"_s);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Editar retirada"_s);
    ASSERT_TRUE(route);
    auto *form = route->findChild<SuppliesRetiradaEditForm *>();
    ASSERT_TRUE(form);
    // Only the items that control stock, the number 1 not counting.
    EXPECT_EQ(form->item()->count(), 2);
    EXPECT_EQ(form->item()->currentText(), u"Luva"_s);
    EXPECT_TRUE(form->campoVariacao()->isVisible());
    EXPECT_EQ(form->variacao()->currentText(), u"P"_s);

    // QComboBox emits activated for a user's choice and not for setCurrentIndex(), so the signal
    // is sent by hand to act as a real pick.
    const auto choose = [](QComboBox *combo, int index) {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    };
    // Another kind drops the employee code the record held.
    choose(form->tipo(), form->tipo()->findData(u"AJUSTE"_s));
    // Going to AJUSTE and on to EPI clears the code 12 read from the record, so the form, though
    // EPI needs an employee, now has none.
    choose(form->tipo(), form->tipo()->findData(u"EPI"_s));
    EXPECT_TRUE(form->campoColaborador()->isVisible());
    clickThroughWindow(findButton(route, u"Salvar"_s));
    EXPECT_TRUE(waitForSnack(u"Selecione o colaborador"_s));
    // The missing employee is caught before the confirmation, so the user is not asked to approve
    // a form that cannot be sent.
    EXPECT_EQ(prompt->asked, 0);

    choose(form->item(), form->item()->findText(u"Bota"_s));
    // The variations of the new item are read on choosing it. Seeing the request is not enough, so
    // the events are pumped for the answer to reach the form before the field is checked.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, u"/api/supplies/items/4/variations"_s) == 1; }));
    pumpEvents();
    EXPECT_FALSE(form->campoVariacao()->isVisible());
    // CONSUMO needs no employee, so the save that was stopped above can now go through.
    choose(form->tipo(), form->tipo()->findData(u"CONSUMO"_s));
    EXPECT_FALSE(form->campoColaborador()->isVisible());
    clickThroughWindow(findButton(route, u"Salvar"_s));
    ASSERT_TRUE(waitUntil([this] { return service.count(u"PUT"_s, kMovimentos + u"/8"_s) == 1; }));
    const QJsonObject body = service.requestsTo(u"PUT"_s, kMovimentos + u"/8"_s).constFirst().json().toObject();
    EXPECT_EQ(body.value("item_id").toInteger(), 4);
    // Variation 31 belonged to item 3 and must not travel with item 4. The employee code is null
    // too, as CONSUMO carries none.
    EXPECT_TRUE(body.value("variacao_id").isNull());
    EXPECT_TRUE(body.value("codigo_funcionario").isNull());
    // With no user signed in, the login falls back to this word, not to the "ana" of the record.
    EXPECT_EQ(body.value("usuario_login").toString(), u"unknown"_s);
}

}  // namespace
