// Planted: the other spellings of a comma swap.
#include <QString>

// The text is taken by value, so the swap in place leaves the caller's string alone: "2,5" is read
// as 2.5.
double rate(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text.toDouble();
}

double other(const QString &text) { return QString(text).replace(u',', u'.').toDouble(); }

double third(QString text) { return text.replace(QStringLiteral(","), QStringLiteral(".")).toDouble(); }

double fourth(QString text) { return text.replace(u","_s, u"."_s).toDouble(); }
