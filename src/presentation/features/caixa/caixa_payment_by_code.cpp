/*
 * Takes a scanned or typed payment code through to a confirmed payment at the cash desk.
 * openCaixaPaymentByCode() settles permission, code and tenant, reads the session, the local
 * configuration and the payment side by side, and hands the result to confirmCaixaLookup(), which
 * shows the dialog, sends the confirmation and completes what follows it. A sequence number and
 * the open dialog, both kept in the root scope, let a newer scan replace an older opening. Widgets
 * are held by QPointer and tested again after suspensions, since the screen can close while a
 * coroutine waits. Once a payment is confirmed, later failures are reported and retried apart from
 * it and do not change the result.
 */
#include "presentation/features/caixa/caixa_payment_by_code.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/errors/state_error.h"
#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/state/order_payment_changed.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/cash_session.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_cash.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/state/caixa_payment_notices.h"
#include "presentation/features/caixa/state/caixa_recebimentos_tab_state.h"
#include "presentation/features/caixa/widgets/caixa_already_paid_dialog.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_payment_receipt_offer.h"
#include "presentation/features/caixa/widgets/caixa_price_divergence_dialog.h"
#include "presentation/features/clients/widgets/credito_concessao_flow.h"
#include "presentation/widgets/galeria_item_pedido_dialog.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "services/caixa/caixa_recebimento_comprovante.h"
#include "utils/access/access_control.h"
#include "utils/order_deep_link.h"
#include "utils/pix/pix_txid.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/preferences/coupon_preferences.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <exception>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

namespace {

using PayTexts = CaixaPaymentByCodeTexts;
using PayResult = CaixaPaymentByCodeResult;
using RecTexts = CaixaRecebimentosTexts;

void logCaixa(const QString &text) { debugPrint(u"[caixa] "_s + text); }

// The openings of the whole run: the newest one's number, and the
// confirmation dialog open now.
struct CaixaPaymentOpenings {
    // Raised by one at each opening, so the first gets 1. An opening is current while its own
    // number equals this one.
    quint64 sequence = 0;
    // Becomes null by itself when the route is destroyed, so a dialog closed elsewhere leaves no
    // dangling pointer.
    QPointer<QuarvDialogRoute> activeDialog;
};

// Kept in the root scope whatever scope a caller passes, because two openings can supersede each
// other only if they read the same counter.
CaixaPaymentOpenings &caixaOpenings() { return AppScope::root().get<CaixaPaymentOpenings>(); }

// A message for a screen that no longer exists is dropped, so callers need not test the context
// first.
void caixaSnack(const QPointer<QWidget> &context, const QString &text) {
    if (context) {
        QuarvFeedback::showInfoSnack(context, text);
    }
}

std::optional<UserAccount> caixaCurrentUser(AppScope &scope) { return scope.get<AuthController>().state().user; }

// The text of a failure, as the messages of unexpected failures read it.
QString caixaFailureText(const std::exception_ptr &error) {
    // Rethrowing is the way to reach the type inside an exception_ptr, which must not be null
    // here. An ApiFailure with status 404 reads as "ApiFailure", the kind's name, " status code of
    // 404: " and its message. The same text goes to the log and, in the general failure paths, to
    // caixaPaymentErrorMessage().
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        QString text = u"ApiFailure "_s + apiFailureKindName(failure.kind);
        if (failure.statusCode() > 0) {
            text += u" status code of "_s + QString::number(failure.statusCode());
        }
        if (failure.kind == ApiFailureKind::connectionError) {
            text += u" socket"_s;
        }
        return text + u": "_s + failure.message;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"erro desconhecido"_s;
    }
}

// A confirmation sent whose answer never came (the connection dropped, the
// time ran out): the service may have stored the payment or not.
bool caixaAnswerLost(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        // With a response in hand the service did answer, so the outcome is known whatever the
        // kind says.
        if (failure.response) {
            return false;
        }
        switch (failure.kind) {
        case ApiFailureKind::connectionError:
        case ApiFailureKind::connectionTimeout:
        case ApiFailureKind::sendTimeout:
        case ApiFailureKind::receiveTimeout:
        // An unknown failure without a response counts as lost too: the cost is one more lookup,
        // while taking it for a plain failure could lead to a second payment.
        case ApiFailureKind::unknown:
            return true;
        case ApiFailureKind::badCertificate:
        case ApiFailureKind::badResponse:
        case ApiFailureKind::cancel:
            return false;
        }
        return false;
    } catch (...) {
        // Failures that are not an ApiFailure say nothing about a dropped answer and are reported
        // as ordinary errors.
        return false;
    }
}

// After a lost answer: whether the payment looked up again now stands on the
// service; none when the new lookup fails too. A receivable paid in part
// counts by what it received.
QCoro::Task<std::optional<bool>> caixaPaidOnSecondLook(SalesLocalDataSource source, CaixaPaymentLookup before,
                                                       QString code, qint64 receivableId) {
    try {
        // A receivable is looked up by its id, anything else by its code, the same choice that
        // decides how the payment was opened.
        auto reading = receivableId > 0 ? source.lookupPaymentById(receivableId) : source.lookupPaymentByAuthCode(code);
        const CaixaPaymentLookup now = co_await std::move(reading);
        // The margin of 0.009 is just under one cent, which absorbs rounding in the doubles: with
        // 50.00 received before, 50.00 now is no change, while 50.01 is above 50.009 and counts as
        // paid.
        co_return now.alreadyPaid || now.valorRecebido > before.valorRecebido + 0.009;
    } catch (...) {
        logCaixa(u"nova consulta apos resposta perdida falhou: "_s + caixaFailureText(std::current_exception()));
    }
    co_return std::nullopt;
}

