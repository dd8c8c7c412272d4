/*
 * Runs the finalize of an offline purchase against the local database and compares the outcome,
 * the stored order, the draft and the messages shown. The fixture seeds a session, a supplier, a
 * material and a draft, builds the input from them and launches the coroutine with start(), which
 * returns while the dialog is still open. The tests then click through the dialog and wait until
 * outcome is filled. The draft shows how a run ended: a stored order removes it, while a cancelled
 * dialog or a failed write leaves it.
 */
#include "presentation/features/offline/widgets/offline_purchase_finalize_flow.h"

#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/storage/secure_store.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"
#include "utils/preferences/coupon_preferences.h"

#include <QJsonArray>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using Texts = OfflineFinalizePurchaseDialogTexts;
// Meta entry that SetUp() fills, so that a test can tell whether the flow removed the draft or
// kept it.
const QString kDraftKey = QStringLiteral("purchase_draft_json");

// The running coroutine gets the addresses of window and outcome, and the message callback
// captures the fixture. They are members for that reason, and so outlive the body of a test.
class OfflinePurchaseFinalizeFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        saveTestSession(QStringLiteral("tok"), QStringLiteral("1007"));
        // Receipts are off unless a test turns them on, which keeps printing out of the other
        // outcomes.
        runTask(CouponPreferences::setOperationsPurchaseFinalizeReceipt(QStringLiteral("nao_imprimir")));
        // Supplier and material are inserted as local rows, so they have negative ids; the payload
        // checks depend on that.
        supplier = OfflineDatabase::instance().insertLocalSupplier(QStringLiteral("Ferro Velho Silva"), std::nullopt,
                                                                   std::nullopt);
        material = OfflineDatabase::instance().insertLocalMaterial(QStringLiteral("Metais"), QStringLiteral("M1"),
                                                                   QStringLiteral("Cobre"), QStringLiteral("kg"), 12.5, 20);
        OfflineDatabase::instance().setMeta(kDraftKey, QStringLiteral("{\"lines\":[]}"));
        window.resize(900, 700);
        window.show();
    }

    // One line of 1500 at 12.5, which makes the 18750 that the tests meet as the item total and as
    // "R$ 18.750,00".
    OfflinePurchaseFinalizeInput input() {
        PurchaseLine copper;
        copper.material = material.name;
        copper.quantity = 1500;
        copper.unitPrice = 12.5;
        copper.saleUnitPrice = 20;
        copper.materialId = material.materialId;
        OfflinePurchaseFinalizeInput in;
        in.lines = {copper};
        in.selectedSupplier = supplier;
        in.materials = {material};
        // Looks at the next number without using it up: in an empty store it is 1, and the
        // read-only test reads 1 again after its failed attempt.
        in.previewOrderNumber = OfflineDatabase::instance().peekNextLocalOrderNumber();
        in.showMessage = [this](const QString &m) { messages.append(m); };
        return in;
    }

    // Starts the flow; the outcome lands in `outcome`.
    void start(OfflinePurchaseFinalizeInput in) {
        // Cleared first, so that a second start() in one test is not taken for finished because of
        // the former outcome.
        outcome.reset();
        // The lambda takes everything as parameters and captures nothing. A coroutine keeps its
        // parameters in its own frame, whereas captures live in the lambda object, which is gone
        // at the end of this statement while the flow is still waiting for the dialog.
        spawn([](QWidget *parent, OfflinePurchaseFinalizeInput i,
                 std::optional<OfflinePurchaseFinalizeOutcome> *out) -> QCoro::Task<> {
            *out = co_await finalizeOfflinePurchase(parent, std::move(i));
        }(&window, std::move(in), &outcome));
    }

    // "Finalizar" in the dialog, then the answer of the confirmation.
    QString confirmFinalize() {
        // EXPECT with an early return takes the place of ASSERT, which cannot be used in a
        // function that returns a value. A caller then gets an empty text.
        QuarvDialogRoute *dialog = waitForRoute(Texts::kTitle);
        EXPECT_TRUE(dialog);
        if (!dialog) {
            return {};
        }
        clickThroughWindow(findButton(dialog, Texts::kFinalize));
        QuarvDialogRoute *question = waitForRoute(Texts::kConfirmTitle);
        EXPECT_TRUE(question);
        if (!question) {
            return {};
        }
        // Read before the click, because confirming closes the question and its widgets may be
        // gone afterwards.
        const QString shown = visibleText(question);
        clickThroughWindow(findButton(question, Texts::kConfirm));
        return shown;
    }

    OfflineSupplierRow supplier;
    OfflineMaterialRow material;
    QWidget window;
    QStringList messages;
    std::optional<OfflinePurchaseFinalizeOutcome> outcome;
};

