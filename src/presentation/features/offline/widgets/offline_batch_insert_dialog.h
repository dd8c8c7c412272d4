#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

// One weighing entered in the batch dialog; both numbers above zero.
struct OfflineBatchInsertLine {
    double quantity = 0;
    double unitPrice = 0;

    bool operator==(const OfflineBatchInsertLine &other) const = default;
};

struct OfflineBatchInsertRequest {
    // Money with the "R$" symbol; the Brazilian currency format when unset.
    std::function<QString(double)> currencyFormat;
    // Only weights are typed; every entry takes unitPrice.
    bool restricted = false;
    QString materialName;
    QString unit;
    double unitPrice = 0;
};

// Many weighings of one material typed in a row: the entries in typing order
// when the operator presses "Finalizar", none when the dialog is cancelled.
QCoro::Task<std::optional<QList<OfflineBatchInsertLine>>> showOfflineBatchInsertDialog(
    QWidget *context, OfflineBatchInsertRequest request);

}  // namespace qv
