#pragma once

#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"
#include "presentation/features/payments/state/purchase_pix_info.h"
#include "presentation/widgets/dialog/finalize_checklist_dialog.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace qv {

class BalanceiroVinculoButton;
class LinesTable;
class OperationBalanceiroLink;
class OperationSectionFrame;
class PurchaseLineOperations;
class PurchasePaymentPreselection;
class SalesController;
class SalesMaterialHooks;
class SalesShellScreen;
class SummaryInfoPanel;
class UsuarioPagamentoAvatar;
class UsuarioPagamentoFotoPreview;
struct OperationBalanceiroLinkHooks;
struct SalesState;

// The purchase view of the operation window: the supplier, the line form, the
// lines with their actions, the running totals, the scale operator's code
// link and the way to finalize. Every change of the purchase goes through the
// operation controller; the section keeps only what it shows.
class PurchaseSection : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kAccent = 0xFF388E3C;
    static inline const QString kBalanceiroCodigoKey = QStringLiteral("purchase_balanceiro_codigo");
    static inline const QString kEmptyLines = QStringLiteral("Nenhum item de compra cadastrado.");
    static inline const QString kCancelledMessage = QStringLiteral("Compra cancelada.");
    static inline const QString kSupplierRemovedMessage = QStringLiteral("Fornecedor removido da operação.");
    static inline const QString kPricesUpdatedMessage =
        QStringLiteral("Preços dos itens atualizados conforme a tabela do fornecedor.");
    static inline const QString kLinkRemovedMessage = QStringLiteral("Vínculo com balanceiro removido.");
    static inline const QString kFinalizeUnavailableMessage =
        QStringLiteral("A finalização da compra ainda não está disponível nesta versão.");
    static inline const QString kFinalizeRunningMessage = QStringLiteral("Aguarde: finalização em andamento.");
    static inline const QString kOperationBusyMessage = QStringLiteral("Aguarde a operação anterior terminar.");
    static inline const QString kDivergenceCancelledMessage =
        QStringLiteral("Finalização cancelada. Confirme a divergência de preços para continuar.");
    static inline const QString kChecklistCancelledMessage =
        QStringLiteral("Finalização cancelada na etapa de conferência.");
    static inline const QString kFinalizeFailedMessage = QStringLiteral("Falha ao finalizar compra.");
    static inline const QString kPaymentBannerCaption = QStringLiteral("Pagamento pré-selecionado para finalizar");
    static inline const QString kPaymentBannerClear = QStringLiteral("Limpar seleção");
    static inline const QString kPaymentPickToolTip = QStringLiteral("Selecionar cadastro PIX/Conta");
    static inline const QString kPaymentPickPreselectedPrefix = QStringLiteral("Pagamento pré-selecionado: ");

    // The window registers the section's F1, F2 and material focus; without
    // one (a test) nothing is registered. The controller is the window's.
    PurchaseSection(SalesController *controller, SalesShellScreen *window, QWidget *parent = nullptr);
    ~PurchaseSection() override;

    // ----- what the section does -----

    // "Fornecedor" and F1: picks the supplier of the purchase.
    QCoro::Task<> openSupplierPicker();
    // "Limpar Fornecedor".
    void clearSupplier();
    // "Cancelar": asks, then empties the purchase (the sale stays).
    QCoro::Task<> cancelPurchase();
    // "Finalizar": the unit's write confirmation, the busy guard, the checks
    // before the purchase is finalized, then the finalize flow given by
    // setFinalizeFlow. Whatever ends it, the section is free again after.
    QCoro::Task<> finalizePurchase();
    // The busy guard: false (with its message) while a finalize or another
    // operation runs; else marks the finalize as started.
    bool tryBeginFinalizeOperation();
    // Whether "Finalizar" is enabled (and Enter on an empty form finalizes).
    bool canFinalize() const;
    // A finalize is running: the lines and the supplier stay as they are sent.
    bool finalizeHoldsPurchase() const;

    // ----- the scale operator's code -----

    QCoro::Task<> showBalanceiroCodeDialog();
    // Unlinks and removes the stored code.
    void limparCodigoBalanceiroVinculado();
    const std::optional<QString> &codigoBalanceiroVinculado() const;
    // The stored link is being read again at the start.
    bool isRestoringLink() const;

    // ----- the checks before finalizing -----

    // Whether the checklist is asked: switched on, and 6 lines or more, or 4
    // or more with a supplier.
    static bool requiresPurchaseFinalizeChecklist(bool enabled, const SalesState &state);
    // The checklist's entries, one per line.
    static QList<FinalizeChecklistEntry> purchaseFinalizeChecklistEntries(const SalesState &state);
    // True when the checklist does not apply or the operator confirmed it.
    QCoro::Task<bool> runPurchaseFinalizeChecklist();
    // A sale client left selected with another name than the supplier; then
    // the divergences (skipped in restricted mode) and the checklist. A
    // refusal ends with its message and the material field focused.
    QCoro::Task<bool> runPurchaseFinalizeChecks();
    const FinalizeChecklistProgress &finalizeChecklistProgress() const { return m_finalizeChecklistProgress; }
    bool finalizeChecklistEnabled() const;

    // ----- the finalize flow (it sets and clears these) -----

    using FinalizeFlow = std::function<QCoro::Task<>(PurchaseSection *section)>;
    void setFinalizeFlow(FinalizeFlow flow) { m_finalizeFlow = std::move(flow); }
    void setFinalizeInProgress(bool running);
    void setOperationBusy(bool busy);
    // After a submission the service accepted: the link and the ticks end.
    void afterSuccessfulFinalize();

    void showMessage(const QString &text);
    void focusMaterialEntryField();

    // ----- parts -----

    PurchaseLineForm *form() const { return m_form; }
    PurchaseLineOperations *lineOperations() const { return m_operations; }
    LinesTable *linesTable() const { return m_table; }
    SummaryInfoPanel *summaryPanel() const;
    BalanceiroVinculoButton *balanceiroButton() const;
    QAbstractButton *supplierButton() const;
    QAbstractButton *clearSupplierButton() const;
    QAbstractButton *finalizeButton() const;
    QAbstractButton *cancelButton() const;
    bool restrictedMode() const { return m_rights.restrictedMode; }
    PurchasePaymentPreselection *paymentPreselection() const { return m_paymentPreselection; }

    // ----- the payee's photo in place of the lines -----

    // Whether the destination has a photo to show: the flag, or an address.
    static bool pixInfoTemFoto(const PixInfo &info);
    // While the pointer rests on a payee's avatar (the banner's, or one in the
    // finalize dialog) the lines give way to that payee's photo; none ends it.
    // A payee without a photo keeps the lines.
    void setPaymentPhotoHoverPreview(std::optional<PixInfo> info);
    const std::optional<PixInfo> &paymentPhotoHover() const { return m_paymentPhotoHover; }
    // Whether the card now shows the photo instead of the lines.
    bool showsPaymentPhotoPreview() const;
    UsuarioPagamentoFotoPreview *paymentPhotoPreview() const { return m_photoPreview; }
    UsuarioPagamentoAvatar *paymentBannerAvatar() const { return m_paymentBannerAvatar; }

