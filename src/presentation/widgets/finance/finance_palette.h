#pragma once

#include "core_ui/theme/app_colors.h"

#include <QColor>
#include <QFont>

class QWidget;

namespace qv {

// The colours of the finance screens and of the screens styled like them: a
// fixed dark set, and in light themes colours taken from the theme.
struct FinancePalette {
    QColor background;
    QColor surface;
    QColor surfaceHigh;
    QColor border;
    QColor text;
    QColor textMuted;
    QColor accent;

    static FinancePalette dark();
    static FinancePalette fromTheme(const AppColors &theme);
    // The palette of the current theme (the context is where it is asked from).
    static FinancePalette of(const QWidget *context = nullptr);

    bool operator==(const FinancePalette &other) const = default;
};

// A font with the colour it is drawn in.
struct FinanceTextStyle {
    QFont font;
    QColor color;
};

struct FinanceDashboardTheme {
    // Section title: large title (22 px), extra bold, in the palette's text colour.
    static FinanceTextStyle tituloSecao(const QWidget *context = nullptr);
    // Section subtitle: medium body (14 px), in the palette's muted text colour.
    static FinanceTextStyle subtituloSecao(const QWidget *context = nullptr);
};

}  // namespace qv
