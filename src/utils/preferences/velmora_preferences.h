#pragma once

#include <QString>

#include <optional>

namespace qv {

// Which signing tablet receives the digital terms sent from this computer,
// kept in the key-value preferences of this computer only (not in the local
// configuration file, not on the service).
class VelmoraPreferences {
public:
    static inline const QString kDeviceUuidKey = QStringLiteral("velmora_target_device_uuid");
    static inline const QString kDeviceNomeKey = QStringLiteral("velmora_target_device_nome");

    // Stores the trimmed identifier, and the trimmed name (a blank name removes
    // the one stored before); a blank identifier removes both.
    static void salvarPreferido(const QString &uuid, const std::optional<QString> &nome);
    static void limpar();
    // The stored values trimmed; none when missing or blank.
    static std::optional<QString> carregarDeviceUuid();
    static std::optional<QString> carregarDeviceNome();
};

}  // namespace qv
