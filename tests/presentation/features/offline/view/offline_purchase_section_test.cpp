#include "presentation/features/offline/view/offline_purchase_section.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/storage/secure_store.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/controller/offline_purchase_draft_store.h"
#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"
#include "presentation/features/offline/widgets/offline_desktop_toolbar_row.h"
#include "presentation/features/offline/widgets/offline_lines_table.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"
#include "presentation/features/offline/widgets/offline_summary_panel.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/widgets/selection/selection_dialog.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <QJsonDocument>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The code is derived from the id, so material 12 gets the code M12.
OfflineMaterialRow sectionMaterial(qint64 id, QString name, double purchase, double sale) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.code = QStringLiteral("M%1").arg(id);
    row.name = std::move(name);
    row.unit = QStringLiteral("kg");
    row.purchasePrice = purchase;
    row.salePrice = sale;
    return row;
}

// Leaving out pagamentoId makes a supplier with no linked payee, the case in which choosing it
// clears the payee.
OfflineSupplierRow sectionSupplier(qint64 id, QString name, std::optional<qint64> pagamentoId = std::nullopt) {
    OfflineSupplierRow row;
    row.id = id;
    row.name = std::move(name);
    row.pagamentoId = pagamentoId;
    return row;
}

// Nullopt means that no draft is stored at all. Text that is not valid JSON would give an empty
// object instead, so the two cases stay distinguishable in a comparison.
std::optional<QJsonObject> sectionStoredDraft() {
    const std::optional<QString> text = db().getMeta(OfflinePurchaseDraftStore::kKey);
    if (!text) {
        return std::nullopt;
    }
    return QJsonDocument::fromJson(text->toUtf8()).object();
}

class OfflinePurchaseSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        saveTestSession(QStringLiteral("tok"), QStringLiteral("1007"));
        OfflineCatalogReplacement catalogue;
        // The four prices all differ, so a line that took the wrong material's price, or the sale
        // price for the purchase price, shows up in the checks.
        catalogue.materials = {sectionMaterial(12, "Cobre", 30, 40), sectionMaterial(13, "Ferro", 1, 1.5)};
        // Supplier 5 is linked to payee 7, which is stored below, and supplier 6 has no link.
        // Supplier 3 is the unidentified one, which the selection list is expected to leave out.
        catalogue.suppliers = {sectionSupplier(5, "Ferro Velho Silva", 7), sectionSupplier(6, "Sem Vinculo"),
                               sectionSupplier(3, "Não identificado")};
        db().replaceCatalog(catalogue);
        // Stored apart from the catalogue, this supplier has to appear in the selection list with
        // the [Offline] mark.
        db().insertLocalSupplier(QStringLiteral("Sucata Local"), std::nullopt, std::nullopt);
        OfflinePagamentoRecord payee;
        payee.id = 7;
        payee.nomeCompleto = QStringLiteral("Ana Souza");
        // The payment label's tooltip is built from these fields: the payee's name, then the key
        // type and the key.
        payee.paymentKind = OfflinePaymentKind::pix;
        payee.chavePix = QStringLiteral("ana@exemplo.com");
        payee.tipoChavePix = QStringLiteral("E-mail");
        db().upsertPagamento(payee);
        host.resize(1280, 820);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Replaces any earlier section, so the pointer must be null or still valid on entry. The wait
    // uses EXPECT because ASSERT cannot be used in a function that returns a value; a section that
    // never finishes loading is therefore reported but still returned.
    OfflinePurchaseSection *makeSection() {
        delete section;
        section = new OfflinePurchaseSection([this] { ++ordersSaved; }, &host);
        section->resize(host.size());
        section->show();
        EXPECT_TRUE(waitUntil([this] { return !section->state().loading; }));
        // Lets events queued by the load run, so the labels and buttons are up to date when the
        // caller reads them.
        pumpEvents();
        return section;
    }

    // Opens the supplier list from the toolbar and picks the row with the label.
    void pickSupplier(const QString &label) {
        // One visible route is expected after the click, so this helper must start with no other
        // dialog open.
        clickThroughWindow(section->toolbar()->selectPartyButton());
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().size() == 1; }));
        auto *view = visibleRoutes().first()->findChild<SelectionDialogView *>();
        ASSERT_TRUE(view);
        // The dialog can be open while its rows are still being fetched, and labels read before
        // that ends could be incomplete.
        ASSERT_TRUE(waitUntil([view] { return !view->isWaiting(); }));
        // Kept for the caller, since the view is not available once the dialog has closed.
        lastLabels = view->pageLabels();
        // A label that is not on the page gives -1, which the check below stops before it is used
        // as a row.
        const int row = static_cast<int>(view->pageLabels().indexOf(label));
        ASSERT_GE(row, 0) << label.toStdString();
        view->choosePageRow(row);
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
        pumpEvents();
    }

    // Finds the dialog by its message and presses the button by its text. It returns once no route
    // is left, but the section may still be acting on the answer, so callers wait for the effect
    // itself.
    static void answer(const QString &message, const QString &button) {
        QuarvDialogRoute *route = waitForRoute(message);
        ASSERT_TRUE(route) << message.toStdString();
        QAbstractButton *pressed = findButton(route, button);
        ASSERT_TRUE(pressed) << button.toStdString();
        click(pressed);
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    }

    // A draft with two lines for the supplier with the payee, as a previous run left it.
    static void leaveDraft(std::optional<QString> editingUuid = std::nullopt, std::optional<qint64> number = {}) {
        // The numbers are chosen to be easy to follow: 1500 at 30 plus 2 at 1 gives a total of
        // 45002 and a weight of 1502. Supplier 5 and payee 7 match the rows stored in SetUp.
        QJsonObject draft{{"lines", QJsonArray{QJsonObject{{"id", "l-1"}, {"material", "Cobre"}, {"material_id", 12},
                                                           {"quantity", 1500}, {"unitPrice", 30},
                                                           {"saleUnitPrice", 40}},
                                               QJsonObject{{"id", "l-2"}, {"material", "Ferro"}, {"material_id", 13},
                                                           {"quantity", 2}, {"unitPrice", 1},
                                                           {"saleUnitPrice", 1.5}}}},
                          {"supplierId", 5},
                          {"pagamentoId", 7}};
        // The editing keys are left out altogether when not given, which makes the draft a new
        // purchase and not a change to a stored order.
        if (editingUuid) {
            draft.insert("editingOrderUuid", *editingUuid);
        }
        if (number) {
            draft.insert("editingOrderLocalNumber", *number);
        }
        db().setMeta(OfflinePurchaseDraftStore::kKey,
                     QString::fromUtf8(QJsonDocument(draft).toJson(QJsonDocument::Compact)));
    }

    // Parent of the sections made by makeSection(), so the last one is destroyed together with it.
    QWidget host;
    OfflinePurchaseSection *section = nullptr;
    // Raised by the callback given to the section, so it tells how often the section reported a
    // saved order.
    int ordersSaved = 0;
    QStringList lastLabels;
};