// Restricted mode hides the total in the dialog and in the question, yet the stored payload still
// carries it. The order number serves twice: number 1 gives the label OFF-1 and the authCode "1".
TEST_F(OfflinePurchaseFinalizeFlowTest, ARestrictedFinalizeStoresTheOrderWithItsNumberAsCodeAndDropsTheDraft) {
    // The input built by the fixture carries no restricted flag; the mode is taken from this
    // stored key, so it has to be written before start().
    SecureStore::instance().write(OfflineRestrictedSettingsStore::kRestrictedModeKey, QStringLiteral("1"));
    start(input());
    QuarvDialogRoute *dialog = waitForRoute(Texts::kTitle);
    ASSERT_TRUE(dialog);
    const QString summary = visibleText(dialog);
    EXPECT_TRUE(summary.contains(QStringLiteral("OFF-1"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Fornecedor: Ferro Velho Silva")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Itens: 1")));
    EXPECT_FALSE(summary.contains(QStringLiteral("Total:"))) << "restricted mode shows no value";
    EXPECT_TRUE(summary.contains(Texts::kNoPayee));

    const QString question = confirmFinalize();
    EXPECT_TRUE(question.contains(QStringLiteral("Deseja finalizar a compra OFF-1?"))) << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("Total:")));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));

    EXPECT_TRUE(outcome->saved());
    EXPECT_TRUE(outcome->restricted);
    EXPECT_EQ(outcome->orderLabel, "OFF-1");
    EXPECT_EQ(outcome->message, "Compra offline OFF-1 registrada.");
    // Number 1 now belongs to the stored order, so the preview for the next purchase moves to 2.
    EXPECT_EQ(outcome->nextPreviewOrderNumber, 2);
    const QList<OfflineOrderRow> rows = OfflineDatabase::instance().listOrders();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].status, OfflineOrderSyncStatus::pending);
    EXPECT_EQ(rows[0].localOrderNumber, 1);
    const QJsonObject payload = *rows[0].decodedPayload();
    EXPECT_EQ(payload.value("offline_uuid").toString(), rows[0].uuid);
    EXPECT_EQ(payload.value("modo_restrito"), QJsonValue(true));
    EXPECT_EQ(payload.value("authCode").toString(), "1");
    // The ids of local rows are negative, so the payload adds the local UUID of the supplier, and
    // below that of the material, to identify them.
    EXPECT_LT(payload.value("supplierId").toInteger(), 0);
    EXPECT_EQ(payload.value("supplier_local_uuid").toString(), supplier.localUuid.value_or(QString()));
    const QJsonObject item = payload.value("items").toArray().at(0).toObject();
    EXPECT_LT(item.value("material_id").toInteger(), 0);
    EXPECT_EQ(item.value("material_local_uuid").toString(), material.localUuid.value_or(QString()));
    EXPECT_DOUBLE_EQ(item.value("quantity").toDouble(), 1500);
    EXPECT_DOUBLE_EQ(item.value("total").toDouble(), 18750);
    EXPECT_EQ(OfflineDatabase::instance().getMeta(kDraftKey), std::nullopt);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// Both refusals end as cancelled with a message of their own, and neither opens a dialog nor
// stores an order. start() does not empty the message list, so the second text is read with
// last().
TEST_F(OfflinePurchaseFinalizeFlowTest, NoLinesOrNoSupplierIsRefusedBeforeTheDialog) {
    OfflinePurchaseFinalizeInput empty = input();
    empty.lines.clear();
    start(empty);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->status, OfflinePurchaseFinalizeStatus::cancelled);
    EXPECT_EQ(messages, QStringList{"Adicione pelo menos um item."});

    OfflinePurchaseFinalizeInput nobody = input();
    nobody.selectedSupplier.reset();
    start(nobody);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->status, OfflinePurchaseFinalizeStatus::cancelled);
    EXPECT_EQ(messages.last(), offline_finalize_text::kNoSupplier);
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_TRUE(OfflineDatabase::instance().listOrders().isEmpty());
}

