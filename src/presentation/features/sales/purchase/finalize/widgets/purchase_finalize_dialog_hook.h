#pragma once
// The standard finalize dialog of the purchase flow: it reads the receipt and
// payee settings and the signed-in user's mode, opens "Finalizar compra" with
// the section's preselection and hands the operator's answer to the flow.

#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_flow.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace qv {

class SalesController;

// The dialog's answer as the flow takes it, and back.
PurchaseFinalizeChoice purchaseFinalizeChoiceFrom(const FinalizePurchaseResult &result);
FinalizePurchaseResult finalizePurchaseResultFrom(const PurchaseFinalizeChoice &choice);

// The card's actions: "Trocar conta" in the compact account dialog, the PIX
// QR of the payee with the purchase total, and the given key actions.
FinalizePayeeCardActions purchaseFinalizeCardActions(QPointer<SalesController> controller, bool restricted,
                                                     double purchaseTotal, PurchaseFinalizeKeyActions keys);

// The compact account dialog on a record; none when the operator cancels.
QCoro::Task<std::optional<PixInfo>> runPurchaseSwitchAccount(QWidget *context, QPointer<SalesController> controller,
                                                             PixInfo record);

// The dialog inputs of one opening, the settings read anew (each from its
// cache).
QCoro::Task<FinalizePurchaseDialogInputs> readPurchaseFinalizeDialogInputs(QPointer<SalesController> controller,
                                                                          std::optional<PixInfo> preselection,
                                                                          PurchaseFinalizeKeyActions keys);

// The flow's standard showFinalizeDialog.
std::function<QCoro::Task<std::optional<PurchaseFinalizeChoice>>(PurchaseSection *, PurchaseFinalizeOpening)>
standardPurchaseFinalizeDialog(QPointer<SalesController> controller, PurchaseFinalizeKeyActions keys = {});

}  // namespace qv
