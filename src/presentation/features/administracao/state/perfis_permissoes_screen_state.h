#pragma once

#include "domain/entities/perfil_resumo.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// What the profiles list shows: loading, the failure of the last load, or the
// tenant's profiles in the service's order.
struct PerfisPermissoesScreenState {
    bool loading = true;
    std::optional<QString> error;
    QList<PerfilResumo> perfis;

    bool operator==(const PerfisPermissoesScreenState &other) const = default;
};

}  // namespace qv
