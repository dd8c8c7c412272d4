/*
 * Asks the shared confirmation dialog for a yes or no before a deletion, with the button text
 * fixed to "Excluir" and the destructive option set, and returns its answer unchanged.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_destructive_confirm_flow.h"

#include "presentation/widgets/dialog/confirm_action_dialog.h"

namespace qv {

QCoro::Task<bool> confirmarAcaoDestrutivaCacambas(QWidget *context, QString message, QString title) {
    QuarvConfirmActionOptions options;
    options.destructive = true;
    auto asking = showConfirmActionDialog(context, std::move(title), std::move(message), QStringLiteral("Excluir"),
                                          std::move(options));
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

}  // namespace qv
