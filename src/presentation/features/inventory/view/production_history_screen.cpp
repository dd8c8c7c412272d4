/*
 * Shows the past production runs as a list and swaps in a details page for one of them. Two stacks
 * do the work: m_pages holds the list area plus at most one current details page, and m_states
 * inside the list area switches between ring, empty text, failure text and cards. The controller
 * owns the read; when it reports a change, render() turns its state into the visible page. Opening
 * and closing details changes the title, refresh button and focus together, so those two methods
 * must stay mirror images. Back, Escape and close all end in closeDetails() or requestClose().
 */
#include "presentation/features/inventory/view/production_history_screen.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/controller/production_history_controller.h"
#include "presentation/features/inventory/state/production_history_rules.h"
#include "presentation/features/inventory/view/production_history_details_screen.h"
#include "presentation/features/inventory/widgets/production_history_card.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using ProdHistoryTexts = inventory::ProductionHistoryTexts;

QLabel *prodHistoryCentredText(const QString &text, const QString &name, QWidget *parent) {
    auto *label = weightedTextLabel(text, 14, QFont::Normal, parent, AppColors::current().onSurfaceVariant);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// The order matters: buildListArea() parents its widgets to m_pages, so the stack has to exist
// first, and the changed signal is connected before load() so that no state change of the first
// read is missed. render() runs once in between to give the stack a page that matches the
// controller's initial state.
ProductionHistoryScreen::ProductionHistoryScreen(SalesLocalDataSource dataSource, QWidget *parent)
    : QWidget(parent), m_controller(new ProductionHistoryController(std::move(dataSource), this)) {
    setObjectName(QStringLiteral("productionHistoryScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildTitleBar();
    column->addWidget(m_titleBar);
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);
    buildListArea();
    m_pages->addWidget(m_listArea);

    connect(m_controller, &NotifierBase::changed, this, [this] { render(); });
    render();
    load();
}

ProductionHistoryScreen::~ProductionHistoryScreen() = default;

void ProductionHistoryScreen::buildTitleBar() {
    ScreenTitleBar::Options options;
    options.title = ProdHistoryTexts::kTitle;
    options.objectName = QStringLiteral("productionHistoryTitleBar");
    options.backToolTip = ProdHistoryTexts::kBack;
    options.backObjectName = QStringLiteral("productionHistoryBack");
    m_titleBar = new ScreenTitleBar(options, this);
    m_refresh = m_titleBar->addTrailingAction(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, Qt::white),
                                              ProdHistoryTexts::kRefresh, QStringLiteral("productionHistoryRefresh"));
    m_close = m_titleBar->addTrailingAction(QuarvIcon(QuarvGlyph::close).toQIcon(22, Qt::white),
                                            ProdHistoryTexts::kClose, QStringLiteral("productionHistoryClose"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    connect(m_close, &QToolButton::clicked, this, [this] { requestClose(); });
    connect(m_titleBar, &ScreenTitleBar::backClicked, this, [this] { goBack(); });
}

void ProductionHistoryScreen::buildListArea() {
    const AppColors &colors = AppColors::current();
    m_listArea = new QWidget(m_pages);
    m_listArea->setObjectName(QStringLiteral("productionHistoryListArea"));
    auto *column = new QVBoxLayout(m_listArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The failure of a read that kept the cards from before.
    m_failureLine = new QWidget(m_listArea);
    m_failureLine->setObjectName(QStringLiteral("productionHistoryFailureLine"));
    auto *line = new QHBoxLayout(m_failureLine);
    line->setContentsMargins(16, 8, 16, 0);
    line->setSpacing(8);
    auto *icon = new QLabel(m_failureLine);
    icon->setPixmap(QuarvIcon(QuarvGlyph::errorOutline).pixmap(18, colors.error, devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    m_failureLabel = weightedTextLabel(ProdHistoryTexts::kLoadFailed, 13, QFont::Medium, m_failureLine, colors.error);
    line->addWidget(m_failureLabel, 1);
    m_failureLine->hide();
    column->addWidget(m_failureLine);

    m_states = new QStackedWidget(m_listArea);
    column->addWidget(m_states, 1);

    auto *loadingPage = new QWidget(m_states);
    auto *loadingColumn = new QVBoxLayout(loadingPage);
    // The page around the ring has no member of its own; render() reaches it as
    // m_ring->parentWidget(), so the ring must stay a direct child of loadingPage.
    m_ring = new QuarvProgressRing(36, {}, loadingPage);
    m_ring->setObjectName(QStringLiteral("productionHistoryLoading"));
    loadingColumn->addWidget(m_ring, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    m_empty = prodHistoryCentredText(ProdHistoryTexts::kEmpty, QStringLiteral("productionHistoryEmpty"), m_states);
    m_states->addWidget(m_empty);
    m_failed = prodHistoryCentredText(ProdHistoryTexts::kLoadFailed, QStringLiteral("productionHistoryFailed"), m_states);
    m_states->addWidget(m_failed);

    m_listPage = new QWidget(m_states);
    auto *listColumn = new QVBoxLayout(m_listPage);
    // These margins match the wide values in setCompact(). They have to, because m_compact starts
    // false and setCompact(false) then returns without touching the layout.
    listColumn->setContentsMargins(16, 12, 16, 12);
    m_model = new ProductionHistoryListModel(this);
    m_delegate = new ProductionHistoryCardDelegate(m_model, this);
    m_view = new QListView(m_listPage);
    m_view->setObjectName(QStringLiteral("productionHistoryList"));
    m_view->setAccessibleName(ProdHistoryTexts::kTitle);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    // Lets the view measure one item and reuse its size for the rest, which holds while the
    // delegate gives the cards one common height.
    m_view->setUniformItemSizes(true);
    m_view->setMouseTracking(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->viewport()->setAutoFillBackground(false);
    // Enter on the current card is handled in eventFilter(); mouse clicks come through the signal
    // below. Both end in openDetails().
    m_view->installEventFilter(this);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) { openDetails(index.row()); });
    listColumn->addWidget(m_view);
    m_states->addWidget(m_listPage);
}

void ProductionHistoryScreen::load() { spawn(m_controller->load()); }

// Picks the page from the controller's state and the rows last given to the model. During a read
// the ring covers the list and the model is left alone. Afterwards a failure with 5 rows kept
// gives the list plus the failure line, a failure with 0 rows gives the failed page, and 0 rows
// without an error gives the empty text.
void ProductionHistoryScreen::render() {
    const ProductionHistoryState &state = m_controller->state();
    // Equal rows are not set again, so a refresh that brings nothing new leaves the model as it
    // is.
    if (!state.loading && state.rows != m_shownRows) {
        m_shownRows = state.rows;
        m_model->setRows(state.rows);
    }
    QWidget *shown = m_listPage;
    if (state.loading) {
        shown = m_ring->parentWidget();
    } else if (m_shownRows.isEmpty()) {
        shown = state.error ? static_cast<QWidget *>(m_failed) : m_empty;
    }
    m_states->setCurrentWidget(shown);
    m_failureLine->setVisible(!state.loading && state.error && !m_shownRows.isEmpty());
}

QString ProductionHistoryScreen::shownState() const {
    QWidget *current = m_states->currentWidget();
    if (current == m_empty) {
        return QStringLiteral("empty");
    }
    if (current == m_failed) {
        return QStringLiteral("failed");
    }
    if (current == m_listPage) {
        return QStringLiteral("list");
    }
    return QStringLiteral("loading");
}

// Defined here because QPointer::data() casts to the details type, which the header merely
// forward-declares.
ProductionHistoryDetailsScreen *ProductionHistoryScreen::details() const { return m_details.data(); }

// Asks isHidden() rather than isVisible(), so the answer depends on the line itself and not on
// whether the screen around it is on show.
bool ProductionHistoryScreen::showsFailureLine() const { return !m_failureLine->isHidden(); }

void ProductionHistoryScreen::openDetails(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // removeWidget() takes the page out of the stack without deleting it, so a page being replaced
    // needs its own deleteLater().
    if (m_details) {
        m_pages->removeWidget(m_details);
        m_details->deleteLater();
    }
    // The page gets its own row object and the current layout form, so a read that finishes later
    // can change the list without changing the open details.
    m_details = new ProductionHistoryDetailsScreen(m_model->rowAt(row), m_compact, m_pages);
    m_pages->addWidget(m_details);
    m_pages->setCurrentWidget(m_details);
    m_titleBar->setTitle(m_details->title());
    m_refresh->hide();
    m_details->setFocus(Qt::OtherFocusReason);
}

// Undoes openDetails(). The result tells goBack() and the dialog's leave filter whether the
// request was used up by leaving the details page.
bool ProductionHistoryScreen::closeDetails() {
    if (!m_details) {
        return false;
    }
    m_pages->setCurrentWidget(m_listArea);
    m_pages->removeWidget(m_details);
    m_details->deleteLater();
    // Cleared at once because deleteLater() leaves the object alive until the event loop runs; a
    // second back request before then would otherwise find the page still open.
    m_details = nullptr;
    m_titleBar->setTitle(ProdHistoryTexts::kTitle);
    m_refresh->show();
    m_view->setFocus(Qt::OtherFocusReason);
    return true;
}

void ProductionHistoryScreen::goBack() {
    if (!closeDetails()) {
        requestClose();
    }
}

// Inside a dialog the dialog is closed; if there is none to close, the signal hands the decision
// to whoever embeds the screen.
void ProductionHistoryScreen::requestClose() {
    if (!closeQuarvDialog(this)) {
        Q_EMIT closeRequested();
    }
}

void ProductionHistoryScreen::setCompact(bool compact) {
    if (compact == m_compact) {
        return;
    }
    m_compact = compact;
    const int side = compact ? 8 : 16;
    const int vertical = compact ? 6 : 12;
    m_listPage->layout()->setContentsMargins(side, vertical, side, vertical);
    if (m_details) {
        m_details->setCompact(compact);
    }
}

// A width of 719 is compact and 720 is not. A width of zero or less says nothing about the layout,
// so the present form is kept.
void ProductionHistoryScreen::adaptToScreen(const QuarvScreenMetrics &metrics) {
    if (metrics.size.width() > 0) {
        setCompact(metrics.size.width() < kCompactBelow);
    }
}

void ProductionHistoryScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    adaptToScreen(quarvScreenMetricsFor(this));
    // Inside a dialog, Escape (and the back key) first leaves the details page.
    if (!m_filterInstalled) {
        if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
            m_filterInstalled = true;
            const QPointer<ProductionHistoryScreen> self(this);
            route->setLeaveRequestFilter(this, [self] { return !self || !self->closeDetails(); });
        }
    }
}

void ProductionHistoryScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    adaptToScreen(quarvScreenMetricsFor(this));
}

// Returning true consumes the key, so the list view does not handle it as well. Without a valid
// current card the event takes the normal path.
bool ProductionHistoryScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_view->currentIndex().isValid()) {
            openDetails(m_view->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv
