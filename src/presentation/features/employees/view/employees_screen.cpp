/*
 * Shows the staff screen: a title bar and three tabs, the first holding a searchable, paged
 * employee list with its menus, dialogs and snacks. User actions spawn coroutines that call the
 * controller; its changed signal leads back to render, which copies the state into the model and
 * picks the body page. Waits on a dialog, a write or a load go through guarded, and an empty or
 * false answer ends the coroutine before the screen is used again. The first load runs from the
 * event loop after construction, and must come before the reminder dialog, which takes the
 * employee's name from the loaded list.
 */
#include "presentation/features/employees/view/employees_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/view/payments_history_tab.h"
#include "presentation/features/employees/widgets/employee_add_payment_dialog.h"
#include "presentation/features/employees/widgets/employee_colaborador_form_dialog.h"
#include "presentation/features/employees/widgets/employee_details.h"
#include "presentation/features/employees/widgets/employees_list.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/input/long_press_gesture.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/selection/search_debouncer.h"
#include "services/ponto/ponto_dispositivo_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;
using ScreenTexts = EmployeesScreenTexts;

namespace {

constexpr std::chrono::milliseconds kScreenSnack{4000};

// The values are the indexes render passes to m_body, so they must follow the order in which
// buildColaboradoresTab adds the pages: message, progress, list.
enum ColaboradoresBodyPage { kBodyMessage = 0, kBodyProgress = 1, kBodyList = 2 };

// The list's writes and reloads: nothing once the session's controller is gone.
QCoro::Task<bool> upsertThrough(QPointer<EmployeesController> controller, std::optional<qint64> codigo,
                                QVariantMap fields) {
    // The pointer is a by-value parameter, so the coroutine frame holds its own copy and the test
    // works even if the screen that started the save no longer exists. A missing controller reads
    // as a failed save.
    if (!controller) {
        co_return false;
    }
    co_return co_await controller->upsertEmployee(codigo, std::move(fields));
}

QCoro::Task<bool> saveStatusThrough(QPointer<EmployeesScreen> screen, Employee employee, QString status) {
    // This covers a screen destroyed before the call. If the screen goes during the save,
    // saveStatus notices it through its own guarded wait.
    if (!screen) {
        co_return false;
    }
    co_return co_await screen->saveStatus(std::move(employee), std::move(status));
}

}  // namespace

