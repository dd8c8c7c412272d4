#pragma once

// The account list of the client gains tab: the PIX accounts of the chosen
// period, searched by name and sorted by any column. The accounts live in one
// model the tab fills once per load; the desktop table, the compact card list
// and the list sheet are views over it, all bound to one search text.
//
// A new load keeps the search text, the sort column and its direction.

#include "presentation/features/orders/state/orders_client_gains_rules.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace qv {

class DraggableListSheet;
class TextController;

// The accounts of the last answer and the ones shown, in their order.
class OrdersClientGainsAccountModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Follows `search`: every edit re-runs the search and sort.
    explicit OrdersClientGainsAccountModel(TextController *search, QObject *parent = nullptr);

    // The accounts of a new answer, as received; the search and sort run over them.
    void setRows(QList<gains::ClientRow> rows);
    const QList<gains::ClientRow> &rows() const { return m_rows; }
    // Chooses or reverses the sort column (gains::toggleSort).
    void toggleSort(const QString &key);
    const gains::Sort &sort() const { return m_sort; }

    // The shown accounts.
    int visibleCount() const { return static_cast<int>(m_shown.size()); }
    const gains::ClientRow &visibleAt(int index) const { return m_rows.at(m_shown.at(index)); }
    QList<gains::ClientRow> visibleRows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

Q_SIGNALS:
    // The shown accounts changed (search, sort or a new answer).
    void visibleChanged();

private:
    void apply();

    QPointer<TextController> m_search;
    QList<gains::ClientRow> m_rows;
    QList<int> m_shown;
    gains::Sort m_sort;
};

// The list pane: the search field over the table (desktop) or the card list
// (compact).
class OrdersClientGainsAccountList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTableLineHeight = 36;
    static constexpr int kHeaderHeight = 36;

    OrdersClientGainsAccountList(OrdersClientGainsAccountModel *model, TextController *search, bool compact,
                                 QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    QLineEdit *searchField() const { return m_searchField; }
    QListView *listView() const { return m_list; }
    // The table's header (desktop), else null.
    QWidget *header() const { return m_header; }
    // Where a column's header cell lies in the header (desktop).
    QRect headerCellRect(int column) const;
    // "Nenhuma conta neste filtro." of the card list (compact), else null.
    QLabel *emptyLabel() const { return m_empty; }
    // The texts of a shown table line: name, registration, first order,
    // orders, total, last movement.
    QStringList lineTexts(int row) const;
    // The texts of a shown card: name, then "Pedidos 3", "Total R$ …",
    // "Cadastro …", "Ultimo …".
    QStringList cardTexts(int row) const;

    // Runs after each search edit (an enclosing sheet rebuilds).
    std::function<void()> onFilterChanged;

private:
    void renderEmpty();

    OrdersClientGainsAccountModel *m_model;
    bool m_compact;
    QLineEdit *m_searchField = nullptr;
    QWidget *m_header = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QStackedWidget *m_stack = nullptr;
};

// Opens the list sheet ("Contas PIX", "Fechar"): the compact pane over the
// same model and search text, at the full height, draggable down to half.
// `opened` gets the sheet and its pane as it shows. Completes when it closes.
QCoro::Task<> openOrdersClientGainsAccountSheet(
    QWidget *context, OrdersClientGainsAccountModel *model, TextController *search,
    std::function<void(DraggableListSheet *, OrdersClientGainsAccountList *)> opened = {});

}  // namespace qv
