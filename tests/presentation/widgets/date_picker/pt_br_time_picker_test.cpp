/*
 * Checks pickTime in two ways. The first test puts a scripted picker in scope, which records the
 * time it is opened with and hands back a preset answer, under a clock fixed at 9:41:37. The
 * second opens the dial over a host window and answers it by clicking, while a coroutine waits for
 * the result.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_time_picker.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/widgets/date_picker/pt_br_time_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Gives null while no visible route holds the dial, which makes it usable as a wait condition.
QTimeEdit *shownTimeDial() {
    for (QuarvDialogRoute *route : visibleRoutes()) {
        if (auto *edit = route->findChild<QTimeEdit *>(u"ptBrTimePicker"_s)) {
            return edit;
        }
    }
    return nullptr;
}

// Puts the default locale back however the test ends.
struct TimePickerDefaultLocale {
    // QLocale() copies the default in force at construction, so the guard has to be created before
    // setDefault is called.
    QLocale held = QLocale();
    ~TimePickerDefaultLocale() { QLocale::setDefault(held); }
};

}  // namespace

TEST(PtBrTimePickerTest, OpensAtTheGivenMinuteOrNowAndAnswersWithoutSeconds) {
    FakeClock clock(QDateTime(QDate(2025, 3, 10), QTime(9, 41, 37)));
    ScopedClock installed(&clock);
    auto &picker = putInScope<PtBrTimePicker, ScriptedTimePicker>();

    // Seconds are dropped both ways: 7:30:12 opens the picker at 7:30 and the answer 17:05:59
    // comes back as 17:05. The null time opens it at the clock's 9:41.
    picker.time = QTime(17, 5, 59);
    EXPECT_EQ(runTask(pickTime(nullptr, QTime(7, 30, 12))), std::optional<QTime>(QTime(17, 5)));
    EXPECT_EQ(runTask(pickTime(nullptr, QTime())), std::optional<QTime>(QTime(17, 5)));
    ASSERT_EQ(picker.shown.size(), 2);
    EXPECT_EQ(picker.shown.at(0), QTime(7, 30));
    EXPECT_EQ(picker.shown.at(1), QTime(9, 41));

    picker.time.reset();
    EXPECT_FALSE(runTask(pickTime(nullptr, QTime(8, 0))));
    // An invalid time from the picker counts as no answer, just like the empty optional above.
    picker.time = QTime();
    EXPECT_FALSE(runTask(pickTime(nullptr, QTime(8, 0))));
}

// An English default locale would show "5:05 PM"; the dial keeps the 24-hour
// reading, and OK takes what it shows while "Cancelar" takes nothing.
TEST(PtBrTimePickerTest, TheDialReadsTwentyFourHoursAndAnswersOkOrCancel) {
    TimePickerDefaultLocale restore;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QWidget host;
    host.resize(600, 500);
    host.show();

    // The outer optional tells whether the pick has ended, the inner one whether it gave a time.
    // Cancelling leaves an engaged outer value around an empty inner one.
    std::optional<std::optional<QTime>> answer;
    auto watch = [&]() -> QCoro::Task<> {
        auto picking = pickTime(&host, QTime(17, 5));
        answer = co_await std::move(picking);
    };
    QCoro::Task<> running = watch();
    ASSERT_TRUE(waitUntil([] { return shownTimeDial() != nullptr; }));
    QTimeEdit *dial = shownTimeDial();
    EXPECT_EQ(dial->text(), u"17:05"_s);
    dial->setTime(QTime(21, 30));
    auto *ok = dial->parentWidget()->findChild<QPushButton *>(u"ptBrTimePickerConfirm"_s);
    ASSERT_TRUE(ok);
    clickThroughWindow(ok);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::optional<QTime>(QTime(21, 30)));

    // Without this reset the wait after the cancel click would pass at once on the first round's
    // answer.
    answer.reset();
    QCoro::Task<> again = watch();
    ASSERT_TRUE(waitUntil([] { return shownTimeDial() != nullptr; }));
    auto *cancel = shownTimeDial()->parentWidget()->findChild<QPushButton *>(u"ptBrTimePickerCancel"_s);
    ASSERT_TRUE(cancel);
    clickThroughWindow(cancel);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}
