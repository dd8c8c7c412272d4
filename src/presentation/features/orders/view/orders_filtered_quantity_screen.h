#pragma once

// The page of the kilograms of each material the yard bought (or sold) in a
// period, opened from the orders list as a full page with the period of its
// filter. It asks the service for the quantity of every material and for the
// period's totals, shows the summary, the money total, the approximate profit
// (for users who may see it) and the list of materials, searchable by name
// and sortable by quantity or name. It writes nothing.
//
// Wide (its own width 760 or more): the summary at the left, the cards and
// the action bar at its right. Compact: the summary across, the cards under
// it and a "Menu" beside the search field.
//
// Every load carries a generation: an answer to an older load is dropped and
// the loading flag follows the newest one. A read the service did not answer
// keeps the figures shown under "Não foi possível carregar os dados do
// período." with "Tentar novamente". With onlyOwn and a blank login nothing
// is asked.

#include "presentation/features/orders/state/orders_filtered_quantity_rules.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class OrdersController;
class OrdersFilteredQuantityListModel;
class TextController;

// What the orders list hands the page.
struct OrdersFilteredQuantityArgs {
    OrdersController *controller = nullptr;
    OrdersFilteredQuantityMode mode = OrdersFilteredQuantityMode::purchase;
    bool onlyOwnOrders = false;
    std::optional<QString> userLogin;
    QDateTime start;
    QDateTime end;
    bool showProfit = false;
};

// A money card: its title and the value, printed at a size shrunk to fit.
class OrdersFilteredQuantityCard : public QWidget {
public:
    explicit OrdersFilteredQuantityCard(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setValue(const QString &value);
    void setColours(QColor background, QColor border, QColor text);
    void setValuePointSize(int size);

    QString title() const { return m_title; }
    QString value() const { return m_value; }
    int valuePointSize() const { return m_pointSize; }
    QColor background() const { return m_background; }
    QColor border() const { return m_border; }
    QColor textColour() const { return m_text; }
    // The size the value is drawn at in the card's current width.
    int fittedPointSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_value;
    QColor m_background;
    QColor m_border;
    QColor m_text;
    int m_pointSize = 24;
};

class OrdersFilteredQuantityScreen : public QWidget {
    Q_OBJECT
public:
    explicit OrdersFilteredQuantityScreen(OrdersFilteredQuantityArgs args, QWidget *parent = nullptr);
    ~OrdersFilteredQuantityScreen() override;

    // State, for tests.
    bool isLoading() const { return m_loading; }
    bool loadFailed() const { return m_failed; }
    const QDateTime &startDateTime() const { return m_start; }
    const QDateTime &endDateTime() const { return m_end; }
    const OrdersFilteredQuantityFigures &figures() const { return m_figures; }
    OrdersFilteredQuantitySort sortMode() const { return m_sort; }
    QList<OrdersFilteredQuantityRow> filteredRows() const;
    bool isWide() const { return m_wide; }

    // Parts, for tests.
    QLabel *titleLabel() const;
    QLabel *periodLabel() const { return m_periodLabel; }
    QLabel *weightLabel() const { return m_weightLabel; }
    QLabel *ordersLabel() const { return m_ordersLabel; }
    QLabel *matchedLabel() const { return m_matchedLabel; }
    OrdersFilteredQuantityCard *valueCard() const { return m_valueCard; }
    OrdersFilteredQuantityCard *profitCard() const { return m_profitCard; }
    QWidget *summaryPanel() const { return m_summary; }
    QWidget *wideActionBar() const { return m_actionBar; }
    QToolButton *sortButton() const { return m_sortButton; }
    QToolButton *menuButton() const { return m_menuButton; }
    QMenu *quickMenu() const { return m_menu; }
    QAction *quickAction(OrdersFilteredQuantityAction action) const;
    QLineEdit *searchField() const { return m_searchField; }
    QWidget *progressIndicator() const { return m_progress; }
    QListView *listView() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QPushButton *retryButton() const { return m_retry; }
    QPushButton *wideButton(const QString &text) const;
    // The texts of a visible line: the material and its quantity.
    QStringList lineTexts(int row) const;

    // The actions, as the buttons and menus run them.
    QCoro::Task<> loadQuantities();
    QCoro::Task<> applyQuickPeriod(OrdersFilteredQuantityQuickPeriod period);
    QCoro::Task<> pickPeriodStepByStep();
    QCoro::Task<> executeQuickAction(OrdersFilteredQuantityAction action);
    void setSortMode(OrdersFilteredQuantitySort sort);

Q_SIGNALS:
    // A load ended (answered, failed, not asked or dropped as outdated).
    void loadFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildSummary();
    QWidget *buildActionBar();
    void applyLayout();
    void renderFigures();
    void renderList();
    void renderSortFaces();

    OrdersFilteredQuantityArgs m_args;
    QDateTime m_start;
    QDateTime m_end;
    bool m_loading = true;
    bool m_failed = false;
    OrdersFilteredQuantityFigures m_figures;
    OrdersFilteredQuantitySort m_sort = OrdersFilteredQuantitySort::byQuantityDesc;
    quint64 m_generation = 0;
    bool m_wide = false;
    bool m_laidOut = false;

    TextController *m_search = nullptr;
    OrdersFilteredQuantityListModel *m_model = nullptr;
    QWidget *m_titleBar = nullptr;
    QWidget *m_body = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_summary = nullptr;
    QWidget *m_cards = nullptr;
    QLabel *m_periodLabel = nullptr;
    QLabel *m_weightLabel = nullptr;
    QLabel *m_ordersLabel = nullptr;
    QLabel *m_matchedLabel = nullptr;
    OrdersFilteredQuantityCard *m_valueCard = nullptr;
    OrdersFilteredQuantityCard *m_profitCard = nullptr;
    QWidget *m_actionBar = nullptr;
    QToolButton *m_sortButton = nullptr;
    QList<QPushButton *> m_wideButtons;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_menuActions;
    QLineEdit *m_searchField = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QWidget *m_progress = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

// Pushes the page over the screen of `context` as a full page; completes when
// it is popped.
QCoro::Task<> openOrdersFilteredQuantity(QWidget *context, OrdersFilteredQuantityArgs args);

}  // namespace qv
