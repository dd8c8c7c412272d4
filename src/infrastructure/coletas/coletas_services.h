#pragma once

// How the field-collection screens reach the service: an entry of the state
// container that makes each screen a client of its own (screens share nothing
// but the stored session values). The local stores are static
// (ColetasOfflineQueue, ColetasNotesStore) over the container's preferences.
// Tests replace the entry (AppScope::overrideInstance) to give every new
// client another machine id.
#include "infrastructure/coletas/coletas_remote_data_source.h"

#include <memory>

namespace qv {

class AppScope;

class ColetasServices {
public:
    ColetasServices() = default;
    explicit ColetasServices(ColetasRemoteDataSource::MachineIdReader machineId) : m_machineId(std::move(machineId)) {}

    // A new client for one screen, kept for that screen's life.
    std::shared_ptr<ColetasRemoteDataSource> newRemote() const {
        return std::make_shared<ColetasRemoteDataSource>(m_machineId);
    }

private:
    ColetasRemoteDataSource::MachineIdReader m_machineId;
};

}  // namespace qv