// Carries either the payment or the exception that stopped the lookup. Holding the failure lets
// the caller join all its reads and test the configuration before it reports a payment that was
// not found.
struct CaixaLookupOutcome {
    std::optional<CaixaPaymentLookup> lookup;
    std::exception_ptr failure;
};

// The source is taken by value because the coroutine outlives the expression that starts it. The
// time goes out through a shared pointer, as the return value is the status itself; if the read
// throws, the pointer keeps the value it had.
QCoro::Task<CashSessionStatus> timedCaixaStatus(SalesLocalDataSource source, std::optional<qint64> userId,
                                           std::shared_ptr<qint64> elapsedMs) {
    QElapsedTimer timer;
    timer.start();
    auto reading = source.fetchCashSessionStatus(userId);
    CashSessionStatus status = co_await std::move(reading);
    *elapsedMs = timer.elapsed();
    co_return status;
}

QCoro::Task<CashLocalConfig> timedCaixaConfig(std::shared_ptr<qint64> elapsedMs) {
    QElapsedTimer timer;
    timer.start();
    auto reading = CouponPreferences::getCashLocalConfig();
    CashLocalConfig config = co_await std::move(reading);
    *elapsedMs = timer.elapsed();
    co_return config;
}

// Unlike the other two timed reads, this one catches its failure and puts it in the outcome, so
// the elapsed time is written on both paths.
QCoro::Task<CaixaLookupOutcome> timedCaixaLookup(SalesLocalDataSource source, QString code, std::shared_ptr<qint64> elapsedMs) {
    QElapsedTimer timer;
    timer.start();
    CaixaLookupOutcome outcome;
    try {
        auto reading = source.lookupPaymentByAuthCode(code);
        outcome.lookup = co_await std::move(reading);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    *elapsedMs = timer.elapsed();
    co_return outcome;
}

// Both callers and this function may be resumed after the screen has closed; the dialog is then
// skipped and the caller's result stays the same.
QCoro::Task<> showCaixaAlreadyPaid(QPointer<QWidget> context, std::optional<QString> fallback, QJsonObject lookup) {
    if (!context) {
        co_return;
    }
    auto showing = showCaixaAlreadyPaidDialog(context, std::move(fallback), std::move(lookup));
    co_await std::move(showing);
}

// What did not go through after the service confirmed a payment.
struct CaixaFollowUp {
    QString orderNumber;
    bool receivable = false;  // told as a receivable's confirmation
    // 0 when the payment has no usable id; no proof is sent in that case.
    qint64 paymentId = 0;
    int partsCount = 0;
    // Each proof still to send, with the number of parts confirmed (the proof
    // carries its own part's index, so it lands on the part it was chosen for).
    QList<std::pair<CaixaPendingComprovante, int>> proofs;
    // True only when linking was tried and failed. The three fields below it are what a repeat of
    // the link needs.
    bool creditFailed = false;
    QString creditKey;
    QJsonObject answer;
    std::optional<qint64> creditRequestId;
};

// The proofs of an upload that still need sending, each with its part count.
QList<std::pair<CaixaPendingComprovante, int>> caixaProofsLeft(const QList<CaixaPendingComprovante> &sentList, int partsCount,
                                                          const CaixaComprovanteUploadResult &result) {
    QList<std::pair<CaixaPendingComprovante, int>> left;
    // Marks the positions already matched, because two proofs can compare equal. With A, A, B sent
    // and A reported twice, the first report takes position 0 and the second position 1, so both
    // stay in the list. A reported proof that matches no free position is left out.
    QList<bool> used(sentList.size(), false);
    for (const CaixaPendingComprovante &proof : result.failed + result.skipped) {
        for (qsizetype i = 0; i < sentList.size(); ++i) {
            if (!used[i] && sentList.at(i) == proof) {
                used[i] = true;
                left.append({proof, partsCount});
                break;
            }
        }
    }
    return left;
}

// Asks whether to try again; true for "Tentar novamente".
QCoro::Task<bool> askCaixaRetry(QPointer<QWidget> context, QString message, bool receivable) {
    if (!context) {
        co_return false;
    }
    QuarvDialogOptions options;
    options.message = message;
    options.actions = QList<QuarvDialogAction>{
        {PayTexts::kClose, false, false, false},
        {PayTexts::kRetry, true, true, false},
    };
    const QString title = receivable ? u"Recebimento confirmado"_s : u"Pagamento confirmado"_s;
    auto asking = showQuarvDialogAs<bool>(context, title, QuarvDialogType::warning, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // Closing the dialog without a choice counts as no, and so does the loss of the screen while
    // the question was open. A retry therefore needs a clear yes and a living context.
    co_return answer.value_or(false) && context;
}

// Tells the cashier what did not go through after the payment was confirmed,
// and re-sends only that while they ask for it.
QCoro::Task<> followUpAfterConfirm(QPointer<QWidget> context, SalesLocalDataSource source, CaixaFollowUp followUp) {
    // Each round replaces the list with what failed again, so the loop ends when all are sent or
    // the cashier declines. Declining ends the proofs alone; the credit question below is still
    // asked.
    while (!followUp.proofs.isEmpty()) {
        auto asking = askCaixaRetry(context,
                                    followUp.receivable ? RecTexts::proofsNotSent(followUp.orderNumber)
                                                        : PayTexts::proofsNotSent(followUp.orderNumber),
                                    followUp.receivable);
        const bool answered = co_await std::move(asking);
        if (!answered) {
            break;
        }
        QList<std::pair<CaixaPendingComprovante, int>> stillLeft;
        // Proofs go one by one so that a failure keeps only its own entry. If the second of three
        // fails, the next question is about that one and the other two are not sent again.
        for (const auto &[proof, count] : followUp.proofs) {
            try {
                auto uploading = CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
                    &source, followUp.orderNumber, followUp.paymentId, count, {proof});
                const CaixaComprovanteUploadResult result = co_await std::move(uploading);
                if (!result.allSent()) {
                    stillLeft.append({proof, count});
                }
            } catch (...) {
                logCaixa(u"reenvio de comprovante falhou: "_s + caixaFailureText(std::current_exception()));
                stillLeft.append({proof, count});
            }
        }
        followUp.proofs = stillLeft;
    }
    // The payment is not touched here: only the link between the credit request and the client is
    // repeated, with the values kept from the first attempt.
    while (followUp.creditFailed) {
        auto asking = askCaixaRetry(context,
                                    followUp.receivable ? RecTexts::creditNotLinked(followUp.orderNumber)
                                                        : PayTexts::creditNotLinked(followUp.orderNumber),
                                    followUp.receivable);
        const bool answered = co_await std::move(asking);
        if (!answered) {
            break;
        }
        try {
            auto linking = CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(followUp.creditKey, followUp.answer,
                                                                             source, followUp.creditRequestId);
            // If the call throws, this assignment does not happen, creditFailed stays true and the
            // question comes up again.
            followUp.creditFailed = !co_await std::move(linking);
        } catch (...) {
            logCaixa(u"novo vinculo de credito falhou: "_s + caixaFailureText(std::current_exception()));
        }
    }
}

}  // namespace

