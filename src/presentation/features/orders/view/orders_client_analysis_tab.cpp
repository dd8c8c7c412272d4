/*
 * Shows client groups built from the orders of a chosen period and opens a dialog with the
 * materials behind one group. State flows one way: a chip or the range picker changes
 * m_state.period, loadClientAnalysis reads and groups the orders, and render pushes m_state into
 * the widgets, with renderList filtering the rows by the search text into m_visible, which the
 * model reads directly. A click on a row starts showClientDetails, which fetches the group's items
 * in one batch, completes missing ones from order snapshots and hands the summary to buildDetails.
 * The reads are coroutines that can outlive the tab or be overtaken, so each checks that the tab
 * still exists, and loads carry a generation number.
 */
#include "presentation/features/orders/view/orders_client_analysis_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"
#include "utils/access/access_control.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <vector>

namespace qv {

namespace {

using CaTexts = OrdersClientAnalysisTexts;

// Private roles through which the model hands the delegate what has no standard role; data() and
// paint() must agree on them.
constexpr int kClientTabBusyRole = Qt::UserRole + 1;
constexpr int kClientTabCountRole = Qt::UserRole + 2;
// Leaves room for the 28-pixel badge and the 24-pixel pill, both centred vertically in the row.
constexpr int kClientTabRowHeight = 52;
constexpr int kClientTabDialogWidth = 760;
const QColor kClientTabProfitGreen = QColor::fromRgba(0xFF4CAF50);

// Periods are computed from this one clock, so replacing Clock::current() moves the whole tab to
// another date.
QDateTime clientTabNow() { return Clock::current().now(); }

const Logger &clientTabLog() {
    static const Logger logger(QStringLiteral("OrdersClientAnalysisTab"));
    return logger;
}

// A checkable button toggles itself on click, before any handler runs. The mark is only right
// again once render() sets it from the period, so a handler must end in a render even when nothing
// was chosen.
QPushButton *clientTabChip(const QString &text, const QString &name, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setAutoDefault(false);
    return button;
}

// Plain text keeps client names, Pix keys and material names literal; with Qt's automatic
// detection, a value that looks like markup would be rendered as rich text.
QLabel *clientTabLabel(const QString &text, QWidget *parent, const QString &name = {}) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    return label;
}

QLabel *clientTabBold(const QString &text, QWidget *parent, const QString &name = {}) {
    QLabel *label = clientTabLabel(text, parent, name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame *clientTabDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    return line;
}

// Reads the user from the auth state at the moment of the call, so no login is remembered here.
std::optional<UserAccount> clientTabUser() { return AppScope::root().get<AuthController>().state().user; }

// One line of the list: the position badge, the name, the count label and,
// while its items are gathered, a busy arc.
class ClientTabRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height ignores the index, which setUniformItemSizes on the list depends on.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return QSize(option.rect.width(), kClientTabRowHeight);
    }

