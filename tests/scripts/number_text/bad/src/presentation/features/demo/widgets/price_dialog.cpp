// Planted: a screen that reads and writes its numbers by hand.
#include <QLineEdit>
#include <QLocale>

double typedPrice(QLineEdit *field) {
    QString text = field->text();
    text.replace(',', '.');
    return text.toDouble();
}

double typedWeight(QLineEdit *field) { return field->text().trimmed().toDouble(); }

QString shownPrice(double value) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toCurrencyString(value); }

QString shownTotal(double value) { return QStringLiteral("R$ ") + QString::number(value, 'f', 2); }

// A comment that mentions replace(',', '.') is no finding.
/* Nor is a block comment: toCurrencyString( */
