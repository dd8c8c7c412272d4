/*
 * Runs the offline purchase tab: the line form, the supplier and payee choices, the order lines
 * and the finalize step. m_state holds the purchase; an action changes it, writes it with
 * persistDraft() and calls render(), which copies it into the widgets. reload() reads the
 * catalogue and then restores the draft, so a change must be in the draft before a reload or it is
 * replaced. Dialogs are awaited through guarded(), and after each wait m_state.finalizing is
 * generally tested again, because finalize() owns the purchase from its start until its reset.
 */
#include "presentation/features/offline/view/offline_purchase_section.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "core/utils/user_facing_error.h"
#include "offline/services/offline_catalog_entity_service.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/controller/offline_purchase_draft_store.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"
#include "presentation/features/offline/widgets/offline_batch_insert_dialog.h"
#include "presentation/features/offline/widgets/offline_create_material_dialog.h"
#include "presentation/features/offline/widgets/offline_create_supplier_dialog.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"
#include "presentation/features/offline/widgets/offline_desktop_toolbar_row.h"
#include "presentation/features/offline/widgets/offline_lines_table.h"
#include "presentation/features/offline/widgets/offline_summary_panel.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "utils/access/access_control.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

// Below this section width the summary is drawn compact: 979 is compact, 980 is not.
constexpr int kPurchaseNarrowWidth = 980;

// Wraps a list already in memory as a task, the form in which the selection dialog is given its
// items. The list is taken by value so the coroutine owns its copy.
template <typename T>
QCoro::Task<QList<T>> purchaseReadyList(QList<T> list) {
    co_return list;
}

// The user is passed on only when the session is authenticated; otherwise access control is asked
// with no user, even if the state still holds one.
bool purchaseShowsReferencePrice() {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    const std::optional<UserAccount> user = auth.isAuthenticated() ? auth.user : std::nullopt;
    return accessControlProvider().canShowPurchaseMaterialSuggestionPrice(user);
}

// Marks suppliers created on this computer: one named "A" with origin local_create reads "A
// [Offline]", while any other origin shows the bare name.
QString purchaseSupplierLabel(const OfflineSupplierRow &supplier) {
    return supplier.origin == QStringLiteral("local_create") ? supplier.name + QStringLiteral(" [Offline]")
                                                             : supplier.name;
}

QString purchasePayeeLabel(const OfflinePagamentoRecord &record) {
    return record.nomeCompleto + QStringLiteral(" · ") + record.displaySubtitle();
}

// The name serves both as object name and in the style selector, which ties the border to this
// frame and keeps it off frames nested inside.
QFrame *purchaseCard(QWidget *parent, const QString &name) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(OfflineTheme::cardBorder(QStringLiteral("QFrame#") + name));
    return frame;
}

QPushButton *purchaseOutlinedButton(const QString &text, QuarvGlyph glyph, QWidget *parent) {
    auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(18, QColor(Qt::white)), text, parent);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// The look follows the label: one containing "excluir" in any letter case makes the question
// destructive, so "Excluir" does and "Editar" does not. Changing a caller's label can therefore
// change the dialog's style. The strings are taken by value because the coroutine outlives the
// call that started it.
QCoro::Task<bool> confirmOfflineItemAction(QWidget *context, QString confirmLabel, QString message, QString title) {
    QuarvConfirmActionOptions options;
    options.cancelLabel = QStringLiteral("Não");
    options.destructive = confirmLabel.toLower().contains(QStringLiteral("excluir"));
    co_return co_await showConfirmActionDialog(context, std::move(title), std::move(message),
                                               std::move(confirmLabel), options);
}

OfflinePurchaseSection::OfflinePurchaseSection(std::function<void()> onOrderSaved, QWidget *parent)
    : QWidget(parent), m_onOrderSaved(std::move(onOrderSaved)) {
    buildLayout();
    render();
    QPointer<OfflinePurchaseSection> self(this);
    // Queued, so the first reload runs from the event loop after the constructor has returned,
    // when the owner has had the chance to place the section.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                self->run(self->reload());
            }
        },
        Qt::QueuedConnection);
}

OfflinePurchaseSection::~OfflinePurchaseSection() = default;

// Page 0 is the progress page because buildLayout() adds it first; render() relies on the same
// order.
bool OfflinePurchaseSection::showsProgress() const { return m_modes->currentIndex() == 0; }

// Starts an action from a button or signal and shows its failure as an error message, so the
// actions themselves may simply throw. A QCoro task starts when it is called: the action has
// already run to its first wait when it gets here, and an exception from that part is kept in the
// task until the co_await below.
void OfflinePurchaseSection::run(QCoro::Task<> task) {
    QPointer<OfflinePurchaseSection> self(this);
    // The pointer and the task are parameters, not captures. Parameters live in the coroutine's
    // frame, while the lambda object is a temporary that is gone after this statement.
    spawn([](QPointer<OfflinePurchaseSection> self, QCoro::Task<> task) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            if (self) {
                QuarvFeedback::showErrorSnack(self, userFacingError(std::current_exception()));
            }
        }
    }(self, std::move(task)));
}

