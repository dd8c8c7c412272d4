#pragma once

// One past production run as the history shows it, read from the service's
// loose history row: the origin, the outputs, the extra costs and the figures
// of the comparison between selling the origin as it was and producing.
//
// Reading never fails: a missing, null or malformed value gives 0, an empty
// text, the dismantling type or no date; elements of "targets" and
// "custos_adicionais" that are not objects are skipped. Nothing is written
// back to the row.
//
// Money figures the screen adds or subtracts are whole centavos, each rounded
// once from the service's reais, so a sum shown and its parts agree and a gain
// that is exactly zero shows as zero. Prices per kilogram stay reais (they are
// shown with four decimals).
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv::inventory {

// A service number: a JSON number as it is; a text with its commas taken as
// decimal points ("12,5" is 12.5; "1.234,5" does not read); anything else, or
// a text that does not read, 0.
double productionHistoryNumber(const QJsonValue &value);
// A service integer: a whole number as it is, another number truncated, a
// text read as a decimal integer; anything else 0.
qint64 productionHistoryInteger(const QJsonValue &value);
// The value as text (empty for none or null).
QString productionHistoryText(const QJsonValue &value);

struct ProductionHistoryOutput {
    QString label;      // "Nome (CODE)", the code alone without a name
    QString shortName;  // the name, else the code
    double quantity = 0;
    double unitCost = 0;  // reais per kilogram
    double salePrice = 0;  // reais per kilogram
};

struct ProductionHistoryCost {
    QString kind;
    QString description;
    double value = 0;
};

struct ProductionHistorySummary {
    qint64 id = 0;
    QString typeCode = QStringLiteral("DESMANCHE");
    QString operatorName;
    std::optional<QDateTime> date;  // as written, no time-zone conversion
    QString dateText;               // the text as sent, shown when it does not read
    QString note;
    QString originLabel;
    double originQuantity = 0;
    double originUnitCost = 0;
    double originSalePrice = 0;
    double inputCost = 0;
    double additionalCost = 0;
    double recoveredValue = 0;
    double netCost = 0;
    double lossQuantity = 0;
    QString lossDestination;
    QList<ProductionHistoryOutput> outputs;
    QList<ProductionHistoryCost> costs;

    bool isPress() const { return typeCode.toUpper().contains(QStringLiteral("PRENSA")); }
    // "Prensa" or "Desmanche".
    QString typeLabel() const;
    // The date in `format` (pt-BR), else the text as sent, else "—".
    QString dateDisplay(const QString &format) const;
    // "Origem → Saída A, Saída B", the origin alone without outputs, "—" with neither.
    QString materialSummary() const;

    // In centavos.
    qint64 netCostCents() const;
    qint64 inputCostCents() const;
    qint64 originSaleCents() const;              // origin quantity × origin sale price
    qint64 outputSaleCents(int index) const;     // that output's quantity × sale price
    qint64 revenueWithProductionCents() const;   // the outputs' sales added up
    qint64 profitWithProductionCents() const;    // revenue − net production cost
    qint64 profitWithoutProducingCents() const;  // origin sale − input cost
    qint64 productionGainCents() const;          // profit with − profit without
};

// The summary of one history row.
ProductionHistorySummary readProductionHistorySummary(const QJsonObject &row);

// Who ran it: the first of the row's operator keys whose trimmed text is
// neither empty nor "null" (any case); under "nome" the "sobrenome" follows
// after a blank when it is not blank. Empty when none qualifies.
QString productionHistoryOperator(const QJsonObject &row);

}  // namespace qv::inventory
