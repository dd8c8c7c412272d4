/*
 * Shows a client's current-account statement with its balance, filters and list of movements, and
 * starts new entries and the PDF. A filter change alters m_filters, redraws the controls and
 * starts load, which reads the filtered statement and then a wider history. applyAnswer builds the
 * ledger from that history, and the cycle list, the rows and the PDF all draw on it. The refresh
 * methods only copy member state into widgets, so state is changed first and they are called
 * afterwards. Work that waits runs as coroutines, which check that the screen still exists, or
 * that their load is the newest, before touching it.
 */
#include "presentation/features/clients/view/client_account_statement_screen.h"

#include "core/errors/user_facing_exception.h"
#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_client_account.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/utils/client_account_statement_pdf.h"
#include "presentation/features/clients/widgets/client_account_entry_actions.h"
#include "presentation/features/clients/widgets/client_account_new_entry_dialog.h"
#include "presentation/features/clients/widgets/client_account_statement_rows.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/access/access_control.h"
#include "utils/credit/client_credit_operations.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QPointer>

#include <algorithm>
#include <array>
#include <chrono>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

namespace {

using StatementTexts = ClientAccountStatementTexts;

// Constant in each theme, unlike the other colours here, which come from AppColors. refreshBalance
// derives the band's tint from these two.
const QColor kStatementGreen{0xFF388E3C};
const QColor kStatementRed{0xFFD32F2F};

// These are indexes into m_body, so they must follow the order in which buildBody adds its pages.
enum StatementBodyPage { kStatementProgressPage = 0, kStatementMessagePage = 1, kStatementListPage = 2 };

// Checkable means Qt flips the chip on each click by itself; refreshFilters then sets it again
// from m_filters, which holds the real choice. autoDefault is off so that Enter inside a dialog
// does not press the chip.
QPushButton *statementChip(const QString &text, QWidget *parent, const char *name) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *statementOutlined(const QString &text, QuarvGlyph glyph, QWidget *parent, const char *name) {
    auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(18, AppColors::current().primary), text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// The button has no text, so the tooltip also serves as the name that screen readers announce.
QToolButton *statementIconButton(QuarvGlyph glyph, const QString &tooltip, QWidget *parent, const char *name) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIcon(QuarvIcon(glyph).toQIcon(22, AppColors::current().onSurfaceVariant));
    button->setIconSize(QSize(22, 22));
    return button;
}

// An entry without an effective time is placed at 1 January 1970, which puts it first in ascending
// order and last in descending order.
QDateTime statementEffectiveTime(const ClientAccountEntry &entry) {
    return clientMovimentoEffectiveTime(entry).value_or(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
}

}  // namespace

// Builds the widgets, fills them from the contact's data and leaves the reading for later. The
// ledger starts empty but never null, because refreshFilters reads its cycles before anything has
// been loaded.
ClientAccountStatementScreen::ClientAccountStatementScreen(ContactSummary client, AppScope &scope,
                                                           std::function<QCoro::Task<void>()> onAccountChanged,
                                                           QWidget *parent)
    : QWidget(parent), m_client(std::move(client)), m_scope(scope), m_onAccountChanged(std::move(onAccountChanged)),
      m_ledger(std::make_shared<const ClientAccountLedger>()) {
    setObjectName(u"clientAccountStatementScreen"_s);
    m_clientKey = clientAccountKeyOf(m_client);
    // Shown until the first answer arrives; a contact without a balance starts at 0.
    m_saldo = m_client.saldoContaCorrente.value_or(0.0);
    // Read once, so a change of user or permission while the screen is open does not alter the
    // entry buttons.
    m_canEntry = accessControlProvider(m_scope).canClientAccountEntry(m_scope.get<AuthController>().state().user);
    // The host passes functions instead of values, so the actions see the ledger and flags as they
    // are at the moment of use. That matters because applyAnswer replaces the ledger with each
    // statement it receives.
    m_actions = new ClientAccountEntryActions(
        ClientAccountEntryActionsHost{
            .context = this,
            .clientKey = [this] { return m_clientKey; },
            .ledger = [this] { return m_ledger; },
            .loading = [this] { return m_loading; },
            .busy = [this] { return m_busy; },
            .setBusy = [this](bool busy) { setBusy(busy); },
            .reload = [this]() -> QCoro::Task<> { return load(); },
            .dataSource = [this] { return ordersLocalDataSourceProvider(m_scope); },
        },
        this);
    // The widgets must exist before any of the calls below, which dereference them without a
    // check.
    buildFrame();
    m_compact = width() < kCompactBelow;
    applyLayout();
    refreshBalance();
    refreshFilters();
    refreshBody();
    const QPointer<ClientAccountStatementScreen> self(this);
    // The load waits for the event loop, so the code creating the screen can connect to loaded()
    // first. Passing this as context also drops the timer if the screen is destroyed before it
    // fires.
    QTimer::singleShot(0, this, [self] {
        if (self) {
            spawn(self->load());
        }
    });
}

ClientAccountStatementScreen::~ClientAccountStatementScreen() = default;

void ClientAccountStatementScreen::buildFrame() {
    const AppColors &colors = AppColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildTitleRow(column);
    buildBalanceBand(column);
    buildWideBar(column);
    buildCompactPanel(column);

    // Created without a place in any layout; applyLayout moves it into the wide or the compact
    // host. It must exist before connectActions, which connects the PDF button inside it.
    m_filtersContent = buildFiltersContent();

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::WindowText, colors.outlineVariant);
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    buildBody(column);
    connectActions();
}

