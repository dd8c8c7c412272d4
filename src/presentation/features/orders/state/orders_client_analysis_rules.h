#pragma once

// The rules of the client analysis tab ("Análise de clientes"): the groups of
// payees read from a period's purchase orders, the search over them, and the
// materials of a group's orders as its details dialog shows them. Money is in
// whole centavos. No widget here: the tab and its tests use them alike. The
// periods are the flow tab's (orders_flow_rules.h).
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace qv {

struct OrdersClientAnalysisTexts {
    static inline const QString onlyPurchases = QStringLiteral("Somente compras");
    static inline const QString clear = QStringLiteral("Limpar");
    static inline const QString refresh = QStringLiteral("Atualizar");
    static inline const QString searchHint = QStringLiteral("Filtrar por cliente");
    static inline const QString ordersRead = QStringLiteral("Pedidos lidos: ");
    static inline const QString ordersSuffix = QStringLiteral(" pedidos");
    static inline const QString empty = QStringLiteral("Nenhum cliente encontrado para o filtro informado.");
    static inline const QString loadFailed = QStringLiteral("Não foi possível carregar os dados do período.");
    static inline const QString retry = QStringLiteral("Tentar novamente");
    static inline const QString limitReached =
        QStringLiteral("Limite de 5.000 pedidos atingido: os números podem estar incompletos.");
    static inline const QString unknownName = QStringLiteral("Não identificado");
    static inline const QString pixPrefix = QStringLiteral("Chave PIX: ");
    static inline const QString supplierPrefix = QStringLiteral("Fornecedor: ");
    static inline const QString ordersInFilter = QStringLiteral("Pedidos no filtro: ");
    static inline const QString materialsCount = QStringLiteral("Total de materiais: ");
    static inline const QString totalQuantity = QStringLiteral("Quantidade total: ");
    static inline const QString totalValue = QStringLiteral("Valor total: ");
    static inline const QString totalProfit = QStringLiteral("Lucro da empresa: ");
    static inline const QString quantityPrefix = QStringLiteral("Quantidade: ");
    static inline const QString profitPrefix = QStringLiteral("+ Lucro: ");
    static inline const QString kg = QStringLiteral(" kg");
    static inline const QString noItems = QStringLiteral("Sem itens de material para este cliente.");
    static inline const QString close = QStringLiteral("Fechar");
};

// The most orders one period read asks for.
inline constexpr int kClientAnalysisOrderLimit = 5000;
// The most single-order reads the details dialog keeps out at once.
inline constexpr int kClientAnalysisSnapshotChunk = 3;

// One group of the list.
struct ClientAnalysisEntry {
    QString name;        // display name
    int orderCount = 0;
    QString groupKey;    // "pid:<id>" or "pid:unknown:<lower-cased name>"
    QString pixKey;      // possibly empty
    QString firstName;   // possibly empty

    bool operator==(const ClientAnalysisEntry &other) const = default;
};

// One order of a period answer as the grouping reads it.
struct ClientAnalysisOrder {
    QString number;   // "orderNumber", else "numero_pedido"
    QString name;     // display name, "Não identificado" for an unknown one
    qint64 payee = 0; // above 0 when the order names its payee
    QString nameKey;  // the lower-cased name, for orders without a payee
    QString pix;      // possibly empty
};

// What one period answer groups into.
struct ClientAnalysisGrouping {
    QList<ClientAnalysisEntry> rows;         // most orders first, then by name
    int ordersRead = 0;                      // orders with a number
    QHash<QString, QStringList> groupOrders; // group key -> order numbers, once per row of the answer
    // group key -> the PIX key of each of those orders; once a payee's group
    // has its key, its later orders' keys are left empty (the group's is shown)
    QHash<QString, QStringList> groupPix;
};

// Whether a name stands for nobody: blank, "não identificado",
// "nao identificado" or "null" (trimmed, any case).
bool clientAnalysisIsUnknownName(const QString &text);

// A JSON value as trimmed text: absent and null are empty, integral numbers
// have no decimals.
QString clientAnalysisText(const QJsonValue &value);

// The first of `keys` of `map` whose text is not blank, else the empty text.
QString clientAnalysisFirstNotEmpty(const QJsonObject &map, std::initializer_list<const char *> keys);

// Reads an order of a period answer; none without an order number. The
// payee is "pagamentoId" when it holds an integer, else "pagamentoId" or
// "pagamento_id" read as an integer text (0 when it does not read).
std::optional<ClientAnalysisOrder> clientAnalysisReadOrder(const QJsonObject &order);
QList<ClientAnalysisOrder> clientAnalysisReadOrders(const QList<QJsonObject> &orders);

// Groups read orders: by payee when the order names one, else by the
// lower-cased display name. A payee's group is named after its last order,
// keeps the first order's name as its first name and the first non-empty PIX
// key; a name group keeps no key. One hash look-up per order.
ClientAnalysisGrouping clientAnalysisGroup(const QList<ClientAnalysisOrder> &orders);
// Reads and groups a period answer.
ClientAnalysisGrouping clientAnalysisGroup(const QList<QJsonObject> &orders);

// Adds the PIX keys the grouping read for a group's orders to `orderPix`,
// leaving the keys it holds already.
void clientAnalysisSeedPix(QHash<QString, QString> &orderPix, const QStringList &orders, const QStringList &pixes);

// The rows whose name, first name or PIX key holds the trimmed search text,
// in any case; all of them for a blank search.
QList<ClientAnalysisEntry> clientAnalysisVisibleRows(const QList<ClientAnalysisEntry> &rows, const QString &search);

// "Pedidos lidos: 1.234".
QString clientAnalysisOrdersReadText(int ordersRead);
// "12,50" (pt-BR, two decimals, thousands grouped).
QString clientAnalysisQuantityText(double kg);
// "R$ 1.234,56".
QString clientAnalysisMoneyText(qint64 cents);

// --- the details dialog ---

// An item's number: a JSON number as it is; a text with "," read as "." and
// trimmed; 0 for anything else or a text that does not read.
double clientAnalysisNumber(const QJsonValue &value);

// The distinct order numbers of a group's list, in order.
QStringList clientAnalysisDistinctOrders(const QStringList &orders);

// The orders neither the batch answer nor the cache holds a non-empty item
// list for, each once, in order.
QStringList clientAnalysisOrdersToComplete(const QStringList &orders,
                                           const QMap<QString, QList<QJsonObject>> &batch,
                                           const QHash<QString, QList<QJsonObject>> &cache);

// The items an order counts with: the batch answer's list when it holds
// items, else the cache's, else none.
QList<QJsonObject> clientAnalysisItemsOf(const QString &order, const QMap<QString, QList<QJsonObject>> &batch,
                                         const QHash<QString, QList<QJsonObject>> &cache);

// The PIX key an order's header adds to `current` (the current key first).
QString clientAnalysisPixWithHeader(const QString &current, const QJsonObject &header);

// The PIX key the dialog shows: the group's, else the first non-blank key of
// its orders, else "-".
QString clientAnalysisShownPix(const ClientAnalysisEntry &entry, const QStringList &orders,
                               const QHash<QString, QString> &orderPix);

// One material of the dialog.
struct ClientMaterialRow {
    QString material;
    double quantity = 0;    // kg
    qint64 totalCents = 0;
    qint64 profitCents = 0;

    bool operator==(const ClientMaterialRow &other) const = default;
};

struct ClientMaterialSummary {
    QList<ClientMaterialRow> rows;  // largest total first, then largest quantity
    double quantity = 0;
    qint64 totalCents = 0;
    qint64 profitCents = 0;
};

// Sums the items of the orders by material (told apart by the exact trimmed
// name). Items without a name or with a quantity not above 0 are skipped; a
// line total not above 0 becomes quantity x purchase unit price; with a sale
// unit price above 0, (sale price - unit cost) x quantity is the profit.
ClientMaterialSummary clientAnalysisMaterials(const QList<QList<QJsonObject>> &itemsPerOrder);

}  // namespace qv
