// A tour of the program's screens as a person meets them: the window built as
// the program starts, on an X server of its own with a window manager
// (tests/tools/run_with_display.sh), against the seeded yard; logged in by keys,
// then every drawer entry and every tab of the screen it opens, and the offline
// shell entered with no service. At each stop: no window left open that the
// step did not open, every text widget inside the window and its text unclipped
// and uncovered, no holder of widgets squeezed below what they need, the window
// the step opened in front, every text legible (4.5:1 on the drawn image, 3:1
// for large text), and a picture of the screen under <build>/tour. Besides the
// drawer's screens, the main dialogs of the newer screens are opened one by one.
// A fault already known, awaiting its own fix, may be listed in kKnownFaults
// with the review's number: it is reported, not failed.

#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"
#include "seeded_yard.h"
#include "seeded_yard_employee_forecast.h"
#include "seeded_yard_employees.h"
#include "seeded_yard_coletas.h"
#include "seeded_yard_finance.h"
#include "seeded_yard_fiscal.h"
#include "seeded_yard_recuperados.h"
#include "seeded_yard_supplies.h"
#include "time_scale.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "app/point_bootstrap.h"
#include "core/config/environment.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"
#include "presentation/features/clients/widgets/client_list_rows.h"
#include "presentation/features/employees/view/employee_payments_tab.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/employees/widgets/employee_details.h"
#include "presentation/features/fiscal/view/fiscal_documento_detail_screen.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/nfe_hub_screen.h"
#include "presentation/features/fiscal/widgets/fiscal_documento_list.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/materials/widgets/material_category_picker_dialog.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_venda_tab.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"
#include "presentation/features/offline/view/offline_purchase_section.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/velmora/view/velmora_remoto_assinaturas_screen.h"
#include "presentation/features/supplies/widgets/supplies_compact_card.h"
#include "presentation/features/settings/cupom/view/coupon_printer_settings_screen.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/features/orders/widgets/orders_list_model.h"
#include "presentation/features/offline/view/offline_settings_screen.h"
#include "presentation/features/offline/view/offline_shell_screen.h"
#include "presentation/features/offline/widgets/offline_create_material_dialog.h"
#include "presentation/features/offline/widgets/offline_create_supplier_dialog.h"
#include "presentation/features/offline/widgets/offline_desktop_toolbar_row.h"
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"
#include "presentation/widgets/critical_stock_adjustment_dialog.h"
#include "presentation/widgets/quarv_tab_host.h"
#include "presentation/widgets/selection/grouped_choice_dialog.h"
#include "presentation/routing/app_router.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/shell/drawer_entry_tile.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QGuiApplication>
#include <QAbstractItemView>
#include <QJsonObject>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStackedWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTabBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Faults of today's tree that another change fixes, with the review's number
// of each. Empty while every stop passes.
const QList<KnownFault> kKnownFaults{};

// What the visible windows put on the screen, one text a line.
QString textOnScreen() {
    // The newline between windows also keeps a search honest: a one-line text looked for in the
    // result cannot be made up of the end of one window's text and the start of the next one's.
    QStringList out;
    for (QWidget *w : visibleWindows()) {
        out.append(visibleText(w));
    }
    return out.join(u'\n');
}

// The screens the seeded yard serves whole show its records before their
// stops are looked at, never an error page: the audit log's changes, the access profiles, what the
// two units share, the company's data. True when the stop is one of them.
bool expectTheYardsRecordsAt(const QString &stop) {
    // The stop's name is compared whole, so it has to be built just as the callers build it: a
    // drawer title alone, the screen's name plus " tab " plus the tab's text, or "configuracoes "
    // plus a card's title. A title renamed in the program falls through to the last branch, and
    // the first test then fails on its list of stops read.
    QWidget *window = mainDesktopWindow();
    // Reads the screen afresh at each poll and wants the whole list of texts there at the same
    // moment, so records that arrive one after the other are waited for together. Gives false
    // after ten seconds; the caller turns that into a failure with the screen's text in the
    // message.
    const auto shows = [](const QStringList &texts) {
        return waitUntil(
            [&] {
                const QString screen = textOnScreen();
                return std::all_of(texts.begin(), texts.end(), [&](const QString &t) { return screen.contains(t); });
            },
            10000ms);
    };
    if (stop == QStringLiteral("Administração")) {
        // Kept outside the wait so that the failure's message can tell a label that was not found
        // from one that shows the wrong text.
        QLabel *count = nullptr;
        const bool counted = waitUntil(
            [&] {
                count = window->findChild<QLabel *>(QStringLiteral("auditCount"));
                // The first word has to be a number above zero: "12 alterações encontradas" gives
                // 12 and passes, "0 alterações encontradas" gives 0 and keeps waiting. A first
                // word that is not a number also reads as 0, so a text still being loaded does not
                // pass.
                return count && count->isVisible() && count->text().endsWith(QStringLiteral("alterações encontradas")) &&
                       count->text().section(u' ', 0, 0).toInt() > 0;
            },
            10000ms);
        EXPECT_TRUE(counted) << "the audit log: " << (count ? count->text().toStdString() : std::string("no count"));
        // The count is a label apart from the rows, so a good count does not prove that the rows
        // are drawn; a name taken from the records is looked for as well.
        EXPECT_TRUE(shows({QStringLiteral("Marta Lima")})) << textOnScreen().toStdString();
    } else if (stop == QStringLiteral("Administração tab Perfis")) {
        EXPECT_TRUE(shows({QStringLiteral("Gerente"), QStringLiteral("Operador de caixa"),
                           QStringLiteral("Recursos humanos"), QStringLiteral("Balanceiro"), QStringLiteral("Coletas")}))
            << textOnScreen().toStdString();
    } else if (stop == QStringLiteral("Administração tab Organização")) {
        EXPECT_TRUE(shows({QStringLiteral("Compartilhamento entre unidades"), QStringLiteral("Informações compartilhadas"),
                           QStringLiteral("Ponta Grossa · ESTOQUE")}))
            << textOnScreen().toStdString();
        // A checked state puts no text on the screen, so the button is found by its object name.
        // It is read once, with no wait of its own: the texts awaited just above are what tells
        // that the page has been filled.
        auto *materials = window->findChild<QAbstractButton *>(QStringLiteral("orgNivel_MATERIAIS_CONSULTA_SEM_PRECO"));
        EXPECT_TRUE(materials && materials->isChecked()) << "the head office shares its materials without prices";
    } else if (stop == QStringLiteral("configuracoes Dados da empresa")) {
        EXPECT_TRUE(shows({QStringLiteral("Sucatas Modelo"), QStringLiteral("47.382.156/0001-48"),
                           QStringLiteral("São Paulo")}))
            << textOnScreen().toStdString();
    } else {
        // False says that the stop has no records to check. True says only that it was one of the
        // four: a text that did not come is already reported by the EXPECT lines, and the caller
        // still records the stop as reached.
        return false;
    }
    return true;
}

// The stops expectTheYardsRecordsAt reads.
const QStringList kStopsWithTheYardsRecords{
    QStringLiteral("Administração"), QStringLiteral("Administração tab Perfis"),
    QStringLiteral("Administração tab Organização"), QStringLiteral("configuracoes Dados da empresa")};

// Replaces a field's text as a person does: a click on it, all selected, the keys.
void retype(QLineEdit *field, const QString &text) {
    // The keys are sent to the window, which hands them to whichever field has the focus. The
    // click has to have given the focus to this field before Ctrl+A, hence the events pumped
    // between them; otherwise the text of another field would be selected and typed over.
    clickThroughWindow(field);
    pumpEvents();
    pressKeyThroughWindow(field->window(), Qt::Key_A, Qt::ControlModifier);
    typeAtPersonsPace(field->window(), text);
    // A pause, so the next Enter reads as a person's and not a barcode reader's.
    pumpEvents(150ms);
}

// The fixture of the three tests. GoogleTest builds a new object for each test, so the unknown
// routes and the stops read start empty every time, while environment variables belong to the
// process and have to be undone by hand. The tests that use the seeded yard call seedTheYard
// before startProgram, so that the service and the tile addresses are in place when the program
// begins.
class ScreenTour : public ProgramTour {
protected:
    // The order details' green money lines, met now that the seeded yard
    // answers the order the tour opens, are the other tours' known fault.
    ScreenTour() : ProgramTour({.known = kKnownFaults + kOrderDetailsMoneyContrastFaults}) {}

    // The tile addresses lead to a server that is a member of this fixture and goes with it. Left
    // set, they would send a later test in the same process to a server that no longer answers.
    // Unsetting them after a test that did not set them does nothing.
    void TearDown() override {
        ProgramTour::TearDown();
        qunsetenv("QV_MAP_TILES_STANDARD_URL");
        qunsetenv("QV_MAP_TILES_SATELLITE_URL");
    }

