/*
 * Shows the purchases of a period as two figure cards, a chart and the first and last purchase,
 * with chips that choose the period. A chip or button changes m_state, reload() asks the
 * controller for the range, and render() redraws the widgets from m_state. Until a load has
 * brought data the figures come from the orders the host hands in, afterwards from the loaded
 * ones. Loads may overlap, and m_generation decides whose answer counts. The chosen period is kept
 * apart from the period of the figures, so a running or failed load leaves the old figures with
 * the range they belong to.
 */
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/widgets/orders_flow_chart.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Auto-default is off so that, inside a dialog, Enter pressed in another field does not trigger a
// chip.
QPushButton *flowTabChip(const QString &text, const QString &name, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setAutoDefault(false);
    return button;
}

QDateTime flowTabNow() { return Clock::current().now(); }

const Logger &flowTabLog() {
    static const Logger logger(QStringLiteral("OrdersFlowDashboardTab"));
    return logger;
}

}  // namespace

// The tab keeps the address of the controller and reload() uses it without a check, so the
// controller must outlive the tab's loads. The body reads m_args, since args has already been
// moved from. render() has to come last: it writes to the widgets buildUi() creates and reads
// m_hostPurchases.
OrdersFlowDashboardTab::OrdersFlowDashboardTab(OrdersController &controller, QList<OrderSummary> orders,
                                               OrdersFlowDashboardTabArgs args, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_args(std::move(args)) {
    setObjectName(QStringLiteral("ordersFlowDashboardTab"));
    m_hostPurchases = ordersFlowPurchases(orders, m_args.login, m_args.onlyOwn);
    buildUi();
    render();
}

OrdersFlowDashboardTab::~OrdersFlowDashboardTab() = default;

// Builds the widgets once and connects them. Texts and figures that depend on the state are left
// empty here and filled by render(), which also settles what is visible.
void OrdersFlowDashboardTab::buildUi() {
    using T = OrdersFlowTexts;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ordersFlowScroll"));
    // The content follows the width of the viewport. Without this it would keep its own width and
    // the row of chips would have no narrower width to wrap to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    scroll->setWidget(content);

    const QColor primary = AppColors::current().primary;

    // The period chips, "Limpar" and "Atualizar", wrapping on narrow tabs.
    auto *controls = new QWidget(content);
    controls->setObjectName(QStringLiteral("ordersFlowControls"));
    auto *row = new QuarvFlowLayout(8, controls);
    row->setContentsMargins(0, 0, 0, 0);
    m_chips = new QButtonGroup(controls);
    // Exclusive means that a click checks the chip at once, before any period has been chosen, and
    // that the checked chip cannot be unchecked directly. render() relies on the second point and
    // choosePeriod() has to undo the first.
    m_chips->setExclusive(true);
    m_all = flowTabChip(T::filterAll, QStringLiteral("ordersFlowAll"), controls);
    m_today = flowTabChip(T::filterToday, QStringLiteral("ordersFlowToday"), controls);
    m_month = flowTabChip(T::filterMonth, QStringLiteral("ordersFlowMonth"), controls);
    m_period = flowTabChip(T::filterPeriod, QStringLiteral("ordersFlowPeriod"), controls);
    for (QPushButton *chip : {m_all, m_today, m_month, m_period}) {
        m_chips->addButton(chip);
        row->addWidget(chip);
    }
    connect(m_all, &QPushButton::clicked, this, [this] { spawn(chooseQuick(OrdersFilter::all)); });
    connect(m_today, &QPushButton::clicked, this, [this] { spawn(chooseQuick(OrdersFilter::today)); });
    connect(m_month, &QPushButton::clicked, this, [this] { spawn(chooseQuick(OrdersFilter::month)); });
    connect(m_period, &QPushButton::clicked, this, [this] { spawn(choosePeriod()); });

    m_clear = new QPushButton(T::clear, controls);
    m_clear->setObjectName(QStringLiteral("ordersFlowClear"));
    m_clear->setAutoDefault(false);
    m_clear->setFlat(true);
    m_clear->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 4px 12px; }")
                               .arg(primary.name()));
    row->addWidget(m_clear);
    // Clearing goes back to today, the period of the first show, and not to the "all" filter.
    connect(m_clear, &QPushButton::clicked, this, [this] { spawn(chooseQuick(OrdersFilter::today)); });

    m_refresh = new QPushButton(QuarvIcon(QuarvGlyph::refresh).toQIcon(18, primary), T::refresh, controls);
    m_refresh->setObjectName(QStringLiteral("ordersFlowRefresh"));
    m_refresh->setAutoDefault(false);
    row->addWidget(m_refresh);
    connect(m_refresh, &QPushButton::clicked, this, [this] { spawn(reload()); });
    column->addWidget(controls);

    // The failure of the newest load, and the note of an incomplete one.
    auto *failure = new QuarvStatusPage(QuarvStatusPage::State::error,
                                        {.objectName = QStringLiteral("ordersFlowFailure"),
                                         .retryObjectName = QStringLiteral("ordersFlowRetry"),
                                         .message = T::loadFailed,
                                         .retryLabel = T::retry,
                                         .messageColor = AppColors::current().error,
                                         .buttonsAutoDefault = false,
                                         .arrangement = QuarvStatusArrangement::row},
                                        content);
    connect(failure, &QuarvStatusPage::retryRequested, this, [this] { spawn(reload()); });
    m_failure = failure;
    column->addWidget(m_failure);

    m_partial = new QLabel(T::partial, content);
    m_partial->setObjectName(QStringLiteral("ordersFlowPartial"));
    m_partial->setWordWrap(true);
    column->addWidget(m_partial);

    // The two cards, then the refresh icon (a ring while a load runs).
    auto *cards = new QWidget(content);
    cards->setObjectName(QStringLiteral("ordersFlowCards"));
    m_cardsRow = new QHBoxLayout(cards);
    m_cardsRow->setContentsMargins(0, 0, 0, 0);
    m_cardsRow->setSpacing(12);
    m_refreshIcon = new QToolButton(cards);
    m_refreshIcon->setObjectName(QStringLiteral("ordersFlowRefreshIcon"));
    m_refreshIcon->setToolTip(T::refreshFlow);
    m_refreshIcon->setAutoRaise(true);
    m_refreshIcon->setFixedSize(36, 36);
    m_refreshIcon->setIconSize(QSize(22, 22));
    m_refreshIcon->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, primary));
    m_busy = new QuarvProgressRing(18, primary, m_refreshIcon);
    m_busy->setStrokeWidth(2);
    // Centres the ring by hand, as the button has no layout: (36 - 18) / 2 leaves 9 pixels on each
    // side. Changing the fixed size of the button or the diameter of the ring means changing this
    // too.
    m_busy->move((36 - 18) / 2, (36 - 18) / 2);
    m_busy->hide();
    connect(m_refreshIcon, &QToolButton::clicked, this, [this] { spawn(reload()); });
    // The icon is the sole item of the row for now. renderCards() later inserts the cards at 0 and
    // 1, which pushes the icon to the end.
    m_cardsRow->addWidget(m_refreshIcon, 0, Qt::AlignVCenter);
    column->addWidget(cards);

    // The chart card.
    auto *chartCard = new QFrame(content);
    chartCard->setObjectName(QStringLiteral("ordersFlowChartCard"));
    chartCard->setFrameShape(QFrame::StyledPanel);
    auto *chartColumn = new QVBoxLayout(chartCard);
    chartColumn->setContentsMargins(16, 16, 16, 16);
    chartColumn->setSpacing(10);
    m_chartTitle = weightedTextLabel(QString(), 16, QFont::DemiBold, chartCard);
    m_chartTitle->setObjectName(QStringLiteral("ordersFlowChartTitle"));
    chartColumn->addWidget(m_chartTitle);
    m_chart = new OrdersFlowChart(chartCard);
    m_chart->setFixedHeight(kChartHeight);
    chartColumn->addWidget(m_chart);
    auto *foot = new QHBoxLayout;
    m_first = new QLabel(chartCard);
    m_first->setObjectName(QStringLiteral("ordersFlowFirst"));
    m_last = new QLabel(chartCard);
    m_last->setObjectName(QStringLiteral("ordersFlowLast"));
    foot->addWidget(m_first);
    foot->addStretch(1);
    foot->addWidget(m_last);
    chartColumn->addLayout(foot);
    column->addWidget(chartCard);
    // Takes the spare height of a tall tab, so the chart card and the rows above it stay together
    // at the top.
    column->addStretch(1);
}

