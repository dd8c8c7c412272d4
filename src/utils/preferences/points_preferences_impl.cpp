#include "utils/preferences/points_preferences_impl.h"

#include "core/logging/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

// The main computer's address a point terminal starts with; a build can set
// its own with -DQV_POINT_SERVER_DEFAULT_HOST="...".
#ifndef QV_POINT_SERVER_DEFAULT_HOST
#define QV_POINT_SERVER_DEFAULT_HOST "127.0.0.1"
#endif

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kRelativePath = u"data/point_config.json"_s;

class ConfigFileError : public std::runtime_error {
public:
    explicit ConfigFileError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

void printFailurePointServerConfig(const QString &operation, const std::exception_ptr &error) {
    debugPrint(u"PointsPreferences."_s + operation + u" error: "_s + describeException(error));
}

}  // namespace

QString PointsPreferences::builtInHost() { return QStringLiteral(QV_POINT_SERVER_DEFAULT_HOST); }

QJsonObject PointsPreferences::defaultPointServerConfig() {
    const QString envHost = qEnvironmentVariable("POINT_SERVER_HOST");
    const QString host = envHost.isEmpty() ? builtInHost() : envHost;
    bool ok = false;
    const int envPort = qEnvironmentVariable("POINT_SERVER_PORT").trimmed().toInt(&ok, 10);
    return QJsonObject{{kHostKey, host}, {kPortKey, ok ? envPort : kDefaultPort}};
}

QString PointsPreferences::filePath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) {
        return kRelativePath;
    }
    QDir().mkpath(base);
    return QDir(base).filePath(kRelativePath);
}

QCoro::Task<QString> PointsPreferences::file() { co_return filePath(); }

QCoro::Task<std::optional<QJsonObject>> PointsPreferences::loadPointServerConfig() {
    std::exception_ptr error;
    try {
        const QString path = co_await file();
        if (QFileInfo::exists(path)) {
            QFile input(path);
            if (!input.open(QIODevice::ReadOnly)) {
                throw ConfigFileError(input.errorString());
            }
            const QByteArray content = input.readAll();
            if (QString::fromUtf8(content).trimmed().isEmpty()) {
                co_return std::nullopt;
            }
            QJsonParseError parseError{};
            const QJsonDocument doc = QJsonDocument::fromJson(content, &parseError);
            if (parseError.error != QJsonParseError::NoError) {
                throw ConfigFileError(parseError.errorString());
            }
            if (!doc.isObject()) {
                co_return std::nullopt;
            }
            co_return doc.object();
        }
        const QJsonObject defaults = defaultPointServerConfig();
        co_await savePointServerConfig(defaults.value(kHostKey).toString(), defaults.value(kPortKey).toInt());
        co_return defaults;
    } catch (...) {
        error = std::current_exception();
    }
    printFailurePointServerConfig(u"loadPointServerConfig"_s, error);
    co_return std::nullopt;
}

QCoro::Task<bool> PointsPreferences::savePointServerConfig(QString host, int port) {
    std::exception_ptr error;
    try {
        const QString path = co_await file();
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder)) {
            throw ConfigFileError(u"pasta não criada: "_s + folder);
        }
        const QByteArray content =
            QJsonDocument(QJsonObject{{kHostKey, host}, {kPortKey, port}}).toJson(QJsonDocument::Compact);
        // Written beside the old file and moved over it, so a failed write
        // leaves the previous configuration whole.
        QSaveFile output(path);
        if (!output.open(QIODevice::WriteOnly)) {
            throw ConfigFileError(output.errorString());
        }
        if (output.write(content) != content.size()) {
            const QString reason = output.errorString();
            output.cancelWriting();
            throw ConfigFileError(reason);
        }
        if (!output.commit()) {
            throw ConfigFileError(output.errorString());
        }
        co_return true;
    } catch (...) {
        error = std::current_exception();
    }
    printFailurePointServerConfig(u"savePointServerConfig"_s, error);
    co_return false;
}

}  // namespace qv
