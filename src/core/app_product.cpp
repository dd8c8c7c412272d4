#include "core/app_product.h"

#include "qv_build_config.h"

namespace qv {

AppProduct productFromSetting(const QString &setting) {
    const QString value = setting.trimmed().toLower();
    if (value == QLatin1String("coletas") || value == QLatin1String("coleta") ||
        value == QLatin1String("motorista")) {
        return AppProduct::coletas;
    }
    return AppProduct::erp;
}

AppProduct AppProductConfig::current() {
    static const AppProduct product = productFromSetting(QString::fromUtf8(build::kProduct));
    return product;
}

QString AppProductConfig::materialAppTitleFor(AppProduct product) {
    return product == AppProduct::coletas ? QStringLiteral("Quarvex Coletas")
                                          : QStringLiteral("Quarvex Desktop");
}

QString AppProductConfig::clientAppValueFor(AppProduct product) {
    return product == AppProduct::coletas ? QStringLiteral("coletas") : QStringLiteral("erp");
}

QString AppProductConfig::loginRouteFor(AppProduct product) {
    return product == AppProduct::coletas ? QStringLiteral("/coletas/login") : QStringLiteral("/login");
}

}  // namespace qv
