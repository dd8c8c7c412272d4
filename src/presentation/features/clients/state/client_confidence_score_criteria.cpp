#include "presentation/features/clients/state/client_confidence_score_criteria.h"

#include "core/utils/money_cents.h"
#include "domain/entities/record_fields.h"
#include "presentation/features/clients/state/client_order_readers.h"
#include "utils/credit/client_credit_operations.h"

#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QTime>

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

constexpr qint64 kDayMs = 86'400'000LL;
// An amount counts as something above this.
constexpr double kMoneyEpsilon = 0.009;
// Ceilings of quotients of money: binary noise must not add a visit or a day.
constexpr double kCeilSlack = 1e-9;

qint64 centsOf(double reais) { return moneyCents(reais).value_or(0); }
double reaisOf(qint64 cents) { return static_cast<double>(cents) / 100.0; }

QDate localDay(const QDateTime &at) { return at.toLocalTime().date(); }

// Whole 24-hour units from `from` to `to`, the fraction dropped (negative
// when `to` is earlier).
qint64 wholeDays(const QDateTime &from, const QDateTime &to) {
    return (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / kDayMs;
}

int toInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int roundedInt(double value) {
    const double rounded = std::round(value);
    if (!std::isfinite(rounded)) {
        return 0;
    }
    return toInt(static_cast<qint64>(std::clamp(rounded, -9.0e18, 9.0e18)));
}

int roundedWithin(double value, int low, int high) { return std::clamp(roundedInt(value), low, high); }

// Rounded up, within int.
int ceilInt(double value) {
    const double up = std::ceil(value - kCeilSlack);
    if (!std::isfinite(up) || up >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return std::max(0, static_cast<int>(up));
}

QString oneDecimal(double value) { return QString::number(std::round(value * 10.0) / 10.0, 'f', 1); }
QString noDecimals(double value) { return QString::number(static_cast<qint64>(std::round(value))); }

// A cycle's range: the start's local midnight to the last millisecond of the
// end's local day.
struct CycleRange {
    QDateTime from;
    QDateTime to;
    qint64 fromMs = 0;
    qint64 toMs = 0;

    bool contains(qint64 atMs) const { return atMs >= fromMs && atMs <= toMs; }
    bool contains(const std::optional<qint64> &atMs) const { return atMs && contains(*atMs); }
};

CycleRange cycleRange(const QDateTime &end, const QDateTime &start) {
    CycleRange range;
    range.from = localDay(start).startOfDay();
    range.to = QDateTime(localDay(end), QTime(23, 59, 59, 999));
    range.fromMs = range.from.isValid() ? range.from.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    range.toMs = range.to.isValid() ? range.to.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    return range;
}

QDateTime cycleEnd(const ClientLoanCycle &cycle, const QDateTime &now) { return cycle.end.value_or(now); }

std::optional<QDateTime> validDate(const QJsonObject &order) {
    std::optional<QDateTime> at = parseOrderDate(order);
    if (at && !at->isValid()) {
        at.reset();
    }
    return at;
}

qint64 cycleAbatedCents(const ClientScoreAccountIndex &movements, const CycleRange &range) {
    qint64 sum = 0;
    for (const ClientScoreAccountIndex::Movement &m : movements.read()) {
        if (!m.reversed && m.repayment && m.cents > 0 && range.contains(m.atMs)) {
            sum += m.cents;
        }
    }
    return sum;
}

qint64 purchasedCentsInCycle(const ClientScoreAccountIndex &movements, const ClientScoreOrderIndex &orders,
                             const CycleRange &range) {
    qint64 total = orders.totalCentsBetween(range.fromMs, range.toMs);
    QSet<QString> linkedCounted;
    for (const ClientScoreAccountIndex::Movement &m : movements.read()) {
        // A reversed movement links no order into the cycle.
        if (m.reversed || m.linkedOrder.isEmpty() || !m.linkedPurchase || !range.contains(m.atMs)) {
            continue;
        }
        if (linkedCounted.contains(m.linkedOrder) || orders.hasNumberBetween(m.linkedOrder, range.fromMs, range.toMs)) {
            continue;
        }
        if (const std::optional<qint64> linked = orders.firstTotalCentsOf(m.linkedOrder)) {
            total += *linked;
            linkedCounted.insert(m.linkedOrder);
        }
    }
    return total;
}

double abatementPctIn(const ClientScoreAccountIndex &movements, const ClientScoreOrderIndex &orders,
                      const CycleRange &range) {
    QHash<QString, qint64> repaidByOrder;
    for (const ClientScoreAccountIndex::Movement &m : movements.read()) {
        if (!m.reversed && m.repayment && m.cents > 0 && !m.linkedOrder.isEmpty() && range.contains(m.atMs)) {
            repaidByOrder[m.linkedOrder] += m.cents;
        }
    }
    double pct = 0;
    const qint64 totalSum = orders.numberedTotalCentsBetween(range.fromMs, range.toMs);
    if (totalSum > 0) {
        qint64 keptBack = 0;
        for (auto it = repaidByOrder.cbegin(); it != repaidByOrder.cend(); ++it) {
            keptBack += orders.keptBackCentsBetween(it.key(), it.value(), range.fromMs, range.toMs);
        }
        pct = 100.0 * static_cast<double>(keptBack) / static_cast<double>(totalSum);
    } else if (const qint64 purchased = purchasedCentsInCycle(movements, orders, range); purchased > 0) {
        pct = static_cast<double>(cycleAbatedCents(movements, range)) / static_cast<double>(purchased) * 100.0;
    }
    return std::clamp(pct, 0.0, 150.0);
}

CreditCycleMetrics metricsIn(const ClientLoanCycle &cycle, const QDateTime &end, const CycleRange &range,
                             const ClientScoreAccountIndex &movements, const ClientScoreOrderIndex &orders) {
    CreditCycleMetrics metrics;
    const qint64 abatedCents = cycleAbatedCents(movements, range);
    metrics.abatedTotal = reaisOf(abatedCents);
    const qint64 purchasedCents = purchasedCentsInCycle(movements, orders, range);
    if (purchasedCents > 0) {
        metrics.abatedRatio = std::clamp(metrics.abatedTotal / reaisOf(purchasedCents), 0.0, 1.5);
    } else if (cycle.amount > 0) {
        metrics.abatedRatio = std::clamp(metrics.abatedTotal / cycle.amount, 0.0, 1.5);
    }
    metrics.cycleDays = toInt(std::max<qint64>(0, wholeDays(cycle.start, end)));
    metrics.speedScore = settlementSpeedScore(metrics.cycleDays, cycle.isOpen);
    return metrics;
}

}  // namespace

// ---- indexes of one computation ---------------------------------------------

ClientScoreOrderIndex::ClientScoreOrderIndex(QList<QJsonObject> orders) : m_orders(std::move(orders)) {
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
        if (!number.isEmpty() && !m_firstTotalByNumber.contains(number)) {
            m_firstTotalByNumber.insert(number, totalCents);
        }
        const std::optional<QDateTime> at = validDate(order);
        if (at) {
            m_dated.push_back(Dated{at->toMSecsSinceEpoch(), i, totalCents, !number.isEmpty() && total > kMoneyEpsilon});
        }
        m_dates.push_back(at);
    }
    std::sort(m_dated.begin(), m_dated.end(), [](const Dated &a, const Dated &b) {
        return a.atMs != b.atMs ? a.atMs < b.atMs : a.position < b.position;
    });
    m_totalPrefix.assign(m_dated.size() + 1, 0);
    m_numberedPrefix.assign(m_dated.size() + 1, 0);
    for (size_t k = 0; k < m_dated.size(); ++k) {
        const Dated &row = m_dated[k];
        m_totalPrefix[k + 1] = m_totalPrefix[k] + row.totalCents;
        m_numberedPrefix[k + 1] = m_numberedPrefix[k] + (row.numberedPositive ? row.totalCents : 0);
        const QString &number = numbers.at(row.position);
        if (!number.isEmpty()) {
            m_datedByNumber[number].append(static_cast<qsizetype>(k));
        }
    }
}

