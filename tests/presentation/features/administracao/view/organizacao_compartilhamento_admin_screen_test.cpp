/*
 * Runs the administration screen for sharing between the units of an organisation against a fake
 * service. The screen lists units and stored levels, and from there the tests change a level, link
 * a branch, send the catalogue, open a received proposal or consult the shared data in the
 * embedded panel. One handler serves both the screen's administrator listing and the effective
 * listing, telling them apart by the "modo" query value and answering from fixture fields that a
 * test may change between reloads. Reloads are checked by counting administrator listings, so
 * open() leaves the count at 1 and the first reload makes it 2.
 */
#include "presentation/features/administracao/view/organizacao_compartilhamento_admin_screen.h"

#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"

#include "presentation/features/administracao/view/organizacao_catalogo_envio_aceite_screen.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/informacoes_compartilhadas_panel.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/quarv_list_row.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Malformed JSON gives an empty array and no error.
QJsonArray parsedArray(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).array(); }

// Units 5 and 12 have numeric ids, "14" is a number in text with its type in lower case, and "x"
// cannot be read. The screen therefore offers three units, in the order 5, 12, 14, and the tests
// rely on those positions when they pick by index.
const char *kOrgUnits = R"([
    {"tenant_id": 5, "nome_unidade": "Matriz Centro", "tipo_unidade": "MATRIZ"},
    {"tenant_id": 12, "nome_unidade": "Filial Norte", "tipo_unidade": "FILIAL"},
    {"tenant_id": "14", "nome_unidade": "Filial Sul", "tipo_unidade": "filial"},
    {"tenant_id": "x", "nome_unidade": "Sem id", "tipo_unidade": "FILIAL"}
])";

// Searches all descendants, so with the screen as root the rows of the panel are found too.
// isVisibleTo skips rows hidden by a parent below root, whatever the state of the window itself.
// Null means that no such row is shown.
QuarvListRow *visibleRow(QWidget *root, const QString &title) {
    for (QuarvListRow *row : root->findChildren<QuarvListRow *>()) {
        if (row->isVisibleTo(root) && row->title() == title) {
            return row;
        }
    }
    return nullptr;
}

// Taps the row once it shows (a list built again shows its rows on the next turn).
bool tapRow(QWidget *root, const QString &title) {
    QuarvListRow *row = nullptr;
    // The lambda stores the row it finds, so the pointer used after the wait is the one from the
    // last search. A row that never shows is recorded as a failure and not tapped, which keeps a
    // null pointer from being used.
    if (!waitUntil([&] { return (row = visibleRow(root, title)) != nullptr; })) {
        ADD_FAILURE() << "no row " << title.toStdString();
        return false;
    }
    row->tap();
    return true;
}

// Rows come in the order findChildren yields them, and the panel test compares its titles in that
// same order.
QList<QuarvListRow *> visibleRows(QWidget *root) {
    QList<QuarvListRow *> rows;
    for (QuarvListRow *row : root->findChildren<QuarvListRow *>()) {
        if (row->isVisibleTo(root)) {
            rows.append(row);
        }
    }
    return rows;
}

// Looks past hidden widgets of the same name and returns the first one shown. The tests also use a
// null result as proof that a control is not on display.
template <typename T>
T *visibleChild(QWidget *root, const QString &name) {
    for (T *child : root->findChildren<T *>(name)) {
        if (child->isVisibleTo(root)) {
            return child;
        }
    }
    return nullptr;
}

class OrganizacaoAdminScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ServiceTestFixture::SetUp();
        saveTestSession(u"TOKEN"_s, u"1005"_s);
        // Default data: three usable units and a single stored level, which lets branch 12 view
        // the clients of head office 5. Each other pair or category has no row and reads as not
        // shared.
        units = parsedArray(kOrgUnits);
        sharings = parsedArray(R"([
            {"tenant_origem_id": 5, "tenant_destino_id": 12, "categoria": "CLIENTES", "nivel": "CONSULTA", "ativo": true}
        ])");
        // The fields are read at each request, so a test can change units, rows or the two flags
        // and then reload to see the new answer.
        service.on(u"GET"_s, u"/api/org/compartilhamentos"_s, [this](const RecordedRequest &request) {
            const bool admin = request.query.queryItemValue(u"modo"_s) == u"admin"_s;
            if (admin && !adminListing) {
                return FakeReply::json(QJsonObject{{u"message"_s, u"Sem acesso"_s}}, 403);
            }
            if (!admin && !effectiveListing) {
                return FakeReply::json(QJsonObject{{u"message"_s, u"Serviço indisponível"_s}}, 503);
            }
            // The administrator listing returns the stored levels, the effective one the rows
            // meant for the panel. Only the rows differ; both carry the same units.
            return FakeReply::json(QJsonObject{{u"is_admin"_s, admin || effectiveIsAdmin},
                                               {u"unidades"_s, units},
                                               {u"compartilhamentos"_s, admin ? sharings : panelRows}});
        });
        // With "papel" set to "destino" the answer is the proposals received, otherwise the
        // shipments sent.
        service.on(u"GET"_s, u"/api/org/catalogo/envios"_s, [this](const RecordedRequest &request) {
            const bool destino = request.query.queryItemValue(u"papel"_s) == u"destino"_s;
            return FakeReply::json(QJsonObject{{u"envios"_s, destino ? pending : sent}});
        });
    }
    void TearDown() override {
        // Destroying the window before the base teardown ends the screen and its panel while the
        // fake service is still there.
        host.reset();
        ServiceTestFixture::TearDown();
    }

    // Returns once the first load is over. The panel loads by itself and may still be busy then,
    // so tests that read it wait for it separately.
    OrganizacaoCompartilhamentoAdminScreen *open() {
        screen = new OrganizacaoCompartilhamentoAdminScreen;
        host = std::make_unique<RoutedWindow>(screen);
        host->resize(1000, 900);
        host->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->state().loading; }));
        pumpEvents();
        return screen;
    }

    // The screen's loads (the panel lists on its own, in the effective mode).
    int listings() const {
        int loads = 0;
        for (const RecordedRequest &request : service.requestsTo(u"/api/org/compartilhamentos"_s)) {
            // Adds 1 for a match and 0 otherwise. Refused listings count as well, since requests
            // are counted and not replies.
            loads += request.method == u"GET"_s && request.query.queryItemValue(u"modo"_s) == u"admin"_s;
        }
        return loads;
    }

    // These rows feed the handlers in SetUp. Set them before open(), or before a reload that
    // should pick them up.
    QJsonArray units;
    QJsonArray sharings;
    QJsonArray panelRows;
    QJsonArray pending;
    QJsonArray sent;
    // False makes the administrator listing fail with 403; the flag below it makes the effective
    // listing fail with 503.
    bool adminListing = true;
    bool effectiveListing = true;
    // Stays false in these tests, so a screen that falls back to the effective listing sees a user
    // who is not an administrator.
    bool effectiveIsAdmin = false;
    std::unique_ptr<RoutedWindow> host;
    // Turns null by itself when the screen is destroyed, so it cannot dangle after the window is
    // gone.
    QPointer<OrganizacaoCompartilhamentoAdminScreen> screen;
};

}  // namespace

