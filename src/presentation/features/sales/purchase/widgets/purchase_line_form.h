#pragma once

#include "domain/entities/sale_line.h"
#include "presentation/features/sales/widgets/weighed_line_form.h"

#include <chrono>

class QAbstractButton;

namespace qv {

inline const QString kRestrictedNoTablePrice = QStringLiteral(
    "Preço da tabela indisponível para este material. Não é permitido gravar preço 0 no modo restrito.");
constexpr std::chrono::milliseconds kRestrictedNoTablePriceDuration{4000};

// The entry row of the purchase: a material field with live suggestions, the
// quantity bound to the yard scale and the unit price. It turns what the
// operator types, picks or weighs into a line and hands it to the save
// handler; it also fills itself from a line being edited. In the restricted
// purchase mode the price field is absent and a line takes its material's
// table price.
class PurchaseLineForm : public WeighedLineForm {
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

    using SaveHandler = std::function<void(const SaveRequest &request)>;

    PurchaseLineForm(SalesController *controller, SalesMaterialHooks *hooks, Rights rights,
                     QWidget *parent = nullptr);
    ~PurchaseLineForm() override;

    void setSaveHandler(SaveHandler handler) { m_save = std::move(handler); }
    // Asked before a line is handed over; true holds it back with the fields
    // as typed (the owner says why).
    void setSubmitHold(std::function<bool()> hold) { m_hold = std::move(hold); }

    // "Adicionar": validates the fields and hands the line over.
    void submit();
    // Fills the form from a line, to edit it.
    void populate(const PurchaseLine &line);
    void clear();
    // Enter in the material field with no suggestion listed: in an empty form
    // the finalize action, if any.
    void handleMaterialFieldSubmitted(const QString &text);

    const Rights &rights() const { return m_rights; }
    QAbstractButton *addButton() const { return m_addButton; }
    SelectedMaterialImageCard *imageCard() const;

private:
    LineEntryFields::Errors fieldErrors() const;
    void lookUpPrice(const MaterialItem &material);
    void emptyFields();
    QString subtitleFor(const MaterialItem &material) const;

    QCoro::Task<> fetchTablePrice(MaterialItem material, QString table, LineEntryFields::PriceClaim claim);

    Rights m_rights;
    SaveHandler m_save;
    std::function<bool()> m_hold;
    QAbstractButton *m_addButton = nullptr;
};

}  // namespace qv
