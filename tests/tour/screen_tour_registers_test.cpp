// Stops of the screen tour for the manager's place and the scale operator's
// rights: the administration back on "Usuários" after a user's save, and the
// scale operator's notice without camera profiles for a scale operator
// without the settings (the notice alone, no way into "Balança"). The
// program's window as main() builds it, on an X server of its own with a
// window manager (tests/tools/run_with_display.sh), against the seeded yard;
// at each stop the screen checks of the tour and a picture under <build>/tour.

#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/clients/widgets/client_list_rows.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/utils/price_table_edit_model.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/materials/widgets/price_table_editor_dialog.h"
#include "presentation/features/materials/widgets/price_table_rows_view.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/usuario_detail_sheet.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab.h"
#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"
#include "presentation/features/settings/users/view/user_editor_page.h"
#include "presentation/features/settings/users/widgets/user_edit_form.h"
#include "presentation/routing/app_router.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// User 4, "motora", ties several places together. The edit test finds its row by the object name
// "userRow_motora", and seedTheYard() answers the PUT to /user_management/users/4. Changing the id
// or the login here means changing those too.
const QJsonArray kPlaceTourUsers{
    QJsonObject{{"id", 42}, {"usuario", "marta"}, {"privilegio", "Master"}, {"nome", "Marta"}, {"sobrenome", "Lima"}},
    QJsonObject{{"id", 4}, {"usuario", "motora"}, {"privilegio", "motorista"}, {"nome", "Carlos"},
                {"sobrenome", "da Silva Souza"}, {"telefone", "11987654321"}, {"email", "carlos@ferro.com"}},
};

// None known: every fault at these stops fails the test.
const QList<KnownFault> kPlaceKnownFaults{};

// Fixture for the stops on administration, the scale operator's place, clients, price tables and
// payees. Each test first seeds the yard, then starts the program and logs in by keys, and then
// drives the screens with clicks and keys. Replies a test needs of its own go through
// seedTheYard(), because they must be in place before the program asks for them. The tests check
// both what the window shows and which requests reached the service.
class PlaceScreenTour : public ProgramTour {
protected:
    PlaceScreenTour() : ProgramTour({.prefix = QStringLiteral("cadastros-"), .known = kPlaceKnownFaults}) {}

    // Camera pictures back off for the next test.
    void TearDown() override {
        // This runs after every test of the class, though a single test turns the camera
        // preference on. A test that stopped halfway through an ASSERT is therefore cleaned up as
        // well.
        ProgramTour::TearDown();
        runTask(BalanceiroPrinterPreferences::setUseDvr(false));
    }

    // The seeded yard with its users, saving user 4; `besides` adds to it
    // before the service starts.
    void seedTheYard(const std::function<void()> &besides = {}) {
        serveTheYard([&] {
            service.on("GET", QStringLiteral("/user_management/users"),
                       FakeReply::json(QJsonObject{{"users", kPlaceTourUsers}}));
            service.on("PUT", QStringLiteral("/user_management/users/4"),
                       FakeReply::json(QJsonObject{{"status", "ok"}}));
            // Calling an empty std::function throws std::bad_function_call, and a test without
            // replies of its own passes none, so this check has to stay.
            if (besides) {
                besides();
            }
        });
    }

    // A scale operator whose rights hold no settings.
    void signInAsScaleOperator() {
        // The login name stays the seeded one, while the privilege and the rights differ. The
        // rights listed are "nav.operacoes" and "nav.balanceiro", with none for the settings. Pass
        // this method to seedTheYard(), so that the reply is there when the login is sent.
        service.on("POST", QStringLiteral("/acesso_remoto_login"),
                   FakeReply::json(QJsonObject{{"status", "ok"},
                                               {"id", 43},
                                               {"usuario", SeededYard::kLogin},
                                               {"nome", "Beto"},
                                               {"sobrenome", "Ramos"},
                                               {"privilegio", "balanceiro"},
                                               {"api_key", "chave"},
                                               {"token", "sessao"},
                                               {"permissoes", QJsonArray{"nav.operacoes", "nav.balanceiro"}},
                                               {"unidade_atual", QJsonObject{{"tenant_id", 12},
                                                                             {"codigo_cliente", "1012"}}}}));
    }

