#include "presentation/features/clients/widgets/client_payee_assignment_flow.h"

namespace qv {

QCoro::Task<void> selectPayeeForClient(QWidget *context, AppScope &scope, ContactSummary client,
                                       std::function<QCoro::Task<void>()> reload) {
    Q_UNUSED(context);
    Q_UNUSED(scope);
    Q_UNUSED(client);
    Q_UNUSED(reload);
    co_return;
}

}  // namespace qv