// Follows the draft through four states: none, supplier with payee, supplier alone, and none
// again. Whole objects are compared, so a leftover key such as pagamentoId would fail the test as
// well as a wrong value.
TEST_F(OfflinePurchaseSectionTest, ASupplierBringsItsLinkedPayeeAndEveryChangeIsInTheDraft) {
    makeSection();
    EXPECT_EQ(section->summaryPanel()->partyLabel()->text(), "Nao selecionado");
    EXPECT_EQ(section->paymentLabel()->toolTip(), "Nenhum pagamento selecionado");
    EXPECT_FALSE(section->toolbar()->clearPartyButton()->isEnabled());
    EXPECT_FALSE(section->toolbar()->finalizeButton()->isEnabled());
    // Loading alone must not write a draft; the first one comes with the first change.
    EXPECT_FALSE(sectionStoredDraft());

    pickSupplier(QStringLiteral("Ferro Velho Silva"));
    EXPECT_TRUE(lastLabels.contains(QStringLiteral("Sucata Local [Offline]")));
    EXPECT_FALSE(lastLabels.contains(QStringLiteral("Não identificado")));
    ASSERT_TRUE(section->state().selectedPayee.has_value());
    EXPECT_EQ(section->paymentLabel()->toolTip(), "Ana Souza · E-mail: ana@exemplo.com");
    EXPECT_EQ(section->summaryPanel()->partyLabel()->text(), "Ferro Velho Silva");
    EXPECT_TRUE(section->toolbar()->clearPartyButton()->isEnabled());
    EXPECT_EQ(sectionStoredDraft(), (QJsonObject{{"lines", QJsonArray{}}, {"supplierId", 5}, {"pagamentoId", 7}}));

    // A supplier without a link clears the payee chosen before.
    pickSupplier(QStringLiteral("Sem Vinculo"));
    EXPECT_FALSE(section->state().selectedPayee.has_value());
    EXPECT_EQ(sectionStoredDraft(), (QJsonObject{{"lines", QJsonArray{}}, {"supplierId", 6}}));

    clickThroughWindow(section->toolbar()->clearPartyButton());
    // The snack is awaited first, so the state and the draft are read after the removal has been
    // carried out.
    EXPECT_TRUE(waitForSnack(QStringLiteral("Fornecedor removido.")));
    EXPECT_FALSE(section->state().selectedSupplier.has_value());
    EXPECT_FALSE(sectionStoredDraft()) << "an empty purchase leaves no draft";
}

