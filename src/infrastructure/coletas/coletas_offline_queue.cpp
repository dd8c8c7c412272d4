#include "infrastructure/coletas/coletas_offline_queue.h"

#include "core/clock/clock.h"
#include "infrastructure/coletas/coletas_local_store.h"

namespace qv {

using namespace Qt::StringLiterals;

void ColetasOfflineQueue::enqueue(const QJsonObject &payload) { enqueueEncoded(encodeJsonCompact(payload)); }

void ColetasOfflineQueue::enqueue(const OrderedJsonFields &payload) { enqueueEncoded(encodeOrderedJson(payload)); }

void ColetasOfflineQueue::enqueueEncoded(const QByteArray &payloadJson) {
    const coletas_store::StoredArray before = coletas_store::readArray(kKey);
    const QDateTime now = Clock::current().now();
    const OrderedJsonParts entry{
        {u"id"_s, encodeJsonCompact(QString::number(now.toMSecsSinceEpoch()))},
        {u"created_at"_s, encodeJsonCompact(coletas_store::localIsoTimestamp(now))},
        {u"payload"_s, payloadJson},
    };
    // The stored entries are kept as they were written (their bytes and key
    // order); the new one goes at the end.
    QByteArray json;
    if (before.isArray && !before.array.isEmpty()) {
        const QByteArray stored = before.text->trimmed().toUtf8();
        json.reserve(stored.size() + payloadJson.size() + 96);
        json.append(stored.left(stored.lastIndexOf(']')));
        json.append(',');
    } else {
        json.append('[');
    }
    json.append(encodeOrderedJsonParts(entry));
    json.append(']');
    coletas_store::writeArray(kKey, json, before);
}

QList<QJsonObject> ColetasOfflineQueue::list() { return coletas_store::readObjects(kKey); }

int ColetasOfflineQueue::count() { return static_cast<int>(list().size()); }

}  // namespace qv
