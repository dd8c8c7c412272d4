/*
 * Tests the checklist that must be ticked entry by entry before an order can be finalized. The
 * first group drives FinalizeChecklistState by hand: resume from stored progress, start the
 * countdown of the next entry, step it until it is released, then toggle. The second group opens
 * the dialog under a fake clock, so that advancing the clock runs the countdowns, and clicks rows
 * at their centre on the wheel while the fixture collects the reported progress. The last tests
 * cover the consult dialog, which lists the same kind of entries with a total and changes nothing.
 */
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"

#include "core/clock/clock.h"
#include "presentation/widgets/dialog/finalize_checklist_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using Toggle = FinalizeChecklistState::ToggleOutcome;
using Step = FinalizeChecklistState::CountdownStep;

FinalizeChecklistEntry entry(const QString &name, int line, std::optional<QString> fingerprint = std::nullopt) {
    return {.title = QString::number(line) + QStringLiteral(". ") + name,
            .detail = QStringLiteral("Quantidade: 10 kg · Valor unitário: R$ 5,00"),
            .id = QStringLiteral("L") + QString::number(line),
            .fingerprint = fingerprint ? fingerprint : QStringLiteral("L%1|m%1|10.000000|5.0000").arg(line)};
}

// The tests call these A, B and C and address them by position 0, 1 and 2, while titles and ids
// count from 1: position 1 is "2. Latão" with id "L2".
const QList<FinalizeChecklistEntry> kAbc{entry(QStringLiteral("Cobre"), 1), entry(QStringLiteral("Latão"), 2),
                                         entry(QStringLiteral("Alumínio"), 3)};

// Builds stored progress that matches kAbc unchanged. Positions must lie within kAbc, and their
// order is kept in the result, which matters where a test compares it with reported progress.
FinalizeChecklistProgress storedFor(const QList<int> &positions) {
    FinalizeChecklistProgress out;
    for (int i : positions) {
        out.append({*kAbc.at(i).id, *kAbc.at(i).fingerprint});
    }
    return out;
}

// Runs one whole countdown: the first step takes it from 2 to 1, the second unlocks the entry. The
// index must be the next entry and not yet released, otherwise startCountdown gives no generation.
// A failed ASSERT leaves only this helper, so the calling test carries on.
void release(FinalizeChecklistState &state, int index) {
    const std::optional<quint64> generation = state.startCountdown(index);
    ASSERT_TRUE(generation);
    ASSERT_EQ(state.countdownStep(index, *generation), Step::counting);
    ASSERT_EQ(state.countdownStep(index, *generation), Step::unlocked);
}

}  // namespace

// ---- progress rules ----

TEST(FinalizeChecklistStateTest, UnchangedEntriesStartTickedAndChangedOnesDoNot) {
    // All three stored unchanged.
    FinalizeChecklistState all = FinalizeChecklistState::resumed(kAbc, storedFor({0, 1, 2}));
    // With no unticked entry left, the run of ticks ends at C, so only position 2 may be toggled.
    EXPECT_TRUE(all.allTicked());
    EXPECT_EQ(all.resumedCount(), 3);
    EXPECT_EQ(all.focus(std::nullopt), 2) << "all ticked: the last entry";
    EXPECT_FALSE(all.canToggle(0));
    EXPECT_FALSE(all.canToggle(1));
    EXPECT_TRUE(all.canToggle(2));

    // B's quantity changed: another fingerprint, so B starts unticked.
    QList<FinalizeChecklistEntry> changed = kAbc;
    // Only the quantity part differs, 12 instead of 10; the id is still "L2". The match therefore
    // needs both id and fingerprint.
    changed[1].fingerprint = QStringLiteral("L2|m2|12.000000|5.0000");
    FinalizeChecklistProgress stored = storedFor({0, 1, 2});
    // An id that no entry has any more must be skipped without disturbing the others.
    stored.append({QStringLiteral("gone"), QStringLiteral("x")});
    FinalizeChecklistState partial = FinalizeChecklistState::resumed(changed, stored);
    // B is open between two ticked entries. Ticks may have such a gap, and next() is the first
    // unticked position, not the one after the last tick.
    EXPECT_EQ(partial.ticked(), (QList<int>{0, 2}));
    EXPECT_EQ(partial.next(), 1);

    // Entries without a fingerprint (the cash desk's) never start ticked.
    QList<FinalizeChecklistEntry> bare = kAbc;
    bare[0].fingerprint.reset();
    // The stored progress does hold the id and the old fingerprint of A, so it is the missing
    // fingerprint on the entry that keeps it unticked.
    EXPECT_FALSE(FinalizeChecklistState::resumed(bare, storedFor({0})).isTicked(0));
    EXPECT_EQ(FinalizeChecklistState::resumed(kAbc, std::nullopt).resumedCount(), 0);
}