// ---------------------------------------------------------------- layout

void OfflinePurchaseSection::buildLayout() {
    // The widgets are created here once and kept; render() afterwards only changes their contents.
    // It must therefore run before the first render().
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_modes = new QStackedWidget(this);
    outer->addWidget(m_modes);

    auto *progressPage = new QWidget(m_modes);
    auto *progressLayout = new QVBoxLayout(progressPage);
    auto *progress = new QProgressBar(progressPage);
    // A range of 0 to 0 makes the bar show activity without a percentage.
    progress->setRange(0, 0);
    progress->setMaximumWidth(220);
    progress->setTextVisible(false);
    progressLayout->addStretch();
    progressLayout->addWidget(progress, 0, Qt::AlignCenter);
    progressLayout->addStretch();
    m_modes->addWidget(progressPage);

    auto *content = new QWidget(m_modes);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 12);
    m_catalogLabel = new QLabel(content);
    m_catalogLabel->setObjectName(QStringLiteral("offlineCatalogDate"));
    // The date's line is kept while there is no catalogue, so nothing below it
    // moves when the first catalogue arrives.
    m_catalogLabel->setMinimumHeight(m_catalogLabel->fontMetrics().height());
    QSizePolicy catalogLine = m_catalogLabel->sizePolicy();
    catalogLine.setRetainSizeWhenHidden(true);
    // sizePolicy() returns a copy, so the changed policy has to be set back to take effect.
    m_catalogLabel->setSizePolicy(catalogLine);
    column->addWidget(m_catalogLabel);
    auto *sides = new QHBoxLayout;
    sides->setSpacing(12);
    column->addLayout(sides, 1);

    // Left: actions and the line form.
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    OfflineDesktopToolbarRow::Actions actions;
    // The button only asks the form to submit; the line itself comes back through lineSubmitted
    // and handleSubmit(), the same path as a submit made inside the form.
    actions.onAddItem = [this] {
        if (m_form && !m_state.finalizing) {
            m_form->submit();
        }
    };
    actions.onSelectParty = [this] { run(selectSupplier()); };
    actions.onClearParty = [this] { clearSupplier(); };
    actions.onBatch = [this] { run(openBatchDialog()); };
    actions.onCancel = [this] { run(cancelOperation()); };
    // The toolbar and the form can both ask for the finalize, and each checks canFinalize() at
    // that moment instead of relying on its button having been disabled.
    actions.onFinalize = [this] {
        if (m_state.canFinalize()) {
            run(finalize());
        }
    };
    m_toolbar = new OfflineDesktopToolbarRow(actions, content);
    left->addWidget(m_toolbar);
    auto *registrations = new QWidget(content);
    auto *registrationsLayout = new QuarvFlowLayout(8, registrations);
    registrationsLayout->setContentsMargins(0, 0, 0, 0);
    m_newSupplier = purchaseOutlinedButton(QStringLiteral("Novo fornecedor"), QuarvGlyph::personAdd, registrations);
    m_newMaterial = purchaseOutlinedButton(QStringLiteral("Novo material"), QuarvGlyph::add, registrations);
    m_catalogSync = purchaseOutlinedButton(QStringLiteral("Cadastros offline"), QuarvGlyph::cloudUpload, registrations);
    registrationsLayout->addWidget(m_newSupplier);
    registrationsLayout->addWidget(m_newMaterial);
    registrationsLayout->addWidget(m_catalogSync);
    connect(m_newSupplier, &QPushButton::clicked, this, [this] { run(createSupplierOffline()); });
    connect(m_newMaterial, &QPushButton::clicked, this, [this] { run(createMaterialOffline()); });
    connect(m_catalogSync, &QPushButton::clicked, this, [this] { run(openCatalogSync()); });
    left->addWidget(registrations);

    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_insertionPanel = purchaseCard(scroll, QStringLiteral("offlineInsertionPanel"));
    auto *panelLayout = new QVBoxLayout(m_insertionPanel);
    auto *heading = new QLabel(QStringLiteral("Insercao"), m_insertionPanel);
    QFont headingFont = heading->font();
    headingFont.setWeight(QFont::Black);
    heading->setFont(headingFont);
    panelLayout->addWidget(heading);
    OfflinePurchaseFormConfig formConfig;
    formConfig.currencyFormat = formatOfflineMoney;
    // The form asks for a price through this callback, so it gets the one from the price table
    // active at the time of the call, not from the table in use when the form was built.
    formConfig.resolveUnitPrice = [this](const OfflineMaterialRow &material) {
        return resolvePurchaseUnitPrice(material);
    };
    m_form = new OfflinePurchaseForm(formConfig, m_insertionPanel);
    connect(m_form, &OfflinePurchaseForm::lineSubmitted, this,
            [this](const OfflineMaterialRow &material, double quantity, double unitPrice,
                   const std::optional<QString> &lineId) { handleSubmit(material, quantity, unitPrice, lineId); });
    connect(m_form, &OfflinePurchaseForm::finalizeRequested, this, [this] {
        if (m_state.canFinalize()) {
            run(finalize());
        }
    });
    panelLayout->addWidget(m_form);
    panelLayout->addStretch();
    scroll->setWidget(m_insertionPanel);
    left->addWidget(scroll, 1);
    sides->addLayout(left, 1);

    // Right: summary, payee and lines.
    auto *rightSide = new QWidget(content);
    rightSide->setMinimumWidth(180);
    auto *right = new QVBoxLayout(rightSide);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(10);
    m_summary = new OfflineSummaryPanel(
        [this] {
            // Showing or hiding values is a matter of display only, so it is drawn again without
            // writing the draft.
            m_state.valuesVisible = !m_state.valuesVisible;
            render();
        },
        rightSide);
    right->addWidget(m_summary);
    right->addWidget(buildPaymentActionsRow(rightSide));
    auto *linesCard = purchaseCard(rightSide, QStringLiteral("offlineLinesCard"));
    auto *linesLayout = new QVBoxLayout(linesCard);
    OfflineLinesTable::Actions lineActions;
    lineActions.onEdit = [this](const QString &id) { run(handleEdit(id)); };
    lineActions.onDelete = [this](const QString &id) { run(removeLine(id)); };
    m_lines = new OfflineLinesTable(kEmptyLines, lineActions, linesCard);
    linesLayout->addWidget(m_lines);
    right->addWidget(linesCard, 1);
    sides->addWidget(rightSide, 1);

    m_modes->addWidget(content);
}

