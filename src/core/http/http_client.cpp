/*
 * Runs HTTP exchanges as coroutines. fetch takes a request through the interceptors' request
 * handlers, Impl::send follows its redirects, and Impl::sendOnce makes one network exchange per
 * hop; the outcome then passes through the response or the error handlers. During an exchange, the
 * timers, the size limit, the pin check and the cancel token all end the reply through one
 * ReplyAborter, whose stored reason throwIfFailed later turns into an ApiFailure. The loopback
 * switch and the count of running exchanges are shared by the whole process, while the options,
 * the interceptors and the network manager belong to one Impl.
 */
#include "core/http/http_client.h"

#include "core/http/service_pin.h"
#include "core/logging/logger.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qv {

// The three default handlers hand their value on unchanged, so an interceptor overrides just the
// stages it takes part in.
QCoro::Task<InterceptorStep> HttpInterceptor::onRequest(HttpRequest request, HttpClient) {
    co_return InterceptorStep::next(std::move(request));
}

QCoro::Task<InterceptorStep> HttpInterceptor::onResponse(HttpResponse response, HttpClient) {
    co_return InterceptorStep::next(std::move(response));
}

QCoro::Task<InterceptorStep> HttpInterceptor::onError(ApiFailure failure, HttpClient) {
    co_return InterceptorStep::next(std::move(failure));
}

namespace {

// Lets sendOnce own a reply through a unique_ptr, also when its coroutine is dropped halfway. The
// signals are disconnected before the abort, so that abort() cannot call back into handlers of a
// frame that is going away. Deletion waits for the event loop, because this may run inside one of
// the reply's own signals.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const {
        if (reply) {
            reply->disconnect();
            if (!reply->isFinished()) {
                reply->abort();
            }
            reply->deleteLater();
        }
    }
};

// Why a reply was aborted by us rather than by the network.
struct AbortState {
    // Empty until the first abort. ReplyAborter leaves a kind that is already set alone, so the
    // first reason is the one reported.
    std::optional<ApiFailureKind> kind;
    QString message;
    // The failure's own text (an answer beyond its size limit).
    QString userText;
};

// A request body that can be read once only. Before Qt's network layer sends
// a request again on a new connection it rewinds the body; this one refuses,
// so the request fails instead of reaching the service a second time.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

    // A sequential device cannot be moved back to its start and does not announce a total size,
    // which is why startReply sets the length header itself.
    bool isSequential() const override { return true; }
    // The base class adds the bytes that QIODevice has already taken into its own buffer:
    // m_position has passed them, but the reader has not had them yet.
    qint64 bytesAvailable() const override { return (m_bytes.size() - m_position) + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - m_position);
        if (n <= 0) {
            // -1 tells the reader that the body has ended; 0 answers a request for no bytes while
            // some are left.
            return m_position >= m_bytes.size() ? -1 : 0;
        }
        std::memcpy(data, m_bytes.constData() + m_position, static_cast<size_t>(n));
        m_position += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

// Methods the service may receive twice with the same effect.
bool isIdempotentMethod(const QByteArray &verb) {
    // The comparison is case-sensitive, so the verb must come in upper case, as sendOnce prepares
    // it. POST, PATCH and unknown verbs count as not repeatable and are sent through OneShotBody.
    return verb == "GET" || verb == "HEAD" || verb == "OPTIONS" || verb == "PUT" || verb == "DELETE";
}

// How much of the answer Qt keeps before the client has read it: the rest
// waits in the connection, so an oversized answer is refused before it is held.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

bool &loopbackOnly() {
    static bool on = false;
    return on;
}

std::atomic<int> &exchangesInFlightCount() {
    static std::atomic<int> count{0};
    return count;
}

// One exchange counted for as long as fetch's frame lives: until its answer
// or its failure is handed back, or the caller drops it. While one of its
// request handlers holds a HttpClient::WaitingOnUser it is not counted.
struct ExchangeInFlight {
    ExchangeInFlight() { ++exchangesInFlightCount(); }
    ~ExchangeInFlight() { --exchangesInFlightCount(); }
    // A copy would lower the count on its destruction without ever having raised it.
    ExchangeInFlight(const ExchangeInFlight &) = delete;
    ExchangeInFlight &operator=(const ExchangeInFlight &) = delete;
};

Logger httpLogger() { return Logger(QStringLiteral("HttpClient")); }

