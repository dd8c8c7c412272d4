#pragma once

#include "domain/entities/inserted_order_item.h"
#include "presentation/features/sales/state/partner_simulation.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// A stored order turned into the lines and counterparty of one flow, as an
// editing session of the operation window. Numbers of the service's texts are
// read the way this system reads numbers ("12.5" is 12.5, "1.500" is 1500,
// "1.500,50" is 1500.5).
class SalesOrderEditing {
public:
    // The order's "header" when it is an object, else an empty one.
    static QJsonObject headerOf(const QJsonObject &order);
    // The first of "items", "itens" and "details" that is a list, else an empty one.
    static QJsonArray itemsOf(const QJsonObject &order);

    // False for blank text; true when the lower-case text contains "sale" or "vend".
    static bool isSale(const QString &text);
    // False for blank text; true when the lower-case text contains "purchase" or "comp".
    static bool isPurchase(const QString &text);
    // The service's answer ("sale", "purchase", "partner") when it names a
    // flow, else the header's type and names decide.
    static SaleFlowType chooseFlow(const std::optional<QString> &detected, const QJsonObject &header);

    // The counterparty of the loaded lines: the first name the header has.
    static QString counterpartyOf(const QJsonObject &header);

    // The state change that loads the order into `flow`: the lines of every
    // flow replaced (the other two emptied), the counterparties, the order
    // number as the next one when it is an integer, and the editing session.
    static SalesStateChanges loadChanges(const SalesState &state, const QString &orderNumber,
                                         const QJsonObject &header, const QJsonArray &items, SaleFlowType flow,
                                         qint64 epochMilliseconds);

    // The expenses a stored partner operation was saved with (its
    // "expenses", else those of its "simulation"), numbered from 1 as the
    // expense dialog numbers them.
    static QList<PartnerExpenseEntry> partnerExpensesOf(const QJsonObject &header);
    static QJsonObject partnerSimulationOf(const QJsonObject &header);
    // The partner's share it was saved with; none when the header has none
    // between 0 and 1.
    static std::optional<double> partnerShareOf(const QJsonObject &header);

    // A clean operation in all three flows that keeps the next order number,
    // the materials, the price tables and the counterparty-to-table assignments.
    static SalesState resetState(const SalesState &state);

    // A line of an edited order as it was sent, and which stored item each
    // line became (inserted_order_item.h).
    using SentLine = SentOrderLine;
    using ItemPairing = StoredItemPairing;
    // Pairs the lines of an edited order with its items read back after the
    // update: a line that came from the order with the item of its id; the
    // other lines, in line order, with the items none of the sent lines
    // carried, in position order. A line left without an item is left out.
    static ItemPairing pairStoredItems(const QList<SentLine> &lines, QList<InsertedOrderItem> stored);
};

}  // namespace qv
