/*
 * Shows the material quantities traded in one period, as summary figures, money cards and a
 * searchable, sortable list, and lets the user change the period. Data takes one path:
 * loadQuantities() runs two reads through the controller and merges them into m_figures,
 * renderFigures() writes the labels and cards, and renderList() derives the visible rows from
 * m_figures, the search text and m_sort. Changing the period sets m_start and m_end and loads
 * again, while searching and sorting only redo the list. Loads may overlap, so each takes a number
 * from m_generation and only the newest may change the figures. The same panels serve a wide and a
 * narrow form, and applyLayout() moves them between the two when the body is resized.
 */
#include "presentation/features/orders/view/orders_filtered_quantity_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/date_picker/pt_br_time_picker.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/text_controller.h"

#include <QAbstractListModel>
#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace qv {

namespace {

using FqTexts = OrdersFilteredQuantityTexts;

constexpr int kFqMargin = 12;
// Height of every list row. The delegate draws its box 3 px inside the top and bottom edges, so a
// 44 px row shows a 38 px box with 6 px between neighbouring boxes.
constexpr int kFqLineHeight = 44;

// The plain green and red are used only thinned by fqAlpha(), for the fill and border of the
// profit card. The darker Text pair is drawn opaque so the amount stays readable on that pale
// fill.
const QColor kFqProfitGreen(0x4C, 0xAF, 0x50);
const QColor kFqProfitGreenText(0x2E, 0x7D, 0x32);
const QColor kFqProfitRed(0xF4, 0x43, 0x36);
const QColor kFqProfitRedText(0xC6, 0x28, 0x28);

// Takes the colour by value, so the shared constants above keep their full opacity. The opacity
// runs from 0 (invisible) to 1 (solid).
QColor fqAlpha(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// The order here is the order of the entries in the sort button's menu.
constexpr std::array<OrdersFilteredQuantitySort, 4> kFqSorts{
    OrdersFilteredQuantitySort::byQuantityDesc, OrdersFilteredQuantitySort::byQuantityAsc,
    OrdersFilteredQuantitySort::byNameAsc, OrdersFilteredQuantitySort::byNameDesc};

}  // namespace

// The visible rows of the list, one boxed line each.
class OrdersFilteredQuantityListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces all rows at once. The assignment must stay between the begin and end calls, because
    // the view drops what it knows about the old rows and asks again only after the reset ends.
    void setRows(QList<OrdersFilteredQuantityRow> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<OrdersFilteredQuantityRow> &rows() const { return m_rows; }

    // A flat list: a valid parent is one of the rows, and rows have no children, so it reports 0.
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        // An invalid or outdated index yields an empty value instead of reading past the end of
        // m_rows.
        if (!index.isValid() || index.row() >= m_rows.size()) {
            return {};
        }
        const OrdersFilteredQuantityRow &row = m_rows[index.row()];
        if (role == Qt::DisplayRole) {
            return row.material;
        }
        // The user role carries the finished text with its unit, not the number. Sorting therefore
        // has to happen on the rows before they reach the model, as filteredRows() does.
        if (role == Qt::UserRole) {
            return ordersFilteredQuantityQuantityText(row.quantity) + FqTexts::kg;
        }
        return {};
    }

private:
    // Already filtered and sorted; the complete set stays in the page's m_figures.
    QList<OrdersFilteredQuantityRow> m_rows;
};

namespace {

// Draws a row as a rounded box with the material on the left and the quantity in bold on the
// right. It does not call the base paint, so no selection or hover state is drawn; the list is set
// to NoSelection to match.
class OrdersFilteredQuantityDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // The view uses one painter for many rows, so the pen, font and render hint changed below
        // must be restored before returning.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option.rect).adjusted(1, 3, -1, -3);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        painter->fillPath(path, option.palette.base());
        painter->setPen(QPen(option.palette.mid().color(), 1));
        painter->drawPath(path);
        const QRect text = option.rect.adjusted(12, 0, -12, 0);
        const QString quantity = index.data(Qt::UserRole).toString();
        QFont bold = option.font;
        bold.setBold(true);
        // The quantity is measured first, in the bold font it is drawn with, because it is never
        // shortened; the material gets what is left. With 300 px of text width and a quantity of
        // 80 px, the material is elided at 300 - 80 - 12 = 208 px. The max() keeps a very narrow
        // row from asking for a negative width.
        const int quantityWidth = QFontMetrics(bold).horizontalAdvance(quantity);
        painter->setPen(option.palette.text().color());
        painter->setFont(option.font);
        const QString material = QFontMetrics(option.font)
                                     .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                 std::max(0, text.width() - quantityWidth - 12));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, material);
        painter->setFont(bold);
        painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, quantity);
        painter->restore();
    }
    // The height must not depend on the index, since the list is told that all its items have the
    // same size.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return QSize(option.rect.width(), kFqLineHeight);
    }
};

}  // namespace