QWidget *OfflinePurchaseSection::buildPaymentActionsRow(QWidget *parent) {
    auto *block = new QWidget(parent);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_paymentLabel = new QLabel(block);
    m_paymentLabel->setWordWrap(true);
    // Room for two lines of text plus 2 pixels: with a line spacing of 16 the label is at most 34
    // high. render() shortens the text to fit these two lines.
    m_paymentLabel->setMaximumHeight(m_paymentLabel->fontMetrics().lineSpacing() * 2 + 2);
    layout->addWidget(m_paymentLabel);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_selectPayment = new QToolButton(block);
    m_selectPayment->setIcon(QuarvIcon(QuarvGlyph::wallet).toQIcon(18, QColor(Qt::white)));
    m_selectPayment->setToolTip(QStringLiteral("Selecionar PIX/Conta"));
    m_selectPayment->setAccessibleName(QStringLiteral("Selecionar PIX/Conta"));
    m_paymentCadastro = purchaseOutlinedButton(kPaymentCadastroTitle, QuarvGlyph::walletFilled, block);
    m_paymentCadastro->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_selectPayment);
    row->addWidget(m_paymentCadastro, 1);
    layout->addLayout(row);
    connect(m_selectPayment, &QToolButton::clicked, this, [this] { run(selectPayment()); });
    connect(m_paymentCadastro, &QPushButton::clicked, this, [this] { run(openPaymentCadastro()); });
    return block;
}

void OfflinePurchaseSection::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The compact summary and the shortened payee text depend on the width, so a resize needs a
    // full render, after the base class has handled the event.
    render();
}

