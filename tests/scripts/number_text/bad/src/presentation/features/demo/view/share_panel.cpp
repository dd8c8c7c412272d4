// Planted: fractional numbers written into what a person reads, by hand.
#include <QLabel>
#include <QPainter>

// One decimal is kept, so 12.34 becomes "12.3%".
QString shareText(double share) { return QString::number(share, 'f', 1) + u'%'; }

QString elapsed(double seconds) { return QStringLiteral("Levou ") + QString::number(seconds, 'f', 1) + u"s"_s; }

// The 'g' format keeps six significant digits and drops trailing zeros: 2.5 stays "2.5", while
// 1234567 turns into "1.23457e+06".
void showWeight(QLabel *label, double kg) { label->setText(QString::number(kg, 'g', 6)); }

// QString::number writes a point in every locale, so 2.5 becomes "2,5".
QString commaByHand(double value) { return QString::number(value, 'f', 1).replace(u'.', u','); }

void drawShare(QPainter *painter, double share) {
    painter->drawText(QPointF(4, 4), QString::number(share, 'f', 1) + QLatin1Char('%'));
}