// The controller is held through a QPointer because it belongs to the session, not to this screen:
// the pointer turns null when the controller is destroyed, and the methods below test it before
// use.
EmployeesScreen::EmployeesScreen(AppScope &scope, EmployeesScreenArgs args, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_controller(&employeesControllerProvider(scope)) {
    setObjectName(u"employeesScreen"_s);
    // Shown again after having been taken away: the first page, without the search.
    new ReentryWatcher(this, [this] { activate(); });
    m_debouncer = new SearchDebouncer(std::chrono::milliseconds(kSearchDelayMs), this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_titleBar = new ScreenTitleBar({.title = ScreenTexts::kTitle, .objectName = u"employeesTitleBar"_s}, this);
    m_titleBar->addTrailing(new NotificationBell);
    root->addWidget(m_titleBar);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(u"employeesTabs"_s);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->addTab(ScreenTexts::kTabColaboradores);
    m_tabBar->addTab(ScreenTexts::kTabPagamentos);
    m_tabBar->addTab(ScreenTexts::kTabPonto);
    root->addWidget(m_tabBar);
    DefaultTabController::attach(this, m_tabBar);
    // tabBarClicked also fires for the tab that is already current, so a second click on it
    // reloads, while a switch made by code does not. A click beside the tabs arrives as -1 and
    // falls into the default branch.
    connect(m_tabBar, &QTabBar::tabBarClicked, this, [this](int index) { onRhTabSelected(index); });

    // Must exist before the first tab is built, since buildColaboradoresTab hands it the list's
    // viewport to watch.
    m_rowPress = new LongPressGesture(this);
    connect(m_rowPress, &LongPressGesture::longPressed, this, [this](QWidget *, const QPoint &at) {
        if (!m_list || !m_model) {
            return;
        }
        // A press below the last row gives an invalid index, whose row is -1, so employeeAt has to
        // answer null for it. The employee is passed on by value: the menu stays open across event
        // loop turns, in which render may replace the model's rows.
        if (const Employee *employee = m_model->employeeAt(m_list->indexAt(at).row())) {
            // The press opened the menu; its release is no tap.
            m_rowPress->consumeRelease();
            spawn(showEmployeeMenu(*employee));
        }
    });
    connect(m_rowPress, &LongPressGesture::contextMenuRequested, this, [this](QWidget *, const QPoint &at) {
        if (!m_list) {
            return;
        }
        if (const Employee *employee = m_model ? m_model->employeeAt(m_list->indexAt(at).row()) : nullptr) {
            spawn(showEmployeeMenu(*employee));
        }
    });

    // The builders stand in the order of the tabs added above, and onRhTabSelected uses the same
    // numbers: 0 for the list, 1 for the payments history, 2 for the ponto tab. A new or moved tab
    // has to change in all three places.
    m_tabBody = new DefaultTabIndexedStackWithReset(
        {[this] { return buildColaboradoresTab(); }, [this] { return buildPaymentsHistoryTab(); },
         [this] { return buildControlePontoTab(); }},
        this);
    root->addWidget(m_tabBody, 1);

    if (m_controller) {
        connect(m_controller, &NotifierBase::changed, this, [this] { render(); });
    }
    // The start runs once the screen is set up, not inside its setup.
    QTimer::singleShot(0, this, [this] { spawn(start()); });
}

// The debouncer is a child of the screen, and children are deleted after this body has run, so the
// pointer is still valid here.
EmployeesScreen::~EmployeesScreen() { m_debouncer->dispose(); }

EmployeesController *EmployeesScreen::controller() const { return m_controller.data(); }
// The widget accessors from here on answer null until the builder of their tab has run, and again
// after that widget is destroyed.
QLineEdit *EmployeesScreen::searchField() const { return m_search.data(); }
QPushButton *EmployeesScreen::newButton() const { return m_new.data(); }
QListView *EmployeesScreen::listView() const { return m_list.data(); }
EmployeesListModel *EmployeesScreen::listModel() const { return m_model.data(); }
QLabel *EmployeesScreen::messageLabel() const { return m_message.data(); }
QStackedWidget *EmployeesScreen::listBody() const { return m_body.data(); }
PaymentsHistoryTab *EmployeesScreen::paymentsHistoryTab() const { return m_history.data(); }
ControlePontoTab *EmployeesScreen::controlePontoTab() const { return m_ponto.data(); }

// ---- the tabs -------------------------------------------------------------------

QWidget *EmployeesScreen::buildColaboradoresTab() {
    auto *tab = new QWidget;
    tab->setObjectName(u"employeesColaboradoresTab"_s);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(8);

    auto *row = new QHBoxLayout;
    m_search = new QLineEdit(tab);
    m_search->setObjectName(u"employeesSearch"_s);
    m_search->setPlaceholderText(ScreenTexts::kSearchHint);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(20, palette().color(QPalette::PlaceholderText)),
                        QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { onSearchChanged(text); });
    row->addWidget(m_search, 1);
    m_new = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(20, palette().color(QPalette::ButtonText)),
                            ScreenTexts::kNovo, tab);
    m_new->setObjectName(u"employeesNovo"_s);
    connect(m_new, &QPushButton::clicked, this, [this] { spawn(openForm()); });
    row->addWidget(m_new);
    layout->addLayout(row);

    m_body = new QStackedWidget(tab);
    m_message = new QLabel(m_body);
    m_message->setObjectName(u"employeesMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // The label also shows the controller's error text. As plain text, a message containing
    // something like <b> is displayed literally and not read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_body->addWidget(m_message);
    auto *progressPage = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(progressPage);
    m_progress = new QProgressBar(progressPage);
    // Equal minimum and maximum put the bar in its busy state, which needs no known total.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    progressLayout->addStretch(1);
    progressLayout->addWidget(m_progress, 0, Qt::AlignHCenter);
    progressLayout->addStretch(1);
    m_body->addWidget(progressPage);

    m_list = new QListView(m_body);
    m_list->setObjectName(u"employeesList"_s);
    // The view measures one row and applies that size to the rest, so the delegate must give the
    // rows one common size.
    m_list->setUniformItemSizes(true);
    // Per-pixel scrolling also makes the scroll bar count in pixels, which is the unit onScroll
    // compares with kLoadMoreDistance.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_model = new EmployeesListModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new EmployeesListDelegate(m_list));
    // Mouse events reach the viewport and not the list itself, and indexAt expects viewport
    // coordinates, so the point reported by the gesture can be used unchanged.
    m_rowPress->watch(m_list->viewport());
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (const Employee *employee = m_model ? m_model->employeeAt(index.row()) : nullptr) {
            spawn(openDetails(*employee));
        }
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);
    // Changes signalled before this tab was built were ignored by render, as m_body was null. This
    // call catches up with the current state, and must come after the model and the three pages
    // exist.
    render();
    return tab;
}

