#pragma once

#include "core/http/http_body.h"
#include "core/http/http_headers.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

enum class ResponseType {
    Json,   // JSON content is decoded; other content is kept as text
    Plain,  // the body as text
    Bytes,  // the raw bytes only
};

// Lets a caller abandon requests in flight (for example when a screen closes).
class CancelToken : public QObject {
    Q_OBJECT
public:
    void cancel() {
        if (!m_cancelled) {
            m_cancelled = true;
            Q_EMIT cancelled();
        }
    }
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

struct HttpRequest {
    QString method = QStringLiteral("GET");
    // A path relative to the base address ("/api/orders") or an absolute address.
    QString path;
    QList<QPair<QString, QString>> query;
    HttpHeaders headers;
    HttpBody body;
    // Options that steer interceptors (see the service client's extras).
    QVariantMap extras;
    ResponseType responseType = ResponseType::Json;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // This request's own deadline and answer size limit (see HttpClientOptions).
    std::optional<std::chrono::milliseconds> deadline;
    std::optional<qint64> maxResponseBytes;
    // Which statuses count as success; empty means the client's rule.
    std::function<bool(int)> validateStatus;
    std::optional<bool> followRedirects;
    std::shared_ptr<CancelToken> cancelToken;
    std::function<void(qint64 received, qint64 total)> onReceiveProgress;
    std::function<void(qint64 sent, qint64 total)> onSendProgress;

    // Filled by the client when the request is sent.
    QString baseUrl;

    HttpRequest &addQuery(const QString &key, const QString &value) {
        query.append({key, value});
        return *this;
    }
    bool extraFlag(const QString &key) const { return extras.value(key).toBool(); }

    bool isAbsolute() const;
    // The full address: the base address and the path, with the query appended.
    QUrl url() const;
};

// Percent-encodes one path segment (every character outside the unreserved set),
// so outside text can never change which path a request reaches. The segments
// "." and ".." are written as "%2E" and "%2E%2E": Qt would send them as dot
// segments and drop them, so the client refuses to send such a path instead of
// reaching another resource.
QString encodePathSegment(const QString &segment);

// An address as log lines and reports may show it: scheme, host, port and path,
// without the query, the fragment or user information (they may hold tokens or
// a pre-signed signature). A relative address keeps its path only.
QString addressForLog(const QString &address);

}  // namespace qv
