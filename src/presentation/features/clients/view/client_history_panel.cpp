/*
 * Shows one client's purchases, sales, profit and chart for a range of dates. The desktop chips
 * and the compact menu drive the same methods: they set m_filter and m_range, then run
 * loadHistory, which reads orders, their items and the catalogue and leaves either new m_data or
 * an m_error for refreshHeader and refreshBody to show. m_loadSerial names the newest load and
 * m_runningLoad holds its cancel token, so an older load that resumes late drops its result. The
 * panel can be destroyed during a wait, so the coroutines check a QPointer before they touch it
 * again.
 */
#include "presentation/features/clients/view/client_history_panel.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/http_request.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "presentation/features/clients/controller/client_orders_loader.h"
#include "presentation/features/clients/state/client_order_readers.h"
#include "presentation/features/clients/widgets/client_history_pages.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using Texts = ClientHistoryPanelTexts;

// These are positions in the m_body stack, so they must follow the order in which buildFrame adds
// its pages.
enum BodyPage { kProgressPage = 0, kErrorPage = 1, kPagesPage = 2 };

// `text` is a reference, so it must be bound to a string that lives as long as the table, as the
// Texts constants do.
struct QuickChip {
    ClientHistoryFilter filter;
    const QString &text;
    const char *name;
};

// buildDesktopHeader makes one button per entry in this order, and refreshHeader pairs buttons and
// entries by index again.
const std::array<QuickChip, 3> kQuickChips{{
    {ClientHistoryFilter::today, Texts::kHoje, "clientHistoryChipHoje"},
    {ClientHistoryFilter::month, Texts::kMes, "clientHistoryChipMes"},
    {ClientHistoryFilter::all, Texts::kTodos, "clientHistoryChipTodos"},
}};

QPushButton *historyChip(const QString &text, QWidget *parent, const char *name) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    // Inside a dialog a push button is auto-default, and Enter could press a chip by accident.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString filterLabel(ClientHistoryFilter filter) {
    switch (filter) {
    case ClientHistoryFilter::today:
        return Texts::kHoje;
    case ClientHistoryFilter::month:
        return Texts::kMes;
    case ClientHistoryFilter::all:
        return Texts::kTodos;
    case ClientHistoryFilter::customRange:
        // A custom range has no fixed name of its own and falls through to the general period
        // label.
        break;
    }
    return Texts::kPeriodo;
}

// The order numbers of one side, each once, empty ones left out, in the order
// the orders came.
QStringList orderNumbersOf(const QList<QJsonObject> &orders) {
    // The list keeps the order and the set finds repeats: "12", "", "7", "12" becomes "12", "7".
    QStringList numbers;
    QSet<QString> seen;
    for (const QJsonObject &order : orders) {
        const QString number = client_orders::readOrderNumber(order);
        if (!number.isEmpty() && !seen.contains(number)) {
            seen.insert(number);
            numbers.append(number);
        }
    }
    return numbers;
}

// Builds the request for one side, "purchase" or "sale". The dates narrow the reading to whole
// days, while `keep` tests each order against the full date-times of the range and against the
// status.
ClientOrdersRequest sideRequest(const QString &status, const ClientHistoryRange &range,
                                const std::shared_ptr<CancelToken> &token) {
    ClientOrdersRequest request;
    request.startDate = range.start.date();
    request.endDate = range.end.date();
    request.status = status;
    // Captured by value, because the filter is called while pages are read, after this function
    // has returned.
    request.keep = [status, range](const QJsonObject &order) {
        return clientHistoryMatchesOrderStatus(order, status) && clientHistoryIsWithinRange(order, range);
    };
    request.cancelToken = token;
    return request;
}

}  // namespace

ClientHistoryPanel::ClientHistoryPanel(ContactSummary client, AppScope &scope, QWidget *parent)
    : QWidget(parent), m_client(std::move(client)), m_scope(scope) {
    setObjectName(u"clientHistoryPanel"_s);
    m_filter = ClientHistoryFilter::all;
    // Must be set before buildFrame, which already writes the range on the period chip.
    m_range = clientHistoryQuickRange(ClientHistoryFilter::all, Clock::current().now());
    buildFrame();
    applyLayout();
    const QPointer<ClientHistoryPanel> self(this);
    // The first load waits for the event loop, so whoever creates the panel can still connect to
    // loadEnded before it starts.
    QTimer::singleShot(0, this, [self] {
        if (self) {
            spawn(self->loadHistory());
        }
    });
}

