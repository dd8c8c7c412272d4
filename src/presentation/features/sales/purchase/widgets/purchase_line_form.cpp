/*
 * Runs the entry row of a purchase: it builds the fields, reacts to a picked material by filling
 * its price, and turns the typed values into a save request. A picked material goes through
 * lookUpPrice, which writes the price known at once and may then start fetchTablePrice for a later
 * value. Enter in the quantity or price field and the add button lead to submit, which checks the
 * hold, the fields and the price before calling the save handler, then empties the row. The rights
 * passed to the constructor steer each of these paths, above all restricted mode, where the price
 * field is hidden and no typed price is asked for.
 */
#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "domain/entities/price_tables_load_result.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/selected_material_image_card.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/access/access_control.h"
#include "utils/purchase_price_vigente.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

// The stored user counts only while the state is authenticated; otherwise the access checks
// receive an empty optional and decide what a missing user may do.
PurchaseLineForm::Rights PurchaseLineForm::rightsOfSignedInUser() {
    AccessControl &rights = accessControlProvider();
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    const std::optional<UserAccount> user = auth.isAuthenticated() ? auth.user : std::nullopt;
    return {.canEditPrice = rights.canEditPurchasePrice(user),
            .restrictedMode = rights.isPurchaseRestrictedMode(user),
            .showSuggestionPrice = rights.canShowPurchaseMaterialSuggestionPrice(user)};
}

PurchaseLineForm::PurchaseLineForm(SalesController *controller, SalesMaterialHooks *hooks, Rights rights,
                                   QWidget *parent)
    : WeighedLineForm(controller, hooks, parent), m_rights(rights) {
    setObjectName(QStringLiteral("purchaseLineForm"));
    embed(new LineEntryFields(
        controller, hooks,
        {.names = {.material = QStringLiteral("purchaseMaterial"),
                   .materialError = QStringLiteral("purchaseMaterialError"),
                   .quantity = {},
                   .quantityError = QStringLiteral("purchaseQuantityError"),
                   .price = QStringLiteral("purchaseUnitPrice"),
                   .priceError = QStringLiteral("purchaseUnitPriceError")},
         .quantity = LineEntryFields::Quantity::scale,
         .quantityLabel = {},
         .priceLabel = QStringLiteral("Valor unitário"),
         .currencyPrice = true,
         .editFocusesQuantity = true},
        {.subtitle = [this](const MaterialItem &material) { return subtitleFor(material); },
         .lookUpPrice = [this](const MaterialItem &material) { lookUpPrice(material); },
         .validator = [this] { return fieldErrors(); },
         .materialSubmitted = [this](const QString &text) { handleMaterialFieldSubmitted(text); },
         .quantitySubmitted =
             [this] {
                 // Enter in the quantity moves on to the price only when that field is shown and
                 // editable. In the other cases there is nothing left to type, so the same key
                 // adds the line.
                 if (!m_rights.restrictedMode && m_rights.canEditPrice) {
                     m_fields->focusPrice();
                 } else {
                     submit();
                 }
             },
         .windowMaterial = {}},
        this));
    m_fields->priceField()->setEnabled(m_rights.canEditPrice);
    // Restricted purchases take the table's price: the operator sees no price.
    m_fields->setPriceShown(!m_rights.restrictedMode);

    auto *add = new QPushButton(QStringLiteral("Adicionar"), m_fields);
    add->setObjectName(QStringLiteral("purchaseAddLine"));
    m_addButton = add;
    // The button sits in row 1, column 3; the image card takes row 3 across columns 0 to 3.
    m_fields->grid()->addWidget(add, 1, 3);
    m_fields->grid()->addWidget(m_fields->imageCard(), 3, 0, 1, 4);

    connect(add, &QPushButton::clicked, this, &PurchaseLineForm::submit);
    const QPointer<PurchaseLineForm> self(this);
    // The handler holds a guarded pointer, so an Enter delivered after the form is gone does
    // nothing.
    LineEntryFields::submitOnPersonsEnter(m_fields->priceField(), [self] {
        if (self) {
            self->submit();
        }
    });
}

