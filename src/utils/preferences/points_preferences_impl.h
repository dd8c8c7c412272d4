#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The network address (host and port) of the main computer that a point
// terminal talks to, kept in "data/point_config.json" under the user's
// application data folder. No operation throws: failures are printed.
class PointsPreferences {
public:
    static inline const QString kHostKey = QStringLiteral("host");
    static inline const QString kPortKey = QStringLiteral("port");
    static constexpr int kDefaultPort = 5050;

    // The stored configuration; none when the file is blank, is not a JSON
    // object or cannot be read. A missing file is created with the defaults,
    // which are then answered.
    static QCoro::Task<std::optional<QJsonObject>> loadPointServerConfig();

    // Replaces the file as a whole ({"host", "port"}); true when it was written.
    static QCoro::Task<bool> savePointServerConfig(QString host, int port);

    // {"host", "port"} from POINT_SERVER_HOST and POINT_SERVER_PORT, else the
    // built-in host and port 5050.
    static QJsonObject defaultPointServerConfig();

    // The main computer's address this build starts with.
    static QString builtInHost();

private:
    static QCoro::Task<QString> file();
    static QString filePath();
};

}  // namespace qv
