/*
 * Picks the finance colours from the application's current theme: the fixed set when it is dark,
 * otherwise the theme's own colours. The text styles take their colour through the same path, so
 * fonts and fills agree. Nothing is cached; a caller that stores a palette must ask again after a
 * theme change.
 */
#include "presentation/widgets/finance/finance_palette.h"

#include "presentation/widgets/paint/text_style.h"

#include <QApplication>

namespace qv {
namespace {

// The value is 0xAARRGGBB; fromRgba keeps the alpha, which QColor's QRgb constructor ignores.
QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}

}  // namespace

FinancePalette FinancePalette::dark() {
    return FinancePalette{
        .background = argb(0xFF10122B),
        .surface = argb(0xFF1B1E3D),
        .surfaceHigh = argb(0xFF242850),
        .border = argb(0xFF2D3258),
        .text = argb(0xFFFFFFFF),
        .textMuted = argb(0xFFB0B8D4),
        .accent = argb(0xFF4FACFE),
    };
}

FinancePalette FinancePalette::fromTheme(const AppColors &theme) {
    if (theme.isDark) {
        return dark();
    }
    // A theme may leave two of these colours unset; they fall back to surface and onSurface.
    return FinancePalette{
        .background = argb(0xFFF3F5FB),
        .surface = theme.surface,
        .surfaceHigh = theme.surfaceContainerHighest.isValid() ? theme.surfaceContainerHighest : theme.surface,
        .border = theme.outlineVariant,
        .text = theme.onSurface,
        .textMuted = theme.onSurfaceVariant.isValid() ? theme.onSurfaceVariant : theme.onSurface,
        .accent = theme.primary,
    };
}

// The widget is ignored, so null gives the same palette.
FinancePalette FinancePalette::of(const QWidget *) {
    return fromTheme(AppColors::current());
}

FinanceTextStyle FinanceDashboardTheme::tituloSecao(const QWidget *context) {
    return {pixelFont(22, QFont::ExtraBold), FinancePalette::of(context).text};
}

FinanceTextStyle FinanceDashboardTheme::subtituloSecao(const QWidget *context) {
    return {pixelFont(14, QFont::Normal), FinancePalette::of(context).textMuted};
}

}  // namespace qv
