#pragma once

// The rules of the orders flow tab ("Fluxo de Pedidos"): which orders count
// as purchases, the period of each filter, the grouping of purchases into
// buckets of an hour, a day or a day of the week, and the texts of the two
// figure cards. No widget here: the tab and its tests use them alike.
#include "domain/entities/order_summary.h"
#include "presentation/features/orders/state/orders_state.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct OrdersFlowTexts {
    static inline const QString filterAll = QStringLiteral("Todos");
    static inline const QString filterToday = QStringLiteral("Hoje");
    static inline const QString filterMonth = QStringLiteral("Mês");
    static inline const QString filterPeriod = QStringLiteral("Período");
    static inline const QString clear = QStringLiteral("Limpar");
    static inline const QString refresh = QStringLiteral("Atualizar");
    static inline const QString refreshFlow = QStringLiteral("Atualizar fluxo");
    static inline const QString totalTitle = QStringLiteral("Total no período");
    static inline const QString totalSuffix = QStringLiteral(" compras");
    static inline const QString totalSubtitle = QStringLiteral("Fluxo de compras no filtro atual");
    static inline const QString peakTitle = QStringLiteral("Horário/Período de pico");
    static inline const QString chartTitlePrefix = QStringLiteral("Oscilação histórica por ");
    static inline const QString firstPurchase = QStringLiteral("Primeira compra: ");
    static inline const QString lastPurchase = QStringLiteral("Última compra: ");
    static inline const QString noData = QStringLiteral("Sem dados para o período selecionado.");
    static inline const QString loadFailed = QStringLiteral("Não foi possível carregar os dados do período.");
    static inline const QString retry = QStringLiteral("Tentar novamente");
    static inline const QString partial =
        QStringLiteral("Fluxo parcial: nem todos os pedidos do período foram carregados.");
    static inline const QString pickStartHelp = QStringLiteral("Selecione a data inicial");
    static inline const QString pickEndHelp = QStringLiteral("Selecione a data final");
    static inline const QString pickCancel = QStringLiteral("Cancelar");
    static inline const QString pickNext = QStringLiteral("Próximo");
    static inline const QString pickApply = QStringLiteral("Aplicar");
};

// How purchases are grouped, in the order of the chart title's words.
enum class OrdersFlowBucketKind { hour, day, weekday };

// "Horas", "Dias" or "Dias da semana".
QString ordersFlowTitleWord(OrdersFlowBucketKind kind);

// One bucket of the chart.
struct OrdersFlowPoint {
    QString label;
    int count = 0;

    bool operator==(const OrdersFlowPoint &other) const = default;
};

// The result of one grouping. The empty result is hour, no points, total 0,
// no first and no last.
struct OrdersFlowComputation {
    OrdersFlowBucketKind kind = OrdersFlowBucketKind::hour;
    QList<OrdersFlowPoint> points;  // in bucket order
    int total = 0;
    std::optional<QDateTime> first;  // the earliest counted purchase
    std::optional<QDateTime> last;   // the latest counted purchase
};

// The period the tab shows: the filter and the days it last set.
struct OrdersFlowPeriod {
    OrdersFilter filter = OrdersFilter::today;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;

    bool operator==(const OrdersFlowPeriod &other) const = default;
};

// Whether an order's type marks a purchase: a non-blank text that, in lower
// case, contains "purchase", "comp", "compra" or "entrada".
bool ordersFlowIsPurchase(const std::optional<QString> &type);

// The purchases of `orders`, in their order; with onlyOwn only those recorded
// by `login` (none at all when the login is blank).
QList<OrderSummary> ordersFlowPurchases(const QList<OrderSummary> &orders, const std::optional<QString> &login,
                                        bool onlyOwn);

// The last instant of a day as the tab writes it: 23:59:59.999.
QDateTime ordersFlowEndOfDay(const QDate &day);

// The period a quick filter sets at `now`: "Todos" from the same day ten years
// back, "Hoje" today, "Mês" the calendar month, each to the end of its last
// day; the custom range keeps the days of `current`.
OrdersFlowPeriod ordersFlowQuickPeriod(OrdersFilter filter, const QDateTime &now,
                                       const OrdersFlowPeriod &current = {});

// The two instants a load asks for: a missing start is today at midnight,
// a missing end today's last instant.
std::pair<QDateTime, QDateTime> ordersFlowLoadRange(const OrdersFlowPeriod &period, const QDateTime &now);

// The days the range picker offers, and the day its first calendar opens at
// (the period's start, or a week before today, moved into the window).
struct OrdersFlowPickerWindow {
    QDate first;
    QDate last;
    QDate initialStart;
    QDate initialEnd;  // invalid: the picker opens the second calendar at the chosen start
};
OrdersFlowPickerWindow ordersFlowPickerWindow(const OrdersFlowPeriod &period, const QDateTime &now);

// The period chip's text: "dd/MM/yyyy - dd/MM/yyyy", or "Período" while a day
// is missing.
QString ordersFlowPeriodChipText(const OrdersFlowPeriod &period);

// Groups `purchases` (as ordersFlowPurchases keeps them) over the period at
// `now`. The range is the custom range when both days are set, today or the
// calendar month for those filters, else the earliest to the latest purchase.
// A range shorter than a day goes by hour; a longer one inside one month
// (never under "Mês") by day; the rest by day of the week, Sunday first.
// Purchases without a time or outside the range are skipped. One pass over
// the purchases counts them ("Todos" first takes the earliest and the latest).
OrdersFlowComputation ordersFlowCompute(const QList<OrderSummary> &purchases, const OrdersFlowPeriod &period,
                                        const QDateTime &now);

// What the two cards and the chart's foot say about a grouping.
struct OrdersFlowSummary {
    QString totalValue;     // "12 compras"
    QString peakLabel;      // the first bucket with the largest count, "-" without buckets
    int peakCount = 0;
    QString peakValue;      // "08h (3)"
    QString firstTime;      // "HH:mm" or "-"
    QString lastTime;
    QString peakSubtitle;   // "Primeira: 08:10 | Última: 17:45"
    QString chartTitle;     // "Oscilação histórica por Horas"
};
OrdersFlowSummary ordersFlowSummary(const OrdersFlowComputation &computation);

}  // namespace qv
