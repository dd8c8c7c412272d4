/*
 * Shows the account gains of a period as six figure cards, a line chart and an account list, in a
 * desktop and a compact form built side by side. Filter clicks change the period or grouping and
 * start load(), which fetches the answer, stores summary, points and rows, and then has
 * renderState() redraw from those members. Both forms read the same state and the same account
 * model, so switching form needs no new fetch. Loads may overlap, and a generation counter decides
 * which answer counts. The widgets must exist before any render method runs, because these use
 * them without null checks.
 */
#include "presentation/features/orders/view/orders_client_gains_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/orders/widgets/orders_client_gains_account_list.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarvex_series_line_chart.h"
#include "presentation/widgets/text_controller.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using GainsTexts = OrdersClientGainsTexts;

// One figure card's fixed look: the long title for the desktop form, the short one for the compact
// form, and the two ends of its gradient as ARGB values.
struct GainsCardSpec {
    QString title;
    QString compactTitle;
    QuarvGlyph glyph;
    QRgb from;
    QRgb to;
};

// The position in this list ties a card to its figure: renderCards() pairs entry i with entry i of
// gainsCardValues(). Adding or moving a card means doing the same in both lists, or figures land
// under the wrong title or the index runs out of range.
const QList<GainsCardSpec> &gainsCardSpecs() {
    static const QList<GainsCardSpec> specs{
        {QStringLiteral("Novos cadastros"), QStringLiteral("Novos"), QuarvGlyph::personAdd, 0xFF0EA5E9, 0xFF0369A1},
        {QStringLiteral("Usaram em mais de um pedido"), QStringLiteral("Recorrentes"), QuarvGlyph::safety, 0xFF10B981,
         0xFF047857},
        {QStringLiteral("Conversao"), QStringLiteral("Conversao"), QuarvGlyph::tag, 0xFFF59E0B, 0xFFD97706},
        {QStringLiteral("Retencao 30d"), QStringLiteral("Ret. 30d"), QuarvGlyph::schedule, 0xFF14B8A6, 0xFF0F766E},
        {QStringLiteral("Retencao 60d"), QStringLiteral("Ret. 60d"), QuarvGlyph::schedule, 0xFF6366F1, 0xFF4338CA},
        {QStringLiteral("Retencao 90d"), QStringLiteral("Ret. 90d"), QuarvGlyph::schedule, 0xFFEC4899, 0xFFBE185D},
    };
    return specs;
}

// Must return one text per card spec, in the same order; the second value, for example, belongs to
// the "Recorrentes" card.
QStringList gainsCardValues(const gains::Summary &s) {
    return {gains::fmtCount(s.newRegistrations), gains::fmtCount(s.recurringClients),
            gains::fmtPercent(s.conversionRate), gains::fmtPercent(s.retention30),
            gains::fmtPercent(s.retention60),    gains::fmtPercent(s.retention90)};
}

// The chip has no parent until a layout adopts it. Being checkable, it flips its own state on a
// click, so the click handlers call renderFilters() to bring it back in line with the stored
// filter. Using the owner as connection context drops the connection when the owner is destroyed.
QPushButton *gainsChip(const QString &text, QObject *owner, std::function<void()> onClick) {
    auto *chip = new QPushButton(text);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    QObject::connect(chip, &QPushButton::clicked, owner, [onClick = std::move(onClick)] { onClick(); });
    return chip;
}

QLabel *gainsMutedLabel(const QString &text, int pixelSize) {
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    // Plain text keeps Qt from guessing that a text with tags in it is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(pixelSize, QFont::Normal));
    QPalette palette = label->palette();
    const AppColors &c = AppColors::current();
    // Falls back to the normal text colour when the theme leaves the muted one unset.
    palette.setColor(QPalette::WindowText, c.onSurfaceVariant.isValid() ? c.onSurfaceVariant : c.onSurface);
    label->setPalette(palette);
    return label;
}

}  // namespace

// The order matters: the account model takes the search controller, buildUi() reads the model for
// the handle's count, and the connected lambda needs the handle that buildUi() creates. Nothing is
// fetched here; showEvent() starts the first load.
OrdersClientGainsTab::OrdersClientGainsTab(QWidget *parent) : QWidget(parent) {
    m_search = new TextController(this);
    m_accounts = new OrdersClientGainsAccountModel(m_search, this);
    buildUi();
    connect(m_accounts, &OrdersClientGainsAccountModel::visibleChanged, this,
            [this] { m_handle->setCount(m_accounts->visibleCount()); });
}

