/*
 * Wires the shared entry fields into a row for one sale line and carries its input to the save
 * handler. Choosing a material starts a price request whose answer is written only through the
 * claim taken beforehand. submit() validates and then hands a request over, and the fields are
 * emptied only once the handler has answered true, so a refused line stays as typed. Work that can
 * outlast the form holds a QPointer to it and checks that pointer again after each wait. An edit
 * lasts from populate() until emptyFields() resets the editing id.
 */
#include "presentation/features/sales/sale/widgets/sale_line_form.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sale_line_rules.h"
#include "presentation/features/sales/sale/state/sale_price_resolution.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/selected_material_image_card.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Built on first use, so no logger is needed while static objects are still being constructed.
const Logger &formSaleFormLog() {
    static const Logger logger(u"SaleForm"_s);
    return logger;
}

// Returns the message when the text is missing and nothing when it is acceptable. With trim set, a
// text of three spaces counts as missing; without it, the same text passes.
std::optional<QString> formRequiredText(const QString &text, const QString &message, bool trim) {
    const QString checked = trim ? text.trimmed() : text;
    return checked.isEmpty() ? std::optional<QString>(message) : std::nullopt;
}

}  // namespace

SaleLineForm::SaleLineForm(SalesController *controller, SalesMaterialHooks *hooks, QWidget *parent)
    : WeighedLineForm(controller, hooks, parent) {
    setObjectName(u"saleLineForm"_s);
    // For the callbacks that may be called when the form no longer exists: they test this pointer
    // before touching any member.
    const QPointer<SaleLineForm> self(this);
    embed(new LineEntryFields(
        controller, hooks,
        {.names = {.material = u"saleMaterial"_s,
                   .materialError = u"saleMaterialError"_s,
                   .quantity = {},
                   .quantityError = u"saleQuantityError"_s,
                   .price = u"saleUnitPrice"_s,
                   .priceError = u"saleUnitPriceError"_s},
         .quantity = LineEntryFields::Quantity::scale,
         .quantityLabel = {},
         .priceLabel = u"Valor unitário"_s,
         .currencyPrice = true,
         .editFocusesQuantity = false},
        {.subtitle = [this](const MaterialItem &material) { return subtitleFor(material); },
         .lookUpPrice = [this](const MaterialItem &material) { lookUpPrice(material); },
         .validator = [this] { return fieldErrors(); },
         .materialSubmitted = [this](const QString &text) { handleMaterialFieldSubmitted(text); },
         .quantitySubmitted = {},
         .windowMaterial =
             [self](const MaterialItem &material) {
                 if (!self) {
                     return;
                 }
                 formSaleFormLog().info(u"SaleFormMobile.setter called -> \""_s + material.name + u'"');
                 self->applyMaterial(material);
                 if (self->m_hooks) {
                     self->m_hooks->handleMaterialInput(QString());
                 }
             }},
        this));
    m_fields->grid()->addWidget(m_fields->imageCard(), 3, 0, 1, 3);
    LineEntryFields::submitOnPersonsEnter(m_fields->priceField(), [self] {
        if (self) {
            self->submit();
        }
    });
}

SaleLineForm::~SaleLineForm() = default;

// Blank code and unit are left out together with their labels, while the price is always present.
// A code of " 12 " with an empty unit gives "Codigo: 12 • Preco: " and the formatted price.
QString SaleLineForm::subtitleFor(const MaterialItem &material) const {
    QStringList parts;
    if (!material.code.trimmed().isEmpty()) {
        parts.append(u"Codigo: "_s + material.code.trimmed());
    }
    if (!material.unit.trimmed().isEmpty()) {
        parts.append(u"Unidade: "_s + material.unit.trimmed());
    }
    parts.append(u"Preco: "_s + sale_line_rules::money(material.salePrice));
    return parts.join(u" • "_s);
}

// ----- material -----

// A chosen material takes its price from the client's sale table.
void SaleLineForm::lookUpPrice(const MaterialItem &material) {
    if (!m_controller) {
        return;
    }
    // The table is settled now, from the client selected at this moment; a client change during
    // the request does not alter what was asked.
    const QString table = sale_pricing::resolveSalePriceTableFromState(m_controller->state());
    // The claim is made before the request starts, because it is what a late answer is measured
    // against.
    spawn(fetchSalePrice(material, table, m_fields->claimPrice(m_fields->priceField())));
}

