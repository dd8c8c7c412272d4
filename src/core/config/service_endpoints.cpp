/*
 * Works out the address, domain or key that each client of a service should use. The program's own
 * service takes a run-time override first, then a loopback address from the environment, then the
 * build setting; the service domain has no environment step. The public services go through
 * publicEndpoint(), where the environment beats the build default, and map tiles follow a looser
 * rule that accepts an empty value. Nothing is cached here, so a changed override or variable
 * shows at the next call.
 */
#include "core/config/service_endpoints.h"

#include "core/http/http_client.h"
#include "core/state/app_scope.h"

#include <QUrl>

#include "qv_build_config.h"

namespace qv {
namespace {
// What replaces the build settings for this run (tests point them at loopback).
struct EndpointOverrides {
    QString baseUrl;
    QString domain;
};
// The reference leads into the root scope's state, so the setter and the readers share one string;
// empty means that no override is set.
QString &baseOverride() { return AppScope::root().get<EndpointOverrides>().baseUrl; }
QString &domainOverride() { return AppScope::root().get<EndpointOverrides>().domain; }
}  // namespace

QString loopbackApiBaseUrlFromEnvironment() {
    const QString fromEnv = qEnvironmentVariable("QV_API_BASE_URL").trimmed();
    if (fromEnv.isEmpty()) {
        return {};
    }
    // Only a service on this computer: the variable can never send the
    // session's credentials to another host.
    const QUrl url(fromEnv);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !web || !HttpClient::isLoopbackHost(url.host())) {
        return {};
    }
    return fromEnv;
}

QString computeApiBaseUrlFrom() {
    // The override is taken as given; the loopback condition applies to the environment variable
    // alone.
    QString url = baseOverride();
    if (url.isEmpty()) {
        url = loopbackApiBaseUrlFromEnvironment();
    }
    if (url.isEmpty()) {
        url = QString::fromUtf8(build::kApiBaseUrl);
    }
    url = url.trimmed();
    while (url.endsWith(QLatin1Char('/'))) {
        url.chop(1);
    }
    return url;
}

void setApiBaseUrlOverride(const QString &baseUrl) { baseOverride() = baseUrl; }

QString serviceDomain() {
    // Trimming and lower-casing apply to both sources: " Example.ORG " reads as "example.org".
    return (domainOverride().isEmpty() ? QString::fromUtf8(build::kServiceDomain) : domainOverride())
        .trimmed()
        .toLower();
}

void setServiceDomainOverride(const QString &domain) { domainOverride() = domain; }

QString publicEndpoint(const char *settingName, const char *buildDefault) {
    const QString fromEnv = qEnvironmentVariable(settingName).trimmed();
    // A variable that is empty or only blanks counts as not set, so the build default stays in
    // force.
    if (!fromEnv.isEmpty()) {
        return fromEnv;
    }
    return QString::fromUtf8(buildDefault).trimmed();
}

// Used as a complete address, so a final slash is kept, unlike in the base addresses below.
QString internetProbeUrl() { return publicEndpoint("QV_INTERNET_PROBE_URL", build::kInternetProbeUrl); }

QString internetSiteUrl() { return publicEndpoint("QV_INTERNET_SITE_URL", build::kInternetSiteUrl); }

namespace {
// Takes its own copy to shorten; an empty address stays empty.
QString withoutTrailingSlash(QString url) {
    while (url.endsWith(QLatin1Char('/'))) {
        url.chop(1);
    }
    return url;
}
}  // namespace

QString postalCodeServiceBaseUrl() {
    return withoutTrailingSlash(publicEndpoint("QV_VIACEP_BASE_URL", build::kViaCepBaseUrl));
}

QString publicDataServiceBaseUrl() {
    return withoutTrailingSlash(publicEndpoint("QV_BRASILAPI_BASE_URL", build::kBrasilApiBaseUrl));
}

QString awesomeApiCepBaseUrl() {
    return withoutTrailingSlash(publicEndpoint("QV_AWESOMEAPI_CEP_BASE_URL", build::kAwesomeApiCepBaseUrl));
}

QString apiCepBaseUrl() { return withoutTrailingSlash(publicEndpoint("QV_APICEP_BASE_URL", build::kApiCepBaseUrl)); }

QString nominatimBaseUrl() {
    return withoutTrailingSlash(publicEndpoint("QV_NOMINATIM_BASE_URL", build::kNominatimBaseUrl));
}

QString photonBaseUrl() { return withoutTrailingSlash(publicEndpoint("QV_PHOTON_BASE_URL", build::kPhotonBaseUrl)); }

QString googleGeocodingBaseUrl() {
    return withoutTrailingSlash(publicEndpoint("QV_GOOGLE_GEOCODING_BASE_URL", build::kGoogleGeocodingBaseUrl));
}

QString mapsCoBaseUrl() { return withoutTrailingSlash(publicEndpoint("QV_MAPS_CO_BASE_URL", build::kMapsCoBaseUrl)); }

QString googlePlacesBaseUrl() {
    return withoutTrailingSlash(publicEndpoint("QV_GOOGLE_PLACES_BASE_URL", build::kGooglePlacesBaseUrl));
}

namespace {
// A tile template set in the environment wins even when empty: an empty
// template fetches no tile, which a computer without internet access may want.
QString mapTileTemplate(const char *settingName, const char *buildDefault) {
    // Asks for presence rather than content, so a variable of blanks gives an empty template here,
    // where publicEndpoint() would fall back to the build default.
    if (qEnvironmentVariableIsSet(settingName)) {
        return qEnvironmentVariable(settingName).trimmed();
    }
    return QString::fromUtf8(buildDefault).trimmed();
}
}  // namespace

QString mapTilesStandardUrlTemplate() {
    return mapTileTemplate("QV_MAP_TILES_STANDARD_URL", build::kMapTilesStandardUrl);
}

QString mapTilesSatelliteUrlTemplate() {
    return mapTileTemplate("QV_MAP_TILES_SATELLITE_URL", build::kMapTilesSatelliteUrl);
}

// The key is only trimmed: a slash at its end would belong to it.
QString googleGeocodingKey() { return publicEndpoint("QV_GOOGLE_GEOCODING_KEY", build::kGoogleGeocodingKey); }

QString osrmBaseUrl() { return withoutTrailingSlash(publicEndpoint("QV_OSRM_BASE_URL", build::kOsrmBaseUrl)); }

QString googleDirectionsBaseUrl() {
    return withoutTrailingSlash(publicEndpoint("QV_GOOGLE_DIRECTIONS_BASE_URL", build::kGoogleDirectionsBaseUrl));
}

QString mapsWebBaseUrl() { return withoutTrailingSlash(publicEndpoint("QV_MAPS_WEB_BASE_URL", build::kMapsWebBaseUrl)); }

QString messagingShareBaseUrl() {
    return withoutTrailingSlash(publicEndpoint("QV_MESSAGING_SHARE_BASE_URL", build::kMessagingShareBaseUrl));
}

QString geocoderContactEmail() {
    return publicEndpoint("QV_GEOCODER_CONTACT_EMAIL", build::kGeocoderContactEmail);
}

}  // namespace qv