    // The confirmation of a write: the code the dialog shows, typed by keys.
    void typeTheShownCode() {
        // A QPointer, because the dialog may be deleted when it closes. It then turns null, and
        // the last wait of this method counts that as closed.
        QPointer<QuarvDialogRoute> ask;
        const bool asked = waitUntil(
            [&] {
                // The dialog is recognised by its code label and not by being the topmost one, so
                // a form still open beneath it is not mistaken for it.
                for (QuarvDialogRoute *route : visibleRoutes()) {
                    if (route->findChild<QLabel *>(QStringLiteral("quarvConfirmCode"))) {
                        ask = route;
                        return true;
                    }
                }
                return false;
            },
            5000ms);
        // If no dialog asks for a code within 5 seconds, the method returns without a failure. The
        // caller learns whether the write went through from its own checks on the requests and
        // screens.
        if (!asked) {
            return;
        }
        // Takes the first six digits in a row from the label, whatever text surrounds them:
        // "Digite 482913" would give "482913".
        const QRegularExpressionMatch code = QRegularExpression(QStringLiteral("([0-9]{6})"))
                                                 .match(ask->findChild<QLabel *>(QStringLiteral("quarvConfirmCode"))->text());
        // An ASSERT leaves just this method and not the test that called it. The callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, which stops the test as well.
        ASSERT_TRUE(code.hasMatch());
        auto *field = ask->findChild<QLineEdit *>();
        ASSERT_TRUE(field);
        clickThroughWindow(field);
        typeThroughWindow(ask, code.captured(1));
        pressKeyThroughWindow(ask, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !ask || !ask->isVisible(); }, 5000ms));
    }
};

}  // namespace

// Opens the users tab, saves user 4 from its editor page and expects to come back to the very same
// administration screen with that tab still current. A screen built anew would fail the pointer
// comparison even if it opened on the right tab.
TEST_F(PlaceScreenTour, TheAdministrationStaysOnItsUsersTabAfterAUsersSave) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    // Held by a QPointer so that the comparison after the save is sound: had the screen been
    // deleted meanwhile, this would be null and could not equal the screen then shown.
    const QPointer<AdministracaoScreen> admin = openScreen<AdministracaoScreen>(QStringLiteral("/sales/administracao"));
    ASSERT_TRUE(admin);
    QTabBar *tabs = admin->tabBar();
    // A tab of a QTabBar is no widget of its own, so the click goes to the centre of the tab's
    // rectangle, mapped to window coordinates. Index 1 is the second tab.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, tabs->mapTo(window, tabs->tabRect(1).center()));
    ASSERT_TRUE(waitUntil([&] { return tabs->currentIndex() == 1; }, 5000ms));
    QWidget *row = nullptr;
    // The row is looked up again at each try, since it appears once the list of users has arrived.
    // The inner parentheses store the pointer before its visibility is asked.
    ASSERT_TRUE(waitUntil([&] { return (row = admin->findChild<QWidget *>(QStringLiteral("userRow_motora"))) &&
                                       row->isVisible(); },
                          15000ms));
    settle();
    stop(QStringLiteral("administracao-usuarios"), windowsNow());

    clickThroughWindow(row->findChild<QToolButton *>(QStringLiteral("userActions")));
    QuarvDialogRoute *menu = waitForRoute(QStringLiteral("Editar dados"));
    ASSERT_TRUE(menu);
    clickThroughWindow(findButton(menu, QStringLiteral("Editar dados")));
    UserEditorPage *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = shownAnywhere<UserEditorPage>()) != nullptr; }, 10000ms));
    settle();
    stop(QStringLiteral("usuario-editar"), windowsNow());
    // No field is changed before the save. The PUT is expected all the same, and exactly once.
    clickThroughWindow(page->form()->saveButton());
    ASSERT_NO_FATAL_FAILURE(typeTheShownCode());
    // Both conditions are needed: the editor must be gone and the administration visible again, or
    // the checks below could run in the middle of the change of screens.
    ASSERT_TRUE(waitUntil([&] { return !shownAnywhere<UserEditorPage>() && shownAnywhere<AdministracaoScreen>(); },
                          10000ms));
    settle();
    EXPECT_EQ(service.count("PUT", QStringLiteral("/user_management/users/4")), 1);
    EXPECT_EQ(shownAnywhere<AdministracaoScreen>(), admin.data()) << "the same administration";
    EXPECT_EQ(shownAnywhere<AdministracaoScreen>()->tabBar()->currentIndex(), 1)
        << "the administration is still on \"Usuários\"";
    stop(QStringLiteral("administracao-usuarios-apos-salvar"), windowsNow());
}

