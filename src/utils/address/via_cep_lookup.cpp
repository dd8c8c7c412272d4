/*
 * Looks up a postal code by asking four public services in turn until one gives a usable address.
 * Each `ask` function builds its own URL, sends it through `getOrNone` and reduces failed
 * requests, unreadable bodies and the service's own "not found" marks to none. That lets
 * `lookupViaCep` simply move on to the next service. The services name their members differently,
 * so each function maps them to the common result itself.
 */
#include "utils/address/via_cep_lookup.h"

#include "core/config/service_endpoints.h"
#include "core/errors/invalid_argument_error.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "utils/address/address_json.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qv {
namespace {

// The first of the members whose text is not empty.
QString firstText(const QJsonObject &body, std::initializer_list<const char *> keys) {
    // The order of the keys is the order of preference: with {"address", "street"}, "street" is
    // read only when "address" gives no text.
    for (const char *key : keys) {
        const QString value = address::memberText(body, key);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

// The body as an object: decoded JSON, or a JSON text the service sent under
// another content type; none otherwise.
std::optional<QJsonObject> bodyObject(const HttpResponse &response) {
    if (response.data.isObject()) {
        return response.data.toObject();
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.rawBody, &error);
    // Valid JSON that is not an object, such as an array, also counts as no body.
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        return doc.object();
    }
    return std::nullopt;
}

// Tells a real address from a successful answer with blank place fields. One of the two is enough,
// so a result may still lack its city or its state.
bool cityOrStatePresent(const QJsonObject &body) {
    return !address::memberText(body, "city").trimmed().isEmpty() || !address::memberText(body, "state").trimmed().isEmpty();
}

HttpClient cepClient() {
    const AddressLookupTimeouts &timeouts = AppScope::root().get<AddressLookupTimeouts>();
    HttpClientOptions options;
    options.connectTimeout = timeouts.cepConnect;
    options.receiveTimeout = timeouts.cepReceive;
    options.headers.set(QStringLiteral("User-Agent"), QStringLiteral("QuarvexApp/1.0 (cep-lookup)"));
    options.headers.set(QStringLiteral("Accept"), QStringLiteral("application/json"));
    // Statuses up to 499 come back as responses instead of errors. `askBrasilApi` depends on this
    // to tell a 404, after which it tries v1, from a failed request, after which it gives up.
    options.validateStatus = [](int status) { return status >= 200 && status <= 499; };
    return HttpClient(std::move(options));
}

// One request; an error (time-out, connection, status of 500 or more) is none.
QCoro::Task<std::optional<HttpResponse>> getOrNone(HttpClient client, QString url) {
    try {
        HttpResponse response = co_await client.get(std::move(url));
        co_return response;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Street and district come from the caller because their member names differ between services;
// `complement` stays empty.
ViaCepResult fromCityAndState(const QString &cep, const QJsonObject &body, const QString &street,
                              const QString &district) {
    ViaCepResult r;
    r.cep = cep;
    r.street = street;
    r.district = district;
    r.city = address::memberText(body, "city").trimmed();
    r.uf = address::memberText(body, "state").trimmed().toUpper();
    return r;
}

QCoro::Task<std::optional<ViaCepResult>> askViaCep(HttpClient client, QString cep) {
    const QString url = postalCodeServiceBaseUrl() + QStringLiteral("/ws/") + cep + QStringLiteral("/json/");
    const std::optional<HttpResponse> response = co_await getOrNone(client, url);
    if (!response || response->statusCode != 200) {
        co_return std::nullopt;
    }
    const std::optional<QJsonObject> body = bodyObject(*response);
    // ViaCEP reports an unknown code with status 200 and an "erro" member, so the status alone
    // does not show that an address was found.
    if (!body || jsonIsTrue(body->value(QStringLiteral("erro")))) {
        co_return std::nullopt;
    }
    ViaCepResult r;
    // The code asked for is stored, not the one in the body, which ViaCEP writes with a hyphen. An
    // empty street or district is accepted, as a town with a single postal code has neither.
    r.cep = cep;
    r.street = address::memberText(*body, "logradouro");
    r.district = address::memberText(*body, "bairro");
    r.city = address::memberText(*body, "localidade");
    r.uf = address::memberText(*body, "uf").toUpper();
    r.complement = address::memberText(*body, "complemento");
    co_return r;
}

QCoro::Task<std::optional<ViaCepResult>> askAwesomeApi(HttpClient client, QString cep) {
    const QString url = awesomeApiCepBaseUrl() + QStringLiteral("/json/") + cep;
    const std::optional<HttpResponse> response = co_await getOrNone(client, url);
    if (!response || response->statusCode != 200) {
        co_return std::nullopt;
    }
    const std::optional<QJsonObject> body = bodyObject(*response);
    if (!body) {
        co_return std::nullopt;
    }
    const QJsonValue status = body->value(QStringLiteral("status"));
    // A refusal can also arrive with HTTP status 200, so the body's own marks are checked: a
    // numeric "status" of 400, a "code" of "invalid" or a true "erro". An answer without city and
    // state is refused too.
    if ((status.isDouble() && status.toDouble() == 400) || address::memberText(*body, "code") == QStringLiteral("invalid") ||
        jsonIsTrue(body->value(QStringLiteral("erro"))) || !cityOrStatePresent(*body)) {
        co_return std::nullopt;
    }
    co_return fromCityAndState(cep, *body, firstText(*body, {"address", "street"}),
                               firstText(*body, {"district", "neighborhood"}));
}

// `body` is an output that may be read only after a true result; on false it can be empty or hold
// an object without city and state.
bool brasilApiUsable(const std::optional<HttpResponse> &response, std::optional<QJsonObject> &body) {
    if (!response || response->statusCode != 200) {
        return false;
    }
    body = bodyObject(*response);
    return body && cityOrStatePresent(*body);
}

QCoro::Task<std::optional<ViaCepResult>> askBrasilApi(HttpClient client, QString cep) {
    const QString base = publicDataServiceBaseUrl();
    const std::optional<HttpResponse> v2 = co_await getOrNone(client, base + QStringLiteral("/api/cep/v2/") + cep);
    if (!v2) {
        co_return std::nullopt;  // a failed v2 request ends this service's turn
    }
    std::optional<QJsonObject> body;
    // Reached with any answered v2 request. A 404, an unreadable body or one without city and
    // state leads to the v1 request, which fills the same `body`.
    if (!brasilApiUsable(v2, body)) {
        const std::optional<HttpResponse> v1 =
            co_await getOrNone(client, base + QStringLiteral("/api/cep/v1/") + cep);
        if (!brasilApiUsable(v1, body)) {
            co_return std::nullopt;
        }
    }
    co_return fromCityAndState(cep, *body, address::memberText(*body, "street"), address::memberText(*body, "neighborhood"));
}

QCoro::Task<std::optional<ViaCepResult>> askApiCep(HttpClient client, QString cep) {
    // This service's path takes the code with its hyphen: "01310100" becomes "01310-100".
    const QString url = apiCepBaseUrl() + QStringLiteral("/file/apicep/") + cep.left(5) + QLatin1Char('-') +
                        cep.mid(5) + QStringLiteral(".json");
    const std::optional<HttpResponse> response = co_await getOrNone(client, url);
    if (!response || response->statusCode != 200) {
        co_return std::nullopt;
    }
    const std::optional<QJsonObject> body = bodyObject(*response);
    if (!body) {
        co_return std::nullopt;
    }
    const QJsonValue ok = body->value(QStringLiteral("ok"));
    const QJsonValue status = body->value(QStringLiteral("status"));
    // Missing members are no refusal. Only an "ok" that is false or a whole-number "status" other
    // than 200 rejects the answer, so a "status" sent as text is ignored.
    if ((ok.isBool() && !ok.toBool()) || (jsonIsIntegerNumber(status) && status.toInteger() != 200) ||
        !cityOrStatePresent(*body)) {
        co_return std::nullopt;
    }
    co_return fromCityAndState(cep, *body, firstText(*body, {"address", "street"}),
                               firstText(*body, {"district", "neighborhood"}));
}

}  // namespace

QCoro::Task<std::optional<ViaCepResult>> lookupViaCep(QString cep) {
    // Punctuation is dropped before counting: "01310-100" gives 8 digits and passes, while
    // "1310-100" gives 7 and throws. Being thrown inside a coroutine, the error reaches the caller
    // when it awaits the task.
    const QString digits = digitsOnly(cep);
    if (digits.size() != 8) {
        throw InvalidArgumentError(QString::fromUtf8(kCepPrecisaOitoDigitos));
    }
    const HttpClient client = cepClient();
    // The services are asked strictly one after the other, so their waits add up. A code that none
    // of them knows can cost five requests, as BrasilAPI may take two.
    std::optional<ViaCepResult> found = co_await askViaCep(client, digits);
    if (found) {
        co_return found;
    }
    found = co_await askAwesomeApi(client, digits);
    if (found) {
        co_return found;
    }
    found = co_await askBrasilApi(client, digits);
    if (found) {
        co_return found;
    }
    found = co_await askApiCep(client, digits);
    // The last service's answer is returned as it is, so none here means that all four gave
    // nothing usable.
    co_return found;
}

}  // namespace qv
