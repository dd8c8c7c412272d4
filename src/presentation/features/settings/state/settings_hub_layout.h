#pragma once

namespace qv {

// The settings hub's cards flow in rows with this gap between cards and rows,
// inside a margin of the same size.
inline constexpr int kSettingsHubSpacing = 16;

// The width of every card for the width available inside the margins: three a
// row above 900 (a third less 12), two above 600 (half less 12), else one
// across the whole width.
constexpr int settingsHubCardWidth(int available) {
    if (available > 900) {
        return available / 3 - 12;
    }
    if (available > 600) {
        return available / 2 - 12;
    }
    return available;
}

}  // namespace qv
