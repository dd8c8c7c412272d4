/*
 * Builds the purchase screen and steers one purchase from picking a supplier to finalizing it. The
 * controller holds the lines and the supplier; its changed signal leads to onStateChanged, which
 * refreshes the enabled buttons and lets the payee preselection follow the supplier. Actions that
 * would alter the purchase first ask holdPurchaseChange, which refuses while a finalize or another
 * operation runs. Finalizing passes a busy guard, then the checks in sequence, then the flow given
 * by setFinalizeFlow. The dialogs are coroutines, so the section may be destroyed or a finalize
 * may start while one is open; after each wait the code tests a QPointer to itself before going
 * on.
 */
#include "presentation/features/sales/purchase/view/purchase_section.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/features/payments/widgets/usuario_pagamento_foto_preview.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/payments/state/purchase_pix_info.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_operations.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_selection_dialog.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_button.h"
#include "presentation/features/sales/widgets/counterparty_mix_warning_dialog.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/operation_balanceiro_link.h"
#include "presentation/features/sales/widgets/operation_finalize_run.h"
#include "presentation/features/sales/widgets/operation_section_frame.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/features/sales/widgets/sales_summary_binding.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/preferences/counterparty_usage_preferences.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Goes both to the supplier picker and to registerUsage, so a pick is recorded under the same
// context the picker was opened with. Keep the two uses on one constant.
const QString kSupplierContext = u"supplier"_s;

// Folds a missing, empty or blank name into nullopt and trims the rest, so that comparing two
// results shows a real change of supplier. For example "  ABC " gives "ABC", and "   " gives
// nullopt.
std::optional<QString> trimmedSupplier(const SalesState &state) {
    const QString name = state.selectedSupplier.value_or(QString()).trimmed();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

QString checklistInstructions() {
    return QStringList{u"Marque todos os itens conferidos para liberar a finalização."_s,
                       u"Cada item novo libera a marcação após 2 segundos."_s,
                       u"Itens já conferidos nesta compra permanecem marcados (pode desmarcar o anterior e "
                       u"reconferir)."_s,
                       u"Use “Conferir novamente” para recomeçar do zero."_s}
        .join(QLatin1Char('\n'));
}

}  // namespace

