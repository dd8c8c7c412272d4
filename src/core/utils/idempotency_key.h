#pragma once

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

}  // namespace qv
