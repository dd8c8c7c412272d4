#pragma once

// What the tests of keyed service writes check on the wire.
#include "fake_service.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace qv::test {

// A random (version 4) UUID in its lower-case text form.
inline bool isUuidV4(const QByteArray &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return pattern.match(QString::fromLatin1(text)).hasMatch();
}

inline QByteArray idempotencyKeyOf(const RecordedRequest &request) { return request.header("Idempotency-Key"); }

// The writes of one user action made with `action`, its retry, the next action
// (with a new key of its caller) and a caller that gave none: every one carries
// a UUID, the retry its action's, the others their own.
inline void expectOneKeyPerAction(const QList<RecordedRequest> &writes, const QString &action) {
    ASSERT_EQ(writes.size(), 4);
    for (const RecordedRequest &r : writes) {
        EXPECT_TRUE(isUuidV4(idempotencyKeyOf(r))) << idempotencyKeyOf(r).constData();
    }
    EXPECT_EQ(idempotencyKeyOf(writes[0]), action.toLatin1());
    EXPECT_EQ(idempotencyKeyOf(writes[1]), action.toLatin1()) << "the retry keeps its action's key";
    EXPECT_NE(idempotencyKeyOf(writes[2]), action.toLatin1()) << "the next action has its own";
    EXPECT_NE(idempotencyKeyOf(writes[3]), idempotencyKeyOf(writes[2]));
    EXPECT_NE(idempotencyKeyOf(writes[3]), action.toLatin1());
}

}  // namespace qv::test
