/*
 * Turns a client's purchase orders and account movements into period measures, criterion points
 * and the detail texts shown beside them. The two index classes read their lists once at
 * construction and then answer date-range, number and day lookups from sorted arrays, prefix sums
 * and hashes, so the order list is not scanned again for each question. Purchase scoring runs from
 * buildPeriodMetrics and purchasedKilograms into the operational score functions, while recency,
 * gap and first-order measures work on order dates that are either parsed on the spot or taken
 * from the index. Money is summed in integer centavos and turned back into reais at the end. The
 * scoring functions keep no state, so a result depends on the arguments and the local time zone.
 */
#include "presentation/features/clients/state/client_confidence_score_criteria.h"

#include "domain/entities/record_fields.h"
#include "presentation/features/clients/state/client_confidence_score_criteria_parts.h"
#include "presentation/features/clients/state/client_order_readers.h"
#include "utils/credit/client_credit_operations.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::client_score {

using namespace Qt::Literals::StringLiterals;
namespace fields = record_fields;
using client_orders::parseOrderDate;
using client_orders::readNumber;
using client_orders::readOrderNumber;
using client_orders::readOrderTotal;

namespace {

using criteria_parts::centsOf;
using criteria_parts::kMoneyEpsilon;
using criteria_parts::localDay;
using criteria_parts::oneDecimal;
using criteria_parts::reaisOf;
using criteria_parts::roundedWithin;
using criteria_parts::toInt;

// Folds an unreadable date and an invalid QDateTime into the same empty result, so callers need to
// test only for presence before they dereference it.
std::optional<QDateTime> validDate(const QJsonObject &order) {
    std::optional<QDateTime> at = parseOrderDate(order);
    if (at && !at->isValid()) {
        at.reset();
    }
    return at;
}

}  // namespace

// ---- indexes of one computation ---------------------------------------------

ClientScoreOrderIndex::ClientScoreOrderIndex(QList<QJsonObject> orders) : m_orders(std::move(orders)) {
    // Keeps each order's number by list position, so the pass after the sort can find it through
    // row.position without reading the JSON again.
    QStringList numbers;
    numbers.reserve(m_orders.size());
    m_dated.reserve(static_cast<size_t>(m_orders.size()));
    m_dates.reserve(static_cast<size_t>(m_orders.size()));
    for (qsizetype i = 0; i < m_orders.size(); ++i) {
        const QJsonObject &order = m_orders.at(i);
        const QString number = readOrderNumber(order);
        numbers.append(number);
        const double total = readOrderTotal(order);
        const qint64 totalCents = centsOf(total);
        // The first order in the list wins when a number repeats; later duplicates leave the
        // stored total untouched. Undated orders are registered too, because this happens before
        // the date check.
        if (!number.isEmpty() && !m_firstTotalByNumber.contains(number)) {
            m_firstTotalByNumber.insert(number, totalCents);
        }
        const std::optional<QDateTime> at = validDate(order);
        if (at) {
            // Only dated orders enter m_dated. The positive test uses the total in reais, before
            // the conversion to centavos.
            m_dated.push_back(Dated{at->toMSecsSinceEpoch(), i, totalCents, !number.isEmpty() && total > kMoneyEpsilon});
        }
        // Pushed even when empty, so that an index into m_dates stays equal to the order's
        // position in m_orders.
        m_dates.push_back(at);
    }
    // std::sort is not stable, so the list position breaks ties between equal instants and makes
    // the order deterministic. The binary searches in rangeOf depend on this sort by atMs.
    std::sort(m_dated.begin(), m_dated.end(), [](const Dated &a, const Dated &b) {
        return a.atMs != b.atMs ? a.atMs < b.atMs : a.position < b.position;
    });
    // Entry k holds the sum of the first k dated rows, so a range sum is one subtraction. Totals
    // of 100, 250 and 50 centavos give 0, 100, 350, 400, and the range [1, 3) is 400 - 100 = 300.
    // The prefixes must be built after the sort, since they follow date order.
    m_totalPrefix.assign(m_dated.size() + 1, 0);
    m_numberedPrefix.assign(m_dated.size() + 1, 0);
    for (size_t k = 0; k < m_dated.size(); ++k) {
        const Dated &row = m_dated[k];
        m_totalPrefix[k + 1] = m_totalPrefix[k] + row.totalCents;
        m_numberedPrefix[k + 1] = m_numberedPrefix[k] + (row.numberedPositive ? row.totalCents : 0);
        const QString &number = numbers.at(row.position);
        if (!number.isEmpty()) {
            // k only grows, so each number's list is ascending; the lower_bound calls in
            // hasNumberBetween and keptBackCentsBetween rely on that.
            m_datedByNumber[number].append(static_cast<qsizetype>(k));
        }
    }
}

