#pragma once

#include <QString>

#include <optional>

namespace qv {

// Build-time feature switches.
class Environment {
public:
    // The fiscal-document module: the override when one is set, else the build
    // switch, or, when the switch says neither on nor off, whether the service
    // base address is on port 5443.
    static bool nfeModuleEnabled();

    // Tests turn the module on or off whatever the build says, as they point
    // the clients at a fake service; none restores the build's decision.
    static void setNfeModuleOverride(std::optional<bool> enabled);

    // The same decision for a given switch text and base address.
    static bool nfeModuleEnabledFor(const QString &setting, const QString &baseUrl);
};

}  // namespace qv
