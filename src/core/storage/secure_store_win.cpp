// Windows secure store: values sealed with DPAPI for the current user.
#include "core/storage/secure_store_win.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <windows.h>
#include <dpapi.h>

namespace qv {
namespace {

QByteArray protect(const QByteArray &plain) {
    DATA_BLOB in{static_cast<DWORD>(plain.size()),
                 reinterpret_cast<BYTE *>(const_cast<char *>(plain.constData()))};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"Quarvex", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
        throw SecureStoreError("CryptProtectData failed");
    }
    QByteArray result(reinterpret_cast<const char *>(out.pbData), static_cast<int>(out.cbData));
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

void DpapiSecureStore::ensureLoaded() {
    if (m_loaded) {
        return;
    }
    QFile file(QDir(m_folder).filePath(QStringLiteral("secure_store.dpapi")));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            throw SecureStoreError("secure store unreadable");
        }
        const QJsonObject obj = QJsonDocument::fromJson(unprotect(file.readAll())).object();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            m_values.insert(it.key(), it.value().toString());
        }
    }
    m_loaded = true;
}

void DpapiSecureStore::save() {
    QJsonObject obj;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        obj.insert(it.key(), it.value());
    }
    QDir().mkpath(m_folder);
    QSaveFile file(QDir(m_folder).filePath(QStringLiteral("secure_store.dpapi")));
    if (!file.open(QIODevice::WriteOnly)) {
        throw SecureStoreError("secure store cannot be written");
    }
    file.write(protect(QJsonDocument(obj).toJson(QJsonDocument::Compact)));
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

void DpapiSecureStore::write(const QString &key, const QString &value) {
    ensureLoaded();
    m_values.insert(key, value);
    save();
}

void DpapiSecureStore::remove(const QString &key) {
    ensureLoaded();
    m_values.remove(key);
    save();
}

QMap<QString, QString> DpapiSecureStore::readAll() {
    ensureLoaded();
    return m_values;
}

void DpapiSecureStore::removeAll() {
    ensureLoaded();
    m_values.clear();
    save();
}

}  // namespace qv
#endif