int defaultPort(const QUrl &url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

// An absent port stands for the scheme's default: https with port 443 written out equals https
// without a port. http and https on the same host differ by their scheme.
bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           ServicePinRules::normalizedHost(a.host()) == ServicePinRules::normalizedHost(b.host()) &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool isHttps(const QUrl &url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

bool carriesCredentials(const HttpHeaders &headers) {
    for (const QString &name : HttpClient::authHeaderNames()) {
        if (headers.contains(name)) {
            return true;
        }
    }
    return false;
}

// A segment written as "%2E" or "%2E%2E": Qt's URL handling decodes it to a dot
// segment and then drops it (or the segment before it) when it sends the path,
// so such a request would reach another path than the one it names.
bool hasEncodedDotSegment(const HttpRequest &request) {
    QString text = request.path.trimmed();
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    // Dots in the query or the fragment are not path segments, so the text is cut before them.
    if (end >= 0) {
        text.truncate(end);
    }
    if (request.isAbsolute()) {
        // The search for the path begins after the two slashes, so the next slash is the one that
        // ends the host. An absolute address without a path leaves an empty text, which passes.
        const qsizetype authority = text.indexOf(QLatin1String("//"));
        const qsizetype pathStart = text.indexOf(QLatin1Char('/'), authority + 2);
        text = pathStart < 0 ? QString() : text.mid(pathStart);
    }
    for (const QString &segment : text.split(QLatin1Char('/'))) {
        if (!segment.contains(QLatin1Char('%'))) {
            continue;
        }
        // The whole segment must decode to dots: "%2e%2e" and ".%2E" both give ".." and are
        // refused, while "%2E%2Ex" gives "..x" and passes. Segments without a percent sign were
        // skipped above.
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String(".") || decoded == QLatin1String("..")) {
            return true;
        }
    }
    return false;
}

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The next hop of a redirect: 307 and 308 repeat the request as it was; 303,
// and 301 or 302 after a POST, continue with a GET without a body.
HttpRequest redirectedRequest(const HttpRequest &from, const QUrl &target, int status) {
    HttpRequest next = from;
    next.path = target.toString(QUrl::FullyEncoded);
    // The target holds its own query inside the path set above, so the parameters of the former
    // request are not carried along.
    next.query.clear();
    const QString method = from.method.toUpper();
    // A DELETE answered with 303 continues as a GET, but a HEAD stays a HEAD. A PUT answered with
    // 301 or 302 is repeated as a PUT with its body.
    const bool toGet = (status == 303 && method != QLatin1String("HEAD")) ||
                       ((status == 301 || status == 302) && method == QLatin1String("POST"));
    if (toGet) {
        next.method = QStringLiteral("GET");
        next.body = HttpBody();
        next.headers.remove(QStringLiteral("Content-Type"));
    }
    return next;
}

// The reason travels as the cause and the message stays empty: the message is kept for user texts,
// and toString() falls back on the cause.
[[noreturn]] void refuse(const HttpRequest &request, ApiFailureKind kind, const QString &why) {
    throw ApiFailure(kind, request, {}, std::nullopt, std::make_exception_ptr(StateError(why)));
}

QJsonValue decodeJson(const QByteArray &raw, bool *ok) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(raw, &err);
    if (err.error == QJsonParseError::NoError) {
        *ok = true;
        if (doc.isObject()) {
            return doc.object();
        }
        return doc.array();
    }
    // Scalars (a bare number or text) are read inside an array.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + raw + "]", &err);
    // The size test keeps a list without brackets from passing as a scalar: 5 becomes [5] with one
    // element and is accepted, while "1,2" becomes [1,2] with two and is refused.
    if (err.error == QJsonParseError::NoError && wrapped.array().size() == 1) {
        *ok = true;
        return wrapped.array().at(0);
    }
    *ok = false;
    return {};
}

QJsonValue decodeBody(const QByteArray &raw, const QString &contentType, ResponseType type) {
    // Undefined means that nothing was decoded; the bytes themselves stay in the response's
    // rawBody.
    if (type == ResponseType::Bytes || raw.isEmpty()) {
        return QJsonValue(QJsonValue::Undefined);
    }
    const QString text = QString::fromUtf8(raw);
    if (type == ResponseType::Plain) {
        return text;
    }
    const QString ct = contentType.toLower();
    // An answer that names no content type is tried as JSON too. When parsing fails, or the type
    // is another one, the result is the text, so a reader must be ready for a string where it
    // expects an object.
    if (ct.contains(QLatin1String("json")) || ct.isEmpty()) {
        bool ok = false;
        const QJsonValue v = decodeJson(raw.trimmed(), &ok);
        if (ok) {
            return v;
        }
    }
    return text;
}

// Asked only for a reply that ended without an HTTP status. Errors that Qt derives from a status,
// such as a 404, therefore do not reach this mapping.
ApiFailureKind kindForNetworkError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
    // The connection dropped and the request could not be sent again (see OneShotBody).
    case QNetworkReply::ContentReSendError:
        return ApiFailureKind::connectionError;
    case QNetworkReply::TimeoutError:
        return ApiFailureKind::connectionTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        return ApiFailureKind::badCertificate;
    case QNetworkReply::OperationCanceledError:
        return ApiFailureKind::cancel;
    default:
        return ApiFailureKind::unknown;
    }
}

bool defaultValidateStatus(int status) { return status >= 200 && status < 300; }

// The request's own deadline wins, then a positive one of the client. Otherwise it is four times
// the receive timeout, with the send timeout added first for a multipart body: with 30 s to
// receive and 60 s to send, a form gets (30 + 60) * 4 = 360 s and any other request 120 s. A
// result of zero means no deadline to send().
std::chrono::milliseconds deadlineOf(const HttpClientOptions &options, const HttpRequest &request) {
    if (request.deadline) {
        return *request.deadline;
    }
    if (options.deadline.count() > 0) {
        return options.deadline;
    }
    std::chrono::milliseconds span = request.receiveTimeout.value_or(options.receiveTimeout);
    if (request.body.isMultipart()) {
        span += request.sendTimeout.value_or(options.sendTimeout);
    }
    return span * 4;
}