OrdersClientGainsTab::~OrdersClientGainsTab() = default;

void OrdersClientGainsTab::buildUi() {
    const AppColors &colors = AppColors::current();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *top = new QWidget;
    auto *column = new QVBoxLayout(top);
    column->setContentsMargins(kMargin, kMargin, kMargin, 0);
    column->setSpacing(8);
    // Both filter bars are built once and stay alive; applyLayout() only switches which one is
    // visible. That lets renderFilters() update the chips, the segments and the period field
    // together, whichever form is showing.
    m_desktopFilters = buildDesktopFilters();
    m_compactFilters = buildCompactFilters();
    column->addWidget(m_desktopFilters);
    column->addWidget(m_compactFilters);

    m_errorLabel = new QLabel;
    m_errorLabel->setObjectName(QStringLiteral("gainsError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextFormat(Qt::PlainText);
    {
        QPalette palette = m_errorLabel->palette();
        palette.setColor(QPalette::WindowText, colors.error);
        m_errorLabel->setPalette(palette);
    }
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    root->addWidget(top);

    m_pages = new QStackedWidget;
    QWidget *progressPage = centredBusyPage(nullptr);
    // Kept so that the indicator can be reached from outside; the page itself owns it.
    m_progress = progressPage->findChild<QProgressBar *>();

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 10, 0, 0);
    contentColumn->setSpacing(10);
    m_cardsArea = new QScrollArea;
    m_cardsArea->setFrameShape(QFrame::NoFrame);
    m_cardsArea->setWidgetResizable(true);
    // With no vertical bar, the area must be exactly as tall as its cards, which is why
    // renderCards() sets a fixed height each time it rebuilds them.
    m_cardsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cardsArea->viewport()->setAutoFillBackground(false);
    contentColumn->addWidget(m_cardsArea);

    m_bodies = new QStackedWidget;
    // Desktop: the inner tabs over the chart pane and the list pane.
    m_desktopBody = new QWidget;
    auto *desktop = new QVBoxLayout(m_desktopBody);
    desktop->setContentsMargins(kMargin, 0, kMargin, kMargin);
    m_innerTabs = new QuarvTabHost({.documentMode = false, .build = TabIndexedStackBody::Build::allAtOnce});
    // The holder starts empty with just a layout; renderChart() puts the pane into it. The compact
    // holder further down works the same way.
    m_desktopChartHolder = new QWidget;
    auto *chartPage = new QVBoxLayout(m_desktopChartHolder);
    chartPage->setContentsMargins(0, 8, 0, 0);
    auto *listPage = new QWidget;
    auto *listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 8, 0, 0);
    m_desktopList = new OrdersClientGainsAccountList(m_accounts, m_search, false);
    listColumn->addWidget(m_desktopList);
    m_innerTabs->setTabs(
        {QuarvTab::built(GainsTexts::kGrafico, m_desktopChartHolder,
                         QuarvIcon(QuarvGlyph::insertChart).toQIcon(18, colors.onSurface)),
         QuarvTab::built(GainsTexts::kLista, listPage, QuarvIcon(QuarvGlyph::list).toQIcon(18, colors.onSurface))});
    desktop->addWidget(m_innerTabs);

    // Compact: the chart pane and, at the foot, the bar that opens the list.
    m_compactBody = new QWidget;
    auto *compact = new QVBoxLayout(m_compactBody);
    compact->setContentsMargins(0, 0, 0, 0);
    compact->setSpacing(0);
    m_compactChartHolder = new QWidget;
    auto *compactChart = new QVBoxLayout(m_compactChartHolder);
    compactChart->setContentsMargins(kMargin, 0, kMargin, kMargin);
    // Only the chart scrolls. The handle is added outside this area, so it stays at the foot of a
    // low window.
    auto *compactScroll = new QScrollArea;
    compactScroll->setFrameShape(QFrame::NoFrame);
    compactScroll->setWidgetResizable(true);
    compactScroll->setWidget(m_compactChartHolder);
    m_handle = new ListSheetHandle(
        {.label = GainsTexts::kVerContas, .singular = GainsTexts::kContaSingular, .plural = GainsTexts::kContaPlural});
    // Tapping the handle while the sheet is open does nothing; openListSheet() checks the same
    // flag again for callers that don't come through here.
    m_handle->onOpen = [this] {
        if (!m_sheetOpen) {
            spawn(openListSheet());
        }
    };
    compact->addWidget(compactScroll, 1);
    compact->addWidget(m_handle);

    m_bodies->addWidget(m_desktopBody);
    m_bodies->addWidget(m_compactBody);
    contentColumn->addWidget(m_bodies, 1);

    // renderState() picks the page by index, 0 for progress and 1 for content, so these two calls
    // must keep their order.
    m_pages->addWidget(progressPage);
    m_pages->addWidget(content);
    root->addWidget(m_pages, 1);

    // Goes first because it sets m_compact, which renderState() needs to choose card sizes and the
    // chart holder. It already draws cards and chart, so both holders and the cards area must be
    // in place by now.
    applyLayout();
    renderState();
}

