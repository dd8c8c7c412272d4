/*
 * Checks the finished-rental lists: text search, date bounds, the empty states, deletion, and the
 * screen where a tab and a panel show the same data. The lists are built over one controller and
 * one filter object, so a key typed in one changes the rows and the search box of the other.
 * History rows are served by the fake service on each read, and a test sets them before showList()
 * loads and shows the window. The last test builds the real screen instead, which brings its own
 * controller and reads seeded data.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizadas_lista.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "pinned_time_zone.h"
#include "seeded_yard_cacambas.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using FinalizadasTextosTest = cacambas::CacambasFinalizadasTexts;

// Model, address and allocation date are the same in each row built here, so the search tests tell
// rows apart by code or client. The finishing date is passed as text, which lets a test choose a
// local time or one ending in Z.
QJsonObject finalizadaRow(int id, const QString &codigo, const QString &cliente, const QString &finalizacao) {
    return QJsonObject{{"id", id},
                       {"codigo_cacamba", codigo},
                       {"modelo", "5m³"},
                       {"nome_cliente", cliente},
                       {"endereco_descricao", "Pátio Mooca - Rua da Mooca, 2500"},
                       {"data_alocacao", "2025-02-20T10:00:00"},
                       {"data_finalizacao", finalizacao},
                       {"status", "finalizada"}};
}

// The clear button the line edit shows for an action.
QToolButton *botaoDaAcao(QLineEdit *edit, QAction *action) {
    // QLineEdit makes a tool button for an added action but has no call that returns it, so it is
    // found by its default action. Null when the edit has no button for it.
    for (QToolButton *button : edit->findChildren<QToolButton *>()) {
        if (button->defaultAction() == action) {
            return button;
        }
    }
    return nullptr;
}

// One finished list (or two sharing one filter, as the screen's tab and
// panel do) in a window over the fake service.
class CacambasFinalizadasTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // Stops here if the base setup failed; a fatal failure there would otherwise leave only
        // that function.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"sessao"_s, u"1007"_s);
        for (const QString &path : {u"/api/cacambas"_s, u"/api/enderecos"_s, u"/api/cacambas/mapa"_s}) {
            service.on("GET", path, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        }
        service.on("GET", u"/api/clients"_s, FakeReply::json(QJsonArray{}));
        // Built from the history rows at each request, so rows set before showList() are the ones
        // the first load gets.
        service.on("GET", u"/api/cacambas/historico"_s, [this](const RecordedRequest &) {
            QJsonArray items;
            for (const QJsonObject &row : std::as_const(historico)) {
                items.append(row);
            }
            return FakeReply::json(QJsonObject{{"items", items}});
        });
        controller = std::make_unique<CacambasController>(SalesLocalDataSource());
        QObject::connect(controller.get(), &CacambasController::messageRequested,
                         [this](const QString &text) { messages.append(text); });
    }

    // Open dialogs are closed without an answer and their events run before the widgets go. The
    // lists hold on to the controller, so the window and the screen are destroyed ahead of it.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        // The window owns both lists, so these plain pointers are cleared before it is destroyed.
        lista = outra = nullptr;
        host.reset();
        screen.reset();
        controller.reset();
        pumpEvents();
    }

    // Call it after the rows are set. The width matters to the layout of the date bounds, and the
    // second list is created only on request. The ASSERT at the end leaves this helper only.
    void showList(int width = 1000, bool duas = false) {
        runTask(controller->reloadAll());
        host = std::make_unique<QWidget>();
        host->resize(width, 800);
        auto *layout = new QHBoxLayout(host.get());
        // One filter object, owned by the window and handed to both lists; this sharing is what
        // keeps their search and dates equal.
        filtro = new CacambasFinalizadasFiltro(host.get());
        lista = new CacambasFinalizadasLista(*controller, *filtro, host.get());
        layout->addWidget(lista);
        if (duas) {
            outra = new CacambasFinalizadasLista(*controller, *filtro, host.get());
            layout->addWidget(outra);
        }
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    void typeInSearch(CacambasFinalizadasLista *alvo, const QString &text) {
        // Keys go to the window, so the search box needs the focus first. A line edit that gains
        // focus by Tab selects its text, so typing replaces an earlier search.
        alvo->busca()->setFocus(Qt::TabFocusReason);
        typeThroughWindow(alvo->window(), text);
    }

    // A higher number than before tells that a reload really asked the service; an equal one, that
    // none took place.
    int historicoReads() const { return service.count("GET", u"/api/cacambas/historico"_s); }

    QList<QJsonObject> historico;
    std::unique_ptr<CacambasController> controller;
    std::unique_ptr<QWidget> host;
    // Used by the screen test alone. It has its own controller, so the fixture's message list
    // stays empty there.
    std::unique_ptr<CacambasScreen> screen;
    CacambasFinalizadasFiltro *filtro = nullptr;
    CacambasFinalizadasLista *lista = nullptr;
    CacambasFinalizadasLista *outra = nullptr;
    QStringList messages;
};

TEST_F(CacambasFinalizadasTest, EachKeystrokeFiltersBothListsAndLimparBuscaRestoresThem) {
    // Four records but three rows: the one with status "ativa" is not finished and must count
    // neither in the list nor in the total.
    historico = {finalizadaRow(9, u"C-01"_s, u"Metais Paraná"_s, u"2025-03-01T15:00:00"_s),
                 QJsonObject{{"id", 8}, {"codigo_cacamba", "C-07"}, {"status", "ativa"}},
                 finalizadaRow(7, u"C-02"_s, u"Sucataria Boa Vista"_s, u"2025-03-05T09:00:00"_s),
                 finalizadaRow(6, u"X-10"_s, u"Ferro Velho Central"_s, u"2025-03-09T09:00:00"_s)};
    showList(1000, true);
    EXPECT_EQ(lista->model()->rowCount(), 3);
    EXPECT_FALSE(lista->contagem()->isVisible());
    EXPECT_FALSE(botaoDaAcao(lista->busca(), lista->limparBusca())->isVisible());
    EXPECT_EQ(lista->busca()->placeholderText(), FinalizadasTextosTest::dicaBusca);
    EXPECT_TRUE(findLabel(lista, FinalizadasTextosTest::busca));

    // Each key filters at once, in the list typed in and in the one sharing the filter.
    lista->busca()->setFocus(Qt::TabFocusReason);
    // Expected rows after each key: "c" still keeps the three, "c-" drops X-10, "c-0" keeps C-01
    // and C-02, and "c-02" leaves one. Lower case must match the upper-case codes.
    const struct {
        QString key;
        int rows;
    } keys[] = {{u"c"_s, 3}, {u"-"_s, 2}, {u"0"_s, 2}, {u"2"_s, 1}};
    for (const auto &step : keys) {
        typeThroughWindow(host.get(), step.key);
        EXPECT_EQ(lista->model()->rowCount(), step.rows) << step.key.toStdString();
        EXPECT_EQ(outra->model()->rowCount(), step.rows) << step.key.toStdString();
    }
    EXPECT_EQ(outra->busca()->text(), u"c-02"_s);
    // The second number is the finished rows before filtering, so it stays 3 however narrow the
    // search is.
    EXPECT_EQ(shownText(lista->contagem()), u"Exibindo 1 de 3"_s);
    EXPECT_TRUE(lista->contagem()->isVisible());
    EXPECT_TRUE(outra->contagem()->isVisible());

    // The search is now "c-029", which matches no row and swaps the list for the no-match panel.
    typeThroughWindow(host.get(), u"9"_s);
    EXPECT_EQ(lista->model()->rowCount(), 0);
    EXPECT_TRUE(lista->semResultado()->isVisible());
    EXPECT_TRUE(findLabel(lista->semResultado(), FinalizadasTextosTest::nenhumResultado));
    EXPECT_TRUE(findLabel(lista->semResultado(), FinalizadasTextosTest::nenhumResultadoTexto));
    EXPECT_EQ(shownText(outra->contagem()), u"Exibindo 0 de 3"_s);

    // "Limpar busca", clicked in the other list, restores both and hides the count line.
    QToolButton *limpar = botaoDaAcao(outra->busca(), outra->limparBusca());
    ASSERT_TRUE(limpar);
    ASSERT_TRUE(limpar->isVisible());
    EXPECT_EQ(limpar->toolTip(), FinalizadasTextosTest::limparBusca);
    QTest::mouseClick(limpar, Qt::LeftButton);
    // Cleared from the other list, so the empty text here shows that clearing travels through the
    // shared filter as typing does.
    EXPECT_EQ(lista->busca()->text(), QString());
    EXPECT_EQ(lista->model()->rowCount(), 3);
    EXPECT_EQ(outra->model()->rowCount(), 3);
    EXPECT_FALSE(lista->contagem()->isVisible());
    EXPECT_FALSE(limpar->isVisible());
    EXPECT_TRUE(lista->view()->isVisible());

    // The search survives a reload.
    typeInSearch(lista, u"sucata"_s);
    // Taken before the reload, so the comparison below proves the rows were fetched anew and then
    // filtered again.
    const int reads = historicoReads();
    runTask(controller->reloadAll());
    EXPECT_GT(historicoReads(), reads);
    EXPECT_EQ(lista->busca()->text(), u"sucata"_s);
    // "sucata" is found inside the client name "Sucataria Boa Vista", record 7.
    ASSERT_EQ(lista->model()->rowCount(), 1);
    EXPECT_EQ(lista->model()->linha(0).row.value(u"id"_s).toInt(), 7);
}

TEST_F(CacambasFinalizadasTest, DateBoundsAreChosenInTheCalendarAndClearedBack) {
    // Put in place before the first click, so the date fields ask the script and no real calendar
    // opens.
    auto &dias = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    PinnedTimeZone zone;  // 02:00Z on the 1st is the evening of the day before here
    // Record 9 ends in Z and falls on 28 February in the pinned zone; record 7 has no zone mark
    // and stays on 5 March.
    historico = {finalizadaRow(9, u"C-01"_s, u"A"_s, u"2025-03-01T02:00:00Z"_s),
                 finalizadaRow(7, u"C-02"_s, u"B"_s, u"2025-03-05T09:00:00"_s)};
    // Without an allocation date, the finishing date alone can decide whether a row is inside the
    // bounds.
    for (QJsonObject &row : historico) {
        row.remove(u"data_alocacao"_s);
    }
    // Exactly the smallest width at which the two bounds stand side by side.
    showList(900);
    EXPECT_TRUE(lista->camposLadoALado());
    CacambasCampoDataFiltro *de = lista->campoDe();
    EXPECT_EQ(de->textoMostrado(), FinalizadasTextosTest::qualquer);
    EXPECT_FALSE(de->limpar()->isVisible());

    dias.date = QDate(2025, 3, 2);
    QTest::mouseClick(de->campo(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return de->valor().has_value(); }));
    ASSERT_EQ(dias.said.size(), 1);
    EXPECT_EQ(dias.said.at(0).helpText, FinalizadasTextosTest::dataDe);
    EXPECT_EQ(dias.said.at(0).cancelText, FinalizadasTextosTest::cancelar);
    EXPECT_EQ(dias.said.at(0).confirmText, FinalizadasTextosTest::confirmar);
    EXPECT_EQ(dias.offered, (QPair<QDate, QDate>(QDate(2020, 1, 1), QDate(2100, 1, 1))));
    // With no bound set the calendar opens at today; later it opens at the chosen bound.
    EXPECT_EQ(dias.shown, QDate::currentDate());
    EXPECT_EQ(de->campo()->text(), u"02/03/2025"_s);
    EXPECT_TRUE(de->limpar()->isVisible());
    EXPECT_EQ(de->limpar()->toolTip(), FinalizadasTextosTest::limparData);
    // Only the one finished after the bound passes.
    ASSERT_EQ(lista->model()->rowCount(), 1);
    // From 2 March on, the row of 5 March passes and the one that is locally 28 February does not.
    EXPECT_EQ(lista->model()->linha(0).row.value(u"id"_s).toInt(), 7);
    EXPECT_EQ(shownText(lista->contagem()), u"Exibindo 1 de 2"_s);

    // A cancelled calendar changes nothing; it opened at the value.
    dias.date.reset();
    QTest::mouseClick(de->campo(), Qt::LeftButton);
    // A cancel changes no value to wait for, so the number of times the calendar was asked is the
    // signal.
    ASSERT_TRUE(waitUntil([&] { return dias.asked == 2; }));
    pumpEvents();
    EXPECT_EQ(dias.shown, QDate(2025, 3, 2));
    EXPECT_EQ(filtro->valor().de, QDate(2025, 3, 2));

    // An upper bound before the lower one lets none pass.
    dias.date = QDate(2025, 3, 1);
    QTest::mouseClick(lista->campoAte()->campo(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return lista->campoAte()->valor().has_value(); }));
    EXPECT_EQ(dias.said.last().helpText, FinalizadasTextosTest::dataAte);
    EXPECT_EQ(lista->model()->rowCount(), 0);
    EXPECT_TRUE(lista->semResultado()->isVisible());

    // "Limpar data" on the lower bound: 02:00Z on the 1st is inside "até 01/03".
    QTest::mouseClick(de->limpar(), Qt::LeftButton);
    EXPECT_EQ(de->textoMostrado(), FinalizadasTextosTest::qualquer);
    EXPECT_FALSE(filtro->valor().de.has_value());
    ASSERT_EQ(lista->model()->rowCount(), 1);
    // With the upper bound alone, record 9 is inside and record 7, finished on 5 March, is out.
    EXPECT_EQ(lista->model()->linha(0).row.value(u"id"_s).toInt(), 9);
    QTest::mouseClick(lista->campoAte()->limpar(), Qt::LeftButton);
    EXPECT_EQ(lista->model()->rowCount(), 2);
    EXPECT_FALSE(lista->contagem()->isVisible());

    // Below 900 px of window the bounds stand one under the other.
    host->resize(899, 800);
    // One pixel below the limit. The rearrangement is not assumed to be done when resize()
    // returns, so the flag and the positions are waited for.
    ASSERT_TRUE(waitUntil([&] { return !lista->camposLadoALado(); }));
    EXPECT_TRUE(waitUntil(
        [&] { return lista->campoDe()->geometry().bottom() < lista->campoAte()->geometry().top(); }));
    host->resize(900, 800);
    ASSERT_TRUE(waitUntil([&] { return lista->camposLadoALado(); }));
    EXPECT_TRUE(waitUntil([&] { return lista->campoDe()->geometry().top() == lista->campoAte()->geometry().top(); }));
}

TEST_F(CacambasFinalizadasTest, WithoutFinishedRowsTheTabIsOneEmptyPanel) {
    // The history is not empty, yet it holds no finished row; the panel depends on what is left
    // after that selection.
    historico = {QJsonObject{{"id", 3}, {"status", "ativa"}}};
    showList();
    EXPECT_TRUE(lista->semFinalizadas()->isVisible());
    // With nothing to filter, the search and the date bounds are hidden too.
    EXPECT_FALSE(lista->busca()->isVisible());
    EXPECT_FALSE(lista->campoDe()->isVisible());
    EXPECT_TRUE(findLabel(lista, FinalizadasTextosTest::nenhumaFinalizada));
    EXPECT_TRUE(findLabel(lista, FinalizadasTextosTest::nenhumaFinalizadaTexto));
}

TEST_F(CacambasFinalizadasTest, ExcluirRegistroAsksThenDeletesAndShowsTheServiceRefusal) {
    // The second row has no finishing date and no id: its status alone, here in the masculine
    // form, makes it count as finished.
    historico = {finalizadaRow(9, u"C-01"_s, u"Metais Paraná"_s, u"2025-03-01T15:00:00"_s),
                 QJsonObject{{"status", "finalizado"}, {"codigo_cacamba", "SEM-ID"}}};
    service.on("DELETE", u"/api/cacambas/alocacoes/9"_s,
               FakeReply::json(QJsonObject{{"error", "alocacao_ativa_nao_pode_excluir"}}, 409));
    showList();
    ASSERT_EQ(lista->model()->rowCount(), 2);
    EXPECT_FALSE(lista->botaoExcluirNaTela(1));  // no allocation id: no button

    // Cancelled: nothing is sent.
    std::optional<QRect> botao = lista->botaoExcluirNaTela(0);
    ASSERT_TRUE(botao);
    // Pending events run before the click, so it lands on a settled list.
    pumpEvents();
    QTest::mouseClick(lista->view()->viewport(), Qt::LeftButton, {}, botao->center());
    const QString pergunta = u"Excluir o registro de finalização da caçamba C-01 (ID alocação 9)?"_s;
    QPointer<QuarvDialogRoute> route = waitForRoute(pergunta);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, FinalizadasTextosTest::tituloExcluir));
    ASSERT_NO_FATAL_FAILURE(answerRoute(pergunta, u"Cancelar"_s));
    // The question must be gone before the count is read, or a request sent on closing could be
    // missed.
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    pumpEvents();
    EXPECT_EQ(service.count("DELETE", u"/api/cacambas/alocacoes/9"_s), 0);

    // Confirmed: DELETE, and the service's refusal in its own words; no reload.
    const int reads = historicoReads();
    // The position is asked again, because the one from before the dialog may no longer hold.
    botao = lista->botaoExcluirNaTela(0);
    QTest::mouseClick(lista->view()->viewport(), Qt::LeftButton, {}, botao->center());
    ASSERT_NO_FATAL_FAILURE(answerRoute(pergunta, u"Excluir"_s));
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    // The error code of the 409 is turned into this sentence and sent as the controller's message.
    EXPECT_EQ(messages, QStringList{u"Não é possível excluir alocação ativa. Finalize a caçamba antes."_s});
    EXPECT_EQ(service.count("DELETE", u"/api/cacambas/alocacoes/9"_s), 1);
    // Gives an unwanted reload the chance to start before the reads are compared.
    pumpEvents();
    EXPECT_EQ(historicoReads(), reads);

    // A row without an id is refused before anything is asked.
    runTask(excluirRegistroFinalizacao(lista, *controller, lista->model()->linha(1).row));
    EXPECT_EQ(messages.last(), FinalizadasTextosTest::semId);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

// The screen: its tab and its panel share the search, and a deletion from
// the panel leaves both lists after the reload.
TEST_F(CacambasFinalizadasTest, ScreenTabAndPanelShareTheSearchAndFollowADeletion) {
    // Seeded before the screen is created, since the screen starts loading by itself.
    seedYardCacambas(service);
    screen = std::make_unique<CacambasScreen>();
    screen->resize(1000, 800);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    // Waits for the screen's first load to finish, so the tab is not opened over missing data.
    ASSERT_TRUE(waitUntil([&] { return screen->controller().state().cargasConcluidas >= 1; }));
    screen->tabBar()->setCurrentIndex(1);
    CacambasFinalizadasLista *aba = nullptr;
    // The list is looked up inside the wait, because it may not exist until the tab has been
    // shown.
    ASSERT_TRUE(waitUntil([&] {
        aba = screen->findChild<CacambasFinalizadasLista *>();
        return aba && aba->isVisible();
    }));
    EXPECT_EQ(aba->model()->rowCount(), 2);  // 490 by its finishing date, 480 by its status

    screen->abrirPainelFinalizadas();
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Caçambas finalizadas (2)"_s);
    ASSERT_TRUE(route);
    // Searched under the dialog's route, so this is the panel's own list and not the one in the
    // tab.
    CacambasFinalizadasLista *painel = route->findChild<CacambasFinalizadasLista *>();
    ASSERT_TRUE(painel);
    ASSERT_TRUE(waitUntil([&] { return painel->isVisible(); }));

    typeInSearch(painel, u"c-0"_s);
    EXPECT_EQ(aba->busca()->text(), u"c-0"_s);
    EXPECT_EQ(aba->model()->rowCount(), 2);
    // "c-0" matches both rows, yet the count line is shown: it depends on a filter being set, not
    // on rows being hidden.
    EXPECT_EQ(shownText(aba->contagem()), u"Exibindo 2 de 2"_s);
    typeThroughWindow(painel->window(), u"2"_s);
    ASSERT_EQ(aba->model()->rowCount(), 1);
    ASSERT_EQ(painel->model()->rowCount(), 1);
    EXPECT_EQ(aba->model()->linha(0).row.value(u"id"_s).toInt(), 490);
    // Back to "c-0", so both rows are listed again when the deletion starts and the search is
    // still active.
    pressKeyThroughWindow(painel->window(), Qt::Key_Backspace);
    ASSERT_EQ(painel->model()->rowCount(), 2);

    // Delete 490 from the panel.
    int row = painel->model()->linha(0).row.value(u"id"_s).toInt() == 490 ? 0 : 1;
    const std::optional<QRect> botao = painel->botaoExcluirNaTela(row);
    ASSERT_TRUE(botao);
    pumpEvents();
    QTest::mouseClick(painel->view()->viewport(), Qt::LeftButton, {}, botao->center());
    ASSERT_NO_FATAL_FAILURE(
        answerRoute(u"Excluir o registro de finalização da caçamba C-02 (ID alocação 490)?"_s, u"Excluir"_s));
    // The screen reports through a snack bar here, as its messages do not reach the fixture's
    // list.
    ASSERT_TRUE(waitForSnack(FinalizadasTextosTest::excluido));
    EXPECT_EQ(service.count("DELETE", u"/api/cacambas/alocacoes/490"_s), 1);
    ASSERT_TRUE(waitUntil([&] { return aba->model()->rowCount() == 1 && painel->model()->rowCount() == 1; }));
    EXPECT_EQ(aba->model()->linha(0).row.value(u"id"_s).toInt(), 480);
    EXPECT_EQ(painel->busca()->text(), u"c-0"_s);
    // The total falls with the deletion as well; 1 of 2 would mean that the old rows were still
    // being counted.
    EXPECT_EQ(shownText(aba->contagem()), u"Exibindo 1 de 1"_s);
    // The tab's own number follows the reload and does not depend on the search.
    EXPECT_EQ(screen->tabBar()->tabText(1), u"Finalizadas (1)"_s);
}

}  // namespace
