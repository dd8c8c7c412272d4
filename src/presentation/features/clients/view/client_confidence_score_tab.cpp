/*
 * Computes and shows one client's confidence score in a stack of pages: access denied, loading,
 * error, or the score itself. The first show with access, or a session change that grants it while
 * the tab is visible, starts a load. That load runs the calculator and two credit reads side by
 * side, stores their results in members and drops the old score page. refreshView is the single
 * place that picks the page, from the access check, the loading flag, the error and the result,
 * and it builds the score page lazily from those members. They must therefore be filled, and the
 * old page cleared, before it is called. Retry, the axes card, F5 and a pull on the list all go
 * through the same load, and a change of chart period only recomputes the series from the lists
 * kept from the last run.
 */
#include "presentation/features/clients/view/client_confidence_score_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/api_failure.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/controller/client_confidence_score_calculator.h"
#include "presentation/features/clients/state/client_score_presentation_rules.h"
#include "presentation/features/clients/utils/client_confidence_score_access.h"
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"
#include "presentation/features/clients/widgets/client_credito_eixos_panel.h"
#include "presentation/features/clients/widgets/client_credito_eventos_timeline.h"
#include "presentation/features/clients/widgets/client_score_criteria_dialog.h"
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"
#include "utils/access/access_control.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace qv {