// A zero set on the request is returned as it is and lifts the limit. A zero in the options means
// "not set" instead and falls through to the default for the response type.
qint64 maxResponseBytesOf(const HttpClientOptions &options, const HttpRequest &request) {
    if (request.maxResponseBytes) {
        return *request.maxResponseBytes;
    }
    if (options.maxResponseBytes > 0) {
        return options.maxResponseBytes;
    }
    return request.responseType == ResponseType::Bytes ? HttpClient::kMaxBytesBody : HttpClient::kMaxJsonBody;
}

}  // namespace

struct HttpClient::Impl {
    static constexpr qint64 kDefaultDiskCacheBytes = 100LL * 1024 * 1024;
    HttpClientOptions options;
    QList<std::shared_ptr<HttpInterceptor>> interceptors;
    std::unique_ptr<QNetworkAccessManager> nam;

    // The manager is made at the first request, and the cache options are read at that moment:
    // changing them in options() afterwards does not attach, move or resize a cache.
    QNetworkAccessManager &manager() {
        if (!nam) {
            nam = std::make_unique<QNetworkAccessManager>();
            // sendOnce owns each reply through ReplyDeleter; a reply that also deleted itself
            // would be released twice.
            nam->setAutoDeleteReplies(false);
            if (!options.diskCacheDirectory.isEmpty()) {
                auto *cache = new QNetworkDiskCache(nam.get());
                cache->setCacheDirectory(options.diskCacheDirectory);
                cache->setMaximumCacheSize(options.diskCacheMaxBytes > 0 ? options.diskCacheMaxBytes
                                                                         : kDefaultDiskCacheBytes);
                nam->setCache(cache);
            }
        }
        return *nam;
    }

    // Sends the request, following redirects by the rules of the options, and
    // checks the final status.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    // One exchange within the request's deadline and size limit (zero: none);
    // a redirect answer is returned as it is.
    QCoro::Task<HttpResponse> sendOnce(HttpRequest request, QDeadlineTimer deadline, qint64 maxBytes);
};

HttpClient::HttpClient(HttpClientOptions options) : m_impl(std::make_shared<Impl>()) {
    m_impl->options = std::move(options);
}

const HttpClientOptions &HttpClient::options() const { return m_impl->options; }
HttpClientOptions &HttpClient::options() { return m_impl->options; }

// fetch copies the list when it starts, so an interceptor added during a request takes part from
// the next request on.
void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
    m_impl->interceptors.append(std::move(interceptor));
}

bool HttpClient::hasInterceptor(const QString &tag) const {
    for (const auto &i : m_impl->interceptors) {
        // An empty tag finds nothing, even when an interceptor's own tag is empty.
        if (!tag.isEmpty() && i->tag() == tag) {
            return true;
        }
    }
    return false;
}

// The headers that headersToSend still lets through to an address outside the service's origin. A
// name added here is sent to foreign hosts too.
const QStringList &HttpClient::neutralHeaderNames() {
    static const QStringList names{QStringLiteral("Accept"), QStringLiteral("Accept-Language"),
                                   QStringLiteral("User-Agent"), QStringLiteral("Content-Type")};
    return names;
}

std::chrono::milliseconds HttpClient::deadlineFor(const HttpRequest &request) const {
    return deadlineOf(m_impl->options, request);
}

qint64 HttpClient::maxResponseBytesFor(const HttpRequest &request) const {
    return maxResponseBytesOf(m_impl->options, request);
}

// Headers that count as credentials. send() refuses to redirect a request carrying one of them to
// another origin, even when its address was never the service's; a new credential header must be
// added here to get the same treatment.
const QStringList &HttpClient::authHeaderNames() {
    static const QStringList names{QStringLiteral("Authorization"), QStringLiteral("X-Session-Token"),
                                   QStringLiteral("X-API-KEY"), QStringLiteral("X-Sign"),
                                   QStringLiteral("X-Machine-Id")};
    return names;
}

// Applies to every client in the process. It is tested for each hop, so a redirect cannot leave
// the loopback addresses either.
void HttpClient::setLoopbackOnly(bool on) { loopbackOnly() = on; }

bool HttpClient::isLoopbackOnly() { return loopbackOnly(); }

int HttpClient::exchangesInFlight() { return exchangesInFlightCount().load(); }

// Takes the surrounding exchange out of the count and puts it back on destruction. It must be held
// inside a running fetch, or the count would drop below what is really running.
HttpClient::WaitingOnUser::WaitingOnUser() { --exchangesInFlightCount(); }

HttpClient::WaitingOnUser::~WaitingOnUser() { ++exchangesInFlightCount(); }

bool HttpClient::isLoopbackHost(const QString &host) {
    QString h = ServicePinRules::normalizedHost(host);
    // An IPv6 host may come in brackets, which QHostAddress does not read: "[::1]" becomes "::1".
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))) {
        h = h.mid(1, h.size() - 2);
    }
    if (h == QLatin1String("localhost")) {
        return true;
    }
    QHostAddress address;
    // No name is looked up: apart from localhost, a host that is not a numeric address is refused,
    // whatever it would resolve to.
    if (!address.setAddress(h)) {
        return false;
    }
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) {
        return (v4 >> 24) == 127;
    }
    return address == QHostAddress(QHostAddress::LocalHostIPv6);
}

