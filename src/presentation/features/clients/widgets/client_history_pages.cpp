/*
 * Shows a client's history as a stack of pages for purchases, sales, profit and a chart. A setter
 * stores the new data or chart setting in the shared `PagesImpl`, then rebuilds the pages that
 * depend on it, so the state must be written before the rebuild reads it. History rows become
 * plain `Tile` values, which a `TileList` holds in its model and paints through its delegate
 * instead of making a widget per row. The chart helpers at the top work on history points alone:
 * they filter and sort them, then name and count their time buckets.
 */
#include "presentation/features/clients/widgets/client_history_pages.h"

#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "presentation/features/clients/widgets/client_history_pages_parts.h"
#include "presentation/widgets/layout_helpers.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabBar>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace client_history_chart {

// Keeps the points of one side that fall in the period and returns them oldest first, the undated
// ones ahead. With today at 15/03/2024, `month` keeps 01/03/2024 and also 31/03/2024, but drops
// 15/03/2023. Undated points survive only under `all`, since they can't be placed in a month or
// year.
QList<ClientOrderHistoryPoint> filteredHistoryPoints(const ClientHistoryData &data, ClientHistoryMode mode,
                                                     ClientHistoryPeriodFilter period, const QDateTime &now) {
    const QList<ClientOrderHistoryPoint> &side =
        mode == ClientHistoryMode::purchase ? data.purchase.points : data.sale.points;
    // Both today and each point are taken as local calendar days. At UTC-3, an order stored as
    // 01:00 UTC on 1 April is still 31 March and counts for March.
    const QDate today = now.toLocalTime().date();
    // The sort key and the point's place in `side`. Sorting these small records avoids moving
    // whole points around, and the clock value is worked out once per point, not at each
    // comparison.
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
            // The year is checked for both periods, so March of another year doesn't pass for this
            // March.
            if (day.year() != today.year() ||
                (period == ClientHistoryPeriodFilter::month && day.month() != today.month())) {
                continue;
            }
        }
        // The 0 given to an undated point is only a filler; `dated` is what tells it from a real
        // instant of 0.
        kept.push_back({date.has_value(), date ? client_history_rows::localClockMs(*date) : 0, i});
    }
    // Undated points go first, then rising instants. The stable sort keeps points with the same
    // instant, and the undated ones among themselves, in the order the data gave them.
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

// Names the bucket a point falls in, finer as the period narrows: 05/03/2024 gives "2024" for
// `all`, "03/2024" for `year` and "05/03" for `month`. The day label carries no year, so it is
// unique only among points already filtered to one month.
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
    // Reached only if `period` holds a value outside the cases above; it then reads as `all`.
    return locale.toString(day, u"yyyy"_s);
}

// Counts points per label; a label seen for the first time starts at 0. Two orders on 05/03 and
// one on 06/03 give {"05/03": 2, "06/03": 1} under `month`. The hash has no order, so the sequence
// of buckets has to come from the sorted points. Pass points filtered with the same period, or
// equal days of different years share a bucket.
QHash<QString, int> historyBucketCounts(const QList<ClientOrderHistoryPoint> &points,
                                        ClientHistoryPeriodFilter period) {
    QHash<QString, int> counts;
    for (const ClientOrderHistoryPoint &point : points) {
        ++counts[historyBucketLabel(point.date, period)];
    }
    return counts;
}

// Green from zero up, red below, so breaking even counts as a profit.
QColor profitColor(double profit) {
    return profit >= 0 ? QColor::fromRgba(0xFF388E3C) : QColor::fromRgba(0xFFF44336);
}

}  // namespace client_history_chart

