#pragma once

#include "core_ui/theme/theme_controller.h"

#include <QColor>
#include <QString>

class QWidget;

namespace qv {

// The look of every offline screen: the dark monochrome theme on a black page,
// with thin light borders around cards.
class OfflineTheme {
public:
    // The card border's default colour: white at alpha 0x8C.
    static inline const QColor kCardBorderColor = QColor(255, 255, 255, 0x8C);
    static constexpr qreal kCardBorderWidth = 1.35;
    static constexpr qreal kCardRadius = 12;

    // The dark monochrome theme with page transitions kept.
    static ThemeData theme();
    static ThemeTextTheme textTheme();

    // A style sheet rule for selector: black fill, a border of the colour and
    // width, every corner rounded by radius.
    static QString cardBorder(const QString &selector, const QColor &borderColor = kCardBorderColor,
                              qreal radius = kCardRadius, qreal width = kCardBorderWidth);

    // The light text of the offline pages, its muted form for captions, the
    // colour of a field's error, all legible on the black page.
    static QColor textColor();
    static QColor mutedTextColor();
    static QColor errorColor();
    // A text field drawn as an underline in the offline colours.
    static QString fieldStyleSheet();

    // Puts the theme on a screen: one style sheet for the subtree gives every
    // colour (the text, the black page, the views, the fields and the
    // buttons). The palette is left alone: widgets that carry a style sheet
    // of their own keep the palette they were polished with, so the palette
    // cannot be what colours the page.
    static void apply(QWidget *screen);
    static QString pageStyleSheet();
};

}  // namespace qv