QWidget *EmployeesScreen::buildPaymentsHistoryTab() {
    // Created on its first show; it reads the year's payments then.
    auto *tab = new PaymentsHistoryTab(m_controller ? m_controller->dataSource() : SalesLocalDataSource());
    // Kept so that a later click on the tab can reload the page; until this runs the pointer is
    // null and onRhTabSelected skips the reload.
    m_history = tab;
    return tab;
}

QWidget *EmployeesScreen::buildControlePontoTab() {
    // Without a controller the tab gets a default-constructed data source in place of the
    // session's.
    auto *tab = new ControlePontoTab({.dispositivosPage = m_args.pontoDispositivosPage},
                                     m_controller ? m_controller->dataSource() : SalesLocalDataSource());
    m_ponto = tab;
    return tab;
}

// An error takes precedence over the rows, even when some are loaded. Progress is shown only for
// an empty list: with 30 rows present and a reload running, the list stays visible, and with 0
// rows the bar appears until the load ends in rows, an error or the empty text.
void EmployeesScreen::render() {
    if (!m_body || !m_controller) {
        return;
    }
    const EmployeesState &state = m_controller->state();
    m_model->setEmployees(state.employees);
    if (state.error) {
        m_message->setText(*state.error);
        m_body->setCurrentIndex(kBodyMessage);
    } else if (state.employees.isEmpty() && state.loading) {
        m_body->setCurrentIndex(kBodyProgress);
    } else if (state.employees.isEmpty()) {
        m_message->setText(ScreenTexts::kVazio);
        m_body->setCurrentIndex(kBodyMessage);
    } else {
        m_body->setCurrentIndex(kBodyList);
    }
}

// ---- start, re-entry and paging ---------------------------------------------------

QCoro::Task<> EmployeesScreen::start() {
    // The list comes first because displayNameOf looks the reminder's employee up in it; before
    // the load the dialog would get the bare number as a name.
    const bool listed = co_await guarded(this, reloadList());
    if (!listed) {
        co_return;
    }
    const bool remindersLoaded = co_await guarded(this, loadReminders());
    if (!remindersLoaded) {
        co_return;
    }
    // Stays empty when no location callback was given, the location holds no reminder link, or
    // reading it throws; in each case the start goes on without a dialog.
    std::optional<EmployeeReminderLink> link;
    try {
        if (m_args.currentLocation) {
            link = parseEmployeeReminderLink(m_args.currentLocation());
        }
    } catch (...) {
        debugPrint(u"EmployeesScreen: the location could not be read: "_s +
                   describeException(std::current_exception()));
    }
    if (link) {
        const bool waited = co_await guarded(this, Clock::current().sleep(std::chrono::milliseconds(kReminderDelayMs)));
        if (!waited) {
            co_return;
        }
        // Spawned and not awaited: waiting here would hold back the route change and the started
        // signal until the user closes the dialog. The link is copied into that coroutine, so it
        // outlives this one.
        spawn(openPaymentDialogFromReminder(*link));
        if (m_args.go) {
            m_args.go(kRoute);
        }
    }
    // Set before the signal, so a slot that reads the flag already sees the finished start. The
    // early returns above leave it unset and emit nothing.
    m_started = true;
    Q_EMIT started();
}

QCoro::Task<> EmployeesScreen::reloadList() {
    if (m_controller) {
        co_await m_controller->loadEmployees();
    }
}

