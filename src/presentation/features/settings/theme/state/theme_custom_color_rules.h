#pragma once

#include "utils/preferences/home_screen_preferences.h"

#include <QString>

#include <optional>

namespace qv {

// The seed as the colour field shows it: its 32-bit ARGB value in upper-case
// hexadecimal, zero-padded to eight digits.
QString themeSeedHexText(quint32 seed);

// The colour field's check. Trimmed, the text must be exactly eight
// characters and all of them hexadecimal digits (either case); the colour's
// alpha, red, green and blue are then the value's bytes from the highest.
struct ThemeCustomColorCheck {
    std::optional<quint32> color;
    // The message under the field when refused (empty when accepted).
    QString error;
};
ThemeCustomColorCheck checkThemeCustomColor(const QString &text);

// The label of a start screen ("Dashboard", "Operações", …).
QString appHomeScreenLabel(AppHomeScreen screen);

}  // namespace qv