TEST_F(OrganizacaoAdminScreenTest, StartsAtTheFirstBranchAndTheHeadOfficeAndKeepsTheUsersChoice) {
    open();
    EXPECT_TRUE(screen->state().administrador);
    EXPECT_EQ(screen->state().destino, 12);
    EXPECT_EQ(screen->state().origem, 5);
    QComboBox *destino = visibleChild<QComboBox>(screen, u"orgDestino"_s);
    ASSERT_NE(destino, nullptr);
    EXPECT_EQ(destino->count(), 3) << "a unit without a readable id is not offered";
    EXPECT_EQ(destino->currentText(), u"Filial Norte (12)"_s);
    EXPECT_TRUE(visibleChild<QRadioButton>(screen, u"orgNivel_CLIENTES_CONSULTA"_s)->isChecked());
    // PIX has no stored row for the pair 5 and 12, and a missing row is shown as not shared.
    EXPECT_TRUE(visibleChild<QRadioButton>(screen, u"orgNivel_PIX_NENHUM"_s)->isChecked());

    // Index 2 is unit 14. Changing the index in code does not emit activated, so the signal is
    // sent by hand to act as the user's choice.
    destino->setCurrentIndex(2);
    Q_EMIT destino->activated(2);
    EXPECT_EQ(screen->state().destino, 14);
    EXPECT_TRUE(visibleChild<QRadioButton>(screen, u"orgNivel_CLIENTES_NENHUM"_s)->isChecked())
        << "the level shown is the one of the chosen pair";
    screen->reload();
    // Both conditions are needed: the count shows that the second listing was requested, the flag
    // that its answer has been taken in.
    EXPECT_TRUE(waitUntil([&] { return listings() == 2 && !screen->state().loading; }));
    // The first branch is only the starting choice; a reload must not put 12 back in place of the
    // 14 chosen by the user.
    EXPECT_EQ(screen->state().destino, 14);

    // The same unit on both sides has nothing to set.
    QComboBox *origem = visibleChild<QComboBox>(screen, u"orgOrigem"_s);
    // Unit 14 is now both origin and destination, so the notice takes the place of the radios.
    origem->setCurrentIndex(2);
    Q_EMIT origem->activated(2);
    EXPECT_NE(visibleChild<QLabel>(screen, u"orgMesmaUnidade"_s), nullptr);
    EXPECT_TRUE(findLabel(screen, OrganizacaoCompartilhamentoAdminScreen::kMesmaUnidade)->isVisibleTo(screen));
    EXPECT_EQ(visibleChild<QRadioButton>(screen, u"orgNivel_CLIENTES_NENHUM"_s), nullptr);
}

TEST_F(OrganizacaoAdminScreenTest, ALevelIsSavedAfterTheQuestionAndTheScreenReloads) {
    service.on(u"PUT"_s, u"/api/org/compartilhamentos"_s, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    open();

    // The level already stored asks nothing.
    visibleChild<QRadioButton>(screen, u"orgNivel_CLIENTES_CONSULTA"_s)->click();
    // Gives a question time to open, so that finding no route afterwards means something.
    pumpEvents();
    EXPECT_TRUE(visibleRoutes().isEmpty());

    visibleChild<QRadioButton>(screen, u"orgNivel_PIX_CONSULTA"_s)->click();
    QuarvDialogRoute *question = waitForRoute(u"Alterar compartilhamento"_s);
    ASSERT_NE(question, nullptr);
    // The question names the old level and the new one; the old one comes from the missing PIX
    // row.
    EXPECT_TRUE(routeShows(question, u"PIX: Não compartilhar → Somente visualizar."_s));
    click(findButton(question, u"Salvar"_s));
    QuarvDialogRoute *done = waitForRoute(u"Compartilhamento atualizado"_s);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(routeShows(done, u"PIX → Somente visualizar"_s));
    EXPECT_EQ(service.lastRequest(u"PUT"_s, u"/api/org/compartilhamentos"_s).json(),
              QJsonValue(QJsonObject{{u"tenant_origem_id"_s, 5},
                                     {u"tenant_destino_id"_s, 12},
                                     {u"categoria"_s, u"PIX"_s},
                                     {u"nivel"_s, u"CONSULTA"_s}}));
    EXPECT_EQ(listings(), 1) << "reloads once the message is closed";
    click(findButton(done, u"Entendi"_s));
    EXPECT_TRUE(waitUntil([&] { return listings() == 2; }));
}

TEST_F(OrganizacaoAdminScreenTest, ARefusedSaveOrQuestionLeavesTheStoredLevelShown) {
    service.on(u"PUT"_s, u"/api/org/compartilhamentos"_s,
               FakeReply::json(QJsonObject{{u"message"_s, u"Somente o administrador altera"_s}}, 403));
    open();

    visibleChild<QRadioButton>(screen, u"orgNivel_MATERIAIS_CONSULTA_COM_PRECO"_s)->click();
    QuarvDialogRoute *question = waitForRoute(u"Alterar compartilhamento"_s);
    ASSERT_NE(question, nullptr);
    click(findButton(question, u"Cancelar"_s));
    // The click had already checked the other radio, so after the cancelled question the screen
    // has to put the stored level back.
    EXPECT_TRUE(waitUntil([&] { return visibleChild<QRadioButton>(screen, u"orgNivel_MATERIAIS_NENHUM"_s)->isChecked(); }));
    EXPECT_EQ(service.count(u"PUT"_s, u"/api/org/compartilhamentos"_s), 0);

    visibleChild<QRadioButton>(screen, u"orgNivel_MATERIAIS_CONSULTA_COM_PRECO"_s)->click();
    click(findButton(waitForRoute(u"Alterar compartilhamento"_s), u"Salvar"_s));
    QuarvDialogRoute *failed = waitForRoute(u"Falha ao salvar"_s);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(routeShows(failed, u"Somente o administrador altera"_s));
    // The refused save also returns the radio to the stored level, here without a new listing, as
    // the count below shows.
    EXPECT_TRUE(visibleChild<QRadioButton>(screen, u"orgNivel_MATERIAIS_NENHUM"_s)->isChecked());
    EXPECT_EQ(listings(), 1) << "nothing is reloaded";
}

TEST_F(OrganizacaoAdminScreenTest, WithoutAHeadOfficeTheRadiosDoNothing) {
    // Two branches and no head office: there is no unit to start from as origin, though the radios
    // are still built.
    units = parsedArray(R"([{"tenant_id": 12, "nome_unidade": "Filial Norte", "tipo_unidade": "FILIAL"},
                            {"tenant_id": 14, "nome_unidade": "Filial Sul", "tipo_unidade": "FILIAL"}])");
    open();
    EXPECT_EQ(screen->state().origem, std::nullopt);
    QRadioButton *radio = visibleChild<QRadioButton>(screen, u"orgNivel_ESTOQUE_CONSULTA"_s);
    ASSERT_NE(radio, nullptr);
    EXPECT_TRUE(visibleChild<QRadioButton>(screen, u"orgNivel_ESTOQUE_NENHUM"_s)->isChecked());
    // Qt checks the radio on the click by itself, so the screen must undo that as well as ask
    // nothing.
    radio->click();
    pumpEvents();
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_TRUE(visibleChild<QRadioButton>(screen, u"orgNivel_ESTOQUE_NENHUM"_s)->isChecked());
}