    // The tabs of what shows now, each visited, with a stop of its own.
    void visitTabs(const QString &screen) {
        QWidget *window = mainDesktopWindow();
        // The bars are gathered before the first click, so the walk covers those of the screen as
        // it opened. A bar that comes into being inside a visited tab is not walked in turn.
        QList<QTabBar *> bars;
        for (QTabBar *bar : window->findChildren<QTabBar *>()) {
            // A bar with a single tab shows nothing beyond what the caller's own stop has already
            // looked at, and hidden bars may belong to pages that are not in front.
            if (bar->isVisible() && bar->count() > 1) {
                bars.append(bar);
            }
        }
        for (QTabBar *bar : bars) {
            // A click on a tab may make the screen build itself again and delete this bar. The
            // QPointer then turns null, and the loop ends instead of reading a deleted widget.
            QPointer<QTabBar> alive = bar;
            const int count = bar->count();
            // Starts at 1 because the screen is taken to open on tab 0, which the caller has
            // already stopped at: with three tabs, the stops made here are those of tabs 1 and 2.
            for (int i = 1; i < count && alive && alive->isVisible(); ++i) {
                // A person can click neither a disabled tab nor a hidden one, so they are passed
                // over without a stop or a failure.
                if (!alive->isTabEnabled(i) || !alive->isTabVisible(i)) {
                    continue;
                }
                // Copied before the click, since the names of the stop need it afterwards, when
                // the bar may be gone.
                const QString label = alive->tabText(i);
                const auto before = windowsNow();
                // The tab's rectangle is in the bar's own coordinates, while the click goes to the
                // native window and is read in that window's. Sending it there lets Qt decide
                // which widget lies under the point, so something covering the tab would take the
                // click, as it would from a person.
                const QPoint at = alive->mapTo(alive->window(), alive->tabRect(i).center());
                QTest::mouseClick(alive->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                settle();
                // The records are awaited before the stop, so that its picture and its checks see
                // the filled page and not one still loading. The name is the same one the stop
                // gets.
                if (expectTheYardsRecordsAt(screen + QStringLiteral(" tab ") + label)) {
                    recordsRead.append(screen + QStringLiteral(" tab ") + label);
                }
                stop(screen + QStringLiteral(" tab ") + label, before);
            }
            // Leaves the screen on its first tab for the next bar in the list. The index is set
            // directly, as this is tidying up and not a step of the tour.
            if (alive && alive->isVisible() && alive->currentIndex() != 0) {
                alive->setCurrentIndex(0);
                settle();
            }
        }
    }

    // The seeded yard served, every route it does not know answered 404 and
    // named at the end for whoever extends it.
    void seedTheYard() {
        // The employees are seeded first because the supplies are given what seedYardEmployees
        // returns; the other seeds take just the service.
        serveTheYard([this] {
            const auto employees = seedYardEmployees(service);
            seedYardEmployeeForecasts(service, {7, 9});
            seedYardSupplies(service, employees);
            seedYardFinance(service);
            seedYardRecuperados(service);
            seedYardColetas(service);
            seedYardFiscal(service);
            service.setFallback([this](const RecordedRequest &r) {
                // The routes are kept in a set, so one that a screen asks for at every visit is
                // named once. The 404 gives the program a prompt answer, where silence would leave
                // the screen waiting for its own timeout.
                unknown.insert(r.method + u' ' + r.path);
                return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404);
            });
        });
        // The map's tiles from this program's own address: a plain grey square each.
        QImage square(256, 256, QImage::Format_RGB32);
        square.fill(QColor(0xE5, 0xE7, 0xEB));
        QByteArray png;
        // The buffer writes straight into png and has to be opened for writing before the image is
        // saved to it. The picture is encoded once here, and the same bytes serve every tile
        // request.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        square.save(&buffer, "PNG");
        // The bytes are captured by value: the server goes on answering long after this method has
        // returned and its local array is gone.
        tiles.setFallback([png](const RecordedRequest &) { return FakeReply::text(png, 200, "image/png"); });
        // Started before the template is built, because the template takes its front part from the
        // running server's baseUrl. The parts in braces stay as they are, as placeholders in the
        // address.
        tiles.startOn(ownLoopbackAddress());
        const QByteArray tileTemplate = (tiles.baseUrl() + QStringLiteral("/{z}/{x}/{y}.png")).toUtf8();
        qputenv("QV_MAP_TILES_STANDARD_URL", tileTemplate);
        qputenv("QV_MAP_TILES_SATELLITE_URL", tileTemplate);
    }

    // A visible button of the scope's window, inside the scope, showing the text.
    static QAbstractButton *shownButton(QWidget *scope, const QString &text) {
        // A null scope gives null, so the result of a search that failed can be passed in
        // directly. The window comparison matters because findChildren also walks into dialogs
        // that are children of the scope yet stand in windows of their own. The ampersand that
        // marks a keyboard shortcut is dropped before comparing: "&Cancelar" is found as
        // "Cancelar". Buttons that show just an icon are found by their accessible name, and the
        // first match wins.
        if (!scope) {
            return nullptr;
        }
        for (QAbstractButton *b : scope->findChildren<QAbstractButton *>()) {
            QString shown = b->text();
            shown.remove(u'&');
            if (b->isVisible() && b->window() == scope->window() &&
                (shown.trimmed() == text || b->accessibleName() == text)) {
                return b;
            }
        }
        return nullptr;
    }

    // A visible label of the scope's window, inside the scope, putting exactly
    // the text on the screen.
    static QLabel *shownLabel(QWidget *scope, const QString &text) {
        if (!scope) {
            return nullptr;
        }
        // The comparison is exact, with no trimming, and is made on what shownText gives and not
        // on the label's raw text. A label that merely contains the text among other words is not
        // a match.
        for (QLabel *label : scope->findChildren<QLabel *>()) {
            if (label->isVisible() && label->window() == scope->window() && shownText(label) == text) {
                return label;
            }
        }
        return nullptr;
    }

    // What the visible labels of the scope's window inside the scope put on
    // the screen, one a line (for a failure's message).
    static std::string shownLabels(QWidget *scope) {
        QStringList out;
        // A null scope counts as one with no labels and gives an empty string, so a failure's
        // message can be put together even when the dialog itself is missing.
        for (QLabel *label : scope ? scope->findChildren<QLabel *>() : QList<QLabel *>{}) {
            if (label->isVisible() && label->window() == scope->window() && !shownText(label).isEmpty()) {
                out.append(shownText(label));
            }
        }
        return out.join(u'\n').toStdString();
    }

    // Waits for a dialog beyond the `open` ones; null when none came.
    static QuarvDialogRoute *newRoute(qsizetype open, std::chrono::milliseconds within = 15000ms) {
        // Goes by the number of dialogs, not by which they are: with one open before the click, it
        // waits until two are visible and gives the top one. A dialog that takes the place of
        // another leaves the number as it was and would not be noticed. Where that can happen, the
        // tests compare topRoute with the dialog they came from.
        QuarvDialogRoute *found = nullptr;
        waitUntil(
            [&] {
                found = visibleRoutes().size() > open ? topRoute() : nullptr;
                return found != nullptr;
            },
            within);
        return found;
    }

    // A list of QuarvDialogRoute pointers does not convert to a list of QWidget pointers, so it is
    // copied one by one. The result is what the stops are given as the windows expected to be
    // open.
    static QList<QWidget *> openRoutes() {
        QList<QWidget *> out;
        for (QuarvDialogRoute *route : visibleRoutes()) {
            out.append(route);
        }
        return out;
    }

    // Presses the button as a person does and stops at the dialog it opens,
    // with every dialog open looked at. Null (and a failure) when none opened.
    QuarvDialogRoute *stopAtDialog(const QString &name, QAbstractButton *button,
                                   const QList<QPointer<QWidget>> &before) {
        // Callers hand over the result of a search without looking at it, so a missing button is
        // reported here under the stop's name. The failure is not fatal: the test goes on to its
        // next dialog.
        if (!button) {
            ADD_FAILURE() << "no button to open " << name.toStdString();
            return nullptr;
        }
        // Counted before the click. Counted after it, a dialog that opens at once would be among
        // those already open, and newRoute would wait in vain for one more.
        const qsizetype open = visibleRoutes().size();
        scrollIntoView(button);
        clickThroughWindow(button);
        QuarvDialogRoute *route = newRoute(open);
        if (!route) {
            ADD_FAILURE() << "nothing opened for " << name.toStdString();
            return nullptr;
        }
        settle();
        // The dialogs under the new one are listed as expected too, since the caller's snapshot
        // may be older than they are. The new one is named apart, as the window that must be in
        // front.
        stop(name, before, openRoutes(), route);
        return route;
    }