// Appends one chip per entry of periodFilters() and groupModes(), in their order. renderFilters(),
// periodChip() and groupChip() find a chip by that index, so no entry may be skipped here.
QWidget *OrdersClientGainsTab::buildDesktopFilters() {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget;
    auto *flow = new QuarvFlowLayout(8, box);
    flow->setContentsMargins(0, 0, 0, 0);
    for (gains::PeriodFilter filter : gains::periodFilters()) {
        QPushButton *chip = nullptr;
        if (filter == gains::PeriodFilter::custom) {
            // The custom chip doesn't set the filter itself; that happens in pickCustomRange()
            // once a range has been applied.
            chip = gainsChip(GainsTexts::kPeriodo, this, [this] { spawn(pickCustomRange()); });
            chip->setIcon(QuarvIcon(QuarvGlyph::calendarToday).toQIcon(16, colors.onSurface));
        } else {
            chip = gainsChip(gains::periodChipLabel(filter, {}, {}), this, [this, filter] { choosePeriod(filter); });
        }
        m_periodChips.append(chip);
        flow->addWidget(chip);
    }
    for (gains::GroupMode mode : gains::groupModes()) {
        QPushButton *chip = gainsChip(gains::groupChipLabel(mode), this, [this, mode] { chooseGroup(mode); });
        m_groupChips.append(chip);
        flow->addWidget(chip);
    }
    m_refreshDesktop = new QPushButton(QuarvIcon(QuarvGlyph::refresh).toQIcon(18, colors.onSurface),
                                       GainsTexts::kAtualizar);
    m_refreshDesktop->setCursor(Qt::PointingHandCursor);
    connect(m_refreshDesktop, &QPushButton::clicked, this, [this] { spawn(load()); });
    flow->addWidget(m_refreshDesktop);
    return box;
}

