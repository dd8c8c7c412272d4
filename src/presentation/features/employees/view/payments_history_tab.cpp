/*
 * Shows one year's payments below a year drop-down and a refresh button, in a stack that holds a
 * progress ring, a message and the list. Choosing a year, pressing refresh and a menu that changed
 * a payment all end in reload(), which starts load(). After construction the state is replaced
 * through setState alone, which feeds the model when entries arrived, renders and then emits
 * stateChanged. The drop-down both drives the state and is set from it, so m_rendering tells the
 * user's choice from the tab's own.
 */
#include "presentation/features/employees/view/payments_history_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/widgets/employee_payment_menu.h"
#include "presentation/features/employees/widgets/payments_history_list.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/input/long_press_gesture.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using Texts = PaymentsHistoryTexts;

// These are indices into m_body, so they must follow the order in which the constructor adds the
// pages.
enum Page { kLoading = 0, kEmpty = 1, kList = 2 };

}  // namespace

// m_currentYear is read from m_state, which works because the header declares m_state first. The
// years offered are computed once here and do not move on if the tab stays open past New Year.
PaymentsHistoryTab::PaymentsHistoryTab(SalesLocalDataSource client, QWidget *parent)
    : QWidget(parent),
      m_client(std::move(client)),
      m_state(PaymentsHistoryTabState::initial(Clock::current().now().toLocalTime().date())),
      m_currentYear(m_state.year) {
    setObjectName(u"paymentsHistoryTab"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(Texts::kAno, this));
    m_years = new QComboBox(this);
    m_years->setObjectName(u"paymentsHistoryYear"_s);
    for (int year : PaymentsHistoryTabState::yearsOffered(m_currentYear)) {
        m_years->addItem(QString::number(year), year);
    }
    // Connected after the years are added, because a combo box selects its first item by itself:
    // chooseYear would then reach render() while m_body is still null.
    connect(m_years, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_rendering && index >= 0) {
            chooseYear(m_years->itemData(index).toInt());
        }
    });
    row->addWidget(m_years);
    row->addStretch(1);
    auto *refresh = new QuarvDialogPrimaryButton(
        {.label = Texts::kAtualizar, .onPressed = [this] { reload(); }, .icon = QuarvIcon(QuarvGlyph::refresh)}, this);
    refresh->setObjectName(u"paymentsHistoryRefresh"_s);
    row->addWidget(refresh);
    layout->addLayout(row);

    m_body = new QStackedWidget(this);
    auto *loading = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new QuarvProgressRing(36, AppColors::current().primary, loading), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_body->addWidget(loading);

    m_empty = new QLabel(Texts::kVazio, m_body);
    m_empty->setObjectName(u"paymentsHistoryEmpty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_empty);

    m_model = new PaymentsHistoryModel(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(u"paymentsHistoryList"_s);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new PaymentsHistoryRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_rowPress = new LongPressGesture(this);
    // The viewport is watched, not the list, because indexAt takes viewport coordinates. A press
    // below the last row gives an invalid index and opens nothing.
    m_rowPress->watch(m_list->viewport());
    const auto openMenuAt = [this](QWidget *, const QPoint &at) {
        const QModelIndex index = m_list->indexAt(at);
        if (index.isValid()) {
            spawn(showPaymentMenu(index.row()));
        }
    };
    connect(m_rowPress, &LongPressGesture::longPressed, this, openMenuAt);
    connect(m_rowPress, &LongPressGesture::contextMenuRequested, this, openMenuAt);
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);

    render();
    reload();
}

PaymentsHistoryTab::~PaymentsHistoryTab() = default;

void PaymentsHistoryTab::reload() { spawn(load()); }

void PaymentsHistoryTab::chooseYear(int year) {
    // Stored before reload(), since load() asks for m_state.year. No entries come with this
    // change, so the model keeps its rows until the load ends.
    setState(m_state.copyWith(year));
    reload();
}

void PaymentsHistoryTab::setState(PaymentsHistoryTabState state, bool entriesArrived) {
    m_state = std::move(state);
    // The model is filled before render() can bring up the list page, and listeners of
    // stateChanged find the state, model and page in step.
    if (entriesArrived) {
        m_model->setEntries(m_state.entries);
    }
    render();
    Q_EMIT stateChanged();
}

// Loading is tested first, so a reload hides the earlier rows behind the ring. A failure and an
// empty year share the message page and differ only in its text.
void PaymentsHistoryTab::render() {
    m_rendering = true;
    // A year that is not offered gives -1 and leaves the drop-down without a selection; the
    // handler ignores that index too.
    m_years->setCurrentIndex(m_years->findData(m_state.year));
    m_rendering = false;
    if (m_state.loading) {
        m_body->setCurrentIndex(kLoading);
    } else if (m_state.loadFailed || m_state.entries.isEmpty()) {
        m_empty->setText(m_state.loadFailed ? Texts::kFalhaCarregar : Texts::kVazio);
        m_body->setCurrentIndex(kEmpty);
    } else {
        m_body->setCurrentIndex(kList);
    }
}

QCoro::Task<> PaymentsHistoryTab::load() {
    setState(m_state.copyWith(std::nullopt, true));
    auto fetching = m_client.fetchEmployeePaymentsOrNone(m_state.year);
    const std::optional<std::optional<QList<EmployeePaymentEntry>>> entries =
        co_await guarded(this, std::move(fetching));
    // The outer optional is empty when guarded gives no result, and nothing of the tab is touched
    // then. The inner one is empty when the fetch failed, which becomes an empty list with
    // loadFailed set.
    if (!entries) {
        co_return;
    }
    PaymentsHistoryTabState next = m_state.copyWith(std::nullopt, false, entries->value_or(QList<EmployeePaymentEntry>{}));
    next.loadFailed = !entries->has_value();
    setState(std::move(next), true);
}

QCoro::Task<> PaymentsHistoryTab::showPaymentMenu(int row) {
    const EmployeePaymentEntry *held = m_model->entryAt(row);
    if (!held) {
        co_return;
    }
    // Copied because the menu stays open across a wait, during which a reload may replace the
    // model's entries and leave the pointer dangling.
    const EmployeePaymentEntry entry = *held;
    QuarvActionMenuOptions options;
    options.icon = QuarvIcon(QuarvGlyph::wallet);
    options.message = paymentsHistoryTitle(entry);
    auto running = runEmployeePaymentMenu(this, m_client, entry, options);
    const std::optional<bool> changed = co_await guarded(this, std::move(running));
    // Only a menu that reports a change reloads the list; a dismissed one leaves it as it is.
    if (changed && *changed) {
        reload();
    }
}

}  // namespace qv
