#include "core/storage/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qv {

bool makePrivateDir(const QString &path) {
#ifdef Q_OS_WIN
    // The user's profile folders are already closed to others by their inherited access lists.
    return QDir().mkpath(path);
#else
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFileInfo info(path);
    if (info.isDir()) {
        if (info.permissions() & ~(kOwnerOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) {
            QFile::setPermissions(path, kOwnerOnly);
        }
        return true;
    }
    // The parents are ordinary folders; the folder itself is made owner-only
    // as it is created, so it is never open to others.
    QDir().mkpath(info.absolutePath());
    return QDir().mkdir(path, kOwnerOnly) || QFileInfo(path).isDir();
#endif
}

QString appDataDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) {
        dir = QDir::home().filePath(QStringLiteral(".quarvex-data"));
    }
    makePrivateDir(dir);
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
