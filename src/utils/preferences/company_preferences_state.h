#pragma once

// The in-memory state of CompanyPreferences, shared by its source files.

#include "core/http/http_request.h"
#include "core/http/http_response.h"
#include "core/state/notifier.h"
#include "core/state/scope_lifetime.h"
#include "domain/entities/company_profile.h"
#include "domain/entities/coupon_company_style.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace qv::company_state {

// What serves every tenant of this run: the receipt style (one per computer)
// and the notifiers the screens listen to.
struct CompanyProcessState {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::process;

    Notifier<CompanyProfile> profileNotifier;
    Notifier<CouponCompanyStyle> styleNotifier;
    Notifier<CompanyHeaderFieldSet> headerFieldsNotifier{defaultCompanyHeaderFields()};
    Notifier<bool> showOnPdfReportsNotifier{true};

    CouponCompanyStyle style;
    bool styleLoaded = false;

    std::function<std::optional<QByteArray>(const QString &asset)> assetLoader;
};

// What belongs to one tenant (unit): an entry of the session, so a logout and
// a unit switch drop it, and dropped as well whenever the stored client code
// is no longer the one it was read for.
struct CompanyUnitState {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    // The trimmed client code this state belongs to (none without one).
    std::optional<QString> code;
    bool codeKnown = false;

    CompanyProfile profile;
    bool profileLoaded = false;

    CompanyHeaderFieldSet headerFields = defaultCompanyHeaderFields();
    bool headerFieldsLoaded = false;

    std::optional<QByteArray> logo;
    bool logoLoaded = false;
    std::optional<QDateTime> lastLogoFetch;

    bool showOnPdfReports = true;
    bool showOnPdfReportsLoaded = false;
};

CompanyProcessState &process();
// The state of the current client code's tenant (a fresh one after a change).
CompanyUnitState &unit();

// The current tenant's state kept alive across a suspension, and whether it
// is still the current one afterwards: an answer for a tenant or session that
// was left meanwhile must not land in the next one's cache.
using UnitHandle = std::shared_ptr<CompanyUnitState>;
UnitHandle holdUnit();
bool isCurrent(const UnitHandle &held);
// Forgets the current tenant's state; the next read starts afresh.
void dropUnit();

// The trimmed client code, none when blank or unreadable.
std::optional<QString> currentCodigoCliente();

// Sends one company request: a new company client, the session headers and
// the client-code query parameters added to the request's own.
QCoro::Task<HttpResponse> sendCompanyRequest(HttpRequest request);

}  // namespace qv::company_state
