// Windows secure store: values sealed with DPAPI for the current user.
#include "core/storage/secure_store_win.h"

#ifdef Q_OS_WIN
#include "core/storage/app_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <windows.h>
#include <dpapi.h>

namespace qv {
namespace {

// Seals the bytes for the current Windows user; no machine-wide flag is passed, so DPAPI ties the
// result to that user. CRYPTPROTECT_UI_FORBIDDEN makes the call fail instead of showing a prompt,
// and the failure surfaces as SecureStoreError.
QByteArray protect(const QByteArray &plain) {
    // DATA_BLOB has no const variant; the cast is only for its type, since DPAPI reads the input
    // and does not change it.
    DATA_BLOB in{static_cast<DWORD>(plain.size()),
                 reinterpret_cast<BYTE *>(const_cast<char *>(plain.constData()))};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"Quarvex", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
        throw SecureStoreError("CryptProtectData failed");
    }
    QByteArray result(reinterpret_cast<const char *>(out.pbData), static_cast<int>(out.cbData));
    // DPAPI allocates the output buffer and leaves it to the caller, so the bytes are copied into
    // result before the buffer is freed.
    LocalFree(out.pbData);
    return result;
}

QByteArray unprotect(const QByteArray &sealed) {
    DATA_BLOB in{static_cast<DWORD>(sealed.size()),
                 reinterpret_cast<BYTE *>(const_cast<char *>(sealed.constData()))};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out)) {
        throw SecureStoreError("CryptUnprotectData failed");
    }
    QByteArray result(reinterpret_cast<const char *>(out.pbData), static_cast<int>(out.cbData));
    LocalFree(out.pbData);
    return result;
}

}  // namespace

DpapiSecureStore::DpapiSecureStore(QString folder) : m_folder(std::move(folder)) {}

QString DpapiSecureStore::dataPath() const {
    return QDir(m_folder).filePath(QStringLiteral("secure_store.dpapi"));
}

// Loads the file on first use. m_loaded is set only after the values are in place, so a load that
// throws is tried again by the next call.
void DpapiSecureStore::ensureLoaded() {
    if (m_loaded) {
        return;
    }
    QFile file(dataPath());
    QMap<QString, QString> values;
    bool setAside = false;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            // Failing to open the file says nothing about its contents, so it is neither set aside
            // nor taken for an empty store.
            throw SecureStoreError("secure store unreadable");
        }
        const QByteArray sealed = file.readAll();
        file.close();
        // Sealed for another user or computer, or damaged: it can never be
        // opened here, so it is set aside and the store starts empty, as the
        // file store does, instead of failing on every later call.
        bool ok = true;
        try {
            const QJsonDocument doc = QJsonDocument::fromJson(unprotect(sealed));
            // Unsealed bytes that are not a JSON object count as damage too: doc.object() is then
            // empty, the loop adds nothing and ok stays false.
            ok = doc.isObject();
            const QJsonObject obj = doc.object();
            for (auto it = obj.begin(); it != obj.end(); ++it) {
                values.insert(it.key(), it.value().toString());
            }
        } catch (const SecureStoreError &) {
            ok = false;
        }
        if (!ok) {
            setAsideUnreadableStoreFile(dataPath(), QStringLiteral("cannot be opened for this user"));
            values.clear();
            values.insert(kSetAsideMarkerKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
            setAside = true;
        }
    }
    m_values = values;
    m_loaded = true;
    // save() writes m_values, so the marker can reach the disk only after the assignment above.
    if (setAside) {
        try {
            save();
        } catch (const SecureStoreError &) {
            // Kept in memory for this run; the next write saves it.
        }
    }
}

// Rewrites the whole map each time. QSaveFile works on a temporary file until commit(), so a throw
// from protect() or a failed commit leaves the previous store file as it was.
void DpapiSecureStore::save() {
    QJsonObject obj;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        obj.insert(it.key(), it.value());
    }
    makePrivateDir(m_folder);
    QSaveFile file(dataPath());
    if (!file.open(QIODevice::WriteOnly)) {
        throw SecureStoreError("secure store cannot be written");
    }
    file.write(protect(QJsonDocument(obj).toJson(QJsonDocument::Compact)));
    // commit() also returns false when an earlier write() failed, which is why the result of
    // write() is not checked by itself.
    if (!file.commit()) {
        throw SecureStoreError("secure store cannot be written");
    }
}

std::optional<QString> DpapiSecureStore::read(const QString &key) {
    ensureLoaded();
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

// A change that cannot be saved is undone, so memory never holds what the file does not.
void DpapiSecureStore::write(const QString &key, const QString &value) {
    ensureLoaded();
    // QMap is implicitly shared: this copy costs little, and the insert below detaches m_values
    // from it.
    const auto previous = m_values;
    m_values.insert(key, value);
    try {
        save();
    } catch (...) {
        m_values = previous;
        throw;
    }
}

void DpapiSecureStore::remove(const QString &key) {
    ensureLoaded();
    // An absent key returns early, so the file is not sealed and written again for nothing.
    if (!m_values.contains(key)) {
        return;
    }
    const auto previous = m_values;
    m_values.remove(key);
    try {
        save();
    } catch (...) {
        m_values = previous;
        throw;
    }
}

QMap<QString, QString> DpapiSecureStore::readAll() {
    ensureLoaded();
    return m_values;
}

// Saves an empty JSON object rather than deleting the file. The set-aside marker is an ordinary
// entry and goes with the rest.
void DpapiSecureStore::removeAll() {
    ensureLoaded();
    const auto previous = m_values;
    m_values.clear();
    try {
        save();
    } catch (...) {
        m_values = previous;
        throw;
    }
}

}  // namespace qv
#endif
