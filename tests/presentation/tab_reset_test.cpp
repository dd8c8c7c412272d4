// Tabbed screens: lazy, state-keeping tab bodies and the reset to the first
// tab when a screen is entered again.
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core_ui/widgets/tab_reset_on_activate.h"

#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;

namespace {

// The first tab added becomes the bar's current one, so the result stands on index 0, or on -1
// when count is 0.
QTabBar *makeTabs(int count, QWidget *parent = nullptr) {
    auto *tabs = new QTabBar(parent);
    for (int i = 0; i < count; ++i) {
        tabs->addTab(QStringLiteral("Aba %1").arg(i));
    }
    return tabs;
}

// Pages that count how often each tab was built; each holds a form field.
struct CountingPages {
    // One counter per tab index. Each call of builders() replaces the list with zeros, so the
    // numbers cover the latest set of builders only, while rounds keeps rising.
    QList<int> built;
    int rounds = 0;  // sets of builders handed out: one per (re)build of the tabs
    // The builders capture this, so the object must stay in place and outlive every body that may
    // still call them. Older builders write to the same list as newer ones, and asking for fewer
    // tabs would leave the older ones with indexes past its end.
    QList<TabIndexedStackBody::Builder> builders(int count) {
        ++rounds;
        built = QList<int>(count, 0);
        QList<TabIndexedStackBody::Builder> out;
        for (int i = 0; i < count; ++i) {
            out.append([this, i]() -> QWidget * {
                built[i] += 1;
                auto *field = new QLineEdit;
                field->setObjectName(QStringLiteral("field%1").arg(i));
                return field;
            });
        }
        return out;
    }
};

// Gives null when the page is not built or is no QLineEdit, so a caller that uses the result
// directly must have the page built first.
QLineEdit *fieldOf(TabIndexedStackBody *body, int index) {
    return qobject_cast<QLineEdit *>(body->bodyAt(index));
}

// A tabbed screen as the features write them.
class TabbedScreen : public QWidget, public TabResetOnActivateMixin {
public:
    // The controller is bound before the first rebuildTabs(), and the tabs exist before either.
    // With bindTabs false the mixin never learns of the bar, which is the case of a screen that
    // must not be reset. The virtual call at the end runs this class's own version.
    explicit TabbedScreen(CountingPages &pages, bool bindTabs = true)
        : TabResetOnActivateMixin(this), m_pages(pages) {
        m_layout = new QVBoxLayout(this);
        tabs = makeTabs(3, this);
        m_layout->addWidget(tabs);
        if (bindTabs) {
            initTabResetOnActivate(tabs);
        }
        rebuildTabs();
    }
    // Starts as null because rebuildTabs() deletes the old body first, and the constructor's call
    // finds none.
    TabIndexedStackBody *body = nullptr;
    QTabBar *tabs = nullptr;
    int rebuilds = 0;

protected:
    // Runs once from the constructor and again for each reset. The old body is deleted right away
    // with its pages, and only then are the counters zeroed by builders(), so they describe the
    // new body alone. The bar itself survives. The reset key goes into the new body, which lets a
    // test tell from key() which round it belongs to.
    void rebuildTabs() override {
        delete body;
        body = new TabIndexedStackBody(tabs, m_pages.builders(3), tabBodyResetKey(), this);
        m_layout->addWidget(body);
        ++rebuilds;
    }

private:
    CountingPages &m_pages;
    QVBoxLayout *m_layout = nullptr;
};

// Leaves the screen for another page of the stack and comes back.
void leaveAndReenter(QStackedWidget &stack, QWidget *screen, QWidget *other) {
    stack.setCurrentWidget(other);
    pumpEvents();
    stack.setCurrentWidget(screen);
    pumpEvents();
}

}  // namespace

