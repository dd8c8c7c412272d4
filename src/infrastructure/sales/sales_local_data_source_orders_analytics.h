#pragma once

// Aggregates of the orders for the analytics tabs. The payment-range list, the
// material quantities and the applied summary fall back to a neutral answer;
// the others fail with a text for the screen.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QList>

namespace qv {

// What one payment-range read gave.
struct SalesLocalDataSource::OrdersByPaymentRange {
    QList<QJsonObject> orders;
    // The service answered 200 with a list (an empty period is an answer).
    bool answered = false;
};

}  // namespace qv

#include <QJsonObject>

namespace qv {

// What a figures read brought: the service's map when it answered, else the
// neutral map of that read (zeros, an empty list).
struct SalesLocalDataSource::OrdersFiguresReading {
    QJsonObject figures;
    bool answered = false;
};

}  // namespace qv