QCoro::Task<> EmployeesScreen::loadReminders() {
    if (!m_controller) {
        co_return;
    }
    SalesLocalDataSource client = m_controller->dataSource();
    try {
        // Nothing here shows them yet; reading them keeps the service's
        // reminders of the coming week current for the bell.
        auto reading = client.fetchEmployeeReminders();
        // The result is not examined because nothing follows that would use the screen. A failure
        // is logged below and goes no further, so it cannot stop start or the reload after a
        // reminder payment.
        co_await guarded(this, std::move(reading));
    } catch (...) {
        debugPrint(u"EmployeesScreen.loadReminders failed: "_s + describeException(std::current_exception()));
    }
}

void EmployeesScreen::onScroll() {
    if (!m_list || !m_controller) {
        return;
    }
    const QScrollBar *bar = m_list->verticalScrollBar();
    // What is left below the visible part: with a maximum of 2000 and a value of 1900 it is 100
    // px. A list too short to scroll has 0 left. The test holds for each further scroll step near
    // the end, so several calls may follow one another.
    if (bar->maximum() - bar->value() <= kLoadMoreDistance) {
        spawn(m_controller->loadMoreEmployees(m_search ? m_search->text().trimmed() : QString()));
    }
}

// Runs when the ReentryWatcher set up in the constructor reports that the screen is shown again.
void EmployeesScreen::activate() { spawn(reloadList()); }

void EmployeesScreen::showEvent(QShowEvent *event) {
    // Asked at each show and not in the constructor, because the widget may be placed under
    // another parent after it was built.
    m_titleBar->setVisible(!isInsideAppShell(this));
    QWidget::showEvent(event);
}

// ---- search and tabs --------------------------------------------------------------

void EmployeesScreen::onSearchChanged(const QString &text) {
    // The text is captured by value, as the signal's reference does not last until the delayed
    // call. The controller is tested inside the closure because it may go away during the delay.
    m_debouncer->run([this, text] {
        if (m_controller) {
            spawn(m_controller->loadEmployees(text, true));
        }
    });
}

void EmployeesScreen::onRhTabSelected(int index) {
    switch (index) {
    case 0:
        spawn(reloadList());
        break;
    case 1:
        // Null until the page has been built, so a click that comes before that has nothing to
        // reload.
        if (m_history) {
            m_history->reload();
        }
        break;
    case 2:
        if (m_ponto) {
            spawn(m_ponto->atualizarAoEntrar());
        }
        break;
    default:
        break;
    }
}

// Takes the employee by value, so the chosen action works on the person the menu was opened for,
// whatever the list holds by then.
QCoro::Task<> EmployeesScreen::showEmployeeMenu(Employee employee) {
    QList<QuarvActionMenuItem> items{
        {.id = u"add_payment"_s, .label = ScreenTexts::kMenuPagamento, .icon = QuarvGlyph::wallet},
        {.id = u"edit"_s, .label = ScreenTexts::kMenuEditar, .icon = QuarvGlyph::edit},
        {.id = u"deactivate"_s, .label = ScreenTexts::kMenuDesligar, .icon = QuarvGlyph::logout, .destructive = true},
        {.id = u"delete"_s, .label = ScreenTexts::kMenuExcluir, .icon = QuarvGlyph::deleteForever, .destructive = true},
    };
    auto choosing = showQuarvActionMenu(this, std::move(items), ScreenTexts::kMenuTitulo,
                                        {.icon = QuarvIcon(QuarvGlyph::badge), .message = employee.nome});
    // Two levels of optional: the outer one is empty when guarded gave no result, the inner one
    // when the menu closed without a choice. Both end here, so the double dereference below is
    // valid.
    const std::optional<std::optional<QString>> chosen = co_await guarded(this, std::move(choosing));
    if (!chosen || !*chosen) {
        co_return;
    }
    const QString &id = **chosen;
    if (id == u"add_payment"_s) {
        co_await openAddPaymentFor(std::move(employee));
    } else if (id == u"edit"_s) {
        co_await openForm(std::move(employee));
    } else if (id == u"deactivate"_s) {
        co_await deactivate(std::move(employee));
    } else if (id == u"delete"_s) {
        co_await remove(std::move(employee));
    }
}

