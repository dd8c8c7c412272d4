/*
 * Draws the client list with its search, total, chips and row menu beside a second tab for payees,
 * or, in registration-only mode, a progress ring that hands over to the registration form. The
 * first show starts two coroutines, one reading the clients and one reading the price tables and
 * assignments; their answers land in members, from which render() and the list model redraw. Each
 * list load takes a new number from m_loadSeq, and an answer is applied only if its number is
 * still the latest. Row actions work on a copy of the client, and those that change data end in a
 * new load. Coroutines and callbacks can outlive the widget, so they hold a QPointer and test it
 * after waiting.
 */
#include "presentation/features/clients/view/clients_screen.h"

#include "core/async/spawn.h"
#include "core/errors/message_error.h"
#include "core/logging/logger.h"
#include "core/utils/money_cents.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/state/client_price_assignment_rules.h"
#include "presentation/features/clients/state/clients_list_rules.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/widgets/client_account_new_entry_dialog.h"
#include "presentation/features/clients/widgets/client_list_rows.h"
#include "presentation/features/clients/widgets/client_payee_assignment_flow.h"
#include "presentation/features/clients/widgets/client_price_table_dialog.h"
#include "presentation/features/materials/state/price_table_assignment_rules.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/widgets/compact_usage_chip.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/selection/search_debouncer.h"
#include "utils/access/access_control.h"
#include "utils/preferences/counterparty_usage_preferences.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <chrono>

namespace qv {

namespace {

// Used both when a choice is registered and when the top names are resolved, so the two sides
// refer to the same context.
const QString kUsageContext = QStringLiteral("client");

std::optional<UserAccount> currentUser(AppScope &scope) { return scope.get<AuthController>().state().user; }

// Gives the log lines of one load a common prefix, such as "ClientsScreen: load #7", so that
// overlapping loads can be told apart.
QString withSeq(qint64 n) { return QStringLiteral("ClientsScreen: load #") + QString::number(n); }

}  // namespace

// For the name Ana this gives "Deseja remover Ana? Esta ação não pode ser desfeita."
QString ClientDeletionTexts::pergunta(const QString &nome) {
    return QStringLiteral("Deseja remover ") + nome + QStringLiteral("? Esta ação não pode ser desfeita.");
}

QString ClientDeletionTexts::digiteCodigo(const QString &code) {
    return QStringLiteral("Digite o código (") + code + QStringLiteral(") para confirmar.");
}

QString ClientDeletionTexts::removido(const QString &nome) {
    return QStringLiteral("Cadastro de ") + nome + QStringLiteral(" removido.");
}

// With registrationOnly set, the constructor returns before the toolbar, body, model, search field
// and debouncer are made. That mode is the reason for the null checks on those members in other
// methods; keep them when adding code that both modes can reach.
ClientsScreen::ClientsScreen(AppScope &scope, ClientsScreenArgs args, QWidget *parent)
    : QWidget(parent), m_scope(scope), m_args(std::move(args)), m_dataSource(ordersLocalDataSourceProvider(scope)) {
    setObjectName(QStringLiteral("clientsScreen"));
    if (m_args.registrationOnly) {
        buildRegistrationOnly();
        return;
    }
    const AppColors &colors = AppColors::current();
    m_debouncer = new SearchDebouncer(std::chrono::milliseconds(kSearchDelayMs), this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (m_args.onClose) {
        auto *bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("clientsTitleBar"));
        auto *barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(16, 8, 8, 0);
        auto *title = new QLabel(ClientsListTexts::kTitle, bar);
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 1.3);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        barLayout->addWidget(title, 1);
        auto *close = new QToolButton(bar);
        close->setObjectName(QStringLiteral("clientsClose"));
        close->setToolTip(ClientsListTexts::kFechar);
        close->setAccessibleName(ClientsListTexts::kFechar);
        close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, colors.onSurface));
        close->setAutoRaise(true);
        connect(close, &QToolButton::clicked, this, [this] {
            if (m_args.onClose) {
                // The callback may destroy this screen and m_args with it, so a local copy is
                // called: the function object then stays alive until its own call returns.
                const std::function<void()> onClose = m_args.onClose;
                onClose();
            }
        });
        barLayout->addWidget(close);
        outer->addWidget(bar);
    }

    m_tabs = new QuarvTabHost({.objectName = QStringLiteral("clientsTabs"),
                               .documentMode = true,
                               .build = TabIndexedStackBody::Build::allAtOnce},
                              this);
    // Creates the widgets that render() reads without checking one by one, so it has to run before
    // the render() at the end of the constructor.
    QWidget *listTab = buildListTab();
    PaymentUserManagementScreen::Options payees;
    payees.embedded = true;
    payees.title = ClientsListTexts::kTabContaPix;
    m_tabs->setTabs({QuarvTab::built(ClientsListTexts::kTabClientes, listTab),
                     QuarvTab::built(ClientsListTexts::kTabContaPix,
                                     new PaymentUserManagementScreen(std::move(payees), m_tabs))});
    outer->addWidget(m_tabs, 1);

    // A change of user changes what the rows and the toolbar may show.
    const QPointer<ClientsScreen> self(this);
    // The rows, their order and the toolbar depend on the user's rights, which are read from
    // AuthController at the time of use; this signal is what makes them be read again without a
    // new load.
    connect(&scope.get<AuthController>(), &NotifierBase::changed, this, [self] {
        if (self) {
            self->refreshRights();
        }
    });
    render();
}

// The debouncer is null in registration-only mode. Otherwise it is disposed here, before the
// members its callback would use are destroyed.
ClientsScreen::~ClientsScreen() {
    if (m_debouncer) {
        m_debouncer->dispose();
    }
}

