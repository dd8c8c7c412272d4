#include "services/update/update_archive.h"

#include "core/crypto/crypto.h"
#include "core/utils/zip_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>


#include <memory>

namespace qv {

namespace {

// libzip, once an archive was opened (openFromMemory loads it).
const ZipApi &loadedZip() { return *zipLibrary(); }

struct ZipClose {
    void operator()(zip_t *archive) const { loadedZip().zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t *file) const { loadedZip().zip_fclose(file); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipClose>;

ZipPtr openFromMemory(const QByteArray &bytes, QString *error) {
    const ZipApi *api = zipLibrary();
    if (!api) {
        if (error) *error = zipLibraryMissingMessage();
        return nullptr;
    }
    const ZipApi &z = *api;
    zip_error_t zipError;
    z.zip_error_init(&zipError);
    zip_source_t *source = z.zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()),
                                                      0, &zipError);
    if (!source) {
        if (error) *error = QString::fromUtf8(z.zip_error_strerror(&zipError));
        z.zip_error_fini(&zipError);
        return nullptr;
    }
    zip_t *archive = z.zip_open_from_source(source, ZIP_RDONLY, &zipError);
    if (!archive) {
        if (error) *error = QString::fromUtf8(z.zip_error_strerror(&zipError));
        z.zip_source_free(source);
        z.zip_error_fini(&zipError);
        return nullptr;
    }
    z.zip_error_fini(&zipError);
    return ZipPtr(archive);
}

std::optional<QByteArray> readEntry(zip_t *archive, zip_uint64_t index, zip_uint64_t size) {
    const ZipApi &z = loadedZip();
    std::unique_ptr<zip_file_t, ZipFileClose> file(z.zip_fopen_index(archive, index, 0));
    if (!file) {
        return std::nullopt;
    }
    QByteArray content;
    content.resize(static_cast<qsizetype>(size));
    zip_uint64_t done = 0;
    while (done < size) {
        const zip_int64_t n = z.zip_fread(file.get(), content.data() + done, size - done);
        if (n <= 0) {
            return std::nullopt;
        }
        done += static_cast<zip_uint64_t>(n);
    }
    return content;
}

// Unix permission bits of an entry made on a Unix system (none otherwise).
std::optional<QFileDevice::Permissions> unixPermissionsOf(zip_t *archive, zip_uint64_t index) {
    const ZipApi &z = loadedZip();
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (z.zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 ||
        system != ZIP_OPSYS_UNIX) {
        return std::nullopt;
    }
    const zip_uint32_t mode = (attributes >> 16) & 0777;
    if (mode == 0) {
        return std::nullopt;
    }
    QFileDevice::Permissions permissions;
    if (mode & 0400) permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & 0200) permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & 0100) permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (mode & 0040) permissions |= QFileDevice::ReadGroup;
    if (mode & 0010) permissions |= QFileDevice::ExeGroup;
    if (mode & 0004) permissions |= QFileDevice::ReadOther;
    if (mode & 0001) permissions |= QFileDevice::ExeOther;
    return permissions;
}

}  // namespace

std::optional<QString> UpdateArchive::safeEntryPath(const QString &name) {
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':')) ||
        path.contains(QChar(0))) {
        return std::nullopt;
    }
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            return std::nullopt;
        }
        if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QLatin1Char('/'));
}

std::optional<QString> UpdateArchive::extract(const QByteArray &archive, const QString &destination) {
    if (!zipLibrary()) {
        return zipLibraryMissingMessage();
    }
    QString error;
    ZipPtr zip = openFromMemory(archive, &error);
    if (!zip) {
        return QStringLiteral("arquivo zip invalido: ") + error;
    }
    const ZipApi &z = loadedZip();
    const QDir root(destination);
    if (!root.exists()) {
        return QStringLiteral("pasta de destino inexistente");
    }
    const zip_int64_t count = z.zip_get_num_entries(zip.get(), 0);
    // Every name is checked before anything is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = z.zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
        if (!name) {
            return QStringLiteral("entrada sem nome");
        }
        const QString text = QString::fromUtf8(name);
        if (text == QLatin1String("/") || text == QLatin1String("./")) {
            continue;
        }
        if (!safeEntryPath(text)) {
            return QStringLiteral("entrada fora da pasta: ") + text;
        }
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        z.zip_stat_init(&stat);
        if (z.zip_stat_index(zip.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            return QStringLiteral("entrada ilegivel");
        }
        const QString name = QString::fromUtf8(stat.name);
        const std::optional<QString> relative = safeEntryPath(name);
        if (!relative) {
            continue;  // the archive's root itself
        }
        const QString target = root.filePath(*relative);
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
            if (!root.mkpath(*relative)) {
                return QStringLiteral("falha ao criar ") + target;
            }
            continue;
        }
        if (!root.mkpath(QFileInfo(*relative).path())) {
            return QStringLiteral("falha ao criar ") + QFileInfo(target).path();
        }
        const zip_uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        const std::optional<QByteArray> content = readEntry(zip.get(), index, size);
        if (!content) {
            return QStringLiteral("falha ao ler ") + name;
        }
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(*content) != content->size() || !out.commit()) {
            return QStringLiteral("falha ao gravar ") + target;
        }
        if (const auto permissions = unixPermissionsOf(zip.get(), index)) {
            QFile::setPermissions(target, *permissions);
        }
    }
    return std::nullopt;
}

QSet<QByteArray> UpdateArchive::entryDigests(const QByteArray &archive, const QSet<QString> &names) {
    QSet<QByteArray> digests;
    ZipPtr zip = openFromMemory(archive, nullptr);
    if (!zip) {
        return digests;
    }
    const ZipApi &z = loadedZip();
    QSet<QString> wanted;
    for (const QString &name : names) {
        wanted.insert(name.toLower());
    }
    const zip_int64_t count = z.zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        z.zip_stat_init(&stat);
        if (z.zip_stat_index(zip.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            continue;
        }
        const std::optional<QString> relative = safeEntryPath(QString::fromUtf8(stat.name));
        if (!relative || QString::fromUtf8(stat.name).endsWith(QLatin1Char('/'))) {
            continue;
        }
        if (!wanted.contains(QFileInfo(*relative).fileName().toLower())) {
            continue;
        }
        const zip_uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        if (const auto content = readEntry(zip.get(), index, size)) {
            digests.insert(crypto::sha256(*content));
        }
    }
    return digests;
}

}  // namespace qv
