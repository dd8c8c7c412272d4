#pragma once

// A payee registered from inside a purchase in one go: the new payee form, the
// holder's name, the save with its duplicate checks, the address and the first
// PIX key (moved from another payee when the operator confirms). The purchase
// takes the returned payee at once.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct PurchasePixQuickCreateTexts {
    static inline const QString kChaveFalhou = QStringLiteral("Não foi possível adicionar a chave PIX.");
};

// The freshest map of the created payee, or none when no payee was created.
// Once the payee exists the result is never none: a failed address or key
// is reported and the payee in hand is returned.
QCoro::Task<std::optional<QJsonObject>> showPurchasePixQuickCreateFlow(QWidget *context,
                                                                      SalesLocalDataSource dataSource);

}  // namespace qv
