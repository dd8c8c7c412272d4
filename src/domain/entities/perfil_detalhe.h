#pragma once

#include "domain/entities/perfil_resumo.h"

#include <QStringList>

namespace qv {

// An access profile with its permission codes, in the service's order.
struct PerfilDetalhe : PerfilResumo {
    QStringList permissoes;

    static PerfilDetalhe fromJson(const QJsonObject &json);

    bool operator==(const PerfilDetalhe &other) const = default;
};

}  // namespace qv
