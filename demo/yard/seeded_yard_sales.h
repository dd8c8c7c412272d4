#pragma once

#include "fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace qv::test {

// The sales the seeded yard takes (POST /api/sales): each stored once per
// Idempotency-Key (the same key answers the first answer again), numbered from
// 5307 on, its total the sum of its lines' totals in centavos. The yard's
// orders list and details show them beside the seeded orders.
class SeededYardSales {
public:
    // The order rows of the stored sales, newest first, as the orders list carries them.
    QJsonArray rows() const;
    // The items of a stored sale, as its details carry them; none for another number.
    std::optional<QJsonArray> items(const QString &orderNumber) const;
    // A stored sale read whole: its row with its items.
    std::optional<QJsonObject> order(const QString &orderNumber) const;
    int nextNumber() const { return m_nextNumber; }

    FakeReply take(const RecordedRequest &request);

private:
    struct Sale {
        int number = 0;
        QJsonObject row;
        QJsonArray items;
    };
    QList<Sale> m_sales;
    QHash<QString, FakeReply> m_byKey;
    int m_nextNumber = 5307;
    qint64 m_nextItemId = 9001;
};

// Registers POST /api/sales on the service; the store is for the orders routes.
std::shared_ptr<SeededYardSales> seedYardSales(FakeService &service);

}  // namespace qv::test
