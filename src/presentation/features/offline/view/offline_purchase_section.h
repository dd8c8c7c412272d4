#pragma once

// The "Compra" tab of the offline shell: a purchase taken without the
// service, assembled from the supplier, the payee and the material lines, kept
// as a draft in the offline database after every change and turned into an
// offline order by the finalize step.
//
// The draft is written synchronously after every change, so every write has
// landed before a finalize starts; from the start of a finalize until the
// screen was reset after it no draft is written (the order and the removal of
// the draft are one transaction of the finalize step).
#include "offline/services/offline_pagamento_service.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database_models.h"
#include "presentation/features/offline/state/offline_purchase_section_state.h"
#include "presentation/features/offline/widgets/offline_purchase_finalize_flow.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class OfflineDesktopToolbarRow;
class OfflinePurchaseForm;
class OfflineLinesTable;
class OfflineSummaryPanel;

class OfflinePurchaseSection : public QWidget {
    Q_OBJECT
public:
    static inline const QString kEmptyLines = QStringLiteral("Nenhum item de compra cadastrado.");
    static inline const QString kNoSupplierSelected = QStringLiteral("Nao selecionado");
    static inline const QString kNoPayment = QStringLiteral("Nenhum pagamento selecionado");
    static inline const QString kDraftRestored = QStringLiteral("Rascunho de compra offline restaurado.");
    static inline const QString kNoSuppliers = QStringLiteral(
        "Nenhum fornecedor no catálogo. Crie um offline ou atualize o catálogo nas Configurações.");
    static inline const QString kNoPayees = QStringLiteral(
        "Nenhum cadastro PIX/conta neste aparelho. Crie um cadastro ou atualize os materiais nas Configuracoes.");
    static inline const QString kSupplierRemoved = QStringLiteral("Fornecedor removido.");
    static inline const QString kNoSupplierRight = QStringLiteral("Sem permissão para cadastrar fornecedor.");
    static inline const QString kNoMaterialRight = QStringLiteral("Sem permissão para cadastrar material.");
    static inline const QString kMaterialMissing = QStringLiteral("Material nao encontrado na lista deste aparelho.");
    static inline const QString kCancelled = QStringLiteral("Compra cancelada.");
    static inline const QString kOrderAlreadySent = QStringLiteral("Pedido ja enviado; nao pode ser editado.");
    static inline const QString kNoLines = QStringLiteral("Adicione pelo menos um item.");
    static inline const QString kBatchNeedsMaterial =
        QStringLiteral("Selecione um material no formulário antes de usar inserir itens em lote.");
    static inline const QString kBatchNeedsPrice = QStringLiteral(
        "Preço da tabela indisponível para este material. Não é permitido inserir com preço 0 no modo restrito.");
    static inline const QString kPaymentCadastroTitle = QStringLiteral("Cadastro PIX/Conta");

    // onOrderSaved runs after an order was stored or rewritten and the screen
    // was reset (the shell refreshes its orders tab with it).
    explicit OfflinePurchaseSection(std::function<void()> onOrderSaved, QWidget *parent = nullptr);
    ~OfflinePurchaseSection() override;

    // Reads the catalogue, payees and next order number from the offline
    // database and restores the draft. A failure of the store ends the
    // loading and reaches the caller.
    QCoro::Task<> reload();
    // Fills the purchase from a stored order that was not sent yet; the order
    // is rewritten by the next finalize.
    QCoro::Task<> loadOrderForEditing(OfflineOrderRow row);
    // Lines, a supplier, a payee or an order being edited are on the screen.
    bool hasUnsavedWork() const { return m_state.hasPurchase(); }

    const OfflinePurchaseSectionState &state() const { return m_state; }

