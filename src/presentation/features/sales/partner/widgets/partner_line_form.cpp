/*
 * Lets the operator type one partner line with its material, quantity, purchase price and sale
 * price, and passes it to a submit handler. The shared entry fields own the first three inputs,
 * while the sale price is added to their grid and has to be validated, filled and cleared here as
 * well. Choosing a material starts a coroutine that fetches both prices and writes each one only
 * if its claim still holds. Submitting validates, builds a request with the id of the line being
 * edited, if there is one, and empties the form only when the handler accepts it. Callbacks that
 * can outlive the form go through a guarded pointer.
 */
#include "presentation/features/sales/partner/widgets/partner_line_form.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/utils/money_cents.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/selected_material_image_card.h"
#include "presentation/widgets/layout_helpers.h"
#include "utils/purchase_price_vigente.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
const Logger &partnerFormLog() {
    static const Logger logger(u"PartnerForm"_s);
    return logger;
}

// Only an empty text is refused; what is not a number reads 0 on submit.
std::optional<QString> partnerRequired(const QString &text, const QString &message) {
    return text.trimmed().isEmpty() ? std::optional<QString>(message) : std::nullopt;
}

// A partner's prices come from the purchase table, whose prices keep four
// decimals.
constexpr int kPartnerPriceDecimals = 4;

// Validation and submit both read prices through this function, so a text that passed the check
// gives the same number in the request.
TypedNumber partnerPrice(const QString &text) { return readUnitPrice(text, kPartnerPriceDecimals); }