QString CaixaPaymentByCodeTexts::otherTenant(qint64 tenant) {
    return u"Este QR PIX é de outra empresa (QV"_s + QString::number(tenant) +
           u"). Não é possível abrir o pedido neste caixa."_s;
}

QString CaixaPaymentByCodeTexts::proofsNotSent(const QString &orderNumber) {
    return u"Pagamento confirmado (pedido "_s + orderNumber + u"), mas o comprovante não foi enviado."_s;
}

QString CaixaPaymentByCodeTexts::creditNotLinked(const QString &orderNumber) {
    return u"Pagamento confirmado (pedido "_s + orderNumber + u"), mas o crédito não foi vinculado."_s;
}

// A text that resolves to no route gives an empty location. Otherwise the time is appended, so two
// scans of one code at different milliseconds give different locations: at 1000 the ending is
// "&_scan=1000", at 2500 it is "&_scan=2500". The suffix starts with "&" and so counts on a route
// that already has a query.
QString CaixaPaymentByCode::scanLocation(const QString &text, qint64 nowMs) {
    const std::optional<QString> route = resolveQrCodeToAppRoute(text);
    if (!route) {
        return {};
    }
    return *route + QStringLiteral("&_scan=") + QString::number(nowMs);
}

QCoro::Task<> dismissActiveCaixaPaymentDialog() {
    // The route is copied out and the shared pointer cleared before any suspension, so a second
    // call during the pause finds nothing to close.
    QPointer<QuarvDialogRoute> route = caixaOpenings().activeDialog;
    caixaOpenings().activeDialog.clear();
    if (!route || !route->isVisible()) {
        co_return;
    }
    try {
        // Closes the dialog with no result, which is not a confirmation. The short sleep then
        // hands control to the event loop before the caller goes on, and an exception from either
        // step is swallowed so that it cannot stop the new opening.
        route->closeWith(std::nullopt);
        co_await QCoro::sleepFor(80ms);
    } catch (...) {
    }
}

