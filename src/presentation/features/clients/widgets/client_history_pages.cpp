#include "presentation/features/clients/widgets/client_history_pages.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/quarvex_series_line_chart.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace client_history_chart {

QList<ClientOrderHistoryPoint> filteredHistoryPoints(const ClientHistoryData &data, ClientHistoryMode mode,
                                                     ClientHistoryPeriodFilter period, const QDateTime &now) {
    const QList<ClientOrderHistoryPoint> &side =
        mode == ClientHistoryMode::purchase ? data.purchase.points : data.sale.points;
    const QDate today = now.toLocalTime().date();
    struct Kept {
        bool dated;
        qint64 instant;
        qsizetype index;
    };
    std::vector<Kept> kept;
    kept.reserve(static_cast<size_t>(side.size()));
    for (qsizetype i = 0; i < side.size(); ++i) {
        const std::optional<QDateTime> &date = side.at(i).date;
        if (period != ClientHistoryPeriodFilter::all) {
            if (!date) {
                continue;
            }
            const QDate day = date->toLocalTime().date();
            if (day.year() != today.year() ||
                (period == ClientHistoryPeriodFilter::month && day.month() != today.month())) {
                continue;
            }
        }
        kept.push_back({date.has_value(), date ? client_history_rows::localClockMs(*date) : 0, i});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) {
        if (a.dated != b.dated) {
            return !a.dated;
        }
        return a.instant < b.instant;
    });
    QList<ClientOrderHistoryPoint> points;
    points.reserve(static_cast<qsizetype>(kept.size()));
    for (const Kept &k : kept) {
        points.append(side.at(k.index));
    }
    return points;
}

QString historyBucketLabel(const std::optional<QDateTime> &date, ClientHistoryPeriodFilter period) {
    if (!date) {
        return ClientHistoryPagesTexts::kNoDate;
    }
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    const QDate day = date->toLocalTime().date();
    switch (period) {
    case ClientHistoryPeriodFilter::all:
        return locale.toString(day, u"yyyy"_s);
    case ClientHistoryPeriodFilter::year:
        return locale.toString(day, u"MM/yyyy"_s);
    case ClientHistoryPeriodFilter::month:
        return locale.toString(day, u"dd/MM"_s);
    }
    return locale.toString(day, u"yyyy"_s);
}

QHash<QString, int> historyBucketCounts(const QList<ClientOrderHistoryPoint> &points,
                                        ClientHistoryPeriodFilter period) {
    QHash<QString, int> counts;
    for (const ClientOrderHistoryPoint &point : points) {
        ++counts[historyBucketLabel(point.date, period)];
    }
    return counts;
}

QColor profitColor(double profit) {
    return profit >= 0 ? QColor::fromRgba(0xFF388E3C) : QColor::fromRgba(0xFFF44336);
}

}  // namespace client_history_chart

namespace {
namespace chpages {

using Texts = ClientHistoryPagesTexts;
using Pages = ClientHistoryPages;

const QColor kPurchaseColor = QColor::fromRgba(0xFF1E88E5);
const QColor kSaleColor = QColor::fromRgba(0xFF43A047);

const QLocale &ptBr() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Money as the screens show it, from the rounded cents (so a profit of a
// fraction of a cent below zero reads "R$ 0,00", not "-R$ 0,00").
QString money(double reais) { return brlCurrencyText(static_cast<double>(moneyCents(reais).value_or(0)) / 100.0); }

// "#,##0.00" in Brazilian notation.
QString quantity(double value) { return ptBr().toString(value, 'f', 2); }

QString tileDate(const std::optional<QDateTime> &date) {
    return date ? date->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s;
}

// A profit's colour from what is shown: a fraction of a cent below zero is 0.
QColor shownProfitColor(double profit) {
    return client_history_chart::profitColor(static_cast<double>(moneyCents(profit).value_or(0)));
}

QLabel *textLabel(const QString &text, QWidget *parent, const char *name = nullptr, QFont::Weight weight = QFont::Normal) {
    QLabel *label = plainTextLabel(text, parent);
    if (name) {
        label->setObjectName(QLatin1String(name));
    }
    if (weight != QFont::Normal) {
        QFont font = label->font();
        font.setWeight(weight);
        label->setFont(font);
    }
    return label;
}

// A rounded surface with its own padding.
class HistoryCard : public QFrame {
public:
    explicit HistoryCard(QWidget *parent, int padding = 12) : QFrame(parent), m_padding(padding) {}

    int padding() const { return m_padding; }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppColors &colors = AppColors::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colors.outlineVariant, 1));
        p.setBrush(colors.surfaceContainerLow);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    int m_padding;
};

// A card of two texts: side by side when the space inside it is wide enough,
// else one under the other.
class PairCard : public HistoryCard {
public:
    enum class Wide { secondAtEnd, firstFills };

