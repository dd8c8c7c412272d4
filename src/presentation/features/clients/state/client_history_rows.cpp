#include "presentation/features/clients/state/client_history_rows.h"

namespace qv {

// TEMPORARY: replaced by the rows' builders.
ClientMaterialReferenceData buildClientMaterialReferenceData(const QList<MaterialItem> &) { return {}; }

ClientHistoryData buildClientHistoryData(const QList<QJsonObject> &, const QMap<QString, QList<QJsonObject>> &,
                                         const QList<QJsonObject> &, const QMap<QString, QList<QJsonObject>> &,
                                         const ClientMaterialReferenceData &) {
    return {};
}

}  // namespace qv
