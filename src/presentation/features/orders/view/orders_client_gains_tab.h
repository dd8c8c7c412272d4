#pragma once

// The "Ganhos de Clientes" tab of the orders screen: how the yard gains
// clients through PIX-account registrations in a chosen period. One request
// brings the summary (six cards), the series of accounts converted per day,
// week or month (the chart) and the accounts (the list).
//
// Desktop (a window wider than 768): the filter chips, the cards, and the
// inner tabs "Grafico" and "Lista". Compact: the period field, the grouping
// segments, a strip of cards, the chart and the bar that opens the account
// list in a bottom sheet.
//
// Every load carries a generation: an answer to an older load is dropped and
// the loading flag follows the newest one, so the figures shown are those of
// the period and grouping chosen last. A failed load shows its text and
// zeroes every figure.

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/state/orders_client_gains_rules.h"
#include "presentation/features/orders/widgets/orders_client_gains_account_list.h"
#include "presentation/widgets/quarv_tab_host.h"
#include "presentation/widgets/quarvex_series_line_chart.h"
#include "presentation/widgets/draggable_list_sheet.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace qv {

class GradientFigureCard;
class ListSheetHandle;
class OrdersClientGainsAccountModel;
class QuarvexSeriesLineChart;
class TextController;

class OrdersClientGainsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactWidth = 768;  // a window this wide or narrower is compact
    static constexpr int kWrapCardsWidth = 900;
    static constexpr int kChartHeight = 280;
    static constexpr int kMargin = 12;

    // The tab needs nothing from its host; it loads when first shown.
    explicit OrdersClientGainsTab(QWidget *parent = nullptr);
    ~OrdersClientGainsTab() override;

    // State, for the host and tests.
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    gains::PeriodFilter periodFilter() const { return m_periodFilter; }
    gains::GroupMode groupMode() const { return m_groupMode; }
    const std::optional<QDateTime> &customStart() const { return m_customStart; }
    const std::optional<QDateTime> &customEnd() const { return m_customEnd; }
    const gains::Summary &summary() const { return m_summary; }
    const QList<gains::ChartPoint> &chartPoints() const { return m_points; }
    bool isCompact() const { return m_compact; }
    // Loads whose answer came after a newer load had started.
    int droppedAnswers() const { return m_dropped; }

    // Parts, for tests.
    OrdersClientGainsAccountModel *accounts() const { return m_accounts; }
    TextController *searchController() const { return m_search; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QWidget *progressIndicator() const { return m_progress; }
    // The six summary cards, in order (rebuilt at every change).
    QList<GradientFigureCard *> cards() const;
    QuarvexSeriesLineChart *chart() const { return m_chart; }
    QLabel *chartTitle() const { return m_chartTitle; }
    QuarvTabHost *innerTabs() const { return m_innerTabs; }
    OrdersClientGainsAccountList *desktopList() const { return m_desktopList; }
    // Desktop chips: the periods in the order of gains::periodFilters() (the
    // last is the calendar chip), the groupings in gains::groupModes() order.
    QPushButton *periodChip(gains::PeriodFilter filter) const;
    QPushButton *groupChip(gains::GroupMode mode) const;
    // Compact: the period field with its menu and the grouping segments.
    QToolButton *periodField() const { return m_periodField; }
    QPushButton *groupSegment(gains::GroupMode mode) const;
    // The refresh button of the current form.
    QAbstractButton *refreshButton() const;
    ListSheetHandle *listHandle() const { return m_handle; }
    // The account sheet while it is open, else null.
    DraggableListSheet *listSheet() const { return m_sheet; }
    OrdersClientGainsAccountList *sheetList() const { return m_sheetList; }

    // The actions, as the chips, menus and buttons run them.
    QCoro::Task<> load();
    void choosePeriod(gains::PeriodFilter filter);
    void chooseGroup(gains::GroupMode mode);
    // The range picker; cancelling changes nothing.
    QCoro::Task<> pickCustomRange();
    // Completes when the sheet closes.
    QCoro::Task<> openListSheet();

Q_SIGNALS:
    // A load ended (answered, failed or dropped as outdated).
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildDesktopFilters();
    QWidget *buildCompactFilters();
    QWidget *buildChartPane(bool compact);
    void applyLayout();
    void renderState();
    void renderFilters();
    void renderCards();
    void renderChart();

    SalesLocalDataSource m_source;
    TextController *m_search = nullptr;
    OrdersClientGainsAccountModel *m_accounts = nullptr;

    bool m_loading = false;
    std::optional<QString> m_error;
    gains::PeriodFilter m_periodFilter = gains::PeriodFilter::month;
    gains::GroupMode m_groupMode = gains::GroupMode::day;
    std::optional<QDateTime> m_customStart;
    std::optional<QDateTime> m_customEnd;
    gains::Summary m_summary;
    QList<gains::ChartPoint> m_points;
    quint64 m_generation = 0;
    int m_dropped = 0;

    QWidget *m_desktopFilters = nullptr;
    QWidget *m_compactFilters = nullptr;
    QList<QPushButton *> m_periodChips;
    QList<QPushButton *> m_groupChips;
    QPushButton *m_refreshDesktop = nullptr;
    QToolButton *m_periodField = nullptr;
    QToolButton *m_refreshCompact = nullptr;
    QList<QPushButton *> m_groupSegments;
    QLabel *m_errorLabel = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_progress = nullptr;
    QScrollArea *m_cardsArea = nullptr;
    QList<QPointer<GradientFigureCard>> m_cards;
    QStackedWidget *m_bodies = nullptr;
    QWidget *m_desktopBody = nullptr;
    QWidget *m_compactBody = nullptr;
    QuarvTabHost *m_innerTabs = nullptr;
    QWidget *m_desktopChartHolder = nullptr;
    QWidget *m_compactChartHolder = nullptr;
    QPointer<QuarvexSeriesLineChart> m_chart;
    QPointer<QLabel> m_chartTitle;
    OrdersClientGainsAccountList *m_desktopList = nullptr;
    ListSheetHandle *m_handle = nullptr;

    QPointer<DraggableListSheet> m_sheet;
    QPointer<OrdersClientGainsAccountList> m_sheetList;

    bool m_compact = false;
    bool m_arranged = false;
    bool m_wideCards = false;
    bool m_shownOnce = false;
    bool m_sheetOpen = false;
};

}  // namespace qv