// Matches the exact label and returns the first hit, or null when there is none. The labels
// searched for must stay equal to the ones the button row shows.
QAbstractButton *partnerButtonWithText(QWidget *root, const QString &text) {
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

// The buttons are built before the entry fields, which works because their actions reach the
// fields only when pressed.
PartnerLineForm::PartnerLineForm(SalesController *controller, SalesMaterialHooks *hooks, Actions actions,
                                 QWidget *parent)
    : QWidget(parent), m_controller(controller), m_hooks(hooks) {
    setObjectName(u"partnerLineForm"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget(scroll);
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    m_title = new QLabel(kAddTitle, body);
    m_title->setObjectName(u"partnerFormTitle"_s);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_title->setFont(titleFont);
    column->addWidget(m_title);
    column->addWidget(buildButtons(std::move(actions)));

    // A partner deal has no scale: the quantity is always typed.
    const QPointer<PartnerLineForm> self(this);
    // Hands the shared fields their object names, labels and callbacks. Validation of the three
    // inputs and the price lookup come back to this form through those callbacks, so the fields
    // need no knowledge of partner lines.
    m_fields = new LineEntryFields(
        controller, hooks,
        {.names = {.material = u"partnerMaterial"_s,
                   .materialError = u"partnerMaterialError"_s,
                   .quantity = u"partnerQuantity"_s,
                   .quantityError = u"partnerQuantityError"_s,
                   .price = u"partnerPurchasePrice"_s,
                   .priceError = u"partnerPurchaseError"_s},
         .quantity = LineEntryFields::Quantity::typed,
         .quantityLabel = u"Quantidade"_s,
         .priceLabel = u"Valor compra"_s,
         .currencyPrice = false,
         .editFocusesQuantity = false},
        {.subtitle = [this](const MaterialItem &material) { return subtitleFor(material); },
         .lookUpPrice = [this](const MaterialItem &material) { lookUpPrices(material); },
         .validator = [this] { return fieldErrors(); },
         .materialSubmitted = [this](const QString &text) { handleMaterialFieldSubmitted(text); },
         .quantitySubmitted = {},
         .windowMaterial =
             [self](const MaterialItem &material) {
                 partnerFormLog().info(u"PartnerFormMobile.setter called -> \""_s + material.name + u'"');
                 // The form may be gone by the time a material arrives this way; the call is then
                 // only logged.
                 if (!self) {
                     return;
                 }
                 self->applyMaterial(material);
             }},
        body);
    // The sale price sits in the fourth column of the shared grid, with label, input and error in
    // rows 0, 1 and 2. The shared fields do not validate or clear it, so validate(), populate()
    // and emptyFields() each handle it separately.
    m_salePrice = new QLineEdit(m_fields);
    m_salePrice->setObjectName(u"partnerSalePrice"_s);
    m_salePrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_saleError = hiddenErrorLabel(m_fields, u"partnerSaleError"_s);
    QGridLayout *grid = m_fields->grid();
    grid->addWidget(plainTextLabel(u"Valor venda"_s, m_fields), 0, 3);
    grid->addWidget(m_salePrice, 1, 3);
    grid->addWidget(m_saleError, 2, 3);
    grid->setColumnStretch(3, 1);
    column->addWidget(m_fields);

    column->addWidget(m_fields->imageCard());
    m_lineCount = new QLabel(body);
    m_lineCount->setObjectName(u"partnerLineCount"_s);
    m_totalQuantity = new QLabel(body);
    m_totalQuantity->setObjectName(u"partnerTotalQuantity"_s);
    column->addWidget(m_lineCount);
    column->addWidget(m_totalQuantity);
    column->addStretch(1);
    setTotals(0, 0);

    // Registers the sale price with the shared fields, because lookUpPrices() claims it and writes
    // it through them just like the purchase price.
    m_fields->watchPriceField(m_salePrice);
    // Enter moves from the purchase price to the sale price and selects its text, so typing
    // replaces a looked-up value. Enter in the sale price then submits the line.
    connect(m_fields->priceField(), &QLineEdit::returnPressed, this, [this] {
        m_salePrice->setFocus();
        m_salePrice->selectAll();
    });
    LineEntryFields::submitOnPersonsEnter(m_salePrice, [self] {
        if (self) {
            self->submit();
        }
    });
}

PartnerLineForm::~PartnerLineForm() = default;

const std::optional<MaterialItem> &PartnerLineForm::selectedMaterial() const { return m_fields->selectedMaterial(); }
MaterialLiveTypeahead *PartnerLineForm::materialField() const { return m_fields->materialField(); }
QLineEdit *PartnerLineForm::quantityField() const { return m_fields->quantityEdit(); }
QLineEdit *PartnerLineForm::purchasePriceField() const { return m_fields->priceField(); }
QLabel *PartnerLineForm::materialError() const { return m_fields->materialError(); }
QLabel *PartnerLineForm::quantityError() const { return m_fields->quantityError(); }
QLabel *PartnerLineForm::purchaseError() const { return m_fields->priceError(); }

// Adicionar and Finalizar call back into this form, while the other two buttons run the caller's
// actions directly.
QWidget *PartnerLineForm::buildButtons(Actions actions) {
    const QPointer<PartnerLineForm> self(this);
    auto *row = new DesktopActionButtonsRow(
        {.counterpartyLabel = u"Selecionar socio"_s,
         .onSelectCounterparty = actions.selectPartner,
         .onClearCounterparty = {},
         .operation = {.onAdd =
                           [self] {
                               if (self) {
                                   self->submit();
                               }
                           },
                       .onBatch = {},
                       .onCancel = actions.cancel,
                       .onFinalize =
                           [self] {
                               if (self && self->m_finalize) {
                                   // Runs a copy, because the action may call setFinalizeAction()
                                   // and replace the stored function while it is still executing.
                                   const std::function<void()> finalize = self->m_finalize;
                                   finalize();
                               }
                           }}},
        this);
    m_selectPartnerButton = partnerButtonWithText(row, u"Selecionar socio"_s);
    m_addButton = partnerButtonWithText(row, u"Adicionar"_s);
    m_cancelButton = partnerButtonWithText(row, u"Cancelar"_s);
    m_finalizeButton = partnerButtonWithText(row, u"Finalizar"_s);
    // No finalize action is set at this point, so the button starts disabled; setFinalizeAction()
    // enables it.
    if (m_finalizeButton) {
        m_finalizeButton->setEnabled(false);
    }
    return row;
}

// The action also decides the button's state: passing an empty function disables Finalizar, and
// passing a callable one enables it.
void PartnerLineForm::setFinalizeAction(std::function<void()> finalize) {
    m_finalize = std::move(finalize);
    if (m_finalizeButton) {
        m_finalizeButton->setEnabled(static_cast<bool>(m_finalize));
    }
}

void PartnerLineForm::setTotals(qsizetype lineCount, double totalQuantity) {
    m_lineCount->setText(u"Total de itens: "_s + QString::number(lineCount));
    m_totalQuantity->setText(u"Total de materiais: "_s + quantityWithUnitText(totalQuantity, 2, u"KG"_s));
}

// Empty code and unit are left out, while the price part is always present. With code "A1" and
// unit "KG" the text starts "Codigo: A1 • Unidade: KG • " and ends with the default purchase
// price.
QString PartnerLineForm::subtitleFor(const MaterialItem &material) const {
    QStringList parts;
    if (!material.code.isEmpty()) {
        parts.append(u"Codigo: "_s + material.code);
    }
    if (!material.unit.isEmpty()) {
        parts.append(u"Unidade: "_s + material.unit);
    }
    parts.append(u"Preco compra (padrao): "_s + formatOperationMoney(material.price));
    return parts.join(u" • "_s);
}

// ----- material -----

void PartnerLineForm::applyMaterial(const MaterialItem &material) { m_fields->applyMaterial(material); }

// Both prices come from the active purchase table.
void PartnerLineForm::lookUpPrices(const MaterialItem &material) {
    if (!m_controller) {
        return;
    }
    QString table = m_controller->state().activePurchasePriceTable.trimmed();
    // A blank table name falls back to the default table, so the lookup always names one.
    if (table.isEmpty()) {
        table = tabelaPrecoPadrao();
    }
    // Both claims are taken before the first request starts. Taken after an answer, they could not
    // tell that the operator had changed a field in the meantime.
    spawn(fetchTablePrices(material, table, m_fields->claimPrice(m_fields->priceField()),
                           m_fields->claimPrice(m_salePrice)));
}

// The parameters are taken by value because the coroutine runs on after lookUpPrices() has
// returned, when references to its local values would dangle.
QCoro::Task<> PartnerLineForm::fetchTablePrices(MaterialItem material, QString table,
                                                LineEntryFields::PriceClaim purchaseClaim,
                                                LineEntryFields::PriceClaim saleClaim) {
    const QPointer<PartnerLineForm> self(this);
    const QPointer<SalesController> controller(m_controller);
    auto askingPurchase = controller->fetchMaterialPriceFromDb(material, u"purchase"_s, table);
    const std::optional<double> purchase = co_await std::move(askingPurchase);
    // The form or the controller can be destroyed during the wait. Both are needed to ask for the
    // sale price, whereas after the second wait only the form is still used.
    if (!self || !controller) {
        co_return;
    }
    auto askingSale = controller->fetchMaterialPriceFromDb(material, u"sale"_s, table);
    const std::optional<double> sale = co_await std::move(askingSale);
    if (!self) {
        co_return;
    }
    // Another material chosen meanwhile, or a price the operator typed (or
    // that changed otherwise) since the request, wins over the late answer.
    if (purchase) {
        self->m_fields->writePrice(purchaseClaim, sales_format::formatDisplayQuantityDouble(*purchase));
    }
    // The two prices are independent: a missing one leaves its field as it is, and a claim lost on
    // one field does not stop the other from being written.
    if (sale) {
        self->m_fields->writePrice(saleClaim, sales_format::formatDisplayQuantityDouble(*sale));
    }
}

// Enter on an empty or blank material only puts the focus back; any other text is trimmed and
// resolved by the shared fields.
void PartnerLineForm::handleMaterialFieldSubmitted(const QString &text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        focusMaterialField();
        return;
    }
    const QPointer<PartnerLineForm> self(this);
    m_fields->resolveTypedMaterial(typed, [self] {
        if (self) {
            self->focusMaterialField();
        }
    });
}

// ----- lines -----

LineEntryFields::Errors PartnerLineForm::fieldErrors() const {
    // Covers only the inputs of the shared fields. The material is checked just for being filled
    // in, so a name outside the catalogue passes here and is left to the submit handler to refuse.
    return {.material = partnerRequired(m_fields->materialField()->text(), kMaterialRequired),
            .quantity = sales_format::typedNumberFieldError(
                sales_format::readLineQuantity(m_fields->quantityEdit()->text()), kQuantityRequired),
            .price = sales_format::typedNumberFieldError(partnerPrice(m_fields->priceField()->text()),
                                                         kPurchaseRequired)};
}

bool PartnerLineForm::validate() {
    // The shared fields are validated first and the sale price is checked whatever the outcome, so
    // the operator sees all the errors at once. Returning early would hide a sale price error
    // until the others were corrected.
    bool valid = m_fields->validate();
    const std::optional<QString> sale =
        sales_format::typedNumberFieldError(partnerPrice(m_salePrice->text()), kSaleRequired);
    m_saleError->setText(sale.value_or(QString()));
    m_saleError->setVisible(sale.has_value());
    return valid && !sale;
}

void PartnerLineForm::submit() {
    const QString materialText = m_fields->materialField()->text();
    const QString quantityText = m_fields->quantityEdit()->text();
    const QString purchaseText = m_fields->priceField()->text();
    partnerFormLog().info(u"PartnerForm._submit called -> material="_s + materialText + u" quantity="_s +
                          quantityText + u" purchase="_s + purchaseText + u" sale="_s + m_salePrice->text() +
                          u" editing="_s + m_editingId.value_or(u"-"_s));
    if (!validate()) {
        partnerFormLog().info(u"PartnerForm._submit: validation failed"_s);
        return;
    }
    // validate() has refused every number that does not read.
    const SubmitRequest request{.material = materialText.trimmed(),
                                .quantity = sales_format::readLineQuantity(quantityText).value().value_or(0),
                                .purchaseUnitPrice = partnerPrice(purchaseText).value().value_or(0),
                                .saleUnitPrice = partnerPrice(m_salePrice->text()).value().value_or(0),
                                .lineId = m_editingId};
    const QPointer<PartnerLineForm> self(this);
    // Without a handler the line counts as taken, so the form is emptied all the same.
    bool taken = true;
    if (m_submit) {
        // Copied for the same reason as the finalize action: the handler could replace m_submit
        // while it runs.
        const SubmitHandler handler = m_submit;
        taken = handler(request);
    }
    // The handler may have destroyed the form, so self is tested before any member is touched.
    // When the line is refused, the typed values and the editing id stay, and the operator can
    // correct and resubmit the same line.
    if (!self || !taken) {
        return;
    }
    // This also drops the editing id, so the next submit adds a new line instead of changing the
    // one just saved.
    emptyFields();
    if (m_hooks) {
        // Tells the window's material hooks that the material text is now empty.
        m_hooks->handleMaterialInput(QString());
    }
    focusMaterialField();
    partnerFormLog().info(u"PartnerForm._submit: cleared fields and requested focus on material"_s);
}

// Puts the form in edit mode: the line's id is kept and goes back with the next submit. The
// material is looked up in the current catalogue by its text, and without a controller that
// catalogue is empty.
void PartnerLineForm::populate(const PartnerLine &line) {
    setEditingId(line.id);
    const QList<MaterialItem> catalogue = m_controller ? m_controller->state().materials : QList<MaterialItem>{};
    m_fields->fill(line.material, line.quantity, sales_format::formatDisplayQuantityDouble(line.purchaseUnitPrice),
                   findMaterialByInput(catalogue, line.material));
    m_salePrice->setText(sales_format::formatDisplayQuantityDouble(line.saleUnitPrice));
}

// Resets values, error labels and edit mode together but leaves the focus alone, so submit() and
// clear() each move it themselves.
void PartnerLineForm::emptyFields() {
    m_fields->emptyFields();
    m_salePrice->clear();
    m_fields->hideErrors();
    m_saleError->setVisible(false);
    setEditingId(std::nullopt);
}

void PartnerLineForm::clear() {
    emptyFields();
    focusMaterialField();
}

// Keeps the id and the title in step, so the heading shows whether a submit will edit a line or
// add one. Change the id through here rather than directly.
void PartnerLineForm::setEditingId(std::optional<QString> id) {
    m_editingId = std::move(id);
    m_title->setText(m_editingId ? kEditTitle : kAddTitle);
}

void PartnerLineForm::focusMaterialField() { m_fields->focusMaterialField(); }

}  // namespace qv
