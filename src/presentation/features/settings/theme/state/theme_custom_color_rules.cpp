/*
 * Turns a seed colour into the text of the colour field and back, and names the start screens. The
 * check returns either a colour with an empty message or no colour with a message.
 */
#include "presentation/features/settings/theme/state/theme_custom_color_rules.h"

#include "presentation/features/settings/theme/state/theme_customization_texts.h"

namespace qv {

QString themeSeedHexText(quint32 seed) {
    return QStringLiteral("%1").arg(seed, 8, 16, QLatin1Char('0')).toUpper();
}

ThemeCustomColorCheck checkThemeCustomColor(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 8) {
        return {std::nullopt, ThemeCustomizationTexts::kColorNeedsEight};
    }
    // Needed although toUInt parses the text next: with base 16 that call also takes a 0x prefix,
    // so 0x12ABCD, eight characters long, would pass. Here its x is refused.
    for (const QChar c : trimmed) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex) {
            return {std::nullopt, ThemeCustomizationTexts::kColorInvalid};
        }
    }
    bool ok = false;
    const quint32 value = trimmed.toUInt(&ok, 16);
    if (!ok) {
        return {std::nullopt, ThemeCustomizationTexts::kColorInvalid};
    }
    return {value, QString()};
}

QString appHomeScreenLabel(AppHomeScreen screen) {
    switch (screen) {
    case AppHomeScreen::dashboard:
        return QStringLiteral("Dashboard");
    // Leaves the switch for the label after it, which also answers a value outside the enum.
    case AppHomeScreen::operacoes:
        break;
    case AppHomeScreen::pedidos:
        return QStringLiteral("Pedidos");
    case AppHomeScreen::balanceiro:
        return QStringLiteral("Balanceiro");
    case AppHomeScreen::financeiro:
        return QStringLiteral("Financeiro");
    }
    return QStringLiteral("Operações");
}

}  // namespace qv
