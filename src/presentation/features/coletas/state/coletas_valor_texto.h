#pragma once

#include <QJsonValue>
#include <QString>

namespace qv {

// A value of the service as the collection screens show it: a text as it is,
// a number in its shortest exact form, "true"/"false", nothing for null, a
// missing key and lists or objects.
QString coletasValorTexto(const QJsonValue &value);

}  // namespace qv
