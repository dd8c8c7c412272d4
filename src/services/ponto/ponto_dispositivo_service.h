#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The yard's time clocks as the rest of the program sees them: kept on the
// service, so every terminal of the company shares them, and cached per
// tenant on this computer (PontoDispositivoPreferences) for when the service
// cannot be reached. Service failures are silent: loading falls back to the
// cache, saving keeps the local copy, removing still removes locally.
//
// A clock saved while the service could not be reached (no service id) stays
// listed after the service's records and is sent again at the next load that
// reaches the service, unless the service already lists a clock at its host
// and port, which then takes its place.
//
// The instance owns its service client; every operation holds a copy of the
// client handle, so the owner may go away while one runs.
class PontoDispositivoService {
public:
    PontoDispositivoService() = default;
    explicit PontoDispositivoService(SalesLocalDataSource client) : m_client(std::move(client)) {}

    // The service's named clocks (cached, and the default one made active),
    // followed by the clocks known only here; the cache when the service
    // answers none or fails.
    QCoro::Task<QList<PontoDispositivoConfig>> carregarLista();
    // The stored active clock, else the first default one, else the first;
    // none without clocks.
    QCoro::Task<std::optional<PontoDispositivoConfig>> carregarAtivo();
    // Saves on the service and in the cache, makes the record the active clock
    // and answers it as stored (a new record gets a UUID; the service's id
    // becomes apiId).
    QCoro::Task<PontoDispositivoConfig> salvar(PontoDispositivoConfig record, bool definirPadrao = false);
    // Saves the record as the default clock, and this terminal's active one;
    // the clocks marked default before lose the mark first.
    QCoro::Task<PontoDispositivoConfig> definirPadrao(PontoDispositivoConfig record);
    // Deletes the record on the service (when it has a service id) and here.
    QCoro::Task<> remover(PontoDispositivoConfig record);

private:
    SalesLocalDataSource m_client;
};

}  // namespace qv
