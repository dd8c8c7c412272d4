#pragma once

#include "presentation/features/sales/widgets/batch_insert_dialog.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

// One weighing entered in the batch dialog (quantity and unit price, both
// above zero).
using OfflineBatchInsertLine = BatchInsertLine;

struct OfflineBatchInsertRequest {
    // Money with the "R$" symbol; the Brazilian currency format when unset.
    std::function<QString(double)> currencyFormat;
    // Only weights are typed; every entry takes unitPrice.
    bool restricted = false;
    QString materialName;
    QString unit;
    double unitPrice = 0;
};

// Many weighings of one material of the offline purchase typed in a row:
// the entries in typing order when the operator presses "Finalizar", none
// when the dialog is cancelled. The operation window's batch dialog, with
// the offline screens' number texts: quantities with the offline quantity
// decimals and no grouping, prices with a decimal comma, the unit in the
// quantity's label.
QCoro::Task<std::optional<QList<OfflineBatchInsertLine>>> showOfflineBatchInsertDialog(
    QWidget *context, OfflineBatchInsertRequest request);

// The quantity field's label: "Quantidade (KG)" for a blank unit.
QString offlineBatchQuantityLabel(const QString &unit);

}  // namespace qv
