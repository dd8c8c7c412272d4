#include "presentation/features/caixa/view/caixa_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/api_date_time.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_cash.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/features/caixa/state/caixa_screen_rules.h"
#include "presentation/features/orders/state/orders_local_data_source.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/pix/pix_txid.h"
#include "utils/pix/pix_txid_cache.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using ScreenTexts = CaixaScreenTexts;

constexpr int kCompactWidth = 900;

QLabel *screenLine(QWidget *parent, const QString &objectName, bool heading = false) {
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    if (heading) {
        label->setStyleSheet(u"font-size: 16px; font-weight: 700;"_s);
    }
    return label;
}

QFrame *screenCard(QWidget *parent, const QString &objectName, const QString &tone = u"#CBD5E1"_s) {
    auto *card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setStyleSheet(u"QFrame#%1 { border: 1px solid %2; border-radius: 14px; }"_s.arg(objectName, tone));
    return card;
}

QString methodTone(const QString &key) {
    if (key == u"cartao"_s) {
        return u"#4F46E5"_s;
    }
    if (key == u"dinheiro"_s) {
        return u"#16A34A"_s;
    }
    if (key == u"pix"_s) {
        return u"#0D9488"_s;
    }
    if (key == u"transferencia"_s) {
        return u"#EA580C"_s;
    }
    return u"#607D8B"_s;
}

QString openedAtText(const QString &openedAt) {
    const std::optional<QDateTime> at = openedAt.isEmpty() ? std::nullopt : parseApiDateTime(openedAt);
    return at ? at->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s;
}

}  // namespace

