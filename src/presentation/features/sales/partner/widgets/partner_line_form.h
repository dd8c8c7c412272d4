#pragma once

#include "domain/entities/sale_line.h"
#include "presentation/features/sales/widgets/line_entry_fields.h"

class QAbstractButton;

namespace qv {

// The entry row of the partner operation: a material with live suggestions,
// the quantity (always typed: a partner deal has no scale), the unit price it
// was bought for and the one it sells for. It carries the operation's
// buttons and hands each line to the section, which decides whether the
// material is one of the catalogue. Choosing a material fills both prices
// from the active purchase table; a price that arrives after the operator
// typed in that field, or after another material was chosen, is dropped.
class PartnerLineForm : public QWidget {
    Q_OBJECT
public:
    static inline const QString kAddTitle = QStringLiteral("Adicionar item de sociedade");
    static inline const QString kEditTitle = QStringLiteral("Editar item de sociedade");
    static inline const QString kMaterialRequired = QStringLiteral("Informe um valor");
    static inline const QString kQuantityRequired = QStringLiteral("Informe a quantidade");
    static inline const QString kPurchaseRequired = QStringLiteral("Informe o valor de compra");
    static inline const QString kSaleRequired = QStringLiteral("Informe o valor de venda");

    struct SubmitRequest {
        QString material;  // trimmed, as typed
        double quantity = 0;
        double purchaseUnitPrice = 0;
        double saleUnitPrice = 0;
        std::optional<QString> lineId;  // the line being edited
    };
    // True when the line was taken; false leaves the form as it was.
    using SubmitHandler = std::function<bool(const SubmitRequest &request)>;

    struct Actions {
        std::function<void()> selectPartner;
        std::function<void()> cancel;
    };

    PartnerLineForm(SalesController *controller, SalesMaterialHooks *hooks, Actions actions,
                    QWidget *parent = nullptr);
    ~PartnerLineForm() override;

    void setSubmitHandler(SubmitHandler handler) { m_submit = std::move(handler); }
    // None disables "Finalizar".
    void setFinalizeAction(std::function<void()> finalize);
    // The running totals under the fields.
    void setTotals(qsizetype lineCount, double totalQuantity);

    // "Adicionar" and Enter in the sale price: validates and hands the line over.
    void submit();
    // Fills the form from a line, to edit it; the focus stays where it is.
    void populate(const PartnerLine &line);
    void clear();
    void focusMaterialField();

    // A material chosen from a suggestion, the window's overlay or Enter.
    void applyMaterial(const MaterialItem &material);
    // Enter in the material field with no suggestion to confirm.
    void handleMaterialFieldSubmitted(const QString &text);

    const std::optional<QString> &editingId() const { return m_editingId; }
    const std::optional<MaterialItem> &selectedMaterial() const;

    MaterialLiveTypeahead *materialField() const;
    QLineEdit *quantityField() const;
    QLineEdit *purchasePriceField() const;
    QLineEdit *salePriceField() const { return m_salePrice; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *materialError() const;
    QLabel *quantityError() const;
    QLabel *purchaseError() const;
    QLabel *saleError() const { return m_saleError; }
    QLabel *lineCountLabel() const { return m_lineCount; }
    QLabel *totalQuantityLabel() const { return m_totalQuantity; }
    QAbstractButton *selectPartnerButton() const { return m_selectPartnerButton; }
    QAbstractButton *addButton() const { return m_addButton; }
    QAbstractButton *cancelButton() const { return m_cancelButton; }
    QAbstractButton *finalizeButton() const { return m_finalizeButton; }

private:
    QWidget *buildButtons(Actions actions);
    bool validate();
    LineEntryFields::Errors fieldErrors() const;
    void setEditingId(std::optional<QString> id);
    void emptyFields();
    QString subtitleFor(const MaterialItem &material) const;
    void lookUpPrices(const MaterialItem &material);
    QCoro::Task<> fetchTablePrices(MaterialItem material, QString table, LineEntryFields::PriceClaim purchaseClaim,
                                   LineEntryFields::PriceClaim saleClaim);

    QPointer<SalesController> m_controller;
    QPointer<SalesMaterialHooks> m_hooks;
    SubmitHandler m_submit;
    std::function<void()> m_finalize;

    QLabel *m_title = nullptr;
    LineEntryFields *m_fields = nullptr;
    QLineEdit *m_salePrice = nullptr;
    QLabel *m_saleError = nullptr;
    QLabel *m_lineCount = nullptr;
    QLabel *m_totalQuantity = nullptr;
    QAbstractButton *m_selectPartnerButton = nullptr;
    QAbstractButton *m_addButton = nullptr;
    QAbstractButton *m_cancelButton = nullptr;
    QAbstractButton *m_finalizeButton = nullptr;

    std::optional<QString> m_editingId;
};

}  // namespace qv