// The host's orders are filtered and stored each time, but redrawn only while no load has supplied
// the figures. After that the loaded list wins and a new host list changes nothing on screen.
void OrdersFlowDashboardTab::setHostOrders(QList<OrderSummary> orders) {
    m_hostPurchases = ordersFlowPurchases(orders, m_args.login, m_args.onlyOwn);
    if (!m_state.showsLoad) {
        render();
    }
}

void OrdersFlowDashboardTab::setQuickFilter(OrdersFilter filter) {
    m_state.period = ordersFlowQuickPeriod(filter, flowTabNow(), m_state.period);
    render();
}

// coroutine guard: the tab is held by a QPointer across the two calendars and
// nothing of it is touched once it is gone.
QCoro::Task<> OrdersFlowDashboardTab::pickCustomRange() {
    using T = OrdersFlowTexts;
    const QPointer<OrdersFlowDashboardTab> self(this);
    const OrdersFlowPickerWindow window = ordersFlowPickerWindow(m_state.period, flowTabNow());
    PtBrDateRangePickerOptions options;
    options.start = PtBrDatePickerOptions{T::pickStartHelp, T::pickCancel, T::pickNext};
    options.end = PtBrDatePickerOptions{T::pickEndHelp, T::pickCancel, T::pickApply};
    auto picking = pickDateRange(this, window.initialStart, window.initialEnd, window.first, window.last, options);
    const std::optional<PickedDateRange> range = co_await std::move(picking);
    // A cancelled calendar leaves the chosen period as it was. The check on self comes before
    // m_state is touched, because the tab may have been destroyed while a calendar was open.
    if (!self || !range) {
        co_return;
    }
    // Both days count in full. A range from the 3rd to the 5th starts on the 3rd at 00:00 and runs
    // to the end of the 5th; the same day picked twice gives that one day.
    m_state.period = OrdersFlowPeriod{OrdersFilter::customRange, QDateTime(range->start, QTime(0, 0)),
                                      ordersFlowEndOfDay(range->end)};
    render();
}