void ClientAccountStatementScreen::buildTitleRow(QVBoxLayout *column) {
    auto *title = new QLabel(StatementTexts::kTitle, this);
    title->setObjectName(u"clientAccountStatementTitle"_s);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::ExtraBold);
    title->setFont(titleFont);
    // The margin is the layout's, not the label's: a style sheet polishing the
    // label (as the screen first shows inside a dialog) would reset its own.
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(16, 12, 16, 8);
    titleRow->addWidget(title);
    column->addLayout(titleRow);
}

void ClientAccountStatementScreen::buildBalanceBand(QVBoxLayout *column) {
    m_balanceBand = new QWidget(this);
    m_balanceBand->setObjectName(u"clientAccountBalanceBand"_s);
    // Without this the band would not paint the Window colour that refreshBalance puts in its
    // palette.
    m_balanceBand->setAutoFillBackground(true);
    auto *band = new QHBoxLayout(m_balanceBand);
    band->setContentsMargins(16, 10, 16, 10);
    auto *stack = new QVBoxLayout;
    stack->setSpacing(2);
    auto *caption = new QLabel(StatementTexts::kSaldo, m_balanceBand);
    QFont small = caption->font();
    small.setPixelSize(12);
    caption->setFont(small);
    stack->addWidget(caption);
    m_balanceValue = new QLabel(m_balanceBand);
    m_balanceValue->setObjectName(u"clientAccountBalanceValue"_s);
    QFont large = m_balanceValue->font();
    large.setPixelSize(22);
    large.setWeight(QFont::ExtraBold);
    m_balanceValue->setFont(large);
    stack->addWidget(m_balanceValue);
    band->addLayout(stack, 1);
    m_balanceStatus = new QLabel(m_balanceBand);
    m_balanceStatus->setObjectName(u"clientAccountBalanceStatus"_s);
    QFont status = m_balanceStatus->font();
    status.setPixelSize(14);
    status.setWeight(QFont::Bold);
    m_balanceStatus->setFont(status);
    band->addWidget(m_balanceStatus, 0, Qt::AlignVCenter);
    column->addWidget(m_balanceBand);
}

void ClientAccountStatementScreen::buildWideBar(QVBoxLayout *column) {
    // Wide layout: the action row over the filters.
    m_wideBar = new QWidget(this);
    auto *wide = new QVBoxLayout(m_wideBar);
    wide->setContentsMargins(12, 8, 12, 8);
    wide->setSpacing(6);
    auto *actionsRow = new QHBoxLayout;
    actionsRow->addStretch(1);
    m_wideRefresh = statementIconButton(QuarvGlyph::refresh, StatementTexts::kAtualizar, m_wideBar, "clientAccountRefresh");
    m_widePdf = statementIconButton(QuarvGlyph::pictureAsPdf, StatementTexts::kGerarPdf, m_wideBar, "clientAccountPdfIcon");
    m_wideNewEntry = statementOutlined(StatementTexts::kNovoLancamento, QuarvGlyph::add, m_wideBar, "clientAccountNewEntry");
    actionsRow->addWidget(m_wideRefresh);
    actionsRow->addWidget(m_widePdf);
    actionsRow->addWidget(m_wideNewEntry);
    wide->addLayout(actionsRow);
    // Stays empty until applyLayout puts the shared filters in it. Its layout must exist by then,
    // since the widget is added through host->layout().
    m_wideFiltersHost = new QWidget(m_wideBar);
    auto *wideHost = new QVBoxLayout(m_wideFiltersHost);
    wideHost->setContentsMargins(0, 0, 0, 0);
    wide->addWidget(m_wideFiltersHost);
    column->addWidget(m_wideBar);
}

void ClientAccountStatementScreen::buildCompactPanel(QVBoxLayout *column) {
    // Compact layout: the options panel.
    m_compactPanel = new QWidget(this);
    auto *panel = new QVBoxLayout(m_compactPanel);
    panel->setContentsMargins(12, 8, 12, 0);
    panel->setSpacing(0);
    m_compactToggle = new QPushButton(m_compactPanel);
    m_compactToggle->setObjectName(u"clientAccountOptionsToggle"_s);
    m_compactToggle->setAutoDefault(false);
    panel->addWidget(m_compactToggle);
    // The foldable part is a widget of its own, so hiding it leaves the toggle above it visible.
    m_compactOpen = new QWidget(m_compactPanel);
    auto *open = new QVBoxLayout(m_compactOpen);
    open->setContentsMargins(0, 8, 0, 8);
    open->setSpacing(0);
    auto *buttons = new QWidget(m_compactOpen);
    auto *buttonsFlow = new QuarvFlowLayout(8, buttons);
    m_compactRefresh = statementOutlined(StatementTexts::kAtualizar, QuarvGlyph::refresh, buttons, "clientAccountCompactRefresh");
    m_compactPdf = statementOutlined(StatementTexts::kGerarPdf, QuarvGlyph::pictureAsPdf, buttons, "clientAccountCompactPdf");
    m_compactNewEntry = statementOutlined(StatementTexts::kNovoLancamento, QuarvGlyph::add, buttons, "clientAccountCompactNewEntry");
    buttonsFlow->addWidget(m_compactRefresh);
    buttonsFlow->addWidget(m_compactPdf);
    buttonsFlow->addWidget(m_compactNewEntry);
    open->addWidget(buttons);
    open->addSpacing(10);
    auto *heading = new QLabel(StatementTexts::kFiltros, m_compactOpen);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    open->addWidget(heading);
    open->addSpacing(6);
    m_compactFiltersHost = new QWidget(m_compactOpen);
    auto *compactHost = new QVBoxLayout(m_compactFiltersHost);
    compactHost->setContentsMargins(0, 0, 0, 0);
    open->addWidget(m_compactFiltersHost);
    panel->addWidget(m_compactOpen);
    column->addWidget(m_compactPanel);
}