CaixaScreen::CaixaScreen(CaixaScreenArgs args, AppScope &scope, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_scope(scope), m_periodStart(QDate::currentDate()),
      m_periodEnd(QDate::currentDate()) {
    setObjectName(u"caixaScreen"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"caixaBusy"_s);
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(3);
    m_progress->setTextVisible(false);
    m_progress->hide();
    column->addWidget(m_progress);

    m_tabs = new QTabWidget(this);
    auto *caixa = new QWidget(m_tabs);
    buildCaixaTab(caixa);
    m_tabs->addTab(caixa, ScreenTexts::kTabCaixa);
    // The movement timeline and the receivables come with their own screens.
    m_tabs->addTab(new FeatureUnavailablePage(ScreenTexts::kTabMovimentacoes, false, m_tabs),
                   ScreenTexts::kTabMovimentacoes);
    m_tabs->addTab(new FeatureUnavailablePage(ScreenTexts::kTabRecebimentos, false, m_tabs),
                   ScreenTexts::kTabRecebimentos);
    m_tabs->setCurrentIndex(caixaInitialTabIndex(m_args.tab));
    column->addWidget(m_tabs, 1);

    connect(&m_scope.get<AuthController>(), &NotifierBase::changed, this, [this] { render(); });
    render();
    QTimer::singleShot(0, this, [this] { spawn(bootstrap()); });
}

void CaixaScreen::buildCaixaTab(QWidget *page) {
    auto *column = new QVBoxLayout(page);
    m_band = new QBoxLayout(QBoxLayout::LeftToRight);
    m_band->setSpacing(8);
    m_band->addWidget(buildSessionCard(), 1);
    m_band->addWidget(buildSummaryCard(), 1);
    for (const QString &key : {u"cartao"_s, u"dinheiro"_s, u"pix"_s, u"transferencia"_s}) {
        const QString tone = methodTone(key);
        QFrame *card = screenCard(page, u"caixaMethodCard_"_s + key, tone);
        card->setMinimumHeight(120);
        auto *lines = new QVBoxLayout(card);
        QLabel *label = screenLine(card, u"caixaMethodLabel_"_s + key);
        label->setStyleSheet(u"font-weight: 700; color: %1;"_s.arg(tone));
        lines->addWidget(label);
        QLabel *entries = screenLine(card, u"caixaMethodEntries_"_s + key);
        QLabel *exits = screenLine(card, u"caixaMethodExits_"_s + key);
        QLabel *balance = screenLine(card, u"caixaMethodBalance_"_s + key);
        balance->setStyleSheet(u"font-weight: 700;"_s);
        lines->addWidget(entries);
        lines->addWidget(exits);
        lines->addWidget(balance);
        lines->addStretch(1);
        m_cardLines << label << entries << exits << balance;
        m_band->addWidget(card, 1);
    }
    column->addLayout(m_band);
    column->addWidget(buildToolbar());
    column->addStretch(1);
}

QWidget *CaixaScreen::buildSessionCard() {
    QFrame *card = screenCard(this, u"caixaSessionCard"_s);
    auto *lines = new QVBoxLayout(card);
    m_statusLine = screenLine(card, u"caixaStatusLine"_s, true);
    m_configLine = screenLine(card, u"caixaConfigLine"_s);
    m_operatorLine = screenLine(card, u"caixaOperatorLine"_s);
    m_openedAtLine = screenLine(card, u"caixaOpenedAtLine"_s);
    m_initialLine = screenLine(card, u"caixaInitialLine"_s);
    m_availableLine = screenLine(card, u"caixaAvailableLine"_s);
    for (QLabel *line : {m_statusLine, m_configLine, m_operatorLine, m_openedAtLine, m_initialLine, m_availableLine}) {
        lines->addWidget(line);
    }
    m_openButton = new QPushButton(ScreenTexts::kOpen, card);
    m_openButton->setObjectName(u"caixaOpenButton"_s);
    connect(m_openButton, &QPushButton::clicked, this, [this] { spawn(openCashSession()); });
    lines->addWidget(m_openButton);
    lines->addStretch(1);
    return card;
}

QWidget *CaixaScreen::buildSummaryCard() {
    QFrame *card = screenCard(this, u"caixaSummaryCard"_s);
    auto *lines = new QVBoxLayout(card);
    lines->addWidget(new QLabel(ScreenTexts::kSummaryTitle, card));
    m_moneyInLine = screenLine(card, u"caixaMoneyInLine"_s);
    m_moneyOutLine = screenLine(card, u"caixaMoneyOutLine"_s);
    m_periodInLine = screenLine(card, u"caixaPeriodInLine"_s);
    m_periodOutLine = screenLine(card, u"caixaPeriodOutLine"_s);
    for (QLabel *line : {m_moneyInLine, m_moneyOutLine, m_periodInLine, m_periodOutLine}) {
        lines->addWidget(line);
    }
    lines->addStretch(1);
    return card;
}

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
    // Manual movements, the session history and other periods come with the
    // movement screens; until then their controls stay disabled.
    m_entryButton = button(ScreenTexts::kEntry, u"caixaEntryButton"_s);
    m_exitButton = button(ScreenTexts::kExit, u"caixaExitButton"_s);
    m_closeButton = button(ScreenTexts::kCloseConfirm, u"caixaCloseButton"_s);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { spawn(closeCashSession()); });
    m_historyButton = button(ScreenTexts::kHistory, u"caixaHistoryButton"_s);
    connect(m_historyButton, &QPushButton::clicked, this,
            [this] { QuarvFeedback::showInfoSnack(this, FeatureUnavailablePage::kMessage); });
    for (const QString &label : {u"Hoje"_s, u"Semana"_s, u"Mês"_s}) {
        m_periodButtons.append(button(label, u"caixaPeriod_"_s + label));
    }
    m_periodButtons.append(button(u"Início: "_s + m_periodStart.toString(u"dd/MM/yyyy"_s), u"caixaPeriodStart"_s));
    m_periodButtons.append(button(u"Fim: "_s + m_periodEnd.toString(u"dd/MM/yyyy"_s), u"caixaPeriodEnd"_s));
    for (QPushButton *b : m_periodButtons) {
        b->setEnabled(false);
    }
    m_entryButton->setEnabled(false);
    m_exitButton->setEnabled(false);
    row->addStretch(1);
    return bar;
}

CaixaBalanceInputs CaixaScreen::balanceInputs() const {
    return CaixaBalanceInputs{.status = m_status, .summary = m_summary, .movements = m_movements};
}

