/*
 * Recognises order links and scanned codes and turns them into a cash-desk location, and makes the
 * text that goes into an order's QR code. Links pass through isOrderDeepLink and the two extract
 * functions; scanned text is tried against one format after another, from the most specific to the
 * loosest, and the first match wins. The only state is the web host override, kept in the root
 * AppScope.
 */
#include "utils/order_deep_link.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "utils/pix/pix_txid.h"

#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

const QString kCaixa = u"/caixa"_s;
const QString kPedido = u"pedido"_s;
const QString kQuarvexScheme = u"quarvex"_s;

struct WebHostOverride {
    QString host;
};

// Returned by reference, so the setter writes through the same call that the getter reads.
QString &webHostOverride() { return AppScope::root().get<WebHostOverride>().host; }

// The first key whose value is not blank, trimmed.
std::optional<QString> firstNonBlank(const QUrl &uri, std::initializer_list<const char16_t *> keys) {
    // The order of the keys decides, not the order in the link: a blank value is passed over and
    // the next key is tried.
    const QUrlQuery query(uri);
    for (const char16_t *key : keys) {
        const QString value = query.queryItemValue(QString::fromUtf16(key), QUrl::FullyDecoded).trimmed();
        if (!value.isEmpty()) {
            return value;
        }
    }
    return std::nullopt;
}

QStringList pathSegments(const QUrl &uri) {
    return uri.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
}

QString digitsOf(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        }
    }
    return digits;
}

bool isAllDigits(const QString &text) {
    // Only ASCII digits count, and an empty text is refused explicitly because std::all_of is true
    // for it.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isCodeCharacters(const QString &text) {
    // An empty text passes here too; the caller's minimum length is what excludes it.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

}  // namespace

QString OrderDeepLink::webHost() {
    if (!webHostOverride().isEmpty()) {
        return webHostOverride();
    }
    const QString fromEnv = qEnvironmentVariable("QV_ORDER_LINK_HOST").trimmed().toLower();
    return fromEnv.isEmpty() ? serviceDomain() : fromEnv;
}

void OrderDeepLink::setWebHostOverride(const QString &host) { webHostOverride() = host.trimmed().toLower(); }

std::optional<QString> OrderDeepLink::extractOrderNumber(const QUrl &uri) {
    if (auto fromQuery = firstNonBlank(uri, {u"id", u"order", u"orderNumber", u"pedido"})) {
        return fromQuery;
    }
    const QStringList segments = pathSegments(uri);
    if (segments.size() >= 2 && segments.at(0).toLower() == kPedido) {
        const QString number = segments.at(1).trimmed();
        if (!number.isEmpty()) {
            return number;
        }
    }
    // In the custom scheme "pedido" is the address's host, not a path segment, so the number is
    // the first segment here and the second in the test above.
    if (uri.scheme().toLower() == kQuarvexScheme && uri.host().toLower() == kPedido && !segments.isEmpty()) {
        const QString number = segments.at(0).trimmed();
        if (!number.isEmpty()) {
            return number;
        }
    }
    return std::nullopt;
}

std::optional<QString> OrderDeepLink::extractAuthCode(const QUrl &uri) {
    return firstNonBlank(uri, {u"authCode", u"authenticationCode", u"auth_code", u"codigo", u"codigoAutenticacao",
                               u"codigo_autenticacao", u"code"});
}

bool OrderDeepLink::isOrderDeepLink(const QUrl &uri) {
    if (!extractOrderNumber(uri)) {
        return false;
    }
    const QString scheme = uri.scheme().toLower();
    const QString host = uri.host().toLower();
    const QString path = uri.path(QUrl::FullyDecoded).toLower();
    if (scheme == u"https"_s) {
        const QString web = webHost();
        // Without the emptiness test, an empty configured host would equal the empty host of a
        // link that names none.
        return !web.isEmpty() && host == web && path == u"/pedido"_s;
    }
    if (scheme == kQuarvexScheme) {
        return (host == u"app"_s && path == u"/pedido"_s) || host == kPedido;
    }
    return false;
}

