/*
 * Loads one order by its number, publishes it as an OrderDetailsState and adjusts the header for
 * the receipt. State changes follow one pattern: copy the current state, alter the copy, hand it
 * to setState. Since the object can be destroyed during a wait, coroutines that touch it
 * afterwards check a QPointer first, and load also uses a generation number so that an older run
 * cannot overwrite a newer one. refreshForCoupon replaces the whole header, so the methods that
 * add keys to it have to run after it and before couponRequest copies the result.
 */
#include "presentation/features/orders/controller/order_details_controller.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/utils/json_values.h"
#include "domain/entities/order_detail.h"
#include "infrastructure/sales/sales_local_data_source_orders_attachments.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "presentation/features/orders/state/order_details_values.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/ui_visibility_preferences.h"

#include <QJsonDocument>

#include <exception>

namespace qv {

namespace {

// Rethrows the stored exception to learn its type. The pointer must not be null; the callers here
// pass std::current_exception() from inside a catch block, where one is always set.
QString controllerFailureText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

// The receipts read the company's profile and logo from caches; asking for
// them early keeps them warm. Nothing is kept, and a failure is only noted.
QCoro::Task<> warmCompanyCaches() {
    // One try covers all the steps, so a profile that fails to load also skips the logo.
    try {
        co_await CompanyPreferences::getProfile();
        CompanyPreferences::getHeaderFields();
        CompanyPreferences::getCouponStyle();
        co_await CompanyPreferences::getLogoBytes();
    } catch (...) {
        debugPrint(QStringLiteral("OrdersDetails: caches da empresa não carregados: ") +
                   controllerFailureText(std::current_exception()));
    }
}

QList<QJsonObject> controllerItemsOf(const OrderDetail &detail) { return detail.items; }

// One filled key is enough, and a value of blanks does not count. The first four keys are those
// applyOperatorFallback writes, so after it has filled them a repeated call finds a name and
// changes nothing.
bool headerNamesOperator(const QJsonObject &header) {
    for (const char *key : {"operatorName", "operadorNome", "nome_completo", "nomeCompleto", "nome completo", "nome",
                            "first_name", "firstname", "sobrenome", "last_name", "lastname"}) {
        const QJsonValue value = header.value(QLatin1String(key));
        if (jsonIsPresent(value) && !jsonTextForm(value).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

// Expects a lower-case name that has passed isShareImageName; what is left after png and webp is
// then .jpg or .jpeg.
QString shareImageMimeType(const QString &lowerName) {
    if (lowerName.endsWith(u".png")) {
        return QStringLiteral("image/png");
    }
    if (lowerName.endsWith(u".webp")) {
        return QStringLiteral("image/webp");
    }
    return QStringLiteral("image/jpeg");
}

// The comparison is case-sensitive, so the caller lowers the name first: "FOTO.PNG" passes as
// "foto.png", while "nota.pdf" is refused.
bool isShareImageName(const QString &lowerName) {
    return lowerName.endsWith(u".jpg") || lowerName.endsWith(u".jpeg") || lowerName.endsWith(u".png") ||
           lowerName.endsWith(u".webp");
}

// Turns an empty text into nullopt, so that a column without a value leaves its field in the
// payment change unset instead of set to "".
std::optional<QString> payeeRowText(const QJsonObject &row, std::initializer_list<const char *> keys) {
    const QString text = orderValueFromRow(row, keys);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

// Starts with a default state and sends no request; the order is read when load() is called.
OrderDetailsController::OrderDetailsController(QString numeroPedido, SalesLocalDataSource dataSource,
                                               QObject *parent)
    : Notifier<OrderDetailsState>(OrderDetailsState{}, parent),
      m_numeroPedido(std::move(numeroPedido)),
      m_dataSource(std::move(dataSource)) {}

// May be called again while an earlier run is waiting. Each run takes the next generation: if run
// 1 resumes after run 2 has started, 1 no longer equals m_loadGeneration and run 1 ends without
// publishing its result.
QCoro::Task<> OrderDetailsController::load() {
    const int generation = ++m_loadGeneration;
    const QPointer<OrderDetailsController> alive(this);
    // Local copies, so the requests after a wait do not read members of an object that may be
    // gone.
    const SalesLocalDataSource source = m_dataSource;
    const QString number = m_numeroPedido;
    {
        // Only the loading flag changes here, so the header and items already shown stay in place
        // until the new ones arrive.
        OrderDetailsState next = state();
        next.loading = true;
        setState(std::move(next));
    }
    // alive has to be tested first: the short circuit keeps m_loadGeneration from being read on a
    // destroyed controller.
    auto current = [&] { return alive && generation == m_loadGeneration; };

    // Not awaited, so slow company caches do not hold back the order.
    spawn(warmCompanyCaches());
    // The order QR carries the order's PIX transaction id, which needs the
    // tenant's code: read beside the order, it costs no round trip.
    auto loadingTenant = PixTxidCache::ensureLoaded();

    std::optional<QJsonObject> header;
    QList<QJsonObject> items;
    // Starts from the value already in the state, which therefore stays when the order read throws
    // or the order is not a sale.
    std::optional<QJsonObject> financial = state().financialStatus;
    bool failed = false;
    try {
        auto reading = SalesLocalDataSource(source).fetchOrderWithFinancialStatus(number);
        SalesLocalDataSource::OrderWithFinancialStatus read = co_await std::move(reading);
        if (!current()) {
            co_return;
        }
        if (read.order) {
            header = QJsonObject::fromVariantMap(read.order->header);
            items = controllerItemsOf(*read.order);
            debugPrint(QStringLiteral("OrdersDetailsScreen._load: header keys -> ") + header->keys().join(u", "));
        }
        if (header) {
            QJsonObject h = *header;
            // Whatever field the code was found in, it is stored under this one key, the same key
            // that the later payment lookup writes.
            const QString code = orderAuthenticationCode(h);
            if (!code.isEmpty()) {
                h.insert(QStringLiteral("authenticationCode"), code);
            }
            header = h;
        }
        const QString code = header ? orderAuthenticationCode(*header) : QString();
        const bool sale = header && orderIsSale(*header);
        // What is still missing is asked together: the payment's code when
        // the order carries none, the financial status of a sale whose
        // payment the order read could not give.
        std::optional<QCoro::Task<std::optional<QString>>> askingCode;
        std::optional<QCoro::Task<std::optional<QJsonObject>>> askingStatus;
        // Both requests are created before either is awaited. A QCoro task starts running on
        // creation, so their waiting times overlap instead of adding up.
        if (code.isEmpty()) {
            askingCode.emplace(SalesLocalDataSource(source).fetchOrderPayment(number));
        }
        if (sale && !read.financialStatus) {
            askingStatus.emplace(SalesLocalDataSource(source).fetchOrderFinancialStatus(number));
        }
        if (askingCode) {
            // Has its own try so that a failed code lookup does not reach the outer catch, which
            // would discard the order that has been read.
            try {
                const std::optional<QString> answer = co_await std::move(*askingCode);
                if (answer && !answer->isEmpty()) {
                    // When the read gave no order, this creates a header that holds just the code.
                    QJsonObject h = header.value_or(QJsonObject());
                    h.insert(QStringLiteral("authenticationCode"), *answer);
                    header = h;
                }
            } catch (...) {
                // The code stays as loaded.
            }
        }
        if (sale) {
            if (read.financialStatus) {
                financial = read.financialStatus;
            } else if (askingStatus) {
                try {
                    financial = co_await std::move(*askingStatus);
                } catch (...) {
                    // For a sale, a failed status request clears the status, so a value from an
                    // earlier load is not shown as current.
                    financial = std::nullopt;
                }
            }
        }
        // Ends an outdated run here, without waiting for the tenant's code as well.
        if (!current()) {
            co_return;
        }
    } catch (...) {
        // The failure is only recorded, since co_await is not allowed inside a catch block and the
        // tenant task still has to be awaited before the state is published.
        failed = true;
        debugPrint(QStringLiteral("OrdersDetails: erro ao carregar detalhes: ") + controllerFailureText(std::current_exception()));
    }
    try {
        // Awaited before the state is set, so that a QR drawn from the new state can already use
        // the tenant's code.
        co_await std::move(loadingTenant);
    } catch (...) {
        // The QR then carries the order's digits.
    }
    if (!current()) {
        co_return;
    }
    // The state is read afresh after the waits. Reusing the copy made at the start would undo a
    // change to moneyShown or sendImages made in the meantime.
    OrderDetailsState next = state();
    next.loading = false;
    next.loaded = true;
    // A failed load empties the header and items but still counts as loaded, so the loading flag
    // cannot stay on.
    next.header = failed ? std::nullopt : header;
    next.items = failed ? QList<QJsonObject>() : items;
    next.financialStatus = financial;
    setState(std::move(next));
}

// If the preferences cannot be loaded, moneyShown keeps its present value.
QCoro::Task<> OrderDetailsController::loadMoneyPreference() {
    const QPointer<OrderDetailsController> alive(this);
    try {
        co_await UiVisibilityPreferences::ensureLoaded();
    } catch (...) {
        co_return;
    }
    if (!alive) {
        co_return;
    }
    OrderDetailsState next = state();
    next.moneyShown = UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis();
    setState(std::move(next));
}

// The state changes before the preference is saved, so the view does not wait for storage. No
// member is used after the wait, which is why there is no QPointer. An exception from saving goes
// to whoever awaits the task.
QCoro::Task<> OrderDetailsController::toggleMoneyShown() {
    OrderDetailsState next = state();
    next.moneyShown = !next.moneyShown;
    const bool value = next.moneyShown;
    setState(std::move(next));
    co_await UiVisibilityPreferences::setPedidosDetalheTotaisLucroVisiveis(value);
}

// Changes the state alone; unlike moneyShown, the choice is not saved as a preference here.
void OrderDetailsController::setSendImages(bool on) {
    OrderDetailsState next = state();
    next.sendImages = on;
    setState(std::move(next));
}

// The change runs on a copy, and setState is called once however many keys it writes. A missing
// header becomes an empty object first, so callers that must not create one have to check
// beforehand. The function is called before this returns, so it may capture locals by reference.
void OrderDetailsController::writeHeader(const std::function<void(QJsonObject &)> &change) {
    OrderDetailsState next = state();
    QJsonObject header = next.header.value_or(QJsonObject());
    change(header);
    next.header = header;
    setState(std::move(next));
}

// Replaces header and items with a fresh read, which drops keys added earlier by the methods
// below. If the order is not found or the read fails, the state stays as it is.
QCoro::Task<> OrderDetailsController::refreshForCoupon() {
    const QPointer<OrderDetailsController> alive(this);
    try {
        auto reading = SalesLocalDataSource(m_dataSource).fetchOrder(m_numeroPedido);
        const std::optional<OrderDetail> detail = co_await std::move(reading);
        if (!detail || !alive) {
            co_return;
        }
        OrderDetailsState next = state();
        next.header = QJsonObject::fromVariantMap(detail->header);
        next.items = detail->items;
        setState(std::move(next));
    } catch (...) {
        debugPrint(QStringLiteral("OrdersDetails._refreshOrderForCoupon: ") + controllerFailureText(std::current_exception()));
    }
}

// The two steps have separate try blocks, so a failed payment lookup does not keep the QR options
// from being written.
QCoro::Task<> OrderDetailsController::applyPaymentCodeAndPixOptions() {
    const QPointer<OrderDetailsController> alive(this);
    try {
        auto asking = SalesLocalDataSource(m_dataSource).fetchOrderPayment(m_numeroPedido);
        const std::optional<QString> code = co_await std::move(asking);
        if (!alive) {
            co_return;
        }
        // An empty answer is ignored, so it cannot erase a code the header already has.
        if (code && !code->isEmpty()) {
            writeHeader([&](QJsonObject &h) { h.insert(QStringLiteral("authenticationCode"), *code); });
        }
    } catch (...) {
        // The receipt goes without a fresh code.
    }
    try {
        // Both settings are read before either is written. If the second read fails, the header
        // gets neither, and not half of the pair.
        const bool amount = co_await CouponPreferences::getPixQrIncludeAmount();
        const bool txid = co_await CouponPreferences::getPixQrIncludeOrderTxid();
        if (!alive) {
            co_return;
        }
        // Each option is stored under a snake-case and a camel-case key with the same value, so a
        // reader of either spelling sees the same choice.
        writeHeader([&](QJsonObject &h) {
            h.insert(QStringLiteral("pix_include_amount_in_qr"), amount);
            h.insert(QStringLiteral("pixIncludeAmountInQr"), amount);
            h.insert(QStringLiteral("pix_include_order_txid_in_qr"), txid);
            h.insert(QStringLiteral("pixIncludeOrderTxidInQr"), txid);
        });
    } catch (...) {
        // The receipt settings' own defaults apply.
    }
}

// Ignores case and outer blanks: " Ana " equals "ana". Two empty names do not match, otherwise an
// order without a recorded user would seem to belong to anyone without a login.
bool OrderDetailsController::sameUser(const QString &first, const QString &second) {
    const QString a = first.trimmed().toLower();
    const QString b = second.trimmed().toLower();
    return !a.isEmpty() && !b.isEmpty() && a == b;
}

// Puts the given user's display name on the order only if that user recorded it and the header
// names no operator yet. With "usuario" as "caixa1", a login "Caixa1" matches and its display name
// is written; for another login the header stays untouched.
void OrderDetailsController::applyOperatorFallback(const std::optional<UserAccount> &user) {
    if (!user || !state().header) {
        return;
    }
    const QString login = user->usuarioLogin.trimmed();
    const QString name = user->displayName().trimmed();
    if (login.isEmpty() || name.isEmpty()) {
        return;
    }
    // A reference into the current state. writeHeader replaces that state, so this must not be
    // read after the call below.
    const QJsonObject &header = *state().header;
    if (headerNamesOperator(header)) {
        return;
    }
    QJsonValue recorder = header.value(QLatin1String("usuario"));
    if (!jsonIsPresent(recorder)) {
        recorder = header.value(QLatin1String("username"));
    }
    // Without a recorder this stays empty, and sameUser then answers false.
    const QString recorded = jsonIsPresent(recorder) ? jsonTextForm(recorder).trimmed() : QString();
    if (!sameUser(recorded, login)) {
        return;
    }
    writeHeader([&](QJsonObject &h) {
        for (const char *key : {"operatorName", "operadorNome", "nome_completo", "nomeCompleto"}) {
            h.insert(QLatin1String(key), name);
        }
    });
}

// Only ever adds the marks: a call with false returns early and does not remove marks set before.
void OrderDetailsController::applyRestrictedPurchaseMarks(bool restrictedUser) {
    if (!restrictedUser) {
        return;
    }
    // A copy with an empty object as fallback, so an order that is not loaded has no type to go
    // by.
    const QJsonObject header = state().header.value_or(QJsonObject());
    // The letter "C" of the service's own types ("c", "compra", "sociedade"),
    // and every type the orders list counts as a purchase ("entrada").
    const bool marked = orderRawType(header).toUpper().contains(u'C') || orderIsPurchaseForRestriction(header);
    if (!marked) {
        return;
    }
    writeHeader([](QJsonObject &h) {
        for (const char *key : {"modo_restrito", "modoRestrito", "restrictedPurchase"}) {
            h.insert(QLatin1String(key), true);
        }
    });
}

// Copies the header and items as they are now. Later changes to the state do not reach the
// request, so the refresh and the header additions have to be finished first. An empty format is
// passed on as it is.
CupomRequest OrderDetailsController::couponRequest(std::optional<CouponFormat> format) const {
    CupomRequest request;
    request.orderNumber = m_numeroPedido;
    request.header = state().header.value_or(QJsonObject());
    request.items = state().items;
    request.documentType = CupomDocumentoTipo::pedido;
    request.format = format;
    return request;
}

// Downloads the images one after another, in the order of the records. If one throws, the loop
// ends but what was gathered is returned: with three images and a failure at the third, the first
// two are shared. After the first wait it works on local copies only.
QCoro::Task<QList<CouponWhatsAppAttachment>> OrderDetailsController::shareAttachments() {
    QList<CouponWhatsAppAttachment> attachments;
    const SalesLocalDataSource source = m_dataSource;
    const QString number = m_numeroPedido;
    try {
        auto listing = SalesLocalDataSource(source).fetchOrderAttachments(number);
        const QList<QJsonObject> records = co_await std::move(listing);
        for (const QJsonObject &record : records) {
            const QString name = orderHeaderFirstText(record, {"name"});
            const QString url = orderHeaderFirstText(record, {"url"});
            if (name.isEmpty()) {
                continue;
            }
            const QString lower = name.toLower();
            // Checked before the download, so files that are not images cost no request.
            if (!isShareImageName(lower)) {
                continue;
            }
            // An empty address is passed as nullopt, which tells the data source that there is
            // none.
            std::optional<QString> publicUrl;
            if (!url.isEmpty()) {
                publicUrl = url;
            }
            auto downloading = SalesLocalDataSource(source).fetchOrderAttachmentImageBytes(name, publicUrl, number);
            const std::optional<QByteArray> bytes = co_await std::move(downloading);
            // An image without content is left out, and the loop goes on with the next record.
            if (!bytes || bytes->isEmpty()) {
                continue;
            }
            attachments.append(CouponWhatsAppAttachment{name, *bytes, shareImageMimeType(lower)});
        }
    } catch (...) {
        debugPrint(QStringLiteral("OrdersDetails: anexos do compartilhamento interrompidos: ") +
                   controllerFailureText(std::current_exception()));
    }
    co_return attachments;
}

// Translates a payee row into a payment change for the given order and returns the data source's
// answer. It does not touch the state, so a view that should show the new payee needs a reload.
// Exceptions reach the caller, as nothing is caught here.
QCoro::Task<bool> OrderDetailsController::applyPayeeRow(QString orderNumber, QJsonObject row) {
    SalesLocalDataSource::OrderPaymentDataChange change;
    // The id is used only when the whole text is a positive integer: "42" is taken, while "0",
    // "-3" and "abc" leave pagamentoId unset and the other fields are still sent.
    if (const std::optional<QString> id = payeeRowText(row, {"id"})) {
        bool ok = false;
        const qint64 value = id->toLongLong(&ok);
        if (ok && value > 0) {
            change.pagamentoId = value;
        }
    }
    change.pixName = payeeRowText(row, {"nome_completo", "nome_pix"});
    change.pixKey = payeeRowText(row, {"chave_pix"});
    change.pixKeyType = payeeRowText(row, {"tipo_chave_pix"});
    change.pixContact = payeeRowText(row, {"telefone", "contato_pix"});
    change.pixCpfCnpj = payeeRowText(row, {"cpf_cnpj"});
    change.bankName = payeeRowText(row, {"banco_nome"});
    change.bankCode = payeeRowText(row, {"banco_codigo"});
    change.bankAgency = payeeRowText(row, {"agencia"});
    change.bankAccount = payeeRowText(row, {"conta"});
    change.bankAccountType = payeeRowText(row, {"tipo_conta"});
    change.paymentType = payeeRowText(row, {"tipo_pagamento"});
    auto saving = SalesLocalDataSource(m_dataSource).updateOrderPaymentData(std::move(orderNumber), std::move(change));
    co_return co_await std::move(saving);
}

}  // namespace qv