// Creation order matters: the form takes the hooks, the operations take the form, and buildLayout
// needs both, since the frame holds the form and updateRowOptions reads the line being edited. The
// user's rights are read once here, so a later change of rights does not reach an open section.
PurchaseSection::PurchaseSection(SalesController *controller, SalesShellScreen *window, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_window(window),
      m_rights(PurchaseLineForm::rightsOfSignedInUser()) {
    setObjectName(u"purchaseSection"_s);
    m_hooks = new SalesMaterialHooks(controller, this);
    m_form = new PurchaseLineForm(controller, m_hooks, m_rights, this);
    m_operations = new PurchaseLineOperations(this, controller, m_form, m_rights.restrictedMode, this);
    // The form stores this handler, so it captures a guarded pointer: a save request that arrives
    // after the operations object is gone does nothing.
    const QPointer<PurchaseLineOperations> operations(m_operations);
    m_form->setSaveHandler([operations](const PurchaseLineForm::SaveRequest &request) {
        if (operations) {
            operations->saveLine(request);
        }
    });
    const QPointer<PurchaseSection> held(this);
    // True tells the form that the purchase is held, and the operator has then already been told
    // why. A destroyed section answers false.
    m_form->setSubmitHold([held] { return held && held->holdPurchaseChange(); });
    buildLayout();

    // The row options carry a copy of the edited line's id, so they have to be built again each
    // time that id changes.
    connect(m_operations, &PurchaseLineOperations::editingLineChanged, this, &PurchaseSection::updateRowOptions);
    if (m_controller) {
        connect(m_controller, &SalesController::changed, this, &PurchaseSection::onStateChanged);
    }
    m_frame->followDrawerPreferences();

    // The payee preselection follows the supplier from the first build on.
    m_paymentPreselection = new PurchasePaymentPreselection(this, m_controller, this);
    // The banner is redrawn from this signal, so a lookup that ends later still reaches the
    // screen.
    connect(m_paymentPreselection, &PurchasePaymentPreselection::changed, this,
            [this] { renderPaymentPreselection(); });
    if (m_controller) {
        // The supplier is remembered before the preselection starts, so the onStateChanged call
        // below finds nothing new and does not apply the same supplier a second time.
        m_followedSupplier = trimmedSupplier(m_controller->state());
        m_paymentPreselection->start(m_followedSupplier);
    }
    // Until this is set followSupplier returns at once, so a state change during construction
    // cannot start a second preselection.
    m_preselectionBootstrapped = true;
    // No signal has to arrive for the first display: this call sets the buttons to match the state
    // the controller already has.
    onStateChanged();
    // The stored link is read in the background; the constructor does not wait for it, and
    // isRestoringLink tells whether it is still under way.
    spawn(m_link->restore());
}

// Child objects are deleted by the base class destructor, after this class's own members are gone.
// The preselection is therefore detached here, while the section is still whole.
PurchaseSection::~PurchaseSection() {
    if (m_paymentPreselection) {
        m_paymentPreselection->detach();
    }
    m_paymentPhotoHover.reset();
}

// The frame comes first because the controls, the banner and the lines are all added to it. Row
// options come last, as they are set on the frame once the table is in it.
void PurchaseSection::buildLayout() {
    const QColor accent = QColor::fromRgba(kAccent);
    OperationSectionFrameSpec frame;
    frame.counterpartyLabel = u"Fornecedor"_s;
    frame.accent = accent;
    frame.onSelectCounterparty = [this] { spawn(openSupplierPicker()); };
    frame.onClearCounterparty = [this] { clearSupplier(); };
    // No hold test here: the form was given its own through setSubmitHold. The batch action below
    // does not pass through the form's submit and so asks for itself.
    frame.operation.onAdd = [this] { m_form->submit(); };
    frame.operation.onBatch = [this] {
        if (!holdPurchaseChange()) {
            spawn(m_operations->openPurchaseBatchInsertDialog());
        }
    };
    frame.operation.onCancel = [this] { spawn(cancelPurchase()); };
    // Tested again at the moment of the call, so a request that comes through while the purchase
    // is empty or held is dropped without a message.
    frame.operation.onFinalize = [this] {
        if (canFinalize()) {
            spawn(finalizePurchase());
        }
    };
    frame.form = m_form;
    frame.focusMaterial = [this] { m_form->focusMaterialField(); };
    frame.flow = SalesLinesFlow::purchase;
    m_frame = new OperationSectionFrame(this, m_controller, m_window, std::move(frame));
    // The frame may have no summary binding, so the restricted mode is passed on only when there
    // is one.
    if (SalesSummaryBinding *summary = m_frame->summaryBinding()) {
        summary->setRestricted(m_rights.restrictedMode);
    }

    // Right, below the totals: the link and payment controls, the payee and
    // the lines.
    const QPointer<PurchaseSection> self(this);
    m_link = new OperationBalanceiroLink(m_controller, this, accent, kBalanceiroCodigoKey, balanceiroLinkHooks());
    m_paymentPickButton = new QToolButton(this);
    m_paymentPickButton->setObjectName(u"purchasePaymentPickButton"_s);
    m_paymentPickButton->setIcon(QuarvIcon(QuarvGlyph::wallet).toQIcon(24, accent));
    m_paymentPickButton->setIconSize(QSize(24, 24));
    m_paymentPickButton->setToolTip(kPaymentPickToolTip);
    connect(m_paymentPickButton, &QToolButton::clicked, this, [self] {
        if (self) {
            self->selectPurchasePayment();
        }
    });
    auto *management = new QPushButton(u"Cadastro PIX/Conta"_s, this);
    management->setObjectName(u"purchasePaymentManagementButton"_s);
    management->setIcon(QuarvIcon(QuarvGlyph::wallet).toQIcon(18, accent));
    connect(management, &QPushButton::clicked, this, [self] {
        // The window is a guarded pointer and may be null, as when the section is built without
        // one; the click then does nothing.
        if (self && self->m_window) {
            spawn(self->m_window->showPixManagementDialog());
        }
    });
    m_paymentManagementButton = management;
    m_frame->addControls({m_link->button(), m_paymentPickButton, management});

    // The preselected payee on a rounded panel of the surface colour: the
    // avatar, who is paid and where, and the way to clear the choice.
    const AppColors &colors = AppColors::current();
    auto *bannerPanel = new QFrame(this);
    m_paymentBannerSlot = bannerPanel;
    m_paymentBannerSlot->setObjectName(u"purchasePaymentBannerSlot"_s);
    m_paymentBannerSlot->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel itself, so the border and background do not spread to the
    // labels and buttons inside it. A theme without an outline variant falls back to its plain
    // outline colour.
    m_paymentBannerSlot->setStyleSheet(
        u"#purchasePaymentBannerSlot { background: %1; border: 1px solid %2; border-radius: 10px; }"_s.arg(
            colors.surface.name(QColor::HexArgb),
            (colors.outlineVariant.isValid() ? colors.outlineVariant : colors.outline).name(QColor::HexArgb)));
    // Hidden until renderPaymentPreselection has a payee or a message to show.
    m_paymentBannerSlot->setVisible(false);
    auto *bannerLayout = new QHBoxLayout(m_paymentBannerSlot);
    bannerLayout->setContentsMargins(10, 8, 6, 8);
    bannerLayout->setSpacing(10);
    // The preselected payee's avatar; resting the pointer on it shows the
    // payee's photo in place of the lines.
    m_paymentBannerAvatar = new UsuarioPagamentoAvatar(
        {.radius = 22,
         .onHoverChanged =
             [self](bool inside) {
                 if (self) {
                     self->paymentBannerAvatarHovered(inside);
                 }
             }},
        m_paymentBannerSlot);
    m_paymentBannerAvatar->setObjectName(u"purchasePaymentBannerAvatar"_s);
    m_paymentBannerAvatar->setVisible(false);
    bannerLayout->addWidget(m_paymentBannerAvatar, 0, Qt::AlignVCenter);
    auto *bannerTexts = new QVBoxLayout;
    bannerTexts->setContentsMargins(0, 0, 0, 0);
    bannerTexts->setSpacing(2);
    // Adds each label to the column as it is made, so the order of the calls below is the order on
    // screen: caption, name, detail, then the line for a payee that could not be verified.
    const auto bannerLine = [&](const QString &name, int pixels, QFont::Weight weight, const QColor &colour) {
        QLabel *label = plainTextLabel(QString(), pixels, colour, m_paymentBannerSlot);
        label->setObjectName(name);
        QFont font = label->font();
        font.setWeight(weight);
        label->setFont(font);
        bannerTexts->addWidget(label);
        return label;
    };
    // Secondary text uses the variant colour, or the normal text colour when the theme does not
    // define one.
    const QColor muted = colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface;
    m_paymentBannerCaption = bannerLine(u"purchasePaymentBannerCaption"_s, 12, QFont::Medium, muted);
    m_paymentBannerCaption->setText(kPaymentBannerCaption);
    m_paymentBannerName = bannerLine(u"purchasePaymentBannerName"_s, 14, QFont::DemiBold, colors.onSurface);
    m_paymentBannerDetail = bannerLine(u"purchasePaymentBannerDetail"_s, 13, QFont::Normal, muted);
    // The supplier's payee could not be read: said in the same place.
    m_paymentBanner = bannerLine(u"purchasePaymentBanner"_s, 13, QFont::Normal, colors.onSurface);
    bannerLayout->addLayout(bannerTexts, 1);
    m_paymentBannerClear = new QToolButton(m_paymentBannerSlot);
    m_paymentBannerClear->setObjectName(u"purchasePaymentBannerClear"_s);
    m_paymentBannerClear->setAutoRaise(true);
    m_paymentBannerClear->setToolTip(kPaymentBannerClear);
    m_paymentBannerClear->setAccessibleName(kPaymentBannerClear);
    m_paymentBannerClear->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(18, muted));
    m_paymentBannerClear->setIconSize(QSize(18, 18));
    connect(m_paymentBannerClear, &QToolButton::clicked, this, [self] {
        if (self) {
            self->clearPurchasePaymentPreselection();
        }
    });
    bannerLayout->addWidget(m_paymentBannerClear, 0, Qt::AlignTop);
    m_frame->addPart(m_paymentBannerSlot);

    // The stack starts with the lines as its only page. The photo page joins it the first time a
    // photo is shown.
    m_itemsCard = new QStackedWidget(this);
    m_table = new LinesTable(kEmptyLines, false, m_itemsCard);
    m_itemsCard->addWidget(m_table);
    m_frame->addLines(m_itemsCard, m_table);
    updateRowOptions();
}

