#pragma once

// What the tests of keyed service writes check on the wire.
#include "fake_service.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

namespace qv::test {

// A random (version 4) UUID in its lower-case text form.
inline bool isUuidV4(const QByteArray &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return pattern.match(QString::fromLatin1(text)).hasMatch();
}

inline QByteArray idempotencyKeyOf(const RecordedRequest &request) { return request.header("Idempotency-Key"); }

}  // namespace qv::test
