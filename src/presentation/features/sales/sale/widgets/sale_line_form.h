#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/sale_line.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace qv {

class BalancaQuantidadeHelper;
class BalancaQuantityField;
class MaterialLiveSearch;
class MaterialLiveTypeahead;
class SalesController;
class SalesMaterialHooks;
class SelectedMaterialImageCard;

// The entry row of the sale: a material field with live suggestions, the
// quantity bound to the yard scale and the unit price, which a chosen
// material takes from the client's sale table. It turns what the operator
// types, picks or weighs into a line and hands it to the save handler; it
// also fills itself from a line being edited. The form never changes the
// sale itself.
class SaleLineForm : public QWidget {
    Q_OBJECT
public:
    inline static const QString kMaterialRequired = QStringLiteral("Informe um valor");
    inline static const QString kQuantityRequired = QStringLiteral("Informe a quantidade");
    inline static const QString kPriceRequired = QStringLiteral("Informe o valor");

    struct SaveRequest {
        QString material;
        double quantity = 0;
        double unitPrice = 0;
        std::optional<QString> lineId;  // the line being edited
        bool quantidadeManualSemBalanca = false;
    };
    // True when the line was written; false keeps the fields as typed.
    using SaveHandler = std::function<QCoro::Task<bool>(SaveRequest request)>;

    SaleLineForm(SalesController *controller, SalesMaterialHooks *hooks, QWidget *parent = nullptr);
    ~SaleLineForm() override;

    void setSaveHandler(SaveHandler handler) { m_save = std::move(handler); }
    // Run by Enter in an empty material field while the sale has lines; none
    // while the sale cannot be finalized.
    void setFinalizeAction(std::function<void()> finalize) { m_finalize = std::move(finalize); }

    // "Adicionar" and Enter in the price: validates and hands the line over.
    void submit();
    // Fills the form from a line, to edit it.
    void populate(const SaleLine &line);
    void clear();
    void focusMaterialField();
    // The price field read as a number.
    double currentUnitPriceValue() const;
    // The trimmed material text.
    QString currentMaterialText() const;

    // A material chosen from a suggestion, the window's overlay or Enter.
    void applyMaterial(const MaterialItem &material);
    // Enter in the material field with no suggestion listed.
    void handleMaterialFieldSubmitted(const QString &text);

    // The active catalogue material a typed text means.
    std::optional<MaterialItem> findInCatalogue(const QString &text) const;

    const std::optional<QString> &editingId() const { return m_editingId; }
    const std::optional<MaterialItem> &selectedMaterial() const { return m_selectedMaterial; }

    MaterialLiveTypeahead *materialField() const { return m_material; }
    BalancaQuantityField *quantityField() const { return m_quantity; }
    QLineEdit *quantityEdit() const;
    QLineEdit *unitPriceField() const { return m_unitPrice; }
    QLabel *materialError() const { return m_materialError; }
    QLabel *quantityError() const { return m_quantityError; }
    QLabel *unitPriceError() const { return m_unitPriceError; }
    BalancaQuantidadeHelper *balancaHelper() const { return m_balanca; }

private:
    bool validate();
    void setSelectedMaterial(std::optional<MaterialItem> material);
    void handleMaterialChanged(const QString &text);
    void startScaleBinding();
    QCoro::Task<> bindScale(int binding);
    void releaseScale();
    void followScaleForSelectedMaterial();
    void stopLiveReading();
    void emptyFields();
    QString subtitleFor(const MaterialItem &material) const;

    QCoro::Task<> handOver(SaveRequest request);
    QCoro::Task<> fetchSalePrice(MaterialItem material, QString table, int generation, QString priceText);
    QCoro::Task<> resolveMaterialInput(QString text, bool afterShell);
    QCoro::Task<> waitForStableWeight();

    QPointer<SalesController> m_controller;
    QPointer<SalesMaterialHooks> m_hooks;
    SaveHandler m_save;
    std::function<void()> m_finalize;

    MaterialLiveTypeahead *m_material = nullptr;
    BalancaQuantityField *m_quantity = nullptr;
    QLineEdit *m_unitPrice = nullptr;
    QLabel *m_materialError = nullptr;
    QLabel *m_quantityError = nullptr;
    QLabel *m_unitPriceError = nullptr;
    SelectedMaterialImageCard *m_imageCard = nullptr;
    BalancaQuantidadeHelper *m_balanca = nullptr;
    std::optional<std::pair<int, int>> m_boundScaleMode;
    int m_scaleBindings = 0;
    MaterialLiveSearch *m_liveSearch = nullptr;

    std::optional<QString> m_editingId;
    std::optional<MaterialItem> m_selectedMaterial;
    // A sale price asked for is written only while the same material is
    // chosen and the price field still holds what it held at the request.
    int m_materialGeneration = 0;
};

}  // namespace qv
