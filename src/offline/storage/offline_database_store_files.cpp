#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_support.h"

// The offline store's damaged and shared files: the notices of a file set aside
// and of a shared file merged into a tenant's.

namespace qv {

using namespace offline_store_detail;

namespace offline_store_detail {

#ifndef Q_OS_WIN
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
#endif

// The store file and its journal files, as far as they exist, lose every
// right of the group and of others (a read-only file stays read-only).
void restrictStoreFileModes(const QString &path) {
#ifndef Q_OS_WIN
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString file = path + QLatin1String(suffix);
        const QFileInfo info(file);
        if (!info.exists()) {
            continue;
        }
        constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ExeOwner;
        if (info.permissions() & kOthers) {
            QFile::setPermissions(file, info.permissions() & kOwnerOnlyFile);
        }
    }
#else
    Q_UNUSED(path);
#endif
}

// A new, empty store file only its owner may read (SQLite gives its journal
// files the modes of the database file).
bool createPrivateStoreFile(const QString &path) {
    QFile file(path);
#ifndef Q_OS_WIN
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile);
#else
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
#endif
}

// Moves a store file and its journal files to the name given.
bool moveStoreFiles(const QString &from, const QString &to) {
    if (!QFile::rename(from, to)) {
        return false;
    }
    for (const char *suffix : {"-wal", "-shm"}) {
        if (QFile::exists(from + QLatin1String(suffix))) {
            QFile::rename(from + QLatin1String(suffix), to + QLatin1String(suffix));
        }
    }
    return true;
}

}  // namespace offline_store_detail

QString OfflineDamagedStoreNotice::text() const {
    QStringList names;
    for (const QString &file : setAsideFiles) {
        names.append(QDir::toNativeSeparators(file));
    }
    return message + (names.size() == 1 ? QStringLiteral("\nArquivo guardado: ") : QStringLiteral("\nArquivos guardados: ")) +
           names.join(QStringLiteral(", "));
}

std::optional<OfflineDamagedStoreNotice> OfflineDatabase::takeDamagedStoreNotice(OfflineStoreNoticePlace place) {
    const QString placeName = noticePlaceName(place);
    QStringList files;
    try {
        open();
        if (!m_readOnly) {
            persistDamagedNotice();
        }
        if (const auto stored = getMeta(kDamagedNoticeKey)) {
            QJsonObject notice = dbDecodeObject(*stored).value_or(QJsonObject());
            QStringList shown = jsonStrings(notice.value(QLatin1String("shown")));
            if (!shown.contains(placeName)) {
                files = jsonStrings(notice.value(QLatin1String("files")));
                shown.append(placeName);
                if (shown.contains(noticePlaceName(OfflineStoreNoticePlace::offlineEntry)) &&
                    shown.contains(noticePlaceName(OfflineStoreNoticePlace::onlineLogin))) {
                    removeMeta(kDamagedNoticeKey);
                } else {
                    notice.insert(QStringLiteral("shown"), QJsonArray::fromStringList(shown));
                    setMeta(kDamagedNoticeKey, dbEncode(notice));
                }
            }
        }
    } catch (const OfflineStoreError &) {
        // A store that cannot be opened or written still gives the files of this run.
    }
    if (!m_damagedFiles.isEmpty() && m_damagedShownUnstored.insert(place).second) {
        files.append(m_damagedFiles);
    }
    if (files.isEmpty()) {
        return std::nullopt;
    }
    files.removeDuplicates();
    return OfflineDamagedStoreNotice{kDamagedNotice, files};
}

void OfflineDatabase::setAsideDamaged(const QString &path) {
    if (const auto aside = setAsideUnreadableStoreFile(path)) {
        dbLog().warning(QStringLiteral("Banco offline danificado guardado em ") + *aside);
        m_damagedFiles.append(*aside);
        m_damagedShownUnstored.clear();
    }
}

void OfflineDatabase::persistDamagedNotice() {
    if (m_damagedFiles.isEmpty()) {
        return;
    }
    try {
        QJsonObject notice = dbDecodeObject(getMeta(kDamagedNoticeKey).value_or(QString())).value_or(QJsonObject());
        QStringList files = jsonStrings(notice.value(QLatin1String("files")));
        files.append(m_damagedFiles);
        files.removeDuplicates();
        notice.insert(QStringLiteral("files"), QJsonArray::fromStringList(files));
        // A new damage is told again at both places.
        notice.insert(QStringLiteral("shown"), QJsonArray());
        notice.insert(QStringLiteral("at"), nowIso());
        setMeta(kDamagedNoticeKey, dbEncode(notice));
        m_damagedFiles.clear();
        m_damagedShownUnstored.clear();
    } catch (const OfflineStoreError &) {
        // Kept for this run; the next writable opening stores it.
    }
}

std::optional<OfflineSharedStoreMerge> OfflineDatabase::takeSharedStoreMerge() {
    const auto stored = getMeta(kSharedMergeKey);
    if (!stored) {
        return std::nullopt;
    }
    OfflineSharedStoreMerge merge;
    for (const QJsonValue &value : dbDecodeObject(*stored).value_or(QJsonObject()).value(QLatin1String("orders")).toArray()) {
        const QJsonObject order = value.toObject();
        merge.orders.append({order.value(QLatin1String("from")).toString(), order.value(QLatin1String("to")).toString()});
    }
    removeMeta(kSharedMergeKey);
    if (merge.orders.isEmpty()) {
        return std::nullopt;
    }
    return merge;
}

}  // namespace qv
