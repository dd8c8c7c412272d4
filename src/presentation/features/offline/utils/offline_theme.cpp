#include "presentation/features/offline/utils/offline_theme.h"

#include <QWidget>

namespace qv {
namespace {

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

QString OfflineTheme::cardBorder(const QString &selector, const QColor &borderColor, qreal radius, qreal width) {
    return QStringLiteral("%1 { background: #000000; border: %2px solid %3; border-radius: %4px; }\n")
        .arg(selector, QString::number(width, 'f', 2), rgba(borderColor), QString::number(radius, 'f', 0));
}

void OfflineTheme::apply(QWidget *screen) {
    if (screen == nullptr) {
        return;
    }
    const ThemeData data = theme();
    QPalette palette = AppliedTheme::paletteFor(data);
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    screen->setPalette(palette);
    screen->setAutoFillBackground(true);
    screen->setStyleSheet(AppliedTheme::styleSheetFor(data) + screen->styleSheet());
}

}  // namespace qv
