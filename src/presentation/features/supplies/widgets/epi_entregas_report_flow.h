#pragma once

// The protective-equipment delivery report of the withdrawals history.
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcorotask.h>

class QWidget;

namespace qv {

// Prints the protective-equipment deliveries among `retiradas` (the
// withdrawals the history shows, after its filters, in its order) grouped by
// employee, for the period `periodoLabel` ("dd/MM/yyyy até dd/MM/yyyy", or
// "—"). Shows its own messages over `context`; completes when the document
// was handed to the print service or a message was shown.
QCoro::Task<> imprimirRelatorioEpi(QWidget *context, QList<QJsonObject> retiradas, QString periodoLabel);

}  // namespace qv
