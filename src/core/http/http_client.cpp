#include "core/http/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

namespace qv {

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
    std::optional<ApiFailureKind> kind;
    QString message;
};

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
    if (err.error == QJsonParseError::NoError && wrapped.array().size() == 1) {
        *ok = true;
        return wrapped.array().at(0);
    }
    *ok = false;
    return {};
}

QJsonValue decodeBody(const QByteArray &raw, const QString &contentType, ResponseType type) {
    if (type == ResponseType::Bytes || raw.isEmpty()) {
        return QJsonValue(QJsonValue::Undefined);
    }
    const QString text = QString::fromUtf8(raw);
    if (type == ResponseType::Plain) {
        return text;
    }
    const QString ct = contentType.toLower();
    if (ct.contains(QLatin1String("json")) || ct.isEmpty()) {
        bool ok = false;
        const QJsonValue v = decodeJson(raw.trimmed(), &ok);
        if (ok) {
            return v;
        }
    }
    return text;
}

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

}  // namespace

struct HttpClient::Impl {
    HttpClientOptions options;
    QList<std::shared_ptr<HttpInterceptor>> interceptors;
    CertificatePolicy certificatePolicy;
    std::unique_ptr<QNetworkAccessManager> nam;

    QNetworkAccessManager &manager() {
        if (!nam) {
            nam = std::make_unique<QNetworkAccessManager>();
            nam->setAutoDeleteReplies(false);
        }
        return *nam;
    }

    QCoro::Task<HttpResponse> send(HttpRequest request);
};

HttpClient::HttpClient(HttpClientOptions options) : m_impl(std::make_shared<Impl>()) {
    m_impl->options = std::move(options);
}

const HttpClientOptions &HttpClient::options() const { return m_impl->options; }
HttpClientOptions &HttpClient::options() { return m_impl->options; }

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
    m_impl->interceptors.append(std::move(interceptor));
}

bool HttpClient::hasInterceptor(const QString &tag) const {
    for (const auto &i : m_impl->interceptors) {
        if (!tag.isEmpty() && i->tag() == tag) {
            return true;
        }
    }
    return false;
}

void HttpClient::setCertificatePolicy(CertificatePolicy policy) {
    m_impl->certificatePolicy = std::move(policy);
}

