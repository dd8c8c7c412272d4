#pragma once

// What the two field-collection stores share: one JSON array under one key of
// the plain preferences, read anew for every call and rewritten whole by every
// change, with a write that reports a failure of the store.
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace qv::coletas_store {

// What one read of a key found: the text (none when there is nothing) and,
// when it holds a JSON array, that array.
struct StoredArray {
    std::optional<QString> text;
    bool isArray = false;
    QJsonArray array;

    // Not blank and not an array: a write over it first keeps it aside.
    bool isUnreadable() const { return text && !text->trimmed().isEmpty() && !isArray; }
};

StoredArray readArray(const QString &key);

// The objects of the array stored under key, in stored order. Anything else
// (nothing, blanks, broken JSON, not an array) reads as an empty list;
// entries of the array that are not objects are skipped.
QList<QJsonObject> readObjects(const QString &key);

// Writes the JSON text under key over what `before` read there. An
// unreadable value (not blank, not a JSON array) is first kept under key +
// "_ilegivel_" + the milliseconds since the epoch, so it is never lost.
// Throws StateError when the store refuses either write (the stored value is
// then untouched).
void writeArray(const QString &key, const QByteArray &json, const StoredArray &before);

// The pieces of valid JSON text exactly as they are written, so that a
// rewrite keeps every byte it does not change: the elements of an array, and
// the members of an object (the key decoded, the value as written). Text
// that is not the expected kind gives an empty list.
QList<QByteArray> rawArrayElements(const QByteArray &json);
QList<QPair<QString, QByteArray>> rawObjectMembers(const QByteArray &json);

// A moment as local date and time in ISO-8601 without zone, with the
// milliseconds (and three digits of microseconds when these are not zero).
QString localIsoTimestamp(const QDateTime &moment, int microsecondsInMillisecond = 0);

// The failure code a refused write carries.
inline const QString kStoreWriteFailed = QStringLiteral("falha_gravar_preferencias");

}  // namespace qv::coletas_store