namespace {
namespace cst {

using Texts = ClientConfidenceScoreTabTexts;
namespace colors = clientScoreColors;

// fromRgba keeps the alpha byte, which the QColor(QRgb) constructor ignores. A value must
// therefore carry its alpha: 0xFFFF0000 is opaque red, 0x00FF0000 is fully transparent.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

// An empty optional means that no colour is set for the figure, which is different from passing a
// black or transparent one.
std::optional<QColor> colourIf(bool condition, quint32 value) {
    return condition ? std::optional<QColor>(argb(value)) : std::nullopt;
}

// The failure's text and, when it carries one, its stack trace.
std::pair<QString, QString> describeFailure(const std::exception_ptr &error) {
    // Rethrowing is the only standard way to look inside an exception_ptr, so the pointer must not
    // be null. The handlers go from the most specific to the catch-all, and only ApiFailure brings
    // a stack trace; the others return an empty second string, which loadScore logs as "(sem
    // pilha)".
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return {failure.toString(), failure.stackTrace};
    } catch (const std::exception &failure) {
        return {QString::fromUtf8(failure.what()), QString()};
    } catch (...) {
        return {QStringLiteral("erro desconhecido"), QString()};
    }
}

// The figures of the executive header.
ClientScoreExecutiveHeaderData executiveHeaderData(const ClientConfidenceScoreResult &r, const QColor &scoreColor) {
    ClientScoreExecutiveHeaderData header;
    header.score = r.score;
    // The class, emoji, context and reliability come from the antiInflation part of the result,
    // while the number above them is the result's own score.
    header.classification = r.antiInflation.classification;
    header.classificationEmoji = r.antiInflation.emoji;
    header.context = r.antiInflation.context;
    header.reliability = r.antiInflation.reliability;
    header.limit = r.executiveSummary.limit;
    header.avgSettlementDays = r.executiveSummary.avgSettlementDays;
    header.debt = r.executiveSummary.debt;
    header.exposureText = r.financialExposure.text;
    header.exposureEmoji = r.financialExposure.emoji;
    header.scoreColor = scoreColor;
    return header;
}

// The credit summary.
QWidget *summaryGrid(const ClientExecutiveSummary &s) {
    // The grid has no parent here; addScoreBlocks passes it on as the body of a collapsible block.
    // The colour tests treat zero as good: a debt of 0 gets no colour and 0.01 is red, while a
    // balance of 0 is green and -0.01 is red.
    return new ClientScoreMetricGrid(
        {
            {QStringLiteral("Limite"), clientScoreMoney(s.limit), argb(colors::kAmber700), std::nullopt},
            {QStringLiteral("Crédito já usado"), clientScoreMoney(s.debt), colourIf(s.debt > 0, colors::kRed700),
             std::nullopt},
            {QStringLiteral("Ainda pode comprar a prazo"), clientScoreMoney(s.available), std::nullopt, std::nullopt},
            {QStringLiteral("Maior valor que já pagou completo"), clientScoreMoney(s.largestSettled), std::nullopt,
             std::nullopt},
            {QStringLiteral("Tempo médio para quitar"), clientScoreDaysOrDash(s.avgSettlementDays), std::nullopt,
             std::nullopt},
            {QStringLiteral("Maior atraso registrado"), clientScoreDaysOrDash(s.longestDelayDays), std::nullopt,
             std::nullopt},
            {QStringLiteral("Saldo atual"), clientScoreMoney(s.balance),
             argb(s.balance >= 0 ? colors::kGreen700 : colors::kRed700), std::nullopt},
        },
        nullptr);
}

// How the client has paid.
QWidget *paymentGrid(const ClientFinancialHealth &h) {
    // paidRatio is scaled before it is formatted, so 0.85 is passed as 85. The three counts share
    // one cell: 8 paid, 2 open and 1 overdue read "8 / 2 / 1".
    return new ClientScoreMetricGrid(
        {
            {QStringLiteral("Tempo médio para quitar"), clientScoreDays(h.avgSettlementDays), std::nullopt,
             std::nullopt},
            {QStringLiteral("Menor prazo de quitação"), clientScoreDays(h.minSettlementDays), std::nullopt,
             std::nullopt},
            {QStringLiteral("Maior prazo de quitação"), clientScoreDays(h.maxSettlementDays), std::nullopt,
             std::nullopt},
            {QStringLiteral("% de créditos já pagos"), clientScoreWholePercent(h.paidRatio * 100), std::nullopt,
             std::nullopt},
            {QStringLiteral("Pagos / em aberto / atrasados"),
             QString::number(h.paidCount) + QStringLiteral(" / ") + QString::number(h.openCount) +
                 QStringLiteral(" / ") + QString::number(h.overdueCount),
             std::nullopt, std::nullopt},
            {QStringLiteral("Dias desde a última compra"), clientScoreOptionalDays(h.daysSinceLastSale),
             std::nullopt, std::nullopt},
            {QStringLiteral("Dias desde o último pagamento completo"),
             clientScoreOptionalDays(h.daysSinceLastSettlement), std::nullopt, std::nullopt},
        },
        nullptr);
}

// How much is open.
QWidget *exposureGrid(const ClientFinancialExposure &e) {
    // limitUsedPct goes to its formatter as it is, unlike paidRatio in paymentGrid, which is
    // multiplied by 100 first. Keep the two scales apart when moving figures between the grids.
    return new ClientScoreMetricGrid(
        {
            {QStringLiteral("Valor em aberto agora"), clientScoreMoney(e.debt), std::nullopt, std::nullopt},
            {QStringLiteral("% do limite já usado"), clientScoreOneDecimalPercent(e.limitUsedPct), std::nullopt,
             std::nullopt},
            {QStringLiteral("Maior valor já emprestado"), clientScoreMoney(e.largestCycleAmount), std::nullopt,
             std::nullopt},
            {QStringLiteral("Valor médio dos empréstimos"), clientScoreMoney(e.avgCycleAmount), std::nullopt,
             std::nullopt},
            {QStringLiteral("Situação"), e.emoji + QLatin1Char(' ') + e.text, std::nullopt, std::nullopt},
        },
        nullptr);
}

// The two sub-indexes.
QWidget *subIndexGauges(const ClientConfidenceScoreResult &r) {
    auto *gauges = new QWidget;
    auto *g = new QVBoxLayout(gauges);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(12);
    g->addWidget(new ClientScoreDisciplineGauge(r.paymentDisciplineIndex, Texts::kPontualidade, Texts::kPontualidadeTexto,
                                                gauges));
    // The payment index is always present in the result, but the commercial one is optional.
    // Without it the gauge is still drawn, at 0 with the "Sem dados" label, so the block keeps its
    // two gauges.
    ClientDisciplineIndex commercial;
    if (r.commercialRelationshipIndex) {
        commercial = *r.commercialRelationshipIndex;
    } else {
        commercial.value = 0;
        commercial.label = Texts::kSemDados;
        commercial.emoji = QStringLiteral("🟡");
    }
    g->addWidget(new ClientScoreDisciplineGauge(commercial, Texts::kDesempenho, Texts::kDesempenhoTexto, gauges));
    return gauges;
}

}  // namespace cst
}  // namespace