HttpRequest HttpClient::request(QString method, QString path, HttpBody body) {
    HttpRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.body = std::move(body);
    return r;
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, QList<QPair<QString, QString>> query) {
    HttpRequest r = request(QStringLiteral("GET"), std::move(path));
    r.query = std::move(query);
    co_return co_await fetch(std::move(r));
}

QCoro::Task<HttpResponse> HttpClient::post(QString path, HttpBody body) {
    co_return co_await fetch(request(QStringLiteral("POST"), std::move(path), std::move(body)));
}

QCoro::Task<HttpResponse> HttpClient::put(QString path, HttpBody body) {
    co_return co_await fetch(request(QStringLiteral("PUT"), std::move(path), std::move(body)));
}

QCoro::Task<HttpResponse> HttpClient::patch(QString path, HttpBody body) {
    co_return co_await fetch(request(QStringLiteral("PATCH"), std::move(path), std::move(body)));
}

QCoro::Task<HttpResponse> HttpClient::del(QString path, HttpBody body) {
    co_return co_await fetch(request(QStringLiteral("DELETE"), std::move(path), std::move(body)));
}

// Interceptors run in the order they were added, at each stage. The caller gets a response or an
// ApiFailure; an exception thrown by an interceptor itself is not wrapped and leaves as it is.
QCoro::Task<HttpResponse> HttpClient::fetch(HttpRequest request) {
    const ExchangeInFlight counted;
    // Keeps the client alive while the request runs. After the first suspension
    // only `self` is used: the object fetch was called on may be gone by then.
    HttpClient self = *this;
    // A copy, so the loops below stay valid when the client's list changes during a suspension.
    const auto interceptors = self.m_impl->interceptors;
    // Filled in before the handlers run, so that they see the base address, and the origin checks
    // further down have something to compare with.
    if (request.baseUrl.isEmpty()) {
        request.baseUrl = self.m_impl->options.baseUrl;
    }

    std::optional<HttpResponse> response;
    std::optional<ApiFailure> failure;

    // Request handlers.
    for (const auto &interceptor : interceptors) {
        InterceptorStep step = co_await interceptor->onRequest(request, self);
        if (step.action == InterceptorStep::Action::Next) {
            if (step.request) {
                request = std::move(*step.request);
            }
            continue;
        }
        // The network is skipped, but the supplied response still passes through the response
        // handlers below.
        if (step.action == InterceptorStep::Action::Resolve) {
            response = std::move(step.response);
            break;
        }
        failure = std::move(step.failure);
        // A rejection normally ends the call here. With the flag set, it goes to the error
        // handlers instead, starting from the first interceptor and not from the one that
        // rejected.
        if (!step.callFollowingErrorInterceptors) {
            throw ApiFailure(std::move(*failure));
        }
        break;
    }

    if (!response && !failure) {
        try {
            response = co_await self.m_impl->send(request);
        } catch (const ApiFailure &f) {
            failure = f;
        } catch (...) {
            // Whatever else the exchange throws is wrapped, so that the error handlers and the
            // caller deal with one type; the original stays readable as the cause.
            failure = ApiFailure(ApiFailureKind::unknown, request, {}, std::nullopt,
                                 std::current_exception());
        }
    }

    // Response handlers.
    if (response) {
        for (const auto &interceptor : interceptors) {
            InterceptorStep step = co_await interceptor->onResponse(*response, self);
            if (step.action == InterceptorStep::Action::Reject) {
                failure = std::move(step.failure);
                // Without a response, the test after the loop fails and control goes on to the
                // error handlers.
                response.reset();
                if (!step.callFollowingErrorInterceptors) {
                    throw ApiFailure(std::move(*failure));
                }
                break;
            }
            if (step.response) {
                response = std::move(step.response);
            }
            // Resolve keeps the response and skips the remaining response handlers; Next hands it
            // to the following one.
            if (step.action == InterceptorStep::Action::Resolve) {
                break;
            }
        }
        if (response) {
            co_return std::move(*response);
        }
    }

    // Error handlers.
    for (const auto &interceptor : interceptors) {
        InterceptorStep step = co_await interceptor->onError(*failure, self);
        // The failure becomes an answer, which goes straight to the caller without passing the
        // response handlers. A step that resolves here must bring a response, since it is read
        // without a test.
        if (step.action == InterceptorStep::Action::Resolve) {
            co_return std::move(*step.response);
        }
        if (step.failure) {
            failure = std::move(step.failure);
        }
        // Reject stops at this failure, while Next offers it, replaced or not, to the next
        // handler. If none resolves it, the last one is thrown.
        if (step.action == InterceptorStep::Action::Reject) {
            break;
        }
    }
    throw ApiFailure(std::move(*failure));
}

namespace {

// A request that must not leave: an invalid address, a non-loopback one under
// tests, a dot segment, a pinned host over plain http, or one already cancelled.
void refuseUnsendable(const HttpRequest &request, bool pinned) {
    const QUrl url = request.url();
    // A relative address is valid to QUrl, so the scheme and the host are tested as well.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        refuse(request, ApiFailureKind::unknown,
               QStringLiteral("Invalid address: ") + addressForLog(request.path));
    }
    if (loopbackOnly() && !HttpClient::isLoopbackHost(url.host())) {
        const QString why = QStringLiteral("Refused under tests: %1 is not a loopback address")
                                .arg(addressForLog(url.toString()));
        httpLogger().severe(why);
        refuse(request, ApiFailureKind::unknown, why);
    }
    if (hasEncodedDotSegment(request)) {
        refuse(request, ApiFailureKind::unknown,
               QStringLiteral("A \".\" or \"..\" path segment cannot be sent: ") + addressForLog(url.toString()));
    }
    // The pin is compared with the certificate of a TLS handshake; over plain http there would be
    // none to compare.
    if (pinned && !isHttps(url)) {
        refuse(request, ApiFailureKind::badCertificate,
               QStringLiteral("%1 is reached only over https").arg(url.host()));
    }
    // The token's signal has already been emitted in this case, so the connection that sendOnce
    // makes later would not notice it.
    if (request.cancelToken && request.cancelToken->isCancelled()) {
        throw ApiFailure(ApiFailureKind::cancel, request);
    }
}

