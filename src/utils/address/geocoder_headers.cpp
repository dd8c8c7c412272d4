/*
 * Asks for the contact address on each call, and takes the User-Agent header from the same
 * function that other callers can use alone.
 */
#include "utils/address/geocoder_headers.h"

#include "core/config/service_endpoints.h"

namespace qv::address {

QString geocoderUserAgent() { return QStringLiteral("QuarvexApp/2.0 (") + geocoderContactEmail() + QLatin1Char(')'); }

HttpHeaders geocoderHeaders() {
    HttpHeaders headers;
    headers.set(QStringLiteral("Accept-Language"), QStringLiteral("pt-BR"));
    headers.set(QStringLiteral("User-Agent"), geocoderUserAgent());
    return headers;
}

}  // namespace qv::address
