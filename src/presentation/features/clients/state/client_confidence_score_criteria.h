#pragma once

// The criteria of a client's confidence score, worked out from values only:
// the period measures of the client's purchase orders and the purchase and
// relationship points, the credit cycles of the current account and their
// measures, the account and credit points, and the per-cycle inputs of the
// payment discipline. Every reference instant ("now", the end of today, the
// start of a window) is an argument: nothing here reads a clock.
//
// Conventions:
// - numbers of orders and items are read by client_orders::readNumber;
// - points are rounded half away from zero, then limited to their range;
// - "whole days" between two instants are 24-hour units with the fraction
//   dropped; calendar-day counts compare local dates;
// - a movement's date is its movement date, else its creation time; one with
//   neither takes no part in a test that needs a date;
// - repayments are ABATIMENTO_DIVIDA and PAGAMENTO_CLIENTE above 0; a reversed
//   movement (status ESTORNADO, or a kind starting with ESTORNO_) repays
//   nothing, links no order and counts as no payment.
//
// The cycle measures look orders and movements up many times per computation,
// so they take them indexed: build one ClientScoreOrderIndex and one
// ClientScoreAccountIndex per computation and hand them to every call.
#include "domain/entities/client_account_entry.h"
#include "presentation/features/clients/utils/client_payment_discipline_scoring.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace qv::client_score {

// Item rows of the orders, under the order number.
using ClientOrderItems = QMap<QString, QList<QJsonObject>>;
// Catalogue price per unit under a material's id, code and normalised name.
using ClientMaterialPrices = QHash<QString, double>;

// ---- records -----------------------------------------------------------------

// The measures of a list of orders over a period of 15, 30 or 90 days.
struct ClientPeriodMetrics {
    int orderCount = 0;
    int distinctDays = 0;        // distinct local calendar days among the orders' dates
    double purchasedTotal = 0;   // R$, sum of the orders' totals
    double profitTotal = 0;      // R$, estimated profit of the orders' items
    double visitsPerWeek = 0;    // distinctDays / (periodDays / 7); 0 for no period
    int periodDays = 0;

    bool operator==(const ClientPeriodMetrics &other) const = default;
};

// One credit of the current account with its repayments.
struct ClientLoanCycle {
    QDateTime start;                 // the credit movement's date
    std::optional<QDateTime> end;    // the settlement; none while open
    double amount = 0;               // R$ credited
    bool isOpen = false;             // part of the credit is unpaid

    bool operator==(const ClientLoanCycle &other) const = default;
};

// The measures of one cycle.
struct CreditCycleMetrics {
    double abatedRatio = 0;   // 0..1.5: repaid / purchased in the cycle (or / the credit)
    double abatedTotal = 0;   // R$ repaid inside the cycle
    int cycleDays = 0;        // whole days from the start to the end (now while open)
    double speedScore = 0;    // 0..100

    bool operator==(const CreditCycleMetrics &other) const = default;
};

// The days the client would need to repay an amount at the recent rhythm.
struct RepaymentEstimateResult {
    int days = 0;

    bool operator==(const RepaymentEstimateResult &other) const = default;
};

struct FinancialScoreResult {
    int points = 0;  // 0..80
    QString detail;

    bool operator==(const FinancialScoreResult &other) const = default;
};

struct CreditExperienceResult {
    int points = 0;  // 0..100
    QString detail;

    bool operator==(const CreditExperienceResult &other) const = default;
};

struct RecoveryHistoryResult {
    int points = 0;  // 20..100
    QString detail;
    int settledCount = 0;
    int evaluableCount = 0;
    double settledRatio = 0;
    bool measured = false;

    bool operator==(const RecoveryHistoryResult &other) const = default;
};

struct BehavioralAdjustResult {
    int points = 0;  // -80..0
    QString detail;

    bool operator==(const BehavioralAdjustResult &other) const = default;
};

// ---- indexes of one computation ---------------------------------------------