void ClientsScreen::buildRegistrationOnly() {
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(new QuarvProgressRing(32, AppColors::current().primary, this), 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// Builds the widgets and wires their signals, but leaves the toolbar grid empty: applyLayout()
// puts the search, refresh, register and total widgets into their cells once the width is known.
QWidget *ClientsScreen::buildListTab() {
    const AppColors &colors = AppColors::current();
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("clientsListTab"));
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    m_toolbar = new QGridLayout;
    m_toolbar->setHorizontalSpacing(10);
    m_toolbar->setVerticalSpacing(10);
    m_search = new QLineEdit(tab);
    m_search->setObjectName(QStringLiteral("clientsSearch"));
    m_search->setPlaceholderText(ClientsListTexts::kSearchHint);
    m_search->setAccessibleName(ClientsListTexts::kSearchHint);
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, colors.onSurfaceVariant),
                        QLineEdit::LeadingPosition);
    // QLineEdit has no signal for gaining or losing focus, so eventFilter() watches for it and
    // drives the name chips.
    m_search->installEventFilter(this);
    m_refresh = new QToolButton(tab);
    m_refresh->setObjectName(QStringLiteral("clientsRefresh"));
    m_refresh->setToolTip(ClientsListTexts::kAtualizar);
    m_refresh->setAccessibleName(ClientsListTexts::kAtualizar);
    m_refresh->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, colors.onSurface));
    m_refresh->setAutoRaise(true);
    m_cadastrar = new QPushButton(ClientsListTexts::kCadastrar, tab);
    m_cadastrar->setObjectName(QStringLiteral("clientsCadastrar"));
    m_cadastrar->setIcon(QuarvIcon(QuarvGlyph::add).toQIcon(18, colors.onPrimary));
    m_cadastrar->setAutoDefault(false);
    m_cadastrar->setStyleSheet(QStringLiteral("QPushButton#clientsCadastrar { background: %1; color: %2; "
                                              "border: none; border-radius: 8px; padding: 8px 16px; }")
                                   .arg(colors.primary.name(), colors.onPrimary.name()));
    m_totalCard = new QFrame(tab);
    m_totalCard->setObjectName(QStringLiteral("clientsTotalCard"));
    auto *cardLayout = new QVBoxLayout(m_totalCard);
    cardLayout->setContentsMargins(14, 6, 14, 6);
    cardLayout->setSpacing(0);
    m_totalCaption = new QLabel(ClientsListTexts::kTotalAReceber, m_totalCard);
    m_totalValue = new QLabel(m_totalCard);
    m_totalValue->setObjectName(QStringLiteral("clientsTotalValue"));
    QFont bold = m_totalValue->font();
    bold.setWeight(QFont::Bold);
    m_totalValue->setFont(bold);
    cardLayout->addWidget(m_totalCaption);
    cardLayout->addWidget(m_totalValue);
    column->addLayout(m_toolbar);

    m_chips = new QWidget(tab);
    m_chips->setObjectName(QStringLiteral("clientsTopChips"));
    m_chipsLayout = new QHBoxLayout(m_chips);
    m_chipsLayout->setContentsMargins(0, 0, 0, 0);
    m_chipsLayout->setSpacing(6);
    m_chips->hide();
    column->addWidget(m_chips);

    // Holds four pages, loading, error, empty and list, of which render() shows one according to
    // the state members.
    m_body = new QStackedWidget(tab);
    m_loadingPage = new QuarvStatusPage(QuarvStatusPage::State::loading,
                                        {.busy = QuarvStatusBusy::ring, .ringDiameter = 32, .busyColor = colors.primary},
                                        m_body);
    m_body->addWidget(m_loadingPage);

    auto *errorPage = new QuarvStatusPage(QuarvStatusPage::State::error,
                                          {.messageObjectName = QStringLiteral("clientsError"),
                                           .retryObjectName = QStringLiteral("clientsRetry"),
                                           .retryLabel = ClientsListTexts::kTentarNovamente,
                                           .retryIcon = QuarvIcon(QuarvGlyph::refresh).toQIcon(18, colors.primary),
                                           .buttonsAutoDefault = false},
                                          m_body);
    m_errorPage = errorPage;
    m_errorLabel = errorPage->messageLabel();
    m_retry = errorPage->retryButton();
    m_body->addWidget(m_errorPage);

    auto *emptyPage = new QuarvStatusPage(QuarvStatusPage::State::empty,
                                          {.emptyActionObjectName = QStringLiteral("clientsEmptyReload"),
                                           .emptyText = ClientsListTexts::kNenhum,
                                           .emptyActionLabel = ClientsListTexts::kAtualizar,
                                           .buttonsAutoDefault = false},
                                          m_body);
    m_emptyPage = emptyPage;
    m_body->addWidget(m_emptyPage);

    m_model = new ClientsListModel(this);
    const QPointer<ClientsScreen> self(this);
    // The model asks for a client's table through this callback instead of storing it. A change to
    // m_assignments therefore needs only tablesChanged() on the model, not new rows. If the screen
    // is gone, the default table is answered.
    m_model->setTableResolver([self](const ContactSummary &client) {
        return self ? self->resolveAssignedTable(client) : tabelaPrecoPadrao();
    });
    m_list = new ClientsListView(m_model, m_body);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    connect(m_search, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self) {
            self->onSearchChanged(text);
        }
    });
    // Shared by refresh, retry and the empty page's button; each repeats the search now in the
    // field, starting again from the first limit.
    const auto reload = [self] {
        if (self) {
            self->spawnReload();
        }
    };
    connect(m_refresh, &QAbstractButton::clicked, this, reload);
    connect(errorPage, &QuarvStatusPage::retryRequested, this, reload);
    connect(emptyPage, &QuarvStatusPage::emptyActionRequested, this, reload);
    connect(m_cadastrar, &QPushButton::clicked, this, [self] {
        if (self) {
            spawn(self->openForm(std::nullopt));
        }
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [self] {
        if (self) {
            self->onClientsScroll();
        }
    });
    connect(m_list, &ClientsListView::pulledToRefresh, this, [self] {
        if (self) {
            self->spawnReload();
        }
    });
    connect(m_list, &ClientsListView::rowActivated, this, [self](int row) {
        // A row number from the view is used directly as an index into m_clients. This holds as
        // long as the model gets the same rows in the same order, which applyClientsAnswer() and
        // refreshRights() both see to.
        if (self && row < self->m_clients.size()) {
            spawn(self->showProfile(self->m_clients.at(row)));
        }
    });
    connect(m_list, &ClientsListView::rowLongPressed, this, [self](int row) {
        if (self && row < self->m_clients.size()) {
            spawn(self->showClientHistory(self->m_clients.at(row)));
        }
    });
    connect(m_list, &ClientsListView::menuRequested, this, [self](int row) {
        if (self) {
            spawn(self->openRowMenu(row));
        }
    });
    return tab;
}

