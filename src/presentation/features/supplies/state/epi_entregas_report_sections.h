#pragma once

// The protective-equipment deliveries among the withdrawals the history
// shows, grouped by employee for the delivery report.
#include "utils/pdf/epi_entregas_report_pdf.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace qv {

// Whether the withdrawal is a delivery to an employee: its `origem`, in text
// form, is exactly "EPI_FUNCIONARIO".
bool isEntregaEpi(const QJsonObject &retirada);

// A quantity as the service sent it: a number in its shortest form ("2",
// "2.5"; Qt's JSON keeps no trailing ".0"), a text as it is ("2.0", "2,50");
// "-" when absent or null.
QString quantidadeEntregaEpi(const QJsonValue &quantidade);

// One section per employee among the deliveries of `retiradas` (taken in the
// given order): the recipient, or "Não identificado" when there is none; the
// first non-empty badge seen for that name; the deliveries in the given order.
// Sections are sorted by name character code by character code (capitals
// before small letters). Empty when no withdrawal is a delivery.
QList<EpiEntregaColaboradorSecao> epiEntregasReportSecoes(const QList<QJsonObject> &retiradas);

}  // namespace qv
