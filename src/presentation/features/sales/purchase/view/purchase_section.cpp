#include "presentation/features/sales/purchase/view/purchase_section.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/widgets/balanceiro_pedido_import.h"
#include "presentation/features/sales/widgets/balanceiro_codigo_vinculo_dialog.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_button.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/features/payments/widgets/usuario_pagamento_foto_preview.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_operations.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_selection_dialog.h"
#include "presentation/features/sales/purchase/state/purchase_pix_info.h"
#include "presentation/features/sales/widgets/counterparty_mix_warning_dialog.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/sales_summary_binding.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/features/sales/widgets/galeria_item_pedido_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "presentation/widgets/unidade_operacional_guard.h"
#include "utils/preferences/counterparty_usage_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/preferences/ui_visibility_preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kSupplierContext = u"supplier"_s;

const Logger &purchaseSectionLog() {
    static const Logger logger(u"PurchaseFinalize"_s);
    return logger;
}

std::optional<QString> trimmedSupplier(const SalesState &state) {
    const QString name = state.selectedSupplier.value_or(QString()).trimmed();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::optional<PurchaseLine> lineById(const SalesController *controller, const QString &id) {
    if (!controller) {
        return std::nullopt;
    }
    for (const PurchaseLine &line : controller->state().purchases) {
        if (line.id == id) {
            return line;
        }
    }
    return std::nullopt;
}

QAbstractButton *buttonWithText(QWidget *root, const QString &text) {
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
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

PurchaseSection::PurchaseSection(SalesController *controller, SalesShellScreen *window, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_window(window),
      m_rights(PurchaseLineForm::rightsOfSignedInUser()),
      m_finalizeChecklistEnabled(SalesMobileSpecialPreferences::finalizeChecklistEnabled()) {
    setObjectName(u"purchaseSection"_s);
    m_hooks = new SalesMaterialHooks(controller, this);
    m_form = new PurchaseLineForm(controller, m_hooks, m_rights, this);
    m_operations = new PurchaseLineOperations(this, controller, m_form, m_rights.restrictedMode, this);
    const QPointer<PurchaseLineOperations> operations(m_operations);
    m_form->setSaveHandler([operations](const PurchaseLineForm::SaveRequest &request) {
        if (operations) {
            operations->saveLine(request);
        }
    });
    const QPointer<PurchaseSection> held(this);
    m_form->setSubmitHold([held] { return held && held->holdPurchaseChange(); });
    buildLayout();

    connect(m_operations, &PurchaseLineOperations::editingLineChanged, this, &PurchaseSection::updateRowOptions);
    if (m_controller) {
        connect(m_controller, &SalesController::changed, this, &PurchaseSection::onStateChanged);
    }
    connect(&SalesMobileSpecialPreferences::finalizeChecklistEnabledNotifier(), &Notifier<bool>::changed, this,
            &PurchaseSection::syncDrawerPreferences);
    connect(&SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier(), &Notifier<int>::changed, this,
            &PurchaseSection::syncDrawerPreferences);
    connect(&SalesMobileSpecialPreferences::animationSoundEnabledNotifier(), &Notifier<bool>::changed, this,
            &PurchaseSection::syncDrawerPreferences);
    const QPointer<PurchaseSection> self(this);
    spawn([](QPointer<PurchaseSection> section) -> QCoro::Task<> {
        co_await SalesMobileSpecialPreferences::ensureLoaded();
        co_await UiVisibilityPreferences::ensureLoaded();
        if (section) {
            section->syncDrawerPreferences();
        }
    }(self));

    if (m_window) {
        m_window->registerOperationShortcuts(
            [self] {
                if (self) {
                    spawn(self->openSupplierPicker());
                }
            },
            [self] {
                if (self && self->m_window) {
                    spawn(self->m_window->handleSelectDvrPerfilShortcut());
                }
            },
            this);
        m_window->registerMaterialFocusCallback(
            [self] {
                if (self) {
                    self->focusMaterialEntryField();
                }
            },
            this);
    }

    // The payee preselection follows the supplier from the first build on.
    m_paymentPreselection = new PurchasePaymentPreselection(this, m_controller, this);
    connect(m_paymentPreselection, &PurchasePaymentPreselection::changed, this,
            [this] { renderPaymentPreselection(); });
    if (m_controller) {
        m_followedSupplier = trimmedSupplier(m_controller->state());
        m_paymentPreselection->start(m_followedSupplier);
    }
    m_preselectionBootstrapped = true;
    onStateChanged();
    spawn(restore());
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->focusMaterialEntryField();
        }
    });
}

