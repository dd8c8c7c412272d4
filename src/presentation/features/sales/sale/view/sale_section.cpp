#include "presentation/features/sales/sale/view/sale_section.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/sale/state/sale_line_rules.h"
#include "presentation/features/sales/sale/state/sale_price_resolution.h"
#include "presentation/features/sales/sale/widgets/sale_line_operations.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view.h"
#include "presentation/features/sales/widgets/balanceiro_codigo_vinculo_dialog.h"
#include "presentation/features/sales/widgets/balanceiro_pedido_import.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_button.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/galeria_item_pedido_dialog.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/features/sales/widgets/sales_summary_binding.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "presentation/widgets/unidade_operacional_guard.h"
#include "utils/preferences/counterparty_usage_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/preferences/ui_visibility_preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kSaleClientContext = u"client"_s;

const Logger &secSaleSectionLog() {
    static const Logger logger(u"SaleFinalize"_s);
    return logger;
}

std::optional<SaleLine> secLineById(const SalesController *controller, const QString &id) {
    if (!controller) {
        return std::nullopt;
    }
    for (const SaleLine &line : controller->state().sales) {
        if (line.id == id) {
            return line;
        }
    }
    return std::nullopt;
}

QAbstractButton *secButtonWithText(QWidget *root, const QString &text) {
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

SaleSection::SaleSection(SalesController *controller, SalesShellScreen *window, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_window(window),
      m_finalizeChecklistEnabled(SalesMobileSpecialPreferences::finalizeChecklistEnabled()) {
    setObjectName(u"saleSection"_s);
    m_hooks = new SalesMaterialHooks(controller, this);
    m_form = new SaleLineForm(controller, m_hooks, this);
    const QPointer<SaleSection> self(this);
    m_operations = new SaleLineOperations(
        this, controller, m_form,
        [self](MaterialItem material, double unitPrice) -> QCoro::Task<bool> {
            if (!self) {
                co_return false;
            }
            auto asking = self->confirmSaleBelowCostIfNeeded(std::move(material), unitPrice);
            const bool goOn = co_await std::move(asking);
            co_return goOn;
        },
        this);
    const QPointer<SaleLineOperations> operations(m_operations);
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
        connect(m_controller, &SalesController::changed, this, &SaleSection::syncFinalizeEnabled);
    }
    connect(&SalesMobileSpecialPreferences::finalizeChecklistEnabledNotifier(), &Notifier<bool>::changed, this,
            &SaleSection::syncDrawerPreferences);
    connect(&SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier(), &Notifier<int>::changed, this,
            &SaleSection::syncDrawerPreferences);
    connect(&SalesMobileSpecialPreferences::animationSoundEnabledNotifier(), &Notifier<bool>::changed, this,
            &SaleSection::syncDrawerPreferences);
    spawn([](QPointer<SaleSection> section) -> QCoro::Task<> {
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
                    spawn(self->selectSaleClient());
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
    syncFinalizeEnabled();
    spawn(restore());
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->focusMaterialEntryField();
        }
    });
}

SaleSection::~SaleSection() = default;

SalesController *SaleSection::controller() const { return m_controller.data(); }

