/*
 * Checks the two functions behind the custom colour field: one turns typed text into a colour or
 * an error message, the other turns a seed back into text. Neither test opens a window or touches
 * a store.
 */
#include "presentation/features/settings/theme/state/theme_custom_color_rules.h"
#include "presentation/features/settings/theme/state/theme_customization_texts.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ThemeCustomColorRulesTest, TheFieldTakesEightHexDigitsOfEitherCase) {
    using ThemeRuleText = ThemeCustomizationTexts;
    struct Case {
        const char *text;
        std::optional<quint32> color;
        QString error;
    };
    const Case cases[] = {
        {"ff00e676", 0xFF00E676u, {}},
        {"  FF0057B8 ", 0xFF0057B8u, {}},       // trimmed first
        {"000057B8", 0x000057B8u, {}},          // the alpha as typed; the theme makes it opaque
        {"0057B8", std::nullopt, ThemeRuleText::kColorNeedsEight},
        {"", std::nullopt, ThemeRuleText::kColorNeedsEight},
        {"FF0057B80", std::nullopt, ThemeRuleText::kColorNeedsEight},
        {"FF0057BG", std::nullopt, ThemeRuleText::kColorInvalid},
        {"+F0057B8", std::nullopt, ThemeRuleText::kColorInvalid},  // a sign the number parser would take
        {"FF 057B8", std::nullopt, ThemeRuleText::kColorInvalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ThemeCustomColorCheck check = checkThemeCustomColor(QString::fromLatin1(c.text));
        EXPECT_EQ(check.color, c.color);
        EXPECT_EQ(check.error, c.error);
    }
}

TEST(ThemeCustomColorRulesTest, TheSeedShowsAsEightUpperCaseDigits) {
    // 0xAB has only two significant digits, so the text must be padded with leading zeros to reach
    // eight.
    EXPECT_EQ(themeSeedHexText(0xFF0057B8u), QStringLiteral("FF0057B8"));
    EXPECT_EQ(themeSeedHexText(0x000000ABu), QStringLiteral("000000AB"));
}