// Asks for the current user on each call rather than keeping the answer, so the result follows a
// login change at once.
bool ClientsScreen::canViewAccount() const {
    return accessControlProvider(m_scope).canViewClientAccount(currentUser(m_scope));
}

bool ClientsScreen::showsList() const { return m_body && m_body->currentWidget() == m_list; }

// Measures this widget, not the window, so a screen embedded in a narrow panel also gets the
// compact arrangement.
bool ClientsScreen::isCompactLayout() const { return width() < kCompactWidth; }

// A widget can be shown many times. The layout is checked on each show, while m_started lets only
// the first one start the loads or the registration form; later shows keep the data already there.
void ClientsScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    applyLayout();
    if (m_started) {
        return;
    }
    m_started = true;
    const QPointer<ClientsScreen> self(this);
    if (m_args.registrationOnly) {
        // After the first frame.
        QTimer::singleShot(0, this, [self] {
            if (self) {
                spawn(self->runRegistration());
            }
        });
        return;
    }
    // The zero timer returns to the event loop before any work starts. The two loads run
    // independently: rows may appear before the assignments are known, and loadPricingMeta()
    // refreshes their tables when it finishes.
    QTimer::singleShot(0, this, [self] {
        if (self) {
            spawn(self->loadClients());
            spawn(self->loadPricingMeta());
        }
    });
}

void ClientsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

// Called on every resize, but rearranges only when the width crosses kCompactWidth, since
// m_compactShown remembers the arrangement in place.
void ClientsScreen::applyLayout() {
    if (!m_toolbar) {
        return;
    }
    const bool compact = isCompactLayout();
    if (m_compactShown == compact) {
        return;
    }
    m_compactShown = compact;
    for (QWidget *w : {static_cast<QWidget *>(m_search), static_cast<QWidget *>(m_refresh),
                       static_cast<QWidget *>(m_cadastrar), static_cast<QWidget *>(m_totalCard)}) {
        // Removing a widget from a layout neither hides nor deletes it; it stays a child of the
        // tab and can be added to another cell.
        m_toolbar->removeWidget(w);
    }
    // Stretch belongs to the column, not to the widget in it. Going from wide to compact without
    // this reset would leave column 0 stretching around the refresh button as well as column 2
    // around the total.
    for (int c = 0; c < 4; ++c) {
        m_toolbar->setColumnStretch(c, 0);
    }
    if (compact) {
        m_toolbar->addWidget(m_refresh, 0, 0);
        m_toolbar->addWidget(m_cadastrar, 0, 1);
        m_toolbar->addWidget(m_totalCard, 0, 2, Qt::AlignRight);
        m_toolbar->setColumnStretch(2, 1);
        // The search field takes a second row across all three columns; in the wide arrangement it
        // shares the single row and takes the spare width.
        m_toolbar->addWidget(m_search, 1, 0, 1, 3);
    } else {
        m_toolbar->addWidget(m_search, 0, 0);
        m_toolbar->setColumnStretch(0, 1);
        m_toolbar->addWidget(m_refresh, 0, 1);
        m_toolbar->addWidget(m_cadastrar, 0, 2);
        m_toolbar->addWidget(m_totalCard, 0, 3);
    }
    m_list->setCompact(compact);
}

// Rebuilds everything visible from the members and the current user's rights, so it can be called
// after any change of state. Set the members first: it shows what they hold at that moment.
void ClientsScreen::render() {
    if (!m_body) {
        return;
    }
    const std::optional<UserAccount> user = currentUser(m_scope);
    AccessControl &access = accessControlProvider(m_scope);
    m_cadastrar->setVisible(access.canCreateClient(user));
    m_totalCard->setVisible(access.canViewClientAccount(user));
    const bool due = totalAReceberIsDue(m_totalCents);
    const AppColors &colors = AppColors::current();
    QColor background = due ? colors.errorContainer : colors.surfaceContainerHigh;
    if (due) {
        background.setAlphaF(0.55);
    }
    m_totalCard->setStyleSheet(QStringLiteral("QFrame#clientsTotalCard { background: %1; border-radius: 12px; }")
                                   .arg(background.name(QColor::HexArgb)));
    m_totalValue->setText(formatTotalAReceber(m_totalCents));
    QPalette palette = m_totalValue->palette();
    palette.setColor(QPalette::WindowText, due ? colors.error : colors.onSurface);
    m_totalValue->setPalette(palette);
    m_refresh->setEnabled(!m_loading);

    // The order decides when several states hold at once: a running load hides an older error, and
    // an error hides the rows. m_loadingMore is not tested here, so the list stays visible while
    // it grows and only its footer shows the progress.
    if (m_loading) {
        m_body->setCurrentWidget(m_loadingPage);
    } else if (m_error) {
        m_errorLabel->setText(*m_error);
        m_body->setCurrentWidget(m_errorPage);
    } else if (m_clients.isEmpty()) {
        m_body->setCurrentWidget(m_emptyPage);
    } else {
        m_body->setCurrentWidget(m_list);
    }
    m_model->setFooter(m_hasMore, m_loadingMore);
    m_list->syncMarquee();
    renderChips();
}

