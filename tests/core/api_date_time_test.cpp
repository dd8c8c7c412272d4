/*
 * Pins how date-times from the service are turned into QDateTime, whether they come as text, epoch
 * numbers, JSON values, variants or ready QDateTime values. Expected values are built with local()
 * or utc() and compared through expectSame, which looks at the kind of time as well as the
 * instant. The fixture holds the process in one zone while a test body runs, since what a local
 * value means depends on it. The last test sets the ISO reader's scan against its pattern form,
 * text by text.
 */
#include "pinned_time_zone.h"

#include "core/utils/api_date_time.h"

#include <QJsonValue>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

using namespace qv;

namespace {

// A fixed local zone: Sao Paulo, three hours behind UTC all year since 2019.
class ApiDateTimeTest : public ::testing::Test {
protected:
    // The zone has to be pinned before a test body calls local(): the case tables are built inside
    // the bodies, so their expected values already use it.
    void SetUp() override {
        m_zone.emplace();
    }
    // Destroying the pin here ends its hold with the test, before the next SetUp makes a new one.
    void TearDown() override {
        m_zone.reset();
    }

private:
    // Optional, so that the pin is made in SetUp and dropped in TearDown instead of living exactly
    // as long as the fixture object.
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

// The defaults give midnight, so local(2024, 5, 1, 7) is 07:00 sharp. The instant behind the
// fields depends on the zone in force at the call.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Same instant and same kind (local or UTC).
void expectSame(const std::optional<QDateTime> &got, const QDateTime &want, const std::string &what) {
    // A fatal failure in a helper returns from the helper only; it keeps the lines below from
    // reading an empty optional, and the calling test goes on.
    ASSERT_TRUE(got.has_value()) << what;
    // QDateTime's == compares instants alone: 13:20 UTC equals 10:20 in the yard. Without this
    // check a result left in the wrong kind would pass.
    EXPECT_EQ(got->timeSpec(), want.timeSpec()) << what;
    EXPECT_EQ(*got, want) << what << ": got " << got->toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(got->time(), want.time()) << what;
}

}  // namespace

// The form of the suffix decides the result. 10:20:30 with Z keeps its clock time, with -03:00 it
// becomes a local value, and with -0300 it stays in UTC as 13:20:30, the same instant as the colon
// form but of another kind. With +02:00, 23:30 is 21:30 UTC and so 18:30 in the yard.
TEST_F(ApiDateTimeTest, ReadsTexts) {
    struct Case {
        const char *text;
        // No value means that the text must be refused.
        std::optional<QDateTime> want;
    };
    const Case cases[] = {
        // A blank separator and a trailing Z both read as yard-local clock time.
        {"2024-05-01 10:20:30", local(2024, 5, 1, 10, 20, 30)},
        {"2024-05-01T10:20:30Z", local(2024, 5, 1, 10, 20, 30)},
        {"  2024-05-01 10:20:30.5Z  ", local(2024, 5, 1, 10, 20, 30, 500)},
        // An offset with a colon is converted to local time.
        {"2024-05-01T10:20:30-03:00", local(2024, 5, 1, 10, 20, 30)},
        {"2024-05-01T10:20:30+00:00", local(2024, 5, 1, 7, 20, 30)},
        {"2024-05-01 23:30:00+02:00", local(2024, 5, 1, 18, 30)},
        // An offset without a colon leaves the UTC instant.
        {"2024-05-01T10:20:30-0300", utc(2024, 5, 1, 13, 20, 30)},
        {"2024-05-01T10:20:30+01", utc(2024, 5, 1, 9, 20, 30)},
        // General ISO forms.
        {"2024-05-01", local(2024, 5, 1)},
        // Digits alone are an epoch number, even when they look like a basic-form date.
        {"20240501", QDateTime::fromSecsSinceEpoch(20240501, Qt::LocalTime)},
        {"20240501T102030", local(2024, 5, 1, 10, 20, 30)},
        {"2024-05-01T10:20", local(2024, 5, 1, 10, 20)},
        {"2024-05-01T10:20:30.123456", local(2024, 5, 1, 10, 20, 30, 123)},
        {"2024-05-01T10:20:30,7", local(2024, 5, 1, 10, 20, 30, 700)},
        // Unreadable.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"01/05/2024", std::nullopt},
        {"01/05/2024 10:20", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-02-30T10:00", std::nullopt},
        {"2024-05-01T25:00", std::nullopt},
        {"2024-05-01T10:20:30+03:00Z", std::nullopt},
        {"ontem", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto got = parseApiDateTime(QString::fromLatin1(c.text));
        if (!c.want) {
            // The streamed text is evaluated only when the expectation fails, that is when got
            // holds a value, so got-> never touches an empty optional.
            EXPECT_FALSE(got.has_value()) << c.text << " -> " << got->toString(Qt::ISODate).toStdString();
        } else {
            expectSame(got, *c.want, c.text);
        }
    }
}

// The size of the number picks its unit: 1714557600 is below the limit and counts as seconds,
// 1714557600000 is above it and counts as milliseconds, and both name the same instant.
TEST_F(ApiDateTimeTest, ReadsEpochNumbersAsSecondsUpToOneMillionMillion) {
    // 2024-05-01T10:00:00Z, 07:00 in the yard.
    const QDateTime instant = local(2024, 5, 1, 7, 0, 0);
    expectSame(parseApiDateTime(1714557600LL), instant, "ten digits");
    expectSame(parseApiDateTime(1714557600), instant, "ten digits as int");
    // The fraction goes before the number is scaled; if it were kept, the result would lie 900 ms
    // later.
    expectSame(parseApiDateTime(1714557600.9), instant, "fraction truncated");
    expectSame(parseApiDateTime(QStringLiteral("1714557600")), instant, "ten digits as text");
    expectSame(parseApiDateTime(QStringLiteral("+1714557600")), instant, "signed text");
    expectSame(parseApiDateTime(1714557600000LL), instant, "thirteen digits");
    expectSame(parseApiDateTime(QStringLiteral("1714557600000")), instant, "thirteen digits as text");
    expectSame(parseApiDateTime(QJsonValue(1714557600000.0)), instant, "JSON number");

    // The limit itself still counts as seconds and gives 10^15 ms, while one more counts as
    // milliseconds and gives 10^12 + 1. Larger input can therefore mean an earlier date.
    const auto boundary = parseApiDateTime(1'000'000'000'000LL);
    ASSERT_TRUE(boundary);
    EXPECT_EQ(boundary->toMSecsSinceEpoch(), 1'000'000'000'000'000LL);
    EXPECT_EQ(boundary->timeSpec(), Qt::LocalTime);
    // The sign plays no part in choosing the unit; the magnitude is what is compared.
    EXPECT_EQ(parseApiDateTime(-1'000'000'000'000LL)->toMSecsSinceEpoch(), -1'000'000'000'000'000LL);
    EXPECT_EQ(parseApiDateTime(1'000'000'000'001LL)->toMSecsSinceEpoch(), 1'000'000'000'001LL);
    EXPECT_EQ(parseApiDateTime(0)->toMSecsSinceEpoch(), 0);
}

// The furthest instants accepted are 8.64 * 10^15 ms either side of the epoch, both ends included.
// One step beyond throws, unlike unreadable text, which gives an empty result.
TEST_F(ApiDateTimeTest, RefusesEpochNumbersBeyondTheRange) {
    EXPECT_EQ(parseApiDateTime(8'640'000'000'000'000LL)->toMSecsSinceEpoch(), 8'640'000'000'000'000LL);
    EXPECT_EQ(parseApiDateTime(-8'640'000'000'000'000LL)->toMSecsSinceEpoch(), -8'640'000'000'000'000LL);
    EXPECT_THROW(parseApiDateTime(8'640'000'000'000'001LL), std::invalid_argument);
    EXPECT_THROW(parseApiDateTime(-8'640'000'000'000'001LL), std::invalid_argument);
    EXPECT_THROW(parseApiDateTime(QStringLiteral("8640000000000001")), std::invalid_argument);
    // Too long for a 64-bit integer, yet it must be reported as out of range and not pass for text
    // that is no number.
    EXPECT_THROW(parseApiDateTime(QStringLiteral("99999999999999999999999")), std::invalid_argument);
    EXPECT_THROW(parseApiDateTime(1e300), std::invalid_argument);
    // NaN answers false to every ordered comparison, so a plain "greater than the limit" test
    // would let it through.
    EXPECT_THROW(parseApiDateTime(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(parseApiDateTime(QVariant::fromValue(quint64(9'000'000'000'000'000'000ULL))),
                 std::invalid_argument);
}

// The readers of the service's answers take such a value as a date that does
// not read, and read the rest as parseApiDateTime does.
TEST_F(ApiDateTimeTest, TheAnswersReaderTakesAnEpochBeyondTheRangeAsNone) {
    // The same value makes parseApiDateTime throw; a caller of readApiDateTime needs no handler
    // for it.
    EXPECT_EQ(readApiDateTime(QJsonValue(1e300)), std::nullopt);
    EXPECT_EQ(readApiDateTime(QStringLiteral("99999999999999999999999")), std::nullopt);
    EXPECT_EQ(readApiDateTime(QJsonValue(QStringLiteral("2025-03-05 23:59:59"))),
              parseApiDateTime(QStringLiteral("2025-03-05 23:59:59")));
    EXPECT_EQ(readApiDateTime(QStringLiteral("")), std::nullopt);
}

TEST_F(ApiDateTimeTest, DateTimeValuesKeepTheirClockTime) {
    const QDateTime localValue = local(2024, 5, 1, 10, 20, 30, 456);
    expectSame(parseApiDateTime(localValue), localValue, "local unchanged");
    // Marked as UTC: same calendar fields, no conversion.
    expectSame(parseApiDateTime(utc(2024, 5, 1, 10, 20, 30, 456)), localValue, "UTC fields kept");
    // A fixed offset is an instant: converted.
    const QDateTime plusTwo(QDate(2024, 5, 1), QTime(12, 0), Qt::OffsetFromUTC, 7200);
    // 7200 seconds is +02:00, so 12:00 there is 10:00 UTC and 07:00 in the yard.
    expectSame(parseApiDateTime(plusTwo), local(2024, 5, 1, 7, 0), "offset converted");
    // A default-made QDateTime is invalid and reads as no value.
    EXPECT_FALSE(parseApiDateTime(QDateTime()).has_value());
}

// The wrapper must not change the outcome: text, numbers and dates inside a QJsonValue or QVariant
// follow the rules of the bare value. Null, undefined, a boolean and blank text give none, without
// throwing.
TEST_F(ApiDateTimeTest, ReadsJsonAndVariantValues) {
    EXPECT_FALSE(parseApiDateTime(QJsonValue()).has_value());
    EXPECT_FALSE(parseApiDateTime(QJsonValue(QJsonValue::Undefined)).has_value());
    EXPECT_FALSE(parseApiDateTime(QJsonValue(true)).has_value());
    EXPECT_FALSE(parseApiDateTime(QJsonValue(QStringLiteral(" "))).has_value());
    expectSame(parseApiDateTime(QJsonValue(QStringLiteral("2024-05-01T10:20:30Z"))),
               local(2024, 5, 1, 10, 20, 30), "JSON text");

    EXPECT_FALSE(parseApiDateTime(QVariant()).has_value());
    // A variant that has the string type but no content, a different case from the typeless one
    // above.
    EXPECT_FALSE(parseApiDateTime(QVariant(QMetaType::fromType<QString>())).has_value());
    expectSame(parseApiDateTime(QVariant(QStringLiteral("2024-05-01 10:20:30"))),
               local(2024, 5, 1, 10, 20, 30), "variant text");
    expectSame(parseApiDateTime(QVariant(qint64(1714557600))), local(2024, 5, 1, 7), "variant number");
    expectSame(parseApiDateTime(QVariant(utc(2024, 5, 1, 10, 20))), local(2024, 5, 1, 10, 20),
               "variant UTC date-time");
    // Two layers: the variant holds a JSON value, which holds the number.
    expectSame(parseApiDateTime(QVariant::fromValue(QJsonValue(1714557600.0))), local(2024, 5, 1, 7),
               "variant JSON value");
    // A date without a time becomes midnight in the yard.
    expectSame(parseApiDateTime(QVariant(QDate(2024, 5, 1))), local(2024, 5, 1), "variant date");
}

// The plain scan of the usual form and the general pattern answer alike, for
// the forms the scan reads, those it refuses and those it leaves to the pattern.
TEST_F(ApiDateTimeTest, TheScanOfTheUsualFormAnswersAsThePattern) {
    const char *texts[] = {
        "2025-03-10", "2025-03-10T14:30", "2025-03-10T14:30:05", "2025-03-10T14:30:05.1", "2025-03-10T14:30:05,25",
        "2025-03-10T14:30:05.123456", "2025-03-10T14:30:05Z", "2025-03-10T14:30:05z", "2025-03-10T14:30:05+02:00",
        "2025-03-10T14:30:05-0330", "2025-03-10T14:30:05-03", "2025-03-10T14:30+01:30", "2025-03-10T14:30:05.5-03:00",
        "2025-02-30", "2025-13-01T10:00", "2025-03-10T24:00", "2025-03-10T23:60", "2025-03-10T12:00:61",
        "2025-03-10T12:00:00+03:75", "2025-03-10T12:00:00+3:00", "2025-03-10T12:00:00+03:0", "2025-03-10T12:00:00.",
        "2025-03-10T1", "2025-03-10T14", "2025-03-10T14:3", "2025-03-10T14:30:0", "2025-03-10Z", "2025-03-10x",
        "20250310", "20250310T1430", "+2025-03-10", "12025-03-10", "2025-3-10", "2025-03-10T14:30:05Zx",
        "2025-03-10T14:30:05+02:00x", "0000-01-01", "2024-02-29T00:00", "2023-02-29T00:00", "2025-03-10T14:30:05 ",
        "2025-03-10T１4:30", "abcd-ef-gh",
    };
    for (const char *raw : texts) {
        // One of the texts holds a full-width digit, outside Latin-1, so the bytes must be decoded
        // as UTF-8.
        const QString text = QString::fromUtf8(raw);
        const std::optional<QDateTime> scanned = parseIso8601DateTime(text);
        const std::optional<QDateTime> byPattern = detail::parseIso8601DateTimeByPattern(text);
        // Stops at the first text that one reader takes and the other refuses. Past this line both
        // hold a value or neither does, so testing scanned alone is enough before reading both.
        ASSERT_EQ(scanned.has_value(), byPattern.has_value()) << raw;
        if (scanned) {
            EXPECT_EQ(scanned->timeSpec(), byPattern->timeSpec()) << raw;
            EXPECT_EQ(*scanned, *byPattern) << raw;
            EXPECT_EQ(scanned->time(), byPattern->time()) << raw;
        }
    }
    // Agreement alone would also hold if both readers were wrong in the same way, so these two
    // results are checked against fixed values.
    expectSame(parseIso8601DateTime(QStringLiteral("2025-03-10T14:30:05.123456")), local(2025, 3, 10, 14, 30, 5, 123),
               "fraction truncated to milliseconds");
    // Here an offset with a colon stays in UTC, 14:30:05 plus three hours; the turn to local time
    // seen in parseApiDateTime is not made at this level.
    expectSame(parseIso8601DateTime(QStringLiteral("2025-03-10T14:30:05-03:00")), utc(2025, 3, 10, 17, 30, 5),
               "an offset gives the UTC instant");
}
