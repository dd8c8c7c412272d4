#include "core/config/environment.h"

#include "core/config/service_endpoints.h"

#include "qv_build_config.h"

namespace qv {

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
    return nfeModuleEnabledFor(QString::fromUtf8(build::kNfeModule), computeApiBaseUrlFrom());
}

}  // namespace qv
