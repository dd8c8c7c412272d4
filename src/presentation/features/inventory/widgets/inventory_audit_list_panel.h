#pragma once

// The stock audit's material list: one tile per shown row with its name and
// code, its current stock (red when negative) and a chevron; a negative row
// is tinted with its status colour. Rows are painted by a delegate over a
// model of positions into the report, worked out once per change of the
// rows, the search, the kind or the order, so a keystroke rebuilds no widget.
#include "presentation/features/inventory/state/inventory_audit_records.h"
#include "presentation/features/inventory/state/inventory_audit_rules.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;

namespace qv {

class InventoryAuditListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setItems(QList<inventory::AuditItem> items);
    void setView(const QString &search, inventory::AuditMovementKind kind, inventory::AuditSortOrder order);

    const QList<inventory::AuditItem> &items() const { return m_items; }
    const inventory::AuditItem &itemAt(int row) const { return m_items.at(m_rows.at(row)); }
    // How many times the shown rows were worked out.
    int recomputations() const { return m_recomputations; }

private:
    void recompute();

    QList<inventory::AuditItem> m_items;
    inventory::AuditRowKeys m_keys;
    QList<int> m_rows;
    QString m_search;
    inventory::AuditMovementKind m_kind = inventory::AuditMovementKind::todos;
    inventory::AuditSortOrder m_order = inventory::AuditSortOrder::nameAsc;
    int m_recomputations = 0;
};

class InventoryAuditRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;
    static constexpr int kGapBelow = 6;

    explicit InventoryAuditRowDelegate(InventoryAuditListModel *model, QObject *parent = nullptr);

    // The tile's fill: the status colour at 12% for a negative row, else the plain card.
    static QColor tileFill(const inventory::AuditItem &item);
    // The stock's colour: red for a negative row, else the normal text.
    static QColor quantityColour(const inventory::AuditItem &item);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    InventoryAuditListModel *m_model;
};

class InventoryAuditListPanel : public QWidget {
    Q_OBJECT
public:
    static inline const QString kNoRows = QStringLiteral("Nenhum material cadastrado.");
    static inline const QString kNoMatch = QStringLiteral("Nenhum material encontrado para a busca.");

    explicit InventoryAuditListPanel(QWidget *parent = nullptr);

    void setItems(QList<inventory::AuditItem> items);
    void setView(const QString &search, inventory::AuditMovementKind kind, inventory::AuditSortOrder order);

    InventoryAuditListModel *listModel() const { return m_model; }
    QListView *listView() const { return m_view; }
    int shownRowCount() const;
    const inventory::AuditItem &shownItem(int row) const;
    // Where a shown row sits in the viewport (scrolled into view first).
    QRect rowRect(int row);
    // The centred text shown instead of the list, or empty while the list shows.
    QString emptyText() const;

Q_SIGNALS:
    void rowTapped(const qv::inventory::AuditItem &item);

private:
    void refreshState();

    InventoryAuditListModel *m_model = nullptr;
    InventoryAuditRowDelegate *m_delegate = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QListView *m_view = nullptr;
};

}  // namespace qv
