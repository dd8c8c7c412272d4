#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The login request to the service, tried over the candidate base addresses.
// Holds no state: every attempt builds its own HTTP client.
class AuthRemoteDataSource {
public:
    static inline const QString kLoginPath = QStringLiteral("/acesso_remoto_login");

    // The service's answer as an object. HTTP failures and lost connections
    // come back as objects with "status" and "error", never as exceptions.
    QCoro::Task<QJsonObject> authenticate(std::optional<QString> clientApp, QString machineId, QString password,
                                          std::optional<qint64> tenantId, QString username);

private:
    static QStringList candidateBaseUrls();
};

}  // namespace qv