std::pair<qsizetype, qsizetype> ClientScoreOrderIndex::rangeOf(const QDateTime &from, const QDateTime &to) const {
    if (!from.isValid() || !to.isValid()) {
        return {0, 0};
    }
    return rangeOf(from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch());
}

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
    std::sort(positions.begin(), positions.end());
    QList<QJsonObject> kept;
    kept.reserve(positions.size());
    for (qsizetype position : positions) {
        kept.append(m_orders.at(position));
    }
    return kept;
}

qint64 ClientScoreOrderIndex::totalCentsBetween(const QDateTime &from, const QDateTime &to) const {
    const auto [first, last] = rangeOf(from, to);
    return m_totalPrefix[static_cast<size_t>(last)] - m_totalPrefix[static_cast<size_t>(first)];
}

qint64 ClientScoreOrderIndex::totalCentsBetween(qint64 fromMs, qint64 toMs) const {
    const auto [first, last] = rangeOf(fromMs, toMs);
    return m_totalPrefix[static_cast<size_t>(last)] - m_totalPrefix[static_cast<size_t>(first)];
}

qint64 ClientScoreOrderIndex::numberedTotalCentsBetween(const QDateTime &from, const QDateTime &to) const {
    const auto [first, last] = rangeOf(from, to);
    return m_numberedPrefix[static_cast<size_t>(last)] - m_numberedPrefix[static_cast<size_t>(first)];
}