TEST(FinalizeChecklistStateTest, OnlyTheEdgeOfTheTickedRunCanBeUnticked) {
    // Stores A and C but not B, so next is 1. A sits directly before it and can be unticked; C
    // lies beyond the gap and stays fixed until B is ticked.
    FinalizeChecklistState state = FinalizeChecklistState::resumed(kAbc, storedFor({0, 2}));
    ASSERT_EQ(state.next(), 1);
    const FinalizeChecklistRowView a = finalizeChecklistRowView(state, kAbc.at(0), 0, 1);
    const FinalizeChecklistRowView c = finalizeChecklistRowView(state, kAbc.at(2), 2, 1);
    EXPECT_EQ(a.subtitle, kAbc.at(0).detail + QStringLiteral(" · toque para reconferir"));
    EXPECT_TRUE(a.canToggle);
    EXPECT_EQ(c.subtitle, QStringLiteral("Conferido"));
    EXPECT_FALSE(c.canToggle);
    EXPECT_EQ(state.toggle(2), Toggle::ignored);

    // B is locked until released, then ticks; afterwards only C can be unticked.
    const FinalizeChecklistRowView locked = finalizeChecklistRowView(state, kAbc.at(1), 1, 1);
    EXPECT_EQ(locked.subtitle, kAbc.at(1).detail + QStringLiteral(" · aguarde liberação do botão"));
    EXPECT_EQ(locked.buttonText, QStringLiteral("2"));
    EXPECT_FALSE(locked.buttonEnabled);
    // A locked entry answers stillLocked, whereas a ticked entry away from the edge answers
    // ignored. Callers can tell waiting from not allowed.
    EXPECT_EQ(state.toggle(1), Toggle::stillLocked);
    release(state, 1);
    EXPECT_EQ(finalizeChecklistRowView(state, kAbc.at(1), 1, 1).buttonText, QStringLiteral("Marcar"));
    EXPECT_EQ(state.toggle(1), Toggle::ticked);
    EXPECT_TRUE(state.allTicked());
    EXPECT_EQ(state.toggle(0), Toggle::ignored);
    EXPECT_EQ(state.toggle(1), Toggle::ignored);
    EXPECT_EQ(state.toggle(2), Toggle::unticked);

    // The unticked entry is next again and needs a new release.
    EXPECT_EQ(state.next(), 2);
    EXPECT_FALSE(state.canMark(2));
    EXPECT_EQ(state.toggle(2), Toggle::stillLocked);
}

TEST(FinalizeChecklistStateTest, ReleaseCountsDownTwoSecondsOnce) {
    // This constructor takes the number of entries and starts with none ticked, so position 0 is
    // next.
    FinalizeChecklistState state(2);
    EXPECT_EQ(state.countdownSeconds(0), 2);
    EXPECT_FALSE(state.startCountdown(1)) << "only the next entry counts down";
    // The generation names this particular countdown. It has to be passed back with every step,
    // which lets the state recognise a step that belongs to an earlier one.
    const std::optional<quint64> first = state.startCountdown(0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(state.startCountdown(0)) << "already counting";
    EXPECT_EQ(state.countdownStep(0, *first), Step::counting);
    EXPECT_EQ(state.countdownSeconds(0), 1);
    EXPECT_EQ(state.countdownStep(0, *first), Step::unlocked);
    EXPECT_TRUE(state.isUnlocked(0));
    EXPECT_FALSE(state.startCountdown(0)) << "already released";
    EXPECT_EQ(state.countdownStep(0, *first), Step::stopped);

    // Starting over forgets releases and countdowns; the step of a countdown
    // from before changes nothing in the new one.
    state.recheckAll();
    EXPECT_FALSE(state.isUnlocked(0));
    const std::optional<quint64> again = state.startCountdown(0);
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *first);
    EXPECT_EQ(state.countdownStep(0, *first), Step::stopped);
    // The stale step was answered with stopped and took no second away; the new countdown still
    // stands at its full 2.
    EXPECT_EQ(state.countdownSeconds(0), 2);
}

