#pragma once

// What a client's confidence score is made into besides its criteria: the
// weighted credit cycles and the maturity correction of a short history, the
// credit summary, payment health, exposure, the 0..100 sub-indexes, the
// recommendation for the salesperson and the month-by-month evolution.
// Everything here is pure: values in, values out.
#include "domain/entities/client_account_entry.h"
#include "domain/entities/client_credit_limit_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

// One weighted credit cycle: credit movements until the balance comes back
// to zero.
struct ClientCreditCycleSnapshot {
    QDateTime start;
    double amount = 0;  // R$, the sum of the cycle's credits (absolute)
    bool isOpen = false;
    int days = 0;       // calendar days from start to close (today while open)
    bool sameDay = false;
    double weight = 0;

    bool operator==(const ClientCreditCycleSnapshot &other) const = default;
};

enum class ClientScoreReliabilityLevel { alta, media, baixa };

struct ClientScoreReliability {
    ClientScoreReliabilityLevel level = ClientScoreReliabilityLevel::baixa;
    int percent = 0;
    QString label;
    QString emoji;

    QString levelLabel() const;  // "Alta", "Média", "Baixa"

    bool operator==(const ClientScoreReliability &other) const = default;
};

struct ClientAntiInflationResult {
    int note = 0;
    int creditPart = 0;
    bool provisional = false;
    QString context;
    QString classification;
    QString emoji;
    ClientScoreReliability reliability;
    double creditWeight = 0;
    int historyMonths = 0;

    bool operator==(const ClientAntiInflationResult &other) const = default;
};

struct ClientExecutiveSummary {
    double limit = 0;
    double debt = 0;
    double available = 0;
    double largestSettled = 0;
    int avgSettlementDays = 0;
    int longestDelayDays = 0;
    double balance = 0;

    bool operator==(const ClientExecutiveSummary &other) const = default;
};

struct ClientFinancialHealth {
    int avgSettlementDays = 0;
    int minSettlementDays = 0;
    int maxSettlementDays = 0;
    double paidRatio = 0;
    int paidCount = 0;
    int openCount = 0;
    int overdueCount = 0;
    std::optional<int> daysSinceLastSale;
    std::optional<int> daysSinceLastSettlement;

    bool operator==(const ClientFinancialHealth &other) const = default;
};

enum class ClientExposureStatus { creditoEmAberto, creditoEmAtraso, semCreditoAberto };

struct ClientFinancialExposure {
    double debt = 0;
    double limitUsedPct = 0;
    double largestCycleAmount = 0;
    double avgCycleAmount = 0;
    ClientExposureStatus status = ClientExposureStatus::semCreditoAberto;
    QString emoji;
    QString text;

    bool operator==(const ClientFinancialExposure &other) const = default;
};

struct ClientDisciplineIndex {
    int value = 0;
    QString label;
    QString emoji;

    bool operator==(const ClientDisciplineIndex &other) const = default;
};

enum class ClientRecommendationLevel { apto, cautela, naoRecomendado };

struct ClientRecommendationReason {
    bool positive = false;
    QString text;

    bool operator==(const ClientRecommendationReason &other) const = default;
};

struct ClientManagerialRecommendation {
    ClientRecommendationLevel level = ClientRecommendationLevel::naoRecomendado;
    QString emoji;
    QString headline;
    double limit = 0;
    QList<ClientRecommendationReason> reasons;

    bool operator==(const ClientManagerialRecommendation &other) const = default;
};

// The periods of the evolution chart ("30 dias", "90 dias", "6 meses",
// "1 ano", "Todo período"); m12 by default.
enum class ClientEvolutionFilter { d30, d90, d180, m12, all };

// One calendar month of the evolution series.
struct ClientEvolutionPeriod {
    QString label;  // "MM/YYYY"
    double purchases = 0;
    double profit = 0;
    double credit = 0;
    int closedCycles = 0;
    double avgDebt = 0;

    bool operator==(const ClientEvolutionPeriod &other) const = default;
};

// The operations. Days between two instants are whole 24-hour units; calendar
// days compare local midnights. The "now" of every call is an argument.
class ClientConfidenceScoreAnalytics {
public:
    ClientConfidenceScoreAnalytics() = delete;

