#pragma once

// One past production run in full: a head card (type, materials, date,
// operator, net cost, note), its materials (origin, outputs, loss), what the
// production cost, and the comparison between selling the origin as it was
// and the production made. Read-only; built from the run's row as the service
// sent it. Compact below a window width of 720: everything in one column;
// otherwise the head card over two equal columns.
#include "presentation/features/inventory/state/production_history_records.h"

#include <QJsonObject>
#include <QWidget>

class QScrollArea;

namespace qv {

class ProductionHistoryInfoRow;

class ProductionHistoryDetailsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 720;

    explicit ProductionHistoryDetailsScreen(QJsonObject row, bool compact = false, QWidget *parent = nullptr);

    // "Produção #12".
    QString title() const;
    const inventory::ProductionHistorySummary &summary() const { return m_summary; }
    const QJsonObject &row() const { return m_row; }

    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    // The row of a section whose label is `label` (the first one), or null.
    ProductionHistoryInfoRow *infoRow(const QString &label) const;
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    void rebuild();
    QWidget *buildHead();
    QWidget *buildMaterials();
    QWidget *buildCosts();
    QWidget *buildComparison();

    QJsonObject m_row;
    inventory::ProductionHistorySummary m_summary;
    bool m_compact = false;
    QScrollArea *m_scroll = nullptr;
};

}  // namespace qv
