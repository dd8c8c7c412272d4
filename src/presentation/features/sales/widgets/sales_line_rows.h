#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/sale_line.h"
#include "presentation/features/sales/state/line_row_data.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

class LinesTable;
class SalesController;

// Money as the operation window shows it: "R$ 1.234,50".
QString formatOperationMoney(double value);

// What a section adds to the rows of its lines: the line being edited, the
// restricted mode, and the actions only the section can carry out (each given
// the line's id; none leaves its button out).
struct SalesLineRowsOptions {
    std::optional<QString> editingLineId;
    bool hidePrices = false;
    std::function<void(const QString &lineId)> onEdit;
    std::function<void(const QString &lineId)> onTara;
    std::function<void(const QString &lineId)> onOpenPhotos;
    // Asked before an action that changes a line (edit, tare, delete, move);
    // true holds it back (the section says why).
    std::function<bool()> holdChange;
};

// The operation's lines that a table can list.
enum class SalesLinesFlow { purchase, sale };

// The rows of a purchase or of a sale: the material as title, the quantity in
// display form with the material's unit, the unit price and the rounded line
// total in money; keys "purchase-<id>" or "sale-<id>"; no move up on the first
// line and no move down on the last. hasPhotos says whether a line's photos
// wait on disk. Delete and move act on the controller (when it still exists).
QList<LineRowData> purchaseLineRows(const QList<PurchaseLine> &lines, const QList<MaterialItem> &catalogue,
                                    const SalesLineRowsOptions &options,
                                    const std::function<bool(const QString &lineId)> &hasPhotos,
                                    QPointer<SalesController> controller);
QList<LineRowData> saleLineRows(const QList<SaleLine> &lines, const QList<MaterialItem> &catalogue,
                                const SalesLineRowsOptions &options,
                                const std::function<bool(const QString &lineId)> &hasPhotos,
                                QPointer<SalesController> controller);

// Keeps a line table showing the lines of one flow of the operation
// controller. The rows are rebuilt only when what they show changed: the
// flow's lines, the catalogue (units) or the photo tick of the state. Whether
// a line has photos is asked of the disk once per line and photo tick. The
// live weight never reaches the table.
class SalesLinesTableBinding : public QObject {
    Q_OBJECT
public:
    SalesLinesTableBinding(SalesController &controller, LinesTable &table, SalesLinesFlow flow,
                           QObject *parent = nullptr);

    // New section options; the rows are rebuilt with them.
    void setOptions(SalesLineRowsOptions options);
    // Rebuilds the rows now.
    void rebuild();

    // How many times the rows were built (each build hands the table new rows).
    int buildCount() const { return m_builds; }

private:
    void onStateChanged();
    // With keepUnchanged the rows of lines that did not change are kept.
    void build(bool keepUnchanged);
    bool linePhotographed(const QString &lineId);

    QPointer<SalesController> m_controller;
    QPointer<LinesTable> m_table;
    SalesLinesFlow m_flow;
    SalesLineRowsOptions m_options;
    QList<PurchaseLine> m_purchases;
    QList<SaleLine> m_sales;
    QList<MaterialItem> m_catalogue;
    QList<LineRowData> m_rows;  // as last handed to the table
    int m_decimals = -1;
    qint64 m_photoTick = -1;
    QHash<QString, bool> m_photos;
    int m_builds = 0;
};

}  // namespace qv