QWidget *OrdersClientGainsTab::buildCompactFilters() {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    m_periodField = new QToolButton;
    m_periodField->setObjectName(QStringLiteral("gainsPeriodField"));
    m_periodField->setToolTip(GainsTexts::kPeriodo);
    m_periodField->setAccessibleName(GainsTexts::kPeriodo);
    m_periodField->setPopupMode(QToolButton::InstantPopup);
    m_periodField->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_periodField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The button is made the menu's parent because setMenu() does not take ownership.
    auto *menu = new QMenu(m_periodField);
    const QList<QPair<QString, gains::PeriodFilter>> entries{
        {GainsTexts::kHoje, gains::PeriodFilter::today},
        {GainsTexts::kMenuEstaSemana, gains::PeriodFilter::week},
        {GainsTexts::kMenuEsteMes, gains::PeriodFilter::month},
        {GainsTexts::kUltimos90, gains::PeriodFilter::last90}};
    for (const auto &[text, filter] : entries) {
        // A plain copy for the lambda, since not every compiler lets a structured binding be
        // captured.
        const gains::PeriodFilter chosen = filter;
        QAction *entry = menu->addAction(text);
        connect(entry, &QAction::triggered, this, [this, chosen] { choosePeriod(chosen); });
    }
    menu->addSeparator();
    QAction *custom = menu->addAction(GainsTexts::kMenuPersonalizado);
    connect(custom, &QAction::triggered, this, [this] { spawn(pickCustomRange()); });
    m_periodField->setMenu(menu);
    m_refreshCompact = new QToolButton;
    m_refreshCompact->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(20, colors.onSecondaryContainer));
    m_refreshCompact->setIconSize(QSize(20, 20));
    m_refreshCompact->setToolTip(GainsTexts::kAtualizar);
    m_refreshCompact->setAccessibleName(GainsTexts::kAtualizar);
    connect(m_refreshCompact, &QToolButton::clicked, this, [this] { spawn(load()); });
    line->addWidget(m_periodField, 1);
    line->addWidget(m_refreshCompact);
    column->addLayout(line);

    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto *group = new QButtonGroup(box);
    // Exclusive, so a click on the selected segment leaves it checked, unlike the desktop chips,
    // which can be unchecked by a click.
    group->setExclusive(true);
    for (gains::GroupMode mode : gains::groupModes()) {
        auto *segment = new QPushButton(gains::groupSegmentLabel(mode));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        group->addButton(segment);
        connect(segment, &QPushButton::clicked, this, [this, mode] {
            // clicked also fires for the segment already selected; the test avoids a needless
            // load. The desktop group chips have no such test and load again.
            if (mode != m_groupMode) {
                chooseGroup(mode);
            }
        });
        m_groupSegments.append(segment);
        segments->addWidget(segment, 1);
    }
    column->addLayout(segments);
    return box;
}

// Builds a fresh pane from m_points and points m_chart and m_chartTitle at its widgets. The caller
// must add the returned pane to a layout, and renderChart() deletes the previous pane first.
QWidget *OrdersClientGainsTab::buildChartPane(bool compact) {
    auto *pane = new QFrame;
    // renderChart() finds old panes by this name, so it must match the one used there.
    pane->setObjectName(QStringLiteral("gainsChartPane"));
    pane->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto *title = new QLabel(compact ? GainsTexts::kChartTitleCompact : GainsTexts::kChartTitle);
    title->setObjectName(QStringLiteral("gainsChartTitle"));
    title->setFont(pixelFont(15, QFont::DemiBold));
    title->setWordWrap(true);
    m_chartTitle = title;
    column->addWidget(title);
    column->addWidget(gainsMutedLabel(compact ? GainsTexts::kChartSubtitleCompact : GainsTexts::kChartSubtitle, 12));

    QList<QuarvexLineChartPoint> points;
    points.reserve(m_points.size());
    for (const gains::ChartPoint &point : m_points) {
        points.append({point.period, static_cast<double>(point.gains),
                       gains::chartTooltip(point.period, point.gains, m_groupMode)});
    }
    QuarvexSeriesLineChart::Config config;
    config.points = std::move(points);
    config.color = AppColors::current().primary;
    config.height = kChartHeight;
    config.emptyText = GainsTexts::kChartEmpty;
    config.maxPointsWithoutScroll = 6;
    config.minPointWidth = 64;
    m_chart = new QuarvexSeriesLineChart(std::move(config));
    column->addWidget(m_chart);
    return pane;
}

// ---- loading ----

// coroutine guard: the answer goes through guarded(); a newer load's
// generation drops it.
QCoro::Task<> OrdersClientGainsTab::load() {
    // Taken before the first suspension, so starting a load outdates those still waiting. Example:
    // load 1 waits, a chip starts load 2, then answer 1 arrives; 1 is not 2, so it is dropped, and
    // the progress page stays until load 2 ends.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    renderState();
    // Resolved anew for each load, so a refresh after midnight works from the new day.
    const gains::Range range =
        gains::resolveRange(m_periodFilter, Clock::current().now(), m_customStart, m_customEnd);

    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        auto fetching = m_source.fetchOrdersClientGains(range.start, range.end, gains::groupModeKey(m_groupMode));
        answer = co_await guarded(this, std::move(fetching));
        if (!answer) {
            // No member may be touched from here on, so this path emits no loadFinished().
            co_return;  // the tab is gone
        }
    } catch (...) {
        // Kept for later instead of handled here, so that a failure passes the same generation
        // check as an answer. An outdated failure then can't wipe the figures or show its error
        // over a newer load.
        failure = std::current_exception();
    }
    if (generation != m_generation) {
        // A newer load runs: its answer is the one that counts.
        ++m_dropped;
        // Listeners hear of a dropped load too, so loadFinished() alone doesn't mean that loading
        // is over; m_loading still belongs to the newer load.
        Q_EMIT loadFinished();
        co_return;
    }
    m_loading = false;
    if (failure) {
        m_error = gains::loadErrorText(failure);
        // A failure clears cards, chart and list together, so that figures of an earlier period
        // don't stand beneath the error.
        m_summary = {};
        m_points.clear();
        m_accounts->setRows({});
    } else {
        // The answer is set here: an empty one returned above and an exception took the other
        // branch.
        gains::Answer read = gains::answerOf(*answer);
        m_summary = read.summary;
        m_points = std::move(read.points);
        m_accounts->setRows(std::move(read.rows));
    }
    renderState();
    Q_EMIT loadFinished();
}