// ---- the money card ----------------------------------------------------------

OrdersFilteredQuantityCard::OrdersFilteredQuantityCard(QWidget *parent)
    : QWidget(parent), m_background(palette().base().color()), m_border(palette().mid().color()),
      m_text(palette().text().color()) {
    setMinimumHeight(84);
    // Both cards grow sideways, and with equal stretch in their row they share its width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void OrdersFilteredQuantityCard::setTitle(const QString &title) {
    m_title = title;
    update();
}

void OrdersFilteredQuantityCard::setValue(const QString &value) {
    m_value = value;
    update();
}

void OrdersFilteredQuantityCard::setColours(QColor background, QColor border, QColor text) {
    m_background = background;
    m_border = border;
    m_text = text;
    update();
}

// Unlike the other setters this one also calls updateGeometry(), because sizeHint() depends on the
// point size and the layout would otherwise keep the old height.
void OrdersFilteredQuantityCard::setValuePointSize(int size) {
    m_pointSize = size;
    updateGeometry();
    update();
}

// Finds the largest size, from m_pointSize down, at which the bold value fits on one line. If a
// card 200 px wide (176 px of room) needs 190 px at size 28, 183 at 27 and 176 at 26, the answer
// is 26. The search ends at 8 even if the text is still too wide, and a preferred size of 8 or
// less is returned unmeasured.
int OrdersFilteredQuantityCard::fittedPointSize() const {
    QFont font = this->font();
    font.setBold(true);
    // The 24 px are the 12 px paddings on the left and right in paintEvent(); the two must change
    // together. The lower bound of 1 covers a card that has no real width yet.
    const int room = std::max(1, width() - 24);
    int size = m_pointSize;
    while (size > 8) {
        font.setPointSize(size);
        if (QFontMetrics(font).horizontalAdvance(m_value) <= room) {
            break;
        }
        --size;
    }
    return size;
}

// Uses the preferred size, not the fitted one, so the hint does not depend on the current width
// and a resize cannot feed back into the layout. The extra 32 px cover the 20 px of vertical
// padding used when painting and leave 12 px of air.
QSize OrdersFilteredQuantityCard::sizeHint() const {
    QFont font = this->font();
    font.setBold(true);
    font.setPointSize(m_pointSize);
    return QSize(200, QFontMetrics(this->font()).height() + QFontMetrics(font).height() + 32);
}

void OrdersFilteredQuantityCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the widget,
    // so it is neither blurred nor cut at the edges.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(path, m_background);
    painter.setPen(QPen(m_border, 1));
    painter.drawPath(path);
    const QRect inner = rect().adjusted(12, 10, -12, -10);
    painter.setPen(m_text);
    painter.setFont(font());
    const QFontMetrics titleMetrics(font());
    // A title that is too long is elided, whereas the value is shrunk instead, since an amount
    // with missing digits would mislead.
    painter.drawText(QRect(inner.left(), inner.top(), inner.width(), titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(m_title, Qt::ElideRight, inner.width()));
    QFont valueFont = font();
    valueFont.setBold(true);
    // The fitted size is worked out at each paint, so the value follows a change of card width
    // without a resize handler.
    valueFont.setPointSize(fittedPointSize());
    painter.setFont(valueFont);
    painter.drawText(inner.adjusted(0, titleMetrics.height(), 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_value);
}

// ---- the page ----------------------------------------------------------------

OrdersFilteredQuantityScreen::OrdersFilteredQuantityScreen(OrdersFilteredQuantityArgs args, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("ordersFilteredQuantityScreen"));
    // From here on these two members hold the period being shown. The dates in m_args are only the
    // starting values and are not read again.
    std::tie(m_start, m_end) = ordersFilteredQuantityOrdered(m_args.start, m_args.end);
    // Must exist before buildUi(), which binds the search field to it.
    m_search = new TextController(this);
    buildUi();
    // Connected only after buildUi(), because renderList() needs the model and the list stack
    // created there.
    connect(m_search, &TextController::textChanged, this, [this] { renderList(); });
    renderFigures();
    // The first load waits for the event loop. Its path without a request emits loadFinished()
    // before any suspension, so a direct call would fire the signal inside the constructor, before
    // a caller could connect. With the page as context, the timer does nothing if the page is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { spawn(loadQuantities()); });
}

