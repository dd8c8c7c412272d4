#pragma once

// What the tests of the yard's endpoint families share: how a call ended, and
// what a request carried on the wire.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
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

// A logged-in client of the fake service, which answers every request with
// what the test gives.
class YardEndpointTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
        // Made once the service's address is set.
        ds = SalesLocalDataSource();
    }

    void answerAll(FakeReply reply) {
        service.setFallback([reply](const RecordedRequest &) { return reply; });
    }

    using Call = std::function<Ending(SalesLocalDataSource &)>;

    // A member's request as it must reach the service.
    struct RequestCase {
        const char *name;
        Call call;
        const char *method;
        const char *rawPath;  // after the prefix given to expectRequests
        const char *query;
        const char *body;
    };
    // Each call, answered by `answer`, sends exactly its request and gets an answer.
    void expectRequests(const QList<RequestCase> &cases, const FakeHandler &answer, const QString &pathPrefix = {}) {
        service.setFallback(answer);
        for (const RequestCase &c : cases) {
            SCOPED_TRACE(c.name);
            const qsizetype before = service.requests().size();
            EXPECT_EQ(c.call(ds), Ending::answered());
            ASSERT_EQ(service.requests().size(), before + 1);
            const RecordedRequest &sent = service.requests().last();
            EXPECT_EQ(sent.method, c.method);
            EXPECT_EQ(sent.rawPath, pathPrefix + QLatin1String(c.rawPath));
            EXPECT_EQ(wireQuery(sent), c.query);
            EXPECT_EQ(sent.body, QByteArray(c.body));
            EXPECT_TRUE(sent.hasHeader("X-Session-Token"));
        }
    }

    // How a call ends when the service answers `reply`.
    struct EndingCase {
        const char *name;
        FakeReply reply;
        Call call;
        Ending expected;
    };
    void expectEndings(const QList<EndingCase> &cases) {
        for (const EndingCase &c : cases) {
            SCOPED_TRACE(c.name);
            answerAll(c.reply);
            EXPECT_EQ(c.call(ds), c.expected);
        }
    }

    SalesLocalDataSource ds;
};


}  // namespace qv::test::yard