// An invalid bound gives the empty range {0, 0}, which makes the sums 0 and the list from between
// empty.
std::pair<qsizetype, qsizetype> ClientScoreOrderIndex::rangeOf(const QDateTime &from, const QDateTime &to) const {
    if (!from.isValid() || !to.isValid()) {
        return {0, 0};
    }
    return rangeOf(from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch());
}

// Converts a range that includes both ends into half-open positions. With rows at 10, 20, 20 and
// 30 ms, asking for 20 to 30 gives {1, 4}: lower_bound stops at the first 20 and upper_bound goes
// past the 30. A reversed range is empty.
std::pair<qsizetype, qsizetype> ClientScoreOrderIndex::rangeOf(qint64 fromMs, qint64 toMs) const {
    if (fromMs > toMs) {
        return {0, 0};
    }
    const auto first = std::lower_bound(m_dated.begin(), m_dated.end(), fromMs,
                                        [](const Dated &row, qint64 ms) { return row.atMs < ms; });
    const auto last =
        std::upper_bound(first, m_dated.end(), toMs, [](qint64 ms, const Dated &row) { return ms < row.atMs; });
    return {static_cast<qsizetype>(first - m_dated.begin()), static_cast<qsizetype>(last - m_dated.begin())};
}

QList<QJsonObject> ClientScoreOrderIndex::between(const QDateTime &from, const QDateTime &to) const {
    const auto [first, last] = rangeOf(from, to);
    QList<qsizetype> positions;
    positions.reserve(last - first);
    for (qsizetype k = first; k < last; ++k) {
        positions.append(m_dated[static_cast<size_t>(k)].position);
    }
    // The rows were collected in date order; sorting their positions brings back the order of the
    // original list.
    std::sort(positions.begin(), positions.end());
    QList<QJsonObject> kept;
    kept.reserve(positions.size());
    for (qsizetype position : positions) {
        kept.append(m_orders.at(position));
    }
    return kept;
}

// Subtracts two prefix entries, so the cost after the binary search does not depend on how many
// orders fall in the range. An empty range reads the same entry twice and gives 0, also for a
// default-built index, whose prefix holds a single 0.
qint64 ClientScoreOrderIndex::totalCentsBetween(const QDateTime &from, const QDateTime &to) const {
    const auto [first, last] = rangeOf(from, to);
    return m_totalPrefix[static_cast<size_t>(last)] - m_totalPrefix[static_cast<size_t>(first)];
}

qint64 ClientScoreOrderIndex::totalCentsBetween(qint64 fromMs, qint64 toMs) const {
    const auto [first, last] = rangeOf(fromMs, toMs);
    return m_totalPrefix[static_cast<size_t>(last)] - m_totalPrefix[static_cast<size_t>(first)];
}

// Works like totalCentsBetween, but on the prefix where orders without a number or with a total
// not above the epsilon added 0.
qint64 ClientScoreOrderIndex::numberedTotalCentsBetween(const QDateTime &from, const QDateTime &to) const {
    const auto [first, last] = rangeOf(from, to);
    return m_numberedPrefix[static_cast<size_t>(last)] - m_numberedPrefix[static_cast<size_t>(first)];
}

qint64 ClientScoreOrderIndex::numberedTotalCentsBetween(qint64 fromMs, qint64 toMs) const {
    const auto [first, last] = rangeOf(fromMs, toMs);
    return m_numberedPrefix[static_cast<size_t>(last)] - m_numberedPrefix[static_cast<size_t>(first)];
}

