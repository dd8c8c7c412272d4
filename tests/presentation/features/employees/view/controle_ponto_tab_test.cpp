// "Controle de Ponto" inside the HR screen, over the loopback fake service:
// the yard's two clocks (the default one answered by a stand-in clock on this
// program's own block, the other at an address that refuses) and their
// punches, whose corrections and manual punches change what the next read
// answers. What entering the tab asks and shows, the layouts by window
// width, the chosen employee's cards and a correction from the list and from
// the records sheet, the manual punch, what a user without HR rights sees, a
// period cut at its limit, and coming back from the device settings page.
#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "loopback_address.h"
#include "pinned_time_zone.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "seeded_yard_employees.h"
#include "seeded_yard_time_clocks.h"
#include "stand_in_time_clock.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "domain/permission_codes.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_time_clock.h"
#include "presentation/features/employees/controller/controle_ponto_controller.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/employees/widgets/controle_ponto_registros_sheet.h"
#include "presentation/features/employees/widgets/ponto_invalidar_dialog.h"
#include "presentation/features/employees/widgets/ponto_manual_dialog.h"
#include "presentation/features/employees/widgets/ponto_registro_row.h"
#include "presentation/features/employees/widgets/ponto_resumo_horas_panel.h"
#include "presentation/features/employees/widgets/ponto_rh_invalidacao_panel.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/access/permission_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Drives the tab as a person would, with real clicks through the window, and checks both what it
// shows and what it asked of the service. A test puts punches on the service, opens the screen
// with abrir(), enters the tab with entrar() and then acts on the bar, the list or a dialog. The
// service's request log is the main witness: the tests note a count before an action and expect it
// to grow by an exact number. The loaded state of a first load is still there during the next one,
// so a reload is recognised by that count and not by carregado() alone.
const QString kTabPontoRegistros = u"/api/ponto/registros"_s;
const QString kTabPontoDispositivos = u"/api/ponto/dispositivos"_s;
const QString kTabPontoResumo = u"/api/ponto/registros/resumo-invalidacoes"_s;
const QString kTabPontoManual = u"/api/ponto/registros/manual"_s;
// Stored as bare digits; the rows show it with its separators, as 529.982.247-25.
const QString kTabPontoAna = u"52998224725"_s;
// Wednesday 12 March 2025, mid-morning; Monday and Tuesday were the 10th and 11th.
const QDateTime kTabPontoAgora(QDate(2025, 3, 12), QTime(10, 0));

// One of Ana's punches as a clock uploads it.
QJsonObject tabPontoBatida(const QDate &dia, const QString &hora) {
    // The time is local text with a space between date and hour and no zone, the same form the
    // tests read back from the service.
    return QJsonObject{{"codigo_funcionario", 7},
                       {"cpf_ponto", kTabPontoAna},
                       {"data_hora", dia.toString(u"yyyy-MM-dd"_s) + u' ' + hora}};
}

class ControlePontoTabTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion inside a helper returns from that helper alone, so each one is wrapped
        // to end the caller too. Without the wrap a failed setup would run on into the test.
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        // Full access is the starting point; the test about HR rights sets its own user before it
        // opens the screen.
        permissionServiceProvider().setFromLogin(true, {}, true, u"admin"_s);
        seedYardEmployees(service);
        seedYardTimeClocks(service);

        // The default clock answers on this program's block; the other one's
        // address refuses every connection.
        ASSERT_TRUE(portaria.listen(QHostAddress(ownLoopbackIp(181)))) << portaria.errorString().toStdString();
        ASSERT_NO_FATAL_FAILURE(moverDispositivo(1, ownLoopbackIp(181)));
        ASSERT_NO_FATAL_FAILURE(moverDispositivo(2, ownRefusingIp()));
        // The moves above went through the service as ordinary requests. Emptying the log keeps
        // them out of the counts.
        service.clearLog();
    }

    // The base class finishes first, while the screen still exists; then the windows go, and the
    // events they leave behind run before the members they may refer to are destroyed.
    void TearDown() override {
        EmployeesTestFixture::TearDown();
        screen.reset();
        routed.reset();
        pumpEvents();
    }

    // Punches on the service, as the clocks uploaded them (ids from 1 in order).
    void batidas(const QList<QDate> &dias, const QStringList &horas) {
        // The nesting fixes the ids: a whole day is added before the next. With two days of four
        // hours, id 4 is the first day's last punch and id 5 the second day's first, which is what
        // the invalidation test relies on.
        QList<QJsonObject> lote;
        for (const QDate &dia : dias) {
            for (const QString &hora : horas) {
                lote.append(tabPontoBatida(dia, hora));
            }
        }
        // The number the import reports must match the batch, so a punch that was not taken fails
        // here and not later as a puzzling row count.
        ASSERT_EQ(runTask(SalesLocalDataSource().importPontoRegistros(lote)), lote.size());
    }

    void moverDispositivo(qint64 id, const QString &host) {
        SalesLocalDataSource ds;
        // Each device is a copy, changed in one field and sent back whole, so its name and other
        // settings go back as they were read.
        for (QJsonObject device : runTask(ds.fetchPontoDispositivos())) {
            if (device.value("id").toInteger() == id) {
                device.insert("host", host);
                ASSERT_TRUE(runTask(ds.upsertPontoDispositivo(device)));
                return;
            }
        }
        // Reached when no device has the id; without it a wrong id would leave the seeded address
        // in place unnoticed.
        FAIL() << "no device " << id;
    }

    // Replaces the real device settings page with an empty widget. Each opening makes a new page
    // and records it, so a test can tell how many were opened and reach the one on screen.
    EmployeesScreenArgs argsDaTela() {
        EmployeesScreenArgs args;
        args.pontoDispositivosPage = [this]() -> QWidget * {
            auto *pagina = new QWidget;
            pagina->setObjectName(u"paginaDispositivosPonto"_s);
            paginasDispositivos.append(pagina);
            return pagina;
        };
        return args;
    }

    // The HR screen as its own window, started.
    void abrir(int largura = 1280) {
        // The assignment builds the new screen before it destroys an earlier one. A test that
        // opens several must reset the pointer first, or two screens would be alive together.
        screen = std::make_unique<EmployeesScreen>(AppScope::root(), argsDaTela());
        screen->resize(largura, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // Keys typed later go to the focused editor, and an editor has focus only in the active
        // window, so exposure alone is not enough.
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        // Waiting for the start keeps the screen's own opening work from mixing with what a test
        // does next.
        ASSERT_TRUE(waitUntil([&] { return screen->hasStarted(); }));
    }

    // A click on the third tab of the HR screen's tab bar, through its window;
    // done once the tab has loaded and both clocks were checked.
    ControlePontoTab *entrar() {
        QTabBar *abas = screen->tabBar();
        QWidget *janela = abas->window();
        // The click is sent to the native window at mapped coordinates, not to the tab bar itself,
        // so it takes the path of a real one and anything lying over the tab would receive it
        // instead.
        QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          abas->mapTo(janela, abas->tabRect(2).center()));
        // The tab does not exist until it is chosen, so the pointer is tested before its state. A
        // timeout gives null, which callers must check before using the result.
        if (!waitUntil([&] { return screen->controlePontoTab() && carregado(screen->controlePontoTab()); })) {
            return nullptr;
        }
        // Events already queued by the load are delivered first, so callers see the tab as drawn
        // after it.
        EXPECT_TRUE(waitForPostedEvents());
        return screen->controlePontoTab();
    }

    // Loaded, both clocks checked and, for HR, the summary read (the load's last step).
    static bool carregado(ControlePontoTab *tab) {
        // Two statuses, one for each seeded clock, show that the check has finished; idle flags
        // alone could also mean that nothing has begun. The summary is required of an HR manager
        // only, because for anybody else it never comes and the wait would run out.
        const ControlePontoTabState &s = tab->controller()->state();
        return !s.loading && !s.verificandoStatus && s.statuses.size() == 2 &&
               (!tab->controller()->gestorRhPonto() || s.resumoInvalidacoes.has_value());
    }

    // Opens the employee selector of the button bar with a click and picks
    // the entry that starts with the text from its menu, as a person does;
    // `enquantoAberto`, when given, runs while the menu shows until it says
    // the pick may go on. A menu that goes away first fails the pick.
    ::testing::AssertionResult escolherNoSeletor(ControlePontoTab *tab, const QString &inicio,
                                                 const std::function<bool()> &enquantoAberto = {}) {
        auto *seletor = tab->findChild<QToolButton *>(u"controlePontoSeletor"_s);
        // The button must be visible as well as present, since the click goes through the window
        // and would otherwise land on something else.
        if (!seletor || !seletor->menu() || !waitUntil([seletor] { return seletor->isVisible(); })) {
            return ::testing::AssertionFailure() << "no selector with a menu on screen";
        }
        QStringList vistas;
        bool aberto = false;
        bool fechouSozinho = false;
        bool escolhido = false;
        // One budget of turns for the whole pick, spent both while no menu shows and while the
        // callback holds it back. At 10 ms a turn, 500 turns are about five seconds.
        int voltas = 0;
        // The menu of a tool button may run its own event loop and keep the click from returning
        // until it closes. The pick is therefore made from a timer that keeps firing inside that
        // loop.
        QTimer procura;
        procura.setInterval(10);
        QObject::connect(&procura, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            const bool mostrando = menu && menu->isVisible() && menu->windowHandle();
            // The window handle is part of the test because the click on the entry is sent to it.
            if (!mostrando) {
                // Nothing showing after the menu was seen means it closed by itself, and the
                // search ends at once. If it was never seen, the search goes on until the turns
                // run out.
                fechouSozinho = aberto;
                if (aberto || ++voltas > 500) {
                    procura.stop();
                }
                return;
            }
            aberto = true;
            // The callback is asked once a turn until it says yes. On the turn that takes the
            // count to 501 the code falls through instead of waiting on; the pick below is then
            // refused because 501 is over 500, and the menu's entries are merely noted for the
            // failure text.
            if (enquantoAberto && !enquantoAberto() && ++voltas <= 500) {
                return;
            }
            // Stopped before the click, which can run events of its own; a timer still firing
            // there could pick a second time.
            procura.stop();
            // The first entry that starts with the text wins. The texts passed on the way are
            // kept, so a failure can tell what the menu held.
            for (QAction *acao : menu->actions()) {
                vistas.append(acao->text());
                if (acao->text().startsWith(inicio) && voltas <= 500) {
                    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                      menu->actionGeometry(acao).center());
                    escolhido = true;
                    return;
                }
            }
            // No entry fitted or the turns ran out. Closing the menu ends any loop it runs, so the
            // click that opened it can return and the failure be reported.
            menu->close();
        });
        // Started before the click: if the click does not return while the menu is open, a later
        // start would never be reached.
        procura.start();
        clickThroughWindow(seletor);
        // A stopped timer ends the wait too, so a failed search is reported at once and not after
        // the full timeout. The second condition then tells a pick from a search that gave up.
        if (!waitUntil([&] { return escolhido || !procura.isActive(); }) || !escolhido) {
            // Three outcomes are told apart: a menu that closed too early, one that stayed open
            // without a pick, followed by its entries, and none that opened.
            return ::testing::AssertionFailure()
                   << (fechouSozinho ? "the menu closed before the pick" : aberto ? "the menu held " : "no menu opened")
                   << vistas.join(u" | "_s).toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // Finds the cards by label, because their number and order change with the layout: six on a
    // wide window, seven below. The pointers are the panel's own cards, so ask again after a
    // reload, as the invalidation test does.
    static QMap<QString, PontoResumoHorasCard *> cartoes(ControlePontoTab *tab) {
        QMap<QString, PontoResumoHorasCard *> porRotulo;
        for (PontoResumoHorasCard *cartao : tab->resumo()->cartoes()) {
            porRotulo.insert(cartao->rotulo(), cartao);
        }
        return porRotulo;
    }

    // Reads each clock's chip as its name and whether it is marked online. Hidden chips are left
    // out, so the list is empty when the bar is hidden, even if the chips still exist.
    static QStringList chipsDispositivos(ControlePontoTab *tab) {
        QStringList nomes;
        for (QPushButton *chip : tab->barraBotoes()->findChildren<QPushButton *>()) {
            if (chip->objectName().startsWith(u"controlePontoDispositivo_"_s) && chip->isVisible()) {
                // The mark is a child label that is there only for a clock that answered; its
                // presence is what counts, not its text.
                const bool online = chip->findChild<QLabel *>(u"controlePontoDispositivoOnline"_s) != nullptr;
                QString nome;
                for (QLabel *rotulo : chip->findChildren<QLabel *>()) {
                    if (!rotulo->text().isEmpty()) {
                        // The last label with text gives the name, so an online mark without text
                        // does not disturb it.
                        nome = rotulo->text();
                    }
                }
                nomes.append(nome + (online ? u" online"_s : u" offline"_s));
            }
        }
        return nomes;
    }

    // A click on a row's action icon of a painted list, through the list's window.
    static ::testing::AssertionResult clicarAcao(PontoRegistrosListView *lista, int linha, PontoRegistroAcao acao) {
        // A row outside the visible part has no place to click. The events run after scrolling so
        // that the rectangle asked for next belongs to the new position.
        lista->scrollTo(lista->model()->index(linha, 0));
        pumpEvents();
        // The icons are painted, not widgets, so the list itself must say where one lies. An
        // action the row does not offer has no rectangle, and the failure then names those it does
        // offer.
        const std::optional<QRect> icone = lista->retanguloAcao(linha, acao);
        if (!icone) {
            return ::testing::AssertionFailure() << "row " << linha << " offers "
                                                 << lista->acoesMostradas(linha).join(u", "_s).toStdString();
        }
        QWidget *janela = lista->window();
        // The rectangle is in the viewport's coordinates; mapping from the list would be off by
        // its frame or header.
        QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          lista->viewport()->mapTo(janela, icone->center()));
        return ::testing::AssertionSuccess();
    }

    // The invalidation dialog filled in: a reason typed, the odd day
    // acknowledged, then "Invalidar".
    static void invalidarNoDialogo() {
        // Guarded because the route may be destroyed once it closes; the last wait accepts either
        // a destroyed route or a hidden one.
        QPointer<QuarvDialogRoute> route = waitForRoute(u"Invalidar batida?"_s);
        ASSERT_TRUE(route);
        auto *dialog = qobject_cast<PontoInvalidarDialog *>(route->content());
        ASSERT_TRUE(dialog);
        // The text goes to whatever has the focus, so typing before the editor has it would lose
        // the reason.
        ASSERT_TRUE(waitUntil([dialog] { return dialog->motivoField()->editor()->hasFocus(); }));
        typeThroughWindow(route, u"bateu errado"_s);
        // The box exists only when the invalidation leaves an odd day. Use this helper where that
        // is so: one punch out of four leaves three.
        ASSERT_TRUE(dialog->cienteCheck()) << "one of four punches leaves the day odd";
        clickThroughWindow(dialog->cienteCheck());
        // The button becomes available after the dialog has taken in the reason and the tick; a
        // click before that would do nothing.
        ASSERT_TRUE(waitUntil([dialog] { return dialog->confirmarButton()->isEnabled(); }));
        clickThroughWindow(dialog->confirmarButton());
        ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    }

    // Counts reads of this exact path; the summary's longer path, which begins the same way, is
    // not included.
    int leiturasRegistros() const { return service.count(u"GET"_s, kTabPontoRegistros); }

    PinnedTimeZone zone;
    FakeClock clock{kTabPontoAgora};
    // Puts the fixed clock in place for the test's whole life, before any screen is built.
    ScopedClock usingClock{&clock};
    StandInTimeClock portaria;
    // Guarded pointers, so a page destroyed when it is popped reads as null and does not dangle.
    QList<QPointer<QWidget>> paginasDispositivos;
    // A test uses one of these two: the screen as a window of its own, or inside a window with a
    // router when pages must open over it.
    std::unique_ptr<EmployeesScreen> screen;
    std::unique_ptr<RoutedWindow> routed;
};

}  // namespace