// Restores the same draft twice, the second time after a change and a simulated restart, which
// shows that the shortened draft was stored and not just held in the widget.
TEST_F(OfflinePurchaseSectionTest, TheNextStartRestoresTheLeftDraftWithTheMessage) {
    leaveDraft();
    makeSection();
    EXPECT_TRUE(waitForSnack(OfflinePurchaseSection::kDraftRestored));
    ASSERT_EQ(section->linesTable()->rows().size(), 2);
    EXPECT_EQ(section->linesTable()->rows()[0].lineId, "l-1");
    EXPECT_EQ(section->state().lines[0].quantity, 1500);
    EXPECT_EQ(section->summaryPanel()->partyLabel()->text(), "Ferro Velho Silva");
    EXPECT_EQ(section->paymentLabel()->toolTip(), "Ana Souza · E-mail: ana@exemplo.com");
    // No order is stored yet, so the number previewed for this purchase is 1.
    EXPECT_EQ(section->summaryPanel()->orderLabel()->text(), "OFF-1");
    EXPECT_EQ(section->summaryPanel()->itemsLabel()->text(), "Itens: 2");
    EXPECT_TRUE(section->toolbar()->finalizeButton()->isEnabled());

    // Removing a line rewrites the draft; the program's next start sees that.
    clickThroughWindow(section->linesTable()->deleteButton(1));
    // Row 1 is the second line, so l-1 is the one that has to remain.
    answer(QStringLiteral("Deseja realmente excluir este item?"), QStringLiteral("Excluir"));
    ASSERT_TRUE(waitUntil([this] { return section->state().lines.size() == 1; }));
    EXPECT_EQ(sectionStoredDraft()->value("lines").toArray().size(), 1);

    delete section;
    // makeSection() deletes whatever this points to, so leaving the old address here would delete
    // the section twice.
    section = nullptr;
    restartApplicationState();
    // The session is saved again after the restart and before the new section loads.
    saveTestSession(QStringLiteral("tok"), QStringLiteral("1007"));
    makeSection();
    EXPECT_TRUE(waitForSnack(OfflinePurchaseSection::kDraftRestored));
    ASSERT_EQ(section->state().lines.size(), 1);
    EXPECT_EQ(section->state().lines[0].id, "l-1");
}

// The draft refers to a stored order through its uuid. Cancelling must drop that reference
// together with the lines, supplier and payee, and must not write to the order itself.
TEST_F(OfflinePurchaseSectionTest, CancelEmptiesTheScreenAndTheDraftButLeavesTheEditedOrderAsItWas) {
    const OfflineOrderInsertResult stored = storeOfflineOrder(5, 12);
    // Taken before the section exists, so any write to the order, on load or on cancel, would show
    // in the comparison at the end.
    const QString payloadBefore = db().getOrder(stored.uuid)->payloadJson;
    leaveDraft(stored.uuid, stored.localOrderNumber);
    makeSection();
    EXPECT_EQ(section->summaryPanel()->orderLabel()->text(), "OFF-1");
    EXPECT_EQ(section->state().editingOrderUuid, stored.uuid);

    clickThroughWindow(section->toolbar()->cancelButton());
    answer(QStringLiteral("Deseja cancelar a compra e limpar todos os campos?"), QStringLiteral("Sim"));
    EXPECT_TRUE(waitForSnack(OfflinePurchaseSection::kCancelled));
    EXPECT_TRUE(section->state().lines.isEmpty());
    EXPECT_FALSE(section->state().selectedSupplier.has_value());
    EXPECT_FALSE(section->state().selectedPayee.has_value());
    EXPECT_FALSE(section->state().editingOrderUuid.has_value());
    EXPECT_TRUE(section->linesTable()->showsEmptyText());
    // Number 1 belongs to the stored order, so once editing ends the preview moves on to 2.
    EXPECT_EQ(section->summaryPanel()->orderLabel()->text(), "OFF-2");
    EXPECT_FALSE(sectionStoredDraft());
    EXPECT_EQ(db().getOrder(stored.uuid)->payloadJson, payloadBefore);
}

