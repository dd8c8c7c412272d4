#pragma once

#include <QString>

namespace qv {

// The one location to open after login (an order link opened while nobody was
// logged in). Process-wide; empty at start.
class PendingOrderRouteStore {
public:
    // Keeps the trimmed route; a blank text leaves the slot as it is.
    static void set(const QString &route);
    // The held route without clearing it (empty when none).
    static QString peek();
    // The held route, emptying the slot in the same step.
    static QString take();
    static void clear();
};

}  // namespace qv