// Copies m_state into the widgets and changes nothing in it, so it may be called as often as
// needed. Anything shown that has its own copy of the state must be refreshed from here.
void OfflinePurchaseSection::render() {
    m_modes->setCurrentIndex(m_state.loading ? 0 : 1);
    m_catalogLabel->setVisible(m_state.catalogUpdatedAt.has_value());
    if (m_state.catalogUpdatedAt) {
        m_catalogLabel->setText(QStringLiteral("Catalogo: ") +
                                m_state.catalogUpdatedAt->toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    }
    m_toolbar->setHasParty(m_state.selectedSupplier.has_value());
    m_toolbar->setFinalizeEnabled(m_state.canFinalize());

    OfflineSummaryData summary;
    summary.orderLabel = m_state.orderPreviewLabel();
    summary.partyName = m_state.selectedSupplier ? m_state.selectedSupplier->name : kNoSupplierSelected;
    summary.totalText = formatOfflineMoney(m_state.total());
    summary.itemCount = static_cast<int>(m_state.lines.size());
    summary.totalWeight = m_state.totalWeight();
    summary.valuesVisible = m_state.valuesVisible;
    summary.compact = width() < kPurchaseNarrowWidth;
    summary.priceTableName = m_state.priceTableDisplayName();
    summary.restricted = m_state.restricted;
    m_summary->setData(summary);

    const QString payment = m_state.selectedPayee ? purchasePayeeLabel(*m_state.selectedPayee) : kNoPayment;
    // The text may take two label widths less 8 pixels for the wrap. The floor of 180 covers a
    // label not laid out yet: width 300 gives 592, width 100 gives 180 * 2 - 8 = 352. The tooltip
    // keeps the full text.
    m_paymentLabel->setText(m_paymentLabel->fontMetrics().elidedText(payment, Qt::ElideRight,
                                                                     qMax(180, m_paymentLabel->width()) * 2 - 8));
    m_paymentLabel->setToolTip(payment);
    m_lines->setRows(buildOfflineLineRows(m_state));
    configureForm();
}

// ---------------------------------------------------------------- the line form

void OfflinePurchaseSection::formClear() {
    if (m_form) {
        m_form->clearForm();
    }
}

void OfflinePurchaseSection::formRefreshUnitPrice() {
    if (m_form) {
        m_form->refreshUnitPriceFromTable();
    }
}

// Hands the form the flags it cannot work out itself. The reference price right is asked again on
// each render, so a change of user shows at the next one.
void OfflinePurchaseSection::configureForm() {
    if (!m_form) {
        return;
    }
    m_form->setRestricted(m_state.restricted);
    m_form->setShowReferencePrice(purchaseShowsReferencePrice());
    m_form->setCanFinalize(m_state.canFinalize());
}

// ---------------------------------------------------------------- draft

void OfflinePurchaseSection::persistDraft() {
    if (m_state.finalizing || m_state.loading) {
        return;  // a finalize owns the draft until the reset; a reload reads it
    }
    // The store is a short-lived object over the shared database, so there is no draft copy in
    // memory to keep in step.
    OfflinePurchaseDraftStore(OfflineDatabase::instance()).persist(m_state.draft());
}

// Unlike persistDraft(), this does not look at the finalizing flag, which lets the reset at the
// end of a finalize remove the draft while the flag is still up.
void OfflinePurchaseSection::clearDraft() { OfflinePurchaseDraftStore(OfflineDatabase::instance()).clear(); }

// Puts the stored draft into m_state and tells whether the user should hear of it. The result
// false does not mean that nothing was restored: a draft not worth a message is applied as well.
// Suppliers and the unknown supplier must be loaded first, since the draft's supplier is looked up
// among them.
bool OfflinePurchaseSection::restoreDraft() {
    const std::optional<OfflinePurchaseDraftRestore> restored =
        OfflinePurchaseDraftStore(OfflineDatabase::instance())
            .restore(m_state.suppliers, m_state.unknownSupplier, [this](qint64 id) {
                return m_payeeService.resolveForSupplierPagamentoId(id);
            });
    if (!restored) {
        return false;
    }
    m_state.lines = restored->lines;
    m_state.selectedSupplier = restored->supplier;
    // The supplier was assigned just above because an empty argument falls back to
    // m_state.selectedSupplier. In the other order a draft without supplier would take the price
    // table of the previous one.
    syncActivePriceTable(restored->supplier);
    m_state.selectedPayee = restored->payee;
    m_state.editingLineId.reset();
    m_state.editingOrderUuid = restored->editingOrderUuid;
    m_state.editingOrderLocalNumber = restored->editingOrderLocalNumber;
    return restored->worthAMessage();
}

// Sets the price table for the given supplier or, with none given, for the selected one; with
// neither, no table is active. Call it after each change of supplier and before prices are
// resolved.
void OfflinePurchaseSection::syncActivePriceTable(const std::optional<OfflineSupplierRow> &supplier) {
    const std::optional<OfflineSupplierRow> &target = supplier ? supplier : m_state.selectedSupplier;
    if (!target) {
        m_state.activePriceTable.reset();
        return;
    }
    m_state.activePriceTable = m_priceTables.resolveTableForSupplier(*target);
}

// ---------------------------------------------------------------- reload

QCoro::Task<> OfflinePurchaseSection::reload() {
    QPointer<OfflinePurchaseSection> self(this);
    m_state.loading = true;
    render();
    bool restoredSomething = false;
    try {
        // The restricted flag comes first: the screen never shows prices it must hide.
        m_state.restricted = OfflineRestrictedSettingsStore().isRestricted();
        OfflineDatabase &database = OfflineDatabase::instance();
        m_state.suppliers = database.listSelectableSuppliers();
        m_state.unknownSupplier = database.findUnknownSupplier();
        m_state.materials = database.listMaterials();
        m_state.payees = m_payeeService.listLocal();
        m_state.catalogUpdatedAt = database.catalogUpdatedAt();
        // The tables must be loaded before restoreDraft(), which already resolves the table of the
        // restored supplier.
        m_priceTables.ensureLoaded();
        m_state.previewOrderNumber = database.peekNextLocalOrderNumber();
        restoredSomething = restoreDraft();
    } catch (...) {
        // Without this the section would stay on the progress page after a failed read. The error
        // is thrown on, so the caller's run() reports it.
        if (self) {
            m_state.loading = false;
            syncActivePriceTable(std::nullopt);
            render();
        }
        throw;
    }
    m_state.loading = false;
    // Needed even after restoreDraft(): when there is no draft, the supplier selected earlier
    // stays and its table has to be resolved from the tables just loaded.
    syncActivePriceTable(std::nullopt);
    if (m_form) {
        m_form->setMaterials(m_state.materials);
    }
    render();
    if (restoredSomething) {
        QuarvFeedback::showInfoSnack(this, kDraftRestored);
    }
    co_return;
}

// ---------------------------------------------------------------- lines

void OfflinePurchaseSection::handleSubmit(const OfflineMaterialRow &material, double quantity, double unitPrice,
                                          const std::optional<QString> &lineId) {
    // A line sent while the order is being stored is ignored, as the finalize works on a copy of
    // the lines and the reset would discard it.
    if (m_state.finalizing) {
        return;
    }
    applyOfflineLineSubmit(m_state, material, quantity, unitPrice, lineId);
    persistDraft();
    render();
}

double OfflinePurchaseSection::resolvePurchaseUnitPrice(const OfflineMaterialRow &material) const {
    return m_priceTables.resolvePurchaseUnitPrice(material, m_state.activePriceTable);
}

// The id is taken by value: the coroutine waits for the answer, and a reference from the table's
// signal could be gone by then.
QCoro::Task<> OfflinePurchaseSection::handleEdit(QString lineId) {
    auto asking = confirmOfflineItemAction(this, QStringLiteral("Editar"),
                                           QStringLiteral("Deseja realmente editar este item?"),
                                           QStringLiteral("Confirmar edicao"));
    const std::optional<bool> confirmed = co_await guarded(this, std::move(asking));
    if (!confirmed || !*confirmed) {
        co_return;
    }
    // The line is looked up after the question, not before, since the list may have changed while
    // it was open. An id no longer there ends the edit silently.
    const auto line = std::find_if(m_state.lines.cbegin(), m_state.lines.cend(),
                                   [&](const PurchaseLine &candidate) { return candidate.id == lineId; });
    if (line == m_state.lines.cend()) {
        co_return;
    }
    const std::optional<OfflineMaterialRow> material = offlineMaterialForLine(m_state.materials, *line);
    if (!material) {
        QuarvFeedback::showInfoSnack(this, kMaterialMissing);
        co_return;
    }
    // Set only once line and material are both found, so a line whose material left the catalogue
    // does not leave the section in edit mode.
    m_state.editingLineId = lineId;
    if (m_form) {
        m_form->populateForEdit(lineId, *material, line->quantity, line->unitPrice);
    }
    render();
}

QCoro::Task<> OfflinePurchaseSection::removeLine(QString lineId) {
    auto asking = confirmOfflineItemAction(this, QStringLiteral("Excluir"),
                                           QStringLiteral("Deseja realmente excluir este item?"),
                                           QStringLiteral("Confirmar exclusao"));
    const std::optional<bool> confirmed = co_await guarded(this, std::move(asking));
    // The finalizing flag is read last: when the first optional is empty the section is gone and
    // m_state with it.
    if (!confirmed || !*confirmed || m_state.finalizing) {
        co_return;
    }
    // The helper tells whether the form has to be cleared along with the line; otherwise what the
    // user is typing stays.
    if (removeOfflineLine(m_state, lineId)) {
        formClear();
    }
    persistDraft();
    render();
}

// ---------------------------------------------------------------- supplier and payee

QCoro::Task<> OfflinePurchaseSection::selectSupplier() {
    if (m_state.suppliers.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, kNoSuppliers);
        co_return;
    }
    SelectionDialogOptions<OfflineSupplierRow> options;
    options.itemLabel = purchaseSupplierLabel;
    options.pageSize = 50;
    auto picking = showSelectionDialog<OfflineSupplierRow>(this, purchaseReadyList(m_state.suppliers),
                                                           QStringLiteral("Selecionar fornecedor"), options);
    // There are two levels: the outer optional is empty when the section was destroyed during the
    // wait, the inner one when the dialog closed without a choice. Only **picked is a supplier.
    // The other selections and creation dialogs here follow the same pattern.
    const std::optional<std::optional<OfflineSupplierRow>> picked = co_await guarded(this, std::move(picking));
    if (!picked || !*picked || m_state.finalizing) {
        co_return;
    }
    const OfflineSupplierRow supplier = **picked;
    m_state.selectedSupplier = supplier;
    // The table is switched before the form refreshes its unit price, because the form resolves
    // that price through the active table.
    m_state.activePriceTable = m_priceTables.resolveTableForSupplier(supplier);
    formRefreshUnitPrice();
    applySupplierPaymentDefault(supplier);
    persistDraft();
    render();
}