// Gives the link what it needs to import lines as a purchase: the price table, the unit price, a
// check of each price, and the hold that keeps an import out of a running finalize. The pricing
// callbacks capture guarded pointers, so they can outlive the section or the controller.
OperationBalanceiroLinkHooks PurchaseSection::balanceiroLinkHooks() {
    const QPointer<PurchaseSection> self(this);
    const QPointer<SalesController> controller(m_controller);
    OperationBalanceiroLinkHooks hooks;
    hooks.importacao.tipo = BalanceiroPedidoTipo::compra;
    hooks.importacao.tableName = [controller](const SalesState &, const std::optional<QString> &counterparty) {
        // Without a controller the default price table is named, so the import still gets a table
        // name.
        return controller ? controller->resolveCounterpartyPriceTableName(counterparty) : tabelaPrecoPadrao();
    };
    hooks.importacao.unitPrice = [controller](const SalesState &, const QString &material, std::optional<qint64> id,
                                              const QString &table) -> std::optional<double> {
        // No controller means no price, which differs from a price of zero.
        return controller ? controller->resolveTableUnitPriceForMaterial(material, id, table) : std::nullopt;
    };
    hooks.importacao.validatePurchasePricing = [self](const MaterialItem &material, double price) {
        // A destroyed section counts as a failed price check, so the line is not taken as
        // approved.
        return self && validatePurchaseLinePricing(self, material, price);
    };
    hooks.removedMessage = kLinkRemovedMessage;
    // Linking brings the scale operator's lines and supplier in.
    hooks.holdChange = [this] { return holdPurchaseChange(); };
    hooks.afterImport = [this] { focusMaterialEntryField(); };
    return hooks;
}