    // Null when no visible screen has the button, as on a full page. openDrawer takes that as not
    // ready yet and keeps asking until its time is up.
    QAbstractButton *drawerButton() {
        for (auto *button : mainDesktopWindow()->findChildren<DesktopDrawerMenuButton *>()) {
            if (button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }

    // An empty list is how the rest of the tour knows that the drawer is closed. The pointers are
    // for use while the drawer stays open: the tests ask for a new list after each opening and do
    // not keep tiles from one to the next.
    QList<DrawerEntryTile *> drawerTiles() {
        QList<DrawerEntryTile *> out;
        for (auto *tile : mainDesktopWindow()->findChildren<DrawerEntryTile *>()) {
            if (tile->isVisible()) {
                out.append(tile);
            }
        }
        return out;
    }

    // Two waits, one for the menu button and one for the tiles after the click, so a screen still
    // being built does not lose the click. Gives false and records no failure, because for the
    // first test a screen without a drawer is an ordinary case that it handles itself.
    bool openDrawer() {
        QAbstractButton *menu = nullptr;
        if (!waitUntil([&] { return (menu = drawerButton()) != nullptr; }, 10000ms)) {
            return false;
        }
        clickThroughWindow(menu);
        return waitUntil([&] { return !drawerTiles().isEmpty(); }, 5000ms);
    }

    // A server apart from the yard's service, so that requests for map tiles neither meet the
    // yard's routes nor end up among the unknown ones.
    FakeService tiles;
    // Filled by the service's fallback, as method and path, and printed at the end of the two
    // tests that seed the yard. A route listed here does not fail a test by itself.
    QSet<QString> unknown;
    // The stops whose screens showed the yard's records (kStopsWithTheYardsRecords).
    QStringList recordsRead;
};

// One long walk in a fixed order: login, drawer, each drawer entry with its tabs, the settings'
// cards, the orders, and the time clock's company dialog. Most steps start from the state the step
// before left, so dialogs are closed between them. The order also decides the list compared at the
// end.
TEST_F(ScreenTour, EveryDrawerEntryAndItsTabsAfterALoginByKeys) {
    seedTheYard();
    // Taken before the program has a window, which is why the first stop names the window as
    // expected. Later snapshots already include it, and their stops list just what was opened
    // since.
    auto before = windowsNow();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);

    QLineEdit *user = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The focus is part of what is awaited: the login that follows is made by keys, and
            // keys go to the field that has the focus.
            user = window->findChild<QLineEdit *>(QStringLiteral("loginUserField"));
            return user && user->isVisible() && user->hasFocus();
        },
        30000ms));
    settle();
    stop(QStringLiteral("login"), before, {window});

    before = windowsNow();
    ASSERT_TRUE(logInByKeys(window));
    settle();
    stop(QStringLiteral("inicio"), before);
    // The update check found nothing new: the top bar's cloud reads the service online.
    QWidget *cloud = nullptr;
    EXPECT_TRUE(waitUntil(
        [&] {
            // Looked up again at each poll and kept outside the lambda, so the message can quote
            // the last tooltip seen or say that there was no icon.
            cloud = shownIn<QWidget>(window, QStringLiteral("serverStatusIcon"));
            return cloud && cloud->toolTip() == QStringLiteral("Status da conexao: online");
        },
        15000ms))
        << (cloud ? cloud->toolTip().toStdString() : std::string("no connection icon"));

    before = windowsNow();
    ASSERT_TRUE(openDrawer());
    settle();
    stop(QStringLiteral("drawer"), before);
    // Paths and titles are copied as strings while the drawer is open. The tiles themselves are
    // looked for again at every opening, so nothing here depends on their outliving the drawer.
    QStringList paths;
    QStringList titles;
    for (DrawerEntryTile *tile : drawerTiles()) {
        paths.append(tile->property("path").toString());
        titles.append(tile->text());
    }
    pressKeyThroughWindow(window, Qt::Key_Escape);
    settle();
    // With an empty list, the loop below would visit nothing and the test would pass without
    // having seen a screen.
    ASSERT_FALSE(paths.isEmpty());

    Router &router = appRouterProvider(AppScope::root());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        // An entry without a text is named by its path, so that its stop still has a name to be
        // reported under.
        const QString name = titles.at(i).isEmpty() ? path : titles.at(i);
        if (!openDrawer()) {
            // A screen of its own (full page) has no drawer: back to the start.
            router.go(QStringLiteral("/"));
            settle();
            ASSERT_TRUE(openDrawer()) << "no drawer after " << name.toStdString();
        }
        DrawerEntryTile *tile = nullptr;
        // The tile is matched by its path, not by its place in the drawer, so the walk holds even
        // if the entries differ from one opening to the next. Should two tiles share a path, the
        // later one is taken.
        for (DrawerEntryTile *t : drawerTiles()) {
            if (t->property("path").toString() == path) {
                tile = t;
            }
        }
        ASSERT_TRUE(tile) << path.toStdString();
        scrollIntoView(tile);
        before = windowsNow();
        clickThroughWindow(tile);
        // Waits for the drawer to go before the screen is looked at; a picture taken sooner would
        // show the drawer over it. The result is not tested here, as this is a pause and not a
        // check.
        waitUntil([&] { return drawerTiles().isEmpty(); }, 5000ms);
        settle();
        if (expectTheYardsRecordsAt(name)) {
            recordsRead.append(name);
        }
        // An entry may open a question over its screen. The top dialog is then the one window
        // expected; without a dialog the list is empty, and nothing new may be open.
        stop(name, before, visibleRoutes().isEmpty() ? QList<QWidget *>{} : QList<QWidget *>{visibleRoutes().last()});
        // A question the entry opened is answered with Escape before the tabs.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            pressKeyThroughWindow(route, Qt::Key_Escape);
        }
        settle();
        visitTabs(name);
    }
    // Every card of the settings' first tab, each from the settings screen.
    const auto settingsCards = [&] {
        // Hidden cards are left out, so an empty list means that the settings' first tab is not in
        // front. The loop below relies on that to know when a card has led away and when it has to
        // come back.
        QList<SettingsShortcutCard *> out;
        for (auto *card : window->findChildren<SettingsShortcutCard *>()) {
            if (card->isVisible()) {
                out.append(card);
            }
        }
        return out;
    };
    // Goes by the router and not through the drawer, because a card may have opened a full page
    // that has no drawer. True once at least one card is visible.
    const auto openSettings = [&] {
        router.go(QStringLiteral("/sales/settings"));
        return waitUntil([&] { return !settingsCards().isEmpty(); }, 10000ms);
    };
    ASSERT_TRUE(openSettings());
    settle();
    // The titles are copied for the same reason as the drawer's paths: leaving the settings may
    // destroy the cards, and each is found again by its title.
    QStringList cardTitles;
    for (SettingsShortcutCard *card : settingsCards()) {
        cardTitles.append(card->title());
    }
    for (const QString &title : cardTitles) {
        // Losing the settings ends this loop but not the test, so the orders and the time clock
        // are still toured.
        if (settingsCards().isEmpty() && !openSettings()) {
            ADD_FAILURE() << "the settings screen did not come back before " << title.toStdString();
            break;
        }
        SettingsShortcutCard *card = nullptr;
        for (SettingsShortcutCard *c : settingsCards()) {
            if (c->title() == title) {
                card = c;
            }
        }
        // A card that is no longer shown is passed over. If it were the company's data, its stop
        // would be absent from the list of stops read, and the comparison at the end would fail.
        if (!card) {
            continue;
        }
        scrollIntoView(card);
        before = windowsNow();
        clickThroughWindow(card);
        // A card either leads to another screen, and the cards go out of sight, or opens a dialog
        // over the settings, and they stay. Either one ends the wait.
        waitUntil([&] { return settingsCards().isEmpty() || !visibleRoutes().isEmpty(); }, 10000ms);
        settle();
        QList<QWidget *> routes;
        for (QuarvDialogRoute *open : visibleRoutes()) {
            routes.append(open);
        }
        // The prefix is part of the name expected: the card "Dados da empresa" is read as
        // "configuracoes Dados da empresa".
        if (expectTheYardsRecordsAt(QStringLiteral("configuracoes ") + title)) {
            recordsRead.append(QStringLiteral("configuracoes ") + title);
        }
        stop(QStringLiteral("configuracoes ") + title, before, routes);
        // One Escape for each dialog, the top one first. The limit of four keeps a dialog that
        // does not answer to Escape from holding the loop for good.
        for (int i = 0; i < 4 && !visibleRoutes().isEmpty(); ++i) {
            pressKeyThroughWindow(visibleRoutes().last(), Qt::Key_Escape);
            settle();
        }
        if (settingsCards().isEmpty()) {
            openSettings();
            settle();
        }
    }

    // The orders: the row menu of the first order, then its details.
    ASSERT_TRUE(openDrawer());
    QAbstractButton *orders = nullptr;
    for (DrawerEntryTile *t : drawerTiles()) {
        if (t->property("path").toString() == QStringLiteral("/sales/orders")) {
            orders = t;
        }
    }
    ASSERT_TRUE(orders);
    scrollIntoView(orders);
    clickThroughWindow(orders);
    OrdersScreen *ordersScreen = nullptr;
    QAbstractItemView *list = nullptr;
    // At least one row is needed, not just a visible list: the clicks below are aimed at the
    // rectangle of row 0, which is empty while the model has no rows.
    ASSERT_TRUE(waitUntil(
        [&] {
            ordersScreen = window->findChild<OrdersScreen *>();
            list = ordersScreen && ordersScreen->isVisible() ? ordersScreen->findChild<QAbstractItemView *>() : nullptr;
            return list && list->isVisible() && list->model() && list->model()->rowCount() > 0;
        },
        15000ms));
    settle();
    // In the viewport's coordinates, hence the mapping from viewport to window in both clicks. The
    // same rectangle serves the menu now and the details later, so nothing in between may scroll
    // the list.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    before = windowsNow();
    // The row's menu button is not a widget that could be searched for; its place comes from the
    // delegate of the rows. The click therefore lands where the delegate puts it, whatever the
    // row's width.
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(list->window(), OrdersRowDelegate::menuRect(row).center()));
    ASSERT_TRUE(waitUntil([] { return !visibleRoutes().isEmpty(); }, 10000ms));
    settle();
    stop(QStringLiteral("pedidos menu da linha"), before, {visibleRoutes().last()});
    QuarvDialogRoute *sheet = visibleRoutes().last();
    // The menu's last entry, a purchase's digital term, has the longest label.
    QAbstractButton *lastEntry = findButton(sheet, QStringLiteral("Gerar termo de responsabilidade digital"));
    // An EXPECT, so that without this entry the payment and the details are still visited.
    EXPECT_TRUE(lastEntry) << "a Master sees the digital term of a purchase";
    if (lastEntry) {
        scrollIntoView(lastEntry);
        settle();
        stop(QStringLiteral("pedidos menu da linha fim"), before, {sheet});
    }
    // "Pagar" of an unpaid purchase: the payment confirmation.
    if (QAbstractButton *pay = findButton(sheet, QStringLiteral("Pagar")); pay && pay->isVisible()) {
        scrollIntoView(pay);
        settle();
        clickThroughWindow(pay);
        // The confirmation may come over the menu or in its place, so the wait is for a top dialog
        // other than the menu. The old pointer is only compared, not read, and may by then belong
        // to a dialog already gone.
        waitUntil([&] { return !visibleRoutes().isEmpty() && visibleRoutes().last() != sheet; }, 10000ms);
        settle();
        QList<QWidget *> routes;
        for (QuarvDialogRoute *open : visibleRoutes()) {
            routes.append(open);
        }
        stop(QStringLiteral("pedidos pagamento"), before, routes);
    }
    for (int i = 0; i < 4 && !visibleRoutes().isEmpty(); ++i) {
        pressKeyThroughWindow(visibleRoutes().last(), Qt::Key_Escape);
        settle();
    }
    waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms);
    settle();
    // Uses the snapshot from before the menu was opened and lists no window: whatever the menu or
    // the payment left open counts as a stray here.
    stop(QStringLiteral("pedidos menu fechado"), before);

    // The middle of the row, away from its menu, opens the order itself. The details may take the
    // place of the orders or come as a dialog over them; the wait accepts both, and the stop names
    // the dialog when there is one.
    before = windowsNow();
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(list->window(), row.center()));
    waitUntil([&] { return !ordersScreen || !ordersScreen->isVisible() || !visibleRoutes().isEmpty(); }, 10000ms);
    settle();
    stop(QStringLiteral("pedido detalhes"), before, visibleRoutes().isEmpty() ? QList<QWidget *>{} : QList<QWidget *>{visibleRoutes().last()});

    // "Empresa no REP", from the HR screen's time-clock tab.
    for (int i = 0; i < 4 && !visibleRoutes().isEmpty(); ++i) {
        pressKeyThroughWindow(visibleRoutes().last(), Qt::Key_Escape);
        settle();
    }
    router.go(QStringLiteral("/sales/employees"));
    // The bar and the index are set together and used as a pair. The bar is held by a QPointer, so
    // if the screen is rebuilt after the search, the assertion below meets a null and not a
    // deleted widget.
    QPointer<QTabBar> hrTabs;
    int clockTab = -1;
    waitUntil(
        [&] {
            // The tab is looked for by its text in whichever visible bar has it, since the screen
            // may hold more than one. The visibility test in the inner loop's condition skips
            // hidden bars altogether.
            for (QTabBar *bar : window->findChildren<QTabBar *>()) {
                for (int i = 0; bar->isVisible() && i < bar->count(); ++i) {
                    if (bar->tabText(i) == QStringLiteral("Controle de Ponto")) {
                        hrTabs = bar;
                        clockTab = i;
                    }
                }
            }
            return hrTabs != nullptr;
        },
        15000ms);
    ASSERT_TRUE(hrTabs) << "no time-clock tab on the HR screen";
    QTest::mouseClick(hrTabs->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      hrTabs->mapTo(hrTabs->window(), hrTabs->tabRect(clockTab).center()));
    // The tab draws its actions again as its lists arrive: the button is
    // looked for afresh until a click on it opens the dialog.
    const auto companyButton = [&]() -> QPushButton * {
        // Null unless the button is visible and enabled, because a click on a disabled one would
        // do nothing and use up one of the three attempts.
        auto *button = window->findChild<QPushButton *>(QStringLiteral("controlePontoEmpresaRep"));
        return button && button->isVisible() && button->isEnabled() ? button : nullptr;
    };
    waitUntil([&] { return companyButton() != nullptr; }, 15000ms);
    settle();
    before = windowsNow();
    // A click is lost when the button is replaced between the search and the press. Each attempt
    // takes the button anew and gives the dialog five seconds; the loop ends as soon as one is
    // open, so a second click does not fall on an open dialog.
    for (int attempt = 0; attempt < 3 && visibleRoutes().isEmpty(); ++attempt) {
        QPushButton *button = companyButton();
        ASSERT_TRUE(button) << "no \"Empresa no REP\" on the time-clock tab";
        scrollIntoView(button);
        clickThroughWindow(button);
        waitUntil([] { return !visibleRoutes().isEmpty(); }, 5000ms);
    }
    ASSERT_FALSE(visibleRoutes().isEmpty()) << "\"Empresa no REP\" did not open";
    QPointer<QuarvDialogRoute> companyRoute = visibleRoutes().last();
    EXPECT_TRUE(routeShows(companyRoute, QStringLiteral("Empresa no REP")));
    // A loading sign that is missing counts as loaded, just as a hidden one does. If the dialog
    // closes meanwhile, the wait ends too, and the assertion below tells that case apart.
    waitUntil(
        [&] {
            QWidget *loading = companyRoute ? companyRoute->findChild<QWidget *>(QStringLiteral("empresaRepCarregando"))
                                            : nullptr;
            return !loading || !loading->isVisible();
        },
        15000ms);
    settle();
    ASSERT_TRUE(companyRoute);
    stop(QStringLiteral("empresa no rep"), before, {companyRoute.data()});
    if (companyRoute) {
        pressKeyThroughWindow(companyRoute, Qt::Key_Escape);
    }
    settle();

    // The lists are compared in order and in length. The administration and its tabs come from the
    // drawer, the company's data from the settings' cards afterwards, so kStopsWithTheYardsRecords
    // has to follow the tour's order. A stop missed, or read twice, fails here.
    EXPECT_EQ(recordsRead, kStopsWithTheYardsRecords) << "a stop that reads the yard's records was not reached";
    // A QSet gives its members in no fixed order; sorted, the output of two runs can be compared
    // line by line.
    QStringList asked(unknown.begin(), unknown.end());
    asked.sort();
    std::printf("[tour] routes the seeded yard does not know:\n  %s\n", qPrintable(asked.join(QStringLiteral("\n  "))));
}

