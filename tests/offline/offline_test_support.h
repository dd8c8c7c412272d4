#pragma once

// Helpers of the offline store's tests: a session for a tenant, orders to
// store, the sqlite3 command line on a file, and the child processes that
// store or upload orders until they are killed.
#include "offline/storage/offline_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qv::test {

inline OfflineDatabase &db() { return OfflineDatabase::instance(); }

// Copper as the local catalogue lists it: material 12, "M12", by the kilo.
inline OfflineMaterialRow cobreMaterial(double purchasePrice = 0) {
    OfflineMaterialRow cobre;
    cobre.materialId = 12;
    cobre.code = QStringLiteral("M12");
    cobre.name = QStringLiteral("Cobre");
    cobre.unit = QStringLiteral("kg");
    cobre.purchasePrice = purchasePrice;
    return cobre;
}

// A purchase payload as the offline purchase stores it.
inline QJsonObject offlineOrderPayload(qint64 supplierId, qint64 materialId, double quantity = 10,
                                       double unitPrice = 2.5) {
    QJsonObject item{{"material", "Cobre"},     {"material_id", materialId}, {"quantity", quantity},
                     {"unitPrice", unitPrice},  {"saleUnitPrice", 4.0},      {"valor_venda", 4.0},
                     {"total", quantity * unitPrice}};
    return QJsonObject{{"type", "purchase"},       {"supplier", "Ferro Velho Silva"}, {"supplierId", supplierId},
                       {"client_id", supplierId},  {"total", quantity * unitPrice},   {"items", QJsonArray{item}},
                       {"timestamp", "2026-01-15T09:30:00.000"}};
}

inline OfflineOrderInsertResult storeOfflineOrder(qint64 supplierId = 45, qint64 materialId = 12) {
    const QJsonObject payload = offlineOrderPayload(supplierId, materialId);
    return OfflineDatabase::instance().insertOrder(payload, supplierId, QStringLiteral("Ferro Velho Silva"),
                                                   payload.value("total").toDouble());
}

// The sqlite3 command line's output of one statement on a file.
inline QString sqliteCli(const QString &file, const QString &sql) {
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {file, sql});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The environment variables a child of the test program reads.
inline constexpr char kChildModeVar[] = "QV_OFFLINE_CHILD_MODE";
inline constexpr char kChildHomeVar[] = "QV_OFFLINE_CHILD_HOME";
inline constexpr char kChildServiceVar[] = "QV_OFFLINE_CHILD_SERVICE";

}  // namespace qv::test