    PairCard(QWidget *first, QWidget *second, Wide wide, QWidget *parent)
        : HistoryCard(parent), m_first(first), m_second(second), m_wide(wide) {
        first->setParent(this);
        second->setParent(this);
        m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_layout->setContentsMargins(padding(), padding(), padding(), padding());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        arrange(false);
    }

    bool isSideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        HistoryCard::resizeEvent(event);
        arrange(event->size().width() - 2 * padding() >= Pages::kSideBySideFrom);
    }

private:
    void arrange(bool sideBySide) {
        if (m_layout->count() > 0 && sideBySide == m_sideBySide) {
            return;
        }
        m_sideBySide = sideBySide;
        while (QLayoutItem *item = m_layout->takeAt(0)) {
            delete item;
        }
        if (sideBySide) {
            m_layout->setDirection(QBoxLayout::LeftToRight);
            m_layout->setSpacing(12);
            if (m_wide == Wide::firstFills) {
                m_layout->addWidget(m_first, 1, Qt::AlignVCenter);
                m_layout->addWidget(m_second, 0, Qt::AlignVCenter);
            } else {
                m_layout->addWidget(m_first, 0, Qt::AlignVCenter);
                m_layout->addStretch(1);
                m_layout->addWidget(m_second, 0, Qt::AlignRight | Qt::AlignVCenter);
            }
        } else {
            m_layout->setDirection(QBoxLayout::TopToBottom);
            m_layout->setSpacing(4);
            m_layout->addWidget(m_first, 0, Qt::AlignLeft);
            m_layout->addWidget(m_second, 0, Qt::AlignLeft);
        }
    }

    QWidget *m_first;
    QWidget *m_second;
    Wide m_wide;
    QBoxLayout *m_layout = nullptr;
    bool m_sideBySide = false;
};

// ---- Tiles ----

struct Tile {
    QString title;
    QStringList lines;
    QString trailing;
    QColor trailingColor;  // invalid: the text colour
};

class TileModel : public QAbstractListModel {
public:
    TileModel(QList<Tile> tiles, QObject *parent) : QAbstractListModel(parent), m_tiles(std::move(tiles)) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_tiles.size());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_tiles.size()) {
            return {};
        }
        const Tile &tile = m_tiles.at(index.row());
        switch (role) {
        case Pages::titleRole:
            return tile.title;
        case Pages::linesRole:
            return tile.lines;
        case Pages::trailingRole:
            return tile.trailing;
        case Pages::trailingColorRole:
            return tile.trailingColor;
        case Qt::AccessibleTextRole:
            return QStringList{tile.title, tile.lines.join(u' '), tile.trailing}.join(u", "_s);
        default:
            return {};
        }
    }

private:
    QList<Tile> m_tiles;
};

// A tile: the title, its lines under it in a smaller type, the trailing text
// bold at the end; a 1-pixel divider under every tile but the last.
class TileDelegate : public QStyledItemDelegate {
public:
    static constexpr int kHorizontalPadding = 16;
    static constexpr int kVerticalPadding = 10;

    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont linesFont(const QFont &base) {
        QFont font = base;
        font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.9 : 9);
        return font;
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const int lines = static_cast<int>(index.data(Pages::linesRole).toStringList().size());
        const QFontMetrics title(option.font);
        const QFontMetrics small(linesFont(option.font));
        return {200, 2 * kVerticalPadding + title.height() + lines * small.height() + 1};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AppColors &colors = AppColors::current();
        p->save();
        const QRect box = option.rect.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding,
                                               -kVerticalPadding - 1);
        QFont bold = option.font;
        bold.setBold(true);
        const QString trailing = index.data(Pages::trailingRole).toString();
        const int trailingWidth = trailing.isEmpty() ? 0 : QFontMetrics(bold).horizontalAdvance(trailing);
        const int textWidth = qMax(0, box.width() - (trailingWidth > 0 ? trailingWidth + 12 : 0));

        const QFontMetrics titleMetrics(option.font);
        p->setFont(option.font);
        p->setPen(colors.onSurface);
        p->drawText(QRect(box.left(), box.top(), textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    titleMetrics.elidedText(index.data(Pages::titleRole).toString(), Qt::ElideRight, textWidth));
        const QFont small = linesFont(option.font);
        const QFontMetrics smallMetrics(small);
        p->setFont(small);
        p->setPen(colors.onSurfaceVariant);
        int y = box.top() + titleMetrics.height();
        for (const QString &line : index.data(Pages::linesRole).toStringList()) {
            p->drawText(QRect(box.left(), y, textWidth, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        smallMetrics.elidedText(line, Qt::ElideRight, textWidth));
            y += smallMetrics.height();
        }
        if (trailingWidth > 0) {
            const QColor color = index.data(Pages::trailingColorRole).value<QColor>();
            p->setFont(bold);
            p->setPen(color.isValid() ? color : colors.onSurface);
            p->drawText(QRect(box.right() - trailingWidth + 1, box.top(), trailingWidth, box.height()),
                        Qt::AlignRight | Qt::AlignVCenter, trailing);
        }
        if (index.row() + 1 < index.model()->rowCount()) {
            p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), colors.outlineVariant);
        }
        p->restore();
    }
};