void ClientsScreen::renderChips() {
    // The chips need three things: the field was focused lately, it holds no text besides spaces,
    // and there are names to offer. Any change to one of these must be followed by a call here or
    // to render().
    const bool shown = m_showTopClients && m_search->text().trimmed().isEmpty() && !m_topClientNames.isEmpty();
    while (QLayoutItem *item = m_chipsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (shown) {
        m_chipsLayout->addWidget(new QLabel(ClientsListTexts::kMaisSelecionados, m_chips));
        const QPointer<ClientsScreen> self(this);
        // Each callback keeps its own copy of the name, because loadTopClientNames() can replace
        // m_topClientNames while the chips are on screen.
        for (const QString &name : m_topClientNames) {
            m_chipsLayout->addWidget(new CompactUsageChip({name, [self, name] {
                                                               if (self) {
                                                                   self->filterClientsByName(name);
                                                               }
                                                           }},
                                                          m_chips));
        }
        m_chipsLayout->addStretch(1);
    }
    m_chips->setVisible(shown);
}

void ClientsScreen::spawnReload() { spawn(reload()); }

// Not a coroutine itself: it reads the search text at once and returns the task of loadClients().
// As loadMore is not set, a list that had been scrolled further shrinks back to the first limit.
QCoro::Task<> ClientsScreen::reload() { return loadClients(m_search ? m_search->text().trimmed() : QString()); }

// Reads the clients for a query and replaces the list with the answer. The query is taken by value
// because the coroutine still needs it after the caller's string may be gone. With loadMore it
// asks for the same search with a higher limit; otherwise it starts over and shows the loading
// page.
QCoro::Task<> ClientsScreen::loadClients(QString query, bool loadMore) {
    if (m_args.registrationOnly) {
        co_return;
    }
    // These refusals come before the load number is raised. Otherwise a needless request to load
    // more, sent while a load is running, would make that load's answer count as outdated.
    if (loadMore &&
        (m_loadingMore || m_loading || !m_hasMore || m_limit >= ClientsPaging::kMaxLimit)) {
        co_return;
    }
    const qint64 n = ++m_loadSeq;
    query = query.trimmed();
    // The flag applies to one load: it is taken and cleared here, so a search typed after a chip
    // was chosen is not matched by exact name.
    const bool exact = m_exactNameMatch;
    m_exactNameMatch = false;
    if (loadMore) {
        m_loadingMore = true;
        // There is no offset. The larger limit fetches the rows already shown together with the
        // next ones, and the answer then replaces the whole list.
        m_limit = ClientsPaging::nextLimit(m_limit);
    } else {
        m_limit = ClientsPaging::kFirstLimit;
        m_loading = true;
        m_error.reset();
    }
    // Shows the loading page or the footer before the wait begins, and disables the refresh button
    // during a full load.
    render();
    debugPrint(withSeq(n) + QStringLiteral(" query=\"%1\" exato=%2 limite=%3 mais=%4")
                                .arg(query)
                                .arg(exact ? 1 : 0)
                                .arg(m_limit)
                                .arg(loadMore ? 1 : 0));

    const QPointer<ClientsScreen> self(this);
    // Stays empty when the request throws, which is how failure is told from an answer with no
    // clients. Only a MessageError supplies text for the user; other exceptions lead to the
    // general message.
    std::optional<QList<ContactSummary>> answer;
    QString failure;
    try {
        SalesLocalDataSource::ClientSummaryQuery request;
        request.limit = static_cast<int>(m_limit);
        request.query = query;
        auto fetching = m_dataSource.fetchClientSummaries(std::move(request));
        answer = co_await std::move(fetching);
    } catch (const MessageError &error) {
        failure = error.message().trimmed();
    } catch (const std::exception &error) {
        debugPrint(QStringLiteral("ClientsScreen: erro ao carregar clientes: ") + QString::fromUtf8(error.what()));
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    // Suppose "an" starts load 4 and "ana" starts load 5. If 4 answers last, 4 differs from 5 and
    // its rows are dropped. The loading flags are left alone, since they now belong to load 5.
    // clientsLoaded is still emitted, so that signal means a load has ended, not that its rows are
    // on screen.
    if (self->m_loadSeq != n) {
        debugPrint(withSeq(n) + QStringLiteral(" descartado (atual=#") + QString::number(self->m_loadSeq) +
                   QLatin1Char(')'));
        Q_EMIT self->clientsLoaded();
        co_return;
    }
    if (answer) {
        debugPrint(withSeq(n) + QStringLiteral(" API retornou ") + QString::number(answer->size()) +
                   QStringLiteral(" q=") + (query.isEmpty() ? QStringLiteral("-") : query));
        // Both flags must be cleared before applyClientsAnswer(), because it calls render(), which
        // would otherwise keep the loading page up.
        self->m_loading = false;
        self->m_loadingMore = false;
        self->applyClientsAnswer(*answer, query, exact);
        debugPrint(withSeq(n) + QStringLiteral(" fim ") + QString::number(self->m_clients.size()) +
                   QStringLiteral(" cliente(s) na lista"));
        // The names are picked from the loaded rows, so they are worked out again after a load. A
        // filtered answer is skipped because it would narrow the choice to clients that match the
        // search.
        if (self->m_showTopClients && query.isEmpty()) {
            self->loadTopClientNames();
        }
    } else {
        self->m_error = failure.isEmpty() ? ClientsListTexts::kFalhaCarregar : failure;
        debugPrint(QStringLiteral("ClientsScreen: erro ao carregar clientes: ") + *self->m_error);
        self->m_loading = false;
        self->m_loadingMore = false;
        self->render();
    }
    Q_EMIT self->clientsLoaded();
}

// Stores the answer and hands it to the model. Whether the user may see accounts is read once and
// used for both the view and the model, so the two cannot differ within one answer.
void ClientsScreen::applyClientsAnswer(const QList<ContactSummary> &answer, const QString &query, bool exactName) {
    const bool account = canViewAccount();
    ClientsAnswerView view = viewOfClientsAnswer(answer, query, exactName, m_limit, account);
    // The copy for m_clients has to be made before view.rows is moved into the model further down.
    m_clients = view.rows;
    m_hasMore = view.hasMore;
    // An answer without a total leaves the amount from an earlier load on the card.
    if (view.totalCents) {
        m_totalCents = *view.totalCents;
    }
    if (m_model) {
        m_model->setRows(std::move(view.rows), account);
        render();
    }
}

// Applies changed rights to the rows already loaded, without asking the service. m_clients itself
// is sorted, not a copy, so that row numbers from the view still point at the right client.
void ClientsScreen::refreshRights() {
    if (!m_model) {
        return;
    }
    const bool account = canViewAccount();
    sortClientsForDisplay(m_clients, account);
    m_model->setRows(m_clients, account);
    render();
}

void ClientsScreen::onSearchChanged(const QString &text) {
    if (m_suppressSearchChange) {
        return;
    }
    // The chips react to each keystroke, as they must go as soon as there is text; only the
    // request waits for the debouncer.
    renderChips();
    const QPointer<ClientsScreen> self(this);
    m_debouncer->run([self, text] {
        if (!self) {
            return;
        }
        const QString trimmed = text.trimmed();
        debugPrint(QStringLiteral("ClientsScreen: debounce busca=") + trimmed);
        spawn(self->loadClients(trimmed));
    });
}

bool ClientsScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_search && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        onSearchFocusChanged(event->type() == QEvent::FocusIn);
    }
    // The event is passed on, so the field still handles the focus change itself.
    return QWidget::eventFilter(watched, event);
}

