/*
 * Drives the cash desk screen: it builds three tabs, loads the desk's status and the period's
 * figures, and writes them into a wide and a compact set of widgets. State flows one way:
 * reloadAll() reads session status, summary, local config, movements and session history, stores
 * them in members, and render() redraws from those members. Two marks are kept apart: m_reloading
 * for the screen's own reads and m_busy, which setBusy() sets and which blocks period changes. The
 * constructor builds the widgets first, renders once and defers bootstrap() to the event loop;
 * bootstrap() then reloads and confirms a code brought by the route.
 */
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/caixa/view/caixa_screen_parts.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/api_date_time.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/features/caixa/state/caixa_movement_rules.h"
#include "presentation/features/caixa/state/caixa_screen_rules.h"
#include "presentation/features/caixa/view/caixa_movements_tab.h"
#include "presentation/features/caixa/view/caixa_recebimentos_tab.h"
#include "presentation/features/caixa/widgets/caixa_session_history_dialog.h"
#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/flow_layout.h"
#include "utils/pix/pix_txid_cache.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using caixa_screen_parts::ScreenTexts;
using caixa_screen_parts::kMethodKeys;
using caixa_screen_parts::methodCard;
using caixa_screen_parts::periodButtons;
using caixa_screen_parts::screenCard;
using caixa_screen_parts::screenLine;

// Exclusive limit: a screen 899 pixels wide is compact, one of 900 is wide.
constexpr int kCompactWidth = 900;
constexpr int kBandHeight = 210;
constexpr int kBandSpacing = 8;

// Gives "-" both for an empty text, which is not parsed at all, and for one that does not parse.
// The time is shown in the machine's zone: 12:00 UTC reads 09:00 at UTC-3.
QString openedAtText(const QString &openedAt) {
    const std::optional<QDateTime> at = openedAt.isEmpty() ? std::nullopt : parseApiDateTime(openedAt);
    return at ? at->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s;
}

}  // namespace

