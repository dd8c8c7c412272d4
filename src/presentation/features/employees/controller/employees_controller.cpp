/*
 * Holds the list of active employees, read page by page from the service, and passes payments,
 * saves and deletions on to it. List reads go through loadEmployees, which joins the new page to
 * the list held, folds repeated people with mergeAndFilter and publishes the result with setState;
 * an accepted write ends in such a load too. The paging position and a generation number are
 * shared between reads: a reset raises the generation, and a read that resumes under a newer one
 * stops without changing anything. The controller may be destroyed during a wait, so a QPointer is
 * tested before its members are used again.
 */
#include "presentation/features/employees/controller/employees_controller.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/number_text.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_employees.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>
#include <utility>

namespace qv {

namespace employees_list {

// One person, whatever code each of their records carries.
QString personKey(const Employee &e) {
    // Name and digits together: " Ana " with the number "12.3" gives "ANA|123", and without digits
    // just "ANA". A record lacking the number is therefore not folded with one that has it.
    QString key = e.nome.trimmed().toUpper();
    if (e.cpfCnpj) {
        if (const QString digits = digitsOnly(*e.cpfCnpj); !digits.isEmpty()) {
            key += u'|' + digits;
        }
    }
    return key;
}

// The needle must arrive in lower case, since only the record's side is lowered here. The document
// number is compared as stored, punctuation included.
bool matchesQuery(const Employee &e, const QString &needle) {
    return e.nome.toLower().contains(needle) || (e.cpfCnpj && e.cpfCnpj->toLower().contains(needle)) ||
           (e.cidade && e.cidade->toLower().contains(needle));
}

}  // namespace employees_list


EmployeesController::EmployeesController(AppScope &scope) : EmployeesController(ordersLocalDataSourceProvider(scope)) {}

EmployeesController::EmployeesController(SalesLocalDataSource client) : m_client(std::move(client)) {}

// Drops records without a code and repeated codes, then keeps one record per person, the one with
// the lowest code, in the place where that person first appeared. Codes 7, 3, 7 for one person: 7
// takes the place, 3 replaces it there, and the second 7 is skipped as already seen.
QList<Employee> EmployeesController::mergeAndFilter(const QList<Employee> &combined, const std::optional<QString> &q) {
    using namespace employees_list;
    // Positions into `combined` until the end, so that each kept record is
    // copied once: a page lands on a list of thousands within a frame.
    QList<qsizetype> people;
    people.reserve(combined.size());
    QSet<qint64> codes;
    codes.reserve(combined.size());
    QHash<QString, qsizetype> placeOf;
    placeOf.reserve(combined.size());
    for (qsizetype i = 0; i < combined.size(); ++i) {
        const Employee &e = combined.at(i);
        if (!e.codigo || codes.contains(*e.codigo)) {
            continue;
        }
        codes.insert(*e.codigo);
        const QString key = personKey(e);
        const auto found = placeOf.constFind(key);
        if (found == placeOf.cend()) {
            // The size is read before the append, so it is the index that the append fills.
            placeOf.insert(key, people.size());
            people.append(i);
        } else if (*e.codigo < *combined.at(people.at(*found)).codigo) {
            people[*found] = i;
        }
    }

    const QString needle = q ? q->trimmed().toLower() : QString();
    // Equal sizes mean that every record had its own code and its own person, so the positions run
    // 0, 1, 2 and the input is already the answer.
    if (needle.isEmpty() && people.size() == combined.size()) {
        // Nothing dropped, folded or filtered out: the list itself, shared.
        return combined;
    }
    QList<Employee> shown;
    shown.reserve(people.size());
    for (const qsizetype i : std::as_const(people)) {
        const Employee &e = combined.at(i);
        if (needle.isEmpty() || matchesQuery(e, needle)) {
            shown.append(e);
        }
    }
    return shown;
}

QCoro::Task<> EmployeesController::loadEmployees(std::optional<QString> q, bool reset) {
    const QPointer<EmployeesController> self(this);
    if (reset) {
        m_offset = 0;
        m_hasMore = true;
        // Only a reset starts a new generation; a further page belongs to the list it extends, and
        // is dropped if a reset happens while it waits.
        ++m_generation;
    }
    const quint64 generation = m_generation;
    setState(state().copyWith(true));

    SalesLocalDataSource::FetchEmployeesOptions options;
    options.query = q;
    options.status = QStringLiteral("ATIVO");
    options.offset = m_offset;
    options.includeNextPayment = true;
    // The frame keeps its own client: the read may outlive the controller.
    SalesLocalDataSource client = m_client;
    std::optional<QList<QJsonObject>> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await client.fetchEmployeesPage(kPageSize, std::move(options));
    } catch (...) {
        // Kept rather than reported here, because the check below must come first: the failure of
        // a superseded read must not show an error over the newer list.
        failure = std::current_exception();
    }
    // A refused read is a failure, not an empty page: it shows the error and
    // leaves the paging where it was, so the next scroll asks the page again.
    const bool refused = !failure && !fetched;
    const QList<QJsonObject> rows = fetched.value_or(QList<QJsonObject>{});
    if (!self || generation != m_generation) {
        co_return;  // the controller is gone, or a newer list owns the state
    }
    if (!failure && !refused) {
        try {
            QList<Employee> page;
            page.reserve(rows.size());
            for (const QJsonObject &row : std::as_const(rows)) {
                page.append(Employee::fromJson(row));
            }
            // Orders the new page only; records from earlier pages stay ahead of it.
            std::stable_sort(page.begin(), page.end(),
                             [](const Employee &a, const Employee &b) { return a.nome < b.nome; });
            QList<Employee> combined = reset ? page : state().employees + page;
            // Counts the rows read, not the people shown: if 50 rows fold into 48 people, the next
            // page still starts 50 further on. It comes after the parsing, so a row that throws
            // leaves the offset alone.
            m_offset += static_cast<int>(page.size());
            // Only an empty page ends the paging, so a short last page is followed by one more
            // request.
            m_hasMore = !page.isEmpty();
            setState(state().copyWith(false, mergeAndFilter(combined, q)));
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    debugPrint(QStringLiteral("EmployeesController.loadEmployees failed: ") +
               (refused ? QStringLiteral("the service refused the page") : describeException(failure)));
    setState(state().copyWith(false, std::nullopt, kLoadFailed));
}

QCoro::Task<> EmployeesController::loadMoreEmployees(QString q) {
    // The loading test keeps two page reads from starting at the same offset.
    if (!m_hasMore || state().loading) {
        co_return;
    }
    co_await loadEmployees(std::move(q), false);
}

QCoro::Task<bool> EmployeesController::upsertEmployee(std::optional<qint64> codigo, QVariantMap fields) {
    const QPointer<EmployeesController> self(this);
    SalesLocalDataSource client = m_client;
    const bool saved = co_await client.upsertEmployee(codigo, std::move(fields));
    // The result is returned even when the controller is gone; only the reload is skipped.
    if (saved && self) {
        co_await loadEmployees();
    }
    co_return saved;
}

QCoro::Task<std::optional<QString>> EmployeesController::deleteEmployee(qint64 codigo) {
    const QPointer<EmployeesController> self(this);
    SalesLocalDataSource client = m_client;
    std::optional<QString> refused = co_await client.deleteEmployee(codigo);
    // No text means the deletion went through; a text is the refusal, handed to the caller with
    // the list left as it is.
    if (!refused && self) {
        co_await loadEmployees();
    }
    co_return refused;
}

QCoro::Task<bool> EmployeesController::addPayment(qint64 codigo, QDateTime data, std::optional<QString> observacao,
                                                  std::optional<QString> tipo, QString usuarioLogin, double valor,
                                                  std::optional<qint64> lembreteId,
                                                  std::optional<QString> idempotencyKey) {
    const auto &listed = state().employees;
    const auto it = std::find_if(listed.cbegin(), listed.cend(),
                                 [codigo](const Employee &e) { return e.codigo == codigo; });
    // Looks only at the list held, before the first wait: a listed employee who is not active is
    // turned down without a request, and one not listed is left to the service.
    if (it != listed.cend() && it->statusOrAtivo() != QLatin1String("ATIVO")) {
        co_return false;
    }

    const QPointer<EmployeesController> self(this);
    SalesLocalDataSource client = m_client;
    SalesLocalDataSource::EmployeePaymentInput payment;
    payment.dataPagamento = std::move(data);
    payment.lembreteId = lembreteId;
    payment.observacao = std::move(observacao);
    payment.formaPagamento = std::move(tipo);
    payment.valor = valor;
    payment.usuarioLogin = std::move(usuarioLogin);
    const bool accepted = co_await client.addEmployeePayment(codigo, std::move(payment), std::move(idempotencyKey));
    // The reminder is marked only once the payment is accepted, so a refused payment leaves it
    // open.
    if (accepted && lembreteId) {
        // The payment stands either way; a reminder left open shows again and
        // can be dismissed then.
        co_await client.markReminderPaid(*lembreteId);
    }
    if (accepted && self) {
        co_await loadEmployees();
    }
    co_return accepted;
}

QCoro::Task<QList<QJsonObject>> EmployeesController::fetchPaymentsFor(qint64 codigo) {
    SalesLocalDataSource client = m_client;
    try {
        co_return co_await client.fetchEmployeePaymentsFor(codigo);
    } catch (...) {
        // A failed read is logged and answered with an empty list, which a caller sees just like
        // an employee without payments.
        debugPrint(QStringLiteral("EmployeesController.fetchPaymentsFor failed: ") +
                   describeException(std::current_exception()));
    }
    co_return QList<QJsonObject>{};
}

EmployeesController &employeesControllerProvider(AppScope &scope) { return scope.get<EmployeesController>(); }

}  // namespace qv
