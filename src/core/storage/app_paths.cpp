#include "core/storage/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qv {

bool makePrivateDir(const QString &path) {
#ifdef Q_OS_WIN
    // The user's profile folders are already closed to others by their inherited access lists.
    return QDir().mkpath(path);
#else
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto ownedPrivateDir = [&path] {
        // Never through a link, never a folder someone else made: another user
        // who planted either would read what is written inside.
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            return false;
        }
        if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(QFile::encodeName(path).constData(), 0700) != 0) {
            return false;
        }
        return true;
    };
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        return ownedPrivateDir();
    }
    // The parents are ordinary folders; the folder itself is made owner-only
    // as it is created, so it is never open to others.
    QDir().mkpath(info.absolutePath());
    QDir().mkdir(path, kOwnerOnly);
    return ownedPrivateDir();
#endif
}

bool makeNewPrivateDir(const QString &path) {
#ifdef Q_OS_WIN
    return QDir().mkdir(path);
#else
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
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