void ClientsScreen::onSearchFocusChanged(bool focused) {
    if (focused) {
        if (!m_showTopClients) {
            m_showTopClients = true;
            renderChips();
        }
        // With text in the field the chips stay hidden, so there is no need to work out the names.
        if (m_search->text().trimmed().isEmpty()) {
            loadTopClientNames();
        }
        return;
    }
    const QPointer<ClientsScreen> self(this);
    // Clicking a chip can take the focus from the field. Hiding at once would delete the chip
    // before its click is handled, so the hiding waits, and is skipped if the field has the focus
    // again by then.
    QTimer::singleShot(kFocusLossDelayMs, this, [self] {
        if (self && !self->m_search->hasFocus() && self->m_showTopClients) {
            self->m_showTopClients = false;
            self->renderChips();
        }
    });
}

void ClientsScreen::loadTopClientNames() {
    QStringList names;
    names.reserve(m_clients.size());
    for (const ContactSummary &client : m_clients) {
        names.append(client.nome);
    }
    m_topClientNames =
        CounterpartyUsagePreferences::resolveTop(names, CounterpartyUsageScope::clientsScreen, kUsageContext);
    renderChips();
}

// Turns a chosen name into an exact search. m_exactNameMatch must be set before loadClients()
// starts, as that is where it is taken.
void ClientsScreen::filterClientsByName(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    debugPrint(QStringLiteral("ClientsScreen: chip/selecionado ") + trimmed);
    m_debouncer->dispose();
    m_exactNameMatch = true;
    // setText() emits textChanged while it runs. With this flag onSearchChanged() returns at once,
    // so the name is not searched a second time, later and without the exact match.
    m_suppressSearchChange = true;
    m_search->setText(trimmed);
    m_showTopClients = false;
    renderChips();
    m_suppressSearchChange = false;
    // This makes the focus handler start its delayed hiding, which then finds m_showTopClients
    // already false and does nothing.
    m_search->clearFocus();
    CounterpartyUsagePreferences::registerUsage(trimmed, CounterpartyUsageScope::clientsScreen, kUsageContext);
    spawn(loadClients(trimmed));
}

// Asks for more before the end is reached. If the distance were 200 and the scroll bar's maximum
// 2000, loading would start at 1800. The checks above it keep one approach to the end from sending
// several requests.
void ClientsScreen::onClientsScroll() {
    QScrollBar *bar = m_list->verticalScrollBar();
    if (m_loading || m_loadingMore || !m_hasMore) {
        return;
    }
    if (bar->value() >= bar->maximum() - ClientsPaging::kLoadMoreDistance) {
        spawn(loadClients(m_search->text().trimmed(), true));
    }
}

// ---- price tables ------------------------------------------------------------

