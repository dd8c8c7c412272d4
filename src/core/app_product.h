#pragma once

#include <QString>

namespace qv {

// The two products built from this code base: the yard ERP and the
// field-collection app for truck drivers.
enum class AppProduct {
    erp,
    coletas,
};

// Reads a product setting: trimmed and lower-cased, "coletas", "coleta" or
// "motorista" give coletas; anything else (empty included) gives erp.
AppProduct productFromSetting(const QString &setting);

// Read-only view of the product this build was made for.
class AppProductConfig {
public:
    static AppProduct current();
    static bool isColetas() { return current() == AppProduct::coletas; }
    static bool isErp() { return current() == AppProduct::erp; }

    // Title given to the toolkit and the main window.
    static QString materialAppTitle() { return materialAppTitleFor(current()); }
    // Value sent as `client_app` with a login.
    static QString clientAppValue() { return clientAppValueFor(current()); }
    // Route of the login screen.
    static QString loginRoute() { return loginRouteFor(current()); }

    static QString materialAppTitleFor(AppProduct product);
    static QString clientAppValueFor(AppProduct product);
    static QString loginRouteFor(AppProduct product);
};

}  // namespace qv