// Signs in an operator whose rights lack the settings, with camera pictures on and no profile set
// up. The notice must show, with no visible button to the settings and no settings screen open.
TEST_F(PlaceScreenTour, AScaleOperatorWithoutTheSettingsSeesTheCameraNoticeAlone) {
    seedTheYard([this] { signInAsScaleOperator(); });
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();
    // Camera pictures on, and no camera profile on this computer.
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    // The route is entered after the preference is set, so the place is opened with camera
    // pictures already on.
    appRouterProvider(AppScope::root()).go(QStringLiteral("/sales/balanceiro"));
    BalanceiroMarcacaoTab *tab = nullptr;
    // Each call fetches the tab again and stores it in `tab`. Waiting on this a second time
    // therefore also replaces a pointer to a section that has been rebuilt since, and the checks
    // below use the current one.
    const auto noticeShown = [&] {
        return (tab = shownAnywhere<BalanceiroMarcacaoTab>()) && tab->avisoCameras()->isVisible();
    };
    ASSERT_TRUE(waitUntil(noticeShown, 15000ms));
    settle();
    // The section may have been built again meanwhile (the session's data arriving).
    ASSERT_TRUE(waitUntil(noticeShown, 15000ms));
    EXPECT_TRUE(findLabel(tab, BalanceiroMarcacaoTab::kAvisoSemPerfilDvr));
    // A button fails the check when it is visible and carries the settings text. One that exists
    // but is hidden passes, as does a visible one with another text.
    for (auto *button : tab->findChildren<QPushButton *>()) {
        EXPECT_FALSE(button->isVisible() && button->text() == BalanceiroMarcacaoTab::kAbrirConfiguracoes)
            << "no way into the settings";
    }
    stop(QStringLiteral("balanceiro-aviso-sem-configuracoes"), windowsNow());
    EXPECT_FALSE(shownAnywhere<BalancaSettingsScreen>());
}

