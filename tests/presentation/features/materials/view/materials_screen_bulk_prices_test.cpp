/*
 * Drives the materials screen against an in-process service to test the dialogs that change
 * prices: the sale list, the two-price dialog of the default table and the single-price dialog of
 * a named table. A test fills the catalogue, opens the screen, types and clicks as a user would,
 * then compares three things: the text shown, the requests recorded and the screen's model. The
 * service handlers read the fixture's fields when a request arrives, so data or failures set
 * between two steps take effect on the next request. Accepted price writes land in the same
 * catalogue, which is why a later read returns them.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/materials/widgets/material_bulk_price_dialogs.h"
#include "utils/access/permission_service.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The price key holds the catalogue purchase price. A write calls the same value purchasePrice,
// and the PUT handler below maps one name to the other.
QJsonObject material(const QString &id, const QString &code, const QString &name, double price, double sale) {
    return {{"id", id}, {"code", code}, {"name", name}, {"status", "ativo"}, {"price", price}, {"salePrice", sale}};
}

// The code in a price write's path, "/api/materials/<code>/price".
QString codeOf(const RecordedRequest &request) { return request.path.section('/', 3, 3); }

class MaterialsScreenBulkPricesTest : public ServiceTestFixture {
protected:
    // The login and the handlers must be in place before a screen is made, because opening it
    // already reads the catalogue and the tables. No screen is made here, so a test can still
    // change the data or the rights first.
    void SetUp() override {
        // A fatal failure in the base would only return from the base's own SetUp. The macro makes
        // this one return too, before it uses a service that did not start.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005");
        permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
        service.on("GET", "/api/materials", [this](const RecordedRequest &) { return FakeReply::json(catalogue); });
        service.on("GET", "/api/price-tables", [this](const RecordedRequest &) { return FakeReply::json(tables); });
        service.on("GET", "/api/price-tables/assignments", FakeReply::json(QJsonObject{{"assignments", QJsonObject{}}}));
        service.on("PUT", "/api/materials/*", [this](const RecordedRequest &request) {
            // The path starts with a slash, so section 0 is empty and "/api/materials/07/price"
            // gives "07" as section 3. A code listed in failing gets a 500 and leaves the
            // catalogue as it was.
            const int status = failing.contains(codeOf(request)) ? 500 : 200;
            if (status == 200) {
                // The service keeps what it was sent.
                const QJsonObject sent = request.json().toObject();
                for (qsizetype i = 0; i < catalogue.size(); ++i) {
                    QJsonObject entry = catalogue.at(i).toObject();
                    if (entry["code"].toString() == codeOf(request)) {
                        // A price missing from the body keeps its stored value, so a write of the
                        // sale price alone cannot reset the purchase price.
                        if (sent.contains("salePrice")) {
                            entry["salePrice"] = sent["salePrice"];
                        }
                        if (sent.contains("purchasePrice")) {
                            entry["price"] = sent["purchasePrice"];
                        }
                        // The entry is a copy taken from the array, so the change has no effect
                        // until it is put back at the same index.
                        catalogue.replace(i, entry);
                    }
                }
            }
            return FakeReply::json(QJsonObject{{"ok", status == 200}}, status);
        });
    }

    // Dialogs left open by a test are closed before the screen is destroyed, and the last pump
    // handles the events that both steps leave behind.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents();
    }

    MaterialsScreen *openScreen() {
        screen = std::make_unique<MaterialsScreen>();
        bool loaded = false;
        // The connection is made before the screen is shown, so the first load cannot finish
        // unnoticed. The flag is a local captured by reference, which ties the connection to this
        // call.
        QObject::connect(screen.get(), &MaterialsScreen::loaded, screen.get(), [&loaded] { loaded = true; });
        screen->resize(1200, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        // A later load would otherwise write to the flag after this function has returned.
        QObject::disconnect(screen.get(), &MaterialsScreen::loaded, screen.get(), nullptr);
        pumpEvents();
        return screen.get();
    }

    // Two taps on a listed material's card, as a person double-taps.
    void doubleTap(int rowIndex) {
        // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the
        // list itself. The row must be within the visible part of the list for its centre to be
        // clickable.
        QListView *list = screen->listView();
        const QPoint at = list->visualRect(list->model()->index(rowIndex, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Sends the context menu event straight to the viewport and waits for the resulting dialog.
    // The result is null if none appears, so callers assert it before use.
    QuarvDialogRoute *openActionsOf(int rowIndex) {
        QListView *list = screen->listView();
        const QPoint at = list->visualRect(list->model()->index(rowIndex, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        return waitForRoute(QString::fromUtf8("Ações do material"));
    }

    // Clicks the sale button and waits until each row of the form has its field open, because the
    // tests then call fieldAt with any row. Gives null when the dialog does not come up.
    MaterialSaleListForm *openSaleList() {
        clickThroughWindow(screen->findChild<QAbstractButton *>("materialsEditSale"));
        QuarvDialogRoute *route = waitForRoute(MaterialBulkPriceTexts::saleListSubtitle);
        auto *form = route ? route->findChild<MaterialSaleListForm *>() : nullptr;
        if (form) {
            waitUntil([&] { return form->openFieldCount() == form->model()->rowCount(); });
        }
        return form;
    }

    // Replaces the whole text of a field by typing. It returns void because ASSERT_TRUE needs
    // that, and a failed assertion leaves this helper only, not the calling test.
    static void retype(QLineEdit *field, const QString &text) {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        typeThroughWindow(field->window(), text);
    }

    // The catalogue price writes, in the order they came.
    QList<RecordedRequest> priceWrites() const {
        // Filtering keeps the order of the recorded requests, so tests can check the sequence of
        // writes by index. Refused writes are included, since they were received too.
        QList<RecordedRequest> out;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == "PUT" && request.path.startsWith("/api/materials/") &&
                request.path.endsWith("/price")) {
                out.append(request);
            }
        }
        return out;
    }

    // Reads the price the list displays, which depends on the selected table. With "Atacado"
    // selected it can be 9.5 while the material's own catalogue price is 8.
    double shownPurchase(int rowIndex) const {
        return screen->model()
            ->data(screen->model()->index(rowIndex), MaterialsListModel::PurchasePriceRole)
            .toDouble();
    }

    // Empty until a test fills it; the empty-list case below relies on that.
    QJsonArray catalogue;
    // With no named table in the answer, the screen works on the default table, where edits go to
    // the catalogue.
    QJsonObject tables{{"tables", QJsonArray{}}, {"materialTables", QJsonObject{}}};
    QStringList failing;  // codes whose price write the service refuses
    // Owned here and handed out as a raw pointer by openScreen, so those pointers are valid until
    // TearDown resets it.
    std::unique_ptr<MaterialsScreen> screen;
};

TEST_F(MaterialsScreenBulkPricesTest, TheSaleListWritesEachChangeOnItsOwnAndCountsTheFailures) {
    // Given out of order on purpose: the form sorts to alumínio, Cobre, Ferro, Zinco, which puts
    // codes 01, 02, 04, 03 in rows 0 to 3. A case-sensitive sort would put alumínio last.
    catalogue = {material("13", "03", "Zinco", 2, 5), material("11", "01", QString::fromUtf8("alumínio"), 2, 8),
                 material("12", "02", "Cobre", 30, 40), material("14", "04", "Ferro", 1, 1.2)};
    failing = {"02"};
    openScreen();
    MaterialSaleListForm *form = openSaleList();
    ASSERT_TRUE(form);
    // By name, letter case aside.
    ASSERT_EQ(form->model()->rowCount(), 4);
    EXPECT_EQ(form->model()->data(form->model()->index(0), Qt::DisplayRole).toString(),
              QString::fromUtf8("01 - alumínio"));
    EXPECT_EQ(form->model()->data(form->model()->index(3), Qt::DisplayRole).toString(), "03 - Zinco");
    // Row 2 is Ferro at 1.2, shown with a decimal comma and two places. It is not retyped, so no
    // write may go out for code 04.
    EXPECT_EQ(form->fieldAt(2)->text(), "1,20");
    retype(form->fieldAt(0), "9");
    retype(form->fieldAt(1), "41,5");
    retype(form->fieldAt(3), "6,25");
    // Taken just before saving, so that the reads made by opening the screen do not count as the
    // reload checked further down.
    const int readsBefore = service.count("GET", "/api/materials");
    clickThroughWindow(findButton(form->window(), "Salvar"));

    QuarvDialogRoute *summary = waitForRoute(QString::fromUtf8("Preços atualizados (parcial)"));
    ASSERT_TRUE(summary);
    // Three prices were changed; 01 and 03 are stored and 02 is refused, hence two successes and
    // one failure.
    EXPECT_EQ(lastFeedback()->message, QString::fromUtf8("Atualização parcial: 2 sucesso(s), 1 falha(s)."));
    EXPECT_TRUE(findLabel(summary, "2 materiais"));
    EXPECT_TRUE(findWidgetWithText(summary, QString::fromUtf8("Venda: R$ 8,00 → R$ 9,00")));
    EXPECT_TRUE(findWidgetWithText(summary, QString::fromUtf8("Venda: R$ 5,00 → R$ 6,25")));
    // The summary lists what was stored, so the refused Cobre has to be absent although its new
    // price was typed and sent.
    EXPECT_FALSE(findWidgetWithText(summary, "Cobre (02)"));

    // One write per change, in the list's order, each with the sale price alone.
    const QList<RecordedRequest> writes = priceWrites();
    ASSERT_EQ(writes.size(), 3);
    EXPECT_EQ(codeOf(writes[0]), "01");
    // Code 03 still follows after this one is refused: a failure does not stop the remaining
    // writes.
    EXPECT_EQ(codeOf(writes[1]), "02");
    EXPECT_EQ(codeOf(writes[2]), "03");
    EXPECT_DOUBLE_EQ(writes[1].json().toObject()["salePrice"].toDouble(), 41.5);
    EXPECT_FALSE(writes[2].json().toObject().contains("purchasePrice"));
    // The catalogue is read again: the list shows what the service holds.
    EXPECT_GT(service.count("GET", "/api/materials"), readsBefore);
    // Looks a price up by code because the screen's list is not sorted like the form. An unknown
    // code gives -1, which matches none of the expected prices.
    const auto saleOf = [&](const QString &code) {
        for (const MaterialItem &m : screen->model()->materials()) {
            if (m.code == code) {
                return m.salePrice;
            }
        }
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(saleOf("01"), 9);
    // The typed 41,5 was refused, so Cobre is back at the 40 the service still holds.
    EXPECT_DOUBLE_EQ(saleOf("02"), 40);
    EXPECT_DOUBLE_EQ(saleOf("03"), 6.25);
    clickThroughWindow(findButton(summary, "OK"));

    // All answered: the full summary.
    failing.clear();
    // The form is opened anew, and row 1 is Cobre again. A single change also checks the singular
    // "1 material" in the summary.
    form = openSaleList();
    ASSERT_TRUE(form);
    retype(form->fieldAt(1), "42");
    clickThroughWindow(findButton(form->window(), "Salvar"));
    summary = waitForRoute(QString::fromUtf8("Preços de venda atualizados"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(findLabel(summary, "1 material"));
}

TEST_F(MaterialsScreenBulkPricesTest, TheSaleListTakesTheShownMaterialsAndWritesNothingUnchangedOrUnreadable) {
    MaterialsScreen *shown = openScreen();
    // The catalogue is still empty, so the action ends with a message and opens no dialog at all.
    runTask(shown->openEditSaleFromMaterials());
    EXPECT_TRUE(waitForSnack(QString::fromUtf8("Nenhum material disponível para editar venda.")));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    catalogue = {material("1", "07", "Cobre", 10, 1234.5), material("2", "08", QString::fromUtf8("Latão"), 1, 0),
                 material("3", "09", "Cobre velho", 2, 3)};
    // The screen has already loaded the empty catalogue, so the new one needs an explicit reload
    // before the search can find anything.
    runTask(shown->load());
    shown->searchField()->setFocus();
    typeThroughWindow(shown, "cobre");
    MaterialSaleListForm *form = openSaleList();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->model()->rowCount(), 2) << "the materials the search leaves";
    // 1234.5 gets its two decimals but no thousands separator.
    EXPECT_EQ(form->fieldAt(0)->text(), "1234,50");
    // Row 1 is Cobre velho, code 09, and the message names that code. The form stays open after
    // the refusal, which lets the test correct the same field.
    retype(form->fieldAt(1), "abc");
    clickThroughWindow(findButton(form->window(), "Salvar"));
    EXPECT_EQ(form->errorText(), QString::fromUtf8("Preço de venda inválido para 09."));
    // The text "3,00" reads as 3, the price already stored. Changes are judged by value, so both
    // rows count as unchanged and saving sends nothing.
    retype(form->fieldAt(1), "3,00");
    clickThroughWindow(findButton(form->window(), "Salvar"));
    EXPECT_TRUE(waitForSnack(QString::fromUtf8("Nenhum preço de venda foi alterado.")));

    // A material sold at 0 starts empty; left so, it is not written.
    shown->searchField()->clear();
    // With the search cleared all three materials are listed by name: Cobre, Cobre velho, Latão.
    // Row 2 is therefore the one sold at 0.
    form = openSaleList();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->model()->rowCount(), 3);
    EXPECT_EQ(form->fieldAt(2)->text(), "");
    clickThroughWindow(findButton(form->window(), "Salvar"));
    EXPECT_TRUE(waitForSnack(QString::fromUtf8("Nenhum preço de venda foi alterado.")));
    // Counts over the whole test, so it covers the invalid text, the retyped equal price and the
    // empty field together.
    EXPECT_EQ(priceWrites().size(), 0);
}

TEST_F(MaterialsScreenBulkPricesTest, OnTheDefaultTableADoubleTapWritesBothPricesOfTheMaterial) {
    // The purchase price of 12 is above the sale price of 10 from the start, so the dialog has an
    // error to show before anything is typed.
    catalogue = {material("1", "07", "Cobre", 12, 10)};
    MaterialsScreen *shown = openScreen();
    doubleTap(0);
    // A QPointer becomes null when the dialog is deleted, so checking whether it is still open
    // never touches a dead object.
    QPointer<QuarvDialogRoute> dialog = waitForRoute(QString::fromUtf8("Preços padrão compra"));
    ASSERT_TRUE(dialog);
    auto *form = dialog->findChild<MaterialAlterPricesForm *>();
    EXPECT_EQ(form->errorText(), QString::fromUtf8("Valor de compra não pode ser maior que o valor de venda."))
        << "bought above its sale price, said at once";
    clickThroughWindow(findButton(dialog, "Salvar"));
    ASSERT_TRUE(stillOpen(dialog));
    EXPECT_EQ(priceWrites().size(), 0);

    // A sale price of 15 is no longer below the purchase price of 12, which clears the way for the
    // save.
    retype(form->saleField(), "15");
    clickThroughWindow(findButton(dialog, "Salvar"));
    QuarvDialogRoute *summary = waitForRoute(QString::fromUtf8("Preços atualizados"));
    ASSERT_TRUE(summary);
    const QJsonObject sent = service.lastRequest("PUT", "/api/materials/07/price").json().toObject();
    EXPECT_DOUBLE_EQ(sent["purchasePrice"].toDouble(), 12) << "both prices go out, changed or not";
    EXPECT_DOUBLE_EQ(sent["salePrice"].toDouble(), 15);
    EXPECT_TRUE(findWidgetWithText(summary, QString::fromUtf8("Venda: R$ 10,00 → R$ 15,00")));
    // The purchase price was sent, but 12 to 12 is no change, so the summary leaves it out.
    EXPECT_FALSE(findWidgetWithText(summary, QString::fromUtf8("Compra: R$ 12,00 → R$ 12,00")));
    EXPECT_DOUBLE_EQ(shown->model()->materialAt(0)->salePrice, 15);
    clickThroughWindow(findButton(summary, "OK"));

    // Saved unchanged: still written, and nothing is listed as changed.
    doubleTap(0);
    dialog = waitForRoute(QString::fromUtf8("Preços padrão compra"));
    ASSERT_TRUE(dialog);
    clickThroughWindow(findButton(dialog, "Salvar"));
    EXPECT_TRUE(waitForSnack(QString::fromUtf8("Nenhum preço foi alterado.")));
    // One write from the first save and one from this unchanged save. The attempt stopped by the
    // error message never reached the service.
    EXPECT_EQ(service.count("PUT", "/api/materials/07/price"), 2);

    // A refused write changes nothing on the screen.
    failing = {"07"};
    // The same dialog is reached through the context menu this time, so both ways in are covered.
    QuarvDialogRoute *menu = openActionsOf(0);
    ASSERT_TRUE(menu);
    clickThroughWindow(findButton(menu, QString::fromUtf8("Alterar preços")));
    dialog = waitForRoute(QString::fromUtf8("Preços padrão compra"));
    ASSERT_TRUE(dialog);
    form = dialog->findChild<MaterialAlterPricesForm *>();
    // 13 stays below the sale price of 15, so the dialog accepts it and the failure can come only
    // from the service.
    retype(form->purchaseField(), "13");
    clickThroughWindow(findButton(dialog, "Salvar"));
    EXPECT_TRUE(waitForSnack(QString::fromUtf8("Falha ao atualizar preços.")));
    EXPECT_DOUBLE_EQ(shownPurchase(0), 12);
    EXPECT_DOUBLE_EQ(shown->model()->materialAt(0)->salePrice, 15);
}

TEST_F(MaterialsScreenBulkPricesTest, OnANamedTableTheDialogEditsThatTablesPurchasePriceOnly) {
    // The catalogue price of 8 differs from the table's 9.5 for the same material, so each check
    // below shows which of the two was read.
    catalogue = {material("1", "07", "Cobre", 8, 12)};
    tables = QJsonObject{
        {"tables", QJsonArray{QJsonObject{{"id", 5}, {"nome", "Atacado"}}}},
        {"materialTables", QJsonObject{{"Atacado", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 9.5}}}}}},
    };
    // The handler holds a reference to this local, so raising it to 200 later changes the next
    // answer. It has to outlive the last upsert of the test.
    int upsertStatus = 500;
    service.on("POST", "/api/price-tables/upsert", [&upsertStatus](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{{"ok", upsertStatus == 200}}, upsertStatus);
    });
    MaterialsScreen *shown = openScreen();
    // Two names means the default table plus "Atacado". The arrow key moves the selector down one
    // entry, so both must be there before it is pressed.
    ASSERT_TRUE(waitUntil([&] { return shown->priceTableNames().size() == 2; }));
    shown->priceTableSelector()->setFocus();
    pressKeyThroughWindow(shown, Qt::Key_Down);
    ASSERT_EQ(shown->selectedPriceTable(), "Atacado");
    ASSERT_DOUBLE_EQ(shownPurchase(0), 9.5);

    doubleTap(0);
    QPointer<QuarvDialogRoute> dialog = waitForRoute(QString::fromUtf8("Preços Atacado compra"));
    ASSERT_TRUE(dialog);
    auto *form = dialog->findChild<MaterialTablePriceForm *>();
    EXPECT_EQ(form->field()->text(), "9,50");
    // 12,5 is above the catalogue sale price of 12, and the error appears while typing, without a
    // click on save. The 11 typed next is within the limit.
    retype(form->field(), "12,5");
    EXPECT_FALSE(form->errorText().isEmpty()) << "above the catalogue sale price";
    retype(form->field(), "11");
    clickThroughWindow(findButton(dialog, "Salvar"));
    EXPECT_TRUE(waitForSnack(QString::fromUtf8("Não foi possível atualizar o preço.")));
    EXPECT_DOUBLE_EQ(shownPurchase(0), 9.5) << "a failed save leaves the old price";
    EXPECT_DOUBLE_EQ(shown->model()->materialAt(0)->price, 8);
    EXPECT_EQ(priceWrites().size(), 0) << "the catalogue is not written";

    // Saved: only this price goes out, the table shows it, the catalogue's own stays.
    upsertStatus = 200;
    doubleTap(0);
    dialog = waitForRoute(QString::fromUtf8("Preços Atacado compra"));
    ASSERT_TRUE(dialog);
    form = dialog->findChild<MaterialTablePriceForm *>();
    // The same 11 that failed before, so the status of the service is the one difference between
    // the two saves.
    retype(form->field(), "11");
    clickThroughWindow(findButton(dialog, "Salvar"));
    QuarvDialogRoute *summary = waitForRoute(QString::fromUtf8("Preço da tabela atualizado"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(findWidgetWithText(summary, QString::fromUtf8("Compra: R$ 9,50 → R$ 11,00")));
    EXPECT_TRUE(findLabel(summary, "1 material"));
    const QJsonObject upsert = service.lastRequest("POST", "/api/price-tables/upsert").json().toObject();
    EXPECT_EQ(upsert["tabela_precos"].toString(), "Atacado");
    // The request carries a single item and replace as false: it changes one price and does not
    // present itself as the whole table.
    EXPECT_FALSE(upsert["replace"].toBool());
    ASSERT_EQ(upsert["items"].toArray().size(), 1);
    EXPECT_DOUBLE_EQ(upsert["items"].toArray()[0].toObject()["purchasePrice"].toDouble(), 11);
    EXPECT_EQ(shown->selectedPriceTable(), "Atacado");
    EXPECT_DOUBLE_EQ(shownPurchase(0), 11);
    // The table's price is now 11 while the catalogue's is still 8; the two are held apart and a
    // table save must not mix them.
    EXPECT_DOUBLE_EQ(shown->model()->materialAt(0)->price, 8);
    EXPECT_EQ(priceWrites().size(), 0);
    clickThroughWindow(findButton(summary, "OK"));

    // The way out leads to the catalogue sale price of the same material.
    doubleTap(0);
    dialog = waitForRoute(QString::fromUtf8("Preços Atacado compra"));
    ASSERT_TRUE(dialog);
    clickThroughWindow(findButton(dialog, QString::fromUtf8("Editar venda do catálogo")));
    QuarvDialogRoute *sale = waitForRoute("Valor de venda");
    ASSERT_TRUE(sale);
    EXPECT_TRUE(findLabel(sale, "Cobre"));
    EXPECT_EQ(sale->findChild<QLineEdit *>("materialSalePriceField")->text(), "12,00");
}

TEST_F(MaterialsScreenBulkPricesTest, WithoutThePriceRightNothingHereIsOffered) {
    catalogue = {material("1", "07", "Cobre", 8, 12)};
    // Replaces the login made in SetUp before the screen opens. The user may list and edit
    // materials but lacks "materiais.tabela_precos", the right the second half adds.
    permissionServiceProvider().setFromLogin(false, {"materiais.listar", "materiais.editar"}, true, std::nullopt);
    MaterialsScreen *shown = openScreen();
    // The button still exists and is merely hidden, so the test looks at its visibility and not at
    // whether it can be found.
    EXPECT_FALSE(shown->findChild<QWidget *>("materialsEditSale")->isVisible());
    QuarvDialogRoute *menu = openActionsOf(0);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(findButton(menu, QString::fromUtf8("Alterar preços")));
    // The menu has to be gone before the double tap, or the later check for no visible dialog
    // would find the menu.
    menu->closeWith(std::nullopt);
    pumpEvents();
    doubleTap(0);
    // Waiting 100 ms longer than the double-click interval gives a tap action delayed by that
    // interval time to appear before the check.
    pumpEvents(std::chrono::milliseconds(QApplication::doubleClickInterval() + 100));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // The compact screen's menu offers it only with the right.
    shown->resize(600, 800);
    pumpEvents();
    // The compact menu holds the table's sharing for everyone; the sale list only with the right.
    clickThroughWindow(shown->findChild<QAbstractButton *>("materialsFloatingToggle"));
    EXPECT_FALSE(shown->findChild<QAbstractButton *>("materialsFloatingEditSale")->isVisible());
    // The toggle is clicked again to close the menu, so that the next click on it, after the
    // rights change, opens it.
    clickThroughWindow(shown->findChild<QAbstractButton *>("materialsFloatingToggle"));
    permissionServiceProvider().setFromLogin(false, {"materiais.listar", "materiais.tabela_precos"}, true, std::nullopt);
    runTask(shown->load());
    clickThroughWindow(shown->findChild<QAbstractButton *>("materialsFloatingToggle"));
    auto *entry = shown->findChild<QAbstractButton *>("materialsFloatingEditSale");
    ASSERT_TRUE(entry->isVisible());
    // The new rights include prices but no longer "materiais.editar", so the sale entry shows
    // while the create entry stays hidden.
    EXPECT_FALSE(shown->findChild<QWidget *>("materialsFloatingCreate")->isVisible());
    clickThroughWindow(entry);
    EXPECT_TRUE(waitForRoute(MaterialBulkPriceTexts::saleListSubtitle));
}

}  // namespace