void CaixaScreen::render() {
    const CaixaScreenMode mode{.active = m_config ? m_config->active : true,
                               .mode = m_config ? m_config->mode : u"hibrido"_s,
                               .sessionOpen = m_status.hasOpenSession,
                               .busy = m_busy};
    const bool unknown = !m_loaded && m_failedBeforeLoad;
    const CaixaBalanceInputs inputs = balanceInputs();
    const QString status = unknown ? ScreenTexts::kUnavailable
                                   : (m_status.status.isEmpty() ? u"fechado"_s : m_status.status).toUpper();
    m_statusLine->setText(u"Status do Caixa: "_s + status);
    m_configLine->setText(u"Configuração: "_s + (mode.active ? u"Ativo"_s : u"Desativado"_s) + u" | Modo: "_s +
                          mode.mode.toUpper());
    QString operatorName = m_status.operatorName;
    if (!m_loaded) {
        const std::optional<UserAccount> user = m_scope.get<AuthController>().state().user;
        operatorName = user ? user->displayName() : QString();
    }
    m_operatorLine->setText(u"Operador: "_s + (operatorName.isEmpty() ? u"-"_s : operatorName));
    m_openedAtLine->setText(u"Abertura: "_s + openedAtText(m_status.openedAt));
    const CaixaTotals money = caixaMoneyTotals(inputs);
    const CaixaTotals period = caixaPeriodTotals(m_movements);
    if (unknown) {
        m_initialLine->setText(u"Saldo inicial: —"_s);
        m_availableLine->setText(u"Saldo disponível: —"_s);
    } else {
        m_initialLine->setText(u"Saldo inicial: "_s + caixaSaldoInicialLabel(m_status.initialBalance, mode.sessionOpen));
        m_availableLine->setText(u"Saldo disponível: "_s +
                                 caixaSaldoDisponivelLabel(caixaAvailableCashBalance(inputs), mode.sessionOpen));
    }
    m_openButton->setVisible(!unknown && mode.mayOpen() && !mode.sessionOpen);
    m_openButton->setEnabled(!m_busy);
    auto money_ = [unknown](double value) { return unknown ? u"—"_s : formatCaixaMoney(value); };
    m_moneyInLine->setText(u"Entradas dinheiro: "_s + money_(money.entries));
    m_moneyOutLine->setText(u"Saídas dinheiro: "_s + money_(money.exits));
    m_periodInLine->setText(u"Entradas no período: "_s + money_(period.entries));
    m_periodOutLine->setText(u"Saídas no período: "_s + money_(period.exits));
    const QList<CaixaMethodCard> cards = caixaPaymentMethodCards(m_movements);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const CaixaMethodSummary &s = cards.at(i).summary;
        m_cardLines.at(i * 4)->setText(s.label.isEmpty() ? u"-"_s : s.label);
        m_cardLines.at(i * 4 + 1)->setText(u"Entradas: "_s + money_(s.entries));
        m_cardLines.at(i * 4 + 2)->setText(u"Saídas: "_s + money_(s.exits));
        m_cardLines.at(i * 4 + 3)->setText(u"Saldo: "_s + money_(s.entries - s.exits));
    }
    m_scanButton->setEnabled(mode.mayScan());
    m_closeButton->setEnabled(mode.mayClose());
    m_progress->setVisible(m_busy);
}

void CaixaScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const bool compact = event->size().width() < kCompactWidth;
    if (compact != m_compact) {
        m_compact = compact;
        m_band->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    }
}

void CaixaScreen::setBusy(bool busy) {
    m_busy = busy;
    render();
}