// A nickname edit through "Alterar cadastro" of a client whose assignment (the
// list's "Tabela: Especial") differs from its record's own table: the form
// opens on the listed table, and saving re-prices nobody.
TEST_F(PlaceScreenTour, AClientsNicknameEditKeepsTheTableTheListShows) {
    seedTheYard([this] {
        // The two replies disagree on purpose: the assignments give client 12 the table
        // "Especial", while the client's own record below says "Padrão". If the form took the
        // record's table, the check on the dropdown would fail.
        service.on("GET", QStringLiteral("/api/price-tables/assignments"),
                   FakeReply::json(QJsonObject{{"assignments", QJsonObject{{"12", "Especial"}}}}));
        service.on("GET", QStringLiteral("/api/clients/12"),
                   FakeReply::json(QJsonObject{{"id", 12}, {"nome", "Metais Paraná Ltda"}, {"codigo", "12"},
                                               {"cpf_cnpj", "98.765.432/0001-10"}, {"tipo", "cliente"},
                                               {"telefone", "41987654321"}, {"cliente_desde", "2021-03-15"},
                                               {"tabela_precos", "Padrão"}}));
    });
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();
    appRouterProvider(AppScope::root()).go(QStringLiteral("/sales/clients"));
    ClientsScreen *clients = nullptr;
    int row = -1;
    // Finds the client's row by name and then asks whether that same row shows the table. The name
    // may be listed before the assignment is, so the wait goes on until both are there. The row
    // number is kept in `row` for opening the menu. After the save it is called again, to read the
    // list afresh.
    const auto listed = [&] {
        clients = shownAnywhere<ClientsScreen>();
        if (!clients) {
            return false;
        }
        for (int i = 0; i < clients->model()->rowCount(); ++i) {
            if (clients->listView()->shownTexts(i).join(u'\n').contains(QStringLiteral("Metais Paraná Ltda"))) {
                row = i;
                return clients->listView()->shownTexts(i).join(u'\n').contains(QStringLiteral("Tabela: Especial"));
            }
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(listed, 15000ms));
    settle();
    stop(QStringLiteral("clientes-tabela-especial"), windowsNow());

    // The Menu key acts on the widget with the focus and on its current row, so both are set
    // before the key is pressed.
    clients->listView()->setFocus();
    clients->listView()->setCurrentIndex(clients->model()->index(row));
    pressKeyThroughWindow(window, Qt::Key_Menu);
    QuarvDialogRoute *menu = waitForRoute(QStringLiteral("Ações do cliente"));
    ASSERT_TRUE(menu);
    clickThroughWindow(findButton(menu, QStringLiteral("Alterar cadastro")));
    QuarvDialogRoute *form = waitForRoute(QStringLiteral("Editar cadastro"));
    ASSERT_TRUE(form);
    settle();
    auto *tabela = form->findChild<FormDropdownField *>(QStringLiteral("clientFormTabela"));
    ASSERT_TRUE(tabela);
    EXPECT_EQ(tabela->current(), QStringLiteral("Especial")) << "the table the list shows";
    auto *apelido = form->findChild<FormTextField *>(QStringLiteral("clientFormApelido"));
    ASSERT_TRUE(apelido);
    clickThroughWindow(apelido->lineEdit());
    // Selects whatever the nickname field holds, so that the typed text replaces it instead of
    // being added to it.
    pressKeyThroughWindow(form, Qt::Key_A, Qt::ControlModifier);
    typeThroughWindow(form, QStringLiteral("Metais PR"));
    stop(QStringLiteral("cliente-editar-apelido"), windowsNow(), {form});
    clickThroughWindow(findButton(form, QStringLiteral("Salvar")));
    ASSERT_NO_FATAL_FAILURE(typeTheShownCode());
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", QStringLiteral("/api/clients/upsert")) >= 1; }, 10000ms));
    // Waiting for the dialogs to close and for the window to settle gives a request to assign a
    // table time to arrive. Counting right after the upsert could find zero too early.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));
    settle();
    EXPECT_EQ(service.lastRequest("POST", QStringLiteral("/api/clients/upsert")).json().toObject().value("apelido").toString(),
              QStringLiteral("Metais PR"));
    // The upsert is expected at least once, but an assignment not at all: a changed nickname must
    // leave the client's price table alone.
    EXPECT_EQ(service.count("POST", QStringLiteral("/api/price-tables/assign")), 0) << "no client is re-priced";
    ASSERT_TRUE(waitUntil(listed, 10000ms)) << "the list still reads \"Tabela: Especial\"";
    stop(QStringLiteral("clientes-apos-salvar-apelido"), windowsNow());
}

// "Editar tabela" of a named table with one price typed: the summary lists
// that one material, none of the untouched ones as a drop to R$ 0,00.
TEST_F(PlaceScreenTour, ANamedTableEditOfOnePriceListsOneMaterial) {
    seedTheYard([this] {
        // "Especial" prices three materials for purchase: 38, 6 and 0.8. The test changes the last
        // of them, so the other two are the untouched ones that must stay out of the summary.
        service.on("GET", QStringLiteral("/api/price-tables"),
                   FakeReply::json(QJsonObject{
                       {"tables", QJsonArray{QJsonObject{{"id", 2}, {"nome", "Especial"}}}},
                       {"materialTables",
                        QJsonObject{{"Especial", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 38}},
                                                            QJsonObject{{"materialId", "2"}, {"purchasePrice", 6}},
                                                            QJsonObject{{"materialId", "3"}, {"purchasePrice", 0.8}}}}}}}));
        service.on("POST", QStringLiteral("/api/price-tables/upsert"),
                   FakeReply::json(QJsonObject{{"ok", true}, {"tableId", 2}}));
    });
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();
    appRouterProvider(AppScope::root()).go(QStringLiteral("/sales/materials"));
    MaterialsScreen *materials = nullptr;
    // Waits for the materials and for the table's name together, because the next step selects the
    // table by that name.
    ASSERT_TRUE(waitUntil(
        [&] {
            materials = shownAnywhere<MaterialsScreen>();
            return materials && materials->model()->rowCount() > 3 &&
                   materials->priceTableNames().contains(QStringLiteral("Especial"));
        },
        15000ms));
    settle();
    materials->selectPriceTable(QStringLiteral("Especial"));
    // Lets the change of table be handled before the edit button is clicked, so that the editor
    // opens for "Especial".
    pumpEvents(50ms);
    clickThroughWindow(materials->findChild<QPushButton *>(QStringLiteral("materialsEditTable")));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Preços Especial compra"));
    ASSERT_TRUE(route);
    auto *editor = route->findChild<PriceTableEditor *>();
    ASSERT_TRUE(editor);
    // The row is found by the material's name, so the test does not depend on the order of the
    // editor's rows. It stays -1 when the material is missing, and the ASSERT below stops there.
    int ferro = -1;
    for (int i = 0; i < editor->model()->rows().size(); ++i) {
        if (editor->model()->rows().at(i).material.name == QStringLiteral("Ferro pesado")) {
            ferro = i;
        }
    }
    ASSERT_GE(ferro, 0);
    editor->rows()->editRow(ferro);
    ASSERT_TRUE(editor->rows()->openField());
    // With the old price selected, typing replaces it. Otherwise the new digits would be put in
    // beside the old ones.
    editor->rows()->openField()->selectAll();
    // Typed with a decimal comma, as prices are written in Brazil. The seeded 0.8 becomes 0.9, and
    // the summary must show it as "R$ 0,80 → R$ 0,90".
    typeThroughWindow(route, QStringLiteral("0,9"));
    stop(QStringLiteral("tabela-especial-editar"), windowsNow(), {route});
    clickThroughWindow(findButton(route, QStringLiteral("Salvar")));
    QuarvDialogRoute *summary = waitForRoute(QStringLiteral("Tabela \"Especial\" atualizada"));
    ASSERT_TRUE(summary);
    settle();
    // One label per changed material, so exactly one here. The check for "R$ 0,00" below catches
    // an untouched material listed as if its price had been cleared.
    EXPECT_EQ(summary->findChildren<QLabel *>(QStringLiteral("materialPriceChange")).size(), 1);
    EXPECT_TRUE(findWidgetWithText(summary, QStringLiteral("Compra: R$ 0,80 → R$ 0,90")));
    EXPECT_FALSE(findWidgetWithText(summary, QStringLiteral("R$ 0,00")));
    stop(QStringLiteral("tabela-especial-resumo-um-material"), windowsNow(), {summary});
    clickThroughWindow(findButton(summary, QStringLiteral("OK")));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms));
}