// The tab is built by its first selection and loads: the clocks, the active
// employees (500), today's punches (200, no employee), the journey, each
// clock's status, then HR's summary; the list names the punches' employee.
TEST_F(ControlePontoTabTest, SelectingTheTabBuildsItLoadsTheDayAndListsItsPunches) {
    // Three punches today and one the day before. The list must come out with three rows, which
    // shows that the earlier one is kept out.
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 12)}, {u"08:00:00"_s, u"12:00:00"_s, u"13:00:00"_s}));
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 11)}, {u"17:00:00"_s}));
    ASSERT_NO_FATAL_FAILURE(abrir());
    EXPECT_FALSE(screen->controlePontoTab()) << "never shown, never built";
    // Drops the import and the screen's own opening reads, so what follows is what entering the
    // tab asked.
    service.clearLog();

    ControlePontoTab *tab = entrar();
    ASSERT_TRUE(tab);
    EXPECT_EQ(screen->tabBar()->currentIndex(), 2);
    EXPECT_TRUE(tab->isVisible());
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kTabPontoResumo) == 1; }));

    QStringList pedidos;
    for (const RecordedRequest &r : service.requests()) {
        // The employees' list of the first tab reads the same path; the limit of 500 marks the
        // read made by this tab. The requests are compared in order, so a changed sequence fails
        // as well as a missing read.
        if (r.path.startsWith(u"/api/ponto/"_s) ||
            (r.path == u"/api/employees"_s && r.query.queryItemValue(u"limit"_s) == u"500"_s)) {
            pedidos.append(r.method + u' ' + r.path);
        }
    }
    EXPECT_EQ(pedidos, (QStringList{u"GET /api/ponto/dispositivos"_s, u"GET /api/employees"_s,
                                    u"GET /api/ponto/registros"_s, u"GET /api/ponto/jornada"_s,
                                    u"GET /api/ponto/registros/resumo-invalidacoes"_s}));
    RecordedRequest funcionarios;
    for (const RecordedRequest &r : service.requestsTo(u"GET"_s, u"/api/employees"_s)) {
        if (r.query.queryItemValue(u"limit"_s) == u"500"_s) {
            funcionarios = r;
        }
    }
    EXPECT_EQ(funcionarios.query.queryItemValue(u"status"_s), u"ativo"_s);
    const RecordedRequest dia = service.lastRequest(u"GET"_s, kTabPontoRegistros);
    EXPECT_EQ(dia.query.queryItemValue(u"limit"_s), u"200"_s);
    // The space and the colons may be encoded in the address; full decoding gives back the plain
    // text to compare.
    EXPECT_EQ(dia.query.queryItemValue(u"data_inicio"_s, QUrl::FullyDecoded), u"2025-03-12 00:00:00"_s);
    EXPECT_EQ(dia.query.queryItemValue(u"data_fim"_s, QUrl::FullyDecoded), u"2025-03-12 23:59:59"_s);
    // No employee is chosen yet, so the read must not name one.
    EXPECT_FALSE(dia.query.hasQueryItem(u"codigo_funcionario"_s));
    EXPECT_EQ(leiturasRegistros(), 1) << "one load on the first selection";
    EXPECT_EQ(portaria.receivedTexts(), QStringList{u"RB+00"_s}) << "only the status probe reached the clock";

    PontoRegistrosListView *lista = tab->listaRegistros();
    ASSERT_TRUE(waitUntil([&] { return lista->isVisible() && lista->registrosModel()->rowCount() == 3; }));
    EXPECT_EQ(lista->modo(), PontoRegistroRowDelegate::Modo::compacto);
    // Rows run from the earliest punch to the latest: row 0 is 08:00 and row 2 is 13:00. In
    // compact form a single text holds name, number and time.
    EXPECT_EQ(lista->textosMostrados(0).value(0), u"Ana Souza \u00B7 529.982.247-25 \u00B7 12/03/2025 08:00"_s);
    EXPECT_EQ(lista->textosMostrados(2).value(0), u"Ana Souza \u00B7 529.982.247-25 \u00B7 12/03/2025 13:00"_s);
    EXPECT_EQ(tab->contagem()->text(), u"3 registro(s)"_s);
    EXPECT_TRUE(tab->contagem()->isVisible());

    // Chosen again: the load once more.
    QTabBar *abas = screen->tabBar();
    QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      abas->mapTo(screen.get(), abas->tabRect(2).center()));
    // carregado() may still be true from the first load, so the second read has to be seen as well
    // before the reload counts as done.
    EXPECT_TRUE(waitUntil([&] { return leiturasRegistros() == 2 && carregado(tab); }));
    EXPECT_EQ(screen->controlePontoTab(), tab) << "the same tab, not a new one";
}

