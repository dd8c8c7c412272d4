// The tour's checks on small windows made to show each fault, and the same
// windows without it.

#include "async_helpers.h"
#include "screen_checks.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv::test;

namespace {

// Joins kind and text as "outside:Finalizar"; a fault without text keeps the colon, as in
// "collapsed:".
QStringList kindsOf(const QList<ScreenFault> &faults) {
    QStringList out;
    for (const ScreenFault &f : faults) {
        out.append(f.kind + u':' + f.text);
    }
    return out;
}

TEST(ScreenChecksTest, ContrastFollowsTheWcagFormula) {
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x1C, 0x1B, 0x1B), Qt::black), 1.22, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.02);
}

// A fixed window of 300x120 with a label and a button placed by hand.
struct Fixture {
    // Declared before the label and the button because their initialisers use it as parent; it
    // also deletes them.
    QWidget window;
    QLabel *label = new QLabel(QStringLiteral("Total da compra"), &window);
    QPushButton *button = new QPushButton(QStringLiteral("Finalizar"), &window);

    Fixture() {
        window.setFixedSize(300, 120);
        // Fixed colours keep the contrast results independent of the desktop's theme. Without a
        // selector the sheet also reaches the children.
        window.setStyleSheet(QStringLiteral("background: #ffffff; color: #1c1b1b;"));
        label->setGeometry(10, 10, 200, 30);
        button->setGeometry(10, 60, 120, 36);
        window.show();
        // EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// The baseline for the cases below: with the untouched fixture free of faults, what they find
// comes from their own change.
TEST(ScreenChecksTest, ASoundWindowHasNoFault) {
    Fixture f;
    EXPECT_TRUE(layoutFaults(&f.window).isEmpty()) << kindsOf(layoutFaults(&f.window)).join(u'\n').toStdString();
    EXPECT_TRUE(contrastFaults(&f.window).isEmpty()) << kindsOf(contrastFaults(&f.window)).join(u'\n').toStdString();
}

TEST(ScreenChecksTest, FindsEachFaultOfTheScreens) {
    // One way to spoil a fresh fixture, and the "kind:text" entry the checks must then report.
    struct Case {
        const char *name;
        std::function<void(Fixture &)> spoil;
        QString expected;
    };
    // The window is 300 wide and the button 120, so at x 250 it ends at 370, partly outside, and
    // at x 400 it lies wholly outside.
    const QList<Case> cases{
        {"a button past the window's right edge", [](Fixture &f) { f.button->move(250, 60); },
         QStringLiteral("outside:Finalizar")},
        {"a button wholly beyond the window", [](Fixture &f) { f.button->move(400, 60); },
         QStringLiteral("outside:Finalizar")},
        {"a button past its card", [](Fixture &f) {
             auto *card = new QWidget(&f.window);
             card->setGeometry(0, 50, 100, 60);
             f.button->setParent(card);
             // Within the card the button spans 40 to 160 while the card is 100 wide; it still
             // lies inside the window, so only the card's edge is crossed.
             f.button->setGeometry(40, 10, 120, 36);
             card->show();
             // setParent hides a widget, so the button has to be shown again.
             f.button->show();
         }, QStringLiteral("outside:Finalizar")},
        {"a label too narrow for its text", [](Fixture &f) { f.label->resize(40, 30); },
         QStringLiteral("clipped-text:Total da compra")},
        {"a wrapping label too low for its lines", [](Fixture &f) {
             f.label->setWordWrap(true);
             f.label->setText(QStringLiteral("Uma frase longa que quebra em várias linhas num rótulo baixo"));
             f.label->resize(90, 16);
         }, QStringLiteral("clipped-text:Uma frase longa que quebra em várias linhas num rótulo baixo")},
        {"a button too narrow for its text", [](Fixture &f) { f.button->resize(30, 36); },
         QStringLiteral("clipped-text:Finalizar")},
        {"a holder of fixed-height tiles squeezed below them", [](Fixture &f) {
             auto *holder = new QWidget(&f.window);
             auto *rows = new QVBoxLayout(holder);
             rows->setContentsMargins(0, 0, 0, 0);
             // Two tiles of 30 need at least 60 in height; the holder gets 4.
             for (int i = 0; i < 2; ++i) {
                 auto *tile = new QFrame(holder);
                 tile->setFixedHeight(30);
                 rows->addWidget(tile);
             }
             holder->setObjectName(QStringLiteral("tiles"));
             // Neither the holder nor its layout may impose a minimum, or the squeeze to 4 could
             // be undone.
             holder->setMinimumSize(0, 0);
             holder->layout()->setSizeConstraint(QLayout::SetNoConstraint);
             holder->setGeometry(150, 10, 100, 4);
             holder->show();
         }, QStringLiteral("collapsed:")},
        {"a round button over a label's text", [](Fixture &f) {
             auto *floating = new QPushButton(&f.window);
             // Spans 40 to 80 across and 5 to 45 down, over the label that starts at 10, 10 and is
             // 30 high.
             floating->setGeometry(40, 5, 40, 40);
             floating->show();
             floating->raise();
         }, QStringLiteral("covered:Total da compra")},
        {"grey text of 4.0:1 in a small font", [](Fixture &f) {
             // About 3.8:1, under the 4.5:1 that WCAG asks of text in normal size.
             f.label->setStyleSheet(QStringLiteral("color: #838383; background: #ffffff;"));
         }, QStringLiteral("contrast:Total da compra")},
        {"dark text on black", [](Fixture &f) { f.label->setStyleSheet(QStringLiteral("background: #000000; color: #1c1b1b;")); },
         QStringLiteral("contrast:Total da compra")},
        {"white text on white", [](Fixture &f) { f.button->setStyleSheet(QStringLiteral("color: #ffffff; border: none;")); },
         QStringLiteral("contrast:Finalizar")},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, so that one change does not carry over into the next.
        Fixture f;
        c.spoil(f);
        pumpEvents();
        const QStringList found = kindsOf(layoutFaults(&f.window) + contrastFaults(&f.window));
        // Only the expected entry has to be there, matched as a whole; other faults caused by the
        // same change are allowed.
        EXPECT_TRUE(found.contains(c.expected)) << c.name << ": " << found.join(u'\n').toStdString();
    }
}

TEST(ScreenChecksTest, LargeTextNeedsThreeToOneAndALayerOverAllHidesWithoutFault) {
    Fixture f;
    // #838383 on white is 3.8:1: enough for 18 pt, not for 12 pt.
    QFont large = f.label->font();
    large.setPixelSize(24);
    f.label->setFont(large);
    f.label->setStyleSheet(QStringLiteral("color: #838383; background: #ffffff;"));
    // Room for the larger font, so that the layout check at the end does not report clipped text.
    f.label->resize(280, 40);
    EXPECT_TRUE(isLargeText(large));
    QFont bold = large;
    // Size and weight count together: 19 pixels is large when bold but not when regular, while 24
    // is large without bold.
    bold.setPixelSize(19);
    bold.setBold(true);
    EXPECT_TRUE(isLargeText(bold));
    bold.setBold(false);
    EXPECT_FALSE(isLargeText(bold));
    // A scrim over the whole window hides what lies under it.
    auto *scrim = new QWidget(&f.window);
    scrim->setGeometry(f.window.rect());
    scrim->setStyleSheet(QStringLiteral("background: #ffffff;"));
    auto *cover = new QLabel(QStringLiteral("Nenhum registro"), scrim);
    cover->setGeometry(10, 70, 200, 30);
    pumpEvents();
    // The scrim is not shown yet, so this checks the large grey label itself.
    EXPECT_TRUE(contrastFaults(&f.window).isEmpty()) << kindsOf(contrastFaults(&f.window)).join(u'\n').toStdString();
    scrim->show();
    pumpEvents();
    EXPECT_TRUE(layoutFaults(&f.window).isEmpty()) << kindsOf(layoutFaults(&f.window)).join(u'\n').toStdString();
}

TEST(ScreenChecksTest, AWindowBehindTheOneItOpenedFrom) {
    Fixture f;
    QWidget front;
    front.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    front.setStyleSheet(QStringLiteral("background: #3a6ea5;"));
    // 200x80 placed at 20, 20 lies entirely within the 300x120 window, so raising that one hides
    // the front window completely.
    front.setGeometry(QRect(f.window.mapToGlobal(QPoint(20, 20)), QSize(200, 80)));
    front.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&front));
    front.raise();
    // Compares against a grab of the whole screen, taken anew on each try because stacking changes
    // take effect with a delay.
    const auto shownInFront = [&] {
        pumpEvents();
        return behindFaults(&front, QGuiApplication::primaryScreen()->grabWindow(0).toImage()).isEmpty();
    };
    // Skipped rather than failed: where the front window never shows up as drawn on top, the
    // second half would prove nothing.
    if (!waitUntil(shownInFront)) {
        GTEST_SKIP() << "this screen does not stack windows as drawn";
    }
    f.window.raise();
    f.window.activateWindow();
    EXPECT_TRUE(waitUntil([&] { return !shownInFront(); }));
}

