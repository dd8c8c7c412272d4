/*
 * Fills in the offline material dialog with clicks and keys, then checks both the row its task
 * returns and the row stored in the database. Category choice passes through a second dialog
 * stacked on the first, and the helper waits for that one to close before typing goes on. Refused
 * input is checked from the other side: the message appears, the dialog stays open and the
 * material list stays empty. A pending task is awaited only after a save or a cancel has ended its
 * dialog.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "offline/offline_test_support.h"

#include "presentation/features/materials/widgets/material_category_picker_dialog.h"
#include "presentation/widgets/selection/grouped_choice_dialog.h"
#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/features/offline/widgets/offline_create_material_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using MaterialDialogTexts = OfflineCreateMaterialDialogTexts;

// Adds a visible host window and a saved session to the service fixture, whose db() the tests read
// to see what was stored.
class OfflineCreateMaterialDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() would return from that function alone; the wrapper
        // makes this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
        host.resize(1100, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The task goes out through the parameter so that the return value can be the dialog itself,
    // or null when its route or widget is not found. Waiting for focus on the code field matters
    // because the tests type the code straight into the window without clicking first.
    OfflineCreateMaterialDialog *open(QCoro::Task<std::optional<OfflineMaterialRow>> &task) {
        task = showOfflineCreateMaterialDialog(&host);
        QuarvDialogRoute *route = waitForRoute(MaterialDialogTexts::title);
        auto *dialog = route ? route->findChild<OfflineCreateMaterialDialog *>() : nullptr;
        if (dialog) {
            waitUntil([&] { return dialog->codeField()->hasFocus(); });
        }
        return dialog;
    }

    // Selecting everything lets the typed text replace the old content, so a price field showing
    // "0" becomes "12,5" and not a mix of both. An empty text sends no keys and therefore does not
    // clear the field.
    static void replaceText(QLineEdit *field, const QString &text) {
        clickThroughWindow(field);
        field->selectAll();
        typeThroughWindow(field->window(), text);
    }

    // Picks group and subcategory in the picker the category button opens.
    static void pickCategory(OfflineCreateMaterialDialog *dialog, int group, int subcategory) {
        clickThroughWindow(dialog->categoryButton());
        QuarvDialogRoute *route = waitForRoute(MaterialCategoryPickerTexts::title);
        // This failure ends the helper alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(route);
        auto *picker = route->findChild<GroupedChoiceDialog *>();
        picker->selectGroup(group);
        picker->selectOption(subcategory);
        clickThroughWindow(findButton(picker, "Selecionar"));
        // One visible route means that the picker is gone and the material dialog is on top again,
        // ready for further clicks.
        waitUntil([&] { return visibleRoutes().size() == 1; });
    }

    QWidget host;
};

TEST_F(OfflineCreateMaterialDialogTest, StoresANegativeIdLocalUuidAndThePickedCategory) {
    QCoro::Task<std::optional<OfflineMaterialRow>> task;
    OfflineCreateMaterialDialog *dialog = open(task);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->categoryButton()->text(), "Selecione a categoria *");
    EXPECT_EQ(dialog->unitField()->text(), "kg");
    EXPECT_EQ(dialog->purchasePriceField()->text(), "0");
    typeThroughWindow(dialog->window(), " CB-01 ");
    replaceText(dialog->nameField(), "Cobre misto");
    ASSERT_NO_FATAL_FAILURE(pickCategory(dialog, 4, 0));
    EXPECT_EQ(dialog->categoryButton()->text(), "Metais Não Ferrosos > Cobre");

    // The picker opens on the current choice; cancelling it keeps that choice.
    clickThroughWindow(dialog->categoryButton());
    QuarvDialogRoute *again = waitForRoute(MaterialCategoryPickerTexts::title);
    ASSERT_TRUE(again);
    auto *picker = again->findChild<GroupedChoiceDialog *>();
    // The extra parentheses keep the preprocessor from splitting the braced value at its comma
    // into two macro arguments.
    EXPECT_EQ(picker->currentValue().value<MaterialCategorySelection>(), (MaterialCategorySelection{"Metais Não Ferrosos", "Cobre"}));
    clickThroughWindow(findButton(picker, "Cancelar"));
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().size() == 1; }));
    EXPECT_EQ(dialog->categoryButton()->text(), "Metais Não Ferrosos > Cobre");

    replaceText(dialog->purchasePriceField(), "12,5");
    replaceText(dialog->salePriceField(), "1.500");
    clickThroughWindow(findButton(dialog, MaterialDialogTexts::save));
    const auto row = runTask(std::move(task));
    ASSERT_TRUE(row);
    // Locally created materials count downwards from -1; the table is empty here, so this one gets
    // the first id.
    EXPECT_EQ(row->materialId, -1);
    EXPECT_EQ(row->code, "CB-01");
    EXPECT_EQ(row->name, "Cobre misto");
    ASSERT_TRUE(row->localUuid);
    // 36 characters is the hyphenated UUID text without braces: 32 hex digits and 4 hyphens.
    EXPECT_EQ(row->localUuid->size(), 36);

    // Reading the table with plain SQL checks what was written, apart from the row object the
    // dialog returned. The typed "1.500" must arrive as 1500.0 and the trimmed code as CB-01.
    const QString stored = sqliteCli(db().currentPath(),
                                     "SELECT material_id, code, name, unit, purchase_price, sale_price, category, "
                                     "length(local_uuid), origin, pending_sync FROM offline_materials");
    EXPECT_EQ(stored, "-1|CB-01|Cobre misto|kg|12.5|1500.0|Metais Não Ferrosos > Cobre|36|local_create|1");
}

// A price that does not read is named under its field and nothing is written,
// never a price of 0; "1.234,56" is 1234.56 and a blank price 0.
TEST_F(OfflineCreateMaterialDialogTest, APriceThatDoesNotReadIsNamedUnderItsFieldAndNothingIsStored) {
    QCoro::Task<std::optional<OfflineMaterialRow>> task;
    OfflineCreateMaterialDialog *dialog = open(task);
    ASSERT_TRUE(dialog);
    typeThroughWindow(dialog->window(), "CB-09");
    replaceText(dialog->nameField(), "Latao");
    ASSERT_NO_FATAL_FAILURE(pickCategory(dialog, 4, 0));
    // The two flags tell which of the price errors must be visible after the attempt; the fields
    // are judged separately, so both can be set.
    struct Case {
        const char *purchase;
        const char *sale;
        bool purchaseRefused;
        bool saleRefused;
    };
    // Refused here are letters, exponent notation, a negative price, a fifth decimal and a second
    // comma.
    const Case refused[] = {
        {"abc", "0", true, false},
        {"1e3", "2", true, false},
        {"3", "-5", false, true},
        {"0,12345", "1,2,3", true, true},
    };
    // All cases share one dialog, so an error must also disappear again: "1e3" marks the purchase
    // price, and the following "3" has to clear that mark while "-5" marks the sale price.
    for (const Case &c : refused) {
        SCOPED_TRACE(std::string(c.purchase) + " / " + c.sale);
        replaceText(dialog->purchasePriceField(), c.purchase);
        replaceText(dialog->salePriceField(), c.sale);
        pressKeyThroughWindow(dialog->window(), Qt::Key_Return);
        // Lets queued events run first, so that a close triggered by Enter would show in the
        // checks below.
        EXPECT_TRUE(waitForPostedEvents());
        EXPECT_EQ(dialog->purchasePriceError()->isVisible(), c.purchaseRefused);
        EXPECT_EQ(dialog->salePriceError()->isVisible(), c.saleRefused);
        for (QLabel *error : {dialog->purchasePriceError(), dialog->salePriceError()}) {
            if (error->isVisible()) {
                EXPECT_EQ(error->text(), kOfflinePriceUnreadable);
            }
        }
        EXPECT_TRUE(stillOpen(QPointer<QuarvDialogRoute>(QuarvDialogRoute::enclosing(dialog))));
        EXPECT_EQ(db().listMaterials().size(), 0);
    }
    replaceText(dialog->purchasePriceField(), "1.234,56");
    clickThroughWindow(dialog->salePriceField());
    // replaceText() with an empty text would leave the old price standing, so the field is emptied
    // with a real Backspace on the selection.
    dialog->salePriceField()->selectAll();
    pressKeyThroughWindow(dialog->window(), Qt::Key_Backspace);
    ASSERT_TRUE(dialog->salePriceField()->text().isEmpty());
    pressKeyThroughWindow(dialog->window(), Qt::Key_Return);
    const auto row = runTask(std::move(task));
    ASSERT_TRUE(row);
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT purchase_price, sale_price FROM offline_materials"), "1234.56|0.0");
}

TEST_F(OfflineCreateMaterialDialogTest, RefusalsShowTheirMessageAndKeepWhatWasTyped) {
    // Each case lacks one required entry, and its message has to name that entry. These refusals
    // appear as a snack, unlike unreadable prices, which are reported under their field.
    struct Case {
        QString code;
        QString name;
        bool category;
        QString message;
    };
    const QList<Case> cases = {
        {"CB-02", "", true, "Informe o nome do material."},
        {"", "Latao", true, "Informe o código do material."},
        {"CB-03", "Latao", false, "Selecione a categoria do material."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QCoro::Task<std::optional<OfflineMaterialRow>> task;
        OfflineCreateMaterialDialog *dialog = open(task);
        ASSERT_TRUE(dialog);
        typeThroughWindow(dialog->window(), c.code);
        replaceText(dialog->nameField(), c.name);
        // Without this step the category button keeps its prompt, which is the state the third
        // case needs.
        if (c.category) {
            ASSERT_NO_FATAL_FAILURE(pickCategory(dialog, 0, 3));
        }
        // Gives the refused attempt a changed price to preserve, and leaves focus in a field from
        // which Enter tries to save.
        replaceText(dialog->purchasePriceField(), "3,25");
        pressKeyThroughWindow(dialog->window(), Qt::Key_Return);
        EXPECT_TRUE(waitForSnack(c.message));
        QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
        EXPECT_TRUE(stillOpen(route));
        EXPECT_EQ(dialog->codeField()->text(), c.code);
        EXPECT_EQ(dialog->purchasePriceField()->text(), "3,25");
        EXPECT_EQ(db().listMaterials().size(), 0);
        // Cancelling ends this case's task with nullopt and removes the route before the next pass
        // looks for the same title.
        clickThroughWindow(findButton(dialog, "Cancelar"));
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

}  // namespace
