/*
 * Shows the orders screen as a view over a shared OrdersController. Buttons, search and scrolling
 * write filters into the controller and start loads there; its changed signal comes back through
 * onStateChanged() to render(), which sets the widgets from the state. The marking mode and the
 * marked numbers live in the screen itself, so the methods that change them call render()
 * directly. Opening, exporting and the row menu leave through the callbacks in m_args.actions,
 * which get a snapshot from context(). Coroutines that touch the screen after a wait check a
 * QPointer first, since it may be gone by then.
 */
#include "presentation/features/orders/view/orders_screen.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/state/orders_user_rules.h"
#include "presentation/features/orders/view/orders_client_analysis_tab.h"
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/features/orders/view/orders_filtered_quantity_screen.h"
#include "presentation/features/orders/widgets/orders_filtered_pdf_export.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/input/long_press_gesture.h"
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/features/orders/widgets/orders_list_model.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/quarv_status_page.h"
#include "utils/access/access_control.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

using Texts = OrdersScreenTexts;

namespace {

// The list, able to lay out rows it was just given before they are measured.
class OrdersListView : public QListView {
public:
    using QListView::QListView;
    // executeDelayedItemsLayout() is protected in Qt; this opens it to maybeLoadMore(), which must
    // know the scroll range of rows set a moment before.
    void layOutPendingRows() { executeDelayedItemsLayout(); }
};

// Used for the count, where thousands are grouped the Brazilian way: 12345 reads 12.345.
QLocale ordersBrazil() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

QString ordersDayText(const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

// What makes one result of the list: its period, type and search.
QString resultKeyOf(const OrdersState &state) {
    // A missing bound becomes an empty field, so a range open at one end gets another key than a
    // closed one.
    const auto when = [](const std::optional<QDateTime> &at) {
        return at ? at->toString(Qt::ISODateWithMs) : QString();
    };
    // The search goes last on purpose: the fields before it are numbers and ISO times, which hold
    // no bar, so a bar typed by the user cannot make two different results share a key. Trimming
    // it means that a blank at the end is not a new result, and render() then leaves the scroll
    // position alone.
    return QString::number(static_cast<int>(state.filter)) + u'|' +
           QString::number(static_cast<int>(state.transactionFilter)) + u'|' + when(state.startDateRange) + u'|' +
           when(state.endDateRange) + u'|' + state.query.trimmed();
}

// Nothing is kept between calls: every render, snapshot and check of a right reads the user of
// that moment, so a change of login takes effect at the next one.
std::optional<UserAccount> ordersCurrentUser() { return AppScope::root().get<AuthController>().state().user; }

QPushButton *ordersToggleButton(const QString &text, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setCheckable(true);
    // With autoDefault on, Enter pressed inside a dialog could press this button.
    button->setAutoDefault(false);
    return button;
}

// A page shown for what this version does not have yet.
void ordersShowNotAvailable(QWidget *parent, const QString &title) {
    auto *dialog = new QDialog(parent);
    // open() below returns at once and nobody keeps the pointer, so the dialog has to delete
    // itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new FeatureUnavailablePage(title, false, dialog));
    auto *close = new QPushButton(QStringLiteral("Fechar"), dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog->resize(480, 320);
    dialog->open();
}

}  // namespace

// Brings two spellings of a number to one key, so an order is not marked twice: " 123.0 " and
// "123" both give "123". Only a whole number followed by exactly ".0" is shortened; "12.00",
// "12.5" and "A1.0" come back merely trimmed.
QString OrdersScreen::markKey(const QString &orderNumber) {
    const QString trimmed = orderNumber.trimmed();
    static const QRegularExpression digitsPointZero(QStringLiteral("^(\\d+)\\.0$"));
    const QRegularExpressionMatch match = digitsPointZero.match(trimmed);
    return match.hasMatch() ? match.captured(1) : trimmed;
}

// ---- widgets of the screen ------------------------------------------------------

struct OrdersScreen::Ui {
    // The bare pointers (root, tabs, searchPause) are made once as children of the screen and last
    // as long as it does. The widgets of the tab pages sit in QPointers because rebuildTabs()
    // deletes the pages, after which the guards read null instead of dangling.
    QVBoxLayout *root = nullptr;
    QTabBar *tabs = nullptr;
    QPointer<TabIndexedStackBody> body;
    // The flow tab follows the list's orders at every change of the state.
    QPointer<OrdersFlowDashboardTab> flowTab;
    QPointer<QWidget> banner;
    QPointer<QLabel> bannerText;
    QPointer<QPushButton> bannerExit;
    QPointer<QPushButton> bannerClear;
    QPointer<QPushButton> bannerPdf;

    // The list tab (rebuilt with the tab bodies).
    QPointer<QWidget> listPage;
    QPointer<QLabel> markingHint;
    QPointer<QLineEdit> search;
    QList<QPointer<QPushButton>> periodButtons;
    QList<QPointer<QPushButton>> typeButtons;
    QPointer<QLabel> countText;
    QPointer<QLabel> periodText;
    QPointer<QPushButton> markButton;
    QPointer<QPushButton> filtersButton;   // compact windows: the filters in a menu
    // Filled anew by buildListControls(). The search, the count, the marking button and the
    // exports are not among them and stay in view on a compact window, where filtersButton stands
    // in for the rest.
    QList<QPointer<QWidget>> desktopOnly;  // the filter controls of wide windows
    QPointer<QWidget> headerStrip;
    QPointer<QPushButton> exportPdf;
    QPointer<QPushButton> exportFiscal;
    QPointer<QStackedWidget> area;
    QPointer<QLabel> loadingText;
    QPointer<QProgressBar> loadingBar;
    QPointer<QWidget> loadingPage;
    QPointer<QWidget> emptyPage;
    QPointer<QWidget> failurePage;
    QPointer<QWidget> listCard;
    QPointer<QListView> list;
    QPointer<OrdersListModel> model;
    QPointer<QLabel> footerSpinner;
    QPointer<QWidget> footerFailure;

    QTimer *searchPause = nullptr;
    // The filters of the rows last put in the list: another set is a new
    // result, which starts at its newest row.
    QString resultKey;
};

// The order matters: the controller and Ui exist before buildUi(), which uses both, and the
// changed signal is connected only after it, so that onStateChanged() finds the widgets in place.
OrdersScreen::OrdersScreen(AppScope &scope, OrdersScreenArgs args, QWidget *parent)
    : QWidget(parent), TabResetOnActivateMixin(this), m_controller(scope.share<OrdersController>()),
      m_args(std::move(args)), m_ui(std::make_unique<Ui>()) {
    setObjectName(QStringLiteral("ordersScreen"));
    m_ui->searchPause = new QTimer(this);
    m_ui->searchPause->setSingleShot(true);
    m_ui->searchPause->setInterval(kSearchPauseMs);
    connect(m_ui->searchPause, &QTimer::timeout, this, [this] {
        // Read when the pause ends, not when it began, so the load gets the last text. The field
        // may have been deleted with its page meanwhile; that counts as an empty search.
        const QString text = m_ui->search ? m_ui->search->text().trimmed() : QString();
        m_controller->applyQuery(text);
        spawn(m_controller->load());
    });
    buildUi();
    connect(m_controller.get(), &NotifierBase::changed, this, &OrdersScreen::onStateChanged);
    // Put off to the event loop, so the constructor has finished before the first load starts.
    // With the screen as context, the call is dropped if the screen is deleted before its turn.
    QTimer::singleShot(0, this, [this] { spawn(start()); });
}

// Defaulted here and not in the header, because unique_ptr needs the complete Ui to delete it.
OrdersScreen::~OrdersScreen() = default;

// Resets the controller to an empty search, all types and today before loading: it is shared, so
// it may still carry filters set elsewhere. After the load it opens the order named in the
// arguments, if there is one.
QCoro::Task<> OrdersScreen::start() {
    const QPointer<OrdersScreen> self(this);
    if (m_ui->search) {
        m_ui->search->clear();
    }
    // Clearing a filled field runs onSearchEdited(), which starts the pause. It has to be stopped
    // after that, or a second load would follow the one below.
    m_ui->searchPause->stop();
    m_controller->applyQuery(QString());
    m_controller->setTransactionFilter(OrdersTransactionFilter::all);
    m_controller->setFilter(OrdersFilter::today);
    // The copy in the coroutine's frame keeps the controller alive through the wait even when the
    // screen is destroyed. From the wait on, members are reached only through self.
    const std::shared_ptr<OrdersController> controller = m_controller;
    auto loading = controller->load();
    co_await std::move(loading);
    if (!self) {
        co_return;
    }
    const QString initial = self->m_args.initialOrderNumber.value_or(QString()).trimmed();
    if (!self->m_initialOrderOpened && !initial.isEmpty()) {
        // Set before the order is opened, so the opening happens once however often start() runs.
        self->m_initialOrderOpened = true;
        OrderSummary order;
        order.orderNumber = initial;
        if (self->m_args.actions.openOrder) {
            self->m_args.actions.openOrder(self, order, *controller, self->context());
        } else {
            ordersShowNotAvailable(self, QStringLiteral("Detalhes do pedido"));
        }
    }
}

// ---- building -------------------------------------------------------------------

void OrdersScreen::buildUi() {
    // The layout holds the tab bar at place 0, the body at 1 and the banner at 2. The tab bar must
    // be filled before rebuildTabs(), which hands it to the stack, and render() comes last, when
    // the banner exists too.
    m_ui->root = new QVBoxLayout(this);
    m_ui->root->setContentsMargins(0, 0, 0, 0);
    m_ui->root->setSpacing(0);
    m_ui->tabs = new QTabBar(this);
    m_ui->tabs->setObjectName(QStringLiteral("ordersTabs"));
    m_ui->tabs->setDocumentMode(true);
    m_ui->tabs->setExpanding(false);
    m_ui->tabs->setUsesScrollButtons(true);
    // This order is shared with two other places: rebuildTabs() lists its builders in the same
    // order, and render() renames the tabs 1 to 4 by position.
    for (const QString &title : {Texts::tabOrders, Texts::tabFlow, Texts::tabGains, Texts::tabFidelizacao,
                                 Texts::tabComportamento, Texts::tabAnalysis}) {
        m_ui->tabs->addTab(title);
    }
    m_ui->root->addWidget(m_ui->tabs);
    rebuildTabs();
    initTabResetOnActivate(m_ui->tabs);

    auto *banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("ordersMarkingBanner"));
    // A plain QWidget does not paint its Window colour by itself; without this the swapped palette
    // below would leave light text on the page's own background.
    banner->setAutoFillBackground(true);
    QPalette bannerPalette = banner->palette();
    // Window must take the text colour before the next line overwrites that colour; swapped round,
    // both roles would end up with the base colour.
    bannerPalette.setColor(QPalette::Window, bannerPalette.color(QPalette::WindowText));
    bannerPalette.setColor(QPalette::WindowText, bannerPalette.color(QPalette::Base));
    banner->setPalette(bannerPalette);
    auto *bannerRow = new QHBoxLayout(banner);
    m_ui->bannerText = new QLabel(banner);
    m_ui->bannerExit = new QPushButton(Texts::bannerExit, banner);
    m_ui->bannerClear = new QPushButton(Texts::clear, banner);
    m_ui->bannerPdf = new QPushButton(Texts::bannerPdf, banner);
    bannerRow->addWidget(m_ui->bannerText, 1);
    bannerRow->addWidget(m_ui->bannerExit);
    bannerRow->addWidget(m_ui->bannerClear);
    bannerRow->addWidget(m_ui->bannerPdf);
    // Leaving keeps the marks, so the banner stays with their count and the PDF button as long as
    // there are some. The clear button next to it drops them too, and the banner goes.
    connect(m_ui->bannerExit, &QPushButton::clicked, this, [this] { exitMarkingMode(false); });
    connect(m_ui->bannerClear, &QPushButton::clicked, this, [this] { exitMarkingMode(true); });
    connect(m_ui->bannerPdf, &QPushButton::clicked, this,
            [this] { spawn(runAction(m_args.actions.exportMarkedPdf)); });
    m_ui->banner = banner;
    m_ui->root->addWidget(banner);
    render();
}

// Replaces all tab bodies by fresh ones. The builders answer to the tabs by position, six for six,
// so a tab added, moved or removed in buildUi() needs the same change here.
void OrdersScreen::rebuildTabs() {
    QList<TabIndexedStackBody::Builder> builders;
    builders.append([this]() -> QWidget * { return buildListPage(); });
    builders.append([this]() -> QWidget * {
        // The tab starts with the orders visible at the moment it is built; later ones reach it
        // through flowTab in onStateChanged().
        const OrdersScreenContext c = context();
        auto *flow = new OrdersFlowDashboardTab(*m_controller, c.visibleOrders,
                                                OrdersFlowDashboardTabArgs{c.login, c.onlyOwn});
        m_ui->flowTab = flow;
        return flow;
    });
    builders.append([]() -> QWidget * { return new OrdersClientGainsTab; });
    builders.append([]() -> QWidget * { return new OrdersClientFidelizacaoTab; });
    builders.append([]() -> QWidget * { return new OrdersFornecedorComportamentoTab(AppScope::root()); });
    builders.append([this]() -> QWidget * { return new OrdersClientAnalysisTab(*m_controller); });
    if (m_ui->body) {
        // The old body lives on until the event loop deletes it. Hidden, it takes no room in the
        // layout, so the two bodies are not seen side by side in between.
        m_ui->body->hide();
        m_ui->body->deleteLater();
    }
    m_ui->body = new TabIndexedStackBody(m_ui->tabs, std::move(builders), tabBodyResetKey(), this);
    m_ui->body->setObjectName(QStringLiteral("ordersBody"));
    // Place 1 lies right under the tab bar, above the banner if that is there already, so the
    // first build and later rebuilds both land in the right spot. The stretch gives the body all
    // the spare height.
    m_ui->root->insertWidget(1, m_ui->body, 1);
}

QWidget *OrdersScreen::buildListPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ordersListPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(12, 8, 12, 8);

