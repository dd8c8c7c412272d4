/*
 * Gathers the receipt's details that do not come from the sale's lines. fetchCouponExtras reads
 * the stored order and hands its header to couponExtrasFromHeader; a missing order or an error
 * ends in empty extras, so a receipt is not held up by a failed read. The other functions pick a
 * code, a logo path or an operator name from what they are given, without asking the service.
 */
#include "presentation/features/sales/controller/sales_coupon_extras.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "domain/entities/coupon_company_style.h"
#include "domain/entities/order_detail.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"

#include <exception>

namespace qv {
namespace {

const QString kExtrasErrorPrefix = QStringLiteral("SalesShellScreen: erro ao recuperar dados do pedido: ");

// The array order is the priority: with "authenticationCode" blank and "auth_code" set to "X1",
// the loop passes over the first and takes "X1".
const char *const kAuthenticationCodeKeys[] = {"authenticationCode", "authentication_code", "authCode",
                                               "auth_code",          "codigoAutenticacao",  "codigo_autenticacao"};
const char *const kCounterpartyKeys[] = {"clientName", "supplier", "partner"};

void reportExtrasFailure(const QString &error) {
    debugPrint(kExtrasErrorPrefix + error);
}

}  // namespace

CouponExtras couponExtrasFromHeader(const QVariantMap &header) {
    CouponExtras extras;
    for (const char *key : kAuthenticationCodeKeys) {
        const QString text = header.value(QLatin1String(key)).toString().trimmed();
        if (!text.isEmpty()) {
            extras.authenticationCode = text;
            break;
        }
    }
    for (const char *key : kCounterpartyKeys) {
        const auto it = header.constFind(QLatin1String(key));
        if (it == header.constEnd() || !it->isValid() || it->isNull()) {
            continue;
        }
        const QString text = it->toString().trimmed();
        if (!text.isEmpty()) {
            extras.counterpartyName = text;
        }
        // Outside the if, so a blank name ends the search too: "clientName" of spaces with
        // "supplier" filled gives no name, while a null "clientName" moves on to "supplier".
        break;
    }
    return extras;
}

QCoro::Task<CouponExtras> fetchCouponExtras(SalesLocalDataSource dataSource, qint64 orderNumber) {
    try {
        auto reading = dataSource.fetchOrder(QString::number(orderNumber));
        const std::optional<OrderDetail> order = co_await std::move(reading);
        if (!order) {
            co_return CouponExtras{};
        }
        co_return couponExtrasFromHeader(order->header);
    } catch (const std::exception &e) {
        reportExtrasFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        reportExtrasFailure(QStringLiteral("erro desconhecido"));
    }
    // Reached just after a logged failure; the other paths return inside the try.
    co_return CouponExtras{};
}

QString ensureAuthenticationCode(const std::optional<QString> &code, qint64 orderNumber) {
    // Number 42 with code "AB" gives "42"; number 0 with " AB " gives "AB".
    if (orderNumber > 0) {
        return QString::number(orderNumber);
    }
    return code ? code->trimmed() : QString();
}

std::optional<QString> resolveCouponLogoPath(const CouponCompanyStyle &style) {
    const QString path = style.logoPath.value_or(QString()).trimmed();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> resolveCouponOperatorName(AppScope &scope) {
    const std::optional<UserAccount> &user = scope.get<AuthController>().state().user;
    if (!user) {
        return std::nullopt;
    }
    // A missing full name and one of spaces both become empty here and fall through to the display
    // name.
    const QString fullName = user->fullName.value_or(QString()).trimmed();
    if (!fullName.isEmpty()) {
        return fullName;
    }
    const QString display = user->displayName().trimmed();
    if (!display.isEmpty()) {
        return display;
    }
    return std::nullopt;
}

}  // namespace qv
