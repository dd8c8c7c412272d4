#pragma once

// The payload of an offline order as the finalize builds it: every key up to
// "modo_restrito". The store adds "authCode" from the number it allocates and
// the keys of the row itself.
#include "domain/entities/sale_line.h"
#include "offline/models/offline_pagamento_record.h"
#include "offline/storage/offline_database_models.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace qv {

struct OfflineOrderPayloadInput {
    QList<PurchaseLine> lines;
    OfflineSupplierRow supplier;
    QList<OfflineMaterialRow> materials;
    // The payee chosen in the finalize dialog.
    std::optional<OfflinePagamentoRecord> payment;
    bool restricted = false;
    // When the finalize was confirmed.
    QDateTime timestamp;
};

// The sum of the lines' totals (each rounded to cents as PurchaseLine does),
// not rounded again.
double offlinePurchaseTotal(const QList<PurchaseLine> &lines);

QJsonObject buildOfflineOrderPayload(const OfflineOrderPayloadInput &input);

}  // namespace qv
