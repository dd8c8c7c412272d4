// The PDF-report switch of CompanyPreferences.
#include "utils/preferences/company_preferences.h"

#include "core/logging/logger.h"
#include "core/storage/secure_store.h"
#include "utils/preferences/company_preferences_state.h"

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;
using company_state::process;
using company_state::unit;

// The store is read once per tenant state. An absent, blank or unreadable setting counts as on,
// and that result is remembered as well.
bool CompanyPreferences::getShowCompanyDataOnPdfReports() {
    auto &state = unit();
    if (state.showOnPdfReportsLoaded) {
        return state.showOnPdfReports;
    }
    bool value = true;
    try {
        const std::optional<QString> raw = SecureStore::instance().read(scopedStorageKey(kShowOnPdfReportsKey));
        if (raw && !raw->isEmpty()) {
            // Any other non-empty text means off; "Sim" is accepted in any case, "true" only in
            // lower case.
            value = *raw == u"true"_s || *raw == u"1"_s || raw->toLower() == u"sim"_s;
        }
    } catch (...) {
        value = true;
    }
    state.showOnPdfReports = value;
    state.showOnPdfReportsLoaded = true;
    // The notifier is shared by all tenants, so the first read for a tenant has to publish that
    // tenant's value.
    process().showOnPdfReportsNotifier.setState(value);
    return value;
}

void CompanyPreferences::setShowCompanyDataOnPdfReports(bool value) {
    auto &state = unit();
    // Memory and listeners change before the write. If the write fails it is only logged, and the
    // choice holds as long as this state lives.
    state.showOnPdfReports = value;
    state.showOnPdfReportsLoaded = true;
    process().showOnPdfReportsNotifier.setState(value);
    try {
        SecureStore::instance().write(scopedStorageKey(kShowOnPdfReportsKey), value ? u"true"_s : u"false"_s);
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao salvar preferencia PDF relatorio: "_s +
                   describeException(std::current_exception()));
    }
}

Notifier<bool> &CompanyPreferences::showCompanyOnPdfReportsNotifier() { return process().showOnPdfReportsNotifier; }

}  // namespace qv
