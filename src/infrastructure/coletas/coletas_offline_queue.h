#pragma once

// Collections kept on this computer when the service could not take them, so
// nothing recorded in the field is lost. One JSON array under
// "coletas_offline_queue_v1" of the plain preferences, oldest first; each
// entry holds "id" (the queuing moment in milliseconds since the epoch, as
// text), "created_at" (local ISO-8601 without zone) and "payload" (the
// collection as the caller built it). Nothing sends or removes entries yet:
// they stay until the preferences are cleared.
//
// Synchronous, on the UI thread: every call reads the stored text anew and a
// change rewrites it whole, so one change never interleaves with another.
#include "infrastructure/auth/ordered_json_body.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv {

class ColetasOfflineQueue {
public:
    static inline const QString kKey = QStringLiteral("coletas_offline_queue_v1");

    // Appends one entry for the payload and saves it. Throws StateError when
    // the store refuses the write (the stored queue is then unchanged). A
    // stored value that is not blank and not a JSON array is first kept under
    // kKey + "_ilegivel_" + the milliseconds since the epoch; the new queue
    // then starts with this entry.
    static void enqueue(const QJsonObject &payload);
    // The same with the payload's keys written in the given order.
    static void enqueue(const OrderedJsonFields &payload);

    // Every entry, oldest first; an unreadable value reads as empty.
    static QList<QJsonObject> list();
    static int count();

private:
    static void enqueueEncoded(const QByteArray &payloadJson);
};

}  // namespace qv