// The client's default headers under the request's own, with the body's type.
HttpHeaders headersToSend(const HttpClientOptions &options, const HttpRequest &request) {
    HttpHeaders headers = options.headers;
    for (const auto &h : request.headers.items()) {
        headers.set(h.first, h.second);
    }
    // A type set by the caller or by the default headers is kept; the body's own type fills in
    // when there is none.
    if (!request.body.isNone() && !headers.contains(QStringLiteral("Content-Type"))) {
        headers.set(QStringLiteral("Content-Type"), QString::fromLatin1(request.body.contentType()));
    }
    // The session, the signature, the tenant and anything else a client adds
    // belong to the service: an address of another origin (a picture kept
    // elsewhere) gets the neutral headers only, whatever interceptor or
    // default header put the others on.
    if (!request.baseUrl.isEmpty() && !sameOrigin(request.url(), QUrl(request.baseUrl))) {
        HttpHeaders neutral;
        for (const auto &h : headers.items()) {
            const bool isContentType = h.first.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
            // Content-Type stays only beside a body: a default of that name would otherwise go out
            // with a plain GET.
            if (HttpClient::neutralHeaderNames().contains(h.first, Qt::CaseInsensitive) &&
                (!isContentType || !request.body.isNone())) {
                neutral.set(h.first, h.second);
            }
        }
        headers = neutral;
    }
    return headers;
}

QNetworkRequest networkRequestFor(const HttpClientOptions &options, const HttpRequest &request, bool pinned,
                                  bool cached) {
    QNetworkRequest nreq(request.url());
    const HttpHeaders headers = headersToSend(options, request);
    for (const auto &h : headers.items()) {
        nreq.setRawHeader(h.first.toUtf8(), h.second.toUtf8());
    }
    // Redirects are followed by send(), which checks each hop itself.
    nreq.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (pinned) {
        // Trust for the service's hosts comes from the pin alone: with no
        // trusted roots every certificate raises an error during the handshake,
        // which the pin check below decides before any byte of the request goes.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates({});
        nreq.setSslConfiguration(ssl);
    }
    nreq.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    nreq.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                      cached ? QNetworkRequest::PreferCache : QNetworkRequest::AlwaysNetwork);
    nreq.setAttribute(QNetworkRequest::CacheSaveControlAttribute, cached);
    return nreq;
}

QNetworkReply *startReply(QNetworkAccessManager &nm, QNetworkRequest nreq, const QByteArray &verb,
                          const QByteArray &payload) {
    // A HEAD is sent without its payload, even if the request has one.
    if (verb == "HEAD") {
        return nm.head(nreq);
    }
    // A GET with a body takes the general way at the end, because this call passes none along.
    if (verb == "GET" && payload.isEmpty()) {
        return nm.get(nreq);
    }
    // A write that is not idempotent is never repeated by the network layer
    // (see the class comment).
    if (!isIdempotentMethod(verb)) {
        // Qt needs the length in advance when it may not buffer a sequential body. Buffering must
        // stay off: Qt could send its own copy again, and the refusal in OneShotBody::reset()
        // would have no effect.
        nreq.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        nreq.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *body = new OneShotBody(payload);
        QNetworkReply *reply = nm.sendCustomRequest(nreq, verb, body);
        // The body must last as long as the transfer, so the reply owns it and both are deleted
        // together.
        body->setParent(reply);
        return reply;
    }
    return nm.sendCustomRequest(nreq, verb, payload);
}

// Aborts the reply once, keeping why.
struct ReplyAborter {
    // Not owned: the reply belongs to sendOnce. The state is shared, because this struct is copied
    // into many handlers, and each copy must write where sendOnce will read.
    QNetworkReply *r;
    std::shared_ptr<AbortState> abort;

    void operator()(ApiFailureKind kind, QString message, QString userText = {}) const {
        // When the deadline and a timeout fire close together, the second call changes nothing. A
        // reply that has finished keeps its own outcome.
        if (abort->kind || r->isFinished()) {
            return;
        }
        abort->kind = kind;
        abort->message = std::move(message);
        abort->userText = std::move(userText);
        // The reason is stored first because abort() emits finished() before it returns, and the
        // waiting coroutine may go on from there.
        r->abort();
    }
};