bool ClientScoreOrderIndex::hasNumberBetween(const QString &number, const QDateTime &from, const QDateTime &to) const {
    // Checked here because the millisecond overload has no way to recognise an invalid date once
    // it is converted.
    if (!from.isValid() || !to.isValid()) {
        return false;
    }
    return hasNumberBetween(number, from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch());
}

// Intersects the number's ascending positions with the range's positions, both of which index
// m_dated. For positions {1, 4, 9}, the range [2, 5) finds 4 and returns true, while [5, 9) finds
// 9, which is not below 9, and returns false.
bool ClientScoreOrderIndex::hasNumberBetween(const QString &number, qint64 fromMs, qint64 toMs) const {
    const auto found = m_datedByNumber.constFind(number);
    if (found == m_datedByNumber.cend()) {
        return false;
    }
    const auto [first, last] = rangeOf(fromMs, toMs);
    const auto at = std::lower_bound(found->cbegin(), found->cend(), first);
    return at != found->cend() && *at < last;
}

qint64 ClientScoreOrderIndex::keptBackCentsBetween(const QString &number, qint64 repaidCents, const QDateTime &from,
                                                   const QDateTime &to) const {
    if (!from.isValid() || !to.isValid()) {
        return 0;
    }
    return keptBackCentsBetween(number, repaidCents, from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch());
}

// Applies the whole repaid amount to each matching order separately instead of sharing it out
// among them. With 30000 centavos repaid and two orders of 20000 and 50000 under the number, the
// result is 20000 + 30000 = 50000. A negative repaid amount counts as 0.
qint64 ClientScoreOrderIndex::keptBackCentsBetween(const QString &number, qint64 repaidCents, qint64 fromMs,
                                                   qint64 toMs) const {
    const auto found = m_datedByNumber.constFind(number);
    if (found == m_datedByNumber.cend()) {
        return 0;
    }
    const auto [first, last] = rangeOf(fromMs, toMs);
    qint64 kept = 0;
    for (auto at = std::lower_bound(found->cbegin(), found->cend(), first); at != found->cend() && *at < last; ++at) {
        const Dated &row = m_dated[static_cast<size_t>(*at)];
        // Besides leaving out orders without value, this keeps negative totals away from
        // std::clamp, whose upper bound must not be below its lower bound of 0.
        if (row.numberedPositive) {
            kept += std::clamp<qint64>(repaidCents, 0, row.totalCents);
        }
    }
    return kept;
}

std::optional<qint64> ClientScoreOrderIndex::firstTotalCentsOf(const QString &number) const {
    // The number is trimmed for this lookup only; the range lookups by number match the text
    // exactly as it is passed.
    const auto found = m_firstTotalByNumber.constFind(number.trimmed());
    return found == m_firstTotalByNumber.cend() ? std::nullopt : std::optional<qint64>(*found);
}

ClientScoreAccountIndex::ClientScoreAccountIndex(QList<ClientAccountEntry> movements)
    : m_movements(std::move(movements)) {
    // m_read gets one entry per movement in the same order, so a position from creditsOn is valid
    // in both movements() and read().
    m_read.reserve(static_cast<size_t>(m_movements.size()));
    for (qsizetype i = 0; i < m_movements.size(); ++i) {
        const ClientAccountEntry &entry = m_movements.at(i);
        Movement m;
        // Without a valid date, atMs stays empty and localDay stays invalid, but the movement is
        // still stored so that positions remain aligned.
        if (const std::optional<QDateTime> at = clientMovimentoEffectiveTime(entry); at && at->isValid()) {
            m.atMs = at->toMSecsSinceEpoch();
            m.localDay = localDay(*at);
        }
        const QString kind = entry.tipoMovimento.toUpper();
        // Either the status or the kind's prefix marks a reversal. The repayment, payment and
        // credit flags below are set independently of it, so a user of those flags has to test
        // reversed as well.
        m.reversed = entry.isEstornado() || kind.startsWith(u"ESTORNO_"_s);
        m.payment = kind == u"PAGAMENTO_CLIENTE"_s;
        // Every payment is also a repayment, so adding up the two flags would count client
        // payments twice.
        m.repayment = m.payment || kind == u"ABATIMENTO_DIVIDA"_s;
        m.credit = kind == u"ADIANTAMENTO"_s || kind == u"UTILIZACAO_CREDITO"_s || kind == u"PERMUTA"_s;
        m.cents = centsOf(entry.valor);
        if (entry.pedidoId) {
            m.linkedOrder = QString::number(*entry.pedidoId);
        }
        const QString orderKind = entry.tipoPedido.value_or(QString()).trimmed().toUpper();
        m.linkedPurchase = orderKind == u"COMPRA"_s || orderKind == u"C"_s || orderKind == u"PURCHASE"_s;
        // Reversed and undated credits are left out of the day lookup, though they stay in m_read.
        // Positions are appended in ascending order, which gives the list order that a search for
        // the first matching credit needs.
        if (m.credit && !m.reversed && m.localDay.isValid()) {
            m_creditsByDay[m.localDay].append(i);
        }
        m_read.push_back(std::move(m));
    }
}