// The purchase orders read once: by local date (sorted, for the orders of a
// range) and by number (for the order a movement links to), with the totals
// summed in centavos along the date order.
class ClientScoreOrderIndex {
public:
    ClientScoreOrderIndex() = default;
    explicit ClientScoreOrderIndex(QList<QJsonObject> orders);

    const QList<QJsonObject> &orders() const { return m_orders; }
    // Each order's readable date, by its position in the list: read once
    // here, for every measure of the computation.
    const std::vector<std::optional<QDateTime>> &dates() const { return m_dates; }

    // The orders dated inside [from, to], in the list's order.
    QList<QJsonObject> between(const QDateTime &from, const QDateTime &to) const;
    // The sum of the totals of the orders dated inside [from, to], in centavos.
    qint64 totalCentsBetween(const QDateTime &from, const QDateTime &to) const;
    // The sum, in centavos, of the totals above 0.009 of the numbered orders
    // dated inside [from, to]: the base of the kept-back share.
    qint64 numberedTotalCentsBetween(const QDateTime &from, const QDateTime &to) const;
    // Whether an order with that number is dated inside [from, to].
    bool hasNumberBetween(const QString &number, const QDateTime &from, const QDateTime &to) const;
    // Over the orders with that number dated inside [from, to] whose total is
    // above 0.009: the repaid centavos limited to each one's total, summed.
    qint64 keptBackCentsBetween(const QString &number, qint64 repaidCents, const QDateTime &from,
                                const QDateTime &to) const;
    // The same over [fromMs, toMs], epoch milliseconds: the cycle measures
    // take a cycle's bounds once and ask with them many times.
    qint64 totalCentsBetween(qint64 fromMs, qint64 toMs) const;
    qint64 numberedTotalCentsBetween(qint64 fromMs, qint64 toMs) const;
    bool hasNumberBetween(const QString &number, qint64 fromMs, qint64 toMs) const;
    qint64 keptBackCentsBetween(const QString &number, qint64 repaidCents, qint64 fromMs, qint64 toMs) const;
    // The total, in centavos, of the first order of the list with that number;
    // none when no order has it.
    std::optional<qint64> firstTotalCentsOf(const QString &number) const;

private:
    struct Dated {
        qint64 atMs = 0;
        qsizetype position = 0;
        qint64 totalCents = 0;
        bool numberedPositive = false;  // numbered, total above 0.009
    };
    // [first, last) of the dated orders inside [from, to].
    std::pair<qsizetype, qsizetype> rangeOf(const QDateTime &from, const QDateTime &to) const;
    std::pair<qsizetype, qsizetype> rangeOf(qint64 fromMs, qint64 toMs) const;

    QList<QJsonObject> m_orders;
    std::vector<std::optional<QDateTime>> m_dates;
    std::vector<Dated> m_dated;                  // by date, then list position
    std::vector<qint64> m_totalPrefix{0};        // size m_dated.size() + 1
    std::vector<qint64> m_numberedPrefix{0};     // size m_dated.size() + 1
    QHash<QString, QList<qsizetype>> m_datedByNumber;  // positions in m_dated, ascending
    QHash<QString, qint64> m_firstTotalByNumber;
};

// The statement's movements read once: each one's date, kind, amount and the
// order it links to.
class ClientScoreAccountIndex {
public:
    struct Movement {
        std::optional<qint64> atMs;   // the movement's date, else its creation time
        QDate localDay;               // that instant's local calendar day
        bool reversed = false;        // ESTORNADO, or an ESTORNO_ kind
        bool repayment = false;       // ABATIMENTO_DIVIDA or PAGAMENTO_CLIENTE (any amount)
        bool payment = false;         // PAGAMENTO_CLIENTE (any amount)
        bool credit = false;          // ADIANTAMENTO, UTILIZACAO_CREDITO or PERMUTA (any amount)
        qint64 cents = 0;             // the amount in centavos
        QString linkedOrder;          // the linked order id as text; empty without one
        bool linkedPurchase = false;  // the linked order's kind is COMPRA, C or PURCHASE
    };

