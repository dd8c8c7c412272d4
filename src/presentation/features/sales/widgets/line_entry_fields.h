#pragma once

#include "domain/entities/material_item.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class QGridLayout;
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

// A line as a weighed line form hands it over: the material as it is saved,
// the numbers as read and the line being edited.
struct LineEntryRequest {
    QString material;
    double quantity = 0;
    double unitPrice = 0;
    std::optional<QString> lineId;  // the line being edited
    bool quantidadeManualSemBalanca = false;
};

// The fields a line form of the operation window is made of: the material with
// live suggestions, the quantity and a unit price, each with its error under
// it, on a grid the form may add columns to, and the card of the chosen
// material, which the form places. The quantity is either bound to the yard
// scale after the saved weighing mode (bound again when the mode or the entry
// style changes) or typed.
//
// A material chosen from a suggestion, the window's overlay or Enter is shown
// and kept as the chosen one, the focus goes to the quantity, the scale
// follows it and the form's price lookup runs; typing a text that no longer
// names it drops it. A price that arrives late is written through a claim
// taken when it was asked: only while no other material was chosen since and
// the field is as it was (not edited by the operator, nor changed otherwise).
// What makes a line valid, and what becomes of it, stays the form's.
class LineEntryFields : public QWidget {
    Q_OBJECT
public:
    enum class Quantity { scale, typed };

    // The fields' object names; an empty one leaves the field unnamed.
    struct Names {
        QString material;
        QString materialError;
        QString quantity;
        QString quantityError;
        QString price;
        QString priceError;
    };

    struct Config {
        Names names;
        Quantity quantity = Quantity::scale;
        // Above a typed quantity; the scale's field carries its own title.
        QString quantityLabel;
        QString priceLabel;
        // The price takes the money formatting while it is typed.
        bool currencyPrice = true;
        // Loading a line to edit puts the focus into the quantity when the
        // scale follows its material.
        bool editFocusesQuantity = false;
    };

    struct Errors {
        std::optional<QString> material;
        std::optional<QString> quantity;
        std::optional<QString> price;
    };

    struct Hooks {
        // The second line under a suggestion.
        std::function<QString(const MaterialItem &material)> subtitle;
        // A material was chosen and shown: the form's own price lookup.
        std::function<void(const MaterialItem &material)> lookUpPrice;
        // The form's validator: the errors of the three fields as typed.
        std::function<Errors()> validator;
        // Enter in the material field with no suggestion to take.
        std::function<void(const QString &text)> materialSubmitted;
        // Enter in the quantity; none moves on to the price.
        std::function<void()> quantitySubmitted;
        // A material the window's overlay chose; none applies it and tells the
        // window the material input is empty again.
        std::function<void(const MaterialItem &material)> windowMaterial;
    };

    // A price field as it was when its price was asked.
    struct PriceClaim {
        QPointer<QLineEdit> field;
        int material = 0;
        int edits = 0;
        QString text;
    };

    LineEntryFields(SalesController *controller, SalesMaterialHooks *windowHooks, Config config, Hooks hooks,
                    QWidget *parent = nullptr);
    ~LineEntryFields() override;

    // A material chosen from a suggestion, the window's overlay or Enter.
    void applyMaterial(const MaterialItem &material);
    // Searches the catalogue for a typed text at once: the material it names
    // is applied; none runs notFound.
    void resolveTypedMaterial(const QString &text, std::function<void()> notFound);
    // The active catalogue material a typed text means, from the catalogue
    // the window prepared for searching.
    std::optional<MaterialItem> findInCatalogue(const QString &text) const;

    // Fills the fields from a line to edit: any late price is dropped, the
    // scale starts a new capture, and in the scale-only mode the quantity
    // stays empty until the scale gives the weight of the catalogued material.
    void fill(const QString &material, double quantity, const QString &priceText,
              std::optional<MaterialItem> catalogued);
    // Empties the three fields, forgets the chosen material and any late
    // price, and stops following the scale.
    void emptyFields();
    // Drops a weighing still waiting for the scale's stable weight.
    void cancelWeighing();

    // Runs the form's validator and shows its errors; true when there is none.
    bool validate();
    void hideErrors();

    // Late prices: a claim taken when the price is asked, written only while
    // it holds. A form's own price field counts the operator's edits once it
    // is watched; the unit price here always is.
    PriceClaim claimPrice(QLineEdit *field) const;
    bool writePrice(const PriceClaim &claim, const QString &text);
    void watchPriceField(QLineEdit *field);

    // A person's Enter in the field runs submit; a reader's Enter does not.
    static void submitOnPersonsEnter(QLineEdit *field, std::function<void()> submit);

    void focusMaterialField();
    void focusQuantity();
    // The focus in the price, its text selected.
    void focusPrice();
    // Hides the price and its label: the line takes its price elsewhere.
    void setPriceShown(bool shown);

    // The trimmed material text.
    QString materialText() const;
    const std::optional<MaterialItem> &selectedMaterial() const { return m_selectedMaterial; }
    // The quantity came from the keyboard although the scale was bound.
    bool quantityTypedDespiteScale() const;
    bool scaleOnly() const;

    QGridLayout *grid() const { return m_grid; }
    MaterialLiveTypeahead *materialField() const { return m_material; }
    // The scale's field; none for a typed quantity.
    BalancaQuantityField *scaleQuantityField() const { return m_scaleQuantity; }
    QLineEdit *quantityEdit() const { return m_quantityEdit; }
    QLineEdit *priceField() const { return m_price; }
    QLabel *materialError() const { return m_materialError; }
    QLabel *quantityError() const { return m_quantityError; }
    QLabel *priceError() const { return m_priceError; }
    SelectedMaterialImageCard *imageCard() const { return m_imageCard; }
    BalancaQuantidadeHelper *balancaHelper() const { return m_balanca; }

private:
    void buildFields();
    void wire();
    void setSelectedMaterial(std::optional<MaterialItem> material);
    void handleMaterialChanged(const QString &text);
    void startScaleBinding();
    QCoro::Task<> bindScale(int binding);
    void releaseScale();
    void followScaleForSelectedMaterial();
    void stopScaleReading();
    QCoro::Task<> waitForStableWeight();
    QCoro::Task<> resolveMaterialInput(QString text, std::function<void()> notFound);

    QPointer<SalesController> m_controller;
    QPointer<SalesMaterialHooks> m_windowHooks;
    Config m_config;
    Hooks m_hooks;

    QGridLayout *m_grid = nullptr;
    MaterialLiveTypeahead *m_material = nullptr;
    BalancaQuantityField *m_scaleQuantity = nullptr;
    QLineEdit *m_quantityEdit = nullptr;
    QLineEdit *m_price = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_materialError = nullptr;
    QLabel *m_quantityError = nullptr;
    QLabel *m_priceError = nullptr;
    SelectedMaterialImageCard *m_imageCard = nullptr;
    BalancaQuantidadeHelper *m_balanca = nullptr;
    // The mode and style the scale is bound for, once read; counts the
    // bindings so that only the newest one goes on.
    std::optional<std::pair<int, int>> m_boundScaleMode;
    int m_scaleBindings = 0;
    MaterialLiveSearch *m_liveSearch = nullptr;

    std::optional<MaterialItem> m_selectedMaterial;
    // Counts the materials chosen (and the texts that dropped one), and the
    // operator's edits of each watched price field.
    int m_materialGeneration = 0;
    QHash<const QLineEdit *, int> m_priceEdits;
};

}  // namespace qv