// A payee's sheet: the CPF key added once is not offered again, and the same
// phone key typed twice is refused in the key form with its own text.
TEST_F(PlaceScreenTour, APayeesCpfKeyCannotBeAddedTwice) {
    seedTheYard([this] {
        // The payee has a CPF and a phone number but no keys yet. Every key counted at the end was
        // therefore added by this test, and the two numbers are what the key forms have to draw
        // on.
        service.on("GET", QStringLiteral("/api/usuarios-pagamento/12"),
                   FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 12},
                                                                     {"nome_completo", "Marta Lima"},
                                                                     {"cpf_cnpj", "52998224725"},
                                                                     {"telefone", "11987654321"},
                                                                     {"pix", QJsonArray{}},
                                                                     {"contas", QJsonArray{}}}}}));
    });
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();
    ClientsScreen *clients = openScreen<ClientsScreen>(QStringLiteral("/sales/clients"));
    ASSERT_TRUE(clients);
    QTabBar *tabs = nullptr;
    // The screen may hold more than one tab bar, so the right one is told by being visible and
    // having "Conta e PIX" as its second tab.
    for (auto *bar : clients->findChildren<QTabBar *>()) {
        if (bar->isVisible() && bar->count() > 1 && bar->tabText(1) == QStringLiteral("Conta e PIX")) {
            tabs = bar;
        }
    }
    ASSERT_TRUE(tabs);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, tabs->mapTo(window, tabs->tabRect(1).center()));
    QWidget *row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = shownAnywhere<QWidget>(QStringLiteral("paymentUserRow"))) != nullptr; },
                          15000ms));
    settle();
    clickThroughWindow(row);
    QuarvDialogRoute *sheetRoute = waitForRoute(UserDetailSheetTexts::kTitle);
    ASSERT_TRUE(sheetRoute);
    UserDetailSheet *sheet = sheetRoute->findChild<UserDetailSheet *>();
    ASSERT_TRUE(sheet);
    settle();
    QPushButton *editPayments = nullptr;
    // Several sections may have an action button with this object name. The one wanted is the
    // button whose parent also holds the label of the PIX keys.
    for (auto *button : sheet->findChildren<QPushButton *>(QStringLiteral("fichaSecaoAcao"))) {
        if (findLabel(button->parentWidget(), UserDetailSheetTexts::kChavesPix)) {
            editPayments = button;
        }
    }
    ASSERT_TRUE(editPayments);
    // A click through the window lands on a position, so the button has to be scrolled into view
    // first. The short pump lets the scrolling take effect before the position is used.
    if (auto *scroll = sheet->findChild<QScrollArea *>()) {
        scroll->ensureWidgetVisible(editPayments);
        pumpEvents(30ms);
    }
    clickThroughWindow(editPayments);
    ASSERT_TRUE(waitUntil([&] { return sheet->secaoAtiva() == PixFichaSecao::pagamento; }, 5000ms))
        << "the payment section is open for editing";
    // Opens the key form from the sheet and returns it once it has loaded, or null after recording
    // a failure. It uses ADD_FAILURE because an ASSERT cannot be used in a function that returns a
    // value.
    const auto openKeyForm = [&]() -> PixFormDialog * {
        QPushButton *add = nullptr;
        if (!waitUntil([&] { return (add = sheet->findChild<QPushButton *>(QStringLiteral("fichaAdicionarChave"))) &&
                                    add->isVisible(); },
                       5000ms)) {
            ADD_FAILURE() << "no \"Adicionar chave PIX\" in the sheet";
            return nullptr;
        }
        // Scrolled into sight as a person scrolls to it.
        for (QWidget *up = add->parentWidget(); up; up = up->parentWidget()) {
            // Goes up through all the parents, so that with nested scroll areas each one brings
            // the button into view.
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(add);
            }
        }
        pumpEvents(60ms);
        clickThroughWindow(add);
        // The sheet's own route shows the button's text too: the form's is the one holding the form.
        PixFormDialog *form = nullptr;
        waitUntil(
            [&] {
                for (QuarvDialogRoute *route : visibleRoutes()) {
                    if (auto *found = route->findChild<PixFormDialog *>(); found && routeShows(route, PixFormTexts::kTituloAdicionar)) {
                        form = found;
                    }
                }
                return form != nullptr;
            },
            5000ms);
        if (!form) {
            ADD_FAILURE() << "the key form did not open";
        } else {
            // The checks read the form's chosen type and its list of types, so they wait until it
            // has finished loading.
            waitUntil([&] { return !form->isLoading(); }, 5000ms);
            settle();
        }
        return form;
    };
    // Waits for the form's window rather than the form itself. A deleted window turns the QPointer
    // null and counts as closed, the same as a hidden one.
    const auto closes = [](PixFormDialog *form) {
        QPointer<QWidget> route(form->window());
        return waitUntil([&] { return !route || !route->isVisible(); }, 5000ms);
    };

    // A key added: the form opened, looked at by `check`, its stop, and the
    // form sent; true once it has closed.
    const auto addKey = [&](const QString &name, const std::function<void(PixFormDialog *)> &check) {
        // No key is typed: the form is sent as it opened, with the type it proposes. The check and
        // the picture come before the click because the form is gone afterwards.
        PixFormDialog *form = openKeyForm();
        if (!form) {
            return false;
        }
        check(form);
        stop(name, windowsNow(), {form->window()});
        clickThroughWindow(form->primaryButton());
        return closes(form);
    };

    // With no keys in the sheet yet, the form proposes the CPF. Sending it puts the first key in
    // the sheet, which the next step depends on.
    ASSERT_TRUE(addKey(QStringLiteral("pix-adicionar-cpf"), [](PixFormDialog *form) {
        EXPECT_EQ(form->tipoSelecionado(), QStringLiteral("cpf"));
    }));
    ASSERT_TRUE(addKey(QStringLiteral("pix-segunda-chave-sem-cpf"), [](PixFormDialog *form) {
        // findText() returns -1 when the list has no such entry. With the CPF already used, the
        // form must move on to the phone as its proposal.
        EXPECT_EQ(form->typeList()->findText(QStringLiteral("CPF")), -1) << "the CPF key is in the sheet already";
        EXPECT_EQ(form->tipoSelecionado(), QStringLiteral("telefone"));
    }));

    // addKey() does not fit here, as it waits for the form to close. This one must stay open and
    // show the text for a repeated key, because the sheet already holds the payee's phone.
    PixFormDialog *third = openKeyForm();
    ASSERT_TRUE(third);
    clickThroughWindow(third->primaryButton());
    ASSERT_TRUE(waitUntil([&] { return third->errorText().has_value(); }, 5000ms));
    EXPECT_EQ(*third->errorText(), PixFormTexts::kDuplicada);
    stop(QStringLiteral("pix-telefone-repetido-recusado"), windowsNow(), {third->window()});
    // Cancelling adds nothing, so the sheet still holds the two keys sent before.
    clickThroughWindow(third->cancelButton());
    ASSERT_TRUE(closes(third));

    // Counts the keys marked "_new", those added in the sheet since it was opened. The CPF and the
    // phone make two; a count of 3 would mean the refused key had slipped in.
    int keys = 0;
    for (const QJsonObject &key : sheet->pix()) {
        keys += key.value(QStringLiteral("_new")).toBool() ? 1 : 0;
    }
    EXPECT_EQ(keys, 2) << "one CPF key and one phone key";
    // The sheet holds unsaved keys, so cancelling it brings up a question first. Agreeing to leave
    // without saving must close every dialog.
    clickThroughWindow(sheetRoute->findChild<QPushButton *>(QStringLiteral("userDetailCancel")));
    QuarvDialogRoute *question = waitForRoute(UserDetailSheetTexts::kSairSemSalvar);
    ASSERT_TRUE(question);
    clickThroughWindow(findButton(question, UserDetailSheetTexts::kSairSemSalvar));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms));
}
