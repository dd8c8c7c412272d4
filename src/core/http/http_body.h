#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// A multipart/form-data body: text fields and files.
struct MultipartForm {
    struct Field {
        QString name;
        QString value;
    };
    struct File {
        QString field;
        QString fileName;
        QByteArray contentType;  // application/octet-stream when empty
        QByteArray data;
    };
    QList<Field> fields;
    QList<File> files;

    MultipartForm &addField(const QString &name, const QString &value) {
        fields.append({name, value});
        return *this;
    }
    MultipartForm &addFile(const QString &field, const QString &fileName, const QByteArray &data,
                           const QByteArray &contentType = {}) {
        files.append({field, fileName, contentType, data});
        return *this;
    }

    // Encodes the form with the boundary; the same form and boundary give the same bytes.
    QByteArray encode(const QByteArray &boundary) const;
};

// The body of a request: nothing, a text, a JSON value, raw bytes or a multipart form.
class HttpBody {
public:
    enum class Kind { None, Text, Json, Bytes, Multipart };

    HttpBody() = default;
    static HttpBody text(QString text, QByteArray contentType = "text/plain; charset=utf-8");
    static HttpBody json(QJsonValue value);
    static HttpBody bytes(QByteArray data, QByteArray contentType = "application/octet-stream");
    static HttpBody multipart(MultipartForm form);

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::None; }
    bool isMultipart() const { return m_kind == Kind::Multipart; }
    const QString &textValue() const { return m_text; }
    const QJsonValue &jsonValue() const { return m_json; }
    const QByteArray &bytesValue() const { return m_bytes; }
    const MultipartForm &form() const { return m_form; }
    const QByteArray &contentType() const { return m_contentType; }

    // The bytes that go on the wire. JSON is written compactly; a multipart form
    // is encoded once with its own boundary (kept in the content type).
    QByteArray encoded() const;

private:
    Kind m_kind = Kind::None;
    QString m_text;
    QJsonValue m_json;
    QByteArray m_bytes;
    MultipartForm m_form;
    QByteArray m_contentType;
    QByteArray m_boundary;
};

// Compact JSON text of any JSON value (objects, arrays and scalars).
QByteArray encodeJsonCompact(const QJsonValue &value);

// A media type "type/subtype" with optional parameters, trimmed, as a header
// value (for a file of a multipart form); none when the text cannot be read as
// one, so no caller's text can break the form's headers.
std::optional<QByteArray> readMediaType(const QString &text);

}  // namespace qv