TEST_F(OrganizacaoAdminScreenTest, LinkingABranchSendsOnlyAPositiveTenantId) {
    service.on(u"POST"_s, u"/api/org/admin/vincular-unidade"_s, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    open();
    // The accepted case must stay last: the others expect no request at all, and the reload count
    // of 2 allows for a single success. " 57 " is trimmed to 57, and the blank name is replaced by
    // "Filial 57".
    const struct {
        const char *tenant;
        const char *nome;
        bool sent;
    } cases[] = {{"0", "Norte", false}, {"-3", "", false}, {"12a", "", false}, {" 57 ", "  ", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tenant);
        click(findButton(screen, OrganizacaoCompartilhamentoAdminScreen::kVincularFilial));
        QuarvDialogRoute *dialog = waitForRoute(u"Informe o tenant_id existente."_s);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<FormTextField *>(u"orgVincularTenant"_s)->setText(QString::fromLatin1(c.tenant));
        dialog->findChild<FormTextField *>(u"orgVincularNome"_s)->setText(QString::fromLatin1(c.nome));
        click(findButton(dialog, u"Vincular"_s));
        if (!c.sent) {
            // An unusable id closes the dialog without sending anything.
            EXPECT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
            EXPECT_EQ(service.count(u"POST"_s, u"/api/org/admin/vincular-unidade"_s), 0);
            continue;
        }
        QuarvDialogRoute *done = waitForRoute(u"Filial vinculada"_s);
        ASSERT_NE(done, nullptr);
        EXPECT_TRUE(routeShows(done, u"Configure os compartilhamentos explicitamente."_s));
        EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/org/admin/vincular-unidade"_s).json(),
                  QJsonValue(QJsonObject{{u"tenant_id"_s, 57}, {u"nome_unidade"_s, u"Filial 57"_s}}));
        click(findButton(done, u"Entendi"_s));
        // The reload follows the closing of the message: one listing from open() and one from
        // here.
        EXPECT_TRUE(waitUntil([&] { return listings() == 2; }));
    }
}

