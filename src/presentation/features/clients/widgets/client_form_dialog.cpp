#include "presentation/features/clients/widgets/client_form_dialog.h"

namespace qv {

QCoro::Task<std::optional<QString>> openClientForm(QWidget *host, AppScope &scope, ClientFormHost form,
                                                   std::optional<ContactSummary> existing) {
    Q_UNUSED(host);
    Q_UNUSED(scope);
    Q_UNUSED(form);
    Q_UNUSED(existing);
    co_return std::nullopt;
}

}  // namespace qv
