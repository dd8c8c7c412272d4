#pragma once

// The detailed orders PDF: the company header, counts and totals, material
// summaries aggregated by name (by purchases and sales when both are
// present) and one section per order with its item lines. The orders list's
// marked and filtered PDFs and the fiscal export's order PDF are all this
// document. Laying it out touches no widget, so it runs on a worker once the
// company header has been read.

#include "core/utils/quantity_totals.h"
#include "utils/pdf/pdf_report_company_header.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QThread;

#include <optional>

namespace qv {

struct MarkedOrderPdfEntry {
    QString orderNumber;
    QString clientName;
    double total = 0;
    QString typeLabel;  // "Compra", "Venda" or "-"
    std::optional<QDateTime> timestamp;
    QList<QJsonObject> items;
    bool operator==(const MarkedOrderPdfEntry &other) const = default;
};

// A material's lines of one unit: kilograms (unit empty) or a counted unit
// ("UN", "PÇ"...), which never adds to a weight.
struct MaterialAggregate {
    QString name;
    double quantity = 0;  // kg, or the counted unit
    double total = 0;     // R$
    QString unit;         // empty: kg; else the counted unit's code
    bool operator==(const MaterialAggregate &other) const = default;
};

struct MaterialSummaryTotals {
    double totalQuantity = 0;  // kg only
    double totalValue = 0;
    QList<UnitQuantity> counted;  // the counted units, each summed apart
    bool operator==(const MaterialSummaryTotals &other) const = default;
};

struct OrdersDetailedPdfOptions {
    bool groupByTransactionType = false;
    QString periodLabel;
    QStringList summaryLines;
};

struct OrdersMarkedPdfTexts {
    static inline const QString kMarkedTitle = QStringLiteral("Pedidos selecionados - detalhado");
    static inline const QString kPurchaseSummary = QStringLiteral("RESUMO POR MATERIAL - COMPRAS");
    static inline const QString kSaleSummary = QStringLiteral("RESUMO POR MATERIAL - VENDAS");
    static inline const QString kDetails = QStringLiteral("DETALHAMENTO POR PEDIDO");
    static inline const QString kMixedNotice = QStringLiteral(
        "Este relatório contém pedidos de COMPRA e VENDA. Os totais e materiais estão identificados por tipo em "
        "cada pedido.");
};

// The item readers: numbers given as numbers or as texts with "," or ".".
QString resolveMarkedPdfMaterialName(const QJsonObject &item);
double resolveMarkedPdfQuantity(const QJsonObject &item);
double resolveMarkedPdfUnitPrice(const QJsonObject &item);
double resolveMarkedPdfLineTotal(const QJsonObject &item);
// The line's counted unit ("UN"), or empty for kilograms and lines without a unit.
QString resolveMarkedPdfCountedUnit(const QJsonObject &item);

QList<QJsonObject> itemsFromMarkedOrders(const QList<MarkedOrderPdfEntry> &entries);
QList<MaterialAggregate> aggregateMaterialsByName(const QList<QJsonObject> &items);
MaterialSummaryTotals materialSummaryTotals(const QList<MaterialAggregate> &aggregates);

// Lays the document out with the given company header (none: no header).
// Synchronous and free of widgets: safe on a worker thread.
QByteArray layoutOrdersDetailedPdf(const std::optional<PdfReportCompanyBlock> &header,
                                   const QString &dateTimeFormat, const QList<MarkedOrderPdfEntry> &entries,
                                   const QString &title, const OrdersDetailedPdfOptions &options = {});

// Reads the company header, then lays the document out on a worker.
QCoro::Task<QByteArray> buildOrdersDetailedPdfDocument(QString dateTimeFormat, QList<MarkedOrderPdfEntry> entries,
                                                       QString title, OrdersDetailedPdfOptions options = {});
QCoro::Task<QByteArray> buildMarkedOrdersPdfDocument(QString dateTimeFormat, QList<MarkedOrderPdfEntry> entries);

// The thread the last document was laid out on (for checks that the layout
// left the user-interface thread).
QThread *ordersDetailedPdfLastLayoutThread();

}  // namespace qv
