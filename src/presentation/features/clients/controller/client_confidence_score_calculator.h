#pragma once

// A client's confidence score (0..1000), computed on the desktop from the
// client's purchase orders, the items of the recent ones, the catalogue, the
// current account and the service's credit profile. The service is read one
// request after another; nothing is written.
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_confidence_score_result.h"

#include <QJsonObject>
#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class AppScope;

class ClientConfidenceScoreCalculator {
public:
    ClientConfidenceScoreCalculator() = delete;

    // The score of the client, with the orders, movements and weighted cycles
    // it stood on; none when it cannot be computed (an order page that could
    // not be read, or a client with orders whose statement did not come back).
    static QCoro::Task<std::optional<ClientConfidenceScoreRun>> compute(ContactSummary client, AppScope &scope);

    // An order's estimated profit ("lucro", "lucro_aproximado", "profit"; 0
    // without one), as the evolution series reads it.
    static double readOrderProfitEstimate(const QJsonObject &order);

    // What the last run of any client loaded, overwritten by every run.
    static const QList<QJsonObject> &lastPurchaseOrders();
    static const QList<ClientAccountEntry> &lastMovimentos();
    static const QList<ClientCreditCycleSnapshot> &lastWeightedCycles();
};

}  // namespace qv