// ---- purchases and relationship ----------------------------------------------

double readItemQuantity(const QJsonObject &item) { return readNumber(fields::raw(item, {"quantity", "quantidade"})); }

// periodDays only scales the visit rate and is copied into the result; it does not filter
// anything. The caller must pass orders already limited to that period.
ClientPeriodMetrics buildPeriodMetrics(const ClientOrderItems &itemsByOrder, const QList<QJsonObject> &orders,
                                       int periodDays, const ClientMaterialPrices &prices) {
    ClientPeriodMetrics metrics;
    metrics.orderCount = toInt(orders.size());
    // Each total is rounded to centavos before it is added, which keeps floating-point error from
    // building up over many orders.
    qint64 purchasedCents = 0;
    for (const QJsonObject &order : orders) {
        purchasedCents += centsOf(readOrderTotal(order));
        const QString number = readOrderNumber(order);
        // Items are stored under the order number, so an order without one still counts in
        // orderCount and purchasedTotal but adds no profit.
        if (number.isEmpty()) {
            continue;
        }
        const auto items = itemsByOrder.constFind(number);
        if (items == itemsByOrder.cend()) {
            continue;
        }
        for (const QJsonObject &item : *items) {
            const double quantity = readItemQuantity(item);
            if (quantity > 0) {
                metrics.profitTotal += profitFromPurchaseItem(item, prices, quantity);
            }
        }
    }
    metrics.purchasedTotal = reaisOf(purchasedCents);
    metrics.distinctDays = distinctVisitDays(orders);
    metrics.periodDays = periodDays;
    // Four distinct days in a 30-day period give 4 * 7 / 30, about 0.93 visits per week. A period
    // of 0 or less gives 0 instead of dividing by it.
    metrics.visitsPerWeek = periodDays > 0 ? metrics.distinctDays * 7.0 / periodDays : 0.0;
    return metrics;
}

// Several orders on one local day count as a single visit, and orders without a readable date
// count as none.
int distinctVisitDays(const QList<QJsonObject> &orders) {
    QSet<QDate> days;
    for (const QJsonObject &order : orders) {
        if (const std::optional<QDateTime> at = validDate(order)) {
            days.insert(localDay(*at));
        }
    }
    return toInt(days.size());
}

double profitFromPurchaseItem(const QJsonObject &item, const ClientMaterialPrices &prices, double quantity) {
    const double own = readNumber(fields::raw(item, {"lucro", "profit"}));
    // The row's own profit is taken as the profit of the whole row: it is not multiplied by the
    // quantity, and a negative value is returned as a loss.
    if (own != 0) {
        return own;
    }
    const QString key = materialProfitKey(item);
    // A row with neither a material id nor a name yields 0 here, even if it carries a sale price
    // of its own.
    if (key.isEmpty()) {
        return 0;
    }
    QList<QJsonValue> saleCandidates;
    for (const char *name : {"valor_venda", "preco_venda", "salePrice", "preco_venda_unitario", "saleUnitPrice"}) {
        saleCandidates.append(item.value(QLatin1String(name)));
    }
    // Appended last, so the catalogue price is used only when none of the row's own sale prices is
    // above 0.
    if (const auto catalogue = prices.constFind(key); catalogue != prices.cend()) {
        saleCandidates.append(QJsonValue(*catalogue));
    }
    const double sale = firstPositive(saleCandidates);
    if (sale == 0) {
        return 0;
    }
    QList<QJsonValue> paidCandidates;
    for (const char *name : {"valor", "valor_unitario", "unitPrice", "unit_price"}) {
        paidCandidates.append(item.value(QLatin1String(name)));
    }
    const double paid = firstPositive(paidCandidates);
    // With a sale price of 12, a paid price of 10 and a quantity of 50, the profit is 100; with no
    // positive paid price, the full sale value of 600 is returned. The result is negative when the
    // paid price is above the sale price.
    return paid > 0 ? (sale - paid) * quantity : sale * quantity;
}

