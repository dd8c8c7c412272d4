#pragma once

// The protective-equipment delivery report of the withdrawals history.
#include "domain/entities/company_profile.h"
#include "utils/pdf/epi_entregas_report_pdf.h"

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

// Builds the report of the sections and hands it to the print service under
// the suggested file name, the user choosing the printer. A closed printer
// choice is not a failure; every other failure (the faces, the layout, the
// job) reaches the caller.
QCoro::Task<> imprimirRelatorioEntregasEpi(QList<EpiEntregaColaboradorSecao> secoes, CompanyProfile empresa,
                                           QString periodoLabel);

}  // namespace qv
