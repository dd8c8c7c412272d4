/*
 * Builds the fiscal report of a day in two steps: comprasDoDia pages through the purchase orders,
 * and montarGrupos completes the orders it is given and groups them. An order first has its
 * fetched header merged in, and its payee is read only if the name or payment form is still
 * lacking. These small coroutines run in chunks and share one constant items map and one payee
 * cache, both made anew for each montarGrupos call.
 */
#include "presentation/features/finance/controller/finance_fiscal_report_loader.h"

#include "core/utils/api_date_time.h"
#include "domain/entities/order_page.h"
#include "presentation/features/finance/state/finance_fiscal_report_rules.h"

#include <QHash>
#include <QJsonValue>
#include <QMap>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using CacheUsuarios = QHash<qint64, QJsonObject>;

// The record with the payment data it lacks taken from its payee; a payee
// read that fails, or answers no object, leaves it as it is and is not kept,
// so a later order of that payee asks again.
QCoro::Task<QJsonObject> enriquecerDadosPagamento(SalesLocalDataSource client, QJsonObject pedido,
                                                  std::shared_ptr<CacheUsuarios> cache) {
    if (!precisaDadosPagamentoFiscal(pedido)) {
        co_return pedido;
    }
    const qint64 id = pagamentoIdPedidoFiscal(pedido);
    if (id <= 0) {
        co_return pedido;
    }
    std::optional<QJsonObject> usuario;
    // Tasks of one chunk overlap, so two orders of the same payee can both miss here and both ask;
    // the later insert then replaces the earlier entry.
    if (const auto achado = cache->constFind(id); achado != cache->constEnd()) {
        usuario = *achado;
    } else {
        try {
            auto lendo = client.getUsuarioPagamento(id);
            usuario = co_await std::move(lendo);
        } catch (...) {
            usuario.reset();
        }
        if (usuario) {
            cache->insert(id, *usuario);
        }
    }
    // An empty object was cached above, so later orders of that payee do not ask again, but it has
    // nothing to add.
    if (!usuario || usuario->isEmpty()) {
        co_return pedido;
    }
    co_return completarComUsuarioFiscal(pedido, *usuario);
}

// Takes values and shared pointers, not references, because the task outlives the call that starts
// it and resumes after its reads. An order without a number gives no line.
QCoro::Task<std::optional<FinanceFiscalPedidoLinha>> completarPedido(
    SalesLocalDataSource client, QJsonObject pedido, std::shared_ptr<const QMap<QString, QList<QJsonObject>>> itens,
    std::shared_ptr<CacheUsuarios> cache) {
    const QString numero = numeroPedidoFiscal(pedido);
    if (numero.isEmpty()) {
        co_return std::nullopt;
    }
    QJsonObject completo = pedido;
    try {
        // The header alone: the items came in the batch.
        auto lendo = client.fetchOrderHeaderWithPayment(numero);
        const std::optional<QVariantMap> lido = co_await std::move(lendo);
        completo = mesclarPedidoComFetchOrder(pedido, lido);
    } catch (...) {
        completo = pedido;
    }
    // Must follow the merge: the header may already have brought the name and payment form, and
    // then no payee is read.
    auto enriquecendo = enriquecerDadosPagamento(client, std::move(completo), cache);
    const QJsonObject final = co_await std::move(enriquecendo);
    co_return linhaPedidoFiscal(final, *itens);
}

}  // namespace

FinanceFiscalReportLoader::FinanceFiscalReportLoader(SalesLocalDataSource client) : m_client(std::move(client)) {}

