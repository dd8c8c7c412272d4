#include "presentation/features/offline/utils/offline_theme.h"

#include <QWidget>

namespace qv {

ThemeData OfflineTheme::theme() { return MonochromeTheme::resolve(Brightness::dark, false); }

ThemeTextTheme OfflineTheme::textTheme() { return theme().text; }

QString OfflineTheme::cardBorder(const QString &selector, const QColor &, qreal, qreal) { return selector + QStringLiteral(" {}"); }

void OfflineTheme::apply(QWidget *) {}

}  // namespace qv
