/*
 * Turns request bodies into the bytes to send. The factory functions set the kind, the matching
 * value and the content type together, and encoded() picks the encoder by that kind. A multipart
 * form also gets its boundary at creation, because the header and the bytes must name the same
 * one.
 */
#include "core/http/http_body.h"

#include "core/crypto/crypto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace qv {
namespace {

QByteArray quoteHeaderValue(const QString &value) {
    QByteArray out = value.toUtf8();
    // Backslashes go first: done after the quotes, this step would double the backslashes just
    // added there.
    out.replace('\\', "\\\\");
    out.replace('"', "\\\"");
    // A line break inside the quotes would end the header line early, so each one becomes a space.
    out.replace('\r', " ");
    out.replace('\n', " ");
    return out;
}

}  // namespace

QByteArray encodeJsonCompact(const QJsonValue &value) {
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    }
    // Undefined has no JSON text and gives no bytes; null is a scalar and goes on to give the text
    // null.
    if (value.isUndefined()) {
        return {};
    }
    // A scalar: encode it inside an array and take the element's text.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the two brackets: 42 is wrapped as [42], 4 characters long, and mid(1, 2) gives 42.
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray MultipartForm::encode(const QByteArray &boundary) const {
    QByteArray out;
    for (const auto &field : fields) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + quoteHeaderValue(field.name) + "\"\r\n\r\n";
        out += field.value.toUtf8();
        out += "\r\n";
    }
    for (const auto &file : files) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + quoteHeaderValue(file.field) +
               "\"; filename=\"" + quoteHeaderValue(file.fileName) + "\"\r\n";
        out += "Content-Type: " +
               (file.contentType.isEmpty() ? QByteArray("application/octet-stream") : file.contentType) +
               "\r\n\r\n";
        out += file.data;
        out += "\r\n";
    }
    // The two trailing dashes mark the end of the form; a form with no parts consists of this line
    // alone.
    out += "--" + boundary + "--\r\n";
    return out;
}

HttpBody HttpBody::text(QString text, QByteArray contentType) {
    HttpBody b;
    b.m_kind = Kind::Text;
    b.m_text = std::move(text);
    b.m_contentType = std::move(contentType);
    return b;
}

HttpBody HttpBody::json(QJsonValue value) {
    HttpBody b;
    b.m_kind = Kind::Json;
    b.m_json = std::move(value);
    b.m_contentType = "application/json";
    return b;
}

HttpBody HttpBody::bytes(QByteArray data, QByteArray contentType) {
    HttpBody b;
    b.m_kind = Kind::Bytes;
    b.m_bytes = std::move(data);
    b.m_contentType = std::move(contentType);
    return b;
}

HttpBody HttpBody::multipart(MultipartForm form) {
    HttpBody b;
    b.m_kind = Kind::Multipart;
    b.m_form = std::move(form);
    // Drawn once and kept, so that repeated calls of encoded() give the same bytes. The 12 random
    // bytes become 24 hexadecimal digits.
    b.m_boundary = "----quarvex-" + crypto::randomBytes(12).toHex();
    b.m_contentType = "multipart/form-data; boundary=" + b.m_boundary;
    return b;
}

QByteArray HttpBody::encoded() const {
    switch (m_kind) {
    case Kind::None: return {};
    case Kind::Text: return m_text.toUtf8();
    case Kind::Json: return encodeJsonCompact(m_json);
    case Kind::Bytes: return m_bytes;
    case Kind::Multipart: return m_form.encode(m_boundary);
    }
    return {};
}

std::optional<QByteArray> readMediaType(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^[A-Za-z0-9!#$%&'*+.^_`|~-]+/[A-Za-z0-9!#$%&'*+.^_`|~-]+)"
        R"((\s*;\s*[A-Za-z0-9!#$%&'*+.^_`|~-]+=([A-Za-z0-9!#$%&'*+.^_`|~-]+|"([^"\\]|\\.)*"))*\s*$)"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    return trimmed.toUtf8();
}

}  // namespace qv