qint64 ClientScoreOrderIndex::numberedTotalCentsBetween(qint64 fromMs, qint64 toMs) const {
    const auto [first, last] = rangeOf(fromMs, toMs);
    return m_numberedPrefix[static_cast<size_t>(last)] - m_numberedPrefix[static_cast<size_t>(first)];
}

bool ClientScoreOrderIndex::hasNumberBetween(const QString &number, const QDateTime &from, const QDateTime &to) const {
    if (!from.isValid() || !to.isValid()) {
        return false;
    }
    return hasNumberBetween(number, from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch());
}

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
        if (row.numberedPositive) {
            kept += std::clamp<qint64>(repaidCents, 0, row.totalCents);
        }
    }
    return kept;
}

std::optional<qint64> ClientScoreOrderIndex::firstTotalCentsOf(const QString &number) const {
    const auto found = m_firstTotalByNumber.constFind(number.trimmed());
    return found == m_firstTotalByNumber.cend() ? std::nullopt : std::optional<qint64>(*found);
}

ClientScoreAccountIndex::ClientScoreAccountIndex(QList<ClientAccountEntry> movements)
    : m_movements(std::move(movements)) {
    m_read.reserve(static_cast<size_t>(m_movements.size()));
    for (qsizetype i = 0; i < m_movements.size(); ++i) {
        const ClientAccountEntry &entry = m_movements.at(i);
        Movement m;
        if (const std::optional<QDateTime> at = clientMovimentoEffectiveTime(entry); at && at->isValid()) {
            m.atMs = at->toMSecsSinceEpoch();
            m.localDay = localDay(*at);
        }
        const QString kind = entry.tipoMovimento.toUpper();
        m.reversed = entry.isEstornado() || kind.startsWith(u"ESTORNO_"_s);
        m.payment = kind == u"PAGAMENTO_CLIENTE"_s;
        m.repayment = m.payment || kind == u"ABATIMENTO_DIVIDA"_s;
        m.credit = kind == u"ADIANTAMENTO"_s || kind == u"UTILIZACAO_CREDITO"_s || kind == u"PERMUTA"_s;
        m.cents = centsOf(entry.valor);
        if (entry.pedidoId) {
            m.linkedOrder = QString::number(*entry.pedidoId);
        }
        const QString orderKind = entry.tipoPedido.value_or(QString()).trimmed().toUpper();
        m.linkedPurchase = orderKind == u"COMPRA"_s || orderKind == u"C"_s || orderKind == u"PURCHASE"_s;
        if (m.credit && !m.reversed && m.localDay.isValid()) {
            m_creditsByDay[m.localDay].append(i);
        }
        m_read.push_back(std::move(m));
    }
}