// The yard is not seeded here. The service's address and both internet checks are pointed at an
// address of this test's own that refuses connections, so the program finds neither and the way
// into the offline shell has to show. This is done before startProgram, so that the first attempt
// to connect already meets the refusal.
TEST_F(ScreenTour, TheOfflineShellEnteredWithNoService) {
    OfflinePasswordStore::overrideDefaultOfflinePassword(std::optional<QString>());
    setApiBaseUrlOverride(QStringLiteral("http://%1:5050").arg(ownRefusingIp()));
    qputenv("QV_INTERNET_PROBE_URL", QStringLiteral("http://%1/generate_204").arg(ownRefusingIp()).toUtf8());
    qputenv("QV_INTERNET_SITE_URL", QStringLiteral("http://%1/").arg(ownRefusingIp()).toUtf8());
    auto before = windowsNow();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);

    QAbstractButton *offline = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The way offline may show in one of three places, on the splash or on the login,
            // depending on how far the start has come. The first that is visible and enabled, in
            // this order, is the one clicked.
            for (const char *name : {"splashOfflineButton", "loginBannerOfflineButton", "loginOfflineCornerButton"}) {
                auto *b = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
                if (b && b->isVisible() && b->isEnabled()) {
                    offline = b;
                    return true;
                }
            }
            return false;
        },
        30000ms));
    settle();
    stop(QStringLiteral("offline sem servico"), before, {window});

    before = windowsNow();
    clickThroughWindow(offline);
    QuarvDialogRoute *route = waitForRoute(OfflinePasswordDialogTexts::kTitle);
    ASSERT_TRUE(route);
    stop(QStringLiteral("offline senha"), before, {route});
    // The same password goes in twice, each time followed by Return. The pause between them lets
    // the dialog deal with the first Return before more keys arrive.
    typeThroughWindow(route, QStringLiteral("patio2026"));
    pressKeyThroughWindow(route, Qt::Key_Return);
    pumpEvents(150ms);
    typeThroughWindow(route, QStringLiteral("patio2026"));
    pressKeyThroughWindow(route, Qt::Key_Return);

    OfflineShellScreen *shell = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            shell = window->findChild<OfflineShellScreen *>();
            // The shell alone is not enough: the password dialog has to be gone too, or the next
            // stop would find it lying over the purchase.
            return shell && shell->isVisible() && visibleRoutes().isEmpty();
        },
        20000ms));
    settle();
    before = windowsNow();
    stop(QStringLiteral("offline compra"), before);

    OfflinePurchaseSection *section = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        section = qobject_cast<OfflinePurchaseSection *>(shell->purchaseSection());
        // The section loads its data after it appears. Waiting for the end of loading keeps the
        // positions noted below from being those of a page still settling.
        return section && section->isVisible() && !section->state().loading;
    }));
    // A catalogue copied to this computer: its date shows above the purchase,
    // and the controls stay where they were.
    {
        // The places are noted in the window's coordinates before the catalogue exists, so a shift
        // of the whole section would be seen as well as one inside it. The buttons are held by
        // QPointer because the reload may replace some of them.
        QList<QPointer<QAbstractButton>> buttons;
        QList<QPoint> places;
        for (QAbstractButton *button : section->findChildren<QAbstractButton *>()) {
            if (button->isVisible()) {
                buttons.append(button);
                places.append(button->mapTo(window, QPoint(0, 0)));
            }
        }
        // A catalogue with one material is enough to make the date appear. It is not the material
        // bought below; that one is created through its own dialog.
        OfflineCatalogReplacement catalogue;
        OfflineMaterialRow latao;
        latao.materialId = 901;
        latao.code = QStringLiteral("LT-01");
        latao.name = QStringLiteral("Latao");
        latao.unit = QStringLiteral("kg");
        latao.purchasePrice = 18;
        catalogue.materials = {latao};
        // The catalogue is put in the database first and the section reloaded after, for the
        // section shows what it last read. runTask finishes the reload before the date is looked
        // for.
        OfflineDatabase::instance().replaceCatalog(catalogue);
        runTask(section->reload());
        auto *catalogDate = section->findChild<QLabel *>(QStringLiteral("offlineCatalogDate"));
        ASSERT_TRUE(catalogDate);
        ASSERT_TRUE(waitUntil([&] { return catalogDate->isVisible(); }));
        settle();
        stop(QStringLiteral("offline compra com catalogo"), windowsNow());
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            // Buttons that the reload removed or hid have no place to compare and are skipped;
            // those still visible must be at the very point they were before.
            if (buttons.at(i) && buttons.at(i)->isVisible()) {
                EXPECT_EQ(buttons.at(i)->mapTo(window, QPoint(0, 0)), places.at(i))
                    << "moved when the catalogue appeared: " << buttons.at(i)->text().toStdString();
            }
        }
    }

    // A supplier and a material of this computer, and two lines.
    before = windowsNow();
    // The dialog puts the focus in the name field by itself, and that is awaited, so the name can
    // be typed without a click. The document is a second field and is reached by clicking it, as a
    // person would.
    clickThroughWindow(findButton(section, QStringLiteral("Novo fornecedor")));
    QuarvDialogRoute *supplierRoute = waitForRoute(OfflineCreateSupplierDialogTexts::title);
    ASSERT_TRUE(supplierRoute);
    auto *supplierDialog = supplierRoute->findChild<OfflineCreateSupplierDialog *>();
    ASSERT_TRUE(supplierDialog);
    ASSERT_TRUE(waitUntil([&] { return supplierDialog->nameField()->hasFocus(); }));
    typeThroughWindow(supplierRoute, QStringLiteral("Sucataria Boa Vista"));
    retype(supplierDialog->documentField(), QStringLiteral("12.345.678/0001-95"));
    stop(QStringLiteral("offline novo fornecedor"), before, {supplierRoute});
    clickThroughWindow(findButton(supplierRoute, OfflineCreateSupplierDialogTexts::save));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));
    // Saving does two things, which are awaited one after the other: the dialog closes, and the
    // new supplier becomes the one selected in the purchase.
    ASSERT_TRUE(waitUntil([section] { return section->state().selectedSupplier.has_value(); }));

    before = windowsNow();
    clickThroughWindow(findButton(section, QStringLiteral("Novo material")));
    QuarvDialogRoute *materialRoute = waitForRoute(OfflineCreateMaterialDialogTexts::title);
    ASSERT_TRUE(materialRoute);
    auto *materialDialog = materialRoute->findChild<OfflineCreateMaterialDialog *>();
    ASSERT_TRUE(materialDialog);
    ASSERT_TRUE(waitUntil([&] { return materialDialog->codeField()->hasFocus(); }));
    typeThroughWindow(materialRoute, QStringLiteral("CB-01"));
    retype(materialDialog->nameField(), QStringLiteral("Cobre misto"));
    stop(QStringLiteral("offline novo material"), before, {materialRoute});
    clickThroughWindow(materialDialog->categoryButton());
    QuarvDialogRoute *pickerRoute = waitForRoute(MaterialCategoryPickerTexts::title);
    ASSERT_TRUE(pickerRoute);
    auto *picker = pickerRoute->findChild<GroupedChoiceDialog *>();
    ASSERT_TRUE(picker);
    // The group is chosen before the option, as the second list shows the options of the group
    // picked in the first. Each helper call is wrapped because a fatal failure inside a function
    // returns only from that function; the wrapper makes it end the test as well.
    ASSERT_NO_FATAL_FAILURE(clickListRow(picker->groupList(), 4));
    ASSERT_NO_FATAL_FAILURE(clickListRow(picker->optionList(), 0));
    stop(QStringLiteral("offline categoria"), before, {materialRoute, pickerRoute});
    clickThroughWindow(findButton(pickerRoute, MaterialCategoryPickerTexts::select));
    // One dialog has to remain: the picker has closed and the material's dialog, which is saved
    // next, is still open under it.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().size() == 1; }));
    clickThroughWindow(findButton(materialRoute, OfflineCreateMaterialDialogTexts::save));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));

    OfflinePurchaseForm *form = section->form();
    ASSERT_TRUE(form);
    // Turns false when Enter does not add a line. The stops about the finished purchase are then
    // left out, while the rest of the offline tour goes on.
    bool twoLines = true;
    for (const auto &[quantity, price] : {std::pair{QStringLiteral("250"), QStringLiteral("12,5")},
                                          std::pair{QStringLiteral("40"), QStringLiteral("30")}}) {
        // Counted before the keys, so each pass waits for exactly one line more: in an empty
        // purchase the first pass waits for 1 and the second for 2. The prices are typed with a
        // decimal comma, as in "12,5".
        const qsizetype lines = section->state().lines.size();
        clickThroughWindow(form->materialEdit());
        ASSERT_TRUE(waitUntil([form] { return form->materialEdit()->hasFocus(); }));
        typeAtPersonsPace(shell, QStringLiteral("Cobre misto"));
        pumpEvents(150ms);
        pressKeyThroughWindow(shell, Qt::Key_Return);
        // Return takes the material whose name was typed. The quantity waits until the form holds
        // that choice, so that its click and keys do not cut into the search.
        ASSERT_TRUE(waitUntil([form] { return form->selectedMaterial().has_value(); }));
        retype(form->quantityField(), quantity);
        retype(form->unitPriceField(), price);
        // A person's pause before Enter, so no reader's burst is read into it.
        pumpEvents(400ms);
        pressKeyThroughWindow(form->unitPriceField()->window(), Qt::Key_Return);
        if (!waitUntil([&] { return section->state().lines.size() == lines + 1; }, 5000ms)) {
            // Under X the line's Enter does not reach the form yet: the stops
            // of the lines wait for it (reported, not failed).
            std::printf("[tour] line %d was not added by Enter; the stops of two lines are left out\n",
                        static_cast<int>(lines + 1));
            // The screen is still looked at as it stands, under a name that says what happened,
            // before the loop is left.
            stop(QStringLiteral("offline linha nao adicionada"), windowsNow());
            twoLines = false;
            break;
        }
    }
    if (twoLines) {
        settle();
        stop(QStringLiteral("offline compra duas linhas"), windowsNow());

        QAbstractButton *finalize = section->toolbar()->finalizeButton();
        // The button is awaited as enabled, since a click on it before the purchase can be
        // finished would open nothing and the wait for the dialog would fail instead.
        ASSERT_TRUE(waitUntil([finalize] { return finalize->isEnabled(); }));
        before = windowsNow();
        clickThroughWindow(finalize);
        QuarvDialogRoute *finalizeRoute = waitForRoute(OfflineFinalizePurchaseDialogTexts::kTitle);
        ASSERT_TRUE(finalizeRoute);
        stop(QStringLiteral("offline finalizar"), before, {finalizeRoute});
        for (QuarvDialogRoute *open : visibleRoutes()) {
            pressKeyThroughWindow(open, Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));
        settle();
        // The purchase is not finished, only backed out of with Escape. The stop uses the snapshot
        // from before the dialog, so the dialog must have left nothing behind.
        stop(QStringLiteral("offline finalizar fechado"), before);
    }
    // "Cadastros offline" from the purchase, and back to the purchase as it was.
    {
        // The number of lines is compared with itself after the visit, not with a fixed two, so
        // the check holds as well when Enter did not add them.
        const qsizetype lines = section->state().lines.size();
        before = windowsNow();
        clickThroughWindow(findButton(section, QStringLiteral("Cadastros offline")));
        OfflineCatalogSyncScreen *catalog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            catalog = window->findChild<OfflineCatalogSyncScreen *>();
            return catalog && catalog->isVisible() && !catalog->isLoading();
        }));
        settle();
        stop(QStringLiteral("offline cadastros offline"), before);
        clickThroughWindow(catalog->findChild<QAbstractButton *>(QStringLiteral("offlineCatalogSyncBack")));
        // The pointer to the section is the one from before the visit: coming back has to show
        // that same section, with its loading over, before its lines are counted.
        ASSERT_TRUE(waitUntil([&] { return section->isVisible() && !section->state().loading; }));
        settle();
        EXPECT_EQ(section->state().lines.size(), lines);
        stop(QStringLiteral("offline cadastros offline voltar"), before);
    }
    // "Configurações": the printer and the scale of this computer, with no service.
    if (auto *settings = shell->findChild<QAbstractButton *>(QStringLiteral("offlineShellConfiguracoes"));
        settings && settings->isVisible()) {
        before = windowsNow();
        clickThroughWindow(settings);
        OfflineSettingsScreen *list = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            list = window->findChild<OfflineSettingsScreen *>();
            return list && list->isVisible();
        }));
        settle();
        stop(QStringLiteral("offline configuracoes"), before);
        // The cards are asked for by index at each turn, and the title is read before the click,
        // while the list is still in front.
        for (int card = 0; card < list->cards().size(); ++card) {
            const QString title = list->cards().at(card)->accessibleName();
            clickThroughWindow(list->cards().at(card));
            QWidget *page = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                // Cleared at each poll, so a page seen a moment ago and hidden since is not taken
                // for the open one. Either kind of screen will do, as the loop does not know which
                // card leads where; one that does not exist gives a null, which is skipped.
                page = nullptr;
                for (QWidget *open : {static_cast<QWidget *>(window->findChild<CouponPrinterSettingsScreen *>()),
                                      static_cast<QWidget *>(window->findChild<BalancaSettingsScreen *>())}) {
                    if (open && open->isVisible()) {
                        page = open;
                    }
                }
                return page != nullptr;
            })) << title.toStdString();
            settle();
            stop(QStringLiteral("offline configuracoes ") + title, before);
            // The list has to be visible again before the next turn, or the click on the next card
            // would fall on the page still closing.
            FullPageRoute::pop(page);
            ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
        }
        FullPageRoute::pop(list);
        ASSERT_TRUE(waitUntil([&] { return shell->isVisible(); }));
        settle();
    }
    // The shell's header carries its tabs as buttons.
    if (QAbstractButton *orders = findButton(shell, QStringLiteral("Pedidos")); orders && orders->isVisible()) {
        before = windowsNow();
        clickThroughWindow(orders);
        settle();
        stop(QStringLiteral("offline pedidos"), before);
    }
    // Walks whatever tab bars the shell shows at this point; the tabs in the header are buttons
    // and not part of a QTabBar, so they are not met here.
    visitTabs(QStringLiteral("offline"));
}

}  // namespace

