/*
 * Tests how the materials screen creates, edits and saves price tables against an in-process
 * service, and what else reloads afterwards. A named table is saved with one upsert, the default
 * table with one catalogue write per price, and the tests tell the two apart by counting requests.
 * Most tests open an editor, type into a row found by material name, save, and then compare the
 * summary, the request and the price the screen holds. Catalogue writes are stored by the service
 * handlers, but upserts are not, so a changed named-table price can come only from the screen's
 * own state. The last two tests follow the data-refresh counter to the orders and sales
 * controllers.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/utils/price_table_edit_model.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/materials/view/price_table_screen.h"
#include "presentation/features/materials/widgets/price_table_editor_dialog.h"
#include "presentation/features/materials/widgets/price_table_rows_view.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/price_table_color_preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The price is what a default-table save overwrites, and the sale price is the upper limit the
// editor checks purchases against.
QJsonObject priceTablesMaterial(const QString &id, const QString &code, const QString &name, double price, double sale) {
    return {{"id", id}, {"code", code}, {"name", name}, {"status", "ativo"}, {"price", price}, {"salePrice", sale}};
}

// The screen over a catalogue of three materials and the table "Atacado"
// (id 5), served on loopback; the catalogue's price writes land in it.
class MaterialsPriceTablesTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // Stops here when the base could not start, since the handlers below need its service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005");
        permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
        // The screen's list keeps this order, so materialAt(0) is Cobre, 1 is alumínio and 2 is
        // Bateria. The editors sort their rows, so an index from one must not be used in the
        // other.
        catalogue = {priceTablesMaterial("1", "01", "Cobre", 10, 12), priceTablesMaterial("2", "02", "alumínio", 5, 6),
                     priceTablesMaterial("3", "03", "Bateria", 2, 3)};
        service.on("GET", "/api/materials", [this](const RecordedRequest &) { return FakeReply::json(catalogue); });
        service.on("GET", "/api/price-tables", [this](const RecordedRequest &) { return FakeReply::json(tables()); });
        service.on("GET", "/api/price-tables/assignments", FakeReply::json(QJsonObject{{"assignments", QJsonObject{}}}));
        // Accepts or refuses according to upsertStatus at the time of the request, but stores
        // nothing: a later read of the tables still returns the prices from tables().
        service.on("POST", "/api/price-tables/upsert", [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"ok", upsertStatus == 200}, {"tableId", 9}}, upsertStatus);
        });
        for (const QString code : {"01", "02", "03"}) {
            // The code is captured by value because the loop variable is gone by the time a
            // request arrives.
            service.on("PUT", "/api/materials/" + code + "/price", [this, code](const RecordedRequest &request) {
                // Codes missing from the map answer 200, so a test names just the ones that should
                // fail.
                const int status = priceStatus.value(code, 200);
                if (status == 200) {
                    for (int i = 0; i < catalogue.size(); ++i) {
                        QJsonObject entry = catalogue.at(i).toObject();
                        if (entry["code"] == code) {
                            // Storing the accepted price lets a reload return it, so the screen
                            // and the service can be compared after a partial save.
                            entry["price"] = request.json().toObject()["purchasePrice"];
                            catalogue.replace(i, entry);
                        }
                    }
                }
                return FakeReply::json(QJsonObject{{"ok", status == 200}}, status);
            });
        }
    }

    // Closes any dialog a test left open while the screen still exists, then drops the screen and
    // handles the remaining events.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents();
    }

    // The table lists all three materials, and each price is 1 below the catalogue's (9, 4 and 1
    // against 10, 5 and 2), so a check shows at once which source was used.
    QJsonObject tables() const {
        return {{"tables", QJsonArray{QJsonObject{{"id", 5}, {"nome", "Atacado"}}}},
                {"materialTables", QJsonObject{{"Atacado", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 9}},
                                                                    QJsonObject{{"materialId", "2"}, {"purchasePrice", 4}},
                                                                    QJsonObject{{"materialId", "3"}, {"purchasePrice", 1}}}}}}};
    }

    MaterialsScreen *openScreen() {
        screen = std::make_unique<MaterialsScreen>();
        screen->resize(1400, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // Waits for exactly three rows and two table names, the default one plus "Atacado". A test
        // that serves another number of tables has to open the screen itself.
        EXPECT_TRUE(waitUntil([&] { return screen->model()->rowCount() == 3 && screen->priceTableNames().size() == 2; }));
        pumpEvents();
        return screen.get();
    }

    // "Editar tabela" on the given table, as a person does.
    PriceTableEditor *openEditor(const QString &table) {
        // The table must be selected before the click, because the edit button acts on the
        // selected one and the dialog's title, awaited below, depends on it.
        screen->selectPriceTable(table);
        clickThroughWindow(screen->findChild<QPushButton *>("materialsEditTable"));
        QuarvDialogRoute *route = waitForRoute(table == "Atacado" ? "Preços Atacado compra" : "Preços padrão compra");
        return route ? route->findChild<PriceTableEditor *>() : nullptr;
    }

    // Opens the field of one row, then types over its text. The row is an index into the editor's
    // sorted rows, normally taken from rowNamed.
    static void typeIntoRow(PriceTableRowsView *rows, int row, const QString &text) {
        rows->editRow(row);
        ASSERT_TRUE(rows->openField());
        rows->openField()->selectAll();
        typeThroughWindow(rows->window(), text);
    }

    // Finds a row by material name so that tests do not depend on the sort order. An unknown name
    // gives -1, which is not a valid row.
    static int rowNamed(PriceTableEditModel *model, const QString &name) {
        for (int i = 0; i < model->rows().size(); ++i) {
            if (model->rows().at(i).material.name == name) {
                return i;
            }
        }
        return -1;
    }

    static QJsonArray upsertItems(const RecordedRequest &request) { return request.json().toObject()["items"].toArray(); }

    QJsonArray catalogue;
    // Changing this between two saves makes the same upsert fail first and succeed later.
    int upsertStatus = 200;
    QMap<QString, int> priceStatus;
    std::unique_ptr<MaterialsScreen> screen;
};

// The selector offers "Padrão" first, then the named tables in the order the
// service wrote them, not by name.
TEST_F(MaterialsPriceTablesTest, TheNamedTablesAreOfferedInTheServicesOrder) {
    // The answer is written as text because a QJsonObject keeps its keys sorted, which would lose
    // the order under test. "Padrão" is put second among the prices to show that it still comes
    // first, and once, in the selector.
    const QByteArray rows = R"([{"materialId":"1","purchasePrice":9}])";
    const QByteArray answer = R"({"tables":[{"id":7,"nome":"Varejo"},{"id":5,"nome":"Atacado"},{"id":8,"nome":"Balcão"}],)"
                              R"("materialTables":{"Varejo":)" + rows + R"(,"Padrão":)" + rows + R"(,"Atacado":)" + rows +
                              R"(,"Balcão":)" + rows + "}}";
    service.on("GET", "/api/price-tables", FakeReply::text(answer, 200, "application/json"));
    screen = std::make_unique<MaterialsScreen>();
    screen->resize(1400, 800);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    // Four names, the default and three others, so openScreen with its wait for two would not do
    // here.
    ASSERT_TRUE(waitUntil([&] { return screen->priceTableNames().size() == 4; }));
    const QStringList expected{QString::fromUtf8("Padrão"), "Varejo", "Atacado", QString::fromUtf8("Balcão")};
    EXPECT_EQ(screen->priceTableNames(), expected);
    QComboBox *selector = screen->priceTableSelector();
    ASSERT_TRUE(selector);
    QStringList offered;
    for (int i = 0; i < selector->count(); ++i) {
        offered << selector->itemText(i);
    }
    // The widget's entries are compared as well as the screen's list, since a combo box could sort
    // or repeat what it was given.
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(selector->currentText(), QString::fromUtf8("Padrão"));
}

TEST_F(MaterialsPriceTablesTest, ANamedTableEditSendsOneUpsertOfTheChangedPricesOnly) {
    openScreen();
    PriceTableEditor *editor = openEditor("Atacado");
    ASSERT_TRUE(editor);
    PriceTableEditModel *model = editor->model();
    // Sorted by name whatever the case; fields start with the table's prices.
    EXPECT_EQ(model->rows().at(0).material.name, QString::fromUtf8("alumínio"));
    EXPECT_EQ(model->rows().at(1).material.name, "Bateria");
    // Row 2 is Cobre, and 9,00 is its price in "Atacado"; the catalogue's own price would read
    // 10,00.
    EXPECT_EQ(model->rows().at(2).text, "9,00");

    // 11,5 is a real change from 9 and stays under the sale price of 12, so it passes the editor's
    // check.
    typeIntoRow(editor->rows(), rowNamed(model, "Cobre"), "11,5");
    clickThroughWindow(findButton(editor->window(), "Salvar"));
    QuarvDialogRoute *summary = waitForRoute(QString::fromUtf8("Tabela \"Atacado\" atualizada"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(findWidgetWithText(summary, QString::fromUtf8("Compra: R$ 9,00 → R$ 11,50")));

    ASSERT_EQ(service.count("POST", "/api/price-tables/upsert"), 1);
    const RecordedRequest upsert = service.lastRequest("POST", "/api/price-tables/upsert");
    EXPECT_FALSE(upsert.json().toObject()["replace"].toBool());
    // The id 5 comes from the tables answer and identifies the existing table; the upsert
    // handler's own answer would be 9.
    EXPECT_EQ(upsert.json().toObject()["tableId"].toInt(), 5);
    const QJsonArray items = upsertItems(upsert);
    ASSERT_EQ(items.size(), 1) << "only the changed price";
    EXPECT_EQ(items.at(0).toObject()["materialId"].toString(), "1");
    EXPECT_DOUBLE_EQ(items.at(0).toObject()["purchasePrice"].toDouble(), 11.5);
    // Saving a named table must leave the catalogue alone, even for the material whose price
    // changed.
    EXPECT_EQ(service.count("PUT", "/api/materials/01/price"), 0);
    EXPECT_EQ(screen->selectedPriceTable(), "Atacado");
    // The service would still answer 9 for this table, so 11.5 shows that the screen took over the
    // saved price itself.
    EXPECT_DOUBLE_EQ(screen->purchasePriceFor(*screen->model()->materialAt(0)), 11.5);
}

TEST_F(MaterialsPriceTablesTest, PricesBeyondTwoDecimalsThatNobodyTouchedAreNeitherSentNorChecked) {
    // The fields show 4.13 and 3.00; read back they would be a change, and
    // 3.00 a purchase above Bateria's sale of 2.999.
    catalogue.replace(2, priceTablesMaterial("3", "03", "Bateria", 2, 2.999));
    // alumínio's 4.125 is shown as "4,13" and Bateria's 2.999 as "3,00". Both have to be compared
    // by their stored value, not by the shown text, while nobody has edited them.
    service.on("GET", "/api/price-tables", [](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{
            {"tables", QJsonArray{QJsonObject{{"id", 5}, {"nome", "Atacado"}}}},
            {"materialTables",
             QJsonObject{{"Atacado", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 9}},
                                                QJsonObject{{"materialId", "2"}, {"purchasePrice", 4.125}},
                                                QJsonObject{{"materialId", "3"}, {"purchasePrice", 2.999}}}}}}});
    });
    openScreen();

    // Opened and closed untouched: nothing to discard, nothing asked.
    PriceTableEditor *editor = openEditor("Atacado");
    ASSERT_TRUE(editor);
    const QPointer<QWidget> first(editor->window());
    EXPECT_EQ(editor->model()->rows().at(rowNamed(editor->model(), QString::fromUtf8("alumínio"))).text, "4,13");
    clickThroughWindow(findButton(first, "Cancelar"));
    // A question about discarding changes would be a visible dialog too, so an empty list shows
    // that none was asked.
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));

    editor = openEditor("Atacado");
    ASSERT_TRUE(editor);
    // Cobre is the single row edited. The save must get past Bateria, whose shown 3,00 would look
    // too high next to its sale price of 2.999.
    typeIntoRow(editor->rows(), rowNamed(editor->model(), "Cobre"), "11,5");
    clickThroughWindow(findButton(editor->window(), "Salvar"));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", "/api/price-tables/upsert") == 1; }));
    const QJsonArray items = upsertItems(service.lastRequest("POST", "/api/price-tables/upsert"));
    ASSERT_EQ(items.size(), 1) << "only Cobre";
    EXPECT_EQ(items.at(0).toObject()["materialId"].toString(), "1");
    EXPECT_DOUBLE_EQ(items.at(0).toObject()["purchasePrice"].toDouble(), 11.5);
    // The save must not write the rounded 4.13 back into the screen's state either.
    EXPECT_DOUBLE_EQ(screen->purchasePriceFor(*screen->model()->materialAt(1)), 4.125) << "kept unrounded";
}

TEST_F(MaterialsPriceTablesTest, TextThatIsNoPriceOrAPurchaseAboveTheSaleSendsNothingAndNamesTheMaterial) {
    openScreen();
    PriceTableEditor *editor = openEditor("Atacado");
    ASSERT_TRUE(editor);
    const QPointer<QWidget> route(editor->window());
    // Text that is no number must stop the save and be reported with the material's name, since
    // the row may be out of sight.
    typeIntoRow(editor->rows(), rowNamed(editor->model(), "Bateria"), "abc");
    clickThroughWindow(findButton(route, "Salvar"));
    EXPECT_EQ(editor->errorText(), QString::fromUtf8("Bateria: Preço de compra inválido."));
    EXPECT_TRUE(route && route->isVisible()) << "the typed prices stay";

    // Above the catalogue sale price (3) by more than the tolerance: refused in
    // the editor as the text was, every typed price kept.
    typeIntoRow(editor->rows(), rowNamed(editor->model(), "Cobre"), "11,5");
    // Bateria now goes 0.01 above its sale price of 3, while Cobre's 11,5, typed just before, is
    // valid. One bad row must hold back the whole save.
    typeIntoRow(editor->rows(), rowNamed(editor->model(), "Bateria"), "3,01");
    clickThroughWindow(findButton(route, "Salvar"));
    // Gives a request or a closing dialog time to show up, so the checks below do not pass merely
    // by running too early.
    pumpEvents();
    ASSERT_TRUE(route && route->isVisible()) << "the editor stays open";
    EXPECT_EQ(editor->errorText(),
              QString::fromUtf8("Bateria: A compra desta tabela não pode ser maior que a venda do catálogo. Ajuste a "
                                "venda no catálogo antes, ou reduza a compra."));
    // The index refers to the editor's sorted rows, so it is compared with rowNamed and not with
    // the catalogue position.
    EXPECT_EQ(editor->model()->invalidRow(), rowNamed(editor->model(), "Bateria")) << "the row is framed";
    EXPECT_EQ(editor->model()->rows().at(rowNamed(editor->model(), "Cobre")).text, "11,5");
    EXPECT_EQ(editor->model()->rows().at(rowNamed(editor->model(), "Bateria")).text, "3,01");
    // Nothing was sent for Cobre either, although its new price was fine.
    EXPECT_EQ(service.count("POST", "/api/price-tables/upsert"), 0);
    EXPECT_EQ(service.count("PUT", "/api/materials/03/price"), 0);
    EXPECT_DOUBLE_EQ(screen->purchasePriceFor(*screen->model()->materialAt(2)), 1) << "the state is untouched";
}

TEST_F(MaterialsPriceTablesTest, TheSummaryOfANamedTableListsOnlyThePricesSent) {
    openScreen();
    PriceTableEditor *editor = openEditor("Atacado");
    ASSERT_TRUE(editor);
    // Bateria goes from 1 to 2.5, below its sale price of 3, and is the single change of this
    // save.
    typeIntoRow(editor->rows(), rowNamed(editor->model(), "Bateria"), "2,5");
    clickThroughWindow(findButton(editor->window(), "Salvar"));
    QuarvDialogRoute *summary = waitForRoute(QString::fromUtf8("Tabela \"Atacado\" atualizada"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(findWidgetWithText(summary, QString::fromUtf8("Compra: R$ 1,00 → R$ 2,50")));
    EXPECT_EQ(summary->findChildren<QLabel *>("materialPriceChange").size(), 1);
    EXPECT_FALSE(findWidgetWithText(summary, "Cobre (01)")) << "an untouched price is unchanged";
    EXPECT_FALSE(findWidgetWithText(summary, QString::fromUtf8("alumínio (02)")));
    // The request holds just the changed price. If the summary took it for the whole table, the
    // untouched Cobre would be listed as falling from 9 to 0.
    EXPECT_FALSE(findWidgetWithText(summary, QString::fromUtf8("Compra: R$ 9,00 → R$ 0,00")));
    EXPECT_EQ(upsertItems(service.lastRequest("POST", "/api/price-tables/upsert")).size(), 1);
}

TEST_F(MaterialsPriceTablesTest, ADefaultTableWriteFailingPartWayShowsWhatWasWrittenAndCountsIt) {
    // alumínio's write will be refused while Cobre's is accepted, which leaves the save half done.
    priceStatus.insert("02", 500);
    openScreen();
    PriceTableEditor *editor = openEditor(QString::fromUtf8("Padrão"));
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->colorSquare()) << "the default table has no colour";
    // rgba() puts the alpha value in the top byte, so the expected number describes a fully opaque
    // colour.
    EXPECT_EQ(editor->accent().rgba(), 0xFF388E3Cu);
    // Both new prices stay under their sale prices, 10.5 against 12 and 5.5 against 6, so the
    // editor lets them through and the failure comes from the service.
    typeIntoRow(editor->rows(), rowNamed(editor->model(), "Cobre"), "10,5");
    typeIntoRow(editor->rows(), rowNamed(editor->model(), QString::fromUtf8("alumínio")), "5,5");
    clickThroughWindow(findButton(editor->window(), "Salvar"));
    ASSERT_TRUE(waitForSnack(QString::fromUtf8("Tabela salva em parte: 1 de 2 preços.")));
    // The default table is the catalogue itself, so each changed price goes out as its own write.
    // That is why a save can succeed for one material and fail for another.
    EXPECT_EQ(service.count("PUT", "/api/materials/01/price"), 1);
    EXPECT_EQ(service.count("PUT", "/api/materials/02/price"), 1);
    EXPECT_DOUBLE_EQ(service.lastRequest("PUT", "/api/materials/01/price").json().toObject()["purchasePrice"].toDouble(), 10.5);
    EXPECT_EQ(service.count("POST", "/api/price-tables/upsert"), 0);
    // The first change shows at once, the second does not.
    EXPECT_DOUBLE_EQ(screen->purchasePriceFor(*screen->model()->materialAt(0)), 10.5);
    // The refused 5.5 must not appear; alumínio keeps the 5 the service still holds.
    EXPECT_DOUBLE_EQ(screen->purchasePriceFor(*screen->model()->materialAt(1)), 5);
    // The catalogue and the tables are read again, and agree.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", "/api/price-tables") >= 2; }));
    // The count rises when the request arrives, before its answer has been applied, so the extra
    // time lets the reload finish.
    pumpEvents(std::chrono::milliseconds(200));
    // This price comes from the catalogue read again, and the next check asks the table for the
    // same material. Both must give 10.5.
    EXPECT_DOUBLE_EQ(screen->model()->materialAt(0)->price, 10.5);
    EXPECT_DOUBLE_EQ(screen->purchasePriceFor(*screen->model()->materialAt(0)), 10.5);
    EXPECT_DOUBLE_EQ(screen->purchasePriceFor(*screen->model()->materialAt(1)), 5);
}

TEST_F(MaterialsPriceTablesTest, OpeningAndAReloadAfterASaveEachReadTheCatalogueOnce) {
    openScreen();
    // A surplus second read might start a little late; the pause lets it arrive before the
    // requests are counted.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(service.count("GET", "/api/materials"), 1) << "the tables and the list share the opening's read";
    EXPECT_EQ(service.count("GET", "/api/price-tables"), 1);
    // The tables were completed from that read: Atacado lacks nothing.
    EXPECT_EQ(screen->priceTableNames(), QStringList({QString::fromUtf8("Padrão"), "Atacado"}));

    // A default-table save the service takes in part reloads the list and the tables.
    priceStatus.insert("02", 500);
    // A partial save is used because it makes the screen read everything again, and that reload is
    // what this test measures.
    PriceTableEditor *editor = openEditor(QString::fromUtf8("Padrão"));
    ASSERT_TRUE(editor);
    typeIntoRow(editor->rows(), rowNamed(editor->model(), "Cobre"), "10,5");
    typeIntoRow(editor->rows(), rowNamed(editor->model(), QString::fromUtf8("alumínio")), "5,5");
    clickThroughWindow(findButton(editor->window(), "Salvar"));
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", "/api/price-tables") == 2; }));
    pumpEvents(std::chrono::milliseconds(200));
    // One read for the opening and one for the reload. A separate catalogue read for completing
    // the tables would make it more.
    EXPECT_EQ(service.count("GET", "/api/materials"), 2) << "one read for the reload";
    EXPECT_DOUBLE_EQ(screen->purchasePriceFor(*screen->model()->materialAt(0)), 10.5)
        << "the reloaded default table holds the new catalogue price";
}

TEST_F(MaterialsPriceTablesTest, ASaveWithoutChangesSendsNothingYetKeepsTheColourAndASecondEditWaits) {
    MaterialsScreen *shown = openScreen();
    const QColor red = QColor::fromRgba(0xFFF44336);
    // These are the very prices "Atacado" already has, so the colour is the one thing that
    // changes.
    auto saving = shown->savePriceTable("Atacado", {{"1", 9}, {"2", 4}, {"3", 1}}, red);
    const std::optional<QList<MaterialPriceChange>> saved = runTask(std::move(saving));
    // An empty list means the save went through with no price changed; a missing value means it
    // was refused, as in the test without the right.
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->isEmpty());
    EXPECT_EQ(service.count("POST", "/api/price-tables/upsert"), 0);
    EXPECT_EQ(shown->priceTableColor("Atacado"), red);
    // Read from the stored preferences and not from the screen, to show that the colour was kept
    // there too.
    EXPECT_EQ(runTask(PriceTableColorPreferences::getColor("Atacado")), red);
    EXPECT_EQ(shown->selectedPriceTable(), "Atacado");

    // The transparent entry takes the colour away, on the screen and in the store.
    auto clearing = shown->savePriceTable("Atacado", {}, QColor(Qt::transparent));
    // Run with an empty price map, so the colour is again the single thing asked for.
    ASSERT_TRUE(runTask(std::move(clearing)).has_value());
    EXPECT_FALSE(shown->priceTableColor("Atacado").has_value());
    EXPECT_FALSE(runTask(PriceTableColorPreferences::getColor("Atacado")).has_value());

    // A second "Editar tabela" while the first editor is open does nothing.
    PriceTableEditor *editor = openEditor("Atacado");
    ASSERT_TRUE(editor);
    // Called directly because the open editor covers the button. The call must return without
    // waiting for a dialog, and one visible route afterwards shows that no second editor came up.
    runTask(shown->editSelectedTable());
    pumpEvents(std::chrono::milliseconds(150));
    EXPECT_EQ(visibleRoutes().size(), 1);
}

TEST_F(MaterialsPriceTablesTest, ANewTableStaysOpenAfterARefusalAndReachesTheServiceWithEveryPrice) {
    openScreen();
    clickThroughWindow(screen->findChild<QPushButton *>("materialsNewTable"));
    QuarvDialogRoute *route = waitForRoute(QString::fromUtf8("Nova tabela de preços"));
    ASSERT_TRUE(route);
    // The creation screen closes after a successful save and may be deleted, so the waits below
    // check this pointer before they use it.
    const QPointer<PriceTableScreen> creator(route->findChild<PriceTableScreen *>());
    ASSERT_TRUE(creator);
    // Sorted by character code: capitals first.
    EXPECT_EQ(creator->model()->rows().at(0).material.name, "Bateria");
    // The lower-case name comes last here, while the editor of an existing table puts it first.
    // Row 0 is therefore Bateria when a price is typed below.
    EXPECT_EQ(creator->model()->rows().at(2).material.name, QString::fromUtf8("alumínio"));

    // Focuses the field and selects its text first, so each name replaces the last one instead of
    // being added to it.
    const auto typeName = [&](const QString &name) {
        creator->nameField()->setFocus();
        creator->nameField()->selectAll();
        typeThroughWindow(route, name);
    };
    // The first name matches "Atacado" once spaces and letter case are ignored, the second matches
    // "Padrão" without its accent. Both count as taken.
    for (const QString &taken : {QStringLiteral(" atacado "), QStringLiteral("Padrao")}) {
        typeName(taken);
        clickThroughWindow(creator->saveButton());
        EXPECT_EQ(creator->errorText(), QString::fromUtf8("Já existe uma tabela com esse nome. Use Editar tabela."))
            << taken.toStdString();
    }
    // A taken name is refused on the screen itself, before any request.
    EXPECT_EQ(service.count("POST", "/api/price-tables/upsert"), 0);

    typeName("Varejo");
    // Bateria at 2.5 stays below its sale price of 3, so the failure that follows is the service's
    // alone.
    typeIntoRow(creator->rows(), 0, "2,5");
    upsertStatus = 500;
    clickThroughWindow(creator->saveButton());
    ASSERT_TRUE(waitForSnack(QString::fromUtf8("Não foi possível salvar a tabela de preços.")));
    // The message alone does not prove that the save has ended. The next click must wait until the
    // screen is ready to save again.
    ASSERT_TRUE(waitUntil([&] { return creator && !creator->isSaving(); }));
    EXPECT_TRUE(route->isVisible()) << "a failed save keeps the screen";
    EXPECT_EQ(creator->model()->rows().at(0).text, "2,5");
    EXPECT_EQ(creator->nameField()->text(), "Varejo");

    // Unchanged catalogue prices go out too, so the table exists on the service.
    upsertStatus = 200;
    // Nothing is typed again: the retry sends the name and prices that survived the failure.
    clickThroughWindow(creator->saveButton());
    ASSERT_TRUE(waitForSnack(QString::fromUtf8("Tabela \"Varejo\" salva.")));
    EXPECT_TRUE(waitUntil([&] { return !creator || !creator->isVisible(); }));
    const RecordedRequest upsert = service.lastRequest("POST", "/api/price-tables/upsert");
    EXPECT_EQ(upsert.json().toObject()["tabela_precos"].toString(), "Varejo");
    // One price was changed but all three go out. Unlike an edit, a new table has no earlier
    // prices on the service to fall back on.
    EXPECT_EQ(upsertItems(upsert).size(), 3);
    EXPECT_EQ(screen->selectedPriceTable(), "Varejo");
    EXPECT_TRUE(screen->priceTableNames().contains("Varejo"));
}

TEST_F(MaterialsPriceTablesTest, WithoutThePriceTableRightNoTableActionIsOffered) {
    // Grants the right to edit materials and nothing for price tables, so the test shows that the
    // first does not imply the second.
    permissionServiceProvider().setFromLogin(false, {QStringLiteral("materiais.editar")}, true, QStringLiteral("op"));
    MaterialsScreen *shown = openScreen();
    EXPECT_FALSE(shown->findChild<QPushButton *>("materialsEditTable")->isVisible());
    EXPECT_FALSE(shown->findChild<QPushButton *>("materialsNewTable")->isVisible());
    // Calls the save directly, past the hidden buttons. The method checks the right itself and
    // returns no value before any request is sent.
    auto saving = shown->savePriceTable("Atacado", {{"1", 1}});
    EXPECT_FALSE(runTask(std::move(saving)).has_value());
    EXPECT_EQ(service.count("POST", "/api/price-tables/upsert"), 0);
}

}  // namespace

// The screen calls no other controller: the orders list and the operation
// window reload because they watch the data-refresh counter the save moves.
TEST_F(MaterialsPriceTablesTest, ASavedTableReloadsTheOrdersListAndTheOperationWindowThroughTheDataRefresh) {
    // Minimal answers for the two controllers: an empty orders list and 41 as the next number,
    // which is enough for both to finish loading.
    service.on("GET", "/api/orders",
               FakeReply::json(QJsonObject{{"data", QJsonArray{}}, {"meta", QJsonObject{{"has_more", false}}}, {"total", 0}}));
    service.on("GET", "/api/orders/next-number", FakeReply::json(QJsonObject{{"nextNumber", 41}}));
    // get creates the controller in the root scope if it is not there yet. Both controllers must
    // exist and have loaded once before the save, or there would be nothing to reload.
    OrdersController &orders = AppScope::root().get<OrdersController>();
    runTask(orders.load());
    SalesController &sales = AppScope::root().get<SalesController>();
    runTask(sales.loadInitialData());
    // Shows that the first load was applied, so the counts taken next are a settled starting
    // point.
    ASSERT_EQ(sales.state().nextOrderNumber, 41);
    const int ordersRead = service.count("GET", "/api/orders");
    const int numbersRead = service.count("GET", "/api/orders/next-number");
    const int counter = appDataRefreshProvider(AppScope::root()).state();

    openScreen();
    PriceTableEditor *editor = openEditor("Atacado");
    ASSERT_TRUE(editor);
    typeIntoRow(editor->rows(), rowNamed(editor->model(), "Cobre"), "11,5");
    clickThroughWindow(findButton(editor->window(), "Salvar"));
    ASSERT_TRUE(waitForRoute(QString::fromUtf8("Tabela \"Atacado\" atualizada")));

    // One save moves the counter by exactly one; a second step could make the watching controllers
    // load twice.
    EXPECT_EQ(appDataRefreshProvider(AppScope::root()).state(), counter + 1);
    // The counts are compared for equality, so each list must be read once more and not
    // repeatedly. Waiting for loading to end keeps the reload from running on into the teardown.
    ASSERT_TRUE(waitUntil([&] {
        return service.count("GET", "/api/orders") == ordersRead + 1 && !orders.state().loading &&
               service.count("GET", "/api/orders/next-number") == numbersRead + 1;
    }));
}

TEST_F(MaterialsPriceTablesTest, ASavedTableMakesNoOrdersListOrOperationWindowTheSessionHasNot) {
    openScreen();
    PriceTableEditor *editor = openEditor("Atacado");
    ASSERT_TRUE(editor);
    typeIntoRow(editor->rows(), rowNamed(editor->model(), "Cobre"), "11,5");
    clickThroughWindow(findButton(editor->window(), "Salvar"));
    ASSERT_TRUE(waitForRoute(QString::fromUtf8("Tabela \"Atacado\" atualizada")));
    // find looks a controller up without creating it, unlike get, which would produce the very
    // object this check says must not exist.
    EXPECT_EQ(AppScope::root().find<OrdersController>(), nullptr);
    EXPECT_EQ(AppScope::root().find<SalesController>(), nullptr);
    EXPECT_EQ(service.count("GET", "/api/orders"), 0);
    // The screen already shows what it saved: its own move of the counter
    // reads nothing again, another screen's does.
    EXPECT_FALSE(screen->isLoading());
    // Moves the counter from outside the screen. No events are pumped before the next check, so
    // the reload has to start within this call.
    bumpAppDataRefresh(AppScope::root());
    EXPECT_TRUE(screen->isLoading());
}