TEST(TabIndexedStackBodyTest, BuildsATabOnItsFirstVisitAndKeepsItsState) {
    // The bar has no parent, so the test deletes it by hand. That happens before the body, a
    // local, is destroyed, so the body also has to cope with its controller going first.
    QTabBar *tabs = makeTabs(3);
    CountingPages pages;
    TabIndexedStackBody body(tabs, pages.builders(3));
    EXPECT_EQ(pages.built, (QList<int>{1, 0, 0}));
    EXPECT_EQ(body.visited(), (QSet<int>{0}));

    tabs->setCurrentIndex(2);
    fieldOf(&body, 2)->setText(QStringLiteral("meio preenchido"));
    tabs->setCurrentIndex(0);
    // The second visit to tab 2 must find the same page: its counter stays at 1 and the typed text
    // is still there.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(pages.built, (QList<int>{1, 0, 1}));
    EXPECT_EQ(body.currentBody(), body.bodyAt(2));
    // The body is never shown here, so isVisible() would be false for every page. isVisibleTo()
    // asks whether the page would show if the body did.
    EXPECT_TRUE(body.bodyAt(2)->isVisibleTo(&body));
    EXPECT_FALSE(body.bodyAt(0)->isVisibleTo(&body));
    EXPECT_EQ(fieldOf(&body, 2)->text(), QStringLiteral("meio preenchido"));
    EXPECT_EQ(body.bodyAt(1), nullptr);
    delete tabs;
}

TEST(TabIndexedStackBodyTest, BuildsPagesOnFirstShowOrAllAtOnceAndEachOnlyOnce) {
    using Build = TabIndexedStackBody::Build;
    struct Case {
        const char *name;
        Build build;
        int firstTab;             // the bar's tab when the body is made
        QList<int> switches;      // tabs the user moves to afterwards
        QList<int> builtAtStart;  // pages built by the body's constructor
        QList<int> builtAtEnd;
        QList<int> buildOrder;    // bodyBuilt, in order, after the constructor
    };
    // Traced for the second row: the body starts on tab 0, the move to 2 builds it, 0 and the
    // second 2 are already there, and 1 is built last, giving the order {2, 1}. In the third row
    // the move to 1 changes nothing, as the bar already stands there, so only 0 is reported.
    const QList<Case> cases = {
        {"lazy, nothing shown but the first", Build::onFirstShow, 0, {}, {1, 0, 0}, {1, 0, 0}, {}},
        {"lazy, back and forth", Build::onFirstShow, 0, {2, 0, 2, 1}, {1, 0, 0}, {1, 1, 1}, {2, 1}},
        {"lazy, opening on another tab", Build::onFirstShow, 1, {1, 0}, {0, 1, 0}, {1, 1, 0}, {0}},
        {"eager, no switch", Build::allAtOnce, 0, {}, {1, 1, 1}, {1, 1, 1}, {}},
        {"eager, back and forth", Build::allAtOnce, 2, {0, 1, 2, 0}, {1, 1, 1}, {1, 1, 1}, {}},
    };
    for (const Case &c : cases) {
        QTabBar *tabs = makeTabs(3);
        // Chosen before the body exists, so the constructor has to take the bar's current tab as
        // the first page, not index 0.
        tabs->setCurrentIndex(c.firstTab);
        CountingPages pages;
        auto body = std::make_unique<TabIndexedStackBody>(tabs, pages.builders(3), 0, nullptr, c.build);
        EXPECT_EQ(pages.built, c.builtAtStart) << c.name;
        QList<int> order;
        // The signal can be connected only once the constructor is done, so pages built there are
        // missing from order; the eager rows therefore expect an empty list.
        QObject::connect(body.get(), &TabIndexedStackBody::bodyBuilt, [&order](int index) { order.append(index); });
        for (const int tab : c.switches) {
            tabs->setCurrentIndex(tab);
            EXPECT_EQ(body->currentBody(), body->bodyAt(tab)) << c.name;
            // Stops the test before the next line would use a null page.
            ASSERT_NE(body->currentBody(), nullptr) << c.name;
            EXPECT_TRUE(body->currentBody()->isVisibleTo(body.get())) << c.name;
        }
        EXPECT_EQ(pages.built, c.builtAtEnd) << c.name;
        EXPECT_EQ(order, c.buildOrder) << c.name;
        // A page must exist exactly where its counter is 1, so tabs never visited in a lazy body
        // give null.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(body->bodyAt(i) != nullptr, c.builtAtEnd[i] == 1) << c.name << " page " << i;
        }
        body.reset();
        delete tabs;
    }
}