TEST(FinalizeChecklistStateTest, WhenNextMovesTheReleasesOfOtherEntriesAreForgotten) {
    FinalizeChecklistState state(3);
    release(state, 0);
    ASSERT_EQ(state.toggle(0), Toggle::ticked);
    // Ticking A made B next, so B may start counting now. The generation is kept to replay a late
    // step once A has been unticked.
    const std::optional<quint64> b = state.startCountdown(1);
    ASSERT_TRUE(b);

    // A is unticked while B counts: B's countdown goes and cannot come back.
    ASSERT_EQ(state.toggle(0), Toggle::unticked);
    EXPECT_FALSE(state.countdown(1));
    EXPECT_EQ(state.countdownStep(1, *b), Step::stopped);
    EXPECT_FALSE(state.isUnlocked(1));
    EXPECT_FALSE(state.canMark(0)) << "A needs a new release";

    // B released, then A unticked again: B must wait its 2 s once more.
    release(state, 0);
    ASSERT_EQ(state.toggle(0), Toggle::ticked);
    release(state, 1);
    ASSERT_EQ(state.toggle(1), Toggle::ticked);
    // Ticking B had moved next on to C, and this moves it back to B. The release B had before does
    // not survive that round trip, and C was next for a moment without ever being counted down.
    ASSERT_EQ(state.toggle(1), Toggle::unticked);
    EXPECT_FALSE(state.isUnlocked(1));
    EXPECT_FALSE(state.isUnlocked(2));
}

TEST(FinalizeChecklistStateTest, ProgressListsResumedEntriesFirstThenTheTickOrder) {
    QList<FinalizeChecklistEntry> entries = kAbc;
    // A line without an id is never reported.
    entries.append({.title = QStringLiteral("4. Ferro"), .detail = QStringLiteral("-"), .id = std::nullopt,
                    .fingerprint = std::nullopt});
    // Only A is resumed; the other three are released and ticked in turn. Each release has to come
    // before its toggle, since a locked entry would not tick.
    FinalizeChecklistState state = FinalizeChecklistState::resumed(entries, storedFor({0}));
    release(state, 1);
    state.toggle(1);
    release(state, 2);
    state.toggle(2);
    release(state, 3);
    state.toggle(3);
    // Four entries are ticked but three are reported, because the fourth has no id to be stored
    // under.
    EXPECT_EQ(state.progress(entries), storedFor({0, 1, 2}));
}

TEST(FinalizeChecklistStateTest, DialogSizesFollowTheWindow) {
    // The limits win over the window: 300 still gives 360, wider than the window itself, and 2000
    // stops at 1450. Between them the width follows the window.
    EXPECT_EQ(finalizeChecklistDialogWidth(1000), 970);
    EXPECT_EQ(finalizeChecklistDialogWidth(300), 360);
    EXPECT_EQ(finalizeChecklistDialogWidth(2000), 1450);
    EXPECT_DOUBLE_EQ(finalizeChecklistContentMaxHeight(800, 0), 640);
    EXPECT_DOUBLE_EQ(finalizeChecklistContentMaxHeight(500, 0), 420);
    EXPECT_DOUBLE_EQ(finalizeChecklistContentMaxHeight(1400, 40), 1040);
    // The wheel takes a larger share when height is scarce: 460.8 of 640 is 72 percent, while
    // 403.2 of 420 is 96 percent. A height of 2000 gives less than half.
    EXPECT_DOUBLE_EQ(finalizeChecklistWheelHeight(640), 460.8);
    EXPECT_DOUBLE_EQ(finalizeChecklistWheelHeight(420), 403.2);
    EXPECT_DOUBLE_EQ(finalizeChecklistWheelHeight(2000), 957.6);
    // The row in the middle sits at the centre; rows around it are placed
    // symmetrically and those behind the cylinder are not drawn.
    const QSizeF viewport(800, 460);
    // The first argument is the row's distance from the centre, so 0 must map the row's origin to
    // the middle of the 800 by 460 viewport, at (400, 230).
    const ChecklistWheelPlacement middle = checklistWheelPlacement(0, viewport);
    EXPECT_EQ(middle.transform.map(QPointF(0, 0)), QPointF(400, 230));
    const QPointF above = checklistWheelPlacement(-1, viewport).transform.map(QPointF(0, 0));
    const QPointF below = checklistWheelPlacement(1, viewport).transform.map(QPointF(0, 0));
    // Rows at equal distance above and below 230 have y values that add up to 460. The tolerance
    // allows for rounding in the transforms.
    EXPECT_NEAR(above.y() + below.y(), 460, 1e-9);
    EXPECT_LT(below.y() - 230, FinalizeChecklistWheel::kRowHeight) << "rows bend away";
    EXPECT_FALSE(checklistWheelPlacement(6, viewport).visible);
}

