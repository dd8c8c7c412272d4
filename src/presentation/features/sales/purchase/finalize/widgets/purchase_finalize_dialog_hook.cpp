/*
 * Connects the purchase flow to the finalize dialog. standardPurchaseFinalizeDialog returns the
 * function the flow calls; each call reads settings and controller state into the dialog inputs,
 * shows the dialog and converts its result into the flow's choice. The card actions built along
 * the way let the dialog switch the account, show a QR code or run the key actions it was given.
 * Section, controller and account dialog are held through QPointer, because any of them can be
 * destroyed while a coroutine is suspended.
 */
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_dialog_hook.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_pix_key_dialog.h"
#include "presentation/features/payments/widgets/purchase_pix_qr_dialog.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/widgets/dialog/route_end_watcher.h"
#include "utils/preferences/coupon_preferences.h"

#include <qcoro/qcorosignal.h>

#include <memory>

namespace qv {

// This and finalizePurchaseResultFrom must carry the same fields: a retry turns the earlier choice
// back into a result to fill the dialog again, and a field copied in only one direction would be
// lost on the way.
PurchaseFinalizeChoice purchaseFinalizeChoiceFrom(const FinalizePurchaseResult &result) {
    PurchaseFinalizeChoice choice;
    choice.receiptPreference = result.receiptPreference;
    choice.payee = result.payee;
    choice.broughtBy = result.broughtBy;
    choice.dateTime = result.dateTime;
    choice.receiptAsked = result.receiptAsked;
    return choice;
}

FinalizePurchaseResult finalizePurchaseResultFrom(const PurchaseFinalizeChoice &choice) {
    FinalizePurchaseResult result;
    result.receiptPreference = choice.receiptPreference;
    result.payee = choice.payee;
    result.broughtBy = choice.broughtBy;
    result.dateTime = choice.dateTime;
    result.receiptAsked = choice.receiptAsked;
    return result;
}

// Gives none when the dialog is rejected or destroyed, for example together with its parent
// context. Otherwise the answer is the typed account, completed with the payee and bank code of
// the record it started from.
QCoro::Task<std::optional<PixInfo>> runPurchaseSwitchAccount(QWidget *context, QPointer<SalesController> controller,
                                                             PixInfo record) {
    const QPointer<PurchasePixKeyDialog> dialog = new PurchasePixKeyDialog(controller, record, true, context);
    auto watcher = std::make_unique<RouteEndWatcher>();
    QObject::connect(dialog, &QDialog::finished, watcher.get(), &RouteEndWatcher::fire);
    // A dialog deleted with its parent need not emit finished, so destroyed wakes the wait too;
    // without it the coroutine could stay suspended for good.
    QObject::connect(dialog, &QObject::destroyed, watcher.get(), &RouteEndWatcher::fire);
    // open() returns at once and the waiting is done by the co_await, so no nested event loop
    // runs.
    dialog->open();
    co_await qCoro(watcher.get(), &RouteEndWatcher::ended);
    std::optional<PixInfo> answer;
    if (dialog) {
        // The dialog's own result() is its record; the accepted state is QDialog's.
        if (dialog->QDialog::result() == QDialog::Accepted) {
            answer = dialog->result();
        }
        dialog->hide();
        // The coroutine may still be running inside the dialog's own finished signal, so the
        // deletion is left to the event loop.
        dialog->deleteLater();
    }
    // The form answers the typed account only: the payee stays the one the
    // account belongs to (so the order is paid by id and the registration is
    // checked), and the bank keeps its code while its name is unchanged.
    if (answer) {
        if (!answer->payeeId) {
            answer->payeeId = record.payeeId;
        }
        const QString before = record.bankName.value_or(QString()).trimmed();
        const QString after = answer->bankName.value_or(QString()).trimmed();
        // "Banco Um" and "banco um " compare equal after trimming and ignoring case, so the old
        // code is kept. Two absent names are equal as well. A changed name leaves the code empty,
        // since the old one would belong to another bank, and a code in the answer is not
        // overwritten.
        if (!answer->bankCode && before.compare(after, Qt::CaseInsensitive) == 0) {
            answer->bankCode = record.bankCode;
        }
    }
    co_return answer;
}

// purchaseTotal is captured by value, so the QR shows the total of the moment the actions were
// built.
FinalizePayeeCardActions purchaseFinalizeCardActions(QPointer<SalesController> controller, bool restricted,
                                                     double purchaseTotal, PurchaseFinalizeKeyActions keys) {
    FinalizePayeeCardActions actions;
    actions.switchAccount = [controller](QWidget *context, PixInfo record) {
        return runPurchaseSwitchAccount(context, controller, std::move(record));
    };
    actions.canShowQr = [](const PixInfo &payee) { return canRenderPixQr(payee); };
    actions.showQr = [restricted, purchaseTotal](QWidget *context, PixInfo payee) {
        showPurchasePixQrDialog(context, restricted, payee, purchaseTotal);
    };
    // An absent key action leaves the card's slot empty too. Wrapping it regardless would make the
    // slot look set and throw std::bad_function_call when used.
    if (keys.switchKey) {
        actions.switchKey = [controller, action = keys.switchKey](QWidget *context, PixInfo payee) {
            return action(context, controller, std::move(payee));
        };
    }
    if (keys.addKey) {
        actions.addKey = [controller, action = keys.addKey](QWidget *context, PixInfo payee) {
            return action(context, controller, std::move(payee));
        };
    }
    return actions;
}

QCoro::Task<FinalizePurchaseDialogInputs> readPurchaseFinalizeDialogInputs(QPointer<SalesController> controller,
                                                                          std::optional<PixInfo> preselection,
                                                                          PurchaseFinalizeKeyActions keys) {
    FinalizePurchaseDialogInputs inputs;
    inputs.restricted = PurchaseLineForm::rightsOfSignedInUser().restrictedMode;
    auto readingSetting = CouponPreferences::getOperationsPurchaseFinalizeReceipt();
    inputs.receiptSetting = co_await std::move(readingSetting);
    auto readingLast = CouponPreferences::getLastPurchaseReceiptAction();
    inputs.lastReceiptAction = co_await std::move(readingLast);
    auto readingRequire = CouponPreferences::getRequirePixOnPurchaseFinalize();
    inputs.requirePix = co_await std::move(readingRequire);
    // The state is copied only after the last await, so the amount text and the QR total come from
    // one snapshot. If the controller is gone by then, the default state is used;
    // showStandardDialog tests for that before it opens anything.
    if (controller) {
        inputs.state = controller->state();
    }
    const double total = inputs.state.purchaseTotal();
    inputs.totalText = formatOperationMoney(total);
    inputs.preselection = std::move(preselection);
    inputs.cardActions = purchaseFinalizeCardActions(controller, inputs.restricted, total, std::move(keys));
    co_return inputs;
}

namespace {

// A cancelled dialog and a vanished section or controller both give none, so the flow sees a
// single kind of "no answer".
QCoro::Task<std::optional<PurchaseFinalizeChoice>> showStandardDialog(QPointer<PurchaseSection> section,
                                                                      QPointer<SalesController> controller,
                                                                      PurchaseFinalizeOpening opening,
                                                                      PurchaseFinalizeKeyActions keys) {
    // Only the preselection is moved out of opening; its retried member is still needed below.
    auto reading = readPurchaseFinalizeDialogInputs(controller, std::move(opening.preselection), std::move(keys));
    FinalizePurchaseDialogInputs inputs = co_await std::move(reading);
    if (!section || !controller) {
        co_return std::nullopt;
    }
    if (opening.retried) {
        inputs.retried = finalizePurchaseResultFrom(*opening.retried);
    }
    // The section may be gone by the time an avatar is hovered or the dialog closes.
    inputs.photoHover = [section](std::optional<PixInfo> info) {
        if (section) {
            section->setPaymentPhotoHoverPreview(std::move(info));
        }
    };
    auto showing = showFinalizePurchaseDialog(section, controller, std::move(inputs));
    const std::optional<FinalizePurchaseResult> result = co_await std::move(showing);
    if (!result) {
        co_return std::nullopt;
    }
    co_return purchaseFinalizeChoiceFrom(*result);
}

}  // namespace

std::function<QCoro::Task<std::optional<PurchaseFinalizeChoice>>(PurchaseSection *, PurchaseFinalizeOpening)>
standardPurchaseFinalizeDialog(QPointer<SalesController> controller, PurchaseFinalizeKeyActions keys) {
    // The lambda is no coroutine itself: it passes copies of its captures to one, so the running
    // dialog does not depend on the function object staying alive. The raw section pointer is
    // wrapped before the first suspension, and keys is copied so that the function can be called
    // again.
    return [controller, keys](PurchaseSection *section, PurchaseFinalizeOpening opening) {
        return showStandardDialog(QPointer<PurchaseSection>(section), controller, std::move(opening), keys);
    };
}

}  // namespace qv