TEST_F(OrganizacaoAdminScreenTest, LayoutsOfASingleUnitAnotherUserAndFailedListings) {
    // With the head office alone there is nothing to share and nowhere to send the catalogue, but
    // linking a branch must remain possible.
    units = parsedArray(R"([{"tenant_id": 5, "nome_unidade": "Matriz Centro", "tipo_unidade": "MATRIZ"}])");
    open();
    EXPECT_TRUE(visibleText(screen).contains(u"Esta organização ainda tem apenas uma unidade."_s));
    EXPECT_NE(visibleChild<QuarvDialogPrimaryButton>(screen, u"orgVincularFilial"_s), nullptr);
    EXPECT_TRUE(visibleText(screen).contains(u"Catálogo Matriz → Filial"_s));
    EXPECT_FALSE(visibleText(screen).contains(OrganizacaoCompartilhamentoAdminScreen::kEnviarCatalogo))
        << "no branch to send to";

    // The administrator's listing refused: the effective one decides.
    units = parsedArray(kOrgUnits);
    adminListing = false;
    screen->reload();
    // The refused administrator listing still counts as the second one, and loading ends only
    // after the fallback has been answered.
    EXPECT_TRUE(waitUntil([&] { return listings() == 2 && !screen->state().loading; }));
    // The fallback reply says the user is not an administrator, which takes away the unit choice,
    // the linking and the sending.
    EXPECT_FALSE(screen->state().administrador);
    EXPECT_EQ(visibleChild<QComboBox>(screen, u"orgDestino"_s), nullptr);
    EXPECT_FALSE(visibleText(screen).contains(OrganizacaoCompartilhamentoAdminScreen::kVincularFilial));
    EXPECT_FALSE(visibleText(screen).contains(OrganizacaoCompartilhamentoAdminScreen::kEnviarCatalogo));
    EXPECT_TRUE(visibleText(screen).contains(OrganizacaoCompartilhamentoAdminScreen::kNenhumaProposta));

    // Both refused: the failure stands at the top, the rest still shows.
    effectiveListing = false;
    screen->reload();
    // Waits for the error itself, since it is set only after both listings have failed.
    EXPECT_TRUE(waitUntil([&] { return screen->state().error.has_value(); }));
    pumpEvents();
    QLabel *error = visibleChild<QLabel>(screen, u"orgAdminErro"_s);
    ASSERT_NE(error, nullptr);
    // The text is that of the effective listing, the last one tried, and not the "Sem acesso" of
    // the administrator one.
    EXPECT_EQ(error->text(), u"Serviço indisponível"_s);
    EXPECT_TRUE(visibleText(screen).contains(u"Catálogo Matriz → Filial"_s));
    EXPECT_NE(screen->panel(), nullptr);
}