// ---- the dialog ----

namespace {

class FinalizeChecklistDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1200, 860);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // A release countdown still running ends here, while the clock it sleeps on exists.
    void TearDown() override {
        // Ten seconds outlast any 2 s release, and pumping the events lets the waiting code finish
        // before the members are destroyed.
        clock.advance(10s);
        pumpEvents();
    }

    FinalizeChecklistView *viewOf(QuarvDialogRoute *route) {
        return route ? route->findChild<FinalizeChecklistView *>() : nullptr;
    }

    // rowCenter gives nothing for a row that is not shown, so the row must be in view first. The
    // ASSERT returns from this helper only; a caller goes on without the click.
    void clickRow(FinalizeChecklistView *view, int index) {
        const std::optional<QPointF> centre = view->wheel()->rowCenter(index);
        ASSERT_TRUE(centre) << "row " << index << " is not shown";
        QTest::mouseClick(view->wheel(), Qt::LeftButton, Qt::NoModifier, centre->toPoint());
    }

    QAbstractButton *button(QuarvDialogRoute *route, const QString &text) { return findButton(route, text); }

    // Every report is appended as a complete snapshot, so the last one is the current progress and
    // the size tells how often the dialog reported. The callback captures the fixture, which must
    // therefore outlive the dialog.
    FinalizeChecklistOptions recording(bool allowRecheck = false,
                                       std::optional<FinalizeChecklistProgress> initial = std::nullopt) {
        return {.allowRecheckAll = allowRecheck,
                .initialCheckedByEntryId = std::move(initial),
                .onProgressChanged = [this](const FinalizeChecklistProgress &p) { reports.append(p); }};
    }

    // Not a coroutine itself: it hands on the dialog's task, and the caller decides when to wait
    // for it. Its label "Finalizar" is the text by which the tests find the confirm button.
    QCoro::Task<bool> open(QList<FinalizeChecklistEntry> entries, FinalizeChecklistOptions options) {
        return showFinalizeChecklistDialog(QStringLiteral("Finalizar"), &host,
                                           QStringLiteral("Marque todos os itens conferidos para liberar a finalização."),
                                           std::move(entries), QStringLiteral("Compra"), std::move(options));
    }

    // Declared before scoped and host because members are destroyed in reverse order: the
    // installed clock must outlive both the scope that points to it and the window.
    FakeClock clock;
    ScopedClock scoped{&clock};
    QWidget host;
    QList<FinalizeChecklistProgress> reports;
};

}  // namespace

TEST_F(FinalizeChecklistDialogTest, EmptyListAnswersTrueWithoutADialog) {
    // The task ends without any click, as there is nothing to check, and no progress is reported
    // either.
    EXPECT_TRUE(runTask(open({}, recording())));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FinalizeChecklistDialogTest, SingleEntryReleasesAfterTwoSecondsAndConfirms) {
    auto task = open({kAbc.at(0)}, recording());
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Checklist de conferência - Compra"));
    ASSERT_TRUE(route);
    FinalizeChecklistView *view = viewOf(route);
    ASSERT_TRUE(view);
    QAbstractButton *confirm = button(route, QStringLiteral("Finalizar"));
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_TRUE(findLabel(route, QStringLiteral("0 de 1 itens conferidos")));
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("2"));

    // A click while the countdown runs changes nothing.
    clickRow(view, 0);
    EXPECT_FALSE(view->state().isTicked(0));
    // Pins the exact moment of release: 1 after 1000 ms, still 1 at 1999 ms, and "Marcar" at 2000
    // ms.
    clock.advance(1000ms);
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("1"));
    clock.advance(999ms);
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("1"));
    clock.advance(1ms);
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("Marcar"));

    clickRow(view, 0);
    EXPECT_TRUE(view->state().isTicked(0));
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_TRUE(findLabel(route, QStringLiteral("1 de 1 itens conferidos")));
    // The button exists but is hidden. isVisibleTo(route) asks only about the widgets up to the
    // route, so the result does not depend on the state of the window.
    EXPECT_FALSE(button(route, QStringLiteral("Conferir novamente"))->isVisibleTo(route))
        << "the caller did not allow starting over";

    // The ticked row unticks and the release starts again.
    clickRow(view, 0);
    EXPECT_FALSE(view->state().isTicked(0));
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("2"));
    // A single advance of 2000 ms has to carry the countdown through both of its steps, or the
    // next click would find the row locked.
    clock.advance(2000ms);
    clickRow(view, 0);
    click(confirm);
    EXPECT_TRUE(runTask(std::move(task)));
    ASSERT_FALSE(reports.isEmpty());
    // The entry was ticked, unticked and ticked again, yet the last report lists it once.
    EXPECT_EQ(reports.last(), (FinalizeChecklistProgress{{*kAbc.at(0).id, *kAbc.at(0).fingerprint}}));
}

