#pragma once

#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <qcorotask.h>

#include <optional>

namespace qv {

class AppScope;

// The one way the supplies screens (and the load tab's packaging) reach the
// service for supply categories, items, stock and expenses. Each operation
// forwards one request; a failure answers the plain fallback (an empty list,
// 0, false), so no screen ever receives an error from here. Keeps no data of
// its own: any number of operations may run at once.
class SuppliesController : public QObject {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    // Takes the client of suppliesDataSourceProvider.
    explicit SuppliesController(AppScope &scope);
    explicit SuppliesController(SalesLocalDataSource client);

    QCoro::Task<QList<QJsonObject>> fetchCategories();
    QCoro::Task<bool> upsertCategory(QJsonObject category);
    QCoro::Task<QList<QJsonObject>> fetchItems(std::optional<qint64> categoriaId = std::nullopt);
    QCoro::Task<bool> upsertItem(QJsonObject item);
    QCoro::Task<QList<QJsonObject>> fetchVariations(qint64 itemId);
    QCoro::Task<double> fetchStockSaldo(qint64 itemId, std::optional<qint64> variacaoId = std::nullopt);
    QCoro::Task<QMap<qint64, double>> fetchStockSaldosBatch(QList<qint64> itemIds);
    QCoro::Task<QList<QJsonObject>> fetchStockMovements();
    QCoro::Task<bool> createStockMovement(QJsonObject movement);
    QCoro::Task<bool> updateStockMovement(QJsonObject movement, qint64 movementId);
    QCoro::Task<bool> deleteStockMovement(qint64 movementId);
    QCoro::Task<QList<QJsonObject>> fetchExpenses(QString dateFrom, QString dateTo);
    QCoro::Task<bool> createExpense(QJsonObject expense);

private:
    SalesLocalDataSource m_client;
};

}  // namespace qv
