#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/sale_line.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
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

inline const QString kRestrictedNoTablePrice = QStringLiteral(
    "Preço da tabela indisponível para este material. Não é permitido gravar preço 0 no modo restrito.");
constexpr std::chrono::milliseconds kRestrictedNoTablePriceDuration{4000};

// The entry row of the purchase: a material field with live suggestions, the
// quantity bound to the yard scale and the unit price. It turns what the
// operator types, picks or weighs into a line and hands it to the save
// handler; it also fills itself from a line being edited. In the restricted
// purchase mode the price field is absent and a line takes its material's
// table price.
class PurchaseLineForm : public QWidget {
    Q_OBJECT
public:
    // What the operator's rights allow.
    struct Rights {
        bool canEditPrice = true;
        bool restrictedMode = false;
        bool showSuggestionPrice = true;
    };
    // The rights of the signed-in user.
    static Rights rightsOfSignedInUser();

    struct SaveRequest {
        QString material;
        double quantity = 0;
        double unitPrice = 0;
        std::optional<QString> lineId;  // the line being edited
        bool quantidadeManualSemBalanca = false;
    };
    using SaveHandler = std::function<void(const SaveRequest &request)>;

    PurchaseLineForm(SalesController *controller, SalesMaterialHooks *hooks, Rights rights,
                     QWidget *parent = nullptr);
    ~PurchaseLineForm() override;

    void setSaveHandler(SaveHandler handler) { m_save = std::move(handler); }
    // Asked before a line is handed over; true holds it back with the fields
    // as typed (the owner says why).
    void setSubmitHold(std::function<bool()> hold) { m_hold = std::move(hold); }
    // Run by Enter in an empty form; none while the purchase cannot be finalized.
    void setFinalizeAction(std::function<void()> finalize) { m_finalize = std::move(finalize); }

    // "Adicionar": validates the fields and hands the line over.
    void submit();
    // Fills the form from a line, to edit it.
    void populate(const PurchaseLine &line);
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

    // The active catalogue material a typed text means, from the catalogue
    // the window prepared for searching.
    std::optional<MaterialItem> findInCatalogue(const QString &text) const;

    const Rights &rights() const { return m_rights; }
    const std::optional<QString> &editingId() const { return m_editingId; }
    const std::optional<MaterialItem> &selectedMaterial() const { return m_selectedMaterial; }

    MaterialLiveTypeahead *materialField() const { return m_material; }
    BalancaQuantityField *quantityField() const { return m_quantity; }
    QLineEdit *quantityEdit() const;
    QLineEdit *unitPriceField() const { return m_unitPrice; }
    QAbstractButton *addButton() const { return m_addButton; }
    QLabel *materialError() const { return m_materialError; }
    QLabel *quantityError() const { return m_quantityError; }
    QLabel *unitPriceError() const { return m_unitPriceError; }
    BalancaQuantidadeHelper *balancaHelper() const { return m_balanca; }
    SelectedMaterialImageCard *imageCard() const { return m_imageCard; }

private:
    bool validate();
    void setSelectedMaterial(std::optional<MaterialItem> material);
    void handleMaterialChanged(const QString &text);
    // Binds the quantity to the scale after the saved weighing mode, once the
    // settings are loaded, and again whenever the mode or the entry style
    // changes.
    void startScaleBinding();
    QCoro::Task<> bindScale(int binding);
    void releaseScale();
    void followScaleForSelectedMaterial();
    void afterMaterialChosen();
    void requestTablePrice(const MaterialItem &material);
    void stopLiveReading();
    void emptyFields();
    QString subtitleFor(const MaterialItem &material) const;

    QCoro::Task<> fetchTablePrice(MaterialItem material, QString table, int generation, int priceEdits);
    QCoro::Task<> resolveMaterialInput(QString text);
    QCoro::Task<> waitForStableWeight();

    QPointer<SalesController> m_controller;
    QPointer<SalesMaterialHooks> m_hooks;
    Rights m_rights;
    SaveHandler m_save;
    std::function<bool()> m_hold;
    std::function<void()> m_finalize;

    MaterialLiveTypeahead *m_material = nullptr;
    BalancaQuantityField *m_quantity = nullptr;
    QLineEdit *m_unitPrice = nullptr;
    QAbstractButton *m_addButton = nullptr;
    QLabel *m_materialError = nullptr;
    QLabel *m_quantityError = nullptr;
    QLabel *m_unitPriceError = nullptr;
    SelectedMaterialImageCard *m_imageCard = nullptr;
    BalancaQuantidadeHelper *m_balanca = nullptr;
    // The mode and style the scale is bound for, once read; counts the
    // bindings so that only the newest one goes on.
    std::optional<std::pair<int, int>> m_boundScaleMode;
    int m_scaleBindings = 0;
    MaterialLiveSearch *m_liveSearch = nullptr;

    std::optional<QString> m_editingId;
    std::optional<MaterialItem> m_selectedMaterial;
    // A table price asked for is applied only while no newer material was
    // chosen and the operator has not typed a price since the request.
    int m_materialGeneration = 0;
    int m_priceEdits = 0;
};

}  // namespace qv