// Builds the whole set of options anew rather than changing one field. It runs once at the end of
// buildLayout and again whenever the edited line changes.
void PurchaseSection::updateRowOptions() {
    SalesLineRowsOptions options;
    options.editingLineId = m_operations->editingLineId();
    options.hidePrices = m_rights.restrictedMode;
    options.holdChange = [this] { return holdPurchaseChange(); };
    // The member pointer tells the frame which list of the state its rows come from. Both row
    // actions take the line by value and move it on, so they do not depend on the row's entry
    // staying in the list.
    m_frame->setLineActions<PurchaseLine>(
        std::move(options), &SalesState::purchases,
        [this](PurchaseLine line) { spawn(m_operations->handleEdit(std::move(line))); },
        [this](PurchaseLine line) { spawn(m_operations->handleTaraPurchase(std::move(line))); });
}

bool PurchaseSection::finalizeChecklistEnabled() const { return m_frame->finalizeChecklistEnabled(); }
SummaryInfoPanel *PurchaseSection::summaryPanel() const { return m_frame->summary(); }
BalanceiroVinculoButton *PurchaseSection::balanceiroButton() const { return m_link->button(); }
QAbstractButton *PurchaseSection::supplierButton() const { return m_frame->counterpartyButton(); }
QAbstractButton *PurchaseSection::clearSupplierButton() const { return m_frame->clearCounterpartyButton(); }
QAbstractButton *PurchaseSection::finalizeButton() const { return m_frame->finalizeButton(); }
QAbstractButton *PurchaseSection::cancelButton() const { return m_frame->cancelButton(); }

// Runs on every change of the controller, not only a change of supplier; followSupplier filters
// out the repeats. Without a controller the sync still runs and leaves finalizing disabled.
void PurchaseSection::onStateChanged() {
    syncFinalizeEnabled();
    if (!m_controller) {
        return;
    }
    followSupplier(trimmedSupplier(m_controller->state()));
}

// Needs a controller, at least one line and nothing holding the purchase. This one answer drives
// the button, the form's finalize action and the frame's finalize callback, so they cannot
// disagree.
bool PurchaseSection::canFinalize() const {
    return m_controller && !m_controller->state().purchases.isEmpty() && !finalizeHoldsPurchase();
}

bool PurchaseSection::finalizeHoldsPurchase() const {
    // Three sources are joined and one is enough: the section's own finalize, an operation marked
    // through setOperationBusy, and the controller's own flag.
    return m_finalizeInProgress || m_operationBusy || (m_controller && m_controller->state().isFinalizingOperation);
}

// True means "stop": callers return when they get it. It shows a message, so call it only for an
// action the operator asked for; use finalizeHoldsPurchase for a silent test.
bool PurchaseSection::holdPurchaseChange() {
    if (!finalizeHoldsPurchase()) {
        return false;
    }
    showMessage(kFinalizeRunningMessage);
    return true;
}

// Must run after each change of the busy flags or of the lines. The setters and onStateChanged
// call it, so code that writes a flag directly has to make sure a sync follows.
void PurchaseSection::syncFinalizeEnabled() {
    const bool enabled = canFinalize();
    m_frame->setFinalizeEnabled(enabled);
    // What would change the lines or the supplier waits for the finalize.
    const bool free = !finalizeHoldsPurchase();
    m_frame->setChangeButtonsEnabled(free);
    if (QAbstractButton *add = m_form->addButton()) {
        add->setEnabled(free);
    }
    // An empty function takes the action away from the form, so its own way to finalize closes
    // together with the button.
    m_form->setFinalizeAction(enabled ? m_frame->finalizeAction() : std::function<void()>());
}

void PurchaseSection::setFinalizeInProgress(bool running) {
    m_finalizeInProgress = running;
    syncFinalizeEnabled();
}

// Separate from the finalize flag, so that tryBeginFinalizeOperation can tell a running finalize
// from another operation and choose its message.
void PurchaseSection::setOperationBusy(bool busy) {
    m_operationBusy = busy;
    syncFinalizeEnabled();
}

// The busy flag is written directly because the setter on the next line syncs the buttons for both
// flags. Leaving either one set would keep the purchase locked.
void PurchaseSection::endFinalize() {
    m_operationBusy = false;
    setFinalizeInProgress(false);
}

// Drops what belonged to the finished purchase, so the next one starts without old ticks or a
// linked code. The busy flags are not touched here; endFinalize clears them.
void PurchaseSection::afterSuccessfulFinalize() {
    m_finalizeChecklistProgress.clear();
    limparCodigoBalanceiroVinculado();
}