namespace {

// The steps before the confirmation dialog: a code already paid is told, a
// purchase's price divergence is shown, a newer scan or a closed screen stops
// the opening, and the dialog still open is closed. A result ends the flow.
QCoro::Task<std::optional<PayResult>> prepareCaixaConfirmDialog(QPointer<QWidget> context,
                                                                const CaixaPaymentLookup &lookup,
                                                                const std::function<bool()> &isCurrent) {
    // Blocked and already paid share one ending: the same dialog, with the lookup's own message
    // when there is one, and the alreadyPaid result.
    if (lookup.blocked || lookup.alreadyPaid) {
        const QString message = lookup.blockedMessage.isEmpty() ? PayTexts::kProcessed : lookup.blockedMessage;
        auto showing = showCaixaAlreadyPaid(context, message, lookup.toJson());
        co_await std::move(showing);
        co_return PayResult::alreadyPaid;
    }
    if (!context) {
        co_return PayResult::error;
    }
    if (lookup.isPurchase() && caixaPaymentHasPriceDivergence(lookup.toJson())) {
        auto warning = showCaixaPriceDivergenceDialog(context, lookup.toJson());
        co_await std::move(warning);
        // The warning may have stayed open for a long time, so the screen is tested again before
        // it is used as a parent.
        if (!context) {
            co_return PayResult::error;
        }
    }
    // Tested before the dismissal below: a superseded opening that went on would close the dialog
    // of the newer one.
    if (!isCurrent()) {
        logCaixa(u"abertura supersedida por bip mais recente"_s);
        co_return PayResult::cancelled;
    }
    {
        auto dismissing = dismissActiveCaixaPaymentDialog();
        co_await std::move(dismissing);
    }
    // The dismissal can pause, and a new scan can arrive or the screen close meanwhile, so both
    // conditions are read once more just before the dialog.
    if (!context || !isCurrent()) {
        co_return PayResult::cancelled;
    }
    co_return std::nullopt;
}

// What the confirmation dialog is opened with: the lookup, who may review a
// restricted purchase and how, the order's photos.
CaixaFinancialConfirmRequest caixaConfirmRequest(const QPointer<QWidget> &context, AppScope &scope,
                                                 AccessControl &access, SalesLocalDataSource dataSource,
                                                 CaixaPaymentLookup &lookup,
                                                 const CaixaConfirmFlow &flow, const QString &orderNumber,
                                                 const std::function<bool()> &isCurrent) {
    const bool receivable = flow.receivableId > 0;
    const std::optional<UserAccount> reviewer = caixaCurrentUser(scope);
    // 0 stands for no signed-in user; canReviewRestrictedPurchase is false in that case.
    const qint64 reviewerId = reviewer ? reviewer->userId : 0;
    const std::optional<qint64> receivableId = receivable ? std::optional<qint64>(flow.receivableId) : std::nullopt;
    CaixaFinancialConfirmRequest request;
    request.lookup = lookup;
    // Points at the caller's own lookup beside the copy above, so that object has to live as long
    // as the dialog. confirmCaixaLookup() ensures this by keeping it in its frame while it waits.
    request.callerLookup = &lookup;
    request.hasOpenSession = flow.hasOpenSession;
    request.canReviewRestrictedPurchase = reviewer && access.canReviewRestrictedPurchase(*reviewer);
    // A receivable is reviewed by its id alone.
    const QString reviewCode = receivable ? QString() : flow.code;
    // All captures are copies, because the dialog calls this long after the function has returned.
    // The user id is the one read when the dialog was prepared.
    request.reviewPurchase = [dataSource, reviewCode, receivableId, reviewerId](
                                 QList<QJsonObject> items, QString reason, double expectedTotal,
                                 QList<qint64> expectedItemIds, QString idempotencyKey) mutable {
        SalesLocalDataSource::CashPurchaseReview review;
        review.code = reviewCode;
        review.paymentId = receivableId;
        review.expectedItemIds = std::move(expectedItemIds);
        review.items = std::move(items);
        review.motivo = std::move(reason);
        review.userId = reviewerId;
        review.expectedTotal = expectedTotal;
        // A key handed in is kept, so a repeated review can carry the same one; a new key is made
        // only when none came.
        review.idempotencyKey = idempotencyKey.isEmpty() ? IdempotencyKey::create() : idempotencyKey;
        return dataSource.reviewCashPurchase(std::move(review));
    };
    // Without an order number the callback stays unset, as there is nothing to look photos up by.
    if (!orderNumber.isEmpty()) {
        // The lambda is a plain function that returns the coroutine of
        // mostrarImagensRemotasPedido(). Its captures are passed as arguments at the call and are
        // not read again after a suspension.
        request.showOrderPhotos = [context, dataSource, orderNumber]() -> QCoro::Task<> {
            return mostrarImagensRemotasPedido(context, dataSource, orderNumber);
        };
    }
    // A dialog belonging to an older opening does not register itself, so it cannot displace the
    // newer route that a later dismissal has to find.
    request.onRoute = [isCurrent](QuarvDialogRoute *route) {
        if (isCurrent()) {
            caixaOpenings().activeDialog = route;
        }
    };
    return request;
}

SalesLocalDataSource::CashPaymentConfirmation caixaConfirmation(const CaixaConfirmFlow &flow,
                                                                const CaixaFinancialConfirmPayload &payload,
                                                                qint64 userId) {
    SalesLocalDataSource::CashPaymentConfirmation confirmation;
    confirmation.code = flow.code;
    // The id goes along only for a receivable; 0 becomes an absent value, not an id of zero.
    confirmation.paymentId = flow.receivableId > 0 ? std::optional<qint64>(flow.receivableId) : std::nullopt;
    confirmation.creditoSolicitacaoId = payload.creditoSolicitacaoId;
    confirmation.dataPagamento = payload.dataPagamento;
    // An empty reason is sent as no reason at all.
    confirmation.motivoDesconto =
        payload.motivoDesconto.isEmpty() ? std::nullopt : std::optional<QString>(payload.motivoDesconto);
    confirmation.paymentParts = payload.paymentParts;
    confirmation.abatimentoDivida = payload.abatimentoDivida;
    confirmation.descontoComercial = payload.descontoComercial;
    confirmation.valorCreditoUtilizado = payload.valorCreditoUtilizado;
    confirmation.userId = userId;
    confirmation.utilizarCredito = payload.utilizarCredito;
    // One key for this confirmed payload: a repeat of it is the same payment.
    confirmation.idempotencyKey = IdempotencyKey::create();
    return confirmation;
}

// The service's answer was lost after the confirmation went: whether it went
// through is asked again before anyone pays twice. False when it could not be
// told (the cashier is told, and the screens read the order again).
QCoro::Task<bool> caixaPaidDespiteLostAnswer(QPointer<QWidget> context, AppScope &scope,
                                             SalesLocalDataSource dataSource, CaixaPaymentLookup lookup,
                                             CaixaConfirmFlow flow, QString orderNumber) {
    auto looking = caixaPaidOnSecondLook(dataSource, lookup, flow.code, flow.receivableId);
    const std::optional<bool> paid = co_await std::move(looking);
    // "Not paid" and "could not be read" are treated alike, because a payment not visible at this
    // moment may still be stored later. The answer is false for both, and the flow ends as
    // unverified.
    if (!paid.value_or(false)) {
        logCaixa(u"resposta da confirmacao perdida; pagamento nao verificado pedido="_s + orderNumber);
        if (context) {
            QuarvFeedback::showInfoSnack(context, PayTexts::kUnverified, PayTexts::kUnverifiedDuration);
        }
        // It may stand: the screens read it again.
        announceOrderPaymentChanged(scope, orderNumber);
        bumpAppDataRefresh(scope);
        co_return false;
    }
    logCaixa(u"resposta da confirmacao perdida; pago na nova consulta pedido="_s + orderNumber);
    co_return true;
}

// The service refused the confirmation with a message of its own.
QCoro::Task<PayResult> reportCaixaRefusal(QPointer<QWidget> context, QString stateErrorText, bool receivable) {
    if (!context) {
        co_return PayResult::error;
    }
    const QString lower = stateErrorText.toLower();
    // The refusal is recognised by its words, compared in lower case, so "Já foi paga" and
    // "PROCESSADA" both match. Only payments opened by code take this way; a receivable's refusal
    // is shown as a message.
    if (!receivable && (lower.contains(u"já foi"_s) || lower.contains(u"processada"_s))) {
        auto showing = showCaixaAlreadyPaid(context, stateErrorText, QJsonObject());
        co_await std::move(showing);
        co_return PayResult::alreadyPaid;
    }
    const QString fallback = receivable ? RecTexts::kConfirmFailed : PayTexts::kConfirmError;
    caixaSnack(context, stateErrorText.isEmpty() ? fallback : stateErrorText);
    co_return PayResult::error;
}

// After the confirmation: the credit request is linked to the client, the
// balance left is kept on the lookup, and the pending proofs are sent. What
// did not go through is returned.
QCoro::Task<CaixaFollowUp> completeCaixaConfirmation(SalesLocalDataSource &dataSource, CaixaPaymentLookup &lookup,
                                                     const CaixaConfirmFlow &flow, const QString &orderNumber,
                                                     const CaixaFinancialConfirmPayload &payload,
                                                     const QJsonObject &answer) {
    const bool receivable = flow.receivableId > 0;
    CaixaFollowUp followUp;
    followUp.orderNumber = orderNumber;
    followUp.receivable = receivable;
    // Only a payload with a credit request above 0 leads to a link. When no client key can be
    // worked out, nothing is tried and creditFailed stays false, so no retry is offered.
    if (payload.creditoSolicitacaoId && *payload.creditoSolicitacaoId > 0) {
        const QJsonObject lookupMap = lookup.toJson();
        const std::optional<QString> key = CreditoConcessaoFlow::resolveClientKey(lookup.clientAccount, lookupMap);
        if (key) {
            bool linked = false;
            try {
                auto linking = CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(*key, answer, dataSource,
                                                                                 payload.creditoSolicitacaoId);
                linked = co_await std::move(linking);
            } catch (...) {
                // The exception stops here with linked still false: the payment is already
                // confirmed, and the failure becomes part of the follow-up.
                logCaixa(u"vinculo de credito falhou: "_s + caixaFailureText(std::current_exception()));
            }
            followUp.creditFailed = !linked;
            followUp.creditKey = *key;
            followUp.answer = answer;
            followUp.creditRequestId = payload.creditoSolicitacaoId;
        }
    }
    // The balance is accepted under either spelling. When the answer has neither, as with the
    // empty object used after a lost answer, the lookup keeps the value it had.
    const QJsonValue remaining = jsonFirstOf(answer, {"saldoDevedorRestante", "saldo_devedor_restante"});
    if (!remaining.isUndefined()) {
        lookup.saldoDevedorRestante = parseServiceDecimal(remaining);
    }
    // The limit sits just below one cent: 0.00 leaves the lookup as it was, 0.01 is written to it.
    if (payload.abatimentoDivida > 0.009) {
        lookup.abatimentoDivida = payload.abatimentoDivida;
    }
    // A receivable uses the id it was opened with; other payments take it from the lookup, with 0
    // when none can be read, which turns off the sending of proofs.
    const qint64 paymentId = receivable ? flow.receivableId : truncatedInteger(lookup.paymentId).value_or(0);
    const int partsCount = static_cast<int>(payload.paymentParts.size());
    followUp.paymentId = paymentId;
    followUp.partsCount = partsCount;
    // A receivable always qualifies. A payment opened by code must have an order number and must
    // not be a purchase.
    const bool sendsProofs = receivable ? true : (!lookup.isPurchase() && !orderNumber.isEmpty());
    if (sendsProofs && paymentId > 0 && !payload.pendingProofs.isEmpty()) {
        try {
            auto uploading = CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
                &dataSource, orderNumber, paymentId, partsCount, payload.pendingProofs);
            const CaixaComprovanteUploadResult result = co_await std::move(uploading);
            followUp.proofs = caixaProofsLeft(payload.pendingProofs, partsCount, result);
        } catch (...) {
            // The receivable could not be read: every proof is still to send.
            logCaixa(u"envio de comprovantes falhou: "_s + caixaFailureText(std::current_exception()));
            for (qsizetype i = 0; i < payload.pendingProofs.size(); ++i) {
                followUp.proofs.append({payload.pendingProofs.at(i), partsCount});
            }
        }
    }
    co_return followUp;
}

