// The chart page of a client's history: the side and period selector, the
// chart in its card and the list (or, compact, the sheet) of its orders.
#include "presentation/features/clients/widgets/client_history_pages_parts.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/quarvex_series_line_chart.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace qv::client_history_pages_parts {

namespace {

// The page shows one side at a time; rebuildChartPage picks the line's colour from the current
// mode.
const QColor kPurchaseColor = QColor::fromRgba(0xFF1E88E5);
const QColor kSaleColor = QColor::fromRgba(0xFF43A047);

// The tile of one order of the chart (`_pedidoDoGraficoTile`).
Tile chartOrderTile(const ClientOrderHistoryPoint &point, const QHash<QString, int> &counts,
                    ClientHistoryPeriodFilter period) {
    // The label has to be made with the same period that built the counts, or the lookup misses
    // and shows 0. With the year filter and three orders dated March 2024, each of the three tiles
    // reads "03/2024: 3".
    const QString bucket = client_history_chart::historyBucketLabel(point.date, period);
    return {Texts::kOrder + point.orderNumber,
            {Texts::kDate + tileDate(point.date), Texts::kWeight + quantity(point.weight) + u" kg"_s,
             Texts::kFrequencyIn + bucket + u": "_s + QString::number(counts.value(bucket))},
            money(point.total),
            QColor()};
}

// ---- The sheet of the chart's orders ----

// A bottom sheet over the window: a drag handle that sets its height between
// 40 % and 95 % of the window (70 % at first), the title with its close
// button, and the tiles. A tap above it closes it.
class ChartOrdersSheet : public QWidget {
public:
    static constexpr double kInitialShare = 0.70;
    static constexpr double kMinShare = 0.40;
    static constexpr double kMaxShare = 0.95;

    ChartOrdersSheet(QList<Tile> tiles, int count) {
        setObjectName(u"clientHistoryChartSheet"_s);
        m_panel = new QWidget(this);
        m_panel->setObjectName(u"clientHistoryChartSheetPanel"_s);
        // A plain child widget paints no background of its own; with auto fill it paints the
        // palette's Window colour, set just below.
        m_panel->setAutoFillBackground(true);
        QPalette palette = m_panel->palette();
        palette.setColor(QPalette::Window, AppColors::current().surfaceContainerLow);
        m_panel->setPalette(palette);
        auto *column = new QVBoxLayout(m_panel);
        column->setContentsMargins(0, 8, 0, 0);
        column->setSpacing(0);

        m_handle = new QWidget(m_panel);
        m_handle->setObjectName(u"clientHistoryChartSheetHandle"_s);
        m_handle->setFixedHeight(20);
        m_handle->setCursor(Qt::SizeVerCursor);
        // The handle has no mouse code of its own; its events are taken over in eventFilter, which
        // turns them into a new share.
        m_handle->installEventFilter(this);
        column->addWidget(m_handle);

        auto *header = new QHBoxLayout;
        header->setContentsMargins(16, 0, 8, 8);
        QLabel *title = textLabel(Texts::kSheetTitlePrefix + QString::number(count) + u")"_s, m_panel,
                                  "clientHistoryChartSheetTitle", QFont::Bold);
        QFont titleFont = title->font();
        titleFont.setPointSize(17);
        title->setFont(titleFont);
        header->addWidget(title, 1);
        auto *close = new QToolButton(m_panel);
        close->setObjectName(u"clientHistoryChartSheetClose"_s);
        close->setToolTip(Texts::kClose);
        close->setAccessibleName(Texts::kClose);
        close->setAutoRaise(true);
        close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, AppColors::current().onSurfaceVariant));
        close->setIconSize(QSize(22, 22));
        QObject::connect(close, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
        header->addWidget(close);
        column->addLayout(header);

        auto *divider = new QFrame(m_panel);
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(1);
        column->addWidget(divider);
        // The stretch of 1 gives the list all the height that the handle, the header and the
        // divider leave, so dragging the handle resizes the list alone.
        column->addWidget(new TileList(std::move(tiles), TileList::Fit::scrolling, "clientHistoryChartSheetList",
                                       m_panel),
                          1);
    }

    double share() const { return m_share; }

