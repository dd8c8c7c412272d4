#pragma once

// The scale operator's weighing operations. An operation is known by its code:
// in paths it is upper-cased and sent as one encoded segment; in bodies it is
// trimmed and upper-cased. The members answer the service's operation and item
// objects as they are (the scale-operator section reads them). Quiet members
// answer none or an empty list on any failure; the others throw a
// UserFacingException with the service's words or their own fixed text, as
// each member says. No request of this family asks for the typed confirmation.
#include "infrastructure/sales/sales_local_data_source.h"

namespace qv {

// One weighed material line added to an operation.
struct SalesLocalDataSource::BalanceiroItemInput {
    std::optional<qint64> clienteId;  // sent only when given
    QString clienteNome;              // always sent
    QString codigoOperacao;
    qint64 materialId = 0;
    double peso = 0;  // kg
    // The caller's key for this action: a retry of the same action reuses it.
    std::optional<QString> idempotencyKey;
};

// A camera picture of an operation's item.
struct SalesLocalDataSource::BalanceiroImagemUpload {
    qint64 itemId = 0;
    QByteArray bytes;        // JPEG
    QString codigoOperacao;  // sent as given
    QString fileName;
    QString tipo;
};

}  // namespace qv
