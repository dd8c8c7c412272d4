#pragma once

#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/supply_movements_decoder.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <qcorotask.h>

#include <optional>

namespace qv {

class AppScope;

// A list read that tells a failed read from an empty answer.
struct SuppliesListRead {
    QList<QJsonObject> rows;
    // The service answered with a list (an empty list is an answer); false
    // when it could not be reached, refused or answered something else.
    bool answered = false;
};

// The stock movements as typed rows (supply_movements_decoder.h), telling a
// failed read from an empty answer as SuppliesListRead does.
struct SuppliesMovementRowsRead {
    QList<SupplyMovementRow> rows;
    bool answered = false;
};

// The one way the supplies screens (and the load tab's packaging) reach the
// service for supply categories, items, stock and expenses. Each operation
// forwards one request (the predefined categories' two operations send theirs
// in turn); a failure answers the plain fallback (an empty list, 0, false, or
// a read marked not answered), so no screen ever receives an error from here.
// Keeps no data of its own: any number of operations may run at once, and
// one that runs on after the controller is gone works on its own copy of the
// client.
class SuppliesController : public QObject {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    // Takes the client of suppliesDataSourceProvider.
    explicit SuppliesController(AppScope &scope);
    explicit SuppliesController(SalesLocalDataSource client);

    QCoro::Task<QList<QJsonObject>> fetchCategories();
    // The same read, marked answered or not.
    QCoro::Task<SuppliesListRead> fetchCategoriesRead();
    QCoro::Task<bool> upsertCategory(QJsonObject category);
    QCoro::Task<QList<QJsonObject>> fetchItems(std::optional<qint64> categoriaId = std::nullopt);
    QCoro::Task<SuppliesListRead> fetchItemsRead(std::optional<qint64> categoriaId = std::nullopt);
    // The writes below that create a record take the idempotency key the
    // caller made at the first send and keeps while the values sent are the
    // same, so a retry after a lost answer is not a second record.
    QCoro::Task<bool> upsertItem(QJsonObject item, std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<QList<QJsonObject>> fetchVariations(qint64 itemId);
    QCoro::Task<double> fetchStockSaldo(qint64 itemId, std::optional<qint64> variacaoId = std::nullopt);
    QCoro::Task<QMap<qint64, double>> fetchStockSaldosBatch(QList<qint64> itemIds);
    QCoro::Task<QList<QJsonObject>> fetchStockMovements();
    QCoro::Task<SuppliesListRead> fetchStockMovementsRead();
    // The same read decoded from the answer's bytes on a worker thread.
    QCoro::Task<SuppliesMovementRowsRead> fetchStockMovementRowsRead();
    QCoro::Task<bool> createStockMovement(QJsonObject movement, std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<bool> updateStockMovement(QJsonObject movement, qint64 movementId);
    QCoro::Task<bool> deleteStockMovement(qint64 movementId);
    QCoro::Task<QList<QJsonObject>> fetchExpenses(QString dateFrom, QString dateTo);
    QCoro::Task<SuppliesListRead> fetchExpensesRead(QString dateFrom, QString dateTo);
    QCoro::Task<bool> createExpense(QJsonObject expense, std::optional<QString> idempotencyKey = std::nullopt);

    // Before the new-expense wizard opens: creates every predefined expense
    // category whose name the service lacks, one request after another, then
    // reads the categories again. Answers the active categories with integer
    // ids (categoriasSuprimentoAtivasComId). A read that was not answered
    // creates nothing and answers `answered` false (the later read too: the
    // caller shows the failure instead of an empty list).
    QCoro::Task<SuppliesListRead> garantirCategoriasPredefinidas();
    // The wizard's own loading: only when the service answered an empty list,
    // creates all the predefined categories, one after another, and reads
    // again. Answers the categories as read (not filtered); `answered` false
    // when a read was not answered, and then nothing was created after it.
    QCoro::Task<SuppliesListRead> semearCategoriasSeVazias();

private:
    SalesLocalDataSource m_client;
};

}  // namespace qv
