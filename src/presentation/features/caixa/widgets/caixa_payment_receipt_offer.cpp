/*
 * Offers the receipt once a payment is confirmed: a stored preference or a question decides
 * between printing, previewing and nothing, then the order is read, the receipt built and the
 * choice carried out. It is one coroutine, and the screen may be destroyed at any co_await, so it
 * is held in a QPointer and tested again before each use that draws on it. The payment's success
 * line travels along and is shown once, with whichever message comes first. Errors while
 * preparing, printing or previewing end as a log entry and a snack, not as an exception to the
 * caller.
 */
#include "presentation/features/caixa/widgets/caixa_payment_receipt_offer.h"

#include "core/logging/logger.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/order_detail.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_detail_card.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "services/printing/cupom_service.h"
#include "utils/preferences/coupon_preferences.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using OfferTexts = CaixaPaymentReceiptOfferTexts;

void logOffer(const QString &text) { debugPrint(u"[caixa] "_s + text); }

// The small card shown while the receipt is prepared; closed once.
class ReceiptBusyCard {
public:
    void open(QWidget *context) {
        auto *card = new QWidget;
        card->setObjectName(u"caixaReceiptBusy"_s);
        auto *layout = new QVBoxLayout(card);
        auto *bar = new QProgressBar(card);
        // An equal minimum and maximum turns the bar into a moving busy indicator without a
        // percentage.
        bar->setRange(0, 0);
        layout->addWidget(bar);
        layout->addWidget(new QLabel(OfferTexts::kBusy, card));
        m_card = card;
        QuarvRouteOptions options;
        options.barrierDismissible = false;
        options.useRootNavigator = true;
        // The card is closed by close(); Escape and back leave it alone.
        auto showing = showQuarvDialogRoute(context, card, options);
        // The route can be looked up only after the call above has put the card inside it, so this
        // order must stay.
        if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(card)) {
            route->setLeaveRequestFilter(route, [] { return false; });
        }
        // The task is kept and not awaited here: it ends only when the card is closed, and the
        // receipt has to be prepared while the card is up.
        m_showing.emplace(std::move(showing));
    }

    void close() {
        // May be called repeatedly: after the first close, or if the card was destroyed some other
        // way, the pointer is null and nothing happens. The caller relies on this, closing in its
        // branches and again at the end.
        if (m_card) {
            closeQuarvDialog(m_card);
            m_card = nullptr;
        }
    }

    // The route's own task, awaited once the card was closed.
    QCoro::Task<> finish() {
        if (m_showing) {
            // The task is moved out and the member emptied before the wait, so a second finish()
            // has nothing left to await.
            auto showing = std::move(*m_showing);
            m_showing.reset();
            co_await std::move(showing);
        }
    }

private:
    QPointer<QWidget> m_card;
    std::optional<QCoro::Task<std::optional<QVariant>>> m_showing;
};

// The payment's success line as the question's first lines.
QWidget *confirmedCard(const QString &line) {
    auto *label = new QLabel(line);
    label->setObjectName(u"caixaReceiptConfirmedLine"_s);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return new QuarvDialogDetailCard(QColor::fromRgba(0xFF22C55E), label);
}

// An exception_ptr can be read only by throwing it again. The text is for the log; the user's
// message is made by userFacingError.
QString offerFailureText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"erro desconhecido"_s;
    }
}

}  // namespace

