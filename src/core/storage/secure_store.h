#pragma once

#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace qv {

class AppScope;

class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's protected key-value store: credentials, session values, device
// passwords. Reads and writes may throw SecureStoreError; callers decide how a
// failure degrades.
class SecureStore {
public:
    // Written into the new, empty store when a store file that could no longer
    // be opened was set aside (its key lost, the file damaged or sealed for
    // someone else): the time it happened. Its holders learn that the values
    // they kept are gone, not merely never written; whoever deals with that
    // removes it.
    static inline const QString kSetAsideMarkerKey = QStringLiteral("secure_store_set_aside_v1");

    virtual ~SecureStore() = default;

    virtual std::optional<QString> read(const QString &key) = 0;
    virtual void write(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual QMap<QString, QString> readAll() = 0;
    virtual void removeAll() = 0;

    // The store of the state container's root (the platform's one unless a
    // test put another in its place).
    static SecureStore &instance();
    static std::shared_ptr<SecureStore> createDefault(AppScope &scope);
};

// Moves a store file that can no longer be opened out of the way (keeping it
// for support) so the store can start empty instead of failing for good.
void setAsideUnreadableStoreFile(const QString &path, const QString &reason);

// Linux: one file in the application data folder, a JSON map sealed with
// AES-256-GCM under a per-user random key kept in a 0600 file beside it.
// Never falls back to plain text. (Windows: DpapiSecureStore, secure_store_win.h.)
class EncryptedFileSecureStore final : public SecureStore {
public:
    explicit EncryptedFileSecureStore(QString folder);
    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    QMap<QString, QString> readAll() override;
    void removeAll() override;

    QString dataPath() const;
    QString keyPath() const;

private:
    void ensureLoaded();
    QByteArray loadOrCreateKey();
    void save();
    void setAsideUnreadable(const QString &reason);

    QString m_folder;
    bool m_loaded = false;
    QByteArray m_key;
    QMap<QString, QString> m_values;
};

// For tests: values in memory; setFailing(true) makes every call throw.
class InMemorySecureStore final : public SecureStore {
public:
    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    QMap<QString, QString> readAll() override;
    void removeAll() override;

    void setFailing(bool failing) { m_failing = failing; }
    int writeCount() const { return m_writes; }

private:
    void check() const;
    QMap<QString, QString> m_values;
    bool m_failing = false;
    int m_writes = 0;
};

}  // namespace qv
