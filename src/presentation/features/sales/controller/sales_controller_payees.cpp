// The payees of the finalize dialog: thin wrappers over the service client.
// The lookups answer their empty value on a failure; the changes pass the
// service's refusals on to the dialog, which shows them.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "infrastructure/sales/sales_local_data_source_payment_data.h"

namespace qv {

namespace {

// searchUsuariosPagamento sets the same limit of 60 with a number of its own, so a change here
// does not reach it.
constexpr int kSalesPayeeSearchLimit = 60;
constexpr int kSalesSavedPixLimit = 300;

}  // namespace

// nullopt covers both a payee the client did not return and a failed request; only the printed
// line tells them apart.
QCoro::Task<std::optional<QJsonObject>> SalesController::getUsuarioPagamento(qint64 id) {
    SalesLocalDataSource source = m_dataSource;
    try {
        auto reading = source.getUsuarioPagamento(id);
        std::optional<QJsonObject> payee = co_await std::move(reading);
        co_return payee;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao buscar cadastro de pagamento: "), std::current_exception());
    }
    co_return std::nullopt;
}

// Nothing is caught here, so unlike the lookups that print their errors, a failure reaches the
// caller as an exception and is not mistaken for a counterparty without a payee.
QCoro::Task<std::optional<qint64>> SalesController::resolvePagamentoIdForCounterparty(QString name) {
    SalesLocalDataSource source = m_dataSource;
    auto resolving = source.resolveClientPagamentoId(std::move(name));
    const std::optional<qint64> id = co_await std::move(resolving);
    co_return id;
}

// The text fields are passed on as typed, with no trimming or checking here. Four of the
// parameters before the id are strings in a row, plus the account type, so swapped arguments would
// still compile; naming each field of the input keeps the mapping visible.
QCoro::Task<std::optional<QJsonObject>> SalesController::addContaToUsuario(QString agencia, QString bancoCodigo,
                                                                           QString bancoNome, QString conta,
                                                                           QString tipoConta, qint64 usuarioId) {
    SalesLocalDataSource source = m_dataSource;
    SalesLocalDataSource::ContaBancariaInput input;
    input.agencia = std::move(agencia);
    input.bancoCodigo = std::move(bancoCodigo);
    input.bancoNome = std::move(bancoNome);
    input.conta = std::move(conta);
    input.tipoConta = std::move(tipoConta);
    // The payee's id comes last in this method's parameters but first in the client's call.
    auto adding = source.addContaToUsuario(usuarioId, input);
    std::optional<QJsonObject> payee = co_await std::move(adding);
    co_return payee;
}

// transferir and usuarioOrigemId are handed over together and unchecked: this method does not
// require an origin when a transfer is asked for.
QCoro::Task<std::optional<QJsonObject>> SalesController::addPixToUsuario(QString chavePix, QString tipoChavePix,
                                                                         bool transferir, qint64 usuarioId,
                                                                         std::optional<qint64> usuarioOrigemId) {
    SalesLocalDataSource source = m_dataSource;
    SalesLocalDataSource::ChavePixInput input;
    input.chavePix = std::move(chavePix);
    input.tipoChavePix = std::move(tipoChavePix);
    input.transferir = transferir;
    input.usuarioOrigemId = usuarioOrigemId;
    auto adding = source.addPixToUsuario(usuarioId, input);
    const std::optional<UsuarioPagamentoPixAdicionado> added = co_await std::move(adding);
    // No result means no payee to show; a refusal that is thrown passes through instead, as there
    // is no handler here.
    if (!added) {
        co_return std::nullopt;
    }
    // Only the payee is taken out of the result; whatever else it carries is dropped.
    co_return QJsonObject(added->usuario);
}

// Takes the same input as addPixToUsuario, but the request is addressed by the id of the key and
// not by the payee's. The client's answer is returned as it is.
QCoro::Task<std::optional<QJsonObject>> SalesController::updatePixOnUsuario(QString chavePix, qint64 pixId,
                                                                            QString tipoChavePix, bool transferir,
                                                                            std::optional<qint64> usuarioOrigemId) {
    SalesLocalDataSource source = m_dataSource;
    SalesLocalDataSource::ChavePixInput input;
    input.chavePix = std::move(chavePix);
    input.tipoChavePix = std::move(tipoChavePix);
    input.transferir = transferir;
    input.usuarioOrigemId = usuarioOrigemId;
    auto updating = source.updatePixOnUsuario(pixId, input);
    std::optional<QJsonObject> payee = co_await std::move(updating);
    co_return payee;
}

// A failure is printed and becomes an empty list, which looks the same as no match. A caller that
// must distinguish the two needs searchUsuariosPagamento, which lets the exception through.
QCoro::Task<QList<QJsonObject>> SalesController::listUsuariosPagamento(QString query) {
    SalesLocalDataSource source = m_dataSource;
    try {
        SalesLocalDataSource::UsuariosPagamentoQuery search;
        search.query = std::move(query);
        search.limit = kSalesPayeeSearchLimit;
        auto listing = source.listUsuariosPagamento(search);
        QList<QJsonObject> payees = co_await std::move(listing);
        co_return payees;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao buscar cadastros de pagamento: "), std::current_exception());
    }
    co_return QList<QJsonObject>{};
}

// The key goes out exactly as given; only its type is trimmed.
QCoro::Task<std::optional<QJsonObject>> SalesController::lookupSavedPixByKey(QString key, QString keyType) {
    SalesLocalDataSource source = m_dataSource;
    try {
        // A blank type is sent as no type and not as an empty string: "  " leaves this unset, "
        // cpf " becomes "cpf".
        std::optional<QString> type;
        if (!keyType.trimmed().isEmpty()) {
            type = keyType.trimmed();
        }
        auto looking = source.lookupSavedPixByKey(std::move(key), type);
        std::optional<QJsonObject> saved = co_await std::move(looking);
        co_return saved;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao buscar PIX salvo: "), std::current_exception());
    }
    co_return std::nullopt;
}

// The optional around the list keeps failure apart from absence: a failed search gives nullopt,
// while a search that finds nothing can still answer an empty list. Callers should test the
// optional before the size.
QCoro::Task<std::optional<QList<QJsonObject>>> SalesController::listSavedPix(QString query,
                                                                            std::optional<QString> paymentType) {
    SalesLocalDataSource source = m_dataSource;
    try {
        // At most 300 entries are asked for, so a longer set of saved keys is not complete here
        // and has to be narrowed by the query.
        auto listing = source.searchSavedPix(kSalesSavedPixLimit, std::move(query), std::move(paymentType));
        std::optional<QList<QJsonObject>> saved = co_await std::move(listing);
        co_return saved;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao buscar PIX salvos: "), std::current_exception());
    }
    co_return std::nullopt;
}

// After a failure the list is empty and the error is only printed, so an empty answer does not
// prove that no bank is registered.
QCoro::Task<QStringList> SalesController::fetchRegisteredBanks() {
    SalesLocalDataSource source = m_dataSource;
    try {
        auto fetching = source.fetchRegisteredBanks();
        QStringList banks = co_await std::move(fetching);
        co_return banks;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao buscar bancos: "), std::current_exception());
    }
    co_return QStringList{};
}

}  // namespace qv