    ClientScoreAccountIndex() = default;
    explicit ClientScoreAccountIndex(QList<ClientAccountEntry> movements);

    const QList<ClientAccountEntry> &movements() const { return m_movements; }
    const std::vector<Movement> &read() const { return m_read; }
    // Positions of the credit movements dated on that local day, in list order.
    QList<qsizetype> creditsOn(const QDate &day) const { return m_creditsByDay.value(day); }

private:
    QList<ClientAccountEntry> m_movements;
    std::vector<Movement> m_read;
    QHash<QDate, QList<qsizetype>> m_creditsByDay;
};

// ---- purchases and relationship ----------------------------------------------

// A quantity ("quantity", else "quantidade"), read by readNumber.
double readItemQuantity(const QJsonObject &item);
// orderCount, purchasedTotal, profitTotal (items of numbered orders with a
// quantity above 0), distinctDays, visitsPerWeek and periodDays.
ClientPeriodMetrics buildPeriodMetrics(const ClientOrderItems &itemsByOrder, const QList<QJsonObject> &orders,
                                       int periodDays, const ClientMaterialPrices &prices);
int distinctVisitDays(const QList<QJsonObject> &orders);
// The row's own "lucro"/"profit" when not 0; else (sale − paid) × quantity,
// the sale price the first positive of the row's sale prices and the
// catalogue's under the row's key.
double profitFromPurchaseItem(const QJsonObject &item, const ClientMaterialPrices &prices, double quantity);
// The first value above 0 (each read by readNumber); 0 when none is.
double firstPositive(const QList<QJsonValue> &values);
// The material id (trimmed), else the normalised material name; may be empty.
QString materialProfitKey(const QJsonObject &item);
// The kilograms of the orders' items: every row with a quantity above 0 under
// each distinct order number.
double purchasedKilograms(const ClientOrderItems &itemsByOrder, const QList<QJsonObject> &orders);

int scoreOperationalFrequency(const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30);  // 0..180
int scoreOperationalProfit(double profit90);                                                  // 0..180
int scoreOperationalVolume(double kilograms90);                                               // 0..120
// Calendar days from the latest order's local date to today's; none when no
// order date reads. Negative for an order dated after today.
std::optional<int> daysSinceLastSale(const QList<QJsonObject> &orders, const QDateTime &now);
std::optional<int> daysSinceLastSale(const ClientScoreOrderIndex &orders, const QDateTime &now);
double avgVisitIntervalDays(const ClientPeriodMetrics &m30);
int scoreOperationalRecency(std::optional<int> days, double intervalDays);  // 0..120
// The largest step, in calendar days, between consecutive distinct order days.
int maxPurchaseGapDays(const QList<QJsonObject> &orders);
int maxPurchaseGapDays(const ClientScoreOrderIndex &orders);
std::optional<QDateTime> firstOrderDate(const QList<QJsonObject> &orders);
std::optional<QDateTime> firstOrderDate(const ClientScoreOrderIndex &orders);
// "cliente_desde": trimmed, read as an order date is; none when empty.
std::optional<QDateTime> parseClientSince(const QString &text);
// Calendar days from the start's local date to today's, at least 0; 0 without a start.
int relationshipDays(const std::optional<QDateTime> &start, const QDateTime &now);
int scoreConfidenceRelationship(int days);  // 20..120

// The detail texts of those criteria.
QString frequencyDetail(const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
                        const ClientPeriodMetrics &m90);
QString profitDetail(double profit90);
QString volumeDetail(double kilograms90);
QString recencyDetail(std::optional<int> days);
QString relationshipDetail(const std::optional<QDateTime> &start, int days);

// ---- credit cycles and their measures ------------------------------------------

