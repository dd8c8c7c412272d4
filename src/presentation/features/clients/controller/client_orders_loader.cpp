#include "presentation/features/clients/controller/client_orders_loader.h"

#include "domain/entities/order_page.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/state/client_order_readers.h"

#include <QSet>

namespace qv {

namespace {

QCoro::Task<ClientOrdersLoad> loadWithQuery(SalesLocalDataSource dataSource, ContactSummary client,
                                            ClientOrdersRequest request, QString query) {
    ClientOrdersLoad load;
    QSet<QString> seen;
    const QString clientId = client.id.value_or(QString()).trimmed();
    const QString clientCode = client.codigo.value_or(QString()).trimmed();
    const QString clientName = client_orders::normalizeName(client.nome);
    for (int page = 0; page < kClientOrdersMaxPages; ++page) {
        OrderPageQuery pageQuery;
        pageQuery.offset = page * kClientOrdersPageSize;
        pageQuery.q = query;
        pageQuery.status = request.status;
        if (request.sendClientId) {
            pageQuery.clienteId = clientId;
        }
        pageQuery.cancelToken = request.cancelToken;
        const OrderPage answer = co_await dataSource.fetchRecentOrdersPage(kClientOrdersPageSize, request.startDate,
                                                                           request.endDate, pageQuery);
        if (answer.failed) {
            load.failed = true;
            co_return load;
        }
        const qsizetype size = answer.orders.size();
        if (size == 0) {
            break;
        }
        // A client known by name alone is matched on the list's rows the page
        // already read (the canonical number and name are the same texts), so
        // only its own orders are made into maps: a page of other clients'
        // orders costs no map at all.
        const bool byNameAlone = clientId.isEmpty() && clientCode.isEmpty() && answer.rows.size() == size;
        for (qsizetype i = 0; i < size; ++i) {
            const QString number =
                byNameAlone ? answer.rows.at(i).orderNumber.trimmed() : client_orders::readOrderNumber(answer.orders.at(i));
            if (!number.isEmpty()) {
                // One search: the set grows only by a number it did not hold.
                const qsizetype before = seen.size();
                seen.insert(number);
                if (seen.size() == before) {
                    continue;
                }
            }
            if (byNameAlone &&
                !client_orders::namesMatch(clientName, client_orders::normalizeName(answer.rows.at(i).clientName))) {
                continue;
            }
            const QJsonObject order = byNameAlone ? answer.orders.value(i) : answer.orders.at(i);
            if (!client_orders::orderMatchesClient(client, order)) {
                continue;
            }
            if (request.keep && !request.keep(order)) {
                continue;
            }
            load.orders.append(order);
        }
        if (size < kClientOrdersPageSize) {
            break;
        }
    }
    co_return load;
}

}  // namespace

QCoro::Task<ClientOrdersLoad> loadClientOrders(SalesLocalDataSource dataSource, ContactSummary client,
                                               ClientOrdersRequest request) {
    const QString name = client.nome.trimmed();
    if (!name.isEmpty()) {
        ClientOrdersLoad byName = co_await loadWithQuery(dataSource, client, request, name);
        if (byName.failed || !byName.orders.isEmpty()) {
            co_return byName;
        }
    }
    co_return co_await loadWithQuery(dataSource, client, request, QString());
}

QCoro::Task<QMap<QString, QList<QJsonObject>>> loadClientOrderItems(SalesLocalDataSource dataSource,
                                                                    QStringList orderNumbers) {
    if (orderNumbers.isEmpty()) {
        co_return {};
    }
    // The batch itself reads, one order at a time, each order it left without
    // items, so nothing is asked twice here.
    QMap<QString, QList<QJsonObject>> items = co_await dataSource.fetchOrderItemsBatch(orderNumbers);
    // The service may answer under a padded number: file those under ours.
    for (const QString &number : orderNumbers) {
        if (!items.value(number).isEmpty()) {
            continue;
        }
        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
            if (it.key() != number && it.key().trimmed() == number.trimmed() && !it.value().isEmpty()) {
                items.insert(number, it.value());
                break;
            }
        }
    }
    co_return items;
}

}  // namespace qv
