/*
 * Builds the plain data and texts that the price screens show: a sorted list of table names, the
 * materials matching a search, and labels assembled from optional fields. Pending prices go into a
 * map under their storage keys, and a row finds its own price by building the same key from its
 * material and table.
 */
#include "presentation/features/offline/state/offline_emergency_prices.h"

#include "domain/entities/price_tables_load_result.h"

#include <algorithm>

namespace qv {

QStringList offlineEmergencyTableNames(const OfflinePriceTables &tables) {
    QStringList names = tables.keys();
    // Two defaults, or two ordinary names, fall through to the plain QString comparison, which
    // goes by code unit: "Zinco" comes before "alpha" because capitals sort first.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const bool aDefault = isTabelaPrecoPadrao(a);
        const bool bDefault = isTabelaPrecoPadrao(b);
        if (aDefault != bDefault) {
            return aDefault;
        }
        return a < b;
    });
    const QString padrao = tabelaPrecoPadrao();
    if (!names.contains(padrao)) {
        names.prepend(padrao);
    }
    return names;
}

QList<OfflineMaterialRow> filterOfflineEmergencyMaterials(const QList<OfflineMaterialRow> &materials,
                                                          const QString &search) {
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty()) {
        return materials;
    }
    QList<OfflineMaterialRow> found;
    for (const OfflineMaterialRow &m : materials) {
        // The id matches on any run of its digits, so "12" finds the ids 12, 112 and 3120.
        if (m.name.toLower().contains(needle) || m.code.toLower().contains(needle) ||
            QString::number(m.materialId).contains(needle)) {
            found.append(m);
        }
    }
    return found;
}

QString offlineEmergencyPriceKey(qint64 materialId, const QString &tableName) {
    OfflinePurchasePriceOverride key;
    // The key comes from a temporary record's storageKey(), the method that also keys the pending
    // map. Joining the text by hand here could make lookups miss.
    key.materialId = materialId;
    key.tableName = tableName;
    return key.storageKey();
}

QMap<QString, double> offlineEmergencyPendingPrices(const QList<OfflinePurchasePriceOverride> &pending) {
    QMap<QString, double> prices;
    for (const OfflinePurchasePriceOverride &o : pending) {
        // Inserting under an existing key replaces the value, so when two pending entries share a
        // key the later one in the list wins.
        prices.insert(o.storageKey(), o.price);
    }
    return prices;
}

QString offlineEmergencyMaterialSubtitle(const OfflineMaterialRow &material, bool pendingInTable) {
    QString text = material.code + QStringLiteral(" · ") + material.unit;
    if (pendingInTable) {
        text += QStringLiteral(" · alterado localmente");
    }
    return text;
}

QString offlinePendingPriceTitle(const OfflinePurchasePriceOverride &price) {
    // A missing name and a blank one are treated alike: both fall through to the code, and then to
    // the id, as in "Material #42".
    const QString name = price.name.value_or(QString()).trimmed();
    if (!name.isEmpty()) {
        return name;
    }
    const QString code = price.code.value_or(QString()).trimmed();
    if (!code.isEmpty()) {
        return code;
    }
    return QStringLiteral("Material #") + QString::number(price.materialId);
}

QString offlinePendingPriceSubtitle(const OfflinePurchasePriceOverride &price) {
    const QString code = price.code.value_or(QString()).trimmed();
    QString text = (code.isEmpty() ? QStringLiteral("—") : code) + QStringLiteral(" · tabela ") +
                   (price.isPadrao() ? tabelaPrecoPadrao() : price.tableName);
    if (price.materialId <= 0) {
        text += QStringLiteral(" · ainda sem id no servidor");
    }
    return text;
}

QString offlinePriceSyncMessage(const OfflinePurchasePriceSyncResult &result) {
    QStringList parts;
    if (result.sent > 0) {
        parts << QString::number(result.sent) + QStringLiteral(" enviado(s)");
    }
    if (result.failed > 0) {
        parts << QString::number(result.failed) + QStringLiteral(" falha(s)");
    }
    if (result.skippedLocal > 0) {
        parts << QString::number(result.skippedLocal) + QStringLiteral(" material(is) ainda só local(is)");
    }
    // With 2 sent, 0 failed and 1 skipped the text is "2 enviado(s) · 1 material(is) ainda só
    // local(is)".
    return parts.isEmpty() ? QStringLiteral("Nada a enviar.") : parts.join(QStringLiteral(" · "));
}

}  // namespace qv
