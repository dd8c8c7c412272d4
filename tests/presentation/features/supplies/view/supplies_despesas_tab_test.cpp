/*
 * Drives the expenses tab in a shown window against a fake service and a clock set to 15 March
 * 2026. A test scripts the expenses' answer, opens the tab, waits until its state is no longer
 * loading and then reads the labels, the list's model and the recorded requests. Holding a path
 * keeps its answers back, so a test can look at the tab in mid-load or choose which of two answers
 * arrives first. The loading flag may still be down from the load before, so waits for a reload
 * also check the number of expense reads. The fixture scripts categories and items but no
 * expenses, so each test does that before open().
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/supplies/state/despesas_categorias_predefinidas.h"
#include "presentation/features/supplies/view/supplies_despesas_tab.h"
#include "presentation/features/supplies/widgets/supplies_compact_card.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kDespesasPath = u"/api/supplies/expenses"_s;
const QString kCategoriasPath = u"/api/supplies/categories"_s;
const QString kUpsertCategoriaPath = u"/api/supplies/categories/upsert"_s;
const QString kItensPath = u"/api/supplies/items"_s;

// Wraps the rows the way the expenses read needs them: a list under "items". Any other value
// there, such as a text, makes the read a failed one.
QJsonObject despesasResposta(const QJsonArray &itens) { return QJsonObject{{"items", itens}}; }

// Three expenses: a recurring rent, one of supply items and one whose total
// came as text.
QJsonArray despesasDeMarco() {
    // The expected total is 1500.5 + 40 = 1540.5, as the text "12.50" adds nothing. The rows also
    // cover three sources of a title: the observacao gives "Aluguel", the first item's name gives
    // "Luva", and a row with neither falls back to its number, "Despesa #7".
    return {
        QJsonObject{{"id", 1},
                    {"observacao", "Aluguel • Recorrente todo dia 5"},
                    {"categoria_id", "2"},
                    {"valor_total", 1500.5},
                    {"data_despesa", "2026-03-05"}},
        QJsonObject{{"id", 2},
                    {"valor_total", 40},
                    {"itens", QJsonArray{QJsonObject{{"item_nome", "Luva"},
                                                     {"categoria_nome", "EPI"},
                                                     {"quantidade", 4},
                                                     {"valor_unitario", 10}}}}},
        QJsonObject{{"id", 7}, {"valor_total", "12.50"}},
    };
}

QJsonArray categoriasDoServico() {
    // The id is the number 2 here but the text "2" in the rent's categoria_id, so the category's
    // name appears on that card only if both forms are taken as the same id.
    return {QJsonObject{{"id", 2}, {"nome", "Despesas com Estrutura / Instalacoes"}}};
}

class SuppliesDespesasTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        AppScope::root().beginSession();
        // Scripted for every test because a load needs the categories as well as the expenses: a
        // refused categories read makes the whole load count as failed.
        service.on(u"GET"_s, kCategoriasPath, FakeReply::json(categoriasDoServico()));
        service.on(u"GET"_s, kItensPath, FakeReply::json(QJsonArray{QJsonObject{{"id", 5}, {"nome", "Luva"}}}));
    }

    void TearDown() override {
        // A test that stops at a failed assertion can leave a dialog open, so any that remain are
        // closed before their window goes.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // Deleting the window takes the tab with it, and both QPointers turn null; if open() was
        // never called this deletes null, which does nothing. Objects waiting on deleteLater are
        // then destroyed at once, while the clock and the rest of the fixture still exist.
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Shows the tab in a window of its own, which TearDown deletes. The default of 900 px gives
    // the wide layout; the compact one begins below 600.
    SuppliesDespesasTab *open(int width = 900) {
        window = new QWidget;
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        tab = new SuppliesDespesasTab(window);
        layout->addWidget(tab);
        window->resize(width, 760);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return tab;
    }

    template <typename T = QPushButton>
    T *child(const QString &name) const {
        // Looks up by both object name and type, so the names used in these tests must match those
        // the tab sets, and a QToolButton is not found with the default type.
        return tab->findChild<T *>(name);
    }
    // Also true after a load that failed, so it says that a load has ended, not how.
    bool settled() const { return !tab->state().loading; }
    QList<RecordedRequest> leituras() const { return service.requestsTo(u"GET"_s, kDespesasPath); }
    QString texto(const QString &name) const { return child<QLabel>(name)->text(); }
    // Takes the titles from the model's display text in row order, not from what is painted.
    QStringList titulos() const {
        QStringList out;
        QAbstractItemModel *model = tab->listView()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            out.append(model->index(row, 0).data().toString());
        }
        return out;
    }
    bool vazioVisivel() const { return child<QLabel>(u"suppliesDespesasVazio"_s)->isVisible(); }

    // Declared before installed, which keeps its address: members are destroyed in reverse order,
    // so the clock outlives its use. A day in mid-month makes a period that ends today differ from
    // one that ends with the month.
    FakeClock clock{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    ScopedClock installed{&clock};
    QPointer<QWidget> window;
    QPointer<SuppliesDespesasTab> tab;
};

}  // namespace

TEST_F(SuppliesDespesasTabTest, OpensOnTheMonthUpToTodayWithRowsTotalAndCount) {
    service.on(u"GET"_s, kDespesasPath, FakeReply::json(despesasResposta(despesasDeMarco())));
    // Held before open(), so that the first load stops at the expenses read and the tab can be
    // looked at while loading.
    service.hold(kDespesasPath);
    open();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kDespesasPath) == 1; }));
    // The whole query is compared, so an extra parameter or another order fails as well.
    EXPECT_EQ(leituras().first().query.queryItems(),
              (QList<QPair<QString, QString>>{{u"date_from"_s, u"2026-03-01"_s}, {u"date_to"_s, u"2026-03-15"_s}}));
    EXPECT_EQ(service.count(u"GET"_s, kCategoriasPath), 1);

    // While loading: every control that starts a load is disabled, the total
    // is a ring and the count is hidden.
    EXPECT_TRUE(tab->state().loading);
    for (const QString &name : {u"suppliesNovaDespesa"_s, u"suppliesDespesasHoje"_s, u"suppliesDespesasSemana"_s,
                                u"suppliesDespesasMes"_s, u"suppliesDespesasInicio"_s, u"suppliesDespesasFim"_s}) {
        EXPECT_FALSE(child(name)->isEnabled()) << name.toStdString();
    }
    EXPECT_FALSE(child<QToolButton>(u"suppliesDespesasAtualizar"_s)->isEnabled());
    EXPECT_TRUE(child<QWidget>(u"suppliesDespesasTotalBusy"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(u"suppliesDespesasTotal"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(u"suppliesDespesasCount"_s)->isVisible());
    // Nothing is known about the period until the answer comes, so the text for an empty one must
    // not show yet.
    EXPECT_FALSE(vazioVisivel());
    // The same two days are shown as day/month/year but sent as year-month-day.
    EXPECT_EQ(texto(u"suppliesDespesasPeriodo"_s), u"01/03/2026 até 15/03/2026"_s);
    EXPECT_EQ(child(u"suppliesDespesasInicio"_s)->text(), u"Início: 01/03/2026"_s);
    EXPECT_EQ(child(u"suppliesDespesasFim"_s)->text(), u"Fim: 15/03/2026"_s);

    service.release(kDespesasPath);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(titulos(), (QStringList{u"Aluguel"_s, u"Luva"_s, u"Despesa #7"_s}));
    QAbstractItemModel *model = tab->listView()->model();
    EXPECT_EQ(model->index(0, 0).data(SuppliesCardSubtitleRole).toString(),
              u"Recorrente · Despesas com Estrutura / Instalacoes"_s);
    // A no-break space stands between the currency sign and the amount, so an expected text with
    // an ordinary space would not be equal. The escape takes exactly four hex digits, so the 1
    // after it already belongs to the amount.
    EXPECT_EQ(model->index(0, 0).data(SuppliesCardValueRole).toString(), u"R$\u00A01.500,50"_s);
    EXPECT_EQ(model->index(1, 0).data(SuppliesCardSubtitleRole).toString(), u"EPI"_s);
    // The text total shows nothing and adds nothing, but counts.
    EXPECT_EQ(model->index(2, 0).data(SuppliesCardValueRole).toString(), u"R$\u00A00,00"_s);
    EXPECT_EQ(texto(u"suppliesDespesasTotal"_s), u"R$\u00A01.540,50"_s);
    EXPECT_EQ(texto(u"suppliesDespesasCount"_s), u"3 despesa(s)"_s);
    EXPECT_TRUE(child<QWidget>(u"suppliesDespesasCount"_s)->isVisible());
    EXPECT_TRUE(tab->listView()->isVisible());
    EXPECT_FALSE(child<QWidget>(u"suppliesDespesasFalha"_s)->isVisible());
    EXPECT_TRUE(child(u"suppliesNovaDespesa"_s)->isEnabled());

    // "Semana" on the 10th: the 4th to the 10th.
    clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    // The period is worked out from the clock at the moment of the press, not from when the tab
    // opened: seven days counting today, so 10 - 6 = 4.
    clickThroughWindow(child(u"suppliesDespesasSemana"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && leituras().size() == 2; }));
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_from"_s), u"2026-03-04"_s);
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_to"_s), u"2026-03-10"_s);
    EXPECT_EQ(texto(u"suppliesDespesasPeriodo"_s), u"04/03/2026 até 10/03/2026"_s);

    clickThroughWindow(child(u"suppliesDespesasHoje"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && leituras().size() == 3; }));
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_from"_s), u"2026-03-10"_s);
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_to"_s), u"2026-03-10"_s);

    // An answered empty period says so, with R$\u00A00,00 and no rows.
    service.on(u"GET"_s, kDespesasPath, FakeReply::json(despesasResposta({})));
    clickThroughWindow(child<QToolButton>(u"suppliesDespesasAtualizar"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && leituras().size() == 4; }));
    // Refreshing reads the period in use again, here the single day set by "Hoje", and does not go
    // back to the month.
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_from"_s), u"2026-03-10"_s);
    EXPECT_TRUE(vazioVisivel());
    EXPECT_EQ(texto(u"suppliesDespesasVazio"_s), u"Nenhuma despesa no período"_s);
    EXPECT_EQ(texto(u"suppliesDespesasTotal"_s), u"R$\u00A00,00"_s);
    EXPECT_EQ(texto(u"suppliesDespesasCount"_s), u"0 despesa(s)"_s);
}

TEST_F(SuppliesDespesasTabTest, AFailedReadKeepsWhatWasShownAndOffersToTryAgain) {
    // A first read that fails is no empty period.
    service.on(u"GET"_s, kDespesasPath, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_TRUE(tab->state().failed);
    // The same notice is hidden and shown again throughout, so this pointer stays in use to the
    // end of the test.
    auto *falha = child<QWidget>(u"suppliesDespesasFalha"_s);
    EXPECT_TRUE(falha->isVisible());
    EXPECT_NE(findLabel(falha, u"Não foi possível carregar. Tente novamente."_s), nullptr);
    EXPECT_FALSE(vazioVisivel());
    // A total of zero would claim an answer that never came; what stands there instead is left
    // open.
    EXPECT_NE(texto(u"suppliesDespesasTotal"_s), u"R$\u00A00,00"_s);
    EXPECT_FALSE(child<QWidget>(u"suppliesDespesasCount"_s)->isVisible());

    service.on(u"GET"_s, kDespesasPath, FakeReply::json(despesasResposta(despesasDeMarco())));
    clickThroughWindow(findButton(falha, u"Tentar novamente"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && leituras().size() == 2; }));
    EXPECT_FALSE(falha->isVisible());
    EXPECT_EQ(titulos().size(), 3);

    // Later failures of either read, or an answer of another shape, keep the
    // rows, the total and the count.
    struct Falha {
        const char *nome;
        QString path;
        FakeReply reply;
    };
    // Four ways for a load to fail: a refusal, an answer whose items is not a list, a connection
    // cut without an answer, and a refusal of the categories alone while the expenses succeed.
    const QList<Falha> falhas = {
        {"expenses 500", kDespesasPath, FakeReply::json(QJsonObject{{"error", "x"}}, 500)},
        {"expenses without a list", kDespesasPath, FakeReply::json(QJsonObject{{"items", "x"}})},
        {"expenses dropped", kDespesasPath, FakeReply{.dropConnection = true}},
        {"categories 500", kCategoriasPath, FakeReply::json(QJsonObject{{"error", "x"}}, 500)},
    };
    for (const Falha &f : falhas) {
        // Both good answers are put back before one of them is replaced. Otherwise the failure of
        // the round before would still be in place, and the last round would fail because of the
        // expenses and prove nothing about the categories.
        service.on(u"GET"_s, kDespesasPath, FakeReply::json(despesasResposta(despesasDeMarco())));
        service.on(u"GET"_s, kCategoriasPath, FakeReply::json(categoriasDoServico()));
        service.on(u"GET"_s, f.path, f.reply);
        // The tab is already settled before the press, so the wait also needs one more read than
        // there was.
        const qsizetype antes = leituras().size();
        clickThroughWindow(child<QToolButton>(u"suppliesDespesasAtualizar"_s));
        ASSERT_TRUE(waitUntil([&] { return settled() && leituras().size() > antes; })) << f.nome;
        EXPECT_TRUE(falha->isVisible()) << f.nome;
        EXPECT_EQ(titulos(), (QStringList{u"Aluguel"_s, u"Luva"_s, u"Despesa #7"_s})) << f.nome;
        EXPECT_EQ(texto(u"suppliesDespesasTotal"_s), u"R$\u00A01.540,50"_s) << f.nome;
        EXPECT_EQ(texto(u"suppliesDespesasCount"_s), u"3 despesa(s)"_s) << f.nome;
        EXPECT_FALSE(vazioVisivel()) << f.nome;
        EXPECT_TRUE(tab->listView()->isVisible()) << f.nome;
    }
}

TEST_F(SuppliesDespesasTabTest, TheNewestLoadWins) {
    // The first read answers one expense, the second two; their answers come
    // back the other way round.
    int answered = 0;
    // The number of rows tells which request an answer belongs to: the first to arrive gets #100
    // alone, the second #100 and #101.
    service.on(u"GET"_s, kDespesasPath, [&answered](const RecordedRequest &) {
        ++answered;
        QJsonArray list;
        for (int i = 0; i < answered; ++i) {
            list.append(QJsonObject{{"id", 100 + i}, {"valor_total", 10}});
        }
        return FakeReply::json(despesasResposta(list));
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // The load from opening has already counted one, so the count starts again for the two loads
    // below.
    answered = 0;
    service.hold(kDespesasPath);
    // Neither load is waited for, so the second begins while the first is still without its
    // answer.
    spawn(tab->load());
    spawn(tab->load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kDespesasPath) == 2; }));
    bool skipped = false;
    // The predicate turns down the first held request it is asked about and accepts the next, so
    // the answer with two rows is let go first.
    ASSERT_TRUE(service.releaseOne(kDespesasPath, [&skipped](const RecordedRequest &) {
        if (!skipped) {
            skipped = true;
            return false;
        }
        return true;
    }));
    // The newest load's answer ends the loading state even though the older request is still held.
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(titulos(), (QStringList{u"Despesa #100"_s, u"Despesa #101"_s}));
    // Now the older answer arrives with its single row. Nothing visible marks an answer that is
    // ignored, so the test waits until none is held and gives it another 100 ms to do harm before
    // checking that both rows and their total of 2 x 10 are still there.
    service.release(kDespesasPath);
    ASSERT_TRUE(waitForPostedEvents());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kDespesasPath) == 0; }));
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(titulos(), (QStringList{u"Despesa #100"_s, u"Despesa #101"_s}));
    EXPECT_EQ(texto(u"suppliesDespesasTotal"_s), u"R$\u00A020,00"_s);
}

TEST_F(SuppliesDespesasTabTest, TheCalendarsAndTheCompactMenuChangeThePeriod) {
    service.on(u"GET"_s, kDespesasPath, FakeReply::json(despesasResposta({})));
    // Put in the scope before the tab opens, so that it takes the place of the real calendar. Its
    // date is the answer to the next opening, null standing for a cancel; shown and offered record
    // the day and the range it was opened with.
    auto &picker = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));

    // A start after the end takes the end with it; one reload.
    picker.date = QDate(2026, 3, 20);
    clickThroughWindow(child(u"suppliesDespesasInicio"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && leituras().size() == 2; }));
    EXPECT_EQ(picker.shown, QDate(2026, 3, 1));
    // With today at 15 March 2026, the range runs from 1 January ten years back to one year and
    // one day ahead.
    EXPECT_EQ(picker.offered, (QPair<QDate, QDate>{QDate(2016, 1, 1), QDate(2027, 3, 16)}));
    EXPECT_EQ(tab->state().periodo, (SuppliesDespesasPeriodo{QDate(2026, 3, 20), QDate(2026, 3, 20)}));
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_to"_s), u"2026-03-20"_s);

    // An end before the start takes the start with it.
    picker.date = QDate(2026, 2, 2);
    clickThroughWindow(child(u"suppliesDespesasFim"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && leituras().size() == 3; }));
    // The calendar for the end opens on the 20th, where the step before moved it, and not on the
    // original 15th.
    EXPECT_EQ(picker.shown, QDate(2026, 3, 20));
    EXPECT_EQ(tab->state().periodo, (SuppliesDespesasPeriodo{QDate(2026, 2, 2), QDate(2026, 2, 2)}));

    // Cancelled: nothing changes, nothing is read.
    picker.date = std::nullopt;
    clickThroughWindow(child(u"suppliesDespesasInicio"_s));
    // The third opening is the one cancelled. There is no reload to wait for, so the count of
    // openings shows that the press got through.
    ASSERT_TRUE(waitUntil([&] { return picker.asked == 3; }));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(leituras().size(), 3);
    EXPECT_EQ(tab->state().periodo, (SuppliesDespesasPeriodo{QDate(2026, 2, 2), QDate(2026, 2, 2)}));

    // Below 600 px the controls fold into the period menu, whose entries do
    // what the wide controls do.
    window->resize(599, 760);
    ASSERT_TRUE(waitUntil([&] { return tab->isCompactLayout(); }));
    auto *menuButton = child<QToolButton>(u"suppliesDespesasPeriodoMenu"_s);
    EXPECT_TRUE(menuButton->isVisible());
    EXPECT_FALSE(child<QWidget>(u"suppliesDespesasControls"_s)->isVisible());
    EXPECT_EQ(menuButton->toolTip(), u"Filtros de período"_s);
    // Only the beginning is compared, which leaves open what the button shows after the period.
    EXPECT_TRUE(menuButton->text().startsWith(u"Período · 02/02/2026 até 02/02/2026"_s));
    QStringList entries;
    // A separator is noted as "-", so that one comparison covers the grouping as well as the order
    // and the texts.
    for (QAction *action : tab->periodMenu()->actions()) {
        entries.append(action->isSeparator() ? u"-"_s : action->text());
    }
    EXPECT_EQ(entries, (QStringList{u"Hoje"_s, u"Semana"_s, u"Mês"_s, u"-"_s, u"Início: 02/02/2026"_s,
                                    u"Fim: 02/02/2026"_s, u"-"_s, u"Atualizar"_s}));
    // The index counts from zero and includes separators, so it relies on the order checked just
    // above. Triggering the action directly spares the test from opening the menu.
    tab->periodMenu()->actions().at(2)->trigger();  // "Mês"
    ASSERT_TRUE(waitUntil([&] { return settled() && leituras().size() == 4; }));
    // "Mês" starts from the clock and not from the period in use, so it goes from 2 February back
    // to 1 to 15 March.
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_from"_s), u"2026-03-01"_s);
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_to"_s), u"2026-03-15"_s);

    window->resize(600, 760);
    ASSERT_TRUE(waitUntil([&] { return !tab->isCompactLayout(); }));
    EXPECT_FALSE(menuButton->isVisible());
    EXPECT_TRUE(child<QWidget>(u"suppliesDespesasControls"_s)->isVisible());
}

TEST_F(SuppliesDespesasTabTest, NovaDespesaSeedsTheMissingCategoryOnceAndReloadsWhenCreated) {
    service.on(u"GET"_s, kDespesasPath, FakeReply::json(despesasResposta({})));
    // Every predefined name but "Tecnologia" (which is there only in lower case).
    QJsonArray stored;
    int id = 1;
    for (const CategoriaDespesaPredefinida &categoria : kCategoriasDespesaPredefinidas) {
        const QString nome = QString::fromUtf8(categoria.nome);
        // The lower-case name must not pass for the predefined one, so exactly one category is
        // missing and one upsert is expected.
        stored.append(QJsonObject{{"id", id++}, {"nome", nome == u"Tecnologia"_s ? u"tecnologia"_s : nome}});
    }
    service.on(u"GET"_s, kCategoriasPath, FakeReply::json(stored));
    service.on(u"POST"_s, kUpsertCategoriaPath, FakeReply::json(QJsonObject{{"ok", true}}));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));

    struct Aberto {
        QList<QJsonObject> categorias;
        QList<QJsonObject> itens;
    };
    QList<Aberto> abertos;
    // The opener below holds this by reference, so the later rounds change the answer without
    // setting a new opener: true is created, false is cancelled and no value is closed some other
    // way.
    std::optional<bool> resposta = true;
    // Takes the place of the wizard: it notes the lists it was given and answers at once, so no
    // dialog has to be worked through.
    tab->setWizardOpener([&](QWidget *screen, QList<QJsonObject> categorias,
                             QList<QJsonObject> itens) -> QCoro::Task<std::optional<bool>> {
        EXPECT_EQ(screen, tab.data());
        abertos.append({categorias, itens});
        co_return resposta;
    });

    // Busy while it prepares: a second press sends nothing more.
    service.clearLog();
    // The log was just cleared, so the counts below begin at this press. Holding the categories
    // stops the preparation halfway, where the second press is tried.
    service.hold(kCategoriasPath);
    auto *nova = child(u"suppliesNovaDespesa"_s);
    clickThroughWindow(nova);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kCategoriasPath) == 1; }));
    EXPECT_FALSE(nova->isEnabled());
    clickThroughWindow(nova);
    // The button is disabled by now, so a click alone would not reach the code. The direct call
    // checks that openCreateExpense itself turns down a second run while one is under way.
    spawn(tab->openCreateExpense());
    ASSERT_TRUE(waitForPostedEvents());
    // A second run would have added another held read here.
    EXPECT_EQ(service.heldCount(kCategoriasPath), 1);
    service.release(kCategoriasPath);

    ASSERT_TRUE(waitUntil([&] { return !abertos.isEmpty() && settled() && leituras().size() == 1; }));
    QStringList pedidos;
    for (const RecordedRequest &request : service.requests()) {
        // The upsert path begins with the categories' path, so this keeps both the reads and the
        // write, in the order they were sent.
        if (request.path.startsWith(kCategoriasPath)) {
            pedidos.append(request.method + u' ' + request.path);
        }
    }
    // One upsert, one read again; the last read is the reload's.
    EXPECT_EQ(pedidos, (QStringList{u"GET "_s + kCategoriasPath, u"POST "_s + kUpsertCategoriaPath,
                                    u"GET "_s + kCategoriasPath, u"GET "_s + kCategoriasPath}));
    EXPECT_EQ(service.lastRequest(u"POST"_s, kUpsertCategoriaPath).json().toObject(),
              (QJsonObject{{"nome", "Tecnologia"}, {"descricao", "Custos de tecnologia e infraestrutura TI"},
                           {"ativo", 1}}));
    ASSERT_EQ(abertos.size(), 1);
    // The fake answers the second read with the same scripted list, so the wizard gets one entry
    // for each predefined name, 13 in all.
    EXPECT_EQ(abertos.first().categorias.size(), 13);
    EXPECT_EQ(abertos.first().itens.size(), 1);
    // Created: the message and a reload of the same period.
    ASSERT_TRUE(lastFeedback().has_value());
    EXPECT_EQ(lastFeedback()->message, u"Despesa criada"_s);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_from"_s), u"2026-03-01"_s);
    EXPECT_EQ(leituras().last().query.queryItemValue(u"date_to"_s), u"2026-03-15"_s);
    EXPECT_TRUE(nova->isEnabled());

    // Cancelled or closed otherwise: no reload.
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        resposta = answer;
        const qsizetype antes = abertos.size();
        clickThroughWindow(nova);
        // No reload follows, so the button being enabled again marks the end of the run. The count
        // of reads then stays at the one made after the creation.
        ASSERT_TRUE(waitUntil([&] { return abertos.size() == antes + 1 && nova->isEnabled(); }));
        ASSERT_TRUE(waitForPostedEvents());
        EXPECT_EQ(leituras().size(), 1);
    }
}

TEST_F(SuppliesDespesasTabTest, AFailedCategoryReadSeedsNothingAndTheWizardStillOpens) {
    service.on(u"GET"_s, kDespesasPath, FakeReply::json(despesasResposta({})));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    int abertos = 0;
    QList<QJsonObject> recebidas;
    tab->setWizardOpener([&](QWidget *, QList<QJsonObject> categorias,
                             QList<QJsonObject>) -> QCoro::Task<std::optional<bool>> {
        ++abertos;
        recebidas = categorias;
        co_return false;
    });
    // Refused only after the opening load has succeeded, so the failure meets the read that
    // prepares the wizard and nothing before it.
    service.on(u"GET"_s, kCategoriasPath, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    clickThroughWindow(child(u"suppliesNovaDespesa"_s));
    ASSERT_TRUE(waitUntil([&] { return abertos == 1; }));
    // Taken for an empty list, the failed read would make every predefined category look missing
    // and have them all created.
    EXPECT_EQ(service.count(u"POST"_s, kUpsertCategoriaPath), 0);
    EXPECT_TRUE(recebidas.isEmpty());
}

TEST_F(SuppliesDespesasTabTest, TheDetailsOfARecurringExpense) {
    service.on(u"GET"_s, kDespesasPath, FakeReply::json(despesasResposta(despesasDeMarco())));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && titulos().size() == 3; }));

    SuppliesCompactCardList *list = tab->listView();
    const QRect card = list->visualRect(list->model()->index(0, 0));
    // The details button belongs to the delegate's drawing and is no widget of its own, so the
    // click goes to the viewport, at the centre of the rectangle the delegate works out from the
    // card's.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      SuppliesCompactCardDelegate::detailsButtonRect(card).center());
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Recorrente: todo dia 5"_s);
    ASSERT_TRUE(route);
    const QString shown = visibleText(route);
    EXPECT_TRUE(shown.contains(u"Aluguel"_s));
    EXPECT_TRUE(shown.contains(u"Categoria: Despesas com Estrutura / Instalacoes"_s));
    EXPECT_TRUE(shown.contains(u"Data: 2026-03-05"_s));
    EXPECT_TRUE(shown.contains(u"Total: R$\u00A01.500,50"_s));
    // An expense with a title of its own is not headed by its number as well.
    EXPECT_FALSE(shown.contains(u"Despesa #1"_s));
    answerRoute(u"Recorrente: todo dia 5"_s, u"Fechar"_s);

    // A plain one is titled by its number and date, with its item lines.
    spawn(tab->abrirDetalhes(1));
    route = waitForRoute(u"Qtd: 4 • Unit.: R$\u00A010,00 • Subtotal: R$\u00A040,00"_s);
    ASSERT_TRUE(route);
    EXPECT_TRUE(visibleText(route).contains(u"Despesa #2 — "_s));
    EXPECT_TRUE(visibleText(route).contains(u"Categoria: EPI"_s));
    answerRoute(u"Despesa #2 — "_s, u"Fechar"_s);
}