void CaixaScreen::snack(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

QCoro::Task<> CaixaScreen::bootstrap() {
    auto loading = PixTxidCache::ensureLoaded();
    if (!co_await guarded(this, std::move(loading))) {
        co_return;
    }
    auto reloading = reloadAll();
    if (!co_await guarded(this, std::move(reloading))) {
        co_return;
    }
    const QString code = m_args.authCode.value_or(QString()).trimmed();
    if (caixaInitialTabIndex(m_args.tab) != 2 && !code.isEmpty() && !m_routeCodeConsumed) {
        m_routeCodeConsumed = true;
        auto confirming = confirmPaymentByAuthCode(code, m_args.pixTenant);
        co_await guarded(this, std::move(confirming));
    }
}

QCoro::Task<> CaixaScreen::reloadAll() {
    setBusy(true);
    SalesLocalDataSource source = ordersLocalDataSourceProvider(m_scope);
    const std::optional<UserAccount> user = m_scope.get<AuthController>().state().user;
    const std::optional<qint64> userId = user ? std::optional<qint64>(user->userId) : std::nullopt;
    const QDate start = m_periodStart;
    const QDate end = m_periodEnd;
    bool failed = false;
    try {
        auto readingStatus = source.fetchCashSessionStatus(userId);
        const std::optional<CashSessionStatus> status = co_await guarded(this, std::move(readingStatus));
        if (!status) {
            co_return;
        }
        auto readingSummary = source.fetchCashSummary(start, end);
        const std::optional<CashSummary> summary = co_await guarded(this, std::move(readingSummary));
        if (!summary) {
            co_return;
        }
        auto readingConfig = CouponPreferences::getCashLocalConfig();
        const std::optional<CashLocalConfig> config = co_await guarded(this, std::move(readingConfig));
        if (!config) {
            co_return;
        }
        auto readingMovements = source.fetchCashMovements(start, end);
        const std::optional<CashMovementList> movements = co_await guarded(this, std::move(readingMovements));
        if (!movements) {
            co_return;
        }
        auto readingHistory = source.fetchCashSessionHistory(start, end, 200);
        const std::optional<CashSessionHistory> history = co_await guarded(this, std::move(readingHistory));
        if (!history) {
            co_return;
        }
        m_config = *config;
        // A read the service did not answer is a failed reload: what was
        // shown stays, instead of a closed desk with zero totals.
        failed = status->unavailable || summary->unavailable || movements->unavailable || history->unavailable;
        if (!failed) {
            m_status = *status;
            m_summary = *summary;
            m_movements = movements->movements;
            m_sessions.clear();
            auto within = [start, end](const QString &text) {
                const std::optional<QDateTime> at = text.isEmpty() ? std::nullopt : parseApiDateTime(text);
                if (!at) {
                    return false;
                }
                const QDate day = at->toLocalTime().date();
                return day >= start && day <= end;
            };
            for (const CashSessionRecord &record : history->sessions) {
                if (within(record.openedAt) || within(record.closedAt)) {
                    m_sessions.append(record);
                }
            }
            m_loaded = true;
        } else {
            snack(ScreenTexts::kLoadFailed);
        }
    } catch (...) {
        failed = true;
        snack(userFacingError(std::current_exception(), ScreenTexts::kLoadFailed));
    }
    if (failed && !m_loaded) {
        m_failedBeforeLoad = true;
    }
    setBusy(false);
}

QCoro::Task<std::optional<double>> CaixaScreen::askOpeningBalance() {
    auto *details = new QWidget;
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(ScreenTexts::kOpenField, details));
    auto *field = new QLineEdit(details);
    field->setObjectName(u"caixaOpeningField"_s);
    field->setPlaceholderText(ScreenTexts::kOpenField);
    column->addWidget(field);
    auto *error = new QLabel(details);
    error->setObjectName(u"caixaOpeningError"_s);
    error->setStyleSheet(u"color: #DC2626;"_s);
    error->hide();
    column->addWidget(error);
    const QColor accent(0x3B, 0x82, 0xF6);

    auto holder = std::make_shared<QPointer<QuarvDialog>>();
    const QPointer<QLineEdit> fieldRef(field);
    const QPointer<QLabel> errorRef(error);
    auto submit = [holder, fieldRef, errorRef] {
        if (!*holder || !fieldRef) {
            return;
        }
        const std::optional<double> amount = caixaOpeningBalance(fieldRef->text());
        if (!amount) {
            // Nothing is sent for a text that is no amount.
            errorRef->setText(ScreenTexts::kInvalidAmount);
            errorRef->show();
            return;
        }
        closeQuarvDialog(*holder, QVariant(*amount));
    };
    QuarvDialog::Config config;
    config.type = QuarvDialogType::confirm;
    config.title = ScreenTexts::kOpen;
    config.message = ScreenTexts::kOpenMessage;
    config.accentColor = accent;
    config.details = new QuarvDialogDetailCard(accent, details);
    config.actions = {{ScreenTexts::kCancel, QVariant(false), false, false},
                      {ScreenTexts::kOpenConfirm, QVariant(true), true, false}};
    config.onAction = [holder, submit](const QuarvDialogAction &action) {
        if (action.value.toBool()) {
            submit();
        } else if (*holder) {
            closeQuarvDialog(*holder);
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));
    *holder = dialog;
    connect(field, &QLineEdit::returnPressed, dialog, submit);
    QuarvRouteOptions options;
    options.barrierDismissible = false;
    field->setFocus();
    auto showing = showQuarvDialogRoute(this, dialog, options);
    const std::optional<std::optional<QVariant>> answer = co_await guarded(this, std::move(showing));
    if (!answer || !*answer) {
        co_return std::nullopt;
    }
    co_return quarvValueAs<double>(*answer);
}