// While this body runs, the QPointer held by a load is not yet cleared; that happens in the base
// destructors. The serial is therefore what stops a load that resumes now, and it has to change
// before cancel() is called.
ClientHistoryPanel::~ClientHistoryPanel() {
    // A load still reading pages has nobody left to show them to; it must not
    // take itself for the newest when its pages come back cancelled.
    ++m_loadSerial;
    if (m_runningLoad) {
        m_runningLoad->cancel();
    }
}

// Both headers, the tab bar and the three body pages must exist before the closing refresh calls,
// which write to all but the tab bar.
void ClientHistoryPanel::buildFrame() {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    m_desktopHeader = buildDesktopHeader();
    column->addWidget(m_desktopHeader);
    buildCompactHeader();
    column->addWidget(m_menuButton, 0, Qt::AlignLeft);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(u"clientHistoryTabs"_s);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    // The tab index is handed straight to m_pages, so the labels must stand in the order of its
    // pages.
    for (const QString &label : {Texts::kCompras, Texts::kVendas, Texts::kLucro, Texts::kGrafico}) {
        m_tabBar->addTab(label);
    }
    column->addWidget(m_tabBar);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(u"clientHistoryBody"_s);
    auto *progressPage = new QWidget(m_body);
    auto *progressColumn = new QVBoxLayout(progressPage);
    auto *progress = new QProgressBar(progressPage);
    progress->setObjectName(u"clientHistoryProgress"_s);
    // An empty range turns the bar into a busy indicator, as the length of a load is not known
    // beforehand.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(160);
    progressColumn->addStretch(1);
    progressColumn->addWidget(progress, 0, Qt::AlignCenter);
    progressColumn->addStretch(1);
    m_body->addWidget(progressPage);

    m_errorLabel = new QLabel(m_body);
    m_errorLabel->setObjectName(u"clientHistoryError"_s);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_body->addWidget(m_errorLabel);

    m_pages = new ClientHistoryPages(m_body);
    m_pages->setObjectName(u"clientHistoryPages"_s);
    m_body->addWidget(m_pages);
    column->addWidget(m_body, 1);

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_pages->count()) {
            m_pages->setCurrentIndex(index);
        }
    });
    // The tab bar selected its first tab while it was being filled, before the connection above
    // existed, so the first page is chosen by hand.
    m_pages->setCurrentIndex(0);
    refreshHeader();
    refreshBody();
}

QWidget *ClientHistoryPanel::buildDesktopHeader() {
    auto *header = new QWidget(this);
    header->setObjectName(u"clientHistoryDesktopHeader"_s);
    auto *flow = new QuarvFlowLayout(8, header);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QuickChip &chip : kQuickChips) {
        QPushButton *button = historyChip(chip.text, header, chip.name);
        const ClientHistoryFilter filter = chip.filter;
        connect(button, &QPushButton::clicked, this, [this, filter] { spawn(chooseQuickFilter(filter)); });
        m_quickChips.append(button);
        flow->addWidget(button);
    }
    m_rangeChip = historyChip(rangeText(), header, "clientHistoryChipPeriodo");
    // A click toggles a checkable button at once, though no range has been picked yet. Refreshing
    // first puts the check mark back to the filter in force, which stays right if the picker is
    // cancelled.
    connect(m_rangeChip, &QPushButton::clicked, this, [this] {
        refreshHeader();
        spawn(chooseCustomRange());
    });
    flow->addWidget(m_rangeChip);

    const QColor primary = AppColors::current().primary;
    m_limpar = new QPushButton(QuarvIcon(QuarvGlyph::close).toQIcon(18, primary), Texts::kLimpar, header);
    m_limpar->setObjectName(u"clientHistoryLimpar"_s);
    m_limpar->setAutoDefault(false);
    // Clearing goes to today's range, not to the full range the panel opens with; the menu entry
    // does the same.
    connect(m_limpar, &QPushButton::clicked, this,
            [this] { spawn(chooseQuickFilter(ClientHistoryFilter::today)); });
    flow->addWidget(m_limpar);

    m_atualizar = new QPushButton(QuarvIcon(QuarvGlyph::refresh).toQIcon(18, AppColors::current().onPrimary),
                                  Texts::kAtualizar, header);
    m_atualizar->setObjectName(u"clientHistoryAtualizar"_s);
    m_atualizar->setAutoDefault(false);
    m_atualizar->setProperty("filled", true);
    m_atualizar->setStyleSheet(QStringLiteral("QPushButton#clientHistoryAtualizar { background: %1; color: %2; "
                                              "border: none; border-radius: 16px; padding: 6px 16px; }"
                                              "QPushButton#clientHistoryAtualizar:disabled { background: %3; }")
                                   .arg(primary.name(), AppColors::current().onPrimary.name(),
                                        AppColors::current().outlineVariant.name()));
    connect(m_atualizar, &QPushButton::clicked, this, [this] { spawn(loadHistory()); });
    flow->addWidget(m_atualizar);
    return header;
}

