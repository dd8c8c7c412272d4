#pragma once

// The rights of the user who last worked online, kept in the offline database
// so the offline screens answer rights checks as they did online.
#include "domain/entities/user_account.h"

#include <QJsonObject>

#include <optional>

namespace qv {

class OfflineRbacSnapshotService {
public:
    static inline const QString kMetaKey = QStringLiteral("offline_rbac_v1");

    // The snapshot object, as saved under the meta key.
    static QJsonObject build(const std::optional<UserAccount> &user);
    static void save(const std::optional<UserAccount> &user);
    static std::optional<QJsonObject> read();
    // Loads the permission service from the snapshot; nothing without one.
    static void applyToPermissionService();
};

}  // namespace qv