// ---- purchases and relationship ----------------------------------------------

double readItemQuantity(const QJsonObject &item) { return readNumber(fields::raw(item, {"quantity", "quantidade"})); }

ClientPeriodMetrics buildPeriodMetrics(const ClientOrderItems &itemsByOrder, const QList<QJsonObject> &orders,
                                       int periodDays, const ClientMaterialPrices &prices) {
    ClientPeriodMetrics metrics;
    metrics.orderCount = toInt(orders.size());
    qint64 purchasedCents = 0;
    for (const QJsonObject &order : orders) {
        purchasedCents += centsOf(readOrderTotal(order));
        const QString number = readOrderNumber(order);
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
    metrics.visitsPerWeek = periodDays > 0 ? metrics.distinctDays * 7.0 / periodDays : 0.0;
    return metrics;
}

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
    if (own != 0) {
        return own;
    }
    const QString key = materialProfitKey(item);
    if (key.isEmpty()) {
        return 0;
    }
    QList<QJsonValue> saleCandidates;
    for (const char *name : {"valor_venda", "preco_venda", "salePrice", "preco_venda_unitario", "saleUnitPrice"}) {
        saleCandidates.append(item.value(QLatin1String(name)));
    }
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
    if (m15.distinctDays >= 2 && m30.distinctDays >= 4) {
        factor = 1.05;
    } else if (m15.orderCount == 0 && m30.distinctDays >= 1) {
        factor = 0.85;
    }
    return roundedWithin(base * factor, 0, 180);
}

int scoreOperationalProfit(double profit90) {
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

std::optional<int> daysSinceLastSale(const ClientScoreOrderIndex &orders, const QDateTime &now) {
    return daysSinceLatest(orders.dates(), now);
}

double avgVisitIntervalDays(const ClientPeriodMetrics &m30) {
    if (m30.distinctDays > 1 && m30.periodDays > 0) {
        return static_cast<double>(m30.periodDays) / (m30.distinctDays - 1);
    }
    if (m30.visitsPerWeek > 0) {
        return 7 / m30.visitsPerWeek;
    }
    return 15;
}

int scoreOperationalRecency(std::optional<int> days, double intervalDays) {
    if (!days) {
        return 0;
    }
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
    return toInt(std::max<qint64>(0, localDay(*start).daysTo(localDay(now))));
}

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
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(kilograms90, 'f', 2) + u" kg"_s;
}

QString recencyDetail(std::optional<int> days) {
    if (!days) {
        return u"Sem data de venda identificada"_s;
    }
    return QString::number(*days) + u" dia(s) desde a última venda"_s;
}

QString relationshipDetail(const std::optional<QDateTime> &start, int days) {
    if (!start || !start->isValid()) {
        return u"Nenhum pedido encontrado no histórico"_s;
    }
    return QString::number(days) + u" dia(s) desde o primeiro pedido ("_s +
           start->toLocalTime().toString(u"dd/MM/yyyy"_s) + u")"_s;
}

// ---- credit cycles and their measures ------------------------------------------

QList<ClientLoanCycle> buildCreditCycles(const QList<ClientAccountEntry> &movements, const QDateTime &now) {
    const QList<ClientCreditCycleView> views = buildClientCreditCycleViews(movements);
    QList<ClientLoanCycle> cycles;
    cycles.reserve(views.size());
    for (const ClientCreditCycleView &view : views) {
        ClientLoanCycle cycle;
        cycle.start = view.inicio;
        cycle.isOpen = view.aberto;
        cycle.amount = view.valorOriginal;
        if (!view.aberto) {
            cycle.end = view.fim.value_or(now);
        }
        cycles.append(cycle);
    }
    return cycles;
}

double maiorEmprestimoQuitado(const QList<ClientLoanCycle> &cycles) {
    double largest = 0;
    for (const ClientLoanCycle &cycle : cycles) {
        if (!cycle.isOpen) {
            largest = std::max(largest, cycle.amount);
        }
    }
    return largest;
}

