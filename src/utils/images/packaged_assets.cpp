#include "utils/images/packaged_assets.h"

#include <QFile>

// A static library's resources are registered by hand, outside any namespace.
static void registerPackagedAssets() { Q_INIT_RESOURCE(app_assets); }

namespace qv {

void ensurePackagedAssets() {
    static const bool registered = [] {
        registerPackagedAssets();
        return true;
    }();
    (void)registered;
}

std::optional<QByteArray> readPackagedResource(const QString &resourcePath) {
    ensurePackagedAssets();
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace qv