// The second half relies on the first: with an order already being edited, a refused load can be
// seen to leave that purchase in place.
TEST_F(OfflinePurchaseSectionTest, AStoredOrderLoadsForEditingAndASentOneIsRefused) {
    const OfflineOrderInsertResult stored = storeOfflineOrder(5, 12);
    makeSection();
    runTask(section->loadOrderForEditing(*db().getOrder(stored.uuid)));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Editando pedido OFF-1.")));
    ASSERT_EQ(section->state().lines.size(), 1);
    EXPECT_EQ(section->state().lines[0].material, "Cobre");
    EXPECT_EQ(section->state().lines[0].materialId, 12);
    EXPECT_EQ(section->summaryPanel()->partyLabel()->text(), "Ferro Velho Silva");
    EXPECT_EQ(section->state().editingOrderUuid, stored.uuid);
    EXPECT_EQ(section->state().editingOrderLocalNumber, 1);
    // The draft carries the uuid and the local number, so a restart in the middle of editing would
    // still lead back to the same order.
    const std::optional<QJsonObject> draft = sectionStoredDraft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->value("editingOrderUuid").toString(), stored.uuid);
    EXPECT_EQ(draft->value("editingOrderLocalNumber").toInt(), 1);

    const OfflineOrderInsertResult sent = storeOfflineOrder(6, 13);
    // The status is set before the row is fetched for loading, so the section is handed an order
    // that already counts as synced.
    ASSERT_TRUE(db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, sent.uuid, 321));
    runTask(section->loadOrderForEditing(*db().getOrder(sent.uuid)));
    EXPECT_TRUE(waitForSnack(OfflinePurchaseSection::kOrderAlreadySent));
    EXPECT_EQ(section->state().editingOrderUuid, stored.uuid) << "the purchase on the screen stays";
}

TEST_F(OfflinePurchaseSectionTest, TheEyeHidesTheTotalButNotTheCountOrTheWeight) {
    leaveDraft();
    makeSection();
    OfflineSummaryPanel *summary = section->summaryPanel();
    // Line by line this is 1500 times 30, which is 45000, plus 2 times 1, giving 45002.
    EXPECT_EQ(summary->totalLabel()->text(), formatOfflineMoney(1500 * 30 + 2));
    // The weight is 1500 plus 2, written with a point for thousands and a comma for decimals.
    EXPECT_TRUE(summary->weightLabel()->text().startsWith(QStringLiteral("Peso Total: 1.502,00")));
    clickThroughWindow(summary->eyeButton());
    EXPECT_EQ(summary->totalLabel()->text(), ".....");
    EXPECT_EQ(summary->itemsLabel()->text(), "Itens: 2");
}

// A finalize that answers as the real flow does, after a short wait (the
// dialog being open), and notes what it was given and the draft it found.
struct FinalizeStandIn {
    // Failing is the default, so a test that expects an order to be stored has to ask for it.
    OfflinePurchaseFinalizeStatus status = OfflinePurchaseFinalizeStatus::failed;
    // Runs after the wait and before the outcome is made, which lets a test act on the section
    // while it is still finalizing.
    std::function<void()> whileOpen;
    QList<OfflinePurchaseFinalizeInput> inputs;
    // Holds the raw stored text, not parsed JSON, so it can be compared exactly with an encoded
    // draft.
    std::optional<QString> draftAtStart;

    OfflinePurchaseSection::FinalizeFlow flow() {
        return [this](QWidget *, OfflinePurchaseFinalizeInput input) -> QCoro::Task<OfflinePurchaseFinalizeOutcome> {
            return run(std::move(input));
        };
    }
    QCoro::Task<OfflinePurchaseFinalizeOutcome> run(OfflinePurchaseFinalizeInput input) {
        // Copied and not moved, because the input is still needed after the wait. It is noted
        // before the first suspension, so a test can see it while the finalize is still running.
        inputs.append(input);
        draftAtStart = db().getMeta(OfflinePurchaseDraftStore::kKey);
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(30);
        // Suspends here for about 30 ms and gives control back to the event loop, so the section
        // can receive clicks as it would behind an open dialog.
        co_await qCoro(wait).waitForTimeout();
        if (whileOpen) {
            whileOpen();
        }
        OfflinePurchaseFinalizeOutcome outcome;
        outcome.status = status;
        outcome.selectedPayee = input.selectedPayee;
        // Failed is the one status that returns early, before anything is written to the database.
        // The message is shown before the outcome is returned, so its snack can appear while the
        // section still counts as finalizing.
        if (status == OfflinePurchaseFinalizeStatus::failed) {
            outcome.message = QStringLiteral("Sem espaço no disco para gravar o pedido.");
            input.showMessage(outcome.message);
            co_return outcome;
        }
        OfflineOrderFinalizeRequest request;
        request.payload = QJsonObject{{"items", QJsonArray{}}};
        // With no supplier selected the id comes from unknownSupplier, which must then have a
        // value.
        request.supplierId = input.selectedSupplier ? input.selectedSupplier->id : input.unknownSupplier->id;
        request.supplierName = QStringLiteral("x");
        // Empty for a new purchase. With a uuid, the store rewrites that order and keeps its
        // number.
        request.editingUuid = input.editingOrderUuid;
        const OfflineOrderFinalizeResult stored = db().storeFinalizedOrder(request);
        outcome.orderLabel = stored.orderLabel;
        outcome.localOrderNumber = stored.localOrderNumber;
        outcome.uuid = stored.uuid;
        // Read after the order is stored, so saving order 1 gives 2, the number the section
        // previews next.
        outcome.nextPreviewOrderNumber = db().peekNextLocalOrderNumber();
        outcome.message = QStringLiteral("Compra offline ") + stored.orderLabel + QStringLiteral(" registrada.");
        co_return outcome;
    }
};

