#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace qv {

// The key that lets the service recognise a repeated submission of a creating
// request, and the rule of which requests carry one.
class IdempotencyKey {
public:
    // A new random UUID v4 (36 lower-case characters with hyphens).
    static QString create();

    // Whether a POST to this path must carry the "Idempotency-Key" header.
    static bool pathNeedsIdempotency(const QString &path);
};

// The key of one write kept across retries. It belongs to the body it was
// made for: the same body sent again (after a failure or a lost answer) goes
// under the same key, so the service recognises it; any change to the body is
// another write and gets a new key, so the service never answers it with the
// first one's stored result.
class PayloadKey {
public:
    // The key to send with this body.
    QString keyFor(const QJsonObject &body);
    // The same for a body the caller has already turned into bytes.
    QString keyFor(const QByteArray &fingerprint);
    // After the write was taken: the next body gets a new key.
    void reset();

    // The key last handed out; empty before the first and after reset().
    const QString &current() const { return m_key; }

private:
    QString m_key;
    QByteArray m_fingerprint;
};

}  // namespace qv
