#pragma once

// The "Exportar Relatório Fiscal" action of the finance screen's "Hoje" tab.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace qv {

// Gathers today's purchases anew from the service and shows the fiscal
// report dialog; completes when the dialog is closed or the flow ends with a
// message (the tab keeps its button busy until then). A failed page ends it
// with "Falha ao carregar relatório fiscal. Tente novamente." and keeps
// nothing; a day cut at the gathering's limit asks before going on. Once the
// context is hidden or gone the flow stops at its next wait, silently. Never
// throws.
QCoro::Task<> exportarRelatorioFiscal(QWidget *context, SalesLocalDataSource client);

}  // namespace qv