TEST_F(OrganizacaoAdminScreenTest, ThePanelListsWhatIsSharedAndConsultsItReadOnly) {
    // Six rows, of which four are listed: " nenhum " counts as no sharing despite its spaces and
    // lower case, and an empty level is dropped too. Tenant 99 is not among the units, so it gets
    // a generic name.
    panelRows = parsedArray(R"([
        {"tenant_origem_id": 5, "categoria": "MATERIAIS", "nivel": "CONSULTA_COM_PRECO"},
        {"tenant_origem_id": 5, "categoria": "PIX", "nivel": "CONSULTA"},
        {"tenant_origem_id": 99, "categoria": "ESTOQUE", "nivel": "CONSULTA"},
        {"tenant_origem_id": 5, "categoria": "FINANCEIRO", "nivel": "CONSULTA"},
        {"tenant_origem_id": 5, "categoria": "PEDIDOS", "nivel": " nenhum "},
        {"tenant_origem_id": 5, "categoria": "CLIENTES", "nivel": ""}
    ])");
    // The three consultations answer in different shapes, an object under "itens", a list under
    // "pix" and a bare list, and the panel must count the items of each: 1, 3 and 0.
    service.on(u"GET"_s, u"/api/org/consulta/materiais"_s,
               FakeReply::json(QJsonObject{{u"itens"_s, QJsonObject{{u"a"_s, 1}}}, {u"aviso"_s, u"Preços de hoje"_s}}));
    service.on(u"GET"_s, u"/api/org/consulta/pix"_s,
               FakeReply::json(QJsonObject{{u"pix"_s, QJsonArray{1, 2, 3}}, {u"nivel"_s, u"CONSULTA"_s}}));
    service.on(u"GET"_s, u"/api/org/consulta/estoque"_s, FakeReply::json(QJsonArray{}));
    open();
    InformacoesCompartilhadasPanel *panel = screen->panel();
    ASSERT_NE(panel, nullptr);
    // open() waited for the screen only, and the panel fetches its own listing.
    EXPECT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
    pumpEvents();
    // No unit has been saved yet, so the key carries 0; the unit switch test shows it with 12.
    EXPECT_EQ(panel->panelKey(), u"org_info_share_0_false"_s);
    QStringList titles;
    for (QuarvListRow *row : visibleRows(panel)) {
        titles.append(row->title() + u" / "_s + row->subtitle());
    }
    EXPECT_EQ(titles, (QStringList{u"Matriz Centro · MATERIAIS / CONSULTA_COM_PRECO (somente leitura)"_s,
                                   u"Matriz Centro · PIX / CONSULTA (somente leitura)"_s,
                                   u"Tenant 99 · ESTOQUE / CONSULTA (somente leitura)"_s,
                                   u"Matriz Centro · FINANCEIRO / CONSULTA (somente leitura)"_s}));

    // Taken just before the tap, so an equal count afterwards proves that the unsupported category
    // sent no request.
    const int before = static_cast<int>(service.requests().size());
    tapRow(panel, u"Matriz Centro · FINANCEIRO"_s);
    EXPECT_TRUE(waitUntil([&] { return panel->consultaText() == u"Categoria FINANCEIRO sem consulta nesta versão."_s; }));
    EXPECT_EQ(service.requests().size(), before) << "nothing is sent";

    const struct {
        const char *row;
        // The last part is the "aviso" of the reply when it has one, as for the materials, and the
        // fixed read-only text otherwise.
        const char *text;
    } cases[] = {
        {"Matriz Centro · MATERIAIS", "Matriz Centro · MATERIAIS · CONSULTA_COM_PRECO\nItens: 1\nPreços de hoje"},
        {"Matriz Centro · PIX", "Matriz Centro · PIX · CONSULTA\nItens: 3\nSomente leitura. Não altera estoque/local."},
        {"Tenant 99 · ESTOQUE", "Tenant 99 · ESTOQUE · CONSULTA\nItens: 0\nSomente leitura. Não altera estoque/local."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        tapRow(panel, QString::fromUtf8(c.row));
        EXPECT_TRUE(waitUntil([&] { return panel->consultaText() == QString::fromUtf8(c.text); }))
            << panel->consultaText().value_or(u"(none)"_s).toStdString();
    }
    // The consultation is addressed to the unit that shares the data, even when that unit is not
    // in the list.
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/org/consulta/estoque"_s).query.queryItemValue(u"origem_tenant_id"_s),
              u"99"_s);
}

TEST_F(OrganizacaoAdminScreenTest, APanelWithNothingSharedTakesNoSpace) {
    panelRows = parsedArray(R"([{"tenant_origem_id": 5, "categoria": "PIX", "nivel": "NENHUM"}])");
    open();
    InformacoesCompartilhadasPanel *panel = screen->panel();
    // Whether the panel has rows is known only after its load, so checking earlier would prove
    // nothing.
    EXPECT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
    EXPECT_FALSE(panel->isVisibleTo(screen));
}

