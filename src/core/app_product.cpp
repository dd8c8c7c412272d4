/*
 * Picks the product from an override in the state container's root or else the build setting, and
 * maps a product to its login values.
 */
#include "core/app_product.h"

#include "core/state/app_scope.h"

#include "qv_build_config.h"

namespace qv {

namespace {

struct ProductOverride {
    std::optional<AppProduct> product;
};

}  // namespace

AppProduct AppProductConfig::current() {
    static const AppProduct built = productFromSetting(QString::fromUtf8(build::kProduct));
    // Looked up on every call, while the build setting is parsed once, so a changed override
    // counts from the next call.
    if (const ProductOverride *set = AppScope::root().find<ProductOverride>(); set && set->product) {
        return *set->product;
    }
    return built;
}

void AppProductConfig::setOverride(std::optional<AppProduct> product) {
    // An empty optional makes current() fall back to the build's product.
    AppScope::root().get<ProductOverride>().product = product;
}

QString AppProductConfig::clientAppValueFor(AppProduct product) {
    return product == AppProduct::coletas ? QStringLiteral("coletas") : QStringLiteral("erp");
}

QString AppProductConfig::loginRouteFor(AppProduct product) {
    return product == AppProduct::coletas ? QStringLiteral("/coletas/login") : QStringLiteral("/login");
}

}  // namespace qv
