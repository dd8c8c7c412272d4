#pragma once
// What happens once the purchase section's own checks passed: the finalize
// dialog, the Conta/PIX registration gate, the linked payee's price table, the
// one submission of the order, its receipt and the closing message.

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/receipt_question_dialogs.h"
#include "presentation/features/sales/purchase/finalize/widgets/pix_cadastro_gate.h"
#include "presentation/features/sales/purchase/widgets/purchase_linked_table_offer.h"
#include "presentation/features/payments/state/purchase_pix_info.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "services/printing/cupom_service.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

namespace qv {

class SalesController;

// What the finalize dialog answers.
struct PurchaseFinalizeChoice {
    ReceiptPreference receiptPreference = ReceiptPreference::printReceipt;
    std::optional<PixInfo> payee;
    std::optional<PixInfo> broughtBy;
    QDateTime dateTime;
    // The receipt choice was asked in the dialog and is to be remembered.
    bool receiptAsked = false;
};

namespace purchase_finalize_text {
inline const QString kDialogCancelled = QStringLiteral("Finalização cancelada.");
inline const QString kGateCancelled = QStringLiteral("Finalização cancelada: atualize o cadastro Conta/PIX.");
inline const QString kGateUpdated = QStringLiteral("Cadastro Conta/PIX atualizado. Confirme a finalização.");
inline const QString kTableApplied = QStringLiteral("Tabela aplicada. Confira os preços e finalize a compra.");
inline const QString kTableCancelled = QStringLiteral("Aplicação cancelada. Os preços não foram alterados.");
inline const QString kFailed = QStringLiteral("Falha ao finalizar compra.");
inline const QString kNewAttemptTitle = QStringLiteral("Tentar com outros dados?");
inline const QString kNewAttemptMessage = QStringLiteral(
    "A tentativa anterior ficou sem resposta e os dados mudaram: esta vai como uma nova compra. Se a compra ja "
    "tiver sido gravada, confira em Pedidos antes de tentar de novo.");
inline const QString kNewAttemptConfirm = QStringLiteral("Enviar como nova compra");
inline const QString kPrinted = QStringLiteral(" Comprovante enviado para impressão.");
// The operator closed the printer picker: the order is stored, nothing printed.
inline const QString kPrintCancelled = QStringLiteral(" Impressão cancelada.");
inline const QString kShared = QStringLiteral(" Texto preparado para compartilhamento.");
inline const QString kPreviewed = QStringLiteral(" Comprovante disponível para visualização.");
}  // namespace purchase_finalize_text

// What the finalize dialog opens with.
struct PurchaseFinalizeOpening {
    // The section's payee preselection.
    std::optional<PixInfo> preselection;
    // The answer of an attempt that was not stored and whose key is still
    // pending, proposed again as it was (payee, who brought, date, receipt
    // choice): a retry with nothing changed sends the same order.
    std::optional<PurchaseFinalizeChoice> retried;
};

// A key action of the payee card (switch among the payee's keys, add one):
// the dialog, the controller and the payee; answers the new payee, or none.
using PurchasePayeeKeyAction =
    std::function<QCoro::Task<std::optional<PixInfo>>(QWidget *, QPointer<SalesController>, PixInfo)>;

// The key actions the finalize dialog's payee card offers; an unset one is
// not offered.
struct PurchaseFinalizeKeyActions {
    PurchasePayeeKeyAction switchKey;
    PurchasePayeeKeyAction addKey;
};

// The parts the flow talks to. Unset entries take the standard ones.
struct PurchaseFinalizeHooks {
    // The purchase finalize dialog, opened with the section's payee
    // preselection (or an unstored attempt's answer); none when the operator
    // cancelled. Unset: "Finalizar compra" with the key actions below.
    std::function<QCoro::Task<std::optional<PurchaseFinalizeChoice>>(PurchaseSection *section,
                                                                    PurchaseFinalizeOpening opening)>
        showFinalizeDialog;
    // Asked before an order goes out under a new key while an earlier attempt
    // may have been stored; true goes on. Unset: a confirmation with the
    // warning to check "Pedidos" first.
    std::function<QCoro::Task<bool>(QWidget *context)> confirmNewAttempt;
    PixCadastroGateHooks gate;
    std::function<QCoro::Task<OfertaTabelaPagamento>(PurchaseSection *section, std::optional<qint64> pagamentoId,
                                                     std::optional<QString> supplier)>
        offerLinkedTable;
    std::function<QCoro::Task<std::optional<PreviewReceiptChoice>>(QWidget *context)> askPreviewChoice;
    PurchaseFinalizeKeyActions keyActions;
    // Opens the resolved receipt's preview; unset: the receipt preview page
    // (openCouponPreview) on the resolved format with the resolved layout.
    std::function<QCoro::Task<>(QWidget *context, CupomResolved resolved, QString title)> openPreview;
    // Delay before the dialog reopens after a registration was edited.
    int reopenDelayMs = 120;
};

// The payee values of the order, as the service takes them.
SalesController::PurchaseFinalization purchaseFinalizationFor(const std::optional<QString> &balanceiroCodigo,
                                                              const PurchaseFinalizeChoice &choice,
                                                              bool restricted);

// The closing message of a stored order (before any receipt suffix).
QString purchaseStoredMessage(qint64 orderNumber, const std::optional<QString> &legacyCode);

// The flow to give PurchaseSection::setFinalizeFlow.
PurchaseSection::FinalizeFlow makePurchaseFinalizeFlow(SalesController *controller, PurchaseFinalizeHooks hooks = {});

}  // namespace qv