// The answer's body, read as it arrives and never beyond the limit; returns
// the reader, to be called once more when the reply has finished.
std::function<void()> readBodyWithin(QNetworkReply *r, const ReplyAborter &abortWith,
                                     const std::shared_ptr<QByteArray> &body, qint64 maxBytes,
                                     bool bodyExpected) {
    auto tooLarge = [abortWith, maxBytes]() {
        abortWith(ApiFailureKind::badResponse,
                  QStringLiteral("The answer is larger than %1 bytes").arg(maxBytes),
                  HttpClient::kResponseTooLargeText);
    };
    auto takeBody = [r, body, maxBytes, tooLarge]() {
        // What is held and what is waiting are added up before anything is read: with a limit of
        // 1000, 900 bytes held and 200 waiting make 1100, and the reply is aborted without taking
        // them. A limit of zero or less switches the test off.
        if (maxBytes > 0 && body->size() + r->bytesAvailable() > maxBytes) {
            tooLarge();
            return;
        }
        body->append(r->readAll());
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, takeBody);
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, maxBytes, tooLarge, bodyExpected]() {
        bool known = false;
        const qint64 announced = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // Refuses an oversized answer as soon as its headers are in. An answer without an
        // announced length, such as a chunked one, is left to the count in takeBody.
        if (bodyExpected && maxBytes > 0 && known && announced > maxBytes) {
            tooLarge();
        }
    });
    return takeBody;
}

QTimer *singleShotTimer(QNetworkReply *r) {
    // The reply is the timer's parent, so no timer outlives the reply it would abort.
    auto *timer = new QTimer(r);
    timer->setSingleShot(true);
    return timer;
}