// The window's width picks the layout: six cards and the bar with one chip
// per clock (green for the one answering) from 960; seven cards and the
// journey line just under; below 900 the floating menu and "Ver registros",
// whose sheet lists compact rows, and cards in it on a phone.
TEST_F(ControlePontoTabTest, TheLayoutFollowsTheWindowsWidth) {
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 12)}, {u"08:00:00"_s, u"12:00:00"_s, u"13:00:00"_s}));
    // 960 is the narrowest window that still gets the wide layout, so this also tests the
    // boundary.
    ASSERT_NO_FATAL_FAILURE(abrir(960));
    ControlePontoTab *tab = entrar();
    ASSERT_TRUE(tab);
    // Found by name even while hidden, so the same label can be followed through the three
    // layouts.
    auto *jornada = tab->findChild<QLabel *>(u"controlePontoJornada"_s);
    ASSERT_TRUE(jornada);

    EXPECT_EQ(tab->layoutAtual(), ControlePontoTab::Layout::ampla);
    EXPECT_EQ(tab->resumo()->cartoes().size(), 6);
    EXPECT_TRUE(tab->barraBotoes()->isVisible());
    EXPECT_EQ(chipsDispositivos(tab), (QStringList{u"Ponto Portaria online"_s, u"Ponto Galp\u00E3o offline"_s}));
    EXPECT_FALSE(jornada->isVisible());
    EXPECT_FALSE(tab->fabMenu());
    EXPECT_FALSE(tab->verRegistros()->isVisible());
    EXPECT_TRUE(tab->listaRegistros()->isVisible());

    // Between 900 and 960, a width where the bar stays but the cards and the journey line change.
    screen->resize(930, 800);
    ASSERT_TRUE(waitUntil([&] { return tab->layoutAtual() == ControlePontoTab::Layout::media; }));
    EXPECT_EQ(tab->resumo()->cartoes().size(), 7);
    EXPECT_EQ(tab->resumo()->cartoes().value(0)->rotulo(), u"Horas trabalhadas"_s);
    EXPECT_TRUE(jornada->isVisible());
    EXPECT_TRUE(jornada->text().startsWith(u"Jornada: "_s)) << jornada->text().toStdString();
    // The tolerance is read from the loaded journey and not written out, so the line is checked
    // against what the tab really holds.
    EXPECT_TRUE(jornada->text().endsWith(u" | Tolerancia: "_s + QString::number(
                                             tab->controller()->state().jornada.toleranciaMinutos) + u" min"_s))
        << jornada->text().toStdString();
    EXPECT_TRUE(tab->barraBotoes()->isVisible());
    EXPECT_EQ(chipsDispositivos(tab).size(), 2);
    EXPECT_FALSE(tab->fabMenu());

    screen->resize(600, 800);
    ASSERT_TRUE(waitUntil([&] { return tab->layoutAtual() == ControlePontoTab::Layout::mobile; }));
    EXPECT_FALSE(tab->barraBotoes()->isVisible());
    // The helper skips chips that are not visible, so hiding the bar empties this list.
    EXPECT_TRUE(chipsDispositivos(tab).isEmpty());
    EXPECT_FALSE(tab->listaRegistros()->isVisible());
    EXPECT_EQ(tab->resumo()->cartoes().size(), 7);
    EXPECT_TRUE(jornada->isVisible());
    ASSERT_TRUE(tab->fabMenu());
    ASSERT_TRUE(waitUntil([&] { return tab->fabMenu()->isVisible(); }));
    EXPECT_EQ(tab->fabMenu()->mainButton()->text(), u"Acoes"_s);
    clickThroughWindow(tab->fabMenu()->mainButton());
    // The menu is looked up afresh at every turn, since redrawing the tab may change which menu
    // there is.
    ASSERT_TRUE(waitUntil([&] { return tab->fabMenu() && tab->fabMenu()->isOpen(); }));
    QStringList acoes;
    for (QAbstractButton *botao : tab->fabMenu()->shownActionButtons()) {
        acoes.append(botao->text());
    }
    // Sorted so that the test fixes which actions are offered, not the order they appear in.
    acoes.sort();
    EXPECT_EQ(acoes, (QStringList{u"Colaborador"_s, u"Empresa REP"_s, u"Escala"_s, u"Horario empresa"_s,
                                  u"Ponto manual"_s, u"Relatorio PDF"_s}));
    // Closed again so that the open menu cannot catch the click on "Ver registros" below.
    clickThroughWindow(tab->fabMenu()->mainButton());
    ASSERT_TRUE(waitUntil([&] { return tab->fabMenu() && !tab->fabMenu()->isOpen(); }));

    ASSERT_TRUE(tab->verRegistros()->isVisible());
    EXPECT_EQ(tab->verRegistros()->text(), u"Ver registros (3)"_s);
    clickThroughWindow(tab->verRegistros());
    ASSERT_TRUE(waitUntil([&] { return tab->registrosSheet() && tab->registrosSheet()->lista()->isVisible(); }));
    QPointer<ControlePontoRegistrosSheet> sheet = tab->registrosSheet();
    EXPECT_EQ(sheet->titulo(), u"Registros (12/03/2025)"_s);
    EXPECT_EQ(sheet->contagem(), u"3 registro(s)"_s);
    EXPECT_EQ(sheet->lista()->registrosModel()->rowCount(), 3);
    EXPECT_EQ(sheet->lista()->modo(), PontoRegistroRowDelegate::Modo::compacto);

    // The sheet is already open here: its list must change form with the window, without being
    // opened again.
    screen->resize(500, 800);
    EXPECT_TRUE(waitUntil([&] { return sheet && sheet->lista()->modo() == PontoRegistroRowDelegate::Modo::cartao; }))
        << "a phone's sheet lists cards";
    ASSERT_TRUE(sheet);
    // On a card the first text is the name alone; the compact row joined the number and the time
    // to it.
    EXPECT_EQ(sheet->lista()->textosMostrados(0).value(0), u"Ana Souza"_s);
}