void ClientHistoryPanel::buildCompactHeader() {
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(u"clientHistoryFiltersMenu"_s);
    m_menuButton->setToolTip(Texts::kFiltrosTooltip);
    m_menuButton->setAccessibleName(Texts::kFiltrosTooltip);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setIcon(QuarvIcon(QuarvGlyph::tune).toQIcon(18, AppColors::current().primary));
    m_menu = new QMenu(m_menuButton);
    m_menu->setObjectName(u"clientHistoryFiltersEntries"_s);
    m_menu->setStyleSheet(u"QMenu::item { min-height: 48px; padding: 0 24px 0 16px; }"_s);
    // The value is the key runMenuEntry compares with, and refreshHeader finds the period entry by
    // it. The text could not serve, since refreshHeader rewrites it with the current range.
    const auto entry = [this](const QString &text, const QString &value) {
        QAction *action = m_menu->addAction(text);
        action->setData(value);
        return action;
    };
    entry(Texts::kHoje, u"hoje"_s);
    entry(Texts::kMes, u"mes"_s);
    entry(Texts::kTodos, u"todos"_s);
    entry(Texts::kPeriodo, u"periodo"_s)->setIcon(QuarvIcon(QuarvGlyph::history).toQIcon(18, AppColors::current().primary));
    m_menu->addSeparator();
    entry(Texts::kLimpar, u"limpar"_s)->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(18, AppColors::current().primary));
    entry(Texts::kAtualizar, u"atualizar"_s)
        ->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(18, AppColors::current().primary));
    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) { runMenuEntry(action->data().toString()); });
    m_menuButton->setMenu(m_menu);
}

// The keys must match those set in buildCompactHeader; any other value does nothing.
void ClientHistoryPanel::runMenuEntry(const QString &value) {
    if (value == QLatin1String("hoje")) {
        spawn(chooseQuickFilter(ClientHistoryFilter::today));
    } else if (value == QLatin1String("mes")) {
        spawn(chooseQuickFilter(ClientHistoryFilter::month));
    } else if (value == QLatin1String("todos")) {
        spawn(chooseQuickFilter(ClientHistoryFilter::all));
    } else if (value == QLatin1String("periodo")) {
        spawn(chooseCustomRange());
    } else if (value == QLatin1String("limpar")) {
        spawn(chooseQuickFilter(ClientHistoryFilter::today));
    } else if (value == QLatin1String("atualizar")) {
        spawn(loadHistory());
    }
}

QString ClientHistoryPanel::rangeText() const { return clientHistoryRangeText(m_range); }

// Changes filter and range without loading. The range is worked out from the clock at this moment
// and then stays as it is until another choice. customRange has no preset, so it leaves m_range
// alone and only marks the filter.
void ClientHistoryPanel::setQuickFilter(ClientHistoryFilter filter) {
    if (filter != ClientHistoryFilter::customRange) {
        m_range = clientHistoryQuickRange(filter, Clock::current().now());
    }
    m_filter = filter;
    refreshHeader();
}

// Not a coroutine itself: the filter is set during the call, and the caller gets the task of the
// load that follows.
QCoro::Task<> ClientHistoryPanel::chooseQuickFilter(ClientHistoryFilter filter) {
    setQuickFilter(filter);
    return loadHistory();
}

// The load reads m_range, so it may start only after the picker has finished. The panel can be
// closed while the picker is open, hence the check in between.
QCoro::Task<> ClientHistoryPanel::chooseCustomRange() {
    const QPointer<ClientHistoryPanel> self(this);
    auto picking = pickCustomRange();
    co_await std::move(picking);
    if (!self) {
        co_return;
    }
    // The range in force loads again, chosen or kept.
    co_await loadHistory();
}

