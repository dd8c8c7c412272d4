#pragma once

// Collections kept on this computer when the service could not take them, so
// nothing recorded in the field is lost. One JSON array under
// "coletas_offline_queue_v1" of the plain preferences, oldest first; each
// entry holds "id" (the queuing moment in milliseconds since the epoch, as
// text), "created_at" (local ISO-8601 without zone) and "payload" (the
// collection as the caller built it), in this order. The collection wizard
// adds after them the run's key ("chave", the same in the draft and in the
// finish record of one run) and the tenant ("codigo_cliente") at queuing
// time; the sender adds its progress ("envio"). Entries written before those
// values existed are kept as they are. Those three keys are the only ones
// ever changed: the bytes of id, created_at and payload stay as written.
// An entry leaves the queue only through removeRun, once the service holds
// its whole collection.
//
// Synchronous, on the UI thread: every call reads the stored text anew and a
// change rewrites it whole, so one change never interleaves with another.
#include "infrastructure/auth/ordered_json_body.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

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
    // The same, with the run's key and the tenant written after the payload.
    static void enqueue(const OrderedJsonFields &payload, const QString &chave,
                        const std::optional<QString> &codigoCliente);

    // Every entry, oldest first; an unreadable value reads as empty.
    static QList<QJsonObject> list();
    static int count();

    // On a fresh read: sets on each entry the members `members` gives for it
    // (none: the entry is left alone), in place when the entry has the key,
    // else after its last member, and writes the queue back; returns how many
    // entries changed. An entry's position counts the entries as list() gives
    // them (ids may repeat: two entries queued in one millisecond). Members
    // named id, created_at or payload are never written. Throws StateError
    // when the store refuses the write.
    static int setMembers(
        const std::function<std::optional<OrderedJsonFields>(const QJsonObject &entry, int position)> &members);
    // The entries of a run.
    static int setRunMembers(const QString &chave, const OrderedJsonFields &members);
    // On a fresh read: drops every entry whose "chave" is the given key and
    // writes the rest back, each as it was; returns how many were dropped.
    static int removeRun(const QString &chave);

    static inline const QString kChave = QStringLiteral("chave");
    static inline const QString kCodigoCliente = QStringLiteral("codigo_cliente");
    static inline const QString kEnvio = QStringLiteral("envio");

private:
    static void enqueueEncoded(const QByteArray &payloadJson, const OrderedJsonParts &after = {});
    // Rewrites the stored array entry by entry: `change` gives the new text of
    // an entry, or none to drop it. Returns how many entries it changed or
    // dropped; nothing is written when none.
    static int rewrite(const std::function<std::optional<std::optional<QByteArray>>(const QJsonObject &,
                                                                                    const QByteArray &, int)> &change);
};

}  // namespace qv