// Also runs for the period already chosen: renderFilters() checks the clicked chip again and the
// period is loaded afresh.
void OrdersClientGainsTab::choosePeriod(gains::PeriodFilter filter) {
    m_periodFilter = filter;
    renderFilters();
    spawn(load());
}

void OrdersClientGainsTab::chooseGroup(gains::GroupMode mode) {
    m_groupMode = mode;
    renderFilters();
    spawn(load());
}

// coroutine guard: the tab is held by a QPointer across the two calendars and
// nothing of it is touched once it is gone.
QCoro::Task<> OrdersClientGainsTab::pickCustomRange() {
    renderFilters();  // a click on the calendar chip selects nothing by itself
    const QPointer<OrdersClientGainsTab> self(this);
    const QDate today = Clock::current().now().date();
    // Without a stored range the calendars open on the current month so far: on 17 May, from 1 May
    // to 17 May.
    QDate initialStart(today.year(), today.month(), 1);
    QDate initialEnd = today;
    if (m_customStart && m_customEnd) {
        initialStart = m_customStart->date();
        initialEnd = m_customEnd->date();
    }
    const PtBrDatePickerOptions calendar{GainsTexts::kPickerHelp, GainsTexts::kPickerCancel, GainsTexts::kPickerApply};
    PtBrDateRangePickerOptions options;
    options.start = calendar;
    options.end = calendar;
    auto picking = pickDateRange(this, initialStart, initialEnd, QDate(2020, 1, 1), today.addDays(1), options);
    const std::optional<PickedDateRange> range = co_await std::move(picking);
    // The tab is tested before any member is used. A cancelled picker leaves the filter and the
    // stored dates as they were, and starts no load.
    if (!self || !range) {
        co_return;
    }
    m_periodFilter = gains::PeriodFilter::custom;
    m_customStart = QDateTime(range->start, QTime(0, 0));
    // The last millisecond of the day makes the end day count in full. Picking 3 to 5 March gives
    // 3 March 00:00 to 5 March 23:59:59.999, and date() gives back the picked days when the
    // calendars open next.
    m_customEnd = QDateTime(range->end, QTime(23, 59, 59, 999));
    renderFilters();
    auto loading = load();
    co_await std::move(loading);
}

// coroutine guard: the sheet's wait goes through guarded().
QCoro::Task<> OrdersClientGainsTab::openListSheet() {
    if (m_sheetOpen) {
        co_return;
    }
    // Set before the wait, so a second call that comes while the sheet is showing returns at once.
    m_sheetOpen = true;
    const QPointer<OrdersClientGainsTab> self(this);
    auto showing = openOrdersClientGainsAccountSheet(
        this, m_accounts, m_search, [self](DraggableListSheet *sheet, OrdersClientGainsAccountList *list) {
            // The callback holds the tab weakly, as it is run by the sheet's code and not by this
            // coroutine.
            if (self) {
                self->m_sheet = sheet;
                self->m_sheetList = list;
            }
        });
    const bool shown = co_await guarded(this, std::move(showing));
    if (!shown) {
        co_return;  // the tab is gone
    }
    m_sheetOpen = false;
    m_sheet = nullptr;
    m_sheetList = nullptr;
}

// ---- rendering ----

