#include "presentation/features/clients/controller/client_confidence_score_calculator.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "domain/entities/material_item.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_client_account.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "presentation/features/clients/controller/client_orders_loader.h"
#include "presentation/features/clients/state/client_confidence_score_assembly.h"

namespace qv {

namespace {

constexpr int kCatalogueLimit = 2000;
constexpr int kStatementLimit = 500;

// What the last run of any client stood on (see the header).
struct LastRun {
    QList<QJsonObject> purchaseOrders;
    QList<ClientAccountEntry> movements;
    QList<ClientCreditCycleSnapshot> weightedCycles;
};

LastRun &lastRun() {
    static LastRun run;
    return run;
}

// The key every read of the client uses: its id, else its code, else its name.
QString clientKey(const ContactSummary &client) {
    if (client.id) {
        return *client.id;
    }
    if (client.codigo) {
        return *client.codigo;
    }
    return client.nome;
}

}  // namespace

double ClientConfidenceScoreCalculator::readOrderProfitEstimate(const QJsonObject &order) {
    return clientScoreOrderProfitEstimate(order);
}

const QList<QJsonObject> &ClientConfidenceScoreCalculator::lastPurchaseOrders() { return lastRun().purchaseOrders; }

const QList<ClientAccountEntry> &ClientConfidenceScoreCalculator::lastMovimentos() { return lastRun().movements; }

const QList<ClientCreditCycleSnapshot> &ClientConfidenceScoreCalculator::lastWeightedCycles() {
    return lastRun().weightedCycles;
}

QCoro::Task<std::optional<ClientConfidenceScoreRun>> ClientConfidenceScoreCalculator::compute(ContactSummary client,
                                                                                            AppScope &scope) {
    // A copy: the session may drop its client while a read is awaited.
    SalesLocalDataSource dataSource = ordersLocalDataSourceProvider(scope);
    const QString key = clientKey(client);

    ClientScoreInputs inputs;
    inputs.client = client;
    inputs.instants = ClientScoreInstants::at(Clock::current().now());
    const ClientScoreInstants &at = inputs.instants;

    inputs.detail = co_await dataSource.fetchClientDetail(key);

    ClientOrdersRequest request;
    request.startDate = at.historyStart.date();
    request.endDate = at.endOfToday.date();
    request.status = QStringLiteral("purchase");
    request.sendClientId = true;
    ClientOrdersLoad load = co_await loadClientOrders(dataSource, client, std::move(request));
    LastRun &last = lastRun();
    if (load.failed) {
        // Part of the orders is no history to score, and no list of an
        // earlier run stands for this client's.
        last = LastRun{};
        co_return std::nullopt;
    }
    inputs.orders = std::move(load.orders);

    inputs.profile = co_await dataSource.fetchCreditoPerfilCliente(key);

    last.purchaseOrders = inputs.orders;
    if (inputs.orders.isEmpty()) {
        last.movements.clear();
        last.weightedCycles.clear();
        ClientScoreAssembly assembly = assembleClientScoreWithoutOrders(inputs);
        co_return std::move(assembly.run);
    }

    // The orders read once (their dates above all) for every measure below.
    const client_score::ClientScoreOrderIndex orderIndex(inputs.orders);
    const QStringList recentNumbers = clientScoreOrderNumbersBetween(orderIndex, at.start90d, at.endOfToday);
    inputs.itemsByOrder = co_await loadClientOrderItems(dataSource, recentNumbers);

    SalesLocalDataSource::FetchMaterialsOptions catalogue;
    catalogue.limit = kCatalogueLimit;
    const QList<MaterialItem> materials = co_await dataSource.fetchMaterials(catalogue);
    inputs.materialPrices = clientScoreMaterialPrices(materials);

    SalesLocalDataSource::ClientAccountQuery statementQuery;
    statementQuery.limit = kStatementLimit;
    std::optional<ClientAccountStatement> statement =
        co_await dataSource.fetchClientAccountCurrent(key, std::move(statementQuery));
    if (!statement) {
        // Without the statement the client would pass for one who never took
        // credit; the run's lists stay those of this client, with no movements.
        last.movements.clear();
        last.weightedCycles.clear();
        co_return std::nullopt;
    }
    inputs.balance = statement->saldo;
    inputs.movements = std::move(statement->movimentos);

    ClientScoreAssembly assembly = assembleClientScore(inputs, orderIndex);
    last.movements = assembly.run.movements;
    last.weightedCycles = assembly.run.weightedCycles;
    if (!assembly.diagnosticLine.isEmpty()) {
        debugPrint(assembly.diagnosticLine);
    }
    co_return std::move(assembly.run);
}

}  // namespace qv
