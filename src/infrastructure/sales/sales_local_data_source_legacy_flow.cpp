// Which form (sale, purchase, partner) a stored order belongs to: from the legacy
// local orders database when the installation keeps one, else from the service.
#include "infrastructure/sales/sales_local_data_source_legacy_flow.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/logging/logger.h"
#include "domain/entities/order_detail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace qv {

namespace {

const QString kLegacyFileName = QStringLiteral("banco_dados.db");
const QString kPurchasesTable = QStringLiteral("compras");
const QString kSalesTable = QStringLiteral("vendas");

// Where the legacy file may be, in the order they are tried, without repeats.
// The relative forms are written with the platform's own separator.
QStringList legacyCandidates() {
    const QString sep = QDir::separator();
    QStringList candidates;
    auto add = [&candidates](const QString &path) {
        if (!candidates.contains(path)) {
            candidates.append(path);
        }
    };
    add(kLegacyFileName);
    add(QStringLiteral(".") + sep + kLegacyFileName);
    add(QStringLiteral("..") + sep + kLegacyFileName);
    add(QStringLiteral("../") + kLegacyFileName);
    add(QDir::current().absoluteFilePath(kLegacyFileName));
    add(QDir::currentPath() + sep + kLegacyFileName);
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeDir.isEmpty()) {
        add(exeDir + sep + kLegacyFileName);
        add(QFileInfo(exeDir).absolutePath() + sep + kLegacyFileName);
    }
    return candidates;
}

QSet<QString> fetchColumnNames(const QSqlDatabase &database, const QString &table) {
    QSet<QString> names;
    // The table name is one of the fixed names above, never outside text.
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")"))) {
        debugPrint(QStringLiteral("SalesLocalDataSource: não foi possível recuperar colunas de ") + table +
                   QStringLiteral(": ") + query.lastError().text());
        return {};
    }
    while (query.next()) {
        const QString name = query.value(QStringLiteral("name")).toString();
        if (!name.isEmpty()) {
            names.insert(name);
        }
    }
    return names;
}

bool orderExistsInTable(const QSqlDatabase &database, const QString &table, const QString &orderNumber) {
    const QSet<QString> columns = fetchColumnNames(database, table);
    if (columns.isEmpty()) {
        return false;
    }
    QString column;
    for (const char *candidate : {"numero_pedido", "pedido", "numero", "id_pedido"}) {
        if (columns.contains(QString::fromLatin1(candidate))) {
            column = QString::fromLatin1(candidate);
            break;
        }
    }
    if (column.isEmpty()) {
        return false;
    }
    // Only the fixed table and a column of its own schema go into the text; the
    // order number is always bound.
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + column +
                  QStringLiteral(" = ? LIMIT 1"));
    query.addBindValue(orderNumber);
    if (!query.exec()) {
        debugPrint(QStringLiteral("SalesLocalDataSource: falha ao consultar ") + table + QStringLiteral(": ") +
                   query.lastError().text());
        return false;
    }
    return query.next();
}

std::optional<QString> flowFromLegacyFile(const QString &path, const QString &orderNumber) {
    static int connectionSerial = 0;
    const QString connection = QStringLiteral("qv_legacy_orders_%1").arg(++connectionSerial);
    std::optional<QString> flow;
    QString failure;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        // The legacy file belongs to another program: read it, never create or change it.
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!QFileInfo(path).isFile()) {
            failure = QStringLiteral("arquivo não encontrado: ") + path;
        } else if (!database.open()) {
            failure = database.lastError().text();
        } else {
            const bool inPurchases = orderExistsInTable(database, kPurchasesTable, orderNumber);
            const bool inSales = orderExistsInTable(database, kSalesTable, orderNumber);
            database.close();
            if (inPurchases && inSales) {
                flow = QStringLiteral("partner");
            } else if (inSales) {
                flow = QStringLiteral("sale");
            } else if (inPurchases) {
                flow = QStringLiteral("purchase");
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty()) {
        debugPrint(QStringLiteral("SalesLocalDataSource: detectOrderFlow local falhou: ") + failure);
    }
    return flow;
}

std::optional<QString> flowFromOrder(const OrderDetail &order) {
    const QString type =
        SalesLocalDataSource::stringValue(QJsonValue::fromVariant(order.header.value(QStringLiteral("type"))));
    // The English words in any case; the Portuguese ones only as written.
    if (type.contains(QLatin1String("sale"), Qt::CaseInsensitive) || type.contains(QLatin1String("venda"))) {
        return QStringLiteral("sale");
    }
    if (type.contains(QLatin1String("purchase"), Qt::CaseInsensitive) || type.contains(QLatin1String("compra"))) {
        return QStringLiteral("purchase");
    }
    if (type.contains(QLatin1String("partner"), Qt::CaseInsensitive) || type.contains(QLatin1String("socio"))) {
        return QStringLiteral("partner");
    }
    for (const QJsonObject &item : order.items) {
        if (item.contains(QStringLiteral("purchaseUnitPrice")) || item.contains(QStringLiteral("saleUnitPrice"))) {
            return QStringLiteral("partner");
        }
    }
    return std::nullopt;
}


QCoro::Task<std::optional<QString>> detectFlow(SalesLocalDataSource self, std::optional<QString> legacyPath,
                                               QString orderNumber) {
    if (legacyPath) {
        // The local file alone answers; the service is not asked.
        co_return flowFromLegacyFile(*legacyPath, orderNumber);
    }

    std::optional<OrderDetail> order;
    try {
        order = co_await self.fetchOrder(orderNumber);
    } catch (...) {
        order.reset();
    }
    if (!order) {
        co_return std::nullopt;
    }
    co_return flowFromOrder(*order);
}

}  // namespace

std::optional<QString> SalesLocalDataSource::resolveDatabasePath() const {
    InstanceState &state = *m_impl->state;
    if (state.legacyDatabasePath) {
        return state.legacyDatabasePath;
    }
    for (const QString &candidate : legacyCandidates()) {
        const QFileInfo info(candidate);
        if (info.isFile()) {
            state.legacyDatabasePath = info.absoluteFilePath();
            state.legacyDatabaseLocated = true;
            return state.legacyDatabasePath;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> SalesLocalDataSource::detectOrderFlow(QString orderNumber) {
    return detectFlow(*this, resolveDatabasePath(), std::move(orderNumber));
}

}  // namespace qv
