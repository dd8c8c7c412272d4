/*
 * Takes an offline purchase from the screen's input through the finalize dialog, the store and the
 * receipt, as one coroutine. A missing line or supplier and a failed store leave through
 * offlineFinalizeRefused(), which shows the text and puts it in the outcome. Once the order is
 * stored the status is saved, and nothing that happens later with the receipt or the next number
 * changes it. The screen can be closed during an await, so its guarded pointer is tested again
 * before the parent is used.
 */
#include "presentation/features/offline/widgets/offline_purchase_finalize_flow.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/utils/user_facing_error.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/controller/offline_purchase_receipt.h"
#include "presentation/features/offline/controller/offline_purchase_storing.h"
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"
#include "presentation/features/offline/widgets/offline_reveal_password_renewal_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "utils/preferences/coupon_preferences.h"

#include <QPointer>
#include <QWidget>

namespace qv {
namespace {

const Logger &offlineFinalizeLog() {
    static const Logger logger(QStringLiteral("OfflineFinalize"));
    return logger;
}

// The callback is optional; calling an empty std::function would throw std::bad_function_call.
void tellOfflineFinalize(const OfflinePurchaseFinalizeInput &input, const QString &message) {
    if (input.showMessage) {
        input.showMessage(message);
    }
}

// Works on a copy of the outcome built so far, so the payee and the restricted flag already found
// go back with the refusal. The message is shown before it is moved into the outcome.
OfflinePurchaseFinalizeOutcome offlineFinalizeRefused(const OfflinePurchaseFinalizeInput &input, OfflinePurchaseFinalizeStatus status,
                                       QString message, OfflinePurchaseFinalizeOutcome outcome = {}) {
    tellOfflineFinalize(input, message);
    outcome.status = status;
    outcome.message = std::move(message);
    return outcome;
}

}  // namespace

// The input is taken by value so that it lives in the coroutine's frame across the awaits; the
// parent is only a pointer and may die meanwhile.
QCoro::Task<OfflinePurchaseFinalizeOutcome> finalizeOfflinePurchase(QWidget *parent, OfflinePurchaseFinalizeInput input) {
    // Turns null when the widget is destroyed, which the raw parent pointer would not show.
    const QPointer<QWidget> screen(parent);
    OfflinePurchaseFinalizeOutcome outcome;
    outcome.selectedPayee = input.selectedPayee;
    if (input.lines.isEmpty()) {
        co_return offlineFinalizeRefused(input, OfflinePurchaseFinalizeStatus::cancelled, offline_finalize_text::kNoLines, outcome);
    }
    // The chosen supplier wins over the catalogue's fallback row; the purchase is refused only
    // when neither is there.
    const std::optional<OfflineSupplierRow> supplier =
        input.selectedSupplier ? input.selectedSupplier : input.unknownSupplier;
    if (!supplier) {
        co_return offlineFinalizeRefused(input, OfflinePurchaseFinalizeStatus::cancelled, offline_finalize_text::kNoSupplier, outcome);
    }
    const bool restricted = input.restricted.value_or(OfflineRestrictedSettingsStore().isRestricted());
    // Set before the dialog, so a cancelled outcome carries the flag too. The same value then goes
    // to the dialog, the order and the receipt.
    outcome.restricted = restricted;

    const bool editing = input.editingOrderUuid.has_value();
    // Only for the dialog's label. With a preview number of 12, an edited order 7 shows OFF-7,
    // while an edited order with no number, or with 0, shows OFF-12.
    const qint64 shownNumber = input.editingOrderLocalNumber && *input.editingOrderLocalNumber >= 1
                                   ? *input.editingOrderLocalNumber
                                   : input.previewOrderNumber;
    const QString shownLabel = QStringLiteral("OFF-") + QString::number(shownNumber);
    const double total = offlinePurchaseTotal(input.lines);

    auto asking = showOfflineFinalizePurchaseDialog(parent, input.selectedPayee, static_cast<int>(input.lines.size()),
                                                    shownLabel, input.payeeService, total, restricted, supplier->id,
                                                    supplier->name);
    const std::optional<OfflineFinalizePurchaseDialogResult> answer = co_await std::move(asking);
    // The outcome still has its default status, cancelled, and nothing has been written yet.
    if (!answer || !screen) {
        co_return outcome;
    }
    // Without a payee in the answer, the one the screen handed over stays in the outcome.
    if (answer->payment) {
        outcome.selectedPayee = answer->payment;
    }

    // One moment for the order's date and the receipt's.
    const QDateTime timestamp = Clock::current().now();
    OfflineOrderPayloadInput payload;
    payload.lines = input.lines;
    payload.supplier = *supplier;
    payload.materials = input.materials;
    payload.payment = answer->payment;
    payload.restricted = restricted;
    payload.timestamp = timestamp;
    OfflineOrderFinalizeResult stored;
    // The log gets the exception's raw text, the user the one from userFacingError().
    try {
        stored = storeOfflinePurchase(payload, input.editingOrderUuid);
    } catch (const std::exception &error) {
        offlineFinalizeLog().warning(QStringLiteral("Falha ao gravar a compra offline"), QString::fromUtf8(error.what()));
        co_return offlineFinalizeRefused(input, OfflinePurchaseFinalizeStatus::failed, userFacingError(error), outcome);
    }
    // The store can also refuse without throwing, so the flag is checked apart from the exception.
    if (!stored.stored) {
        co_return offlineFinalizeRefused(input, OfflinePurchaseFinalizeStatus::failed, offline_finalize_text::kUpdateRefused, outcome);
    }
    outcome.status = OfflinePurchaseFinalizeStatus::saved;
    outcome.orderLabel = stored.orderLabel;
    outcome.localOrderNumber = stored.localOrderNumber;
    outcome.uuid = stored.uuid;
    outcome.updatedExistingOrder = stored.updated;
    outcome.message = editing ? QStringLiteral("Pedido offline ") + stored.orderLabel + QStringLiteral(" atualizado.")
                              : QStringLiteral("Compra offline ") + stored.orderLabel + QStringLiteral(" registrada.");
    // A provisional value: after order 12 it is 13. It stands when the flow returns early or the
    // database read at the end fails.
    outcome.nextPreviewOrderNumber = stored.localOrderNumber ? *stored.localOrderNumber + 1 : input.previewOrderNumber;

    auto reading = CouponPreferences::getOperationsPurchaseFinalizeReceipt();
    const QString preference = CouponPreferences::normalizePurchaseFinalizeReceipt(co_await std::move(reading));
    if (!screen) {
        co_return outcome;
    }
    // Two preferences decide without asking: "imprimir" prints and "nao_imprimir" does not. With
    // any other value the user is asked.
    bool print = preference == u"imprimir";
    if (preference != u"imprimir" && preference != u"nao_imprimir") {
        auto question = showConfirmActionDialog(parent, QStringLiteral("Compra ") + stored.orderLabel + QStringLiteral(" salva"),
                                                QStringLiteral("Deseja imprimir o comprovante offline?"),
                                                QStringLiteral("Imprimir"), QuarvConfirmActionOptions{.cancelLabel = QStringLiteral("Não")});
        print = co_await std::move(question);
        if (!screen) {
            co_return outcome;
        }
    }
    if (print) {
        OfflinePurchaseCouponInput receipt;
        receipt.authCode = stored.authCode;
        receipt.lines = input.lines;
        receipt.materials = input.materials;
        receipt.orderLabel = stored.orderLabel;
        receipt.payment = outcome.selectedPayee;
        // The total and the timestamp are the ones computed before the store, not read again, so
        // the receipt agrees with what the dialog showed and the order was given.
        receipt.total = total;
        receipt.restricted = restricted;
        receipt.supplierName = supplier->name;
        receipt.timestamp = timestamp;
        receipt.renewRevealPassword = offlineRevealPasswordRenewal(parent);
        try {
            auto printing = imprimirCupomOfflineCompra(std::move(receipt));
            co_await std::move(printing);
        } catch (const std::exception &error) {
            // Kept apart from status and message, which go on describing the stored order.
            outcome.printFailure = offline_finalize_text::kPrintFailedPrefix + userFacingError(error);
        }
        if (outcome.printFailure) {
            tellOfflineFinalize(input, *outcome.printFailure);
        }
        if (!screen) {
            co_return outcome;
        }
    }
    // Replaces the provisional number with the database's own. A failure here is only logged,
    // since the order is already stored.
    try {
        outcome.nextPreviewOrderNumber = OfflineDatabase::instance().peekNextLocalOrderNumber();
    } catch (const std::exception &error) {
        offlineFinalizeLog().warning(QStringLiteral("Falha ao ler o proximo numero offline"), QString::fromUtf8(error.what()));
    }
    co_return outcome;
}

}  // namespace qv
