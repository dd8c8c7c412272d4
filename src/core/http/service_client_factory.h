#pragma once

#include "core/http/http_client.h"
#include "core/http/quarvex_http.h"

#include <chrono>
#include <memory>

namespace qv {

// The one place the clients of the service are built, one named recipe per
// kind of client. Every recipe builds a new, independent client on the
// current service base address (unless a recipe takes its own), and every
// client checks the service's certificate pin through the transport.
class ServiceClientFactory {
public:
    struct Timeouts {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds receive;
    };

    // The main service client (SalesLocalDataSource): connect 12 s, receive 30 s;
    // writes pass the write-confirmation gate first, then `pipeline` (the
    // client's session headers and its answer handling).
    static HttpClient mainClient(std::shared_ptr<HttpInterceptor> pipeline);

    // A client of the service with session headers (profiles, user management,
    // and the clients to come): the gate first, then `session`.
    static HttpClient sessionClient(Timeouts timeouts, std::shared_ptr<HttpInterceptor> session);

    // The organisation clients' (units, unit switch, sharing between units,
    // catalogue shipments): connect 30 s and receive 60 s, no write gate (these
    // writes are the organisation's own and are confirmed on their screens);
    // `session` adds the session headers and the failures' user texts.
    static HttpClient organizacaoClient(std::shared_ptr<HttpInterceptor> session);

    // The login client on one candidate base address (QuarvexHttp::buildClient):
    // connect 30 s and receive 60 s unless given; failures carry user texts.
    static HttpClient loginClient(QString baseUrl, QuarvexHttpOptions options = {});

    // The error reporter's: connect and receive 8 s, no interceptors (the
    // reporter sets its own headers).
    static HttpClient reporterClient();

    // The connectivity diagnostic's ping of the service: connect and receive
    // 8 s, without the session's headers or interceptors.
    static HttpClient pingClient();

    // The company data requests (profile, logo, receipt footer): the service's
    // base address, connect 8 s and receive 15 s, no interceptors (they carry
    // their own session headers). Receipts wait on them before printing.
    static HttpClient companyClient();

    // The public postal-code service: connect 6 s, receive 8 s, no headers.
    static HttpClient postalCodeClient();

    // The public bank-list and company-number service: connect and send 12 s,
    // receive 20 s, JSON accepted, none of the service's headers. A new client
    // for each call.
    static HttpClient publicDataClient();

    // The public internet probes: no base address, 5 s each way, every status
    // below 500 accepted and redirects not followed (a captive portal's 3xx
    // must be seen as such).
    static HttpClient publicProbeClient();

    // The public geocoders and place services of the dumpster map (Nominatim,
    // Photon, the fallback search, Google Places and Geocoding): no base
    // address, none of the service's headers, connect and send 8 s, receive
    // 12 s. Each request brings its own headers and accepted statuses.
    static HttpClient publicGeocoderClient();

    // The map's tile requests: no base address, connect 8 s and receive 15 s,
    // the map component's User-Agent (kMapTileUserAgent) and none of the
    // service's headers; answers kept in a disk cache in `diskCacheDirectory`
    // (empty: none).
    static constexpr const char *kMapTileUserAgent = "QuarvexMapTileView/1.0 (br.com.quarvex.desktop)";
    static HttpClient mapTileClient(QString diskCacheDirectory);
};

}  // namespace qv
