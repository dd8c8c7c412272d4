#pragma once

#include <QString>

namespace qv {

// The service base address of this build (scheme, host and port, no trailing
// slash). Tests point every client at a fake service with setApiBaseUrlOverride;
// a run of the program against a service on this computer sets
// QV_API_BASE_URL, which is honoured only for a loopback host.
QString computeApiBaseUrlFrom();
// QV_API_BASE_URL when it names an http(s) address on a loopback host, else "".
QString loopbackApiBaseUrlFromEnvironment();
void setApiBaseUrlOverride(const QString &baseUrl);  // empty restores the build setting

// The service domain whose hosts need the certificate pin (build setting;
// tests may override it).
QString serviceDomain();
void setServiceDomainOverride(const QString &domain);

// A public address left to the implementer: the build setting, unless an
// environment variable of the same name is set (so the application can run
// against stand-ins on 127.0.0.1).
QString publicEndpoint(const char *settingName, const char *buildDefault);

// The public 204 endpoint and web site of the internet probe.
QString internetProbeUrl();
QString internetSiteUrl();

// The public postal-code service (ViaCEP) the company settings ask.
QString postalCodeServiceBaseUrl();

// The public bank-list and company-number service (BrasilAPI) the payee forms ask.
QString publicDataServiceBaseUrl();

// The other public postal-code services of the address forms' postal-code
// lookup (asked after ViaCEP; BrasilAPI is publicDataServiceBaseUrl).
QString awesomeApiCepBaseUrl();
QString apiCepBaseUrl();

// The public geocoders of the free-text address search and the region hint.
QString nominatimBaseUrl();
QString photonBaseUrl();
QString googleGeocodingBaseUrl();
// Empty unless a key was configured: without one Google is never asked.
QString googleGeocodingKey();
// The fallback public geocoder of the map's address search (a Nominatim-style
// "/search"), and Google Places (suggestions and place details), which is asked
// only while googleGeocodingKey() is not empty.
QString mapsCoBaseUrl();
QString googlePlacesBaseUrl();
// The templates of the map's tiles: an http(s) or file: address with {s}, {z},
// {x} and {y}. An empty template fetches no tile (the map draws its pins alone);
// the environment variable of the same name, even set empty, wins.
QString mapTilesStandardUrlTemplate();
QString mapTilesSatelliteUrlTemplate();
// The dumpster map's routes and shares: the driving-route service (OSRM), Google
// Directions (asked only while googleGeocodingKey() is not empty), the web maps
// page that takes a route's navigation (its "/maps/dir/" links) and the
// messaging share link of a location.
QString osrmBaseUrl();
QString googleDirectionsBaseUrl();
QString mapsWebBaseUrl();
QString messagingShareBaseUrl();
// The support contact the geocoders' usage policies ask for in the User-Agent.
QString geocoderContactEmail();

}  // namespace qv