// Monday and Tuesday, four punches each, the company's default day: Ana's
// cards; one of Monday's punches invalidated from the list leaves the period
// odd, and the tab says so after its reload.
TEST_F(ControlePontoTabTest, AChosenEmployeesCardsAndAnInvalidationThatLeavesTheDayOdd) {
    // Ids 1 to 4 are Monday's punches and 5 to 8 Tuesday's.
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 10), QDate(2025, 3, 11)},
                                    {u"08:00:00"_s, u"12:00:00"_s, u"13:00:00"_s, u"17:00:00"_s}));
    ASSERT_NO_FATAL_FAILURE(abrir());
    ControlePontoTab *tab = entrar();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->listaRegistros()->registrosModel()->rowCount(), 0) << "nothing today";

    // The answer the date picker will give; it must be set before the click that asks for it.
    days->dates = {QDate(2025, 3, 10), QDate(2025, 3, 11)};
    auto *datas = tab->findChild<QPushButton *>(u"controlePontoPeriodoDatas"_s);
    ASSERT_TRUE(datas);
    EXPECT_EQ(datas->text(), u"Escolher datas"_s);
    clickThroughWindow(datas);
    ASSERT_TRUE(waitUntil([&] { return tab->listaRegistros()->registrosModel()->rowCount() == 8; }));
    const RecordedRequest periodo = service.lastRequest(u"GET"_s, kTabPontoRegistros);
    // A chosen period reads up to 500 punches, where the single day of the first load asked for
    // 200.
    EXPECT_EQ(periodo.query.queryItemValue(u"limit"_s), u"500"_s);
    EXPECT_EQ(periodo.query.queryItemValue(u"data_inicio"_s, QUrl::FullyDecoded), u"2025-03-10 00:00:00"_s);
    EXPECT_EQ(periodo.query.queryItemValue(u"data_fim"_s, QUrl::FullyDecoded), u"2025-03-11 23:59:59"_s);
    EXPECT_EQ(datas->text(), u"10/03/2025 - 11/03/2025"_s);
    // Hours and balance belong to one person, so with everybody listed the cards hold a dash and
    // not a sum.
    for (PontoResumoHorasCard *cartao : tab->resumo()->cartoes()) {
        EXPECT_EQ(cartao->valor(), u"-"_s) << "everybody shown: " << cartao->rotulo().toStdString();
    }

    ASSERT_TRUE(escolherNoSeletor(tab, u"Ana Souza"_s));
    // The employee's schedule arrives after the pick, and the expected hours need it; reading the
    // cards earlier could catch them half filled.
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->state().escala.has_value(); }));
    ASSERT_TRUE(waitForPostedEvents());
    auto *seletor = tab->findChild<QToolButton *>(u"controlePontoSeletor"_s);
    ASSERT_TRUE(seletor);
    EXPECT_TRUE(seletor->text().startsWith(u"Ana Souza"_s)) << seletor->text().toStdString();
    QMap<QString, PontoResumoHorasCard *> porRotulo = cartoes(tab);
    ASSERT_TRUE(porRotulo.contains(u"Horas trabalhadas"_s) && porRotulo.contains(u"Horas esperadas"_s) &&
                porRotulo.contains(u"Saldo do dia"_s) && porRotulo.contains(u"Batidas"_s));
    // Each day has 08:00 to 12:00 and 13:00 to 17:00, which is 4 h + 4 h = 8 h, so two days give
    // 16 h. The company's day comes to 9 h, so 18 h are expected: 16 / 18 rounds to 89%, and 16 -
    // 18 leaves -2 h.
    EXPECT_EQ(porRotulo[u"Batidas"_s]->valor(), u"8"_s);
    EXPECT_EQ(porRotulo[u"Dias c/ batida"_s]->valor(), u"2"_s);
    EXPECT_EQ(porRotulo[u"Horas trabalhadas"_s]->valor(), u"16h"_s);
    EXPECT_EQ(porRotulo[u"Horas esperadas"_s]->valor(), u"18h"_s);
    EXPECT_EQ(porRotulo[u"Horas esperadas"_s]->subLinha(), u"89%"_s);
    EXPECT_EQ(porRotulo[u"Saldo do dia"_s]->valor(), u"-2h"_s);
    // Eight punches pair up evenly, so no notice yet; this is the state the invalidation below
    // must change.
    EXPECT_FALSE(tab->avisoImpar()->isVisible());

    const int antes = leiturasRegistros();
    PontoRegistrosListView *lista = tab->listaRegistros();
    // Makes sure that row 3 is Monday's 17:00 punch, the one with id 4, because the request
    // expected below carries that id.
    ASSERT_EQ(lista->registrosModel()->registros().value(3).value("data_hora").toString(), u"2025-03-10 17:00:00"_s);
    ASSERT_TRUE(clicarAcao(lista, 3, PontoRegistroAcao::invalidar));
    ASSERT_NO_FATAL_FAILURE(invalidarNoDialogo());
    ASSERT_TRUE(waitUntil([&] { return service.count(u"PATCH"_s, u"/api/ponto/registros/4/status"_s) == 1; }));
    const QJsonObject corpo = service.lastRequest(u"PATCH"_s, u"/api/ponto/registros/4/status"_s).json().toObject();
    EXPECT_EQ(corpo.value("status").toString(), u"INVALIDADO"_s);
    EXPECT_EQ(corpo.value("motivo").toString(), u"bateu errado"_s);
    // Compared as a JSON value, so the text "true" or the number 1 would not pass. It carries the
    // box ticked in the dialog.
    EXPECT_EQ(corpo.value("confirmar_inconsistencia"), QJsonValue(true));

    // Both are awaited together: the notice must come with exactly one new read, not from a change
    // made on screen alone.
    ASSERT_TRUE(waitUntil([&] { return leiturasRegistros() == antes + 1 && tab->avisoImpar()->isVisible(); }));
    EXPECT_EQ(tab->avisoImpar()->text(), u"Atencao: numero impar de batidas no periodo (ultima saida pendente)."_s);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kTabPontoRegistros).query.queryItemValue(u"data_inicio"_s,
                                                                                     QUrl::FullyDecoded),
              u"2025-03-10 00:00:00"_s)
        << "the reload keeps the chosen period";
    // The invalidated punch no longer counts, 8 - 1 = 7, yet it keeps its place in the list, which
    // is why row 3 can still be asked for its badge.
    EXPECT_EQ(cartoes(tab)[u"Batidas"_s]->valor(), u"7"_s);
    EXPECT_EQ(lista->badgesMostrados(3).value(0), u"INVALIDADA"_s);
    EXPECT_TRUE(waitForSnack(u"Batida invalidada."_s));
}