TEST(ScreenChecksTest, ElidedTextAndWhatAScrollAreaHidesAreNoFault) {
    Fixture f;
    // The text itself ends in an ellipsis, so a width of 40, which counts as clipped for the full
    // text, is accepted here.
    f.label->setText(QStringLiteral("Sucataria Boa Vi…"));
    f.label->resize(40, 30);
    auto *marked = new QLabel(QStringLiteral("Texto cortado de propósito"), &f.window);
    // Marks a label whose cut is intended; it has no ellipsis to tell by.
    marked->setProperty("qvElides", true);
    marked->setGeometry(150, 10, 30, 30);
    marked->show();

    auto *area = new QScrollArea(&f.window);
    area->setGeometry(150, 50, 140, 60);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    for (int i = 0; i < 8; ++i) {
        // Eight rows are taller than the 60 pixels of the area, so some stay out of view until
        // scrolled to.
        column->addWidget(new QLabel(QStringLiteral("Linha %1").arg(i)));
    }
    // The area takes ownership of the content, which needs its layout by now to be shown.
    area->setWidget(content);
    area->show();
    pumpEvents();
    EXPECT_TRUE(layoutFaults(&f.window).isEmpty()) << kindsOf(layoutFaults(&f.window)).join(u'\n').toStdString();
}