// Both ends of the period start at today. m_periodEnd copies m_periodStart, so m_periodStart has
// to stay declared before it in the class. The order of the body matters too: render() uses the
// widgets of all three tabs, so it comes after the last of them is made.
CaixaScreen::CaixaScreen(CaixaScreenArgs args, AppScope &scope, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_scope(scope), m_periodStart(Clock::current().now().date()),
      m_periodEnd(m_periodStart) {
    setObjectName(u"caixaScreen"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"caixaBusy"_s);
    // An empty range makes Qt show a moving bar without a percentage; a reload has no measurable
    // progress.
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(3);
    m_progress->setTextVisible(false);
    // Its place stays while it is hidden: a reload never moves what is under it.
    QSizePolicy progressPolicy = m_progress->sizePolicy();
    progressPolicy.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(progressPolicy);
    m_progress->hide();
    column->addWidget(m_progress);

    // The pages are made up front rather than on first visit, because render() writes to labels
    // and buttons of tabs the user may not have opened.
    m_tabs = new QuarvTabHost({.documentMode = false, .build = TabIndexedStackBody::Build::allAtOnce}, this);
    auto *caixa = new QWidget(m_tabs);
    buildCaixaTab(caixa);
    // The movements tab; the receivables come with their own screen.
    auto *movements = new QWidget(m_tabs);
    auto *movementsColumn = new QVBoxLayout(movements);
    movementsColumn->setContentsMargins(0, 0, 0, 0);
    // The drawer starts hidden and the period bar shown, which is the wide arrangement.
    // resizeEvent() swaps them only when m_compact changes, so this start has to agree with that
    // member's initial value.
    m_movementsDrawer = buildMovementsDrawer(movements);
    m_movementsDrawer->hide();
    movementsColumn->addWidget(m_movementsDrawer);
    // The wide layout's period bar; the compact one has the drawer.
    m_movementsPeriodBar = new QWidget(movements);
    m_movementsPeriodBar->setObjectName(u"caixaMovementsPeriodBar"_s);
    auto *periodRow = new QHBoxLayout(m_movementsPeriodBar);
    periodRow->setContentsMargins(0, 4, 0, 4);
    m_movementsPeriodButtons = periodButtons(m_movementsPeriodBar, periodRow, u"caixaMovementsPeriod"_s,
                                             {u"Hoje"_s, u"Semana"_s, u"Mês"_s}, m_periodStart, m_periodEnd);
    connectPeriodButtons(m_movementsPeriodButtons);
    periodRow->addStretch(1);
    movementsColumn->addWidget(m_movementsPeriodBar);
    // The tab reaches the screen through these four callbacks alone: it asks whether the desk is
    // busy and in which mode, marks its writes and requests the full reload. They capture the
    // screen unguarded, which holds because the tab is a descendant of the screen.
    m_movementsTab = new CaixaMovementsTab(m_scope,
                                           CaixaMovementsTabHost{.busy = [this] { return isBusy(); },
                                                                 .setBusy = [this](bool busy) { setBusy(busy); },
                                                                 .mode = [this] { return screenMode(); },
                                                                 .reload = [this] { return reloadAll(); }},
                                           movements);
    // The drawer belongs to the compact layout; in the wide one the pull is ignored, or it would
    // mark as expanded a drawer that is not on view.
    connect(m_movementsTab, &CaixaMovementsTab::pulledDown, this, [this] {
        if (m_compact) {
            setMovementsDrawerExpanded(true);
        }
    });
    movementsColumn->addWidget(m_movementsTab, 1);
    // The inputs are computed while m_recebimentos is not yet assigned; later ones reach the tab
    // through render().
    m_recebimentos = new CaixaRecebimentosTab(m_scope, recebimentosInputs(), m_tabs);
    // The order is part of the logic: recebimentosInputs() and bootstrap() compare the route's tab
    // index with 2, the receivables. Moving a tab means changing both tests.
    m_tabs->setTabs({QuarvTab::built(ScreenTexts::kTabCaixa, caixa),
                     QuarvTab::built(ScreenTexts::kTabMovimentacoes, movements),
                     QuarvTab::built(ScreenTexts::kTabRecebimentos, m_recebimentos)});
    // Connected before the initial index is set, so that a change of tab made by the route's
    // choice is handled like a click.
    connect(m_tabs, &QuarvTabHost::currentChanged, this, [this](int index) {
        if (m_tabs->widget(index) == m_recebimentos) {
            spawn(m_recebimentos->enterRecebimentosTab());
        }
    });
    m_tabs->setCurrentIndex(caixaInitialTabIndex(m_args.tab));
    column->addWidget(m_tabs, 1);

    // Until the first load succeeds the operator line shows the signed-in user, so a change of
    // sign-in has to redraw it.
    connect(&m_scope.get<AuthController>(), &NotifierBase::changed, this, [this] { render(); });
    render();
    // Runs once control is back in the event loop, with the constructor finished. The context
    // object drops the call if the screen is destroyed before that.
    QTimer::singleShot(0, this, [this] { spawn(bootstrap()); });
}

// Makes both layouts of the first tab, the wide one visible and the compact one hidden. Both stay
// alive and render() fills both, so crossing the width limit only switches visibility.
void CaixaScreen::buildCaixaTab(QWidget *page) {
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    // One of the two layouts shows by the screen's width, so neither may hold
    // the window to its own minimum width.
    auto *wide = new QWidget(page);
    wide->setMinimumWidth(1);
    m_caixaWide = wide;
    wide->setObjectName(u"caixaWideLayout"_s);
    auto *column = new QVBoxLayout(wide);
    // The band has one height whatever it shows (a session or none, a long
    // balance), so the toolbar under it never moves: its left 40 % holds the
    // session and the summary, half each, its right 60 % the four method
    // cards. The shares go by the stretches alone (every piece ignores its
    // own width).
    auto *band = new QWidget(wide);
    band->setObjectName(u"caixaBand"_s);
    band->setFixedHeight(kBandHeight);
    auto ignoringWidth = [](QWidget *w) {
        w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return w;
    };
    m_band = new QBoxLayout(QBoxLayout::LeftToRight, band);
    m_band->setContentsMargins(0, 0, 0, 0);
    m_band->setSpacing(kBandSpacing);
    auto *left = ignoringWidth(new QWidget(band));
    left->setObjectName(u"caixaBandSession"_s);
    auto *leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    leftRow->setSpacing(kBandSpacing);
    leftRow->addWidget(ignoringWidth(buildSessionCard()), 1);
    leftRow->addWidget(ignoringWidth(buildSummaryCard()), 1);
    auto *right = ignoringWidth(new QWidget(band));
    right->setObjectName(u"caixaBandMethods"_s);
    auto *rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    rightRow->setSpacing(kBandSpacing);
    // render() addresses m_cardLines by position, four labels to a method, so the cards have to be
    // made in the order in which caixaPaymentMethodCards() returns its summaries.
    for (const QString &key : kMethodKeys) {
        rightRow->addWidget(ignoringWidth(methodCard(right, u"caixa"_s, key, m_cardLines, true)), 1);
    }
    // Stretches 2 and 3 give the 40 and 60 percent: in a band of 1008 pixels the spacing takes 8,
    // leaving 400 for the left and 600 for the right.
    m_band->addWidget(left, 2);
    m_band->addWidget(right, 3);
    column->addWidget(band);
    column->addWidget(buildToolbar());
    column->addStretch(1);
    pageColumn->addWidget(wide);
    m_caixaCompact = buildCompactCaixaPage(page);
    m_caixaCompact->hide();
    pageColumn->addWidget(m_caixaCompact);
}

QString CaixaScreen::periodLabel() const { return caixaPeriodLabel({m_periodStart, m_periodEnd}); }

// Goes by position, so a list has to hold the three quick periods first, then the first day, then
// the last day. A list with only the three quick buttons works as well. render() relies on the
// same positions for the two date texts.
void CaixaScreen::connectPeriodButtons(const QList<QPushButton *> &buttons) {
    // Three quick periods (1, 7 and 30 days), then the first and the last day.
    static constexpr int kQuickDays[] = {1, 7, 30};
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (i < 3) {
            const int days = kQuickDays[i];
            connect(buttons.at(i), &QPushButton::clicked, this, [this, days] { spawn(applyQuickDateFilter(days)); });
        } else {
            // Index 3 picks the first day; a later index picks the last day.
            const bool first = i == 3;
            connect(buttons.at(i), &QPushButton::clicked, this, [this, first] { spawn(pickFilterDate(first)); });
        }
    }
}