// The point is a thousands separator here, so 1.500 has to become 1500 and not one and a half. The
// value is checked in the section's state and again in the stored draft.
TEST_F(OfflinePurchaseSectionTest, ATypedQuantityWithAThousandsPointIsFifteenHundredAndGoesToTheDraft) {
    makeSection();
    OfflinePurchaseForm *form = section->form();
    ASSERT_TRUE(form);
    // A widget reports focus only in the active window, so the window is activated before the
    // focus is set and waited for.
    host.activateWindow();
    form->materialEdit()->setFocus();
    ASSERT_TRUE(waitUntil([form] { return form->materialEdit()->hasFocus(); }));
    typeThroughWindow(&host, QStringLiteral("Cobre"));
    pressKeyThroughWindow(&host, Qt::Key_Return);
    // Return in the material field accepts the typed name. The quantity is entered only after the
    // form reports a selected material.
    ASSERT_TRUE(waitUntil([form] { return form->selectedMaterial().has_value(); }));
    clickThroughWindow(form->quantityField());
    // Selects whatever the field holds, so the typed text replaces it and is not added to it.
    form->quantityField()->selectAll();
    typeThroughWindow(&host, QStringLiteral("1.500"));
    clickThroughWindow(section->toolbar()->addItemButton());

    ASSERT_TRUE(waitUntil([this] { return section->state().lines.size() == 1; }));
    EXPECT_DOUBLE_EQ(section->state().lines[0].quantity, 1500);
    // No price was typed; 30 is the purchase price of material 12.
    EXPECT_DOUBLE_EQ(section->state().lines[0].unitPrice, 30);
    EXPECT_EQ(section->state().lines[0].materialId, 12);
    const QJsonArray lines = sectionStoredDraft()->value("lines").toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].toObject().value("quantity").toDouble(), 1500);
    EXPECT_TRUE(section->toolbar()->finalizeButton()->isEnabled());
}

TEST_F(OfflinePurchaseSectionTest, EnterInTheEmptyFormOpensTheFinalizeOnlyWhenThePurchaseHasLines) {
    FinalizeStandIn standIn;
    // Cancelling lets the test check that the finalize was opened without the section resetting
    // itself afterwards.
    standIn.status = OfflinePurchaseFinalizeStatus::cancelled;
    makeSection();
    section->setFinalizeFlow(standIn.flow());
    host.activateWindow();
    section->form()->materialEdit()->setFocus();
    ASSERT_TRUE(waitUntil([this] { return section->form()->materialEdit()->hasFocus(); }));
    pressKeyThroughWindow(&host, Qt::Key_Return);
    // Nothing is expected to happen, so there is no condition to wait for; this gives a wrongly
    // started finalize time to show up.
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(standIn.inputs.isEmpty());

    leaveDraft();
    // Reloading the same section picks up the draft just written, which gives it two lines without
    // typing them.
    runTask(section->reload());
    section->form()->materialEdit()->setFocus();
    pressKeyThroughWindow(&host, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !standIn.inputs.isEmpty(); }));
    EXPECT_EQ(standIn.inputs[0].lines.size(), 2);
    EXPECT_EQ(standIn.inputs[0].selectedSupplier->id, 5);
    EXPECT_EQ(standIn.inputs[0].selectedPayee->id, 7);
    EXPECT_EQ(standIn.inputs[0].previewOrderNumber, 1);
    ASSERT_TRUE(waitUntil([this] { return !section->state().finalizing; }));
    EXPECT_EQ(section->state().lines.size(), 2) << "a cancelled finalize changes nothing";
    EXPECT_EQ(standIn.inputs.size(), 1);
}

TEST_F(OfflinePurchaseSectionTest, AFailedFinalizeKeepsTheLinesAndTheDraftAndNothingWritesTheDraftMeanwhile) {
    leaveDraft();
    makeSection();
    // Encoded from the section's own state, because the text written by leaveDraft() need not
    // match the section's encoding character for character.
    const QString draftBefore = encodeOfflinePurchaseDraft(section->state().draft());
    FinalizeStandIn standIn;
    bool blockedWhileOpen = false;
    standIn.whileOpen = [&] {
        blockedWhileOpen = !section->toolbar()->finalizeButton()->isEnabled();
        // A change reaching the screen meanwhile writes no draft.
        clickThroughWindow(section->toolbar()->clearPartyButton());
    };
    section->setFinalizeFlow(standIn.flow());
    clickThroughWindow(section->toolbar()->finalizeButton());
    ASSERT_TRUE(waitForSnack(QStringLiteral("Sem espaço no disco para gravar o pedido.")));
    ASSERT_TRUE(waitUntil([this] { return !section->state().finalizing; }));

    EXPECT_TRUE(blockedWhileOpen);
    EXPECT_EQ(standIn.draftAtStart, draftBefore) << "every change had landed before the finalize";
    EXPECT_EQ(section->state().lines.size(), 2);
    // The supplier is still there although its clear button was clicked during the finalize.
    EXPECT_EQ(section->state().selectedSupplier->id, 5);
    EXPECT_EQ(section->linesTable()->rows().size(), 2);
    EXPECT_EQ(db().getMeta(OfflinePurchaseDraftStore::kKey), draftBefore);
    EXPECT_TRUE(db().listOrders().isEmpty());
    EXPECT_EQ(ordersSaved, 0);
    EXPECT_TRUE(section->toolbar()->finalizeButton()->isEnabled());
}