    // Asks for as much height as there is, because the sheet also covers the area above the panel,
    // where a tap closes it. The height the user sees is the panel's, set in place().
    QSize sizeHint() const override { return {480, QWIDGETSIZE_MAX}; }

protected:
    // The panel is in no layout, so it has to be placed by hand on each resize. The share is kept,
    // so the panel's height follows the new height in proportion.
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        place();
    }

    // Gets presses beside the panel and those that the panel and its children ignore, which Qt
    // passes up to the parent. Both the position and the panel's geometry are in this widget's
    // coordinates, so they compare directly. After asking to close, it returns without further
    // handling.
    void mousePressEvent(QMouseEvent *event) override {
        if (!m_panel->geometry().contains(event->position().toPoint())) {
            closeQuarvDialog(this);
            return;
        }
        QWidget::mousePressEvent(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        // The height check also guards the division by height() below.
        if (watched == m_handle && height() > 0) {
            if (event->type() == QEvent::MouseButtonPress) {
                m_dragging = true;
                return true;
            }
            if (event->type() == QEvent::MouseMove && m_dragging) {
                const auto *move = static_cast<QMouseEvent *>(event);
                // Measured from the global position because the handle moves with the panel during
                // the drag, which would shift positions local to it.
                const double top = mapFromGlobal(move->globalPosition()).y();
                // The panel's top follows the pointer: in a sheet 800 high, a pointer at 200 gives
                // 1 - 200/800 = 0.75, while one at 600 gives 0.25, which is raised to 0.40.
                m_share = std::clamp(1.0 - top / height(), kMinShare, kMaxShare);
                place();
                return true;
            }
            if (event->type() == QEvent::MouseButtonRelease) {
                m_dragging = false;
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // Keeps the panel on the bottom edge at full width. With a height of 800 and a share of 0.70
    // it is 560 high and starts at y = 240.
    void place() {
        const int panelHeight = qRound(height() * m_share);
        m_panel->setGeometry(0, height() - panelHeight, width(), panelHeight);
    }

    QWidget *m_panel = nullptr;
    QWidget *m_handle = nullptr;
    double m_share = kInitialShare;
    bool m_dragging = false;
};

// `_mostrarPedidosDoGrafico`: what the chart showed when it was opened.
QCoro::Task<> showChartOrders(QPointer<QWidget> context, QList<Tile> tiles, int count) {
    if (!context) {
        co_return;
    }
    QuarvRouteOptions route;
    route.insets = QMargins(0, 0, 0, 0);
    co_await showQuarvDialogRoute(context, new ChartOrdersSheet(std::move(tiles), count), route);
}

// ---- The chart ----

// The chart in its card, as tall as the place it is given (250 when that is
// 120 or less); built again when that height changes.
class ChartHost : public QWidget {
public:
    // The config is kept as a template for each later rebuild; only its height is replaced. The
    // first chart is built at the fallback height, so chart() has a value before the first resize.
    ChartHost(QuarvexSeriesLineChart::Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
        setObjectName(u"clientHistoryChartHost"_s);
        // Ignored makes the layout disregard the size hint vertically: the height comes from the
        // free space, and the chart adapts to it in resizeEvent.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        m_card = new HistoryCard(this);
        m_card->setObjectName(u"clientHistoryChartCard"_s);
        m_layout = new QVBoxLayout(m_card);
        m_layout->setContentsMargins(12, 12, 12, 12);
        rebuild(kFallbackHeight);
    }

    // A rebuild replaces the chart, so a pointer obtained here should not be kept across a resize.
    QuarvexSeriesLineChart *chart() const { return m_chart; }

protected:
    // Takes the card's padding off both ends before deciding the chart's height. If the padding is
    // 12, a host 424 high gives a chart of 400, while one 140 high leaves 116, not above 120, and
    // so gets 250. The card is in no layout and is placed here.
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        const int available = height() - 2 * m_card->padding();
        const int wanted = available > 120 ? available : kFallbackHeight;
        // The chart takes its height from its config, so a new height needs a new chart. A resize
        // that changes only the width keeps the current one.
        if (!m_chart || qRound(m_chart->config().height) != wanted) {
            rebuild(wanted);
        }
        m_card->setGeometry(0, 0, width(), wanted + 2 * m_card->padding());
    }

private:
    static constexpr int kFallbackHeight = 250;

    void rebuild(int height) {
        // deleteLater acts only once control is back in the event loop, so the old chart is hidden
        // and detached first; detaching also takes it out of the card's layout before the new one
        // is added.
        if (m_chart) {
            m_chart->hide();
            m_chart->setParent(nullptr);
            m_chart->deleteLater();
        }
        QuarvexSeriesLineChart::Config config = m_config;
        config.height = height;
        m_chart = new QuarvexSeriesLineChart(std::move(config), m_card);
        m_chart->setObjectName(u"clientHistoryChart"_s);
        m_layout->addWidget(m_chart);
        // A child added to a parent that is already visible starts hidden, as happens when a
        // resize triggers the rebuild.
        m_chart->show();
    }

    QuarvexSeriesLineChart::Config m_config;
    HistoryCard *m_card = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QuarvexSeriesLineChart> m_chart;
};

QPushButton *chartChip(const QString &text, bool selected, QWidget *parent, const char *name) {
    auto *chip = new QPushButton(text, parent);
    chip->setObjectName(QLatin1String(name));
    chip->setCheckable(true);
    chip->setChecked(selected);
    // Inside a dialog, an auto-default button could be triggered by Enter.
    chip->setAutoDefault(false);
    chip->setCursor(Qt::PointingHandCursor);
    return chip;
}

QString modeWord(ClientHistoryMode mode) {
    return mode == ClientHistoryMode::purchase ? Texts::kPurchases : Texts::kSales;
}

QString periodWord(ClientHistoryPeriodFilter period) {
    switch (period) {
    case ClientHistoryPeriodFilter::all:
        return Texts::kPeriodAll;
    case ClientHistoryPeriodFilter::year:
        return Texts::kPeriodYear;
    case ClientHistoryPeriodFilter::month:
        return Texts::kPeriodMonth;
    }
    // The switch names each enumerator and has no default, so a compiler can warn when one is
    // added; this line serves only a value outside the enum.
    return Texts::kPeriodAll;
}

// Runs a callback on every resize of the watched widget.
class ResizeWatcher : public QObject {
public:
    // The parent owns the watcher but is not watched by that alone: the caller must also install
    // it as an event filter.
    ResizeWatcher(QObject *parent, std::function<void()> onResize)
        : QObject(parent), m_onResize(std::move(onResize)) {}

protected:
    // The callback runs before the widget handles the event, but its size is already the new one.
    // The event is then passed on, so the widget still gets its resize.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize) {
            m_onResize();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onResize;
};

}  // namespace

// Common end of the compact menu and the desktop chips, which both send these words. The change
// goes through the public setters, which rebuild the page; an unknown word does nothing.
void PagesImpl::choose(const QString &value) {
    if (value == u"compras") {
        q->setChartMode(ClientHistoryMode::purchase);
    } else if (value == u"vendas") {
        q->setChartMode(ClientHistoryMode::sale);
    } else if (value == u"todos") {
        q->setChartPeriod(ClientHistoryPeriodFilter::all);
    } else if (value == u"ano") {
        q->setChartPeriod(ClientHistoryPeriodFilter::year);
    } else if (value == u"mes") {
        q->setChartPeriod(ClientHistoryPeriodFilter::month);
    }
}

// Builds the control anew from the current mode and period, so the check marks and the button's
// text come from that state and no group has to keep the choices exclusive.
QWidget *PagesImpl::selector(QWidget *host) {
    if (compact) {
        auto *button = new QToolButton(host);
        button->setObjectName(u"clientHistoryChartFilters"_s);
        button->setToolTip(Texts::kChartFilters);
        button->setAccessibleName(Texts::kChartFilters);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setIcon(QuarvIcon(QuarvGlyph::tune).toQIcon(20, AppColors::current().primary));
        button->setText(modeWord(mode) + u" · "_s + periodWord(period));
        // Parented to the button because setMenu does not take ownership; the menu goes when the
        // button does.
        auto *menu = new QMenu(button);
        menu->setObjectName(u"clientHistoryChartFiltersMenu"_s);
        menu->setStyleSheet(u"QMenu::item { min-height: 48px; padding: 0 24px 0 16px; }"_s);
        const auto entry = [&](const QString &text, const QString &value, bool selected) {
            QAction *action = menu->addAction(text);
            action->setData(value);
            action->setCheckable(true);
            action->setChecked(selected);
            // The value is copied into the handler, since the arguments of entry are gone by the
            // time the action is triggered.
            QObject::connect(action, &QAction::triggered, q, [this, value] { choose(value); });
        };
        entry(Texts::kPurchases, u"compras"_s, mode == ClientHistoryMode::purchase);
        entry(Texts::kSales, u"vendas"_s, mode == ClientHistoryMode::sale);
        menu->addSeparator();
        entry(Texts::kPeriodPrefix + Texts::kPeriodAll, u"todos"_s, period == ClientHistoryPeriodFilter::all);
        entry(Texts::kPeriodPrefix + Texts::kPeriodYear, u"ano"_s, period == ClientHistoryPeriodFilter::year);
        entry(Texts::kPeriodPrefix + Texts::kPeriodMonth, u"mes"_s, period == ClientHistoryPeriodFilter::month);
        button->setMenu(menu);
        return button;
    }
    auto *row = new QWidget(host);
    row->setObjectName(u"clientHistoryChartSelector"_s);
    auto *flow = new QuarvFlowLayout(8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto chip = [&](const QString &text, bool selected, const char *name, const QString &value) {
        QPushButton *button = chartChip(text, selected, row, name);
        QObject::connect(button, &QPushButton::clicked, q, [this, value] { choose(value); });
        flow->addWidget(button);
    };
    chip(Texts::kPurchases, mode == ClientHistoryMode::purchase, "clientHistoryChipCompras", u"compras"_s);
    chip(Texts::kSales, mode == ClientHistoryMode::sale, "clientHistoryChipVendas", u"vendas"_s);
    // An empty spacer that sets the two sides apart from the three periods within the same flow.
    auto *gap = new QWidget(row);
    gap->setFixedSize(10, 1);
    flow->addWidget(gap);
    chip(Texts::kPeriodAll, period == ClientHistoryPeriodFilter::all, "clientHistoryChipTodos", u"todos"_s);
    chip(Texts::kPeriodYear, period == ClientHistoryPeriodFilter::year, "clientHistoryChipAno", u"ano"_s);
    chip(Texts::kPeriodMonth, period == ClientHistoryPeriodFilter::month, "clientHistoryChipMes", u"mes"_s);
    return row;
}

// Builds the whole page again from data, mode and period. The old widgets leave the layout first;
// then come the selector, the summary card and either the empty card or the chart with its orders.
void PagesImpl::rebuildChartPage() {
    QVBoxLayout *layout = layouts[Pages::chartPage];
    esvaziarLayout(layout);
    QWidget *host = page(Pages::chartPage);
    const QList<ClientOrderHistoryPoint> points =
        client_history_chart::filteredHistoryPoints(data, mode, period, Clock::current().now());
    // Uses the same points and period as the tiles below, so each tile finds its bucket here.
    const QHash<QString, int> counts = client_history_chart::historyBucketCounts(points, period);

    // Left alignment keeps the compact button at its own width; an empty alignment lets the row of
    // chips fill the width and wrap.
    layout->addWidget(selector(host), 0, compact ? Qt::AlignLeft : Qt::Alignment());
    layout->addSpacing(8);
    // Counts distinct buckets, not orders: with the year filter, two orders in 03/2024 and one in
    // 05/2024 give 2. Undated orders, kept only by the "all" period, share one bucket.
    QLabel *frequency = textLabel(Texts::kFrequency + QString::number(counts.size()) + Texts::kPeriods, host,
                                  "clientHistoryChartFrequency", QFont::DemiBold);
    layout->addWidget(new PairCard(textLabel(Texts::kChartOrders + QString::number(points.size()), host,
                                             "clientHistoryChartCount", QFont::Bold),
                                   frequency, PairCard::Wide::firstFills, host));
    layout->addSpacing(8);

    if (points.isEmpty()) {
        auto *card = new HistoryCard(host, 16);
        card->setObjectName(u"clientHistoryChartCard"_s);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(centredEmptyText(Texts::kChartEmpty, card, "clientHistoryChartEmpty"));
        layout->addWidget(card, 0);
        // The stretch takes the spare height and so keeps the card at the top.
        layout->addStretch(1);
        return;
    }

    QuarvexSeriesLineChart::Config config;
    config.color = mode == ClientHistoryMode::purchase ? kPurchaseColor : kSaleColor;
    config.emptyText = Texts::kChartEmpty;
    config.valueFormatter = [](double value) { return money(value); };
    config.maxPointsWithoutScroll = Pages::kChartPointsWithoutScroll;
    config.minPointWidth = Pages::kChartPointWidth;
    config.points.reserve(points.size());
    // Filled in the same loop as the chart's points, so the list and the chart have the same
    // orders in the same sequence.
    QList<Tile> tiles;
    tiles.reserve(points.size());
    for (const ClientOrderHistoryPoint &point : points) {
        // Dates are converted to local time before the day is read, since near midnight the stored
        // instant may fall on another day. An undated order is labelled with its number, such as
        // "#15". The short label has no year; the longer text below has it.
        const QString label = point.date ? ptBr().toString(point.date->toLocalTime().date(), u"dd/MM"_s)
                                         : u"#"_s + point.orderNumber;
        const QString day = point.date ? point.date->toLocalTime().toString(u"dd/MM/yyyy"_s) : u"-"_s;
        config.points.append({label, point.total,
                              u"Pedido #"_s + point.orderNumber + u"\n"_s + day + u"\n"_s + money(point.total) +
                                  u"\n"_s + quantity(point.weight) + u" kg"_s});
        tiles.append(chartOrderTile(point, counts, period));
    }
    // In the compact layout the chart alone stretches; on the desktop it shares the free height
    // with the list card, which has the same stretch.
    layout->addWidget(new ChartHost(std::move(config), host), 1);

    if (compact) {
        const int count = static_cast<int>(points.size());
        auto *button = new QPushButton(host);
        button->setObjectName(u"clientHistoryChartSheetButton"_s);
        const QString text = Texts::kSheetButtonPrefix + QString::number(count) + u")"_s;
        button->setAccessibleName(text);
        button->setToolTip(text);
        button->setIcon(QuarvIcon(QuarvGlyph::receiptLong).toQIcon(20, AppColors::current().onSecondaryContainer));
        button->setFixedHeight(48);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumWidth(0);
        button->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 24px; "
                              "padding: 0 16px; }"_s.arg(AppColors::current().secondaryContainer.name(),
                                                         AppColors::current().onSecondaryContainer.name()));
        button->setText(text);
        // The label is cut to the button's width.
        const auto elide = [button, text] {
            const int room = qMax(0, button->width() - 32 - button->iconSize().width() - 8);
            button->setText(button->fontMetrics().elidedText(text, Qt::ElideRight, room));
        };
        // The watcher is a child of the button, so the button captured by the callback outlives
        // its use.
        button->installEventFilter(new ResizeWatcher(button, elide));
        QPointer<QWidget> context = q;
        // The handler holds its own copy of the tiles and hands out another on each click, so the
        // sheet can be opened repeatedly and a later rebuild does not alter one that is open.
        QObject::connect(button, &QPushButton::clicked, q, [context, tiles, count] {
            spawn(showChartOrders(context, tiles, count));
        });
        layout->addSpacing(8);
        layout->addWidget(button);
        layout->addSpacing(4);
        return;
    }
    auto *listCard = new HistoryCard(host, 0);
    listCard->setObjectName(u"clientHistoryChartOrdersCard"_s);
    auto *listColumn = new QVBoxLayout(listCard);
    listColumn->setContentsMargins(0, 0, 0, 0);
    // The tiles can be moved here because the compact branch, which copies them, has already
    // returned.
    listColumn->addWidget(new TileList(std::move(tiles), TileList::Fit::scrolling, "clientHistoryChartOrders",
                                       listCard));
    layout->addSpacing(8);
    layout->addWidget(listCard, 1);
}

}  // namespace qv::client_history_pages_parts
