/*
 * Opens and closes a fan menu by its main button and checks what its action buttons show and do.
 * Each action notes whether the menu was open when it ran, which proves that the menu closes
 * first. The remaining checks cover the order and spacing of the buttons, the object names made
 * from the tag, a disabled action, and a menu with no actions.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/widgets/mobile_fan_fab_menu.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

QStringList texts(const QList<QAbstractButton *> &buttons) {
    QStringList out;
    for (QAbstractButton *b : buttons) {
        out.append(b->text());
    }
    return out;
}

}  // namespace

TEST(MobileFanFabMenuTest, OpensAboveTheMainButtonAndClosesBeforeTheAction) {
    QStringList log;
    MobileFanFabMenu *menu = nullptr;
    // The callbacks are made before the menu exists. They hold the pointer variable by reference,
    // so they see the value assigned below by the time they run. The label is copied, because the
    // parameter ends with this call.
    auto action = [&](const QString &label) {
        return [&, label] { log.append(label + (menu->isOpen() ? QStringLiteral(" open") : QStringLiteral(" closed"))); };
    };
    // Declared after the log and the pointer, so the page and the menu inside it are destroyed
    // before the variables the callbacks refer to.
    QWidget page;
    auto *layout = new QHBoxLayout(&page);
    menu = new MobileFanFabMenu({.actions = {{QStringLiteral("Alterar salario base"), {}, action(QStringLiteral("base"))},
                                             {QStringLiteral("Sugerir pelo ponto"), {}, action(QStringLiteral("ponto"))},
                                             {QStringLiteral("Registrar pagamento"), {}, action(QStringLiteral("pagar"))}},
                                 .tag = QStringLiteral("emp_pay_42")});
    layout->addWidget(menu);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->mainButton()->text(), QStringLiteral("Acoes"));
    EXPECT_EQ(menu->mainButton()->objectName(), QStringLiteral("emp_pay_42_main"));
    EXPECT_TRUE(menu->shownActionButtons().isEmpty());
    // The action buttons exist while the menu is closed; they are only hidden.
    EXPECT_FALSE(findButton(menu, QStringLiteral("Registrar pagamento"))->isVisible());

    click(menu->mainButton());
    EXPECT_EQ(menu->mainButton()->text(), QStringLiteral("Fechar"));
    const QList<QAbstractButton *> shown = menu->shownActionButtons();
    // Top to bottom, the reverse of the order given: the first action ends up lowest, nearest to
    // the main button.
    EXPECT_EQ(texts(shown), (QStringList{QStringLiteral("Registrar pagamento"), QStringLiteral("Sugerir pelo ponto"),
                                         QStringLiteral("Alterar salario base")}));
    EXPECT_EQ(shown.last()->objectName(), QStringLiteral("emp_pay_42_Alterar salario base"));
    // Lets the layout finish, as the positions are read next.
    pumpEvents();
    for (qsizetype i = 1; i < shown.size(); ++i) {
        // QRect::bottom() is the last row inside the button, hence the extra -1. A button ending
        // at row 39 and the next starting at 48 have 48 - 39 - 1 = 8 rows between them.
        EXPECT_GE(shown.at(i)->y() - shown.at(i - 1)->geometry().bottom() - 1, 8) << "8 between buttons";
    }
    EXPECT_LT(shown.last()->y(), menu->mainButton()->y()) << "the first action sits just above the main button";

    click(shown.at(1));
    EXPECT_EQ(log, QStringList{QStringLiteral("ponto closed")});
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->mainButton()->text(), QStringLiteral("Acoes"));
}

TEST(MobileFanFabMenuTest, DisabledActionsAndEmptyMenus) {
    int presses = 0;
    MobileFanFabMenu menu({.actions = {{QStringLiteral("Registrar pagamento"), {}, [&] { ++presses; }, false}},
                           .tag = QStringLiteral("ponto_controle")});
    MobileFanFabMenu empty({.actions = {}, .tag = QStringLiteral("emp_pay_7")});
    menu.show();
    empty.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.setOpen(true);
    // value(0) gives a null pointer for an empty list, where at(0) would abort, so the ASSERT
    // below can report it.
    QAbstractButton *disabled = menu.shownActionButtons().value(0);
    ASSERT_TRUE(disabled);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(disabled->isEnabled());
    click(disabled);
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(menu.isOpen()) << "a disabled action leaves the menu open";

    // Both menus have the same kind of main button; the tag is what keeps their object names
    // apart.
    EXPECT_NE(menu.mainButton()->objectName(), empty.mainButton()->objectName());
    // With no actions there is nothing to fan out, yet the button still switches state and text
    // both ways.
    click(empty.mainButton());
    EXPECT_TRUE(empty.isOpen());
    EXPECT_EQ(empty.mainButton()->text(), QStringLiteral("Fechar"));
    click(empty.mainButton());
    EXPECT_EQ(empty.mainButton()->text(), QStringLiteral("Acoes"));
}