QCoro::Task<FinanceFiscalCompras> FinanceFiscalReportLoader::comprasDoDia(QDate dia) {
    // The coroutine works on its own copy and does not touch the loader's members after
    // suspending, so the loader may be gone when an answer arrives.
    SalesLocalDataSource client = m_client;
    FinanceFiscalCompras compras;
    OrderPageQuery consulta;
    consulta.status = u"purchase"_s;
    while (true) {
        auto lendo = client.fetchRecentOrdersPage(kTamanhoPagina, dia, dia, consulta);
        const OrderPage pagina = co_await std::move(lendo);
        if (pagina.failed) {
            // Orders already gathered are dropped too, so a partial day cannot pass for a whole
            // one.
            co_return FinanceFiscalCompras{{}, true, false};
        }
        const QList<QJsonObject> &linhas = pagina.orders.list();
        if (linhas.isEmpty()) {
            break;
        }
        compras.pedidos.append(linhas);
        const bool temMais = pagina.meta.value("has_more"_L1) == QJsonValue(true);
        // Without "has_more", 230 orders come as 100, 100 and 30 and the short page ends the loop;
        // 200 orders take a third request, whose empty page ends it above.
        if (!temMais && linhas.size() < kTamanhoPagina) {
            break;
        }
        const QJsonValue ultimoId = pagina.meta.value("last_id"_L1);
        const QJsonValue ultimoTs = pagina.meta.value("last_ts"_L1);
        QString novoId;
        if (!ultimoId.isNull() && !ultimoId.isUndefined()) {
            novoId = textoCampoFiscal(ultimoId);
        }
        std::optional<QDateTime> novoTs;
        if (ultimoTs.isString()) {
            novoTs = parseIso8601DateTime(ultimoTs.toString().trimmed());
        }
        // The offset advances only when the page gives neither id nor timestamp. If it gives just
        // one, both cursor fields are still replaced, so no half of an older cursor remains.
        if (novoId.isEmpty() && !novoTs) {
            consulta.offset += static_cast<int>(linhas.size());
        } else {
            consulta.lastId = novoId;
            consulta.lastTs = novoTs;
        }
        // Tested after the end-of-list checks: 50 full pages of 100 stop here, while a short last
        // page has already left the loop with `cortado` false.
        if (compras.pedidos.size() >= kLimitePedidos) {
            compras.cortado = true;
            break;
        }
    }
    co_return compras;
}

QCoro::Task<QList<FinanceFiscalFornecedorGrupo>> FinanceFiscalReportLoader::montarGrupos(QList<QJsonObject> pedidos) {
    SalesLocalDataSource client = m_client;
    if (pedidos.isEmpty()) {
        co_return QList<FinanceFiscalFornecedorGrupo>{};
    }
    QStringList numeros;
    for (const QJsonObject &pedido : std::as_const(pedidos)) {
        const QString numero = numeroPedidoFiscal(pedido);
        if (!numero.isEmpty()) {
            numeros.append(numero);
        }
    }
    // The client reads the rows of every order the batch left without any
    // from that order's details, one at a time.
    auto lendoItens = client.fetchOrderItemsBatch(numeros);
    auto itens = std::make_shared<const QMap<QString, QList<QJsonObject>>>(co_await std::move(lendoItens));
    auto cache = std::make_shared<CacheUsuarios>();

    QList<FinanceFiscalPedidoLinha> linhas;
    linhas.reserve(pedidos.size());
    // 14 orders run as chunks of 6, 6 and 2; a chunk starts once the one before it has been
    // awaited to its end.
    for (qsizetype inicio = 0; inicio < pedidos.size(); inicio += kSimultaneos) {
        const qsizetype fim = std::min<qsizetype>(pedidos.size(), inicio + kSimultaneos);
        // Tasks start at once; awaiting them in order keeps the list's order.
        std::vector<QCoro::Task<std::optional<FinanceFiscalPedidoLinha>>> lote;
        lote.reserve(static_cast<std::size_t>(fim - inicio));
        for (qsizetype i = inicio; i < fim; ++i) {
            lote.push_back(completarPedido(client, pedidos.at(i), itens, cache));
        }
        for (auto &tarefa : lote) {
            std::optional<FinanceFiscalPedidoLinha> linha = co_await std::move(tarefa);
            if (linha) {
                linhas.append(std::move(*linha));
            }
        }
    }
    co_return agruparRelatorioFiscal(linhas);
}

}  // namespace qv
