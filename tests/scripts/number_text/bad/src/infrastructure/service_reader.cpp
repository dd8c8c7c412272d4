// A reader of the service's answers: below presentation/, outside the check.
#include <QString>

double serviceDecimal(QString text) { return text.replace(',', '.').toDouble(); }