// Snapshot that the rules for scanning, opening, closing and manual movements are asked with.
// Until a config has been read the desk counts as active and in "hibrido" mode, so the first paint
// does not show it as disabled.
CaixaScreenMode CaixaScreen::screenMode() const {
    return CaixaScreenMode{.active = m_config ? m_config->active : true,
                           .mode = m_config ? m_config->mode : u"hibrido"_s,
                           .sessionOpen = m_status.hasOpenSession,
                           .busy = isBusy()};
}

// Moves the period, redraws the labels at once and then reloads. The dates have to be set before
// reloadAll(), which copies them when it starts.
QCoro::Task<> CaixaScreen::applyQuickDateFilter(int days) {
    // A reload under way does not hold the period back: the new one replaces it.
    if (m_busy) {
        // Only a running write refuses the new period; m_reloading is deliberately not tested.
        co_return;
    }
    const CaixaPeriod period = caixaQuickPeriod(Clock::current().now().date(), days);
    m_periodStart = period.first;
    m_periodEnd = period.last;
    render();
    auto reloading = reloadAll();
    co_await guarded(this, std::move(reloading));
}

// Lets the user choose one end of the period and reloads with the result. The date picker suspends
// the coroutine, so what was checked before it has to be checked again after it.
QCoro::Task<> CaixaScreen::pickFilterDate(bool firstDay) {
    if (m_busy) {
        co_return;
    }
    auto picking = pickDate(this, firstDay ? m_periodStart : m_periodEnd);
    const std::optional<std::optional<QDate>> picked = co_await guarded(this, std::move(picking));
    // Two levels of optional: the outer is empty when the guarded wait gave no result, the inner
    // when no date was chosen. It has to be tested first, before m_busy is read, and m_busy is
    // read again because a write may have begun while the picker was open.
    if (!picked || !*picked || m_busy) {
        co_return;
    }
    // Built from the period as it is now, not as it was when the picker opened, together with the
    // day picked for one end.
    const CaixaPeriod period = caixaPickedPeriod({m_periodStart, m_periodEnd}, firstDay, **picked);
    m_periodStart = period.first;
    m_periodEnd = period.last;
    render();
    auto reloading = reloadAll();
    co_await guarded(this, std::move(reloading));
}

