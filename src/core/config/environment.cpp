/*
 * Decides whether the fiscal-document module is on: an override in the root scope wins, then the
 * build's switch text, then the service base address.
 */
#include "core/config/environment.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"

#include "qv_build_config.h"

namespace qv {

namespace {
struct NfeModuleOverride {
    std::optional<bool> enabled;
};
std::optional<bool> &nfeOverride() { return AppScope::root().get<NfeModuleOverride>().enabled; }
}  // namespace

bool Environment::nfeModuleEnabledFor(const QString &setting, const QString &baseUrl) {
    const QString value = setting.trimmed().toLower();
    if (value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("yes")) {
        return true;
    }
    if (value == QLatin1String("false") || value == QLatin1String("0") || value == QLatin1String("no")) {
        return false;
    }
    return baseUrl.contains(QLatin1String(":5443"));
}

bool Environment::nfeModuleEnabled() {
    // Tests whether an override is present, not its value, so a forced false also returns here.
    if (const std::optional<bool> forced = nfeOverride()) {
        return *forced;
    }
    return nfeModuleEnabledFor(QString::fromUtf8(build::kNfeModule), computeApiBaseUrlFrom());
}

void Environment::setNfeModuleOverride(std::optional<bool> enabled) { nfeOverride() = enabled; }

}  // namespace qv
