/*
 * Remembers one chosen device as an identifier and an optional name in the key-value store,
 * trimming on both write and read so that blank text counts as nothing stored.
 */
#include "utils/preferences/velmora_preferences.h"

#include "core/storage/key_value_preferences.h"

namespace qv {

namespace {

std::optional<QString> readVelmoraPreference(const QString &key) {
    // A missing key becomes an empty string here, so missing and whitespace-only values leave by
    // the same test.
    const QString text = KeyValuePreferences::instance().getString(key).value_or(QString()).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

void VelmoraPreferences::salvarPreferido(const QString &uuid, const std::optional<QString> &nome) {
    const QString id = uuid.trimmed();
    if (id.isEmpty()) {
        limpar();
        return;
    }
    KeyValuePreferences &store = KeyValuePreferences::instance();
    store.setString(kDeviceUuidKey, id);
    const QString name = nome.value_or(QString()).trimmed();
    if (name.isEmpty()) {
        // Without this removal the name of the previously chosen device would stay beside the new
        // identifier.
        store.remove(kDeviceNomeKey);
    } else {
        store.setString(kDeviceNomeKey, name);
    }
}

void VelmoraPreferences::limpar() {
    KeyValuePreferences &store = KeyValuePreferences::instance();
    store.remove(kDeviceUuidKey);
    store.remove(kDeviceNomeKey);
}

std::optional<QString> VelmoraPreferences::carregarDeviceUuid() { return readVelmoraPreference(kDeviceUuidKey); }

std::optional<QString> VelmoraPreferences::carregarDeviceNome() { return readVelmoraPreference(kDeviceNomeKey); }

}  // namespace qv
