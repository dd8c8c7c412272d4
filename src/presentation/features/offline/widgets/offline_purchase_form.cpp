#include "presentation/features/offline/widgets/offline_purchase_form.h"

#include <QLineEdit>

namespace qv {

OfflinePurchaseForm::OfflinePurchaseForm(OfflinePurchaseFormConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {}

OfflinePurchaseForm::~OfflinePurchaseForm() = default;

void OfflinePurchaseForm::setMaterials(QList<OfflineMaterialRow> materials) { m_config.materials = std::move(materials); }
void OfflinePurchaseForm::setResolveUnitPrice(std::function<double(const OfflineMaterialRow &)> resolve) {
    m_config.resolveUnitPrice = std::move(resolve);
}
void OfflinePurchaseForm::setCurrencyFormat(std::function<QString(double)> format) {
    m_config.currencyFormat = std::move(format);
}
void OfflinePurchaseForm::setRestricted(bool restricted) { m_config.restricted = restricted; }
void OfflinePurchaseForm::setShowReferencePrice(bool show) { m_config.showReferencePrice = show; }
void OfflinePurchaseForm::setCanFinalize(bool canFinalize) { m_config.canFinalize = canFinalize; }
void OfflinePurchaseForm::submit() {}
std::optional<OfflineMaterialRow> OfflinePurchaseForm::resolveMaterial() const { return std::nullopt; }
double OfflinePurchaseForm::currentUnitPriceValue() const { return 0; }
void OfflinePurchaseForm::refreshUnitPriceFromTable() {}
void OfflinePurchaseForm::focusMaterialField() {}
void OfflinePurchaseForm::populateForEdit(const QString &, const OfflineMaterialRow &, double, double) {}
void OfflinePurchaseForm::clearForm() {}
QLineEdit *OfflinePurchaseForm::materialEdit() const { return nullptr; }

}  // namespace qv