// The success line, or for a purchase the offer to print its receipt.
QCoro::Task<> announceCaixaConfirmed(QPointer<QWidget> context, SalesLocalDataSource dataSource,
                                     CaixaPaymentLookup lookup, CaixaFinancialConfirmPayload payload,
                                     QString orderNumber, QString confirmedBy, bool receivable) {
    const QString kind = (lookup.kind.isEmpty() ? QString() : lookup.kind).toLower();
    // The kind is compared in lower case, so "Compra" and "C" both bring the receipt offer.
    const bool offersReceipt = kind == u"compra"_s || kind == u"c"_s;
    // A purchase's success line goes with the receipt offer, whose
    // question would cover a message shown now.
    if (!offersReceipt) {
        QuarvFeedback::showSuccessSnack(context, receivable ? RecTexts::kConfirmed : PayTexts::kConfirmed);
        co_return;
    }
    try {
        CaixaPaymentReceiptInput receipt;
        receipt.operatorName = confirmedBy;
        receipt.paymentDate = payload.dataPagamento;
        receipt.discountReason = payload.motivoDesconto;
        receipt.orderNumber = orderNumber;
        receipt.abatement = payload.abatimentoDivida;
        receipt.discount = payload.descontoComercial;
        receipt.lookup = lookup;
        receipt.paymentParts = payload.paymentParts;
        // The success line travels with the receipt offer, so the cashier still learns that the
        // payment went through.
        const QString confirmedLine = receivable ? RecTexts::kConfirmed : PayTexts::kConfirmed;
        auto offering = offerPaymentReceiptPrint(context, std::move(receipt), dataSource, confirmedLine);
        co_await std::move(offering);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const QString text = caixaFailureText(failure);
        logCaixa(u"impressao pos-pagamento falhou: "_s + text);
        debugPrint(u"_offerPaymentReceiptPrint outer: "_s + text + u"\n"_s);
        // The offer can outlast the screen, so the context is tested again. The message opens with
        // the confirmation and adds the receipt's failure after it, so that a printing error is
        // not taken for a failed payment.
        if (context) {
            const QString confirmedLine = receivable ? RecTexts::kConfirmed : PayTexts::kConfirmed;
            caixaSnack(context, confirmedLine + u". "_s + userFacingError(failure, PayTexts::kReceiptFailed));
        }
    }
}

}  // namespace