TEST(TabIndexedStackBodyTest, EagerPagesAreBuiltInTabOrderAndRenewedOnRequest) {
    QTabBar *tabs = makeTabs(3);
    CountingPages pages;
    QList<int> order;
    QList<TabIndexedStackBody::Builder> builders = pages.builders(3);
    for (int i = 0; i < builders.size(); ++i) {
        // The capture copies the original builder before the assignment replaces it, so the
        // wrapper calls the counting builder and not itself.
        builders[i] = [inner = builders[i], &order, i] {
            order.append(i);
            return inner();
        };
    }
    TabIndexedStackBody body(tabs, builders, 0, nullptr, TabIndexedStackBody::Build::allAtOnce);
    EXPECT_EQ(order, (QList<int>{0, 1, 2}));
    // The two texts mark the pages: after the renewal of tab 2 the first must remain and the
    // second must be gone.
    fieldOf(&body, 0)->setText(QStringLiteral("fica"));
    fieldOf(&body, 2)->setText(QStringLiteral("sai"));

    // A page renewed while another tab shows is built again at once.
    QPointer<QWidget> old = body.bodyAt(2);
    body.renew(2);
    EXPECT_EQ(pages.built, (QList<int>{1, 1, 2}));
    EXPECT_TRUE(fieldOf(&body, 2)->text().isEmpty());
    EXPECT_EQ(fieldOf(&body, 0)->text(), QStringLiteral("fica"));
    EXPECT_TRUE(old && !old->isVisible()) << "the old page is hidden at once and goes later";
    EXPECT_TRUE(waitUntil([&] { return old.isNull(); }));
    delete tabs;
}

TEST(TabIndexedStackBodyTest, ALazyRenewedPageWaitsForItsTab) {
    QTabBar *tabs = makeTabs(3);
    CountingPages pages;
    TabIndexedStackBody body(tabs, pages.builders(3));
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(0);
    // Tab 0 is showing, so the lazy body drops page 1 and leaves its place empty until the tab is
    // visited again.
    body.renew(1);
    EXPECT_EQ(body.bodyAt(1), nullptr);
    body.renew(0);  // the tab shown is built again at once
    // Page 0 was built at the start and again by renew(0), page 1 once on its visit, and page 2
    // never.
    EXPECT_EQ(pages.built, (QList<int>{2, 1, 0}));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(pages.built, (QList<int>{2, 2, 0}));
    delete tabs;
}

TEST(TabIndexedStackBodyTest, APageReleasedWhenLeftIsBuiltAnewOnEveryVisit) {
    QTabBar *tabs = makeTabs(3);
    CountingPages pages;
    TabIndexedStackBody body(tabs, pages.builders(3));
    body.setReleasedWhenLeft({1});
    tabs->setCurrentIndex(1);
    fieldOf(&body, 1)->setText(QStringLiteral("esquecido"));
    QPointer<QWidget> first = body.bodyAt(1);
    tabs->setCurrentIndex(2);
    // The place is emptied as soon as the tab is left, although the old widget itself is destroyed
    // only later, once events run.
    EXPECT_EQ(body.bodyAt(1), nullptr);
    EXPECT_TRUE(first && !first->isVisible());
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    // Tab 0 was built at the start and kept, tab 1 was built on both visits, and tab 2 once on the
    // way.
    EXPECT_EQ(pages.built, (QList<int>{1, 2, 1}));
    EXPECT_TRUE(fieldOf(&body, 1)->text().isEmpty());
    EXPECT_NE(body.bodyAt(2), nullptr) << "the other pages are kept";
    delete tabs;
}

TEST(TabIndexedStackBodyTest, FewerTabsForgetTheDroppedOnesWhichComeBackFresh) {
    QTabBar *tabs = makeTabs(4);
    CountingPages pages;
    TabIndexedStackBody body(tabs, pages.builders(4));
    tabs->setCurrentIndex(3);
    fieldOf(&body, 3)->setText(QStringLiteral("velho"));
    tabs->setCurrentIndex(1);

    // Tab 1 is current, so removing the last tab does not move the bar. Visited was {0, 1, 3} and
    // must shrink to {0, 1} with the shorter list of builders.
    tabs->removeTab(3);
    // Each set of builders gets its own counters, so the lists of earlier sets keep their length
    // and numbers.
    CountingPages three;
    body.setChildren(three.builders(3));
    EXPECT_EQ(body.visited(), (QSet<int>{0, 1}));
    EXPECT_EQ(body.count(), 3);

    tabs->addTab(QStringLiteral("Aba 3"));
    CountingPages four;
    body.setChildren(four.builders(4));
    // A new tab at index 3 must not inherit the page or the visited mark of the one dropped
    // earlier.
    EXPECT_EQ(body.bodyAt(3), nullptr);
    tabs->setCurrentIndex(3);
    EXPECT_EQ(four.built.value(3), 1);
    EXPECT_TRUE(fieldOf(&body, 3)->text().isEmpty());
    delete tabs;
}