QCoro::Task<> ClientHistoryPanel::pickCustomRange() {
    const QPointer<ClientHistoryPanel> self(this);
    const QDateTime now = Clock::current().now();
    const QDate earliest = clientHistoryEarliestDay(now);
    const QDate latest = clientHistoryLatestDay(now);
    // The picker needs a first day within its limits: the current start if there is one, otherwise
    // today, and moved up to `earliest` if it lies before it, as the start of a very wide range
    // may.
    QDate initialStart = m_range.start.isValid() ? m_range.start.date() : now.toLocalTime().date();
    if (initialStart < earliest) {
        initialStart = earliest;
    }
    // Without a valid end the picker gets a null date, meaning no last day is proposed.
    const QDate initialEnd = m_range.end.isValid() ? m_range.end.date() : QDate();
    PtBrDateRangePickerOptions options;
    options.start.helpText = Texts::kDataInicial;
    options.start.confirmText = Texts::kProximo;
    options.end.helpText = Texts::kDataFinal;
    options.end.confirmText = Texts::kAplicar;
    auto picking = pickDateRange(this, initialStart, initialEnd, earliest, latest, std::move(options));
    const std::optional<PickedDateRange> picked = co_await std::move(picking);
    if (!self) {
        co_return;
    }
    // Cancelling gives no value, and then filter and range stay as they were.
    if (picked) {
        m_filter = ClientHistoryFilter::customRange;
        // The picker returns days while m_range holds date-times, so the two helpers turn the
        // first and last day into the bounds of the range.
        m_range = {clientHistoryDayStart(picked->start), clientHistoryDayEnd(picked->end)};
    }
    refreshHeader();
}

// Runs one load from start to publication. Starting another at any time is allowed and replaces
// this one; only the newest may write to the panel.
QCoro::Task<> ClientHistoryPanel::loadHistory() {
    const QPointer<ClientHistoryPanel> self(this);
    // If load 1 is waiting when a chip is clicked, the counter goes to 2 and the token of load 1
    // is cancelled. When load 1 resumes, it finds 2 instead of its own 1 and returns, leaving
    // m_loading, m_error and m_runningLoad to load 2. The counter must change before the cancel,
    // in case that resumes the old load at once.
    const quint64 serial = ++m_loadSerial;
    if (m_runningLoad) {
        m_runningLoad->cancel();
    }
    const auto token = std::make_shared<CancelToken>();
    m_runningLoad = token;
    m_loading = true;
    m_error.reset();
    refreshHeader();
    refreshBody();

    // Copies in the coroutine's own frame, since the members can change during a wait, or vanish
    // with the panel.
    const ClientHistoryRange range = m_range;
    const ContactSummary client = m_client;
    SalesLocalDataSource dataSource = ordersLocalDataSourceProvider(m_scope);
    std::optional<ClientHistoryData> published;
    try {
        // Both sides at once; each reads its pages one after another.
        auto readingPurchases = loadClientOrders(dataSource, client, sideRequest(u"purchase"_s, range, token));
        // QCoro tasks start when they are called, so the sales are already being read while the
        // purchases are awaited below.
        auto readingSales = loadClientOrders(dataSource, client, sideRequest(u"sale"_s, range, token));
        const ClientOrdersLoad purchases = co_await std::move(readingPurchases);
        const ClientOrdersLoad sales = co_await std::move(readingSales);
        // One check is enough for both waits, because nothing between them uses the panel.
        if (!self || m_loadSerial != serial) {  // gone, or a newer load took over
            co_return;
        }
        // If either side failed, the items and the catalogue are not read and `published` stays
        // empty, which ends in the error message: half a history would give wrong profits.
        if (!purchases.failed && !sales.failed) {
            auto readingPurchaseItems = loadClientOrderItems(dataSource, orderNumbersOf(purchases.orders));
            const QMap<QString, QList<QJsonObject>> purchaseItems = co_await std::move(readingPurchaseItems);
            // Repeated after each wait, so that an outdated load stops here and does not go on to
            // the next read.
            if (!self || m_loadSerial != serial) {
                co_return;
            }
            auto readingSaleItems = loadClientOrderItems(dataSource, orderNumbersOf(sales.orders));
            const QMap<QString, QList<QJsonObject>> saleItems = co_await std::move(readingSaleItems);
            if (!self || m_loadSerial != serial) {
                co_return;
            }
            SalesLocalDataSource::FetchMaterialsOptions catalogueOptions;
            catalogueOptions.limit = kCatalogueLimit;
            auto readingCatalogue = dataSource.fetchMaterials(catalogueOptions);
            const QList<MaterialItem> catalogue = co_await std::move(readingCatalogue);
            if (!self || m_loadSerial != serial) {
                co_return;
            }
            // Both sides, their items and the catalogue's reference data are combined in one step,
            // so the pages never get a partly loaded set.
            published = buildClientHistoryData(purchases.orders, purchaseItems, sales.orders, saleItems,
                                               buildClientMaterialReferenceData(catalogue));
        }
    } catch (...) {
        // Whatever was thrown counts as a failed load. If this load is no longer the newest, the
        // check below drops the failure as well.
        published.reset();
    }
    // Needed even after the checks above: an exception or a failed side arrives here without
    // passing the later ones.
    if (!self || m_loadSerial != serial) {
        co_return;
    }
    // On failure m_data and the pages keep the previous result, but the error page covers them
    // until a load succeeds.
    if (published) {
        m_data = std::move(*published);
        m_pages->setData(m_data);
    } else {
        m_error = Texts::kFalha;
    }
    // Both refresh calls read m_loading, so it is cleared first. The token can be dropped without
    // a look, because the serial check has shown that it belongs to this load.
    m_loading = false;
    m_runningLoad.reset();
    refreshHeader();
    refreshBody();
    // Sent last, when the panel already shows the outcome, and on failure too. A load that was
    // replaced has returned earlier and does not send it.
    Q_EMIT loadEnded();
}