    auto *hint = new QLabel(Texts::markingHint, page);
    hint->setObjectName(QStringLiteral("ordersMarkingHint"));
    hint->setAutoFillBackground(true);
    column->addWidget(hint);
    m_ui->markingHint = hint;

    column->addWidget(buildListControls(page));
    column->addWidget(buildListArea(page), 1);

    // render() takes a set listPage as the sign that all the page's controls exist and then uses
    // most of them unchecked, so this is set only after they have been built.
    m_ui->listPage = page;
    // The builder runs without a change of the state, so nothing else would fill the new labels
    // and rows or set the checked buttons. It waits for the event loop because the caller has not
    // yet put the page in place.
    QTimer::singleShot(0, this, [this] { render(); });
    return page;
}

// The controls wrap onto a second line when the window is too narrow for
// one: the last of them ("Export fiscal") is always wholly in view.
QWidget *OrdersScreen::buildListControls(QWidget *page) {
    auto *controls = new QWidget(page);
    controls->setObjectName(QStringLiteral("ordersControls"));
    auto *row = new QuarvFlowLayout(6, controls);
    row->setContentsMargins(0, 0, 0, 0);
    auto *periods = new QButtonGroup(controls);
    periods->setExclusive(true);
    m_ui->periodButtons.clear();
    // The order has to follow the values of OrdersFilter: render() checks the button whose
    // position equals the filter's number, and it writes the chosen dates on position 3.
    const QList<std::pair<QString, OrdersFilter>> periodChoices{{Texts::periodAll, OrdersFilter::all},
                                                                {Texts::periodToday, OrdersFilter::today},
                                                                {Texts::periodMonth, OrdersFilter::month},
                                                                {Texts::periodCustom, OrdersFilter::customRange}};
    for (const auto &[text, filter] : periodChoices) {
        QPushButton *button = ordersToggleButton(text, controls);
        periods->addButton(button);
        row->addWidget(button);
        m_ui->periodButtons.append(button);
        // Copied into the lambda by value, since the list of choices is gone by the time of a
        // click.
        const OrdersFilter chosen = filter;
        // clicked comes from the user's presses and not from setChecked(), so render() can set the
        // buttons without starting a load. It also comes when the checked button is pressed again,
        // which reloads the period or, for the custom one, opens the picker anew.
        connect(button, &QPushButton::clicked, this, [this, chosen] { spawn(choosePeriod(chosen)); });
    }

    auto *search = new QLineEdit(controls);
    search->setObjectName(QStringLiteral("ordersSearch"));
    search->setPlaceholderText(Texts::searchHint);
    search->setFixedWidth(320);
    search->setClearButtonEnabled(true);
    // textChanged fires for changes made by code as well, so each clear() of a filled field also
    // passes through onSearchEdited().
    connect(search, &QLineEdit::textChanged, this, &OrdersScreen::onSearchEdited);
    row->addWidget(search);
    m_ui->search = search;

    addCountBar(controls, row);

    auto *types = new QButtonGroup(controls);
    types->setExclusive(true);
    m_ui->typeButtons.clear();
    // Like the periods, these must stand in the order of their enum's values, because render()
    // finds the checked one by position.
    const QList<std::pair<QString, OrdersTransactionFilter>> typeChoices{
        {Texts::typeAll, OrdersTransactionFilter::all},
        {Texts::typePurchase, OrdersTransactionFilter::purchase},
        {Texts::typeSale, OrdersTransactionFilter::sale}};
    for (const auto &[text, filter] : typeChoices) {
        QPushButton *button = ordersToggleButton(text, controls);
        types->addButton(button);
        row->addWidget(button);
        m_ui->typeButtons.append(button);
        const OrdersTransactionFilter chosen = filter;
        connect(button, &QPushButton::clicked, this, [this, chosen] { spawn(chooseType(chosen)); });
    }

    m_ui->desktopOnly.clear();
    for (const QPointer<QPushButton> &button : m_ui->periodButtons) {
        m_ui->desktopOnly.append(button.data());
    }
    for (const QPointer<QPushButton> &button : m_ui->typeButtons) {
        m_ui->desktopOnly.append(button.data());
    }
    auto *filters = new QPushButton(QStringLiteral("Filtros"), controls);
    filters->setObjectName(QStringLiteral("ordersFilters"));
    connect(filters, &QPushButton::clicked, this, [this] { showCompactFilters(); });
    row->addWidget(filters);
    m_ui->filtersButton = filters;

    auto *clear = new QPushButton(Texts::clear, controls);
    connect(clear, &QPushButton::clicked, this, [this] {
        if (m_ui->search) {
            m_ui->search->clear();
        }
        // Needed when the field was empty already: clear() then emits nothing and onSearchEdited()
        // does not run. When it did hold text, that path has also started the pause, and a load
        // follows.
        m_controller->applyQuery(QString());
        m_controller->clearCustomRange();
    });
    row->addWidget(clear);
    m_ui->desktopOnly.append(clear);
    auto *refresh = new QPushButton(Texts::refresh, controls);
    refresh->setObjectName(QStringLiteral("ordersRefresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { spawn(m_controller->load()); });
    row->addWidget(refresh);
    m_ui->desktopOnly.append(refresh);
    m_ui->markButton = ordersToggleButton(Texts::markOff, controls);
    // The press has already flipped the button's own checked state. What counts is m_markingMode,
    // and render() sets the button from it again.
    connect(m_ui->markButton, &QPushButton::clicked, this, [this] { toggleMarkingMode(); });
    row->addWidget(m_ui->markButton);
    m_ui->exportPdf = new QPushButton(Texts::exportPdf, controls);
    connect(m_ui->exportPdf, &QPushButton::clicked, this,
            [this] { spawn(runAction(m_args.actions.exportFilteredPdf)); });
    row->addWidget(m_ui->exportPdf);
    m_ui->exportFiscal = new QPushButton(Texts::exportFiscal, controls);
    connect(m_ui->exportFiscal, &QPushButton::clicked, this,
            [this] { spawn(runAction(m_args.actions.exportFiscal)); });
    row->addWidget(m_ui->exportFiscal);
    return controls;
}

// The count of the orders shown and their period.
void OrdersScreen::addCountBar(QWidget *controls, QuarvFlowLayout *row) {
    auto *count = new QWidget(controls);
    count->setObjectName(QStringLiteral("ordersCountBar"));
    count->setMinimumWidth(210);
    auto *countColumn = new QVBoxLayout(count);
    countColumn->setContentsMargins(10, 6, 10, 6);
    countColumn->setSpacing(0);
    m_ui->countText = new QLabel(count);
    QFont countFont = m_ui->countText->font();
    countFont.setBold(true);
    m_ui->countText->setFont(countFont);
    m_ui->periodText = new QLabel(count);
    countColumn->addWidget(m_ui->countText);
    countColumn->addWidget(m_ui->periodText);
    row->addWidget(count);
    // Held down, the count opens the period's quantities (with the right).
    auto *countPress = new LongPressGesture(count);
    countPress->watch(count);
    connect(countPress, &LongPressGesture::longPressed, this, [this, countPress](QWidget *, const QPoint &) {
        // The right is asked at the press and not when the bar is built, so it follows the user
        // logged in at that moment.
        if (accessControlProvider().canFilteredQuantity(ordersCurrentUser())) {
            countPress->consumeRelease();
            spawn(openFilteredQuantities());
        }
    });
}

// The list area: loading, empty, failure and the list's card.
QWidget *OrdersScreen::buildListArea(QWidget *page) {
    auto *area = new QStackedWidget(page);
    // Pages are chosen and compared by pointer, never by index, so the order in which they are
    // added below carries no meaning.
    m_ui->area = area;

    // The bar runs to 100 because render() feeds it the progress as a rounded percentage.
    auto *loading = new QuarvStatusPage(
        QuarvStatusPage::State::loading,
        {.showLoadingText = true, .barWidth = 300, .barWidthFixed = true, .barMaximum = 100}, area);
    m_ui->loadingText = loading->loadingLabel();
    m_ui->loadingBar = loading->progressBar();
    m_ui->loadingPage = loading;
    area->addWidget(loading);

    auto *empty = new QLabel(Texts::empty, area);
    empty->setAlignment(Qt::AlignCenter);
    m_ui->emptyPage = empty;
    area->addWidget(empty);

    auto *failure = new QuarvStatusPage(
        QuarvStatusPage::State::error,
        {.message = Texts::firstPageFailed, .retryLabel = Texts::retry, .wrapMessage = false}, area);
    // Both failure notices, this page and the one in the list's footer, go to the same retry();
    // which load is to be repeated is left to the controller.
    connect(failure, &QuarvStatusPage::retryRequested, this, [this] { spawn(m_controller->retry()); });
    m_ui->failurePage = failure;
    area->addWidget(failure);

    QWidget *card = buildListCard(area);
    m_ui->listCard = card;
    area->addWidget(card);
    return area;
}

// The header strip, the list and its footer.
QWidget *OrdersScreen::buildListCard(QWidget *area) {
    auto *card = new QWidget(area);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    auto *header = new QWidget(card);
    header->setObjectName(QStringLiteral("ordersHeaderStrip"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(new QLabel(Texts::headerMaterial, header), 70);
    auto *totalHeader = new QLabel(Texts::headerTotal, header);
    totalHeader->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerRow->addWidget(totalHeader, 30);
    cardColumn->addWidget(header);
    m_ui->headerStrip = header;

    auto *list = new OrdersListView(card);
    list->setObjectName(QStringLiteral("ordersList"));
    // Lets Qt measure one row and use its size for all, which keeps long lists quick. It holds
    // only while the delegate gives each row the same height.
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    // Qt's selection plays no part here: marks are kept in m_marked, and clicks are worked out in
    // eventFilter().
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // The scroll range then counts pixels, so the fractions in maybeLoadMore() measure real
    // distance.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setFrameShape(QFrame::NoFrame);
    // Neither setModel() nor setItemDelegate() takes ownership; as children of the list, the model
    // and the delegate are deleted with it.
    auto *model = new OrdersListModel(m_controller.get(), list);
    list->setModel(model);
    list->setItemDelegate(new OrdersRowDelegate(list));
    // The mouse events of an item view arrive at its viewport, so a filter on the list itself
    // would miss the clicks.
    list->viewport()->installEventFilter(this);
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeLoadMore(); });
    // New rows or a resize change the range without moving the bar, and valueChanged alone would
    // miss that.
    connect(list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { maybeLoadMore(); });
    m_ui->list = list;
    m_ui->model = model;
    cardColumn->addWidget(list, 1);

    // The spinner and the failure notice stand below the list and not inside it, so they stay in
    // view wherever the list is scrolled.
    auto *spinner = new QLabel(QStringLiteral("Carregando mais pedidos..."), card);
    spinner->setObjectName(QStringLiteral("ordersFooterSpinner"));
    spinner->setAlignment(Qt::AlignCenter);
    m_ui->footerSpinner = spinner;
    cardColumn->addWidget(spinner);
    auto *footerFailure = new QuarvStatusPage(QuarvStatusPage::State::error,
                                              {.message = Texts::nextPageFailed,
                                               .retryLabel = Texts::retry,
                                               .wrapMessage = false,
                                               .arrangement = QuarvStatusArrangement::row,
                                               .centreRow = true,
                                               .rowStyleMargins = true},
                                              card);
    connect(footerFailure, &QuarvStatusPage::retryRequested, this, [this] { spawn(m_controller->retry()); });
    m_ui->footerFailure = footerFailure;
    cardColumn->addWidget(footerFailure);
    return card;
}

// ---- actions --------------------------------------------------------------------

QCoro::Task<> OrdersScreen::choosePeriod(OrdersFilter filter) {
    const QPointer<OrdersScreen> self(this);
    const std::shared_ptr<OrdersController> controller = m_controller;
    if (filter == OrdersFilter::customRange) {
        auto picking = pickDateRange();
        // False means that the screen is gone, not that the picker was cancelled; pickDateRange()
        // sets the new range on the controller itself.
        const bool alive = co_await std::move(picking);
        if (!alive || !self) {
            co_return;
        }
    } else {
        controller->setFilter(filter);
    }
    // A cancelled picker reloads too, like any press of the period group.
    auto loading = controller->load();
    co_await std::move(loading);
}

QCoro::Task<> OrdersScreen::chooseType(OrdersTransactionFilter filter) {
    const QPointer<OrdersScreen> self(this);
    const std::shared_ptr<OrdersController> controller = m_controller;
    controller->setTransactionFilter(filter);
    auto loading = controller->load();
    co_await std::move(loading);
    // The filling serves only the rows on show, so it is dropped once the screen has gone. The
    // wait above is covered by the controller's copy.
    if (!self) {
        co_return;
    }
    auto filling = controller->fillVisibleForTransaction(filter == OrdersTransactionFilter::sale ? 6 : 3);
    co_await std::move(filling);
}

QCoro::Task<bool> OrdersScreen::pickDateRange() {
    // The result says whether the screen still lives. Cancelling the picker or declining the long
    // range gives true as well and leaves the controller's filter untouched; only the end of this
    // method sets a range.
    const QPointer<OrdersScreen> self(this);
    const std::shared_ptr<OrdersController> controller = m_controller;
    const QDate today = Clock::current().now().date();
    // The picker spans whole years: in 2030 it would run from 1 January 2025 to 31 December 2031.
    const QDate earliest(today.year() - 5, 1, 1);
    const QDate latest(today.year() + 1, 12, 31);
    const OrdersState &s = controller->state();
    QDate initialStart = s.startDateRange ? s.startDateRange->date() : today.addDays(-7);
    // A start kept in the state may lie outside the span offered, so it is pulled to the nearer
    // end. Without a kept start the picker opens at seven days ago.
    initialStart = std::clamp(initialStart, earliest, latest);
    const std::optional<QDateTime> heldEnd = s.endDateRange;
    auto picking = qv::pickDateRange(this, initialStart, heldEnd ? heldEnd->date() : QDate(), earliest, latest);
    const std::optional<PickedDateRange> range = co_await std::move(picking);
    if (!self || !range) {
        co_return bool(self);
    }
    const QDateTime from(range->start, QTime(0, 0));
    // The end is the last millisecond of its day, so orders of that day count in full; picking the
    // same day twice gives one whole day.
    const QDateTime to(range->end, QTime(23, 59, 59, 999));
    // daysTo() counts changes of date and not the days covered. From 1 January to 1 January of the
    // next year it gives 365 in a common year, which passes without a question; one day more gives
    // 366 and asks.
    if (from.daysTo(to) > 365) {
        auto asking = showConfirmActionDialog(self, Texts::rangeLong, Texts::rangeLongMessage,
                                              QStringLiteral("Continuar"));
        const bool confirmed = co_await std::move(asking);
        if (!self || !confirmed) {
            co_return bool(self);
        }
    }
    controller->setCustomRange(from, to);
    co_return true;
}

// The action comes by value so that the function object lives in the coroutine's frame for as long
// as its task runs. An empty one, for an action the screen was not given, leads to the
// not-available dialog.
QCoro::Task<> OrdersScreen::runAction(
    std::function<QCoro::Task<>(QWidget *, OrdersController &, OrdersScreenContext)> action) {
    if (!action) {
        ordersShowNotAvailable(this, Texts::exportPdf);
        co_return;
    }
    // The action gets a plain reference, so this copy has to keep the controller alive until the
    // task ends, even if the screen closes first.
    const std::shared_ptr<OrdersController> controller = m_controller;
    auto running = action(this, *controller, context());
    co_await std::move(running);
}

void OrdersScreen::onSearchEdited(const QString &text) {
    // The loaded rows narrow at once; the service is asked after the pause.
    m_controller->applyQuery(text);
    // Starting a running timer sets it back to the full pause, so "abc" typed quickly leads to one
    // load for the whole word and not to three.
    m_ui->searchPause->start();
}

// Asks for more rows when the view nears the end of the loaded ones. Scrolling, changes of the
// range and the end of render() all call it, so it must stand being called often: it stops early
// while another page of the area is shown, a load or a page is under way, or no further page may
// come.
void OrdersScreen::maybeLoadMore() {
    QListView *list = m_ui->list;
    if (!list || !m_ui->area || m_ui->area->currentWidget() != m_ui->listCard || m_controller->state().loading) {
        return;
    }
    if (!m_controller->pageMayCome() || m_controller->state().isLoadingPage) {
        return;
    }
    // Rows just appended are laid out later: measured before that, the old
    // range reads as "at the end" and would ask for one page too many.
    static_cast<OrdersListView *>(list)->layOutPendingRows();
    // Asked a second time because laying out the rows can change the scroll range, whose signal
    // calls this method again from within; that inner call may have started a page already.
    if (m_controller->state().isLoadingPage) {
        return;
    }
    const QScrollBar *bar = list->verticalScrollBar();
    const bool sale = m_controller->state().transactionFilter == OrdersTransactionFilter::sale;
    // With nothing to scroll, no movement of the bar could ask for the next page later, so it is
    // asked for now.
    if (bar->maximum() <= 0) {
        // Everything fits: the footer is in view.
        spawn(m_controller->loadNextPage());
        return;
    }
    // Sales ask earlier than the rest: with a maximum of 1000, from position 300 on, the other
    // types from 600.
    const double threshold = bar->maximum() * (sale ? 0.3 : 0.6);
    if (bar->value() >= threshold) {
        if (sale) {
            spawn(m_controller->fillVisibleForTransaction(4));
        } else {
            spawn(m_controller->loadNextPage());
        }
    }
}

// Turns a left release or a context menu request on a row into one of three things: the row's
// menu, a mark, or opening the order. These return true, which keeps the event from the view; a
// release of another button or an event with no order under it returns false and goes on as usual.
bool OrdersScreen::eventFilter(QObject *watched, QEvent *event) {
    if (m_ui->list && watched == m_ui->list->viewport() &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::ContextMenu)) {
        QPoint at;
        bool menu = event->type() == QEvent::ContextMenu;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The right button has its own way in, the ContextMenu event; handling its release
            // here as well would act twice.
            if (mouse->button() != Qt::LeftButton) {
                return false;
            }
            at = mouse->position().toPoint();
        } else {
            at = static_cast<QContextMenuEvent *>(event)->pos();
        }
        // Beside the rows indexAt() gives an invalid index with row -1, which goes to orderAt()
        // unchanged; that has to answer null for the check below to hold.
        const QModelIndex index = m_ui->list->indexAt(at);
        const OrderSummary *order = m_ui->model ? m_ui->model->orderAt(index.row()) : nullptr;
        if (!order) {
            return false;
        }
        // A copy, since order points into the model's rows and the branches below can lead to a
        // render that replaces them.
        const OrderSummary chosen = *order;
        // A left click on the row's menu spot counts as a menu request. Both the click and
        // visualRect() are in viewport coordinates, so they can be compared directly.
        if (!menu && OrdersRowDelegate::menuRect(m_ui->list->visualRect(index)).contains(at)) {
            menu = true;
        }
        // Tested before the marking mode, so the menu can still be reached while orders are being
        // marked.
        if (menu) {
            if (m_args.actions.showRowActions) {
                m_args.actions.showRowActions(this, chosen, *m_controller, context());
            } else {
                ordersShowNotAvailable(this, QStringLiteral("Ações do pedido"));
            }
        } else if (m_markingMode) {
            toggleOrderMark(chosen.orderNumber);
        } else if (m_args.actions.openOrder) {
            m_args.actions.openOrder(this, chosen, *m_controller, context());
        } else {
            ordersShowNotAvailable(this, QStringLiteral("Detalhes do pedido"));
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void OrdersScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const bool compact = width() < kCompactWidth;
    // Renders only when the width crosses kCompactWidth, not at each step of a drag. A width equal
    // to the limit counts as wide.
    if (compact != m_compact) {
        m_compact = compact;
        render();
    }
}

QCoro::Task<> OrdersScreen::openFilteredQuantities() {
    const QPointer<OrdersScreen> self(this);
    QuarvDialogOptions options;
    options.message = Texts::filteredQuantitiesMessage;
    options.icon = QuarvIcon(QuarvGlyph::insertChart);
    options.barrierDismissible = true;
    options.actions = QList<QuarvDialogAction>{
        {.label = Texts::filteredQuantitiesCancel, .value = QVariant(), .primary = false, .destructive = false},
        {.label = Texts::filteredQuantitiesPurchases, .value = QVariant(1), .primary = false, .destructive = false},
        {.label = Texts::filteredQuantitiesSales, .value = QVariant(2), .primary = true, .destructive = false},
    };
    auto asking = showQuarvDialog(this, Texts::filteredQuantitiesTitle, QuarvDialogType::info, std::move(options));
    const std::optional<QVariant> chosen = co_await std::move(asking);
    // The cancel button carries an invalid QVariant, so it ends here just like a dialog closed
    // without an answer.
    if (!self || !chosen || !chosen->isValid()) {
        co_return;
    }
    const OrdersScreenContext c = context();
    // Worked out after the answer, so the state, the rights and the clock are those of the choice
    // and not of the moment the dialog opened.
    const auto [start, end] = resolveRangeFromOrdersState(m_controller->state(), Clock::current().now());
    OrdersFilteredQuantityArgs args;
    args.controller = m_controller.get();
    args.mode = chosen->toInt() == 2 ? OrdersFilteredQuantityMode::sale : OrdersFilteredQuantityMode::purchase;
    args.onlyOwnOrders = c.onlyOwn;
    args.userLogin = c.login;
    args.start = start;
    args.end = end;
    args.showProfit = accessControlProvider().canViewOrderProfit(ordersCurrentUser());
    auto opening = openOrdersFilteredQuantity(this, std::move(args));
    co_await std::move(opening);
}

void OrdersScreen::showCompactFilters() {
    // Built anew for each opening, so the ticks are read from the state once and need no later
    // update.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const OrdersState &s = m_controller->state();
    const QList<std::pair<QString, OrdersFilter>> periods{{Texts::periodAll, OrdersFilter::all},
                                                          {Texts::periodToday, OrdersFilter::today},
                                                          {Texts::periodMonth, OrdersFilter::month},
                                                          {Texts::periodCustom, OrdersFilter::customRange}};
    for (const auto &[text, filter] : periods) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(s.filter == filter);
        const OrdersFilter chosen = filter;
        connect(action, &QAction::triggered, this, [this, chosen] { spawn(choosePeriod(chosen)); });
    }
    menu->addSeparator();
    const QList<std::pair<QString, OrdersTransactionFilter>> types{
        {Texts::typeAll, OrdersTransactionFilter::all},
        {Texts::typePurchase, OrdersTransactionFilter::purchase},
        {Texts::typeSale, OrdersTransactionFilter::sale}};
    for (const auto &[text, filter] : types) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(s.transactionFilter == filter);
        const OrdersTransactionFilter chosen = filter;
        connect(action, &QAction::triggered, this, [this, chosen] {
            // Only loads, without the filling step that chooseType() adds on wide windows.
            m_controller->setTransactionFilter(chosen);
            spawn(m_controller->load());
        });
    }
    menu->addSeparator();
    // Here "Limpar" leaves the search field as it is.
    connect(menu->addAction(Texts::clear), &QAction::triggered, this, [this] {
        m_controller->applyQuery(QString());
        m_controller->clearCustomRange();
    });
    connect(menu->addAction(Texts::refresh), &QAction::triggered, this, [this] { spawn(m_controller->load()); });
    const QWidget *anchor = m_ui->filtersButton ? static_cast<QWidget *>(m_ui->filtersButton) : this;
    // popup() returns at once and the menu deletes itself on closing. It opens at the lower left
    // corner of the filters button, or of the screen if that button is gone.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// ---- marks ----------------------------------------------------------------------

void OrdersScreen::toggleOrderMark(const QString &orderNumber) {
    // Marks are stored and compared by key, so "77.0" and "77" switch the same mark.
    const QString key = markKey(orderNumber);
    // The row actions can call this through toggleMark in the context, outside the marking mode;
    // the first mark then turns the mode on.
    m_markingMode = true;
    if (m_marked.contains(key)) {
        m_marked.removeAll(key);
    } else {
        // Appending to a list keeps the marks in the order they were made, which is how context()
        // passes them on.
        m_marked.append(key);
    }
    render();
}

void OrdersScreen::toggleMarkingMode() {
    m_markingMode = !m_markingMode;
    render();
}

void OrdersScreen::exitMarkingMode(bool clearMarks) {
    m_markingMode = false;
    if (clearMarks) {
        m_marked.clear();
    }
    render();
}

// ---- what the screen derives ----------------------------------------------------

bool OrdersScreen::sameUser(const std::optional<QString> &a, const std::optional<QString> &b) {
    return ordersSameUser(a, b);
}

QString OrdersScreen::counterpartyLabel(const std::optional<QString> &type) {
    if (isSaleTransactionType(type)) {
        return QStringLiteral("Cliente");
    }
    if (isPurchaseTransactionType(type)) {
        return QStringLiteral("Fornecedor");
    }
    // For a type that is neither a sale nor a purchase, the label names both.
    return QStringLiteral("Cliente/Fornecedor");
}

QList<OrderSummary> OrdersScreen::filterOrdersLocally(const QList<OrderSummary> &orders, const OrdersState &state,
                                                      const std::optional<QString> &login, bool onlyOwn) {
    // Only the copy is changed, so the caller's state keeps its period and rows. The type and the
    // search stay as they were, and the controller's own filter then applies them to the given
    // orders.
    OrdersState s = state;
    s.filter = OrdersFilter::all;  // the caller loaded the period already
    s.orders.clear();
    if (onlyOwn) {
        for (const OrderSummary &order : orders) {
            if (sameUser(order.usuario, login)) {
                s.orders.append(order);
            }
        }
    } else {
        s.orders = orders;
    }
    return OrdersController::filterOrders(s, Clock::current().now());
}

QString OrdersScreen::periodLabel(const OrdersState &state, const QDateTime &now) {
    const QDate today = now.date();
    auto range = [&](const QDateTime &start, const QDateTime &end) {
        // Only a range that is today and nothing else gets the short name; any other single day is
        // written as a range from that day to itself.
        if (start.date() == end.date() && start.date() == today) {
            return Texts::periodToday;
        }
        return ordersDayText(start.date()) + QStringLiteral(" a ") + ordersDayText(end.date());
    };
    switch (state.filter) {
    case OrdersFilter::today:
        return Texts::periodToday;
    case OrdersFilter::month: {
        const QDate first(today.year(), today.month(), 1);
        // The first of the next month less one day is the month's last day, whatever its length:
        // from 01/02, one month on is 01/03, and one day back is 28/02, or 29/02 in a leap year.
        return ordersDayText(first) + QStringLiteral(" a ") + ordersDayText(first.addMonths(1).addDays(-1));
    }
    case OrdersFilter::all:
        // The "all" filter can carry a range too and then shows it; with only one bound it counts
        // as having none.
        if (!state.startDateRange || !state.endDateRange) {
            return Texts::periodAll;
        }
        return range(*state.startDateRange, *state.endDateRange);
    case OrdersFilter::customRange:
        // A missing bound is read as now, so a custom range without either bound is labelled as
        // today.
        return range(state.startDateRange.value_or(now), state.endDateRange.value_or(now));
    }
    return {};
}

// Gathers copies of what an action may need, so the orders, marks and state it works with stay
// those of the click while the screen goes on changing.
OrdersScreenContext OrdersScreen::context() const {
    OrdersScreenContext c;
    const std::optional<UserAccount> user = ordersCurrentUser();
    const AccessControl &access = accessControlProvider();
    if (user) {
        const QString login = user->usuarioLogin.trimmed();
        // A login of blanks only becomes "no login", the same rule that render() applies.
        c.login = login.isEmpty() ? std::nullopt : std::optional<QString>(login);
        c.displayName = user->displayName().trimmed();
    }
    c.onlyOwn = access.onlyOwnOrders(user);
    c.restricted = access.isPurchaseRestrictedMode(user);
    c.state = m_controller->state();
    // The state's total does not pass through the choice of own orders that visibleOrders() makes,
    // so it is not handed to a user limited to those.
    c.quantityTotal = c.onlyOwn ? 0 : c.state.totalQuantity;
    c.visibleOrders = visibleOrders(c.login, c.onlyOwn);
    c.markedOrderNumbers = m_marked;
    c.reopen = m_args.onReopenOrder;
    // The method is const, but the callback must change the marks, hence the cast. The context may
    // outlive the screen; through the guard the callback then does nothing.
    const QPointer<OrdersScreen> self(const_cast<OrdersScreen *>(this));
    c.toggleMark = [self](QString orderNumber) {
        if (self) {
            self->toggleOrderMark(orderNumber);
        }
    };
    return c;
}

// The list, its count, the flow tab and the actions all take their rows from here, so they agree
// on what the user may see. The rows keep the order the controller gave them.
QList<OrderSummary> OrdersScreen::visibleOrders(const std::optional<QString> &login, bool onlyOwn) const {
    const QList<OrderSummary> &rows = m_controller->filtered();
    if (!onlyOwn) {
        return rows;
    }
    QList<OrderSummary> own;
    for (const OrderSummary &order : rows) {
        if (sameUser(order.usuario, login)) {
            own.append(order);
        }
    }
    return own;
}

// ---- rendering ------------------------------------------------------------------

void OrdersScreen::onStateChanged() {
    render();
    // Null until the tab's builder has run, and again once a rebuild has deleted that tab.
    if (m_ui->flowTab) {
        m_ui->flowTab->setHostOrders(context().visibleOrders);
    }
    showSlowLoadNoticeIfNeeded();
}

void OrdersScreen::showSlowLoadNoticeIfNeeded() {
    const std::optional<qint64> ms = m_controller->state().lastPageLoadMs;
    // The changed signal comes many times with the same measured time, so the last time announced
    // is remembered and not shown again. A time equal to the limit is not slow yet.
    if (!ms || *ms <= OrdersController::kSlowPageMs || ms == m_lastSlowLoadMs) {
        return;
    }
    m_lastSlowLoadMs = ms;
    QuarvFeedback::showInfoSnack(this, Texts::slowPrefix + QString::number(*ms) + Texts::slowSuffix,
                                 std::chrono::seconds(6));
}

// Brings the widgets in line with the state, the user's rights and the marking fields. It only
// sets values and never toggles them, so it can be called at any time and more than once; the tabs
// and the banner come first because they exist without the list page.
void OrdersScreen::render() {
    const OrdersState &s = m_controller->state();
    const std::optional<UserAccount> user = ordersCurrentUser();
    const AccessControl &access = accessControlProvider();
    const bool onlyOwn = access.onlyOwnOrders(user);
    const bool restricted = access.isPurchaseRestrictedMode(user);
    std::optional<QString> login;
    if (user && !user->usuarioLogin.trimmed().isEmpty()) {
        login = user->usuarioLogin.trimmed();
    }

    // The analytics tabs' short names on a narrow window.
    if (m_ui->tabs) {
        const QStringList names = m_compact ? QStringList{Texts::tabFlowCompact, Texts::tabGainsCompact,
                                                          Texts::tabFidelizacaoCompact, Texts::tabComportamentoCompact}
                                            : QStringList{Texts::tabFlow, Texts::tabGains, Texts::tabFidelizacao,
                                                          Texts::tabComportamento};
        // The four names go to the tabs 1 to 4; the first and the last tab keep the title given in
        // buildUi().
        for (int i = 0; i < names.size() && i + 1 < m_ui->tabs->count(); ++i) {
            m_ui->tabs->setTabText(i + 1, names.at(i));
        }
    }

    // The banner, on every tab.
    if (m_ui->banner) {
        // Marks keep the banner up after the mode has ended, since its buttons are then the way to
        // export or drop them.
        const bool shown = m_markingMode || !m_marked.isEmpty();
        m_ui->banner->setVisible(shown);
        m_ui->bannerText->setText(m_markingMode
                                      ? Texts::bannerMarking
                                      : QString::number(m_marked.size()) + Texts::bannerMarkedSuffix);
        m_ui->bannerExit->setVisible(m_markingMode);
        m_ui->bannerPdf->setVisible(!restricted);
        m_ui->bannerPdf->setEnabled(!m_marked.isEmpty());
    }
    // What follows belongs to the list page and is mostly used without a check of its own, so
    // nothing below may run before that page is complete.
    if (!m_ui->listPage) {
        return;
    }

    const QList<OrderSummary> visible = visibleOrders(login, onlyOwn);
    m_ui->markingHint->setVisible(m_markingMode);
    m_ui->markingHint->setText(m_compact ? QStringLiteral("Toque nos pedidos para marcar ou desmarcar.")
                                         : Texts::markingHint);
    for (const QPointer<QWidget> &widget : m_ui->desktopOnly) {
        if (widget) {
            widget->setVisible(!m_compact);
        }
    }
    m_ui->filtersButton->setVisible(m_compact);
    m_ui->headerStrip->setVisible(!m_compact);
    const int periodIndex = static_cast<int>(s.filter);
    for (int i = 0; i < m_ui->periodButtons.size(); ++i) {
        if (m_ui->periodButtons.at(i)) {
            // Qt ignores setChecked(false) on the checked button of an exclusive group; the old
            // one goes off when the new one is checked, so the order of this loop does not matter.
            m_ui->periodButtons.at(i)->setChecked(i == periodIndex);
        }
    }
    // value() gives null instead of failing if there are fewer than four buttons. The dates appear
    // whenever both bounds are set, whichever period is active.
    if (QPushButton *custom = m_ui->periodButtons.value(3)) {
        custom->setText(s.startDateRange && s.endDateRange
                            ? ordersDayText(s.startDateRange->date()) + QStringLiteral(" - ") +
                                  ordersDayText(s.endDateRange->date())
                            : Texts::periodCustom);
    }
    const int typeIndex = static_cast<int>(s.transactionFilter);
    for (int i = 0; i < m_ui->typeButtons.size(); ++i) {
        if (m_ui->typeButtons.at(i)) {
            m_ui->typeButtons.at(i)->setChecked(i == typeIndex);
        }
    }
    // The state's total covers pages not loaded yet: with 50 rows loaded of 240, it shows 240. A
    // total below 1 falls back to the rows at hand. For a user limited to own orders only these
    // are counted, so 12 own rows among the 50 show 12.
    const qsizetype count = onlyOwn ? visible.size() : (s.totalCount >= 1 ? s.totalCount : visible.size());
    m_ui->countText->setText(Texts::countPrefix + ordersBrazil().toString(static_cast<qlonglong>(count)));
    // A failed load has no count: the one left over belongs to an earlier load.
    m_ui->countText->setVisible(s.loadFailure != OrdersLoadFailure::firstPage);
    m_ui->periodText->setText(periodLabel(s, Clock::current().now()));
    m_ui->markButton->setChecked(m_markingMode);
    m_ui->markButton->setText(m_markingMode ? Texts::markOn : Texts::markOff);
    m_ui->exportPdf->setVisible(!restricted);
    m_ui->exportFiscal->setVisible(!restricted);
    m_ui->exportPdf->setEnabled(!s.loading);
    m_ui->exportFiscal->setEnabled(!s.loading);

    m_ui->model->setRestricted(restricted);
    m_ui->model->setMarkingMode(m_markingMode);
    // The set holds keys from markKey(), so the model has to look a row up by that same key and
    // not by the raw number.
    m_ui->model->setMarked(QSet<QString>(m_marked.begin(), m_marked.end()));
    m_ui->model->setEditing(s.editingOrders);
    m_ui->model->setRows(visible);
    const QString resultKey = resultKeyOf(s);
    // Compared after the new rows are in, so the jump to the top applies to them. A further page,
    // a mark or a resize leaves the key as it is, and the user keeps the place in the list.
    if (resultKey != m_ui->resultKey) {
        m_ui->resultKey = resultKey;
        m_ui->list->scrollToTop();
    }

    // The order decides what wins: a running load hides an earlier failure, and a failed first
    // page is shown as such and not as an empty result.
    if (s.loading) {
        m_ui->loadingText->setText(s.filter == OrdersFilter::all
                                       ? Texts::loadingAll + QString::number(qRound(s.loadProgress * 100)) +
                                             QStringLiteral("%")
                                       : Texts::loadingOther);
        // Only the load of all orders shows its progress, a fraction turned into per cent: 0.426
        // reads 43%.
        m_ui->loadingBar->setVisible(s.filter == OrdersFilter::all);
        m_ui->loadingBar->setValue(qRound(s.loadProgress * 100));
        m_ui->area->setCurrentWidget(m_ui->loadingPage);
    } else if (s.loadFailure == OrdersLoadFailure::firstPage) {
        m_ui->area->setCurrentWidget(m_ui->failurePage);
    } else if (visible.isEmpty()) {
        m_ui->area->setCurrentWidget(m_ui->emptyPage);
    } else {
        m_ui->area->setCurrentWidget(m_ui->listCard);
    }
    // Only while a page is being read; a page that may come later says nothing.
    m_ui->footerSpinner->setVisible(s.isLoadingPage && !s.loading);
    m_ui->footerFailure->setVisible(s.loadFailure == OrdersLoadFailure::nextPage);
    if (!s.loading) {
        // Rows that do not fill the view cause no scrolling, so each render asks once more; page
        // after page then comes in until the view is filled far enough or no page may come. The
        // call is put off so that the stack and the list can settle first, and so that a load
        // started by it does not bring render() back while it is still running.
        QTimer::singleShot(0, this, [this] { maybeLoadMore(); });
    }
}

}  // namespace qv