// Builds the three fixed pages and leaves the score page for refreshView, because it needs a
// result. No load starts here; that waits until the tab is shown.
ClientConfidenceScoreTab::ClientConfidenceScoreTab(AppScope &scope, ContactSummary contact, QWidget *parent)
    : QWidget(parent), m_scope(scope), m_contact(std::move(contact)) {
    using Texts = cst::Texts;
    setObjectName(QStringLiteral("clientConfidenceScoreTab"));
    // Lets the tab take keyboard focus by click or Tab key, so that keyPressEvent can receive F5.
    setFocusPolicy(Qt::StrongFocus);
    const AppColors &theme = AppColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    auto *denied = new QuarvStatusPage(QuarvStatusPage::State::error,
                                       {.showIcon = true,
                                        .title = Texts::kAcessoRestrito,
                                        .message = Texts::kAcessoTexto,
                                        .showRetry = false,
                                        .titleFont = pixelFont(18, QFont::Bold),
                                        .messageFont = pixelFont(13, QFont::Normal),
                                        .messageColor = theme.onSurfaceVariant},
                                       m_stack);
    denied->iconLabel()->setPixmap(QuarvIcon(QuarvGlyph::lock).pixmap(48, theme.onSurfaceVariant, devicePixelRatioF()));
    m_denied = denied;
    // A QStackedWidget makes the first page added its current one, so the denied page is current
    // until refreshView runs at the end of the constructor.
    m_stack->addWidget(m_denied);

    m_progress = new QuarvStatusPage(QuarvStatusPage::State::loading, {}, m_stack);
    m_stack->addWidget(m_progress);

    auto *errorView = new QuarvStatusPage(QuarvStatusPage::State::error,
                                          {.retryObjectName = QStringLiteral("clientScoreRetry"),
                                           .message = Texts::kErro,
                                           .retryLabel = Texts::kTentarNovamente,
                                           .retryIcon = QuarvIcon(QuarvGlyph::refresh).toQIcon(18, theme.onPrimary),
                                           .messageFont = pixelFont(14, QFont::Normal)},
                                          m_stack);
    m_retry = errorView->retryButton();
    // The selector must match the retryObjectName given above; if only one of them is changed, the
    // button loses this style.
    m_retry->setStyleSheet(QStringLiteral("QPushButton#clientScoreRetry { background: %1; color: %2; border: none; "
                                          "border-radius: 18px; padding: 8px 18px; font-weight: 600; }")
                               .arg(theme.primary.name(), theme.onPrimary.name()));
    connect(errorView, &QuarvStatusPage::retryRequested, this, &ClientConfidenceScoreTab::spawnLoad);
    m_errorView = errorView;
    m_stack->addWidget(m_errorView);

    // The tab follows the session: a change of user shows or hides it at once.
    AuthController &auth = m_scope.get<AuthController>();
    connect(&auth, &AuthController::changed, this, [this] {
        refreshView();
        // Covers access that arrives while the tab is already on screen, since showEvent has then
        // passed without loading. A load under way, a result or an error each mean that a load was
        // already started, so unrelated session changes do not start another.
        if (canAccess() && isVisible() && !m_running && !m_result && !m_error) {
            spawnLoad();
        }
    });
    refreshView();
}

ClientConfidenceScoreTab::~ClientConfidenceScoreTab() = default;

// Reads the session's user at each call and caches nothing, so a change of user takes effect at
// the next refreshView. With nobody signed in, both the privilege and the user are passed as
// empty.
bool ClientConfidenceScoreTab::canAccess() const {
    const std::optional<UserAccount> user = m_scope.get<AuthController>().state().user;
    return canAccessClientConfidenceScore(accessControlProvider(m_scope),
                                          user ? std::optional<QString>(user->privilegio) : std::nullopt, user);
}