double firstPositive(const QList<QJsonValue> &values) {
    for (const QJsonValue &value : values) {
        const double number = readNumber(value);
        if (number > 0) {
            return number;
        }
    }
    return 0;
}

QString materialProfitKey(const QJsonObject &item) {
    const QString id = fields::text(item, {"materialId", "material_id", "id_material"});
    if (!id.isEmpty()) {
        return id;
    }
    return client_orders::normalizeName(
        fields::text(item, {"material", "material_nome", "nome_material", "name", "produto"}));
}

double purchasedKilograms(const ClientOrderItems &itemsByOrder, const QList<QJsonObject> &orders) {
    // Item rows belong to a number and not to one order object, so a repeated number must be
    // visited once or its kilograms would be added again.
    QSet<QString> seen;
    double kilograms = 0;
    for (const QJsonObject &order : orders) {
        const QString number = readOrderNumber(order);
        if (number.isEmpty() || seen.contains(number)) {
            continue;
        }
        seen.insert(number);
        for (const QJsonObject &item : itemsByOrder.value(number)) {
            const double quantity = readItemQuantity(item);
            if (quantity > 0) {
                kilograms += quantity;
            }
        }
    }
    return kilograms;
}

int scoreOperationalFrequency(const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30) {
    // Uses the better of the two rates, so a client who was active earlier in the 30 days but
    // quiet lately is still measured by the longer window.
    const double rate = std::max(m15.visitsPerWeek, m30.visitsPerWeek);
    int base = 0;
    if (rate >= 2) {
        base = 180;
    } else if (rate >= 1.5) {
        base = 162;
    } else if (rate >= 1) {
        base = 144;
    } else if (rate >= 0.75) {
        base = 108;
    } else if (rate >= 0.5) {
        base = 72;
    } else if (rate >= 0.25) {
        base = 36;
    } else if (rate > 0) {
        base = 18;
    }
    double factor = 1;
    // Steady visits in both windows raise the base by 5 percent, while no orders in the last 15
    // days lower it by 15 percent. Three days in 30 give a rate of 0.7 and a base of 72, and with
    // an empty 15-day window 72 * 0.85 = 61.2 becomes 61.
    if (m15.distinctDays >= 2 && m30.distinctDays >= 4) {
        factor = 1.05;
    } else if (m15.orderCount == 0 && m30.distinctDays >= 1) {
        factor = 0.85;
    }
    // The upper limit matters for the bonus: a base of 180 times 1.05 is 189 and is cut back to
    // 180.
    return roundedWithin(base * factor, 0, 180);
}

// Interpolates linearly inside each band, and neighbouring bands meet at the same value, so points
// do not jump at a boundary. A profit of 350 gives 54 + 150 / 300 * 36 = 72. The one jump is at 0,
// where any positive profit starts from 18.
int scoreOperationalProfit(double profit90) {
    // Written as a negation so that NaN also ends here with 0 points, since a comparison with NaN
    // is false.
    if (!(profit90 > 0)) {
        return 0;
    }
    if (profit90 < 200) {
        return roundedWithin(18 + profit90 / 200 * 36, 18, 54);
    }
    if (profit90 < 500) {
        return roundedWithin(54 + (profit90 - 200) / 300 * 36, 54, 90);
    }
    if (profit90 < 1000) {
        return roundedWithin(90 + (profit90 - 500) / 500 * 36, 90, 126);
    }
    if (profit90 < 2000) {
        return roundedWithin(126 + (profit90 - 1000) / 1000 * 36, 126, 162);
    }
    if (profit90 < 3000) {
        return roundedWithin(162 + (profit90 - 2000) / 1000 * 18, 162, 180);
    }
    return 180;
}