// A list of tiles. Scrolling: it fills its place and scrolls itself. Laid out
// in full: as tall as its tiles, for a page that scrolls as a whole.
class TileList : public QListView {
public:
    enum class Fit { scrolling, inFull };

    TileList(QList<Tile> tiles, Fit fit, const char *name, QWidget *parent) : QListView(parent), m_fit(fit) {
        setObjectName(QLatin1String(name));
        setModel(new TileModel(std::move(tiles), this));
        setItemDelegate(new TileDelegate(this));
        setFrameShape(QFrame::NoFrame);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setUniformItemSizes(false);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        if (fit == Fit::inFull) {
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            fitHeight();
        }
    }

protected:
    void changeEvent(QEvent *event) override {
        QListView::changeEvent(event);
        if (m_fit == Fit::inFull && event->type() == QEvent::FontChange) {
            fitHeight();
        }
    }

    void wheelEvent(QWheelEvent *event) override {
        // Laid out in full, the page around it scrolls.
        if (m_fit == Fit::inFull) {
            event->ignore();
            return;
        }
        QListView::wheelEvent(event);
    }

private:
    void fitHeight() {
        QStyleOptionViewItem option;
        option.initFrom(this);
        option.font = font();
        int height = 0;
        const int rows = model()->rowCount();
        for (int row = 0; row < rows; ++row) {
            height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
        }
        setFixedHeight(height + 2 * frameWidth());
    }

    Fit m_fit;
};

Tile materialTile(const ClientMaterialHistoryRow &row, bool profit) {
    return {row.name, {Texts::kQuantity + quantity(row.quantity)}, money(profit ? row.profit : row.value),
            profit ? shownProfitColor(row.profit) : QColor()};
}

Tile orderProfitTile(const ClientOrderProfitRow &row) {
    return {Texts::kOrder + row.orderNumber,
            {Texts::kDate + tileDate(row.date), Texts::kTotal + money(row.total)},
            money(row.profit),
            shownProfitColor(row.profit)};
}

// The tile of one order of the chart (`_pedidoDoGraficoTile`).
Tile chartOrderTile(const ClientOrderHistoryPoint &point, const QHash<QString, int> &counts,
                    ClientHistoryPeriodFilter period) {
    const QString bucket = client_history_chart::historyBucketLabel(point.date, period);
    return {Texts::kOrder + point.orderNumber,
            {Texts::kDate + tileDate(point.date), Texts::kWeight + quantity(point.weight) + u" kg"_s,
             Texts::kFrequencyIn + bucket + u": "_s + QString::number(counts.value(bucket))},
            money(point.total),
            QColor()};
}

