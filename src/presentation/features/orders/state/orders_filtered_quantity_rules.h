#pragma once

// The rules of the filtered order quantity page ("Quantidade de compras por
// período"): the readers of the service's figures, the quick periods, the
// step-by-step period, the visible rows and the page's texts. No widget here:
// the page and its tests use them alike.
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTime>

#include <utility>

namespace qv {

struct OrdersFilteredQuantityTexts {
    static inline const QString titleSale = QStringLiteral("Quantidade de vendas por período");
    static inline const QString titlePurchase = QStringLiteral("Quantidade de compras por período");
    static inline const QString summaryTitle = QStringLiteral("Resumo do período");
    static inline const QString interval = QStringLiteral("Intervalo");
    static inline const QString sold = QStringLiteral("Vendido");
    static inline const QString bought = QStringLiteral("Comprado");
    static inline const QString ordersPrefix = QStringLiteral("Pedidos: ");
    static inline const QString matchedPrefix = QStringLiteral("Com itens de compra: ");
    static inline const QString materialsPrefix = QStringLiteral("  •  Materiais: ");
    static inline const QString valueSale = QStringLiteral("Valor total de vendas");
    static inline const QString valuePurchase = QStringLiteral("Valor aplicado");
    static inline const QString profit = QStringLiteral("Lucro aproximado");
    static inline const QString filterPeriod = QStringLiteral("Filtrar por período");
    static inline const QString day = QStringLiteral("Dia");
    static inline const QString today = QStringLiteral("Hoje");
    static inline const QString week = QStringLiteral("Semana");
    static inline const QString month = QStringLiteral("Mês");
    static inline const QString sortToolTip = QStringLiteral("Classificar lista");
    static inline const QString search = QStringLiteral("Buscar por nome do material");
    static inline const QString menu = QStringLiteral("Menu");
    static inline const QString menuToolTip = QStringLiteral("Abrir menu de filtros");
    static inline const QString sortByName = QStringLiteral("Ordenar A-Z");
    static inline const QString sortByQuantity = QStringLiteral("Ordenar por quantidade");
    static inline const QString noMatchPrefix = QStringLiteral("Nenhum material encontrado para ");
    static inline const QString noMaterials = QStringLiteral("Sem materiais comprados nesse período.");
    static inline const QString loadFailed = QStringLiteral("Não foi possível carregar os dados do período.");
    static inline const QString retry = QStringLiteral("Tentar novamente");
    static inline const QString pickStartDate = QStringLiteral("Selecione a data inicial");
    static inline const QString pickStartTime = QStringLiteral("Selecione hora inicial");
    static inline const QString pickEndDate = QStringLiteral("Selecione a data final");
    static inline const QString pickEndTime = QStringLiteral("Selecione hora final");
    static inline const QString pickCancel = QStringLiteral("Cancelar");
    static inline const QString pickNext = QStringLiteral("Avançar");
    static inline const QString pickApply = QStringLiteral("Aplicar");
    static inline const QString kg = QStringLiteral(" kg");
};

// Whether the page counts purchases or sales; the service's status word.
enum class OrdersFilteredQuantityMode { purchase, sale };
QString ordersFilteredQuantityStatus(OrdersFilteredQuantityMode mode);

enum class OrdersFilteredQuantitySort { byQuantityDesc, byQuantityAsc, byNameAsc, byNameDesc };
enum class OrdersFilteredQuantityQuickPeriod { today, week, month };
// The entries of the compact menu, in its order.
enum class OrdersFilteredQuantityAction { selecionarPeriodo, alternarOrdenacao, periodoHoje, periodoSemana, periodoMes };

struct OrdersFilteredQuantityRow {
    QString material;
    double quantity = 0;  // kg