// Uses fixed steps without interpolation: 999 kg gives 72 points and 1000 kg gives 96. The
// thresholds must stay in descending order, because the first match returns.
int scoreOperationalVolume(double kilograms90) {
    if (kilograms90 >= 10000) {
        return 120;
    }
    if (kilograms90 >= 5000) {
        return 108;
    }
    if (kilograms90 >= 1000) {
        return 96;
    }
    if (kilograms90 >= 500) {
        return 72;
    }
    if (kilograms90 >= 100) {
        return 48;
    }
    return kilograms90 > 0 ? 24 : 0;
}

namespace {

// Each order's readable date, in the list's order.
std::vector<std::optional<QDateTime>> validDates(const QList<QJsonObject> &orders) {
    std::vector<std::optional<QDateTime>> dates;
    dates.reserve(static_cast<size_t>(orders.size()));
    for (const QJsonObject &order : orders) {
        dates.push_back(validDate(order));
    }
    return dates;
}

// Picks the latest instant through a pointer into dates, then counts local calendar days, not
// elapsed hours: an order at 23:50 seen at 00:10 the next day is 1 day old.
std::optional<int> daysSinceLatest(const std::vector<std::optional<QDateTime>> &dates, const QDateTime &now) {
    const std::optional<QDateTime> *latest = nullptr;
    for (const std::optional<QDateTime> &at : dates) {
        if (at && (!latest || *at > **latest)) {
            latest = &at;
        }
    }
    if (!latest) {
        return std::nullopt;
    }
    return toInt(localDay(**latest).daysTo(localDay(now)));
}

// Repeated days are merged before sorting, so order days 1, 4, 4 and 12 of a month give gaps of 3
// and 8 and a result of 8. The time from the last order to today is not included, and fewer than
// two distinct days give 0.
int widestGapDays(const std::vector<std::optional<QDateTime>> &dates) {
    QSet<QDate> distinct;
    distinct.reserve(static_cast<qsizetype>(dates.size()));
    for (const std::optional<QDateTime> &at : dates) {
        if (at) {
            distinct.insert(localDay(*at));
        }
    }
    if (distinct.size() < 2) {
        return 0;
    }
    QList<QDate> days(distinct.cbegin(), distinct.cend());
    std::sort(days.begin(), days.end());
    qint64 widest = 0;
    for (qsizetype i = 1; i < days.size(); ++i) {
        widest = std::max(widest, days.at(i - 1).daysTo(days.at(i)));
    }
    return toInt(widest);
}

// Keeps the full instant, not just the day, and returns an empty value when no order has a date.
std::optional<QDateTime> earliestOf(const std::vector<std::optional<QDateTime>> &dates) {
    const std::optional<QDateTime> *earliest = nullptr;
    for (const std::optional<QDateTime> &at : dates) {
        if (at && (!earliest || *at < **earliest)) {
            earliest = &at;
        }
    }
    return earliest ? *earliest : std::nullopt;
}

}  // namespace

std::optional<int> daysSinceLastSale(const QList<QJsonObject> &orders, const QDateTime &now) {
    return daysSinceLatest(validDates(orders), now);
}

// Gives the same result as the list overload but uses the dates the index already parsed.
std::optional<int> daysSinceLastSale(const ClientScoreOrderIndex &orders, const QDateTime &now) {
    return daysSinceLatest(orders.dates(), now);
}

// Divides by the number of gaps, not of visits: 4 distinct days in 30 give 30 / 3 = 10 days. A
// single day has no gap, so the weekly rate is inverted instead, about 30 days for one visit in
// 30. Without visits the result is 15.
double avgVisitIntervalDays(const ClientPeriodMetrics &m30) {
    if (m30.distinctDays > 1 && m30.periodDays > 0) {
        return static_cast<double>(m30.periodDays) / (m30.distinctDays - 1);
    }
    if (m30.visitsPerWeek > 0) {
        return 7 / m30.visitsPerWeek;
    }
    return 15;
}

