#include "utils/preferences/coupon_preferences.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <exception>

namespace qv {

namespace {

// The footer belongs to the tenant of the session.
struct CouponFooterCache {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    std::optional<QString> footer;
};

CouponFooterCache &couponFooterCache() { return AppScope::root().get<CouponFooterCache>(); }

}  // namespace

QString CouponPreferences::customFooterKey() {
    // The tenant's key as the company data scope theirs.
    return CompanyPreferences::scopedStorageKey(kCustomFooterMessageKey);
}

QCoro::Task<> CouponPreferences::syncFooterFromTenant(QString message) {
    try {
        const QString text = message.trimmed();
        const QString key = customFooterKey();
        couponFooterCache().footer = text;
        if (text.isEmpty()) {
            co_await LocalAppConfigStore::deleteKey(key);
        } else {
            co_await LocalAppConfigStore::writeString(key, text);
        }
    } catch (...) {
        debugPrint(QStringLiteral("CouponPreferences: erro ao sincronizar rodape do cupom: ") +
                   describeException(std::current_exception()));
    }
}

std::optional<QString> CouponPreferences::cachedCustomFooter() { return couponFooterCache().footer; }

}  // namespace qv
