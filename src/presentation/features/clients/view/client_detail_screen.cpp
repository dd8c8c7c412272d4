#include "presentation/features/clients/view/client_detail_screen.h"

namespace qv {

QCoro::Task<void> openClientDetailScreen(QWidget *context, AppScope &scope, ContactSummary client,
                                         ClientDetailMainTab initialTab,
                                         std::function<QCoro::Task<void>()> onClientsReload,
                                         std::function<QCoro::Task<void>(QWidget *host, ContactSummary client)> onEditClient) {
    Q_UNUSED(context);
    Q_UNUSED(scope);
    Q_UNUSED(client);
    Q_UNUSED(initialTab);
    Q_UNUSED(onClientsReload);
    Q_UNUSED(onEditClient);
    co_return;
}

}  // namespace qv