// Runs in three stages: dialog and sending inside the try, then the failures that need further
// waiting, then the work after a confirmed payment. The second stage stands outside the handlers
// because C++ does not allow co_await in a catch block; the handlers leave their findings in
// failed, stateErrorText and answerLost.
QCoro::Task<CaixaPaymentByCodeResult> confirmCaixaLookup(QPointer<QWidget> context, AppScope &scope,
                                                         SalesLocalDataSource dataSource, CaixaPaymentLookup lookup,
                                                         CaixaConfirmFlow flow) {
    const bool receivable = flow.receivableId > 0;
    // Without a test of its own a flow counts as current. The lambda refers to flow in this
    // coroutine's frame, so copies of it, such as the one in the dialog request, must not be
    // called after this coroutine ends.
    const std::function<bool()> isCurrent = [&flow] { return !flow.isCurrent || flow.isCurrent(); };
    const QString paymentCode = flow.code;
    AccessControl &access = accessControlProvider(scope);
    std::optional<CaixaFinancialConfirmPayload> payload;
    QJsonObject answer;
    QString orderNumber;
    QString stateErrorText;
    bool failed = false;
    bool sent = false;
    bool answerLost = false;
    try {
        auto preparing = prepareCaixaConfirmDialog(context, lookup, isCurrent);
        const std::optional<PayResult> ended = co_await std::move(preparing);
        // A result here means the flow has ended and the cashier's dialog was not opened; no
        // payment has been sent.
        if (ended) {
            co_return *ended;
        }
        if (flow.onDialogOpening) {
            flow.onDialogOpening();
        }
        orderNumber = lookup.number.trimmed();
        auto confirming = showCaixaFinancialConfirmationDialog(
            context, caixaConfirmRequest(context, scope, access, dataSource, lookup, flow, orderNumber, isCurrent));
        payload = co_await std::move(confirming);
        // If a newer scan has taken over, the shared pointer may already hold its dialog, and
        // clearing it would hide that dialog from the next dismissal.
        if (isCurrent()) {
            caixaOpenings().activeDialog.clear();
        }
        if (!payload) {
            // A receivable's cancel is silent.
            if (!receivable) {
                caixaSnack(context, PayTexts::kCancelled);
            }
            co_return PayResult::cancelled;
        }

        // The user is read again after the dialog, since the account can change while it is open.
        // An id below 1 is refused, because the confirmation is sent under it.
        const std::optional<UserAccount> confirmer = caixaCurrentUser(scope);
        if (!confirmer || confirmer->userId < 1) {
            caixaSnack(context, receivable ? RecTexts::kInvalidUser : PayTexts::kInvalidUser);
            co_return PayResult::error;
        }
        if (flow.onSending) {
            flow.onSending();
        }
        auto sending = dataSource.confirmCashPayment(caixaConfirmation(flow, *payload, confirmer->userId));
        // Marks that the request has been made, before the wait for its answer. A connection
        // failure thrown earlier, for example while the dialog was prepared, then does not count
        // as a lost answer.
        sent = true;
        answer = co_await std::move(sending);
    } catch (const MessageError &error) {
        // A message of the service is kept and cleaned for display; a blank one is replaced by the
        // text derived from the error itself.
        stateErrorText = error.message().trimmed().isEmpty() ? userFacingError(error) : userFacingError(error.message());
        failed = true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const QString text = caixaFailureText(failure);
        logCaixa(u"erro ao abrir/confirmar: "_s + text);
        // Both parts are needed: the confirmation went out and the failure leaves its fate open.
        // Other failures end here with a message and the error result.
        answerLost = sent && caixaAnswerLost(failure);
        if (!answerLost) {
            caixaSnack(context, receivable ? userFacingError(failure, RecTexts::kConfirmFailed)
                                           : caixaPaymentErrorMessage(text));
            co_return PayResult::error;
        }
    }
    // failed and answerLost come from different handlers, so at most one of them is true.
    if (answerLost) {
        auto looking = caixaPaidDespiteLostAnswer(context, scope, dataSource, lookup, flow, orderNumber);
        const bool paidDespiteLoss = co_await std::move(looking);
        if (!paidDespiteLoss) {
            co_return PayResult::unverified;
        }
        // The answer itself is gone, so the steps below work with an empty object and take no
        // balance from it.
        answer = QJsonObject();
    }
    if (failed) {
        auto reporting = reportCaixaRefusal(context, stateErrorText, receivable);
        co_return co_await std::move(reporting);
    }

    // The service confirmed the payment: from here on it stands, and what
    // fails after it is told apart and can be sent again.
    auto completing = completeCaixaConfirmation(dataSource, lookup, flow, orderNumber, *payload, answer);
    CaixaFollowUp followUp = co_await std::move(completing);

    const QString confirmedBy = [&scope] {
        const std::optional<UserAccount> user = caixaCurrentUser(scope);
        return user ? user->displayName().trimmed() : QString();
    }();
    // Remembered codes are tested at the start of openCaixaPaymentByCode(), so a new scan of this
    // one is answered without a lookup. A flow without a code has nothing to remember.
    if (!paymentCode.isEmpty()) {
        caixaConfirmedPayments(scope).remember(paymentCode, orderNumber, confirmedBy);
    }
    // The payment code is written by its length only.
    logCaixa(u"pagamento confirmado pedido="_s + orderNumber + u" code="_s + QString::number(paymentCode.size()) +
             u" chars mounted="_s + (context ? u"true"_s : u"false"_s));

    if (!context) {
        logCaixa(u"contexto desmontado apos confirm — impressao de cupom ignorada"_s);
    } else {
        auto announcing =
            announceCaixaConfirmed(context, dataSource, lookup, *payload, orderNumber, confirmedBy, receivable);
        // The announcement, including a purchase's receipt offer, finishes before the screens are
        // told to refresh.
        co_await std::move(announcing);
    }
    // These notices go out even when this screen has closed, because other screens can be showing
    // the same order.
    announceOrderPaymentChanged(scope, orderNumber);
    bumpAppDataRefresh(scope);
    if (flow.onAfterConfirmed) {
        flow.onAfterConfirmed();
    }
    if (!followUp.proofs.isEmpty() || followUp.creditFailed) {
        // Started on its own and not awaited, so the caller gets confirmed at once while the retry
        // questions stay open. The coroutine owns copies of what it needs, so it can outlive this
        // one.
        spawn(followUpAfterConfirm(context, dataSource, std::move(followUp)));
    }
    co_return PayResult::confirmed;
}