QCoro::Task<> EmployeesScreen::deactivate(Employee employee) {
    auto asking = showConfirmActionDialog(this, ScreenTexts::kDesligarTitulo, ScreenTexts::desligarMensagem(employee.nome),
                                          ScreenTexts::kDesligar, {.destructive = true});
    const std::optional<bool> confirmed = co_await guarded(this, std::move(asking));
    // Without a codigo there is no existing record to dismiss, so nothing is written even after a
    // yes.
    if (!confirmed || !*confirmed || !employee.codigo) {
        co_return;
    }
    auto saving = upsertThrough(m_controller, employee.codigo, employeeDismissal(employee));
    const std::optional<bool> saved = co_await guarded(this, std::move(saving));
    if (!saved) {
        co_return;
    }
    if (*saved) {
        // The snack comes before the reload, so the user sees the outcome without waiting for the
        // list.
        QuarvFeedback::showSuccessSnack(this, ScreenTexts::kDesligado, kScreenSnack);
        co_await reloadList();
    } else {
        QuarvFeedback::showErrorSnack(this, ScreenTexts::kFalhaDesligar, kScreenSnack);
    }
}

QCoro::Task<> EmployeesScreen::remove(Employee employee) {
    auto asking = showConfirmActionDialog(this, ScreenTexts::kExcluirTitulo, ScreenTexts::excluirMensagem(employee.nome),
                                          ScreenTexts::kExcluir, {.destructive = true});
    const std::optional<bool> confirmed = co_await guarded(this, std::move(asking));
    if (!confirmed || !*confirmed || !employee.codigo || !m_controller) {
        co_return;
    }
    auto deleting = m_controller->deleteEmployee(*employee.codigo);
    // The outer optional is empty when guarded gave no result. The inner one holds the reason for
    // a refusal, so an empty inner value means the employee was deleted, and the refusal text is
    // shown to the user as it stands.
    const std::optional<std::optional<QString>> refused = co_await guarded(this, std::move(deleting));
    if (!refused) {
        co_return;
    }
    if (*refused) {
        QuarvFeedback::showErrorSnack(this, **refused, kScreenSnack);
    } else {
        QuarvFeedback::showSuccessSnack(this, ScreenTexts::kExcluido, kScreenSnack);
    }
}

// ---- details and form -------------------------------------------------------------

QCoro::Task<bool> EmployeesScreen::saveStatus(Employee employee, QString status) {
    // Reports the outcome to the details view and does not reload the list; openDetails does that
    // once the view closes with statusSaved. When guarded gives no result the caller receives
    // false.
    auto saving = upsertThrough(m_controller, employee.codigo, employeeStatusChange(employee, status));
    const std::optional<bool> saved = co_await guarded(this, std::move(saving));
    if (!saved) {
        co_return false;
    }
    if (*saved) {
        QuarvFeedback::showSuccessSnack(this, ScreenTexts::kStatusAtualizado, kScreenSnack);
    } else {
        QuarvFeedback::showErrorSnack(this, ScreenTexts::kFalhaStatus, kScreenSnack);
    }
    co_return *saved;
}

QCoro::Task<> EmployeesScreen::openDetails(Employee employee) {
    if (!m_controller) {
        co_return;
    }
    // Measured on the whole window and not on this screen, and once per opening: resizing while
    // the details are open does not change this value.
    const bool wide = window()->width() >= kEmployeeDetailsWideFrom;
    const QPointer<EmployeesScreen> self(this);
    // The lambda is no coroutine itself. It hands copies to saveStatusThrough, whose frame owns
    // them, so a running save does not depend on the lambda staying alive. The QPointer lets it
    // notice a screen that is gone.
    EmployeeStatusSave save = [self, employee](QString status) {
        return saveStatusThrough(self, employee, std::move(status));
    };
    auto showing = showEmployeeDetails(this, *m_controller, employee, wide, std::move(save));
    const std::optional<EmployeeDetailsOutcome> outcome = co_await guarded(this, std::move(showing));
    if (!outcome) {
        co_return;
    }
    switch (*outcome) {
    case EmployeeDetailsOutcome::edit:
        // The form opens only after the details have ended, and it starts from the employee as it
        // was when the details were opened.
        co_await openForm(std::move(employee));
        break;
    case EmployeeDetailsOutcome::statusSaved:
        co_await reloadList();
        break;
    case EmployeeDetailsOutcome::closed:
        break;
    }
}

