/*
 * Checks how values from the service's JSON text turn into text, integers, ids and lenient
 * figures. The tests walk tables of cases, and most of the values go through parsed(), so a number
 * has the form Qt's own parser gives it rather than one chosen in C++. The strict readers answer
 * std::nullopt for what they cannot take, while the lenient ones answer 0. Undefined has no
 * spelling in JSON, so it is built directly where it is tested.
 */
#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;

namespace {

// A value as the service's JSON text writes it.
QJsonValue parsed(const char *json) {
    // The text is wrapped in an array and element 0 taken back, so a bare scalar needs no document
    // of its own: null is parsed as [null].
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    EXPECT_TRUE(doc.isArray()) << json;
    return doc.array().at(0);
}

}  // namespace

TEST(JsonValuesTest, TextFormFollowsTheRuleEachReaderNames) {
    const JsonTextOptions plain;
    const JsonTextOptions trimmed{.trim = true};
    // Seventeen digits bring out the binary value, so 0.1 is written 0.10000000000000001, while
    // six cut 3.14159265 to 3.14159.
    const JsonTextOptions seventeen{.realPrecision = 17};
    const JsonTextOptions six{.realPrecision = 6};
    const struct {
        const char *json;
        JsonTextOptions options;
        const char *text;
    } cases[] = {
        {R"(" a ")", plain, " a "},
        {R"(" a ")", trimmed, "a"},
        {"null", plain, ""},
        {"true", plain, "true"},
        {"false", trimmed, "false"},
        {"12", plain, "12"},
        {"12.0", plain, "12"},
        {"-7", plain, "-7"},
        {"9007199254740993", plain, "9007199254740993"},
        {"12.5", plain, "12.5"},
        {"0.1", seventeen, "0.10000000000000001"},
        {"3.14159265", six, "3.14159"},
        {"3.14159265", plain, "3.14159265"},
        {"1e20", plain, "1e+20"},
        {"[1, \"a\"]", plain, "[1,\"a\"]"},
        {"{\"k\": 2}", trimmed, "{\"k\":2}"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(jsonText(parsed(c.json), c.options), QString::fromUtf8(c.text)) << c.json;
    }
    EXPECT_EQ(jsonText(QJsonValue(QJsonValue::Undefined)), QString());
    EXPECT_EQ(jsonTextForm(parsed("12.5")), QStringLiteral("12.5"));
}

TEST(JsonValuesTest, NumbersBecomeIntegersOnlyWhenTheyFit) {
    // 2^63 is exact as a double and one above the largest qint64. So -kTwo63 still fits and kTwo63
    // does not, a border that a check against the largest qint64 turned into a double would blur,
    // since that rounds up to 2^63.
    constexpr double kTwo63 = 9223372036854775808.0;
    const struct {
        double value;
        std::optional<qint64> integer;
    } cases[] = {
        {0.0, 0},
        {42.9, 42},
        {-42.9, -42},
        {-0.5, 0},
        {-kTwo63, std::numeric_limits<qint64>::min()},
        {kTwo63, std::nullopt},
        {-kTwo63 * 2, std::nullopt},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(truncatedInteger(c.value), c.integer) << c.value;
        EXPECT_EQ(jsonInteger(QJsonValue(c.value)), c.integer) << c.value;
    }
    // A whole number is taken exactly as written, beyond a real's precision too.
    EXPECT_EQ(jsonInteger(parsed("9007199254740993")), 9007199254740993LL);
    // A quoted number is a string here and gives nothing, though jsonIdFromText() reads it.
    EXPECT_EQ(jsonInteger(parsed("\"12\"")), std::nullopt);
    EXPECT_EQ(jsonInteger(parsed("null")), std::nullopt);
}

TEST(JsonValuesTest, IdsAreReadFromTheirTextForm) {
    const struct {
        const char *json;
        std::optional<qint64> id;
    } cases[] = {
        {"12", 12},          {"\" 12 \"", 12},   {"12.0", 12},          {"-3", -3},
        {"4.5", std::nullopt}, {"\"12a\"", std::nullopt}, {"\"\"", std::nullopt}, {"null", std::nullopt},
        {"true", std::nullopt}, {"[1]", std::nullopt},
    };
    for (const auto &c : cases) {
        // 12.0 passes because its text form is 12. 4.5 keeps its point and is refused, where
        // jsonInteger() would cut the fraction off.
        EXPECT_EQ(jsonIdFromText(parsed(c.json)), c.id) << c.json;
    }
    EXPECT_EQ(jsonIdFromText(QJsonValue(QJsonValue::Undefined)), std::nullopt);
}

TEST(JsonValuesTest, AnalyticsFiguresAreReadLeniently) {
    const struct {
        const char *json;
        qint64 count;
        double figure;
    } cases[] = {
        {"3.9", 3, 3.9},     {"\" 7 \"", 7, 7},     {"\"12.5\"", 0, 12.5}, {"\"12,5\"", 0, 0},
        {"-2", -2, -2},      {"null", 0, 0},        {"true", 0, 0},        {"\"abc\"", 0, 0},
        {"\"inf\"", 0, 0},  // a text that reads as infinite is no figure
    };
    for (const auto &c : cases) {
        // The two readings part on the string "12.5": it is a figure but no whole number, so the
        // count is 0. The JSON number 3.9 is cut to 3 instead.
        EXPECT_EQ(jsonLenientInteger(parsed(c.json)), c.count) << c.json;
        EXPECT_DOUBLE_EQ(jsonLenientReal(parsed(c.json)), c.figure) << c.json;
    }
    EXPECT_EQ(jsonLenientInteger(QJsonValue(QJsonValue::Undefined)), 0);
}