// The checks run from local to remote: permission, form of the code, tenant and remembered
// payments come first, and the service is asked for the payment only when all of them pass.
QCoro::Task<CaixaPaymentByCodeResult> openCaixaPaymentByCode(QWidget *contextWidget, QString code, AppScope &scope,
                                                            CaixaPaymentByCodeOptions options) {
    const QPointer<QWidget> context(contextWidget);
    // Taking a number supersedes every earlier opening from this moment, even if this one is
    // refused below. While opening 4 waits for its lookup, a scan takes 5, and the next test in 4
    // sees 5 and stops.
    const quint64 opening = ++caixaOpenings().sequence;
    auto isCurrent = [opening] { return caixaOpenings().sequence == opening; };
    {
        auto dismissing = dismissActiveCaixaPaymentDialog();
        co_await std::move(dismissing);
    }

    AccessControl &access = accessControlProvider(scope);
    if (!access.canAccessCaixa(caixaCurrentUser(scope))) {
        caixaSnack(context, PayTexts::kNoPermission);
        co_return PayResult::noPermission;
    }

    // There are three kinds of input: a Pix code that this parser recognises gives order number
    // and tenant, another Pix payload is refused, and anything else is taken as a payment code,
    // normalised and put in upper case.
    const std::optional<QuarvexPixTxid> txid = tryParseQuarvexPixFromQr(code);
    QString paymentCode;
    std::optional<qint64> tenantToCheck = options.expectedPixTenant;
    if (!txid) {
        if (looksLikePixEmvPayload(code)) {
            caixaSnack(context, PayTexts::kForeignPix);
            co_return PayResult::invalidCode;
        }
        paymentCode = normalizeCaixaPaymentAuthInput(code).toUpper();
    } else {
        paymentCode = txid->orderNumber;
        // A tenant expected by the caller takes precedence over the one read from the code.
        if (!tenantToCheck) {
            tenantToCheck = txid->tenantCode;
        }
    }
    if (paymentCode.isEmpty()) {
        co_return PayResult::invalidCode;
    }

    // Without a tenant, or with one of 0 or less, there is nothing to compare. The cache has to be
    // loaded before tenantCode() is read for the comparison.
    if (tenantToCheck && *tenantToCheck > 0) {
        auto loading = PixTxidCache::ensureLoaded();
        co_await std::move(loading);
        if (!caixaPixTenantMatches(*tenantToCheck, PixTxidCache::tenantCode())) {
            caixaSnack(context, PayTexts::otherTenant(*tenantToCheck));
            co_return PayResult::blocked;
        }
    }

    if (caixaConfirmedPayments(scope).contains(paymentCode)) {
        // No lookup is made for a remembered code, so the dialog gets only the name of whoever
        // confirmed it.
        const QJsonObject known{{u"confirmedBy"_s, caixaConfirmedPayments(scope).confirmedBy(paymentCode)}};
        auto showing = showCaixaAlreadyPaid(context, std::nullopt, known);
        co_await std::move(showing);
        co_return PayResult::alreadyPaid;
    }

    SalesLocalDataSource dataSource = ordersLocalDataSourceProvider(scope);
    CaixaPaymentLookup lookup;
    bool hasOpenSession = false;
    // Held by shared pointer because the onDialogOpening lambda reads it too, once the dialog is
    // about to open.
    auto whole = std::make_shared<QElapsedTimer>();
    whole->start();
    auto lookupMs = std::make_shared<qint64>(0);
    try {
        const std::optional<UserAccount> user = caixaCurrentUser(scope);
        const std::optional<qint64> userId = user ? std::optional<qint64>(user->userId) : std::nullopt;
        auto statusMs = std::make_shared<qint64>(0);
        auto configMs = std::make_shared<qint64>(0);
        // The three reads go out together and are joined before any is used.
        auto readingStatus = timedCaixaStatus(dataSource, userId, statusMs);
        auto readingConfig = timedCaixaConfig(configMs);
        auto readingLookup = timedCaixaLookup(dataSource, paymentCode, lookupMs);
        // The tasks are already running, so waiting for them in turn costs about as much as the
        // slowest: reads of 300, 20 and 400 ms take near 400 ms together, not 720. The log line
        // shows each time beside the total.
        const CashSessionStatus status = co_await std::move(readingStatus);
        const CashLocalConfig config = co_await std::move(readingConfig);
        CaixaLookupOutcome found = co_await std::move(readingLookup);
        logCaixa(u"boot codigo="_s + QString::number(paymentCode.size()) + u" chars sessao="_s + QString::number(*statusMs) + u"ms config="_s +
                QString::number(*configMs) + u"ms lookup="_s + QString::number(*lookupMs) + u"ms paralelo="_s +
                QString::number(whole->elapsed()) + u"ms"_s);

        // Tested before the lookup's outcome, so an inactive cash desk is reported as such even
        // when the payment was not found either.
        if (!config.active) {
            caixaSnack(context, PayTexts::kInactive);
            co_return PayResult::caixaInactive;
        }
        if (!found.lookup) {
            QString text;
            // The stored exception is thrown again only to choose its text: a MessageError gives
            // its own message, others the technical description.
            try {
                std::rethrow_exception(found.failure);
            } catch (const MessageError &e) {
                text = e.message();
            } catch (...) {
                text = caixaFailureText(std::current_exception());
            }
            logCaixa(u"lookup falhou: "_s + text);
            // The technical text goes to the log, while the cashier sees the wording made for
            // users, or the not-found line when the text is blank.
            caixaSnack(context, text.trimmed().isEmpty() ? PayTexts::kNotFound : userFacingError(found.failure, PayTexts::kNotFound));
            co_return PayResult::notFound;
        }
        lookup = *found.lookup;
        hasOpenSession = status.hasOpenSession;
    } catch (...) {
        // Failures of the status or configuration read arrive here, as those two are not caught in
        // their own coroutines.
        const QString text = caixaFailureText(std::current_exception());
        logCaixa(u"erro ao abrir/confirmar: "_s + text);
        caixaSnack(context, caixaPaymentErrorMessage(text));
        co_return PayResult::error;
    }
    CaixaConfirmFlow flow;
    flow.code = paymentCode;
    flow.hasOpenSession = hasOpenSession;
    flow.isCurrent = isCurrent;
    flow.onAfterConfirmed = std::move(options.onAfterConfirmed);
    flow.onDialogOpening = [whole, lookupMs] {
        logCaixa(u"dialog confirmacao apos "_s + QString::number(whole->elapsed()) + u"ms (lookup="_s +
                QString::number(*lookupMs) + u"ms)"_s);
    };
    auto confirming = confirmCaixaLookup(context, scope, dataSource, std::move(lookup), std::move(flow));
    co_return co_await std::move(confirming);
}

