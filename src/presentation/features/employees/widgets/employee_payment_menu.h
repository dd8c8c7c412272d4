#pragma once

#include "domain/entities/employee_payment_entry.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

// "Ações do pagamento" over one recorded payment: "Editar pagamento" opens the
// edit dialog (starting with `observacao`), "Excluir pagamento" deletes at once.
// An entry without id can be neither ("Não disponível"); a refused delete says
// "Falha ao excluir pagamento.". True when the payment was changed or deleted,
// so the caller reloads its list; false otherwise, also once `context` is gone.
QCoro::Task<bool> runEmployeePaymentMenu(QWidget *context, SalesLocalDataSource client, EmployeePaymentEntry entry,
                                         QuarvActionMenuOptions options, QString observacao = {});

}  // namespace qv