// Takes over the supplier's default payee. A missing id and the id 0 both mean no default, and
// then the payee of the previous supplier is dropped instead of being kept for the new one.
void OfflinePurchaseSection::applySupplierPaymentDefault(const OfflineSupplierRow &supplier) {
    if (!supplier.pagamentoId || *supplier.pagamentoId == 0) {
        m_state.selectedPayee.reset();
        return;
    }
    m_state.selectedPayee = m_payeeService.resolveForSupplierPagamentoId(supplier.pagamentoId);
    persistDraft();
}

void OfflinePurchaseSection::clearSupplier() {
    if (m_state.finalizing) {
        return;
    }
    // The payee and the price table came with the supplier, so all three go together; the form's
    // price is then resolved without a table.
    m_state.selectedSupplier.reset();
    m_state.selectedPayee.reset();
    m_state.activePriceTable.reset();
    formRefreshUnitPrice();
    persistDraft();
    render();
    QuarvFeedback::showInfoSnack(this, kSupplierRemoved);
}

QCoro::Task<> OfflinePurchaseSection::selectPayment() {
    // Read again on each opening, so payees added since the last reload are offered.
    m_state.payees = m_payeeService.listLocal();
    if (m_state.payees.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, kNoPayees);
        co_return;
    }
    SelectionDialogOptions<OfflinePagamentoRecord> options;
    options.itemLabel = purchasePayeeLabel;
    options.pageSize = 50;
    auto picking = showSelectionDialog<OfflinePagamentoRecord>(this, purchaseReadyList(m_state.payees),
                                                               QStringLiteral("Selecionar pagamento"), options);
    const std::optional<std::optional<OfflinePagamentoRecord>> picked = co_await guarded(this, std::move(picking));
    if (!picked || !*picked || m_state.finalizing) {
        co_return;
    }
    m_state.selectedPayee = **picked;
    persistDraft();
    render();
}

