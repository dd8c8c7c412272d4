#pragma once

// The catalogue's rows read into products, as the controller hands them to
// the screens (and the catalogue benchmark measures them).
#include "domain/entities/recuperado_venda.h"

#include <QJsonObject>
#include <QList>

namespace qv {

// Each row read by ProdutoRecuperado::fromJson, in order.
QList<ProdutoRecuperado> produtosRecuperadosDasLinhas(const QList<QJsonObject> &linhas);

}  // namespace qv