Q_SIGNALS:
    void paymentPhotoHoverChanged();

private:
    void buildLayout();
    OperationBalanceiroLinkHooks balanceiroLinkHooks();
    void onStateChanged();
    void syncFinalizeEnabled();
    // True (after saying why) while a finalize holds the purchase: an action
    // that would change its lines or counterparty does nothing.
    bool holdPurchaseChange();
    // Past the busy guard: the empty purchase, the checks, then the flow.
    QCoro::Task<> runFinalizeSteps();
    // Whatever ended the finalize, the section is free for the next one.
    void endFinalize();
    void updateRowOptions();
    void followSupplier(const std::optional<QString> &supplier);
    QCoro::Task<> changeSupplier(QString name);

    QPointer<SalesController> m_controller;
    QPointer<SalesShellScreen> m_window;
    PurchaseLineForm::Rights m_rights;
    SalesMaterialHooks *m_hooks = nullptr;
    PurchaseLineForm *m_form = nullptr;
    PurchaseLineOperations *m_operations = nullptr;
    OperationSectionFrame *m_frame = nullptr;
    OperationBalanceiroLink *m_link = nullptr;
    LinesTable *m_table = nullptr;
    QAbstractButton *m_paymentManagementButton = nullptr;
    QStackedWidget *m_itemsCard = nullptr;

    bool m_finalizeInProgress = false;
    bool m_operationBusy = false;
    FinalizeChecklistProgress m_finalizeChecklistProgress;
    FinalizeFlow m_finalizeFlow;
    // The trimmed supplier the payee preselection last followed.
    std::optional<QString> m_followedSupplier;
    bool m_preselectionBootstrapped = false;

    // ===== payee preselection and payment selection =====
    // The payee parts plug in here: the pick button and the banner sit in
    // the right column, and the preselection follows the supplier.
    QToolButton *m_paymentPickButton = nullptr;
    QWidget *m_paymentBannerSlot = nullptr;
    QLabel *m_paymentBanner = nullptr;
    QLabel *m_paymentBannerCaption = nullptr;
    QLabel *m_paymentBannerName = nullptr;
    QLabel *m_paymentBannerDetail = nullptr;
    QToolButton *m_paymentBannerClear = nullptr;
    UsuarioPagamentoAvatar *m_paymentBannerAvatar = nullptr;
    UsuarioPagamentoFotoPreview *m_photoPreview = nullptr;
    std::optional<PixInfo> m_paymentPhotoHover;
    // The items card: the lines, or the hovered payee's photo.
    void buildPurchaseItemsOrPhotoPreview();
    void paymentBannerAvatarHovered(bool inside);
    PurchasePaymentPreselection *m_paymentPreselection = nullptr;
    // Shows the preselected destination, or that the supplier's payee could
    // not be verified.
    void renderPaymentPreselection();
    // A known supplier was chosen (or the first build found one).
    void applyCounterpartyPagamentoPreselection(const QString &supplier);
    // The supplier became unknown, was removed or the purchase was cancelled.
    void clearPurchasePaymentPreselection();
    // The pick button.
    void selectPurchasePayment();
    // ===== end of payee preselection and payment selection =====
};

}  // namespace qv
