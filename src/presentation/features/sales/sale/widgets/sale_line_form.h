#pragma once

#include "domain/entities/sale_line.h"
#include "presentation/features/sales/widgets/weighed_line_form.h"

namespace qv {

// The entry row of the sale: a material field with live suggestions, the
// quantity bound to the yard scale and the unit price, which a chosen
// material takes from the client's sale table. It turns what the operator
// types, picks or weighs into a line and hands it to the save handler; it
// also fills itself from a line being edited. The form never changes the
// sale itself.
class SaleLineForm : public WeighedLineForm {
    Q_OBJECT
public:
    inline static const QString kMaterialRequired = QStringLiteral("Informe um valor");
    inline static const QString kQuantityRequired = QStringLiteral("Informe a quantidade");
    inline static const QString kPriceRequired = QStringLiteral("Informe o valor");

    // True when the line was written; false keeps the fields as typed.
    using SaveHandler = std::function<QCoro::Task<bool>(SaveRequest request)>;

    SaleLineForm(SalesController *controller, SalesMaterialHooks *hooks, QWidget *parent = nullptr);
    ~SaleLineForm() override;

    void setSaveHandler(SaveHandler handler) { m_save = std::move(handler); }

    // "Adicionar" and Enter in the price: validates and hands the line over.
    void submit();
    // Fills the form from a line, to edit it.
    void populate(const SaleLine &line);
    void clear();
    // Enter in the material field with no suggestion listed: an empty one
    // finalizes while the sale has lines.
    void handleMaterialFieldSubmitted(const QString &text);

private:
    LineEntryFields::Errors fieldErrors() const;
    void lookUpPrice(const MaterialItem &material);
    void emptyFields();
    QString subtitleFor(const MaterialItem &material) const;

    QCoro::Task<> handOver(SaveRequest request);
    QCoro::Task<> fetchSalePrice(MaterialItem material, QString table, LineEntryFields::PriceClaim claim);

    SaveHandler m_save;
};

}  // namespace qv
