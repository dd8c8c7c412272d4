#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/state/client_payee_rules.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The payee picker of a client: a search over the service's payee list
// (every change of the text asks again, and only the newest search's answer
// is shown), the entry that removes the link and the matching payees.
// Answers none when cancelled, 0 for "Nenhum (remover vínculo)", else the
// chosen payee's number. `current` is highlighted.
QCoro::Task<std::optional<qint64>> showClientPayeePicker(QWidget *context, SalesLocalDataSource dataSource,
                                                         std::optional<qint64> current,
                                                         QString title = ClientPayeeTexts::kTitle);

}  // namespace qv