PurchaseSection::~PurchaseSection() {
    if (m_paymentPreselection) {
        m_paymentPreselection->detach();
    }
    m_paymentPhotoHover.reset();
}

void PurchaseSection::buildLayout() {
    const QColor accent = QColor::fromRgba(kAccent);
    const QPointer<PurchaseSection> self(this);
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(16);

    // Left: the supplier, the operation buttons and the line form.
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(new DesktopPartnerButtonsRow(
        u"Fornecedor"_s,
        [self] {
            if (self) {
                spawn(self->openSupplierPicker());
            }
        },
        [self] {
            if (self) {
                self->clearSupplier();
            }
        },
        accent, this));
    auto *operationRow = new DesktopOperationButtonsRow(
        {.onAdd =
             [self] {
                 if (self) {
                     self->m_form->submit();
                 }
             },
         .onBatch =
             [self] {
                 if (self && !self->holdPurchaseChange()) {
                     spawn(self->m_operations->openPurchaseBatchInsertDialog());
                 }
             },
         .onCancel =
             [self] {
                 if (self) {
                     spawn(self->cancelPurchase());
                 }
             },
         .onFinalize =
             [self] {
                 if (self && self->canFinalize()) {
                     spawn(self->finalizePurchase());
                 }
             },
         .accentColor = accent},
        this);
    left->addWidget(operationRow);
    left->addWidget(m_form);
    left->addStretch(1);
    columns->addLayout(left, 1);

    // Right: the totals, the link and payment controls and the lines.
    auto *right = new QVBoxLayout;
    right->setSpacing(10);
    m_summary = new SummaryInfoPanel({}, this);
    right->addWidget(m_summary);
    if (m_controller) {
        m_summaryBinding =
            new SalesSummaryBinding(*m_controller, *m_summary, SalesSummaryBinding::Flow::purchase, this);
        m_summaryBinding->setRestricted(m_rights.restrictedMode);
    }

    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    m_balanceiroButton = new BalanceiroVinculoButton(accent, this);
    m_balanceiroButton->setTapAction([self] {
        if (self) {
            spawn(self->showBalanceiroCodeDialog());
        }
    });
    controls->addWidget(m_balanceiroButton, 1);
    m_paymentPickButton = new QToolButton(this);
    m_paymentPickButton->setObjectName(u"purchasePaymentPickButton"_s);
    m_paymentPickButton->setIcon(QuarvIcon(QuarvGlyph::wallet).toQIcon(24, accent));
    m_paymentPickButton->setIconSize(QSize(24, 24));
    m_paymentPickButton->setToolTip(u"Selecionar cadastro PIX/Conta"_s);
    connect(m_paymentPickButton, &QToolButton::clicked, this, [self] {
        if (self) {
            self->selectPurchasePayment();
        }
    });
    controls->addWidget(m_paymentPickButton);
    auto *management = new QPushButton(u"Cadastro PIX/Conta"_s, this);
    management->setObjectName(u"purchasePaymentManagementButton"_s);
    management->setIcon(QuarvIcon(QuarvGlyph::wallet).toQIcon(18, accent));
    connect(management, &QPushButton::clicked, this, [self] {
        if (self && self->m_window) {
            spawn(self->m_window->showPixManagementDialog());
        }
    });
    m_paymentManagementButton = management;
    controls->addWidget(management);
    right->addLayout(controls);

    m_paymentBannerSlot = new QWidget(this);
    m_paymentBannerSlot->setObjectName(u"purchasePaymentBannerSlot"_s);
    m_paymentBannerSlot->setVisible(false);
    auto *bannerLayout = new QHBoxLayout(m_paymentBannerSlot);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    bannerLayout->setSpacing(8);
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
    m_paymentBanner = new QLabel(m_paymentBannerSlot);
    m_paymentBanner->setObjectName(u"purchasePaymentBanner"_s);
    m_paymentBanner->setTextFormat(Qt::PlainText);
    m_paymentBanner->setWordWrap(true);
    bannerLayout->addWidget(m_paymentBanner, 1);
    right->addWidget(m_paymentBannerSlot);

    m_itemsCard = new QStackedWidget(this);
    m_table = new LinesTable(kEmptyLines, false, m_itemsCard);
    m_itemsCard->addWidget(m_table);
    right->addWidget(m_itemsCard, 1);
    columns->addLayout(right, 1);

    if (m_controller) {
        m_tableBinding = new SalesLinesTableBinding(*m_controller, *m_table, SalesLinesFlow::purchase, this);
    }
    updateRowOptions();

    m_supplierButton = buttonWithText(this, u"Fornecedor"_s);
    m_clearSupplierButton = buttonWithText(this, u"Limpar Fornecedor"_s);
    m_addButton = buttonWithText(operationRow, u"Adicionar"_s);
    m_batchButton = buttonWithText(operationRow, u"Lote"_s);
    m_cancelButton = buttonWithText(operationRow, u"Cancelar"_s);
    m_finalizeButton = buttonWithText(operationRow, u"Finalizar"_s);
}