// Trimming only decides whether a value counts as blank; the value itself is returned untouched.
// An id of "  " with a codigo of "C7" gives "C7", while an id of " 42 " is returned with its
// spaces. The name is the last resort and is not checked for being blank.
QString ClientConfidenceScoreTab::clientKey() const {
    if (m_contact.id && !m_contact.id->trimmed().isEmpty()) {
        return *m_contact.id;
    }
    if (m_contact.codigo && !m_contact.codigo->trimmed().isEmpty()) {
        return *m_contact.codigo;
    }
    return m_contact.nome;
}

// A score for which clientScoreColor has no band takes the theme's error colour.
QColor ClientConfidenceScoreTab::scoreColor(int score) {
    const std::optional<quint32> band = clientScoreColor(score);
    return band ? QColor::fromRgba(*band) : AppColors::current().error;
}

QWidget *ClientConfidenceScoreTab::shownView() const { return m_stack->currentWidget(); }

// Compares the whole title and returns the first match. The list is empty while the score page is
// not built, so callers must expect null.
ClientScoreCollapsibleBlock *ClientConfidenceScoreTab::block(const QString &title) const {
    for (ClientScoreCollapsibleBlock *b : m_blocks) {
        if (b->title() == title) {
            return b;
        }
    }
    return nullptr;
}

void ClientConfidenceScoreTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // m_started keeps later shows, such as coming back from another tab, from loading again.
    // Without access it stays false, so a later show tries again.
    if (!m_started && canAccess()) {
        m_started = true;
        spawnLoad();
    }
}

void ClientConfidenceScoreTab::spawnLoad() { spawn(loadScore()); }