void OrdersClientGainsTab::renderState() {
    // Only the refresh buttons are locked during a load. The period and group controls stay usable
    // and can start a newer load, which the generation in load() sorts out.
    m_refreshDesktop->setEnabled(!m_loading);
    m_refreshCompact->setEnabled(!m_loading);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_pages->setCurrentIndex(m_loading ? 0 : 1);
    renderFilters();
    // While loading, the content page is hidden and its data is about to be replaced, so
    // rebuilding it would be wasted work.
    if (!m_loading) {
        renderCards();
        renderChart();
    }
    m_handle->setCount(m_accounts->visibleCount());
}

// Brings both filter bars in line with the stored period and grouping. setChecked() and setText()
// do not emit clicked, so calling this starts no load.
void OrdersClientGainsTab::renderFilters() {
    const QList<gains::PeriodFilter> &filters = gains::periodFilters();
    for (int i = 0; i < m_periodChips.size(); ++i) {
        m_periodChips.at(i)->setChecked(filters.at(i) == m_periodFilter);
    }
    // Relies on the custom period being the last entry of periodFilters(). The start date is
    // passed only while that period is chosen, although the dates stay stored for the next time
    // the calendars open.
    m_periodChips.last()->setText(gains::periodChipLabel(gains::PeriodFilter::custom,
                                                         m_periodFilter == gains::PeriodFilter::custom ? m_customStart
                                                                                                       : std::nullopt,
                                                         m_customEnd));
    const QList<gains::GroupMode> &modes = gains::groupModes();
    for (int i = 0; i < m_groupChips.size(); ++i) {
        m_groupChips.at(i)->setChecked(modes.at(i) == m_groupMode);
        // Unchecking the current segment has no effect in an exclusive group; it is released when
        // the loop checks the new one.
        m_groupSegments.at(i)->setChecked(modes.at(i) == m_groupMode);
    }
    m_periodField->setText(gains::periodShortLabel(m_periodFilter, m_customStart, m_customEnd) + QStringLiteral("  ▾"));
}

// Builds all cards anew in a fresh holder, wrapped over several lines when there is room for it,
// else in one row that scrolls sideways. It works out m_wideCards itself because renderState()
// calls it without going through applyLayout().
void OrdersClientGainsTab::renderCards() {
    const QStringList values = gainsCardValues(m_summary);
    const int available = width() - 2 * kMargin;
    m_wideCards = !m_compact && available >= kWrapCardsWidth;
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    QLayout *layout = nullptr;
    if (m_wideCards) {
        layout = new QuarvFlowLayout(10, holder);
    } else {
        auto *row = new QHBoxLayout(holder);
        row->setSpacing(m_compact ? 8 : 10);
        layout = row;
    }
    layout->setContentsMargins(kMargin, 0, kMargin, 0);
    const QSize size = m_compact ? QSize(148, 88) : QSize(210, 120);
    m_cards.clear();
    const QList<GainsCardSpec> &specs = gainsCardSpecs();
    for (int i = 0; i < specs.size(); ++i) {
        const GainsCardSpec &spec = specs.at(i);
        GradientFigureCard::Config config;
        config.title = m_compact ? spec.compactTitle : spec.title;
        config.value = values.at(i);
        // fromRgba() takes the alpha from the value as well; the specs carry FF, fully opaque.
        config.colors = {QColor::fromRgba(spec.from), QColor::fromRgba(spec.to)};
        config.icon = QuarvIcon(spec.glyph);
        config.height = size.height();
        config.compact = m_compact;
        // A long title ("Usaram em mais de um pedido") takes a second line.
        config.titleMaxLines = 2;
        auto *card = new GradientFigureCard(std::move(config));
        card->setFixedSize(size);
        m_cards.append(card);
        layout->addWidget(card);
    }
    // Spare width goes behind the last card, so the row stays at the left. The wrapped layout
    // fails the cast and gets no stretch.
    if (auto *row = qobject_cast<QHBoxLayout *>(layout)) {
        row->addStretch(1);
    }
    // setWidget() deletes the previous holder with its cards, and it has to come after the
    // holder's layout is set for the cards to show.
    m_cardsArea->setWidget(holder);
    if (m_wideCards) {
        m_cardsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A line of n cards needs n widths but n - 1 gaps, hence the extra 10. With 1000
        // available, 1010 / 220 gives 4 per line, the six cards take 2 lines, and the height is 2
        // * 120 + 10 = 250.
        const int perLine = qMax(1, (available + 10) / (size.width() + 10));
        const int lines = (static_cast<int>(specs.size()) + perLine - 1) / perLine;
        m_cardsArea->setFixedHeight(lines * size.height() + (lines - 1) * 10);
    } else {
        m_cardsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Leaves room for the horizontal bar below the cards, so that it doesn't cover their lower
        // edge when it appears.
        m_cardsArea->setFixedHeight(size.height() + m_cardsArea->horizontalScrollBar()->sizeHint().height() + 2);
    }
}