int cycleAgeDays(const ClientLoanCycle &cycle, const QDateTime &now) {
    return toInt(std::max<qint64>(0, wholeDays(cycle.start, cycleEnd(cycle, now))));
}

bool isImmatureOpenCycle(const ClientLoanCycle &cycle, const QDateTime &now) {
    return cycle.isOpen && cycleAgeDays(cycle, now) < 30;
}

bool isWithinCycleRange(const QDateTime &instant, const QDateTime &end, const QDateTime &start) {
    return instant.isValid() && cycleRange(end, start).contains(instant.toMSecsSinceEpoch());
}

QList<QJsonObject> ordersBetween(const ClientScoreOrderIndex &orders, const QDateTime &end, const QDateTime &start) {
    const CycleRange range = cycleRange(end, start);
    return orders.between(range.from, range.to);
}

double purchasedTotalInCycle(const ClientLoanCycle &cycle, const ClientScoreAccountIndex &movements,
                             const QDateTime &now, const ClientScoreOrderIndex &orders) {
    return reaisOf(purchasedCentsInCycle(movements, orders, cycleRange(cycleEnd(cycle, now), cycle.start)));
}

double cycleAbatedTotal(const ClientScoreAccountIndex &movements, const QDateTime &end, const QDateTime &start) {
    return reaisOf(cycleAbatedCents(movements, cycleRange(end, start)));
}

double weightedOrderAbatementPctInCycle(const ClientLoanCycle &cycle, const ClientScoreAccountIndex &movements,
                                        const QDateTime &now, const ClientScoreOrderIndex &orders) {
    return abatementPctIn(movements, orders, cycleRange(cycleEnd(cycle, now), cycle.start));
}

CreditCycleMetrics computeCreditCycleMetrics(const ClientLoanCycle &cycle, const ClientScoreAccountIndex &movements,
                                             const QDateTime &now, const ClientScoreOrderIndex &orders) {
    const QDateTime end = cycleEnd(cycle, now);
    return metricsIn(cycle, end, cycleRange(end, cycle.start), movements, orders);
}

double settlementSpeedScore(int cycleDays, bool isOpen) {
    double score = 18;
    if (cycleDays <= 1) {
        score = 100;
    } else if (cycleDays <= 7) {
        score = 95;
    } else if (cycleDays <= 14) {
        score = 88;
    } else if (cycleDays <= 30) {
        score = 78;
    } else if (cycleDays <= 60) {
        score = 62;
    } else if (cycleDays <= 90) {
        score = 48;
    } else if (cycleDays <= 120) {
        score = 32;
    }
    if (isOpen && cycleDays > 30) {
        score *= 0.85;
    }
    return std::clamp(score, 0.0, 100.0);
}

RepaymentEstimateResult computeRepaymentEstimate(const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
                                                 const ClientPeriodMetrics &m90, double amount) {
    if (!(amount > 0)) {
        return {};
    }
    struct Choice {
        const ClientPeriodMetrics *metrics;
        int minimumDays;
    };
    const Choice choices[] = {{&m30, 2}, {&m90, 3}, {&m15, 2}, {&m90, 1}, {&m30, 1}, {&m15, 1}};
    const ClientPeriodMetrics *rhythm = nullptr;
    for (const Choice &choice : choices) {
        if (choice.metrics->distinctDays >= choice.minimumDays && choice.metrics->purchasedTotal > 0) {
            rhythm = choice.metrics;
            break;
        }
    }
    if (!rhythm) {
        return {};
    }
    const double repaidPerVisit = rhythm->purchasedTotal / rhythm->distinctDays * 0.5;
    if (!(repaidPerVisit > 0)) {
        return {};
    }
    const int visits = ceilInt(amount / repaidPerVisit);
    const double daysPerVisit = static_cast<double>(rhythm->periodDays) / rhythm->distinctDays;
    return {ceilInt(visits * daysPerVisit)};
}

// ---- account and credit criteria -------------------------------------------------

