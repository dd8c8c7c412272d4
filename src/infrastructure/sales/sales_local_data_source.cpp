/*
 * Puts session credentials and idempotency keys on outgoing requests, tracks connection failures
 * for the whole process, and turns failed answers into retries, hook calls and sanitised errors. A
 * request passes through SessionInterceptor::onRequest, and its outcome returns through onResponse
 * or onError, which leave the classification to the static functions further down. The failure
 * counters and hooks belong to the application scope and are shared by all instances, while token,
 * machine id and client code sit in an InstanceState held jointly by the interceptor and the data
 * source. The remaining functions are helpers that read JSON values, format dates, complete
 * addresses and extract error texts.
 */
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/http/service_client_factory.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "core/utils/user_facing_error.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/api/service_session_headers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace qv {


namespace {

// Shared by every client instance: one entry of the application scope each.
ServiceConnectionState &processConnectionState() { return AppScope::root().get<ServiceConnectionState>(); }
// Callers copy a hook, or the whole set, before calling it, so a hook that replaces itself during
// the call does not destroy the function still running.
ServiceClientHooks &hooks() { return AppScope::root().get<ServiceClientHooks>(); }

// A missing port counts as the scheme's default, so an https address without a port equals the
// same host with 443. Host and scheme compare without regard to case.
bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// The ping path must match exactly; the others match as prefixes, so "/api/app/version/x" is
// exempt too but "/api/ping/x" is not.
bool isExemptFromSessionCheck(const QString &path) {
    if (path == QLatin1String("/api/ping")) {
        return true;
    }
    for (const char *prefix : {"/api/app/version", "/api/app/update-check", "/api/app/update_notes",
                               "/api/app/download", "/api/app/update-download/latest"}) {
        if (path.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}

QString causeText(const std::exception_ptr &cause) { return describeException(cause); }

// An exception_ptr can only be examined by rethrowing it, and rethrowing a null one is undefined
// behaviour, hence the check first.
bool causeIsSocketError(const std::exception_ptr &cause) {
    if (!cause) {
        return false;
    }
    try {
        std::rethrow_exception(cause);
    } catch (const SocketError &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The session, machine, signature and idempotency headers of every request, and
// what happens to its answers (counting, retry without bearer, hooks, reports).
class SessionInterceptor final : public HttpInterceptor {
public:
    explicit SessionInterceptor(std::shared_ptr<SalesLocalDataSource::InstanceState> state)
        : m_state(std::move(state)) {}

    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        std::exception_ptr error;
        try {
            // Authentication runs first: a request refused for lack of a session leaves here
            // without an idempotency key.
            co_await attachAuth(request);
            addIdempotencyKey(request);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            // Straight to the caller: not counted, not reported, not sanitised.
            co_return InterceptorStep::reject(
                ApiFailure(ApiFailureKind::unknown, request, describeException(error), std::nullopt, error));
        }
        co_return InterceptorStep::next(std::move(request));
    }

    // An answer that arrives here proves the connection works, so the counting starts over. The
    // recovery hook runs only if an alert went out since the last recovery. The times of the last
    // soft and hard alerts stay, so their quiet periods outlast a recovery.
    QCoro::Task<InterceptorStep> onResponse(HttpResponse response, HttpClient) override {
        auto &s = processConnectionState();
        s.failures = 0;
        s.nonSoftFailures = 0;
        s.windowStart.reset();
        if (s.lastAlert) {
            s.lastAlert.reset();
            if (const auto recovered = hooks().onConnectionRecovered) {
                recovered();
            }
        }
        co_return InterceptorStep::next(std::move(response));
    }

    QCoro::Task<InterceptorStep> onError(ApiFailure failure, HttpClient client) override {
        if (SalesLocalDataSource::isConnectionError(failure)) {
            SalesLocalDataSource::registerConnectionFailure(failure);
        } else {
            // A failure of another kind ends the run of connection failures, but lastAlert is
            // kept: the recovery hook waits for a response that reaches onResponse.
            auto &s = processConnectionState();
            s.failures = 0;
            s.nonSoftFailures = 0;
            s.windowStart.reset();
        }

        const int status = failure.statusCode();
        if (status == 401 || status == 403) {
            const HttpRequest &sent = failure.request;
            // Only a request that carried both the bearer and the API key is worth repeating
            // without the bearer. The retry passes through this interceptor again, and the
            // retriedWithoutBearer flag is what stops a second refusal from starting another
            // retry.
            if (sent.headers.contains(QStringLiteral("Authorization")) &&
                sent.headers.contains(QStringLiteral("X-API-KEY")) &&
                !sent.extraFlag(extras::retriedWithoutBearer)) {
                HttpRequest retry = sent;
                retry.headers.remove(QStringLiteral("Authorization"));
                retry.extras.insert(extras::retriedWithoutBearer, true);
                // Removing the header is not enough, because attachAuth runs again for the retry
                // and would put the bearer back without this flag.
                retry.extras.insert(extras::skipAuthorizationBearer, true);
                std::optional<HttpResponse> retried;
                try {
                    retried = co_await client.fetch(retry);
                } catch (...) {
                    // The retry's own failure went through this handler already.
                }
                // A successful retry replaces the failure, so neither the unauthorized hook nor
                // the reporter hears of the first refusal. Otherwise the original failure, not the
                // retry's, continues below.
                if (retried) {
                    co_return InterceptorStep::resolve(std::move(*retried));
                }
            }
            const auto unauthorized = hooks().onUnauthorized;
            if (SalesLocalDataSource::shouldNotifyUnauthorized(failure) && unauthorized) {
                unauthorized();
            }
        }

        const auto reporter = hooks().apiErrorReporter;
        if (SalesLocalDataSource::shouldReportApiError(failure) && reporter) {
            // An exception from the reporter is dropped so that it cannot take the place of the
            // failure the caller is waiting for. The reporter receives the failure as it came; the
            // caller gets the sanitised one.
            try {
                reporter(failure);
            } catch (...) {
            }
        }
        co_return InterceptorStep::next(sanitizeHttpException(failure));
    }

private:
    QCoro::Task<> attachAuth(HttpRequest &request) {
        // The local shared pointer keeps the state alive while the coroutine is suspended below.
        auto state = m_state;
        // The machine id is kept once found; while there is none, each request asks again.
        if (!state->machineId) {
            state->machineId = co_await service_session::machineIdOrNone();
        }
        // Token and client code are read anew for each request, so a login or logout takes effect
        // with the next one.
        state->sessionToken = service_session::loadToken();
        state->codigoCliente = service_session::loadCodigoCliente();

        const QUrl base(request.baseUrl);
        // Session headers go only to the service's own origin. A relative path resolves to the
        // base address and qualifies; an absolute address qualifies only with the same scheme,
        // host and port.
        const bool toService = !request.isAbsolute() || sameOrigin(request.url(), base);
        if (toService) {
            // The retry after a refused bearer goes with the session token alone.
            const service_session::HeaderOptions headers{
                .bearer = !request.extraFlag(extras::skipAuthorizationBearer),
                .sessionTokenHeader = true,
                .signWithApiKey = true,
            };
            service_session::attach(request,
                                    {.token = state->sessionToken, .machineId = state->machineId},
                                    headers);
        }

        // This check must follow the attaching above, since it looks for the headers that step may
        // have set. An absolute address does not begin with "/api/" and so passes unchecked.
        const QString path = request.path;
        if (path.startsWith(QLatin1String("/api/")) && !isExemptFromSessionCheck(path) &&
            !request.headers.contains(QStringLiteral("Authorization")) &&
            !request.headers.contains(QStringLiteral("X-Session-Token"))) {
            if (const auto unauthorized = hooks().onUnauthorized) {
                // The hook's own exception is swallowed so that the StateError below is still the
                // one thrown; onRequest turns it into a rejection and the request is not sent.
                try {
                    unauthorized();
                } catch (...) {
                }
            }
            throw StateError(QStringLiteral("Session token required for ") + path);
        }
    }

    // Applies to POST alone. A key given in the extras wins; an absent, null or empty one counts
    // as not given, and a new key is then created only for paths that need it. A key of another
    // type, such as a number, throws and so rejects the request.
    static void addIdempotencyKey(HttpRequest &request) {
        if (request.method.toUpper() != QLatin1String("POST")) {
            return;
        }
        QString key;
        if (request.extras.contains(extras::idempotencyKey)) {
            const QVariant given = request.extras.value(extras::idempotencyKey);
            if (given.isValid() && !given.isNull()) {
                if (given.typeId() != QMetaType::QString) {
                    throw StateError(QStringLiteral("idempotencyKey must be a text"));
                }
                key = given.toString();
            }
        }
        // A key the caller stored with its record goes out on any creating
        // request; the others get one only where a repeat must be recognised.
        if (key.isEmpty() && !IdempotencyKey::pathNeedsIdempotency(request.path)) {
            return;
        }
        if (key.isEmpty()) {
            key = IdempotencyKey::create();
        }
        // Storing the key in the extras as well lets a repeat reuse it. If a POST goes out with a
        // created key "k1" and is refused with 401, the retry built in onError copies the extras,
        // finds "k1" here and sends the same key.
        request.extras.insert(extras::idempotencyKey, key);
        request.headers.set(QStringLiteral("Idempotency-Key"), key);
    }

    std::shared_ptr<SalesLocalDataSource::InstanceState> m_state;
};

}  // namespace

// The interceptor receives the same state object that the accessors below read, so they show what
// attachAuth loaded last.
SalesLocalDataSource::SalesLocalDataSource() : m_impl(std::make_shared<Impl>()) {
    m_impl->client = ServiceClientFactory::mainClient(std::make_shared<SessionInterceptor>(m_impl->state));
}

SalesLocalDataSource::~SalesLocalDataSource() = default;
// Copies share one Impl, and with it the HTTP client and the session state; copying does not open
// a separate session.
SalesLocalDataSource::SalesLocalDataSource(const SalesLocalDataSource &) = default;
SalesLocalDataSource &SalesLocalDataSource::operator=(const SalesLocalDataSource &) = default;

HttpClient &SalesLocalDataSource::client() const { return m_impl->client; }

// These three return the values of the latest attachAuth run, which can lag behind the stored
// session until another request goes out.
std::optional<QString> SalesLocalDataSource::sessionToken() const { return m_impl->state->sessionToken; }
std::optional<QString> SalesLocalDataSource::machineId() const { return m_impl->state->machineId; }
std::optional<QString> SalesLocalDataSource::codigoCliente() const { return m_impl->state->codigoCliente; }

HttpRequest SalesLocalDataSource::buildRequest(QString method, QString path) {
    return buildRequest(std::move(method), std::move(path), HttpBody{});
}

// An extra in the options overwrites one of the same name already on the request, while a timeout
// left unset keeps the request's own.
HttpRequest SalesLocalDataSource::buildRequest(QString method, QString path, HttpBody body,
                                               const std::optional<RequestOptions> &options) {
    HttpRequest r = HttpClient::request(std::move(method), std::move(path), std::move(body));
    if (options) {
        for (auto it = options->extras.cbegin(); it != options->extras.cend(); ++it) {
            r.extras.insert(it.key(), it.value());
        }
        if (options->receiveTimeout) {
            r.receiveTimeout = options->receiveTimeout;
        }
        if (options->sendTimeout) {
            r.sendTimeout = options->sendTimeout;
        }
    }
    return r;
}

// --- value helpers ---

QString SalesLocalDataSource::stringValue(const QJsonValue &value) {
    return jsonText(value, {.trim = true});
}

// Zero stands for whatever cannot be read, including null, booleans and objects. Texts must be
// whole integers after trimming: " 42 " gives 42, "12.5" gives 0.
qint64 SalesLocalDataSource::parseInt(const QJsonValue &value) {
    if (value.isDouble()) {
        // An integer is taken through the variant to keep its digits: 9007199254740993 would
        // become 9007199254740992 as a double. Other numbers go through the truncation below.
        const QVariant v = value.toVariant();
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            return v.toLongLong();
        }
        return truncatedInteger(value.toDouble()).value_or(0);
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

double SalesLocalDataSource::parseDouble(const QJsonValue &value) {
    // One reader of numbers written as text for the whole client: "12.5"
    // is twelve and a half, not a hundred and twenty-five.
    return parseJsonDouble(value);
}

// Only positive numbers count as a value: "7" gives 7, while 0, -3 and "abc" all give none.
// Callers therefore cannot tell a zero from a missing value.
std::optional<qint64> SalesLocalDataSource::parseNullableInt(const QJsonValue &value) {
    if (value.isNull() || value.isUndefined()) {
        return std::nullopt;
    }
    const qint64 n = parseInt(value);
    if (n > 0) {
        return n;
    }
    return std::nullopt;
}

// Zero padding to fixed widths gives 5 March 2024 as "2024-03-05", whatever the locale.
QString SalesLocalDataSource::formatSqlDate(const QDate &date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Uses the date and time as the value holds them, without converting the time zone, and drops the
// milliseconds: 09:05:07.900 ends in "09:05:07".
QString SalesLocalDataSource::formatSqlDateTime(const QDateTime &dateTime) {
    const QTime t = dateTime.time();
    return formatSqlDate(dateTime.date()) + QStringLiteral(" %1:%2:%3")
                                                .arg(t.hour(), 2, 10, QLatin1Char('0'))
                                                .arg(t.minute(), 2, 10, QLatin1Char('0'))
                                                .arg(t.second(), 2, 10, QLatin1Char('0'));
}

// Accepts either a bare code or a link that carries one. A bare "ab 12" also parses as a valid
// relative address, but it has no query, so the text itself is used and becomes "AB12".
QString SalesLocalDataSource::normalizeAuthCode(const QString &input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        return text;
    }
    static const char *const kKeys[] = {"codigo",         "authCode",           "authenticationCode",
                                        "auth_code",      "codigoAutenticacao", "codigo_autenticacao",
                                        "code"};
    auto lookup = [](const QUrlQuery &query) -> QString {
        // The order of kKeys decides, not the order in the address: "code=1&codigo=2" gives "2". A
        // blank value is passed over in favour of the next key.
        for (const char *key : kKeys) {
            const QString k = QString::fromLatin1(key);
            if (query.hasQueryItem(k)) {
                const QString v = query.queryItemValue(k, QUrl::FullyDecoded).trimmed();
                if (!v.isEmpty()) {
                    return v;
                }
            }
        }
        return {};
    };
    QString found;
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid()) {
        if (url.hasQuery()) {
            found = lookup(QUrlQuery(url));
        }
        if (found.isEmpty()) {
            // A query written after the '#' belongs to the fragment and is not seen by hasQuery.
            // For the fragment "/x?code=ab12", the part after the last '?' is searched and the
            // result is "AB12".
            const QString fragment = url.fragment(QUrl::FullyDecoded).trimmed();
            const int q = fragment.lastIndexOf(QLatin1Char('?'));
            if (q >= 0) {
                found = lookup(QUrlQuery(fragment.mid(q + 1)));
            }
        }
    }
    QString result = found.isEmpty() ? text : found;
    result.remove(QLatin1Char(' '));
    return result.toUpper();
}

// Only a path with a leading slash is joined to the API base. Texts with a scheme and relative
// texts without the slash come back trimmed but otherwise unchanged, and an empty value stays
// empty.
QString SalesLocalDataSource::normalizeApiMediaUrl(const QJsonValue &value) {
    const QString text = stringValue(value).trimmed();
    if (text.isEmpty()) {
        return {};
    }
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        return text;
    }
    if (!text.startsWith(QLatin1Char('/'))) {
        return text;
    }
    QString base = computeApiBaseUrlFrom().trimmed();
    // The path brings its own slash, so one at the end of the base is dropped to avoid a double
    // one.
    if (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base + text;
}

std::optional<RequestOptions> SalesLocalDataSource::skipWriteConfirmOptions(bool skip) {
    if (!skip) {
        return std::nullopt;
    }
    RequestOptions o;
    o.extras.insert(extras::skipWriteConfirm, true);
    return o;
}

// --- response handling ---

bool SalesLocalDataSource::isConnectionError(const ApiFailure &failure) {
    switch (failure.kind) {
    case ApiFailureKind::connectionTimeout:
    case ApiFailureKind::sendTimeout:
    case ApiFailureKind::receiveTimeout:
    case ApiFailureKind::connectionError:
        return true;
    case ApiFailureKind::badCertificate:
    case ApiFailureKind::badResponse:
    case ApiFailureKind::cancel:
        return false;
    // An unknown kind says nothing about the connection by itself, so the cause's type decides
    // first and the wording of the message and cause second.
    case ApiFailureKind::unknown:
        break;
    }
    if (causeIsSocketError(failure.cause)) {
        return true;
    }
    const QString text = (failure.message + QLatin1Char(' ') + causeText(failure.cause)).toLower();
    for (const char *needle : {"socket", "network", "timeout", "connection", "conex", "host lookup"}) {
        if (text.contains(QLatin1String(needle))) {
            return true;
        }
    }
    return false;
}

// A failed write on one of these paths raises a hard alert at once in registerConnectionFailure.
// Under "/api/orders/" only PUT and PATCH count: a PUT to "/api/orders/5" is critical, a POST to
// "/api/orders/next-number" is not.
bool SalesLocalDataSource::isCriticalWritePath(const HttpRequest &request) {
    const QString method = request.method.toUpper();
    if (method != QLatin1String("POST") && method != QLatin1String("PUT") && method != QLatin1String("PATCH")) {
        return false;
    }
    const QString path = request.path.toLower();
    if (path.contains(QLatin1String("/api/sales"))) {
        return true;
    }
    if (path == QLatin1String("/api/orders") || path.endsWith(QLatin1String("/api/orders"))) {
        return true;
    }
    if (path.contains(QLatin1String("/api/orders/")) &&
        (method == QLatin1String("PUT") || method == QLatin1String("PATCH"))) {
        return true;
    }
    return path.contains(QLatin1String("/api/caixa/confirm-payment")) ||
           path.contains(QLatin1String("/api/caixa/review-purchase"));
}

// Failures on these paths count towards the total but not towards nonSoftFailures, so they need
// seven rather than five to raise a hard alert. The match is on any part of the path, whatever its
// case.
bool SalesLocalDataSource::isSoftOnlyConnectionPath(const QString &rawPath) {
    const QString path = rawPath.toLower();
    static const char *const kSoftOnly[] = {
        "/api/app/erros",           "/app/version",          "/api/app/update-check",
        "/api/app/update_notes",    "/api/app/update-download", "/api/materials",
        "/api/price-tables",        "/api/orders/next-number", "/api/orders/client-gains",
        "/api/orders/client-fidelizacao", "/api/orders/by-payment-range", "/api/fornecedores/comportamento",
        "/api/employees/reminders", "/api/pix-cadastro-policy", "/api/fiscal/",
        "/api/caixa/payment-by-code", "/api/caixa/session/status"};
    for (const char *text : kSoftOnly) {
        if (path.contains(QLatin1String(text))) {
            return true;
        }
    }
    return false;
}

void SalesLocalDataSource::registerConnectionFailure(const ApiFailure &failure) {
    auto &s = processConnectionState();
    const QDateTime now = Clock::current().now();
    // The window is fixed, not sliding: it opens with the first failure, and a failure more than
    // 60 seconds later opens a new one with both counters at zero.
    if (!s.windowStart || s.windowStart->msecsTo(now) > 60'000) {
        s.windowStart = now;
        s.failures = 0;
        s.nonSoftFailures = 0;
    }
    s.failures += 1;
    if (!isSoftOnlyConnectionPath(failure.request.path)) {
        s.nonSoftFailures += 1;
    }
    // Within one window, failures on soft-only paths give nothing for the first, a soft alert from
    // the second to the sixth and a hard one from the seventh. On other paths the fifth is already
    // hard, and a single critical write is enough on its own.
    if (isCriticalWritePath(failure.request) || s.nonSoftFailures >= 5) {
        notifyConnectionAlert(ConnectionAlertSeverity::hard);
    } else if (s.failures >= 7) {
        notifyConnectionAlert(ConnectionAlertSeverity::hard);
    } else if (s.failures >= 2) {
        notifyConnectionAlert(ConnectionAlertSeverity::soft);
    }
}

void SalesLocalDataSource::notifyConnectionAlert(ConnectionAlertSeverity severity) {
    auto &s = processConnectionState();
    const QDateTime now = Clock::current().now();
    if (severity == ConnectionAlertSeverity::hard) {
        // Hard and soft alerts keep separate quiet periods of 8 and 12 seconds. After a soft alert
        // at 0 s, a hard one at 3 s still goes out, but another hard one at 10 s is held back.
        if (s.lastHardAlert && s.lastHardAlert->msecsTo(now) < 8'000) {
            return;
        }
        // Both times are set before the hook runs, so a hook that leads back here finds the quiet
        // period already running. Setting lastAlert is also what makes onResponse announce the
        // recovery.
        s.lastHardAlert = now;
        s.lastAlert = now;
        const ServiceClientHooks h = hooks();
        if (h.onConnectionAlert) {
            h.onConnectionAlert(ConnectionAlertSeverity::hard);
        } else if (h.onConnectionLost) {
            h.onConnectionLost();
        }
        return;
    }
    if (s.lastSoftAlert && s.lastSoftAlert->msecsTo(now) < 12'000) {
        return;
    }
    s.lastSoftAlert = now;
    s.lastAlert = now;
    const ServiceClientHooks h = hooks();
    if (h.onConnectionAlert) {
        // onConnectionLost carries no severity, so as a fallback it hears of a soft alert only
        // once the window holds five failures.
        h.onConnectionAlert(ConnectionAlertSeverity::soft);
    } else if (s.failures >= 5 && h.onConnectionLost) {
        h.onConnectionLost();
    }
}

// A text body is returned without JSON quotes; objects, lists, numbers and booleans become compact
// JSON, and a missing body becomes an empty text.
QString SalesLocalDataSource::responseText(const QJsonValue &body) {
    if (body.isNull() || body.isUndefined()) {
        return {};
    }
    if (body.isString()) {
        return body.toString();
    }
    return QString::fromUtf8(encodeJsonCompact(body));
}

// A 401 notifies only when the request lacked part of the full set: API key, signature, and either
// session token or bearer. With the full set sent, a 401 does not run the hook. A 403 is judged by
// its body alone, since it may also mean a plain lack of permission.
bool SalesLocalDataSource::shouldNotifyUnauthorized(const ApiFailure &failure) {
    const HttpHeaders &h = failure.request.headers;
    const bool full = h.contains(QStringLiteral("X-API-KEY")) && h.contains(QStringLiteral("X-Sign")) &&
                      (h.contains(QStringLiteral("X-Session-Token")) || h.contains(QStringLiteral("Authorization")));
    const int status = failure.statusCode();
    if (status == 401) {
        return !full;
    }
    if (status == 403) {
        // Without a response the text is empty, matches none of the words, and the 403 is not
        // notified.
        const QString text = responseText(failure.response ? failure.response->data : QJsonValue()).toLower();
        for (const char *needle : {"unauthorized", "unauthenticated", "não autentic", "nao autentic", "sess",
                                   "session", "token", "assinatura", "signature", "api_key", "api key",
                                   "x-api-key", "login"}) {
            // The list holds an accented word, so it is read as UTF-8; read as Latin-1, its "ã"
            // would become two characters and not match.
            if (text.contains(QString::fromUtf8(needle))) {
                return true;
            }
        }
    }
    return false;
}

// A caller can opt a request out with the skipErrorTelemetry flag. The paths match anywhere in the
// address but with their exact case, unlike in isSoftOnlyConnectionPath.
bool SalesLocalDataSource::shouldReportApiError(const ApiFailure &failure) {
    if (failure.request.extraFlag(extras::skipErrorTelemetry)) {
        return false;
    }
    const QString &path = failure.request.path;
    for (const char *text : {"/api/app/erros", "/app/version", "/api/app/update-check", "/api/app/update_notes",
                             "/api/app/update-download"}) {
        if (path.contains(QLatin1String(text))) {
            return false;
        }
    }
    return true;
}

// The whole text is replaced, not just the matching phrase, so the database's wording does not
// reach the user.
QString SalesLocalDataSource::humanizarMensagemErroApi(const QString &text) {
    if (text.toLower().contains(QLatin1String("current transaction is aborted"))) {
        return QStringLiteral(
            "Nao foi possivel concluir a operacao por erro interno no banco. Tente novamente.");
    }
    return text;
}

QString SalesLocalDataSource::extrairMensagemErroApi(const QJsonValue &body) {
    if (body.isObject()) {
        const QJsonObject map = body.toObject();
        // The order sets the priority: with "error" and "mensagem" both filled, "mensagem" is
        // shown. A blank field falls through to the next, and an object with none of them is shown
        // as compact JSON below.
        for (const char *key : {"mensagem", "message", "error", "detalhe"}) {
            const QString text = stringValue(map.value(QLatin1String(key))).trimmed();
            if (!text.isEmpty()) {
                return humanizarMensagemErroApi(text);
            }
        }
    }
    QString text = responseText(body).trimmed();
    if (text.isEmpty()) {
        return {};
    }
    // Only the raw body is limited to 240 characters; a message found under one of the keys above
    // is returned at full length.
    if (text.size() > 240) {
        text = text.left(240);
    }
    return humanizarMensagemErroApi(text);
}

}  // namespace qv
