/*
 * Keeps the access rights of a user as one JSON object in the offline database and loads them back
 * into the permission service. The save path runs from build() through save() to the meta value
 * under kMetaKey; the load path runs from read() to applyToPermissionService(). Absent, blank or
 * non-object data reads as no snapshot, and the permission service then stays untouched.
 */
#include "offline/services/offline_rbac_snapshot_service.h"

#include "offline/storage/offline_database.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qv {

QJsonObject OfflineRbacSnapshotService::build(const std::optional<UserAccount> &user) {
    PermissionService &permissions = permissionServiceProvider();
    const bool fullAccess = user ? user->isMaster : permissions.fullAccess();
    // Codes already loaded in the service win over the list in the account, even when a user is
    // passed. With neither a loaded service nor a user the list is empty.
    const QStringList codes = permissions.loaded() ? permissions.grantedCodes()
                              : user               ? user->permissoes
                                                   : QStringList();
    QJsonObject snapshot;
    // Without a user, userId and privilegio are written as JSON null, so the keys are still
    // present.
    snapshot.insert(QStringLiteral("userId"), user ? QJsonValue(user->userId) : QJsonValue());
    snapshot.insert(QStringLiteral("privilegio"), user ? QJsonValue(user->privilegio) : QJsonValue());
    snapshot.insert(QStringLiteral("permissoes"), QJsonArray::fromStringList(codes));
    snapshot.insert(QStringLiteral("isMaster"), fullAccess);
    snapshot.insert(QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    return snapshot;
}

void OfflineRbacSnapshotService::save(const std::optional<UserAccount> &user) {
    OfflineDatabase::instance().setMeta(
        kMetaKey, QString::fromUtf8(QJsonDocument(build(user)).toJson(QJsonDocument::Compact)));
}

std::optional<QJsonObject> OfflineRbacSnapshotService::read() {
    const std::optional<QString> raw = OfflineDatabase::instance().getMeta(kMetaKey);
    if (!raw || raw->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8());
    if (!doc.isObject()) {
        return std::nullopt;
    }
    return doc.object();
}

void OfflineRbacSnapshotService::applyToPermissionService() {
    const std::optional<QJsonObject> snapshot = read();
    if (!snapshot) {
        return;
    }
    const QJsonValue master = snapshot->value(QLatin1String("isMaster"));
    // Only a JSON boolean true grants full access; the text "true", the number 1 or a missing key
    // gives false.
    const bool fullAccess = master.isBool() && master.toBool();
    QStringList codes;
    const QJsonValue list = snapshot->value(QLatin1String("permissoes"));
    if (list.isArray()) {
        for (const QJsonValue &value : list.toArray()) {
            QString code;
            if (value.isString()) {
                code = value.toString();
            } else if (value.isDouble()) {
                // Codes stored as numbers become text with up to 15 significant digits, so 42
                // gives "42". Nulls, arrays and objects leave the code empty and are dropped
                // below.
                code = QString::number(value.toDouble(), 'g', 15);
            } else if (value.isBool()) {
                code = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            }
            code = code.trimmed();
            if (!code.isEmpty()) {
                codes << code;
            }
        }
    }
    const QJsonValue privilege = snapshot->value(QLatin1String("privilegio"));
    std::optional<QString> privilegio;
    if (privilege.isString()) {
        privilegio = privilege.toString();
    }
    permissionServiceProvider().setFromLogin(fullAccess, codes, true, privilegio);
}

}  // namespace qv
