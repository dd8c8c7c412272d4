#pragma once

// The driver's free-text notes and reminders: one JSON array under
// "coletas_motorista_notas_v1" of the plain preferences, newest first. Each
// note holds "id" (its creation in microseconds since the epoch, as text),
// "texto" (trimmed, never empty) and "created_at" (local ISO-8601 without
// zone).
//
// Synchronous, on the UI thread: every call reads the stored text anew and a
// change rewrites it whole. A refused write throws StateError and leaves the
// stored notes as they were; an unreadable stored value is kept under the key
// + "_ilegivel_" + the milliseconds since the epoch before it is replaced.
#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv {

class ColetasNotesStore {
public:
    static inline const QString kKey = QStringLiteral("coletas_motorista_notas_v1");

    // Every note, newest first (by created_at compared as text).
    static QList<QJsonObject> list();
    // Puts the trimmed text first as a new note; blank text changes nothing.
    static void add(const QString &texto);
    // Removes every note whose id, as text, is the given one, and saves.
    static void remove(const QString &id);
};

}  // namespace qv