// Brings both headers in line with m_filter, m_range and m_loading, whichever of the two is
// visible, so a change of layout needs no refresh.
void ClientHistoryPanel::refreshHeader() {
    for (qsizetype i = 0; i < m_quickChips.size(); ++i) {
        m_quickChips.at(i)->setChecked(m_filter == kQuickChips.at(static_cast<size_t>(i)).filter);
    }
    const QString range = rangeText();
    m_rangeChip->setText(range);
    m_rangeChip->setChecked(m_filter == ClientHistoryFilter::customRange);
    // During a load only these two and the menu button are blocked. The chips stay active, and
    // choosing another range there replaces the running load.
    m_limpar->setEnabled(!m_loading);
    m_atualizar->setEnabled(!m_loading);
    m_menuButton->setText(Texts::kFiltros + u" · "_s + filterLabel(m_filter));
    m_menuButton->setEnabled(!m_loading);
    for (QAction *action : m_menu->actions()) {
        if (action->data().toString() == QLatin1String("periodo")) {
            action->setText(Texts::kPeriodo + u" ("_s + range + u")"_s);
        }
    }
}

// Loading comes before an error and an error before the pages, so data from an earlier load stays
// hidden in both cases.
void ClientHistoryPanel::refreshBody() {
    if (m_loading) {
        m_body->setCurrentIndex(kProgressPage);
    } else if (m_error) {
        m_errorLabel->setText(*m_error);
        m_body->setCurrentIndex(kErrorPage);
    } else {
        m_body->setCurrentIndex(kPagesPage);
    }
}

// Keeps the event filter on the window the panel is in now, which changes when the panel, or a
// parent of it, is moved into another one.
void ClientHistoryPanel::followWindow() {
    QWidget *top = window();
    if (top == m_watchedWindow) {
        return;
    }
    if (m_watchedWindow && m_watchedWindow != this) {
        m_watchedWindow->removeEventFilter(this);
    }
    m_watchedWindow = top;
    // When the panel is its own window, its resizeEvent already covers the case and no filter is
    // needed.
    if (top != this) {
        top->installEventFilter(this);
        // A destroyed window must not stay in m_watchedWindow, because the next call would try to
        // take the filter off it. The comparison leaves the member alone if the panel has since
        // moved to another window; `top` is only compared here, not used.
        connect(top, &QObject::destroyed, this, [this, top] {
            if (m_watchedWindow == top) {
                m_watchedWindow = nullptr;
            }
        });
    }
}

// The width of the whole window decides, not that of the panel, and kCompactUpTo itself still
// counts as compact. The pages are told only when the mode really changes, while the headers are
// set on each call.
void ClientHistoryPanel::applyLayout() {
    const QWidget *top = window();
    const bool compact = top->width() <= kCompactUpTo;
    const bool changed = compact != m_compact;
    m_compact = compact;
    m_desktopHeader->setVisible(!m_compact);
    m_menuButton->setVisible(m_compact);
    if (changed) {
        m_pages->setCompact(m_compact);
    }
}

// Only looks at the resize and passes it on, so the watched window still gets its event.
bool ClientHistoryPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        applyLayout();
    }
    return QWidget::eventFilter(watched, event);
}

// The constructor may have run before the panel was placed in its final window, so the window and
// the layout are looked up again when it is shown.
void ClientHistoryPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    followWindow();
    applyLayout();
}

void ClientHistoryPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    followWindow();
    applyLayout();
}

}  // namespace qv
