/*
 * Opens dialogs over a real, exposed window and checks what they show, how they are laid out and
 * what they give back. The dialog tests share one path: showQuarvDialog returns a task,
 * waitForRoute finds the open route by its title, the test inspects or clicks it, and runTask
 * takes the task over and gives the result. A dialog has to end first, by a button, Escape, a tap
 * outside, closeWith or the loss of its host, so tests that only inspect still close it. The
 * arithmetic and label tests need no host: they call computeMetrics or build a QuarvDialogShell
 * directly.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Google Test builds a new fixture for each test, so a resized host does not carry over to the
// next test. Within one test the size does stay from one loop round to the next.
class QuarvDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 900 is above the 520 limit for stacked buttons, so DialogFollowsTheWindowSize can start
        // from a row of buttons without setting a width first.
        host.resize(900, 700);
        host.show();
        // A fatal failure in SetUp keeps the test body from running, so no test measures or clicks
        // in a window that is not on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QWidget host;
};

// A null route comes back as null, so ASSERT_TRUE(shellOf(route)) covers both a dialog that did
// not open and a route without a shell. findChild searches the whole subtree, so the shell need
// not be a direct child.
QuarvDialogShell *shellOf(QuarvDialogRoute *route) {
    return route ? route->findChild<QuarvDialogShell *>() : nullptr;
}

}  // namespace

TEST_F(QuarvDialogTest, WithoutActionsShowsOneFilledEntendiThatReturnsNothing) {
    // With no actions given the dialog supplies one button itself. Pressing it must leave the
    // task's optional empty, not filled with some default value.
    auto task = showQuarvDialog(&host, QStringLiteral("Aviso"), QuarvDialogType::info,
                                {.message = QStringLiteral("Tudo certo.")});
    // A QPointer turns null when its object is deleted, so stillOpen can be asked after the click
    // even if closing has destroyed the route.
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Aviso"));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->parentWidget(), &host);

    const auto buttons = route->findChildren<QuarvStyledButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("Entendi"));
    // qobject_cast gives null for any other class, so this tells a filled button from an outlined
    // one without comparing colours.
    EXPECT_TRUE(qobject_cast<QuarvDialogPrimaryButton *>(buttons.first()));
    EXPECT_TRUE(findLabel(route, QStringLiteral("Tudo certo.")));

    click(buttons.first());
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    EXPECT_FALSE(stillOpen(route));
}

TEST_F(QuarvDialogTest, PressedButtonGivesItsValue) {
    // The three values differ, and the button pressed below is neither the first, the last nor the
    // primary one. A result of 2 can therefore only come from "Talvez" itself.
    QList<QuarvDialogAction> actions = {
        {.label = QStringLiteral("Não"), .value = QVariant(1)},
        {.label = QStringLiteral("Talvez"), .value = QVariant(2)},
        {.label = QStringLiteral("Sim"), .value = QVariant(3), .primary = true},
    };
    auto task = showQuarvDialogAs<int>(&host, QStringLiteral("Escolha"), QuarvDialogType::confirm,
                                       {.actions = actions});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Escolha"));
    ASSERT_TRUE(route);
    // Non-primary actions are outlined, the primary one filled.
    EXPECT_TRUE(qobject_cast<QuarvDialogSecondaryButton *>(findButton(route, QStringLiteral("Talvez"))));
    EXPECT_TRUE(qobject_cast<QuarvDialogPrimaryButton *>(findButton(route, QStringLiteral("Sim"))));

    click(findButton(route, QStringLiteral("Talvez")));
    // The action holds a QVariant, while the typed call gives an optional of int, so this also
    // covers the conversion from one to the other.
    EXPECT_EQ(runTask(std::move(task)), std::optional<int>(2));
}

TEST_F(QuarvDialogTest, EscapeClosesWithNothing) {
    // Critical priority keeps a tap outside from closing the dialog, but Escape must still work.
    // The only action holds true, so a result taken from the button by mistake would show up as a
    // value.
    auto task = showQuarvDialog(&host, QStringLiteral("Pergunta"), QuarvDialogType::confirm,
                                {.actions = QList<QuarvDialogAction>{
                                     {.label = QStringLiteral("Sim"), .value = true, .primary = true}},
                                 .priority = QuarvDialogPriority::critical});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Pergunta"));
    ASSERT_TRUE(route);
    pressEscape(route);
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(QuarvDialogTest, TapOutsideFollowsPriorityUnlessTheCallerSays) {
    // An empty barrierDismissible leaves the decision to the priority; a set one overrides it in
    // either direction.
    struct Case {
        QuarvDialogPriority priority;
        std::optional<bool> barrierDismissible;
        bool closes;
    };
    // By default only normal closes on a tap outside. The last two rows turn that round: important
    // with true closes, and normal with false stays open.
    const Case cases[] = {
        {QuarvDialogPriority::normal, std::nullopt, true},
        {QuarvDialogPriority::important, std::nullopt, false},
        {QuarvDialogPriority::critical, std::nullopt, false},
        {QuarvDialogPriority::important, true, true},
        {QuarvDialogPriority::normal, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.priority));
        QuarvDialogOptions options;
        options.priority = c.priority;
        options.barrierDismissible = c.barrierDismissible;
        options.actions = QList<QuarvDialogAction>{{.label = QStringLiteral("Ok"), .value = 5, .primary = true}};
        auto task = showQuarvDialog(&host, QStringLiteral("Barreira"), QuarvDialogType::info, options);
        // Each round opens a dialog with the same title, so the one before must be gone by now or
        // the title would fit two routes.
        QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Barreira"));
        ASSERT_TRUE(route);
        // A click on the dialog itself never closes it.
        QTest::mouseClick(route, Qt::LeftButton, Qt::NoModifier, route->contentGeometry().center());
        // This has to hold before the barrier is tapped; otherwise a dialog closed by the click on
        // its own centre would pass for one closed by the tap outside.
        ASSERT_TRUE(stillOpen(route));

        tapBarrier(route);
        EXPECT_EQ(stillOpen(route), !c.closes);
        // A dialog that rightly ignored the tap is still open, and its task has no result yet.
        // Escape ends it so that runTask can return.
        if (!c.closes) {
            pressEscape(route);
        }
        // Both ways out give nothing, although the action carries 5: only pressing the button may
        // return its value.
        EXPECT_FALSE(runTask(std::move(task)).has_value());
    }
}

TEST_F(QuarvDialogTest, IconRules) {
    struct Case {
        QString title;
        QString labels;
        QString message;
        bool destructiveLook;
        std::optional<QuarvGlyph> icon;
    };
    // Words about deleting count in the title and in the button labels, in any letter case, as
    // "REMOVER" shows. In the message, "removido", "apagaram" and "removeram" do not count, since
    // they tell what happens and are not the question asked. Leaving the application comes next
    // and beats a destructive look: "Sair do app" with the flag set still gives logout. The flag
    // alone gives warning, and with neither words nor flag there is no icon.
    const Case cases[] = {
        {QStringLiteral("Excluir comprovante"), QStringLiteral("Ok"), {}, false, QuarvGlyph::deleteForever},
        {QStringLiteral("Atenção"), QStringLiteral("REMOVER"), {}, false, QuarvGlyph::deleteForever},
        {QStringLiteral("Atenção"), {}, QStringLiteral("O pedido será removido."), false, std::nullopt},
        {QStringLiteral("Exclusão de conta"), {}, {}, false, QuarvGlyph::deleteForever},
        {QStringLiteral("Pedido"), QStringLiteral("Sim"), QStringLiteral("Eles apagaram e removeram tudo."), false,
         std::nullopt},
        {QStringLiteral("Sair"), QStringLiteral("Sim"), QStringLiteral("Deseja realmente fechar o aplicativo?"),
         false, QuarvGlyph::logout},
        {QStringLiteral("Sair do app"), QStringLiteral("Sim"), {}, true, QuarvGlyph::logout},
        // Deletion wins over leaving the application.
        {QStringLiteral("Apagar dados e sair do aplicativo"), {}, {}, false, QuarvGlyph::deleteForever},
        {QStringLiteral("Confirmar"), QStringLiteral("Sim"), QStringLiteral("Continuar?"), true, QuarvGlyph::warning},
        {QStringLiteral("Confirmar"), QStringLiteral("Sim"), QStringLiteral("Continuar?"), false, std::nullopt},
        // Underscores and digits are word characters; accents are not.
        {QStringLiteral("pre_excluir"), {}, {}, false, std::nullopt},
        {QStringLiteral("ação:remover!"), {}, {}, false, QuarvGlyph::deleteForever},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " / " + c.message.toStdString());
        // The arguments come in another order than the fields of Case, and three of them are
        // strings, so swapping two would still compile.
        const std::optional<QuarvIcon> icon = quarvConfirmDialogIcon(c.labels, c.destructiveLook, c.message, c.title);
        // A missing icon is compared as nullopt, so one field of the table can state both a
        // certain glyph and no icon at all.
        EXPECT_EQ(icon ? icon->glyph() : std::nullopt, c.icon);
    }
}

TEST_F(QuarvDialogTest, DialogIconFromTextsActionsAndType) {
    struct Case {
        QString title;
        QuarvDialogType type;
        QList<QuarvDialogAction> actions;
        QString message;
        QuarvGlyph shown;
    };
    const QList<QuarvDialogAction> neutral = {{.label = QStringLiteral("Ok"), .primary = true}};
    // Neither label has a word about deleting or leaving, so the warning glyph expected for this
    // list can come only from the destructive flag.
    const QList<QuarvDialogAction> destructive = {
        {.label = QStringLiteral("Não"), .value = false},
        {.label = QStringLiteral("Continuar"), .value = true, .primary = true, .destructive = true}};
    // The texts win over the type: "Excluir material" is a success dialog and still shows
    // deleteForever. Then comes the destructive action, and only when neither applies does the
    // type choose, as with checkCircle for success and pointOfSale for sale.
    const Case cases[] = {
        {QStringLiteral("Excluir material"), QuarvDialogType::success, neutral, {}, QuarvGlyph::deleteForever},
        {QStringLiteral("Sair"), QuarvDialogType::info, neutral, QStringLiteral("Deseja realmente fechar o aplicativo?"),
         QuarvGlyph::logout},
        {QStringLiteral("Continuar"), QuarvDialogType::confirm, destructive, {}, QuarvGlyph::warning},
        {QStringLiteral("Pagamento registrado"), QuarvDialogType::success, neutral, {}, QuarvGlyph::checkCircle},
        {QStringLiteral("Nova venda"), QuarvDialogType::sale, neutral, {}, QuarvGlyph::pointOfSale},
        {QStringLiteral("Atenção"), QuarvDialogType::danger, neutral, {}, QuarvGlyph::warning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        auto task = showQuarvDialog(&host, c.title, c.type, {.actions = c.actions, .message = c.message});
        QuarvDialogRoute *route = waitForRoute(c.title);
        ASSERT_TRUE(shellOf(route));
        EXPECT_EQ(shellOf(route)->shownIcon().glyph(), c.shown);
        pressEscape(route);
        runTask(std::move(task));
    }
}

TEST_F(QuarvDialogTest, ButtonsStackBelow520OrFromThreeActions) {
    struct Case {
        int width;
        int actions;
        bool stacked;
    };
    // 519 and 520 lie on either side of the limit with two actions. Three actions stack even at
    // 1200, and a single one at 520 does not.
    const Case cases[] = {{519, 2, true}, {520, 2, false}, {1200, 3, true}, {520, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.actions));
        host.resize(c.width, 760);
        // The resize is handled before the dialog opens, so its first layout already uses the new
        // width.
        pumpEvents();
        QList<QuarvDialogAction> actions;
        for (int i = 0; i < c.actions; ++i) {
            actions.append({.label = QStringLiteral("Opção %1").arg(i), .value = i, .primary = i == 0});
        }
        auto task = showQuarvDialog(&host, QStringLiteral("Pilha"), QuarvDialogType::info, {.actions = actions});
        QuarvDialogRoute *route = waitForRoute(QStringLiteral("Pilha"));
        ASSERT_TRUE(shellOf(route));
        // metrics() holds the computed decision and isStackedNow() what the bar really did; both
        // are checked because one could change without the other.
        EXPECT_EQ(shellOf(route)->metrics().stacked, c.stacked);
        ASSERT_TRUE(shellOf(route)->actionBar());
        EXPECT_EQ(shellOf(route)->actionBar()->isStackedNow(), c.stacked);
        if (c.actions == 2) {
            QWidget *first = findButton(route, QStringLiteral("Opção 0"));
            QWidget *second = findButton(route, QStringLiteral("Opção 1"));
            if (c.stacked) {
                EXPECT_GT(second->y(), first->y());
                EXPECT_EQ(first->width(), second->width());
            } else {
                EXPECT_EQ(second->y(), first->y());
                // A row may not divide evenly: 301 pixels less the gap of 12 leave 289, which
                // makes 144 and 145. Stacked buttons share the full width, so there the comparison
                // is exact.
                EXPECT_NEAR(first->width(), second->width(), 1);
                // QRect::right() is the last pixel inside, hence the extra 1. A first button 100
                // wide at x 0 ends at 99, and a second at 112 gives 112 - 99 - 1 = 12.
                EXPECT_EQ(second->x() - first->geometry().right() - 1, 12);
            }
        }
        pressEscape(route);
        runTask(std::move(task));
    }
}

// A row whose longest label would not fit its equal share widens the dialog,
// so no button's label is cut short; short labels keep the usual width.
TEST_F(QuarvDialogTest, ARowOfButtonsWidensTheDialogRatherThanCuttingALabel) {
    // The window is far wider than the usual 420 of the dialog, so the window does not limit how
    // much the long label can widen it.
    host.resize(1200, 760);
    pumpEvents();
    const QString longLabel = QStringLiteral("Usar no pagamento do colaborador");
    for (const QString &label : {QStringLiteral("Sim"), longLabel}) {
        SCOPED_TRACE(label.toStdString());
        auto task = showQuarvDialog(&host, QStringLiteral("Largura"), QuarvDialogType::info,
                                    {.actions = QList<QuarvDialogAction>{
                                         {.label = QStringLiteral("Cancelar"), .value = 0},
                                         {.label = label, .value = 1, .primary = true}}});
        QuarvDialogRoute *route = waitForRoute(QStringLiteral("Largura"));
        ASSERT_TRUE(shellOf(route));
        pumpEvents();
        auto *button = qobject_cast<QuarvStyledButton *>(findButton(route, label));
        ASSERT_TRUE(button);
        // The size hint is the room the button asks for its whole label, so a smaller width would
        // mean a label cut short.
        EXPECT_GE(button->width(), button->sizeHint().width());
        if (label == longLabel) {
            EXPECT_GT(shellOf(route)->width(), 420);
        } else {
            EXPECT_LE(shellOf(route)->width(), 420);
        }
        pressEscape(route);
        runTask(std::move(task));
    }
}

TEST_F(QuarvDialogTest, ShellArithmetic) {
    const QuarvScreenMetrics screen{QSize(800, 800), 0, 800 - 48};
    QuarvDialogShell::Config base;
    base.title = QStringLiteral("Título");

    // Padding 32 + 24, disc 88, gap 22, title 44.
    EXPECT_EQ(QuarvDialogShell::computeMetrics(base, screen).headerEstimate, 210);
    // 64 comes off the window height: 800 - 64 = 736. The sums below start from this figure.
    EXPECT_EQ(QuarvDialogShell::computeMetrics(base, screen).availableHeight, 736);

    QuarvDialogShell::Config blanks = base;
    // Text made only of spaces or line breaks counts as absent, so the estimate stays at the 210
    // of a bare title.
    blanks.contextChip = QStringLiteral("   ");
    blanks.message = QStringLiteral(" \n ");
    EXPECT_EQ(QuarvDialogShell::computeMetrics(blanks, screen).headerEstimate, 210);

    QuarvDialogShell::Config full = base;
    full.contextChip = QStringLiteral("Pedido 12");
    full.message = QStringLiteral("Mensagem");
    full.actions = {{.label = QStringLiteral("A")}, {.label = QStringLiteral("B")}};
    const auto m = QuarvDialogShell::computeMetrics(full, screen);
    // On top of the 210 come 48 for the chip, 60 for the message, 22 for the gap above the buttons
    // and 48 for one row of them, 388 in all.
    EXPECT_EQ(m.headerEstimate, 210 + 48 + 60 + 22 + 48);
    // What may scroll is the available height less the padding of 32 + 24, the gap and the button
    // row: 736 - 56 - 22 - 48 = 610.
    EXPECT_EQ(m.scrollLimit, 736 - 56 - 22 - 48);
    EXPECT_EQ(m.arrangement, QuarvDialogShell::Arrangement::fittedScroll);

    // Three stacked buttons: 3 × 44 + 2 × 10.
    full.actions.append({.label = QStringLiteral("C")});
    EXPECT_EQ(QuarvDialogShell::computeMetrics(full, screen).actionsHeight, 152);

    // A short window leaves the header and details to a flexible scroll view.
    const QuarvScreenMetrics shortScreen{QSize(800, 400), 0, 400 - 48};
    EXPECT_EQ(QuarvDialogShell::computeMetrics(full, shortScreen).arrangement,
              QuarvDialogShell::Arrangement::flexibleScroll);
    EXPECT_EQ(QuarvDialogShell::computeMetrics(full, shortScreen).availableHeight, 400 - 64);

    // Without scrolling the details are limited: their own maximum, else 0.55 × A.
    QuarvDialogShell::Config plain = base;
    plain.scrollable = false;
    QWidget details;
    plain.details = &details;
    EXPECT_EQ(QuarvDialogShell::computeMetrics(plain, screen).arrangement, QuarvDialogShell::Arrangement::plain);
    // 0.55 × 736 is 404.8. The header estimate of 210 leaves 526, so here the share is the smaller
    // limit and decides.
    EXPECT_NEAR(QuarvDialogShell::computeMetrics(plain, screen).detailsHeight, 0.55 * 736, 0.01);
    plain.detailsMaxHeight = 200;
    EXPECT_EQ(QuarvDialogShell::computeMetrics(plain, screen).detailsHeight, 200);
    // ... but never more than what the header leaves, and at least 96.
    plain.detailsMaxHeight = 5000;
    // A window 300 high would give 236, which the floor raises to 240. The header takes 210 of
    // that and leaves no more than 30, so the minimum of 96 applies.
    EXPECT_EQ(QuarvDialogShell::computeMetrics(plain, {QSize(800, 300), 0, 252}).detailsHeight, 96);
    // Locals are destroyed in reverse order, so the details widget goes before plain. Clearing the
    // pointer keeps the configuration from outliving what it points to.
    plain.details = nullptr;

    // Available height never drops below 240; dense frames are inset less.
    EXPECT_EQ(QuarvDialogShell::computeMetrics(base, {QSize(800, 200), 0, 152}).availableHeight, 240);
    QuarvDialogShell::Config dense = base;
    dense.dense = true;
    EXPECT_EQ(QuarvDialogShell::computeMetrics(dense, screen).availableHeight, 800 - 16 - 16);
    // The dense header adds up to 166 instead of 210: the padding and gap shrink, while the disc
    // of 88 and the title of 44 stay.
    EXPECT_EQ(QuarvDialogShell::computeMetrics(dense, screen).headerEstimate, 24 + 88 + 10 + 44);
}

TEST_F(QuarvDialogTest, BlankChipAndMessageTakeNoRoom) {
    QuarvDialogShell shell({.title = QStringLiteral("Só o título"),
                            .message = QStringLiteral("   "),
                            .contextChip = QStringLiteral("  ")});
    // The labels are looked up by object name, so renaming them in the shell would let these two
    // checks pass without testing anything.
    EXPECT_FALSE(shell.findChild<QLabel *>(QStringLiteral("quarvContextChip")));
    EXPECT_FALSE(shell.findChild<QLabel *>(QStringLiteral("quarvDialogMessage")));

    QuarvDialogShell withChip({.title = QStringLiteral("T"), .contextChip = QStringLiteral("  Pedido 7 ")});
    auto *chip = withChip.findChild<QLabel *>(QStringLiteral("quarvContextChip"));
    ASSERT_TRUE(chip);
    // The chip shows its text trimmed, so spaces around it neither show nor widen it.
    EXPECT_EQ(chip->text(), QStringLiteral("Pedido 7"));
}

// A chip too long for one line takes the height of its lines.
TEST_F(QuarvDialogTest, ALongChipShowsEveryLineItTakes) {
    host.resize(1366, 768);
    pumpEvents();
    const QString label = QStringLiteral("Sucataria Boa Vista Comércio de Metais Ltda · 12/03/2026 14:05 · R$ 12.345,67");
    auto task = showQuarvDialog(&host, QStringLiteral("Revise o pedido"), QuarvDialogType::error,
                                {.contextChip = label, .message = QStringLiteral("O pedido foi recusado.")});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Revise o pedido"));
    ASSERT_TRUE(route);
    auto *chip = route->findChild<QLabel *>(QStringLiteral("quarvContextChip"));
    ASSERT_TRUE(chip);
    // Line wrapping depends on the final width, so nothing is measured until the layout has shown
    // the chip and given it one.
    ASSERT_TRUE(waitUntil([&] { return chip->isVisible() && chip->width() > 0; }));
    pumpEvents();
    const QRect room = chip->contentsRect();
    // The rectangle is as wide as the chip's text area and 10000 high, so only the width limits
    // the text and the result is the height of all wrapped lines.
    const QRect needed = chip->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, label);
    EXPECT_GE(room.height() + 2, needed.height()) << room.width() << "x" << room.height();
    EXPECT_GE(chip->height(), chip->heightForWidth(chip->width()));
    route->closeWith(std::nullopt);
    runTask(std::move(task));
}

// A shown dialog whose content grows keeps its top and its buttons where they
// were aimed at, growing downward; a new window size centres it again.
TEST_F(QuarvDialogTest, AShownDialogGrowsDownwardFromItsTop) {
    host.resize(1366, 768);
    pumpEvents();
    auto *details = new QWidget;
    details->setMinimumHeight(120);
    auto task = showQuarvDialog(&host, QStringLiteral("Pagamento"), QuarvDialogType::info,
                                {.details = details, .message = QStringLiteral("Escolha a forma")});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Pagamento"));
    ASSERT_TRUE(route);
    pumpEvents();
    const QRect first = route->contentGeometry();
    // The last step goes from 200 back to 150, so the top has to hold when the content shrinks as
    // well as when it grows.
    for (const int grown : {160, 200, 150}) {
        details->setMinimumHeight(grown);
        ASSERT_TRUE(waitUntil([&] { return route->contentGeometry().height() != first.height() || grown == 120; }));
        pumpEvents();
        EXPECT_EQ(route->contentGeometry().top(), first.top()) << grown;
    }
    host.resize(1200, 700);
    // The route takes the host's new size while events are handled, so the centre is compared only
    // once both sizes agree.
    ASSERT_TRUE(waitUntil([&] { return route->size() == host.size(); }));
    pumpEvents();
    // The dialog is centred in the window less 28 at the sides and 24 above and below. At 1200 ×
    // 700 that area is 652 high, with its centre at y 349.
    const QRect area = route->rect().marginsRemoved(QMargins(28, 24, 28, 24));
    EXPECT_NEAR(route->contentGeometry().center().y(), area.center().y(), 2);
    route->closeWith(std::nullopt);
    runTask(std::move(task));
}

TEST_F(QuarvDialogTest, FooterReplacesActions) {
    auto *footerButton = new QuarvDialogPrimaryButton({.label = QStringLiteral("Finalizar"), .onPressed = [] {}});
    QuarvDialogShell shell({.title = QStringLiteral("Finalizar compra"),
                            .actions = {{.label = QStringLiteral("Entendi"), .primary = true}},
                            .footer = {footerButton},
                            .dense = true});
    EXPECT_TRUE(findButton(&shell, QStringLiteral("Finalizar")));
    EXPECT_FALSE(findButton(&shell, QStringLiteral("Entendi")));
}

TEST_F(QuarvDialogTest, TallDetailsScrollWhileTheButtonsStayInsideTheWindow) {
    host.resize(700, 520);
    pumpEvents();
    auto *details = new QWidget;
    // 1500 cannot fit into a window 520 high, so the dialog must limit the details and cannot
    // simply grow with them.
    details->setMinimumHeight(1500);
    auto task = showQuarvDialog(&host, QStringLiteral("Lista longa"), QuarvDialogType::info,
                                {.details = new QuarvDialogDetailCard(Qt::blue, details),
                                 .message = QStringLiteral("Itens do pedido")});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Lista longa"));
    ASSERT_TRUE(route);
    const QRect dialog = route->contentGeometry();
    EXPECT_EQ(route->size(), host.size());
    EXPECT_LE(dialog.width(), 420);
    EXPECT_GE(dialog.top(), 24);
    EXPECT_LE(dialog.bottom(), route->height() - 24);

    QAbstractButton *ok = findButton(route, QStringLiteral("Entendi"));
    ASSERT_TRUE(ok);
    // The button's own position is relative to its parent. mapTo turns it into route coordinates,
    // the ones contentGeometry uses, so that the two rectangles can be compared.
    const QRect okRect(ok->mapTo(route, QPoint(0, 0)), ok->size());
    EXPECT_TRUE(dialog.contains(okRect)) << okRect.y() << " " << dialog.bottom();
    click(ok);
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(QuarvDialogTest, DialogFollowsTheWindowSize) {
    auto task = showQuarvDialog(&host, QStringLiteral("Redimensionar"), QuarvDialogType::info,
                                {.actions = QList<QuarvDialogAction>{{.label = QStringLiteral("A")},
                                                                     {.label = QStringLiteral("B")}}});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Redimensionar"));
    ASSERT_TRUE(shellOf(route));
    EXPECT_FALSE(shellOf(route)->actionBar()->isStackedNow());
    host.resize(480, 700);
    EXPECT_TRUE(waitUntil([&] { return route->width() == 480; }));
    // Two actions at 480 fall below the limit of 520, so the open dialog must change its row into
    // a stack without being shown again.
    EXPECT_TRUE(shellOf(route)->actionBar()->isStackedNow());
    EXPECT_LE(route->contentGeometry().width(), 480 - 56);
    pressEscape(route);
    runTask(std::move(task));
}

TEST_F(QuarvDialogTest, ClosingTheHostEndsTheDialogWithNothing) {
    // Made on the heap because the test deletes it halfway; the fixture's host lives until the
    // test ends.
    auto *window = new QWidget;
    window->resize(600, 500);
    window->show();
    auto task = showQuarvDialog(window, QStringLiteral("Janela some"), QuarvDialogType::info);
    ASSERT_TRUE(waitForRoute(QStringLiteral("Janela some")));
    // The route is a child of its host and is destroyed with it, with no button or Escape
    // involved. The task must still end, and end empty, or its caller would wait forever.
    delete window;
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(QuarvDialogTest, NearestOrRootHost) {
    // The field sits in a dialog that itself belongs to the host, so the two answers differ: true
    // asks for the outermost window, false for the nearest one.
    auto *inner = new QDialog(&host);
    inner->resize(300, 300);
    inner->show();
    auto *field = new QWidget(inner);
    EXPECT_EQ(dialogHost(field, true), &host);
    EXPECT_EQ(dialogHost(field, false), inner);
    delete inner;
}