QCoro::Task<> ClientConfidenceScoreTab::loadScore() {
    // The guard tests m_running and not m_loading, because m_loading starts out true to show the
    // progress page before the first load. Testing m_loading would drop that first load as well.
    if (m_running) {
        co_return;
    }
    // Set here as well as in showEvent, so that a load started by a direct call or a session
    // change also stops the next show from starting a second one.
    m_started = true;
    m_running = true;
    m_loading = true;
    m_error.reset();
    refreshView();

    // The tab can be destroyed while the coroutine is suspended. The QPointer then becomes null,
    // and the results wait in locals until it has been checked.
    const QPointer<ClientConfidenceScoreTab> self(this);
    const QString key = clientKey();
    std::optional<ClientConfidenceScoreRun> run;
    std::optional<CreditoPerfilCliente> perfil;
    CreditoEventosTimeline eventos;
    std::exception_ptr failure;
    // The outer try takes what is thrown while the data source is obtained or the reads are
    // started. A failure inside one of the three tasks comes out at its own co_await below.
    try {
        // The data source is the orders screens' one, held by the state container.
        SalesLocalDataSource &dataSource = ordersLocalDataSourceProvider(m_scope);
        // The three start now and run together; each is awaited to its end,
        // so none is left running past this load.
        auto computing = ClientConfidenceScoreCalculator::compute(m_contact, m_scope);
        auto readingEvents = dataSource.fetchCreditoEventosTimeline(key);
        auto readingProfile = dataSource.fetchCreditoPerfilCliente(key);
        // The score is the one part the tab cannot do without, so its failure is kept and later
        // decides the page. The other two failures are replaced by empty values, and the score is
        // still shown.
        try {
            run = co_await std::move(computing);
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            eventos = co_await std::move(readingEvents);
        } catch (...) {
            // A failed read leaves an empty timeline, not a missing one, so the events widget is
            // still created after a load that succeeds.
            eventos = CreditoEventosTimeline{};
        }
        try {
            perfil = co_await std::move(readingProfile);
        } catch (...) {
            perfil.reset();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // From here on members are used, so this check must stay ahead of them. A tab that is gone
    // emits no loadFinished.
    if (!self) {
        co_return;  // the tab was closed while the reads ran
    }
    // Guarantees that run holds a value in the success branch below, which dereferences it without
    // another check.
    if (!failure && !run) {
        failure = std::make_exception_ptr(std::runtime_error("the score could not be computed"));
    }
    if (failure) {
        const auto [message, stack] = cst::describeFailure(failure);
        debugPrint(QStringLiteral("ClientConfidenceScoreTab: erro ao calcular score: ") + message);
        debugPrint(stack.isEmpty() ? QStringLiteral("(sem pilha)") : stack);
        // The user sees this fixed text; the details go only to the log. m_result is not reset, so
        // after a failed reload it still holds the previous score, but refreshView tests m_error
        // first and shows the error page.
        m_error = cst::Texts::kErro;
    } else {
        m_result = run->result;
        // A profile read on its own wins over the one the calculation brought along. The card that
        // offers a reload appears only when neither is there.
        m_creditoPerfil = perfil ? perfil : run->result.creditoPerfil;
        m_creditoEventos = eventos;
        // These three lists must be stored before m_evolutionSeries is set, because seriesFor
        // reads them from the members. In the other order, a reload with a period other than m12
        // would draw the previous run's data.
        m_purchaseOrders = run->orders;
        m_movimentos = run->movements;
        m_weightedCycles = run->weightedCycles;
        // The run's own series is used for m12; for another period chosen earlier the series is
        // rebuilt, so a reload keeps the user's choice.
        m_evolutionSeries =
            m_evolutionFilter == ClientEvolutionFilter::m12 ? run->result.evolutionSeries : seriesFor(m_evolutionFilter);
    }
    m_loading = false;
    m_running = false;
    // refreshView builds the score page only when there is none, so the old one has to go first or
    // it would stay up with the previous figures. Both flags are cleared before that, since
    // m_loading would keep the progress page showing.
    clearScoreView();
    refreshView();
    Q_EMIT loadFinished();
}

QList<ClientEvolutionPeriod> ClientConfidenceScoreTab::seriesFor(ClientEvolutionFilter filter) const {
    // The current time is taken from Clock at each call, so the series is computed for the moment
    // of the call and not for that of the last load.
    return ClientConfidenceScoreAnalytics::buildEvolutionSeries(m_weightedCycles, filter, m_movimentos,
                                                                Clock::current().now(),
                                                                &ClientConfidenceScoreCalculator::readOrderProfitEstimate,
                                                                m_purchaseOrders);
}

void ClientConfidenceScoreTab::onEvolutionFilterChanged(ClientEvolutionFilter filter) {
    // The period is kept even when there is no chart, since the next load and the next chart built
    // both start from it. An existing chart only receives the new series, and the rest of the page
    // stays as it is.
    m_evolutionFilter = filter;
    m_evolutionSeries = seriesFor(filter);
    if (m_chart) {
        m_chart->setSeries(m_evolutionSeries);
    }
}

QCoro::Task<> ClientConfidenceScoreTab::showScoreCriteriaDialog() {
    if (!m_result) {
        co_return;
    }
    // The criteria come from the stored result, so opening the dialog asks for no new calculation.
    // Without a result the call completes at once and shows nothing.
    auto showing = showClientScoreCriteriaDialog(this, m_result->criteria);
    co_await std::move(showing);
}

void ClientConfidenceScoreTab::refreshView() {
    // The order of the tests is the priority of the pages. Access comes first, so a user without
    // it sees neither progress nor error, and a load that ends meanwhile only stores its result.
    // The page for it is built by a later call that finds access.
    if (!canAccess()) {
        m_stack->setCurrentWidget(m_denied);
    } else if (m_loading) {
        m_stack->setCurrentWidget(m_progress);
    } else if (m_error || !m_result) {
        m_stack->setCurrentWidget(m_errorView);
    } else {
        if (!m_scoreView) {
            buildScoreView();
        }
        m_stack->setCurrentWidget(m_scoreView);
    }
}

void ClientConfidenceScoreTab::clearScoreView() {
    if (!m_scoreView) {
        return;
    }
    // removeWidget takes the page out of the stack but does not delete it. deleteLater waits for
    // the event loop, so a button or list of this page that started the load is not destroyed
    // inside its own handler.
    m_stack->removeWidget(m_scoreView);
    m_scoreView->deleteLater();
    m_scoreView = nullptr;
    // These widgets are descendants of the page and go with it, so each pointer must be cleared
    // too. onEvolutionFilterChanged and eventFilter rely on null to know that there is no chart or
    // list. A new widget member of the score page has to be added here.
    m_header = nullptr;
    m_list = nullptr;
    m_axesPanel = nullptr;
    m_axesFallback = nullptr;
    m_axesReload = nullptr;
    m_events = nullptr;
    m_blocks.clear();
    m_chart = nullptr;
    m_criteria = nullptr;
}

void ClientConfidenceScoreTab::buildScoreView() {
    // Needs a result; refreshView, the only caller, has checked it.
    const ClientConfidenceScoreResult &r = *m_result;

    m_scoreView = new QWidget(m_stack);
    auto *column = new QVBoxLayout(m_scoreView);
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(10);

    // The header sits outside the scroll area, so the score stays in sight while the list scrolls.
    m_header = new ClientScoreExecutiveHeader(cst::executiveHeaderData(r, scoreColor(r.score)), m_scoreView);
    column->addWidget(m_header);

    m_list = new QScrollArea(m_scoreView);
    m_list->setObjectName(QStringLiteral("clientScoreList"));
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse events of a scroll area arrive at its viewport, so the filter for the pull gesture
    // goes there and not on m_list.
    m_list->viewport()->installEventFilter(this);
    auto *content = new QWidget(m_list);
    auto *items = new QVBoxLayout(content);
    items->setContentsMargins(0, 0, 4, 12);
    items->setSpacing(10);

    // 1. The service's credit axes, or the card that offers a reload.
    addCreditAxes(content, items);

    // 2. The credit decision events.
    if (m_creditoEventos) {
        m_events = new ClientCreditoEventosTimeline(*m_creditoEventos, content);
        items->addWidget(m_events);
    }

    // 3 to 8. The collapsible blocks.
    addScoreBlocks(content, items);

    // 9. The criteria.
    addCriteriaButton(content, items);
    // Takes up the spare height, so that short or collapsed content stays at the top and is not
    // spread out.
    items->addStretch(1);

    // The content gets its layout and items before setWidget, as QScrollArea requires for it to be
    // shown properly. The call also hands ownership of the content to the scroll area.
    m_list->setWidget(content);
    column->addWidget(m_list, 1);
    m_stack->addWidget(m_scoreView);
}

void ClientConfidenceScoreTab::addCreditAxes(QWidget *content, QVBoxLayout *items) {
    using Texts = cst::Texts;
    const AppColors &theme = AppColors::current();
    if (m_creditoPerfil) {
        m_axesPanel = new ClientCreditoEixosPanel(*m_creditoPerfil, true, true, content);
        items->addWidget(m_axesPanel);
    } else {
        auto *card = new QFrame(content);
        card->setObjectName(QStringLiteral("clientScoreAxesFallback"));
        // The selector names this one frame, so the border and background do not spread to the
        // labels inside it, which are QFrames too.
        card->setStyleSheet(QStringLiteral("QFrame#clientScoreAxesFallback { background: %1; border: 1px solid %2; "
                                           "border-radius: 12px; }")
                                .arg(theme.surfaceContainerLowest.name(), theme.outlineVariant.name()));
        auto *c = new QVBoxLayout(card);
        c->setContentsMargins(14, 12, 14, 8);
        c->setSpacing(6);
        c->addWidget(weightedTextLabel(Texts::kEixosTitulo, 14, QFont::Bold, card));
        c->addWidget(weightedTextLabel(Texts::kEixosFalha, 12, QFont::Normal, card, theme.onSurfaceVariant));
        m_axesReload = new QPushButton(QuarvIcon(QuarvGlyph::refresh).toQIcon(18, theme.primary), Texts::kRecarregar, card);
        m_axesReload->setFlat(true);
        m_axesReload->setObjectName(QStringLiteral("clientScoreAxesReload"));
        setTextColor(m_axesReload, theme.primary);
        // Runs the whole load again, score and events included, not just the missing profile.
        connect(m_axesReload, &QPushButton::clicked, this, &ClientConfidenceScoreTab::spawnLoad);
        c->addWidget(m_axesReload, 0, Qt::AlignLeft);
        m_axesFallback = card;
        items->addWidget(card);
    }
}

void ClientConfidenceScoreTab::addScoreBlocks(QWidget *content, QVBoxLayout *items) {
    using Texts = cst::Texts;
    const AppColors &theme = AppColors::current();
    const ClientConfidenceScoreResult &r = *m_result;
    // Adds a block to the layout and to m_blocks together, so that the list keeps the order on
    // screen and block() can find each one by its title.
    const auto addBlock = [&](const QString &title, QuarvIcon icon, QWidget *body) {
        auto *b = new ClientScoreCollapsibleBlock(title, std::move(icon), body, false, content);
        m_blocks.append(b);
        items->addWidget(b);
    };

    // 3. The credit summary.
    addBlock(Texts::kResumo, QuarvGlyph::listAlt, cst::summaryGrid(r.executiveSummary));

    // 4. How the client has paid.
    addBlock(Texts::kComoPaga,
             QuarvIcon(QIcon(FornecedorComportamentoPanel::heartPixmap(20, theme.primary, false, devicePixelRatioF())),
                       false),
             cst::paymentGrid(r.financialHealth));

    // 5. How much is open.
    addBlock(Texts::kEmAberto, QuarvGlyph::priceChange, cst::exposureGrid(r.financialExposure));

    // 6. The history chart.
    const QPointer<ClientConfidenceScoreTab> self(this);
    // The chart starts with the stored series and period, so a page rebuilt after a reload opens
    // on the period chosen before. Its callback holds a QPointer, so it does nothing once the tab
    // is gone.
    m_chart = new ClientScoreEvolutionChart(m_evolutionSeries, m_evolutionFilter, [self](ClientEvolutionFilter f) {
        if (self) {
            self->onEvolutionFilterChanged(f);
        }
    });
    addBlock(Texts::kHistorico, QuarvGlyph::insertChart, m_chart);

    // 7. The two sub-indexes.
    addBlock(Texts::kOutrasNotas, QuarvGlyph::checklist, cst::subIndexGauges(r));

    // 8. The recommendation.
    addBlock(Texts::kSugestao, QuarvGlyph::help, new ClientScoreRecommendationCard(r.recommendation));
}

void ClientConfidenceScoreTab::addCriteriaButton(QWidget *content, QVBoxLayout *items) {
    using Texts = cst::Texts;
    const AppColors &theme = AppColors::current();
    const QPointer<ClientConfidenceScoreTab> self(this);
    m_criteria = new QPushButton(QuarvIcon(QuarvGlyph::info).toQIcon(18, theme.primary), Texts::kVerCalculo, content);
    m_criteria->setFlat(true);
    m_criteria->setObjectName(QStringLiteral("clientScoreCriteriaButton"));
    setTextColor(m_criteria, theme.primary);
    connect(m_criteria, &QPushButton::clicked, this, [self] {
        if (self) {
            // The click handler cannot await, so the dialog's task is handed to spawn and the
            // handler returns.
            spawn(self->showScoreCriteriaDialog());
        }
    });
    items->addWidget(m_criteria, 0, Qt::AlignRight);
}

void ClientConfidenceScoreTab::keyPressEvent(QKeyEvent *event) {
    // F5 reloads only while the score page is showing. On the other pages the key goes on to the
    // base class, and the error page has its retry button instead.
    if (event->key() == Qt::Key_F5 && m_scoreView && shownView() == m_scoreView) {
        spawnLoad();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ClientConfidenceScoreTab::eventFilter(QObject *watched, QEvent *event) {
    // m_list is null between clearScoreView and the next build, so the test also keeps events of a
    // page awaiting deletion from being handled here.
    if (m_list && watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_pressAt = mouse->position().toPoint();
                // The scroll position is recorded at the press, because the release alone cannot
                // tell a pull from the top from a drag begun further down the list.
                m_pressAtTop = m_list->verticalScrollBar()->value() == m_list->verticalScrollBar()->minimum();
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && m_pressAt) {
                // Only the vertical distance counts, downwards being positive. With kPullDistance
                // at 72, a press at y 100 released at y 172 gives 72 and reloads, while a release
                // at 171 gives 71 and does not. An upward drag is negative and never reloads.
                const int dragged = mouse->position().toPoint().y() - m_pressAt->y();
                const bool pulled = m_pressAtTop && dragged >= kPullDistance;
                // Cleared at each left release, pulled or not, so that one press can trigger at
                // most one reload.
                m_pressAt.reset();
                if (pulled) {
                    spawnLoad();
                    // Consumes the release that ended a pull. The press and the other events pass
                    // on to the base class, so the list keeps its normal mouse handling.
                    return true;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv
