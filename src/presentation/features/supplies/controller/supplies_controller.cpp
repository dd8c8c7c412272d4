/*
 * Wraps each request of the supplies client in a coroutine that logs a failure and turns it into a
 * fallback value, so that awaiting an operation yields a result and not an exception. The members
 * call the client, hand the resulting task to one of the free coroutines and return that
 * coroutine's task. They are not coroutines themselves, so no frame of theirs holds `this`. The
 * two operations on predefined categories build on the same wrappers: read, create one record at a
 * time, then read again, stopping at a read that was not answered.
 */
#include "presentation/features/supplies/controller/supplies_controller.h"

#include "core/state/app_scope.h"
#include "presentation/features/supplies/state/despesas_categorias_predefinidas.h"
#include "presentation/features/supplies/state/supplies_providers.h"

#include "infrastructure/sales/sales_local_data_source_supplies.h"

#include <QDebug>

#include <exception>

namespace qv {

namespace {

// A request's answer, or the fallback when it failed in any way.
template <typename T>
QCoro::Task<T> suppliesAnswerOr(QCoro::Task<T> request, T fallback, const char *what) {
    // The await sits inside the try because a task rethrows its stored exception where it is
    // awaited. Both handlers only log and then fall through to the fallback below; the second one
    // catches what does not derive from std::exception.
    try {
        T answer = co_await std::move(request);
        co_return answer;
    } catch (const std::exception &error) {
        qWarning().noquote() << "SuppliesController:" << what << "falhou:" << error.what();
    } catch (...) {
        qWarning().noquote() << "SuppliesController:" << what << "falhou.";
    }
    co_return fallback;
}

// A client's list read, marked answered or not (the plain reads answer an
// empty list on a failure); a request that throws is not answered.
QCoro::Task<SuppliesListRead> suppliesListRead(QCoro::Task<SalesLocalDataSource::LeituraListaSuprimentos> request,
                                               const char *what) {
    // `read.answered` is passed on as received, so a request that ends normally can still be
    // reported as not answered; only a thrown one takes the default result below, with no rows and
    // `answered` false.
    try {
        SalesLocalDataSource::LeituraListaSuprimentos read = co_await std::move(request);
        co_return SuppliesListRead{std::move(read.items), read.answered};
    } catch (const std::exception &error) {
        qWarning().noquote() << "SuppliesController:" << what << "falhou:" << error.what();
    } catch (...) {
        qWarning().noquote() << "SuppliesController:" << what << "falhou.";
    }
    co_return SuppliesListRead{};
}

// The typed-row twin of suppliesListRead: the rows are moved out of the client's result, and an
// exception becomes an empty, unanswered read.
QCoro::Task<SuppliesMovementRowsRead> suppliesMovementRowsRead(
    QCoro::Task<SalesLocalDataSource::LeituraMovimentosEstoque> request) {
    try {
        SalesLocalDataSource::LeituraMovimentosEstoque read = co_await std::move(request);
        co_return SuppliesMovementRowsRead{std::move(read.rows), read.answered};
    } catch (const std::exception &error) {
        qWarning().noquote() << "SuppliesController: fetchStockMovementRows falhou:" << error.what();
    } catch (...) {
        qWarning().noquote() << "SuppliesController: fetchStockMovementRows falhou.";
    }
    co_return SuppliesMovementRowsRead{};
}

// Being a coroutine, it keeps `source` in its own frame until the read has ended. A plain function
// returning the inner task would destroy that copy on return, with the read still under way.
QCoro::Task<SuppliesListRead> suppliesReadCategories(SalesLocalDataSource source) {
    auto reading = suppliesListRead(source.fetchSupplyCategoriesReading(), "fetchCategories");
    co_return co_await std::move(reading);
}

// Sends the predefined categories' records one after another (each answered
// before the next goes out); their answers are not needed, the next read shows
// what the service stored.
QCoro::Task<> suppliesCreatePredefinedCategories(SalesLocalDataSource source,
                                                 QList<CategoriaDespesaPredefinida> categorias) {
    // The list is a by-value parameter, so it lives in the coroutine's frame and the loop's
    // reference stays valid across each suspension.
    for (const CategoriaDespesaPredefinida &categoria : categorias) {
        // A failed creation is logged and gives false, which does not stop the loop: if the 2nd of
        // 5 fails, the other 3 are still sent.
        auto creating = suppliesAnswerOr(source.upsertSupplyCategory(registroCategoriaDespesaPredefinida(categoria)),
                                         false, "upsertCategory");
        co_await std::move(creating);
    }
}

// Fills in missing names, then filters. With 2 names missing it sends 4 requests: a read, 2
// creations and a second read. With none missing, the first read is the only request.
QCoro::Task<SuppliesListRead> suppliesEnsurePredefinedCategories(SalesLocalDataSource source) {
    auto firstRead = suppliesReadCategories(source);
    SuppliesListRead read = co_await std::move(firstRead);
    // Must come before the search for missing names: a read that threw has no rows, so all 13
    // predefined names would look missing and be sent to a service that may already hold them.
    if (!read.answered) {
        co_return read;
    }
    const QList<CategoriaDespesaPredefinida> faltantes = categoriasDespesaPredefinidasFaltantes(read.rows);
    if (!faltantes.isEmpty()) {
        auto creating = suppliesCreatePredefinedCategories(source, faltantes);
        co_await std::move(creating);
        auto secondRead = suppliesReadCategories(source);
        read = co_await std::move(secondRead);
        // The second read has already replaced the first, so the rows read before the creations
        // are not offered as a substitute.
        if (!read.answered) {
            co_return read;
        }
    }
    // Filtering comes last on purpose. An inactive category with a predefined name still counts as
    // present above, so it is not created again, yet it is left out of the answer.
    read.rows = categoriasSuprimentoAtivasComId(read.rows);
    co_return read;
}

// Unlike suppliesEnsurePredefinedCategories, it looks at whether there are rows and not at their
// names: a single stored category, even an inactive one, prevents the creations.
QCoro::Task<SuppliesListRead> suppliesSeedCategoriesWhenEmpty(SalesLocalDataSource source) {
    auto firstRead = suppliesReadCategories(source);
    SuppliesListRead read = co_await std::move(firstRead);
    if (!read.answered || !read.rows.isEmpty()) {
        co_return read;
    }
    // The constant array is copied into a list because the creating coroutine owns its input.
    auto creating = suppliesCreatePredefinedCategories(
        source, QList<CategoriaDespesaPredefinida>(kCategoriasDespesaPredefinidas.begin(),
                                                   kCategoriasDespesaPredefinidas.end()));
    co_await std::move(creating);
    auto secondRead = suppliesReadCategories(source);
    read = co_await std::move(secondRead);
    co_return read;
}

}  // namespace

// The scope is used only to obtain the client and is not kept.
SuppliesController::SuppliesController(AppScope &scope) : SuppliesController(suppliesDataSourceProvider(scope)) {}

SuppliesController::SuppliesController(SalesLocalDataSource client) : m_client(std::move(client)) {}

// The client's call comes first and its task is moved into the wrapper, which owns it from then
// on. The other single-request operations follow the same pattern.
QCoro::Task<QList<QJsonObject>> SuppliesController::fetchCategories() {
    auto request = m_client.fetchSupplyCategories();
    return suppliesAnswerOr(std::move(request), QList<QJsonObject>{}, "fetchCategories");
}

// Passes a copy of the client into the coroutine, so the read does not depend on `m_client`
// staying alive.
QCoro::Task<SuppliesListRead> SuppliesController::fetchCategoriesRead() {
    return suppliesReadCategories(m_client);
}

// A false returned by the request and a false put in place of an exception look the same to the
// caller; only the log tells them apart.
QCoro::Task<bool> SuppliesController::upsertCategory(QJsonObject category) {
    auto request = m_client.upsertSupplyCategory(std::move(category));
    return suppliesAnswerOr(std::move(request), false, "upsertCategory");
}

QCoro::Task<QList<QJsonObject>> SuppliesController::fetchItems(std::optional<qint64> categoriaId) {
    auto request = m_client.fetchSupplyItems(categoriaId);
    return suppliesAnswerOr(std::move(request), QList<QJsonObject>{}, "fetchItems");
}

QCoro::Task<SuppliesListRead> SuppliesController::fetchItemsRead(std::optional<qint64> categoriaId) {
    return suppliesListRead(m_client.fetchSupplyItemsReading(categoriaId), "fetchItems");
}

// The key is forwarded as given and none is made up here when it is absent. Nothing is resent here
// either, so repeating a failed send, with the same key, is up to the caller.
QCoro::Task<bool> SuppliesController::upsertItem(QJsonObject item, std::optional<QString> idempotencyKey) {
    auto request = m_client.upsertSupplyItem(std::move(item), std::move(idempotencyKey));
    return suppliesAnswerOr(std::move(request), false, "upsertItem");
}

QCoro::Task<QList<QJsonObject>> SuppliesController::fetchVariations(qint64 itemId) {
    auto request = m_client.fetchItemVariations(itemId);
    return suppliesAnswerOr(std::move(request), QList<QJsonObject>{}, "fetchVariations");
}

// The fallback must be written 0.0: the template deduces its type from both the task and the
// fallback, and a plain 0 would deduce int against double and not compile. A result of 0 can
// therefore mean an empty stock or a failed read.
QCoro::Task<double> SuppliesController::fetchStockSaldo(qint64 itemId, std::optional<qint64> variacaoId) {
    auto request = m_client.fetchStockSaldo(itemId, variacaoId);
    return suppliesAnswerOr(std::move(request), 0.0, "fetchStockSaldo");
}

// A failure yields an empty map, so an id absent from the result must not be taken as a stock
// known to be zero.
QCoro::Task<QMap<qint64, double>> SuppliesController::fetchStockSaldosBatch(QList<qint64> itemIds) {
    auto request = m_client.fetchStockSaldosBatch(std::move(itemIds));
    return suppliesAnswerOr(std::move(request), QMap<qint64, double>{}, "fetchStockSaldosBatch");
}

QCoro::Task<QList<QJsonObject>> SuppliesController::fetchStockMovements() {
    auto request = m_client.fetchStockMovements();
    return suppliesAnswerOr(std::move(request), QList<QJsonObject>{}, "fetchStockMovements");
}

QCoro::Task<SuppliesListRead> SuppliesController::fetchStockMovementsRead() {
    return suppliesListRead(m_client.fetchStockMovementsReading(), "fetchStockMovements");
}

QCoro::Task<SuppliesMovementRowsRead> SuppliesController::fetchStockMovementRowsRead() {
    auto reading = suppliesMovementRowsRead(m_client.fetchStockMovementRowsReading());
    return reading;
}

QCoro::Task<bool> SuppliesController::createStockMovement(QJsonObject movement,
                                                          std::optional<QString> idempotencyKey) {
    auto request = m_client.createStockMovement(std::move(movement), std::move(idempotencyKey));
    return suppliesAnswerOr(std::move(request), false, "createStockMovement");
}

// Names the existing record by `movementId`, so unlike createStockMovement it takes no idempotency
// key.
QCoro::Task<bool> SuppliesController::updateStockMovement(QJsonObject movement, qint64 movementId) {
    auto request = m_client.updateStockMovement(std::move(movement), movementId);
    return suppliesAnswerOr(std::move(request), false, "updateStockMovement");
}

QCoro::Task<bool> SuppliesController::deleteStockMovement(qint64 movementId) {
    auto request = m_client.deleteStockMovement(movementId);
    return suppliesAnswerOr(std::move(request), false, "deleteStockMovement");
}

// Both dates go to the client as given; neither their format nor their order is checked here.
QCoro::Task<QList<QJsonObject>> SuppliesController::fetchExpenses(QString dateFrom, QString dateTo) {
    auto request = m_client.fetchExpenses(std::move(dateFrom), std::move(dateTo));
    return suppliesAnswerOr(std::move(request), QList<QJsonObject>{}, "fetchExpenses");
}

QCoro::Task<SuppliesListRead> SuppliesController::fetchExpensesRead(QString dateFrom, QString dateTo) {
    return suppliesListRead(m_client.fetchExpensesReading(std::move(dateFrom), std::move(dateTo)), "fetchExpenses");
}

QCoro::Task<bool> SuppliesController::createExpense(QJsonObject expense, std::optional<QString> idempotencyKey) {
    auto request = m_client.createExpense(std::move(expense), std::move(idempotencyKey));
    return suppliesAnswerOr(std::move(request), false, "createExpense");
}

QCoro::Task<SuppliesListRead> SuppliesController::garantirCategoriasPredefinidas() {
    return suppliesEnsurePredefinedCategories(m_client);
}

// Hands over a copy of the client, which the whole read, create and read sequence then uses.
QCoro::Task<SuppliesListRead> SuppliesController::semearCategoriasSeVazias() {
    return suppliesSeedCategoriesWhenEmpty(m_client);
}

}  // namespace qv