    // Lays the row out from both ends and gives the name what is left. With a row from 0 to 399
    // and a pill 70 wide, the pill starts at 317 and the badge ends at 39, so the name gets 305 -
    // 39 - 12 = 254 pixels. When busy, the arc starts at 289, the name must end at 281, and 230
    // pixels remain.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AppColors &colors = AppColors::current();
        // The painter is shared with the other rows, so pen, brush, font and render hint are put
        // back by the restore at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(r, QColor(0, 0, 0, 10));
        }
        painter->setPen(QColor(0, 0, 0, 30));
        painter->drawLine(r.left() + 12, r.bottom(), r.right() - 12, r.bottom());

        const QRect badge(r.left() + 12, r.center().y() - 14, 28, 28);
        painter->setPen(Qt::NoPen);
        QColor badgeColor = colors.primary;
        badgeColor.setAlpha(40);
        painter->setBrush(badgeColor);
        painter->drawEllipse(badge);
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(colors.primary);
        painter->drawText(badge, Qt::AlignCenter, QString::number(index.row() + 1));

        const QString pill = QString::number(index.data(kClientTabCountRole).toInt()) + CaTexts::ordersSuffix;
        // Measured with the bold font the painter still holds from the badge; the plain font would
        // give a pill too narrow for its text. The extra 20 pixels are the padding of both sides.
        const QFontMetrics metrics(font);
        const int pillWidth = metrics.horizontalAdvance(pill) + 20;
        const QRect pillRect(r.right() - 12 - pillWidth, r.center().y() - 12, pillWidth, 24);
        painter->setPen(Qt::NoPen);
        QColor pillColor = colors.primary;
        pillColor.setAlpha(24);
        painter->setBrush(pillColor);
        painter->drawRoundedRect(pillRect, 12, 12);
        painter->setPen(colors.primary);
        painter->drawText(pillRect, Qt::AlignCenter, pill);

        int nameRight = pillRect.left() - 12;
        if (index.data(kClientTabBusyRole).toBool()) {
            const QRect ring(pillRect.left() - 28, r.center().y() - 9, 18, 18);
            painter->setPen(QPen(colors.primary, 2));
            painter->setBrush(Qt::NoBrush);
            // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This
            // starts at twelve and runs 270 degrees clockwise to nine, leaving the upper left
            // quarter open. Nothing animates it.
            painter->drawArc(ring, 90 * 16, -270 * 16);
            nameRight = ring.left() - 8;
        }

        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        // The clamp keeps the width from going negative when the list is narrower than badge, pill
        // and arc together.
        const QRect nameRect(badge.right() + 12, r.top(), std::max(0, nameRight - badge.right() - 12), r.height());
        const QString name = QFontMetrics(option.font).elidedText(index.data(Qt::DisplayRole).toString(),
                                                                   Qt::ElideRight, nameRect.width());
        painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft, name);
        painter->restore();
    }
};

}  // namespace

// The visible rows, read straight from the tab.
class OrdersClientAnalysisTab::Model final : public QAbstractListModel {
public:
    // The model keeps a reference and no copy of the rows, so whoever changes m_visible must call
    // reset() at once, before the view asks for data again.
    explicit Model(const OrdersClientAnalysisTab &tab, QObject *parent) : QAbstractListModel(parent), m_tab(tab) {}

    // The list is flat: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_tab.m_visible.size());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_tab.m_visible.size()) {
            return {};
        }
        const ClientAnalysisEntry &entry = m_tab.m_visible.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return entry.name;
        case Qt::ToolTipRole:
            return entry.pixKey.isEmpty() ? entry.name : entry.name + QStringLiteral(" — ") + entry.pixKey;
        case kClientTabCountRole:
            return entry.orderCount;
        case kClientTabBusyRole:
            // Looked up by group key and not by row, so the mark stays with its client when a
            // search or a new load moves the rows.
            return m_tab.m_busyGroups.contains(entry.groupKey);
        default:
            return {};
        }
    }

    // The rows have already been replaced in the tab when this runs; the empty begin and end pair
    // only makes the view drop its old indexes and read again.
    void reset() {
        beginResetModel();
        endResetModel();
    }

    // Repaints for a changed busy mark without a model reset, so the scroll position survives. An
    // empty list is skipped, since index(-1) would be invalid.
    void refreshAll() {
        if (rowCount() > 0) {
            emit dataChanged(index(0), index(rowCount() - 1), {kClientTabBusyRole});
        }
    }

private:
    const OrdersClientAnalysisTab &m_tab;
};