FinancialScoreResult scoreConfidenceFinancial(const QDateTime &endOfToday, const ClientScoreAccountIndex &movements,
                                              const QDateTime &start12Months, double balance) {
    int base = 40;
    if (balance > 0) {
        base = 80;
    } else if (balance > -0.01) {
        base = 55;
    } else if (balance >= -500) {
        base = 52;
    } else if (balance >= -2000) {
        base = 48;
    }
    const qint64 fromMs = start12Months.toMSecsSinceEpoch();
    const qint64 toMs = endOfToday.toMSecsSinceEpoch();
    int payments = 0;
    int repayments = 0;
    for (const ClientScoreAccountIndex::Movement &m : movements.read()) {
        // A reversed payment paid nothing.
        if (m.reversed || !m.atMs || *m.atMs < fromMs || *m.atMs > toMs) {
            continue;
        }
        if (m.payment) {
            ++payments;
        }
        if (m.repayment && m.cents > 0) {
            ++repayments;
        }
    }
    FinancialScoreResult result;
    result.points = std::clamp(base + std::min(2 * repayments, 10), 0, 80);
    result.detail = (balance >= 0 ? u"Saldo credor ("_s : u"Saldo devedor ("_s) + brlCurrencyText(balance) + u")"_s;
    if (repayments > 0) {
        result.detail += u" • "_s + QString::number(repayments) + u" abatimento(s) em 12 meses"_s;
    }
    if (payments > 0) {
        result.detail += u" • "_s + QString::number(payments) + u" pagamento(s) em 12 meses"_s;
    }
    return result;
}

CreditExperienceResult scoreCreditExperience(const QList<ClientLoanCycle> &cycles,
                                             const ClientScoreAccountIndex &movements, const QDateTime &now,
                                             const ClientScoreOrderIndex &orders, double balance) {
    if (cycles.isEmpty()) {
        if (balance >= -0.01) {
            return {25, u"Ainda não utilizou empréstimo ou permuta — abaixo de quem já quitou crédito."_s};
        }
        return {0, u"Tem saldo em aberto, mas sem movimentos claros do empréstimo."_s};
    }
    const bool anySettled = std::any_of(cycles.cbegin(), cycles.cend(), [](const ClientLoanCycle &c) { return !c.isOpen; });
    const bool openAllImmature = std::all_of(cycles.cbegin(), cycles.cend(), [&](const ClientLoanCycle &c) {
        return !c.isOpen || isImmatureOpenCycle(c, now);
    });
    if (!anySettled && openAllImmature) {
        return {40, u"Empréstimo recente — histórico de quitação ainda em formação."_s};
    }
    QList<CreditCycleMetrics> metrics;
    metrics.reserve(cycles.size());
    for (const ClientLoanCycle &cycle : cycles) {
        metrics.append(computeCreditCycleMetrics(cycle, movements, now, orders));
    }
    for (qsizetype i = 0; i < cycles.size(); ++i) {
        const ClientLoanCycle &cycle = cycles.at(i);
        const CreditCycleMetrics &m = metrics.at(i);
        if (cycle.isOpen && balance < -500 && m.cycleDays >= 31 && m.abatedRatio < 0.1 &&
            m.abatedTotal < 0.25 * cycle.amount) {
            return {0, u"Empréstimo em aberto e ainda pagou pouco do que deve."_s};
        }
    }
    double weightSum = 0;
    double speedSum = 0;
    double ratioSum = 0;
    int settled = 0;
    for (qsizetype i = 0; i < cycles.size(); ++i) {
        const ClientLoanCycle &cycle = cycles.at(i);
        if (!cycle.isOpen) {
            ++settled;
        }
        if (isImmatureOpenCycle(cycle, now)) {
            continue;
        }
        double weight = 1.25;
        if (!cycle.isOpen) {
            const qint64 sinceEnd = std::max<qint64>(0, wholeDays(cycleEnd(cycle, now), now));
            weight = 1.0 / (1.0 + static_cast<double>(sinceEnd) / 120.0);
        }
        weightSum += weight;
        speedSum += weight * metrics.at(i).speedScore;
        ratioSum += weight * metrics.at(i).abatedRatio;
    }
    const double avgSpeed = weightSum > 0 ? speedSum / weightSum : 0;
    const double avgRatio = weightSum > 0 ? ratioSum / weightSum : 0;
    CreditExperienceResult result;
    result.points = roundedWithin((0.6 * avgSpeed + 0.4 * avgRatio * 100) * 0.88 + std::min(2.5 * settled, 12.0), 0, 100);
    result.detail = u"Em média quita ~"_s + noDecimals(avgRatio * 100) + u"% do que compra • paga em ritmo "_s +
                    noDecimals(avgSpeed) + u"/100 • já quitou "_s + QString::number(settled) + u" vez(es)"_s;
    return result;
}

