// Attachments of an order and images of its items.
#include "infrastructure/sales/sales_local_data_source_orders_attachments.h"

#include "core/http/http_client.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace qv {

namespace {

using namespace std::chrono_literals;
using Sales = SalesLocalDataSource;

// Google Drive: share links on this host are turned into direct downloads.
constexpr auto kDriveHost = "drive.google.com";
// Base of the rebuilt download links. It must stay on the host named above, so that a rebuilt link
// is still recognised when it is normalised again.
constexpr auto kDriveBaseUrl = "https://drive.google.com";

// The order number is free text put into a path, so it is encoded first. All attachment calls of
// an order build their address from this.
QString ordersPath(const QString &orderNumber) {
    return QStringLiteral("/api/orders/") + encodePathSegment(orderNumber);
}

// The send timeout matters only for requests with a large body, so the reads leave it unset and
// the two uploads pass 60 seconds for both directions.
RequestOptions timeouts(std::chrono::milliseconds receive, std::optional<std::chrono::milliseconds> send = {}) {
    RequestOptions o;
    o.receiveTimeout = receive;
    o.sendTimeout = send;
    return o;
}

// The map elements of the list under `key` of a map body; empty otherwise.
QList<QJsonObject> recordsUnder(const HttpResponse &response, const QString &key) {
    QList<QJsonObject> out;
    if (response.statusCode != 200 || !response.data.isObject()) {
        return out;
    }
    const QJsonValue list = response.data.toObject().value(key);
    if (!list.isArray()) {
        return out;
    }
    // Keeps the service's order and skips elements that are not maps, so one bad element does not
    // cost the rest of the list.
    for (const QJsonValue &item : list.toArray()) {
        if (item.isObject()) {
            out.append(item.toObject());
        }
    }
    return out;
}

// A failed read and an order without attachments both give an empty list, so the result is no
// proof that the order has none.
QCoro::Task<QList<QJsonObject>> readAttachments(HttpClient client, QString orderNumber) {
    try {
        const HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), ordersPath(orderNumber) +
                                                        QStringLiteral("/attachments"), {}, timeouts(45s));
        const HttpResponse response = co_await client.fetch(request);
        co_return recordsUnder(response, QStringLiteral("attachments"));
    } catch (...) {
    }
    co_return QList<QJsonObject>{};
}