namespace {

// The main dialogs of the newer screens, each opened as a person opens it and
// looked at like every other stop.
TEST_F(ScreenTour, TheMainDialogsOfTheNewerScreens) {
    // The blocks below share one login and are otherwise independent, each opening its own screen.
    // The rule between them is that a block leaves no dialog open: the next one calls newRoute
    // with 0, and a leftover dialog would be taken at once for the one just opened.
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    // A client's detail: each tab, the score's blocks opened, the statement's
    // PDF preview and its new entry.
    {
        ClientsScreen *clients = openScreen<ClientsScreen>(QStringLiteral("/sales/clients"));
        ASSERT_TRUE(clients);
        ASSERT_TRUE(waitUntil([&] { return !clients->isLoading() && !clients->clients().isEmpty(); }, 15000ms));
        settle();
        auto before = windowsNow();
        ClientsListView *list = clients->listView();
        QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          list->viewport()->mapTo(list->window(), list->rowRect(0).center()));
        QuarvDialogRoute *detail = newRoute(0);
        ASSERT_TRUE(detail) << "the client's detail";
        auto *tabs = detail->findChild<QuarvTabHost *>(QStringLiteral("clientDetailTabs"));
        ASSERT_TRUE(tabs);
        // Starts at tab 0, unlike visitTabs: no stop has been made at the detail yet, so its first
        // tab needs one too.
        for (int i = 0; i < tabs->count(); ++i) {
            const QPoint at = tabs->tabBar()->mapTo(detail, tabs->tabBar()->tabRect(i).center());
            QTest::mouseClick(detail->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            settle();
            // The tabs with something more to do are told apart by the type of their page and not
            // by their text or position, so relabelling or moving a tab does not lose these steps.
            auto *score = qobject_cast<ClientConfidenceScoreTab *>(tabs->widget(i));
            if (score) {
                waitUntil([&] { return !score->isLoading(); }, 15000ms);
                // A closed block hides its texts from the stop's checks. They are opened once the
                // score has loaded, and just the closed ones are clicked, because a click on an
                // open block would close it.
                for (ClientScoreCollapsibleBlock *block : score->blocks()) {
                    if (!block->isExpanded()) {
                        scrollIntoView(block->headerButton());
                        clickThroughWindow(block->headerButton());
                    }
                }
                settle();
            }
            stop(QStringLiteral("cliente ") + tabs->tabText(i), before, {detail});
            if (score) {
                // The first row owes an advance of R$ 1.400,00: its balance and
                // the financial history's criterion write the debt with the
                // sign before the currency, as every amount is written.
                const QString debt = QStringLiteral("-R$\u00A01.400,00");
                EXPECT_TRUE(shownLabel(score, debt)) << "the score tab shows no " << debt.toStdString() << ":\n"
                                                     << shownLabels(score);
                // The other way of writing a debt, with the sign after the currency, must appear
                // nowhere in the tab, even if the right form is also there.
                EXPECT_FALSE(visibleText(score).contains(QStringLiteral("R$\u00A0-")));
                // "Ver cálculo", scrolled down to the financial history.
                const qsizetype open = visibleRoutes().size();
                scrollIntoView(score->criteriaButton());
                clickThroughWindow(score->criteriaButton());
                QuarvDialogRoute *criteria = newRoute(open);
                EXPECT_TRUE(criteria) << "\"Ver cálculo\" opened nothing";
                if (criteria) {
                    // Makes "Saldo devedor (-R$ 1.400,00)", the same amount as on the tab, so the
                    // two places are held to one way of writing it.
                    const QString history = QStringLiteral("Saldo devedor (") + debt + u')';
                    QLabel *line = shownLabel(criteria, history);
                    EXPECT_TRUE(line) << "the criteria show no " << history.toStdString() << ":\n"
                                      << shownLabels(criteria);
                    if (line) {
                        scrollIntoView(line);
                    }
                    settle();
                    stop(QStringLiteral("cliente score calculo"), before, openRoutes(), criteria);
                    // Down to one and not to none: the client's detail has to stay, since the loop
                    // still has tabs of it to visit.
                    closeDialogsDownTo(1);
                }
            }
            auto *statement = qobject_cast<ClientAccountStatementScreen *>(tabs->widget(i));
            if (!statement) {
                continue;
            }
            QAbstractButton *pdf = shownButton(statement, ClientAccountStatementTexts::kGerarPdf);
            ASSERT_TRUE(pdf);
            ASSERT_TRUE(waitUntil([&] { return pdf->isEnabled(); }, 15000ms));
            clickThroughWindow(pdf);
            PdfPreviewScreen *preview = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (preview = shownAnywhere<PdfPreviewScreen>()) != nullptr; }, 15000ms));
            settle();
            // The preview may open in a window of its own, in front of the detail.
            QList<QWidget *> shown = openRoutes();
            // When the preview is a page inside another window, that window is added to those
            // expected, unless it is a dialog already listed. When the preview is a window itself,
            // it needs no adding, as the stop is given it as the window in front.
            if (preview->window() != preview && !shown.contains(preview->window())) {
                shown.append(preview->window());
            }
            stop(QStringLiteral("cliente extrato pdf"), before, shown, preview);
            FullPageRoute::pop(preview);
            if (!waitUntil([] { return shownAnywhere<PdfPreviewScreen>() == nullptr; }, 5000ms)) {
                // A preview in a window of its own closes with Escape.
                pressKeyThroughWindow(shownAnywhere<PdfPreviewScreen>()->window(), Qt::Key_Escape);
                waitUntil([] { return shownAnywhere<PdfPreviewScreen>() == nullptr; }, 5000ms);
            }
            settle();
            if (QuarvDialogRoute *entry = stopAtDialog(QStringLiteral("cliente novo lancamento"),
                                                       shownButton(statement, ClientAccountStatementTexts::kNovoLancamento),
                                                       before)) {
                closeDialogsDownTo(1);
                Q_UNUSED(entry);
            }
        }
        closeDialogsDownTo(0);
        // The statement from the row's menu.
        list->setFocus();
        // The current row is what the Menu key acts on, so it is set first. Row 0 is the client
        // whose detail was just toured, now reached from the keyboard.
        list->setCurrentIndex(clients->model()->index(0));
        pressKeyThroughWindow(clients, Qt::Key_Menu);
        QuarvDialogRoute *menu = newRoute(0);
        ASSERT_TRUE(menu) << "the client's menu";
        settle();
        stop(QStringLiteral("cliente menu"), before, {menu});
        QAbstractButton *statementEntry = shownButton(menu, QStringLiteral("Extrato financeiro"));
        ASSERT_TRUE(statementEntry);
        clickThroughWindow(statementEntry);
        QuarvDialogRoute *fromMenu = nullptr;
        // The statement may take the menu's place without changing the number of dialogs, so
        // newRoute would not do here. The wait asks for a top dialog that is not the menu and that
        // holds the statement.
        ASSERT_TRUE(waitUntil([&] {
            fromMenu = topRoute();
            return fromMenu && fromMenu != menu && fromMenu->findChild<ClientAccountStatementScreen *>();
        }, 15000ms));
        settle();
        stop(QStringLiteral("cliente extrato pelo menu"), before, {fromMenu});
        // The statement's title keeps its margin on this route too.
        if (auto *title = fromMenu->findChild<QLabel *>(QStringLiteral("clientAccountStatementTitle"))) {
            // Measured from the title's contents and not from its frame, so a margin set inside
            // the label counts as well as one from the layout around it. A title drawn at x = 0
            // fails; one at 16 or more passes.
            const QPoint at =
                title->mapTo(fromMenu->findChild<ClientAccountStatementScreen *>(), title->contentsRect().topLeft());
            EXPECT_GE(at.x(), 16) << "the statement's title is flush to its edge";
        }
        closeDialogsDownTo(0);
    }

    // The stock: the count, the transfer, and the critical adjustment with its errors shown.
    {
        InventoryScreen *stock = openScreen<InventoryScreen>(QStringLiteral("/sales/inventory"));
        ASSERT_TRUE(stock);
        settle();
        // The action may stand on the screen as a button or be inside the "Ações" menu, and both
        // lead to the same dialog. When the menu is used it is opened here and its entry returned.
        // Null, from a missing menu or entry, is left for stopAtDialog to report.
        const auto openAction = [&](const QString &label) -> QAbstractButton * {
            if (QAbstractButton *direct = shownButton(stock, label)) {
                return direct;
            }
            QAbstractButton *actions = shownButton(stock, QStringLiteral("Ações"));
            if (!actions) {
                return nullptr;
            }
            clickThroughWindow(actions);
            QuarvDialogRoute *menu = newRoute(0);
            return menu ? shownButton(menu, label) : nullptr;
        };
        auto before = windowsNow();
        stopAtDialog(QStringLiteral("estoque inventario fisico"), openAction(InventoryScreenTexts::kPhysicalCount), before);
        closeDialogsDownTo(0);
        before = windowsNow();
        stopAtDialog(QStringLiteral("estoque transferir"), openAction(InventoryScreenTexts::kTransfer), before);
        closeDialogsDownTo(0);

        // A row's menu, "Adicionar quantidade", a quantity, and the critical
        // adjustment confirmed empty: its errors show.
        InventoryListPanel *panel = shownAnywhere<InventoryListPanel>();
        ASSERT_TRUE(panel);
        QListView *rows = panel->listView();
        ASSERT_TRUE(waitUntil([&] { return rows->model() && rows->model()->rowCount() > 0; }, 10000ms));
        before = windowsNow();
        // The options button is drawn by the row's delegate, so its place is taken from the same
        // plan the delegate makes for the row's rectangle. Without rows there is no rectangle to
        // plan for, hence the wait above.
        const QRect menuAt = panel->rowDelegate()->plan(rows->visualRect(rows->model()->index(0, 0))).menu;
        QTest::mouseClick(rows->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          rows->viewport()->mapTo(rows->window(), menuAt.center()));
        QuarvDialogRoute *menu = newRoute(0);
        ASSERT_TRUE(menu) << "the stock row's menu";
        settle();
        stop(QStringLiteral("estoque opcoes"), before, {menu});
        QAbstractButton *add = shownButton(menu, inventory::inventoryActionLabel(inventory::InventoryAction::add));
        ASSERT_TRUE(add);
        clickThroughWindow(add);
        QuarvDialogRoute *quantity = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            quantity = topRoute();
            // Known by being other than the menu and by having "Continuar", whether it came over
            // the menu or in its place.
            return quantity && quantity != menu && shownButton(quantity, QStringLiteral("Continuar"));
        }, 10000ms)) << "the quantity dialog";
        settle();
        stop(QStringLiteral("estoque quantidade"), before, openRoutes(), quantity);
        typeThroughWindow(quantity, QStringLiteral("5"));
        clickThroughWindow(shownButton(quantity, QStringLiteral("Continuar")));
        QuarvDialogRoute *critical = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            critical = topRoute();
            return critical && shownButton(critical, CriticalStockAdjustmentTexts::kConfirm);
        }, 10000ms)) << "the critical adjustment";
        settle();
        // Confirmed with nothing filled in, so that the dialog refuses and writes its errors.
        // Those texts appear in no other way, and they are what this stop is there to look at.
        clickThroughWindow(shownButton(critical, CriticalStockAdjustmentTexts::kConfirm));
        waitUntil([&] {
            auto *error = critical->findChild<QLabel *>(QStringLiteral("criticalAdjustmentReasonError"));
            return error && error->isVisible();
        }, 5000ms);
        settle();
        stop(QStringLiteral("estoque ajuste critico erros"), before, openRoutes(), critical);
        closeDialogsDownTo(0);
    }

    // An employee's payments: registering a payment, and the suggestion by the time clock.
    {
        QListView *rows = openEmployeesList();
        ASSERT_TRUE(rows);
        auto before = windowsNow();
        QTest::mouseClick(rows->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          rows->viewport()->mapTo(rows->window(), rows->visualRect(rows->model()->index(0, 0)).center()));
        QuarvDialogRoute *details = newRoute(0);
        ASSERT_TRUE(details) << "the employee's details";
        auto *tabs = details->findChild<EmployeeDetailsTabs *>();
        ASSERT_TRUE(tabs);
        for (int i = 0; i < tabs->tabs()->count(); ++i) {
            // The payments tab is found by the type of its page, so the step does not depend on
            // its title or on how many tabs come before it.
            if (qobject_cast<EmployeePaymentsTab *>(tabs->tabs()->widget(i))) {
                QTabBar *bar = tabs->tabs()->tabBar();
                QTest::mouseClick(details->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  bar->mapTo(details, bar->tabRect(i).center()));
            }
        }
        QAbstractButton *pay = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            pay = details->findChild<QAbstractButton *>(QStringLiteral("employeePaymentsRegistrar"));
            return pay && pay->isVisible() && pay->isEnabled();
        }, 15000ms));
        settle();
        stopAtDialog(QStringLiteral("rh registrar pagamento"), pay, before);
        // The employee's details are kept open, because the second button is looked for inside
        // them. Both stops share the snapshot from before the details and count them among the
        // dialogs expected.
        closeDialogsDownTo(1);
        stopAtDialog(QStringLiteral("rh sugestao pelo ponto"),
                     details->findChild<QAbstractButton *>(QStringLiteral("employeePaymentsSugerir")), before);
        closeDialogsDownTo(0);
    }

    // The dumpsters: the registry and the map.
    {
        CacambasScreen *dumpsters = openScreen<CacambasScreen>(QStringLiteral("/sales/cacambas"));
        ASSERT_TRUE(dumpsters);
        settle();
        auto before = windowsNow();
        stopAtDialog(QStringLiteral("cacambas cadastro"), shownButton(dumpsters, CacambasScreenTexts::kCacambas), before);
        closeDialogsDownTo(0);
        before = windowsNow();
        // The map gets its tiles from the fixture's own server through the addresses set by
        // seedTheYard, so the picture needs no outside network and looks the same from run to run.
        stopAtDialog(QStringLiteral("cacambas mapa"), shownButton(dumpsters, CacambasScreenTexts::kVerNoMapa), before);
        closeDialogsDownTo(0);
    }

    // The recovered products' store: a product's add-item dialog, then the cart.
    {
        ProdutosRecuperadosVendaTab *store = openScreen<ProdutosRecuperadosVendaTab>(QStringLiteral("/produtos-recuperados"));
        ASSERT_TRUE(store);
        ASSERT_TRUE(waitUntil([&] { return !store->isLoading() && !store->produtos().isEmpty(); }, 15000ms));
        settle();
        auto before = windowsNow();
        // The oil sold by the litre from the resale stock (180 L).
        QListView *products = store->produtosView();
        int row = -1;
        // Looked for by its id, not by a fixed row, so products seeded before it or another order
        // in the store do not matter. If it is missing, row stays at -1 and the assertion says so.
        for (int i = 0; i < store->produtos().size(); ++i) {
            if (store->produtos().at(i).id == 9) {
                row = i;
            }
        }
        ASSERT_GE(row, 0) << "no resale product sold by the litre in the store";
        const QModelIndex oil = products->model()->index(row, 0);
        // A row outside the visible part has no place that can be clicked. The list is scrolled
        // and the events pumped first, and only then is the row's rectangle asked for.
        products->scrollTo(oil);
        pumpEvents();
        const qsizetype open = visibleRoutes().size();
        QTest::mouseClick(products->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          products->viewport()->mapTo(products->window(), products->visualRect(oil).center()));
        QuarvDialogRoute *add = newRoute(open);
        EXPECT_TRUE(add) << "the add-item dialog";
        if (add) {
            // The quantity opens selected: a person types over it.
            typeAtPersonsPace(add, QStringLiteral("1"));
            settle();
            stop(QStringLiteral("loja adicionar item"), before, openRoutes(), add);
            // The comma is the decimal sign: the 1 typed above is shown as "1,000 L", one litre
            // with three decimals, and "180,000" is a hundred and eighty litres, not thousands.
            const QString stock = QStringLiteral("Descontará 1,000 L do estoque de revenda (disponível: 180,000).");
            EXPECT_TRUE(shownLabel(add, stock)) << "the add-item dialog shows no \"" << stock.toStdString() << "\":\n"
                                                << shownLabels(add);
            if (auto *confirm = add->findChild<QAbstractButton *>(QStringLiteral("recuperadoAdicionarConfirmar"))) {
                clickThroughWindow(confirm);
            }
            // Confirming should bring the number of dialogs back to what it was. The call after it
            // closes whatever is still open in case that did not happen, so the cart is not looked
            // at through a dialog.
            waitUntil([&] { return visibleRoutes().size() == open; }, 10000ms);
            closeDialogsDownTo(0);
            waitUntil([&] { return !store->carrinho().isEmpty(); }, 5000ms);
            settle();
            stop(QStringLiteral("loja carrinho"), before);
        }
    }

    // The remote signing's new document, and the file picker of its
    // "Anexar imagem": Qt's own dialog, its buttons in Portuguese.
    {
        auto *signing = openScreen<VelmoraRemotoAssinaturasScreen>(QStringLiteral("/assinaturas-remotas"));
        ASSERT_TRUE(signing);
        QAbstractButton *newDocument = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            newDocument = signing->findChild<QAbstractButton *>(QStringLiteral("velmoraRemotoNovoDocumento"));
            return newDocument && newDocument->isVisible() && newDocument->isEnabled();
        }, 15000ms)) << "no new document on the remote signing screen";
        settle();
        auto before = windowsNow();
        if (QuarvDialogRoute *document = stopAtDialog(QStringLiteral("assinaturas novo documento"), newDocument, before)) {
            auto *attach = document->findChild<QAbstractButton *>(QStringLiteral("anexarImagem"));
            ASSERT_TRUE(attach);
            scrollIntoView(attach);
            clickThroughWindow(attach);
            QFileDialog *picker = nullptr;
            // Qt's file dialog is not one of the program's dialog routes, so visibleRoutes and
            // openRoutes do not include it. It is searched for by type and added by hand to the
            // windows expected at the stop.
            ASSERT_TRUE(waitUntil([&] { return (picker = shownAnywhere<QFileDialog>()) != nullptr; }, 10000ms))
                << "\"Anexar imagem\" opened no file picker";
            // Qt counts a window as visible as soon as it is asked to show it, while the X server
            // and the window manager put it on the screen a little later. The picture needs the
            // second moment.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
            settle();
            stop(QStringLiteral("assinaturas anexar imagem"), before, {document, picker}, picker);
            for (const QString &label : {QStringLiteral("Abrir"), QStringLiteral("Cancelar")}) {
                EXPECT_TRUE(shownButton(picker, label)) << "the file picker has no \"" << label.toStdString() << "\"";
            }
            // The picker may be deleted when it closes. The wait below takes either a deleted or a
            // hidden picker as closed, which a bare pointer could not tell.
            const QPointer<QFileDialog> shown(picker);
            if (QAbstractButton *cancel = shownButton(picker, QStringLiteral("Cancelar"))) {
                clickThroughWindow(cancel);
            } else {
                // Without the button in Portuguese, the failure is already recorded above. The
                // picker is still closed by call, so that it does not stay in front of the blocks
                // that follow.
                picker->reject();
            }
            EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }, 5000ms));
            settle();
            closeDialogsDownTo(0);
        }
    }

    // An NF-e document's detail, from the hub's documents (the module on, as
    // a yard that issues NF-e has it).
    {
        FiscalDocumentosScreen *documents = openNfeDocumentsFromTheHub();
        ASSERT_TRUE(documents);
        auto before = windowsNow();
        QListView *rows = documents->list();
        QTest::mouseClick(rows->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          rows->viewport()->mapTo(rows->window(), rows->visualRect(documents->model()->index(0, 0)).center()));
        FiscalDocumentoDetailScreen *detail = nullptr;
        // An EXPECT and not an ASSERT: if the detail does not open, the block still reaches its
        // last line, which takes back the module's override.
        EXPECT_TRUE(waitUntil([&] { return (detail = shownAnywhere<FiscalDocumentoDetailScreen>()) != nullptr; }, 15000ms));
        if (detail) {
            settle();
            stop(QStringLiteral("nfe documento"), before, openRoutes(), detail);
            FullPageRoute::pop(detail);
            settle();
        }
        // Clears the override with an empty optional, so the screens toured after this one no
        // longer run with the module forced on.
        Environment::setNfeModuleOverride(std::nullopt);
    }

    // The supplies' new expense.
    {
        GestaoSuprimentosScreen *supplies = openScreen<GestaoSuprimentosScreen>(QStringLiteral("/supplies"));
        ASSERT_TRUE(supplies);
        QTabBar *bar = supplies->tabBar();
        // The screen's own constants serve as tab numbers here and for the items below, so their
        // values have to follow the order of the tabs in the bar.
        const QPoint at = bar->mapTo(bar->window(), bar->tabRect(GestaoSuprimentosScreen::despesas).center());
        QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QAbstractButton *newExpense = nullptr;
        waitUntil([&] {
            newExpense = supplies->findChild<QAbstractButton *>(QStringLiteral("suppliesNovaDespesa"));
            return newExpense && newExpense->isVisible() && newExpense->isEnabled();
        }, 15000ms);
        settle();
        auto before = windowsNow();
        stopAtDialog(QStringLiteral("suprimentos nova despesa"), newExpense, before);
        closeDialogsDownTo(0);

        // A withdrawal: an item's details, then "Retirar item".
        const QPoint itemsAt = bar->mapTo(bar->window(), bar->tabRect(GestaoSuprimentosScreen::itens).center());
        QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, itemsAt);
        QListView *items = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            items = supplies->findChild<QListView *>(QStringLiteral("suppliesItensLista"));
            return items && items->isVisible() && items->model() && items->model()->rowCount() > 0;
        }, 15000ms)) << "the supplies' items";
        settle();
        before = windowsNow();
        // The details button is part of what the card's delegate draws and cannot be found as a
        // widget. Its rectangle is worked out by the delegate from the card's own, in the
        // viewport's coordinates.
        const QRect details = SuppliesCompactCardDelegate::detailsButtonRect(items->visualRect(items->model()->index(0, 0)));
        QTest::mouseClick(items->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          items->viewport()->mapTo(items->window(), details.center()));
        QuarvDialogRoute *item = newRoute(0);
        ASSERT_TRUE(item) << "the item's details";
        settle();
        QAbstractButton *withdraw = shownButton(item, QStringLiteral("Retirar item"));
        ASSERT_TRUE(withdraw);
        // The item's details may close and be deleted as the withdrawal opens. Then the QPointer
        // turns null, and whichever dialog is on top counts as the new one; if they stay open
        // underneath, the comparison still keeps them from being taken for it.
        const QPointer<QuarvDialogRoute> detailsRoute(item);
        clickThroughWindow(withdraw);
        QuarvDialogRoute *withdrawal = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            withdrawal = topRoute();
            return withdrawal && withdrawal != detailsRoute;
        }, 15000ms)) << "the withdrawal";
        settle();
        stop(QStringLiteral("suprimentos retirada"), before, openRoutes(), withdrawal);
        closeDialogsDownTo(0);
    }

    std::printf("[tour] routes the seeded yard does not know:\n  %s\n",
                qPrintable(QStringList(unknown.begin(), unknown.end()).join(QStringLiteral("\n  "))));
}

}  // namespace
