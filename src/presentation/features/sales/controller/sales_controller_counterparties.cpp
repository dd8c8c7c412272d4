// The counterparties of a stored operation: a name resolved to its record
// (created for the unknown counterparty when asked) and the default payee
// given to one that has none.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_submission_support.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "domain/entities/contact_summary.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"

#include <QPointer>

namespace qv {

namespace {

// A positive integer id written as text; none otherwise.
std::optional<qint64> salesPositiveId(const QString &text) {
    // The whole trimmed text must be a number of at least 1: " 42 " gives 42, while "", "0", "-3"
    // and "12a" give none, so a missing field and a zero id both read as no id.
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok && id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

}  // namespace

// Searches first, creates only when allowed, then searches again for the id of what was created. A
// blank name becomes the unknown counterparty when creation is allowed and ends at once otherwise.
// The strings are taken by value because the coroutine still needs them after it suspends.
QCoro::Task<std::optional<qint64>> SalesController::resolveCounterpartyIdByName(QString name, bool allowCreateUnknown,
                                                                                QString unknownType) {
    name = name.trimmed();
    if (name.isEmpty()) {
        if (!allowCreateUnknown) {
            co_return std::nullopt;
        }
        name = kSalesUnknownCounterparty;
    }
    // The local copy serves every request below, so m_dataSource is not read again after a
    // suspension.
    SalesLocalDataSource source = m_dataSource;
    const QString folded = name.toLower();
    // The captures live in this closure and not in the task it returns, so the closure has to
    // outlive both searches; as a local of the enclosing coroutine it does.
    auto search = [source, name, folded]() mutable -> QCoro::Task<std::optional<qint64>> {
        auto listing = source.fetchClientSummaries(SalesLocalDataSource::ClientSummaryQuery{.limit = 500, .query = name});
        const QList<ContactSummary> summaries = co_await std::move(listing);
        for (const ContactSummary &summary : summaries) {
            // The service's answer is narrowed to an equal name, ignoring case and outer spaces: a
            // search for "ana" accepts " Ana " but not "Ana Paula". Records without a positive id
            // are passed over even when the name fits.
            const std::optional<qint64> id = salesPositiveId(summary.id.value_or(QString()));
            if (id && summary.nome.trimmed().toLower() == folded) {
                co_return id;
            }
        }
        co_return std::nullopt;
    };
    std::exception_ptr unanswered;
    try {
        auto first = search();
        const std::optional<qint64> found = co_await std::move(first);
        // A lookup that may not create ends here, with the id or with none.
        if (found || !allowCreateUnknown) {
            co_return found;
        }
        QMap<QString, std::optional<QString>> fields;
        fields.insert(QStringLiteral("nome"), name);
        fields.insert(QStringLiteral("tipo"), unknownType);
        SalesLocalDataSource::UpsertClientOptions options;
        options.skipWriteConfirmation = true;
        auto creating = source.upsertClient(fields, options);
        co_await std::move(creating);
        // The record just written is looked up by name, since the answer to the write is not used
        // for its id.
        auto second = search();
        const std::optional<qint64> created = co_await std::move(second);
        if (created) {
            co_return created;
        }
        // Last resort when the listing does not show the new record: its detail is asked for by
        // name. A record without a usable "id" gives none.
        auto reading = source.fetchClientDetail(name);
        const QMap<QString, QString> record = co_await std::move(reading);
        co_return salesPositiveId(record.value(QStringLiteral("id")));
    } catch (const ClientListUnavailable &failure) {
        // Out of reach or failing, the service did not say there is no such
        // counterparty: that is passed on, for the operator to hear of the
        // connection and not of a wrong choice.
        if (salesOutcomeUnknown(failure.cause)) {
            unanswered = failure.cause;
        }
    } catch (...) {
    }
    // Any other failure falls through to the same empty answer as no match, so callers cannot tell
    // those two apart.
    if (unanswered) {
        std::rethrow_exception(unanswered);
    }
    co_return std::nullopt;
}

// Gives the counterparty a default payee only when it has none: a default
// chosen earlier for it is not replaced by whoever was paid this time.
QCoro::Task<> SalesController::atribuirPagamentoPadrao(qint64 counterpartyId, QString fallbackName,
                                                       qint64 pagamentoId) {
    SalesLocalDataSource source = m_dataSource;
    const QString id = QString::number(counterpartyId);
    auto reading = source.fetchClientDetail(id);
    const QMap<QString, QString> record = co_await std::move(reading);
    // An empty record leaves nothing to build the write from. A "pagamento_id" that is blank or
    // "0" counts as having no payee and goes on to be filled.
    if (record.isEmpty() || salesPositiveId(record.value(QStringLiteral("pagamento_id")))) {
        co_return;
    }
    QMap<QString, std::optional<QString>> fields;
    // The write starts from every field as it was read. The name and the payee are inserted after
    // this loop because an insert replaces the value under the same key; done earlier, they would
    // be overwritten by the old ones.
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        fields.insert(it.key(), it.value());
    }
    const QString ownName = record.value(QStringLiteral("nome")).trimmed();
    fields.insert(QStringLiteral("nome"), ownName.isEmpty() ? fallbackName : ownName);
    fields.insert(QStringLiteral("pagamento_id"), QString::number(pagamentoId));
    SalesLocalDataSource::UpsertClientOptions options;
    options.id = id;
    options.skipWriteConfirmation = true;
    auto storing = source.upsertClient(fields, options);
    co_await std::move(storing);
}

// Every failure is printed and dropped, so awaiting this does not make the caller's operation
// fail.
QCoro::Task<> SalesController::atribuirPagamentoPadraoSeAusente(qint64 supplierId, QString supplierName,
                                                                std::optional<qint64> pagamentoId) {
    // The presence test comes first because the next one dereferences the optional.
    if (!pagamentoId || *pagamentoId < 1 || supplierId < 1 || isUnknownCounterparty(supplierName)) {
        co_return;
    }
    try {
        auto assigning = atribuirPagamentoPadrao(supplierId, supplierName, *pagamentoId);
        co_await std::move(assigning);
    } catch (...) {
        salesControllerPrint(QStringLiteral("falha ao atribuir pagamento padrao ao fornecedor: "),
                             std::current_exception());
    }
}

// The client arrives only as a name, so it is resolved to an id first. A failure of that search,
// even one the resolver passes on, ends in the handler below like a failed write.
QCoro::Task<> SalesController::atribuirPagamentoPadraoClienteNaCompra(std::optional<QString> clientName,
                                                                      std::optional<qint64> pagamentoId) {
    const QString name = clientName.value_or(QString()).trimmed();
    if (!pagamentoId || *pagamentoId < 1 || isUnknownCounterparty(name)) {
        co_return;
    }
    // The controller may be destroyed while the name is being resolved, and a member is called on
    // it afterwards.
    const QPointer<SalesController> self(this);
    try {
        auto resolving = resolveCounterpartyIdByName(name);
        const std::optional<qint64> id = co_await std::move(resolving);
        if (!self || !id) {
            co_return;
        }
        // This call copies the data source before its first suspension and does not use the
        // controller after that, so one check of self is enough.
        auto assigning = self->atribuirPagamentoPadrao(*id, name, *pagamentoId);
        co_await std::move(assigning);
    } catch (...) {
        salesControllerPrint(QStringLiteral("falha ao atribuir pagamento padrao ao cliente: "),
                             std::current_exception());
    }
}

}  // namespace qv