bool HttpClient::hasCertificatePolicy() const {
    return m_impl->certificatePolicy.acceptUntrusted || m_impl->certificatePolicy.validatePeer;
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

QCoro::Task<HttpResponse> HttpClient::fetch(HttpRequest request) {
    HttpClient self = *this;  // keeps the client alive while the request runs
    const auto interceptors = m_impl->interceptors;
    if (request.baseUrl.isEmpty()) {
        request.baseUrl = m_impl->options.baseUrl;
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
        if (step.action == InterceptorStep::Action::Resolve) {
            response = std::move(step.response);
            break;
        }
        failure = std::move(step.failure);
        if (!step.callFollowingErrorInterceptors) {
            throw ApiFailure(std::move(*failure));
        }
        break;
    }

    if (!response && !failure) {
        try {
            response = co_await m_impl->send(request);
        } catch (const ApiFailure &f) {
            failure = f;
        } catch (...) {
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
                response.reset();
                if (!step.callFollowingErrorInterceptors) {
                    throw ApiFailure(std::move(*failure));
                }
                break;
            }
            if (step.response) {
                response = std::move(step.response);
            }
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
        if (step.action == InterceptorStep::Action::Resolve) {
            co_return std::move(*step.response);
        }
        if (step.failure) {
            failure = std::move(step.failure);
        }
        if (step.action == InterceptorStep::Action::Reject) {
            break;
        }
    }
    throw ApiFailure(std::move(*failure));
}

QCoro::Task<HttpResponse> HttpClient::Impl::send(HttpRequest request) {
    const QUrl url = request.url();
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        throw ApiFailure(ApiFailureKind::unknown, request, {}, std::nullopt,
                         std::make_exception_ptr(StateError(
                             QStringLiteral("Invalid address: ") + url.toString())));
    }
    if (request.cancelToken && request.cancelToken->isCancelled()) {
        throw ApiFailure(ApiFailureKind::cancel, request);
    }

    QNetworkRequest nreq(url);
    HttpHeaders headers = options.headers;
    for (const auto &h : request.headers.items()) {
        headers.set(h.first, h.second);
    }
    const QByteArray payload = request.body.encoded();
    if (!request.body.isNone() && !headers.contains(QStringLiteral("Content-Type"))) {
        headers.set(QStringLiteral("Content-Type"), QString::fromLatin1(request.body.contentType()));
    }
    for (const auto &h : headers.items()) {
        nreq.setRawHeader(h.first.toUtf8(), h.second.toUtf8());
    }
    const bool follow = request.followRedirects.value_or(options.followRedirects);
    nreq.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      follow ? QNetworkRequest::NoLessSafeRedirectPolicy
                             : QNetworkRequest::ManualRedirectPolicy);
    nreq.setMaximumRedirectsAllowed(options.maxRedirects);
    nreq.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    nreq.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    nreq.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    const QByteArray verb = request.method.toUpper().toLatin1();
    QNetworkAccessManager &nm = manager();
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    if (verb == "HEAD") {
        reply.reset(nm.head(nreq));
    } else if (verb == "GET" && payload.isEmpty()) {
        reply.reset(nm.get(nreq));
    } else {
        reply.reset(nm.sendCustomRequest(nreq, verb, payload));
    }
    QNetworkReply *r = reply.get();
    auto abort = std::make_shared<AbortState>();
    auto abortWith = [r, abort](ApiFailureKind kind, QString message) {
        if (abort->kind || r->isFinished()) {
            return;
        }
        abort->kind = kind;
        abort->message = std::move(message);
        r->abort();
    };

    const auto connectTimeout = request.connectTimeout.value_or(options.connectTimeout);
    const auto sendTimeout = request.sendTimeout.value_or(options.sendTimeout);
    const auto receiveTimeout = request.receiveTimeout.value_or(options.receiveTimeout);

    auto *connectTimer = new QTimer(r);
    connectTimer->setSingleShot(true);
    auto *sendTimer = new QTimer(r);
    sendTimer->setSingleShot(true);
    auto *receiveTimer = new QTimer(r);
    receiveTimer->setSingleShot(true);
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

    auto connected = [connectTimer, sendTimer, sendTimeout, payload = payload.size()]() {
        if (connectTimer->isActive()) {
            connectTimer->stop();
            if (sendTimeout.count() > 0 && payload > 0) {
                sendTimer->start(sendTimeout);
            }
        }
    };
    if (connectTimeout.count() > 0) {
        connectTimer->start(connectTimeout);
    } else if (sendTimeout.count() > 0 && !payload.isEmpty()) {
        sendTimer->start(sendTimeout);
    }
    auto restartReceive = [receiveTimer, receiveTimeout]() {
        if (receiveTimeout.count() > 0) {
            receiveTimer->start(receiveTimeout);
        }
    };
    QObject::connect(r, &QNetworkReply::encrypted, r, connected);
    QObject::connect(r, &QNetworkReply::uploadProgress, r,
                     [connected, sendTimer, sendTimeout, cb = request.onSendProgress](qint64 sent,
                                                                                     qint64 total) {
                         connected();
                         if (sendTimer->isActive()) {
                             sendTimer->start(sendTimeout);
                         }
                         if (cb && total > 0) {
                             cb(sent, total);
                         }
                     });
    QObject::connect(r, &QNetworkReply::requestSent, r, [connected, sendTimer, restartReceive]() {
        connected();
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
    if (request.cancelToken) {
        QObject::connect(request.cancelToken.get(), &CancelToken::cancelled, r,
                         [abortWith]() { abortWith(ApiFailureKind::cancel, {}); });
    }

    const CertificatePolicy policy = certificatePolicy;
    const QString host = url.host();
    if (policy.acceptUntrusted) {
        QObject::connect(r, &QNetworkReply::sslErrors, r, [r, policy, host](const QList<QSslError> &) {
            const QSslCertificate peer = r->sslConfiguration().peerCertificate();
            if (policy.acceptUntrusted(host, peer)) {
                r->ignoreSslErrors();
            }
        });
    }
    if (policy.validatePeer) {
        QObject::connect(r, &QNetworkReply::encrypted, r, [r, policy, host, abortWith]() {
            if (!policy.validatePeer(host, r->sslConfiguration().peerCertificate())) {
                abortWith(ApiFailureKind::badCertificate,
                          QStringLiteral("The certificate of %1 does not match the pinned key").arg(host));
            }
        });
    }

    co_await qCoro(r).waitForFinished();
    connectTimer->stop();
    sendTimer->stop();
    receiveTimer->stop();

    if (abort->kind) {
        std::exception_ptr cause;
        if (!abort->message.isEmpty()) {
            cause = std::make_exception_ptr(SocketError(abort->message));
        }
        throw ApiFailure(*abort->kind, request, {}, std::nullopt, cause);
    }

    // A reused connection raises no new handshake: the pin is checked again here.
    if (policy.validatePeer && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        const QSslCertificate peer = r->sslConfiguration().peerCertificate();
        if (!peer.isNull() && !policy.validatePeer(host, peer)) {
            throw ApiFailure(ApiFailureKind::badCertificate, request, {}, std::nullopt,
                             std::make_exception_ptr(SocketError(
                                 QStringLiteral("The certificate of %1 does not match the pinned key")
                                     .arg(host))));
        }
    }

    const QVariant statusAttr = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid()) {
        const ApiFailureKind kind = kindForNetworkError(r->error());
        const QString detail = r->errorString();
        throw ApiFailure(kind, request, {}, std::nullopt,
                         std::make_exception_ptr(SocketError(detail)));
    }

    HttpResponse response;
    response.request = request;
    response.statusCode = statusAttr.toInt();
    response.statusMessage = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto &pair : r->rawHeaderPairs()) {
        response.headers.set(QString::fromLatin1(pair.first), QString::fromUtf8(pair.second));
    }
    response.rawBody = r->readAll();
    response.finalUrl = r->url();
    response.data = decodeBody(response.rawBody, response.headers.value(QStringLiteral("Content-Type")),
                               request.responseType);

    const auto validate = request.validateStatus ? request.validateStatus
                          : options.validateStatus ? options.validateStatus
                                                   : std::function<bool(int)>(defaultValidateStatus);
    if (!validate(response.statusCode)) {
        throw ApiFailure(ApiFailureKind::badResponse, request, {}, std::move(response));
    }
    co_return response;
}

}  // namespace qv