QCoro::Task<> ClientsScreen::loadPricingMeta() {
    // Reads the tables, then the assignments, and changes the members only when both have arrived.
    // If either read fails, the previous names, ids and assignments all stay in use.
    const QPointer<ClientsScreen> self(this);
    std::optional<PriceTablesLoadResult> tables;
    std::optional<QMap<QString, QString>> read;
    try {
        auto loadingTables = m_dataSource.loadPriceTables();
        tables = co_await std::move(loadingTables);
        // The second read goes through a member of the screen, so the screen has to be checked
        // between the two waits and not only at the end.
        if (!self) {
            co_return;
        }
        auto loadingAssignments = self->m_dataSource.loadCounterpartyPriceTableAssignments();
        read = co_await std::move(loadingAssignments);
    } catch (const std::exception &error) {
        debugPrint(QStringLiteral("ClientsScreen: erro ao carregar tabelas de preço: ") +
                   QString::fromUtf8(error.what()));
    } catch (...) {
        debugPrint(QStringLiteral("ClientsScreen: erro ao carregar tabelas de preço"));
    }
    if (!self || !tables || !read) {
        co_return;
    }
    // An unanswered table read keeps the known names and ids, while the assignments below are
    // still replaced.
    if (tables->answered) {
        self->m_priceTableNames = priceTableNamesOf(*tables);
        self->m_priceTableIds = tables->tableIds;
    }
    self->m_assignments = normalizedAssignments(*read);
    if (self->m_model) {
        self->m_model->tablesChanged();
    }
}

QString ClientsScreen::resolveAssignedTable(const ContactSummary &client) const {
    // The qualification is needed: inside the class, the plain name would find this member, which
    // takes one argument, and not the free function.
    return qv::resolveAssignedTable(client, m_assignments);
}

void ClientsScreen::persistSingleAssignment(const ContactSummary &client, const QString &table) {
    spawn(assignTable(client, table));
}

// Updates the local assignments and the rows first, then saves. The reload at the end of
// persistAssignmentToApi() brings back the service's view, which also replaces the early change if
// the save failed. A blank table means the default one.
QCoro::Task<> ClientsScreen::assignTable(ContactSummary client, QString table) {
    QString chosen = table.trimmed();
    if (chosen.isEmpty()) {
        chosen = tabelaPrecoPadrao();
    }
    m_assignments = assignmentsWithTable(m_assignments, client, chosen);
    if (m_model) {
        m_model->tablesChanged();
    }
    auto persisting = persistAssignmentToApi(std::move(client), std::move(chosen));
    co_await std::move(persisting);
}

QCoro::Task<> ClientsScreen::persistAssignmentToApi(ContactSummary client, QString table) {
    const QPointer<ClientsScreen> self(this);
    // The save does not depend on the screen staying open: what is needed is
    // copied first, and only the telling and the reload need the screen.
    SalesLocalDataSource dataSource = m_dataSource;
    const QMap<QString, qint64> tableIds = m_priceTableIds;
    // Refers to the scope object itself and not to the member, so it can still be used after the
    // screen is destroyed, provided the scope lives on.
    AppScope &scope = m_scope;
    // The table goes under the client's own id: a code or a name could name
    // another client on the service.
    QString id = client.id.value_or(QString()).trimmed();
    const QString code = client.codigo.value_or(QString()).trimmed();
    if (id.isEmpty() && !code.isEmpty()) {
        try {
            auto reading = dataSource.fetchClientDetail(code);
            const QMap<QString, QString> detail = co_await std::move(reading);
            // The looked-up record counts only if its code is the one asked for. If 15 was asked
            // and the answer carries 150, the id stays empty, nothing is saved and the failure is
            // shown.
            if (detail.value(QStringLiteral("codigo")).trimmed() == code) {
                id = detail.value(QStringLiteral("id")).trimmed();
            }
        } catch (...) {
            debugPrint(QStringLiteral("ClientsScreen: erro ao localizar cliente ") + code);
        }
    }
    // Becomes true only when the save reports success. A missing id, a refusal and an exception
    // therefore all end in the same message.
    bool stored = false;
    if (!id.isEmpty()) {
        try {
            auto saving = dataSource.saveCounterpartyPriceTableAssignments(QMap<QString, QString>{{id, table}}, tableIds);
            stored = co_await std::move(saving);
        } catch (const std::exception &error) {
            debugPrint(QStringLiteral("ClientsScreen: erro ao persistir atribuição pontual: ") +
                       QString::fromUtf8(error.what()));
        } catch (...) {
        }
    }
    // The operation window takes the service's view again.
    bumpAppDataRefresh(scope);
    if (!self) {
        if (!stored) {
            // With the screen gone, the message goes to whichever window is active, so a failed
            // save is still told.
            QuarvFeedback::showErrorSnack(QApplication::activeWindow(), ClientPriceAssignmentTexts::falhaSalvar(client.nome));
        }
        co_return;
    }
    if (!stored) {
        QuarvFeedback::showErrorSnack(self.data(), ClientPriceAssignmentTexts::falhaSalvar(client.nome));
    }
    spawn(self->loadPricingMeta());
}

// Gives the form what it needs from this screen. The table names are those known at the moment of
// the call, so loadPricingMeta() should have finished before a form is opened with them.
ClientFormHost ClientsScreen::formHost() {
    ClientFormHost host;
    host.priceTableNames = m_priceTableNames;
    const QPointer<ClientsScreen> self(this);
    host.resolveAssignedTable = [self](const ContactSummary &client) {
        // An empty string tells the form that the client has no stored assignment, instead of
        // passing off a fallback table as a stored choice.
        return self && hasStoredAssignment(client, self->m_assignments) ? self->resolveAssignedTable(client)
                                                                       : QString();
    };
    // Awaited by the form: the registration-only screen closes right after
    // the form, and the table must be on the service (or its failure told)
    // before that.
    host.saveAssignment = [self](ContactSummary saved, QString table) -> QCoro::Task<void> {
        if (self) {
            auto assigning = self->assignTable(std::move(saved), std::move(table));
            co_await std::move(assigning);
        }
    };
    return host;
}