namespace client_history_pages_parts {

// Built at the first call and shared from then on, so the reference stays valid for callers to
// keep.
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

// `name` may be null, which leaves the label without an object name. A font is set here only for a
// weight other than normal; `font()` hands out a copy, so the changed one must be set back.
QLabel *textLabel(const QString &text, QWidget *parent, const char *name, QFont::Weight weight) {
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

QLabel *centredEmptyText(const QString &text, QWidget *parent, const char *name) {
    QLabel *label = textLabel(text, parent, name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    // The colour is read once, when the label is built; unlike the cards, which read theirs at
    // each paint, the label keeps it until it is built again.
    palette.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

void HistoryCard::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors.outlineVariant, 1));
    p.setBrush(colors.surfaceContainerLow);
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole border inside
    // the widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// Takes both widgets as its children and starts with them stacked; the first resize then picks the
// arrangement that suits the real width. The `Maximum` height policy stops the card from growing
// past its content when the page has room to spare.
PairCard::PairCard(QWidget *first, QWidget *second, Wide wide, QWidget *parent)
    : HistoryCard(parent), m_first(first), m_second(second), m_wide(wide) {
    first->setParent(this);
    second->setParent(this);
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(padding(), padding(), padding(), padding());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    arrange(false);
}

void PairCard::resizeEvent(QResizeEvent *event) {
    HistoryCard::resizeEvent(event);
    // The test is on the width left inside the padding: with a padding of 16, a card 400 wide
    // offers 368.
    arrange(event->size().width() - 2 * padding() >= Pages::kSideBySideFrom);
}

void PairCard::arrange(bool sideBySide) {
    // Nothing is laid out again while the arrangement stays the same, which spares work on each
    // resize step. The count check lets the first call through, when the layout is still empty and
    // `m_sideBySide` says nothing yet.
    if (m_layout->count() > 0 && sideBySide == m_sideBySide) {
        return;
    }
    m_sideBySide = sideBySide;
    // Deletes only the layout's items, the stretch included. The two widgets remain children of
    // the card and are added again below.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item;
    }
    if (sideBySide) {
        m_layout->setDirection(QBoxLayout::LeftToRight);
        m_layout->setSpacing(12);
        // With `firstFills` the first widget takes all the spare width; otherwise both keep their
        // own width and the stretch between them pushes the second to the end.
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

namespace {

// A profit's colour from what is shown: a fraction of a cent below zero is 0.
QColor shownProfitColor(double profit) {
    // Uses the same rounding as the printed text, so colour and figure agree: -0.004 becomes 0
    // cents and is green, -0.02 becomes -2 and is red. An amount with no cents value counts as 0,
    // as it does in `money`.
    return client_history_chart::profitColor(static_cast<double>(moneyCents(profit).value_or(0)));
}

// A read-only list of tiles, fixed at construction, so it never has to signal a change; new data
// comes with a new list and model.
class TileModel : public QAbstractListModel {
public:
    TileModel(QList<Tile> tiles, QObject *parent) : QAbstractListModel(parent), m_tiles(std::move(tiles)) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        // A flat list: only the root has rows, and a tile has no children.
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
            // The delegate paints the tile by hand, so this joined text is what a screen reader
            // gets: title, lines and trailing text in one phrase.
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

    // The smaller type for the lines, used for both measuring and painting. A 10-point font gives
    // 9; a font sized in pixels reports no point size (-1), and then 9 points are used.
    static QFont linesFont(const QFont &base) {
        QFont font = base;
        font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.9 : 9);
        return font;
    }

    // Must add up the same parts `paint` uses, or text is cut. With a title 16 high and two lines
    // of 14: 20 of padding + 16 + 28 + 1 for the divider = 65. The width is nominal, as `paint`
    // works from the rectangle it is given.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const int lines = static_cast<int>(index.data(Pages::linesRole).toStringList().size());
        const QFontMetrics title(option.font);
        const QFontMetrics small(linesFont(option.font));
        return {200, 2 * kVerticalPadding + title.height() + lines * small.height() + 1};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AppColors &colors = AppColors::current();
        p->save();
        // The extra pixel off the bottom is the divider's, counted in `sizeHint` for the last tile
        // too.
        const QRect box = option.rect.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding,
                                               -kVerticalPadding - 1);
        QFont bold = option.font;
        bold.setBold(true);
        const QString trailing = index.data(Pages::trailingRole).toString();
        const int trailingWidth = trailing.isEmpty() ? 0 : QFontMetrics(bold).horizontalAdvance(trailing);
        // Title and lines leave room for the trailing text and a gap of 12, and are elided to what
        // remains. The floor of 0 covers a trailing text wider than the tile.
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
            // An invalid colour means the tile asked for none, and the normal text colour is used.
            p->setPen(color.isValid() ? color : colors.onSurface);
            // `QRect::right()` is left + width - 1, hence the + 1: with a box from 16 to 115 and a
            // text 40 wide, it starts at 76 and ends at 115.
            p->drawText(QRect(box.right() - trailingWidth + 1, box.top(), trailingWidth, box.height()),
                        Qt::AlignRight | Qt::AlignVCenter, trailing);
        }
        if (index.row() + 1 < index.model()->rowCount()) {
            p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), colors.outlineVariant);
        }
        p->restore();
    }
};

