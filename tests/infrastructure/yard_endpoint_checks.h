#pragma once

// What the tests of the yard's endpoint families share: how a call ended, and
// what a request carried on the wire.
#include "async_helpers.h"
#include "fake_service.h"

#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

namespace qv::test::yard {

// How a call of a member ended.
struct Ending {
    enum Kind { answer, empty, thrownMessage, httpFailure };
    Kind kind = empty;
    QString message;  // the thrown message
    int status = 0;   // the HTTP failure's status (0 for a transport failure)

    static Ending answered() { return {answer}; }
    static Ending none() { return {empty}; }
    static Ending thrown(const QString &text) { return {thrownMessage, text}; }
    static Ending failed(int status) { return {httpFailure, {}, status}; }

    bool operator==(const Ending &other) const {
        return kind == other.kind && message == other.message && status == other.status;
    }
};

inline std::ostream &operator<<(std::ostream &out, const Ending &e) {
    static const char *const kNames[] = {"answer", "empty", "message", "httpFailure"};
    out << kNames[e.kind];
    if (e.kind == Ending::thrownMessage) {
        out << " \"" << e.message.toStdString() << '"';
    }
    if (e.kind == Ending::httpFailure) {
        out << ' ' << e.status;
    }
    return out;
}

template <typename T>
bool isAnswer(const std::optional<T> &value) {
    return value.has_value();
}
template <typename T>
bool isAnswer(const QList<T> &value) {
    return !value.isEmpty();
}
inline bool isAnswer(bool value) { return value; }

template <typename T>
Ending endingOf(QCoro::Task<T> task) {
    try {
        return isAnswer(runTask(std::move(task))) ? Ending::answered() : Ending::none();
    } catch (const UserFacingException &e) {
        return Ending::thrown(e.message());
    } catch (const ApiFailure &f) {
        return Ending::failed(f.statusCode());
    }
}

// The names of the parts of a multipart body, in order.
inline QStringList multipartNames(const QByteArray &body) {
    QStringList names;
    qsizetype at = 0;
    const QByteArray marker = "form-data; name=\"";
    while ((at = body.indexOf(marker, at)) >= 0) {
        at += marker.size();
        names.append(QString::fromUtf8(body.mid(at, body.indexOf('"', at) - at)));
    }
    return names;
}

// The value of a text part of a multipart body.
inline QString multipartValue(const QByteArray &body, const QByteArray &name) {
    const QByteArray marker = "form-data; name=\"" + name + "\"\r\n\r\n";
    const qsizetype at = body.indexOf(marker);
    if (at < 0) {
        return {};
    }
    const qsizetype start = at + marker.size();
    return QString::fromUtf8(body.mid(start, body.indexOf("\r\n", start) - start));
}

// The query of a request as it went on the wire.
inline QString wireQuery(const RecordedRequest &request) { return request.query.query(QUrl::FullyEncoded); }

}  // namespace qv::test::yard