// The period is set before the widgets exist because render() reads it, and render() needs the
// widgets from buildUi(). No orders are read here; the first show does that.
OrdersClientAnalysisTab::OrdersClientAnalysisTab(OrdersController &controller, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_dataSource(std::make_unique<SalesLocalDataSource>()) {
    setObjectName(QStringLiteral("ordersClientAnalysisTab"));
    m_state.period = ordersFlowQuickPeriod(OrdersFilter::today, clientTabNow());
    buildUi();
    render();
}

// Defined here, where the data source is a complete type, as destroying it through the unique_ptr
// requires.
OrdersClientAnalysisTab::~OrdersClientAnalysisTab() = default;

// Runs once, from the constructor, and creates the widgets that render() and renderList() use
// without null checks. Visibility is left to those two.
void OrdersClientAnalysisTab::buildUi() {
    const QColor primary = AppColors::current().primary;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    // The period chips, the fixed "Somente compras" chip and "Limpar".
    auto *controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("ordersClientControls"));
    auto *row = new QuarvFlowLayout(8, controls);
    row->setContentsMargins(0, 0, 0, 0);
    m_all = clientTabChip(OrdersFlowTexts::filterAll, QStringLiteral("ordersClientAll"), controls);
    m_today = clientTabChip(OrdersFlowTexts::filterToday, QStringLiteral("ordersClientToday"), controls);
    m_month = clientTabChip(OrdersFlowTexts::filterMonth, QStringLiteral("ordersClientMonth"), controls);
    m_period = clientTabChip(OrdersFlowTexts::filterPeriod, QStringLiteral("ordersClientPeriod"), controls);
    for (QPushButton *chip : {m_all, m_today, m_month, m_period}) {
        row->addWidget(chip);
    }
    // The chip handlers only spawn a coroutine and return. The tab is the context object, so the
    // connection ends with it.
    connect(m_all, &QPushButton::clicked, this, [this] { spawn(chooseQuick(OrdersFilter::all)); });
    connect(m_today, &QPushButton::clicked, this, [this] { spawn(chooseQuick(OrdersFilter::today)); });
    connect(m_month, &QPushButton::clicked, this, [this] { spawn(chooseQuick(OrdersFilter::month)); });
    connect(m_period, &QPushButton::clicked, this, [this] { spawn(choosePeriod()); });

    auto *onlyPurchases = new QLabel(CaTexts::onlyPurchases, controls);
    onlyPurchases->setObjectName(QStringLiteral("ordersClientOnlyPurchases"));
    onlyPurchases->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid %1; border-radius: 12px; padding: 3px 10px; }").arg(primary.name()));
    row->addWidget(onlyPurchases);

    m_clear = new QPushButton(CaTexts::clear, controls);
    m_clear->setObjectName(QStringLiteral("ordersClientClear"));
    m_clear->setAutoDefault(false);
    m_clear->setFlat(true);
    row->addWidget(m_clear);
    connect(m_clear, &QPushButton::clicked, this, [this] { spawn(clearFilters()); });
    column->addWidget(controls);

    // The search, the count of orders read and "Atualizar".
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(12);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("ordersClientSearch"));
    m_search->setPlaceholderText(CaTexts::searchHint);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, primary), QLineEdit::LeadingPosition);
    // Typing filters the rows already held and starts no read. The handler uses the model, the
    // list and the empty note, which are created further down, so the text must not be set before
    // they exist.
    connect(m_search, &QLineEdit::textChanged, this, [this] { renderList(); });
    searchRow->addWidget(m_search, 1);
    m_ordersRead = clientTabLabel(QString(), this, QStringLiteral("ordersClientOrdersRead"));
    m_ordersRead->setWordWrap(false);
    searchRow->addWidget(m_ordersRead);
    m_refresh = new QPushButton(QuarvIcon(QuarvGlyph::refresh).toQIcon(18, primary), CaTexts::refresh, this);
    m_refresh->setObjectName(QStringLiteral("ordersClientRefresh"));
    m_refresh->setAutoDefault(false);
    connect(m_refresh, &QPushButton::clicked, this, [this] { spawn(loadClientAnalysis()); });
    searchRow->addWidget(m_refresh);
    column->addLayout(searchRow);

    // The failure of the newest load, and the note of an answer at its limit.
    auto *failure = new QuarvStatusPage(QuarvStatusPage::State::error,
                                        {.objectName = QStringLiteral("ordersClientFailure"),
                                         .retryObjectName = QStringLiteral("ordersClientRetry"),
                                         .message = CaTexts::loadFailed,
                                         .retryLabel = CaTexts::retry,
                                         .messageColor = AppColors::current().error,
                                         .buttonsAutoDefault = false,
                                         .arrangement = QuarvStatusArrangement::row},
                                        this);
    // A retry is the ordinary load for the period now chosen, which may differ from the one that
    // failed.
    connect(failure, &QuarvStatusPage::retryRequested, this, [this] { spawn(loadClientAnalysis()); });
    m_failure = failure;
    column->addWidget(m_failure);

    m_limit = clientTabLabel(CaTexts::limitReached, this, QStringLiteral("ordersClientLimit"));
    column->addWidget(m_limit);

    m_model = new Model(*this, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("ordersClientList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ClientTabRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The row is checked against the current rows, and the entry is passed by value: m_visible
        // can be replaced by a search or a load while the details are still being fetched.
        if (index.isValid() && index.row() < m_visible.size()) {
            spawn(showClientDetails(m_visible.at(index.row())));
        }
    });
    column->addWidget(m_list, 1);

    m_empty = clientTabLabel(CaTexts::empty, this, QStringLiteral("ordersClientEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty);
    column->addStretch(0);
}

// Changes the period and the chips only. The rows shown still belong to the earlier period until
// the caller runs a load.
void OrdersClientAnalysisTab::setQuickFilter(OrdersFilter filter) {
    m_state.period = ordersFlowQuickPeriod(filter, clientTabNow(), m_state.period);
    render();
}

// coroutine guard: the tab is held by a QPointer across the two calendars and
// nothing of it is touched once it is gone.
QCoro::Task<> OrdersClientAnalysisTab::pickCustomRange() {
    const QPointer<OrdersClientAnalysisTab> self(this);
    const OrdersFlowPickerWindow window = ordersFlowPickerWindow(m_state.period, clientTabNow());
    PtBrDateRangePickerOptions options;
    options.start = PtBrDatePickerOptions{OrdersFlowTexts::pickStartHelp, OrdersFlowTexts::pickCancel,
                                          OrdersFlowTexts::pickNext};
    options.end = PtBrDatePickerOptions{OrdersFlowTexts::pickEndHelp, OrdersFlowTexts::pickCancel,
                                        OrdersFlowTexts::pickApply};
    auto picking = pickDateRange(this, window.initialStart, window.initialEnd, window.first, window.last, options);
    const std::optional<PickedDateRange> range = co_await std::move(picking);
    // A cancelled picker and a vanished tab both end here with the period unchanged; the caller
    // tells them apart with its own pointer.
    if (!self || !range) {
        co_return;
    }
    // Both chosen days count in full: picking the 3rd to the 5th gives a start at 00:00 on the 3rd
    // and an end at the close of the 5th.
    m_state.period = OrdersFlowPeriod{OrdersFilter::customRange, QDateTime(range->start, QTime(0, 0)),
                                      ordersFlowEndOfDay(range->end)};
    render();
}

// coroutine guard: the answer goes through guarded(); a newer load's
// generation drops it.
QCoro::Task<> OrdersClientAnalysisTab::loadClientAnalysis() {
    // The number identifies this load. If load 5 is waiting when a chip starts load 6, the answer
    // to 5 finds m_generation at 6 and is dropped, whichever arrives first.
    const quint64 generation = ++m_generation;
    // The range is taken before the first await, so a later change of period cannot alter a read
    // under way. Only the dates are passed on; the times of day are not.
    const auto [from, to] = ordersFlowLoadRange(m_state.period, clientTabNow());
    m_state.loading = true;
    render();

    // Two levels of failure: an empty optional from guarded() means the tab is gone, while a held
    // answer with answered false means the read itself gave no result.
    std::optional<SalesLocalDataSource::OrdersByPaymentRange> answer;
    try {
        auto reading = m_dataSource->fetchOrdersByPaymentRangeAnswer(from.date(), to.date());
        answer = co_await guarded(this, std::move(reading));
        if (!answer) {
            co_return;  // the tab is gone
        }
    } catch (...) {
        // A read that throws is logged and replaced by a default answer, so it still passes the
        // generation check below and a failure of an overtaken load cannot disturb the newer one.
        const QString error = describeException(std::current_exception());
        clientTabLog().warning(QStringLiteral("Análise de clientes: falha ao carregar o período: ") + error, error);
        answer = SalesLocalDataSource::OrdersByPaymentRange{};
    }
    // Must come before any change to m_state. An overtaken load also leaves loading set, because
    // the newer load is still running and will clear it.
    if (generation != m_generation) {
        ++m_droppedAnswers;  // a newer load answers for the tab
        co_return;
    }
    m_state.loading = false;
    if (!answer->answered) {
        m_state.failed = true;  // the groups shown stay
        render();
        co_return;
    }
    ClientAnalysisGrouping grouping = clientAnalysisGroup(answer->orders);
    m_state.failed = false;
    // An answer of exactly the limit counts as reached, since its size cannot tell whether more
    // orders existed.
    m_state.limitReached = answer->orders.size() >= kClientAnalysisOrderLimit;
    m_state.ordersRead = grouping.ordersRead;
    // Rows, orders and Pix keys are replaced together, without an await between them, because a
    // row's group key is used to look up the other two.
    m_state.rows = std::move(grouping.rows);
    m_state.groupOrders = std::move(grouping.groupOrders);
    m_state.groupPix = std::move(grouping.groupPix);
    // These keys were gathered by detail dialogs for the previous groups and are seeded again when
    // a dialog opens. The item cache is not cleared here and carries over between loads.
    m_state.orderPix.clear();
    render();
}

QCoro::Task<> OrdersClientAnalysisTab::chooseQuick(OrdersFilter filter) {
    // The filter goes first: the load takes its range from m_state.period as soon as it is called.
    setQuickFilter(filter);
    auto loading = loadClientAnalysis();
    co_await std::move(loading);
}

QCoro::Task<> OrdersClientAnalysisTab::choosePeriod() {
    const QPointer<OrdersClientAnalysisTab> self(this);
    auto picking = pickCustomRange();
    co_await std::move(picking);
    // The picker coroutine also returns normally when the tab has gone, so this has to be checked
    // before a member is used. A cancelled pick goes on to reload the unchanged period, whose
    // render puts the chip marks right.
    if (!self) {
        co_return;
    }
    auto loading = loadClientAnalysis();
    co_await std::move(loading);
}

QCoro::Task<> OrdersClientAnalysisTab::clearFilters() {
    // Clearing a non-empty search runs renderList() at once on the old rows; the new period and
    // its load follow.
    m_search->clear();
    setQuickFilter(OrdersFilter::today);
    auto loading = loadClientAnalysis();
    co_await std::move(loading);
}

// coroutine guard: every read goes through guarded(); the group's busy mark is
// dropped only while the tab lives.
QCoro::Task<> OrdersClientAnalysisTab::showClientDetails(ClientAnalysisEntry entry) {
    // Blocks a second click on the same client only; another client's details can be gathered
    // meanwhile.
    if (m_busyGroups.contains(entry.groupKey)) {
        co_return;  // its dialog is on the way
    }
    // Asked once, before the awaits, so the total and the lines of one dialog agree on whether
    // profit is shown.
    const bool showProfit = accessControlProvider().canViewOrderProfit(clientTabUser());
    // A copy, so a load finishing during the awaits cannot change the list under this dialog. A
    // group no longer in the state gives an empty list, and the click ends before any busy mark is
    // set.
    const QStringList orders = m_state.groupOrders.value(entry.groupKey);
    if (orders.isEmpty()) {
        co_return;
    }
    m_busyGroups.insert(entry.groupKey);
    m_model->refreshAll();
    // Has to precede the snapshots, which merge each order's header into the key already stored
    // for it.
    clientAnalysisSeedPix(m_state.orderPix, orders, m_state.groupPix.value(entry.groupKey));

    // The batch read and the material summary go by this list, whereas the order count in the
    // dialog uses the full one.
    const QStringList distinct = clientAnalysisDistinctOrders(orders);
    auto batching = m_controller->fetchOrderItemsBatch(distinct);
    const std::optional<QMap<QString, QList<QJsonObject>>> batch = co_await guarded(this, std::move(batching));
    if (!batch) {
        co_return;  // the tab is gone
    }
    // Only orders with items enter the cache, so an empty answer cannot overwrite items found
    // earlier.
    for (auto it = batch->constBegin(); it != batch->constEnd(); ++it) {
        if (!it.value().isEmpty()) {
            m_itemsCache.insert(it.key(), it.value());
        }
    }
    // Needed besides guarded(): gatherSnapshots() returns nothing, so its caller cannot learn from
    // it that the tab has gone.
    const QPointer<OrdersClientAnalysisTab> self(this);
    auto completing = gatherSnapshots(clientAnalysisOrdersToComplete(orders, *batch, m_itemsCache));
    co_await std::move(completing);
    if (!self) {
        co_return;
    }
    // The mark covers the gathering and not the dialog, so it is dropped before the dialog opens.
    m_busyGroups.remove(entry.groupKey);
    m_model->refreshAll();

    QList<QList<QJsonObject>> items;
    for (const QString &order : distinct) {
        items.append(clientAnalysisItemsOf(order, *batch, m_itemsCache));
    }
    const ClientMaterialSummary summary = clientAnalysisMaterials(items);

    // Built only after the snapshots are in, because it reads the Pix keys they may have added to
    // m_state.
    QWidget *details = buildDetails(entry, orders, summary, showProfit);
    auto *scroll = new QuarvFitScrollArea;
    scroll->setFitToContent(false);
    // The widths hang together: of the dialog's 760 pixels the content takes 700 and the scroll
    // area at least 712, which leaves 12 beside the content.
    details->setFixedWidth(kClientTabDialogWidth - 60);
    scroll->setContent(details);
    scroll->setMinimumWidth(kClientTabDialogWidth - 48);
    auto showing = showQuarvFormDialog(
        this,
        {.type = QuarvDialogType::info,
         .title = entry.name,
         .content = scroll,
         .maxWidth = kClientTabDialogWidth,
         .maxHeightFactor = 0.86},
        {.objectName = QStringLiteral("ordersClientDetailsDialog"),
         .buttons = {{.kind = QuarvEndingButton::Kind::primary, .label = CaTexts::close}},
         .route = {.barrierDismissible = false}});
    co_await std::move(showing);
}

// coroutine guard: the reads go through guarded(); nothing of the tab is
// touched once it is gone.
QCoro::Task<> OrdersClientAnalysisTab::gatherSnapshots(QStringList orders) {
    const QPointer<OrdersClientAnalysisTab> self(this);
    // Limits how many reads run at once. With a chunk of 4, for example, 10 orders would go as 4,
    // 4 and 2.
    for (qsizetype first = 0; first < orders.size(); first += kClientAnalysisSnapshotChunk) {
        const QStringList chunk = orders.mid(first, kClientAnalysisSnapshotChunk);
        // The chunk's reads start together; the next chunk waits for all.
        std::vector<QCoro::Task<std::optional<std::optional<QJsonObject>>>> reads;
        for (const QString &order : chunk) {
            // QCoro tasks start when called, so filling the vector already sets the reads going;
            // the loop after it only collects them.
            auto reading = m_controller->fetchOrderSnapshot(order);
            reads.push_back(guarded(this, std::move(reading)));
        }
        QList<std::optional<QJsonObject>> answers;
        bool gone = false;
        for (auto &read : reads) {
            // The outer optional is empty when the tab is gone, the inner one when the order's
            // snapshot could not be read.
            const std::optional<std::optional<QJsonObject>> answer = co_await std::move(read);
            if (!answer) {
                // Goes on instead of returning, so the chunk's remaining reads are awaited before
                // their tasks are destroyed.
                gone = true;
                continue;
            }
            answers.append(*answer);
        }
        // Also protects the pairing below: a skipped answer would shift the list, and
        // answers.at(i) would no longer belong to chunk.at(i).
        if (gone || !self) {
            co_return;
        }
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            const std::optional<QJsonObject> &snapshot = answers.at(i);
            if (!snapshot) {
                continue;  // a failed read leaves the order without items
            }
            const QString &order = chunk.at(i);
            const QJsonValue header = snapshot->value(QStringLiteral("header"));
            if (header.isObject()) {
                // The header is merged into the key known so far, so the value seeded from the
                // group is taken into account. Without a header object the seeded value stays as
                // it is.
                m_state.orderPix.insert(order,
                                        clientAnalysisPixWithHeader(m_state.orderPix.value(order), header.toObject()));
            }
            const QJsonValue list = snapshot->value(QStringLiteral("items"));
            if (list.isArray()) {
                QList<QJsonObject> items;
                for (const QJsonValue &item : list.toArray()) {
                    if (item.isObject()) {
                        items.append(item.toObject());
                    }
                }
                // The same rule as for the batch: an empty list is not cached.
                if (!items.isEmpty()) {
                    m_itemsCache.insert(order, std::move(items));
                }
            }
        }
    }
}