// On a tablet the punch is invalidated from the records sheet, which stays
// open and shows it as it now is.
TEST_F(ControlePontoTabTest, APunchInvalidatedFromTheSheetReadsInvalidatedInTheOpenSheet) {
    ASSERT_NO_FATAL_FAILURE(
        batidas({QDate(2025, 3, 12)}, {u"08:00:00"_s, u"12:00:00"_s, u"13:00:00"_s, u"17:00:00"_s}));
    ASSERT_NO_FATAL_FAILURE(abrir(600));
    ControlePontoTab *tab = entrar();
    ASSERT_TRUE(tab);
    // The button used next exists for the person only in this layout, so a wrong width stops the
    // test here.
    ASSERT_EQ(tab->layoutAtual(), ControlePontoTab::Layout::mobile);
    clickThroughWindow(tab->verRegistros());
    ASSERT_TRUE(waitUntil([&] { return tab->registrosSheet() && tab->registrosSheet()->lista()->isVisible(); }));
    QPointer<ControlePontoRegistrosSheet> sheet = tab->registrosSheet();
    PontoRegistrosListView *lista = sheet->lista();
    ASSERT_EQ(lista->registrosModel()->rowCount(), 4);
    EXPECT_TRUE(lista->acoesMostradas(1).contains(u"Invalidar batida"_s));

    const int antes = leiturasRegistros();
    // Row 1 is the 12:00 punch; taking it out leaves three, so the dialog asks for the odd day to
    // be acknowledged.
    ASSERT_TRUE(clicarAcao(lista, 1, PontoRegistroAcao::invalidar));
    ASSERT_NO_FATAL_FAILURE(invalidarNoDialogo());
    ASSERT_TRUE(waitUntil([&] { return leiturasRegistros() == antes + 1; }));
    // The sheet is tested before the list because the list lives in it; a sheet closed by the
    // reload would leave the list's pointer dangling.
    ASSERT_TRUE(waitUntil([&] { return sheet && lista->badgesMostrados(1).value(0) == u"INVALIDADA"_s; }))
        << lista->badgesMostrados(1).join(u", "_s).toStdString();
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open";
    // The offer follows the punch's new status: reactivating takes the place of invalidating.
    const QStringList oferecidas = lista->acoesMostradas(1);
    EXPECT_TRUE(oferecidas.contains(u"Reativar batida"_s)) << oferecidas.join(u", "_s).toStdString();
    EXPECT_FALSE(oferecidas.contains(u"Invalidar batida"_s)) << oferecidas.join(u", "_s).toStdString();
    EXPECT_TRUE(lista->acoesMostradas(0).contains(u"Invalidar batida"_s)) << "the others are unchanged";
    EXPECT_EQ(tab->verRegistros()->text(), u"Ver registros (4)"_s) << "invalidated punches are still shown";
}

// "Ponto manual" of the bar opens the dialog for the chosen employee; once it
// saved, the punches are read again and the success shows for 4 s.
TEST_F(ControlePontoTabTest, AManualPunchFromTheBarReloadsTheListAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 12)}, {u"08:00:00"_s}));
    ASSERT_NO_FATAL_FAILURE(abrir());
    ControlePontoTab *tab = entrar();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(escolherNoSeletor(tab, u"Ana Souza"_s));
    // The choice must settle before the reads are counted, or one belonging to it could pass for
    // the reload after saving.
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->state().escala.has_value(); }));
    ASSERT_TRUE(waitForPostedEvents());

    auto *manual = tab->findChild<QPushButton *>(u"controlePontoManual"_s);
    ASSERT_TRUE(manual);
    EXPECT_EQ(manual->text(), u"Ponto manual"_s);
    const int antes = leiturasRegistros();
    // The click is sent to a point of the window, so a button scrolled out of view would be
    // missed.
    scrollIntoView(manual);
    clickThroughWindow(manual);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Incluir ponto manual"_s);
    ASSERT_TRUE(route);
    auto *dialog = route->findChild<PontoManualDialog *>();
    ASSERT_TRUE(dialog);
    // 7 is the code Ana's punches carry, so the dialog took the employee from the tab and nobody
    // had to pick one.
    EXPECT_EQ(dialog->codigoSelecionado(), std::optional<qint64>(7)) << "the tab's employee comes chosen";
    // Prepared before the click on the time button, since the picker answers with it as soon as it
    // is asked.
    times->time = QTime(9, 30);
    auto *horario = route->findChild<QAbstractButton *>(u"pontoManualHorario"_s);
    ASSERT_TRUE(horario);
    scrollIntoView(horario);
    clickThroughWindow(horario);
    // Saving before the dialog has taken the picked time would send the time it opened with.
    ASSERT_TRUE(waitUntil([&] { return dialog->dataHora().time() == QTime(9, 30); }));
    QAbstractButton *salvar = findButton(route, u"Salvar"_s);
    ASSERT_TRUE(salvar);
    clickThroughWindow(salvar);

    ASSERT_TRUE(waitForSnack(u"Ponto manual registrado com sucesso."_s));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    // Checked without waiting: when the message appears the punches have already been read again,
    // and just once.
    EXPECT_EQ(leiturasRegistros(), antes + 1);
    const QJsonObject corpo = service.lastRequest(u"POST"_s, kTabPontoManual).json().toObject();
    EXPECT_EQ(corpo.value("codigo_funcionario").toInteger(), 7);
    // The day comes from the fixed clock and the time from the picker.
    EXPECT_EQ(corpo.value("data_hora").toString(), u"2025-03-12 09:30:00"_s);
    // The imported punch and the manual one, 1 + 1.
    EXPECT_TRUE(waitUntil([&] { return tab->listaRegistros()->registrosModel()->rowCount() == 2; }));
    EXPECT_EQ(tab->contagem()->text(), u"2 registro(s)"_s);
    EXPECT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
}