void PurchaseSection::updateRowOptions() {
    if (!m_tableBinding) {
        return;
    }
    const QPointer<PurchaseSection> self(this);
    SalesLineRowsOptions options;
    options.editingLineId = m_operations->editingLineId();
    options.hidePrices = m_rights.restrictedMode;
    options.holdChange = [self] { return self && self->holdPurchaseChange(); };
    options.onEdit = [self](const QString &lineId) {
        if (!self) {
            return;
        }
        if (const std::optional<PurchaseLine> line = lineById(self->m_controller, lineId)) {
            spawn(self->m_operations->handleEdit(*line));
        }
    };
    options.onTara = [self](const QString &lineId) {
        if (!self) {
            return;
        }
        if (const std::optional<PurchaseLine> line = lineById(self->m_controller, lineId)) {
            spawn(self->m_operations->handleTaraPurchase(*line));
        }
    };
    options.onOpenPhotos = [self](const QString &lineId) {
        if (!self) {
            return;
        }
        if (const std::optional<PurchaseLine> line = lineById(self->m_controller, lineId)) {
            spawn(mostrarImagensOfflineItemPedido(self, line->id, line->material));
        }
    };
    m_tableBinding->setOptions(std::move(options));
}

void PurchaseSection::syncDrawerPreferences() {
    m_finalizeChecklistEnabled = SalesMobileSpecialPreferences::finalizeChecklistEnabled();
    if (m_tableBinding) {
        m_tableBinding->rebuild();
    }
    if (m_summaryBinding) {
        m_summaryBinding->refresh();
    }
}

void PurchaseSection::onStateChanged() {
    syncFinalizeEnabled();
    if (!m_controller) {
        return;
    }
    followSupplier(trimmedSupplier(m_controller->state()));
}

bool PurchaseSection::canFinalize() const {
    return m_controller && !m_controller->state().purchases.isEmpty() && !finalizeHoldsPurchase();
}

bool PurchaseSection::finalizeHoldsPurchase() const {
    return m_finalizeInProgress || m_operationBusy || (m_controller && m_controller->state().isFinalizingOperation);
}

bool PurchaseSection::holdPurchaseChange() {
    if (!finalizeHoldsPurchase()) {
        return false;
    }
    showMessage(kFinalizeRunningMessage);
    return true;
}