QCoro::Task<> ClientsScreen::selectTableForClient(ContactSummary client) {
    const QPointer<ClientsScreen> self(this);
    auto choosing = chooseClientPriceTable(this, client.nome, m_priceTableNames, resolveAssignedTable(client));
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!self || !chosen) {
        co_return;
    }
    self->persistSingleAssignment(client, *chosen);
}

// ---- the row actions ---------------------------------------------------------

QCoro::Task<> ClientsScreen::openRowMenu(int row) {
    // The row comes from the view and may no longer exist. The client is then copied, because a
    // load can replace m_clients while the menu is open.
    if (row < 0 || row >= m_clients.size()) {
        co_return;
    }
    const ContactSummary client = m_clients.at(row);
    const std::optional<UserAccount> user = currentUser(m_scope);
    AccessControl &access = accessControlProvider(m_scope);
    QList<QuarvActionMenuItem> items;
    // The ids given to the items are compared again after the menu closes; an item whose id has no
    // branch there would do nothing when chosen.
    items.append({QStringLiteral("view"), QStringLiteral("Visualizar"), QuarvGlyph::visibility});
    if (access.canViewClientAccount(user)) {
        items.append({QStringLiteral("statement"), QStringLiteral("Extrato financeiro"), QuarvGlyph::receiptLong});
    }
    if (access.canClientAccountEntry(user)) {
        items.append({QStringLiteral("new_entry"), ClientsListTexts::kNovoLancamento, QuarvGlyph::walletFilled});
    }
    if (access.canEditClient(user)) {
        items.append({QStringLiteral("edit"), QStringLiteral("Alterar cadastro"), QuarvGlyph::edit});
    }
    items.append({QStringLiteral("assign"), QStringLiteral("Atribuir tabela"), QuarvGlyph::grid});
    items.append({QStringLiteral("assign_pagamento"), QStringLiteral("Atribuir pagamento"), QuarvGlyph::wallet});
    if (hasStoredAssignment(client, m_assignments)) {
        items.append({QStringLiteral("clear"), QStringLiteral("Remover atribuição"), QuarvGlyph::removeDone});
    }
    if (access.canDeleteClient(user)) {
        items.append({QStringLiteral("delete"), ClientDeletionTexts::kExcluir, QuarvGlyph::deleteOutline, true});
    }
    QuarvActionMenuOptions options;
    options.icon = QuarvIcon(QuarvGlyph::person);
    options.message = client.nome;
    const QPointer<ClientsScreen> self(this);
    auto asking = showQuarvActionMenu(this, std::move(items), ClientsListTexts::kAcoes, std::move(options));
    const std::optional<QString> chosen = co_await std::move(asking);
    if (!self || !chosen) {
        co_return;
    }
    const QString id = *chosen;
    if (id == QLatin1String("view")) {
        co_await self->showProfile(client);
    } else if (id == QLatin1String("statement")) {
        co_await self->openClientAccountStatement(client);
    } else if (id == QLatin1String("new_entry")) {
        co_await self->newClientAccountEntry(client);
    } else if (id == QLatin1String("edit")) {
        co_await self->openForm(client);
    } else if (id == QLatin1String("assign")) {
        co_await self->selectTableForClient(client);
    } else if (id == QLatin1String("assign_pagamento")) {
        co_await self->selectPagamentoForClient(client);
    } else if (id == QLatin1String("clear")) {
        // Clearing is an ordinary save with the default table as its value; there is no separate
        // request to remove an assignment.
        self->persistSingleAssignment(client, tabelaPrecoPadrao());
    } else if (id == QLatin1String("delete")) {
        co_await self->deleteClient(client);
    }
}

// Common path to the detail screen for the profile, the history and the statement, which differ in
// the tab opened. The detail screen gets two callbacks: one reloads this list, the other opens the
// form with a widget of its choosing as host.
QCoro::Task<> ClientsScreen::openDetail(ContactSummary client, ClientDetailMainTab tab) {
    const QPointer<ClientsScreen> self(this);
    auto opening = openClientDetailScreen(
        this, m_scope, std::move(client), tab,
        [self]() -> QCoro::Task<void> {
            if (self) {
                co_await self->reload();
            }
        },
        [self](QWidget *host, ContactSummary edited) -> QCoro::Task<void> {
            if (self) {
                co_await self->openForm(std::move(edited), host);
            }
        });
    co_await std::move(opening);
}

QCoro::Task<> ClientsScreen::showProfile(ContactSummary client) {
    // Registered before the screen opens, so the client counts towards the top names even if
    // opening fails.
    CounterpartyUsagePreferences::registerUsage(client.nome, CounterpartyUsageScope::clientsScreen, kUsageContext);
    const QPointer<ClientsScreen> self(this);
    try {
        co_await openDetail(std::move(client), ClientDetailMainTab::score);
    } catch (const std::exception &error) {
        debugPrint(QStringLiteral("ClientsScreen: erro ao detalhar cliente: ") + QString::fromUtf8(error.what()));
        if (self) {
            QuarvFeedback::showErrorSnack(self.data(), ClientsListTexts::kFalhaPerfil);
        }
    }
}

QCoro::Task<> ClientsScreen::showClientHistory(ContactSummary client) {
    co_await openDetail(std::move(client), ClientDetailMainTab::history);
}

QCoro::Task<> ClientsScreen::openClientAccountStatement(ContactSummary client) {
    // The menu already leaves this action out for users without the right, but the user can change
    // while the menu is open, so the right is asked again at the moment of use.
    if (!canViewAccount()) {
        QuarvFeedback::showErrorSnack(this, ClientsListTexts::kSemPermissaoExtrato);
        co_return;
    }
    co_await openDetail(std::move(client), ClientDetailMainTab::statement);
}

