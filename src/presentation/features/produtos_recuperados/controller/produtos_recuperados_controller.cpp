/*
 * Passes requests from the screens to the sales data source and decides what a failure looks like
 * to them. The product and sale reads go through free coroutines that take the client by value,
 * catch whatever is thrown, log it and answer with an empty result. The remaining operations
 * return the client's own task with no catch added here, so what it throws reaches whoever awaits.
 * The class keeps nothing but the client, so calls need no particular order.
 */
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"


#include "core/logging/logger.h"
#include "presentation/features/produtos_recuperados/state/produtos_recuperados_providers.h"

namespace qv {

namespace {

void logReadFailure(const char *operation) {
    // Created at the first failure and then shared by later ones. Only the operation's name is
    // written, as in "fetchVendas failed", not the exception's text.
    static const Logger log(QStringLiteral("ProdutosRecuperadosController"));
    log.warning(QStringLiteral("%1 failed").arg(QLatin1String(operation)));
}

// Each copy of the client is its own: an operation that runs on after the
// controller is gone keeps working on it.
QCoro::Task<QList<ProdutoRecuperado>> readProdutos(SalesLocalDataSource client, bool apenasAtivos,
                                                   std::optional<QString> query) {
    try {
        auto fetching = client.fetchProdutosRecuperados(apenasAtivos, std::move(query));
        // Both the call and the await sit inside the try, so an exception is caught whether it
        // comes at once or after the coroutine resumes.
        co_return co_await std::move(fetching);
    } catch (...) {
        logReadFailure("fetchProdutos");
    }
    // Reached only after a failure, and to the caller it looks the same as a search without
    // matches; the log tells them apart.
    co_return QList<ProdutoRecuperado>{};
}

QCoro::Task<QList<RecuperadoVenda>> readVendas(SalesLocalDataSource client) {
    try {
        auto fetching = client.fetchRecuperadosVendas();
        const QList<QJsonObject> rows = co_await std::move(fetching);
        QList<RecuperadoVenda> out;
        out.reserve(rows.size());
        for (const QJsonObject &row : rows) {
            std::optional<RecuperadoVenda> venda = RecuperadoVenda::fromJson(row);
            // One bad row discards those already converted: if the third of 40 cannot be read, the
            // answer is empty and not a list of 2, so a screen never takes a partial list for the
            // full one.
            if (!venda) {
                logReadFailure("fetchVendas");
                co_return QList<RecuperadoVenda>{};
            }
            out.append(std::move(*venda));
        }
        co_return out;
    } catch (...) {
        logReadFailure("fetchVendas");
    }
    co_return QList<RecuperadoVenda>{};
}

QCoro::Task<std::optional<RecuperadoVenda>> readVendaDetalhe(SalesLocalDataSource client, qint64 id) {
    try {
        auto fetching = client.fetchRecuperadosVendaDetalhe(id);
        const std::optional<QJsonObject> row = co_await std::move(fetching);
        // No row, and a row that fromJson cannot read, both end as none without a log entry; only
        // an exception is logged.
        if (row) {
            co_return RecuperadoVenda::fromJson(*row);
        }
    } catch (...) {
        logReadFailure("fetchVendaDetalhe");
    }
    co_return std::nullopt;
}

}  // namespace

ProdutosRecuperadosController::ProdutosRecuperadosController(AppScope &scope)
    : ProdutosRecuperadosController(produtosRecuperadosDataSourceProvider(scope)) {}

ProdutosRecuperadosController::ProdutosRecuperadosController(SalesLocalDataSource client)
    : m_client(std::move(client)) {}

QCoro::Task<QList<ProdutoRecuperado>> ProdutosRecuperadosController::fetchProdutos(bool apenasAtivos,
                                                                                   std::optional<QString> query) {
    // m_client is copied into the coroutine's parameter, and the coroutine never touches the
    // controller. Passing it by reference would tie a suspended read to the controller's life.
    return readProdutos(m_client, apenasAtivos, std::move(query));
}

QCoro::Task<std::optional<QJsonObject>> ProdutosRecuperadosController::venderItens(
    std::optional<qint64> clienteId, QList<QList<QPair<QString, QJsonValue>>> itens, std::optional<QString> nomeCliente,
    std::optional<QString> idempotencyKey) {
    // The data source takes the items before the client's id, the reverse of this method's order.
    // The key is passed on untouched: none is made up here when the caller gives none, so
    // recognising a repeated sale depends on the caller sending the same key again.
    return m_client.venderItensProdutoRecuperado(std::move(itens), clienteId, std::move(nomeCliente),
                                                 std::move(idempotencyKey));
}

QCoro::Task<std::optional<QJsonObject>> ProdutosRecuperadosController::uploadImagem(
    SalesLocalDataSource::ProdutoRecuperadoImagemUpload upload) {
    return m_client.uploadProdutoRecuperadoImagem(std::move(upload));
}

QCoro::Task<std::optional<qint64>> ProdutosRecuperadosController::upsertProduto(QJsonObject produto) {
    return m_client.upsertProdutoRecuperado(std::move(produto));
}

QCoro::Task<std::optional<QJsonObject>> ProdutosRecuperadosController::registrarEntradaEstoqueRevenda(
    qint64 produtoId, double precoCompra, double quantidade, std::optional<QString> idempotencyKey) {
    // Purchase price and quantity are both doubles side by side, so swapping them would compile
    // without complaint; keep this order. The values are not checked here.
    return m_client.registrarEntradaEstoqueRevendaRecuperado(produtoId, precoCompra, quantidade,
                                                              std::move(idempotencyKey));
}

QCoro::Task<QList<RecuperadoVenda>> ProdutosRecuperadosController::fetchVendas() { return readVendas(m_client); }

QCoro::Task<std::optional<RecuperadoVenda>> ProdutosRecuperadosController::fetchVendaDetalhe(qint64 id) {
    // None may mean an unknown id as well as a failed read, so callers should not take it as proof
    // that the sale does not exist.
    return readVendaDetalhe(m_client, id);
}

QCoro::Task<bool> ProdutosRecuperadosController::cancelarVenda(qint64 id) {
    // Unlike the reads above, an exception is not turned into false here, so a caller has to be
    // ready for both.
    return m_client.cancelarVendaProdutoRecuperado(id);
}

QCoro::Task<QList<QJsonObject>> ProdutosRecuperadosController::searchOpenverse(QString texto) {
    // The search results stay raw JSON objects, so reading their fields is left to the caller.
    return m_client.searchOpenverseRecuperado(std::move(texto));
}

QCoro::Task<QList<QJsonObject>> ProdutosRecuperadosController::searchWikimedia(QString texto) {
    return m_client.searchWikimediaRecuperado(std::move(texto));
}

}  // namespace qv