TEST_F(FinalizeChecklistDialogTest, ResumedProgressOpensTickedOnTheLastEntry) {
    auto task = open(kAbc, recording(true, storedFor({0, 1, 2})));
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Checklist de conferência"));
    ASSERT_TRUE(route);
    FinalizeChecklistView *view = viewOf(route);
    EXPECT_TRUE(findLabel(route, QStringLiteral("Progresso retomado: 3 item(ns) já conferido(s).")));
    EXPECT_TRUE(findLabel(route, QStringLiteral("3 de 3 itens conferidos")));
    EXPECT_EQ(view->wheel()->centredIndex(), 2);
    EXPECT_TRUE(button(route, QStringLiteral("Finalizar"))->isEnabled());

    // Clicking C unticks it; the wheel stays on the new next entry.
    clickRow(view, 2);
    pumpEvents();
    EXPECT_EQ(view->state().next(), 2);
    EXPECT_EQ(view->wheel()->centredIndex(), 2);
    // Unticking C is reported at once, and the snapshot keeps A and B.
    EXPECT_EQ(reports.last(), storedFor({0, 1}));

    // Starting over clears everything and reports an empty map.
    QAbstractButton *recheck = button(route, QStringLiteral("Conferir novamente"));
    ASSERT_TRUE(recheck && recheck->isVisible());
    click(recheck);
    pumpEvents();
    EXPECT_TRUE(reports.last().isEmpty());
    EXPECT_EQ(view->wheel()->centredIndex(), 0);
    // The button needs both the caller's permission and at least one tick; here the permission is
    // still given but the ticks are gone.
    EXPECT_FALSE(recheck->isVisible()) << "nothing ticked any more";
    EXPECT_FALSE(findLabel(route, QStringLiteral("Progresso retomado"))->isVisible());

    // Cancelling reports once more and answers false.
    const qsizetype before = reports.size();
    click(button(route, QStringLiteral("Cancelar")));
    EXPECT_FALSE(runTask(std::move(task)));
    EXPECT_EQ(reports.size(), before + 1);
}

TEST_F(FinalizeChecklistDialogTest, TickingMovesTheWheelToTheNextEntry) {
    // With A and C stored, B is the first open entry, so the wheel opens on position 1 and not on
    // the last entry.
    auto task = open(kAbc, recording(false, storedFor({0, 2})));
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Checklist de conferência"));
    FinalizeChecklistView *view = viewOf(route);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->wheel()->centredIndex(), 1);

    // A (the entry before next) unticks and becomes next.
    clickRow(view, 0);
    pumpEvents();
    EXPECT_EQ(view->state().next(), 0);
    EXPECT_EQ(view->wheel()->centredIndex(), 0);
    // A lost its release when it was unticked, so the full 2 s must pass before the next click can
    // tick it.
    clock.advance(2s);
    clickRow(view, 0);
    pumpEvents();
    EXPECT_EQ(view->wheel()->centredIndex(), 1) << "lands on the new next entry at once";
    EXPECT_FALSE(view->wheel()->isAnimating());

    pressEscape(route);
    EXPECT_FALSE(runTask(std::move(task))) << "any other close answers false";
}

