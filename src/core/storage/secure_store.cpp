/*
 * Keeps secret texts as one AES-256-GCM sealed file beside a 32-byte key file, with an in-memory
 * variant that can be made to fail. The first operation loads and decrypts the file into a map;
 * later reads are served from that map, and each change seals and writes the whole map again. A
 * data file that cannot be opened is moved aside and the store starts afresh, while a key that
 * exists but cannot be used throws. If a save fails, the map is put back as it was, so memory does
 * not run ahead of the disk.
 */
#include "core/storage/secure_store.h"

#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/app_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include "core/storage/secure_store_win.h"
#endif
#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#endif

namespace qv {
namespace {

// Leads the data file. Its length is repeated as the 4 in raw.mid(4) when loading, so the two must
// change together.
constexpr char kMagic[] = "QVS1";
// Authenticated together with the sealed bytes, though not stored in the file. Sealing and opening
// must pass the same value; after a change here, existing files fail to decrypt and are set aside.
const QByteArray kAad = QByteArrayLiteral("quarvex-secure-store-v1");

#ifdef Q_OS_UNIX
// Writes to a new file created owner-only (mkstemp always uses 0600, whatever
// the umask), flushed to disk, then renamed over the target: the bytes are never
// readable by others, not even for a moment.
bool writeAtomically(const QString &path, const QByteArray &data) {
    // The temporary file sits beside the target so that rename() stays on one file system and
    // replaces the old file in one step. mkstemp fills in the X's in this buffer.
    QByteArray temp = QFile::encodeName(path) + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    // write() may take fewer bytes than asked: of 100 bytes the first call may take 60, and the
    // next then starts at offset 60 with 40 left. An interrupted call is repeated without moving
    // on.
    for (qsizetype done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    // Flushed before the rename, so the new name never points to data still waiting to be written.
    // With ok on the right of &&, fsync and close run even after a failed write, and the
    // descriptor is not leaked.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0) {
        return true;
    }
    ::unlink(temp.constData());
    return false;
}
#else
bool writeAtomically(const QString &path, const QByteArray &data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
#endif

}  // namespace

SecureStore &SecureStore::instance() { return AppScope::root().get<SecureStore>(); }

std::shared_ptr<SecureStore> SecureStore::createDefault(AppScope &) {
#ifdef Q_OS_WIN
    return std::make_shared<DpapiSecureStore>(appDataDir());
#else
    return std::make_shared<EncryptedFileSecureStore>(appDataDir());
#endif
}

EncryptedFileSecureStore::EncryptedFileSecureStore(QString folder) : m_folder(std::move(folder)) {}

QString EncryptedFileSecureStore::dataPath() const {
    return QDir(m_folder).filePath(QStringLiteral("secure_store.bin"));
}

QString EncryptedFileSecureStore::keyPath() const {
    return QDir(m_folder).filePath(QStringLiteral("secure_store.key"));
}

// Makes a key only when no key file exists. One that is unreadable or not 32 bytes long throws
// instead of being replaced, since a new key could not open what the old one sealed.
QByteArray EncryptedFileSecureStore::loadOrCreateKey() {
    QFile keyFile(keyPath());
    if (keyFile.exists()) {
        if (!keyFile.open(QIODevice::ReadOnly)) {
            throw SecureStoreError("secure store key unreadable");
        }
        const QByteArray key = keyFile.readAll();
        if (key.size() == 32) {
            return key;
        }
        throw SecureStoreError("secure store key malformed");
    }
    if (!makePrivateDir(m_folder)) {
        throw SecureStoreError("secure store folder cannot be created");
    }
    const QByteArray key = crypto::randomBytes(32);
    if (!writeAtomically(keyPath(), key)) {
        throw SecureStoreError("secure store key cannot be written");
    }
    return key;
}

void setAsideUnreadableStoreFile(const QString &path, const QString &reason) {
    const QString aside = path + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QFile::rename(path, aside);
    Logger(QStringLiteral("SecureStore"))
        .warning(QStringLiteral("Secure store set aside (%1): %2").arg(reason, aside));
}

void EncryptedFileSecureStore::setAsideUnreadable(const QString &reason) {
    setAsideUnreadableStoreFile(dataPath(), reason);
}

void EncryptedFileSecureStore::ensureLoaded() {
    if (m_loaded) {
        return;
    }
    QFile data(dataPath());
    // Must be asked before loadOrCreateKey(), which creates the file and would hide that the key
    // was missing.
    const bool hadKey = QFile::exists(keyPath());
    bool setAside = false;
    if (data.exists() && !hadKey) {
        // Sealed values without their key can never be read again.
        setAsideUnreadable(QStringLiteral("key missing"));
        setAside = true;
    }
    m_key = loadOrCreateKey();
    QMap<QString, QString> values;
    if (data.exists()) {
        if (!data.open(QIODevice::ReadOnly)) {
            throw SecureStoreError("secure store unreadable");
        }
        const QByteArray raw = data.readAll();
        data.close();
        // Three gates in turn: the magic, the GCM authentication, then a JSON object as content.
        // Failing any of them sets the file aside.
        bool ok = raw.startsWith(kMagic);
        if (ok) {
            const auto plain = crypto::aes256GcmDecrypt(m_key, raw.mid(4), kAad);
            ok = plain.has_value();
            if (ok) {
                const QJsonDocument doc = QJsonDocument::fromJson(*plain);
                ok = doc.isObject();
                const QJsonObject obj = doc.object();
                for (auto it = obj.begin(); it != obj.end(); ++it) {
                    values.insert(it.key(), it.value().toString());
                }
            }
        }
        if (!ok) {
            setAsideUnreadable(QStringLiteral("cannot be opened with this key"));
            values.clear();
            setAside = true;
        }
    }
    // Reached only when nothing above threw, so after an error m_loaded stays false and the next
    // operation tries the load again.
    m_values = values;
    m_loaded = true;
    if (setAside) {
        // Leaves a trace among the values themselves, so a caller can tell a store that lost its
        // content from one that was always empty.
        m_values.insert(kSetAsideMarkerKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        try {
            save();
        } catch (const SecureStoreError &) {
            // Kept in memory for this run; the next write saves it.
        }
    }
}

void EncryptedFileSecureStore::save() {
    QJsonObject obj;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        obj.insert(it.key(), it.value());
    }
    const QByteArray plain = QJsonDocument(obj).toJson(QJsonDocument::Compact);
    // File layout: the magic, then the output of the encryption, which ensureLoaded() passes back
    // whole to the decryption.
    const QByteArray sealed = QByteArray(kMagic) + crypto::aes256GcmEncrypt(m_key, plain, kAad);
    makePrivateDir(m_folder);
    if (!writeAtomically(dataPath(), sealed)) {
        throw SecureStoreError("secure store cannot be written");
    }
}

std::optional<QString> EncryptedFileSecureStore::read(const QString &key) {
    ensureLoaded();
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void EncryptedFileSecureStore::write(const QString &key, const QString &value) {
    ensureLoaded();
    const auto previous = m_values.value(key);
    // Tells an absent key from one stored with an empty text, as both give an empty previous; the
    // rollback removes the first and restores the second.
    const bool had = m_values.contains(key);
    m_values.insert(key, value);
    try {
        save();
    } catch (...) {
        if (had) {
            m_values.insert(key, previous);
        } else {
            m_values.remove(key);
        }
        throw;
    }
}

void EncryptedFileSecureStore::remove(const QString &key) {
    ensureLoaded();
    // An absent key returns early, without sealing and writing the file again.
    if (!m_values.contains(key)) {
        return;
    }
    const QString previous = m_values.take(key);
    try {
        save();
    } catch (...) {
        m_values.insert(key, previous);
        throw;
    }
}

QMap<QString, QString> EncryptedFileSecureStore::readAll() {
    ensureLoaded();
    return m_values;
}

void EncryptedFileSecureStore::removeAll() {
    ensureLoaded();
    // The whole map is kept for the rollback. On success the file remains, sealing an empty
    // object, and the key is unchanged.
    const auto previous = m_values;
    m_values.clear();
    try {
        save();
    } catch (...) {
        m_values = previous;
        throw;
    }
}

// Called first in each operation, so a failing store throws before the map or the write count
// changes.
void InMemorySecureStore::check() const {
    if (m_failing) {
        throw SecureStoreError("secure store unavailable");
    }
}

std::optional<QString> InMemorySecureStore::read(const QString &key) {
    check();
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void InMemorySecureStore::write(const QString &key, const QString &value) {
    check();
    ++m_writes;
    m_values.insert(key, value);
}

void InMemorySecureStore::remove(const QString &key) {
    check();
    m_values.remove(key);
}

QMap<QString, QString> InMemorySecureStore::readAll() {
    check();
    return m_values;
}

void InMemorySecureStore::removeAll() {
    check();
    m_values.clear();
}

}  // namespace qv
