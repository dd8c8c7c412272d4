#pragma once

// The employees list's controller: the one writer of EmployeesState. It reads
// the active employees 50 at a time, merges the records that stand for one
// person, filters by the search text, and runs the writes (create or update,
// delete, a payment), each followed by a reload from the first page.
//
// Loads overlap (a search, a page, a write's reload): each carries the
// generation of the list it belongs to, and a reload starts a new one. The
// answer of an older generation changes neither the list nor the paging, so a
// late search answer or page never lands on a newer search.
//
// An entry of the session scope: another login or a unit switch starts with
// an empty list.
#include "core/state/notifier.h"
#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/state/employees_state.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class AppScope;

class EmployeesController : public Notifier<EmployeesState> {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    static constexpr int kPageSize = 50;
    static inline const QString kLoadFailed = QStringLiteral("Falha ao carregar colaboradores");

    // Takes the service client of ordersLocalDataSourceProvider.
    explicit EmployeesController(AppScope &scope);
    explicit EmployeesController(SalesLocalDataSource client);

    SalesLocalDataSource &dataSource() { return m_client; }

    // Reads a page and rebuilds the list. `reset` starts the paging over (and a
    // new generation); otherwise the page is appended at the current offset.
    // Completes once this load's answer was shown or dropped.
    QCoro::Task<> loadEmployees(std::optional<QString> q = std::nullopt, bool reset = true);
    // The next page for the search text; nothing while a load runs or when
    // the last page came back empty.
    QCoro::Task<> loadMoreEmployees(QString q);

    // The service's upsert; on success the list is reloaded before the answer.
    QCoro::Task<bool> upsertEmployee(std::optional<qint64> codigo, QVariantMap fields);
    // None when deleted (the list is reloaded first), else the text to show.
    QCoro::Task<std::optional<QString>> deleteEmployee(qint64 codigo);
    // Records a payment; false without a request when the listed employee is
    // not "ATIVO". The caller makes `idempotencyKey` at the user's first
    // confirmation and passes the same one to every retry. A reminder is marked
    // paid after an accepted payment, and the list reloads.
    QCoro::Task<bool> addPayment(qint64 codigo, QDateTime data, std::optional<QString> observacao,
                                 std::optional<QString> tipo, QString usuarioLogin, double valor,
                                 std::optional<qint64> lembreteId = std::nullopt,
                                 std::optional<QString> idempotencyKey = std::nullopt);
    // The employee's payments; empty on any failure. The state is not touched.
    QCoro::Task<QList<QJsonObject>> fetchPaymentsFor(qint64 codigo);

    // The paging (tests and the list's footer).
    int offset() const { return m_offset; }
    bool hasMore() const { return m_hasMore; }

    // The merges and the filter of a load, over the combined list: drops
    // records without a code and repeated codes, keeps one record per person
    // (name and CPF digits; the lower code wins, at the person's first place),
    // then keeps those matching the trimmed search text.
    static QList<Employee> mergeAndFilter(const QList<Employee> &combined, const std::optional<QString> &q);

private:
    SalesLocalDataSource m_client;
    int m_offset = 0;
    bool m_hasMore = true;
    quint64 m_generation = 0;
};

// The state container's controller of the employees list (session scope).
EmployeesController &employeesControllerProvider(AppScope &scope);

}  // namespace qv
