#pragma once

// A client's orders and their items as the client's history and confidence
// score read them: pages of 300 (at most 120), the client's name as the query
// and, when that finds nothing, the same query without it, every row tested on
// the desktop for whose order it is (client_orders::orderMatchesClient).
#include "domain/entities/contact_summary.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

class CancelToken;
class SalesLocalDataSource;

struct ClientOrdersRequest {
    std::optional<QDate> startDate;  // sent to the service
    std::optional<QDate> endDate;
    QString status;                  // "purchase" or "sale"
    bool sendClientId = false;       // the client's id also goes as "clienteId"
    // A further test of each matched row (the history's side and range).
    std::function<bool(const QJsonObject &)> keep;
    // Cancelling it fails the page being read and ends the load.
    std::shared_ptr<CancelToken> cancelToken;
};

struct ClientOrdersLoad {
    QList<QJsonObject> orders;  // in the order received, each number once
    // A page could not be read: the orders are only part of the client's, and
    // the caller must not take them for all.
    bool failed = false;
};

inline constexpr int kClientOrdersPageSize = 300;
inline constexpr int kClientOrdersMaxPages = 120;

QCoro::Task<ClientOrdersLoad> loadClientOrders(SalesLocalDataSource dataSource, ContactSummary client,
                                               ClientOrdersRequest request);

// The items of the orders: one batch read, which reads one order at a time
// each number it left without items. No numbers, no request.
QCoro::Task<QMap<QString, QList<QJsonObject>>> loadClientOrderItems(SalesLocalDataSource dataSource,
                                                                    QStringList orderNumbers);

}  // namespace qv
