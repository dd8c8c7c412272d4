#pragma once

// What one run of the confidence score hands back: the final score, its
// criterion rows and the blocks the score tab lays out.
#include "domain/entities/credito_perfil_cliente.h"
#include "presentation/features/clients/utils/client_confidence_score_analytics.h"

#include "domain/entities/client_account_entry.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// One row of the criteria list.
struct ClientScoreCriterion {
    QString title;
    int points = 0;  // negative for a penalty
    int maxPoints = 0;
    QString detail;
    QString group;

    bool operator==(const ClientScoreCriterion &other) const = default;
};

struct ClientConfidenceScoreResult {
    int score = 0;  // 0..1000, the maturity correction's note
    QList<ClientScoreCriterion> criteria;
    ClientAntiInflationResult antiInflation;
    ClientExecutiveSummary executiveSummary;
    ClientFinancialHealth financialHealth;
    ClientFinancialExposure financialExposure;
    QList<ClientEvolutionPeriod> evolutionSeries;
    ClientDisciplineIndex paymentDisciplineIndex;
    std::optional<ClientDisciplineIndex> commercialRelationshipIndex;  // none without orders
    ClientManagerialRecommendation recommendation;
    std::optional<CreditoPerfilCliente> creditoPerfil;  // none when its read failed
    bool serverLimitInUse = false;
};

// One run of the score with the inputs it stood on: the tab keeps these to
// redraw the evolution chart for another period, so a run of another client
// can never change what it charts.
struct ClientConfidenceScoreRun {
    ClientConfidenceScoreResult result;
    QList<QJsonObject> orders;                         // the purchase orders loaded
    QList<ClientAccountEntry> movements;               // the statement's movements
    QList<ClientCreditCycleSnapshot> weightedCycles;   // built from the movements
};

}  // namespace qv