// The credit cycle views of the statement as cycles: a closed view without a
// settlement date ends at now.
QList<ClientLoanCycle> buildCreditCycles(const QList<ClientAccountEntry> &movements, const QDateTime &now);
// The largest amount among the closed cycles; 0 without one.
double maiorEmprestimoQuitado(const QList<ClientLoanCycle> &cycles);
int cycleAgeDays(const ClientLoanCycle &cycle, const QDateTime &now);
bool isImmatureOpenCycle(const ClientLoanCycle &cycle, const QDateTime &now);
// From the start's local midnight to 23:59:59.999 of the end's local day, both included.
bool isWithinCycleRange(const QDateTime &instant, const QDateTime &end, const QDateTime &start);
QList<QJsonObject> ordersBetween(const ClientScoreOrderIndex &orders, const QDateTime &end, const QDateTime &start);
// The cycle's orders, plus the purchase orders that repayments inside the
// cycle link to, each number once.
double purchasedTotalInCycle(const ClientLoanCycle &cycle, const ClientScoreAccountIndex &movements,
                             const QDateTime &now, const ClientScoreOrderIndex &orders);
double cycleAbatedTotal(const ClientScoreAccountIndex &movements, const QDateTime &end, const QDateTime &start);
// 0..150: the share of the cycle's order totals kept back by repayments.
double weightedOrderAbatementPctInCycle(const ClientLoanCycle &cycle, const ClientScoreAccountIndex &movements,
                                        const QDateTime &now, const ClientScoreOrderIndex &orders);
CreditCycleMetrics computeCreditCycleMetrics(const ClientLoanCycle &cycle, const ClientScoreAccountIndex &movements,
                                             const QDateTime &now, const ClientScoreOrderIndex &orders);
double settlementSpeedScore(int cycleDays, bool isOpen);
RepaymentEstimateResult computeRepaymentEstimate(const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
                                                 const ClientPeriodMetrics &m90, double amount);

// ---- account and credit criteria -------------------------------------------------

FinancialScoreResult scoreConfidenceFinancial(const QDateTime &endOfToday, const ClientScoreAccountIndex &movements,
                                              const QDateTime &start12Months, double balance);
CreditExperienceResult scoreCreditExperience(const QList<ClientLoanCycle> &cycles,
                                             const ClientScoreAccountIndex &movements, const QDateTime &now,
                                             const ClientScoreOrderIndex &orders, double balance);
RecoveryHistoryResult scoreRecoveryHistory(const QList<ClientLoanCycle> &cycles, const QDateTime &now);
BehavioralAdjustResult computeBehavioralAdjustments(const QList<ClientLoanCycle> &cycles,
                                                    std::optional<int> daysSinceLastSale, int longestGapDays,
                                                    const QDateTime &now, double usualIntervalDays,
                                                    double preliminaryLimit, double balance);

// ---- payment discipline inputs ------------------------------------------------------

// One input per cycle, in the cycles' order.
QList<PaymentDisciplineCycleInput> buildPaymentDisciplineInputs(
    const QList<ClientLoanCycle> &cycles, const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
    const ClientPeriodMetrics &m90, const ClientScoreAccountIndex &movements, const QDateTime &now,
    const ClientScoreOrderIndex &orders);
// The same, indexing the movements and orders first.
QList<PaymentDisciplineCycleInput> buildPaymentDisciplineInputs(
    const QList<ClientLoanCycle> &cycles, const ClientPeriodMetrics &m15, const ClientPeriodMetrics &m30,
    const ClientPeriodMetrics &m90, const QList<ClientAccountEntry> &movements, const QDateTime &now,
    const QList<QJsonObject> &orders);
// The agreed days of the credit opened on the cycle start's local day: the
// first such ADIANTAMENTO, UTILIZACAO_CREDITO or PERMUTA (not reversed) whose
// prazo_dias is above 0, or whose note names a term; none otherwise.
std::optional<int> parseAgreedDaysForCycle(const ClientScoreAccountIndex &movements, const QDateTime &cycleStart);
std::optional<int> parseAgreedDaysForCycle(const QList<ClientAccountEntry> &movements, const QDateTime &cycleStart);

}  // namespace qv::client_score
