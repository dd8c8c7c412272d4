/*
 * Drives the dialog that puts counterparties on a price table, through a real materials screen and
 * against scripted HTTP replies. The reply handlers read fixture members when a request arrives,
 * so a test changes how the service behaves, even with the dialog open, by assigning to a member.
 * The usual path is to open the screen, choose a table, open the dialog, click rows and buttons
 * through the window, and compare the recorded POST bodies with the assignments the screen then
 * holds. Clearing the service's log between phases keeps earlier requests out of the later checks.
 */
#include "presentation/features/materials/widgets/price_table_assign_dialog.h"

#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// An empty code leaves the key out of the record instead of sending an empty string, so most
// clients here reach the dialog with no code and just Carla has one to show and to filter by.
QJsonObject assignClient(const QString &id, const QString &name, const QString &code = {}) {
    QJsonObject record{{"id", id}, {"name", name}};
    if (!code.isEmpty()) {
        record["code"] = code;
    }
    return record;
}

class PriceTableAssignTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp returns from that function alone; the wrapper
        // makes this one stop as well, before it goes on to script a service that did not come up.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005");
        // With these arguments the assign button is offered although the list of rights is empty.
        // The last test logs in again with false and a single right, which hides it.
        permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
        service.on("GET", "/api/materials",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", "1"}, {"code", "01"}, {"name", "Cobre"}, {"price", 2}}}));
        // The table ids matter as well as the names: a save to "Varejo" is expected to carry
        // tableId 6. The keys under materialTables repeat the table names, not the ids.
        service.on("GET", "/api/price-tables", FakeReply::json(QJsonObject{
                                                   {"tables", QJsonArray{QJsonObject{{"id", 5}, {"nome", "Atacado"}},
                                                                         QJsonObject{{"id", 6}, {"nome", "Varejo"}}}},
                                                   {"materialTables",
                                                    QJsonObject{{"Atacado", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 3}}}},
                                                                {"Varejo", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 4}}}}}},
                                               }));
        // Turning assignmentsAnswering off makes the next read fail with a 503 and no body, while
        // reads made before that have already succeeded.
        service.on("GET", "/api/price-tables/assignments", [this](const RecordedRequest &) {
            return assignmentsAnswering ? FakeReply::json(QJsonObject{{"assignments", assignments}})
                                        : FakeReply::empty(503);
        });
        // Honours the limit but knows no offset: it returns the first `limit` clients, so a caller
        // that receives a full page can see the rest just by asking again with a larger limit. A
        // request without a numeric limit converts to 0 and gets an empty page.
        service.on("GET", "/api/clients", [this](const RecordedRequest &request) {
            const int limit = request.query.queryItemValue("limit").toInt();
            QJsonArray page;
            for (const QJsonValue &entry : clients) {
                if (page.size() < limit) {
                    page.append(entry);
                }
            }
            return FakeReply::json(page);
        });
        // The status and the body's "ok" come from the same member, so they cannot disagree. The
        // handler does not write to `assignments`; a read after a save still returns what the test
        // put there.
        service.on("POST", "/api/price-tables/assign", [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"ok", assignStatus == 200}}, assignStatus);
        });
    }

    void TearDown() override {
        // A test that stopped at a failed assertion may leave dialogs open. They are closed while
        // the screen still exists, then the screen goes, and the events pumped last let the
        // pending work finish before the fixture's members are destroyed.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents();
    }

    // Ready means one material row and three table names: the service's two plus the default one
    // the screen adds itself. The checks are EXPECT because a fatal assertion cannot be used in a
    // function that returns a value.
    MaterialsScreen *openScreen() {
        screen = std::make_unique<MaterialsScreen>();
        screen->resize(1200, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([&] { return screen->model()->rowCount() == 1 && screen->priceTableNames().size() == 3; }));
        pumpEvents();
        return screen.get();
    }

    // "Atribuir tabela" on the active table, chosen first in the selector.
    QuarvDialogRoute *openDialog(const QString &table) {
        // The table is selected before the click because the dialog works on the active one. Its
        // title contains the table's name, so waiting for that title also confirms which table was
        // opened. The result can be null, which callers assert on first.
        screen->selectPriceTable(table);
        clickThroughWindow(screen->findChild<QAbstractButton *>("materialsAssignTable"));
        return waitForRoute(PriceTableAssignTexts::title(table));
    }

    // The cast relies on the list showing the options model directly, with no proxy between. That
    // model does the filtering itself, so its rowCount is the number of rows left after the
    // filter.
    static CounterpartyOptionsModel *modelOf(QuarvDialogRoute *dialog) {
        return qobject_cast<CounterpartyOptionsModel *>(
            dialog->findChild<QListView *>("priceTableAssignList")->model());
    }

    // Holds the keys of ticked options whether or not the filter shows them. They are sorted as
    // text to give the comparisons a fixed order.
    static QStringList ticked(QuarvDialogRoute *dialog) {
        QStringList keys = modelOf(dialog)->selection().values();
        keys.sort();
        return keys;
    }

    // A row clicked as a person does.
    static void clickRow(QuarvDialogRoute *dialog, int row) {
        // visualRect answers in the viewport's coordinates, so the click has to go to the viewport
        // and not to the list itself.
        QListView *list = dialog->findChild<QListView *>("priceTableAssignList");
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    QList<QJsonObject> assignsSent() const {
        QList<QJsonObject> sent;
        for (const RecordedRequest &request : service.requestsTo("POST", "/api/price-tables/assign")) {
            sent.append(request.json().toObject());
        }
        return sent;
    }

    // Keys are client ids except "carla", which is a name in lower case. Client 3 must be found
    // through it, whatever the case, so the dialog for "Atacado" opens with 1, 2 and 3 ticked.
    QJsonObject assignments{{"1", "Atacado"}, {"2", "Atacado"}, {"carla", "Atacado"}, {"4", "Varejo"}};
    QJsonArray clients{assignClient("1", "Ana"), assignClient("2", "Bruno"), assignClient("3", "Carla", "C-3"), assignClient("4", "Davi"),
                       assignClient("5", "Eva")};
    bool assignmentsAnswering = true;
    int assignStatus = 200;
    std::unique_ptr<MaterialsScreen> screen;
};

