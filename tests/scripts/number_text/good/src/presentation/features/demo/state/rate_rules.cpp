// Clean: every number through the module.
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QLineEdit>

std::optional<double> typedRate(QLineEdit *field) { return readRate(field->text()).value(); }

QString shownTotal(qint64 cents) { return QStringLiteral("Total: ") + moneyText(cents); }

// A point for a comma the other way, in a date or a version, is no reading.
QString version(QString text) { return text.replace(u'.', u'-'); }

// "R$" inside a longer text is not money being formatted.
QString hint() { return QStringLiteral("Valor em R$ por kg"); }