PurchaseLineForm::~PurchaseLineForm() = default;

SelectedMaterialImageCard *PurchaseLineForm::imageCard() const { return m_fields->imageCard(); }

// Joins the parts that apply, so code 12 with unit kg and no right to see prices gives "COD: 12 •
// kg". An empty code shows as a dash, and a blank unit is left out together with its separator.
QString PurchaseLineForm::subtitleFor(const MaterialItem &material) const {
    QStringList parts;
    parts.append(QStringLiteral("COD: ") + (material.code.isEmpty() ? QStringLiteral("-") : material.code));
    if (!material.unit.trimmed().isEmpty()) {
        parts.append(material.unit.trimmed());
    }
    if (m_rights.showSuggestionPrice && m_controller) {
        parts.append(QStringLiteral("Preco: ") +
                     purchaseCurrencyText(m_controller->effectivePurchasePriceForItem(material)));
    }
    return parts.join(QStringLiteral(" • "));
}

// ----- material -----

// The price in force comes with the material at once; a table other than the
// default one (or any table in the restricted mode) is asked for its price.
void PurchaseLineForm::lookUpPrice(const MaterialItem &material) {
    const double price = m_controller ? m_controller->effectivePurchasePriceForItem(material) : material.price;
    // A price of 0 or less is not written, which leaves the text already in the field untouched.
    if (price > 0) {
        m_fields->priceField()->setText(sales_format::formatEditableCurrencyDouble(price));
    }
    if (!m_controller) {
        return;
    }
    QString table = m_controller->state().activePurchasePriceTable.trimmed();
    if (table.isEmpty()) {
        table = tabelaPrecoPadrao();
    }
    if (isTabelaPrecoPadrao(table) && !m_rights.restrictedMode) {
        return;
    }
    // The claim is taken after the immediate price is written and before the fetch begins.
    // writePrice later uses it to tell whether the field still waits for this answer.
    spawn(fetchTablePrice(material, table, m_fields->claimPrice(m_fields->priceField())));
}

// Material, table and claim are taken by value because the coroutine goes on after lookUpPrice has
// returned and its references may have ended.
QCoro::Task<> PurchaseLineForm::fetchTablePrice(MaterialItem material, QString table,
                                                LineEntryFields::PriceClaim claim) {
    const QPointer<PurchaseLineForm> self(this);
    QPointer<SalesController> controller = self->m_controller;
    const QString purchase = QStringLiteral("purchase");
    const std::optional<double> price = co_await controller->fetchMaterialPriceFromDb(material, purchase, table);
    // The form can be destroyed while the fetch is pending, so self is tested before any member is
    // touched. A missing price, or one of 0 or less, keeps what lookUpPrice already wrote.
    if (!self || !price || *price <= 0) {
        co_return;
    }
    // A price the operator typed meanwhile, or another material, wins.
    self->m_fields->writePrice(claim, sales_format::formatEditableCurrencyDouble(*price));
}

// Tries three outcomes in order: finalize when material, quantity and price are all blank, confirm
// the highlighted suggestion, and last resolve the typed text and move to the quantity. The blank
// test must come first, or Enter in an empty form would go to the suggestions instead of
// finalizing.
void PurchaseLineForm::handleMaterialFieldSubmitted(const QString &text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty() && m_fields->quantityEdit()->text().trimmed().isEmpty() &&
        m_fields->priceField()->text().trimmed().isEmpty()) {
        finalize();
        focusMaterialField();
        return;
    }
    if (m_hooks && m_hooks->confirmHighlightedMaterialSuggestion(typed)) {
        return;
    }
    const QPointer<PurchaseLineForm> self(this);
    m_fields->resolveTypedMaterial(typed, [self] {
        if (self) {
            self->m_fields->quantityEdit()->setFocus();
        }
    });
}