// The body's pages: the progress, the message and the list.
void ClientAccountStatementScreen::buildBody(QVBoxLayout *column) {
    // The pages are added as progress, message, list, matching StatementBodyPage; a new page in
    // between would shift the indexes that refreshBody selects.
    const AppColors &colors = AppColors::current();
    m_body = new QStackedWidget(this);
    m_body->setObjectName(u"clientAccountStatementBody"_s);
    auto *progressPage = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(progressPage);
    auto *progress = new QProgressBar(progressPage);
    // An empty range makes Qt show a moving busy bar, as the length of the reading is not known.
    progress->setRange(0, 0);
    progress->setMaximumWidth(160);
    progress->setTextVisible(false);
    progressLayout->addWidget(progress, 0, Qt::AlignCenter);
    m_body->addWidget(progressPage);
    m_bodyMessage = new QLabel(m_body);
    m_bodyMessage->setObjectName(u"clientAccountStatementMessage"_s);
    m_bodyMessage->setAlignment(Qt::AlignCenter);
    m_bodyMessage->setWordWrap(true);
    m_body->addWidget(m_bodyMessage);
    auto *listPage = new QWidget(m_body);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // Placed above the list on the same page, so the movements stay readable while the notice says
    // the history is unavailable. refreshBody decides whether it shows.
    m_historyNotice = new QLabel(StatementTexts::kHistoricoIndisponivel, listPage);
    m_historyNotice->setObjectName(u"clientAccountHistoryNotice"_s);
    m_historyNotice->setWordWrap(true);
    m_historyNotice->setContentsMargins(16, 8, 16, 8);
    QPalette noticePalette = m_historyNotice->palette();
    noticePalette.setColor(QPalette::WindowText, colors.error);
    m_historyNotice->setPalette(noticePalette);
    listLayout->addWidget(m_historyNotice);
    m_list = new ClientAccountStatementList(listPage);
    listLayout->addWidget(m_list, 1);
    m_body->addWidget(listPage);
    column->addWidget(m_body, 1);
}

// Wires the wide and compact copies of each action to the same coroutine, so both layouts behave
// alike. It runs after all the build methods because it uses widgets from each of them.
void ClientAccountStatementScreen::connectActions() {
    connect(m_list, &ClientAccountStatementList::menuRequested, this,
            [this](const ClientAccountEntry &entry, QPoint at) { m_actions->openMenu(entry, at); });
    // The casts give the list one element type, since the wide button is a QToolButton and the
    // compact one a QPushButton.
    for (QAbstractButton *refresh : {static_cast<QAbstractButton *>(m_wideRefresh),
                                     static_cast<QAbstractButton *>(m_compactRefresh)}) {
        connect(refresh, &QAbstractButton::clicked, this, [this] { spawn(load()); });
    }
    for (QAbstractButton *pdf : {static_cast<QAbstractButton *>(m_widePdf), static_cast<QAbstractButton *>(m_compactPdf),
                                 static_cast<QAbstractButton *>(m_filtersPdfButton)}) {
        connect(pdf, &QAbstractButton::clicked, this, [this] { spawn(gerarPdf()); });
    }
    for (QAbstractButton *entry : {static_cast<QAbstractButton *>(m_wideNewEntry),
                                   static_cast<QAbstractButton *>(m_compactNewEntry)}) {
        connect(entry, &QAbstractButton::clicked, this, [this] { spawn(newEntry()); });
    }
    connect(m_compactToggle, &QPushButton::clicked, this, [this] {
        // Only the visibility changes; the filters keep their values and nothing is read again.
        m_mobileOptionsOpen = !m_mobileOptionsOpen;
        applyLayout();
    });
}

