/*
 * Keeps one id-to-colour map per company as a single text value in the key-value preferences. A
 * load parses that whole text, and a save loads the map, changes one entry and writes everything
 * back under the same key. The overloads without a store argument run the same steps on the shared
 * preferences instance.
 */
#include "presentation/features/sales/cacambas/controller/cacambas_marker_colour_store.h"

#include "core/storage/key_value_preferences.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "utils/preferences/company_preferences.h"

namespace qv {

QString CacambaMarkerColorPrefs::chave() {
    return CompanyPreferences::scopedStorageKey(QString::fromLatin1(cacambas::kChavePreferenciaCores));
}

QHash<qint64, cacambas::CorArgb> CacambaMarkerColorPrefs::carregarTodas(const KeyValuePreferences &preferences) {
    return cacambas::lerCoresDoAparelho(preferences.getString(chave()).value_or(QString()));
}

QHash<qint64, cacambas::CorArgb> CacambaMarkerColorPrefs::carregarTodas() {
    return carregarTodas(KeyValuePreferences::instance());
}

void CacambaMarkerColorPrefs::salvarCor(KeyValuePreferences &preferences, qint64 id, cacambas::CorArgb colour) {
    if (id <= 0) {
        return;
    }
    // Starting from the stored map keeps the other dumpsters' colours, which setString would
    // otherwise replace with this single entry.
    QHash<qint64, cacambas::CorArgb> cores = carregarTodas(preferences);
    cores.insert(id, colour);
    preferences.setString(chave(), cacambas::escreverCoresDoAparelho(cores));
}

void CacambaMarkerColorPrefs::salvarCor(qint64 id, cacambas::CorArgb colour) {
    salvarCor(KeyValuePreferences::instance(), id, colour);
}

}  // namespace qv
