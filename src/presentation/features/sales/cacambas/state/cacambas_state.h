#pragma once

// What the dumpster screen holds: the five lists of its last whole load, the
// marker colour of each dumpster, and whether a load is on its way. Every list
// is replaced whole by a load and never edited in place; writes go to the
// service and end with a new load.
#include "domain/entities/contact_summary.h"

#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct CacambasState {
    QList<QJsonObject> cacambas;       // the registry (GET /api/cacambas)
    QList<QJsonObject> enderecos;      // the clients' delivery addresses (GET /api/enderecos)
    QList<QJsonObject> cacambasMapa;   // the active allocations (GET /api/cacambas/mapa)
    QList<QJsonObject> historico;      // the allocation history (GET /api/cacambas/historico)
    QList<ContactSummary> clientes;    // the clients to choose from
    QHash<qint64, cacambas::CorArgb> coresMarcadores;  // dumpster id -> marker colour
    bool carregando = false;           // the newest load is on its way
    // The last load that ended did not answer whole (the lists are the ones
    // from before it).
    bool falhaCarregamento = false;
    int cargasConcluidas = 0;          // loads that ended, applied or failed

    bool operator==(const CacambasState &) const = default;
};

}  // namespace qv