TEST_F(OfflinePurchaseFinalizeFlowTest, ARequiredPayeeWithoutPaymentDataKeepsTheDialogOpenAndCancelStoresNothing) {
    runTask(CouponPreferences::setRequirePixOnPurchaseFinalize(true));
    OfflinePagamentoRecord bank;
    // This payee is handed to the flow but not written to the store, which is why the picker later
    // finds no local payee.
    bank.id = -4;
    bank.nomeCompleto = QStringLiteral("João Souza");
    // The kind is set but there is no branch or account, so having a payee selected does not meet
    // the requirement and the finalize button only produces a message.
    bank.paymentKind = OfflinePaymentKind::conta;
    OfflinePurchaseFinalizeInput in = input();
    in.selectedPayee = bank;
    start(in);
    QuarvDialogRoute *dialog = waitForRoute(Texts::kTitle);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(visibleText(dialog).contains(Texts::kRequired));
    EXPECT_TRUE(visibleText(dialog).contains(QStringLiteral("Total: R$ 18.750,00")));
    clickThroughWindow(findButton(dialog, Texts::kFinalize));
    EXPECT_TRUE(waitUntil([&] { return visibleText(dialog).contains(Texts::kPayeeMissing); }));
    EXPECT_TRUE(stillOpen(dialog));

    // No local payee: the picker says so instead of opening.
    clickThroughWindow(findButton(dialog, Texts::kSelect));
    EXPECT_TRUE(waitUntil([&] { return visibleText(dialog).contains(Texts::kNoLocalPayees); }));

    clickThroughWindow(findButton(dialog, Texts::kCancel));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->status, OfflinePurchaseFinalizeStatus::cancelled);
    EXPECT_TRUE(OfflineDatabase::instance().listOrders().isEmpty());
    EXPECT_TRUE(OfflineDatabase::instance().getMeta(kDraftKey).has_value());
}

TEST_F(OfflinePurchaseFinalizeFlowTest, AReadOnlyStoreReportsAClearErrorAndKeepsTheDraft) {
    start(input());
    ASSERT_TRUE(waitForRoute(Texts::kTitle));
    // Switched on after the dialog is up and before the confirmation, so that the write of the
    // order is what fails. In SQLite this setting belongs to one connection, so the test relies on
    // open() giving the connection the flow writes with. It is switched back before the checks
    // that follow.
    QSqlQuery(OfflineDatabase::instance().open()).exec(QStringLiteral("PRAGMA query_only = 1"));
    confirmFinalize();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    QSqlQuery(OfflineDatabase::instance().open()).exec(QStringLiteral("PRAGMA query_only = 0"));

    EXPECT_EQ(outcome->status, OfflinePurchaseFinalizeStatus::failed);
    EXPECT_TRUE(outcome->message.contains(QStringLiteral("somente leitura"))) << outcome->message.toStdString();
    EXPECT_EQ(messages, QStringList{outcome->message});
    EXPECT_TRUE(OfflineDatabase::instance().listOrders().isEmpty());
    EXPECT_TRUE(OfflineDatabase::instance().getMeta(kDraftKey).has_value());
    // A failed write must not use up a number, or the next stored order would leave a gap.
    EXPECT_EQ(OfflineDatabase::instance().peekNextLocalOrderNumber(), 1);
}

// A receipt that cannot print does not undo the stored order.
TEST_F(OfflinePurchaseFinalizeFlowTest, APrintFailureIsReportedAndTheOrderStaysStored) {
    // Replaces the "nao_imprimir" from SetUp(); it has to be stored before the flow starts.
    runTask(CouponPreferences::setOperationsPurchaseFinalizeReceipt(QStringLiteral("imprimir")));
    runTask(CouponPreferences::setDefaultPrintFormat(CouponFormat::mm80));
    start(input());
    confirmFinalize();
    // The outcome arrives only after the print attempt has ended, hence the longer wait.
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, std::chrono::seconds(30)));
    // The order counts as saved and the print error travels in a field of its own, so a caller can
    // tell a lost receipt from a lost order.
    EXPECT_TRUE(outcome->saved());
    ASSERT_TRUE(outcome->printFailure);
    EXPECT_TRUE(outcome->printFailure->startsWith(QStringLiteral("Falha ao imprimir: "))) << outcome->printFailure->toStdString();
    EXPECT_EQ(messages, QStringList{*outcome->printFailure});
    EXPECT_EQ(OfflineDatabase::instance().listOrders().size(), 1);
}

}  // namespace
}  // namespace qv::test