void PurchaseSection::showMessage(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

void PurchaseSection::focusMaterialEntryField() { m_frame->focusMaterialField(); }

// ----- supplier -----

QCoro::Task<> PurchaseSection::openSupplierPicker() {
    // Taken before the first wait, because "this" may no longer exist once the picker closes.
    const QPointer<PurchaseSection> self(this);
    if (!m_controller || holdPurchaseChange()) {
        co_return;
    }
    auto picking = pickOperationCounterparty(this, m_controller, &SalesController::fetchSuppliers, kSupplierContext,
                                             u"Selecionar fornecedor"_s);
    const std::optional<QString> picked = co_await std::move(picking);
    // No pick leaves the supplier as it was. The hold is asked again because a finalize may have
    // started while the picker was open; the pick is then discarded with a message.
    if (!self || !picked || self->holdPurchaseChange()) {
        co_return;
    }
    co_await self->changeSupplier(*picked);
}

// The name is taken by value so the coroutine owns it across its waits. The question about prices
// comes before anything changes, so closing it without an answer keeps both the old supplier and
// the old prices.
QCoro::Task<> PurchaseSection::changeSupplier(QString name) {
    const QPointer<PurchaseSection> self(this);
    if (!m_controller) {
        co_return;
    }
    // Three answers are possible: true reprices the lines, false keeps their prices, and nullopt
    // stops the change. With no lines there is nothing to ask, so it stays false and only the
    // supplier changes.
    std::optional<bool> updatePrices = false;
    if (!m_controller->state().purchases.isEmpty()) {
        auto asking = perguntarAtualizarPrecosCompraTabela(this);
        updatePrices = co_await std::move(asking);
        if (!self || !self->m_controller || !updatePrices) {
            co_return;
        }
    }
    const QPointer<SalesController> controller(self->m_controller);
    controller->selectSupplier(name);
    CounterpartyUsagePreferences::registerUsage(name, CounterpartyUsageScope::operations, kSupplierContext);
    self->focusMaterialEntryField();
    // The new supplier's pricing is refreshed before the table is resolved and the lines
    // recalculated, since both read it. If the section or the controller goes away meanwhile, the
    // supplier stays selected and the lines are not repriced.
    auto refreshing = controller->refreshCounterpartyPricing(name);
    co_await std::move(refreshing);
    if (!self || !controller || !*updatePrices) {
        co_return;
    }
    const QString table = controller->resolveCounterpartyPriceTableName(name);
    controller->recalcularPrecosCompra(
        [controller, table](const QString &material, std::optional<qint64> materialId) -> std::optional<double> {
            if (!controller) {
                return std::nullopt;
            }
            const std::optional<double> price =
                controller->resolveTableUnitPriceForMaterial(material, materialId, table);
            // Only a price above zero is passed on: 12.5 stays 12.5, while 0 or a missing price
            // becomes nullopt, so a gap in the table is not handed over as a price of zero.
            return price && *price > 0 ? price : std::nullopt;
        });
    self->showMessage(kPricesUpdatedMessage);
}

void PurchaseSection::clearSupplier() {
    // The hold comes last in the test, so its message appears only when there is a supplier to
    // remove.
    if (!m_controller || !trimmedSupplier(m_controller->state()) || holdPurchaseChange()) {
        return;
    }
    m_controller->selectSupplier(std::nullopt);
    clearPurchasePaymentPreselection();
    showMessage(kSupplierRemovedMessage);
    focusMaterialEntryField();
}

// Acts only when the trimmed supplier differs from the last one followed. Adding a line with the
// same supplier therefore returns here and leaves the current payee alone.
void PurchaseSection::followSupplier(const std::optional<QString> &supplier) {
    if (!m_preselectionBootstrapped || supplier == m_followedSupplier) {
        return;
    }
    // Stored before the payee is touched, so a state change raised by the steps below is not taken
    // for a new supplier.
    m_followedSupplier = supplier;
    // An unknown counterparty is treated like none: the payee is cleared and no lookup is made for
    // it.
    if (!supplier || SalesController::isUnknownCounterparty(*supplier)) {
        clearPurchasePaymentPreselection();
    } else {
        applyCounterpartyPagamentoPreselection(*supplier);
    }
}

// ----- cancelling -----

QCoro::Task<> PurchaseSection::cancelPurchase() {
    const QPointer<PurchaseSection> self(this);
    if (holdPurchaseChange()) {
        co_return;
    }
    auto asking = confirmOperationCancel(this, u"Deseja cancelar a compra e limpar todos os campos?"_s);
    const bool confirmed = co_await std::move(asking);
    // The hold is asked a second time because a finalize may have begun while the question was
    // open, and its lines must not be emptied under it.
    if (!self || !confirmed || self->holdPurchaseChange()) {
        co_return;
    }
    // The controller empties the purchase it holds; the calls after it reset what lives in the
    // section and its parts: the form, the edited line, the photo, the payee, the linked code and
    // the ticks. State added to the section later needs its reset here too.
    if (self->m_controller) {
        self->m_controller->cancelPurchaseFlow();
    }
    self->m_form->clear();
    self->m_operations->clearEditing();
    self->setPaymentPhotoHoverPreview(std::nullopt);
    self->clearPurchasePaymentPreselection();
    self->limparCodigoBalanceiroVinculado();
    self->m_finalizeChecklistProgress.clear();
    self->showMessage(kCancelledMessage);
}

// ----- finalizing -----

bool PurchaseSection::requiresPurchaseFinalizeChecklist(bool enabled, const SalesState &state) {
    if (!enabled) {
        return false;
    }
    const qsizetype lines = state.purchases.size();
    // A name of spaces only counts as no supplier, so it does not lower the limit from six lines
    // to four.
    const bool supplier = !state.selectedSupplier.value_or(QString()).trimmed().isEmpty();
    // With five lines the supplier decides: 5 >= 6 fails, then 5 >= 4 holds and the checklist is
    // asked only if a supplier is set. Three lines never ask for it, and six do so even without a
    // supplier.
    return lines >= 6 || (lines >= 4 && supplier);
}

QList<FinalizeChecklistEntry> PurchaseSection::purchaseFinalizeChecklistEntries(const SalesState &state) {
    QList<FinalizeChecklistEntry> entries;
    // Counts from 1 for the title, so the second line reads "2. " and its material. The number is
    // only a position; the entry is identified by the line's id.
    int number = 0;
    for (const PurchaseLine &line : state.purchases) {
        ++number;
        FinalizeChecklistEntry entry;
        entry.title = QString::number(number) + u". "_s + line.material;
        entry.detail = u"Quantidade: "_s + sales_format::formatDisplayQuantityDouble(line.quantity) + u' ' +
                       sales_format::resolveMaterialUnitFromCatalog(state.materials, line.materialId, line.material) +
                       u" · Valor unitário: "_s + purchaseCurrencyText(line.unitPrice);
        entry.id = line.id;
        // Computed from the line's identity, material, quantity and unit price, so an entry
        // carries the content that was checked as well as its id.
        entry.fingerprint =
            finalizeChecklistFingerprint(line.id, line.material, line.materialId, line.quantity, line.unitPrice);
        entries.append(entry);
    }
    return entries;
}

QCoro::Task<bool> PurchaseSection::runPurchaseFinalizeChecklist() {
    const QPointer<PurchaseSection> self(this);
    // When the checklist does not apply the answer is true, so the caller treats it as passed. A
    // missing controller also gives true here; runPurchaseFinalizeChecks has tested for one before
    // it calls.
    if (!m_controller || !requiresPurchaseFinalizeChecklist(finalizeChecklistEnabled(), m_controller->state())) {
        co_return true;
    }
    FinalizeChecklistOptions options;
    options.allowRecheckAll = true;
    options.initialCheckedByEntryId = m_finalizeChecklistProgress;
    // Each tick is kept as it happens, not only on confirmation, so a checklist that was closed
    // opens again with the earlier ticks. They are cleared when the purchase is cancelled or
    // successfully finalized.
    options.onProgressChanged = [self](const FinalizeChecklistProgress &progress) {
        if (self) {
            self->m_finalizeChecklistProgress = progress;
        }
    };
    QList<FinalizeChecklistEntry> entries = purchaseFinalizeChecklistEntries(m_controller->state());
    auto asking = showFinalizeChecklistDialog(u"Finalizar"_s, this, checklistInstructions(), std::move(entries),
                                              u"Compra"_s, std::move(options));
    const bool confirmed = co_await std::move(asking);
    // A section destroyed during the dialog counts as not confirmed, even if the operator
    // accepted.
    co_return confirmed && self;
}

QCoro::Task<bool> PurchaseSection::runPurchaseFinalizeChecks() {
    // The questions run one after the other and the first refusal ends the run, so a later dialog
    // never opens after a refused one.
    const QPointer<PurchaseSection> self(this);
    if (!m_controller) {
        co_return false;
    }
    // A sale client left selected under another name than the supplier.
    auto mixing = confirmCounterpartyMix(this, CounterpartyMixFlow::purchase, m_controller->state().selectedSupplier,
                                         m_controller->state().selectedClient);
    const bool goOn = co_await std::move(mixing);
    if (!self || !goOn || !self->m_controller) {
        co_return false;
    }
    QList<PurchasePriceDivergence> divergences;
    // In restricted mode the divergences are not collected and the list stays empty. The
    // confirmation below is still called, with that empty list.
    if (!self->m_rights.restrictedMode) {
        divergences = self->m_controller->collectPurchasePriceDivergences();
    }
    // The supplier and the table name are copied out of the controller before the wait, so the
    // question keeps the values it was opened with.
    const std::optional<QString> supplier = self->m_controller->state().selectedSupplier;
    const QString table = self->m_controller->purchaseDivergenceTableName();
    auto confirming = confirmPurchasePriceDivergence(self, supplier, table, std::move(divergences));
    const bool divergenceAccepted = co_await std::move(confirming);
    if (!self) {
        co_return false;
    }
    if (!divergenceAccepted) {
        self->showMessage(kDivergenceCancelledMessage);
        self->focusMaterialEntryField();
        co_return false;
    }
    // Comes last, so the operator ticks the lines only after the prices have been accepted.
    auto checking = self->runPurchaseFinalizeChecklist();
    const bool checked = co_await std::move(checking);
    if (!self) {
        co_return false;
    }
    if (!checked) {
        self->showMessage(kChecklistCancelledMessage);
        self->focusMaterialEntryField();
        co_return false;
    }
    co_return true;
}

// There is no wait between the tests and setting the flag, so a second request on the same thread
// finds it set and is refused. A caller that gets true must see to it that endFinalize runs.
bool PurchaseSection::tryBeginFinalizeOperation() {
    if (m_finalizeInProgress) {
        showMessage(kFinalizeRunningMessage);
        return false;
    }
    // Checked after the section's own flag, so a finalize started here gets the more exact
    // message.
    if (m_operationBusy || (m_controller && m_controller->state().isFinalizingOperation)) {
        showMessage(kOperationBusyMessage);
        return false;
    }
    setFinalizeInProgress(true);
    return true;
}

QCoro::Task<> PurchaseSection::runFinalizeSteps() {
    const QPointer<PurchaseSection> self(this);
    // The button is disabled for an empty purchase, but finalizePurchase can also be called from
    // outside, so the case is answered here with a message.
    if (!m_controller || m_controller->state().purchases.isEmpty()) {
        showMessage(kEmptyLines);
        focusMaterialEntryField();
        co_return;
    }
    auto checking = runPurchaseFinalizeChecks();
    const bool passed = co_await std::move(checking);
    if (!self || !passed) {
        co_return;
    }
    // Tested only after the checks, so without a flow the operator still goes through them and
    // then learns that finalizing is unavailable.
    if (!self->m_finalizeFlow) {
        self->showMessage(kFinalizeUnavailableMessage);
        co_return;
    }
    auto flowing = self->m_finalizeFlow(self);
    co_await std::move(flowing);
}

// Not a coroutine itself: it returns the task of runOperationFinalize, giving it the guard that
// starts a finalize, the steps to run and the release at the end.
QCoro::Task<> PurchaseSection::finalizePurchase() {
    // Nothing is written where the unit does not allow it, and then no flag
    // is touched either.
    return runOperationFinalize(this, {u"finalizar esta compra"_s, u"Purchase"_s, kFinalizeFailedMessage,
                                       [this] { return tryBeginFinalizeOperation(); },
                                       [this] { return runFinalizeSteps(); }, [this] { endFinalize(); }});
}

// ----- the scale operator's code -----

const std::optional<QString> &PurchaseSection::codigoBalanceiroVinculado() const { return m_link->codigo(); }

bool PurchaseSection::isRestoringLink() const { return m_link->isRestoring(); }

void PurchaseSection::limparCodigoBalanceiroVinculado() { m_link->clear(); }

QCoro::Task<> PurchaseSection::showBalanceiroCodeDialog() { return m_link->showCodeDialog(); }

// ===== payee preselection and payment selection =====

void PurchaseSection::applyCounterpartyPagamentoPreselection(const QString &supplier) {
    // The lookup runs in the background and its result reaches the banner through the changed
    // signal connected in the constructor.
    if (m_paymentPreselection) {
        spawn(m_paymentPreselection->applyCounterpartyPagamentoPreselection(supplier));
    }
}

// Draws the banner itself as well, so it is brought up to date even where there is no preselection
// object to send a signal.
void PurchaseSection::clearPurchasePaymentPreselection() {
    if (m_paymentPreselection) {
        m_paymentPreselection->applyPixInfoToPurchasePreselection(std::nullopt);
    }
    renderPaymentPreselection();
}

void PurchaseSection::selectPurchasePayment() {
    spawn(selectPurchasePaymentBeforeFinalize(this, m_controller, m_paymentPreselection));
}

// Shows one of three states: the chosen payee, a message that the supplier's payee could not be
// verified, or no panel at all. It reads everything from the preselection each time, so it can be
// called repeatedly.
void PurchaseSection::renderPaymentPreselection() {
    if (!m_paymentBannerSlot || !m_paymentBanner) {
        return;
    }
    // Points at the preselection's own optional to avoid a copy, hence the double dereference
    // below: first to the optional, then to its value. Do not keep this pointer beyond the call.
    const std::optional<PixInfo> *chosen =
        m_paymentPreselection && m_paymentPreselection->preselection() ? &m_paymentPreselection->preselection()
                                                                      : nullptr;
    QString unverified;
    // A chosen payee wins: the message is looked up only when there is none, so the two never
    // appear together.
    if (!chosen && m_paymentPreselection && m_paymentPreselection->unverifiedCounterparty()) {
        unverified = payeeNotVerifiedMessage(*m_paymentPreselection->unverifiedCounterparty());
    }
    if (m_paymentBannerAvatar) {
        // Read before the avatar is changed or hidden, because hiding it would make this false and
        // leave the old payee's photo over the lines.
        const bool wasHovering = m_paymentBannerAvatar->isHovering() && m_paymentBannerAvatar->isVisible();
        if (chosen) {
            const PixInfo &info = **chosen;
            // Starts from the current settings so the radius and the hover callback survive; only
            // the payee's fields are replaced. A payee without an id is passed as 0.
            UsuarioPagamentoAvatar::Config avatar = m_paymentBannerAvatar->config();
            avatar.usuarioId = info.payeeId.value_or(0);
            avatar.nome = info.name;
            avatar.temFoto = info.hasPhoto;
            avatar.fotoUrl = info.photoUrl;
            m_paymentBannerAvatar->setConfig(std::move(avatar));
        }
        m_paymentBannerAvatar->setVisible(chosen != nullptr);
        // The pointer on the avatar while the payee changed (or went): the
        // photo follows the payee now shown.
        if (wasHovering) {
            // With no payee left this passes false, which removes the photo and brings the lines
            // back.
            paymentBannerAvatarHovered(chosen != nullptr);
        }
    }
    const QString name = chosen ? (**chosen).name : QString();
    const QString detail = chosen ? pixInfoDetailLine(**chosen) : QString();
    m_paymentBannerCaption->setVisible(chosen != nullptr);
    m_paymentBannerName->setText(name);
    // A payee may have no name, or no detail below; the blank label is hidden so it takes no room
    // in the panel.
    m_paymentBannerName->setVisible(chosen && !name.trimmed().isEmpty());
    m_paymentBannerDetail->setText(detail);
    m_paymentBannerDetail->setVisible(chosen && !detail.trimmed().isEmpty());
    m_paymentBannerClear->setVisible(chosen != nullptr);
    m_paymentBanner->setText(unverified);
    m_paymentBanner->setVisible(!unverified.isEmpty());
    // The panel is visible when either part has something to say, so a failed verification shows
    // even without a payee.
    m_paymentBannerSlot->setVisible(chosen || !unverified.isEmpty());
    if (m_paymentPickButton) {
        m_paymentPickButton->setToolTip(chosen ? kPaymentPickPreselectedPrefix + pixInfoSummaryLine(**chosen)
                                               : kPaymentPickToolTip);
    }
}

// Leaving the avatar, having no payee and having a payee without a photo all end the same way:
// nothing is passed on and the lines return.
void PurchaseSection::paymentBannerAvatarHovered(bool inside) {
    std::optional<PixInfo> shown;
    if (inside && m_paymentPreselection && m_paymentPreselection->preselection() &&
        pixInfoTemFoto(*m_paymentPreselection->preselection())) {
        shown = m_paymentPreselection->preselection();
    }
    setPaymentPhotoHoverPreview(std::move(shown));
}
// ===== end of payee preselection and payment selection =====

// ----- the payee's photo in place of the lines -----

bool PurchaseSection::pixInfoTemFoto(const PixInfo &info) {
    // Either sign is enough. With the flag off, an address of "  " trims to nothing and gives
    // false, while a filled one gives true.
    return info.hasPhoto || !info.photoUrl.value_or(QString()).trimmed().isEmpty();
}

void PurchaseSection::setPaymentPhotoHoverPreview(std::optional<PixInfo> info) {
    // Repeated hover events for the same payee stop here, so the card is not rebuilt and no signal
    // is sent again.
    if (m_paymentPhotoHover == info) {
        return;
    }
    // Stored first because buildPurchaseItemsOrPhotoPreview reads the member. The signal goes out
    // last, so a listener that asks showsPaymentPhotoPreview gets the new state.
    m_paymentPhotoHover = std::move(info);
    buildPurchaseItemsOrPhotoPreview();
    Q_EMIT paymentPhotoHoverChanged();
}

bool PurchaseSection::showsPaymentPhotoPreview() const {
    // False until a photo has been shown for the first time, since the photo page does not exist
    // before that.
    return m_itemsCard && m_photoPreview && m_itemsCard->currentWidget() == m_photoPreview;
}

void PurchaseSection::buildPurchaseItemsOrPhotoPreview() {
    if (!m_itemsCard) {
        return;
    }
    // The photo is tested again because callers outside the banner may pass a payee without one.
    // Such a payee is remembered as hovered, yet the lines stay in view.
    if (!m_paymentPhotoHover || !pixInfoTemFoto(*m_paymentPhotoHover)) {
        m_itemsCard->setCurrentWidget(m_table);
        return;
    }
    const PixInfo &info = *m_paymentPhotoHover;
    UsuarioPagamentoFotoPreview::Config config{.usuarioId = info.payeeId.value_or(0),
                                               .nome = info.name,
                                               .temFoto = info.hasPhoto,
                                               .fotoUrl = info.photoUrl};
    // The photo page is made once and then only given new settings; adding a new page on each
    // hover would pile up widgets in the stack.
    if (!m_photoPreview) {
        m_photoPreview = new UsuarioPagamentoFotoPreview(std::move(config), m_itemsCard);
        m_photoPreview->setObjectName(u"purchasePaymentPhotoPreview"_s);
        m_itemsCard->addWidget(m_photoPreview);
    } else {
        m_photoPreview->setConfig(std::move(config));
    }
    m_itemsCard->setCurrentWidget(m_photoPreview);
}

}  // namespace qv