TEST(ScreenChecksTest, AWindowTheStepLeftOpenIsStrayAndAClosedMenuLeavesNone) {
    // The windows open before the step, to tell new ones from; a QPointer turns null if its window
    // is deleted meanwhile.
    QList<QPointer<QWidget>> before;
    for (QWidget *w : visibleWindows()) {
        before.append(w);
    }
    QMenu menu;
    menu.addAction(QStringLiteral("Cancelar"));
    // popup returns at once, where exec would block until the menu closes.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
    EXPECT_EQ(strayWindows(before).size(), 1);
    // The same open menu is no stray once it is named as expected.
    EXPECT_TRUE(strayWindows(before, {&menu}).isEmpty());
    menu.close();
    ASSERT_TRUE(waitUntil([&] { return !menu.isVisible(); }));
    EXPECT_TRUE(strayWindows(before).isEmpty());

    QWidget progress;
    progress.setWindowTitle(QStringLiteral("Carregando..."));
    progress.show();
    ASSERT_TRUE(waitUntil([&] { return progress.isVisible(); }));
    const QList<ScreenFault> stray = strayWindows(before);
    // Must stop the test on a wrong size, as first() needs a non-empty list.
    ASSERT_EQ(stray.size(), 1);
    EXPECT_EQ(stray.first().text, QStringLiteral("Carregando..."));
}

}  // namespace
