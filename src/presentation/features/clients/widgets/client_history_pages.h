#pragma once

// The four pages of a client's history, in the order of its tabs: materials
// bought ("Compras"), materials sold ("Vendas"), the profit of both sides
// ("Lucro") and the chart of one side's orders ("Gráfico"). They show what
// the last load published; the chart's side and period change without a load.
#include "presentation/features/clients/state/client_history_rows.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QStackedWidget>
#include <QString>

#include <memory>
#include <optional>

namespace qv {

// Whose orders the chart shows.
enum class ClientHistoryMode { purchase, sale };
// How far back the chart looks within the loaded range.
enum class ClientHistoryPeriodFilter { all, year, month };

struct ClientHistoryPagesTexts {
    static inline const QString kEmptyPurchases = QStringLiteral("Sem histórico de compras para este período.");
    static inline const QString kEmptySales = QStringLiteral("Sem histórico de vendas para este período.");
    static inline const QString kOrderCount = QStringLiteral("Número total de pedidos: ");
    static inline const QString kTotalValue = QStringLiteral("Valor total: ");
    static inline const QString kQuantity = QStringLiteral("Quantidade: ");

    static inline const QString kProfitTabPurchase = QStringLiteral("Compra");
    static inline const QString kProfitTabSale = QStringLiteral("Venda");
    static inline const QString kProfitTitlePurchase = QStringLiteral("Histórico de lucro - Compras");
    static inline const QString kProfitTitleSale = QStringLiteral("Histórico de lucro - Vendas");
    static inline const QString kProfitRulePurchase =
        QStringLiteral("Regra de compra preservada (valor de compra vs valor de venda cadastrado).");
    static inline const QString kProfitRuleSale =
        QStringLiteral("Regra de venda: custo médio atual (valor_medio; fallback preço do material) vs valor vendido "
                       "do item (itens_pedido.valor).");
    static inline const QString kEmptyOrderProfitPurchase =
        QStringLiteral("Sem dados de lucro por pedido de compra para este período.");
    static inline const QString kEmptyOrderProfitSale =
        QStringLiteral("Sem dados de lucro por pedido de venda para este período.");
    static inline const QString kEmptyMaterialProfitPurchase =
        QStringLiteral("Sem dados de lucro por material em compras para este período.");
    static inline const QString kEmptyMaterialProfitSale =
        QStringLiteral("Sem dados de lucro por material em vendas para este período.");
    static inline const QString kProfitTotal = QStringLiteral("Lucro total: ");
    static inline const QString kOrdersInFilter = QStringLiteral("Pedidos no filtro: ");
    static inline const QString kMovedTotal = QStringLiteral("Total movimentado: ");
    static inline const QString kProfitPerOrder = QStringLiteral("Lucro por pedido");
    static inline const QString kProfitPerMaterial = QStringLiteral("Lucro por material");
    static inline const QString kOrder = QStringLiteral("Pedido ");
    static inline const QString kDate = QStringLiteral("Data: ");
    static inline const QString kTotal = QStringLiteral("Total: ");

    static inline const QString kPurchases = QStringLiteral("Compras");
    static inline const QString kSales = QStringLiteral("Vendas");
    static inline const QString kPeriodAll = QStringLiteral("Todos");
    static inline const QString kPeriodYear = QStringLiteral("Ano");
    static inline const QString kPeriodMonth = QStringLiteral("Mês");
    static inline const QString kChartFilters = QStringLiteral("Filtros do gráfico");
    static inline const QString kPeriodPrefix = QStringLiteral("Período: ");
    static inline const QString kChartOrders = QStringLiteral("Pedidos no gráfico: ");
    static inline const QString kFrequency = QStringLiteral("Frequência: ");
    static inline const QString kPeriods = QStringLiteral(" período(s)");
    static inline const QString kChartEmpty = QStringLiteral("Sem pedidos para o filtro selecionado.");
    static inline const QString kSheetButtonPrefix = QStringLiteral("Ver pedidos do gráfico (");
    static inline const QString kSheetTitlePrefix = QStringLiteral("Pedidos do gráfico (");
    static inline const QString kClose = QStringLiteral("Fechar");
    static inline const QString kWeight = QStringLiteral("Peso: ");
    static inline const QString kFrequencyIn = QStringLiteral("Frequência em ");
    static inline const QString kNoDate = QStringLiteral("Sem data");
};

// The chart's selection over the loaded data. Pure: the reference instant is
// the caller's.
namespace client_history_chart {

// The side's points within the period (by the local year and month of `now`;
// "all" keeps every point, the others drop undated ones): undated first, then
// by date, oldest first.
QList<ClientOrderHistoryPoint> filteredHistoryPoints(const ClientHistoryData &data, ClientHistoryMode mode,
                                                     ClientHistoryPeriodFilter period, const QDateTime &now);

// "Sem data" without a date; else the local date as "yyyy" (all), "MM/yyyy"
// (year) or "dd/MM" (month): the bucket of the period.
QString historyBucketLabel(const std::optional<QDateTime> &date, ClientHistoryPeriodFilter period);

// How many of the points fall in each bucket.
QHash<QString, int> historyBucketCounts(const QList<ClientOrderHistoryPoint> &points,
                                        ClientHistoryPeriodFilter period);

// The colour of a profit: green at 0 or more, red below.
QColor profitColor(double profit);

}  // namespace client_history_chart

class ClientHistoryPages : public QStackedWidget {
    Q_OBJECT

public:
    enum Page { purchasesPage = 0, salesPage = 1, profitPage = 2, chartPage = 3 };

    // What each tile of the pages' lists holds, for the lists' models.
    enum TileRole {
        titleRole = Qt::DisplayRole,
        linesRole = Qt::UserRole + 1,  // QStringList, under the title
        trailingRole,                  // QString, at the end
        trailingColorRole,             // QColor, invalid for the text colour
    };

    // Compact and desktop layouts look alike up to this width of the space
    // inside a summary card; from it the card's two texts sit side by side.
    static constexpr int kSideBySideFrom = 520;
    static constexpr int kChartPointsWithoutScroll = 8;
    static constexpr int kChartPointWidth = 72;

    explicit ClientHistoryPages(QWidget *parent = nullptr);
    ~ClientHistoryPages() override;

    // Every page built again from the data; the chart keeps its side and period.
    void setData(const ClientHistoryData &data);
    // The compact layout (a window 768 px wide or less).
    void setCompact(bool compact);
    bool isCompact() const;

    ClientHistoryMode chartMode() const;
    ClientHistoryPeriodFilter chartPeriod() const;
    // The chart page built again for the side or period; nothing is loaded.
    void setChartMode(ClientHistoryMode mode);
    void setChartPeriod(ClientHistoryPeriodFilter period);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qv