    // ---- weighted cycles and maturity correction ----------------------------

    // The credit cycles of the current account, oldest start first: credit
    // debits (ADIANTAMENTO, UTILIZACAO_CREDITO, PERMUTA, AJUSTE_NEGATIVO below
    // 0) open or grow the running cycle; any other movement whose balance after
    // it is -0.01 or more closes it. Reversed movements and ESTORNO_ kinds
    // neither open nor close a cycle. The input is not changed.
    static QList<ClientCreditCycleSnapshot> buildWeightedCycles(const QList<ClientAccountEntry> &movements,
                                                                const QDateTime &now);

    // The final note: the credit part damped when the history is short, the
    // note capped for few recent purchases, with its class and reliability.
    // Writes one "[ScoreAntiInflacao]" diagnostic line.
    static ClientAntiInflationResult applyAntiInflation(int creditPart, const QList<ClientCreditCycleSnapshot> &cycles,
                                                        const std::optional<QDateTime> &firstDate,
                                                        const QDateTime &now, int purchasePart, int totalPurchases,
                                                        int purchases90d);

    static ClientScoreReliability computeReliability(int sameDayCycles, int historyMonths, int cycleCount,
                                                     int purchases90d, bool provisional, double creditWeight);

    // Calendar months from the first date to now, at least 1; 0 without a date.
    static int historyMonths(const std::optional<QDateTime> &firstDate, const QDateTime &now);

    // The class label of a note: "Excelente", "Muito bom", "Bom", "Atenção",
    // "Alto risco".
    static QString noteClassLabel(int note);
    // The coloured circle of a class label; red for any label not known.
    static QString classificationEmoji(const QString &label);

    // ---- summary, health, exposure, sub-indexes and recommendation --------

    // An open cycle of more than 30 days.
    static bool isOverdueCycle(const ClientCreditCycleSnapshot &cycle);

    static ClientExecutiveSummary buildExecutiveSummary(const ClientCreditLimitStatus &limitStatus,
                                                        const QList<ClientCreditCycleSnapshot> &cycles, double limit,
                                                        double largestSettled, double balance);

    // `paidCount` and `paidRatio` are the settlement history's counts.
    static ClientFinancialHealth buildFinancialHealth(const QList<ClientCreditCycleSnapshot> &cycles,
                                                      std::optional<int> daysSinceLastSale,
                                                      const std::optional<QDateTime> &lastSettlement,
                                                      const QDateTime &now, int paidCount, double paidRatio);

    static ClientFinancialExposure buildFinancialExposure(const ClientCreditLimitStatus &limitStatus,
                                                          const QList<ClientCreditCycleSnapshot> &cycles,
                                                          double limit);

    // A 0..100 index (clamped) with its band: "Excelente", "Muito bom",
    // "Regular", "Atenção".
    static ClientDisciplineIndex presentSubIndex(int value);

    // `historyEvaluable`: the settlement history had cycles old enough to judge.
    static ClientManagerialRecommendation buildRecommendation(const ClientDisciplineIndex &punctuality,
                                                              const ClientFinancialExposure &exposure,
                                                              int overdueCount, int note, bool provisional,
                                                              bool historyEvaluable, double limit, double paidRatio);

    // ---- evolution series --------------------------------------------------

    using OrderProfitReader = std::function<double(const QJsonObject &order)>;

    // One row per calendar month met in the period, oldest first: the
    // purchase orders' totals and estimated profit, the credit of the cycles
    // started in the month, how many of those are closed and the mean debt
    // after the month's movements that carry a balance.
    static QList<ClientEvolutionPeriod> buildEvolutionSeries(const QList<ClientCreditCycleSnapshot> &cycles,
                                                             ClientEvolutionFilter filter,
                                                             const QList<ClientAccountEntry> &movements,
                                                             const QDateTime &now, const OrderProfitReader &profitOf,
                                                             const QList<QJsonObject> &orders);

    // The first instant of the period; none for `all`.
    static std::optional<QDateTime> filterStart(ClientEvolutionFilter filter, const QDateTime &now);
};

}  // namespace qv