TEST_F(OrganizacaoAdminScreenTest, TheCatalogueSectionListsProposalsAndTheFirstEightShipments) {
    // The second proposal has its id as text and neither count nor date; the third has no id and
    // so cannot be opened.
    pending = parsedArray(R"([
        {"id": 31, "tenant_origem_id": 5, "itens_count": 4, "criado_em": "2026-01-10 08:00"},
        {"id": "32", "tenant_origem_id": 5},
        {"tenant_origem_id": 5, "itens_count": 2}
    ])");
    // Builds shipments 101 to 111, three more than the list shows. Shipment 102 lacks its count on
    // purpose.
    for (int i = 1; i <= 11; ++i) {
        QJsonObject row{{u"id"_s, 100 + i}, {u"tenant_destino_id"_s, 12}, {u"status"_s, u"PENDENTE"_s}};
        if (i != 2) {
            row.insert(u"itens_count"_s, i);
        }
        sent.append(row);
    }
    open();
    EXPECT_NE(visibleRow(screen, u"Proposta #31 · 4 itens"_s), nullptr);
    EXPECT_EQ(visibleRow(screen, u"Proposta #31 · 4 itens"_s)->subtitle(), u"De tenant 5 · 2026-01-10 08:00"_s);
    // A missing count shows as "?" for a proposal, and the missing date leaves the separator at
    // the end of the line.
    EXPECT_EQ(visibleRow(screen, u"Proposta #32 · ? itens"_s)->subtitle(), u"De tenant 5 · "_s);
    EXPECT_FALSE(visibleRow(screen, u"Proposta # · 2 itens"_s)->isTappable()) << "a row without an id does nothing";
    // 101 to 108 are the first eight, so 108 is the last one shown and 109 the first left out.
    EXPECT_NE(visibleRow(screen, u"#108 → 12 · PENDENTE"_s), nullptr);
    EXPECT_EQ(visibleRow(screen, u"#109 → 12 · PENDENTE"_s), nullptr) << "only the first 8 are shown";
    // A shipment without a count shows 0, unlike a proposal, which shows a question mark.
    EXPECT_EQ(visibleRow(screen, u"#102 → 12 · PENDENTE"_s)->subtitle(), u"0 itens"_s);
    EXPECT_FALSE(visibleText(screen).contains(OrganizacaoCompartilhamentoAdminScreen::kNenhumaProposta));
}

TEST_F(OrganizacaoAdminScreenTest, TheCatalogueIsSentWithTheChosenPricesAndTheChoicesAreKept) {
    service.on(u"POST"_s, u"/api/org/catalogo/envios"_s,
               FakeReply::json(QJsonObject{{u"envio_id"_s, 31}, {u"itens_count"_s, 4}}));
    open();
    click(findButton(screen, OrganizacaoCompartilhamentoAdminScreen::kEnviarCatalogo));
    QuarvDialogRoute *dialog = waitForRoute(u"Enviar lista de materiais"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(routeShows(dialog, u"Destino tenant 12. Nada é gravado na Filial até o aceite."_s));
    // Only the purchase price is ticked, so the request must hold one true and one false flag.
    dialog->findChild<QCheckBox *>(u"orgIncluiPrecoCompra"_s)->setChecked(true);
    click(findButton(dialog, u"Enviar"_s));
    QuarvDialogRoute *done = waitForRoute(u"Catálogo enviado"_s);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(routeShows(done, u"Proposta #31 com 4 itens. A Filial precisa aceitar."_s));
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/org/catalogo/envios"_s).json(),
              QJsonValue(QJsonObject{{u"tenant_destino_id"_s, 12},
                                     {u"inclui_preco_compra"_s, true},
                                     {u"inclui_preco_venda"_s, false}}));
    click(findButton(done, u"Entendi"_s));
    // The accepted send reloads the screen. Waiting for that to end keeps the next click from
    // landing in the middle of it.
    EXPECT_TRUE(waitUntil([&] { return listings() == 2 && !screen->state().loading; }));

    // A refused send keeps the last choices as they were.
    service.on(u"POST"_s, u"/api/org/catalogo/envios"_s,
               FakeReply::json(QJsonObject{{u"message"_s, u"Catálogo vazio"_s}}, 422));
    click(findButton(screen, OrganizacaoCompartilhamentoAdminScreen::kEnviarCatalogo));
    dialog = waitForRoute(u"Enviar lista de materiais"_s);
    ASSERT_NE(dialog, nullptr);
    // The choice of the accepted send came through the reload and fills in the new dialog.
    EXPECT_TRUE(dialog->findChild<QCheckBox *>(u"orgIncluiPrecoCompra"_s)->isChecked());
    dialog->findChild<QCheckBox *>(u"orgIncluiPrecoVenda"_s)->setChecked(true);
    click(findButton(dialog, u"Enviar"_s));
    QuarvDialogRoute *failed = waitForRoute(u"Falha ao enviar"_s);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(routeShows(failed, u"Catálogo vazio"_s));
    // The sale price was ticked in a send that failed, so the screen must not remember it.
    EXPECT_FALSE(screen->state().incluiPrecoVenda);
}