// Builds the one set of filter controls that both layouts share. Apart from the custom period,
// which waits for a date choice, the controls write to m_filters only through changeFilters, so
// each choice also redraws the rest and reloads.
QWidget *ClientAccountStatementScreen::buildFiltersContent() {
    auto *content = new QWidget(this);
    content->setObjectName(u"clientAccountFilters"_s);
    auto *flow = new QuarvFlowLayout(8, content);
    for (const auto &[text, period, name] :
         {std::tuple{StatementTexts::kHoje, ClientAccountPeriod::today, "clientAccountChipHoje"},
          std::tuple{StatementTexts::kMes, ClientAccountPeriod::month, "clientAccountChipMes"},
          std::tuple{StatementTexts::kTodos, ClientAccountPeriod::all, "clientAccountChipTodos"}}) {
        QPushButton *button = statementChip(text, content, name);
        const ClientAccountPeriod chosen = period;
        connect(button, &QPushButton::clicked, this,
                [this, chosen] { changeFilters([chosen](ClientAccountStatementFilters &f) { f.period = chosen; }); });
        // The chips are kept in the order today, month, all; refreshFilters pairs them by position
        // with an array in that same order.
        m_periodChips << button;
        flow->addWidget(button);
    }
    m_customChip = statementChip(u"Periodo"_s, content, "clientAccountChipPeriodo");
    connect(m_customChip, &QPushButton::clicked, this, [this] {
        // The click has already checked the chip although no range is chosen yet. Redrawing from
        // m_filters puts the earlier state back while the picker is open.
        refreshFilters();
        spawn(pickCustomRange());
    });
    flow->addWidget(m_customChip);
    m_adiantamentosChip = statementChip(StatementTexts::kAdiantamentos, content, "clientAccountChipAdiantamentos");
    connect(m_adiantamentosChip, &QPushButton::clicked, this, [this] {
        changeFilters([](ClientAccountStatementFilters &f) { f.toggleCreditKind(ClientAccountCreditKind::adiantamento); });
    });
    flow->addWidget(m_adiantamentosChip);
    m_permutasChip = statementChip(StatementTexts::kPermutas, content, "clientAccountChipPermutas");
    connect(m_permutasChip, &QPushButton::clicked, this, [this] {
        changeFilters([](ClientAccountStatementFilters &f) { f.toggleCreditKind(ClientAccountCreditKind::permuta); });
    });
    flow->addWidget(m_permutasChip);

    m_tipoBox = new QComboBox(content);
    m_tipoBox->setObjectName(u"clientAccountTipo"_s);
    m_tipoBox->setAccessibleName(StatementTexts::kTipo);
    m_tipoBox->setToolTip(StatementTexts::kTipo);
    // Row 0 carries an invalid QVariant, which the handler below turns into no type filter.
    // refreshFilters relies on it too: it searches from row 1 and falls back to 0.
    m_tipoBox->addItem(StatementTexts::kTodosTipos, QVariant());
    for (const ClientAccountMovimentoTipo &tipo : clientAccountMovimentoTipos()) {
        m_tipoBox->addItem(contaCorrenteTipoLabel(tipo.codigo), tipo.codigo);
    }
    m_tipoBox->addItem(contaCorrenteTipoLabel(u"PERMUTA"_s), u"PERMUTA"_s);
    m_tipoBox->addItem(contaCorrenteTipoLabel(u"ABATIMENTO_DIVIDA"_s), u"ABATIMENTO_DIVIDA"_s);
    // activated is emitted only for a choice made by the user, so the setCurrentIndex calls in
    // refreshFilters do not come back here as a filter change.
    connect(m_tipoBox, &QComboBox::activated, this, [this](int index) {
        const QVariant code = m_tipoBox->itemData(index);
        changeFilters([code](ClientAccountStatementFilters &f) {
            f.tipo = code.isValid() ? std::optional<QString>(code.toString()) : std::nullopt;
        });
    });
    flow->addWidget(m_tipoBox);

    m_operacaoBox = new QComboBox(content);
    m_operacaoBox->setObjectName(u"clientAccountOperacao"_s);
    m_operacaoBox->setAccessibleName(StatementTexts::kOperacao);
    m_operacaoBox->setToolTip(StatementTexts::kOperacao);
    m_operacaoBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Only the handler is set here. The rows depend on the ledger, so refreshFilters clears and
    // refills them; the first one, with no id, stands for all movements.
    connect(m_operacaoBox, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_operacaoBox->itemData(index);
        changeFilters([id](ClientAccountStatementFilters &f) {
            f.creditCycle = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        });
    });
    flow->addWidget(m_operacaoBox);

    m_sortButton = new QToolButton(content);
    m_sortButton->setObjectName(u"clientAccountSort"_s);
    m_sortButton->setAutoRaise(true);
    // The arrow is a thin glyph in the interface face: bold and a size up, so
    // its strokes read whole against the page.
    m_sortButton->setStyleSheet(u"QToolButton#clientAccountSort { font-weight: 700; font-size: 16px; }"_s);
    connect(m_sortButton, &QToolButton::clicked, this,
            [this] { changeFilters([](ClientAccountStatementFilters &f) { f.ascending = !f.ascending; }); });
    flow->addWidget(m_sortButton);

    m_filtersPdfButton = statementOutlined(StatementTexts::kGerarPdf, QuarvGlyph::pictureAsPdf, content, "clientAccountFiltersPdf");
    flow->addWidget(m_filtersPdfButton);
    return content;
}

