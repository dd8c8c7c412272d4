#pragma once

// The stock list: one row per material with its colour, name, balance and
// today's gain, a text filter, four orders, and per row the trace and the
// stock-operations buttons. Rows are painted by a delegate over a list model
// of positions into the stock list, so only the rows on screen are drawn and
// a keystroke in the filter rebuilds no widget.
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QRect>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace qv {

class FormDropdownField;
class FormTextField;
class QuarvProgressRing;

// The rows shown: positions into the stock list, filtered and sorted.
class InventoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // A new stock list: the code-to-position map and every position's colour
    // index are worked out here, once.
    void setItems(QList<InventoryItem> items);
    // The rows for a filter text and an order.
    void setView(const QString &filter, inventory::InventorySortOption option);
    void setHighlightedIndex(std::optional<int> index);

    const QList<InventoryItem> &items() const { return m_items; }
    std::optional<int> highlightedIndex() const { return m_highlighted; }
    // The record of a shown row, its colour index (its position in the stock
    // list by code) and whether it is the highlighted one.
    const InventoryItem &itemAt(int row) const;
    int colourIndexAt(int row) const;
    bool isHighlighted(int row) const;

private:
    QList<InventoryItem> m_items;
    QList<int> m_colourIndexOfPosition;
    QList<int> m_rows;
    QString m_filter;
    inventory::InventorySortOption m_option = inventory::InventorySortOption::nomeAz;
    std::optional<int> m_highlighted;
};

// Paints one stock row (wide or compact form) and turns clicks on its two
// buttons into the trace and the menu.
class InventoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMarginH = 12;
    static constexpr int kGapBelow = 6;
    static constexpr int kPaddingH = 10;
    static constexpr int kPaddingV = 7;
    static constexpr int kButtonSize = 32;
    static constexpr int kButtonsBox = 72;

    enum class Button { trace, menu };
    struct Plan {
        QRect card;
        QRect dot;
        QRect name;
        QRect gain;
        QRect quantity;
        QRect trace;
        QRect menu;
    };

    explicit InventoryRowDelegate(InventoryListModel *model, QObject *parent = nullptr);

    void setCompact(bool compact) { m_compact = compact; }
    bool compact() const { return m_compact; }
    // The row's height in each form (every row alike, so the list lays out at once).
    int rowHeight() const;
    // Where the parts of a row go inside its item rectangle.
    Plan plan(const QRect &rect) const;

    static QString traceToolTip(const InventoryItem &item);
    static bool traceEnabled(const InventoryItem &item);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    // An enabled button of a shown row was clicked.
    void buttonClicked(int row, qv::InventoryRowDelegate::Button button);

private:
    InventoryListModel *m_model;
    bool m_compact = false;
    std::optional<std::pair<QPersistentModelIndex, Button>> m_pressed;
};

class InventoryListPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCornerRadius = 12;

    explicit InventoryListPanel(QWidget *parent = nullptr);

    // The stock list as loaded (sorted by name); a row's colour is that of its
    // position here, whatever the filter and the order.
    void setItems(QList<InventoryItem> items);
    const QList<InventoryItem> &items() const;
    // While loading a progress ring stands in the list's place.
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    // A failed load: the text with "Tentar novamente" over the list, which
    // stays as it was; none takes the line away.
    void setErrorText(std::optional<QString> text);
    std::optional<QString> errorText() const { return m_errorText; }
    // The material marked from the chart: a position in the stock list.
    void setHighlightedIndex(std::optional<int> index);
    std::optional<int> highlightedIndex() const;
    // The compact form (a screen narrower than 720): one heading, two-line rows.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    void setSortOption(inventory::InventorySortOption option);
    inventory::InventorySortOption sortOption() const { return m_option; }
    QString filterText() const;

    // What the screen runs for a row's menu choice, its trace button and the
    // failure line's button.
    std::function<void(const InventoryItem &, inventory::InventoryAction)> onAction;
    std::function<void(const InventoryItem &)> onTrace;
    std::function<void()> onRetry;

    // What the list now shows.
    FormTextField *filterField() const { return m_filter; }
    FormDropdownField *sortField() const { return m_sort; }
    QListView *listView() const { return m_view; }
    InventoryListModel *listModel() const { return m_model; }
    InventoryRowDelegate *rowDelegate() const { return m_delegate; }
    int shownRowCount() const;
    const InventoryItem &shownItem(int row) const;
    int shownColourIndex(int row) const;
    QColor shownColour(int row) const;
    bool isRowHighlighted(int row) const;
    // Where a shown row's button sits in the list's viewport (the row scrolled
    // into view first); empty when the row is not shown.
    QRect buttonRect(int row, InventoryRowDelegate::Button button);
    // Which of the panel's states shows: "loading", "empty" (no stock),
    // "noMatch" (nothing passes the filter) or "list".
    QString shownState() const;
    bool showsErrorLine() const;

private:
    QWidget *buildErrorLine();
    QWidget *buildCard();
    void refreshRows();
    void refreshState();
    void runButton(int row, InventoryRowDelegate::Button button);
    void openMenu(InventoryItem item);

    InventoryListModel *m_model = nullptr;
    InventoryRowDelegate *m_delegate = nullptr;
    QWidget *m_errorLine = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QStackedWidget *m_stack = nullptr;
    QuarvProgressRing *m_ring = nullptr;
    QLabel *m_emptyStock = nullptr;
    QWidget *m_card = nullptr;
    FormTextField *m_filter = nullptr;
    FormDropdownField *m_sort = nullptr;
    QWidget *m_headings = nullptr;
    QLabel *m_quantityHeading = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_noMatch = nullptr;
    QListView *m_view = nullptr;
    bool m_loading = false;
    bool m_compact = false;
    std::optional<QString> m_errorText;
    inventory::InventorySortOption m_option = inventory::InventorySortOption::nomeAz;
};

}  // namespace qv