QLabel *centredEmptyText(const QString &text, QWidget *parent, const char *name) {
    QLabel *label = textLabel(text, parent, name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

// A profit list (`buildOrderProfitList`, `buildMaterialProfitList`): a card
// with every tile, or the empty text.
QWidget *profitListCard(QList<Tile> tiles, const QString &emptyText, const char *listName, const char *emptyName,
                        QWidget *parent) {
    const bool empty = tiles.isEmpty();
    auto *card = new HistoryCard(parent, empty ? 16 : 0);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(card->padding(), card->padding(), card->padding(), card->padding());
    if (empty) {
        QLabel *label = textLabel(emptyText, card, emptyName);
        label->setWordWrap(true);
        layout->addWidget(label);
    } else {
        layout->addWidget(new TileList(std::move(tiles), TileList::Fit::inFull, listName, card));
    }
    return card;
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
        column->addWidget(new TileList(std::move(tiles), TileList::Fit::scrolling, "clientHistoryChartSheetList",
                                       m_panel),
                          1);
    }

    double share() const { return m_share; }

    QSize sizeHint() const override { return {480, QWIDGETSIZE_MAX}; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        place();
    }

    void mousePressEvent(QMouseEvent *event) override {
        if (!m_panel->geometry().contains(event->position().toPoint())) {
            closeQuarvDialog(this);
            return;
        }
        QWidget::mousePressEvent(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_handle && height() > 0) {
            if (event->type() == QEvent::MouseButtonPress) {
                m_dragging = true;
                return true;
            }
            if (event->type() == QEvent::MouseMove && m_dragging) {
                const auto *move = static_cast<QMouseEvent *>(event);
                const double top = mapFromGlobal(move->globalPosition()).y();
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
    ChartHost(QuarvexSeriesLineChart::Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
        setObjectName(u"clientHistoryChartHost"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        m_card = new HistoryCard(this);
        m_card->setObjectName(u"clientHistoryChartCard"_s);
        m_layout = new QVBoxLayout(m_card);
        m_layout->setContentsMargins(12, 12, 12, 12);
        rebuild(kFallbackHeight);
    }

    QuarvexSeriesLineChart *chart() const { return m_chart; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        const int available = height() - 2 * m_card->padding();
        const int wanted = available > 120 ? available : kFallbackHeight;
        if (!m_chart || qRound(m_chart->config().height) != wanted) {
            rebuild(wanted);
        }
        m_card->setGeometry(0, 0, width(), wanted + 2 * m_card->padding());
    }

private:
    static constexpr int kFallbackHeight = 250;

    void rebuild(int height) {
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
    return Texts::kPeriodAll;
}

// Runs a callback on every resize of the watched widget.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject *parent, std::function<void()> onResize)
        : QObject(parent), m_onResize(std::move(onResize)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize) {
            m_onResize();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onResize;
};

struct PagesImpl {
    ClientHistoryPages *q;
    ClientHistoryData data;
    bool compact = false;
    ClientHistoryMode mode = ClientHistoryMode::purchase;
    ClientHistoryPeriodFilter period = ClientHistoryPeriodFilter::all;
    std::array<QVBoxLayout *, 4> layouts{};

    explicit PagesImpl(ClientHistoryPages *owner) : q(owner) {
        static const std::array<const char *, 4> names{"clientHistoryComprasPage", "clientHistoryVendasPage",
                                                        "clientHistoryLucroPage", "clientHistoryGraficoPage"};
        for (size_t page = 0; page < layouts.size(); ++page) {
            auto *widget = new QWidget(q);
            widget->setObjectName(QLatin1String(names[page]));
            layouts[page] = new QVBoxLayout(widget);
            layouts[page]->setContentsMargins(0, 8, 0, 0);
            layouts[page]->setSpacing(0);
            q->addWidget(widget);
        }
    }

    QWidget *page(Pages::Page which) const { return q->widget(which); }

    void rebuildAll() {
        rebuildMaterialPage(Pages::purchasesPage);
        rebuildMaterialPage(Pages::salesPage);
        rebuildProfitPage();
        rebuildChartPage();
    }

    // `_buildMaterialTab`.
    void rebuildMaterialPage(Pages::Page which) {
        const bool purchase = which == Pages::purchasesPage;
        const ClientHistorySide &side = purchase ? data.purchase : data.sale;
        QVBoxLayout *layout = layouts[which];
        esvaziarLayout(layout);
        QWidget *host = page(which);
        layout->addWidget(new PairCard(
            textLabel(Texts::kOrderCount + QString::number(side.orderCount), host, "clientHistoryOrderCount",
                      QFont::Bold),
            textLabel(Texts::kTotalValue + money(side.total), host, "clientHistoryTotal", QFont::Bold),
            PairCard::Wide::secondAtEnd, host));
        layout->addSpacing(8);
        if (side.materialRows.isEmpty()) {
            layout->addWidget(centredEmptyText(purchase ? Texts::kEmptyPurchases : Texts::kEmptySales, host,
                                               "clientHistoryEmpty"),
                              1);
            return;
        }
        QList<Tile> tiles;
        tiles.reserve(side.materialRows.size());
        for (const ClientMaterialHistoryRow &row : side.materialRows) {
            tiles.append(materialTile(row, false));
        }
        layout->addWidget(new TileList(std::move(tiles), TileList::Fit::scrolling, "clientHistoryMaterialList", host),
                          1);
    }

    // `buildProfitSection`.
    static QWidget *profitSection(const ClientHistorySide &side, bool purchase, QWidget *parent) {
        auto *section = new QWidget(parent);
        section->setObjectName(QLatin1String(purchase ? "clientHistoryProfitCompra" : "clientHistoryProfitVenda"));
        auto *column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(0);
        column->addWidget(textLabel(purchase ? Texts::kProfitTitlePurchase : Texts::kProfitTitleSale, section,
                                    "clientHistoryProfitTitle", QFont::Bold));
        column->addSpacing(6);

        auto *card = new HistoryCard(section);
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(12, 12, 12, 12);
        cardColumn->setSpacing(2);
        cardColumn->addWidget(textLabel(Texts::kProfitTotal + money(side.profitTotal), card, "clientHistoryProfitTotal",
                                        QFont::Bold));
        cardColumn->addSpacing(6);
        cardColumn->addWidget(textLabel(Texts::kOrdersInFilter + QString::number(side.orderCount), card,
                                        "clientHistoryProfitOrderCount"));
        cardColumn->addWidget(
            textLabel(Texts::kMovedTotal + money(side.total), card, "clientHistoryProfitMovedTotal"));
        QLabel *rule = textLabel(purchase ? Texts::kProfitRulePurchase : Texts::kProfitRuleSale, card,
                                 "clientHistoryProfitRule");
        rule->setWordWrap(true);
        cardColumn->addWidget(rule);
        column->addWidget(card);

        column->addSpacing(10);
        column->addWidget(textLabel(Texts::kProfitPerOrder, section, nullptr, QFont::Bold));
        column->addSpacing(6);
        QList<Tile> orderTiles;
        orderTiles.reserve(side.profitOrderRows.size());
        for (const ClientOrderProfitRow &row : side.profitOrderRows) {
            orderTiles.append(orderProfitTile(row));
        }
        column->addWidget(profitListCard(std::move(orderTiles),
                                         purchase ? Texts::kEmptyOrderProfitPurchase : Texts::kEmptyOrderProfitSale,
                                         "clientHistoryProfitOrders", "clientHistoryProfitOrdersEmpty", section));

        column->addSpacing(10);
        column->addWidget(textLabel(Texts::kProfitPerMaterial, section, nullptr, QFont::Bold));
        column->addSpacing(6);
        QList<Tile> materialTiles;
        materialTiles.reserve(side.profitMaterialRows.size());
        for (const ClientMaterialHistoryRow &row : side.profitMaterialRows) {
            materialTiles.append(materialTile(row, true));
        }
        column->addWidget(profitListCard(
            std::move(materialTiles),
            purchase ? Texts::kEmptyMaterialProfitPurchase : Texts::kEmptyMaterialProfitSale,
            "clientHistoryProfitMaterials", "clientHistoryProfitMaterialsEmpty", section));
        column->addStretch(1);
        return section;
    }

    // `_buildProfitTab`: starts on "Compra" whenever it is built.
    void rebuildProfitPage() {
        QVBoxLayout *layout = layouts[Pages::profitPage];
        esvaziarLayout(layout);
        QWidget *host = page(Pages::profitPage);
        auto *tabs = new QTabBar(host);
        tabs->setObjectName(u"clientHistoryProfitTabs"_s);
        tabs->setUsesScrollButtons(false);
        tabs->setExpanding(true);
        tabs->setDrawBase(false);
        tabs->addTab(Texts::kProfitTabPurchase);
        tabs->addTab(Texts::kProfitTabSale);
        layout->addWidget(tabs);
        layout->addSpacing(8);
        auto *stack = new QStackedWidget(host);
        stack->setObjectName(u"clientHistoryProfitStack"_s);
        for (const bool purchase : {true, false}) {
            auto *scroll = new QScrollArea(stack);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setWidget(profitSection(purchase ? data.purchase : data.sale, purchase, scroll));
            stack->addWidget(scroll);
        }
        QObject::connect(tabs, &QTabBar::currentChanged, stack, &QStackedWidget::setCurrentIndex);
        layout->addWidget(stack, 1);
    }

    void choose(const QString &value) {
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

    QWidget *selector(QWidget *host) {
        if (compact) {
            auto *button = new QToolButton(host);
            button->setObjectName(u"clientHistoryChartFilters"_s);
            button->setToolTip(Texts::kChartFilters);
            button->setAccessibleName(Texts::kChartFilters);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setPopupMode(QToolButton::InstantPopup);
            button->setIcon(QuarvIcon(QuarvGlyph::tune).toQIcon(20, AppColors::current().primary));
            button->setText(modeWord(mode) + u" · "_s + periodWord(period));
            auto *menu = new QMenu(button);
            menu->setObjectName(u"clientHistoryChartFiltersMenu"_s);
            menu->setStyleSheet(u"QMenu::item { min-height: 48px; padding: 0 24px 0 16px; }"_s);
            const auto entry = [&](const QString &text, const QString &value, bool selected) {
                QAction *action = menu->addAction(text);
                action->setData(value);
                action->setCheckable(true);
                action->setChecked(selected);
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
        auto *gap = new QWidget(row);
        gap->setFixedSize(10, 1);
        flow->addWidget(gap);
        chip(Texts::kPeriodAll, period == ClientHistoryPeriodFilter::all, "clientHistoryChipTodos", u"todos"_s);
        chip(Texts::kPeriodYear, period == ClientHistoryPeriodFilter::year, "clientHistoryChipAno", u"ano"_s);
        chip(Texts::kPeriodMonth, period == ClientHistoryPeriodFilter::month, "clientHistoryChipMes", u"mes"_s);
        return row;
    }

    // `_buildHistoryTab`.
    void rebuildChartPage() {
        QVBoxLayout *layout = layouts[Pages::chartPage];
        esvaziarLayout(layout);
        QWidget *host = page(Pages::chartPage);
        const QList<ClientOrderHistoryPoint> points =
            client_history_chart::filteredHistoryPoints(data, mode, period, Clock::current().now());
        const QHash<QString, int> counts = client_history_chart::historyBucketCounts(points, period);

        layout->addWidget(selector(host), 0, compact ? Qt::AlignLeft : Qt::Alignment());
        layout->addSpacing(8);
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
        QList<Tile> tiles;
        tiles.reserve(points.size());
        for (const ClientOrderHistoryPoint &point : points) {
            const QString label = point.date ? ptBr().toString(point.date->toLocalTime().date(), u"dd/MM"_s)
                                             : u"#"_s + point.orderNumber;
            const QString day = point.date ? point.date->toLocalTime().toString(u"dd/MM/yyyy"_s) : u"-"_s;
            config.points.append({label, point.total,
                                  u"Pedido #"_s + point.orderNumber + u"\n"_s + day + u"\n"_s + money(point.total) +
                                      u"\n"_s + quantity(point.weight) + u" kg"_s});
            tiles.append(chartOrderTile(point, counts, period));
        }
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
            button->installEventFilter(new ResizeWatcher(button, elide));
            QPointer<QWidget> context = q;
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
        listColumn->addWidget(new TileList(std::move(tiles), TileList::Fit::scrolling, "clientHistoryChartOrders",
                                           listCard));
        layout->addSpacing(8);
        layout->addWidget(listCard, 1);
    }
};

}  // namespace chpages
}  // namespace

struct ClientHistoryPages::Impl : chpages::PagesImpl {
    using PagesImpl::PagesImpl;
};

ClientHistoryPages::ClientHistoryPages(QWidget *parent) : QStackedWidget(parent), m_impl(std::make_unique<Impl>(this)) {
    setObjectName(u"clientHistoryPages"_s);
    m_impl->rebuildAll();
}

ClientHistoryPages::~ClientHistoryPages() = default;

void ClientHistoryPages::setData(const ClientHistoryData &data) {
    m_impl->data = data;
    m_impl->rebuildAll();
}

void ClientHistoryPages::setCompact(bool compact) {
    if (m_impl->compact == compact) {
        return;
    }
    m_impl->compact = compact;
    m_impl->rebuildChartPage();
}

bool ClientHistoryPages::isCompact() const { return m_impl->compact; }

ClientHistoryMode ClientHistoryPages::chartMode() const { return m_impl->mode; }

ClientHistoryPeriodFilter ClientHistoryPages::chartPeriod() const { return m_impl->period; }

void ClientHistoryPages::setChartMode(ClientHistoryMode mode) {
    m_impl->mode = mode;
    m_impl->rebuildChartPage();
}

void ClientHistoryPages::setChartPeriod(ClientHistoryPeriodFilter period) {
    m_impl->period = period;
    m_impl->rebuildChartPage();
}

}  // namespace qv
