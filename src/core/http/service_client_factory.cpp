/*
 * Builds each kind of client from a fresh set of options, so changing one client's options leaves
 * the others alone. Recipes for the service share one helper for the base address and time-outs,
 * and some then attach interceptors, whose order of attachment is the order in which request
 * handlers run. The public recipes fill in their options themselves.
 */
#include "core/http/service_client_factory.h"

#include "core/config/service_endpoints.h"
#include "core/write_confirmation/write_confirmation_gate.h"

using namespace std::chrono_literals;

namespace qv {
namespace {

// The base address is asked for on each call, so clients built at different times may hold
// different ones.
HttpClient serviceClient(ServiceClientFactory::Timeouts timeouts) {
    HttpClientOptions options;
    options.baseUrl = computeApiBaseUrlFrom();
    options.connectTimeout = timeouts.connect;
    // The send time-out stays zero, meaning no limit, and the overall deadline falls back to four
    // times the receive time-out: 30 s here allows 120 s for an exchange.
    options.receiveTimeout = timeouts.receive;
    return HttpClient(std::move(options));
}

}  // namespace

HttpClient ServiceClientFactory::mainClient(std::shared_ptr<HttpInterceptor> pipeline) {
    // Going through sessionClient gives this client the gate and the handler order kept there.
    return sessionClient({.connect = 12s, .receive = 30s}, std::move(pipeline));
}

HttpClient ServiceClientFactory::sessionClient(Timeouts timeouts, std::shared_ptr<HttpInterceptor> session) {
    HttpClient client = serviceClient(timeouts);
    // The gate goes first, so a refused confirmation never reaches the session handler.
    WriteConfirmationGate::attachTo(client);
    // A null session is allowed and leaves a client with the gate alone.
    if (session) {
        client.addInterceptor(std::move(session));
    }
    return client;
}

HttpClient ServiceClientFactory::organizacaoClient(std::shared_ptr<HttpInterceptor> session) {
    HttpClient client = serviceClient({.connect = 30s, .receive = 60s});
    // Without a session this client has no interceptors at all.
    if (session) {
        client.addInterceptor(std::move(session));
    }
    return client;
}

HttpClient ServiceClientFactory::loginClient(QString baseUrl, QuarvexHttpOptions options) {
    return QuarvexHttp::buildClient(std::move(baseUrl), options);
}

HttpClient ServiceClientFactory::reporterClient() { return serviceClient({.connect = 8s, .receive = 8s}); }

HttpClient ServiceClientFactory::pingClient() { return serviceClient({.connect = 8s, .receive = 8s}); }

HttpClient ServiceClientFactory::companyClient() { return serviceClient({.connect = 8s, .receive = 15s}); }

HttpClient ServiceClientFactory::postalCodeClient() {
    HttpClientOptions options;
    options.baseUrl = postalCodeServiceBaseUrl();
    options.connectTimeout = 6s;
    options.receiveTimeout = 8s;
    return HttpClient(std::move(options));
}

HttpClient ServiceClientFactory::publicDataClient() {
    HttpClientOptions options;
    options.baseUrl = publicDataServiceBaseUrl();
    options.connectTimeout = 12s;
    // With a send time-out set, an upload's default deadline counts both: four times 12 s plus 20
    // s, or 128 s. Other requests get 80 s.
    options.sendTimeout = 12s;
    options.receiveTimeout = 20s;
    options.headers.set(QStringLiteral("accept"), QStringLiteral("application/json"));
    return HttpClient(std::move(options));
}

HttpClient ServiceClientFactory::publicProbeClient() {
    HttpClientOptions options;
    // No base address is set here, so each request must carry an absolute one; a relative path
    // would give an address without a host.
    options.connectTimeout = 5s;
    options.receiveTimeout = 5s;
    // Replaces the default range of 200 to 299: a 302 or 404 comes back as an answer, while a 500
    // is a failure.
    options.validateStatus = [](int status) { return status < 500; };
    options.followRedirects = false;
    return HttpClient(std::move(options));
}

HttpClient ServiceClientFactory::publicGeocoderClient() {
    HttpClientOptions options;
    options.connectTimeout = 8s;
    options.sendTimeout = 8s;
    options.receiveTimeout = 12s;
    return HttpClient(std::move(options));
}

HttpClient ServiceClientFactory::mapTileClient(QString diskCacheDirectory) {
    HttpClientOptions options;
    options.connectTimeout = 8s;
    options.receiveTimeout = 15s;
    options.headers.set(QStringLiteral("User-Agent"), QString::fromLatin1(kMapTileUserAgent));
    // The size limit stays zero, so a cache in this folder may grow to the default 100 MB.
    options.diskCacheDirectory = std::move(diskCacheDirectory);
    return HttpClient(std::move(options));
}

}  // namespace qv