// A save posts the difference from the ticks the dialog opened with. Opening gives 1, 2, 3 and
// unticking Bruno leaves 1, 3, so one request goes out, for 2. Leaving a table is posted as a move
// to "Padrão", not as a removal, and Carla's entry under her name causes no request.
TEST_F(PriceTableAssignTest, UntickingOneOfThreeSendsOnlyThatOneWithTheDefaultTable) {
    MaterialsScreen *shown = openScreen();
    QuarvDialogRoute *dialog = openDialog("Atacado");
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->barrierDismissible());
    ASSERT_EQ(modelOf(dialog)->rowCount(), 5);
    EXPECT_EQ(ticked(dialog), (QStringList{"1", "2", "3"})) << "Carla is on the table under her name";
    EXPECT_EQ(modelOf(dialog)->data(modelOf(dialog)->index(2), Qt::DisplayRole).toString(),
              "Carla\nCliente/Fornecedor • ID: 3 • Código: C-3");

    clickRow(dialog, 1);  // Bruno
    EXPECT_EQ(ticked(dialog), (QStringList{"1", "3"}));
    service.clearLog();
    clickThroughWindow(findButton(dialog, "Salvar"));
    ASSERT_TRUE(waitForSnack("Atribuições da tabela \"Atacado\" atualizadas."));

    const QList<QJsonObject> sent = assignsSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["counterparty_id"].toString(), "2");
    EXPECT_EQ(sent[0]["tabela_precos"].toString(), "Padrão");
    EXPECT_EQ(shown->counterpartyAssignments().value("2"), "Padrão");
    EXPECT_EQ(shown->counterpartyAssignments().value("4"), "Varejo") << "the others are left as they were";
}

