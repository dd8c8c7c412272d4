#include "presentation/features/supplies/widgets/nova_despesa_wizard_dialog.h"

namespace qv {

QCoro::Task<std::optional<bool>> NovaDespesaWizardDialog::show(QWidget *, QList<QJsonObject>, QList<QJsonObject>) {
    co_return std::nullopt;
}

}  // namespace qv