QCoro::Task<> OfflinePurchaseSection::openPaymentCadastro() {
    // With a supplier the screen picks its payee: the purchase keeps the pick
    // as that supplier's default payee and takes it as the purchase's payee.
    std::optional<qint64> supplierId;
    if (m_state.selectedSupplier) {
        supplierId = m_state.selectedSupplier->id;
    }
    const QPointer<OfflinePurchaseSection> self(this);
    // The callback belongs to another screen and can be called after this section is gone, so it
    // holds a guarded pointer. It writes the pick into the selected supplier, where
    // applySupplierPaymentDefault() looks for the default.
    auto onLinked = [self](const OfflinePagamentoRecord &record) {
        if (self && self->m_state.selectedSupplier) {
            self->m_state.selectedSupplier->pagamentoId = record.id;
        }
    };
    auto opening = guarded(this, openOfflinePaymentCadastroScreen(this, supplierId, onLinked));
    const std::optional<std::optional<OfflinePagamentoRecord>> closed = co_await std::move(opening);
    if (!closed) {
        co_return;
    }
    m_state.payees = m_payeeService.listLocal();
    // Closing without a pick leaves the current payee as it is; the list of payees is refreshed in
    // both cases, as the screen may have changed it.
    if (*closed && !m_state.finalizing) {
        m_state.selectedPayee = **closed;
    }
    persistDraft();
    render();
}

// ---------------------------------------------------------------- registrations

QCoro::Task<> OfflinePurchaseSection::createSupplierOffline() {
    if (!OfflineCatalogEntityService::canCreateClientOffline()) {
        QuarvFeedback::showInfoSnack(this, kNoSupplierRight);
        co_return;
    }
    auto creating = showOfflineCreateSupplierDialog(this);
    const std::optional<std::optional<OfflineSupplierRow>> created = co_await guarded(this, std::move(creating));
    if (!created || !*created) {
        co_return;
    }
    const OfflineSupplierRow supplier = **created;
    // The reload restores the draft, supplier included, so the new supplier may be selected only
    // after it; selected earlier, it would be overwritten.
    const bool reloaded = co_await guarded(this, reload());
    if (!reloaded) {
        co_return;
    }
    if (m_state.finalizing) {
        co_return;
    }
    // The row as the list now holds it, else the one the dialog gave.
    m_state.selectedSupplier =
        offlineSupplierById(supplier.id, m_state.suppliers, m_state.unknownSupplier).value_or(supplier);
    syncActivePriceTable(m_state.selectedSupplier);
    formRefreshUnitPrice();
    persistDraft();
    render();
    QuarvFeedback::showSuccessSnack(this, QStringLiteral("Fornecedor \"") + supplier.name +
                                              QStringLiteral("\" salvo offline."));
}

