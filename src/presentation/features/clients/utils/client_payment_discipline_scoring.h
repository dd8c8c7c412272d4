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

    // The other operations are declared below this line by the scoring's own code.
};

}  // namespace qv