RecoveryHistoryResult scoreRecoveryHistory(const QList<ClientLoanCycle> &cycles, const QDateTime &now) {
    RecoveryHistoryResult result;
    if (cycles.isEmpty()) {
        result.points = 25;
        result.detail = u"Sem operações de crédito — 25 pts (sem prova de quitação). Índice de quitação: n/a"_s;
        return result;
    }
    int settled = 0;
    int evaluable = 0;
    for (const ClientLoanCycle &cycle : cycles) {
        if (!cycle.isOpen) {
            ++settled;
        }
        if (!isImmatureOpenCycle(cycle, now)) {
            ++evaluable;
        }
    }
    if (evaluable == 0) {
        result.points = 40;
        result.detail = u"Empréstimo recente — ainda cedo para medir se paga bem ("_s + QString::number(cycles.size()) +
                        u" crédito(s) em aberto)."_s;
        result.settledCount = settled;
        result.evaluableCount = toInt(cycles.size());
        return result;
    }
    result.settledCount = settled;
    result.evaluableCount = evaluable;
    result.settledRatio = static_cast<double>(settled) / evaluable;
    result.measured = true;
    const double ratio = result.settledRatio;
    result.points = ratio >= 1 ? 100 : ratio >= 0.9 ? 90 : ratio >= 0.8 ? 70 : ratio >= 0.7 ? 50 : 20;
    result.detail = u"Pagou "_s + QString::number(settled) + u" de "_s + QString::number(evaluable) +
                    u" crédito(s) já avaliáveis ("_s + noDecimals(ratio * 100) + u"%)."_s;
    return result;
}

BehavioralAdjustResult computeBehavioralAdjustments(const QList<ClientLoanCycle> &cycles,
                                                    std::optional<int> daysSinceLastSale, int longestGapDays,
                                                    const QDateTime &now, double usualIntervalDays,
                                                    double preliminaryLimit, double balance) {
    QStringList reasons;
    int points = 0;
    const double debt = balance < 0 ? -balance : 0;
    // Half a centavo of debt is no debt.
    if (debt > kMoneyEpsilon) {
        const bool overdue = std::any_of(cycles.cbegin(), cycles.cend(), [&](const ClientLoanCycle &c) {
            return c.isOpen && cycleAgeDays(c, now) > 30;
        });
        if (overdue) {
            points -= 50;
            reasons.append(u"adiantamento/permuta atrasado no prazo combinado"_s);
        } else if (preliminaryLimit > 0 && debt / preliminaryLimit >= 0.8) {
            points -= 20;
            reasons.append(u"já usou quase todo o limite de adiantamento"_s);
        } else {
            points -= 8;
            reasons.append(u"tem adiantamento em aberto (sucesso normal em sucata)"_s);
        }
    }
    const QString gapHead = u"ficou "_s + QString::number(longestGapDays) + u" dia(s) sem comprar ("_s;
    if (longestGapDays >= 90) {
        points -= 50;
        reasons.append(gapHead + u"ausência grave no histórico)"_s);
    } else if (longestGapDays >= 60) {
        points -= 35;
        reasons.append(gapHead + u"ausência longa no histórico)"_s);
    } else if (longestGapDays >= 45) {
        points -= 25;
        reasons.append(gapHead + u"pausa relevante no histórico)"_s);
    } else if (longestGapDays >= 30) {
        points -= 15;
        reasons.append(gapHead + u"pausa no histórico)"_s);
    }
    const double interval = usualIntervalDays > 0 ? usualIntervalDays : 15;
    if (daysSinceLastSale) {
        const double ratio = *daysSinceLastSale / interval;
        if (ratio >= 4) {
            points -= 30;
            reasons.append(u"sumiu bem além do ritmo usual ("_s + QString::number(*daysSinceLastSale) +
                           u" dia(s); médio ≈ "_s + oneDecimal(interval) + u"d)"_s);
        } else if (ratio >= 2.5) {
            points -= 15;
            reasons.append(u"entregas recentes abaixo do ritmo médio dos últimos 30 dias"_s);
        }
    }
    BehavioralAdjustResult result;
    result.points = std::clamp(points, -80, 40);
    result.detail = reasons.isEmpty() ? u"Sem atraso relevante de adiantamento nem queda anômala de ritmo."_s
                                      : reasons.join(u" • "_s);
    return result;
}

