#pragma once

// One material's stock movements from the audit report: the sums of the
// movements by kind beside the material's current stock, the balance the
// service computed and their difference, and the movements one by one with
// their origin, user, reference and the balance after each. Its own kind
// chips and period only narrow the movements it was given: it sends nothing.
// A dialog on wide windows, a bottom sheet on narrow ones (compact form).
#include "presentation/features/inventory/state/inventory_audit_records.h"
#include "presentation/features/inventory/state/inventory_audit_rules.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class InventoryAuditKindChips;

namespace movement_history_texts {
inline const QString kClose = QStringLiteral("Fechar");
inline const QString kCodePrefix = QStringLiteral("Código: ");
inline const QString kExplanation =
    QStringLiteral("Compra e venda só contam pedido; ajuste inventário/manual em Ajuste (+) / Ajuste (-).");
inline const QString kClearDates = QStringLiteral("Limpar datas");
inline const QString kPickerHelp = QStringLiteral("Período das movimentações");
inline const QString kEmpty = QStringLiteral("Nenhuma movimentação para o filtro selecionado.");
inline const QString kHeadingPrefix = QStringLiteral("Movimentações (");
inline const QString kBalanceAfter = QStringLiteral("Saldo após movimentação: ");
inline const QString kBalance = QStringLiteral("Saldo: ");
inline const QString kUser = QStringLiteral(" • Usuário: ");
inline const QString kReference = QStringLiteral(" • Ref.: ");
inline const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");
}  // namespace movement_history_texts

struct InventoryMovementHistoryInput {
    inventory::AuditItem item;
    QList<inventory::AuditMovement> movements;  // in the service's order
    inventory::AuditPeriod period;              // the tab's, the history's own to begin with
    bool compact = false;
};

// The movements shown: positions into the list handed in.
class InventoryMovementListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setMovements(QList<inventory::AuditMovement> movements);
    void setRows(QList<int> rows);
    const inventory::AuditMovement &movementAt(int row) const { return m_movements.at(m_rows.at(row)); }
    const QList<inventory::AuditMovement> &movements() const { return m_movements; }

    // The texts of a row: title, subtitle, and the balance (trailing or second line).
    static QString titleOf(const inventory::AuditMovement &m);
    static QString subtitleOf(const inventory::AuditMovement &m);

private:
    QList<inventory::AuditMovement> m_movements;
    QList<int> m_rows;
};

class InventoryMovementRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit InventoryMovementRowDelegate(InventoryMovementListModel *model, bool compact, QObject *parent = nullptr);

    int rowHeight() const { return m_compact ? 76 : 58; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    InventoryMovementListModel *m_model;
    bool m_compact;
};

class InventoryMovementHistoryView : public QWidget {
    Q_OBJECT
public:
    // The summary's metrics, in their order.
    enum Metric { compras, vendas, ajusteEntrada, ajusteSaida, outros, estoqueAtual, saldoCalculado, diferenca };
    static constexpr int kMetricCount = 8;

    explicit InventoryMovementHistoryView(InventoryMovementHistoryInput input, QWidget *parent = nullptr);

    bool isCompact() const { return m_input.compact; }
    const inventory::AuditItem &item() const { return m_input.item; }
    inventory::AuditMovementKind kind() const { return m_kind; }
    const inventory::AuditPeriod &period() const { return m_period; }
    void setKind(inventory::AuditMovementKind kind);
    void setPeriod(inventory::AuditPeriod period);
    // The local period picker, then the filter.
    QCoro::Task<> pickPeriod();

    // What shows now.
    QString metricLabel(Metric metric) const;
    QString metricValue(Metric metric) const;
    QColor metricColour(Metric metric) const;
    QString headingText() const;
    QString periodButtonText() const;
    bool showsClearDates() const;
    int shownCount() const;
    const inventory::AuditMovement &shownMovement(int row) const;
    QString emptyText() const;  // empty while the list shows
    InventoryAuditKindChips *chips() const { return m_chips; }
    QPushButton *periodButton() const { return m_periodButton; }
    QPushButton *clearDatesButton() const { return m_clearDates; }
    QToolButton *closeButton() const { return m_close; }
    QListView *listView() const { return m_view; }
    InventoryMovementRowDelegate *rowDelegate() const { return m_delegate; }
    // How many times the shown movements were worked out.
    int recomputations() const { return m_recomputations; }

Q_SIGNALS:
    void closeRequested();

private:
    void refresh();

    InventoryMovementHistoryInput m_input;
    inventory::AuditMovementKind m_kind = inventory::AuditMovementKind::todos;
    inventory::AuditPeriod m_period;
    int m_recomputations = 0;

    std::array<QLabel *, kMetricCount> m_metricLabels{};
    std::array<QLabel *, kMetricCount> m_metricValues{};
    std::array<QColor, kMetricCount> m_metricColours{};
    InventoryAuditKindChips *m_chips = nullptr;
    QPushButton *m_periodButton = nullptr;
    QPushButton *m_clearDates = nullptr;
    QToolButton *m_close = nullptr;
    QLabel *m_heading = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_empty = nullptr;
    QListView *m_view = nullptr;
    InventoryMovementListModel *m_model = nullptr;
    InventoryMovementRowDelegate *m_delegate = nullptr;
};

// Opens the history over the context's window: a dialog of 94% of its width
// and 90% of its height on a window at least 720 wide, else a bottom sheet
// in the compact form (`input.compact` is set here). Completes when closed;
// `opened` sees the view once it shows.
QCoro::Task<> showInventoryMovementHistory(QWidget *context, InventoryMovementHistoryInput input,
                                           std::function<void(InventoryMovementHistoryView *)> opened = {});

}  // namespace qv