TEST(TabIndexedStackBodyTest, FollowsANewController) {
    QTabBar *first = makeTabs(3);
    QTabBar *second = makeTabs(3);
    // The second bar already stands on tab 2, so handing it over must show and build that page
    // without any further switch.
    second->setCurrentIndex(2);
    CountingPages pages;
    TabIndexedStackBody body(first, pages.builders(3));
    body.setController(second);
    EXPECT_EQ(body.visited(), (QSet<int>{0, 2}));
    first->setCurrentIndex(1);  // the old controller is no longer heard
    EXPECT_EQ(pages.built, (QList<int>{1, 0, 1}));
    second->setCurrentIndex(1);
    EXPECT_EQ(pages.built, (QList<int>{1, 1, 1}));
    delete first;
    delete second;
}

TEST(TabResetOnActivateTest, ResetMovesToTheFirstTabAndLeavesEmptyBarsAlone) {
    struct Case {
        int tabs;
        int current;
        int expectedIndex;
        bool resetCalled;
    };
    // An empty bar stays on -1 and the callback is skipped. A bar already on tab 0 does not move,
    // yet the callback still runs, since its bodies may hold old input.
    for (const Case c : {Case{0, -1, -1, false}, Case{3, 2, 0, true}, Case{3, 0, 0, true}}) {
        QTabBar *tabs = makeTabs(c.tabs);
        if (c.current >= 0) {
            tabs->setCurrentIndex(c.current);
        }
        bool called = false;
        // The flag is read right afterwards, so reset() has to run the callback before it returns.
        TabResetOnActivate::reset(tabs, [&] { called = true; });
        EXPECT_EQ(tabs->currentIndex(), c.expectedIndex) << c.tabs << "/" << c.current;
        EXPECT_EQ(called, c.resetCalled) << c.tabs << "/" << c.current;
        delete tabs;
    }
}

TEST(TabResetOnActivateTest, ReenteredScreenStartsOverOnTheFirstTabWithFreshBodies) {
    QStackedWidget stack;
    CountingPages pages;
    auto *screen = new TabbedScreen(pages);
    auto *other = new QWidget;
    // The stack takes ownership of both pages, so neither is deleted by hand.
    stack.addWidget(screen);
    stack.addWidget(other);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    // The first showing is an entry but not a re-entry, so it must not count.
    EXPECT_EQ(screen->resetCount(), 0);

    fieldOf(screen->body, 0)->setText(QStringLiteral("meio preenchido"));
    screen->tabs->setCurrentIndex(2);
    QPointer<QWidget> oldTab0 = screen->body->bodyAt(0);

    leaveAndReenter(stack, screen, other);
    ASSERT_TRUE(waitUntil([&] { return screen->resetCount() == 1; }));
    EXPECT_EQ(screen->tabs->currentIndex(), 0);
    EXPECT_EQ(screen->body->key(), 1);
    EXPECT_FALSE(oldTab0);
    EXPECT_TRUE(fieldOf(screen->body, 0)->text().isEmpty());
    // The new body builds whichever tab is current when it is made. {1, 0, 0} therefore also shows
    // that the bar was back on tab 0 before rebuildTabs() ran; otherwise page 2 would have been
    // built.
    EXPECT_EQ(pages.built, (QList<int>{1, 0, 0}));  // only the first tab is built

    // Switching tabs inside the screen is not a re-entry.
    screen->tabs->setCurrentIndex(1);
    pumpEvents();
    EXPECT_EQ(screen->resetCount(), 1);
}

TEST(TabResetOnActivateTest, ScreenWithoutABoundControllerIsNotReset) {
    QStackedWidget stack;
    CountingPages pages;
    auto *screen = new TabbedScreen(pages, /*bindTabs=*/false);
    auto *other = new QWidget;
    stack.addWidget(screen);
    stack.addWidget(other);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    screen->tabs->setCurrentIndex(2);

    leaveAndReenter(stack, screen, other);
    pumpEvents();
    EXPECT_EQ(screen->resetCount(), 0);
    // The one rebuild is the constructor's own.
    EXPECT_EQ(screen->rebuilds, 1);
    EXPECT_EQ(screen->tabs->currentIndex(), 2);
}