QCoro::Task<> OfflinePurchaseSection::createMaterialOffline() {
    if (!OfflineCatalogEntityService::canCreateMaterialOffline()) {
        QuarvFeedback::showInfoSnack(this, kNoMaterialRight);
        co_return;
    }
    auto creating = showOfflineCreateMaterialDialog(this);
    const std::optional<std::optional<OfflineMaterialRow>> created = co_await guarded(this, std::move(creating));
    if (!created || !*created) {
        co_return;
    }
    // Only the code is needed later, for the message. The reload is what brings the new material
    // into the list and the form.
    const QString code = (*created)->code;
    const bool reloaded = co_await guarded(this, reload());
    if (!reloaded) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, QStringLiteral("Material \"") + code + QStringLiteral("\" salvo offline."));
}

QCoro::Task<> OfflinePurchaseSection::openCatalogSync() {
    const bool back = co_await guarded(this, openOfflineCatalogSyncScreen(this));
    if (!back) {
        co_return;
    }
    // The sync screen may have changed the stored catalogue, so everything is read again, even if
    // the user only looked.
    co_await reload();
}

// Adds several lines of one material at one go. The material and price come from the form, the
// quantities from the dialog. The checks run from the cheapest to the dialog itself, and the ones
// the user can correct say what is missing.
QCoro::Task<> OfflinePurchaseSection::openBatchDialog() {
    if (!m_form || m_state.finalizing) {
        co_return;
    }
    const std::optional<OfflineMaterialRow> material = m_form->resolveMaterial();
    if (!material) {
        QuarvFeedback::showInfoSnack(this, kBatchNeedsMaterial);
        m_form->focusMaterialField();
        co_return;
    }
    // A mistyped price is shown as such, not replaced by the table's.
    if (!m_form->checkTypedUnitPrice()) {
        co_return;
    }
    double price = m_form->currentUnitPriceValue();
    // Written as !(price > 0) so that NaN counts as no price, along with 0 and negatives. A blank
    // price with 12.50 in the table gives 12.50.
    if (!(price > 0)) {
        price = resolvePurchaseUnitPrice(*material);
    }
    const bool restricted = m_state.restricted;
    // In restricted mode the lines take this price, so it has to be positive here. Otherwise the
    // dialog opens even at 0, as each entry brings its own price.
    if (restricted && !(price > 0)) {
        QuarvFeedback::showInfoSnack(this, kBatchNeedsPrice);
        co_return;
    }
    OfflineBatchInsertRequest request;
    request.currencyFormat = formatOfflineMoney;
    request.restricted = restricted;
    request.materialName = material->name;
    request.unit = material->unit;
    request.unitPrice = price;
    auto asking = showOfflineBatchInsertDialog(this, request);
    const std::optional<std::optional<QList<OfflineBatchInsertLine>>> entries =
        co_await guarded(this, std::move(asking));
    if (!entries || !*entries || (*entries)->isEmpty() || m_state.finalizing) {
        co_return;
    }
    // Batch lines are appended and replace none, so no line may remain marked as being edited.
    m_state.editingLineId.reset();
    for (const OfflineBatchInsertLine &entry : **entries) {
        // Uses the restricted flag copied before the dialog, so its display and the lines follow
        // the same mode. With a price of 10 and entries of 2 and 5, restricted mode appends two
        // lines, both at 10.
        m_state.lines.append(offlinePurchaseLine(*material, entry.quantity, restricted ? price : entry.unitPrice));
    }
    persistDraft();
    render();
    QuarvFeedback::showSuccessSnack(this, QString::number((*entries)->size()) +
                                              QStringLiteral(" item(ns) inserido(s) em lote."));
    m_form->focusMaterialField();
}

// ---------------------------------------------------------------- cancel, reset, finalize

QCoro::Task<> OfflinePurchaseSection::cancelOperation() {
    QuarvConfirmActionOptions options;
    options.cancelLabel = QStringLiteral("Não");
    options.destructive = true;
    auto asking = showConfirmActionDialog(this, QStringLiteral("Confirmar cancelamento"),
                                          QStringLiteral("Deseja cancelar a compra e limpar todos os campos?"),
                                          QStringLiteral("Sim"), options);
    const std::optional<bool> confirmed = co_await guarded(this, std::move(asking));
    // Asked again after the answer: a finalize begun in the meantime must not lose its lines to
    // the reset.
    if (!confirmed || !*confirmed || m_state.finalizing) {
        co_return;
    }
    resetPurchaseScreen();
    QuarvFeedback::showInfoSnack(this, kCancelled);
}

// Empties the purchase, the form and the stored draft together. If the draft were left, the next
// reload would bring the old lines back.
void OfflinePurchaseSection::resetPurchaseScreen(std::optional<qint64> previewOrderNumber) {
    m_state.resetPurchase(previewOrderNumber);
    formClear();
    clearDraft();
    render();
}