TEST_F(OrganizacaoAdminScreenTest, AProposalOpensItsReviewAndOnlyADecisionReloads) {
    // A count of 0 that is really given shows as "0 itens", not as a question mark.
    pending = parsedArray(R"([{"id": 31, "tenant_origem_id": 5, "itens_count": 0}])");
    service.on(u"GET"_s, u"/api/org/catalogo/envios/31"_s, FakeReply::json(QJsonObject{{u"envio"_s, QJsonObject{}}}));
    service.on(u"GET"_s, u"/api/org/catalogo/envios/31/preview-conflitos"_s,
               FakeReply::json(QJsonObject{{u"itens"_s, QJsonArray{}}}));
    service.on(u"POST"_s, u"/api/org/catalogo/envios/31/recusar"_s, FakeReply::json(QJsonObject{}));
    open();

    tapRow(screen, u"Proposta #31 · 0 itens"_s);
    OrganizacaoCatalogoEnvioAceiteScreen *review = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The review opens in the same window, above this screen, so it is searched from the
        // window.
        review = host->window()->findChild<OrganizacaoCatalogoEnvioAceiteScreen *>();
        return review && review->isVisible() && !review->isLoading();
    }));
    click(review->findChild<QAbstractButton *>(u"aceiteVoltar"_s));
    // The old review must be gone before the second tap, or the next search could return it
    // instead of the new one.
    EXPECT_TRUE(waitUntil([&] { return !host->window()->findChild<OrganizacaoCatalogoEnvioAceiteScreen *>(); }));
    pumpEvents();
    EXPECT_EQ(listings(), 1) << "leaving without a decision reloads nothing";

    tapRow(screen, u"Proposta #31 · 0 itens"_s);
    // The load is not awaited this time, since a proposal can be refused while it is still
    // loading.
    ASSERT_TRUE(waitUntil([&] {
        review = host->window()->findChild<OrganizacaoCatalogoEnvioAceiteScreen *>();
        return review && review->isVisible();
    }));
    click(review->findChild<QAbstractButton *>(u"aceiteRecusar"_s));
    click(findButton(waitForRoute(u"Recusar proposta"_s), OrganizacaoCatalogoEnvioAceiteScreen::kRecusar));
    // Leaving by the back button kept the count at 1, so this second listing comes from the
    // refusal alone.
    EXPECT_TRUE(waitUntil([&] { return listings() == 2; }));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/org/catalogo/envios/31/recusar"_s), 1);
}

TEST_F(OrganizacaoAdminScreenTest, AfterAUnitSwitchTheScreenReloadsWithThePanelOfTheNewUnit) {
    open();
    InformacoesCompartilhadasPanel *first = screen->panel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->panelKey(), u"org_info_share_0_false"_s);

    OrganizacaoContexto filial;
    filial.unidadeAtual = {12, u"1012"_s, u"FILIAL"_s, u"Filial Norte"_s};
    // The new unit is saved before the refresh is announced, so that the reload set off by it
    // finds unit 12.
    OrganizacaoUnidadePreferences::saveContexto(filial, 5);
    // The screen is not asked to reload directly; it must react to the application's refresh
    // signal by itself.
    bumpAppDataRefresh(AppScope::root());
    EXPECT_TRUE(waitUntil([&] { return listings() == 2 && !screen->state().loading; }));
    // The panel is fetched from the screen again, because the reload may have put another one in
    // place of `first`.
    ASSERT_NE(screen->panel(), nullptr);
    EXPECT_EQ(screen->panel()->panelKey(), u"org_info_share_12_false"_s);
    // Lets the panel's own listing finish before the test ends and the window is destroyed.
    EXPECT_TRUE(waitUntil([&] { return !screen->panel()->isLoading(); }));
}
