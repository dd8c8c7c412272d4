#pragma once

#include "core/state/scope_lifetime.h"
#include "domain/entities/recuperado_venda.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_recovered_products.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <qcorotask.h>

#include <optional>

namespace qv {

class AppScope;

// The one way the store's screens reach the recovered-products endpoints.
// Keeps no data: screens keep their own state. The reads answer an empty list
// or none on any failure (a row that cannot be read fails the whole read);
// only the sale lets its failure reach the caller, with the service's words.
class ProdutosRecuperadosController : public QObject {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    // Takes the client of produtosRecuperadosDataSourceProvider.
    explicit ProdutosRecuperadosController(AppScope &scope);
    explicit ProdutosRecuperadosController(SalesLocalDataSource client);

    QCoro::Task<QList<ProdutoRecuperado>> fetchProdutos(bool apenasAtivos = true,
                                                        std::optional<QString> query = std::nullopt);
    // Sends the cart's items (recuperadoVendaPayload of each line) under the
    // caller's key, kept across retries until the sale is registered. Answers
    // the service's object, or none when it answered none; throws on a refusal.
    QCoro::Task<std::optional<QJsonObject>> venderItens(std::optional<qint64> clienteId,
                                                        QList<QList<QPair<QString, QJsonValue>>> itens,
                                                        std::optional<QString> nomeCliente,
                                                        std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<std::optional<QJsonObject>> uploadImagem(SalesLocalDataSource::ProdutoRecuperadoImagemUpload upload);
    QCoro::Task<std::optional<qint64>> upsertProduto(QJsonObject produto);
    QCoro::Task<std::optional<QJsonObject>> registrarEntradaEstoqueRevenda(
        qint64 produtoId, double precoCompra, double quantidade, std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<QList<RecuperadoVenda>> fetchVendas();
    QCoro::Task<std::optional<RecuperadoVenda>> fetchVendaDetalhe(qint64 id);
    QCoro::Task<bool> cancelarVenda(qint64 id);
    QCoro::Task<QList<QJsonObject>> searchOpenverse(QString texto);
    QCoro::Task<QList<QJsonObject>> searchWikimedia(QString texto);

    SalesLocalDataSource &client() { return m_client; }

private:
    SalesLocalDataSource m_client;
};

}  // namespace qv