QCoro::Task<std::optional<QJsonObject>> sendAttachment(HttpClient client, QByteArray bytes, QString fileName,
                                                       QString contentType, QString orderNumber, QString tipo,
                                                       std::optional<int> parte, std::optional<QString> metodo) {
    // Checked before anything is built or sent: a content type that cannot be read gives no result
    // and no request goes out.
    const std::optional<QByteArray> mediaType = readMediaType(contentType);
    if (!mediaType) {
        co_return std::nullopt;
    }
    MultipartForm form;
    form.addField(QStringLiteral("tipo"), tipo);
    // Zero and negative parts are treated like a missing one, so the field is present only for
    // parts from 1 up.
    if (parte && *parte > 0) {
        form.addField(QStringLiteral("parte"), QString::number(*parte));
    }
    // A missing method and a blank one are the same here; neither adds the field.
    const QString method = metodo.value_or(QString()).trimmed();
    if (!method.isEmpty()) {
        form.addField(QStringLiteral("metodo"), method);
    }
    form.addFile(QStringLiteral("file"), fileName, bytes, *mediaType);
    try {
        const HttpRequest request =
            Sales::buildRequest(QStringLiteral("POST"), ordersPath(orderNumber) + QStringLiteral("/attachments"),
                                HttpBody::multipart(form), timeouts(60s, 60s));
        const HttpResponse response = co_await client.fetch(request);
        // Only a created record counts as stored.
        if (response.statusCode == 201 && response.data.isObject()) {
            co_return response.data.toObject();
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

// The name goes as a query value, not as part of the path. Only a 200 counts as deleted, so a 404
// for a file already gone gives false, as does a lost connection.
QCoro::Task<bool> removeAttachment(HttpClient client, QString name, QString orderNumber) {
    try {
        HttpRequest request = Sales::buildRequest(QStringLiteral("DELETE"),
                                                  ordersPath(orderNumber) + QStringLiteral("/attachments"), {},
                                                  timeouts(60s));
        request.addQuery(QStringLiteral("name"), name);
        const HttpResponse response = co_await client.fetch(request);
        co_return response.statusCode == 200;
    } catch (...) {
    }
    co_return false;
}

// Tries the service first and the public link second. Each try has its own handler, so an
// exception in the first still lets the second run.
QCoro::Task<std::optional<QByteArray>> readAttachmentBytes(HttpClient client, QString name,
                                                           std::optional<QString> publicUrl, QString orderNumber) {
    try {
        HttpRequest request =
            Sales::buildRequest(QStringLiteral("GET"), ordersPath(orderNumber) + QStringLiteral("/attachments/content"),
                                {}, timeouts(30s));
        request.addQuery(QStringLiteral("name"), name);
        // Asks for the body as raw bytes, since a picture must not be parsed as JSON or text; the
        // result is then taken from rawBody.
        request.responseType = ResponseType::Bytes;
        const HttpResponse response = co_await client.fetch(request);
        // A 200 with an empty body is returned as an empty array, which is a result: the public
        // link is not tried in that case.
        if (response.statusCode == 200) {
            co_return response.rawBody;
        }
    } catch (...) {
    }

    // The service could not give the file: try its public link.
    const QString url = Sales::normalizePublicAttachmentUrl(publicUrl.value_or(QString()));
    // Without a link, or with a blank one, there is no second source and the read ends with no
    // bytes.
    if (url.isEmpty()) {
        co_return std::nullopt;
    }
    try {
        // An absolute address on another host: the pipeline sends no session
        // or signature headers with it.
        HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), url, {}, timeouts(45s));
        request.responseType = ResponseType::Bytes;
        const HttpResponse response = co_await client.fetch(request);
        if (response.statusCode == 200) {
            co_return response.rawBody;
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<QList<QJsonObject>> readItemImages(HttpClient client, qint64 itemId) {
    // Ids below 1 are answered with an empty list without asking the service.
    if (itemId <= 0) {
        co_return QList<QJsonObject>{};
    }
    try {
        const HttpRequest request =
            Sales::buildRequest(QStringLiteral("GET"),
                                QStringLiteral("/api/itens-pedido/%1/imagens").arg(itemId), {}, timeouts(20s));
        const HttpResponse response = co_await client.fetch(request);
        co_return recordsUnder(response, QStringLiteral("imagens"));
    } catch (...) {
    }
    co_return QList<QJsonObject>{};
}

// The picture is always declared as JPEG whatever its file name says, so callers must pass JPEG
// bytes.
QCoro::Task<std::optional<QJsonObject>> sendItemImage(HttpClient client, QByteArray bytes, QString fileName,
                                                      qint64 itemId, QString tipo) {
    MultipartForm form;
    form.addField(QStringLiteral("tipo"), tipo);
    form.addFile(QStringLiteral("file"), fileName, bytes, "image/jpeg");
    try {
        RequestOptions options = timeouts(60s, 60s);
        // Set for this upload only; the order attachment upload above does not carry the flag.
        options.extras.insert(extras::skipWriteConfirm, true);
        const HttpRequest request =
            Sales::buildRequest(QStringLiteral("POST"), QStringLiteral("/api/itens-pedido/%1/imagem").arg(itemId),
                                HttpBody::multipart(form), options);
        const HttpResponse response = co_await client.fetch(request);
        // Any 2xx status is accepted here, while the order attachment upload takes only 201. The
        // body must still be a map, so a 204 without a body gives no result.
        if (response.statusCode >= 200 && response.statusCode <= 299 && response.data.isObject()) {
            co_return response.data.toObject();
        }
    } catch (...) {
        // The photo pipeline retries a failed upload.
    }
    co_return std::nullopt;
}

// The path comes in two forms: one that starts with "/api/" is requested as it stands, and any
// other, such as "fotos/a b.jpg", is handed to the content address as a parameter.
QCoro::Task<std::optional<QByteArray>> readItemImageBytes(HttpClient client, QString path) {
    try {
        HttpRequest request;
        if (path.startsWith(QLatin1String("/api/"))) {
            request = Sales::buildRequest(QStringLiteral("GET"), path, {}, timeouts(30s));
        } else {
            // A stored remote path goes as one query value, fully encoded.
            request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/imagem/content"),
                                          {}, timeouts(30s));
            request.addQuery(QStringLiteral("remote_path"), path);
        }
        request.responseType = ResponseType::Bytes;
        const HttpResponse response = co_await client.fetch(request);
        if (response.statusCode == 200) {
            co_return response.rawBody;
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

}  // namespace

// Never reports a failure: the caller gets an empty list instead.
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchOrderAttachments(QString orderNumber) {
    return readAttachments(client(), std::move(orderNumber));
}

// Gives the stored record, or nothing for every kind of failure, so the caller cannot tell a
// refused content type from a lost connection.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::uploadOrderAttachment(
    QByteArray bytes, QString fileName, QString contentType, QString orderNumber, QString tipo,
    std::optional<int> parte, std::optional<QString> metodo) {
    return sendAttachment(client(), std::move(bytes), std::move(fileName), std::move(contentType),
                          std::move(orderNumber), std::move(tipo), parte, std::move(metodo));
}

QCoro::Task<bool> SalesLocalDataSource::deleteOrderAttachment(QString name, QString orderNumber) {
    return removeAttachment(client(), std::move(name), std::move(orderNumber));
}

// The public link is only the fallback; leaving it out limits the read to the service.
QCoro::Task<std::optional<QByteArray>> SalesLocalDataSource::fetchOrderAttachmentImageBytes(
    QString name, std::optional<QString> publicUrl, QString orderNumber) {
    return readAttachmentBytes(client(), std::move(name), std::move(publicUrl), std::move(orderNumber));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchItemPedidoImagens(qint64 itemId) {
    return readItemImages(client(), itemId);
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::uploadItemPedidoImagem(QByteArray bytes,
                                                                                      QString fileName,
                                                                                      qint64 itemId,
                                                                                      QString tipo) {
    return sendItemImage(client(), std::move(bytes), std::move(fileName), itemId, std::move(tipo));
}

// Accepts both an address of the service and a stored remote path, so callers can pass on what
// they hold without sorting it first.
QCoro::Task<std::optional<QByteArray>> SalesLocalDataSource::fetchItemPedidoImagemBytes(QString path) {
    return readItemImageBytes(client(), std::move(path));
}

QString SalesLocalDataSource::normalizePublicAttachmentUrl(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return trimmed;
    }
    const QUrl url(trimmed, QUrl::TolerantMode);
    // A link without a scheme, such as "drive.google.com/file/d/ABC", parses as a bare path with
    // no host, so it also comes back unchanged.
    if (!url.isValid() || !url.host().toLower().contains(QLatin1String(kDriveHost))) {
        return trimmed;
    }

    QString fileId;
    // Taken still encoded so that an encoded slash inside a segment does not split it; the id is
    // decoded once it has been cut out.
    const QString path = url.path(QUrl::FullyEncoded);
    // These two address forms carry the id in the query, as in "/open?id=ABC"; the others are
    // searched for it in the path.
    if (path == QLatin1String("/open") || path == QLatin1String("/uc")) {
        fileId = QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    } else {
        QStringList segments = path.split(QLatin1Char('/'));
        // The leading slash gives an empty first piece. Without it "/file/d/ABC/view" is file, d,
        // ABC, view: "d" is at 1 and the id at 2.
        if (path.startsWith(QLatin1Char('/'))) {
            segments.removeFirst();
        }
        const qsizetype d = segments.indexOf(QStringLiteral("d"));
        // The bound guards a path that ends in "d", where there is no next segment to read.
        if (d >= 0 && d + 1 < segments.size()) {
            fileId = QUrl::fromPercentEncoding(segments.at(d + 1).toUtf8());
        }
    }
    fileId = fileId.trimmed();
    // With no id found, for example in a folder link, the trimmed text is kept rather than a
    // download link without an id.
    if (fileId.isEmpty()) {
        return trimmed;
    }
    // Only the id is carried over, encoded again; other parameters of the share link are dropped.
    // A link already in this form comes out the same, so normalising twice does no harm.
    return QString::fromLatin1(kDriveBaseUrl) + QStringLiteral("/uc?export=download&id=") +
           QString::fromLatin1(QUrl::toPercentEncoding(fileId));
}

}  // namespace qv
