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

// Texts of the form.
struct OfflinePurchaseFormTexts {
    static inline const QString materialLabel = QStringLiteral("Material");
    static inline const QString quantityLabel = QStringLiteral("Quantidade");
    static inline const QString unitPriceLabel = QStringLiteral("Valor unitario");
    static inline const QString materialRequired = QStringLiteral("Informe o material");
    static inline const QString quantityRequired = QStringLiteral("Informe a quantidade");
    static inline const QString unitPriceRequired = QStringLiteral("Informe o valor");
    static inline const QString invalidMaterial = QStringLiteral("Selecione um material valido.");
    static inline const QString invalidNumbers = QStringLiteral("Quantidade ou preco invalido.");
    static inline const QString noTablePriceRestricted = QStringLiteral(
        "Preço da tabela indisponível para este material. Não é permitido inserir com preço 0 no modo restrito.");
    static inline const QString editingHint = QStringLiteral("Editando item — confirme com Adicionar");
    static inline const QString panelHeading = QStringLiteral("Insercao");
};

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
    // The unit-price text read as a price (0 when it is blank or does not
    // read).
    double currentUnitPriceValue() const;
    // Whether the typed unit price may be used: false, with the price field's
    // message, for a text that is not blank and does not read as a price.
    // Always true in restricted mode, where no price is typed.
    bool checkTypedUnitPrice();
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
    QLabel *quantityLabel() const { return m_quantityLabel; }
    QLabel *materialError() const { return m_materialError; }
    QLabel *quantityError() const { return m_quantityError; }
    QLabel *unitPriceError() const { return m_unitPriceError; }
    QLabel *editingHint() const { return m_editingHint; }
    // The texts of a material's row in the suggestions: its code, unit and,
    // when shown, its table price, joined by " • ".
    QString materialOptionSubtitle(const OfflineMaterialRow &material) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // A validated line: new when lineId is none, else the edited line.
    void lineSubmitted(const qv::OfflineMaterialRow &material, double quantity, double unitPrice,
                       const std::optional<QString> &lineId);
    // Enter in the empty material field while canFinalize.
    void finalizeRequested();

private:
    void selectMaterial(const OfflineMaterialRow &material);
    void handleMaterialSubmitted(const QString &text);
    void onMaterialTextChanged(const QString &text);
    bool inputsEmpty() const;
    bool validate();
    // The price field's message for its text; none when it reads (or in
    // restricted mode, where no price is typed).
    std::optional<QString> unitPriceProblem() const;
    double materialRefPrice(const OfflineMaterialRow &material) const;
    QString formatCurrency(double value) const;
    void refreshQuantityLabel();
    void refreshEditingHint();
    void applyRestricted();
    void updateOverlayHeight();
    // Runs after the events of this moment, while the form lives.
    void afterFrame(std::function<void()> step);

    OfflinePurchaseFormConfig m_config;
    OfflineMaterialTypeahead *m_material = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_unitPrice = nullptr;
    QLabel *m_quantityLabel = nullptr;
    QWidget *m_unitPriceColumn = nullptr;
    QLabel *m_materialError = nullptr;
    QLabel *m_quantityError = nullptr;
    QLabel *m_unitPriceError = nullptr;
    QLabel *m_editingHint = nullptr;
    std::optional<QString> m_editingLineId;
    std::optional<OfflineMaterialRow> m_selectedMaterial;
};

// The bordered card of the offline purchase screen that holds the entry form,
// under the heading "Insercao".
class OfflineInsertionFormPanel : public QWidget {
    Q_OBJECT
public:
    explicit OfflineInsertionFormPanel(QWidget *child, QWidget *parent = nullptr);
};

}  // namespace qv
