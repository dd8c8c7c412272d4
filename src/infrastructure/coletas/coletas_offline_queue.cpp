/*
 * Keeps queue edits at the level of raw JSON text, so entries that are not touched come through
 * byte for byte. The enqueue overloads only differ in how they encode their payload; they meet in
 * enqueueEncoded, which splices the new entry onto the stored text. setMembers and removeRun both
 * go through rewrite, which walks the array and asks a callback what becomes of each object. Each
 * change does its own read first and hands that reading to writeArray with the new text.
 */
#include "infrastructure/coletas/coletas_offline_queue.h"

#include "core/clock/clock.h"
#include "infrastructure/coletas/coletas_local_store.h"

namespace qv {

using namespace Qt::StringLiterals;

void ColetasOfflineQueue::enqueue(const QJsonObject &payload) { enqueueEncoded(encodeJsonCompact(payload)); }

void ColetasOfflineQueue::enqueue(const OrderedJsonFields &payload) { enqueueEncoded(encodeOrderedJson(payload)); }

void ColetasOfflineQueue::enqueue(const OrderedJsonFields &payload, const QString &chave,
                                  const std::optional<QString> &codigoCliente) {
    // The extra values are already JSON text here, so a missing tenant is written as a literal
    // null and the key is still present.
    enqueueEncoded(encodeOrderedJson(payload),
                   {{kChave, encodeJsonCompact(chave)},
                    {kCodigoCliente, codigoCliente ? encodeJsonCompact(*codigoCliente) : QByteArrayLiteral("null")}});
}

void ColetasOfflineQueue::enqueueEncoded(const QByteArray &payloadJson, const OrderedJsonParts &after) {
    const coletas_store::StoredArray before = coletas_store::readArray(kKey);
    const QDateTime now = Clock::current().now();
    OrderedJsonParts entry{
        {u"id"_s, encodeJsonCompact(QString::number(now.toMSecsSinceEpoch()))},
        {u"created_at"_s, encodeJsonCompact(coletas_store::localIsoTimestamp(now))},
        {u"payload"_s, payloadJson},
    };
    entry.append(after);
    // The stored entries are kept as they were written (their bytes and key
    // order); the new one goes at the end.
    QByteArray json;
    // A stored empty array takes the other branch: splicing onto it would leave a comma straight
    // after the opening bracket.
    if (before.isArray && !before.array.isEmpty()) {
        const QByteArray stored = before.text->trimmed().toUtf8();
        json.reserve(stored.size() + payloadJson.size() + 96);
        // Cuts off the array's closing bracket, the last one in the trimmed text. [{"id":"1"}]
        // becomes [{"id":"1"} and then receives a comma, the new entry and a fresh bracket.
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

// The callback's answer has two layers: an empty outer optional leaves the entry alone, an empty
// inner one drops it, and bytes replace its text.
int ColetasOfflineQueue::rewrite(
    const std::function<std::optional<std::optional<QByteArray>>(const QJsonObject &, const QByteArray &, int)> &change) {
    const coletas_store::StoredArray before = coletas_store::readArray(kKey);
    if (!before.isArray) {
        return 0;
    }
    const QList<QByteArray> raw = coletas_store::rawArrayElements(before.text->trimmed().toUtf8());
    // Raw pieces and parsed values are paired by index below, so their counts must agree.
    if (raw.size() != before.array.size()) {
        return 0;  // a text this reader does not follow is never rewritten
    }
    int changed = 0;
    int position = 0;
    QByteArray json("[");
    bool first = true;
    for (qsizetype at = 0; at < raw.size(); ++at) {
        QByteArray text = raw.at(at);
        const QJsonValue value = before.array.at(at);
        // Elements that are not objects are copied through and take no position: in [7, A, B], A
        // has position 0 and B has 1.
        if (value.isObject()) {
            if (const auto next = change(value.toObject(), text, position++)) {
                ++changed;
                // Skips the comma logic too, so dropping A from [A, B] gives [B].
                if (!*next) {
                    continue;
                }
                text = **next;
            }
        }
        if (!first) {
            json.append(',');
        }
        json.append(text);
        first = false;
    }
    json.append(']');
    if (changed > 0) {
        coletas_store::writeArray(kKey, json, before);
    }
    return changed;
}

int ColetasOfflineQueue::setMembers(
    const std::function<std::optional<OrderedJsonFields>(const QJsonObject &, int)> &members) {
    return rewrite([&](const QJsonObject &entry, const QByteArray &text,
                       int position) -> std::optional<std::optional<QByteArray>> {
        const std::optional<OrderedJsonFields> wanted = members(entry, position);
        if (!wanted) {
            return std::nullopt;
        }
        OrderedJsonParts parts = coletas_store::rawObjectMembers(text);
        for (const auto &member : *wanted) {
            if (member.first == u"id"_s || member.first == u"created_at"_s || member.first == u"payload"_s) {
                continue;
            }
            const QByteArray value =
                member.second.isUndefined() ? QByteArrayLiteral("null") : encodeJsonCompact(member.second);
            bool placed = false;
            // Runs on after a match, so a key repeated within the entry gets the new value at each
            // place.
            for (auto &part : parts) {
                if (part.first == member.first) {
                    part.second = value;
                    placed = true;
                }
            }
            if (!placed) {
                parts.append({member.first, value});
            }
        }
        return std::optional<QByteArray>(encodeOrderedJsonParts(parts));
    });
}

int ColetasOfflineQueue::setRunMembers(const QString &chave, const OrderedJsonFields &members) {
    return setMembers([&](const QJsonObject &entry, int) -> std::optional<OrderedJsonFields> {
        // An entry without a key reads as empty text, so an empty chave would otherwise match all
        // of those entries.
        if (chave.isEmpty() || entry.value(kChave).toString() != chave) {
            return std::nullopt;
        }
        return members;
    });
}

int ColetasOfflineQueue::removeRun(const QString &chave) {
    if (chave.isEmpty()) {
        return 0;
    }
    return rewrite([&](const QJsonObject &entry, const QByteArray &, int) -> std::optional<std::optional<QByteArray>> {
        if (entry.value(kChave).toString() != chave) {
            return std::nullopt;
        }
        // The wrapping matters: a plain std::nullopt would mean "leave alone" instead of "drop".
        return std::optional<QByteArray>(std::nullopt);
    });
}

}  // namespace qv