// Judges the wait against the client's own rhythm. With an interval of 10 days, 12 days gives 120
// points, 20 gives 90, 30 gives 60, 45 gives 30 and 46 gives 0. An order dated after today makes
// the ratio negative and so earns the full 120.
int scoreOperationalRecency(std::optional<int> days, double intervalDays) {
    if (!days) {
        return 0;
    }
    // Guards the division below; an interval of 0 or less is replaced by the same 15 days that
    // avgVisitIntervalDays falls back to.
    const double interval = intervalDays > 0 ? intervalDays : 15;
    const double ratio = *days / interval;
    if (ratio <= 1.25) {
        return 120;
    }
    if (ratio <= 2) {
        return 90;
    }
    if (ratio <= 3) {
        return 60;
    }
    if (ratio <= 4.5) {
        return 30;
    }
    return 0;
}

int maxPurchaseGapDays(const QList<QJsonObject> &orders) { return widestGapDays(validDates(orders)); }

int maxPurchaseGapDays(const ClientScoreOrderIndex &orders) { return widestGapDays(orders.dates()); }

std::optional<QDateTime> firstOrderDate(const QList<QJsonObject> &orders) { return earliestOf(validDates(orders)); }

std::optional<QDateTime> firstOrderDate(const ClientScoreOrderIndex &orders) { return earliestOf(orders.dates()); }

std::optional<QDateTime> parseClientSince(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // Wrapped in a QJsonValue so that the text goes through the JSON date parser; an invalid
    // result is then cleared, as validDate does for orders.
    std::optional<QDateTime> at = client_orders::parseDateValue(QJsonValue(trimmed));
    if (at && !at->isValid()) {
        at.reset();
    }
    return at;
}

int relationshipDays(const std::optional<QDateTime> &start, const QDateTime &now) {
    if (!start || !start->isValid()) {
        return 0;
    }
    // A start after today would give a negative count, so it is raised to 0.
    return toInt(std::max<qint64>(0, localDay(*start).daysTo(localDay(now))));
}

// The lowest band has no lower limit, so the 0 that relationshipDays returns for a missing start
// still earns 20 points.
int scoreConfidenceRelationship(int days) {
    if (days <= 30) {
        return 20;
    }
    if (days <= 90) {
        return 40;
    }
    if (days <= 180) {
        return 70;
    }
    if (days <= 365) {
        return 100;
    }
    if (days <= 730) {
        return 110;
    }
    return 120;
}

QString frequencyDetail(const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
                        const ClientPeriodMetrics &m90) {
    return oneDecimal(m15.visitsPerWeek) + u" visitas/sem (15d) • "_s + oneDecimal(m30.visitsPerWeek) +
           u" visitas/sem (30d) • "_s + QString::number(m90.distinctDays) + u" dia(s) distintos em 90d"_s;
}

QString profitDetail(double profit90) { return brlCurrencyText(profit90); }

QString volumeDetail(double kilograms90) {
    // Built once on the first call and then reused. The Brazilian format is fixed whatever the
    // system locale is, so 1234.5 is shown as 1.234,50 kg.
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(kilograms90, 'f', 2) + u" kg"_s;
}

QString recencyDetail(std::optional<int> days) {
    // A missing date has its own text, which keeps it distinct from 0 days, a sale made today.
    if (!days) {
        return u"Sem data de venda identificada"_s;
    }
    return QString::number(*days) + u" dia(s) desde a última venda"_s;
}

QString relationshipDetail(const std::optional<QDateTime> &start, int days) {
    // Tests the start and not the day count, because relationshipDays returns 0 both for a missing
    // start and for one dated today.
    if (!start || !start->isValid()) {
        return u"Nenhum pedido encontrado no histórico"_s;
    }
    // Converted to local time so that the printed date belongs to the same local calendar that
    // relationshipDays counts in.
    return QString::number(days) + u" dia(s) desde o primeiro pedido ("_s +
           start->toLocalTime().toString(u"dd/MM/yyyy"_s) + u")"_s;
}

}  // namespace qv::client_score
