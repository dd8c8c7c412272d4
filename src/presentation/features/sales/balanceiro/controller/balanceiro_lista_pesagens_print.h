#pragma once

// The list of weighings of an operation on the scale operator's printer: from
// the finished operations panel and from the dialog that shows the code of an
// operation just finalized.

#include "domain/entities/material_item.h"

#include <QJsonObject>
#include <QList>

#include <qcoro/qcorotask.h>

namespace qv {

// Prints the weighings of an operation record already at hand (its "itens",
// each named from the catalogue). True when the ticket went to the printer;
// false when there is nothing to print, no printer, or any failure.
QCoro::Task<bool> imprimirListaPesagensOperacao(QJsonObject operacao, QList<MaterialItem> materiais);

}  // namespace qv