// The first save adds Eva to Varejo: 4 was ticked, 4 and 5 are now, so just 5 is posted, with the
// table's name and its id. The second opening is saved untouched, and whatever ticks it starts
// from, the difference is empty.
TEST_F(PriceTableAssignTest, ANewTickGetsTheTableWithItsIdAndAnUnchangedSaveSendsNothing) {
    openScreen();
    QuarvDialogRoute *dialog = openDialog("Varejo");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ticked(dialog), QStringList{"4"});
    clickRow(dialog, 4);  // Eva
    clickThroughWindow(findButton(dialog, "Salvar"));
    ASSERT_TRUE(waitForSnack("Atribuições da tabela \"Varejo\" atualizadas."));
    const QList<QJsonObject> sent = assignsSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["counterparty_id"].toString(), "5");
    EXPECT_EQ(sent[0]["tabela_precos"].toString(), "Varejo");
    EXPECT_EQ(sent[0]["tableId"].toInt(), 6);

    service.clearLog();
    dialog = openDialog("Varejo");
    ASSERT_TRUE(dialog);
    clickThroughWindow(findButton(dialog, "Salvar"));
    // An unchanged save is recognised by the dialog going away. A request that should not be sent
    // cannot be waited for, so events run for another 60 ms to give a stray one time to show up.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(assignsSent().isEmpty());
}

TEST_F(PriceTableAssignTest, SelectAllUnderAFilterTicksTheHiddenOptionsToo) {
    openScreen();
    QuarvDialogRoute *dialog = openDialog("Atacado");
    ASSERT_TRUE(dialog);
    auto *filter = dialog->findChild<QLineEdit *>("priceTableAssignFilter");
    // Typing goes through the window to whichever widget has the focus, so the filter must have it
    // first.
    filter->setFocus();
    typeThroughWindow(dialog, "forn");
    // "forn" is found in "Cliente/Fornecedor", which each row carries, so it narrows nothing.
    // "c-3" is found in Carla's code "C-3" in spite of the case and leaves one row.
    EXPECT_EQ(modelOf(dialog)->rowCount(), 5) << "part of the kind lists everybody";
    filter->clear();
    typeThroughWindow(dialog, "c-3");
    EXPECT_EQ(modelOf(dialog)->rowCount(), 1);

    // The filter still shows Carla alone, yet both buttons act on the five options. Clients 1, 2
    // and 3 are unticked and ticked again, which cancels out against the opening state, so just 4
    // and 5 are posted.
    clickThroughWindow(findButton(dialog, "Limpar seleção"));
    EXPECT_TRUE(ticked(dialog).isEmpty());
    clickThroughWindow(findButton(dialog, "Selecionar todos"));
    EXPECT_EQ(ticked(dialog), (QStringList{"1", "2", "3", "4", "5"}));
    clickThroughWindow(findButton(dialog, "Salvar"));
    ASSERT_TRUE(waitForSnack("Atribuições da tabela \"Atacado\" atualizadas."));
    QStringList ids;
    for (const QJsonObject &sent : assignsSent()) {
        EXPECT_EQ(sent["tabela_precos"].toString(), "Atacado");
        ids.append(sent["counterparty_id"].toString());
    }
    // The order of the requests is not part of what is checked.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"4", "5"}));
}