TEST_F(OfflinePurchaseSectionTest, ASavedFinalizeResetsTheScreenBeforeTellingTheShell) {
    leaveDraft();
    makeSection();
    FinalizeStandIn standIn;
    standIn.status = OfflinePurchaseFinalizeStatus::saved;
    section->setFinalizeFlow(standIn.flow());
    bool emptyWhenTold = false;
    delete section;
    // The callback is a constructor argument, so a section with a different one has to be built
    // anew. The callback reads the fixture's pointer when it is called, by which time it refers to
    // this section.
    section = new OfflinePurchaseSection(
        [&] {
            ++ordersSaved;
            // Records the state at the moment of the call. Checking only afterwards could not tell
            // a reset made before the callback from one made after it.
            emptyWhenTold = section->state().lines.isEmpty() && !section->state().finalizing;
        },
        &host);
    section->setFinalizeFlow(standIn.flow());
    section->resize(host.size());
    section->show();
    ASSERT_TRUE(waitUntil([this] { return !section->state().loading; }));

    clickThroughWindow(section->toolbar()->finalizeButton());
    ASSERT_TRUE(waitForSnack(QStringLiteral("Compra offline OFF-1 registrada.")));
    EXPECT_EQ(ordersSaved, 1);
    EXPECT_TRUE(emptyWhenTold);
    EXPECT_TRUE(section->state().lines.isEmpty());
    EXPECT_FALSE(section->state().selectedSupplier.has_value());
    EXPECT_EQ(section->summaryPanel()->orderLabel()->text(), "OFF-2");
    // A draft left behind would bring the saved purchase back at the next start.
    EXPECT_FALSE(db().getMeta(OfflinePurchaseDraftStore::kKey).has_value());
    EXPECT_EQ(db().listOrders().size(), 1);
}

// Unlike choosing an unlinked supplier from the list, creating one keeps the payee and the lines
// already on the screen.
TEST_F(OfflinePurchaseSectionTest, ANewSupplierIsSelectedAndKeepsThePayeeChosenBefore) {
    leaveDraft();
    makeSection();
    clickThroughWindow(findButton(section, QStringLiteral("Novo fornecedor")));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Novo fornecedor (offline)"));
    ASSERT_TRUE(route);
    QLineEdit *name = nullptr;
    // The name field is taken to be the line edit that has the focus, so the test also depends on
    // the dialog placing the focus there.
    ASSERT_TRUE(waitUntil([&] {
        name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return name != nullptr;
    }));
    typeText(name, QStringLiteral("Reciclagem Nova"));
    click(findButton(route, QStringLiteral("Salvar offline")));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Fornecedor \"Reciclagem Nova\" salvo offline.")));
    ASSERT_TRUE(section->state().selectedSupplier.has_value());
    EXPECT_EQ(section->state().selectedSupplier->name, "Reciclagem Nova");
    // Suppliers created offline get negative ids, which keeps them apart from the positive ids of
    // the catalogue.
    EXPECT_LT(section->state().selectedSupplier->id, 0);
    EXPECT_EQ(section->state().selectedPayee->id, 7);
    EXPECT_EQ(section->state().lines.size(), 2);
    // Read as an integer so that the negative id is compared exactly with the one in the state.
    EXPECT_EQ(sectionStoredDraft()->value("supplierId").toInteger(), section->state().selectedSupplier->id);
}

