#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace qv {

// Order links and the codes printed on receipts. Every link or scanned code
// leads to the cash desk ("/caixa") with the code to pay. Accepted links:
//   https://<web host>/pedido?id=123   (the service's web site)
//   quarvex://app/pedido?id=123
//   quarvex://pedido/123               (or the number in a query key)
// Each may also carry the order's authentication code in a query key.
class OrderDeepLink {
public:
    // The host web links must carry: the override, else the environment
    // variable QV_ORDER_LINK_HOST, else the service domain.
    static QString webHost();
    static void setWebHostOverride(const QString &host);  // empty restores the default

    static bool isOrderDeepLink(const QUrl &uri);
    static bool isOrderDeepLink(const QString &location) { return isOrderDeepLink(QUrl(location)); }

    // The first non-blank of "id", "order", "orderNumber", "pedido"; else the
    // segment after a first segment "pedido"; else, for quarvex://pedido/…, the
    // first segment.
    static std::optional<QString> extractOrderNumber(const QUrl &uri);
    // The first non-blank of the code keys ("authCode", "authenticationCode", …).
    static std::optional<QString> extractAuthCode(const QUrl &uri);

    // "/caixa?authCode=<code>" for an order link (its code, else its order
    // number); none for anything else.
    static std::optional<QString> resolveDeepLinkRoute(const QUrl &uri);
    static std::optional<QString> resolveDeepLinkRoute(const QString &location) {
        return resolveDeepLinkRoute(QUrl(location));
    }

    // The text of an order's QR code on receipts: the order's PIX transaction
    // id when a tenant is known, else the order's digits, else the code itself.
    // Empty for a provisional order (isProvisionalOrderLabel): no QR then.
    static QString buildAuthQrPayload(const QString &authCode, const QString &orderNumber);
};

// The payment code a scanned text stands for: the order of a PIX transaction
// id of this system, the code or number of a link, a text of digits, or a text
// of at least four letters, digits and hyphens (upper-cased). None for another
// receiver's PIX payload and for anything else.
std::optional<QString> resolvePaymentAuthCodeFromQr(const QString &text);

// The cash-desk location of a scanned text: "/caixa?authCode=…", with
// "&pixTenant=…" for a PIX transaction id of this system; none without a code.
std::optional<QString> resolveQrCodeToAppRoute(const QString &text);

// path + "?" + the items, each value percent-encoded (so "+" and "&" survive).
QString locationWithQuery(const QString &path, const QList<std::pair<QString, QString>> &items);

}  // namespace qv
