/*
 * Checks which group and subcategory the category picker starts on, how clicks move the choice,
 * and what its task returns. Each test opens the dialog over a shown host, reads the two lists and
 * the summary labels, then leaves through a button and runs the task. The group list governs the
 * subcategory list, so a change of group also resets the subcategory. Selecting returns the pair,
 * while cancelling or closing returns nothing.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/materials/widgets/material_category_picker_dialog.h"
#include "presentation/widgets/selection/grouped_choice_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using PickerSelection = std::optional<MaterialCategorySelection>;

class MaterialCategoryPickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1100, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Stores the running task in the caller's variable, because the result can be read only after
    // a button has closed the dialog. Gives null if the route or the dialog inside it is not
    // found.
    GroupedChoiceDialog *open(PickerSelection initial, QCoro::Task<PickerSelection> &task) {
        task = showMaterialCategoryPickerDialog(&host, std::move(initial));
        QuarvDialogRoute *route = waitForRoute(MaterialCategoryPickerTexts::title);
        return route ? route->findChild<GroupedChoiceDialog *>() : nullptr;
    }

    // A list with no current row gives an empty string, so a missing selection shows up as a
    // failed comparison rather than a crash.
    static QString currentText(QListWidget *list) {
        return list->currentItem() ? list->currentItem()->text() : QString();
    }

    QWidget host;
};

TEST_F(MaterialCategoryPickerDialogTest, OpensOnTheInitialChoiceOrTheFirstKnownOne) {
    struct Case {
        PickerSelection initial;
        QString group;
        QString subcategory;
    };
    // An unknown group falls back to the first group and its first subcategory, whatever
    // subcategory came with it. A known group with an unknown subcategory keeps the group and
    // takes its first entry, so "Vidros" with "Roxo" opens on "Branco". Spaces around the group
    // name are ignored.
    const QList<Case> cases = {
        {std::nullopt, "Papel e Papelão", "Papel branco"},
        {MaterialCategorySelection{"Sucata espacial", "Jornal"}, "Papel e Papelão", "Papel branco"},
        {MaterialCategorySelection{"Vidros", "Roxo"}, "Vidros", "Branco"},
        {MaterialCategorySelection{" Metais Não Ferrosos ", "Chumbo"}, "Metais Não Ferrosos", "Chumbo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group.toStdString() + " / " + c.subcategory.toStdString());
        QCoro::Task<PickerSelection> task;
        GroupedChoiceDialog *dialog = open(c.initial, task);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(currentText(dialog->groupList()), c.group);
        EXPECT_EQ(currentText(dialog->optionList()), c.subcategory);
        EXPECT_TRUE(findLabel(dialog, c.group + " > " + c.subcategory));
        EXPECT_TRUE(findLabel(dialog, "Grupo: " + c.group));
        EXPECT_TRUE(findLabel(dialog, "Subcategoria: " + c.subcategory));
        // Each case ends its own dialog before the next one opens, so the following wait cannot
        // find the previous route.
        clickThroughWindow(findButton(dialog, "Cancelar"));
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

TEST_F(MaterialCategoryPickerDialogTest, PickingAGroupTakesItsFirstSubcategoryAndSelectReturnsThePair) {
    QCoro::Task<PickerSelection> task;
    GroupedChoiceDialog *dialog = open(MaterialCategorySelection{"Vidros", "Verde"}, task);
    ASSERT_TRUE(dialog);
    QListWidget *groups = dialog->groupList();
    // Index 3 is the fourth group, "Metais Ferrosos"; reordering the catalogue would break this
    // click. Item rectangles are in viewport coordinates, which is why the click is sent to the
    // viewport and not to the list.
    const QRect metals = groups->visualItemRect(groups->item(3));
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, metals.center());
    EXPECT_EQ(currentText(groups), "Metais Ferrosos");
    EXPECT_EQ(currentText(dialog->optionList()), "Ferro pesado");
    EXPECT_TRUE(findLabel(dialog, "Sucata ferrosa magnética por densidade e pureza."));

    QListWidget *subs = dialog->optionList();
    // The third subcategory differs from the one preselected with the group, so the result proves
    // that the second click counted.
    QTest::mouseClick(subs->viewport(), Qt::LeftButton, Qt::NoModifier, subs->visualItemRect(subs->item(2)).center());
    EXPECT_TRUE(findLabel(dialog, "Metais Ferrosos > Chaparia"));
    clickThroughWindow(findButton(dialog, "Selecionar"));
    EXPECT_EQ(runTask(std::move(task)), PickerSelection(MaterialCategorySelection{"Metais Ferrosos", "Chaparia"}));
}

TEST_F(MaterialCategoryPickerDialogTest, ItsCloseButtonGivesNothing) {
    QCoro::Task<PickerSelection> task;
    GroupedChoiceDialog *dialog = open(std::nullopt, task);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), "materialCategoryPickerDialog");
    // The close button is looked up by object name, since its caption is checked only as a
    // tooltip.
    auto *close = dialog->findChild<QAbstractButton *>("materialCategoryPickerClose");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->toolTip(), "Fechar");
    clickThroughWindow(close);
    // Although a first choice is preselected on opening, closing must not return it.
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

}  // namespace
