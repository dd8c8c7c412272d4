#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <qcoro/qcorotask.h>

namespace qv {

class SuppliesController;

// A flag as the supplies records write it: true, a number other than 0, or a
// text "1", "true", "t", "s", "sim" (any case).
bool suprimentoFlagVerdadeira(const QJsonValue &value);

// The packaging a load line may use: the stock-tracked, active supply items of
// the packaging and logistics category that have stock, in the service's
// order, each with its balance under "_saldo". The balances are asked one
// item after the other. Supply failures leave nothing to choose.
QCoro::Task<QList<QJsonObject>> carregarEmbalagensCarga(SuppliesController &supplies);

}  // namespace qv
