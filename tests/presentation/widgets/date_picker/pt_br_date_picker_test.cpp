#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QCalendarWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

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
    FakeClock clock(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    ScopedClock installed(&clock);
    auto &picker = putInScope<PtBrDatePicker, ScriptedDatePicker>();

    struct Case {
        const char *name;
        QDate initial, first, last;
        QDate offeredFirst, offeredLast, shown;
    };
    const Case cases[] = {
        {"defaults", QDate(2025, 3, 1), {}, {}, QDate(2020, 1, 1), QDate(2026, 3, 10), QDate(2025, 3, 1)},
        {"no initial day opens today", {}, {}, {}, QDate(2020, 1, 1), QDate(2026, 3, 10), QDate(2025, 3, 10)},
        {"before 2020", QDate(2019, 6, 1), {}, {}, QDate(2020, 1, 1), QDate(2026, 3, 10), QDate(2020, 1, 1)},
        {"past the last day", QDate(2027, 1, 1), {}, {}, QDate(2020, 1, 1), QDate(2026, 3, 10), QDate(2026, 3, 10)},
        {"a narrower range", QDate(2025, 3, 20), QDate(2020, 1, 1), QDate(2025, 3, 11), QDate(2020, 1, 1),
         QDate(2025, 3, 11), QDate(2025, 3, 11)},
    };
    for (const Case &c : cases) {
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
    picker.date = QDate(2019, 12, 31);
    EXPECT_FALSE(runTask(pickDate(nullptr, QDate(2025, 3, 1))));
}

TEST(PtBrDatePickerTest, TheCalendarSpeaksPortugueseAndAnswersTheDayChosenWithTheKeyboard) {
    QWidget host;
    host.resize(600, 500);
    host.show();
    const QDate today = QDate::currentDate();
    const QDate initial = today.addDays(-3);

    std::optional<std::optional<QDate>> answer;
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
    QWidget *route = calendar->window();
    QTest::keyClick(route, Qt::Key_Right);
    QTest::keyClick(route, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::optional<QDate>(initial.addDays(1)));

    // Escape closes it without a day.
    answer.reset();
    QCoro::Task<> again = watch();
    ASSERT_TRUE(waitUntil([] { return shownCalendar() != nullptr; }));
    QTest::keyClick(shownCalendar()->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}