void PurchaseSection::syncFinalizeEnabled() {
    const bool enabled = canFinalize();
    if (m_finalizeButton) {
        m_finalizeButton->setEnabled(enabled);
    }
    // What would change the lines or the supplier waits for the finalize.
    const bool free = !finalizeHoldsPurchase();
    for (QAbstractButton *button : {m_addButton, m_batchButton, m_cancelButton, m_supplierButton,
                                    m_clearSupplierButton, m_form ? m_form->addButton() : nullptr}) {
        if (button) {
            button->setEnabled(free);
        }
    }
    const QPointer<PurchaseSection> self(this);
    m_form->setFinalizeAction(enabled ? std::function<void()>([self] {
        if (self && self->canFinalize()) {
            spawn(self->finalizePurchase());
        }
    })
                                      : std::function<void()>());
}

void PurchaseSection::setFinalizeInProgress(bool running) {
    m_finalizeInProgress = running;
    syncFinalizeEnabled();
}

void PurchaseSection::setOperationBusy(bool busy) {
    m_operationBusy = busy;
    syncFinalizeEnabled();
}

void PurchaseSection::afterSuccessfulFinalize() {
    m_finalizeChecklistProgress.clear();
    limparCodigoBalanceiroVinculado();
}

void PurchaseSection::showMessage(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

void PurchaseSection::focusMaterialEntryField() {
    m_form->focusMaterialField();
    const QPointer<PurchaseSection> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->m_form->focusMaterialField();
        }
    });
}

// ----- supplier -----

QCoro::Task<> PurchaseSection::openSupplierPicker() {
    const QPointer<PurchaseSection> self(this);
    if (!m_controller || holdPurchaseChange()) {
        co_return;
    }
    auto fetching = m_controller->fetchSuppliers();
    const QStringList names = co_await std::move(fetching);
    if (!self || !self->m_controller) {
        co_return;
    }
    const QPointer<SalesController> controller(self->m_controller);
    SelectionDialogOptions<QString> options;
    options.pageSize = 50;
    options.topItems = CounterpartyUsagePreferences::resolveTop(names, CounterpartyUsageScope::operations,
                                                                kSupplierContext);
    options.topItemsLabel = u"Mais selecionados"_s;
    options.compactTopItems = true;
    options.createButtonLabel = u"Cadastrar novo"_s;
    options.onCreateAndSelect = [](QWidget *context) { return openCounterpartyRegistrationModal(context); };
    options.reloadItems = [controller]() -> QCoro::Task<QStringList> {
        if (!controller) {
            co_return QStringList();
        }
        auto again = controller->fetchSuppliers();
        co_return co_await std::move(again);
    };
    auto loaded = [](QStringList list) -> QCoro::Task<QList<QString>> { co_return list; }(names);
    auto picking = showSelectionDialog<QString>(self, std::move(loaded), u"Selecionar fornecedor"_s,
                                                std::move(options));
    const std::optional<QString> picked = co_await std::move(picking);
    if (!self || !picked) {
        co_return;
    }
    const QString name = picked->trimmed();
    if (name.isEmpty() || self->holdPurchaseChange()) {
        co_return;
    }
    co_await self->changeSupplier(name);
}

QCoro::Task<> PurchaseSection::changeSupplier(QString name) {
    const QPointer<PurchaseSection> self(this);
    if (!m_controller) {
        co_return;
    }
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
            return price && *price > 0 ? price : std::nullopt;
        });
    self->showMessage(kPricesUpdatedMessage);
}

void PurchaseSection::clearSupplier() {
    if (!m_controller || !trimmedSupplier(m_controller->state()) || holdPurchaseChange()) {
        return;
    }
    m_controller->selectSupplier(std::nullopt);
    clearPurchasePaymentPreselection();
    showMessage(kSupplierRemovedMessage);
    focusMaterialEntryField();
}