// Stores the purchase. The flag goes up before the first wait, which stops a second finalize and
// blocks draft writes, and it comes down on each path where the section still exists: failure,
// nothing stored, and success.
QCoro::Task<> OfflinePurchaseSection::finalize() {
    if (m_state.finalizing) {
        co_return;
    }
    if (m_state.lines.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, kNoLines);
        co_return;
    }
    // The draft holds the purchase as it is now (writes are synchronous, so it
    // has landed); from here until the reset nothing writes it again.
    persistDraft();
    m_state.finalizing = true;
    render();

    OfflinePurchaseFinalizeInput input;
    // The flow works on copies of the purchase, so it stores the state as of this moment.
    // payeeService is the exception: it is borrowed from this section and not owned by the input.
    input.lines = m_state.lines;
    input.selectedSupplier = m_state.selectedSupplier;
    input.unknownSupplier = m_state.unknownSupplier;
    input.materials = m_state.materials;
    input.selectedPayee = m_state.selectedPayee;
    input.payeeService = &m_payeeService;
    input.previewOrderNumber = m_state.previewOrderNumber;
    input.editingOrderUuid = m_state.editingOrderUuid;
    input.editingOrderLocalNumber = m_state.editingOrderLocalNumber;
    QPointer<OfflinePurchaseSection> self(this);
    input.showMessage = [self](const QString &message) {
        if (self) {
            QuarvFeedback::showInfoSnack(self, message);
        }
    };
    auto finalizing = m_finalizeFlow(this, std::move(input));
    std::optional<OfflinePurchaseFinalizeOutcome> outcome;
    try {
        outcome = co_await guarded(this, std::move(finalizing));
    } catch (...) {
        // The lines were not touched, so lowering the flag is enough to let the user try again.
        if (self) {
            m_state.finalizing = false;
            render();
        }
        throw;
    }
    if (!outcome) {
        co_return;  // the screen is gone
    }
    // Taken over for both results, since the flow may report another restriction or payee even
    // when it stored nothing.
    m_state.restricted = outcome->restricted;
    m_state.selectedPayee = outcome->selectedPayee;
    if (!outcome->saved()) {
        // Nothing was stored: the lines and the draft stay as they were.
        m_state.finalizing = false;
        // Works only because the flag was lowered first; persistDraft() returns at once while it
        // is up. The write keeps the payee the flow gave back.
        persistDraft();
        render();
        co_return;
    }
    // Reset with the flag still up, so nothing set off by clearing the form can write a draft
    // again. The render after lowering it brings the controls back.
    resetPurchaseScreen(outcome->nextPreviewOrderNumber);
    m_state.finalizing = false;
    render();
    if (m_onOrderSaved) {
        m_onOrderSaved();
    }
    // The callback is the owner's code and may have deleted this section, so the pointer is tested
    // again before the message uses it.
    if (!self) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, outcome->message);
}

// ---------------------------------------------------------------- editing a stored order

QCoro::Task<> OfflinePurchaseSection::loadOrderForEditing(OfflineOrderRow row) {
    // An order already sent, or on its way, cannot be edited here; the remaining statuses can.
    if (row.status == OfflineOrderSyncStatus::synced || row.status == OfflineOrderSyncStatus::syncing) {
        QuarvFeedback::showInfoSnack(this, kOrderAlreadySent);
        co_return;
    }
    if (m_state.finalizing) {
        co_return;
    }
    const std::optional<QJsonObject> payload = row.decodedPayload();
    if (!payload) {
        throw UserFacingException(QStringLiteral("Nao foi possivel ler o pedido offline."));
    }
    const OfflineOrderForEdit order =
        offlineOrderForEdit(*payload, row.supplierId, m_state.suppliers, m_state.unknownSupplier);
    std::optional<OfflinePagamentoRecord> payee = order.paymentFromPayload;
    // The payee written in the order wins; its id is looked up only when the order carries no
    // payee of its own. If neither is there, the purchase has no payee.
    if (!payee && order.pagamentoId) {
        payee = m_payeeService.resolveForSupplierPagamentoId(order.pagamentoId);
    }
    m_state.lines = order.lines;
    m_state.selectedSupplier = order.supplier;
    syncActivePriceTable(order.supplier);
    m_state.selectedPayee = payee;
    m_state.editingLineId.reset();
    // The uuid and number tie the purchase to the stored order: finalize() passes them on, and the
    // draft written below keeps them, so the edit is resumed after a reload.
    m_state.editingOrderUuid = row.uuid;
    m_state.editingOrderLocalNumber = row.localOrderNumber;
    formClear();
    persistDraft();
    render();
    QuarvFeedback::showInfoSnack(this, QStringLiteral("Editando pedido ") + row.displayLabel() + u'.');
}

// ---------------------------------------------------------------- the tab

OfflinePurchaseTab::OfflinePurchaseTab(std::function<void()> onOrderSaved, QWidget *parent)
    : QWidget(parent), m_section(new OfflinePurchaseSection(std::move(onOrderSaved), this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_section);
}

}  // namespace qv