// coroutine guard: the load's answer goes through guarded(); a newer load's
// generation drops it.
QCoro::Task<> OrdersFlowDashboardTab::reload() {
    // Takes the number of this load before the first suspension. The refresh buttons are disabled
    // while a load runs but the chips are not, so a second load can start before this one is
    // answered.
    const quint64 generation = ++m_generation;
    // A copy, because m_state.period may change while the load is awaited and the answer must be
    // stored with the range it was asked for.
    const OrdersFlowPeriod period = m_state.period;
    const auto [from, to] = ordersFlowLoadRange(period, flowTabNow());
    m_state.loading = true;
    // Clearing the failure before the render hides the error row and its retry button as soon as
    // the new attempt starts.
    m_state.failed = false;
    render();

    std::optional<OrdersRangeLoad> answer;
    bool threw = false;
    try {
        auto loading = m_controller->loadAllOrdersInRange(from, to, kMaxPages, kPageSize);
        answer = co_await guarded(this, std::move(loading));
        if (!answer) {
            co_return;  // the tab is gone
        }
    } catch (...) {
        // The exception ends here as a flag, so a failed load passes the same generation check as
        // an answered one and an outdated failure cannot raise the error row.
        threw = true;
        const QString error = describeException(std::current_exception());
        flowTabLog().warning(QStringLiteral("Fluxo de pedidos: falha ao carregar o período: ") + error, error);
    }
    // The loading flag is left alone here, since it belongs to the newer load. With loads 1 and 2
    // started in turn, answer 1 finds m_generation at 2 and is dropped, while the ring keeps
    // turning if 2 is still running.
    if (generation != m_generation) {
        ++m_droppedAnswers;  // a newer load answers for the tab
        co_return;
    }
    m_state.loading = false;
    // The order of the test matters: after an exception answer is empty and must not be
    // dereferenced. A load that failed but brought some orders is not a failure here; its orders
    // are shown and complete() decides about the note.
    if (threw || (answer->failed && answer->orders.isEmpty())) {
        // Nothing of the period came: the figures shown stay.
        m_state.failed = true;
        render();
        co_return;
    }
    // From here on the loaded list feeds the figures, even when it is empty: a period without
    // purchases must not fall back to the host's orders.
    m_state.showsLoad = true;
    m_state.loaded = ordersFlowPurchases(answer->orders, m_args.login, m_args.onlyOwn);
    // List and period change together. render() computes with both, so updating one alone would
    // measure the orders against a foreign range.
    m_state.shownPeriod = period;
    m_state.partial = !answer->complete();
    render();
}

QCoro::Task<> OrdersFlowDashboardTab::chooseQuick(OrdersFilter filter) {
    setQuickFilter(filter);
    auto loading = reload();
    co_await std::move(loading);
}

// The reload also runs after a cancelled calendar. The click has already checked the period chip,
// and the render at the start of reload() puts the check back on the period still chosen.
QCoro::Task<> OrdersFlowDashboardTab::choosePeriod() {
    const QPointer<OrdersFlowDashboardTab> self(this);
    auto picking = pickCustomRange();
    co_await std::move(picking);
    if (!self) {
        co_return;
    }
    auto loading = reload();
    co_await std::move(loading);
}

// The first show sets the period to today and starts the first load; later shows, such as a return
// to this tab, keep the period and the figures. Setting shownPeriod as well lets the host's orders
// be drawn for today while the load runs.
void OrdersFlowDashboardTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_shownOnce) {
        return;
    }
    m_shownOnce = true;
    m_state.period = ordersFlowQuickPeriod(OrdersFilter::today, flowTabNow());
    m_state.shownPeriod = m_state.period;
    render();
    spawn(reload());
}