// ----- lines -----

LineEntryFields::Errors PurchaseLineForm::fieldErrors() const {
    // In restricted mode the price never yields an error, since its field is hidden and the
    // operator could not correct it; submit does its own price check there.
    return {.material = sales_format::requiredValidator(m_fields->materialField()->text()),
            .quantity = sales_format::positiveNumberValidator(m_fields->quantityEdit()->text(),
                                                              sales_format::quantityDecimals()),
            .price = m_rights.restrictedMode
                         ? std::nullopt
                         : sales_format::positiveNumberValidator(m_fields->priceField()->text(),
                                                                 sales_format::kLineUnitPriceDecimals)};
}

void PurchaseLineForm::submit() {
    // The hold is asked before validation, so a held line leaves the form without new field
    // errors.
    if (m_hold && m_hold()) {
        return;
    }
    if (!m_fields->validate()) {
        return;
    }
    const std::optional<MaterialItem> &selected = m_fields->selectedMaterial();
    // A picked material gives its own name; the typed text is used only when nothing is picked or
    // the picked name is blank.
    const QString material = selected && !selected->name.trimmed().isEmpty() ? selected->name
                                                                             : m_fields->materialText();
    if (material.isEmpty()) {
        return;
    }
    QLineEdit *priceField = m_fields->priceField();
    // Read before only in restricted mode, where the table's price replaces
    // the field's and a price that does not read is none.
    double unitPrice = sales_format::readLineUnitPrice(priceField->text()).value().value_or(0);
    // Restricted mode takes the effective price again at submit. With 0 in the field and an
    // effective price of 2.50, both the field and the request get 2.50. When the effective price
    // is not above 0, the value read from the field stays in use, for instance one that
    // fetchTablePrice wrote.
    if (m_rights.restrictedMode) {
        const std::optional<MaterialItem> catalogued =
            selected ? selected : findInCatalogue(m_fields->materialField()->text());
        if (catalogued && m_controller) {
            const double tablePrice = m_controller->effectivePurchasePriceForItem(*catalogued);
            if (tablePrice > 0) {
                priceField->setText(sales_format::formatEditableCurrencyDouble(tablePrice));
                unitPrice = tablePrice;
            }
        }
        // Written as a negated comparison so that a value that is not a number is refused along
        // with 0 and negatives. The fields stay as they are.
        if (!(unitPrice > 0)) {
            QuarvFeedback::showInfoSnack(this, kRestrictedNoTablePrice, kRestrictedNoTablePriceDuration);
            return;
        }
    }
    // The request is built before the handler runs, because emptyFields wipes its sources
    // afterwards.
    const SaveRequest request = requestAsTyped(material, unitPrice);
    const QPointer<PurchaseLineForm> self(this);
    if (m_save) {
        // A local copy of the handler is called, so it stays valid even if the call replaces
        // m_save or destroys the form. The same risk is why self is tested before the fields are
        // touched again.
        const SaveHandler save = m_save;
        save(request);
    }
    if (!self) {
        return;
    }
    emptyFields();
    if (m_hooks) {
        m_hooks->handleMaterialInput(QString());
    }
    focusMaterialField();
}

// Keeps the line's id for the coming save and fills the fields from its stored values. The
// catalogue entry is looked up by name and may be empty when the name is not found.
void PurchaseLineForm::populate(const PurchaseLine &line) {
    m_editingId = line.id;
    m_fields->fill(line.material, line.quantity, sales_format::formatEditableCurrencyDouble(line.unitPrice),
                   findInCatalogue(line.material));
}

// Shared by submit and clear. The weighing is cancelled along with the fields, and the edit id is
// dropped so that an emptied form no longer points at an existing line.
void PurchaseLineForm::emptyFields() {
    m_fields->cancelWeighing();
    m_fields->emptyFields();
    m_editingId.reset();
}

void PurchaseLineForm::clear() {
    emptyFields();
    focusMaterialField();
}

}  // namespace qv