// Puts the widgets into the form m_compact and m_mobileOptionsOpen ask for. It can be called
// repeatedly: the filters move only when their host changes, and the list is filled again only
// when its compact flag differs.
void ClientAccountStatementScreen::applyLayout() {
    m_wideBar->setVisible(!m_compact);
    m_compactPanel->setVisible(m_compact);
    m_compactOpen->setVisible(m_compact && m_mobileOptionsOpen);
    m_compactToggle->setText(m_mobileOptionsOpen ? StatementTexts::kOcultarOpcoes : StatementTexts::kOpcoes);
    m_compactToggle->setIcon(
        QuarvIcon(m_mobileOptionsOpen ? QuarvGlyph::arrowDropDown : QuarvGlyph::moreHoriz).toQIcon(18, AppColors::current().primary));
    QWidget *host = m_compact ? m_compactFiltersHost : m_wideFiltersHost;
    if (m_filtersContent->parentWidget() != host) {
        // Qt hides a widget when its parent changes, so it has to be shown again after joining the
        // new layout.
        m_filtersContent->setParent(host);
        host->layout()->addWidget(m_filtersContent);
        m_filtersContent->show();
    }
    if (m_compact) {
        m_tipoBox->setMinimumWidth(0);
        m_tipoBox->setMaximumWidth(QWIDGETSIZE_MAX);
        m_operacaoBox->setMinimumWidth(0);
        m_operacaoBox->setMaximumWidth(QWIDGETSIZE_MAX);
        // The 24 pixels are the panel's left and right margins of 12, so a 360-pixel screen gives
        // boxes of 336. They never go below 120.
        const int full = std::max(120, width() - 24);
        m_tipoBox->setFixedWidth(full);
        m_operacaoBox->setFixedWidth(full);
    } else {
        m_tipoBox->setFixedWidth(220);
        m_operacaoBox->setFixedWidth(280);
    }
    m_filtersPdfButton->setVisible(!m_compact);
    // The rows are kept and only the flag changes, so switching layouts needs no new reading.
    if (m_list->model()->content().compact != m_compact) {
        ClientAccountRowsContent content = m_list->model()->content();
        content.compact = m_compact;
        m_list->setContent(std::move(content));
    }
    refreshButtons();
    refreshBody();
}

void ClientAccountStatementScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const bool compact = event->size().width() < kCompactBelow;
    // A wide layout needs work only when the width crosses the limit. A compact one is laid out
    // again on each resize, because its two boxes have a fixed width computed from the screen's.
    if (compact != m_compact || compact) {
        m_compact = compact;
        applyLayout();
    }
}

void ClientAccountStatementScreen::setBusy(bool busy) {
    // m_actions reads this flag back through the busy function given to it in the constructor.
    m_busy = busy;
    refreshButtons();
}

// Sets which actions can be used from the loading, PDF, history and permission state. Call it
// after changing any of these; nothing here watches them.
void ClientAccountStatementScreen::refreshButtons() {
    // The PDF takes the full list of movements besides the visible ones, so it is offered only
    // when the history reading succeeded.
    const bool pdfEnabled = !m_loading && !m_generatingPdf && m_fullHistory;
    m_wideRefresh->setEnabled(!m_loading);
    m_compactRefresh->setEnabled(!m_loading);
    m_widePdf->setEnabled(pdfEnabled);
    m_compactPdf->setEnabled(pdfEnabled);
    m_filtersPdfButton->setEnabled(pdfEnabled);
    m_widePdf->setVisible(m_fullHistory);
    m_compactPdf->setVisible(m_fullHistory);
    // This has the last word on the button's visibility: applyLayout sets it by layout alone and
    // then calls here, where the history counts as well.
    m_filtersPdfButton->setVisible(!m_compact && m_fullHistory);
    m_wideNewEntry->setVisible(m_canEntry);
    m_compactNewEntry->setVisible(m_canEntry);
}

void ClientAccountStatementScreen::refreshBalance() {
    // A balance of exactly 0 counts as credor and is shown in green.
    const bool credor = m_saldo >= 0;
    const QColor status = credor ? kStatementGreen : kStatementRed;
    QColor background = status;
    background.setAlphaF(0.08);
    QPalette band = m_balanceBand->palette();
    band.setColor(QPalette::Window, background);
    m_balanceBand->setPalette(band);
    m_balanceValue->setText(brlCurrencyText(m_saldo));
    m_balanceStatus->setText(credor ? StatementTexts::kCredor : StatementTexts::kDevedor);
    // The large balance keeps the colour; the smaller word takes it darkened
    // in its hue until it reads on the band's tint of it.
    const QColor surface = AppColors::current().surface;
    // The opaque colour the eye sees, since the band itself is painted with a translucent one.
    // Where the surface channel is 1.0 and the status channel 0.5, the result is 0.92 + 0.04 =
    // 0.96. The 0.08 must match the alpha set on the background above, or the contrast is judged
    // against the wrong colour.
    const QColor tint = QColor::fromRgbF(0.92 * surface.redF() + 0.08 * status.redF(),
                                         0.92 * surface.greenF() + 0.08 * status.greenF(),
                                         0.92 * surface.blueF() + 0.08 * status.blueF());
    for (QLabel *label : {m_balanceValue, m_balanceStatus}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, label == m_balanceStatus ? readableTextColor(status, tint) : status);
        label->setPalette(palette);
    }
}

