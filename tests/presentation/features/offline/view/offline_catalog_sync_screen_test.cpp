/*
 * Drives the catalogue sync screen through real clicks against a fake HTTP service and a local
 * SQLite store. A test puts offline suppliers or materials into the store, opens the screen,
 * clicks a card's button, answers the dialog if one appears, and then checks three places: the
 * screen's message, the requests the service received and the rows left in the store. Records have
 * to be stored before the screen opens, or be picked up with its refresh button. Since the work
 * runs asynchronously, the tests wait for a message or for the card to stop being busy before they
 * check results.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "offline/offline_test_support.h"

#include "offline/services/offline_catalog_entity_service.h"
#include "presentation/features/materials/widgets/material_category_picker_dialog.h"
#include "presentation/widgets/selection/grouped_choice_dialog.h"
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"
#include "presentation/features/offline/widgets/offline_catalog_resolve_dialog.h"

#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using CatalogSyncTexts = OfflineCatalogSyncTexts;

// The service's clients and materials, growing with what the screen creates.
class OfflineCatalogSyncScreenTest : public ServiceTestFixture {
protected:
    // The GET handlers build their reply from the member lists at the time of the request, so a
    // test may fill or replace a list after this setup and the next search sees it. A test can
    // also register its own handler for the same path, as the conflict test does.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
        service.on("GET", "/api/clients", [this](const RecordedRequest &) {
            QJsonArray list;
            for (const QJsonObject &c : std::as_const(clients)) {
                list.append(c);
            }
            return FakeReply::json(list);
        });
        service.on("POST", "/api/clients/upsert", [this](const RecordedRequest &r) {
            const QJsonObject body = r.json().toObject();
            // The id is worked out before the record is added: with an empty list the first client
            // becomes 501, with one seeded client it becomes 502.
            clients.append(QJsonObject{{"id", QString::number(501 + clients.size())},
                                       {"nome", body.value("nome")},
                                       {"cpf_cnpj", body.value("cpf_cnpj")}});
            // The reply carries no id. The 501 that the first test finds in the store therefore
            // has to come from reading the client list again after the upload.
            return FakeReply::json(QJsonObject{{"ok", true}}, 201);
        });
        service.on("GET", "/api/materials", [this](const RecordedRequest &) {
            QJsonArray list;
            for (const QJsonObject &m : std::as_const(materials)) {
                list.append(m);
            }
            return FakeReply::json(list);
        });
        service.on("POST", "/api/materials/create", [this](const RecordedRequest &r) {
            const QJsonObject body = r.json().toObject();
            materials.append(QJsonObject{{"id", QString::number(801 + materials.size())},
                                         {"code", body.value("codigo").toString(body.value("code").toString())},
                                         {"name", body.value("nome").toString(body.value("name").toString())}});
            return FakeReply::json(QJsonObject{{"ok", true}}, 201);
        });
    }

    // Deleting a null pointer does nothing, so tests without an open screen need no special case.
    // Events are pumped afterwards to let what the screen left queued run out.
    void TearDown() override {
        delete screen;
        pumpEvents();
    }

    // A failed ASSERT leaves just this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. It returns once the first load is over, so the cards can be looked
    // up right away.
    void openScreen() {
        screen = new OfflineCatalogSyncScreen;
        screen->resize(1000, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    }

    // Gives null when no such card is shown, which tests also use to check that a card is gone.
    // Look the card up again after a sync instead of keeping the pointer.
    QWidget *supplierCard(qint64 id) const {
        return screen->findChild<QWidget *>(QStringLiteral("offlineSupplierCard_") + QString::number(id));
    }
    QWidget *materialCard(qint64 id) const {
        return screen->findChild<QWidget *>(QStringLiteral("offlineMaterialCard_") + QString::number(id));
    }
    // The discard button is recognised by its tooltip, and the result is null if the card has
    // none.
    static QAbstractButton *discardButton(QWidget *card) {
        for (QToolButton *b : card->findChildren<QToolButton *>()) {
            if (b->toolTip() == CatalogSyncTexts::discard) {
                return b;
            }
        }
        return nullptr;
    }
    void clickSync(QWidget *card) {
        ASSERT_TRUE(card);
        clickThroughWindow(findButton(card, CatalogSyncTexts::sync));
    }
    // Compares the whole message. It returns at once if that text is already showing, so it cannot
    // tell a repeated message from the earlier one.
    bool waitForMessage(const QString &text) {
        return waitUntil([&] { return screen->lastMessage() == std::optional<QString>(text); });
    }

    // The fixed code LT-9 and the name Latão amarelo are what the similarity tests match against.
    // An empty category is replaced by "x" here; a test that needs a material without one clears
    // it afterwards.
    OfflineMaterialRow localMaterial(const QString &category = "Metais Não Ferrosos > Latão") {
        return db().insertLocalMaterial(category.isEmpty() ? "x" : category, "LT-9", "Latão amarelo", "kg", 8, 11);
    }

    QList<QJsonObject> clients;
    QList<QJsonObject> materials;
    OfflineCatalogSyncScreen *screen = nullptr;
};

TEST_F(OfflineCatalogSyncScreenTest, UploadsTheLocalSupplierAndMaterialThenListsNonePending) {
    OfflineCatalogEntityService entities;
    const OfflineSupplierRow supplier = entities.createLocalSupplier("Sucataria Boa Vista", "", "12.345.678/0001-95");
    const OfflineMaterialRow material = localMaterial();
    ASSERT_NO_FATAL_FAILURE(openScreen());
    const QString text = visibleText(screen);
    EXPECT_TRUE(text.contains("Fornecedores pendentes (1)"));
    EXPECT_TRUE(text.contains("Materiais pendentes (1)"));
    EXPECT_TRUE(text.contains("12.345.678/0001-95 · id local -1 · Offline"));
    EXPECT_TRUE(text.contains("LT-9 — Latão amarelo"));
    EXPECT_TRUE(text.contains("kg · Metais Não Ferrosos > Latão · id local -1 · Offline"));

    // The key has to be read before the sync, because the row's local id is replaced by the
    // server's id and could no longer be looked up.
    const QString supplierKey = db().supplierSyncKey(supplier.id);
    ASSERT_NO_FATAL_FAILURE(clickSync(supplierCard(supplier.id)));
    ASSERT_TRUE(waitForMessage("Fornecedor criado no servidor."));
    EXPECT_TRUE(waitForSnack("Fornecedor criado no servidor."));
    ASSERT_NO_FATAL_FAILURE(clickSync(materialCard(material.materialId)));
    ASSERT_TRUE(waitForMessage("Material sincronizado (criado ou vinculado)."));

    const RecordedRequest upsert = service.lastRequest("POST", "/api/clients/upsert");
    EXPECT_EQ(upsert.json()["nome"].toString(), "Sucataria Boa Vista");
    EXPECT_EQ(upsert.json()["tipo"].toString(), "fornecedor");
    // The upload must carry the key kept in the store for this supplier, not one made up for the
    // request.
    EXPECT_EQ(QString::fromLatin1(upsert.header("Idempotency-Key")), supplierKey);
    EXPECT_EQ(service.count("POST", "/api/clients/upsert"), 1);
    EXPECT_EQ(service.count("POST", "/api/materials/create"), 1);

    EXPECT_TRUE(screen->pendingSuppliers().isEmpty());
    EXPECT_TRUE(screen->pendingMaterials().isEmpty());
    const QString after = visibleText(screen);
    EXPECT_TRUE(after.contains("Fornecedores pendentes (0)"));
    EXPECT_TRUE(after.contains("Nenhum fornecedor criado offline pendente."));
    EXPECT_TRUE(after.contains("Materiais pendentes (0)"));
    EXPECT_TRUE(after.contains("Nenhum material criado offline pendente."));
    EXPECT_TRUE(after.contains("Material sincronizado (criado ou vinculado)."));
    // The local id -1 has given way to the id from the service, and the row is no longer pending.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, pending_sync FROM offline_suppliers"), "501|0");
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT material_id, pending_sync FROM offline_materials"), "801|0");

    // The refresh reads the store again.
    entities.createLocalSupplier("Outro", "", "");
    clickThroughWindow(screen->refreshButton());
    EXPECT_TRUE(waitUntil([&] { return screen->pendingSuppliers().size() == 1; }));
}

TEST_F(OfflineCatalogSyncScreenTest, ASupplierWithTheSameDocumentOnlineIsAskedAndLinked) {
    // The names differ and the online document has no punctuation, so the match depends on
    // comparing the digits alone.
    clients = {QJsonObject{{"id", "77"}, {"nome", "Boa Vista Reciclagem"}, {"cpf_cnpj", "12345678000195"}}};
    const OfflineSupplierRow supplier =
        OfflineCatalogEntityService().createLocalSupplier("Sucataria Boa Vista", "", "12.345.678/0001-95");
    ASSERT_NO_FATAL_FAILURE(openScreen());
    ASSERT_NO_FATAL_FAILURE(clickSync(supplierCard(supplier.id)));
    QuarvDialogRoute *route = waitForRoute("Fornecedor parecido online");
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, "Local: Sucataria Boa Vista"));
    EXPECT_TRUE(routeShows(route, "Tipo de match: documento"));
    EXPECT_TRUE(routeShows(route, "12345678000195 · id 77"));
    // Collecting all the link buttons, instead of taking the first, proves that one matching
    // client gives exactly one choice.
    QList<QAbstractButton *> links;
    for (QAbstractButton *b : route->findChildren<QAbstractButton *>()) {
        if (b->text() == OfflineCatalogResolveTexts::link) {
            links.append(b);
        }
    }
    ASSERT_EQ(links.size(), 1);
    EXPECT_TRUE(screen->isSupplierBusy(supplier.id)) << "the card waits for the answer";
    clickThroughWindow(links.first());
    ASSERT_TRUE(waitForMessage("Fornecedor vinculado ao cadastro online #77."));
    // Linking adopts the existing record, so nothing is uploaded.
    EXPECT_EQ(service.count("POST", "/api/clients/upsert"), 0);
    EXPECT_TRUE(screen->pendingSuppliers().isEmpty());
    EXPECT_FALSE(screen->isSupplierBusy(supplier.id));
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, pending_sync FROM offline_suppliers"), "77|0");
}

TEST_F(OfflineCatalogSyncScreenTest, SimilarNamesAndACodeWithAnotherNameAreAskedCancelChangesNothing) {
    struct Case {
        const char *what;
        QJsonObject online;
        QString shown;
    };
    // The first record shares the local name but not the code, the second the code but not the
    // name. Neither is certain enough to link without asking, so both lead to the same dialog.
    const QList<Case> cases = {
        {"a similar name", QJsonObject{{"id", "60"}, {"code", "X1"}, {"name", "Latão amarelo"}}, "X1 · id 60"},
        {"the same code, another name", QJsonObject{{"id", "61"}, {"code", "LT-9"}, {"name", "Ferro fundido"}},
         "LT-9 · id 61"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Replacing the list also removes the material that the previous pass created on the
        // service, so each pass starts with one online record.
        materials = {c.online};
        const OfflineMaterialRow material = localMaterial();
        ASSERT_NO_FATAL_FAILURE(openScreen());
        ASSERT_NO_FATAL_FAILURE(clickSync(materialCard(material.materialId)));
        QuarvDialogRoute *route = waitForRoute("Material parecido online");
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, "Local: LT-9 — Latão amarelo"));
        EXPECT_TRUE(routeShows(route, c.shown));
        clickThroughWindow(findButton(route, "Cancelar"));
        // Cancelling produces no message to wait for, so the end of the busy state marks the end
        // of the action.
        ASSERT_TRUE(waitUntil([&] { return !screen->isMaterialBusy(material.materialId); }));
        EXPECT_FALSE(screen->lastMessage());
        EXPECT_EQ(service.count("POST", "/api/materials/create"), 0);
        EXPECT_EQ(screen->pendingMaterials().size(), 1);

        // Asked again, "Criar novo no servidor" creates it despite the match.
        ASSERT_NO_FATAL_FAILURE(clickSync(materialCard(material.materialId)));
        route = waitForRoute("Material parecido online");
        ASSERT_TRUE(route);
        clickThroughWindow(findButton(route, "Criar novo no servidor"));
        ASSERT_TRUE(waitForMessage("Material criado no servidor."));
        EXPECT_EQ(service.count("POST", "/api/materials/create"), 1);
        EXPECT_TRUE(screen->pendingMaterials().isEmpty());

        // The pointer must be cleared, or TearDown would delete the screen a second time. Clearing
        // the request log lets the next pass count its creations from zero again.
        delete screen;
        screen = nullptr;
        service.clearLog();
    }
}

TEST_F(OfflineCatalogSyncScreenTest, ASimilarRecordMetOnlyByTheUploadIsAskedAsAConflict) {
    // The first search finds nothing; the creation fails and the search after
    // it finds a similar material, which the user links to.
    int searches = 0;
    service.on("GET", "/api/materials", [&](const RecordedRequest &) {
        ++searches;
        // The first two requests get an empty list and the third gets the similar material. The
        // count depends on how many searches the upload makes before it tries to create, so an
        // added or removed search there means changing this number.
        return FakeReply::json(searches < 3 ? QJsonArray{}
                                            : QJsonArray{QJsonObject{{"id", "65"}, {"code", "Z7"}, {"name", "Latão amarelo"}}});
    });
    service.on("POST", "/api/materials/create", FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    const OfflineMaterialRow material = localMaterial();
    ASSERT_NO_FATAL_FAILURE(openScreen());
    ASSERT_NO_FATAL_FAILURE(clickSync(materialCard(material.materialId)));
    QuarvDialogRoute *route = waitForRoute("Conflito ao sincronizar material");
    ASSERT_TRUE(route);
    // The same dialog is used as for a match found beforehand, but it names the match a conflict.
    EXPECT_TRUE(routeShows(route, "Tipo de match: conflito"));
    EXPECT_TRUE(routeShows(route, "Z7 · id 65"));
    EXPECT_TRUE(screen->isMaterialBusy(material.materialId)) << "the card waits for the answer";
    clickThroughWindow(findButton(route, OfflineCatalogResolveTexts::link));
    ASSERT_TRUE(waitForMessage("Material vinculado."));
    EXPECT_TRUE(screen->pendingMaterials().isEmpty());
    EXPECT_FALSE(screen->isMaterialBusy(material.materialId));
    // The failed creation leaves no trace: the row takes the id of the linked material, 65, and
    // stops being pending.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT material_id, pending_sync FROM offline_materials"), "65|0");
}

TEST_F(OfflineCatalogSyncScreenTest, AMaterialWithoutCategoryIsGivenOneInThePickerFirst) {
    const OfflineMaterialRow material = localMaterial();
    // localMaterial cannot create a row without a category, so it is cleared in the store before
    // the screen reads it.
    db().updateMaterialCategory("", material.materialId);
    ASSERT_NO_FATAL_FAILURE(openScreen());
    EXPECT_TRUE(visibleText(screen).contains("kg · id local -1 · Offline"));
    ASSERT_NO_FATAL_FAILURE(clickSync(materialCard(material.materialId)));
    QuarvDialogRoute *picker = waitForRoute(MaterialCategoryPickerTexts::title);
    ASSERT_TRUE(picker);
    clickThroughWindow(findButton(picker, "Cancelar"));
    ASSERT_TRUE(waitUntil([&] { return !screen->isMaterialBusy(material.materialId); }));
    EXPECT_FALSE(screen->lastMessage());
    // The category is asked for before any search, so a cancelled picker leaves the service
    // without a request and the row without a category.
    EXPECT_EQ(service.count("GET", "/api/materials"), 0);
    EXPECT_FALSE(db().getMaterial(material.materialId)->hasCategory());

    ASSERT_NO_FATAL_FAILURE(clickSync(materialCard(material.materialId)));
    picker = waitForRoute(MaterialCategoryPickerTexts::title);
    ASSERT_TRUE(picker);
    auto *dialog = picker->findChild<GroupedChoiceDialog *>();
    // Group and option are chosen by position and must lead to "Metais Não Ferrosos > Latão",
    // checked below. Reordering the category list would break this test.
    dialog->selectGroup(4);
    dialog->selectOption(2);
    clickThroughWindow(findButton(dialog, "Selecionar"));
    ASSERT_TRUE(waitForMessage("Material sincronizado (criado ou vinculado)."));
    const QJsonObject created = service.lastRequest("POST", "/api/materials/create").json().toObject();
    // The chosen category is sent with the creation and also kept in the local row.
    EXPECT_EQ(created.value("categoria").toString(), "Metais Não Ferrosos > Latão");
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT category FROM offline_materials"), "Metais Não Ferrosos > Latão");
}

TEST_F(OfflineCatalogSyncScreenTest, FailuresBecomeTheMessageAndACardTakesOneActionAtATime) {
    const OfflineMaterialRow material = localMaterial();
    ASSERT_NO_FATAL_FAILURE(openScreen());

    service.on("POST", "/api/materials/create", FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    // Holding the reply freezes the sync halfway, so the disabled buttons can be checked without a
    // race. The hold must be in place before the click.
    service.hold("/api/materials/create");
    ASSERT_NO_FATAL_FAILURE(clickSync(materialCard(material.materialId)));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount("/api/materials/create") == 1; }));
    QWidget *card = materialCard(material.materialId);
    EXPECT_FALSE(findButton(card, CatalogSyncTexts::sync)->isEnabled());
    EXPECT_FALSE(discardButton(card)->isEnabled());
    // Calling the method directly gets past the disabled button and tests the guard inside the
    // screen itself.
    runTask(screen->resolveMaterial(material));  // a second start of the same card does nothing
    // A wrongly started second request needs time to arrive before the count can show that there
    // was none.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(service.count("POST", "/api/materials/create"), 1);
    service.release("/api/materials/create");
    ASSERT_TRUE(waitForMessage("Não foi possível criar o material online."));
    EXPECT_EQ(screen->pendingMaterials().size(), 1);
    EXPECT_TRUE(findButton(materialCard(material.materialId), CatalogSyncTexts::sync)->isEnabled());

    // With the service gone the same message comes back (the card ran again).
    service.stop();
    // The message of the first failure is the same text, so waiting for it could succeed before
    // the second run has finished. Counting the redraws and waiting for the card to be free shows
    // that the card really ran again.
    QSignalSpy drawn(screen, &OfflineCatalogSyncScreen::rendered);
    ASSERT_NO_FATAL_FAILURE(clickSync(materialCard(material.materialId)));
    EXPECT_TRUE(waitUntil([&] { return drawn.count() >= 3 && !screen->isMaterialBusy(material.materialId); }));
    ASSERT_TRUE(screen->lastMessage());
    EXPECT_EQ(*screen->lastMessage(), "Não foi possível criar o material online.");
    // After both failures the material is still marked pending, so it can be tried again.
    EXPECT_EQ(db().getMaterial(material.materialId)->pendingSync, true);
}

TEST_F(OfflineCatalogSyncScreenTest, DiscardAsksAndKeepsARecordAPendingOrderUses) {
    OfflineCatalogEntityService entities;
    const OfflineSupplierRow used = entities.createLocalSupplier("Em Uso", "", "");
    const OfflineMaterialRow material = localMaterial();
    // The stored order refers to this supplier, which is what blocks the discard below.
    storeOfflineOrder(used.id, 12);
    ASSERT_NO_FATAL_FAILURE(openScreen());

    clickThroughWindow(discardButton(supplierCard(used.id)));
    QuarvDialogRoute *ask = waitForRoute("Descartar fornecedor offline?");
    ASSERT_TRUE(ask);
    EXPECT_TRUE(routeShows(ask, "Só é permitido se nenhum pedido pendente usar este fornecedor."));
    clickThroughWindow(findButton(ask, "Descartar"));
    // The dialog opens even for a record in use; the refusal comes after the confirmation, and
    // both the card and the row stay.
    ASSERT_TRUE(waitForMessage("Não foi possível descartar (há pedidos pendentes)."));
    EXPECT_TRUE(supplierCard(used.id));
    EXPECT_TRUE(db().getSupplier(used.id));

    clickThroughWindow(discardButton(materialCard(material.materialId)));
    ask = waitForRoute("Descartar material offline?");
    ASSERT_TRUE(ask);
    clickThroughWindow(findButton(ask, "Cancelar"));
    ASSERT_TRUE(waitUntil([&] { return !screen->isMaterialBusy(material.materialId); }));
    EXPECT_TRUE(db().getMaterial(material.materialId));

    clickThroughWindow(discardButton(materialCard(material.materialId)));
    ask = waitForRoute("Descartar material offline?");
    ASSERT_TRUE(ask);
    clickThroughWindow(findButton(ask, "Descartar"));
    ASSERT_TRUE(waitForMessage("Material descartado."));
    EXPECT_FALSE(db().getMaterial(material.materialId));
    // The message can appear before the list has been read again, so the empty list is waited for
    // and the card is checked after it.
    ASSERT_TRUE(waitUntil([&] { return screen->pendingMaterials().isEmpty(); }));
    EXPECT_FALSE(materialCard(material.materialId));
}

// These helpers need neither screen nor service, so the rows are built by hand. A blank or unset
// part is left out together with its dot, and the parts that remain are trimmed.
TEST(OfflineCatalogSyncCardTest, SecondLinesJoinTheirPartsWithDots) {
    OfflineMaterialRow material;
    material.materialId = -3;
    material.unit = "KG";
    material.category = "  Vidros > Verde ";
    EXPECT_EQ(offlineMaterialCardSubtitle(material), "KG · Vidros > Verde · id local -3 · Offline");
    material.category = "  ";
    EXPECT_EQ(offlineMaterialCardSubtitle(material), "KG · id local -3 · Offline");
    material.category.reset();
    EXPECT_EQ(offlineMaterialCardSubtitle(material), "KG · id local -3 · Offline");

    OfflineSupplierRow supplier;
    supplier.id = -2;
    supplier.document = " 123.456.789-09 ";
    EXPECT_EQ(offlineSupplierCardSubtitle(supplier), "123.456.789-09 · id local -2 · Offline");
    supplier.document = " ";
    EXPECT_EQ(offlineSupplierCardSubtitle(supplier), "id local -2 · Offline");
}

}  // namespace