// Makes empty lines that render() fills. The lines are kept in members because the compact page
// copies their texts, and the status line also sets this card's minimum width.
QWidget *CaixaScreen::buildSessionCard() {
    QFrame *card = screenCard(this, u"caixaSessionCard"_s);
    auto *lines = new QVBoxLayout(card);
    // Six lines and the button within the band's height; the sides a little
    // narrower than the style's, so that the status reads whole in the card's
    // share of a 1366 window.
    lines->setSpacing(2);
    const QMargins sides = lines->contentsMargins();
    lines->setContentsMargins(6, sides.top(), 6, sides.bottom());
    m_statusLine = screenLine(card, u"caixaStatusLine"_s, true, true);
    m_configLine = screenLine(card, u"caixaConfigLine"_s, false, true);
    m_operatorLine = screenLine(card, u"caixaOperatorLine"_s, false, true);
    m_openedAtLine = screenLine(card, u"caixaOpenedAtLine"_s, false, true);
    m_initialLine = screenLine(card, u"caixaInitialLine"_s, false, true);
    m_availableLine = screenLine(card, u"caixaAvailableLine"_s, false, true);
    for (QLabel *line : {m_statusLine, m_configLine, m_operatorLine, m_openedAtLine, m_initialLine, m_availableLine}) {
        lines->addWidget(line);
    }
    m_openButton = new QPushButton(ScreenTexts::kOpen, card);
    m_openButton->setObjectName(u"caixaOpenButton"_s);
    // The button is shown only while render() finds that opening may be offered, and it is
    // disabled during a load or write.
    connect(m_openButton, &QPushButton::clicked, this, [this] { spawn(openCashSession()); });
    lines->addWidget(m_openButton);
    lines->addStretch(1);
    return card;
}

// The two pairs of lines have different sources: the cash lines come from caixaMoneyTotals(),
// which also takes the session status and the summary, the period lines from the movements alone.
QWidget *CaixaScreen::buildSummaryCard() {
    QFrame *card = screenCard(this, u"caixaSummaryCard"_s);
    auto *lines = new QVBoxLayout(card);
    lines->addWidget(new ElidedLabel(ScreenTexts::kSummaryTitle, card));
    m_moneyInLine = screenLine(card, u"caixaMoneyInLine"_s, false, true);
    m_moneyOutLine = screenLine(card, u"caixaMoneyOutLine"_s, false, true);
    m_periodInLine = screenLine(card, u"caixaPeriodInLine"_s, false, true);
    m_periodOutLine = screenLine(card, u"caixaPeriodOutLine"_s, false, true);
    for (QLabel *line : {m_moneyInLine, m_moneyOutLine, m_periodInLine, m_periodOutLine}) {
        lines->addWidget(line);
    }
    lines->addStretch(1);
    return card;
}

// Makes the wide layout's row of actions and its five period buttons. It runs before
// m_movementsTab exists, so the entry and exit handlers read that member when clicked, not when
// connected.
QWidget *CaixaScreen::buildToolbar() {
    auto *bar = new QWidget(this);
    bar->setObjectName(u"caixaToolbar"_s);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [bar, row](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, bar);
        b->setObjectName(name);
        row->addWidget(b);
        return b;
    };
    m_scanButton = button(ScreenTexts::kScan, u"caixaScanButton"_s);
    connect(m_scanButton, &QPushButton::clicked, this, [this] { spawn(scanAndConfirmPayment()); });
    // The session history comes with its own dialog.
    m_entryButton = button(ScreenTexts::kEntry, u"caixaEntryButton"_s);
    m_exitButton = button(ScreenTexts::kExit, u"caixaExitButton"_s);
    m_closeButton = button(ScreenTexts::kCloseConfirm, u"caixaCloseButton"_s);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { spawn(closeCashSession()); });
    m_historyButton = button(ScreenTexts::kHistory, u"caixaHistoryButton"_s);
    // The period is read at the click, so the dialog opens on the one currently chosen.
    connect(m_historyButton, &QPushButton::clicked, this,
            [this] { spawn(showCaixaSessionHistoryDialog(this, m_scope, m_periodStart, m_periodEnd)); });
    // These three and the two date buttons are appended in the order connectPeriodButtons() and
    // render() count on.
    for (const QString &label : {u"Hoje"_s, u"Semana"_s, u"Mês"_s}) {
        m_periodButtons.append(button(label, u"caixaPeriod_"_s + label));
    }
    m_periodButtons.append(button(u"Início: "_s + m_periodStart.toString(u"dd/MM/yyyy"_s), u"caixaPeriodStart"_s));
    m_periodButtons.append(button(u"Fim: "_s + m_periodEnd.toString(u"dd/MM/yyyy"_s), u"caixaPeriodEnd"_s));
    connectPeriodButtons(m_periodButtons);
    connect(m_entryButton, &QPushButton::clicked, this, [this] { spawn(m_movementsTab->registerManualMovement(true)); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { spawn(m_movementsTab->registerManualMovement(false)); });
    row->addStretch(1);
    return bar;
}