// Gathers the photos of all items into one gallery. A failed read counts as having no photos, so
// the worst outcome is the message that there are none.
QCoro::Task<> mostrarImagensRemotasPedido(QWidget *contextWidget, SalesLocalDataSource dataSource, QString orderNumber) {
    const QPointer<QWidget> context(contextWidget);
    const QString number = orderNumber.trimmed();
    if (number.isEmpty()) {
        if (context) {
            QuarvFeedback::showInfoSnack(context, PayTexts::kNoOrderNumber, 4s);
        }
        co_return;
    }
    QList<QJsonObject> rows;
    try {
        auto fetching = dataSource.fetchOrderDetails(number);
        rows = co_await std::move(fetching);
    } catch (...) {
        rows.clear();
    }
    QList<SlideImagemItemPedido> slides;
    for (const QJsonObject &row : rows) {
        const QString material = jsonText(jsonFirstOf(row, {"material", "nome_material", "descricao"}), {.trim = true});
        QList<QJsonObject> photos = ordenarImagensItemPedido(jsonObjects(row.value(u"imagens"_s)));
        qint64 itemId = 0;
        // The first key with a value decides, even if no id can be read from it: the id is then 0
        // and the remaining keys are not tried.
        for (const char *key : {"id", "itemId", "item_id"}) {
            if (jsonIsPresent(row.value(QLatin1String(key)))) {
                itemId = jsonIdFromText(row.value(QLatin1String(key))).value_or(0);
                break;
            }
        }
        // Photos that came with the order row are used as they are; the extra request is made only
        // for an item without them and with an id above 0.
        if (photos.isEmpty() && itemId > 0) {
            try {
                auto fetchingPhotos = dataSource.fetchItemPedidoImagens(itemId);
                photos = co_await std::move(fetchingPhotos);
            } catch (...) {
                // One item's failure leaves only that item without photos, and the loop goes on
                // with the next.
                photos.clear();
            }
        }
        for (const QJsonObject &photo : photos) {
            const QJsonValue kind = photo.value(u"tipo"_s);
            QString label = rotuloTipoImagemItemPedido(jsonIsPresent(kind) ? std::optional<QString>(jsonTextForm(kind))
                                                                             : std::nullopt);
            if (!material.isEmpty()) {
                // The material follows the label of the photo's type, so that slides of different
                // items can be told apart in the shared gallery.
                label += u" • "_s + material;
            }
            slides.append(SlideImagemItemPedido::remota(
                jsonText(jsonFirstOf(photo, {"caminho_arquivo", "caminhoArquivo"})),
                jsonText(jsonFirstOf(photo, {"content_url", "contentUrl"})), label));
        }
    }
    // The screen may have closed during the requests, so it is tested before either the message or
    // the gallery uses it.
    if (!context) {
        co_return;
    }
    if (slides.isEmpty()) {
        QuarvFeedback::showInfoSnack(context, PayTexts::kNoPhotos, 4s);
        co_return;
    }
    auto opening = abrirGaleriaItemPedido(context, std::move(slides), u"Pedido "_s + number, dataSource);
    co_await std::move(opening);
}

// A code that gives no route leaves the navigation where it is. Nothing is awaited here; the
// closing co_return makes the function a coroutine, as its return type requires.
QCoro::Task<> navigateCupomScanToCaixaWithRouter(Router &router, QString code) {
    const QString location = CaixaPaymentByCode::scanLocation(code, Clock::current().nowMs());
    if (!location.isEmpty()) {
        router.go(location);
    }
    co_return;
}

}  // namespace qv
