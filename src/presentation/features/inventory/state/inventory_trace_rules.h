#pragma once

// The origin trace of a material: what the service's answer says (the
// summary and each purchase entry still holding a balance), the name an
// entry is shown under, the shares of the balance, the divergence warning and
// whether the PDF is offered.
#include "domain/entities/inventory_item.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv::inventory {

namespace inventory_trace_texts {
inline const QString kNotIdentified = QStringLiteral("Não identificado");
inline const QString kDivergencePrefix = QStringLiteral("Atenção: diferença de ");
inline const QString kDivergenceSuffix = QStringLiteral(" entre o total identificado e o estoque atual.");
inline const QString kIncompleteHistory =
    QStringLiteral("Atenção: histórico de movimentações ausente ou incompleto para este material.");
inline const QString kOriginsLineMiddle = QStringLiteral(" entrada(s) · total ");
inline const QString kPaymentPrefix = QStringLiteral("Pagamento: ");
inline const QString kBoughtPrefix = QStringLiteral("Comprado: ");
inline const QString kUsedPrefix = QStringLiteral("Utilizado nas saídas: ");
inline const QString kDocumentPrefix = QStringLiteral("CPF/CNPJ: ");
inline const QString kContactPrefix = QStringLiteral("Contato: ");
inline const QString kPaymentFormPrefix = QStringLiteral("Forma de pagamento: ");
inline const QString kOrderPrefix = QStringLiteral("Pedido ");
inline const QString kJoin = QStringLiteral(" · ");
}  // namespace inventory_trace_texts

// Above this a divergence between the identified total and the stock warns.
inline constexpr double kTraceDivergenceTolerance = 0.05;

// One purchase entry of the trace.
struct TraceOrigin {
    QString supplierName;  // nomeFornecedor
    QString payeeName;     // beneficiario, nomeBeneficiario, nome_beneficiario
    QString paymentName;   // nomePagamento, pagamento; "Não identificado"
    QString document;
    QString contact;
    QString paymentForm;
    double remaining = 0;  // quantidadeRemanescente, else quantidade
    double bought = 0;
    double used = 0;
    std::optional<QString> purchaseDate;  // as shown
    QString orderNumber;
    QString displayName;
};

struct TraceSummary {
    QString materialName;
    QString unit;
    double currentStock = 0;
    bool traceable = false;
    double identifiedTotal = 0;
    double divergence = 0;
    bool historyComplete = false;
    QList<QJsonObject> origins;  // as received, for the PDF
    bool error = false;          // erroApi
};

// A number of the service: a JSON number as is, a text with its comma as the
// decimal point; anything else 0.
double traceNumeric(const QJsonValue &value);
// "12.50 KG"; a blank unit writes "UN".
QString traceQuantity(const QString &unit, double quantity);
// The purchase date in "dd/MM/yyyy HH:mm" (the service's clock fields kept),
// the trimmed text when it does not read, none when blank or missing.
std::optional<QString> traceDateText(const QJsonValue &value);

TraceSummary readTraceSummary(const QJsonObject &answer, const InventoryItem &item);
TraceOrigin readTraceOrigin(const QJsonObject &origin);
QList<TraceOrigin> readTraceOrigins(const QList<QJsonObject> &origins);

// The supplier, unless empty or "não identificado" (any case, with or without
// the accent); else the payee under the same test; else the payment name;
// else "Não identificado".
QString traceDisplayName(const QString &supplier, const QString &payee, const QString &payment);

// What the shares are taken of: the sum of the remaining quantities when it
// is greater than 0, else the current stock.
double traceShareBase(const QList<TraceOrigin> &origins, double currentStock);
double traceRemainingSum(const QList<TraceOrigin> &origins);
// The share of the base (0 when the base is not greater than 0), and as text
// with one decimal: "75.0%".
double traceShare(double remaining, double base);
QString traceSharePercent(double remaining, double base);

// The warning under the explanation, for a traceable material only.
std::optional<QString> traceDivergenceWarning(const TraceSummary &summary);
// "Exportar PDF" is offered for a traceable material with at least one entry.
bool traceExportOffered(const TraceSummary &summary);
// "3 entrada(s) · total 40.00 KG".
QString traceOriginsLine(const QList<TraceOrigin> &origins, const QString &unit);

// A row's optional lines (none when they show nothing).
std::optional<QString> tracePaymentLine(const TraceOrigin &origin);
std::optional<QString> traceBoughtUsedLine(const TraceOrigin &origin, const QString &unit);
std::optional<QString> traceOrderDateLine(const TraceOrigin &origin);

}  // namespace qv::inventory
