#pragma once

// The "Pedidos" view of the operation window: a tab of the orders list and
// the five analytics tabs. The screen keeps what the controller does not: the
// search field and its pause, the marks for the marked-orders PDF, the
// restriction to the user's own orders, the period label and the slow-load
// notice. What a row and the export buttons do is plugged in through
// OrdersScreenActions; an action left unset shows the "not available" page.
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "domain/entities/order_summary.h"
#include "presentation/features/orders/state/orders_state.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;

namespace qv {

class AppScope;
class QuarvFlowLayout;
class OrdersController;

// What the screen knows when an action starts: the user and its rights, and
// the rows as the screen shows them.
struct OrdersScreenContext {
    std::optional<QString> login;     // trimmed; none without a user
    QString displayName;              // trimmed; "" without a user
    bool onlyOwn = false;             // the user sees only the orders they recorded
    bool restricted = false;          // purchase-restricted mode: no exports, purchase totals hidden
    OrdersState state;                // the list state at the time
    double quantityTotal = 0;         // the service's total weight; 0 with onlyOwn
    QList<OrderSummary> visibleOrders;
    QStringList markedOrderNumbers;   // normalised, in marking order
    // Loads the order for editing in the operation window; true when loaded.
    std::function<QCoro::Task<bool>(QString orderNumber, QJsonObject reopenData)> reopen;
    // Turns a mark on or off (the row menu's "Marcar" / "Desmarcar").
    std::function<void(QString orderNumber)> toggleMark;
};

// What the screen's controls call. Each takes the screen as the parent of
// what it opens.
struct OrdersScreenActions {
    // A row was opened (clicked outside marking mode): the order's details.
    std::function<void(QWidget *screen, const OrderSummary &order, OrdersController &controller,
                       const OrdersScreenContext &context)>
        openOrder;
    // The row's action menu, at the row's menu button or a right click.
    std::function<void(QWidget *screen, const OrderSummary &order, OrdersController &controller,
                       const OrdersScreenContext &context)>
        showRowActions;
    // "Exportar PDF".
    std::function<QCoro::Task<>(QWidget *screen, OrdersController &controller, OrdersScreenContext context)>
        exportFilteredPdf;
    // "Export fiscal".
    std::function<QCoro::Task<>(QWidget *screen, OrdersController &controller, OrdersScreenContext context)>
        exportFiscal;
    // The marking banner's "PDF".
    std::function<QCoro::Task<>(QWidget *screen, OrdersController &controller, OrdersScreenContext context)>
        exportMarkedPdf;
};

struct OrdersScreenArgs {
    // The shell's reopen (SalesShellScreen::handleOrderReopen).
    std::function<QCoro::Task<bool>(QString orderNumber, QJsonObject reopenData)> onReopenOrder;
    // An order to open as soon as the screen is first shown ("openOrder").
    std::optional<QString> initialOrderNumber;
    OrdersScreenActions actions;
};

// Texts of the screen, the list and its rows.
struct OrdersScreenTexts {
    static inline const QString tabOrders = QStringLiteral("Pedidos");
    static inline const QString tabFlow = QStringLiteral("Fluxo de Pedidos");
    static inline const QString tabGains = QStringLiteral("Ganhos de Clientes");
    static inline const QString tabFidelizacao = QStringLiteral("Fidelizacao");
    static inline const QString tabComportamento = QStringLiteral("Comportamento");
    static inline const QString tabAnalysis = QStringLiteral("Análise de clientes");
    // Below kCompactWidth.
    static inline const QString filteredQuantitiesTitle = QStringLiteral("Quantidades filtradas");
    static inline const QString filteredQuantitiesMessage = QStringLiteral("Escolha o que deseja visualizar.");
    static inline const QString filteredQuantitiesCancel = QStringLiteral("Cancelar");
    static inline const QString filteredQuantitiesPurchases = QStringLiteral("Visualizar quantidade compras");
    static inline const QString filteredQuantitiesSales = QStringLiteral("Visualizar quantidade vendas");
    static inline const QString tabFlowCompact = QStringLiteral("Fluxo");
    static inline const QString tabGainsCompact = QStringLiteral("Ganhos");
    static inline const QString tabFidelizacaoCompact = QStringLiteral("Fideliz.");
    static inline const QString tabComportamentoCompact = QStringLiteral("Comport.");
    static inline const QString searchHint = QStringLiteral("Pesquisar por cliente ou número");
    static inline const QString periodAll = QStringLiteral("Todos");
    static inline const QString periodToday = QStringLiteral("Hoje");
    static inline const QString periodMonth = QStringLiteral("Mês");
    static inline const QString periodCustom = QStringLiteral("Período");
    static inline const QString typeAll = QStringLiteral("Todos");
    static inline const QString typePurchase = QStringLiteral("Compra");
    static inline const QString typeSale = QStringLiteral("Venda");
    static inline const QString clear = QStringLiteral("Limpar");
    static inline const QString refresh = QStringLiteral("Atualizar");
    static inline const QString markOff = QStringLiteral("Marcar");
    static inline const QString markOn = QStringLiteral("Marcando");
    static inline const QString exportPdf = QStringLiteral("Exportar PDF");
    static inline const QString exportFiscal = QStringLiteral("Export fiscal");
    static inline const QString loadingAll = QStringLiteral("Carregando pedidos... ");
    static inline const QString loadingOther = QStringLiteral("Aguarde, carregando...");
    static inline const QString empty = QStringLiteral("Nenhum pedido encontrado.");
    static inline const QString firstPageFailed = QStringLiteral("Não foi possível carregar os pedidos.");
    static inline const QString nextPageFailed = QStringLiteral("Não foi possível carregar mais pedidos.");
    static inline const QString retry = QStringLiteral("Tentar novamente");
    static inline const QString headerMaterial = QStringLiteral("Material");
    static inline const QString headerTotal = QStringLiteral("Total");
    static inline const QString markingHint =
        QStringLiteral("Modo marcacao ativo — clique em cada pedido para marcar ou desmarcar.");
    static inline const QString bannerMarking = QStringLiteral("Modo marcação — toque nos pedidos para marcar");
    static inline const QString bannerMarkedSuffix = QStringLiteral(" pedido(s) marcado(s)");
    static inline const QString bannerExit = QStringLiteral("Sair");
    static inline const QString bannerPdf = QStringLiteral("PDF");
    static inline const QString countPrefix = QStringLiteral("Pedidos: ");
    static inline const QString slowPrefix = QStringLiteral("Carregamento lento: ");
    static inline const QString slowSuffix =
        QStringLiteral(" ms. Considere reduzir o período ou filtrar os resultados.");
    static inline const QString rangeLong = QStringLiteral("Período extenso");
    static inline const QString rangeLongMessage = QStringLiteral(
        "O período selecionado tem mais de 1 ano e pode demorar para carregar. Deseja continuar?");
    static inline const QString badgePaid = QStringLiteral("Pago");
    static inline const QString badgePending = QStringLiteral("Pendente");
    static inline const QString hiddenTotal = QStringLiteral("••••••");
};

class OrdersScreen : public QWidget, public TabResetOnActivateMixin {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 250;
    static constexpr int kCompactWidth = 720;