// The draft's two lines are there beforehand, so the test can show that a batch is appended and
// replaces nothing.
TEST_F(OfflinePurchaseSectionTest, ThreeBatchWeightsBecomeThreeLinesOfTheFormsMaterial) {
    leaveDraft();
    makeSection();
    clickThroughWindow(section->toolbar()->batchButton());
    EXPECT_TRUE(waitForSnack(OfflinePurchaseSection::kBatchNeedsMaterial)) << "no material in the form yet";

    OfflinePurchaseForm *form = section->form();
    host.activateWindow();
    form->materialEdit()->setFocus();
    typeThroughWindow(&host, QStringLiteral("Ferro"));
    pressKeyThroughWindow(&host, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([form] { return form->selectedMaterial().has_value(); }));
    clickThroughWindow(section->toolbar()->batchButton());
    // The dialog is recognised by the text of its finishing button.
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Finalizar"));
    ASSERT_TRUE(route);
    auto *content = route->findChild<BatchInsertDialogContent *>();
    ASSERT_TRUE(content);
    for (const QString &weight : {QStringLiteral("10"), QStringLiteral("1.250"), QStringLiteral("3,5")}) {
        // Key clicks add to the existing text, so the field is emptied before each weight. With a
        // point for thousands and a comma for decimals, the three entries read as 10, 1250 and
        // 3.5.
        content->quantityField()->clear();
        QTest::keyClicks(content->quantityField(), weight);
        click(content->addButton());
    }
    click(findButton(route, QStringLiteral("Finalizar")));
    ASSERT_TRUE(waitForSnack(QStringLiteral("3 item(ns) inserido(s) em lote.")));
    const QList<PurchaseLine> &lines = section->state().lines;
    // Two lines from the draft plus three from the batch, with the new ones at indexes 2 to 4.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].id, "l-1") << "the lines before stay first";
    EXPECT_DOUBLE_EQ(lines[2].quantity, 10);
    EXPECT_DOUBLE_EQ(lines[3].quantity, 1250);
    EXPECT_DOUBLE_EQ(lines[4].quantity, 3.5);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(lines[i].materialId, 13);
        EXPECT_DOUBLE_EQ(lines[i].unitPrice, 1);  // the table price of the material
        EXPECT_DOUBLE_EQ(lines[i].saleUnitPrice, 1.5);
    }
    // Lines made in one batch still need ids of their own, since a line is identified by its id.
    EXPECT_NE(lines[2].id, lines[3].id);
    EXPECT_EQ(sectionStoredDraft()->value("lines").toArray().size(), 5);
}

// A price that cannot be read must stop the batch. Opening it with the material's price of 1 would
// silently replace what the user typed.
TEST_F(OfflinePurchaseSectionTest, AMistypedPriceInTheFormKeepsTheBatchClosedAndSaysWhy) {
    makeSection();
    OfflinePurchaseForm *form = section->form();
    host.activateWindow();
    form->materialEdit()->setFocus();
    typeThroughWindow(&host, QStringLiteral("Ferro"));
    pressKeyThroughWindow(&host, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([form] { return form->selectedMaterial().has_value(); }));
    // Two decimal commas make the text unreadable as a number, while the material itself stays
    // selected.
    form->unitPriceField()->setText(QStringLiteral("1,2,3"));
    clickThroughWindow(section->toolbar()->batchButton());
    pumpEvents();
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "not opened with the table's price in place of the typed one";
    EXPECT_TRUE(form->unitPriceError()->isVisible());
    EXPECT_EQ(form->unitPriceError()->text(), kOfflinePriceUnreadable);

    form->unitPriceField()->setText(QStringLiteral("2,5"));
    clickThroughWindow(section->toolbar()->batchButton());
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Finalizar"));
    ASSERT_TRUE(route);
    auto *content = route->findChild<BatchInsertDialogContent *>();
    ASSERT_TRUE(content);
    // The typed 2,5 is carried into the dialog and shown with two decimals; the material's own
    // price would have read 1,00.
    EXPECT_EQ(content->unitPriceField()->text(), QStringLiteral("2,50"));
    click(findButton(route, QStringLiteral("Cancelar")));
}

TEST_F(OfflinePurchaseSectionTest, RestrictedModeHidesEveryValueAndTheFormsPrice) {
    // Written before the section is made, because the mode is read when the section loads.
    SecureStore::instance().write(QStringLiteral("offline_restricted_mode_v1"), QStringLiteral("1"));
    leaveDraft();
    makeSection();
    ASSERT_TRUE(section->state().restricted);
    OfflineSummaryPanel *summary = section->summaryPanel();
    // isVisibleTo() asks whether the widget would show if the panel were shown, so the answer does
    // not depend on the state of the window around it.
    EXPECT_TRUE(findLabel(summary, QStringLiteral("Valores ocultos"))->isVisibleTo(summary));
    EXPECT_TRUE(findLabel(summary, QStringLiteral("Ver no QR do cupom"))->isVisibleTo(summary));
    EXPECT_FALSE(summary->eyeButton()->isVisibleTo(summary));
    EXPECT_FALSE(summary->totalLabel()->isVisibleTo(summary));
    const QString shown = visibleText(section);
    // Searching all visible text for the currency sign also catches a value shown in a place the
    // test does not name. The quantity label has to remain, which shows that the lines are still
    // listed.
    EXPECT_FALSE(shown.contains(QStringLiteral("R$"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Unit.: ")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Qtd: ")));
    EXPECT_FALSE(section->form()->unitPriceField()->isVisibleTo(section->form()));

    // Switched off, the next reload shows the values again.
    SecureStore::instance().write(QStringLiteral("offline_restricted_mode_v1"), QStringLiteral("0"));
    // The section takes up the changed setting on reload. It keeps the same summary panel, so the
    // pointer taken earlier is used again below.
    runTask(section->reload());
    EXPECT_FALSE(section->state().restricted);
    EXPECT_TRUE(summary->totalLabel()->isVisibleTo(summary));
    EXPECT_TRUE(visibleText(section).contains(QStringLiteral("Unit.: ")));
}

