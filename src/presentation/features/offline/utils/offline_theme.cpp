/*
 * Builds the colours and style sheets of the offline screens and puts them on a widget. theme()
 * takes the dark monochrome theme and makes its scaffold background black; the text colours derive
 * from it, so a change there reaches the page sheet and the field sheet alike. apply() is the
 * entry point for a screen: it marks the widget, then sets the page sheet in front of any sheet
 * the widget already has.
 */
#include "presentation/features/offline/utils/offline_theme.h"

#include <QWidget>

namespace qv {
namespace {

// Alpha is written as an integer from 0 to 255, not as a fraction: white at 0x8C gives "rgba(255,
// 255, 255, 140)".
QString rgba(const QColor &color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

}  // namespace

ThemeData OfflineTheme::theme() {
    ThemeData data = MonochromeTheme::resolve(Brightness::dark, false);
    data.scaffoldBackground = Qt::black;
    return data;
}

ThemeTextTheme OfflineTheme::textTheme() { return theme().text; }

// With the defaults and the selector "QFrame#box" the rule has a 1.35px border and a 12px radius.
// The four texts go into one arg() call, so a percent sign inside the selector is not taken for a
// placeholder.
QString OfflineTheme::cardBorder(const QString &selector, const QColor &borderColor, qreal radius, qreal width) {
    return QStringLiteral("%1 { background: #000000; border: %2px solid %3; border-radius: %4px; }\n")
        .arg(selector, QString::number(width, 'f', 2), rgba(borderColor), QString::number(radius, 'f', 0));
}

QColor OfflineTheme::textColor() { return theme().colors.onSurface; }

QColor OfflineTheme::mutedTextColor() {
    QColor muted = textColor();
    muted.setAlphaF(0.70f);
    return muted;
}

QColor OfflineTheme::errorColor() { return {0xEF, 0x53, 0x50}; }

QString OfflineTheme::fieldStyleSheet() {
    // A focused field in error matches both the focus rule and the error rule, which weigh the
    // same; the last rule, more specific than either, gives it the 2px line in the error colour.
    // The error state is the dynamic property "error" with the value true.
    return QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; border-bottom: 1px solid %2; }"
                          "QLineEdit:focus { border-bottom: 2px solid %1; }"
                          "QLineEdit[error=\"true\"] { border-bottom: 1px solid %3; }"
                          "QLineEdit[error=\"true\"]:focus { border-bottom: 2px solid %3; }")
        .arg(rgba(textColor()), rgba(kCardBorderColor), rgba(errorColor()));
}

QString OfflineTheme::pageStyleSheet() {
    const QString text = rgba(textColor());
    QColor disabled = textColor();
    disabled.setAlphaF(0.38f);
    // The page's own rules first: the theme's rules after them win where
    // they say the same of a control.
    QString sheet =
        QStringLiteral("QWidget { color: %1; selection-color: #000000; selection-background-color: %1; }\n"
                       "QWidget:disabled { color: %2; }\n"
                       "*[qvOfflinePage=\"true\"] { background: #000000; }\n"
                       "QAbstractScrollArea, QAbstractItemView, QLineEdit, QPlainTextEdit, QTextEdit, "
                       "QAbstractSpinBox, QComboBox, QCheckBox, QRadioButton { background-color: #000000; }\n"
                       // A scroll area fills the widget it scrolls with its palette's window colour.
                       "QAbstractScrollArea > QWidget#qt_scrollarea_viewport > QWidget { background-color: #000000; }\n"
                       "QPushButton { background-color: #000000; border: 1px solid %3; border-radius: 8px; "
                       "padding: 6px 12px; }\n"
                       "QPushButton:hover, QPushButton:focus { border-color: %1; }\n"
                       "QPushButton:disabled { border-color: %2; }\n"
                       "QPushButton[offlineFilled=\"true\"] { background-color: %1; color: #000000; border: none; }\n"
                       "QPushButton[offlineFilled=\"true\"]:disabled { background-color: %2; color: #000000; }\n"
                       "QProgressBar { background-color: #000000; border: 1px solid %3; border-radius: 4px; }\n"
                       // The title bars' light icons stay on a dark ground when pointed at.
                       "QToolButton { background-color: transparent; border: 1px solid transparent; "
                       "border-radius: 8px; }\n"
                       "QToolButton:hover, QToolButton:focus, QToolButton:pressed { background-color: #000000; "
                       "border-color: %1; }\n")
            .arg(text, rgba(disabled), rgba(kCardBorderColor));
    // Appended last on purpose: between selectors of equal weight, Qt lets the later rule win.
    sheet += AppliedTheme::styleSheetFor(theme());
    return sheet;
}

void OfflineTheme::apply(QWidget *screen) {
    if (screen == nullptr) {
        return;
    }
    // The page sheet finds its black page through this property, so it is set before the sheet is.
    // A plain QWidget subclass paints a style sheet background only with WA_StyledBackground.
    screen->setProperty("qvOfflinePage", true);
    screen->setAttribute(Qt::WA_StyledBackground, true);
    // The screen's own sheet comes second, so its rules win over the page's where both weigh the
    // same.
    screen->setStyleSheet(pageStyleSheet() + screen->styleSheet());
    // Colours read from the screen while it is being built are the page's.
    screen->ensurePolished();
}

}  // namespace qv
