#pragma once

#include <QString>

namespace qv {

// Build-time feature switches.
class Environment {
public:
    // The fiscal-document module: the build switch, or, when the switch says
    // neither on nor off, whether the service base address is on port 5443.
    static bool nfeModuleEnabled();

    // The same decision for a given switch text and base address.
    static bool nfeModuleEnabledFor(const QString &setting, const QString &baseUrl);
};

}  // namespace qv