// Copies m_filters and the ledger's cycles into the controls. The flag raised meanwhile makes
// changeFilters ignore calls caused by the filling, which would otherwise start further loads.
void ClientAccountStatementScreen::refreshFilters() {
    m_fillingFilters = true;
    const std::array periods{ClientAccountPeriod::today, ClientAccountPeriod::month, ClientAccountPeriod::all};
    for (int i = 0; i < m_periodChips.size(); ++i) {
        m_periodChips.at(i)->setChecked(m_filters.period == periods.at(static_cast<size_t>(i)));
    }
    m_customChip->setChecked(m_filters.period == ClientAccountPeriod::custom);
    m_customChip->setText(m_filters.customChipText());
    m_adiantamentosChip->setChecked(m_filters.creditKind == ClientAccountCreditKind::adiantamento);
    m_permutasChip->setChecked(m_filters.creditKind == ClientAccountCreditKind::permuta);

    // Stays at the row for all types when no type is chosen or the chosen one is not listed.
    int tipoIndex = 0;
    for (int i = 1; i < m_tipoBox->count(); ++i) {
        if (m_filters.tipo && m_tipoBox->itemData(i).toString() == *m_filters.tipo) {
            tipoIndex = i;
        }
    }
    m_tipoBox->setCurrentIndex(tipoIndex);
    // While a credit kind is chosen the type box is locked, so only one of the two can be changed
    // at a time.
    m_tipoBox->setEnabled(m_filters.creditKind == ClientAccountCreditKind::none);

    // Rebuilt from scratch because a load can bring other cycles and a credit kind narrows them.
    // Clearing also loses the selection, which the loop finds again by the credit's id.
    m_operacaoBox->clear();
    m_operacaoBox->addItem(StatementTexts::kTodosMovimentos, QVariant());
    const QString kind = m_filters.creditKindCode();
    const QList<ClientCreditCycleView> cycles =
        kind.isEmpty() ? m_ledger->cycles() : filterCreditCyclesByTipo(m_ledger->cycles(), kind);
    int operacaoIndex = 0;
    for (const ClientCreditCycleView &cycle : cycles) {
        const QString text = clientCreditOperationLabel(cycle.tipo) + u" #"_s + QString::number(cycle.creditMovementId) +
                             u" • "_s + cycle.inicio.toLocalTime().toString(u"dd/MM/yy"_s) + u" • "_s +
                             brlCurrencyText(cycle.valorOriginal) + (cycle.aberto ? u" (aberto)"_s : QString());
        m_operacaoBox->addItem(text, QVariant::fromValue<qint64>(cycle.creditMovementId));
        // An empty creditCycle equals no id, so without a choice the row for all movements stays
        // selected.
        if (m_filters.creditCycle == cycle.creditMovementId) {
            operacaoIndex = static_cast<int>(m_operacaoBox->count()) - 1;
        }
    }
    m_operacaoBox->setCurrentIndex(operacaoIndex);

    m_sortButton->setToolTip(m_filters.ascending ? StatementTexts::kAntigos : StatementTexts::kRecentes);
    m_sortButton->setAccessibleName(m_sortButton->toolTip());
    m_sortButton->setText(m_filters.ascending ? u"↑"_s : u"↓"_s);
    m_fillingFilters = false;
}

// The order of the tests is the priority: loading hides an earlier error, and an error hides both
// the empty message and any rows left from a previous answer.
void ClientAccountStatementScreen::refreshBody() {
    if (m_loading) {
        m_body->setCurrentIndex(kStatementProgressPage);
        return;
    }
    if (m_error) {
        m_bodyMessage->setText(*m_error);
        m_body->setCurrentIndex(kStatementMessagePage);
        return;
    }
    if (m_entries.isEmpty()) {
        m_bodyMessage->setText(StatementTexts::kVazio);
        m_body->setCurrentIndex(kStatementMessagePage);
        return;
    }
    m_historyNotice->setVisible(!m_fullHistory);
    m_body->setCurrentIndex(kStatementListPage);
}

QString ClientAccountStatementScreen::bodyMessage() const {
    return m_body->currentIndex() == kStatementMessagePage ? m_bodyMessage->text() : QString();
}

void ClientAccountStatementScreen::changeFilters(const std::function<void(ClientAccountStatementFilters &)> &change) {
    // True only while refreshFilters runs, when a signal reflects the filling and not a choice of
    // the user.
    if (m_fillingFilters) {
        return;
    }
    // The controls show the new choice at once, while the rows follow when the load answers.
    change(m_filters);
    refreshFilters();
    spawn(load());
}

// Picks whole credit cycles instead of single movements. The period is tested against the cycle's
// start alone: with March chosen, a cycle begun in March brings its April repayment along, while
// one begun in February brings nothing, not even what was paid in March. It reads m_ledger, which
// must already be built from the same movements.
QList<ClientAccountEntry> ClientAccountStatementScreen::familyMovements(const QList<ClientAccountEntry> &movements) const {
    const auto [start, end] = m_filters.range(Clock::current().now());
    QSet<qint64> family;
    for (const ClientCreditCycleView &cycle : filterCreditCyclesByTipo(m_ledger->cycles(), m_filters.creditKindCode())) {
        // Both bounds are inclusive, and a missing one leaves that side open.
        if ((start && cycle.inicio < *start) || (end && cycle.inicio > *end)) {
            continue;
        }
        for (qint64 id : cycle.movimentoIds) {
            family.insert(id);
        }
    }
    QList<ClientAccountEntry> out;
    for (const ClientAccountEntry &entry : movements) {
        if (family.contains(entry.id)) {
            out << entry;
        }
    }
    const bool ascending = m_filters.ascending;
    // Movements at the same instant are ordered by id, also reversed when descending, so their
    // order does not depend on how the source returned them.
    std::stable_sort(out.begin(), out.end(), [ascending](const ClientAccountEntry &a, const ClientAccountEntry &b) {
        const QDateTime ta = statementEffectiveTime(a);
        const QDateTime tb = statementEffectiveTime(b);
        if (ta != tb) {
            return ascending ? ta < tb : ta > tb;
        }
        return ascending ? a.id < b.id : a.id > b.id;
    });
    return out;
}