TEST_F(PriceTableAssignTest, AFailedSaveSaysSoAndReadsTheAssignmentsAgain) {
    MaterialsScreen *shown = openScreen();
    QuarvDialogRoute *dialog = openDialog("Atacado");
    ASSERT_TRUE(dialog);
    clickRow(dialog, 0);  // Ana
    // Both changes come after the dialog has opened, so its ticks come from the old assignments
    // while the save fails and the read after it sees the new ones.
    assignStatus = 500;
    assignments = QJsonObject{{"1", "Atacado"}, {"9", "Varejo"}};
    // Opening the dialog may read the assignments too, so the count is taken just before the save
    // and exactly one more is expected after it.
    const int readsBefore = service.count("GET", "/api/price-tables/assignments");
    clickThroughWindow(findButton(dialog, "Salvar"));
    ASSERT_TRUE(waitForSnack("Não foi possível salvar as atribuições."));
    // Client 9 exists just in the replaced reply, so its arrival shows that the new read has been
    // taken in. Ana's untick was posted as a move to "Padrão", yet she stays on "Atacado" because
    // that is what the service answers.
    ASSERT_TRUE(waitUntil([&] { return shown->counterpartyAssignments().contains("9"); }));
    EXPECT_EQ(service.count("GET", "/api/price-tables/assignments"), readsBefore + 1);
    EXPECT_EQ(shown->counterpartyAssignments().value("1"), "Atacado") << "the service's word, not what was sent";
}

TEST_F(PriceTableAssignTest, AFailedAssignmentsReadOpensNoDialog) {
    MaterialsScreen *shown = openScreen();
    const QMap<QString, QString> before = shown->counterpartyAssignments();
    // Switched off after the screen has loaded, so the read that fails is the one made for the
    // dialog. The assignments already held must survive it, and the clients are not requested once
    // it has failed.
    assignmentsAnswering = false;
    shown->selectPriceTable("Atacado");
    clickThroughWindow(shown->findChild<QAbstractButton *>("materialsAssignTable"));
    ASSERT_TRUE(waitForSnack("Não foi possível carregar as atribuições."));
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_EQ(shown->counterpartyAssignments(), before);
    EXPECT_EQ(service.count("GET", "/api/clients"), 0);
}

TEST_F(PriceTableAssignTest, EveryCounterpartyIsOfferedBeyondTheFirstPage) {
    // 501 is one more than the first limit. The first reply comes back full with 500 entries,
    // which prompts a second request with 2000; that one returns 501, fewer than asked for, and
    // the reading ends.
    clients = {};
    for (int i = 1; i <= 501; ++i) {
        // Zero padding to three digits, as in "Cliente 007", makes the order by name the same as
        // the order by number.
        clients.append(assignClient(QString::number(i), QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0'))));
    }
    openScreen();
    QuarvDialogRoute *dialog = openDialog("Atacado");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(modelOf(dialog)->rowCount(), 501);
    QStringList limits;
    for (const RecordedRequest &request : service.requestsTo("GET", "/api/clients")) {
        limits.append(request.query.queryItemValue("limit"));
    }
    EXPECT_EQ(limits, (QStringList{"500", "2000"}));
}

TEST_F(PriceTableAssignTest, NobodyToOfferAndNoRightEndWithoutADialog) {
    // A client without an id cannot be assigned and is not offered, so a reply that is not empty
    // can still leave nobody to choose from.
    clients = {assignClient("", "Sem id")};
    MaterialsScreen *shown = openScreen();
    clickThroughWindow(shown->findChild<QAbstractButton *>("materialsAssignTable"));
    ASSERT_TRUE(waitForSnack("Nenhum cliente/fornecedor encontrado para atribuir."));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    permissionServiceProvider().setFromLogin(false, {"materiais.listar"}, true, std::nullopt);
    // The load after the new login brings the buttons in line with the rights: assigning
    // disappears and sharing stays.
    runTask(shown->load());
    EXPECT_FALSE(shown->findChild<QWidget *>("materialsAssignTable")->isVisible());
    EXPECT_TRUE(shown->findChild<QWidget *>("materialsShareTable")->isVisible());
    service.clearLog();
    // With the button hidden the dialog is asked for directly. The right is checked there too,
    // before the assignments are requested.
    runTask(shown->openAssignTableDialog());
    EXPECT_EQ(service.count("GET", "/api/price-tables/assignments"), 0);
}

}  // namespace