    // What "Finalizar compra" runs: finalizeOfflinePurchase unless another
    // flow is given (a stand-in that answers as the real one would).
    using FinalizeFlow =
        std::function<QCoro::Task<OfflinePurchaseFinalizeOutcome>(QWidget *, OfflinePurchaseFinalizeInput)>;
    void setFinalizeFlow(FinalizeFlow flow) { m_finalizeFlow = std::move(flow); }

    OfflineDesktopToolbarRow *toolbar() const { return m_toolbar; }
    OfflineSummaryPanel *summaryPanel() const { return m_summary; }
    OfflineLinesTable *linesTable() const { return m_lines; }
    OfflinePurchaseForm *form() const { return m_form; }
    QLabel *paymentLabel() const { return m_paymentLabel; }
    QLabel *catalogLabel() const { return m_catalogLabel; }
    bool showsProgress() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout();
    QWidget *buildPaymentActionsRow(QWidget *parent);
    // Shows the state on every part of the screen.
    void render();

    void handleSubmit(const OfflineMaterialRow &material, double quantity, double unitPrice,
                      const std::optional<QString> &lineId);
    double resolvePurchaseUnitPrice(const OfflineMaterialRow &material) const;
    void syncActivePriceTable(const std::optional<OfflineSupplierRow> &supplier);
    void persistDraft();
    void clearDraft();
    // True when lines or a supplier came back.
    bool restoreDraft();

    QCoro::Task<> selectSupplier();
    void clearSupplier();
    void applySupplierPaymentDefault(const OfflineSupplierRow &supplier);
    QCoro::Task<> selectPayment();
    QCoro::Task<> openPaymentCadastro();
    QCoro::Task<> createSupplierOffline();
    QCoro::Task<> createMaterialOffline();
    QCoro::Task<> openCatalogSync();
    QCoro::Task<> openBatchDialog();
    QCoro::Task<> handleEdit(QString lineId);
    QCoro::Task<> removeLine(QString lineId);
    QCoro::Task<> cancelOperation();
    QCoro::Task<> finalize();
    void resetPurchaseScreen(std::optional<qint64> previewOrderNumber = std::nullopt);
    // Starts a member coroutine from a button, its failure shown as a snack.
    void run(QCoro::Task<> task);

    // The line form of the insertion panel.
    void formClear();
    void formRefreshUnitPrice();
    void configureForm();

    std::function<void()> m_onOrderSaved;
    FinalizeFlow m_finalizeFlow = finalizeOfflinePurchase;
    OfflinePurchaseSectionState m_state;
    OfflinePagamentoService m_payeeService;
    OfflinePriceTableService m_priceTables;
    bool m_reloading = false;

    QStackedWidget *m_modes = nullptr;
    QLabel *m_catalogLabel = nullptr;
    OfflineDesktopToolbarRow *m_toolbar = nullptr;
    QPushButton *m_newSupplier = nullptr;
    QPushButton *m_newMaterial = nullptr;
    QPushButton *m_catalogSync = nullptr;
    QFrame *m_insertionPanel = nullptr;
    OfflinePurchaseForm *m_form = nullptr;
    OfflineSummaryPanel *m_summary = nullptr;
    QLabel *m_paymentLabel = nullptr;
    QToolButton *m_selectPayment = nullptr;
    QPushButton *m_paymentCadastro = nullptr;
    OfflineLinesTable *m_lines = nullptr;
};

// The shell's tab body: the purchase section, nothing more.
class OfflinePurchaseTab : public QWidget {
    Q_OBJECT
public:
    explicit OfflinePurchaseTab(std::function<void()> onOrderSaved, QWidget *parent = nullptr);
    OfflinePurchaseSection *section() const { return m_section; }

private:
    OfflinePurchaseSection *m_section = nullptr;
};

// The shared yes/no question of the line actions, with "Não" to cancel; a
// confirm label with "excluir" (any case) gets the destructive look.
QCoro::Task<bool> confirmOfflineItemAction(QWidget *context, QString confirmLabel, QString message, QString title);

}  // namespace qv