std::optional<QString> OrderDeepLink::resolveDeepLinkRoute(const QUrl &uri) {
    if (!isOrderDeepLink(uri)) {
        return std::nullopt;
    }
    // The authentication code takes precedence; the order number only stands in for it under the
    // same "authCode" key.
    std::optional<QString> code = extractAuthCode(uri);
    if (!code) {
        code = extractOrderNumber(uri);
    }
    if (!code) {
        return std::nullopt;
    }
    return locationWithQuery(kCaixa, {{u"authCode"_s, *code}});
}

QString OrderDeepLink::buildAuthQrPayload(const QString &authCode, const QString &orderNumber) {
    const QString order = orderNumber.trimmed();
    QString code = authCode.trimmed();
    // Both texts are tested, because either may hold the provisional label.
    if (isProvisionalOrderLabel(order) || isProvisionalOrderLabel(code)) {
        return QString();
    }
    if (code.isEmpty()) {
        code = order;
    }
    // Letters and signs are dropped, so order "A-0042" gives "0042". The code supplies the digits
    // only when the order has none and the code consists of nothing else.
    QString digits = digitsOf(order);
    if (digits.isEmpty() && isAllDigits(code)) {
        digits = code;
    }
    if (digits.isEmpty()) {
        return code.isEmpty() ? order : code;
    }
    // When no transaction id can be composed, the QR code carries the bare digits.
    return composeQuarvexPixTxid(digits).value_or(digits);
}

std::optional<QString> resolvePaymentAuthCodeFromQr(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // This has to come before the looser rules: a PIX transaction id is made of letters and digits
    // and could otherwise pass as a plain code.
    if (const auto pix = tryParseQuarvexPixFromQr(trimmed)) {
        return pix->orderNumber;
    }
    // Another receiver's payload ends the search here, so that no later rule reads part of it as a
    // code.
    if (looksLikePixEmvPayload(trimmed)) {
        return std::nullopt;
    }
    const QUrl uri(trimmed);
    // QUrl also accepts plain words as a relative path, so a scheme, a host or a query is required
    // before the text is treated as a link.
    if (uri.isValid() && (!uri.scheme().isEmpty() || !uri.host().isEmpty() || uri.hasQuery())) {
        if (OrderDeepLink::isOrderDeepLink(uri) || !QUrlQuery(uri).isEmpty()) {
            if (auto code = OrderDeepLink::extractAuthCode(uri)) {
                return code;
            }
            if (auto number = OrderDeepLink::extractOrderNumber(uri)) {
                return number;
            }
        }
    }
    // Digits are tested before the general code rule, so a short number such as "12" is accepted
    // although codes need four characters.
    if (isAllDigits(trimmed)) {
        return trimmed;
    }
    const QString upper = trimmed.toUpper();
    if (upper.size() >= 4 && isCodeCharacters(upper)) {
        return upper;
    }
    return std::nullopt;
}

std::optional<QString> resolveQrCodeToAppRoute(const QString &text) {
    const std::optional<QString> code = resolvePaymentAuthCodeFromQr(text);
    if (!code) {
        return std::nullopt;
    }
    // The text is parsed again because the resolved code carries only the order number, while the
    // route also needs the tenant.
    if (const auto pix = tryParseQuarvexPixFromQr(text.trimmed())) {
        return locationWithQuery(kCaixa, {{u"authCode"_s, pix->orderNumber},
                                          {u"pixTenant"_s, QString::number(pix->tenantCode)}});
    }
    return locationWithQuery(kCaixa, {{u"authCode"_s, *code}});
}

QString locationWithQuery(const QString &path, const QList<std::pair<QString, QString>> &items) {
    QStringList parts;
    for (const auto &[key, value] : items) {
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'=' +
                     QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    return parts.isEmpty() ? path : path + u'?' + parts.join(u'&');
}

}  // namespace qv
