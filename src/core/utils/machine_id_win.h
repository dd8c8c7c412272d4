#pragma once

#include "core/utils/machine_id.h"

namespace qv {

// Runs `reg query` (no shell) on the 64-bit view, then on the 32-bit one.
class RegistryMachineIdSource final : public MachineIdSource {
public:
    QCoro::Task<std::optional<QString>> readMachineGuid() override;
};

}  // namespace qv