    OrdersScreen(AppScope &scope, OrdersScreenArgs args, QWidget *parent = nullptr);
    ~OrdersScreen() override;

    OrdersController &controller() const { return *m_controller; }
    // The context an action gets now.
    OrdersScreenContext context() const;

    // Marks, by markKey.
    void toggleOrderMark(const QString &orderNumber);
    void toggleMarkingMode();
    void exitMarkingMode(bool clearMarks = false);
    bool markingMode() const { return m_markingMode; }
    const QStringList &markedOrderNumbers() const { return m_marked; }

    // The second line of the count bar.
    static QString periodLabel(const OrdersState &state, const QDateTime &now);
    // The screen's own filter of whole-range loads: own orders, search text, type.
    static QList<OrderSummary> filterOrdersLocally(const QList<OrderSummary> &orders, const OrdersState &state,
                                                   const std::optional<QString> &login, bool onlyOwn);
    static bool sameUser(const std::optional<QString> &a, const std::optional<QString> &b);
    static QString counterpartyLabel(const std::optional<QString> &type);
    // The key of a mark: trimmed, and digits followed by ".0" lose the ".0"
    // ("123.0" and "123" are one mark).
    static QString markKey(const QString &orderNumber);

protected:
    void rebuildTabs() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Ui;
    void buildUi();
    QWidget *buildListPage();
    QWidget *buildListControls(QWidget *page);
    void addCountBar(QWidget *controls, QuarvFlowLayout *row);
    QWidget *buildListArea(QWidget *page);
    QWidget *buildListCard(QWidget *area);
    void render();
    void onSearchEdited(const QString &text);
    void onStateChanged();
    void showSlowLoadNoticeIfNeeded();
    // The paging trigger: near the end of the list, or when it all fits.
    void maybeLoadMore();
    // Narrow windows: the period, type, "Limpar" and "Atualizar" in one menu.
    void showCompactFilters();
    // The long press on the count: purchases or sales, then their quantities.
    QCoro::Task<> openFilteredQuantities();
    QList<OrderSummary> visibleOrders(const std::optional<QString> &login, bool onlyOwn) const;
    QCoro::Task<> start();
    QCoro::Task<> choosePeriod(OrdersFilter filter);
    QCoro::Task<> chooseType(OrdersTransactionFilter filter);
    // The two-step range picker; false when the screen went away.
    QCoro::Task<bool> pickDateRange();
    QCoro::Task<> runAction(std::function<QCoro::Task<>(QWidget *, OrdersController &, OrdersScreenContext)> action);

    std::shared_ptr<OrdersController> m_controller;
    OrdersScreenArgs m_args;
    std::unique_ptr<Ui> m_ui;
    QStringList m_marked;
    bool m_markingMode = false;
    bool m_initialOrderOpened = false;
    bool m_compact = false;
    std::optional<qint64> m_lastSlowLoadMs;
};

}  // namespace qv