// Returns a widget without a parent, which the caller must place in the dialog. It starts no
// reads; apart from its arguments it uses only the Pix keys in m_state.
QWidget *OrdersClientAnalysisTab::buildDetails(const ClientAnalysisEntry &entry, const QStringList &orders,
                                               const ClientMaterialSummary &summary, bool showProfit) const {
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("ordersClientDetails"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(clientTabLabel(
        CaTexts::pixPrefix + clientAnalysisShownPix(entry, orders, m_state.orderPix), body));
    if (clientAnalysisIsUnknownName(entry.name)) {
        // When the group has no usable name, the first name on record stands in for it; one made
        // only of spaces trims to empty and the unknown-name text is shown instead.
        const QString first = entry.firstName.trimmed();
        column->addWidget(
            clientTabLabel(CaTexts::supplierPrefix + (first.isEmpty() ? CaTexts::unknownName : first), body));
    }
    column->addWidget(clientTabLabel(CaTexts::ordersInFilter + QString::number(orders.size()), body));
    column->addWidget(clientTabLabel(CaTexts::materialsCount + QString::number(summary.rows.size()), body));
    column->addWidget(clientTabBold(
        CaTexts::totalQuantity + clientAnalysisQuantityText(summary.quantity) + CaTexts::kg, body));
    // Money stays in whole cents until it is formatted here, as in the lines below.
    column->addWidget(clientTabBold(CaTexts::totalValue + clientAnalysisMoneyText(summary.totalCents), body));
    // Profit appears in two places, here and in each material's line, and both must test
    // showProfit.
    if (showProfit) {
        column->addWidget(clientTabBold(CaTexts::totalProfit + clientAnalysisMoneyText(summary.profitCents), body,
                                        QStringLiteral("ordersClientTotalProfit")));
    }
    column->addWidget(clientTabDivider(body));

    // The heading lines and totals above remain; only the material rows give way to the note.
    if (summary.rows.isEmpty()) {
        column->addWidget(clientTabLabel(CaTexts::noItems, body, QStringLiteral("ordersClientNoItems")));
        return body;
    }
    for (qsizetype i = 0; i < summary.rows.size(); ++i) {
        const ClientMaterialRow &row = summary.rows.at(i);
        // Dividers go between materials only: three rows get two, besides the one under the
        // totals.
        if (i > 0) {
            column->addWidget(clientTabDivider(body));
        }
        auto *line = new QWidget(body);
        line->setObjectName(QStringLiteral("ordersClientMaterial"));
        auto *lineRow = new QHBoxLayout(line);
        lineRow->setContentsMargins(0, 4, 0, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(clientTabLabel(row.material, line));
        texts->addWidget(
            clientTabLabel(CaTexts::quantityPrefix + clientAnalysisQuantityText(row.quantity) + CaTexts::kg, line));
        if (showProfit) {
            auto *profitRow = new QHBoxLayout;
            profitRow->setSpacing(4);
            auto *dot = new QLabel(QStringLiteral("●"), line);
            setTextColor(dot, kClientTabProfitGreen);
            QFont small = dot->font();
            // Scales with the label's own font: 10 points become 6.
            small.setPointSizeF(small.pointSizeF() * 0.6);
            dot->setFont(small);
            auto *arrow = new QLabel(QStringLiteral("↑"), line);
            setTextColor(arrow, kClientTabProfitGreen);
            QLabel *profit = clientTabLabel(CaTexts::profitPrefix + clientAnalysisMoneyText(row.profitCents), line,
                                            QStringLiteral("ordersClientMaterialProfit"));
            setTextColor(profit, kClientTabProfitGreen);
            profitRow->addWidget(dot);
            profitRow->addWidget(arrow);
            profitRow->addWidget(profit, 1);
            texts->addLayout(profitRow);
        }
        lineRow->addLayout(texts, 1);
        // With no stretch the amount keeps its natural width, and the texts on the left take the
        // rest.
        lineRow->addWidget(clientTabBold(clientAnalysisMoneyText(row.totalCents), line), 0, Qt::AlignVCenter);
        column->addWidget(line);
    }
    return body;
}

void OrdersClientAnalysisTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Later shows keep the chosen period, the rows and the search as they were left.
    if (m_shownOnce) {
        return;
    }
    m_shownOnce = true;
    // Set again because the constructor may have run on an earlier day: a tab built at 23:50 and
    // first shown at 00:10 must open on the new date.
    m_state.period = ordersFlowQuickPeriod(OrdersFilter::today, clientTabNow());
    render();
    spawn(loadClientAnalysis());
}

// Derives the widgets from m_state alone, so it can be called after any change and as often as
// needed. setChecked() does not emit clicked, so marking the chips here starts no load.
void OrdersClientAnalysisTab::render() {
    const OrdersFlowPeriod &chosen = m_state.period;
    m_all->setChecked(chosen.filter == OrdersFilter::all);
    m_today->setChecked(chosen.filter == OrdersFilter::today);
    m_month->setChecked(chosen.filter == OrdersFilter::month);
    m_period->setChecked(chosen.filter == OrdersFilter::customRange);
    m_period->setText(ordersFlowPeriodChipText(chosen));
    // Only the refresh button is locked during a load. The chips stay usable, which is why loads
    // can overlap and need the generation check.
    m_refresh->setEnabled(!m_state.loading);
    m_ordersRead->setText(clientAnalysisOrdersReadText(m_state.ordersRead));
    // The failed flag is kept until a load succeeds, so during a retry the message is hidden by
    // the loading test and returns if the retry fails too.
    m_failure->setVisible(m_state.failed && !m_state.loading);
    m_limit->setVisible(m_state.limitReached && !m_state.loading);
    renderList();
}

void OrdersClientAnalysisTab::renderList() {
    // The rows are replaced first and the model is reset straight after; an event loop turn
    // between the two would let the view use indexes of the old list.
    m_visible = clientAnalysisVisibleRows(m_state.rows, m_search->text());
    m_model->reset();
    m_list->setVisible(!m_state.loading && !m_visible.isEmpty());
    // After a failed load with no rows only the failure message shows, since an empty list then
    // says nothing about the period. If older rows are held, they stay visible beneath the
    // message.
    m_empty->setVisible(!m_state.loading && !m_state.failed && m_visible.isEmpty());
}

}  // namespace qv
