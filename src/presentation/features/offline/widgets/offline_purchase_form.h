#pragma once

#include "offline/storage/offline_database_models.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace qv {

class OfflineMaterialTypeahead;

// What the offline purchase screen gives its entry form.
struct OfflinePurchaseFormConfig {
    // The device's materials, in the order the screen shows them.
    QList<OfflineMaterialRow> materials;
    // Money with the "R$" symbol; the Brazilian currency format when unset.
    std::function<QString(double)> currencyFormat;
    // The purchase price of a material under the selected supplier's table.
    std::function<double(const OfflineMaterialRow &material)> resolveUnitPrice;
    // No price is typed or shown: a line takes its table price.
    bool restricted = false;
    // Whether the material suggestions show the table price.
    bool showReferencePrice = true;
    // Whether Enter in the empty form asks for the finalize (the purchase
    // has lines and nothing else blocks it).
    bool canFinalize = false;
};

// The entry row of the offline purchase: a material field with live
// suggestions from the device's catalogue, the quantity and (unless the
// restricted mode is on) the unit price. It turns what the operator types or
// picks into a line and hands it over with lineSubmitted; it also loads a line
// for editing and tells the batch insertion its material and price.
class OfflinePurchaseForm : public QWidget {
    Q_OBJECT
public:
    explicit OfflinePurchaseForm(OfflinePurchaseFormConfig config = {}, QWidget *parent = nullptr);
    ~OfflinePurchaseForm() override;

    const OfflinePurchaseFormConfig &config() const { return m_config; }
    void setMaterials(QList<OfflineMaterialRow> materials);
    void setResolveUnitPrice(std::function<double(const OfflineMaterialRow &material)> resolve);
    void setCurrencyFormat(std::function<QString(double)> format);
    void setRestricted(bool restricted);
    void setShowReferencePrice(bool show);
    void setCanFinalize(bool canFinalize);

    // "Adicionar": validates the fields and hands the line over.
    void submit();
    // The picked material, else the one the typed text means.
    std::optional<OfflineMaterialRow> resolveMaterial() const;
    // The unit-price text read as a number (0 when it does not read).
    double currentUnitPriceValue() const;
    // Prices the picked material again from the table (after a supplier
    // change), over what was typed.
    void refreshUnitPriceFromTable();
    void focusMaterialField();
    void populateForEdit(const QString &lineId, const OfflineMaterialRow &material, double quantity,
                         double unitPrice);
    // Empties the three fields, forgets the edited line and the pick, and
    // puts the focus back into the material field.
    void clearForm();

    const std::optional<QString> &editingLineId() const { return m_editingLineId; }
    const std::optional<OfflineMaterialRow> &selectedMaterial() const { return m_selectedMaterial; }

    OfflineMaterialTypeahead *materialField() const { return m_material; }
    QLineEdit *materialEdit() const;
    QLineEdit *quantityField() const { return m_quantity; }
    QLineEdit *unitPriceField() const { return m_unitPrice; }

Q_SIGNALS:
    // A validated line: new when lineId is none, else the edited line.
    void lineSubmitted(const qv::OfflineMaterialRow &material, double quantity, double unitPrice,
                       const std::optional<QString> &lineId);
    // Enter in the empty material field while canFinalize.
    void finalizeRequested();

private:
    OfflinePurchaseFormConfig m_config;
    OfflineMaterialTypeahead *m_material = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_unitPrice = nullptr;
    QLabel *m_quantityLabel = nullptr;
    std::optional<QString> m_editingLineId;
    std::optional<OfflineMaterialRow> m_selectedMaterial;
};

}  // namespace qv