// A page the screen opened over itself covers it for a while: coming back from
// it keeps the tab and its bodies; once let go, leaving and coming back resets.
TEST(TabResetOnActivateTest, AHeldScreenComesBackFromACoveringPageAsItWas) {
    CountingPages pages;
    QStackedWidget stack;
    auto *screen = new TabbedScreen(pages);
    auto *cover = new QWidget;
    stack.addWidget(screen);
    stack.addWidget(cover);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    screen->tabs->setCurrentIndex(2);
    fieldOf(screen->body, 2)->setText(QStringLiteral("meio preenchido"));

    // The hold has to span both the leaving and the return, so it is let go only after the screen
    // is back.
    screen->holdReentry(true);
    leaveAndReenter(stack, screen, cover);
    screen->holdReentry(false);
    // Gives a reset that was merely put off by the hold the chance to run, so the zero below means
    // none was pending.
    pumpEvents();
    EXPECT_EQ(screen->resetCount(), 0);
    EXPECT_EQ(screen->tabs->currentIndex(), 2);
    EXPECT_EQ(fieldOf(screen->body, 2)->text(), QStringLiteral("meio preenchido"));

    leaveAndReenter(stack, screen, cover);
    ASSERT_TRUE(waitUntil([&] { return screen->resetCount() == 1; }));
    EXPECT_EQ(screen->tabs->currentIndex(), 0);
}

TEST(TabResetOnActivateTest, ScreenDestroyedBeforeTheScheduledResetIsLeftAlone) {
    CountingPages pages;
    auto *screen = new TabbedScreen(pages);
    screen->tabs->setCurrentIndex(2);
    // Only schedules the reset, which leaves time to delete the screen before its turn comes.
    screen->activate();
    // A second screen's reset, scheduled after the first, shows when the first one's turn has passed.
    CountingPages laterPages;
    TabbedScreen later(laterPages);
    later.tabs->setCurrentIndex(1);
    later.activate();
    const QList<int> builtBefore = pages.built;
    delete screen;
    ASSERT_TRUE(waitUntil([&] { return later.resetCount() == 1; }));
    EXPECT_EQ(later.tabs->currentIndex(), 0);
    // One round from the constructor and one from the reset. The counters live outside the
    // screens, so those of the deleted one can still be read.
    EXPECT_EQ(laterPages.rounds, 2);
    // The destroyed screen's tabs were set up once, at construction, and never rebuilt.
    EXPECT_EQ(pages.rounds, 1);
    EXPECT_EQ(pages.built, builtBefore);
}

TEST(DefaultTabIndexedStackWithResetTest, ResetsTheEnclosingDefaultControllerOnReentry) {
    QStackedWidget stack;
    auto *screen = new QWidget;
    auto *layout = new QVBoxLayout(screen);
    QTabBar *tabs = makeTabs(3, screen);
    layout->addWidget(tabs);
    DefaultTabController::attach(screen, tabs);
    CountingPages pages;
    // Gets no controller of its own, so it has to find the bar attached to the screen it is placed
    // in.
    auto *body = new DefaultTabIndexedStackWithReset(pages.builders(3));
    layout->addWidget(body);
    auto *other = new QWidget;
    stack.addWidget(screen);
    stack.addWidget(other);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    ASSERT_TRUE(body->body());
    EXPECT_EQ(body->body()->controller(), tabs);

    tabs->setCurrentIndex(2);
    QPointer<TabIndexedStackBody> first = body->body();
    leaveAndReenter(stack, screen, other);
    // The pointer turning null shows that the old inner body was destroyed, not merely switched
    // back to tab 0.
    ASSERT_TRUE(waitUntil([&] { return !first; }));
    EXPECT_EQ(body->resetCount(), 1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(body->body()->key(), 1);
    EXPECT_EQ(body->body()->visited(), (QSet<int>{0}));

    // Without a default controller the count still rises but nothing is rebuilt.
    DefaultTabController::attach(screen, nullptr);
    QPointer<TabIndexedStackBody> second = body->body();
    leaveAndReenter(stack, screen, other);
    pumpEvents();
    EXPECT_EQ(body->resetCount(), 2);
    // The same object as before, so the second re-entry left the inner body in place.
    EXPECT_EQ(body->body(), second.data());
}
