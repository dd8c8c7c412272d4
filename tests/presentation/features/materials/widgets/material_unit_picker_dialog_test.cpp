/*
 * Checks the unit picker's starting choice, its reaction to clicks and the value its task returns.
 * Each test opens the dialog over a shown host, looks at the group list, the unit list and the
 * detail labels, and leaves through a button before running the task. Picking a group moves the
 * unit list to that group's first unit, and selecting returns the group name together with the
 * unit. Cancelling or closing returns nothing, even though a unit is preselected.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/materials/widgets/material_unit_picker_dialog.h"
#include "presentation/widgets/selection/grouped_choice_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using UnitPick = std::optional<MaterialUnitSelection>;

class MaterialUnitPickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1100, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The caller owns the task and runs it after closing the dialog. A null result means the route
    // or the dialog did not appear, so each test asserts on it first.
    GroupedChoiceDialog *open(UnitPick initial, QCoro::Task<UnitPick> &task) {
        task = showMaterialUnitPickerDialog(&host, std::move(initial));
        QuarvDialogRoute *route = waitForRoute(MaterialUnitPickerTexts::title);
        return route ? route->findChild<GroupedChoiceDialog *>() : nullptr;
    }

    // Guards against a list without a current row, which then compares as an empty string.
    static QString currentText(QListWidget *list) {
        return list->currentItem() ? list->currentItem()->text() : QString();
    }

    QWidget host;
};

TEST_F(MaterialUnitPickerDialogTest, OpensOnTheInitialChoiceOrOnKilogram) {
    // The lookup is dereferenced at once, so this test relies on the catalogue having a unit with
    // the code "L".
    const MaterialUnitOption litre = *MaterialUnitCatalog::findUnit("L");
    struct Case {
        UnitPick initial;
        QString group;
        QString unit;
    };
    // Group and unit have to fit together: litre under "Volume" is kept, but the same litre under
    // the unknown "Sem grupo" is dropped for the kilogram, not moved to its proper group.
    const QList<Case> cases = {
        {std::nullopt, "Peso (mais usadas)", QString::fromUtf8("KG — Quilograma")},
        // The form's default KG is found by its code.
        {MaterialUnitSelection{"Peso (mais usadas)", MaterialUnitCatalog::newMaterialDefault()}, "Peso (mais usadas)",
         QString::fromUtf8("KG — Quilograma")},
        {MaterialUnitSelection{"Volume", litre}, "Volume", QString::fromUtf8("L — Litro")},
        {MaterialUnitSelection{"Sem grupo", litre}, "Peso (mais usadas)", QString::fromUtf8("KG — Quilograma")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group.toStdString() + " / " + c.unit.toStdString());
        QCoro::Task<UnitPick> task;
        GroupedChoiceDialog *dialog = open(c.initial, task);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(currentText(dialog->groupList()), c.group);
        EXPECT_EQ(currentText(dialog->optionList()), c.unit);
        EXPECT_TRUE(findLabel(dialog, "Grupo: " + c.group));
        // The dialog is closed and its task finished inside the loop, so each case starts with no
        // earlier picker open.
        clickThroughWindow(findButton(dialog, "Cancelar"));
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }

    // Opened once more to read the details of the kilogram, which the cases above compare only by
    // caption.
    QCoro::Task<UnitPick> task;
    GroupedChoiceDialog *dialog = open(std::nullopt, task);
    ASSERT_TRUE(dialog);
    // The catalogue's KG, not the default's description.
    EXPECT_TRUE(findLabel(dialog, QString::fromUtf8("Unidade padrão para compra e venda por peso.")));
    EXPECT_TRUE(findLabel(dialog, QString::fromUtf8("Cobre mel, Alumínio, Ferro, Papelão, Placas eletrônicas")));
    clickThroughWindow(findButton(dialog, "Cancelar"));
    // The result was checked in the loop; here the task is run only to finish the dialog before
    // the test ends.
    runTask(std::move(task));
}

TEST_F(MaterialUnitPickerDialogTest, PickingAGroupTakesItsFirstUnitAndSelectReturnsThePair) {
    QCoro::Task<UnitPick> task;
    GroupedChoiceDialog *dialog = open(std::nullopt, task);
    ASSERT_TRUE(dialog);
    QListWidget *groups = dialog->groupList();
    // Index 5 is the sixth group, "Embalagem / Armazenamento", and the check below expects its
    // first unit to be selected without a second click. The positions depend on the catalogue's
    // order, and the click goes to the viewport because item rectangles are relative to it.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, groups->visualItemRect(groups->item(5)).center());
    EXPECT_EQ(currentText(dialog->optionList()), QString::fromUtf8("CX — Caixa"));
    QListWidget *units = dialog->optionList();
    // The fourth unit is clicked so that the result differs from the one the group preselected;
    // its description confirms the move before selecting.
    QTest::mouseClick(units->viewport(), Qt::LeftButton, Qt::NoModifier, units->visualItemRect(units->item(3)).center());
    EXPECT_TRUE(findLabel(dialog, "Grande sacaria flexível para volumes a granel."));
    clickThroughWindow(findButton(dialog, "Selecionar"));
    const UnitPick chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->groupName, "Embalagem / Armazenamento");
    // The returned code is the bare "BAG", while the list shows units as code and name together,
    // as in "CX — Caixa".
    EXPECT_EQ(chosen->unit.code, "BAG");
}

TEST_F(MaterialUnitPickerDialogTest, ItsCloseButtonGivesNothing) {
    QCoro::Task<UnitPick> task;
    GroupedChoiceDialog *dialog = open(std::nullopt, task);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), "materialUnitPickerDialog");
    // Found by object name, since the test knows its text only as a tooltip.
    auto *close = dialog->findChild<QAbstractButton *>("materialUnitPickerClose");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->toolTip(), "Fechar");
    clickThroughWindow(close);
    // The kilogram was preselected on opening, so an empty result shows that closing does not
    // accept the current choice.
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

}  // namespace