void PurchaseSection::followSupplier(const std::optional<QString> &supplier) {
    if (!m_preselectionBootstrapped || supplier == m_followedSupplier) {
        return;
    }
    m_followedSupplier = supplier;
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
    QuarvConfirmActionOptions options;
    options.cancelLabel = u"Não"_s;
    options.destructive = true;
    auto asking = showConfirmActionDialog(this, u"Confirmar cancelamento"_s,
                                          u"Deseja cancelar a compra e limpar todos os campos?"_s, u"Sim"_s,
                                          std::move(options));
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed || self->holdPurchaseChange()) {
        co_return;
    }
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
    const bool supplier = !state.selectedSupplier.value_or(QString()).trimmed().isEmpty();
    return lines >= 6 || (lines >= 4 && supplier);
}

QList<FinalizeChecklistEntry> PurchaseSection::purchaseFinalizeChecklistEntries(const SalesState &state) {
    QList<FinalizeChecklistEntry> entries;
    int number = 0;
    for (const PurchaseLine &line : state.purchases) {
        ++number;
        FinalizeChecklistEntry entry;
        entry.title = QString::number(number) + u". "_s + line.material;
        entry.detail = u"Quantidade: "_s + sales_format::formatDisplayQuantityDouble(line.quantity) + u' ' +
                       sales_format::resolveMaterialUnitFromCatalog(state.materials, line.materialId, line.material) +
                       u" · Valor unitário: "_s + purchaseCurrencyText(line.unitPrice);
        entry.id = line.id;
        entry.fingerprint =
            finalizeChecklistFingerprint(line.id, line.material, line.materialId, line.quantity, line.unitPrice);
        entries.append(entry);
    }
    return entries;
}

QCoro::Task<bool> PurchaseSection::runPurchaseFinalizeChecklist() {
    const QPointer<PurchaseSection> self(this);
    if (!m_controller || !requiresPurchaseFinalizeChecklist(m_finalizeChecklistEnabled, m_controller->state())) {
        co_return true;
    }
    FinalizeChecklistOptions options;
    options.allowRecheckAll = true;
    options.initialCheckedByEntryId = m_finalizeChecklistProgress;
    options.onProgressChanged = [self](const FinalizeChecklistProgress &progress) {
        if (self) {
            self->m_finalizeChecklistProgress = progress;
        }
    };
    QList<FinalizeChecklistEntry> entries = purchaseFinalizeChecklistEntries(m_controller->state());
    auto asking = showFinalizeChecklistDialog(u"Finalizar"_s, this, checklistInstructions(), std::move(entries),
                                              u"Compra"_s, std::move(options));
    const bool confirmed = co_await std::move(asking);
    co_return confirmed && self;
}