// The request's deadline and its connect, send and receive timeouts; returns
// the timers, to be stopped when the reply has finished.
QList<QTimer *> armTimeouts(QNetworkReply *r, const ReplyAborter &abortWith, const HttpClientOptions &options,
                            const HttpRequest &request, QDeadlineTimer deadline, qint64 payloadBytes) {
    auto *deadlineTimer = singleShotTimer(r);
    // A request without a deadline keeps the timer unstarted, so the returned list holds no null
    // pointer.
    if (!deadline.isForever()) {
        QObject::connect(deadlineTimer, &QTimer::timeout, r, [abortWith]() {
            abortWith(ApiFailureKind::receiveTimeout, QStringLiteral("The request passed its deadline"));
        });
        // Each hop gets what earlier hops have left: of 60 s, a first hop that took 45 s leaves 15
        // s. A deadline already passed gives 0, and the timer fires on the next turn of the event
        // loop.
        deadlineTimer->start(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
    }

    const auto connectTimeout = request.connectTimeout.value_or(options.connectTimeout);
    const auto sendTimeout = request.sendTimeout.value_or(options.sendTimeout);
    const auto receiveTimeout = request.receiveTimeout.value_or(options.receiveTimeout);

    auto *connectTimer = singleShotTimer(r);
    auto *sendTimer = singleShotTimer(r);
    auto *receiveTimer = singleShotTimer(r);
    QObject::connect(connectTimer, &QTimer::timeout, r, [abortWith, connectTimeout]() {
        abortWith(ApiFailureKind::connectionTimeout,
                  QStringLiteral("Connection timed out after %1 ms").arg(connectTimeout.count()));
    });
    QObject::connect(sendTimer, &QTimer::timeout, r, [abortWith, sendTimeout]() {
        abortWith(ApiFailureKind::sendTimeout,
                  QStringLiteral("Sending timed out after %1 ms").arg(sendTimeout.count()));
    });
    QObject::connect(receiveTimer, &QTimer::timeout, r, [abortWith, receiveTimeout]() {
        abortWith(ApiFailureKind::receiveTimeout,
                  QStringLiteral("Receiving timed out after %1 ms").arg(receiveTimeout.count()));
    });

    // Several signals call this, since which of them comes first depends on the connection. Only
    // the first call acts: it stops the connect timer, and later calls find it inactive. The send
    // timer starts just when there is something to upload.
    auto connected = [connectTimer, sendTimer, sendTimeout, payload = payloadBytes]() {
        if (connectTimer->isActive()) {
            connectTimer->stop();
            if (sendTimeout.count() > 0 && payload > 0) {
                sendTimer->start(sendTimeout);
            }
        }
    };
    // Without a connect timeout, connected() would find no running timer and do nothing, so the
    // send timer is started here at once.
    if (connectTimeout.count() > 0) {
        connectTimer->start(connectTimeout);
    } else if (sendTimeout.count() > 0 && payloadBytes > 0) {
        sendTimer->start(sendTimeout);
    }
    auto restartReceive = [receiveTimer, receiveTimeout]() {
        if (receiveTimeout.count() > 0) {
            // Starting a running timer begins its span anew. The receive timeout thus limits the
            // silence between two pieces of the answer, not the whole download, which the deadline
            // limits.
            receiveTimer->start(receiveTimeout);
        }
    };
    // Raised by a new TLS connection only. For plain http or a reused connection, upload progress,
    // the sent request or the first headers show that the connection stands.
    QObject::connect(r, &QNetworkReply::encrypted, r, connected);
    QObject::connect(r, &QNetworkReply::uploadProgress, r,
                     [connected, sendTimer, sendTimeout, cb = request.onSendProgress](qint64 sent,
                                                                                     qint64 total) {
                         connected();
                         // Progress extends a running send timer but does not start one, so a
                         // progress signal after the upload has ended leaves it stopped.
                         if (sendTimer->isActive()) {
                             sendTimer->start(sendTimeout);
                         }
                         // A total of 0 or -1 (unknown) is not passed on, so the callback can
                         // divide by the total. The receive callback below has no such test and
                         // may get -1.
                         if (cb && total > 0) {
                             cb(sent, total);
                         }
                     });
    QObject::connect(r, &QNetworkReply::requestSent, r, [connected, sendTimer, restartReceive]() {
        connected();
        // Must follow connected(), which may have just started this timer; in the other order it
        // would run on after the upload.
        sendTimer->stop();
        restartReceive();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [connected, restartReceive]() {
        connected();
        restartReceive();
    });
    QObject::connect(r, &QNetworkReply::downloadProgress, r,
                     [restartReceive, cb = request.onReceiveProgress](qint64 received, qint64 total) {
                         restartReceive();
                         if (cb) {
                             cb(received, total);
                         }
                     });
    return {connectTimer, sendTimer, receiveTimer, deadlineTimer};
}

// An untrusted certificate is accepted only for a service host whose key is
// pinned; a trusted one of a service host must match the pin as well.
void checkPinDuringHandshake(QNetworkReply *r, const ReplyAborter &abortWith, const QString &host) {
    QObject::connect(r, &QNetworkReply::sslErrors, r, [r](const QList<QSslError> &) {
        // On a mismatch the errors stand, Qt ends the handshake, and the failure is reported as
        // badCertificate through kindForNetworkError.
        if (ServicePinRules::certMatchesPin(r->sslConfiguration().peerCertificate())) {
            r->ignoreSslErrors();
        }
    });
    // Qt raises this after the handshake and before it sends any of the request, so an abort here
    // keeps the request from a host with another key. It also covers a certificate that raised no
    // errors.
    QObject::connect(r, &QNetworkReply::encrypted, r, [r, host, abortWith]() {
        if (!ServicePinRules::certMatchesPin(r->sslConfiguration().peerCertificate())) {
            abortWith(ApiFailureKind::badCertificate,
                      QStringLiteral("The certificate of %1 does not match the pinned key").arg(host));
        }
    });
}

// The failure of a finished reply: aborted by us, a pin that no longer
// matches, or no answer at all.
void throwIfFailed(QNetworkReply *r, const HttpRequest &request, const AbortState &abort, bool pinned) {
    // Tested first, because after an abort Qt itself knows only that the operation was cancelled.
    // The text decides the cause: an oversized answer has a user text and gives a StateError, a
    // timeout gives a SocketError, and a cancelled request has neither text and no cause.
    if (abort.kind) {
        std::exception_ptr cause;
        if (!abort.userText.isEmpty()) {
            cause = std::make_exception_ptr(StateError(abort.message));
        } else if (!abort.message.isEmpty()) {
            cause = std::make_exception_ptr(SocketError(abort.message));
        }
        throw ApiFailure(*abort.kind, request, abort.userText, std::nullopt, cause);
    }

    // A reused connection raises no new handshake: the pin is checked again here.
    if (pinned) {
        const QSslCertificate peer = r->sslConfiguration().peerCertificate();
        // A missing certificate is not taken as a mismatch: a connection that failed before its
        // handshake has none, and the status test below reports it.
        if (!peer.isNull() && !ServicePinRules::certMatchesPin(peer)) {
            throw ApiFailure(ApiFailureKind::badCertificate, request, {}, std::nullopt,
                             std::make_exception_ptr(SocketError(
                                 QStringLiteral("The certificate of %1 does not match the pinned key")
                                     .arg(request.url().host()))));
        }
    }

    // A status means that the service answered. Qt also reports an error for a 404, but that is no
    // failure here: send() judges the status.
    if (!r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        const ApiFailureKind kind = kindForNetworkError(r->error());
        // Qt's text may quote the whole address; its query can hold a token.
        QString detail = r->errorString();
        for (const QUrl &address : {r->url(), request.url()}) {
            const QString whole = address.toString();
            if (!whole.isEmpty()) {
                detail.replace(whole, addressForLog(whole));
            }
        }
        ApiFailure failure(kind, request, {}, std::nullopt, std::make_exception_ptr(SocketError(detail)));
        failure.networkError = static_cast<int>(r->error());
        throw failure;
    }
}

HttpResponse responseOf(QNetworkReply *r, const HttpRequest &request, QByteArray body) {
    HttpResponse response;
    response.request = request;
    response.statusCode = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.statusMessage = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto &pair : r->rawHeaderPairs()) {
        response.headers.set(QString::fromLatin1(pair.first), QString::fromUtf8(pair.second));
    }
    response.rawBody = std::move(body);
    response.finalUrl = r->url();
    response.fromCache = r->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
    // Decoded after the headers are copied, because the content type chooses the decoding.
    response.data = decodeBody(response.rawBody, response.headers.value(QStringLiteral("Content-Type")),
                               request.responseType);
    return response;
}

}  // namespace