    bool operator==(const OrdersFilteredQuantityRow &other) const = default;
};

// What one load shows.
struct OrdersFilteredQuantityFigures {
    QList<OrdersFilteredQuantityRow> rows;  // quantity, largest first
    double totalWeight = 0;                 // kg
    double totalValue = 0;
    double approximateProfit = 0;
    int orderCount = 0;
    int matchedOrders = 0;
};

// An integer as it is; another number truncated toward zero; a text trimmed
// and read as an integer (0 when it is none); anything else 0.
int ordersFilteredQuantityToInt(const QJsonValue &value);
// A number; a text with "," read as "." and trimmed (0 when it is no
// number); anything else 0.
double ordersFilteredQuantityToDouble(const QJsonValue &value);

// The figures of the two answers: material rows without a name or with a
// quantity of 0 or less are left out; the total weight is the service's when
// above 0, else the rows' sum; the value is the mode's total, "total_geral"
// when that key is absent; the profit is "lucro_aproximado" when it is a
// number, else sales minus purchases. An answer that cannot be read ("data"
// not a list, a material entry that is no map) gives empty figures.
OrdersFilteredQuantityFigures ordersFilteredQuantityFiguresOf(const QJsonObject &quantities,
                                                              const QJsonObject &summary,
                                                              OrdersFilteredQuantityMode mode);

// Who the requests are about. With onlyOwn and a blank login nothing is
// asked (the page would otherwise show everyone's figures).
struct OrdersFilteredQuantityUser {
    bool askNothing = false;
    QString usuario;  // sent as "usuario" when not empty
};
OrdersFilteredQuantityUser ordersFilteredQuantityUserOf(bool onlyOwnOrders, const QString &login);

// The period of a quick choice as of `now`: today, the week from Monday, or
// the month, from midnight of the first day to 23:59:59.999 of the last.
std::pair<QDateTime, QDateTime> ordersFilteredQuantityQuickRange(OrdersFilteredQuantityQuickPeriod period,
                                                                 const QDateTime &now);
// The two ends in order (swapped when the start lies after the end).
std::pair<QDateTime, QDateTime> ordersFilteredQuantityOrdered(const QDateTime &start, const QDateTime &end);
// The period chosen step by step, at whole minutes, in order.
std::pair<QDateTime, QDateTime> ordersFilteredQuantityPickedRange(QDate startDate, QTime startTime, QDate endDate,
                                                                  QTime endTime);
// The window both calendars offer: 1 January ten years back to 31 December
// of next year.
std::pair<QDate, QDate> ordersFilteredQuantityPickerWindow(QDate today);

// The rows whose lower-cased material contains the trimmed, lower-cased
// search text (all rows when it is blank), in `sort` order.
QList<OrdersFilteredQuantityRow> ordersFilteredQuantityVisibleRows(const QList<OrdersFilteredQuantityRow> &rows,
                                                                   const QString &search,
                                                                   OrdersFilteredQuantitySort sort);
// The order after the compact menu's toggle.
OrdersFilteredQuantitySort ordersFilteredQuantityToggled(OrdersFilteredQuantitySort sort);
// The toggle's entry: "Ordenar A-Z" under a quantity order, else
// "Ordenar por quantidade".
QString ordersFilteredQuantityToggleLabel(OrdersFilteredQuantitySort sort);
// The sort menu's face ("Classificar: Estoque maior") and entries.
QString ordersFilteredQuantitySortFace(OrdersFilteredQuantitySort sort);
QString ordersFilteredQuantitySortEntry(OrdersFilteredQuantitySort sort);
// The text under an empty list.
QString ordersFilteredQuantityEmptyText(bool anyRow, const QString &search);

// The layout from the page body's own width.
inline constexpr int kOrdersFilteredQuantityWideWidth = 760;
inline constexpr int kOrdersFilteredQuantityRoomyWidth = 980;
bool ordersFilteredQuantityIsWide(int width);
// The share of the width the summary takes in the wide layout.
double ordersFilteredQuantitySummaryShare(int width);

// "dd/MM/yyyy HH:mm", "1.234,50" and "R$ 1.234,50".
QString ordersFilteredQuantityDateTimeText(const QDateTime &value);
QString ordersFilteredQuantityQuantityText(double kg);
QString ordersFilteredQuantityMoneyText(double value);

}  // namespace qv
