/*
 * Opens the grouped choice dialog over a shown host window and checks what it displays and what
 * its task answers. The fixture data goes in with a starting group and option; the tests then
 * compare the current rows and the texts of the information panel, act through clicks and keys,
 * and run the task to get the option's value or nothing. A dialog has to be closed before its task
 * is run, because the task waits for the answer. The host is shared within a test, so one dialog
 * is finished before the next opens.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/widgets/selection/grouped_choice_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Three groups: one whose options say more or less about themselves, one
// without options, and a plain one.
GroupedChoices groupedChoiceFixture(int group = 0, int option = 0) {
    // The places of the groups and options matter to the tests: group 1 is the empty one, and the
    // values of group 2 are numbers while those of group 0 are texts.
    GroupedChoices choices;
    choices.texts = {.title = "Escolher fruta", .lead = "Escolha o grupo e a fruta.", .groups = "Grupo", .options = "Fruta"};
    choices.names = {.dialog = "frutaPicker",
                     .close = "frutaPickerClose",
                     .groups = "frutaGroups",
                     .options = "frutaOptions",
                     .info = "frutaInfo"};
    // Shared by both fruits, so moving from one to the other keeps this note while the rest of the
    // panel changes.
    const GroupedChoiceNote aboutFruits{"Sobre o grupo", "Frutas da estação."};
    choices.groups = {
        {.label = "Frutas",
         .options = {{.label = "Maçã",
                      .value = QVariant("maca"),
                      .info = {.heading = "Maçã (vermelha)",
                               .lines = {"Grupo: Frutas", "Cor: vermelha"},
                               .notes = {aboutFruits, {"Origem", "Serra gaúcha."}}}},
                     {.label = "Banana",
                      .value = QVariant("banana"),
                      .info = {.heading = "Banana", .lines = {"Grupo: Frutas"}, .notes = {aboutFruits}}}},
         .info = {}},
        {.label = "Esgotados", .options = {}, .info = {.heading = "Esgotados", .lines = {"Nada no estoque"}, .notes = {}}},
        {.label = "Legumes",
         .options = {{.label = "Cenoura", .value = QVariant(7), .info = {.heading = "Cenoura", .lines = {}, .notes = {}}},
                     {.label = "Batata", .value = QVariant(8), .info = {.heading = "Batata", .lines = {}, .notes = {}}}},
         .info = {.heading = "Legumes", .lines = {"Grupo: Legumes"}, .notes = {}}},
    };
    // Passed on unchecked; the tests use places outside the lists on purpose.
    choices.group = group;
    choices.option = option;
    return choices;
}

// Keeps the host window that the dialogs open over, wide enough for the lists and the information
// to stand side by side.
class GroupedChoiceDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1100, 800);
        host.show();
        // A fatal failure here keeps the test body from running, so no test works on a window that
        // is not up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Starts the dialog and hands its task back through the parameter, since the return value is
    // the dialog itself. The route is found by the fixture's title, so other choices must keep
    // that title. The result is null when no such dialog appears, and callers check it before use.
    GroupedChoiceDialog *open(GroupedChoices choices, QCoro::Task<std::optional<QVariant>> &task) {
        task = showGroupedChoiceDialog(&host, std::move(choices));
        QuarvDialogRoute *route = waitForRoute("Escolher fruta");
        return route ? route->findChild<GroupedChoiceDialog *>() : nullptr;
    }

    static QString currentText(QListWidget *list) {
        return list->currentItem() ? list->currentItem()->text() : QString();
    }

    // The texts of the visible labels of the information panel, top to bottom.
    static QStringList infoTexts(GroupedChoiceDialog *dialog) {
        QList<QLabel *> labels;
        for (QLabel *label : dialog->infoPanel()->findChildren<QLabel *>()) {
            // Visibility is asked relative to the dialog, so labels hidden within it are left out.
            // Empty labels count as absent too.
            if (label->isVisibleTo(dialog) && !label->text().isEmpty()) {
                labels.append(label);
            }
        }
        // The search returns labels in the order of the object tree. Sorting by height needs one
        // common origin, because the labels may sit in different parents and their own y values
        // could not be compared.
        std::sort(labels.begin(), labels.end(), [dialog](QLabel *a, QLabel *b) {
            return a->mapTo(dialog, QPoint(0, 0)).y() < b->mapTo(dialog, QPoint(0, 0)).y();
        });
        QStringList texts;
        for (QLabel *label : labels) {
            texts.append(label->text());
        }
        return texts;
    }

    QWidget host;
};

TEST_F(GroupedChoiceDialogTest, OpensOnTheGivenChoiceAndShowsWhatItIsAbout) {
    struct Case {
        int group;
        int option;
        QString groupShown;
        QString optionShown;
        QStringList info;
    };
    // An empty option text means that no row is current. With group 9 and option 1 the group falls
    // back to the first, but the option is still applied to it, which gives Banana and not Maçã.
    const QList<Case> cases = {
        {0, 0, "Frutas", "Maçã",
         {"Maçã (vermelha)", "Grupo: Frutas", "Cor: vermelha", "Sobre o grupo", "Frutas da estação.", "Origem",
          "Serra gaúcha."}},
        {0, 1, "Frutas", "Banana", {"Banana", "Grupo: Frutas", "Sobre o grupo", "Frutas da estação."}},
        // A group that does not exist opens the first one.
        {9, 1, "Frutas", "Banana", {"Banana", "Grupo: Frutas", "Sobre o grupo", "Frutas da estação."}},
        {-1, 0, "Frutas", "Maçã",
         {"Maçã (vermelha)", "Grupo: Frutas", "Cor: vermelha", "Sobre o grupo", "Frutas da estação.", "Origem",
          "Serra gaúcha."}},
        // No option at that place: the group tells about itself.
        {2, 5, "Legumes", "", {"Legumes", "Grupo: Legumes"}},
        {1, 0, "Esgotados", "", {"Esgotados", "Nada no estoque"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.group).arg(c.option).toStdString());
        QCoro::Task<std::optional<QVariant>> task;
        GroupedChoiceDialog *dialog = open(groupedChoiceFixture(c.group, c.option), task);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->objectName(), "frutaPicker");
        EXPECT_EQ(currentText(dialog->groupList()), c.groupShown);
        EXPECT_EQ(currentText(dialog->optionList()), c.optionShown);
        // The index and the visible row must agree: a place of 0 or more exactly when an option is
        // shown.
        EXPECT_EQ(dialog->currentOption() >= 0, !c.optionShown.isEmpty());
        EXPECT_EQ(infoTexts(dialog), c.info);
        clickThroughWindow(findButton(dialog, "Cancelar"));
        // Finishes this dialog before the next case opens one with the same title, which the
        // search for the route could otherwise confuse.
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

// One dialog goes through the whole series, so each step starts from what the step before left
// behind.
TEST_F(GroupedChoiceDialogTest, PickingRedrawsTheInformationAndSelectClosesWithTheOptionsValue) {
    QCoro::Task<std::optional<QVariant>> task;
    GroupedChoiceDialog *dialog = open(groupedChoiceFixture(0, 0), task);
    ASSERT_TRUE(dialog);
    QListWidget *options = dialog->optionList();
    // The rectangle of a row is given in the viewport's coordinates, so the click goes to the
    // viewport and not to the list.
    QTest::mouseClick(options->viewport(), Qt::LeftButton, Qt::NoModifier, options->visualItemRect(options->item(1)).center());
    // The second line and note of the apple are gone, not left behind.
    EXPECT_EQ(infoTexts(dialog), (QStringList{"Banana", "Grupo: Frutas", "Sobre o grupo", "Frutas da estação."}));
    EXPECT_FALSE(findLabel(dialog, "Cor: vermelha"));
    EXPECT_FALSE(findLabel(dialog, "Serra gaúcha."));

    // A group without options: nothing to choose, so "Selecionar" keeps the dialog open.
    QListWidget *groups = dialog->groupList();
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, groups->visualItemRect(groups->item(1)).center());
    EXPECT_EQ(options->count(), 0);
    EXPECT_EQ(dialog->currentOption(), -1);
    // An invalid value stands for no choice, apart from whatever values the options carry.
    EXPECT_FALSE(dialog->currentValue().isValid());
    EXPECT_EQ(infoTexts(dialog), (QStringList{"Esgotados", "Nada no estoque"}));
    // The guarded pointer turns null if the route is deleted, so the check after the click cannot
    // touch a dead object.
    const QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
    clickThroughWindow(findButton(dialog, "Selecionar"));
    EXPECT_TRUE(stillOpen(route));

    // Another group takes its first option.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, groups->visualItemRect(groups->item(2)).center());
    EXPECT_EQ(currentText(options), "Cenoura");
    EXPECT_EQ(infoTexts(dialog), QStringList{"Cenoura"});
    // Chosen by call this time, without a click; the row and the value must follow in the same
    // way.
    dialog->selectOption(1);
    EXPECT_EQ(currentText(options), "Batata");
    EXPECT_EQ(dialog->currentValue(), QVariant(8));
    clickThroughWindow(findButton(dialog, "Selecionar"));
    // The answer is the option's value 8, neither its label nor its place.
    EXPECT_EQ(runTask(std::move(task)), std::optional<QVariant>(QVariant(8)));
}

TEST_F(GroupedChoiceDialogTest, ActivatingAnOptionChoosesIt) {
    QCoro::Task<std::optional<QVariant>> task;
    GroupedChoiceDialog *dialog = open(groupedChoiceFixture(0, 0), task);
    ASSERT_TRUE(dialog);
    QListWidget *options = dialog->optionList();
    const QPoint banana = options->visualItemRect(options->item(1)).center();
    QTest::mouseClick(options->viewport(), Qt::LeftButton, Qt::NoModifier, banana);
    // The first click makes the row current and the double click activates it; the dialog closes
    // without its button.
    QTest::mouseDClick(options->viewport(), Qt::LeftButton, Qt::NoModifier, banana);
    EXPECT_EQ(runTask(std::move(task)), std::optional<QVariant>(QVariant("banana")));
}

TEST_F(GroupedChoiceDialogTest, CloseButtonEscapeAndBarrierGiveNothing) {
    // Three ways out, in the order of the test's name: the close button, Escape and a tap on the
    // barrier.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        QCoro::Task<std::optional<QVariant>> task;
        GroupedChoiceDialog *dialog = open(groupedChoiceFixture(), task);
        ASSERT_TRUE(dialog);
        QuarvDialogRoute *route = QuarvDialogRoute::enclosing(dialog);
        if (way == 0) {
            // Found by the object name that the fixture passes in, as the button is known by a
            // tooltip and not by a text.
            auto *close = dialog->findChild<QAbstractButton *>("frutaPickerClose");
            ASSERT_TRUE(close);
            EXPECT_EQ(close->toolTip(), "Fechar");
            clickThroughWindow(close);
        } else if (way == 1) {
            pressKeyThroughWindow(route, Qt::Key_Escape);
        } else {
            tapBarrier(route);
        }
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

TEST_F(GroupedChoiceDialogTest, NarrowWindowPutsTheInformationAboveTheLists) {
    host.resize(560, 700);
    QCoro::Task<std::optional<QVariant>> task;
    GroupedChoiceDialog *dialog = open(groupedChoiceFixture(), task);
    ASSERT_TRUE(dialog);
    // The switch to the narrow form may come after the dialog has opened, so the positions are
    // read once it has happened and events have run.
    ASSERT_TRUE(waitUntil([&] { return dialog->isNarrow(); }));
    pumpEvents();
    // 96 percent of 560 is 537.6, so whole widths from 536 to 539 pass.
    EXPECT_NEAR(dialog->width(), 560 * 0.96, 2);
    EXPECT_LT(dialog->infoPanel()->geometry().top(), dialog->groupList()->mapTo(dialog, QPoint(0, 0)).y());
    clickThroughWindow(findButton(dialog, "Cancelar"));
    // The first task has to be finished here, because the same variable takes the second dialog's
    // task.
    runTask(std::move(task));

    host.resize(1100, 800);
    GroupedChoiceDialog *wide = open(groupedChoiceFixture(), task);
    ASSERT_TRUE(wide);
    // Waits for both the form and the final width of 920, so that the positions compared next
    // belong to the settled layout.
    ASSERT_TRUE(waitUntil([&] { return !wide->isNarrow() && wide->width() == 920; }));
    EXPECT_GT(wide->infoPanel()->mapTo(wide, QPoint(0, 0)).x(), wide->groupList()->mapTo(wide, QPoint(0, 0)).x());
    clickThroughWindow(findButton(wide, "Cancelar"));
    runTask(std::move(task));
}

}  // namespace