// Bundles the three values a successful reload replaces together, so a balance is not worked out
// from the status of one reload and the movements of another.
CaixaBalanceInputs CaixaScreen::balanceInputs() const {
    return CaixaBalanceInputs{.status = m_status, .summary = m_summary, .movements = m_movements};
}

// Called once by the constructor and again on each render(), so it has to stay cheap and free of
// side effects. What it returns depends only on the members at that moment.
CaixaRecebimentosTabInputs CaixaScreen::recebimentosInputs() {
    CaixaRecebimentosTabInputs inputs;
    inputs.sessionOpen = m_status.hasOpenSession;
    inputs.caixaActive = m_config ? m_config->active : true;
    // The route's code opens on the receivables tab only when the route names that tab.
    if (caixaInitialTabIndex(m_args.tab) == 2 && !m_routeCodeConsumed) {
        inputs.paymentId = m_args.paymentId;
        inputs.authCode = m_args.authCode;
        inputs.pixTenant = m_args.pixTenant;
    }
    // The tab may call this after the screen is gone, hence the QPointer. Captures live in the
    // lambda object and not in the coroutine's frame, so self is read only before the first
    // suspension; keep it that way.
    inputs.reload = [self = QPointer<CaixaScreen>(this)]() -> QCoro::Task<> {
        if (self) {
            auto reloading = self->reloadAll();
            co_await std::move(reloading);
        }
    };
    inputs.onConsumed = [this] { m_routeCodeConsumed = true; };
    return inputs;
}