// ---- payment discipline inputs ------------------------------------------------------

QList<PaymentDisciplineCycleInput> buildPaymentDisciplineInputs(
    const QList<ClientLoanCycle> &cycles, const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
    const ClientPeriodMetrics &m90, const ClientScoreAccountIndex &movements, const QDateTime &now,
    const ClientScoreOrderIndex &orders) {
    QList<PaymentDisciplineCycleInput> inputs;
    inputs.reserve(cycles.size());
    for (const ClientLoanCycle &cycle : cycles) {
        const QDateTime end = cycleEnd(cycle, now);
        PaymentDisciplineCycleInput input;
        input.start = cycle.start;
        input.amount = cycle.amount;
        input.isOpen = cycle.isOpen;
        input.elapsedDays = toInt(std::max<qint64>(0, wholeDays(cycle.start, end)));
        const CycleRange range = cycleRange(end, cycle.start);
        input.purchasedTotal = reaisOf(purchasedCentsInCycle(movements, orders, range));
        input.abatedTotal = reaisOf(cycleAbatedCents(movements, range));
        input.orderAbatementPct = abatementPctIn(movements, orders, range);
        const RepaymentEstimateResult estimate = computeRepaymentEstimate(m15, m30, m90, cycle.amount);
        if (estimate.days >= 1) {
            input.estimatedDays = estimate.days;
        }
        input.settled = !cycle.isOpen || (cycle.amount > 0 && input.abatedTotal >= 0.98 * cycle.amount);
        input.agreedDays = parseAgreedDaysForCycle(movements, cycle.start);
        inputs.append(input);
    }
    return inputs;
}

QList<PaymentDisciplineCycleInput> buildPaymentDisciplineInputs(
    const QList<ClientLoanCycle> &cycles, const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
    const ClientPeriodMetrics &m90, const QList<ClientAccountEntry> &movements, const QDateTime &now,
    const QList<QJsonObject> &orders) {
    return buildPaymentDisciplineInputs(cycles, m15, m30, m90, ClientScoreAccountIndex(movements), now,
                                        ClientScoreOrderIndex(orders));
}

std::optional<int> parseAgreedDaysForCycle(const ClientScoreAccountIndex &movements, const QDateTime &cycleStart) {
    if (!cycleStart.isValid()) {
        return std::nullopt;
    }
    for (qsizetype position : movements.creditsOn(localDay(cycleStart))) {
        const ClientAccountEntry &credit = movements.movements().at(position);
        if (credit.prazoDias && *credit.prazoDias > 0) {
            return toInt(*credit.prazoDias);
        }
        if (const std::optional<int> days =
                ClientPaymentDisciplineScoring::parseAgreedDaysFromObservacao(credit.observacao)) {
            return days;
        }
    }
    return std::nullopt;
}

std::optional<int> parseAgreedDaysForCycle(const QList<ClientAccountEntry> &movements, const QDateTime &cycleStart) {
    return parseAgreedDaysForCycle(ClientScoreAccountIndex(movements), cycleStart);
}

}  // namespace qv::client_score
