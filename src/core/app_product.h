#pragma once

#include <QString>

#include <optional>

namespace qv {

// The two products built from this code base: the yard ERP and the
// field-collection app for truck drivers.
enum class AppProduct {
    erp,
    coletas,
};

// Reads a product setting: trimmed and lower-cased, "coletas", "coleta" or
// "motorista" give coletas; anything else (empty included) gives erp.
// Inline, as the title below: the start program names its window before the
// rest of the program is loaded.
inline AppProduct productFromSetting(const QString &setting) {
    const QString value = setting.trimmed().toLower();
    if (value == QLatin1String("coletas") || value == QLatin1String("coleta") ||
        value == QLatin1String("motorista")) {
        return AppProduct::coletas;
    }
    return AppProduct::erp;
}

// Read-only view of the product this build was made for.
class AppProductConfig {
public:
    // The build's product, unless a test put another in its place.
    static AppProduct current();
    // Tests: runs the program as `product` (none restores the build setting).
    // Kept in the state container's root, so resetting it restores the build's.
    static void setOverride(std::optional<AppProduct> product);
    static bool isColetas() { return current() == AppProduct::coletas; }
    static bool isErp() { return current() == AppProduct::erp; }

    // Title given to the toolkit and the main window.
    static QString materialAppTitle() { return materialAppTitleFor(current()); }
    // Value sent as `client_app` with a login.
    static QString clientAppValue() { return clientAppValueFor(current()); }
    // Route of the login screen.
    static QString loginRoute() { return loginRouteFor(current()); }

    static QString materialAppTitleFor(AppProduct product) {
        return product == AppProduct::coletas ? QStringLiteral("Quarvex Coletas") : QStringLiteral("Quarvex Desktop");
    }
    static QString clientAppValueFor(AppProduct product);
    static QString loginRouteFor(AppProduct product);
};

}  // namespace qv
