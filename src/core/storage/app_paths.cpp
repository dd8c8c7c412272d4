#include "core/storage/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace qv {

QString appDataDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) {
        dir = QDir::home().filePath(QStringLiteral(".quarvex-data"));
    }
    QDir().mkpath(dir);
    return dir;
}

QString documentsDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) {
        dir = QDir::homePath();
    }
    return dir;
}

QString tempDir() { return QDir::tempPath(); }

QString executableDir() {
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
    return QDir::currentPath();
}

QString envValue(const char *name) { return qEnvironmentVariable(name).trimmed(); }

}  // namespace qv