// The bar is drawn again at every change of the tab; the silent check every
// 30 s changes it when a clock answers something new (here its serial
// number, then saved on the device). An open employee menu stays open across
// that, and the pick made after it still counts.
TEST_F(ControlePontoTabTest, TheEmployeeMenuStaysOpenWhileTheStatusCheckChangesTheTab) {
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 12)}, {u"08:00:00"_s}));
    ASSERT_NO_FATAL_FAILURE(abrir());
    ControlePontoTab *tab = entrar();
    ASSERT_TRUE(tab);
    // Counts how often the tab was drawn, the only outward sign that a redraw came while the menu
    // was open.
    QSignalSpy desenhos(tab, &ControlePontoTab::renderizado);
    std::optional<qsizetype> antes;
    int voltasDepois = 0;
    ASSERT_TRUE(escolherNoSeletor(tab, u"Ana Souza"_s, [&] {
        // First turn with the menu open: note the draws so far, give the clock a new serial number
        // and move time on by one check interval, which sets off the silent check. Doing this
        // before the menu showed would not test it.
        if (!antes) {
            antes = desenhos.count();
            portaria.setSerial(u"00014003750012345"_s);
            clock.advance(ControlePontoController::kIntervaloStatus);
            return false;
        }
        // The new serial shown and saved (the tab drawn again for each), and
        // one more turn for what those draws left behind.
        const bool mudou = service.count(u"POST"_s, kTabPontoDispositivos) == 1 && desenhos.count() >= *antes + 2 &&
                           !tab->controller()->state().verificandoStatus;
        // The counter moves only on turns where the change is complete. The first such turn makes
        // it 1 and still holds the pick back, the second makes it 2 and lets it go on.
        return mudou && ++voltasDepois >= 2;
    }));
    // The key is built from the employee's code, 7, and shows that the pick reached the state and
    // not just the button's text.
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->state().chaveSelecionada == u"cod:7"_s; }));
    EXPECT_EQ(tab->controller()->state().dispositivos.value(0).numeroSerie, u"00014003750012345"_s);
    ASSERT_TRUE(waitForPostedEvents());
    // The chips are read after the queued events have run, because the redraw held back by the
    // open menu comes once it has closed.
    const QStringList chips = chipsDispositivos(tab);
    EXPECT_EQ(chips.size(), 2) << "the bar is drawn once the menu closed";
    auto *seletor = tab->findChild<QToolButton *>(u"controlePontoSeletor"_s);
    ASSERT_TRUE(seletor);
    EXPECT_TRUE(seletor->text().startsWith(u"Ana Souza"_s)) << seletor->text().toStdString();
}

// HR's summary panel and the confirmation of an invalidation are for a user
// with full access or "funcionarios.gerenciar"; anybody else never asks for
// the summary, and still may reactivate.
TEST_F(ControlePontoTabTest, OnlyAnHrManagerGetsTheSummaryPanelAndTheConfirmation) {
    // One of the day's two punches invalidated, waiting for HR.
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 12)}, {u"08:00:00"_s, u"08:01:00"_s}));
    // Made straight on the service, so the punch is already invalidated when each user opens the
    // screen. It is the first one imported, so its id is 1 and it sits in row 0.
    SalesLocalDataSource::PontoStatusChange invalidacao;
    invalidacao.registroId = 1;
    invalidacao.status = u"INVALIDADO"_s;
    invalidacao.categoria = u"DUPLICATA"_s;
    ASSERT_TRUE(runTask(SalesLocalDataSource().alterarStatusPontoRegistro(invalidacao)));
    // One kind of user: whether access is full, the rights held, and whether that must make an HR
    // manager. The name goes into the failure messages, since the loop runs the same checks for
    // each.
    struct Caso {
        const char *nome;
        bool acessoTotal;
        QStringList direitos;
        bool gestor;
    };
    const Caso casos[] = {
        {"full access", true, {}, true},
        {"funcionarios.gerenciar", false, {QString(permission::kFuncionariosGerenciar)}, true},
        {"neither", false, {u"nav.operacoes"_s}, false},
    };
    for (const Caso &caso : casos) {
        // Set before the screen is built, because what the tab loads and which actions its rows
        // offer depend on the user.
        permissionServiceProvider().setFromLogin(caso.acessoTotal, caso.direitos, true, u"operador"_s);
        // Emptied for each user, or the reads of the one before would be counted again.
        service.clearLog();
        ASSERT_NO_FATAL_FAILURE(abrir());
        ControlePontoTab *tab = entrar();
        ASSERT_TRUE(tab) << caso.nome;
        // For a user without the rights the load ends without a summary, so queued work gets its
        // chance to run before the zero below is trusted.
        EXPECT_TRUE(waitForPostedEvents());
        EXPECT_EQ(service.count(u"GET"_s, kTabPontoResumo), caso.gestor ? 1 : 0) << caso.nome;
        const QList<PontoRhInvalidacaoPanel *> paineis = tab->findChildren<PontoRhInvalidacaoPanel *>();
        // Without the rights the panel is not built at all; a hidden one would be found here and
        // fail.
        EXPECT_EQ(paineis.size(), caso.gestor ? 1 : 0) << caso.nome;
        if (caso.gestor && !paineis.isEmpty()) {
            EXPECT_TRUE(paineis.first()->isVisible()) << caso.nome;
        }
        const QStringList acoes = tab->listaRegistros()->acoesMostradas(0);
        EXPECT_EQ(acoes.contains(u"Confirmar invalidacao"_s), caso.gestor) << caso.nome;
        EXPECT_TRUE(acoes.contains(u"Reativar batida"_s)) << caso.nome;
        // The old screen and its pending events go before the next user is set, so nothing of it
        // reads the new rights or adds to the new log.
        screen.reset();
        pumpEvents();
    }
}

