#pragma once

#include "domain/entities/cash_movement.h"
#include "domain/entities/cash_session.h"
#include "domain/entities/cash_summary.h"
#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/features/caixa/state/caixa_screen_rules.h"
#include "presentation/widgets/quarv_tab_host.h"
#include "utils/preferences/coupon_preferences.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QBoxLayout;

namespace qv {

class AppScope;
class CaixaMovementsTab;
class CaixaRecebimentosTab;
struct CaixaRecebimentosTabInputs;

// What the "/caixa" location hands the screen.
struct CaixaScreenArgs {
    std::optional<QString> authCode;
    std::optional<QString> tab;
    std::optional<qint64> paymentId;
    std::optional<qint64> pixTenant;
};

// The cashier's workplace: the session, the balances and the payment-method
// cards of the period (today), opening and closing the session, and paying a
// code scanned with the camera or received with the route. A read the service
// could not answer leaves the figures last shown; before any read succeeded
// the desk says it is unavailable rather than closed with zero totals.
class CaixaScreen : public QWidget {
    Q_OBJECT
public:
    explicit CaixaScreen(CaixaScreenArgs args, AppScope &scope, QWidget *parent = nullptr);

    // Reloads the session, the summary, the settings, the movements and the
    // sessions of the period.
    QCoro::Task<> reloadAll();
    QCoro::Task<> openCashSession();
    QCoro::Task<> closeCashSession();
    QCoro::Task<> scanAndConfirmPayment();
    QCoro::Task<> confirmPaymentByAuthCode(QString code, std::optional<qint64> expectedPixTenant = std::nullopt);

    // Applies the last `days` days up to today and reloads; ignored while a
    // service write runs (a reload under way is replaced).
    QCoro::Task<> applyQuickDateFilter(int days);
    // Lets the cashier pick the first (or last) day and reloads.
    QCoro::Task<> pickFilterDate(bool firstDay);

    // A service write or a reload runs.
    bool isBusy() const { return m_busy || m_reloading; }
    // Whether at least one reload was read whole.
    bool hasLoaded() const { return m_loaded; }
    QuarvTabHost *tabs() const { return m_tabs; }
    CaixaBalanceInputs balanceInputs() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> bootstrap();
    void buildCaixaTab(QWidget *page);
    QWidget *buildSessionCard();
    QWidget *buildSummaryCard();
    QWidget *buildToolbar();
    QWidget *buildCompactCaixaPage(QWidget *page);
    QWidget *buildCompactSessionCard(QWidget *parent);
    QWidget *buildActionsMenu(QWidget *parent);
    QWidget *buildCompactPeriodCard(QWidget *parent);
    QWidget *buildMovementsDrawer(QWidget *parent);
    QString periodLabel() const;
    void connectPeriodButtons(const QList<QPushButton *> &buttons);
    CaixaScreenMode screenMode() const;
    void setActionsMenuExpanded(bool expanded);
    void setMovementsDrawerExpanded(bool expanded);
    // Shows or hides the drawer's content with a short cross-fade and an
    // ease-out change of its height.
    void fadeMovementsDrawer(bool expanded);
    void setBusy(bool busy);
    void render();
    void snack(const QString &text);
    QCoro::Task<std::optional<double>> askOpeningBalance();
    CaixaRecebimentosTabInputs recebimentosInputs();

    CaixaScreenArgs m_args;
    AppScope &m_scope;
    bool m_busy = false;  // a service write runs
    bool m_reloading = false;
    quint64 m_reloadGeneration = 0;
    bool m_loaded = false;
    bool m_failedBeforeLoad = false;
    bool m_routeCodeConsumed = false;
    bool m_reloadedBefore = false;
    bool m_compact = false;
    // The compact layout's actions menu starts open, its movements drawer closed.
    bool m_actionsMenuExpanded = true;
    bool m_movementsDrawerExpanded = false;
    // A drag on the drawer's header already moved it: its release is no tap.
    bool m_drawerHeaderDragged = false;
    CashSessionStatus m_status;
    std::optional<CashSummary> m_summary;
    std::optional<CashLocalConfig> m_config;
    QList<CashMovement> m_movements;
    QList<CashSessionRecord> m_sessions;
    QDate m_periodStart;
    QDate m_periodEnd;
    // The period the figures held above were read for.
    QDate m_shownStart;
    QDate m_shownEnd;
    // The last reload of another period than the one held failed: its
    // figures are not known, and the held ones are not its own.
    bool m_periodFiguresUnknown = false;

    QProgressBar *m_progress = nullptr;
    QuarvTabHost *m_tabs = nullptr;
    CaixaRecebimentosTab *m_recebimentos = nullptr;
    QBoxLayout *m_band = nullptr;
    QLabel *m_statusLine = nullptr;
    QLabel *m_configLine = nullptr;
    QLabel *m_operatorLine = nullptr;
    QLabel *m_openedAtLine = nullptr;
    QLabel *m_initialLine = nullptr;
    QLabel *m_availableLine = nullptr;
    QPushButton *m_openButton = nullptr;
    CaixaMovementsTab *m_movementsTab = nullptr;
    QWidget *m_movementsPeriodBar = nullptr;
    QList<QPushButton *> m_movementsPeriodButtons;
    QLabel *m_moneyInLine = nullptr;
    QLabel *m_moneyOutLine = nullptr;
    QLabel *m_periodInLine = nullptr;
    QLabel *m_periodOutLine = nullptr;
    QList<QLabel *> m_cardLines;  // label, entries, exits, balance for each of the four cards
    QPushButton *m_scanButton = nullptr;
    QPushButton *m_entryButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_historyButton = nullptr;
    QList<QPushButton *> m_periodButtons;

    // The compact layout (a window narrower than 900 pixels): one scrolling
    // column on "Caixa", a drawer of filters and status on "Movimentações".
    QWidget *m_caixaWide = nullptr;
    QWidget *m_caixaCompact = nullptr;
    QLabel *m_compactStatusLine = nullptr;
    QLabel *m_compactConfigLine = nullptr;
    QLabel *m_compactOperatorLine = nullptr;
    QLabel *m_compactOpenedAtLine = nullptr;
    QLabel *m_compactInitialLine = nullptr;
    QLabel *m_compactAvailableLine = nullptr;
    QLabel *m_compactMoneyLine = nullptr;
    QLabel *m_compactPeriodMovesLine = nullptr;
    QPushButton *m_compactOpenButton = nullptr;
    QList<QLabel *> m_compactCardLines;
    QLabel *m_actionsMenuSubtitle = nullptr;
    QWidget *m_actionsMenuBody = nullptr;
    QPushButton *m_compactScanButton = nullptr;
    QPushButton *m_compactEntryButton = nullptr;
    QPushButton *m_compactExitButton = nullptr;
    QPushButton *m_compactCloseButton = nullptr;
    QPushButton *m_compactHistoryButton = nullptr;
    QLabel *m_actionsMenuHint = nullptr;
    QLabel *m_compactPeriodLine = nullptr;
    QList<QPushButton *> m_compactPeriodButtons;
    QWidget *m_movementsDrawer = nullptr;
    QLabel *m_drawerTitle = nullptr;
    QLabel *m_drawerSummary = nullptr;
    QLabel *m_drawerIndicator = nullptr;
    QWidget *m_drawerBody = nullptr;
    QPointer<QObject> m_drawerFade;
    QLabel *m_drawerSessionChip = nullptr;
    QLabel *m_drawerPeriodChip = nullptr;
    QList<QPushButton *> m_drawerPeriodButtons;
};

}  // namespace qv