QCoro::Task<HttpResponse> HttpClient::Impl::sendOnce(HttpRequest request, QDeadlineTimer deadline,
                                                     qint64 maxBytes) {
    const QString host = request.url().host();
    const bool pinned = ServicePinRules::hostRequiresPin(host);
    // Comes before the reply is created, since creating it already starts the request.
    refuseUnsendable(request, pinned);

    const QByteArray payload = request.body.encoded();
    const QByteArray verb = request.method.toUpper().toLatin1();
    // Only a client given a disk cache reads and keeps answers, and only of GETs.
    const bool cached = !options.diskCacheDirectory.isEmpty() && verb == "GET" && payload.isEmpty();
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        startReply(manager(), networkRequestFor(options, request, pinned, cached), verb, payload));
    QNetworkReply *r = reply.get();
    // Set right after the start, before control returns to the event loop and data can arrive.
    r->setReadBufferSize(kReadBufferBytes);
    const ReplyAborter abortWith{r, std::make_shared<AbortState>()};
    auto body = std::make_shared<QByteArray>();
    // A HEAD answer announces the length of a body it does not send.
    const auto takeBody = readBodyWithin(r, abortWith, body, maxBytes, verb != "HEAD");
    const QList<QTimer *> timers = armTimeouts(r, abortWith, options, request, deadline, payload.size());
    if (request.cancelToken) {
        // The reply is the receiver, so the connection ends with it, and a token cancelled later,
        // or shared with other requests, does not touch a deleted reply.
        QObject::connect(request.cancelToken.get(), &CancelToken::cancelled, r,
                         [abortWith]() { abortWith(ApiFailureKind::cancel, {}); });
    }
    if (pinned) {
        checkPinDuringHandshake(r, abortWith, host);
    }

    // The signals connected above are delivered while the coroutine is suspended here, so they
    // must all be in place before this point.
    co_await qCoro(r).waitForFinished();
    for (QTimer *timer : timers) {
        timer->stop();
    }
    if (!abortWith.abort->kind) {
        takeBody();
    }
    throwIfFailed(r, request, *abortWith.abort, pinned);
    co_return responseOf(r, request, std::move(*body));
}

QCoro::Task<HttpResponse> HttpClient::Impl::send(HttpRequest request) {
    const bool follow = request.followRedirects.value_or(options.followRedirects);
    const QUrl base(request.baseUrl);
    // hop changes with each redirect, while request stays as given for the validation and the
    // reports at the end.
    HttpRequest hop = request;
    HttpResponse response;
    int redirectsLeft = options.maxRedirects;
    // One deadline for the whole request, its redirects included.
    const std::chrono::milliseconds span = deadlineOf(options, request);
    const QDeadlineTimer deadline = span.count() > 0 ? QDeadlineTimer(span) : QDeadlineTimer(QDeadlineTimer::Forever);
    const qint64 maxBytes = maxResponseBytesOf(options, request);
    try {
        for (;;) {
            response = co_await sendOnce(hop, deadline, maxBytes);
            const QString location = response.headers.value(QStringLiteral("Location")).trimmed();
            // A redirect status without a Location cannot be followed; it ends the loop and is
            // judged like any other final status.
            if (!follow || !isRedirectStatus(response.statusCode) || location.isEmpty()) {
                break;
            }
            const QUrl from = hop.url();
            // Location may be relative, so it is resolved against the address of the hop that sent
            // it, not against the first one.
            const QUrl target = from.resolved(QUrl(location, QUrl::TolerantMode));
            // Tested before the decrement takes effect: with a maximum of 5, five redirects are
            // followed and the sixth is refused. With 0, the first is refused.
            if (redirectsLeft-- <= 0) {
                refuse(hop, ApiFailureKind::unknown, QStringLiteral("Too many redirects"));
            }
            // A request to the service, or one carrying credentials, stays in its origin.
            HttpHeaders sentHeaders = options.headers;
            for (const auto &h : hop.headers.items()) {
                sentHeaders.set(h.first, h.second);
            }
            // One reason is enough: a relative path, the base address's origin or a credential
            // header, default headers included. Only an absolute request to a foreign host without
            // credentials may change its origin.
            const bool serviceRequest =
                !hop.isAbsolute() || sameOrigin(from, base) || carriesCredentials(sentHeaders);
            const QString scheme = target.scheme().toLower();
            QString why;
            if (!target.isValid() || target.host().isEmpty() ||
                (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
                why = QStringLiteral("Redirect to an address that is not http refused: ");
            } else if (isHttps(from) && !isHttps(target)) {
                why = QStringLiteral("Redirect from https to http refused: ");
            } else if (serviceRequest && !sameOrigin(target, from)) {
                why = QStringLiteral("Redirect to another origin refused: ");
            }
            if (!why.isEmpty()) {
                refuse(hop, ApiFailureKind::unknown, why + addressForLog(target.toString()));
            }
            hop = redirectedRequest(hop, target, response.statusCode);
        }
    } catch (ApiFailure &failure) {
        // The caller and the interceptors see the request they sent.
        failure.request = request;
        if (failure.response) {
            failure.response->request = request;
        }
        // Rethrows the object changed above, which works because it was caught by reference.
        throw;
    }
    response.request = request;

    // The request's own check replaces the client's, and without either the range 200 to 299
    // passes. A redirect that was not followed therefore fails by default; a caller that wants to
    // read it needs a check that accepts it.
    const auto validate = request.validateStatus ? request.validateStatus
                          : options.validateStatus ? options.validateStatus
                                                   : std::function<bool(int)>(defaultValidateStatus);
    if (!validate(response.statusCode)) {
        // The answer travels inside the failure, so that handlers and callers can still read its
        // status, headers and body.
        throw ApiFailure(ApiFailureKind::badResponse, request, {}, std::move(response));
    }
    co_return response;
}

}  // namespace qv
