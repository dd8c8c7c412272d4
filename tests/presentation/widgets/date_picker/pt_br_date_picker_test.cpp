/*
 * Checks how a day or a range of days is asked for, both at the level of the functions and in the
 * calendar on screen. Where the offered range and the clamping matter, a scripted picker is put in
 * scope, which records what it was offered and answers at once. Two tests open the real calendar
 * over a host window and drive it with keys and clicks. There a small coroutine stores the answer,
 * and the test polls until it arrives.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Looks through the open dialogs for the calendar by its object name. Null means none is open, so
// tests poll it until the calendar appears.
QCalendarWidget *shownCalendar() {
    for (QuarvDialogRoute *route : visibleRoutes()) {
        if (auto *calendar = route->findChild<QCalendarWidget *>(u"ptBrDatePicker"_s)) {
            return calendar;
        }
    }
    return nullptr;
}

}  // namespace

TEST(PtBrDatePickerTest, RangeDefaultsAndTheInitialDayAreKeptInsideTheOfferedDays) {
    // The default last day and the day shown when none is given both follow from today, so the
    // clock is fixed at 10 March 2025.
    FakeClock clock(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    ScopedClock installed(&clock);
    // pickDate asks the picker in scope, so no window opens and a null parent will do.
    auto &picker = putInScope<PtBrDatePicker, ScriptedDatePicker>();

    struct Case {
        const char *name;
        QDate initial, first, last;
        QDate offeredFirst, offeredLast, shown;
    };
    // The default range runs from 1 January 2020 to 365 days after today: 10 March 2025 gives 10
    // March 2026. A missing initial day becomes today, and one outside the range moves to the
    // nearer end, as 20 March 2025 moves to 11 March in the last row.
    const Case cases[] = {
        {"defaults", QDate(2025, 3, 1), {}, {}, QDate(2020, 1, 1), QDate(2026, 3, 10), QDate(2025, 3, 1)},
        {"no initial day opens today", {}, {}, {}, QDate(2020, 1, 1), QDate(2026, 3, 10), QDate(2025, 3, 10)},
        {"before 2020", QDate(2019, 6, 1), {}, {}, QDate(2020, 1, 1), QDate(2026, 3, 10), QDate(2020, 1, 1)},
        {"past the last day", QDate(2027, 1, 1), {}, {}, QDate(2020, 1, 1), QDate(2026, 3, 10), QDate(2026, 3, 10)},
        {"a narrower range", QDate(2025, 3, 20), QDate(2020, 1, 1), QDate(2025, 3, 11), QDate(2020, 1, 1),
         QDate(2025, 3, 11), QDate(2025, 3, 11)},
    };
    for (const Case &c : cases) {
        // 2 March 2025 lies inside the range of every row, so it comes back unchanged.
        picker.date = QDate(2025, 3, 2);
        const std::optional<QDate> answer = runTask(pickDate(nullptr, c.initial, c.first, c.last));
        EXPECT_EQ(picker.offered.first, c.offeredFirst) << c.name;
        EXPECT_EQ(picker.offered.second, c.offeredLast) << c.name;
        EXPECT_EQ(picker.shown, c.shown) << c.name;
        EXPECT_EQ(answer, std::optional<QDate>(QDate(2025, 3, 2))) << c.name;
    }

    // A cancelled pick and a day the range does not hold both answer none.
    picker.date.reset();
    EXPECT_FALSE(runTask(pickDate(nullptr, QDate(2025, 3, 1))));
    // One day before the first offered day: the picker's answer is checked against the range
    // again, not taken as it comes.
    picker.date = QDate(2019, 12, 31);
    EXPECT_FALSE(runTask(pickDate(nullptr, QDate(2025, 3, 1))));
}

TEST(PtBrDatePickerTest, TheCalendarSpeaksPortugueseAndAnswersTheDayChosenWithTheKeyboard) {
    QWidget host;
    host.resize(600, 500);
    host.show();
    const QDate today = QDate::currentDate();
    // Three days back leaves room to step one day on and stay within the range, which ends a year
    // ahead.
    const QDate initial = today.addDays(-3);

    // The outer optional tells whether the pick has ended, the inner one whether it gave a day.
    // Closing the calendar sets the outer and leaves the inner empty, which a single optional
    // could not tell from still waiting.
    std::optional<std::optional<QDate>> answer;
    // The coroutine uses the lambda's captures after it has been suspended, so the lambda is a
    // named local that outlives both tasks started from it.
    auto watch = [&]() -> QCoro::Task<> {
        auto picking = pickDate(&host, initial);
        answer = co_await std::move(picking);
    };
    QCoro::Task<> running = watch();
    ASSERT_TRUE(waitUntil([] { return shownCalendar() != nullptr; }));
    QCalendarWidget *calendar = shownCalendar();
    EXPECT_EQ(calendar->locale().language(), QLocale::Portuguese);
    EXPECT_EQ(calendar->locale().territory(), QLocale::Brazil);
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), today.addDays(365));
    EXPECT_EQ(calendar->selectedDate(), initial);

    // One day on with the arrow key, then Enter, as a person would.
    ASSERT_TRUE(waitUntil([calendar] { return calendar->hasFocus() || calendar->focusProxy()->hasFocus(); }));
    // Sent only once the calendar or its inner view has the focus, so that the keys reach the
    // days.
    pressKeyThroughWindow(calendar, Qt::Key_Right);
    pressKeyThroughWindow(calendar, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::optional<QDate>(initial.addDays(1)));

    // Escape closes it without a day.
    answer.reset();
    // The answer had to be cleared first, or the wait below would end at once on the day from the
    // first pick.
    QCoro::Task<> again = watch();
    ASSERT_TRUE(waitUntil([] { return shownCalendar() != nullptr; }));
    // Looked up anew, since the earlier pointer belongs to the calendar that has been closed.
    pressKeyThroughWindow(shownCalendar(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

TEST(PtBrDatePickerTest, ACalendarWithAHelpTextAndButtonsTakesTheDaySelectedWhenConfirmed) {
    QWidget host;
    host.resize(600, 500);
    host.show();
    const QDate initial = QDate::currentDate().addDays(-3);
    // The cancel text is left unset, so its button must show the default, "Cancelar".
    PtBrDatePickerOptions options;
    options.helpText = u"Selecione a data final"_s;
    options.confirmText = u"Aplicar"_s;

    std::optional<std::optional<QDate>> answer;
    auto watch = [&]() -> QCoro::Task<> {
        // Null first and last days ask for the default range.
        auto picking = pickDate(&host, initial, {}, {}, options);
        answer = co_await std::move(picking);
    };
    QCoro::Task<> running = watch();
    ASSERT_TRUE(waitUntil([] { return shownCalendar() != nullptr; }));
    // The help text and the buttons sit beside the calendar, not inside it, so the search starts
    // at its parent.
    QWidget *frame = shownCalendar()->parentWidget();
    auto *help = frame->findChild<QLabel *>(u"ptBrDatePickerHelp"_s);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->text(), u"Selecione a data final"_s);
    auto *cancel = frame->findChild<QPushButton *>(u"ptBrDatePickerCancel"_s);
    auto *confirm = frame->findChild<QPushButton *>(u"ptBrDatePickerConfirm"_s);
    ASSERT_TRUE(cancel && confirm);
    EXPECT_EQ(cancel->text(), u"Cancelar"_s);
    EXPECT_EQ(confirm->text(), u"Aplicar"_s);

    // A day on with the keyboard, then the confirm button.
    QCalendarWidget *calendar = shownCalendar();
    ASSERT_TRUE(waitUntil([calendar] { return calendar->hasFocus() || calendar->focusProxy()->hasFocus(); }));
    pressKeyThroughWindow(calendar, Qt::Key_Right);
    // The arrow key has only moved the selection; here the button, not Enter, hands over the
    // selected day.
    clickThroughWindow(confirm);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::optional<QDate>(initial.addDays(1)));

    // The cancel button closes it without a day.
    answer.reset();
    QCoro::Task<> again = watch();
    ASSERT_TRUE(waitUntil([] { return shownCalendar() != nullptr; }));
    clickThroughWindow(shownCalendar()->parentWidget()->findChild<QPushButton *>(u"ptBrDatePickerCancel"_s));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

namespace {

// Answers each calendar from a queue and keeps what each was offered.
class QueuedDatePicker final : public PtBrDatePicker {
public:
    QCoro::Task<std::optional<QDate>> pickDate(QWidget *, QDate first, QDate last, QDate initial,
                                               PtBrDatePickerOptions) override {
        // Recorded before answering, so a calendar that is closed without a day is counted as
        // well.
        calls.append({first, last, initial});
        // An empty queue answers like a closed calendar, so a call beyond the planned ones ends
        // quietly and shows up in the number of calls.
        std::optional<QDate> answer = answers.isEmpty() ? std::nullopt : answers.takeFirst();
        co_return answer;
    }
    // The fields follow the order of the arguments, which the braces in pickDate rely on.
    struct Call {
        QDate first, last, initial;
    };
    QList<std::optional<QDate>> answers;
    QList<Call> calls;
};

}  // namespace

// A range is two calendars in a row, the second depending on the first. The queued answers are
// taken in that order, and the recorded calls show what the second one was offered.
TEST(PtBrDatePickerTest, ARangeIsPickedStartFirstAndItsEndNeverBeforeIt) {
    FakeClock clock(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    ScopedClock installed(&clock);
    auto &picker = putInScope<PtBrDatePicker, QueuedDatePicker>();
    const QDate first(2020, 1, 1);
    const QDate last(2025, 3, 11);

    picker.answers = {QDate(2025, 3, 3), QDate(2025, 3, 5)};
    // The held end, 1 February, lies before the held start, 1 March, and before the start about to
    // be picked, so the second calendar cannot open on it.
    const std::optional<PickedDateRange> range =
        runTask(pickDateRange(nullptr, QDate(2025, 3, 1), QDate(2025, 2, 1), first, last));
    EXPECT_EQ(range, (PickedDateRange{QDate(2025, 3, 3), QDate(2025, 3, 5)}));
    // Must stop the test when a call is missing, since the lines below index both.
    ASSERT_EQ(picker.calls.size(), 2);
    EXPECT_EQ(picker.calls[0].first, first);
    EXPECT_EQ(picker.calls[0].initial, QDate(2025, 3, 1));
    // The end opens at the start (the held end lies before it) and offers no earlier day.
    EXPECT_EQ(picker.calls[1].first, QDate(2025, 3, 3));
    EXPECT_EQ(picker.calls[1].last, last);
    EXPECT_EQ(picker.calls[1].initial, QDate(2025, 3, 3));

    // Either calendar closed without a day leaves no range.
    picker.calls.clear();
    picker.answers = {std::nullopt};
    EXPECT_FALSE(runTask(pickDateRange(nullptr, QDate(2025, 3, 1), {}, first, last)));
    // With no start there is nothing to end, so the second calendar is not opened at all.
    EXPECT_EQ(picker.calls.size(), 1);
    picker.answers = {QDate(2025, 3, 3), std::nullopt};
    // A start picked before the end was given up is dropped; half a range is never answered.
    EXPECT_FALSE(runTask(pickDateRange(nullptr, QDate(2025, 3, 1), {}, first, last)));
}
