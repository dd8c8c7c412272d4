#pragma once

#include "core/http/http_headers.h"
#include "core/http/http_request.h"

#include <QByteArray>
#include <QJsonValue>

namespace qv {

struct HttpResponse {
    HttpRequest request;
    int statusCode = 0;
    QString statusMessage;
    HttpHeaders headers;
    QByteArray rawBody;
    // The decoded body: a JSON value for JSON content, a JSON string holding the
    // text for other content, undefined for an empty body or a Bytes request.
    QJsonValue data;
    // Address of the final answer (after redirects).
    QUrl finalUrl;
    // Answered from the client's disk cache, not the network.
    bool fromCache = false;

    bool isMap() const { return data.isObject(); }
};

}  // namespace qv
