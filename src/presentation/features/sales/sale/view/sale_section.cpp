/*
 * Builds the sale side of the operation window and joins its parts: the entry form, the line
 * operations, the surrounding frame and the balanceiro link. The lines and the client live in the
 * controller's state; the section itself holds only widgets and two busy flags. Button clicks
 * spawn coroutines, and those that touch the section again after a co_await first test a QPointer,
 * since it may have been destroyed while a dialog was open. Finalizing runs from
 * attemptFinalizeSale through finalizeSale, which hands the guard, the work and the cleanup to
 * runOperationFinalize.
 */
#include "presentation/features/sales/sale/view/sale_section.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sale_line_rules.h"
#include "presentation/features/sales/sale/state/sale_price_resolution.h"
#include "presentation/features/sales/sale/widgets/sale_line_operations.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_button.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/operation_balanceiro_link.h"
#include "presentation/features/sales/widgets/operation_finalize_run.h"
#include "presentation/features/sales/widgets/operation_section_frame.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/preferences/counterparty_usage_preferences.h"

#include <QAbstractButton>
#include <QPushButton>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Given both to the client picker and to registerUsage; the two must agree, or a choice would be
// recorded under another context than the one the picker is given.
const QString kSaleClientContext = u"client"_s;

}  // namespace

// The order matters: the form needs the hooks, the operations need the form, and buildLayout reads
// both. The frame and the link exist only after buildLayout, so everything that uses them comes
// later.
SaleSection::SaleSection(SalesController *controller, SalesShellScreen *window, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_window(window) {
    setObjectName(u"saleSection"_s);
    m_hooks = new SalesMaterialHooks(controller, this);
    m_form = new SaleLineForm(controller, m_hooks, this);
    m_operations = new SaleLineOperations(this, controller, m_form, belowCostCheck(), this);
    const QPointer<SaleLineOperations> operations(m_operations);
    // The form can outlast the operations object, hence the weak pointer; a save asked for after
    // that answers false, meaning not saved. The captured pointer is read only before the
    // co_await, because captures belong to the lambda object and not to the coroutine's frame.
    m_form->setSaveHandler([operations](SaleLineForm::SaveRequest request) -> QCoro::Task<bool> {
        if (!operations) {
            co_return false;
        }
        auto saving = operations->saveLine(std::move(request));
        const bool saved = co_await std::move(saving);
        co_return saved;
    });
    buildLayout();

    connect(m_operations, &SaleLineOperations::editingLineChanged, this, &SaleSection::updateRowOptions);
    if (m_controller) {
        // Adding or removing lines reaches the finalize button only through this signal, as
        // canFinalize reads the controller's state.
        connect(m_controller, &SalesController::changed, this, &SaleSection::syncFinalizeEnabled);
    }
    m_frame->followDrawerPreferences();
    // Sets the starting state, since no change signal need have arrived yet.
    syncFinalizeEnabled();
    spawn(m_link->restore());
}

SaleSection::~SaleSection() = default;

SalesController *SaleSection::controller() const { return m_controller.data(); }

// Creates m_frame and m_link, which the accessors further down dereference without a null check.
// The callbacks capture the raw section, so they must not be called once it is gone.
void SaleSection::buildLayout() {
    const QColor accent = QColor::fromRgba(kAccent);
    OperationSectionFrameSpec frame;
    frame.counterpartyLabel = u"Cliente"_s;
    frame.accent = accent;
    frame.form = m_form;
    frame.flow = SalesLinesFlow::sale;
    frame.focusMaterial = [this] { m_form->focusMaterialField(); };
    frame.onSelectCounterparty = [this] { spawn(selectSaleClient()); };
    frame.onClearCounterparty = [this] { clearClient(); };
    frame.operation = {.onAdd = [this] { m_form->submit(); },
                       .onBatch = [this] { spawn(m_operations->openSaleBatchInsertDialog()); },
                       .onCancel = [this] { spawn(cancelSale()); },
                       .onFinalize =
                           [this] {
                               // Checked again at the moment of the call; a refused click is
                               // dropped silently, whereas a direct call of attemptFinalizeSale
                               // explains itself with a message.
                               if (canFinalize()) {
                                   spawn(attemptFinalizeSale());
                               }
                           }};
    m_frame = new OperationSectionFrame(this, m_controller, m_window, std::move(frame));

    // Right, below the totals: the link and the PIX/accounts, then the lines.
    m_link = new OperationBalanceiroLink(m_controller, this, accent, kBalanceiroCodigoKey, balanceiroLinkHooks());
    auto *management = new QPushButton(u"PIX/Contas"_s, this);
    management->setObjectName(u"salePixManagementButton"_s);
    management->setIcon(QuarvIcon(QuarvGlyph::wallet).toQIcon(18, accent));
    const QPointer<SaleSection> self(this);
    connect(management, &QPushButton::clicked, this, [self] {
        // A section without a window ignores the click.
        if (self && self->m_window) {
            spawn(self->m_window->showPixManagementDialog());
        }
    });
    m_frame->addControls({m_link->button(), management});
    m_table = new LinesTable(kEmptyLines, false, this);
    m_frame->addLines(m_table, m_table);
    // Installs the row actions for the first time; afterwards editingLineChanged triggers the same
    // call.
    updateRowOptions();
}

// Supplies the import of a linked order with this section's pricing rules, so imported lines are
// priced by the same table functions and pass the same below-cost question as the line operations.
OperationBalanceiroLinkHooks SaleSection::balanceiroLinkHooks() {
    OperationBalanceiroLinkHooks hooks;
    hooks.importacao.tipo = BalanceiroPedidoTipo::venda;
    hooks.importacao.tableName = [](const SalesState &state, const std::optional<QString> &counterparty) {
        return sale_pricing::resolveCounterpartyPriceTableName(state, counterparty);
    };
    hooks.importacao.unitPrice = [](const SalesState &state, const QString &material, std::optional<qint64> id,
                                    const QString &table) -> std::optional<double> {
        // The given table is only the preferred one, so a material missing from it can still get
        // its price from the default table.
        return sale_pricing::resolveTableUnitPriceForMaterial(state, material, id, table);
    };
    hooks.importacao.confirmSaleBelowCost = belowCostCheck();
    hooks.removedMessage = kLinkRemovedMessage;
    hooks.afterImport = [this] { focusMaterialEntryField(); };
    return hooks;
}

// Passes a fresh set of options and handlers each time, because the id of the line being edited is
// copied into the options and would otherwise go stale.
void SaleSection::updateRowOptions() {
    SalesLineRowsOptions options;
    options.editingLineId = m_operations->editingLineId();
    m_frame->setLineActions<SaleLine>(
        std::move(options), &SalesState::sales,
        [this](SaleLine line) { spawn(m_operations->handleEdit(std::move(line))); },
        [this](SaleLine line) { spawn(m_operations->handleTaraSale(std::move(line))); });
}

bool SaleSection::finalizeChecklistEnabled() const { return m_frame->finalizeChecklistEnabled(); }
SummaryInfoPanel *SaleSection::summaryPanel() const { return m_frame->summary(); }
BalanceiroVinculoButton *SaleSection::balanceiroButton() const { return m_link->button(); }
QAbstractButton *SaleSection::clientButton() const { return m_frame->counterpartyButton(); }
QAbstractButton *SaleSection::clearClientButton() const { return m_frame->clearCounterpartyButton(); }
QAbstractButton *SaleSection::addButton() const { return m_frame->addButton(); }
QAbstractButton *SaleSection::batchButton() const { return m_frame->batchButton(); }
QAbstractButton *SaleSection::cancelButton() const { return m_frame->cancelButton(); }
QAbstractButton *SaleSection::finalizeButton() const { return m_frame->finalizeButton(); }

// Needs at least one line and three clear flags. The third sits in the controller's state, so an
// operation marked there blocks this section even when its own two flags are clear.
bool SaleSection::canFinalize() const {
    return m_controller && !m_controller->state().sales.isEmpty() && !m_isFinalizing && !m_isSubmitting &&
           !m_controller->state().isFinalizingOperation;
}

void SaleSection::syncFinalizeEnabled() {
    const bool enabled = canFinalize();
    m_frame->setFinalizeEnabled(enabled);
    // The form holds its own copy of the action, so it must be switched together with the button;
    // an empty function takes it away.
    m_form->setFinalizeAction(enabled ? m_frame->finalizeAction() : std::function<void()>());
}

// Change the flag through here, as a direct write would leave the button and the form's action out
// of date.
void SaleSection::setSubmitting(bool submitting) {
    m_isSubmitting = submitting;
    syncFinalizeEnabled();
}

void SaleSection::endFinalize() {
    // Has to be cleared before setSubmitting, which refreshes the button: in the other order
    // canFinalize would still see a running finalize and the button would stay disabled until the
    // next controller change.
    m_isFinalizing = false;
    setSubmitting(false);
}

void SaleSection::showMessage(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

void SaleSection::focusMaterialEntryField() { m_frame->focusMaterialField(); }

// Only the inventory route leads anywhere; other locations, or a section without a window, are
// ignored.
void SaleSection::goTo(const QString &location) {
    if (m_window && location == sale_finalize_text::kInventoryRoute) {
        m_window->setView(SalesView::inventory);
    }
}

// ----- the client -----

QCoro::Task<> SaleSection::selectSaleClient() {
    const QPointer<SaleSection> self(this);
    auto picking = pickOperationCounterparty(this, m_controller, &SalesController::fetchClients, kSaleClientContext,
                                             u"Selecionar cliente"_s);
    const std::optional<QString> name = co_await std::move(picking);
    // A picker left without a name ends here and keeps the client chosen before.
    if (!self || !name || !self->m_controller) {
        co_return;
    }
    const QPointer<SalesController> controller(self->m_controller);
    controller->selectClient(*name);
    CounterpartyUsagePreferences::registerUsage(*name, CounterpartyUsageScope::operations, kSaleClientContext);
    // The focus returns before the price refresh is awaited, so typing need not wait for it.
    self->focusMaterialEntryField();
    // A caller that awaits this coroutine, as attemptFinalizeSale does, goes on only after the
    // refresh has ended.
    auto refreshing = controller->refreshCounterpartyPricing(*name);
    co_await std::move(refreshing);
}

void SaleSection::clearClient() {
    // A name made of blanks counts as no client, and then neither the message nor the focus change
    // happens.
    if (!m_controller || m_controller->state().selectedClient.value_or(QString()).trimmed().isEmpty()) {
        return;
    }
    m_controller->selectClient(std::nullopt);
    showMessage(kClientRemovedMessage);
    focusMaterialEntryField();
}

// ----- the lines -----

QCoro::Task<bool> SaleSection::confirmSaleBelowCostIfNeeded(MaterialItem material, double unitPrice) {
    const double cost = sale_line_rules::materialCost(material);
    // Sales that are not below cost pass without a dialog, so callers can ask for each price.
    if (!sale_line_rules::sellsBelowCost(cost, unitPrice)) {
        co_return true;
    }
    QuarvDialogOptions options;
    options.accentColor = QColor::fromRgba(kAccent);
    options.barrierDismissible = false;
    options.priority = QuarvDialogPriority::critical;
    options.message = sale_line_rules::belowCostMessage(material.name, cost, unitPrice);
    options.actions = QList<QuarvDialogAction>{
        {.label = u"Corrigir preço"_s, .value = false},
        {.label = u"Continuar com prejuízo"_s, .value = true, .primary = true, .destructive = true},
    };
    auto asking =
        showQuarvDialog(this, sale_line_rules::kBelowCostTitle, QuarvDialogType::warning, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Without an answer the result is false, so the sale at a loss goes on only after an explicit
    // choice.
    co_return quarvValueAs<bool>(answer).value_or(false);
}

// Returns a check that other objects can store. It holds the section weakly and answers false once
// the section is gone, so a price nobody could be asked about is not accepted.
std::function<QCoro::Task<bool>(MaterialItem, double)> SaleSection::belowCostCheck() {
    return [self = QPointer<SaleSection>(this)](MaterialItem material, double unitPrice) -> QCoro::Task<bool> {
        if (!self) {
            co_return false;
        }
        auto asking = self->confirmSaleBelowCostIfNeeded(std::move(material), unitPrice);
        const bool goOn = co_await std::move(asking);
        co_return goOn;
    };
}

QCoro::Task<> SaleSection::cancelSale() {
    const QPointer<SaleSection> self(this);
    auto asking = confirmOperationCancel(this, u"Deseja cancelar a venda e limpar todos os campos?"_s);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) {
        co_return;
    }
    // Only the sale ends: the purchase and the partner operation keep their lines.
    if (self->m_controller) {
        self->m_controller->cancelSaleFlow();
    }
    // The form's entries, the editing mark and the linked code are held by the section's parts and
    // not by the sale flow in the controller, so each is cleared here; a mark left behind would
    // point at a line of the cancelled sale.
    self->m_form->clear();
    self->m_operations->clearEditing();
    self->limparCodigoBalanceiroVinculado();
    self->showMessage(kCancelledMessage);
}

// ----- finalizing -----

QCoro::Task<> SaleSection::attemptFinalizeSale() {
    const QPointer<SaleSection> self(this);
    // Lines are checked before the client, so an empty sale never opens the client picker.
    if (!m_controller || m_controller->state().sales.isEmpty()) {
        showMessage(kNoLinesMessage);
        focusMaterialEntryField();
        co_return;
    }
    if (m_controller->state().selectedClient.value_or(QString()).trimmed().isEmpty()) {
        showMessage(kClientRequiredMessage);
        auto choosing = selectSaleClient();
        co_await std::move(choosing);
        // selectSaleClient returns nothing, so the outcome is read back from the state: a
        // cancelled picker leaves the client blank and the finalize stops here without a second
        // message.
        if (!self || !self->m_controller ||
            self->m_controller->state().selectedClient.value_or(QString()).trimmed().isEmpty()) {
            co_return;
        }
    }
    auto finalizing = self->finalizeSale();
    co_await std::move(finalizing);
}

// Takes the busy flag, and a true result obliges the caller to run endFinalize later. The
// section's own flag is tested first, so a repeated call is told that the finalize is running,
// while a submission or a busy controller gives the general busy message.
bool SaleSection::tryBeginFinalizeOperation() {
    if (m_isFinalizing) {
        showMessage(kFinalizeRunningMessage);
        return false;
    }
    if (m_isSubmitting || (m_controller && m_controller->state().isFinalizingOperation)) {
        showMessage(kOperationBusyMessage);
        return false;
    }
    // Set with no suspension between the tests and this line, so two calls on the GUI thread
    // cannot both get through.
    m_isFinalizing = true;
    syncFinalizeEnabled();
    return true;
}

// Not a coroutine itself: it returns the runner's task, which must be awaited or spawned. The
// callbacks hold the raw section, while runSaleFinalize receives it as a QPointer and can notice
// its destruction.
QCoro::Task<> SaleSection::finalizeSale() {
    return runOperationFinalize(this, {u"finalizar esta venda"_s, u"Sale"_s, sale_finalize_text::kFailed,
                                       [this] { return tryBeginFinalizeOperation(); },
                                       [this] { return runSaleFinalize(this); }, [this] { endFinalize(); }});
}

// ----- the scale operator's code -----

const std::optional<QString> &SaleSection::codigoBalanceiroVinculado() const { return m_link->codigo(); }

// Part of cancelling too, so that a code linked to the cancelled sale is not carried into the next
// one.
void SaleSection::limparCodigoBalanceiroVinculado() { m_link->clear(); }

QCoro::Task<> SaleSection::showBalanceiroCodeDialog() { return m_link->showCodeDialog(); }

}  // namespace qv