TEST_F(FinalizeChecklistDialogTest, AnOldCountdownDoesNotShortenTheReleaseAfterStartingOver) {
    // B and C are stored so that something is ticked and the button for starting over is
    // available, while A is still next and counting.
    auto task = open(kAbc, recording(true, storedFor({1, 2})));
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Checklist de conferência"));
    FinalizeChecklistView *view = viewOf(route);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->state().next(), 0);

    // A's first countdown is half-way when everything starts over.
    clock.advance(500ms);
    click(button(route, QStringLiteral("Conferir novamente")));
    pumpEvents();
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("2"));
    // Counted from the opening, the restart happens at 500 ms. The old countdown would have lost a
    // second at 1000 ms, which is now; the new one does so at 1500 ms and releases A at 2500 ms.
    clock.advance(500ms);
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("2")) << "the old countdown's second does not count";
    clock.advance(500ms);
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("1"));
    clock.advance(999ms);
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("1"));
    clock.advance(1ms);
    EXPECT_EQ(view->rowView(0).buttonText, QStringLiteral("Marcar"));

    click(button(route, QStringLiteral("Cancelar")));
    EXPECT_FALSE(runTask(std::move(task)));
}

TEST_F(FinalizeChecklistDialogTest, ACountdownOfAnEntryThatIsNoLongerNextCannotReleaseIt) {
    auto task = open(kAbc, recording());
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Checklist de conferência"));
    FinalizeChecklistView *view = viewOf(route);
    ASSERT_TRUE(view);
    clock.advance(2s);
    clickRow(view, 0);
    ASSERT_TRUE(view->state().isTicked(0));
    EXPECT_EQ(view->rowView(1).buttonText, QStringLiteral("2"));

    // B counts down; A is unticked half a second later and ticked again after its own 2 s.
    clock.advance(500ms);
    pumpEvents();
    clickRow(view, 0);
    ASSERT_FALSE(view->state().isTicked(0));
    // Timeline: B starts counting at 2 s, A is unticked at 2.5 s and ticked again at 4.5 s. B's
    // first countdown would have ended at 4 s, but its new one starts at 4.5 s and releases it at
    // 6.5 s.
    clock.advance(2s);
    pumpEvents();
    clickRow(view, 0);
    ASSERT_TRUE(view->state().isTicked(0));

    // B's old countdown would have released it by now; B starts from 2 instead.
    EXPECT_EQ(view->rowView(1).buttonText, QStringLiteral("2"));
    EXPECT_FALSE(view->rowView(1).canMark);
    clock.advance(1s);
    EXPECT_EQ(view->rowView(1).buttonText, QStringLiteral("1"));
    clock.advance(1s);
    EXPECT_EQ(view->rowView(1).buttonText, QStringLiteral("Marcar"));

    click(button(route, QStringLiteral("Cancelar")));
    EXPECT_FALSE(runTask(std::move(task)));
}

TEST_F(FinalizeChecklistDialogTest, ConsultListsTheEntriesWithTheTotal) {
    // Only A and B are passed on, so "2. Latão" is the last title in the list.
    auto task = showOrderItemsConsultDialog(&host, kAbc.mid(0, 2), QStringLiteral("Pedido 42"),
                                            QStringLiteral("R$ 100,00"));
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Conferir itens"));
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Pedido 42")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("Nenhuma alteração é feita aqui.")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("2. Latão")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("Total: R$ 100,00")));
    click(findButton(route, QStringLiteral("Fechar")));
    // Both consult dialogs have the same title and waitForRoute looks for it, so the first is run
    // to its end before the second opens.
    runTask(std::move(task));

    // A total made only of blanks counts as none: the whole "Total:" line is left out, not shown
    // with an empty amount.
    auto blank = showOrderItemsConsultDialog(&host, kAbc, QStringLiteral("Pedido"), QStringLiteral("  "));
    route = waitForRoute(QStringLiteral("Conferir itens"));
    ASSERT_TRUE(route);
    EXPECT_FALSE(routeShows(route, QStringLiteral("Total:")));
    click(findButton(route, QStringLiteral("Fechar")));
    runTask(std::move(blank));

    // An empty list opens no dialog, so the task ends without a click and the user gets a short
    // message instead.
    runTask(showOrderItemsConsultDialog(&host, {}, QStringLiteral("Pedido"), QStringLiteral("R$ 0,00")));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Nenhum item para conferir."));
}

TEST_F(FinalizeChecklistDialogTest, AnEmptyConsultNoteStaysFourSeconds) {
    runTask(showOrderItemsConsultDialog(&host, {}, QStringLiteral("Pedido"), QStringLiteral("R$ 0,00")));
    // The pointer is asserted before it is read, since there may be no feedback at all if the
    // message was not raised.
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Nenhum item para conferir."));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::seconds(4));
}