TEST_F(OfflinePurchaseSectionTest, FinalizingAnOrderLoadedForEditingRewritesThatOrder) {
    const OfflineOrderInsertResult stored = storeOfflineOrder(5, 12);
    makeSection();
    runTask(section->loadOrderForEditing(*db().getOrder(stored.uuid)));
    FinalizeStandIn standIn;
    standIn.status = OfflinePurchaseFinalizeStatus::saved;
    section->setFinalizeFlow(standIn.flow());
    clickThroughWindow(section->toolbar()->finalizeButton());
    // The section resets itself before it calls back, so once the count is 1 its state and labels
    // can be read.
    ASSERT_TRUE(waitUntil([this] { return ordersSaved == 1; }));

    ASSERT_EQ(standIn.inputs.size(), 1);
    EXPECT_EQ(standIn.inputs[0].editingOrderUuid, stored.uuid);
    EXPECT_EQ(standIn.inputs[0].editingOrderLocalNumber, stored.localOrderNumber);
    const QList<OfflineOrderRow> orders = db().listOrders();
    ASSERT_EQ(orders.size(), 1) << "the edited order was rewritten, not copied";
    EXPECT_EQ(orders[0].uuid, stored.uuid);
    // The rewritten order keeps number 1, so the next purchase is previewed as OFF-2.
    EXPECT_EQ(orders[0].localOrderNumber, 1);
    EXPECT_TRUE(orders[0].decodedPayload()->value("items").toArray().isEmpty());
    EXPECT_FALSE(section->state().editingOrderUuid.has_value());
    EXPECT_EQ(section->summaryPanel()->orderLabel()->text(), "OFF-2");
    EXPECT_FALSE(db().getMeta(OfflinePurchaseDraftStore::kKey).has_value());
}

}  // namespace

namespace {

TEST_F(OfflinePurchaseSectionTest, ThePayeePickedInTheCadastroScreenBecomesTheSuppliersAndThePurchases) {
    // Made without a parent and handed to a routed window, because the payee screen opens as a
    // page of that window and is looked up inside it.
    section = new OfflinePurchaseSection([this] { ++ordersSaved; });
    RoutedWindow routed(section);
    routed.resize(1280, 820);
    routed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&routed));
    ASSERT_TRUE(waitUntil([this] { return !section->state().loading; }));
    // Supplier 6 has no linked payee, so whatever payee appears later comes from the screen opened
    // below.
    pickSupplier(QStringLiteral("Sem Vinculo"));
    ASSERT_FALSE(section->state().selectedPayee.has_value());

    clickThroughWindow(findButton(section, OfflinePurchaseSection::kPaymentCadastroTitle));
    QPointer<OfflinePaymentCadastroScreen> screen;
    // Searches again on each poll, since the page may not exist yet. Its cards are looked up only
    // after it has finished loading.
    ASSERT_TRUE(waitUntil([&] {
        screen = routed.findChild<OfflinePaymentCadastroScreen *>();
        return screen && screen->isVisible() && !screen->isLoading();
    }));
    // The card's object name ends with the payee's id, here 7.
    QWidget *card = screen->findChild<QWidget *>(QStringLiteral("offlinePaymentCard_7"));
    ASSERT_TRUE(card);
    clickThroughWindow(card);

    ASSERT_TRUE(waitUntil([&] { return section->state().selectedPayee.has_value(); }));
    EXPECT_EQ(section->state().selectedPayee->id, 7);
    ASSERT_TRUE(section->state().selectedSupplier.has_value());
    // The choice has to reach three places: the supplier held in the state, the supplier's row in
    // the database and the draft. Without the stored link, choosing this supplier for the next
    // purchase would not bring the payee along.
    EXPECT_EQ(section->state().selectedSupplier->pagamentoId, std::optional<qint64>(7));
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT pagamento_id FROM offline_suppliers WHERE id = 6"), "7");
    EXPECT_EQ(sectionStoredDraft(), (QJsonObject{{"lines", QJsonArray{}}, {"supplierId", 6}, {"pagamentoId", 7}}));
    // The page may be hidden or already deleted when it closes, and either counts as gone.
    EXPECT_TRUE(waitUntil([&] { return screen.isNull() || !screen->isVisible(); }));
}

}  // namespace