// Serves both new and existing employees: the "new" button calls it without an employee, the menu
// and the details pass one. The list is reloaded only if the form reports a save.
QCoro::Task<> EmployeesScreen::openForm(std::optional<Employee> existing) {
    QList<PontoDispositivoConfig> devices;
    try {
        // The form opens without the time clocks when they cannot be read.
        PontoDispositivoService service{SalesLocalDataSource()};
        auto loading = service.carregarLista();
        const std::optional<QList<PontoDispositivoConfig>> loaded = co_await guarded(this, std::move(loading));
        // No result from guarded ends the whole opening, unlike an exception, which leaves devices
        // empty and still lets the form open.
        if (!loaded) {
            co_return;
        }
        devices = *loaded;
    } catch (...) {
        debugPrint(u"EmployeesScreen: the time clocks could not be read: "_s +
                   describeException(std::current_exception()));
    }
    const QPointer<EmployeesController> controller = m_controller;
    // Captures the controller's pointer and not the screen, so the save needs nothing from this
    // object. The form gives the record first and the codigo second; upsertThrough takes them the
    // other way round.
    EmployeeColaboradorSave save = [controller](QVariantMap record, std::optional<qint64> codigo) {
        return upsertThrough(controller, codigo, std::move(record));
    };
    auto showing = showEmployeeColaboradorFormDialog(this, std::move(devices), std::move(save), std::move(existing));
    const std::optional<bool> saved = co_await guarded(this, std::move(showing));
    if (saved && *saved) {
        co_await reloadList();
    }
}

// ---- payments ---------------------------------------------------------------------

QCoro::Task<> EmployeesScreen::openAddPaymentFor(Employee employee) {
    // Compared in upper case, so "Ativo" and "ATIVO" both pass, while any other status stops here
    // with a snack and no dialog.
    if (employee.statusOrAtivo().toUpper() != u"ATIVO"_s) {
        QuarvFeedback::showErrorSnack(this, ScreenTexts::kSomenteAtivos, kScreenSnack);
        co_return;
    }
    if (!m_controller) {
        co_return;
    }
    EmployeeAddPaymentRequest request;
    // An employee without a codigo goes into the request as 0.
    request.codigo = employee.codigo.value_or(0);
    request.nome = employee.nome;
    auto paying = registrarPagamentoColaborador(this, *m_controller, std::move(request));
    const std::optional<bool> recorded = co_await guarded(this, std::move(paying));
    if (recorded && *recorded) {
        QuarvFeedback::showSuccessSnack(this, ScreenTexts::kPagamentoRegistrado, kScreenSnack);
        co_await reloadList();
    }
}

QString EmployeesScreen::displayNameOf(qint64 codigo) const {
    if (m_controller) {
        for (const Employee &e : m_controller->state().employees) {
            // The employee's codigo is optional, and an empty one never equals a number, so such
            // rows are passed over. Only the rows loaded so far are searched: for codigo 17 on a
            // page not yet read the result is the text "17".
            if (e.codigo == codigo) {
                return e.nome;
            }
        }
    }
    return QString::number(codigo);
}

// Differs from openAddPaymentFor in that the amount, due date and reminder id come from the link,
// and the employee's status is not checked.
QCoro::Task<> EmployeesScreen::openPaymentDialogFromReminder(EmployeeReminderLink link) {
    if (!m_controller) {
        co_return;
    }
    EmployeeAddPaymentRequest request;
    request.codigo = link.codigo;
    request.nome = displayNameOf(link.codigo);
    request.valorPrevisto = link.valorPrevisto;
    request.dataVencimento = link.dataVencimento;
    request.lembreteId = link.lembreteId;
    request.tiposDoLembrete = true;
    auto paying = registrarPagamentoColaborador(this, *m_controller, std::move(request));
    const std::optional<bool> recorded = co_await guarded(this, std::move(paying));
    if (!recorded || !*recorded) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, ScreenTexts::kPagamentoRegistrado, kScreenSnack);
    // The payment may have settled a reminder, so the reminders are read again before the list.
    // Their failure is caught inside loadReminders, and the list is then still reloaded.
    const bool remindersReloaded = co_await guarded(this, loadReminders());
    if (!remindersReloaded) {
        co_return;
    }
    co_await reloadList();
}

}  // namespace qv