// Redraws the whole screen from the members and reads nothing from the service, so it may be
// called after any change of state. Apart from the receivables tab, the widgets are used without a
// null check, so it must not run before the constructor has made them.
void CaixaScreen::render() {
    if (m_recebimentos) {
        m_recebimentos->setInputs(recebimentosInputs());
    }
    const CaixaScreenMode mode = screenMode();
    // True once a load has failed and none has succeeded yet. While the first load is still
    // running it is false, and the default state is shown instead of "unavailable".
    const bool unknown = !m_loaded && m_failedBeforeLoad;
    // The figures of a period whose reload failed are not known; those held
    // are another period's.
    const bool figuresUnknown = unknown || m_periodFiguresUnknown;
    const CaixaBalanceInputs inputs = balanceInputs();
    // Three cases: unavailable after a failed first load, "FECHADO" when the status text is empty,
    // otherwise the status itself in capitals.
    const QString status = unknown ? ScreenTexts::kUnavailable
                                   : (m_status.status.isEmpty() ? u"fechado"_s : m_status.status).toUpper();
    m_statusLine->setText(u"Status do Caixa: "_s + status);
    // The status is read whole: its card is never narrower than the line (the
    // band shares its width by proportion, not by what the cards hold).
    if (QWidget *card = m_statusLine->parentWidget(); card && card->layout()) {
        // Applies the style's font first; a size hint taken before that could be measured with
        // another font and cut the text.
        m_statusLine->ensurePolished();
        // Both sets of margins count: a line of 180 pixels, with layout margins of 6 and card
        // margins of 1 on each side, needs 194. An explicit minimum width holds even though the
        // card's size policy ignores its hint.
        const QMargins margins = card->layout()->contentsMargins() + card->contentsMargins();
        card->setMinimumWidth(m_statusLine->sizeHint().width() + margins.left() + margins.right());
    }
    m_configLine->setText(u"Configuração: "_s + (mode.active ? u"Ativo"_s : u"Desativado"_s) + u" | Modo: "_s +
                          mode.mode.toUpper());
    QString operatorName = m_status.operatorName;
    // Before the first successful load there is no session to name an operator, so the signed-in
    // user stands in; afterwards the session's own operator is shown, or "-" if it has none.
    if (!m_loaded) {
        const std::optional<UserAccount> user = m_scope.get<AuthController>().state().user;
        operatorName = user ? user->displayName() : QString();
    }
    m_operatorLine->setText(u"Operador: "_s + (operatorName.isEmpty() ? u"-"_s : operatorName));
    m_openedAtLine->setText(u"Abertura: "_s + openedAtText(m_status.openedAt));
    const CaixaTotals money = caixaMoneyTotals(inputs);
    const CaixaTotals period = caixaPeriodTotals(m_movements);
    // Tests unknown and not figuresUnknown: the opening balance belongs to the session, so it
    // stays valid when only the period's figures could not be read. The available balance below
    // depends on the movements and uses the stricter test.
    m_initialLine->setText(u"Saldo inicial: "_s +
                           (unknown ? u"—"_s : caixaSaldoInicialLabel(m_status.initialBalance, mode.sessionOpen)));
    m_availableLine->setText(
        u"Saldo disponível: "_s +
        (figuresUnknown ? u"—"_s : caixaSaldoDisponivelLabel(caixaAvailableCashBalance(inputs), mode.sessionOpen)));
    // After a failed first load it is not known whether a session is open, so opening one is not
    // offered.
    const bool offerOpening = !unknown && mode.mayOpen() && !mode.sessionOpen;
    m_openButton->setVisible(offerOpening);
    m_openButton->setEnabled(!isBusy());
    // Puts a dash in place of the amount, so that figures which could not be read do not pass for
    // zero or for another period's.
    auto money_ = [figuresUnknown](double value) { return figuresUnknown ? u"—"_s : formatCaixaMoney(value); };
    m_moneyInLine->setText(u"Entradas dinheiro: "_s + money_(money.entries));
    m_moneyOutLine->setText(u"Saídas dinheiro: "_s + money_(money.exits));
    m_periodInLine->setText(u"Entradas no período: "_s + money_(period.entries));
    m_periodOutLine->setText(u"Saídas no período: "_s + money_(period.exits));
    const QList<CaixaMethodCard> cards = caixaPaymentMethodCards(m_movements);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const CaixaMethodSummary &s = cards.at(i).summary;
        // Four labels to a card, in the order name, entries, exits, balance: card 1 uses positions
        // 4 to 7. m_cardLines must therefore hold at least four times as many labels as there are
        // cards.
        m_cardLines.at(i * 4)->setText(s.label.isEmpty() ? u"-"_s : s.label);
        m_cardLines.at(i * 4 + 1)->setText(u"Entradas: "_s + money_(s.entries));
        m_cardLines.at(i * 4 + 2)->setText(u"Saídas: "_s + money_(s.exits));
        m_cardLines.at(i * 4 + 3)->setText(u"Saldo: "_s + money_(s.entries - s.exits));
    }
    m_scanButton->setEnabled(mode.mayScan());
    m_closeButton->setEnabled(mode.mayClose());
    m_progress->setVisible(isBusy());
    const bool mayRegister = caixaCanRegisterManualMovement(mode);
    for (QPushButton *b : {m_entryButton, m_exitButton, m_compactEntryButton, m_compactExitButton}) {
        b->setEnabled(mayRegister);
    }
    // The period follows the screen's writes, not its reads: a period picked
    // while one loads replaces it.
    for (const QList<QPushButton *> *buttons : {&m_periodButtons, &m_compactPeriodButtons, &m_drawerPeriodButtons,
                                                    &m_movementsPeriodButtons}) {
        // Each of the four lists follows the same positions; those with fewer than four buttons
        // simply have no date text to update.
        for (qsizetype i = 0; i < buttons->size(); ++i) {
            QPushButton *b = buttons->at(i);
            b->setEnabled(!m_busy);
            if (i == 3) {
                b->setText(u"Início: "_s + m_periodStart.toString(u"dd/MM/yyyy"_s));
            } else if (i == 4) {
                b->setText(u"Fim: "_s + m_periodEnd.toString(u"dd/MM/yyyy"_s));
            }
        }
    }
    m_movementsTab->setBusy(isBusy());

    // The compact page copies the texts of the wide lines, so this part has to come after they are
    // set. The opening date is written anew because its caption differs.
    m_compactStatusLine->setText(m_statusLine->text());
    m_compactConfigLine->setText(m_configLine->text());
    m_compactOperatorLine->setText(m_operatorLine->text());
    m_compactOpenedAtLine->setText(u"Data de abertura: "_s + openedAtText(m_status.openedAt));
    m_compactInitialLine->setText(m_initialLine->text());
    m_compactAvailableLine->setText(m_availableLine->text());
    m_compactMoneyLine->setText(u"Entradas dinheiro: "_s + money_(money.entries) + u" | Saídas dinheiro: "_s +
                                money_(money.exits));
    m_compactPeriodMovesLine->setText(u"Movimentações no período: Entradas "_s + money_(period.entries) +
                                      u" | Saídas "_s + money_(period.exits));
    m_compactOpenButton->setVisible(offerOpening);
    m_compactOpenButton->setEnabled(!isBusy());
    for (qsizetype i = 0; i < m_cardLines.size(); ++i) {
        // Copied position by position, so the compact cards need at least as many labels as the
        // wide ones, in the same order.
        m_compactCardLines.at(i)->setText(m_cardLines.at(i)->text());
    }
    m_actionsMenuSubtitle->setText(m_actionsMenuExpanded ? ScreenTexts::kActionsMenuCollapse
                                                         : ScreenTexts::kActionsMenuExpand);
    m_actionsMenuBody->setVisible(m_actionsMenuExpanded);
    m_compactScanButton->setEnabled(mode.mayScan());
    m_compactCloseButton->setEnabled(mode.mayClose());
    // Shown only with the session closed in a mode that still accepts electronic payments, the
    // case where a closed desk does not mean that nothing can be received.
    m_actionsMenuHint->setVisible(!mode.sessionOpen && mode.allowsElectronicWithoutOpenSession());
    m_compactPeriodLine->setText(u"Período atual: "_s + periodLabel());

    const QString sessionState = mode.sessionOpen ? u"ABERTO"_s : u"FECHADO"_s;
    m_drawerTitle->setText(m_movementsDrawerExpanded ? ScreenTexts::kDrawerExpandedTitle
                                                     : ScreenTexts::kDrawerCollapsedTitle);
    m_drawerSummary->setText(u"Caixa "_s + sessionState + u" · "_s + periodLabel());
    m_drawerSummary->setVisible(!m_movementsDrawerExpanded);
    m_drawerIndicator->setText(m_movementsDrawerExpanded ? u"▴"_s : u"▾"_s);
    // While it fades the drawer's content decides its own visibility.
    if (!m_drawerFade) {
        m_drawerBody->setVisible(m_movementsDrawerExpanded);
    }
    m_drawerSessionChip->setText(u"Caixa: "_s + sessionState);
    m_drawerPeriodChip->setText(u"Filtro: "_s + periodLabel());
}

