#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/sales/widgets/line_entry_fields.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;

namespace qv {

class BalancaQuantidadeHelper;
class BalancaQuantityField;
class MaterialLiveTypeahead;
class SalesController;
class SalesMaterialHooks;

// The entry row of an operation whose quantity the yard scale weighs, the
// purchase's and the sale's: its line entry fields, the line being edited and
// what Enter in the empty form finalizes. Each form builds the fields with its
// own price lookup and validator and keeps how it hands its lines over and
// fills itself from one.
class WeighedLineForm : public QWidget {
    Q_OBJECT
public:
    using SaveRequest = LineEntryRequest;

    ~WeighedLineForm() override;

    // Run by Enter in the empty material field (when the form allows it);
    // none while the operation cannot be finalized.
    void setFinalizeAction(std::function<void()> finalize) { m_finalize = std::move(finalize); }

    void focusMaterialField();
    // The price field read as a unit price; 0 when it does not read.
    double currentUnitPriceValue() const;
    // The trimmed material text.
    QString currentMaterialText() const;

    // A material chosen from a suggestion, the window's overlay or Enter.
    void applyMaterial(const MaterialItem &material);
    // The active catalogue material a typed text means, from the catalogue
    // the window prepared for searching.
    std::optional<MaterialItem> findInCatalogue(const QString &text) const;

    const std::optional<QString> &editingId() const { return m_editingId; }
    const std::optional<MaterialItem> &selectedMaterial() const;

    MaterialLiveTypeahead *materialField() const;
    BalancaQuantityField *quantityField() const;
    QLineEdit *quantityEdit() const;
    QLineEdit *unitPriceField() const;
    QLabel *materialError() const;
    QLabel *quantityError() const;
    QLabel *unitPriceError() const;
    BalancaQuantidadeHelper *balancaHelper() const;

protected:
    WeighedLineForm(SalesController *controller, SalesMaterialHooks *hooks, QWidget *parent);

    // Lays the form's fields out as its one child.
    void embed(LineEntryFields *fields);
    // Runs the finalize action, when there is one.
    void finalize();
    // The request for the fields as typed.
    SaveRequest requestAsTyped(QString material, double unitPrice) const;

    QPointer<SalesController> m_controller;
    QPointer<SalesMaterialHooks> m_hooks;
    LineEntryFields *m_fields = nullptr;
    std::optional<QString> m_editingId;

private:
    std::function<void()> m_finalize;
};

}  // namespace qv