// Reads the statement for the current filters and then the history, and hands both to applyAnswer.
// Loads may overlap, as each filter change starts one without stopping the last; the serial number
// decides which of them may write to the screen.
QCoro::Task<> ClientAccountStatementScreen::load() {
    // Each load takes the next number. If load 2 starts while load 1 is reading, load 1 finds
    // m_loadSerial at 2 and leaves without a trace; the progress page then stays until load 2
    // ends.
    const quint64 serial = ++m_loadSerial;
    m_loading = true;
    m_error.reset();
    refreshButtons();
    refreshBody();
    const auto [start, end] = m_filters.range(Clock::current().now());
    SalesLocalDataSource::ClientAccountQuery query;
    query.start = start;
    query.end = end;
    query.order = m_filters.ascending ? u"asc"_s : u"desc"_s;
    query.tipoMovimento = m_filters.tipoSent();
    query.creditCycleMovementId = m_filters.creditCycle;
    // This query carries neither period nor type, because credits and repayments can only be
    // matched when both are present, even if the filters hide one of them. With descending order,
    // the limit keeps the newest movements.
    SalesLocalDataSource::ClientAccountQuery history;
    history.order = u"desc"_s;
    history.limit = kHistoryLimit;
    SalesLocalDataSource dataSource = ordersLocalDataSourceProvider(m_scope);
    // After a failure the balance returns to the one that came with the contact; without one, the
    // last value shown is kept.
    const auto fallBack = [this] {
        if (m_client.saldoContaCorrente) {
            m_saldo = *m_client.saldoContaCorrente;
        }
    };
    try {
        auto reading = dataSource.fetchClientAccountCurrent(m_clientKey, query);
        const auto statement = co_await guarded(this, std::move(reading));
        // There are two levels of emptiness. An empty result from guarded ends the load here
        // without touching a member, while a result holding no statement goes on to applyAnswer,
        // which shows its own message.
        if (!statement) {
            co_return;
        }
        auto readingAll = dataSource.fetchClientAccountCurrent(m_clientKey, history);
        const auto all = co_await guarded(this, std::move(readingAll));
        if (!all) {
            co_return;
        }
        if (serial != m_loadSerial) {
            co_return;  // a newer load answers for the filters shown now
        }
        applyAnswer(*statement, *all);
        co_return;
    } catch (...) {
        // A late failure of an older load must not cover the answer of a newer one with an error.
        if (serial != m_loadSerial) {
            co_return;
        }
    }
    // Reached only when the newest load failed. Entries and ledger keep their previous contents,
    // but the message page hides the list while m_error is set.
    m_error = StatementTexts::kFalhaCarregar;
    fallBack();
    m_loading = false;
    refreshBalance();
    refreshFilters();
    refreshButtons();
    refreshBody();
    Q_EMIT loaded();
}

// Takes over the result of a load. The ledger, the entries and the list are replaced in that
// order, each being built from the one before, and the refresh calls come last so that they see
// the new state.
void ClientAccountStatementScreen::applyAnswer(const std::optional<ClientAccountStatement> &statement,
                                               const std::optional<ClientAccountStatement> &history) {
    m_loading = false;
    m_error.reset();
    if (!statement) {
        m_error = StatementTexts::kSemExtrato;
        if (m_client.saldoContaCorrente) {
            m_saldo = *m_client.saldoContaCorrente;
        }
    } else {
        // When the history is missing, the ledger is built from the filtered movements alone. The
        // screen then shows the notice, hides the PDF buttons and allows no actions on the rows.
        m_fullHistory = history.has_value();
        m_allEntries = m_fullHistory ? history->movimentos : statement->movimentos;
        // A new object replaces the old one instead of changing it, so anyone still sharing the
        // previous ledger keeps a consistent view.
        m_ledger = std::make_shared<const ClientAccountLedger>(m_allEntries);
        // In family mode the rows are cut from the wider list, since a cycle can include movements
        // outside the chosen period. This must follow the ledger's assignment above, because
        // familyMovements looks the cycles up there.
        m_entries = m_filters.familyMode() ? familyMovements(m_allEntries) : statement->movimentos;
        m_saldo = statement->saldo;
        m_list->setContent(ClientAccountRowsContent{.ledger = m_ledger,
                                                    .rows = m_ledger->rowsFor(m_entries, u"dd/MM/yyyy"_s),
                                                    .compact = m_compact,
                                                    .actionsAllowed = m_fullHistory && m_canEntry});
    }
    refreshBalance();
    refreshFilters();
    refreshButtons();
    refreshBody();
    Q_EMIT loaded();
}