// The input is taken by value because the coroutine changes it and goes on after its first
// suspension, when the caller's arguments may be gone.
QCoro::Task<> offerPaymentReceiptPrint(QWidget *context, CaixaPaymentReceiptInput input,
                                       SalesLocalDataSource dataSource, QString confirmedLine) {
    const QPointer<QWidget> screen(context);
    if (!screen) {
        co_return;
    }
    // The success line until it was seen; then empty.
    QString unseen = confirmedLine.trimmed();
    // Puts the success line before a message once: with unseen "Pago" and the text "Enviado" it
    // gives "Pago. Enviado", and the next call gives its text alone.
    const auto leadWithConfirmed = [&unseen](const QString &text) {
        const QString out = unseen.isEmpty() ? text : unseen + u". "_s + text;
        unseen.clear();
        return out;
    };
    // For the paths that end without another message. With the screen gone the line is dropped.
    const auto tellConfirmed = [&unseen, &screen] {
        if (!unseen.isEmpty() && screen) {
            QuarvFeedback::showSuccessSnack(screen, unseen);
        }
        unseen.clear();
    };
    const QString orderNumber = caixaPaymentReceiptOrderNumber(input.orderNumber, input.lookup);
    // Without an order number there is nothing to fetch or print, but the payment did succeed, so
    // the user is still told.
    if (orderNumber.isEmpty()) {
        tellConfirmed();
        co_return;
    }
    input.orderNumber = orderNumber;

    auto reading = CouponPreferences::getPurchaseFinalizeReceipt();
    const QString setting = co_await std::move(reading);
    if (!screen) {
        co_return;
    }
    std::optional<QString> choice;
    // Only these two stored values skip the question; anything else, an empty setting included,
    // asks.
    if (setting == u"imprimir"_s) {
        logOffer(u"impressao cupom: preferencia=imprimir order="_s + orderNumber);
        choice = u"imprimir"_s;
    } else if (setting == u"nao_imprimir"_s) {
        logOffer(u"impressao cupom: preferencia=nao_imprimir order="_s + orderNumber);
        tellConfirmed();
        co_return;
    } else {
        QuarvDialogOptions options;
        options.message = OfferTexts::kQuestion;
        options.barrierDismissible = false;
        options.actions = QList<QuarvDialogAction>{
            {OfferTexts::kNo, u"nao"_s, false, false},
            {OfferTexts::kView, u"visualizar"_s, false, false},
            {OfferTexts::kPrint, u"imprimir"_s, true, false},
        };
        // The question now carries the success line, so it is cleared here and the later snacks do
        // not repeat it.
        if (!unseen.isEmpty()) {
            options.details = confirmedCard(unseen);
            unseen.clear();
        }
        auto asking = showQuarvDialogAs<QString>(screen, OfferTexts::kTitle, QuarvDialogType::print, options);
        choice = co_await std::move(asking);
    }
    // The test for a missing choice comes before the dereference. A dialog that ended without an
    // answer counts as "nao".
    if (!screen || !choice || *choice == u"nao"_s) {
        logOffer(u"impressao cupom: acao="_s + choice.value_or(u"null/cancel"_s) + u" order="_s + orderNumber);
        co_return;
    }
    logOffer(u"impressao cupom: acao="_s + *choice + u" order="_s + orderNumber);

    ReceiptBusyCard busy;
    busy.open(screen);
    std::exception_ptr failure;
    try {
        // The order is read again here, replacing whatever order the input came with.
        auto fetching = dataSource.fetchOrder(orderNumber);
        input.order = co_await std::move(fetching);
        // Its own try keeps a failed preference from stopping the receipt. Both values are read
        // before either is assigned, so a failure on the second leaves both defaults and not a
        // mix.
        try {
            auto readingAmount = CouponPreferences::getPixQrIncludeAmount();
            const bool amount = co_await std::move(readingAmount);
            auto readingTxid = CouponPreferences::getPixQrIncludeOrderTxid();
            const bool txid = co_await std::move(readingTxid);
            input.pixIncludeAmount = amount;
            input.pixIncludeOrderTxid = txid;
        } catch (...) {
            // The QR options stay as the receipt's defaults.
        }
        CaixaPaymentReceipt receipt = buildCaixaPaymentReceipt(input);
        auto readingFormat = CouponPreferences::getDefaultPrintFormat();
        const CouponFormat format = caixaPaymentReceiptFormat(co_await std::move(readingFormat));

        CupomRequest request;
        request.orderNumber = orderNumber;
        request.header = receipt.header;
        request.items = receipt.items;
        request.format = format;
        request.documentType = CupomDocumentoTipo::pedido;

        if (*choice == u"imprimir"_s) {
            logOffer(u"impressao cupom: enviando format="_s + couponFormatName(format) + u" order="_s + orderNumber);
            // The screen is not tested before printing: the receipt is sent even if the user has
            // left, and only the message needs the screen.
            auto printing = CupomService().imprimir(request);
            co_await std::move(printing);
            busy.close();
            logOffer(u"impressao cupom: enviada com sucesso order="_s + orderNumber);
            if (screen) {
                QuarvFeedback::showInfoSnack(screen, leadWithConfirmed(OfferTexts::kSent));
            }
        } else if (*choice == u"visualizar"_s) {
            logOffer(u"impressao cupom: abrindo preview order="_s + orderNumber);
            auto preparing = CupomService().preparar(request);
            CupomResolved resolved = co_await std::move(preparing);
            // Closed before the preview opens, since the preview is awaited and the busy card
            // would otherwise stay up during that wait.
            busy.close();
            if (screen) {
                // Each tab of the preview draws with the layout stored for its
                // own format: the roll's layout is not the A4 one.
                auto previewing =
                    openCouponPreview(screen, std::move(resolved.data), format, OfferTexts::kPreviewTitle + orderNumber);
                co_await std::move(previewing);
            }
        } else {
            busy.close();
        }
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the error is only stored here and
        // reported after the busy card's route has ended.
        failure = std::current_exception();
    }
    // Needed for the failure path, where no branch got to close the card; after a normal run it
    // does nothing.
    busy.close();
    auto ending = busy.finish();
    co_await std::move(ending);
    if (failure) {
        const QString text = offerFailureText(failure);
        logOffer(u"impressao cupom: falhou order="_s + orderNumber + u" err="_s + text);
        debugPrint(u"_offerPaymentReceiptPrint: "_s + text + u"\n"_s);
        if (screen) {
            // When printing came from the preference, the success line has not been seen yet and
            // leads here, so a failed receipt is not mistaken for a failed payment.
            QuarvFeedback::showInfoSnack(screen, leadWithConfirmed(userFacingError(failure, OfferTexts::kFailed)));
        }
    }
}

}  // namespace qv