OrdersFilteredQuantityScreen::~OrdersFilteredQuantityScreen() = default;

// Creates every widget once; later changes only rewrite texts, switch stack pages or move panels.
// The summary, cards and action bar are only created here, and applyLayout() at the end puts them
// into the grid.
void OrdersFilteredQuantityScreen::buildUi() {
    const bool sale = m_args.mode == OrdersFilteredQuantityMode::sale;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new ScreenTitleBar({.title = sale ? FqTexts::titleSale : FqTexts::titlePurchase,
                                    .objectName = QStringLiteral("ordersFilteredQuantityTitleBar"),
                                    .backToolTip = QStringLiteral("Voltar"),
                                    .backObjectName = QStringLiteral("ordersFilteredQuantityBack")},
                                   this);
    bar->popPageOrCloseOnBack(this);
    m_titleBar = bar;
    col->addWidget(bar);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("ordersFilteredQuantityBody"));
    // The arrangement depends on the width of the body, so its resize events are watched here and
    // handled in eventFilter().
    m_body->installEventFilter(this);
    col->addWidget(m_body, 1);
    auto *bodyCol = new QVBoxLayout(m_body);
    bodyCol->setContentsMargins(kFqMargin, kFqMargin, kFqMargin, kFqMargin);
    bodyCol->setSpacing(10);

    auto *errorRow = new QuarvStatusPage(QuarvStatusPage::State::error,
                                         {.objectName = QStringLiteral("ordersFilteredQuantityFailure"),
                                          .retryObjectName = QStringLiteral("ordersFilteredQuantityRetry"),
                                          .message = FqTexts::loadFailed,
                                          .retryLabel = FqTexts::retry,
                                          .arrangement = QuarvStatusArrangement::row},
                                         m_body);
    m_errorRow = errorRow;
    m_errorLabel = errorRow->messageLabel();
    m_errorLabel->setStyleSheet(QStringLiteral("color: #C62828;"));
    m_retry = errorRow->retryButton();
    // Retrying runs the ordinary load with the current m_start and m_end, so it asks for the
    // period chosen last.
    connect(errorRow, &QuarvStatusPage::retryRequested, this, [this] { spawn(loadQuantities()); });
    m_errorRow->hide();
    bodyCol->addWidget(m_errorRow);

    m_grid = new QGridLayout;
    m_grid->setSpacing(10);
    bodyCol->addLayout(m_grid);
    m_summary = buildSummary();

    m_cards = new QWidget(m_body);
    auto *cardsRow = new QHBoxLayout(m_cards);
    cardsRow->setContentsMargins(0, 0, 0, 0);
    cardsRow->setSpacing(10);
    m_valueCard = new OrdersFilteredQuantityCard(m_cards);
    m_valueCard->setObjectName(QStringLiteral("ordersFilteredQuantityValueCard"));
    m_valueCard->setTitle(sale ? FqTexts::valueSale : FqTexts::valuePurchase);
    cardsRow->addWidget(m_valueCard, 1);
    m_profitCard = new OrdersFilteredQuantityCard(m_cards);
    m_profitCard->setObjectName(QStringLiteral("ordersFilteredQuantityProfitCard"));
    m_profitCard->setTitle(FqTexts::profit);
    cardsRow->addWidget(m_profitCard, 1);
    // When hidden, the profit card gives up its place in the row and the value card takes the full
    // width. renderFigures() still writes to it, so the card must exist either way.
    m_profitCard->setVisible(m_args.showProfit);

    m_actionBar = buildActionBar();

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_searchField = new QLineEdit(m_body);
    m_searchField->setObjectName(QStringLiteral("ordersFilteredQuantitySearch"));
    m_searchField->setPlaceholderText(FqTexts::search);
    m_searchField->setClearButtonEnabled(true);
    m_searchField->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    // The filter reads the text from m_search, not from the field, so setting the controller's
    // text also filters the list.
    TextController::bind(m_searchField, m_search);
    searchRow->addWidget(m_searchField, 1);
    m_menuButton = new QToolButton(m_body);
    m_menuButton->setObjectName(QStringLiteral("ordersFilteredQuantityMenu"));
    m_menuButton->setText(FqTexts::menu);
    m_menuButton->setToolTip(FqTexts::menuToolTip);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_menuButton);
    // Stores the action's number in the entry, so quickAction() can find it by meaning. The label
    // would not do as a key, because the sort entry changes its text.
    auto addEntry = [this](const QString &text, OrdersFilteredQuantityAction action) {
        QAction *entry = m_menu->addAction(text);
        entry->setData(static_cast<int>(action));
        connect(entry, &QAction::triggered, this, [this, action] { spawn(executeQuickAction(action)); });
        m_menuActions.append(entry);
    };
    addEntry(FqTexts::filterPeriod, OrdersFilteredQuantityAction::selecionarPeriodo);
    // This label depends on the current sort, and renderSortFaces() rewrites it at each change.
    addEntry(ordersFilteredQuantityToggleLabel(m_sort), OrdersFilteredQuantityAction::alternarOrdenacao);
    m_menu->addSeparator();
    addEntry(FqTexts::today, OrdersFilteredQuantityAction::periodoHoje);
    addEntry(FqTexts::week, OrdersFilteredQuantityAction::periodoSemana);
    addEntry(FqTexts::month, OrdersFilteredQuantityAction::periodoMes);
    m_menuButton->setMenu(m_menu);
    searchRow->addWidget(m_menuButton);
    bodyCol->addLayout(searchRow);

    // The progress page has to be added first: renderList() selects it by index 0, while the list
    // and the empty label are selected by pointer.
    m_listStack = new QStackedWidget(m_body);
    auto *progressBox = new QWidget(m_listStack);
    auto *progressCol = new QVBoxLayout(progressBox);
    m_progress = new QuarvProgressRing(32, {}, progressBox);
    m_progress->setObjectName(QStringLiteral("ordersFilteredQuantityProgress"));
    progressCol->addWidget(m_progress, 0, Qt::AlignCenter);
    m_listStack->addWidget(progressBox);
    m_model = new OrdersFilteredQuantityListModel(this);
    m_list = new QListView(m_listStack);
    m_list->setObjectName(QStringLiteral("ordersFilteredQuantityList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new OrdersFilteredQuantityDelegate(m_list));
    // Lets the view measure one item instead of all of them. It holds only as long as the delegate
    // returns a constant height.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listStack->addWidget(m_list);
    m_empty = new QLabel(m_listStack);
    m_empty->setObjectName(QStringLiteral("ordersFilteredQuantityEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_listStack->addWidget(m_empty);
    bodyCol->addWidget(m_listStack, 1);

    // Both calls belong at the end: the first needs the sort button and the menu entries, the
    // second the summary, cards, action bar and menu button. The width used here is provisional,
    // and the resize of the body runs applyLayout() again.
    renderSortFaces();
    applyLayout();
}

// Builds the panel with empty labels; renderFigures() fills them, so no figure is formatted in two
// places.
QWidget *OrdersFilteredQuantityScreen::buildSummary() {
    auto *panel = new QFrame(m_body);
    panel->setObjectName(QStringLiteral("ordersFilteredQuantitySummary"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(4);
    auto *title = new QLabel(FqTexts::summaryTitle, panel);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    title->setFont(titleFont);
    col->addWidget(title);
    col->addWidget(new QLabel(FqTexts::interval, panel));
    m_periodLabel = new QLabel(panel);
    m_periodLabel->setObjectName(QStringLiteral("ordersFilteredQuantityPeriod"));
    m_periodLabel->setWordWrap(true);
    // Caps the wrapped period text at two lines. With a line spacing of 16 px the limit is 16 * 2
    // + 2 = 34 px.
    m_periodLabel->setMaximumHeight(QFontMetrics(m_periodLabel->font()).lineSpacing() * 2 + 2);
    col->addWidget(m_periodLabel);
    m_weightLabel = new QLabel(panel);
    m_weightLabel->setObjectName(QStringLiteral("ordersFilteredQuantityWeight"));
    QFont bold = m_weightLabel->font();
    bold.setBold(true);
    m_weightLabel->setFont(bold);
    col->addWidget(m_weightLabel);
    m_ordersLabel = new QLabel(panel);
    m_ordersLabel->setObjectName(QStringLiteral("ordersFilteredQuantityOrders"));
    col->addWidget(m_ordersLabel);
    m_matchedLabel = new QLabel(panel);
    m_matchedLabel->setObjectName(QStringLiteral("ordersFilteredQuantityMatched"));
    m_matchedLabel->setWordWrap(true);
    col->addWidget(m_matchedLabel);
    // In the wide form the panel spans two grid rows and can be taller than its text; the stretch
    // keeps the labels together at the top.
    col->addStretch(1);
    return panel;
}

// The controls of the wide form. The narrow form hides this bar and offers its period actions
// through the menu button, along with an entry that toggles the sort.
QWidget *OrdersFilteredQuantityScreen::buildActionBar() {
    auto *bar = new QWidget(m_body);
    bar->setObjectName(QStringLiteral("ordersFilteredQuantityActions"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Makes one button and records it in m_wideButtons, where wideButton() looks it up by its
    // text. The tooltip repeats the label for when the button is too narrow to show it.
    auto addButton = [this, bar, row](const QString &text, auto run) {
        auto *button = new QPushButton(text, bar);
        // The bar gives way before the layout does: a narrow wide layout
        // shortens the labels instead of overflowing the page.
        button->setMinimumWidth(48);
        button->setToolTip(text);
        connect(button, &QPushButton::clicked, this, run);
        row->addWidget(button);
        m_wideButtons.append(button);
        return button;
    };
    QPushButton *filter =
        addButton(FqTexts::filterPeriod, [this] { spawn(pickPeriodStepByStep()); });
    filter->setDefault(true);
    filter->setStyleSheet(QStringLiteral("QPushButton { background: palette(highlight); color: "
                                         "palette(highlighted-text); font-weight: bold; padding: 6px 12px; }"));
    addButton(FqTexts::day, [this] { spawn(applyQuickPeriod(OrdersFilteredQuantityQuickPeriod::today)); });
    addButton(FqTexts::week, [this] { spawn(applyQuickPeriod(OrdersFilteredQuantityQuickPeriod::week)); });
    addButton(FqTexts::month, [this] { spawn(applyQuickPeriod(OrdersFilteredQuantityQuickPeriod::month)); });
    row->addStretch(1);
    m_sortButton = new QToolButton(bar);
    m_sortButton->setObjectName(QStringLiteral("ordersFilteredQuantitySort"));
    m_sortButton->setToolTip(FqTexts::sortToolTip);
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    auto *sortMenu = new QMenu(m_sortButton);
    // Each entry sets its own order directly, unlike the compact menu, whose single entry moves on
    // from the current one.
    for (OrdersFilteredQuantitySort sort : kFqSorts) {
        QAction *entry = sortMenu->addAction(ordersFilteredQuantitySortEntry(sort));
        connect(entry, &QAction::triggered, this, [this, sort] { setSortMode(sort); });
    }
    m_sortButton->setMenu(sortMenu);
    row->addWidget(m_sortButton);
    return bar;
}

// Only reacts to the resize and passes the event on, so the body still handles it itself. The body
// already has its new width at this point.
bool OrdersFilteredQuantityScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_body && event->type() == QEvent::Resize) {
        applyLayout();
    }
    return QWidget::eventFilter(watched, event);
}

// Arranges the panels for the current body width. It is called for each resize step, so it returns
// early when neither the form nor the rounded share has changed.
void OrdersFilteredQuantityScreen::applyLayout() {
    const int width = m_body->width();
    const bool wide = ordersFilteredQuantityIsWide(width);
    const double share = ordersFilteredQuantitySummaryShare(width);
    // The stretch of column 0 doubles as the record of the share last applied. A share of 0.384 is
    // stored as 38, so a width giving 0.381 changes nothing, while 0.386 gives 39 and rearranges.
    // The share is ignored in the narrow form, where the panels span both columns.
    if (m_laidOut && wide == m_wide && (!wide || m_grid->columnStretch(0) == qRound(share * 100))) {
        return;
    }
    m_laidOut = true;
    m_wide = wide;
    // Taking a panel out of the grid neither deletes it nor changes its parent. The action bar in
    // particular must leave here, because the narrow branch does not add it back.
    m_grid->removeWidget(m_summary);
    m_grid->removeWidget(m_cards);
    m_grid->removeWidget(m_actionBar);
    // Clears the shares left by the wide form, which the narrow branch does not set.
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 0);
    if (wide) {
        // The summary fills the left column over both rows, with the cards above the action bar on
        // the right. The two stretches add up to 100, for example 38 and 62.
        m_grid->addWidget(m_summary, 0, 0, 2, 1);
        m_grid->addWidget(m_cards, 0, 1);
        m_grid->addWidget(m_actionBar, 1, 1);
        m_grid->setColumnStretch(0, qRound(share * 100));
        m_grid->setColumnStretch(1, 100 - qRound(share * 100));
    } else {
        m_grid->addWidget(m_summary, 0, 0, 1, 2);
        m_grid->addWidget(m_cards, 1, 0, 1, 2);
    }
    // Exactly one of the two is shown, so changing the period and the order stays possible in both
    // forms.
    m_actionBar->setVisible(wide);
    m_menuButton->setVisible(!wide);
    const int pointSize = wide ? 28 : 24;
    m_valueCard->setValuePointSize(pointSize);
    m_profitCard->setValuePointSize(pointSize);
}

QLabel *OrdersFilteredQuantityScreen::titleLabel() const {
    // The cast is unchecked and relies on buildUi() being where m_titleBar is set, to a
    // ScreenTitleBar.
    return static_cast<ScreenTitleBar *>(m_titleBar)->titleLabel();
}

// Finds an entry by the number stored in it; returns null if the menu has no entry for the action.
QAction *OrdersFilteredQuantityScreen::quickAction(OrdersFilteredQuantityAction action) const {
    for (QAction *entry : m_menuActions) {
        if (entry->data().toInt() == static_cast<int>(action)) {
            return entry;
        }
    }
    return nullptr;
}

// Compares with the button's full text, even where a narrow button cannot show all of it. Returns
// null if nothing matches.
QPushButton *OrdersFilteredQuantityScreen::wideButton(const QString &text) const {
    for (QPushButton *button : m_wideButtons) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Works from the complete rows each time and leaves m_figures alone, so clearing the search brings
// every material back without a new read.
QList<OrdersFilteredQuantityRow> OrdersFilteredQuantityScreen::filteredRows() const {
    return ordersFilteredQuantityVisibleRows(m_figures.rows, m_search->text(), m_sort);
}

// Reads the row through the same roles as the delegate, so it gives the texts as painted, before
// eliding. A row outside the list gives two empty strings.
QStringList OrdersFilteredQuantityScreen::lineTexts(int row) const {
    const QModelIndex index = m_model->index(row);
    return {index.data(Qt::DisplayRole).toString(), index.data(Qt::UserRole).toString()};
}

// m_sort must be set first, since both calls below read it. Nothing is loaded again.
void OrdersFilteredQuantityScreen::setSortMode(OrdersFilteredQuantitySort sort) {
    m_sort = sort;
    renderSortFaces();
    renderList();
}

void OrdersFilteredQuantityScreen::renderSortFaces() {
    m_sortButton->setText(ordersFilteredQuantitySortFace(m_sort));
    if (QAction *toggle = quickAction(OrdersFilteredQuantityAction::alternarOrdenacao)) {
        toggle->setText(ordersFilteredQuantityToggleLabel(m_sort));
    }
}

// Brings the whole page in line with m_figures, m_loading and m_failed, ending with the list. It
// reads only members, so the state has to be set before the call.
void OrdersFilteredQuantityScreen::renderFigures() {
    m_periodLabel->setText(ordersFilteredQuantityDateTimeText(m_start) + QStringLiteral(" -> ") +
                           ordersFilteredQuantityDateTimeText(m_end));
    const QString word = m_args.mode == OrdersFilteredQuantityMode::sale ? FqTexts::sold : FqTexts::bought;
    m_weightLabel->setText(word + QStringLiteral(": ") +
                           ordersFilteredQuantityQuantityText(m_figures.totalWeight) + FqTexts::kg);
    m_ordersLabel->setText(FqTexts::ordersPrefix + QString::number(m_figures.orderCount));
    // Counts all materials of the period, not the visible ones, so the number does not move while
    // the user types in the search field.
    m_matchedLabel->setText(FqTexts::matchedPrefix + QString::number(m_figures.matchedOrders) +
                            FqTexts::materialsPrefix + QString::number(m_figures.rows.size()));
    m_valueCard->setValue(ordersFilteredQuantityMoneyText(m_figures.totalValue));
    m_profitCard->setValue(ordersFilteredQuantityMoneyText(m_figures.approximateProfit));
    // A profit of exactly zero counts as a gain and is shown in green.
    const bool gain = m_figures.approximateProfit >= 0;
    const QColor base = gain ? kFqProfitGreen : kFqProfitRed;
    m_profitCard->setColours(fqAlpha(base, 0.14), fqAlpha(base, 0.45), gain ? kFqProfitGreenText : kFqProfitRedText);
    // A new load does not clear m_failed at its start, so during a retry the failure line stays
    // visible with its button disabled, and it goes only when a load succeeds.
    m_errorRow->setVisible(m_failed);
    m_retry->setEnabled(!m_loading);
    renderList();
}

// Chooses between the progress ring, the empty text and the list, in that order of precedence.
void OrdersFilteredQuantityScreen::renderList() {
    // Rows in the model are left as they are while loading. A search typed meanwhile is not lost:
    // the renderFigures() call that ends the load comes back here and applies it.
    if (m_loading) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    QList<OrdersFilteredQuantityRow> visible = filteredRows();
    if (visible.isEmpty()) {
        // The model is emptied as well, so lineTexts() cannot return rows that the filter has
        // removed.
        m_model->setRows({});
        // A failed first read is no empty period: the failure line says it.
        const bool nothingRead = m_failed && m_figures.rows.isEmpty();
        // The first argument tells a period without materials apart from a search that matches
        // none of them.
        m_empty->setText(nothingRead ? QString()
                                     : ordersFilteredQuantityEmptyText(!m_figures.rows.isEmpty(), m_search->text()));
        m_listStack->setCurrentWidget(m_empty);
        return;
    }
    m_model->setRows(std::move(visible));
    m_listStack->setCurrentWidget(m_list);
}

// Reads the figures for m_start and m_end and shows them. Both reads have to be answered, and the
// load must still be the newest, before m_figures is replaced.
QCoro::Task<> OrdersFilteredQuantityScreen::loadQuantities() {
    // Taken before anything else, so even a load that ends without a request outdates the ones
    // still waiting. If load 1 is waiting when the user picks another period, load 2 raises
    // m_generation to 2; when 1 is answered, 1 != 2 and its figures are dropped.
    const quint64 generation = ++m_generation;
    const OrdersFilteredQuantityUser user =
        ordersFilteredQuantityUserOf(m_args.onlyOwnOrders, m_args.userLogin.value_or(QString()));
    if (user.askNothing || !m_args.controller) {
        // A user limited to own orders whose login is unknown sees nothing
        // rather than everyone's figures.
        m_loading = false;
        m_failed = false;
        m_figures = {};
        renderFigures();
        Q_EMIT loadFinished();
        co_return;
    }
    // Set before rendering, because renderFigures() turns this flag into the progress ring and the
    // disabled retry button.
    m_loading = true;
    renderFigures();
    const QString status = ordersFilteredQuantityStatus(m_args.mode);
    // Both reads start here and run together.
    auto quantitiesTask = m_args.controller->fetchOrderMaterialQuantities(m_start, m_end, status, user.usuario);
    auto summaryTask = m_args.controller->fetchOrdersAppliedSummary(m_start, m_end, status, user.usuario);
    auto waitingQuantities = guarded(this, std::move(quantitiesTask));
    const std::optional<SalesLocalDataSource::OrdersFiguresReading> quantities =
        co_await std::move(waitingQuantities);
    // An empty outer value means the page was destroyed during the wait, so from here on no member
    // may be touched. The other read is already under way and is awaited to its end using locals
    // only.
    if (!quantities) {
        auto rest = co_await std::move(summaryTask);
        Q_UNUSED(rest);
        co_return;  // the page is gone
    }
    auto waitingSummary = guarded(this, std::move(summaryTask));
    const std::optional<SalesLocalDataSource::OrdersFiguresReading> summary = co_await std::move(waitingSummary);
    if (!summary) {
        co_return;  // the page is gone
    }
    // Must come before any member is written. loadFinished() is still emitted, so a listener hears
    // the end of an outdated load too, but not that of a load whose page is gone.
    if (generation != m_generation) {
        // A newer load owns the figures and the loading flag.
        Q_EMIT loadFinished();
        co_return;
    }
    m_loading = false;
    // One unanswered read rejects both, so the shown figures never mix quantities from one load
    // with a summary from another.
    if (!quantities->answered || !summary->answered) {
        // The figures shown stay: an unanswered read is no empty period.
        m_failed = true;
    } else {
        m_failed = false;
        m_figures = ordersFilteredQuantityFiguresOf(quantities->figures, summary->figures, m_args.mode);
    }
    renderFigures();
    Q_EMIT loadFinished();
}

// Replaces the period with one worked out from the current time, then loads it. No member is used
// after the wait, so it needs no check that the page still exists.
QCoro::Task<> OrdersFilteredQuantityScreen::applyQuickPeriod(OrdersFilteredQuantityQuickPeriod period) {
    std::tie(m_start, m_end) = ordersFilteredQuantityQuickRange(period, Clock::current().now());
    auto loading = loadQuantities();
    co_await std::move(loading);
}

// Asks in turn for the start date, start time, end date and end time. The answers stay in locals
// until the last one is given, so stopping at any step leaves the period and the figures as they
// were.
QCoro::Task<> OrdersFilteredQuantityScreen::pickPeriodStepByStep() {
    // Worked out once, so both date pickers offer the same limits even if midnight passes between
    // them.
    const auto [first, last] = ordersFilteredQuantityPickerWindow(Clock::current().now().date());
    auto dateOptions = [](const QString &help) {
        return PtBrDatePickerOptions{help, FqTexts::pickCancel, FqTexts::pickNext};
    };
    auto pickingStartDate = guarded(this, pickDate(this, m_start.date(), first, last,
                                                   dateOptions(FqTexts::pickStartDate)));
    const std::optional<std::optional<QDate>> startDate = co_await std::move(pickingStartDate);
    // Two layers are checked in this order: the outer one is empty when the page is gone, the
    // inner one when the picker gave no date. The later steps follow the same pattern.
    if (!startDate || !*startDate) {
        co_return;
    }
    auto pickingStartTime = guarded(
        this, pickTime(this, QTime(m_start.time().hour(), m_start.time().minute()),
                       PtBrTimePickerOptions{FqTexts::pickStartTime, FqTexts::pickCancel, FqTexts::pickNext}));
    const std::optional<std::optional<QTime>> startTime = co_await std::move(pickingStartTime);
    if (!startTime || !*startTime) {
        co_return;
    }
    auto pickingEndDate = guarded(this, pickDate(this, m_end.date(), first, last,
                                                 dateOptions(FqTexts::pickEndDate)));
    const std::optional<std::optional<QDate>> endDate = co_await std::move(pickingEndDate);
    if (!endDate || !*endDate) {
        co_return;
    }
    // The picker opens with hours and minutes only: an end of 23:59:59 is offered as 23:59.
    auto pickingEndTime = guarded(
        this, pickTime(this, QTime(m_end.time().hour(), m_end.time().minute()),
                       PtBrTimePickerOptions{FqTexts::pickEndTime, FqTexts::pickCancel, FqTexts::pickApply}));
    const std::optional<std::optional<QTime>> endTime = co_await std::move(pickingEndTime);
    if (!endTime || !*endTime) {
        co_return;
    }
    // The double dereferences are valid because each step above has returned if either layer was
    // empty. Both ends are assigned together, with no wait between them, so no load can see half
    // of the new period.
    std::tie(m_start, m_end) = ordersFilteredQuantityPickedRange(**startDate, **startTime, **endDate, **endTime);
    auto loading = loadQuantities();
    co_await std::move(loading);
}

// Runs an entry of the compact menu. The period cases complete only when their load has ended,
// whereas changing the order completes at once.
QCoro::Task<> OrdersFilteredQuantityScreen::executeQuickAction(OrdersFilteredQuantityAction action) {
    switch (action) {
    case OrdersFilteredQuantityAction::selecionarPeriodo: {
        auto picking = pickPeriodStepByStep();
        co_await std::move(picking);
        co_return;
    }
    case OrdersFilteredQuantityAction::alternarOrdenacao:
        setSortMode(ordersFilteredQuantityToggled(m_sort));
        co_return;
    case OrdersFilteredQuantityAction::periodoHoje: {
        auto applying = applyQuickPeriod(OrdersFilteredQuantityQuickPeriod::today);
        co_await std::move(applying);
        co_return;
    }
    case OrdersFilteredQuantityAction::periodoSemana: {
        auto applying = applyQuickPeriod(OrdersFilteredQuantityQuickPeriod::week);
        co_await std::move(applying);
        co_return;
    }
    case OrdersFilteredQuantityAction::periodoMes: {
        auto applying = applyQuickPeriod(OrdersFilteredQuantityQuickPeriod::month);
        co_await std::move(applying);
        co_return;
    }
    }
}

// coroutine guard: not needed, a free-standing function: it touches no widget
// after the wait.
QCoro::Task<> openOrdersFilteredQuantity(QWidget *context, OrdersFilteredQuantityArgs args) {
    // The page is created without a parent and handed to the router, and the pointer is not used
    // after the wait. Whatever value the push yields is ignored.
    auto *page = new OrdersFilteredQuantityScreen(std::move(args));
    auto pushing = Router::pushPageFrom(context, page);
    const std::optional<QVariant> popped = co_await std::move(pushing);
    Q_UNUSED(popped);
}

}  // namespace qv
