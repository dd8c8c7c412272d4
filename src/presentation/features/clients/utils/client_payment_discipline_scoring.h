#pragma once

// How punctually a client repays credit: each credit cycle's days against the
// agreed term, the share of the material brought in that went to abate the
// debt, recent and open cycles weighing more. Pure.
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// One credit cycle as the scoring sees it.
struct PaymentDisciplineCycleInput {
    QDateTime start;
    double amount = 0;        // R$ credited in the cycle
    int elapsedDays = 0;      // whole days from start to the end (now while open)
    bool isOpen = false;
    bool settled = false;     // closed, or open with 98 % of the amount abated
    double purchasedTotal = 0;
    double abatedTotal = 0;
    double orderAbatementPct = 0;
    std::optional<int> agreedDays;     // written on the credit movement
    std::optional<int> estimatedDays;  // from the purchase rhythm; none below 1

    bool operator==(const PaymentDisciplineCycleInput &other) const = default;
};

struct ClientPaymentDisciplineEvaluation {
    int index = 50;      // 0..100
    int scoreDelta = 0;  // -80..40
    QString summary;

    bool operator==(const ClientPaymentDisciplineEvaluation &other) const = default;
};

class ClientPaymentDisciplineScoring {
public:
    ClientPaymentDisciplineScoring() = delete;

    // The agreed days written in a credit's note: "prazo 20 dias" and "prazo
    // de 60 dias" as written; a bare "10 dias" only within 3..45; else none.
    static std::optional<int> parseAgreedDaysFromObservacao(const std::optional<QString> &observacao);

    // The evaluation of the cycles against a base score of 0..1000: the
    // punctuality index 0..100, the points -80..40 the credit part gains and
    // the descriptions of the first four evaluated cycles joined by " • ".
    static ClientPaymentDisciplineEvaluation evaluate(int score, const QList<PaymentDisciplineCycleInput> &inputs,
                                                      const QDateTime &now);

    // The agreed term: the first of the written, estimated and median days
    // that is above 0, within 3..45; 7 when none is.
    static int inferAgreedSettlementDays(std::optional<int> estimatedDays, std::optional<int> historicalMedian,
                                         std::optional<int> agreedDays);

    // The element at n / 2 of the sorted days (the upper middle of an even
    // count); 0 for none.
    static int historicalMedianSettlement(QList<int> days);

    // Points of a timing difference (days taken minus agreed days), -150..+20.
    static int timingPoints(int diff);
    // The abatement risk 0..15 of the share of material abated (percent); a
    // NaN or infinite share counts as 0.
    static int orderAbatementRisk(double pct);
    // 15 - risk, the risk held to 0..15.
    static int orderAbatementScoreDelta(int risk);

    // The purchase part 0..600 as a 0..100 index.
    static int commercialRelationshipIndex(int purchasePart);

    // No cycles at all: 50, 0, "Sem créditos para avaliar pontualidade no pagamento.".
    static ClientPaymentDisciplineEvaluation withoutCycles();
    // Only open cycles younger than 30 days: 55, 0, "Empréstimos recentes — ...".
    static ClientPaymentDisciplineEvaluation tooEarlyToJudge();
};

}  // namespace qv