QCoro::Task<> ClientsScreen::newClientAccountEntry(ContactSummary client) {
    if (!accessControlProvider(m_scope).canClientAccountEntry(currentUser(m_scope))) {
        QuarvFeedback::showErrorSnack(this, ClientsListTexts::kSemPermissaoLancamento);
        co_return;
    }
    const QPointer<ClientsScreen> self(this);
    // Read in its own statement because the client is moved in the call below. The order in which
    // arguments are evaluated is not fixed, so reading the balance there could touch an already
    // moved client.
    const std::optional<double> saldo = client.saldoContaCorrente;
    auto entering = showClientAccountEntryDialog(this, std::move(client), saldo, m_scope);
    const std::optional<double> novoSaldo = co_await std::move(entering);
    if (!self || !novoSaldo) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(self.data(), ClientsListTexts::kLancamentoRegistrado + brlCurrencyText(*novoSaldo));
    // The new entry changes the client's balance, and the reload fetches rows and total again
    // instead of adjusting them here.
    co_await self->reload();
}

// Without an existing client the form registers a new one. Without a host it opens over this
// screen; the detail screen passes its own widget. No value back means nothing was saved, and the
// list is left as it is.
QCoro::Task<> ClientsScreen::openForm(std::optional<ContactSummary> existing, QWidget *host) {
    const QPointer<ClientsScreen> self(this);
    auto opening = openClientForm(host ? host : this, m_scope, formHost(), std::move(existing));
    const std::optional<QString> saved = co_await std::move(opening);
    if (!self || !saved) {
        co_return;
    }
    co_await self->reload();
}

QCoro::Task<> ClientsScreen::selectPagamentoForClient(ContactSummary client) {
    const QPointer<ClientsScreen> self(this);
    auto selecting = selectPayeeForClient(this, m_scope, std::move(client), [self]() -> QCoro::Task<void> {
        if (self) {
            co_await self->reload();
        }
    });
    co_await std::move(selecting);
}

// Runs the registration-only mode from start to end: read the tables, open the form once, then
// close the surrounding dialog with the result.
QCoro::Task<> ClientsScreen::runRegistration() {
    if (m_registrationFormOpened) {
        co_return;
    }
    m_registrationFormOpened = true;
    const QPointer<ClientsScreen> self(this);
    // The form offers the service's tables: read them first.
    co_await loadPricingMeta();
    if (!self) {
        co_return;
    }
    // formHost() is called after the wait above, since it hands over the table names known at that
    // time; called earlier it could give the form an empty list.
    auto opening = openClientForm(self.data(), self->m_scope, self->formHost(), std::nullopt);
    const std::optional<QString> saved = co_await std::move(opening);
    if (!self) {
        co_return;
    }
    // The caller of the dialog gets the saved value only if it is not blank. Otherwise the dialog
    // closes without a result, as it does when the form is cancelled.
    if (saved && !saved->trimmed().isEmpty()) {
        closeQuarvDialog(self.data(), QVariant(*saved));
    } else {
        closeQuarvDialog(self.data());
    }
}

// ---- deletion ----------------------------------------------------------------

QCoro::Task<bool> ClientsScreen::confirmDeletion(ContactSummary client) {
    // Asks twice: first a plain confirmation, then the typing of a code derived from the client.
    // It answers true only if both succeed and the screen still exists, so the caller can treat
    // every other outcome as a refusal.
    const QPointer<ClientsScreen> self(this);
    QuarvConfirmActionOptions options;
    options.destructive = true;
    auto asking = showConfirmActionDialog(this, ClientDeletionTexts::kTitle, ClientDeletionTexts::pergunta(client.nome),
                                          ClientDeletionTexts::kContinuar, std::move(options));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self) {
        co_return false;
    }
    const QString code = deletionConfirmationCode(client);
    auto typing = askClientDeletionCode(self.data(), code);
    const bool matched = co_await std::move(typing);
    if (!self) {
        co_return false;
    }
    if (!matched) {
        QuarvFeedback::showErrorSnack(self.data(), ClientDeletionTexts::kCodigoIncorreto, std::chrono::seconds(4));
        co_return false;
    }
    co_return true;
}

// Deletes on the service first and touches local state only after success, so a refusal or an
// error leaves the list and the assignments as they were.
QCoro::Task<> ClientsScreen::deleteClient(ContactSummary client) {
    const QPointer<ClientsScreen> self(this);
    auto confirming = confirmDeletion(client);
    const bool confirmed = co_await std::move(confirming);
    if (!self || !confirmed) {
        co_return;
    }
    bool deleted = false;
    try {
        auto deleting = self->m_dataSource.deleteClient(clientServiceKey(client));
        deleted = co_await std::move(deleting);
    } catch (...) {
        // An exception is treated like a refusal: the user sees the same message and nothing is
        // removed locally.
        deleted = false;
    }
    if (!self) {
        co_return;
    }
    if (!deleted) {
        QuarvFeedback::showErrorSnack(self.data(), ClientDeletionTexts::kFalhou, std::chrono::seconds(4));
        co_return;
    }
    // Only this client's keys go; the service dropped its assignment with it.
    self->m_assignments = assignmentsWithoutClient(self->m_assignments, client);
    if (self->m_model) {
        self->m_model->tablesChanged();
    }
    spawn(self->loadPricingMeta());
    bumpAppDataRefresh(self->m_scope);
    // Awaited, so the success message appears once the list has been read again. That wait is also
    // why the screen is checked once more below.
    co_await self->reload();
    if (!self) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(self.data(), ClientDeletionTexts::removido(client.nome));
}

}  // namespace qv