void OrdersClientGainsTab::renderChart() {
    QWidget *holder = m_compact ? m_compactChartHolder : m_desktopChartHolder;
    // Both holders are emptied, since after a change of form the old pane sits in the other one.
    // Deleting a pane also takes it out of its layout, which leaves just the stretch for the loop
    // below.
    for (QWidget *old : {m_desktopChartHolder, m_compactChartHolder}) {
        const QList<QFrame *> panes = old->findChildren<QFrame *>(QStringLiteral("gainsChartPane"),
                                                                   Qt::FindDirectChildrenOnly);
        for (QFrame *pane : panes) {
            delete pane;
        }
    }
    // Valid because buildUi() gives each holder a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(holder->layout());
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item;  // the stretch left by the last pane
    }
    column->addWidget(buildChartPane(m_compact));
    column->addStretch(1);
}

QList<GradientFigureCard *> OrdersClientGainsTab::cards() const {
    QList<GradientFigureCard *> out;
    for (const QPointer<GradientFigureCard> &card : m_cards) {
        // The entries are weak pointers, so a card deleted along with its holder is skipped.
        if (card) {
            out.append(card);
        }
    }
    return out;
}

QPushButton *OrdersClientGainsTab::periodChip(gains::PeriodFilter filter) const {
    // For a filter not in the list, indexOf() gives -1 and value() then returns null instead of
    // failing.
    return m_periodChips.value(gains::periodFilters().indexOf(filter));
}

QPushButton *OrdersClientGainsTab::groupChip(gains::GroupMode mode) const {
    return m_groupChips.value(gains::groupModes().indexOf(mode));
}

QPushButton *OrdersClientGainsTab::groupSegment(gains::GroupMode mode) const {
    return m_groupSegments.value(gains::groupModes().indexOf(mode));
}

QAbstractButton *OrdersClientGainsTab::refreshButton() const {
    // The cast gives both branches one common type, which the conditional needs.
    return m_compact ? static_cast<QAbstractButton *>(m_refreshCompact) : m_refreshDesktop;
}

// ---- layout ----

void OrdersClientGainsTab::applyLayout() {
    const QWidget *host = window();
    // The form follows the width of the whole window, not of the tab: a narrow tab inside a wide
    // window keeps the desktop form.
    const bool compact = (host ? host->width() : width()) <= kCompactWidth;
    const bool wide = !compact && width() - 2 * kMargin >= kWrapCardsWidth;
    // Resizing calls this often, so it stops when neither the form nor the card arrangement
    // changes. m_arranged lets the very first call through, when the stored flags don't yet
    // describe anything drawn.
    if (m_arranged && compact == m_compact && wide == m_wideCards) {
        return;
    }
    // The chart pane differs only between the two forms, while the cards also depend on whether
    // they wrap. Crossing the wrap width alone therefore rebuilds the cards and keeps the chart.
    const bool formChanged = !m_arranged || compact != m_compact;
    m_arranged = true;
    m_compact = compact;
    m_desktopFilters->setVisible(!compact);
    m_compactFilters->setVisible(compact);
    m_bodies->setCurrentWidget(compact ? m_compactBody : m_desktopBody);
    renderCards();
    if (formChanged) {
        renderChart();
    }
}

void OrdersClientGainsTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void OrdersClientGainsTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Repeated here because the tab may have been placed in another window since it was built, and
    // that window's width decides the form.
    applyLayout();
    if (!m_shownOnce) {
        // The first load starts right after the tab first shows.
        m_shownOnce = true;
        // Queued, so the show event ends first. With the tab as context the call is discarded if
        // the tab is destroyed before then, and the flag set above keeps later shows from loading
        // again.
        QTimer::singleShot(0, this, [this] { spawn(load()); });
    }
}

}  // namespace qv
