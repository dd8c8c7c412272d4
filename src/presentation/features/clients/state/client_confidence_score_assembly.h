#pragma once

// The confidence score made from what its run loaded: the client, the orders,
// the items of the recent ones, the catalogue's prices, the statement and the
// service's credit profile in, the score with its criteria, limit and blocks
// out. Pure: the calculator reads the service and hands everything here.
#include "domain/entities/client_account_entry.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/credito_perfil_cliente.h"
#include "domain/entities/material_item.h"
#include "presentation/features/clients/state/client_confidence_score_criteria.h"
#include "presentation/features/clients/state/client_confidence_score_result.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The instants one run measures from, all from one reading of the clock, in
// local time. Windows of days are whole 24-hour units back from today's
// midnight.
struct ClientScoreInstants {
    QDateTime now;
    QDateTime todayMidnight;
    QDateTime endOfToday;      // 23:59:59.999
    QDateTime start15d;
    QDateTime start30d;
    QDateTime start90d;
    QDateTime start12m;        // the first of the month eleven months back
    QDateTime historyStart;    // the same day fifteen years back (29 February gives 1 March)

    static ClientScoreInstants at(const QDateTime &now);
};

// Everything a run loaded.
struct ClientScoreInputs {
    ContactSummary client;
    ClientScoreInstants instants;
    QMap<QString, QString> detail;                   // the client's record ("cliente_desde", ...)
    QList<QJsonObject> orders;                       // the client's purchase orders, newest first
    std::optional<CreditoPerfilCliente> profile;     // none when its read failed
    QMap<QString, QList<QJsonObject>> itemsByOrder;  // the items of the 90-day orders
    QHash<QString, double> materialPrices;           // R$ per unit by id, code and normalised name
    QList<ClientAccountEntry> movements;             // the statement's, in its order
    double balance = 0;                              // negative: the client owes the yard
};

// The numbers of the orders inside [from, to] (both included), each once, in
// the order of first appearance; orders without a number or a readable date
// are left out.
QStringList clientScoreOrderNumbersBetween(const QList<QJsonObject> &orders, const QDateTime &from,
                                           const QDateTime &to);
// The same over the orders indexed, their dates read once.
QStringList clientScoreOrderNumbersBetween(const client_score::ClientScoreOrderIndex &orders, const QDateTime &from,
                                           const QDateTime &to);

// The catalogue's price of each material (its sale price when above 0, else
// its purchase price when above 0, else 0) under its trimmed id, its trimmed
// code and its normalised name, empty keys left out; a later material wins a
// shared key.
QHash<QString, double> clientScoreMaterialPrices(const QList<MaterialItem> &materials);

// An order's estimated profit: the first present of "lucro",
// "lucro_aproximado", "profit", read by the one number reader; 0 without one.
double clientScoreOrderProfitEstimate(const QJsonObject &order);

// The parts of the score from the criteria's points, every sum limited to its
// range as a whole (a part is never limited before it is added).
struct ClientScorePoints {
    int frequency = 0;     // 0..180
    int profit = 0;        // 0..180
    int volume = 0;        // 0..120
    int recency = 0;       // 0..120
    int relationship = 0;  // 20..120
    int financial = 0;     // 0..80
    int experience = 0;    // 0..100
    int settlement = 0;    // 20..100
    int adjustment = 0;    // -80..0, the current use of credit
    int discipline = 0;    // -80..40, punctuality and abatement
};

struct ClientScoreParts {
    int purchasePart = 0;  // 0..600
    int creditBase = 0;    // 0..400, before the adjustment and the discipline
    int baseScore = 0;     // 0..1000, what the discipline is weighed against
    int creditPart = 0;    // 0..400
    int limitScore = 0;    // 0..1000, what the local limit is taken at
};

ClientScoreParts combineClientScorePoints(const ClientScorePoints &points);

// The 90-day profit weighed by how recent the last sale is against the usual
// interval of the last 30 days, and by how many days of the last 90 the
// client came (16 or more count in full).
double lucroAjustadoForLimit(std::optional<int> daysSinceLastSale, const client_score::ClientPeriodMetrics &m30,
                             const client_score::ClientPeriodMetrics &m90);

struct ClientCreditLimitResult {
    double limit = 0;  // R$
    QString detail;

    bool operator==(const ClientCreditLimitResult &other) const = default;
};

// The limit the desktop works out: the smaller of 1.5 times the adjusted
// profit and twice the largest credit ever settled, by a factor of the score;
// R$ 0,00 with every reason when the client may not have one.
ClientCreditLimitResult calculateCreditLimit(std::optional<int> daysSinceLastSale, int longestGapDays,
                                             const client_score::ClientPeriodMetrics &m30,
                                             const client_score::ClientPeriodMetrics &m90, int score,
                                             double largestSettled);

// What the assembly gives besides the run: the console's diagnostic line
// (empty for a client without orders).
struct ClientScoreAssembly {
    ClientConfidenceScoreRun run;
    QString diagnosticLine;
};

// The score of a client without orders: one criterion, the note of a credit
// part of 50 without history, the profile's figures in the summary.
ClientScoreAssembly assembleClientScoreWithoutOrders(const ClientScoreInputs &inputs);

// The score of a client with orders.
ClientScoreAssembly assembleClientScore(const ClientScoreInputs &inputs);
// The same with the inputs' orders already indexed (`orderIndex` is built
// from inputs.orders), so that a run reads each order's date once.
ClientScoreAssembly assembleClientScore(const ClientScoreInputs &inputs,
                                        const client_score::ClientScoreOrderIndex &orderIndex);

}  // namespace qv