// Opens the entry dialog and, if something was recorded, reloads this screen first and then lets
// the owner update itself.
QCoro::Task<> ClientAccountStatementScreen::newEntry() {
    // Tested here as well as in the button's visibility, so the rule holds whoever calls this.
    if (!m_canEntry) {
        co_return;
    }
    // The screen can be destroyed while the coroutine waits, so self is checked after each wait
    // before any member is used.
    const QPointer<ClientAccountStatementScreen> self(this);
    auto showing = showClientAccountEntryDialog(this, m_client, m_saldo, m_scope);
    const std::optional<double> saldo = co_await std::move(showing);
    // An empty result means nothing was recorded. The returned balance serves only as that sign;
    // the one shown comes from the load below.
    if (!saldo || !self) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, StatementTexts::kLancamentoRegistrado, 4s);
    co_await load();
    if (!self) {
        co_return;
    }
    if (m_onAccountChanged) {
        auto reloading = m_onAccountChanged();
        co_await std::move(reloading);
    }
}

QString ClientAccountStatementScreen::pdfFilterDescription() const {
    const QString tipoLabel = m_filters.tipo ? contaCorrenteTipoLabel(*m_filters.tipo) : QString();
    return clientAccountPdfFilterText(m_filters.pdfPeriodo(), m_filters.pdfTipo(tipoLabel), m_filters.creditCycle);
}

// Builds the document from what is on screen and keeps the PDF buttons disabled until the
// preview's task has ended.
QCoro::Task<> ClientAccountStatementScreen::gerarPdf() {
    // The same conditions that enable the buttons, repeated so that a second call cannot open
    // another preview while one is under way.
    if (m_generatingPdf || m_loading || !m_fullHistory) {
        co_return;
    }
    const QPointer<ClientAccountStatementScreen> self(this);
    m_generatingPdf = true;
    refreshButtons();
    // Read once, so that a period such as today and the issue time printed on the document refer
    // to the same instant.
    const QDateTime emittedAt = Clock::current().now();
    const auto [start, end] = m_filters.range(emittedAt);
    ClientAccountStatementPdfInput input;
    // The input is filled before the preview opens, so a load that finishes later does not alter
    // the document being shown.
    input.cycles = clientAccountPdfCycles(m_ledger->cycles(), m_filters.creditKindCode(), m_filters.creditCycle, start, end);
    input.clientName = m_client.nome;
    input.filterText = pdfFilterDescription();
    input.emittedAt = emittedAt;
    input.movements = m_entries;
    input.balance = m_saldo;
    input.allMovements = m_allEntries;
    PdfPreviewScreen::Options options;
    options.title = u"Extrato - "_s + m_client.nome;
    // A document that cannot be made is told in the statement's own words,
    // wherever the preview shows it.
    options.buildPdf = [layout = clientAccountStatementPdfLayout(std::move(input))](
                           CouponPageFormat format) -> QCoro::Task<QByteArray> {
        // layout is a capture and lives in the function object, not in the coroutine's frame, so
        // that object must outlive each running call.
        QByteArray pdf;
        try {
            pdf = co_await layout(format);
        } catch (...) {
            throw UserFacingException(StatementTexts::kFalhaPdf);
        }
        co_return pdf;
    };
    bool failed = false;
    try {
        auto opening = PdfPreviewScreen::open(this, std::move(options));
        co_await std::move(opening);
    } catch (...) {
        // Only noted here, because the message needs a living screen as its parent and that is
        // checked after the block.
        failed = true;
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        QuarvFeedback::showErrorSnack(this, StatementTexts::kFalhaPdf, 4s);
    }
    m_generatingPdf = false;
    refreshButtons();
}

// Asks for a range and applies it only when one is confirmed. Until then m_filters is untouched,
// so cancelling keeps the earlier period and starts no load.
QCoro::Task<> ClientAccountStatementScreen::pickCustomRange() {
    const QPointer<ClientAccountStatementScreen> self(this);
    const QDate today = Clock::current().now().toLocalTime().date();
    // The picker reopens on the previous range only if both ends are known; otherwise it starts at
    // today with an invalid date as the end, meaning none is chosen yet.
    const bool both = m_filters.customStart && m_filters.customEnd;
    const QDate initialStart = both ? m_filters.customStart->date() : today;
    const QDate initialEnd = both ? m_filters.customEnd->date() : QDate();
    auto picking = pickDateRange(this, initialStart, initialEnd, QDate(2020, 1, 1), today.addDays(1));
    const std::optional<PickedDateRange> picked = co_await std::move(picking);
    if (!self || !picked) {
        // After a cancel the chips are drawn again from the unchanged filters, provided the screen
        // still exists.
        if (self) {
            refreshFilters();
        }
        co_return;
    }
    m_filters.period = ClientAccountPeriod::custom;
    // The dates become local instants that take in both end days: choosing the 5th twice covers
    // that day from 00:00:00 to 23:59:59.
    m_filters.customStart = QDateTime(picked->start, QTime(0, 0, 0));
    m_filters.customEnd = QDateTime(picked->end, QTime(23, 59, 59));
    refreshFilters();
    co_await load();
}

}  // namespace qv