QCoro::Task<> CaixaScreen::openCashSession() {
    if (m_busy) {
        co_return;
    }
    auto asking = askOpeningBalance();
    const std::optional<std::optional<double>> amount = co_await guarded(this, std::move(asking));
    if (!amount || !*amount) {
        co_return;
    }
    if (m_config && !m_config->active) {
        snack(ScreenTexts::kInactive);
        co_return;
    }
    const std::optional<UserAccount> user = m_scope.get<AuthController>().state().user;
    if (!user || user->userId <= 0) {
        snack(ScreenTexts::kInvalidUser);
        co_return;
    }
    setBusy(true);
    bool opened = false;
    try {
        auto opening = ordersLocalDataSourceProvider(m_scope).openCashSession(user->userId, user->usuarioLogin, **amount);
        if (!co_await guarded(this, std::move(opening))) {
            co_return;
        }
        opened = true;
    } catch (...) {
        snack(userFacingError(std::current_exception(), ScreenTexts::kOpenFailed));
    }
    setBusy(false);
    if (opened) {
        QuarvFeedback::showSuccessSnack(this, ScreenTexts::kOpened);
        auto reloading = reloadAll();
        co_await guarded(this, std::move(reloading));
    }
}

QCoro::Task<> CaixaScreen::closeCashSession() {
    if (m_busy) {
        co_return;
    }
    const qint64 sessionId = m_status.id.isDouble() ? static_cast<qint64>(m_status.id.toDouble())
                                                    : m_status.id.toString().trimmed().toLongLong();
    if (sessionId <= 0) {
        snack(ScreenTexts::kNoSessionToClose);
        co_return;
    }
    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::critical;
    options.barrierDismissible = false;
    options.message = ScreenTexts::kCloseMessage;
    options.actions = QList<QuarvDialogAction>{{ScreenTexts::kCancel, QVariant(false), false, false},
                                               {ScreenTexts::kCloseConfirm, QVariant(true), true, true}};
    auto asking = showQuarvDialogAs<bool>(this, ScreenTexts::kCloseTitle, QuarvDialogType::warning, options);
    const std::optional<std::optional<bool>> answer = co_await guarded(this, std::move(asking));
    if (!answer || !answer->value_or(false)) {
        co_return;
    }
    const double finalBalance = caixaAvailableCashBalance(balanceInputs());
    setBusy(true);
    bool closed = false;
    try {
        auto closing = ordersLocalDataSourceProvider(m_scope).closeCashSession(sessionId, finalBalance);
        if (!co_await guarded(this, std::move(closing))) {
            co_return;
        }
        closed = true;
    } catch (...) {
        snack(userFacingError(std::current_exception(), ScreenTexts::kCloseFailed));
    }
    setBusy(false);
    if (closed) {
        QuarvFeedback::showSuccessSnack(this, ScreenTexts::kClosed);
        auto reloading = reloadAll();
        co_await guarded(this, std::move(reloading));
    }
}

QCoro::Task<> CaixaScreen::scanAndConfirmPayment() {
    if (m_busy) {
        co_return;
    }
    auto scanning = AppQrScannerPage::scan(this);
    const std::optional<std::optional<QString>> text = co_await guarded(this, std::move(scanning));
    if (!text) {
        co_return;
    }
    auto confirming = confirmPaymentByAuthCode(text->value_or(QString()));
    co_await guarded(this, std::move(confirming));
}

QCoro::Task<> CaixaScreen::confirmPaymentByAuthCode(QString code, std::optional<qint64> expectedPixTenant) {
    if (m_busy) {
        co_return;
    }
    CaixaPaymentByCodeOptions options;
    options.expectedPixTenant = expectedPixTenant ? expectedPixTenant : m_args.pixTenant;
    auto paying = openCaixaPaymentByCode(this, code, m_scope, options);
    const std::optional<CaixaPaymentByCodeResult> result = co_await guarded(this, std::move(paying));
    if (!result) {
        co_return;
    }
    if (*result == CaixaPaymentByCodeResult::confirmed || *result == CaixaPaymentByCodeResult::alreadyPaid) {
        auto reloading = reloadAll();
        co_await guarded(this, std::move(reloading));
    }
}

}  // namespace qv