// Acts only when the width crosses the limit, so dragging the window within one layout costs
// nothing here. No render() is needed, since both layouts already hold the current texts.
void CaixaScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const bool compact = event->size().width() < kCompactWidth;
    if (compact != m_compact) {
        m_compact = compact;
        m_caixaWide->setVisible(!compact);
        m_caixaCompact->setVisible(compact);
        m_movementsDrawer->setVisible(compact);
        m_movementsTab->setCompact(compact);
        m_movementsPeriodBar->setVisible(!compact);
    }
}

// Marks a write in progress. It is separate from m_reloading, so a reload that ends does not
// release the controls a write still holds.
void CaixaScreen::setBusy(bool busy) {
    m_busy = busy;
    render();
}

void CaixaScreen::snack(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

// First run of the screen: the PIX cache, then the full reload, then the route's code. Each step
// waits for the one before, so the code is confirmed with the desk's status and config already
// asked for.
QCoro::Task<> CaixaScreen::bootstrap() {
    auto loading = PixTxidCache::ensureLoaded();
    const bool loaded = co_await guarded(this, std::move(loading));
    // After a wait that did not complete, the screen may no longer exist, so the coroutine leaves
    // without touching a member.
    if (!loaded) {
        co_return;
    }
    auto reloading = reloadAll();
    const bool reloaded = co_await guarded(this, std::move(reloading));
    if (!reloaded) {
        co_return;
    }
    // A code made only of spaces counts as none.
    const QString code = m_args.authCode.value_or(QString()).trimmed();
    if (caixaInitialTabIndex(m_args.tab) != 2 && !code.isEmpty() && !m_routeCodeConsumed) {
        // Set before the wait, so that redraws during the confirmation already see the code as
        // used.
        m_routeCodeConsumed = true;
        auto confirming = confirmPaymentByAuthCode(code, m_args.pixTenant);
        co_await guarded(this, std::move(confirming));
    }
}

// Reads the five sources one after another and keeps their results only if all of them answered. A
// failure leaves the earlier values in place and is told in a snack; it also decides whether the
// figures still fit the chosen period.
QCoro::Task<> CaixaScreen::reloadAll() {
    // Each reload has its generation: the answers of one that a newer reload
    // replaced (a period changed meanwhile) are dropped, and the busy mark
    // stays until the newest ends.
    const quint64 generation = ++m_reloadGeneration;
    m_reloading = true;
    render();
    // Example: reload 4 is waiting when a new period starts reload 5. When 4 resumes, 4 differs
    // from 5 and it returns without clearing m_reloading, which is left to 5.
    auto stale = [this, generation] { return generation != m_reloadGeneration; };
    SalesLocalDataSource source = ordersLocalDataSourceProvider(m_scope);
    const std::optional<UserAccount> user = m_scope.get<AuthController>().state().user;
    const std::optional<qint64> userId = user ? std::optional<qint64>(user->userId) : std::nullopt;
    // Copies, because the members may move on during the waits; the reads, the filter and
    // m_shownStart and m_shownEnd must all speak of the same period.
    const QDate start = m_periodStart;
    const QDate end = m_periodEnd;
    bool failed = false;
    try {
        auto readingStatus = source.fetchCashSessionStatus(userId);
        const std::optional<CashSessionStatus> status = co_await guarded(this, std::move(readingStatus));
        // The order of the two tests matters here and after the other reads: stale() reads a
        // member, so it may run only once the guarded wait has shown that the screen is still
        // there.
        if (!status || stale()) {
            co_return;
        }
        auto readingSummary = source.fetchCashSummary(start, end);
        const std::optional<CashSummary> summary = co_await guarded(this, std::move(readingSummary));
        if (!summary || stale()) {
            co_return;
        }
        auto readingConfig = CouponPreferences::getCashLocalConfig();
        const std::optional<CashLocalConfig> config = co_await guarded(this, std::move(readingConfig));
        if (!config || stale()) {
            co_return;
        }
        auto readingMovements = source.fetchCashMovements(start, end);
        const std::optional<CashMovementList> movements = co_await guarded(this, std::move(readingMovements));
        if (!movements || stale()) {
            co_return;
        }
        auto readingHistory = source.fetchCashSessionHistory(start, end, 200);
        const std::optional<CashSessionHistory> history = co_await guarded(this, std::move(readingHistory));
        if (!history || stale()) {
            co_return;
        }
        // Kept even if the service reads failed, since the config comes from local preferences and
        // is valid by itself.
        m_config = *config;
        // A read the service did not answer is a failed reload: what was
        // shown stays, instead of a closed desk with zero totals.
        failed = status->unavailable || summary->unavailable || movements->unavailable || history->unavailable;
        // Compares days in local time, both ends included. An empty or unreadable time is outside,
        // so a session without a closing time is judged by its opening alone.
        auto within = [start, end](const QString &text) {
            const std::optional<QDateTime> at = text.isEmpty() ? std::nullopt : parseApiDateTime(text);
            if (!at) {
                return false;
            }
            const QDate day = at->toLocalTime().date();
            return day >= start && day <= end;
        };
        QList<CashSessionRecord> sessions;
        for (const CashSessionRecord &record : history->sessions) {
            // Either end is enough: with a period of one day, a session opened the evening before
            // and closed that morning is listed.
            if (within(record.openedAt) || within(record.closedAt)) {
                sessions.append(record);
            }
        }
        // The values are replaced together with no wait between them, so no redraw can see a mix
        // of two reloads. m_shownStart and m_shownEnd record which period they belong to.
        if (!failed) {
            m_status = *status;
            m_summary = *summary;
            m_movements = movements->movements;
            m_sessions = sessions;
            m_loaded = true;
            m_shownStart = start;
            m_shownEnd = end;
            m_periodFiguresUnknown = false;
            m_movementsTab->setPeriodData(m_movements, m_sessions, m_status.hasOpenSession, false);
        } else {
            snack(ScreenTexts::kLoadFailed);
            // The tab never shows another period's movements under this
            // one's label: what was read of this period, or that the list
            // could not be read.
            m_movementsTab->setPeriodData(movements->movements, sessions, m_status.hasOpenSession,
                                          movements->unavailable);
        }
    } catch (...) {
        // An error of a replaced reload is dropped like its answers; the newer one reports for
        // itself.
        if (stale()) {
            co_return;
        }
        failed = true;
        snack(userFacingError(std::current_exception(), ScreenTexts::kLoadFailed));
    }
    if (failed && !m_loaded) {
        m_failedBeforeLoad = true;
    }
    if (failed && m_loaded) {
        // Example: today is shown and loading seven days fails, so the held figures are another
        // period's and dashes appear. If a repeat of today fails, the dates match and the figures
        // stay.
        m_periodFiguresUnknown = start != m_shownStart || end != m_shownEnd;
    }
    // Only the newest reload gets this far, so clearing the mark cannot hide one still running.
    m_reloading = false;
    render();
    // The receivables load themselves when the tab is made; later reloads take them along.
    if (m_recebimentos && m_reloadedBefore) {
        // Started without waiting: the screen's reload ends here, and the list goes on under its
        // own busy state.
        spawn(m_recebimentos->loadItems());
    }
    // Set after the test above, so that the first completed reload, failed or not, does not load
    // the list a second time.
    m_reloadedBefore = true;
}

}  // namespace qv