QCoro::Task<bool> PurchaseSection::runPurchaseFinalizeChecks() {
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
    if (!self->m_rights.restrictedMode) {
        divergences = self->m_controller->collectPurchasePriceDivergences();
    }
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

bool PurchaseSection::tryBeginFinalizeOperation() {
    if (m_finalizeInProgress) {
        showMessage(kFinalizeRunningMessage);
        return false;
    }
    if (m_operationBusy || (m_controller && m_controller->state().isFinalizingOperation)) {
        showMessage(kOperationBusyMessage);
        return false;
    }
    setFinalizeInProgress(true);
    return true;
}

QCoro::Task<> PurchaseSection::runFinalizeSteps() {
    const QPointer<PurchaseSection> self(this);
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
    if (!self->m_finalizeFlow) {
        self->showMessage(kFinalizeUnavailableMessage);
        co_return;
    }
    auto flowing = self->m_finalizeFlow(self);
    co_await std::move(flowing);
}

QCoro::Task<> PurchaseSection::finalizePurchase() {
    const QPointer<PurchaseSection> self(this);
    // Nothing is written where the unit does not allow it, and then no flag
    // is touched either.
    auto confirming = UnidadeOperacionalGuard::confirmWriteContext(u"finalizar esta compra"_s, this);
    const bool allowed = co_await std::move(confirming);
    if (!self || !allowed) {
        co_return;
    }
    if (!self->tryBeginFinalizeOperation()) {
        co_return;
    }
    bool failed = false;
    try {
        auto running = self->runFinalizeSteps();
        co_await std::move(running);
    } catch (const std::exception &error) {
        purchaseSectionLog().warning(u"Purchase finalize error: "_s, QString::fromUtf8(error.what()));
        failed = true;
    } catch (...) {
        purchaseSectionLog().warning(u"Purchase finalize error: "_s, u"unknown"_s);
        failed = true;
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        self->showMessage(kFinalizeFailedMessage);
    }
    // Every end of a finalize leaves the section free for the next one.
    self->m_operationBusy = false;
    self->setFinalizeInProgress(false);
}

// ----- the scale operator's code -----

void PurchaseSection::setCodigoBalanceiro(std::optional<QString> codigo) {
    if (codigo && codigo->trimmed().isEmpty()) {
        codigo.reset();
    }
    m_codigoBalanceiroVinculado = std::move(codigo);
    m_balanceiroButton->setCodigo(m_codigoBalanceiroVinculado);
}

void PurchaseSection::limparCodigoBalanceiroVinculado() {
    setCodigoBalanceiro(std::nullopt);
    persistirCodigoBalanceiro(kBalanceiroCodigoKey, std::nullopt);
}

QCoro::Task<> PurchaseSection::restore() {
    const QPointer<PurchaseSection> self(this);
    if (!m_controller) {
        co_return;
    }
    m_restoring = true;
    const QPointer<SalesController> controller(m_controller);
    auto restoring = restaurarCodigoBalanceiroPersistido(
        SalesLocalDataSource(),
        [controller]() -> QCoro::Task<QStringList> {
            if (!controller) {
                co_return QStringList();
            }
            auto names = controller->fetchSuppliers();
            co_return co_await std::move(names);
        },
        [self](std::optional<QString> codigo) {
            if (self) {
                self->setCodigoBalanceiro(std::move(codigo));
            }
        },
        kBalanceiroCodigoKey,
        [controller](QString name) {
            if (controller) {
                controller->selectSupplier(name);
            }
        });
    co_await std::move(restoring);
    if (self) {
        self->m_restoring = false;
    }
}

QCoro::Task<> PurchaseSection::showBalanceiroCodeDialog() {
    const QPointer<PurchaseSection> self(this);
    // Linking brings the scale operator's lines and supplier in.
    if (holdPurchaseChange()) {
        co_return;
    }
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    auto asking = showBalanceiroCodigoVinculoDialog(this, m_codigoBalanceiroVinculado);
    const std::optional<QString> answer = co_await std::move(asking);
    if (!self || !answer) {
        co_return;
    }
    if (*answer == kBalanceiroRemoverVinculo) {
        self->limparCodigoBalanceiroVinculado();
        self->showMessage(kLinkRemovedMessage);
        co_return;
    }
    if (answer->isEmpty() || self->holdPurchaseChange()) {
        co_return;
    }
    co_await self->importBalanceiro(*answer);
}

QCoro::Task<> PurchaseSection::importBalanceiro(QString codigo) {
    const QPointer<PurchaseSection> self(this);
    const QPointer<SalesController> controller(m_controller);
    if (!controller) {
        co_return;
    }
    BalanceiroImportacaoContexto importacao;
    importacao.dataSource = SalesLocalDataSource();
    importacao.tipo = BalanceiroPedidoTipo::compra;
    importacao.tableName = [controller](const SalesState &, const std::optional<QString> &counterparty) {
        return controller ? controller->resolveCounterpartyPriceTableName(counterparty) : tabelaPrecoPadrao();
    };
    importacao.unitPrice = [controller](const SalesState &, const QString &material, std::optional<qint64> id,
                                        const QString &table) -> std::optional<double> {
        return controller ? controller->resolveTableUnitPriceForMaterial(material, id, table) : std::nullopt;
    };
    importacao.showMessage = [self](const QString &text) {
        if (self) {
            self->showMessage(text);
        }
    };
    importacao.validatePurchasePricing = [self](const MaterialItem &material, double price) {
        return self && validatePurchaseLinePricing(self, material, price);
    };
    auto importing = importarBalanceiroPorCodigo(
        this, controller, codigo,
        [controller]() -> QCoro::Task<QStringList> {
            if (!controller) {
                co_return QStringList();
            }
            auto names = controller->fetchSuppliers();
            co_return co_await std::move(names);
        },
        [controller](QString name) {
            if (controller) {
                controller->selectSupplier(name);
            }
        },
        std::move(importacao));
    const std::optional<BalanceiroVinculoImportado> linked = co_await std::move(importing);
    if (!self || !linked) {
        co_return;
    }
    self->setCodigoBalanceiro(linked->codigo);
    persistirCodigoBalanceiro(kBalanceiroCodigoKey, linked->codigo);
    self->focusMaterialEntryField();
    self->showMessage(balanceiroVinculadoMessage(*linked));
}

// ===== payee preselection and payment selection =====

void PurchaseSection::applyCounterpartyPagamentoPreselection(const QString &supplier) {
    if (m_paymentPreselection) {
        spawn(m_paymentPreselection->applyCounterpartyPagamentoPreselection(supplier));
    }
}

void PurchaseSection::clearPurchasePaymentPreselection() {
    if (m_paymentPreselection) {
        m_paymentPreselection->applyPixInfoToPurchasePreselection(std::nullopt);
    }
    renderPaymentPreselection();
}

void PurchaseSection::selectPurchasePayment() {
    spawn(selectPurchasePaymentBeforeFinalize(this, m_controller, m_paymentPreselection));
}

void PurchaseSection::renderPaymentPreselection() {
    if (!m_paymentBannerSlot || !m_paymentBanner) {
        return;
    }
    QString text;
    const std::optional<PixInfo> *chosen =
        m_paymentPreselection && m_paymentPreselection->preselection() ? &m_paymentPreselection->preselection()
                                                                      : nullptr;
    if (chosen) {
        text = pixInfoSummaryLine(**chosen);
    } else if (m_paymentPreselection && m_paymentPreselection->unverifiedCounterparty()) {
        text = payeeNotVerifiedMessage(*m_paymentPreselection->unverifiedCounterparty());
    }
    if (m_paymentBannerAvatar) {
        const bool wasHovering = m_paymentBannerAvatar->isHovering() && m_paymentBannerAvatar->isVisible();
        if (chosen) {
            const PixInfo &info = **chosen;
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
            paymentBannerAvatarHovered(chosen != nullptr);
        }
    }
    m_paymentBanner->setText(text);
    m_paymentBannerSlot->setVisible(!text.isEmpty());
    if (m_paymentPickButton) {
        m_paymentPickButton->setToolTip(text.isEmpty() ? u"Selecionar cadastro PIX/Conta"_s : text);
    }
}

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
    return info.hasPhoto || !info.photoUrl.value_or(QString()).trimmed().isEmpty();
}

void PurchaseSection::setPaymentPhotoHoverPreview(std::optional<PixInfo> info) {
    if (m_paymentPhotoHover == info) {
        return;
    }
    m_paymentPhotoHover = std::move(info);
    buildPurchaseItemsOrPhotoPreview();
    Q_EMIT paymentPhotoHoverChanged();
}

bool PurchaseSection::showsPaymentPhotoPreview() const {
    return m_itemsCard && m_photoPreview && m_itemsCard->currentWidget() == m_photoPreview;
}

void PurchaseSection::buildPurchaseItemsOrPhotoPreview() {
    if (!m_itemsCard) {
        return;
    }
    if (!m_paymentPhotoHover || !pixInfoTemFoto(*m_paymentPhotoHover)) {
        m_itemsCard->setCurrentWidget(m_table);
        return;
    }
    const PixInfo &info = *m_paymentPhotoHover;
    UsuarioPagamentoFotoPreview::Config config{.usuarioId = info.payeeId.value_or(0),
                                               .nome = info.name,
                                               .temFoto = info.hasPhoto,
                                               .fotoUrl = info.photoUrl};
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
