#pragma once

// The in-memory state of CompanyPreferences, shared by its source files.

#include "core/http/http_request.h"
#include "core/http/http_response.h"
#include "core/state/notifier.h"
#include "domain/entities/company_profile.h"
#include "domain/entities/coupon_company_style.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv::company_state {

// What serves every tenant of this run: the receipt style (one per computer)
// and the notifiers the screens listen to.
struct CompanyProcessState {
    Notifier<CompanyProfile> profileNotifier;
    Notifier<CouponCompanyStyle> styleNotifier;
    Notifier<CompanyHeaderFieldSet> headerFieldsNotifier{defaultCompanyHeaderFields()};
    Notifier<bool> showOnPdfReportsNotifier{true};

    CouponCompanyStyle style;
    bool styleLoaded = false;

    std::function<std::optional<QByteArray>(const QString &asset)> assetLoader;
};

// What belongs to the tenant (unit) of the session: dropped by a unit switch.
struct CompanyUnitState {
    CompanyProfile profile;
    bool profileLoaded = false;
    // The trimmed client code the profile was loaded for; none before that or
    // without a client code.
    std::optional<QString> profileCode;

    CompanyHeaderFieldSet headerFields = defaultCompanyHeaderFields();
    bool headerFieldsLoaded = false;

    std::optional<QByteArray> logo;
    bool logoLoaded = false;
    std::optional<QDateTime> lastLogoFetch;

    bool showOnPdfReports = true;
    bool showOnPdfReportsLoaded = false;
};

CompanyProcessState &process();
CompanyUnitState &unit();

// The trimmed client code, none when blank or unreadable.
std::optional<QString> currentCodigoCliente();

// Sends one company request: a new company client, the session headers and
// the client-code query parameters added to the request's own.
QCoro::Task<HttpResponse> sendCompanyRequest(HttpRequest request);

}  // namespace qv::company_state
