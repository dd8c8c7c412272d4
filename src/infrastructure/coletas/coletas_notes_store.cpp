/*
 * Keeps notes as JSON objects in one stored array and returns them newest first. Each operation
 * reads the array anew; add and remove then change the sorted list and write it back whole,
 * passing on what they read so that an unreadable old value is set aside first. Nothing is cached
 * between calls.
 */
#include "infrastructure/coletas/coletas_notes_store.h"

#include "core/clock/clock.h"
#include "infrastructure/auth/ordered_json_body.h"
#include "infrastructure/coletas/coletas_local_store.h"

#include <QJsonValue>
#include <QSet>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kId = u"id"_s;
const QString kTexto = u"texto"_s;
const QString kCreatedAt = u"created_at"_s;

// Gives ids a common text form, so that one stored as a number can be compared with the text ids
// that add creates and remove receives.
QString idText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::fromUtf8(encodeJsonCompact(value));
    }
    return {};
}

QList<QJsonObject> sortedNewestFirst(QList<QJsonObject> notes) {
    // Comparing the texts works because the timestamps run from year down to fraction with fixed
    // widths. A longer fraction sorts as newer: ".123001" is greater than ".123". Notes without
    // the field sort last, and equal ones keep their stored order.
    std::stable_sort(notes.begin(), notes.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(kCreatedAt).toString() > b.value(kCreatedAt).toString();
    });
    return notes;
}

QList<QJsonObject> objectsOf(const QJsonArray &array) {
    QList<QJsonObject> out;
    for (const QJsonValue &entry : array) {
        if (entry.isObject()) {
            out.append(entry.toObject());
        }
    }
    return out;
}

// Each note with id, texto and created_at first, then whatever else it holds.
QByteArray encodeNotes(const QList<QJsonObject> &notes) {
    QList<OrderedJsonFields> objects;
    objects.reserve(notes.size());
    for (const QJsonObject &note : notes) {
        OrderedJsonFields fields;
        for (const QString &key : {kId, kTexto, kCreatedAt}) {
            if (note.contains(key)) {
                fields.append({key, note.value(key)});
            }
        }
        // Unknown fields are carried along, so rewriting the list does not strip them from a note.
        for (auto it = note.begin(); it != note.end(); ++it) {
            if (it.key() != kId && it.key() != kTexto && it.key() != kCreatedAt) {
                fields.append({it.key(), it.value()});
            }
        }
        objects.append(fields);
    }
    return encodeOrderedJsonList(objects);
}

}  // namespace

QList<QJsonObject> ColetasNotesStore::list() {
    return sortedNewestFirst(objectsOf(coletas_store::readArray(kKey).array));
}

void ColetasNotesStore::add(const QString &texto) {
    const QString text = texto.trimmed();
    if (text.isEmpty()) {
        return;
    }
    const coletas_store::StoredArray before = coletas_store::readArray(kKey);
    QList<QJsonObject> notes = sortedNewestFirst(objectsOf(before.array));
    QSet<QString> taken;
    for (const QJsonObject &note : notes) {
        taken.insert(idText(note.value(kId)));
    }
    // The clock counts milliseconds: the microseconds within one are chosen
    // so that two notes of the same millisecond never share an id.
    const QDateTime now = Clock::current().now();
    const qint64 baseMicros = now.toMSecsSinceEpoch() * 1000;
    int micros = 0;
    // If 1700000000000000 is taken, the next try is 1700000000000001. The same offset goes into
    // created_at, so the later note also sorts as the newer one.
    while (micros < 999 && taken.contains(QString::number(baseMicros + micros))) {
        ++micros;
    }
    notes.prepend(QJsonObject{{kId, QString::number(baseMicros + micros)},
                              {kTexto, text},
                              {kCreatedAt, coletas_store::localIsoTimestamp(now, micros)}});
    coletas_store::writeArray(kKey, encodeNotes(notes), before);
}

void ColetasNotesStore::remove(const QString &id) {
    const coletas_store::StoredArray before = coletas_store::readArray(kKey);
    QList<QJsonObject> notes = sortedNewestFirst(objectsOf(before.array));
    notes.removeIf([&id](const QJsonObject &note) {
        // A note without an id has the empty text as its id, so the contains test keeps an empty
        // argument from removing it.
        return note.contains(kId) && idText(note.value(kId)) == id;
    });
    // The list is written even when no note matched.
    coletas_store::writeArray(kKey, encodeNotes(notes), before);
}

}  // namespace qv