void OrdersFlowDashboardTab::render() {
    const OrdersFlowPeriod &chosen = m_state.period;
    // In the exclusive group setChecked(false) has no effect on the checked chip; it is the
    // setChecked(true) on another that releases it. So the chosen filter has to match one of the
    // four, or the old check stays.
    m_all->setChecked(chosen.filter == OrdersFilter::all);
    m_today->setChecked(chosen.filter == OrdersFilter::today);
    m_month->setChecked(chosen.filter == OrdersFilter::month);
    m_period->setChecked(chosen.filter == OrdersFilter::customRange);
    m_period->setText(ordersFlowPeriodChipText(chosen));

    m_refresh->setEnabled(!m_state.loading);
    m_refreshIcon->setEnabled(!m_state.loading);
    // The ring lies on top of the button, so the icon is removed while it shows; otherwise both
    // would be drawn over each other.
    m_refreshIcon->setIcon(m_state.loading ? QIcon()
                                           : QuarvIcon(QuarvGlyph::refresh).toQIcon(22, AppColors::current().primary));
    m_busy->setVisible(m_state.loading);

    m_failure->setVisible(m_state.failed);
    m_partial->setVisible(m_state.showsLoad && m_state.partial);

    const QList<OrderSummary> &source = m_state.showsLoad ? m_state.loaded : m_hostPurchases;
    // Computes with shownPeriod and not with the chosen one. If the chip moves from today to the
    // month, the figures stay those of today until the month's orders have arrived.
    m_computation = ordersFlowCompute(source, m_state.shownPeriod, flowTabNow());
    const OrdersFlowSummary summary = ordersFlowSummary(m_computation);
    renderCards(summary);
    m_chartTitle->setText(summary.chartTitle);
    m_chart->setPoints(m_computation.points);
    m_first->setText(OrdersFlowTexts::firstPurchase + summary.firstTime);
    m_last->setText(OrdersFlowTexts::lastPurchase + summary.lastTime);
}

// Builds the configuration of both cards and swaps in new widgets when a figure has changed. It
// runs on each render(), including those that merely switch the loading state, so unchanged cards
// are left in place.
void OrdersFlowDashboardTab::renderCards(const OrdersFlowSummary &summary) {
    using T = OrdersFlowTexts;
    GradientFigureCard::Config total;
    total.title = T::totalTitle;
    total.value = summary.totalValue;
    total.subtitle = T::totalSubtitle;
    total.colors = {QColor::fromRgba(0xFF0EA5E9), QColor::fromRgba(0xFF0369A1)};
    total.icon = QuarvGlyph::shoppingCart;
    GradientFigureCard::Config peak;
    peak.title = T::peakTitle;
    peak.value = summary.peakValue;
    peak.subtitle = summary.peakSubtitle;
    peak.colors = {QColor::fromRgba(0xFFF97316), QColor::fromRgba(0xFFEA580C)};
    peak.icon = QuarvGlyph::insertChart;

    // Value and subtitle are enough to compare, since title, colours and icon are constants here.
    // A card not created yet counts as different, which makes the first call build both.
    const auto same = [](const GradientFigureCard *card, const GradientFigureCard::Config &config) {
        return card && card->config().value == config.value && card->config().subtitle == config.subtitle;
    };
    if (same(m_totalCard, total) && same(m_peakCard, peak)) {
        return;
    }
    QWidget *holder = m_refreshIcon->parentWidget();
    // The index serves the first insertion alone: total goes to 0 and the icon moves to 1, then
    // peak goes to 1 and the icon ends at 2. A later card takes over the place of the one it
    // replaces.
    auto replace = [&](QPointer<GradientFigureCard> &slot, GradientFigureCard::Config config,
                       const QString &name, int index) {
        auto *card = new GradientFigureCard(std::move(config), holder);
        card->setObjectName(name);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (slot) {
            delete m_cardsRow->replaceWidget(slot, card);  // the layout hands its old item over
            // Deleting the layout item does not delete the widget, and deleteLater() waits for the
            // event loop. Hidden at once, the old card is not painted under the new one in the
            // meantime.
            slot->hide();
            slot->deleteLater();
        } else {
            m_cardsRow->insertWidget(index, card, 1);
        }
        slot = card;
    };
    replace(m_totalCard, std::move(total), QStringLiteral("ordersFlowTotalCard"), 0);
    replace(m_peakCard, std::move(peak), QStringLiteral("ordersFlowPeakCard"), 1);
}

}  // namespace qv