void SaleSection::buildLayout() {
    const QColor accent = QColor::fromRgba(kAccent);
    const QPointer<SaleSection> self(this);
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(16);

    // Left: the client, the operation buttons and the line form.
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(new DesktopPartnerButtonsRow(
        u"Cliente"_s,
        [self] {
            if (self) {
                spawn(self->selectSaleClient());
            }
        },
        [self] {
            if (self) {
                self->clearClient();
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
                 if (self) {
                     spawn(self->m_operations->openSaleBatchInsertDialog());
                 }
             },
         .onCancel =
             [self] {
                 if (self) {
                     spawn(self->cancelSale());
                 }
             },
         .onFinalize =
             [self] {
                 if (self && self->canFinalize()) {
                     spawn(self->attemptFinalizeSale());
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
        m_summaryBinding = new SalesSummaryBinding(*m_controller, *m_summary, SalesSummaryBinding::Flow::sale, this);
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
    auto *management = new QPushButton(u"PIX/Contas"_s, this);
    management->setObjectName(u"salePixManagementButton"_s);
    management->setIcon(QuarvIcon(QuarvGlyph::wallet).toQIcon(18, accent));
    connect(management, &QPushButton::clicked, this, [self] {
        if (self && self->m_window) {
            spawn(self->m_window->showPixManagementDialog());
        }
    });
    controls->addWidget(management);
    right->addLayout(controls);

    m_table = new LinesTable(kEmptyLines, false, this);
    right->addWidget(m_table, 1);
    columns->addLayout(right, 1);

    if (m_controller) {
        m_tableBinding = new SalesLinesTableBinding(*m_controller, *m_table, SalesLinesFlow::sale, this);
    }
    updateRowOptions();

    m_clientButton = secButtonWithText(this, u"Cliente"_s);
    m_clearClientButton = secButtonWithText(this, u"Limpar Cliente"_s);
    m_addButton = secButtonWithText(operationRow, u"Adicionar"_s);
    m_batchButton = secButtonWithText(operationRow, u"Lote"_s);
    m_cancelButton = secButtonWithText(operationRow, u"Cancelar"_s);
    m_finalizeButton = secButtonWithText(operationRow, u"Finalizar"_s);
}

void SaleSection::updateRowOptions() {
    if (!m_tableBinding) {
        return;
    }
    const QPointer<SaleSection> self(this);
    SalesLineRowsOptions options;
    options.editingLineId = m_operations->editingLineId();
    options.onEdit = [self](const QString &lineId) {
        if (!self) {
            return;
        }
        if (const std::optional<SaleLine> line = secLineById(self->m_controller, lineId)) {
            spawn(self->m_operations->handleEdit(*line));
        }
    };
    options.onTara = [self](const QString &lineId) {
        if (!self) {
            return;
        }
        if (const std::optional<SaleLine> line = secLineById(self->m_controller, lineId)) {
            spawn(self->m_operations->handleTaraSale(*line));
        }
    };
    options.onOpenPhotos = [self](const QString &lineId) {
        if (!self) {
            return;
        }
        if (const std::optional<SaleLine> line = secLineById(self->m_controller, lineId)) {
            spawn(mostrarImagensOfflineItemPedido(self, line->id, line->material));
        }
    };
    m_tableBinding->setOptions(std::move(options));
}

void SaleSection::syncDrawerPreferences() {
    m_finalizeChecklistEnabled = SalesMobileSpecialPreferences::finalizeChecklistEnabled();
    if (m_tableBinding) {
        m_tableBinding->rebuild();
    }
    if (m_summaryBinding) {
        m_summaryBinding->refresh();
    }
}

bool SaleSection::canFinalize() const {
    return m_controller && !m_controller->state().sales.isEmpty() && !m_isFinalizing && !m_isSubmitting &&
           !m_controller->state().isFinalizingOperation;
}

void SaleSection::syncFinalizeEnabled() {
    const bool enabled = canFinalize();
    if (m_finalizeButton) {
        m_finalizeButton->setEnabled(enabled);
    }
    const QPointer<SaleSection> self(this);
    m_form->setFinalizeAction(enabled ? std::function<void()>([self] {
        if (self && self->canFinalize()) {
            spawn(self->attemptFinalizeSale());
        }
    })
                                      : std::function<void()>());
}

void SaleSection::setSubmitting(bool submitting) {
    m_isSubmitting = submitting;
    syncFinalizeEnabled();
}

void SaleSection::showMessage(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

void SaleSection::focusMaterialEntryField() {
    m_form->focusMaterialField();
    const QPointer<SaleSection> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->m_form->focusMaterialField();
        }
    });
}

void SaleSection::goTo(const QString &location) {
    if (m_window && location == sale_finalize_text::kInventoryRoute) {
        m_window->setView(SalesView::inventory);
    }
}

// ----- the client -----

QCoro::Task<> SaleSection::selectSaleClient() {
    const QPointer<SaleSection> self(this);
    if (!m_controller) {
        co_return;
    }
    auto fetching = m_controller->fetchClients();
    const QStringList names = co_await std::move(fetching);
    if (!self || !self->m_controller) {
        co_return;
    }
    const QPointer<SalesController> controller(self->m_controller);
    SelectionDialogOptions<QString> options;
    options.pageSize = 50;
    options.topItems =
        CounterpartyUsagePreferences::resolveTop(names, CounterpartyUsageScope::operations, kSaleClientContext);
    options.topItemsLabel = u"Mais selecionados"_s;
    options.compactTopItems = true;
    options.createButtonLabel = u"Cadastrar novo"_s;
    options.onCreateAndSelect = [](QWidget *context) { return openCounterpartyRegistrationModal(context); };
    options.reloadItems = [controller]() -> QCoro::Task<QStringList> {
        if (!controller) {
            co_return QStringList();
        }
        auto again = controller->fetchClients();
        co_return co_await std::move(again);
    };
    auto loaded = [](QStringList list) -> QCoro::Task<QList<QString>> { co_return list; }(names);
    auto picking =
        showSelectionDialog<QString>(self, std::move(loaded), u"Selecionar cliente"_s, std::move(options));
    const std::optional<QString> picked = co_await std::move(picking);
    if (!self || !picked || !controller) {
        co_return;
    }
    const QString name = picked->trimmed();
    if (name.isEmpty()) {
        co_return;
    }
    controller->selectClient(name);
    CounterpartyUsagePreferences::registerUsage(name, CounterpartyUsageScope::operations, kSaleClientContext);
    self->focusMaterialEntryField();
    auto refreshing = controller->refreshCounterpartyPricing(name);
    co_await std::move(refreshing);
}

void SaleSection::clearClient() {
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
    co_return quarvValueAs<bool>(answer).value_or(false);
}

QCoro::Task<> SaleSection::cancelSale() {
    const QPointer<SaleSection> self(this);
    QuarvConfirmActionOptions options;
    options.cancelLabel = u"Não"_s;
    options.destructive = true;
    auto asking = showConfirmActionDialog(this, u"Confirmar cancelamento"_s,
                                          u"Deseja cancelar a venda e limpar todos os campos?"_s, u"Sim"_s,
                                          std::move(options));
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) {
        co_return;
    }
    // Only the sale ends: the purchase and the partner operation keep their lines.
    if (self->m_controller) {
        self->m_controller->cancelSaleFlow();
    }
    self->m_form->clear();
    self->m_operations->clearEditing();
    self->limparCodigoBalanceiroVinculado();
    self->showMessage(kCancelledMessage);
}

// ----- finalizing -----

QCoro::Task<> SaleSection::attemptFinalizeSale() {
    const QPointer<SaleSection> self(this);
    if (!m_controller || m_controller->state().sales.isEmpty()) {
        showMessage(kNoLinesMessage);
        focusMaterialEntryField();
        co_return;
    }
    if (m_controller->state().selectedClient.value_or(QString()).trimmed().isEmpty()) {
        showMessage(kClientRequiredMessage);
        auto choosing = selectSaleClient();
        co_await std::move(choosing);
        if (!self || !self->m_controller ||
            self->m_controller->state().selectedClient.value_or(QString()).trimmed().isEmpty()) {
            co_return;
        }
    }
    auto finalizing = self->finalizeSale();
    co_await std::move(finalizing);
}

bool SaleSection::tryBeginFinalizeOperation() {
    if (m_isFinalizing) {
        showMessage(kFinalizeRunningMessage);
        return false;
    }
    if (m_isSubmitting || (m_controller && m_controller->state().isFinalizingOperation)) {
        showMessage(kOperationBusyMessage);
        return false;
    }
    m_isFinalizing = true;
    syncFinalizeEnabled();
    return true;
}

QCoro::Task<> SaleSection::finalizeSale() {
    const QPointer<SaleSection> self(this);
    auto confirming = UnidadeOperacionalGuard::confirmWriteContext(u"finalizar esta venda"_s, this);
    const bool allowed = co_await std::move(confirming);
    if (!self || !allowed) {
        co_return;
    }
    if (!self->tryBeginFinalizeOperation()) {
        co_return;
    }
    bool failed = false;
    try {
        auto running = runSaleFinalize(self);
        co_await std::move(running);
    } catch (const std::exception &error) {
        secSaleSectionLog().warning(u"Sale finalize error: "_s, QString::fromUtf8(error.what()));
        failed = true;
    } catch (...) {
        secSaleSectionLog().warning(u"Sale finalize error: "_s, u"unknown"_s);
        failed = true;
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        self->showMessage(sale_finalize_text::kFailed);
    }
    self->m_isFinalizing = false;
    self->setSubmitting(false);
}

// ----- the scale operator's code -----

void SaleSection::setCodigoBalanceiro(std::optional<QString> codigo) {
    if (codigo && codigo->trimmed().isEmpty()) {
        codigo.reset();
    }
    m_codigoBalanceiroVinculado = std::move(codigo);
    m_balanceiroButton->setCodigo(m_codigoBalanceiroVinculado);
}

void SaleSection::limparCodigoBalanceiroVinculado() {
    setCodigoBalanceiro(std::nullopt);
    persistirCodigoBalanceiro(kBalanceiroCodigoKey, std::nullopt);
}

QCoro::Task<> SaleSection::restore() {
    const QPointer<SaleSection> self(this);
    if (!m_controller) {
        co_return;
    }
    const QPointer<SalesController> controller(m_controller);
    try {
        auto restoring = restaurarCodigoBalanceiroPersistido(
            SalesLocalDataSource(),
            [controller]() -> QCoro::Task<QStringList> {
                if (!controller) {
                    co_return QStringList();
                }
                auto names = controller->fetchClients();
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
                    controller->selectClient(name);
                }
            });
        co_await std::move(restoring);
    } catch (...) {
        // A link that cannot be restored now is simply not shown.
    }
}

QCoro::Task<> SaleSection::showBalanceiroCodeDialog() {
    const QPointer<SaleSection> self(this);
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
    if (answer->isEmpty()) {
        co_return;
    }
    co_await self->importBalanceiro(*answer);
}

QCoro::Task<> SaleSection::importBalanceiro(QString codigo) {
    const QPointer<SaleSection> self(this);
    const QPointer<SalesController> controller(m_controller);
    if (!controller) {
        co_return;
    }
    BalanceiroImportacaoContexto importacao;
    importacao.dataSource = SalesLocalDataSource();
    importacao.tipo = BalanceiroPedidoTipo::venda;
    importacao.tableName = [](const SalesState &state, const std::optional<QString> &counterparty) {
        return sale_pricing::resolveCounterpartyPriceTableName(state, counterparty);
    };
    importacao.unitPrice = [](const SalesState &state, const QString &material, std::optional<qint64> id,
                              const QString &table) -> std::optional<double> {
        return sale_pricing::resolveTableUnitPriceForMaterial(state, material, id, table);
    };
    importacao.showMessage = [self](const QString &text) {
        if (self) {
            self->showMessage(text);
        }
    };
    importacao.confirmSaleBelowCost = [self](MaterialItem material, double price) -> QCoro::Task<bool> {
        if (!self) {
            co_return false;
        }
        auto asking = self->confirmSaleBelowCostIfNeeded(std::move(material), price);
        const bool goOn = co_await std::move(asking);
        co_return goOn;
    };
    auto importing = importarBalanceiroPorCodigo(
        this, controller, codigo,
        [controller]() -> QCoro::Task<QStringList> {
            if (!controller) {
                co_return QStringList();
            }
            auto names = controller->fetchClients();
            co_return co_await std::move(names);
        },
        [controller](QString name) {
            if (controller) {
                controller->selectClient(name);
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

}  // namespace qv
