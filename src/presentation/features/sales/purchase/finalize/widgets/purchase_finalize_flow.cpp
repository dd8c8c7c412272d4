/*
 * Takes a purchase from the finalize dialog to the stored order and its receipt, as a chain of
 * coroutines led by runFinalize. askFinalizeChoice repeats the dialog, the PIX check and the price
 * table offer until there is an answer to act on; purchaseFinalizationFor turns it into the
 * controller's input, submitPurchase sends it and issuePurchaseReceipt builds the coupon. Section
 * and controller are held as QPointer and tested again after waits, since either may be destroyed
 * while a coroutine is suspended. Runs of one flow share the answer of the last unstored attempt,
 * so that a retry can propose the same order.
 */
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_flow.h"

#include "core/errors/user_facing_exception.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/number_text.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/sales/controller/sales_coupon_extras.h"
#include "presentation/features/sales/purchase/finalize/state/purchase_coupon_builder.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_dialog_hook.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_payee_key_actions.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <exception>

namespace qv {

using namespace Qt::Literals::StringLiterals;
namespace text = purchase_finalize_text;

namespace {

const Logger &flowLog() {
    static const Logger logger(u"PurchaseFinalize"_s);
    return logger;
}

// Suspends the calling coroutine without blocking the event loop. The timer is a local of the
// coroutine frame, so it lives until the wait is over.
QCoro::Task<> pause(int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await qCoro(timer).waitForTimeout();
}

// Releases the section's busy state when runFinalize ends, whether by an early return, an
// exception or the normal end. The QPointer turns this into a no-op once the section is destroyed.
struct FlowEnd {
    QPointer<PurchaseSection> section;
    ~FlowEnd() {
        if (section) {
            section->setOperationBusy(false);
        }
    }
};

// The standard question before an order goes out under a new key while an
// earlier attempt may have been stored.
QCoro::Task<bool> confirmNewPurchaseAttempt(QWidget *context) {
    QuarvConfirmActionOptions options;
    options.cancelLabel = u"Cancelar"_s;
    auto asking = showConfirmActionDialog(context, text::kNewAttemptTitle, text::kNewAttemptMessage,
                                          text::kNewAttemptConfirm, std::move(options));
    co_return co_await std::move(asking);
}

// What came of the finalize dialog's PIX registration check.
enum class PixGateStep { proceed, reopen, ended };

// The PIX registrations of the payee and of who brought the material are
// checked before the order goes; the dialog may be opened again after an update.
QCoro::Task<PixGateStep> gatePurchasePixCadastros(QPointer<PurchaseSection> section,
                                                  QPointer<SalesController> controller, PurchaseFinalizeHooks hooks,
                                                  PurchaseFinalizeChoice choice) {
    // A missing person and a person without an id both become 0. With a payee typed in without an
    // id and nobody named as bringing the material, both values are 0 and the gate is not asked at
    // all.
    const qint64 payeeId = choice.payee ? choice.payee->payeeId.value_or(0) : 0;
    const qint64 broughtId = choice.broughtBy ? choice.broughtBy->payeeId.value_or(0) : 0;
    if (payeeId <= 0 && broughtId <= 0) {
        co_return PixGateStep::proceed;
    }
    std::optional<QString> payeeName;
    std::optional<QString> broughtName;
    if (choice.payee) {
        payeeName = choice.payee->name;
    }
    if (choice.broughtBy) {
        broughtName = choice.broughtBy->name;
    }
    // One positive id is enough to get here, so the other may be passed as 0 with no name.
    auto gating = ensurePurchasePixCadastrosOk(section, std::optional<qint64>(payeeId), std::move(payeeName),
                                               std::optional<qint64>(broughtId), std::move(broughtName), hooks.gate);
    const PixCadastroGateOutcome outcome = co_await std::move(gating);
    // The wait may have outlived the section or the controller; ended is then returned without a
    // message, as there is nowhere to show it.
    if (!section || !controller) {
        co_return PixGateStep::ended;
    }
    if (outcome == PixCadastroGateOutcome::cancelled) {
        section->showMessage(text::kGateCancelled);
        section->focusMaterialEntryField();
        co_return PixGateStep::ended;
    }
    // Outcomes other than a cancel or a return to the dialog let the order go on.
    if (outcome != PixCadastroGateOutcome::returnToFinalize) {
        co_return PixGateStep::proceed;
    }
    // The dialog reads the section's preselection at each opening, so the chosen payee is put
    // there before the reopening; otherwise the next round would start from the older
    // preselection.
    if (PurchasePaymentPreselection *pre = section->paymentPreselection()) {
        pre->applyPixInfoToPurchasePreselection(choice.payee);
    }
    // Takes the focus off whichever widget holds it before the dialog is opened again.
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // The delay comes from the hooks (120 ms unless set otherwise), and the pointers have to be
    // tested again after it.
    auto waiting = pause(hooks.reopenDelayMs);
    co_await std::move(waiting);
    if (!section || !controller) {
        co_return PixGateStep::ended;
    }
    section->showMessage(text::kGateUpdated);
    co_return PixGateStep::reopen;
}

// The dialog's answer together with the result of the table offer. The offer is never voltar here,
// because askFinalizeChoice loops on that value instead of returning it.
struct FinalizeDialogOutcome {
    PurchaseFinalizeChoice choice;
    OfertaTabelaPagamento offer = OfertaTabelaPagamento::seguir;
};

// The finalize dialog, opened again while the PIX check or the linked
// payment's table sends the operator back to it; nothing when the flow ended.
QCoro::Task<std::optional<FinalizeDialogOutcome>> askFinalizeChoice(
    QPointer<PurchaseSection> section, QPointer<SalesController> controller, PurchaseFinalizeHooks hooks,
    std::shared_ptr<std::optional<PurchaseFinalizeChoice>> unstored) {
    // Read once, ahead of the first wait; the caller has already tested both pointers. A supplier
    // made of blanks becomes empty and is later passed to the offer as none.
    const QString supplierText = controller->state().selectedSupplier.value_or(QString()).trimmed();
    bool firstOpening = true;
    while (true) {
        PurchaseFinalizeOpening opening;
        // Read again in each round, so that a payee applied by the PIX check in the previous round
        // is the one proposed now.
        if (PurchasePaymentPreselection *pre = section->paymentPreselection()) {
            opening.preselection = pre->preselectionFor(controller->state().selectedSupplier);
        }
        // An attempt that was not stored is proposed again as it was, while its
        // key still stands for these lines; otherwise it is forgotten.
        if (*unstored && !controller->hasPendingPurchaseAttempt()) {
            unstored->reset();
        }
        // The kept answer is offered at the first opening alone. If the PIX check sends the
        // operator back, the second opening relies on the refreshed preselection, which the older
        // answer would otherwise compete with.
        if (firstOpening && *unstored) {
            opening.retried = *unstored;
        }
        firstOpening = false;
        auto showing = hooks.showFinalizeDialog(section, std::move(opening));
        const std::optional<PurchaseFinalizeChoice> choice = co_await std::move(showing);
        if (!section || !controller) {
            co_return std::nullopt;
        }
        // No answer means that the operator cancelled. The kept answer is not touched, so an
        // attempt still pending is proposed again at the next finalize.
        if (!choice) {
            section->showMessage(text::kDialogCancelled);
            section->focusMaterialEntryField();
            co_return std::nullopt;
        }
        // The check comes before the table offer, so prices are not touched for a payee whose
        // registration still sends the operator back.
        auto gating = gatePurchasePixCadastros(section, controller, hooks, *choice);
        const PixGateStep gate = co_await std::move(gating);
        if (gate == PixGateStep::ended) {
            co_return std::nullopt;
        }
        if (gate == PixGateStep::reopen) {
            continue;
        }
        // The offer gets an id only when it is positive; a payee without one is passed as none,
        // not as 0.
        const qint64 payeeId = choice->payee ? choice->payee->payeeId.value_or(0) : 0;
        const std::optional<qint64> pagamento =
            payeeId > 0 ? std::optional<qint64>(payeeId) : std::optional<qint64>();
        const std::optional<QString> supplier =
            supplierText.isEmpty() ? std::optional<QString>() : std::optional<QString>(supplierText);
        OfertaTabelaPagamento offer = OfertaTabelaPagamento::seguir;
        // This hook has no default set in makePurchaseFinalizeFlow; when it is unset, the standard
        // offer is called here with the controller.
        if (hooks.offerLinkedTable) {
            auto offering = hooks.offerLinkedTable(section, pagamento, supplier);
            offer = co_await std::move(offering);
        } else {
            auto offering = oferecerTabelaDoPagamentoVinculado(section, controller, pagamento, supplier);
            offer = co_await std::move(offering);
        }
        if (!section || !controller) {
            co_return std::nullopt;
        }
        // voltar starts another round with the dialog. The other values go to runFinalize, which
        // tells a flow that may submit (seguir) from one that ends after a table was applied or
        // declined.
        if (offer != OfertaTabelaPagamento::voltar) {
            co_return FinalizeDialogOutcome{*choice, offer};
        }
    }
}

// The one submission; the failure's text when the order was not stored.
QCoro::Task<std::optional<OrderSubmissionResult>> submitPurchase(QPointer<SalesController> controller,
                                                                 SalesController::PurchaseFinalization input,
                                                                 std::shared_ptr<QString> failure) {
    // Nothing thrown here reaches the caller: a SalesSubmissionException gives its own message to
    // the operator, while other failures are logged in detail and shown as the general text. The
    // caller can therefore rely on an empty result meaning that the failure text is filled.
    try {
        auto submitting = controller->finalizePurchase(input);
        OrderSubmissionResult result = co_await std::move(submitting);
        co_return std::optional<OrderSubmissionResult>(std::move(result));
    } catch (const SalesSubmissionException &error) {
        *failure = error.message();
    } catch (const std::exception &error) {
        flowLog().warning(u"Purchase finalize error: "_s, QString::fromUtf8(error.what()));
        *failure = text::kFailed;
    } catch (...) {
        flowLog().warning(u"Purchase finalize error: "_s, u"unknown"_s);
        *failure = text::kFailed;
    }
    co_return std::nullopt;
}

// The receipt preferences and the order's extras the coupon is built from.
struct PurchaseReceiptSettings {
    bool qrAmount = false;
    bool qrTxid = false;
    CouponExtras extras;
    bool tara = false;
    bool essentials = false;
    bool authQrOnly = false;
};

// The values are read one after another, and a failure in any of them is thrown to runFinalize,
// where it counts as a receipt failure because the order is stored by then.
QCoro::Task<PurchaseReceiptSettings> readPurchaseReceiptSettings(qint64 orderNumber, bool restricted) {
    PurchaseReceiptSettings settings;
    auto readingAmount = CouponPreferences::getPixQrIncludeAmount();
    settings.qrAmount = co_await std::move(readingAmount);
    auto readingTxid = CouponPreferences::getPixQrIncludeOrderTxid();
    settings.qrTxid = co_await std::move(readingTxid);
    auto readingExtras = fetchCouponExtras(SalesLocalDataSource(), orderNumber);
    settings.extras = co_await std::move(readingExtras);
    // Nothing is taken from this call; waiting for it makes sure the load has ended before the
    // coupon data is built. The decimals below are handled the same way.
    auto loading = CouponPreferences::loadReceiptBuilderSettings();
    co_await std::move(loading);
    auto readingTara = CouponPreferences::getShowTaraImpurezaOnPurchase();
    settings.tara = co_await std::move(readingTara);
    // The quantity decimals of the receipt lines.
    auto loadingDecimals = SalesMobileSpecialPreferences::ensureLoaded();
    co_await std::move(loadingDecimals);
    // Asked for restricted purchases alone; for others the value stays false whatever the
    // preference says.
    if (restricted) {
        auto readingEssentials = CouponPreferences::getRestrictedPrintEssentials();
        settings.essentials = co_await std::move(readingEssentials);
    }
    auto readingAuthQr = CouponPreferences::getPrintAuthQrOnly();
    settings.authQrOnly = co_await std::move(readingAuthQr);
    co_return settings;
}

// A receipt only to be seen: shared as text or previewed as the roll; the
// words added to the stored message.
QCoro::Task<QString> showPurchaseReceipt(QPointer<PurchaseSection> section, PurchaseFinalizeHooks hooks,
                                         CupomRequest request, qint64 orderNumber) {
    // Stays empty when the operator closes the question, and the function then returns an empty
    // text that adds nothing to the message.
    std::optional<PreviewReceiptChoice> preview;
    if (hooks.askPreviewChoice) {
        auto asking = hooks.askPreviewChoice(section);
        preview = co_await std::move(asking);
    } else {
        auto asking = askPreviewReceiptChoice(section);
        preview = co_await std::move(asking);
    }
    // The section is tested along with the answer because it may have gone while the question was
    // open.
    if (section && preview == PreviewReceiptChoice::whatsappText) {
        const std::optional<QString> forced = u"text"_s;
        auto sharing = CupomService().compartilharWhatsApp(section, request, QStringList(), forced);
        co_await std::move(sharing);
        co_return text::kShared;
    }
    if (section && preview == PreviewReceiptChoice::pdfA4) {
        // The roll format is set on a copy before preparar, since resolving the request is what
        // yields the format and layout that the preview opens with.
        CupomRequest roll = request;
        roll.format = CouponFormat::mm80;
        auto preparing = CupomService().preparar(roll);
        CupomResolved resolved = co_await std::move(preparing);
        // Resolving is another wait, so the section is tested again before it serves as the
        // preview's context. If it is gone, the empty text below is returned.
        if (section) {
            flowLog().info(u"Sales: pushing preview to root navigator for purchase "_s + QString::number(orderNumber));
            const QString title = u"Comprovante - Pedido "_s + QString::number(orderNumber);
            auto opening = hooks.openPreview(section, std::move(resolved), title);
            co_await std::move(opening);
            co_return text::kPreviewed;
        }
    }
    co_return QString();
}

// The stored order's receipt, printed, shared or previewed as chosen, told
// in the message; false when the section is gone. Throws when the receipt
// failed.
QCoro::Task<bool> issuePurchaseReceipt(QPointer<PurchaseSection> section, PurchaseFinalizeHooks hooks,
                                       SalesState before, OrderSubmissionResult result,
                                       PurchaseFinalizeChoice choice, bool restricted,
                                       std::shared_ptr<QString> message) {
    // Everything needed from storage is read before the section is tested, so one test covers all
    // of these waits.
    auto reading = readPurchaseReceiptSettings(result.orderNumber, restricted);
    const PurchaseReceiptSettings settings = co_await std::move(reading);
    if (!section) {
        co_return false;
    }
    // The code read with the order's extras wins over the one in the submission's result. The
    // message is then written anew, because the caller's first version was made without a code.
    const std::optional<QString> legacy = settings.extras.authenticationCode ? settings.extras.authenticationCode
                                                                             : result.authenticationCode;
    *message = purchaseStoredMessage(result.orderNumber, legacy);

    // The answer, the restricted mode and the preferences are gathered here so that
    // buildPurchaseCouponData gets them as plain values.
    PurchaseCouponFields fields;
    fields.printing = choice.receiptPreference == ReceiptPreference::printReceipt;
    fields.payee = choice.payee;
    fields.broughtBy = choice.broughtBy;
    fields.restricted = restricted;
    fields.operatorName = resolveCouponOperatorName(AppScope::root());
    fields.counterpartyName = settings.extras.counterpartyName;
    fields.pixQrIncludeAmount = settings.qrAmount;
    fields.pixQrIncludeOrderTxid = settings.qrTxid;
    fields.showTaraImpureza = settings.tara;
    fields.restrictedPrintEssentials = settings.essentials;
    fields.printAuthQrOnly = settings.authQrOnly;
    CupomRequest request;
    request.orderNumber = QString::number(result.orderNumber);
    // The lines come from the state copied before the submission; the controller's own state no
    // longer holds them at this point.
    request.data = buildPurchaseCouponData(before, result, formatOperationMoney, legacy, fields);
    request.documentType = CupomDocumentoTipo::compra;

    // The message grows by a suffix that depends on the receipt preference. A value other than
    // printReceipt and viewOnly adds none, and the stored message stands alone.
    if (choice.receiptPreference == ReceiptPreference::printReceipt) {
        auto printing = CupomService().imprimir(request);
        // False means that the printer choice was cancelled, which is not a failure: the message
        // says so and the flow ends normally. A printing failure arrives as an exception.
        const bool printed = co_await std::move(printing);
        *message += printed ? text::kPrinted : text::kPrintCancelled;
    } else if (choice.receiptPreference == ReceiptPreference::viewOnly) {
        auto showing = showPurchaseReceipt(section, hooks, std::move(request), result.orderNumber);
        *message += co_await std::move(showing);
    }
    co_return true;
}

QCoro::Task<> runFinalize(QPointer<PurchaseSection> section, QPointer<SalesController> controller,
                          PurchaseFinalizeHooks hooks,
                          std::shared_ptr<std::optional<PurchaseFinalizeChoice>> unstored) {
    if (!section || !controller) {
        co_return;
    }
    // Declared before the first wait, so that each later exit passes through its destructor.
    FlowEnd end{section};
    // The unit's write confirmation, the busy guard and the checks of the
    // lines ran in the section before it handed over.
    const bool restricted = section->restrictedMode();

    auto asking = askFinalizeChoice(section, controller, hooks, unstored);
    const std::optional<FinalizeDialogOutcome> outcome = co_await std::move(asking);
    if (!outcome || !section || !controller) {
        co_return;
    }
    const OfertaTabelaPagamento offer = outcome->offer;
    const PurchaseFinalizeChoice &choice = outcome->choice;
    // A table just applied has changed the prices, so the operator must look at them and finalize
    // again; a cancelled application ends the flow as well. Only seguir goes on to the submission.
    if (offer == OfertaTabelaPagamento::aplicada || offer == OfertaTabelaPagamento::cancelada) {
        section->showMessage(offer == OfertaTabelaPagamento::aplicada ? text::kTableApplied : text::kTableCancelled);
        section->focusMaterialEntryField();
        co_return;
    }

    // The receipt choice asked in the dialog is offered first next time.
    if (choice.receiptAsked) {
        // Remembered before the submission, so the choice is kept even when the order is then
        // refused.
        auto remembering = CouponPreferences::setLastPurchaseReceiptAction(receiptPreferenceName(choice.receiptPreference));
        co_await std::move(remembering);
        if (!section || !controller) {
            co_return;
        }
    }

    const SalesController::PurchaseFinalization input =
        purchaseFinalizationFor(section->codigoBalanceiroVinculado(), choice, restricted);
    // Other values than those of an attempt left without an answer make a new
    // order: the operator hears that the first one may be stored already.
    if (controller->purchaseInputLeavesUnansweredAttempt(input)) {
        // Comes before the busy state is set and before anything is sent; a refusal leaves the
        // earlier attempt's answer in place for the next opening.
        auto confirming = hooks.confirmNewAttempt(section);
        const bool goOn = co_await std::move(confirming);
        if (!section || !controller) {
            co_return;
        }
        if (!goOn) {
            section->showMessage(text::kDialogCancelled);
            section->focusMaterialEntryField();
            co_return;
        }
    }

    // The one submission. The lines are read before it: the controller
    // empties the purchase once the service stored it.
    const SalesState before = controller->state();
    section->setOperationBusy(true);
    // Shared with submitPurchase, which fills it when the returned result is empty.
    auto failure = std::make_shared<QString>();
    auto submitting = submitPurchase(controller, input, failure);
    const std::optional<OrderSubmissionResult> stored = co_await std::move(submitting);
    if (!section || !controller) {
        co_return;
    }
    // Released here and not left to FlowEnd, since the receipt steps below may wait on the
    // operator for long.
    section->setOperationBusy(false);
    // The answer is kept for any failure, but askFinalizeChoice drops it at the next opening if
    // the controller has no pending attempt by then.
    if (!stored) {
        // Proposed again at the next opening, so that a retry sends the same order.
        *unstored = choice;
        section->showMessage(*failure);
        co_return;
    }
    // Forgotten as soon as the order is stored, so that the next purchase does not open with this
    // answer.
    unstored->reset();
    // Stored: from here on nothing may make the operator redo the purchase.
    section->afterSuccessfulFinalize();
    const OrderSubmissionResult result = *stored;
    // A message without the older code exists before the receipt starts, so there is something to
    // show even if the settings cannot be read.
    auto message = std::make_shared<QString>(purchaseStoredMessage(result.orderNumber, std::nullopt));
    QString receiptFailure;
    // Receipt failures are turned into text here and go no further; an exception leaving this
    // block would skip the clean-up and the closing message of an order that is already stored.
    try {
        auto issuing = issuePurchaseReceipt(section, hooks, before, result, choice, restricted, message);
        const bool issued = co_await std::move(issuing);
        // False is returned when the section is gone, so there is nothing left to clean up or to
        // tell.
        if (!issued) {
            co_return;
        }
    } catch (const UserFacingException &error) {
        flowLog().warning(u"Purchase print error: "_s, error.message());
        receiptFailure = error.message();
    } catch (const std::exception &error) {
        flowLog().warning(u"Purchase print error: "_s, QString::fromUtf8(error.what()));
        receiptFailure = userFacingError(error);
    } catch (...) {
        flowLog().warning(u"Purchase print error: "_s, u"unknown"_s);
        receiptFailure = defaultErrorFallback();
    }
    if (!section || !controller) {
        co_return;
    }
    // The clean-up runs whatever became of the receipt.
    if (PurchasePaymentPreselection *pre = section->paymentPreselection()) {
        // Applies no payee, so that the one put there for this order is not proposed for the next.
        pre->applyPixInfoToPurchasePreselection(std::nullopt);
    }
    // A receipt failure replaces the whole message, with any suffix it had. For order 1234 the
    // operator reads that purchase 1234 is registered but its coupon failed, and so does not enter
    // it again.
    if (!receiptFailure.isEmpty()) {
        *message = u"Compra registrada (pedido "_s + QString::number(result.orderNumber) +
                  u"), mas o cupom falhou: "_s + receiptFailure;
    }
    // The controller emptied the purchase when the service stored it; the
    // sale and partner flows keep what they hold.
    section->showMessage(*message);
    if (PurchaseLineForm *form = section->form()) {
        form->clear();
    }
}

}  // namespace

// Depends on its arguments alone, so an unchanged answer, code and mode give the same input again.
// The check for an unanswered attempt compares such inputs, which is why the date comes from the
// answer and not from the clock.
SalesController::PurchaseFinalization purchaseFinalizationFor(const std::optional<QString> &balanceiroCodigo,
                                                              const PurchaseFinalizeChoice &choice,
                                                              bool restricted) {
    SalesController::PurchaseFinalization input;
    input.balanceiroCodigo = balanceiroCodigo;
    input.timestamp = choice.dateTime;
    input.restrictedPurchase = restricted;
    if (choice.broughtBy) {
        input.responsavelTrouxePagamentoId = choice.broughtBy->payeeId;
    }
    // Without a payee the bank and PIX fields keep their defaults; who brought the material is
    // already set.
    if (!choice.payee) {
        return input;
    }
    const PixInfo &payee = *choice.payee;
    const bool account = payee.type == pix_type_label::conta;
    const bool randomKey = payee.type == pix_type_label::aleatoria;
    input.bankAccount = digitsOnly(payee.account.value_or(QString()));
    input.bankAccountType = payee.accountType.value_or(QString());
    input.bankAgency = digitsOnly(payee.agency.value_or(QString()));
    input.bankCode = payee.bankCode.value_or(QString());
    // The phone is routed by type: an account sends it as both bankContact and pixContact, a
    // random key as neither, and the other types as pixContact alone.
    input.bankContact = account ? payee.phone.value_or(QString()) : QString();
    input.bankName = payee.bankName.value_or(QString());
    input.pagamentoId = payee.payeeId;
    input.pixContact = randomKey ? QString() : payee.phone.value_or(QString());
    input.pixCpfCnpj = payee.cpfCnpj.value_or(QString());
    // Only a real key goes as the key: an account has none, and a random key
    // is sent only in its captured UUID form, never as its type's label.
    if (!account && (!randomKey || isRandomPixKeyForm(payee.key.trimmed()))) {
        // The random key was tested in its trimmed form and is sent that way; other keys go
        // exactly as the payee holds them.
        input.pixKey = randomKey ? payee.key.trimmed() : payee.key;
    }
    // The type and the name are sent even when the key was left out above.
    input.pixKeyType = payee.type;
    input.pixName = payee.name;
    return input;
}

// Order 42 with the code " 42 " gives the plain message, because the trimmed code equals the
// number; with the code "A7" the second sentence is added. No code and a blank code count the
// same.
QString purchaseStoredMessage(qint64 orderNumber, const std::optional<QString> &legacyCode) {
    QString message = u"Compra registrada com sucesso (pedido "_s + QString::number(orderNumber) + u")."_s;
    const QString legacy = legacyCode.value_or(QString()).trimmed();
    if (!legacy.isEmpty() && legacy != QString::number(orderNumber)) {
        message += u" Código legado: "_s + legacy + u"."_s;
    }
    return message;
}

PurchaseSection::FinalizeFlow makePurchaseFinalizeFlow(SalesController *controller, PurchaseFinalizeHooks hooks) {
    const QPointer<SalesController> owner(controller);
    // The key actions are completed first because the standard dialog receives them a few lines
    // below; set later, they would be missing from it.
    if (!hooks.keyActions.switchKey) {
        hooks.keyActions.switchKey = runPurchaseSwitchPayeeKey;
    }
    if (!hooks.keyActions.addKey) {
        hooks.keyActions.addKey = runPurchaseAddPayeeKey;
    }
    if (!hooks.showFinalizeDialog) {
        hooks.showFinalizeDialog = standardPurchaseFinalizeDialog(owner, hooks.keyActions);
    }
    if (!hooks.openPreview) {
        // Not a coroutine itself: it hands on the task of openCouponPreview, moving the resolved
        // parts into that call.
        hooks.openPreview = [](QWidget *context, CupomResolved resolved, QString title) -> QCoro::Task<> {
            // The roll's layout, resolved with the receipt, for every format shown.
            return openCouponPreview(context, std::move(resolved.data), resolved.format, std::move(title),
                                     std::move(resolved.layout));
        };
    }
    if (!hooks.confirmNewAttempt) {
        hooks.confirmNewAttempt = confirmNewPurchaseAttempt;
    }
    // The answer of the last attempt that was not stored, kept across the
    // finalizes of this section.
    auto unstored = std::make_shared<std::optional<PurchaseFinalizeChoice>>();
    // The captured values are copied into runFinalize's parameters, so a running finalize does not
    // depend on this function object staying alive. The shared pointer is what carries the
    // unstored answer from one run to the next.
    return [owner, hooks, unstored](PurchaseSection *section) -> QCoro::Task<> {
        return runFinalize(QPointer<PurchaseSection>(section), owner, hooks, unstored);
    };
}

}  // namespace qv