// A period whose answer fills its limit says the list and the totals may be
// short, and the report asks before going on; a period within it says nothing.
TEST_F(ControlePontoTabTest, APeriodCutAtItsLimitSaysSoAndTheReportAsksFirst) {
    QStringList horas;
    // One punch a minute from 06:00, the last of the 250 at 10:09, so no two of a day share a
    // time.
    for (int i = 0; i < 250; ++i) {
        horas.append(QTime(6, 0).addSecs(60 * i).toString(u"HH:mm:ss"_s));
    }
    // Two days of 250 make 500, and today's single punch brings the week to 501, one more than the
    // read may return.
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 10), QDate(2025, 3, 11)}, horas));
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 12)}, {u"08:00:00"_s}));
    ASSERT_NO_FATAL_FAILURE(abrir());
    ControlePontoTab *tab = entrar();
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->avisoPeriodoCortado()->isVisible()) << "one punch today";

    auto *semana = tab->findChild<QPushButton *>(u"controlePontoPeriodo_semana"_s);
    ASSERT_TRUE(semana);
    clickThroughWindow(semana);
    ASSERT_TRUE(waitUntil([&] { return tab->avisoPeriodoCortado()->isVisible(); }));
    EXPECT_EQ(service.lastRequest(u"GET"_s, kTabPontoRegistros).query.queryItemValue(u"limit"_s), u"500"_s);
    EXPECT_EQ(tab->avisoPeriodoCortado()->text(),
              u"Periodo com muitos registros: a lista, os totais e o relatorio podem estar incompletos. "
              u"Escolha um periodo menor."_s);
    // The count shows what was read, 500, not the 501 the service holds, which is why the notice
    // is needed.
    EXPECT_EQ(tab->contagem()->text(), u"500 registro(s)"_s);
    EXPECT_TRUE(semana->isChecked());

    auto *relatorio = tab->findChild<QToolButton *>(u"controlePontoRelatorio"_s);
    ASSERT_TRUE(relatorio);
    clickThroughWindow(relatorio);
    // The question has to be on screen to be answered; cancelling it must end the report.
    ASSERT_NO_FATAL_FAILURE(answerRoute(u"Continuar"_s, u"Cancelar"_s));
    // A dialog that opened in spite of the cancel would come through queued events, so they run
    // before the screen is searched for one.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "cancelled: no employee picker, no preview";

    auto *hoje = tab->findChild<QPushButton *>(u"controlePontoPeriodo_hoje"_s);
    ASSERT_TRUE(hoje);
    clickThroughWindow(hoje);
    // The notice belongs to the period shown: a shorter one takes it away again without the tab
    // being reopened.
    EXPECT_TRUE(waitUntil([&] { return !tab->avisoPeriodoCortado()->isVisible(); }));
    EXPECT_EQ(tab->contagem()->text(), u"1 registro(s)"_s);
}

// "Dispositivos" opens its page over the screen in the window's router;
// once it is popped, HR is still on "Controle de Ponto" with the same tab,
// which loads everything again, and the employees' list was not reset.
TEST_F(ControlePontoTabTest, ComingBackFromTheDevicesPageKeepsTheTabAndLoadsItAgain) {
    ASSERT_NO_FATAL_FAILURE(batidas({QDate(2025, 3, 12)}, {u"08:00:00"_s}));
    // Handed to the routed window and not kept in the fixture's own screen pointer. The helpers
    // that use that pointer, abrir() and entrar(), cannot serve here, so opening and clicking are
    // written out.
    auto *tela = new EmployeesScreen(AppScope::root(), argsDaTela());
    routed = std::make_unique<RoutedWindow>(tela);
    routed->resize(1280, 800);
    routed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(routed.get()));
    ASSERT_TRUE(waitUntil([&] { return tela->hasStarted() && tela->isVisible(); }));
    QTabBar *abas = tela->tabBar();
    QTest::mouseClick(routed->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      abas->mapTo(routed.get(), abas->tabRect(2).center()));
    ASSERT_TRUE(waitUntil([&] { return tela->controlePontoTab() && carregado(tela->controlePontoTab()); }));
    // Becomes null if the tab is destroyed, which is how a rebuilt tab would be noticed after the
    // return.
    const QPointer<ControlePontoTab> tab = tela->controlePontoTab();
    ASSERT_TRUE(waitForPostedEvents());
    // The counts before leaving. The employees' path is shared by the first tab's list and this
    // tab, so its total covers both.
    const int dispositivos = service.count(u"GET"_s, kTabPontoDispositivos);
    const int listas = service.count(u"GET"_s, u"/api/employees"_s);
    const int resumos = service.count(u"GET"_s, kTabPontoResumo);

    auto *abrirDispositivos = tab->findChild<QPushButton *>(u"controlePontoDispositivos"_s);
    ASSERT_TRUE(abrirDispositivos);
    EXPECT_EQ(abrirDispositivos->text(), u"Dispositivos"_s);
    clickThroughWindow(abrirDispositivos);
    // The page is made by the function given in the screen's arguments, so one entry means it was
    // opened once.
    ASSERT_TRUE(waitUntil([&] { return paginasDispositivos.size() == 1 && paginasDispositivos.first() &&
                                       paginasDispositivos.first()->isVisible(); }));
    EXPECT_FALSE(tela->isVisible()) << "the page covers the screen";

    ASSERT_TRUE(FullPageRoute::pop(paginasDispositivos.first()));
    // The screen was covered, not closed; the reload is looked at after it shows again and the
    // queued events have run.
    ASSERT_TRUE(waitUntil([&] { return tela->isVisible(); }));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(tela->tabBar()->currentIndex(), 2) << "not sent back to the first tab";
    ASSERT_TRUE(tab) << "the tab was not rebuilt";
    EXPECT_EQ(tela->controlePontoTab(), tab.data());
    EXPECT_TRUE(tab->isVisible());
    // The summary is the full load's last read.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kTabPontoResumo) == resumos + 1; }));
    ASSERT_TRUE(waitUntil([&] { return tab && carregado(tab); }));
    EXPECT_EQ(service.count(u"GET"_s, kTabPontoDispositivos), dispositivos + 1) << "one full load";
    // A reset of the first tab would read its list again and make this two more, not one.
    EXPECT_EQ(service.count(u"GET"_s, u"/api/employees"_s), listas + 1) << "only the tab's own employee read";
    EXPECT_EQ(tab->listaRegistros()->registrosModel()->rowCount(), 1);
}