Tile materialTile(const ClientMaterialHistoryRow &row, bool profit) {
    // `profit` picks both the amount and the colour. A plain value gets an invalid `QColor`, which
    // the delegate paints as normal text.
    return {row.name, {Texts::kQuantity + quantity(row.quantity)}, money(profit ? row.profit : row.value),
            profit ? shownProfitColor(row.profit) : QColor()};
}

Tile orderProfitTile(const ClientOrderProfitRow &row) {
    return {Texts::kOrder + row.orderNumber,
            {Texts::kDate + tileDate(row.date), Texts::kTotal + money(row.total)},
            money(row.profit),
            shownProfitColor(row.profit)};
}

// A profit list (`buildOrderProfitList`, `buildMaterialProfitList`): a card
// with every tile, or the empty text.
QWidget *profitListCard(QList<Tile> tiles, const QString &emptyText, const char *listName, const char *emptyName,
                        QWidget *parent) {
    // Read before `tiles` is moved from. A filled card has no padding of its own, because the
    // delegate already pads each tile and the dividers should reach the card's edges.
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

}  // namespace

// Model and delegate must be set before `fitHeight`, which measures through both. Under `inFull`
// the list has a fixed height that holds every tile and no scroll bars; otherwise it scrolls by
// itself.
TileList::TileList(QList<Tile> tiles, Fit fit, const char *name, QWidget *parent) : QListView(parent), m_fit(fit) {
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

void TileList::changeEvent(QEvent *event) {
    QListView::changeEvent(event);
    // The fixed height comes from font metrics, so it is measured again when the font changes,
    // also when the change is inherited from a parent.
    if (m_fit == Fit::inFull && event->type() == QEvent::FontChange) {
        fitHeight();
    }
}

void TileList::wheelEvent(QWheelEvent *event) {
    // Laid out in full, the page around it scrolls.
    if (m_fit == Fit::inFull) {
        // An ignored event goes on to the parent, and so reaches the scroll area that holds the
        // page.
        event->ignore();
        return;
    }
    QListView::wheelEvent(event);
}

// Fixes the height to the sum of the rows' hints plus the frame, which is what lets `inFull` do
// without a scroll bar. With no rows only the frame is left.
void TileList::fitHeight() {
    QStyleOptionViewItem option;
    option.initFrom(this);
    // `initFrom` fills in the font metrics but not the font, and the delegate measures with
    // `option.font`.
    option.font = font();
    int height = 0;
    const int rows = model()->rowCount();
    for (int row = 0; row < rows; ++row) {
        height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
    }
    setFixedHeight(height + 2 * frameWidth());
}

// Makes one empty page per layout, to be filled by the rebuild methods. `names`, `layouts` and the
// stack's own indexes share one order, that of `Pages::Page`, so a new page needs its place in all
// of them. The owner is still being constructed here: its `QStackedWidget` part is ready, but its
// `m_impl` is not yet set.
PagesImpl::PagesImpl(ClientHistoryPages *owner) : q(owner) {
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

void PagesImpl::rebuildAll() {
    rebuildMaterialPage(Pages::purchasesPage);
    rebuildMaterialPage(Pages::salesPage);
    rebuildProfitPage();
    rebuildChartPage();
}

// Builds the purchases page, or the sales page for any other value: a summary card, then the
// materials. The layout is emptied first, so a repeated build replaces the old content instead of
// adding to it.
void PagesImpl::rebuildMaterialPage(Pages::Page which) {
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
    // The summary card stays even with no materials; the text then takes the rest of the height
    // and sits in its middle.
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
    // This page has no scroll area around it, so the list takes the remaining height and scrolls
    // by itself.
    layout->addWidget(new TileList(std::move(tiles), TileList::Fit::scrolling, "clientHistoryMaterialList", host),
                      1);
}

// One side's profit from top to bottom: the totals card, profit per order, profit per material.
// Both lists are laid out in full, so the section can be taller than the window and relies on the
// scroll area `rebuildProfitPage` puts around it.
QWidget *PagesImpl::profitSection(const ClientHistorySide &side, bool purchase, QWidget *parent) {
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
    // Takes up leftover height, so a short section stays at the top instead of spreading out.
    column->addStretch(1);
    return section;
}

void PagesImpl::rebuildProfitPage() {
    QVBoxLayout *layout = layouts[Pages::profitPage];
    esvaziarLayout(layout);
    QWidget *host = page(Pages::profitPage);
    // The tab bar is made anew on each rebuild, so new data brings the page back to the purchase
    // tab.
    auto *tabs = new QTabBar(host);
    tabs->setObjectName(u"clientHistoryProfitTabs"_s);
    tabs->setUsesScrollButtons(false);
    tabs->setExpanding(true);
    tabs->setDrawBase(false);
    tabs->addTab(Texts::kProfitTabPurchase);
    tabs->addTab(Texts::kProfitTabSale);
    layout->addWidget(tabs);
    layout->addSpacing(8);
    QList<TabIndexedStackBody::Builder> sides;
    // The order must match the tabs added above: purchase first, sale second.
    for (const bool purchase : {true, false}) {
        // `purchase` is captured by value because the loop variable is gone by the time a builder
        // may run; the side itself is read from `data` when it does.
        sides.append([this, purchase] {
            auto *scroll = new QScrollArea;
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setWidget(profitSection(purchase ? data.purchase : data.sale, purchase, scroll));
            return scroll;
        });
    }
    auto *stack = new TabIndexedStackBody(tabs, std::move(sides), 0, host, TabIndexedStackBody::Build::allAtOnce);
    stack->setObjectName(u"clientHistoryProfitStack"_s);
    layout->addWidget(stack, 1);
}

}  // namespace client_history_pages_parts

// Gives the nested type of the public class its definition; all state and building are inherited
// from `PagesImpl`.
struct ClientHistoryPages::Impl : client_history_pages_parts::PagesImpl {
    using PagesImpl::PagesImpl;
};

// The first build runs on default data, so every page has content before `setData` is called.
ClientHistoryPages::ClientHistoryPages(QWidget *parent) : QStackedWidget(parent), m_impl(std::make_unique<Impl>(this)) {
    setObjectName(u"clientHistoryPages"_s);
    m_impl->rebuildAll();
}

// Defined here, where `Impl` is complete: `std::unique_ptr` needs the full type to delete it.
ClientHistoryPages::~ClientHistoryPages() = default;

// Replaces the data and rebuilds every page. Chart mode, period and compactness are left as they
// were, so the chart comes back with the same choices.
void ClientHistoryPages::setData(const ClientHistoryData &data) {
    m_impl->data = data;
    m_impl->rebuildAll();
}

// Only the chart page is rebuilt, and a call with the current value does nothing, so it can be
// repeated freely, as while resizing.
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

// Affects the chart page only; the profit tabs keep their own choice of side. The chart is rebuilt
// even when the mode is the one already set.
void ClientHistoryPages::setChartMode(ClientHistoryMode mode) {
    m_impl->mode = mode;
    m_impl->rebuildChartPage();
}

void ClientHistoryPages::setChartPeriod(ClientHistoryPeriodFilter period) {
    m_impl->period = period;
    m_impl->rebuildChartPage();
}

}  // namespace qv