// The parameters are taken by value because the coroutine outlives the call: references to the
// caller's material or table could dangle after the first wait. The controller is used unchecked
// at the start, since lookUpPrice() has just tested it and the task begins running at once.
QCoro::Task<> SaleLineForm::fetchSalePrice(MaterialItem material, QString table, LineEntryFields::PriceClaim claim) {
    const QPointer<SaleLineForm> self(this);
    QPointer<SalesController> controller = self->m_controller;
    const QString sale = u"sale"_s;
    auto fetching = controller->fetchMaterialPriceFromDb(material, sale, table);
    const std::optional<double> price = co_await std::move(fetching);
    // No price found leaves the price field as it stands instead of writing a zero.
    if (!self || !price) {
        co_return;
    }
    // Another material chosen since, or a price typed meanwhile, wins over
    // the late answer.
    self->m_fields->writePrice(claim, sales_format::formatEditableCurrencyDouble(*price));
}

void SaleLineForm::handleMaterialFieldSubmitted(const QString &text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        // Enter on an empty field means "done" only when there is something to finalize; with no
        // lines yet it does nothing.
        if (m_controller && !m_controller->state().sales.isEmpty()) {
            finalize();
            focusMaterialField();
        }
        return;
    }
    const QPointer<SaleLineForm> self(this);
    m_fields->resolveTypedMaterial(typed, [self, typed] {
        if (!self) {
            return;
        }
        // When the hooks accept a highlighted suggestion, the focus must not be moved on from
        // here.
        if (self->m_hooks && self->m_hooks->confirmHighlightedMaterialSuggestion(typed)) {
            return;
        }
        // Whether the text names a material is decided when the line is saved.
        self->m_fields->quantityEdit()->setFocus();
    });
}

// ----- lines -----

LineEntryFields::Errors SaleLineForm::fieldErrors() const {
    return {.material = formRequiredText(m_fields->materialField()->text(), kMaterialRequired, true),
            .quantity = sales_format::typedNumberFieldError(
                sales_format::readLineQuantity(m_fields->quantityEdit()->text()), kQuantityRequired),
            .price = sales_format::typedNumberFieldError(
                sales_format::readLineUnitPrice(m_fields->priceField()->text()), kPriceRequired)};
}

void SaleLineForm::submit() {
    // The texts are read before validation so that a refused attempt is logged with what was
    // typed.
    const QString materialText = m_fields->materialField()->text();
    const QString quantityText = m_fields->quantityEdit()->text();
    const QString priceText = m_fields->priceField()->text();
    formSaleFormLog().info(u"SaleForm._submit called -> material="_s + materialText + u" quantity="_s + quantityText +
                           u" unitPrice="_s + priceText + u" editingId="_s + m_editingId.value_or(u"null"_s));
    if (!m_fields->validate()) {
        formSaleFormLog().info(u"SaleForm._submit: validation failed"_s);
        return;
    }
    // The validator has refused a price that does not read.
    const SaveRequest request = requestAsTyped(
        materialText.trimmed(), sales_format::readLineUnitPrice(priceText).value().value_or(0));
    // The save can wait for an answer from the operator, so submit() returns without its result
    // and handOver() does the clearing.
    spawn(handOver(request));
}

QCoro::Task<> SaleLineForm::handOver(SaveRequest request) {
    const QPointer<SaleLineForm> self(this);
    // Starts as true so that a form without a save handler still empties itself after a valid
    // entry.
    bool saved = true;
    if (m_save) {
        // The local copy keeps the handler's captures alive through the wait, even if the form is
        // destroyed or given another handler meanwhile.
        const SaveHandler save = m_save;
        auto saving = save(std::move(request));
        saved = co_await std::move(saving);
    }
    if (!self || !saved) {
        co_return;
    }
    self->emptyFields();
    if (self->m_hooks) {
        self->m_hooks->handleMaterialInput(QString());
    }
    self->focusMaterialField();
    formSaleFormLog().info(u"SaleForm._submit: cleared fields and requested focus on material"_s);
}

// The line's own texts fill the fields even when its material is not found in the catalogue or
// there is no controller; the fields then get no catalogue entry with them.
void SaleLineForm::populate(const SaleLine &line) {
    m_editingId = line.id;
    m_fields->fill(line.material, line.quantity, sales_format::formatEditableCurrencyDouble(line.unitPrice),
                   m_controller ? findMaterialByInput(m_controller->state().materials, line.material) : std::nullopt);
}

void SaleLineForm::emptyFields() {
    // Shared by clear() and the end of a successful save. The editing id has to go together with
    // the texts, or the next entry would still count as an edit of the old line.
    m_fields->cancelWeighing();
    m_fields->emptyFields();
    m_editingId.reset();
}

// handOver() does not use this because it informs the hooks between emptying the fields and moving
// the focus.
void SaleLineForm::clear() {
    emptyFields();
    focusMaterialField();
}

}  // namespace qv
