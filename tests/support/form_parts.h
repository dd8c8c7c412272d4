#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qv::test {

// One part of a multipart/form-data body as the fake service received it.
struct FormPart {
    QString name;
    QString fileName;       // empty for a text field
    QByteArray contentType; // empty for a text field
    QByteArray value;

    bool isFile() const { return !contentType.isEmpty() || !fileName.isEmpty(); }
};

// The parts of a request's multipart body, in the order sent; empty when the
// request has no such body.
inline QList<FormPart> formParts(const RecordedRequest &request) {
    QList<FormPart> parts;
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0) {
        return parts;
    }
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"')) {
        boundary = boundary.mid(1, boundary.size() - 2);
    }
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (request.body.mid(pos, 2) == "--") {
            break;
        }
        pos += 2;  // CRLF after the delimiter
        const qsizetype headersEnd = request.body.indexOf("\r\n\r\n", pos);
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, pos);
        if (headersEnd < 0 || next < 0) {
            break;
        }
        FormPart part;
        for (const QByteArray &line : request.body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray header = line.trimmed();
            auto quoted = [&header](const QByteArray &key) {
                const qsizetype k = header.indexOf(key + "=\"");
                if (k < 0) {
                    return QString();
                }
                const qsizetype start = k + key.size() + 2;
                return QString::fromUtf8(header.mid(start, header.indexOf('"', start) - start));
            };
            if (header.toLower().startsWith("content-disposition:")) {
                part.name = quoted("name");
                part.fileName = quoted("filename");
            } else if (header.toLower().startsWith("content-type:")) {
                part.contentType = header.mid(13).trimmed();
            }
        }
        part.value = request.body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        pos = next + 2;
    }
    return parts;
}

// The names of the parts, in order.
inline QStringList formPartNames(const RecordedRequest &request) {
    QStringList names;
    for (const FormPart &part : formParts(request)) {
        names.append(part.name);
    }
    return names;
}

}  // namespace qv::test
