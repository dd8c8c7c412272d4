#pragma once

// The dumpster colours this device chose itself, kept in the key-value
// preferences as one JSON object of dumpster id -> colour text, under the
// company's own key (kChavePreferenciaCores, "__" and the client code). Only
// the chooser writes it; an entry is added or replaced, never removed, but
// entries that no longer read are dropped at the next save.
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"

#include <QHash>
#include <QString>

namespace qv {

class KeyValuePreferences;

class CacambaMarkerColorPrefs {
public:
    // The preference key of the current company.
    static QString chave();

    // Every readable entry; a missing, blank or unreadable store is empty.
    static QHash<qint64, cacambas::CorArgb> carregarTodas(const KeyValuePreferences &preferences);
    static QHash<qint64, cacambas::CorArgb> carregarTodas();

    // Sets the dumpster's entry and writes the whole store back; nothing for
    // an id not above 0.
    static void salvarCor(KeyValuePreferences &preferences, qint64 id, cacambas::CorArgb colour);
    static void salvarCor(qint64 id, cacambas::CorArgb colour);
};

}  // namespace qv
